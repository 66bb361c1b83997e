// The lift gates of the second left crest stage (also run on two animation objects of the
// third): plate gates on floors 0x1000000 and 0x2000000.
#pragma once

#include "src/stage/plate_gate.hpp"

// The stage row and, in the first edition, its layout block and the gates' rows (the later
// edition renumbers them).
inline constexpr int kSt04dStage = 20;
inline constexpr int kSt04dFirstRow = 1026, kSt04dEndRow = 1108, kSt04dDoor1Row = 1084, kSt04dDoor2Row = 1087;
// The sample floor's model.
inline constexpr int kSt04dRoomModel = 1488;

extern const ScpPlateGate kSt04dDoor1, kSt04dDoor2;

void actSt04dDoor1(GObj* gop);
void actSt04dDoor1UpChk(GObj* gop);
void actSt04dDoor1DownChk(GObj* gop);
void actSt04dDoor1UpEffect(GObj* gop);
void actSt04dDoor1DownEffect(GObj* gop);
void actSt04dDoor1Event(GObj* gop);
void actSt04dDoor2(GObj* gop);
void actSt04dDoor2UpChk(GObj* gop);
void actSt04dDoor2DownChk(GObj* gop);
void actSt04dDoor2UpEffect(GObj* gop);
void actSt04dDoor2DownEffect(GObj* gop);
void actSt04dDoor2Event(GObj* gop);
