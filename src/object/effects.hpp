// Least forms of the world-object and effect services the stage layer calls: particle
// effects, the game-over effect and the object actions; nothing is emitted or drawn yet.
#pragma once

void InitParticleEffects();
void ExecParticleEffects();
void DispParticleEffects();
void InitGameOverEffect();
void ExecGameOverEffect();
void DispGameOverEffect();
void ObjAction_Init();
