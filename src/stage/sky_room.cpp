// The sky room's script. Each step holds for a number of frames and prints "sky: <step>" as it
// starts; the cube drawn into the aura's list swings along x, and stands still while paused.
#include "src/stage/sky_room.hpp"

#include "qr_ids.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/sintable.hpp"
#include "src/object/object.hpp"
#include "src/render/dobj.hpp"
#include "src/render/rzb_view.hpp"

#include <cstdio>

namespace {

constexpr int kAuraCubeRow = LAYOUT_SKY_ROOM + 2;

struct Swing {
    DObj* cube;
    float x0;
    int phase;
};

void swingStep(Swing& s) {
    if (!s.cube || !s.cube->matrix || systemStatus.GAME_PAUSE) return;
    s.phase += 1024;
    s.cube->matrix[0][3][0] = s.x0 + 120.0f * GetTableSin(s.phase & 0xffff);
}

void hold(Swing& s, int frames) {
    for (int i = 0; i < frames; i++) {
        iosThreadSleep();
        swingStep(s);
    }
}

} // namespace

void skyRoomScript(GObj* gop) {
    gop->pause_cancel = 1;
    Swing s{};
    if (GObj* cube = isysGObjSearchFromObjLayoutID(kAuraCubeRow);
        cube && cube->d.dobj && cube->d.dobj->matrix)
        s = Swing{cube->d.dobj, cube->d.dobj->matrix[0][3][0], 0};
    for (int mode = FSX_NOEFFECT; mode <= FSX_AURA_INSPIRE; mode++) {
        std::printf("sky: effect %d\n", mode);
        SetStaticBlur(mode);
        hold(s, 30);
    }
    SetStaticBlur(FSX_NOEFFECT);
    for (int feed = 1; feed <= 3; feed++) {
        std::printf("sky: feedback %d\n", feed);
        GlobalStageSetting.FeedBackEffectMode = feed;
        if (feed == 1) {
            hold(s, 20);
            std::printf("sky: pause\n");
            systemStatus.GAME_PAUSE = 1;
            hold(s, 20);
            systemStatus.GAME_PAUSE = 0;
            std::printf("sky: resume\n");
            hold(s, 20);
        } else {
            hold(s, 60);
        }
    }
    GlobalStageSetting.FeedBackEffectMode = 0;
    std::printf("sky: motion blur\n");
    // The swap's scissor pass hands the stage setting's strength on every frame.
    GlobalStageSetting.MotionBlur = 64;
    SetMotionBlur(64);
    hold(s, 30);
    std::printf("sky: effects off\n");
    debug_fullscreen_effect = 0;
    hold(s, 10);
    debug_fullscreen_effect = 1;
    GlobalStageSetting.MotionBlur = 0;
    SetMotionBlur(0);
    std::printf("sky: end\n");
    for (;;) hold(s, 1);
}
