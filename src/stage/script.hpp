// Stage scripts: the stage-change scripts, the script daemon and the title stage's act.
#pragma once

struct GObj;

void InitStageChange();
// The script daemon: once a frame, Select and Start pressed together end the demonstration.
void scpDeamon(GObj* gop);
// Creates the daemon's object on the stage being brought up.
void scpDeamonStart();
// The title stage's act: ends the program once the demonstration has ended.
void actE3Title(GObj* gop);
void actE3TitleStart();
