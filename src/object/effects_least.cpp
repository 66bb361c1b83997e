#include "src/object/effects.hpp"

void InitParticleEffects() {}
void ExecParticleEffects() {}
void DispParticleEffects() {}
void InitGameOverEffect() {}
void ExecGameOverEffect() {}
void DispGameOverEffect() {}
void ObjAction_Init() {}
