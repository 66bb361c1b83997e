/*
 * Plays the barrel effects, runs two endless wave cycles and polls buttons for two tests. A
 * starting entry calls scpInit, then hands its object to a Chk entry through scpMainJump. The
 * barrel Chk entries share one body over a table and end with their animation, while the wave ones
 * only start a sub thread that does the cycling. The two button tests loop for good, one wait per
 * pass.
 */
#include "src/stage/st99a.hpp"

#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/render/dobj.hpp"
#include "src/render/stage_anim.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"

#include <cstdio>

const St99aBarrel st99aBarrels[3] = {
    {LAYOUT_COLLIS_BARREL_EXPLODE, ANIM_EXPLODE},
    {LAYOUT_COLLIS_BARREL_SPLASH1, ANIM_SPLASH1},
    {LAYOUT_COLLIS_BARREL_SPLASH2, ANIM_SPLASH2},
};
const St99aWave st99aWave = {ANIM_WAVE_FIRST, WAVE_WAIT};
const St99aWave st99aSt27aWave = {ANIM_ST27A_WAVE_FIRST, ST27A_WAVE_WAIT};

namespace {

constexpr float kSpiderSpread = 500.0f;

// The barrel's root parent let go for a moment; a row without its object skips it.
void toggleRootParent(const St99aBarrel& b, const char* entry) {
    // Sets the flag, then clears it with no wait in between, so it ends at 0. The row is searched
    // for afresh on both passes.
    for (int on = 1; on >= 0; on--) {
        GObj* g = scpSearchGobj(b.row);
        if (!g || !g->d.dobj) {
            std::printf("オブジェクトが見つかりません。(%s %d)\n", entry, b.row);
            return;
        }
        g->d.dobj->animation.stateInfo.disableRootParent = on;
    }
}

// A missing object ends only the toggle above; the wait and the animation still follow.
void barrel(const St99aBarrel& b, const char* entry) {
    toggleRootParent(b, entry);
    scpGetWallCollision(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f);
    _ACTWait(60);
    scpAnimPlay(b.anim, 0);
    scpLinkBGAtoLayoutedTarget(b.row, b.anim);
    // Holds the entry until the animation reports its end.
    scpUntilPlus1([&] { return scpAnimDone(b.anim) != 0; });
}

// Steps by time, not by the animations' ends: first, first + 1, first + 2, first + 3, then first
// again, so a round lasts four waits. It never returns, so callers must finish their set-up before
// calling it.
[[noreturn]] void waveCycle(const St99aWave& w) {
    for (;;)
        for (int i = 0; i < 4; i++) {
            scpAnimPlay(w.first + i, 0);
            _ACTWait(w.wait);
        }
}

} // namespace

void actExplode(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actExplodeChk);
}

void actExplodeChk(GObj* gop) {
    SCP_PROCESS(gop);
    barrel(st99aBarrels[0], "actExplodeChk");
}

void actSplash1(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSplash1Chk);
}

void actSplash1Chk(GObj* gop) {
    SCP_PROCESS(gop);
    barrel(st99aBarrels[1], "actSplash1Chk");
}

void actSplash2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSplash2Chk);
}

void actSplash2Chk(GObj* gop) {
    SCP_PROCESS(gop);
    barrel(st99aBarrels[2], "actSplash2Chk");
}

void actWave(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actWaveChk);
}

void actWaveChk(GObj* gop) {
    SCP_PROCESS(gop);
    // The endless cycle gets a thread of its own, so this entry can finish at once.
    actCreateSubThread(actWave1, IOS_PRI_GOBJPROC_2);
}

void actWave1(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    waveCycle(st99aWave);
}

void actSt27aWave(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt27aWaveChk);
}

void actSt27aWaveChk(GObj* gop) {
    SCP_PROCESS(gop);
    actCreateSubThread(actSt27aWave1, IOS_PRI_GOBJPROC_2);
}

void actSt27aWave1(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    waveCycle(st99aSt27aWave);
}

void actSpider(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    _ACTWait(1);
    stage_SetLoopFlag(ANIM_SPIDER_TEST, 1);
    scpAnimPlay(ANIM_SPIDER_TEST, 0);
    scpMainJump(gop, actSpiderChk);
}

void actSpiderChk(GObj* gop) {
    SCP_PROCESS(gop);
    for (;;) {
        // With no boy object the work pointer is null and the button test is skipped; the next
        // pass looks again.
        const ActWork* w = boyGObj ? actWork(boyGObj) : nullptr;
        if (w && (w->Pad.trigger & kSt99aSpiderButton)) scpBornSpider(2, 0.0f, -500.0f, 0.0f, kSpiderSpread);
        _ACTWait(1);
    }
}

void actPadAnimTest(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    _ACTWait(1);
    scpAnimPose(ANIM_PAD_TEST_POSE, 0);
    scpMainJump(gop, actPadAnimTestChk);
}

void actPadAnimTestChk(GObj* gop) {
    SCP_PROCESS(gop);
    for (;;) {
        if (pad[1].press & kSt99aPadTestButton) scpAnimPlay(ANIM_PAD_TEST_PLAY, 0);
        _ACTWait(1);
    }
}
