// Shadow volumes, the shadow buffer and the shadow pass.
#pragma once

void shadow_Init();
void shadow_Reset();
void shadow_Draw();
void shadow_KillShadow(int mode);
