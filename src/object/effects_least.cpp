#include "src/object/effects_least.hpp"

void InitParticleEffects() {}
void ExecParticleEffects() {}
void DispParticleEffects() {}
void InitGameOverEffect() {}
void ExecGameOverEffect() {}
void DispGameOverEffect() {}
void ObjAction_Init() {}
