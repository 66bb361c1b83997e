// The staff roll: the plate fades in and the picture's centre moves left, the lines scroll up
// from below the screen a line every 6 units of the roll clock, then the plate fades out.
#include "src/frontend/frontend_staffroll.hpp"

#include "src/debug/debug_assert.hpp"
#include "src/frontend/frontend.hpp"
#include "src/render/dl.hpp"
#include "src/render/font.hpp"
#include "src/render/render_hooks.hpp"
#include "src/render/rzb.hpp"
#include "src/render/tqx.hpp"

#include <cmath>
#include <cstdio>

// Steps a roll through numbered phases, one call of staffRollMain at a time, after staffRollStart
// has reset them. Each call draws the plate, moves plate alpha and picture centre towards their
// targets, then runs the phase, which sets new targets or waits for them. The scrolling and
// issuing steps share the line slots and the roll clock. staffRollStartFlag stays set until the
// last phase clears it.
StaffRollOutInfo staffRollOutInfo[kStaffRollSlots];
int32_t staffRollAlpha, staffRollOutNum, staffRollPhase;
float staffRollSpeed, staffRollLineTime, staffRollCenterOffsetXDest;
int32_t staffRollPlatePos[4] = {1280, -1792, 10240, 3584}, staffRollPlateAlpha;
float startPosX = 404.0f;

namespace {

constexpr int kPlateLeft = 1280, kScreenLeft = -5120;
constexpr float kFontLeftStart = 404.0f, kFontLeftWide = 220.0f;
// A line travels from 246 to -8, or 254 units, so at one line every 6 units about 42 can be on
// their way together; the slots must hold them.
constexpr float kLineStartY = 246.0f, kLineGoneY = -8.0f, kLineUnits = 6.0f;
// The low byte is left 0 because each line's alpha is put there when it is printed.
constexpr uint32_t kLineGrey = 0xa0a0a000u;

int32_t wideFlag;
float framePosX, frameFontX;

void freeLines() {
    for (StaffRollOutInfo& s : staffRollOutInfo) s = StaffRollOutInfo{nullptr, 0.0f};
}

void drawPlate() {
    const RECT spr{staffRollPlatePos[0], staffRollPlatePos[1], staffRollPlatePos[2], staffRollPlatePos[3]};
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, SEMI_SRCHALF, 0);
    tqx_SetZTest(0);
    tqx_SetZWrite(0);
    tqx_SpriteOffset(&spr, 0, nullptr, RGBA{0, 0, 0, uint8_t(staffRollPlateAlpha)}, 1);
    tqx_SetZTest(1);
    tqx_SetZWrite(1);
    tqx_EndPacket();
}

// Stops exactly on the target instead of passing it: 254 towards 255 by 2 gives 255. The phases
// test for equality and would wait for ever otherwise.
int32_t towards(int32_t v, int32_t dest, int32_t step) {
    return v < dest ? (v + step > dest ? dest : v + step) : (v - step < dest ? dest : v - step);
}
float towards(float v, float dest, float step) {
    return v < dest ? (v + step > dest ? dest : v + step) : (v - step < dest ? dest : v - step);
}

// Moves the shown lines up and prints them; returns how many are still shown.
int staffRollScroll() {
    // The clock advances only here, so no line falls due while the plate is still fading in.
    staffRollLineTime += staffRollSpeed;
    const float quarter = float(ScreenHeight) / 4.0f;
    int shown = 0;
    for (StaffRollOutInfo& s : staffRollOutInfo) {
        if (!s.name) continue;
        s.y -= staffRollSpeed;
        if (!(s.y > kLineGoneY)) {
            s.name = nullptr;
            continue;
        }
        // Brightest at a quarter of ScreenHeight and weaker with distance. For a height of 448, y
        // = 112 gives 136 and y = 224 gives 16, while at 246 the value is below 0 and is raised to
        // 0.
        float a = 136.0f - std::fabs(s.y - quarter) * 120.0f / quarter;
        if (a < 0.0f) a = 0.0f;
        font_Print(int(startPosX), int(s.y), kLineGrey | uint32_t(a), *s.name);
        shown++;
    }
    return shown;
}

// Issues the next line once the roll clock has reached it; true once every line is issued.
bool staffRollNameOut() {
    if (staffRollOutNum >= staffRollNameDataNum) return true;
    if (float(staffRollOutNum) <= staffRollLineTime / kLineUnits) {
        StaffRollOutInfo* slot = nullptr;
        for (StaffRollOutInfo& s : staffRollOutInfo)
            if (!s.name) {
                slot = &s;
                break;
            }
        // The lines are compiled in: more than the slots hold at once is a data error.
        if (!slot) debug_assertMessage(QR_MODULE, __LINE__, "staff roll: no free line slot");
        const char* const* entry = &staffRollNameData[staffRollOutNum];
        // A null entry is a blank line: it fills no slot but still uses up its 6 units.
        if (*entry) slot->name = entry, slot->y = kLineStartY;
        staffRollOutNum++;
    }
    return staffRollOutNum >= staffRollNameDataNum;
}

} // namespace

void staffRollStart(int alpha, float speed) {
    staffRollLineTime = 0.0f;
    staffRollAlpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
    staffRollStartFlag = 1;
    staffRollPlatePos[0] = kPlateLeft;
    // A speed of 1 becomes 1.5 units per call, which brings a new line every 4 calls.
    staffRollSpeed = speed * 6.0f * 0.25f;
    startPosX = kFontLeftStart;
    staffRollCenterOffsetX = staffRollCenterOffsetXDest = 0.0f;
    staffRollOutNum = 0;
    staffRollPhase = 0;
    wideFlag = 0;
    freeLines();
}

void staffRollWide() {
    wideFlag = 1;
    // Steps for about 30 calls from wherever things stand now. From the start values they are 6400
    // / 30 = 213 and 184 / 30 = 6, both cut to whole numbers, and the limits are reached on call
    // 31.
    framePosX = float((staffRollPlatePos[0] + 5120) / 30);
    frameFontX = float((int(startPosX) - 220) / 30);
    staffRollAlpha = 255;
}

void staffRollMain() {
    drawPlate();
    if (wideFlag) {
        staffRollPlatePos[0] = int32_t(float(staffRollPlatePos[0]) - framePosX);
        if (staffRollPlatePos[0] < kScreenLeft) staffRollPlatePos[0] = kScreenLeft;
        startPosX -= frameFontX;
        if (startPosX < kFontLeftWide) startPosX = kFontLeftWide;
        // A step of 0 would never arrive: the limit is taken at once.
        if (framePosX <= 0.0f) staffRollPlatePos[0] = kScreenLeft;
        if (frameFontX <= 0.0f) startPosX = kFontLeftWide;
        // Equality works here because both values were set to their limits above.
        if (staffRollPlatePos[0] == kScreenLeft && startPosX == kFontLeftWide) wideFlag = 0;
    }
    staffRollPlateAlpha = towards(staffRollPlateAlpha, staffRollAlpha, 2);
    staffRollCenterOffsetX = towards(staffRollCenterOffsetX, staffRollCenterOffsetXDest, 0.5f);
    switch (staffRollPhase) {
        case 0:
            staffRollPlateAlpha = 0;
            staffRollPhase = 1;
            break;
        case 1:
            staffRollCenterOffsetXDest = float(ScreenWidth * 120 / 640);
            // Alpha gains 2 and the centre 0.5 per call, so with a ScreenWidth of 640 the centre
            // needs 240 calls to reach 120, and usually finishes last.
            if (staffRollPlateAlpha == staffRollAlpha && staffRollCenterOffsetX == staffRollCenterOffsetXDest)
                staffRollPhase = 2;
            break;
        case 2:
            staffRollScroll();
            // Lines move before a new one is issued, so a new line is first printed on the
            // following call.
            if (staffRollNameOut()) staffRollPhase = 3;
            break;
        case 3:
            // All lines are issued by now; this waits until the last has left the screen.
            if (staffRollScroll() == 0) staffRollPhase = 4;
            break;
        case 4:
            // Both targets go back to 0. The plate's fade ends this phase, and the next one waits
            // for the centre.
            staffRollAlpha = 0;
            staffRollCenterOffsetXDest = 0.0f;
            if (staffRollPlateAlpha == 0) staffRollPhase = 5;
            break;
        case 5:
            if (staffRollCenterOffsetX == 0.0f) staffRollPhase = 6;
            break;
        default: staffRollStartFlag = 0; break;
    }
}
