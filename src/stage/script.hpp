// Stage scripts: the stage-change scripts, the script daemon and the title stage's act.
#pragma once

struct GObj;

void InitStageChange();
// The script daemon (a thread of the common layout row 3): once a frame, Select and Start pressed
// together end the demonstration.
void scpDeamon(GObj* gop);
// The title stage's act (its layout row): ends the program once the demonstration has ended.
void actE3Title(GObj* gop);
