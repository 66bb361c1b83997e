// The staff roll: credit lines scrolling up over a dark plate at the end of the game, drawn by
// the renderer's post effect once a frame while staffRollStartFlag is set; it stops by itself.
#pragma once

#include <cstdint>

struct StaffRollOutInfo {
    const char* const* name; // the line's table entry; null for a free slot
    float y;
};

inline constexpr int kStaffRollSlots = 300;
// The credit table (sheet/staffroll_data.cpp): one text a line, "" for an empty line.
extern const char* const staffRollNameData[];
extern const int staffRollNameDataNum;

extern StaffRollOutInfo staffRollOutInfo[kStaffRollSlots];
extern int32_t staffRollAlpha, staffRollOutNum, staffRollPhase;
extern float staffRollSpeed, staffRollLineTime, staffRollCenterOffsetXDest;
// The plate (left, top, width, height in sixteenths about the centre) and its alpha.
extern int32_t staffRollPlatePos[4], staffRollPlateAlpha;
extern float startPosX;

void staffRollStart(int alpha, float speed);
// Widens the roll to the whole screen over 30 frames (nothing calls it).
void staffRollWide();
