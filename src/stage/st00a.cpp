// The first castle room (st00a): the plate doors run on the plate-gate machine; pushing the box
// off the stair's spot plays the stair scene once; the girl on the ambush floor sets off the
// ambush scene, whose generators call their enemies after their waits.
#include "src/stage/st00a.hpp"
#include "src/stage/script_steps.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/enemy/spider_layout.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/render/bga.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"

// Two scenes and two plate doors share this room through game flags. The stair, floor and ambush
// scripts each test a flag on entry, then either stop or jump to a watching process that polls for
// its trigger. GFLAG_ST00A_EVENT is up during the stair scene and GFLAG_ST00A_EVENT2 during the
// ambush, and each watch tests the other scene's flag so that the two do not overlap. The ambush
// never calls the generators itself: it raises GFLAG_ST00A_ENE, on which both enemy scripts wait.
// The doors hand their tables to the plate-gate functions.
SoundData* proto;
// The handle of the stair's second vibration. Zero means none is running, so it is tested before
// the volume or stop call and cleared afterwards.
uint32_t proto_yure;
uint8_t proto_yure_vol;

namespace {

constexpr int kVibStair1 = 17, kVibStair2 = 9;
constexpr int kStair1VibWait = 90, kStair2VibRun = 500;

} // namespace

// clang-format off
const ScpPlateGate kSt00aDoor1 = {
    0x4000000u, kAnimSt00aDoor1Up, kAnimSt00aDoor1Down,
    {-1.0f, -184.0f, -57.0f, 1.0f},
    {{-505.0f, -1200.0f, -5671.0f, 1.0f}, {-505.0f, -1447.0f, -5671.0f, 1.0f}},
    actSt00aDoor1UpChk, actSt00aDoor1DownChk, actSt00aDoor1UpEffect, actSt00aDoor1DownEffect,
    200.0f, 60, 15, 30, 50, 30,
    SCP_PLATE_REVIVE_BEFORE, {-8.0f, -73.0f, 64.0f}, 100.0f,
    30, 30, 0,
};
const ScpPlateGate kSt00aDoor2 = {
    0x3000000u, kAnimSt00aDoor2Up, kAnimSt00aDoor2Down,
    {0.0f, -422.0f, 1630.0f, 1.0f},
    {{0.0f, -150.0f, 1640.0f, 1.0f}, {0.0f, -450.0f, 1640.0f, 1.0f}},
    actSt00aDoor2UpChk, actSt00aDoor2DownChk, actSt00aDoor2UpEffect, actSt00aDoor2DownEffect,
    200.0f, 60, 15, 30, 50, 30,
    SCP_PLATE_REVIVE_AFTER, {-6.0f, -221.0f, 1504.0f}, 100.0f,
    60, 45, 1,
};

// Both rows wait on one flag, so their clocks start together: the first calls at about frames 50,
// 80 and 110, the second at 160 and 190.
const ScpGeneratorWave kSt00aWaves[2] = {
//   flag              wait calls interval unmask
    {GFLAG_ST00A_ENE,  50,  3,    30,      SCP_WAVE_UNMASK_FIRST},
    {GFLAG_ST00A_ENE,  160, 2,    30,      SCP_WAVE_UNMASK_FIRST},
};
// clang-format on

void actSt00aInit() {
    // The scene raises this flag as it begins, so once it has started, a later stage start shows
    // the stair already moved.
    const int frame = gflagChk(GFLAG_ST00A_STAIR) ? SET_FRAME_LAST : SET_FRAME_FIRST;
    scpAnimPose(kAnimSt00aStair2, frame);
    scpAnimPose(kAnimSt00aStair1, frame);
}

void actSt00aDoor1(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    scpPlateGateStart(gop, kSt00aDoor1);
}

void actSt00aDoor1UpChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateRaiseWatch(gop, kSt00aDoor1);
}

void actSt00aDoor1DownChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateLowerWatch(gop, kSt00aDoor1);
}

void actSt00aDoor1UpEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateEffect(kSt00aDoor1, true);
}

void actSt00aDoor1DownEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateEffect(kSt00aDoor1, false);
}

void actSt00aDoor1Event(GObj*) {}

void actSt00aDoor2(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    scpPlateGateStart(gop, kSt00aDoor2);
}

void actSt00aDoor2UpChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateRaiseWatch(gop, kSt00aDoor2);
}

void actSt00aDoor2DownChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateLowerWatch(gop, kSt00aDoor2);
}

void actSt00aDoor2UpEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateEffect(kSt00aDoor2, true);
}

void actSt00aDoor2DownEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateEffect(kSt00aDoor2, false);
}

void actSt00aDoor2Event(GObj*) {}

// The ambush flag is part of the test, so a box pushed away during the ambush does not start the
// stair scene at once. The watch keeps polling and plays it when the ambush is over.
int st00aStairHeld(GObj* gop) {
    return scpTriggerBall(gop, scpSearchGobj(kSt00aBoxRow), kSt00aBoxNear) || gflagChk(GFLAG_ST00A_EVENT2)
               ? 1
               : 0;
}

void actSt00aStair(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST00A_STAIR)) {
        scpSetActive(kSt00aStairBlockRow, 0);
        return;
    }
    scpMainJump(gop, actSt00aStairChk);
}

void actSt00aStairChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] { return !st00aStairHeld(gop); });
    scpFlagOn(GFLAG_ST00A_EVENT);
    scpCutIn();
    scpBoyOff();
    scpFlagOn(GFLAG_ST00A_STAIR);
    scpSleepEnemyAll();
    _ACTWait(60);
    // The pause is only a request. The stair's track is not asked for until the fight sound has
    // really stopped.
    fightSoundProcessRequestPause();
    scpUntil([] { return !fightSoundPlayChk(); });
    scpVoiceToSlot(kSt00aStairTrack, &proto);
    scpAnimPlay(kAnimSt00aStair1, 0);
    _ACTWait(kStair1VibWait);
    scpVib(kVibStair1);
    scpUntilPlus1([] { return scpAnimDone(kAnimSt00aStair1); });
    scpAnimPlay(kAnimSt00aStair2, 0);
    proto_yure = scpVib(kVibStair2);
    proto_yure_vol = 128;
    if (proto_yure) iosPadActVolumeSet(proto_yure, proto_yure_vol);
    // The vibration's length is counted in frames and does not follow the animation, whose end is
    // waited for separately below.
    _ACTWait(kStair2VibRun);
    if (proto_yure) iosPadActStop(proto_yure);
    proto_yure = 0;
    scpUntilPlus1([] { return scpAnimDone(kAnimSt00aStair2); });
    // The block stays in the way until the second move has finished, and goes before the boy gets
    // control back.
    scpSetActive(kSt00aStairBlockRow, 0);
    scpCutOut();
    _ACTWait(120);
    scpBoyOn();
    scpWakeupEnemyAll();
    scpFlagOff(GFLAG_ST00A_EVENT);
    fightSoundProcessRequestStart();
}

void actSt00aAtr2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST00A_ATR2)) return;
    scpMainJump(gop, actSt00aAtr2Chk);
}

void actSt00aAtr2Chk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([] { return scpTriggerFloorAttr(girlGObj, kSt00aAtr2Floor) != 0; });
    // Raising the flag is all this watch does. It ignores a running stair scene, so the girl can
    // set the ambush off then; actSt00aEneChk holds it back until GFLAG_ST00A_EVENT drops.
    scpFlagOn(GFLAG_ST00A_ATR2);
}

void actSt00aEne(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST00A_ATR2)) return;
    scpMainJump(gop, actSt00aEneChk);
}

void actSt00aEneChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([] { return gflagChk(GFLAG_ST00A_ATR2) && !gflagChk(GFLAG_ST00A_EVENT); });
    scpCutIn();
    scpBoyOff();
    scpFlagOn(GFLAG_ST00A_EVENT2);
    _ACTWait(60);
    // The generators start counting here, alongside the 150-frame wait below: the first wave's
    // three calls come before the spiders wake, the second wave's first call about ten frames
    // after.
    scpFlagOn(GFLAG_ST00A_ENE);
    scpAnimPlay(kAnimSt00aEne, 0);
    _ACTWait(kSt00aSpiderWait);
    for (int row : {kSt00aSpider1Row, kSt00aSpider2Row}) {
        if (GObj* layout = scpSearchGobj(row)) {
            scpTraceLine("spiders %d", row);
            WakeUpSpidersFromGenerator(layout);
        }
    }
    scpUntilPlus1([] { return scpAnimDone(kAnimSt00aEne); });
    scpCutOut();
    _ACTWait(120);
    scpBoyOn();
    scpFlagOff(GFLAG_ST00A_EVENT2);
}

void actSt00aEnemy1(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, kSt00aWaves[0]);
}

void actSt00aEnemy2(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, kSt00aWaves[1]);
}
