// The waterfall hall (st02a): the plate door on the plate-gate machine; the wall lever opens the
// fence once; the floor lever sends the gondola up or down; the waterfall runs with its splash
// checker and reflection until the neighbouring sluice is closed; the boxes follow the
// neighbouring area's flags; the girl sets off the ambush and switches her way group.
#include "src/stage/st02a.hpp"
#include "src/stage/script_steps.hpp"

#include "formats/skb.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/way.hpp"
#include "src/motion/motion.hpp"
#include "src/object/particle_layout.hpp"
#include "src/object/pool.hpp"
#include "src/render/bga.hpp"
#include "src/render/dobj.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"

#include <array>
#include <cmath>

// Several independent devices share this hall. The fence, gondola, ambush, way group and hook each
// begin in a script that reads a flag and then stops or jumps to a watching process. A lever's
// table names the act that answers it; that act takes control from the boy and jumps on to the
// movement. A jump does not come back, so what must outlast it is kept in flags and in the stream
// handles here. The GFLAG_ST06A flags are read but not set by these scripts.
SoundData* st02a_fence;
// The trip up streams through this handle and the trip down through gondola_test, though both play
// the same track. Each trip closes its own and clears it.
SoundData* gondola;
SoundData* gondola_test;

namespace {

constexpr int kVibGondola = 16, kVibTuri = 16;
constexpr int kSeTuriBreak = 1278;
constexpr float kSeTuriPos[4] = {892.0f, 777.0f, 174.0f, 1.0f};
constexpr int kGirlTuriMotion = 516, kGirlTuriJump = 259;
constexpr float kGirlTuriFace[3] = {1400.0f, 0.0f, 175.0f};
constexpr float kTuriWall[2][3] = {{-875.0f, -900.0f, -175.0f}, {-1075.0f, -900.0f, -175.0f}};
constexpr float kSekizoBoy[3] = {900.0f, 1828.0f, 1150.0f}, kSekizoGirl[3] = {800.0f, 1828.0f, 1150.0f};
// Four bytes packed from the lowest up, 128, 112, 104 and 96, which makes 0x60687080. The shifts
// bind tighter than the ors, so no brackets are needed.
constexpr uint32_t kReflColour = 128u | 112u << 8 | 104u << 16 | 96u << 24;
// The reflection's corners: pos[1][1] is the mesh's first vertex.
constexpr float kReflCorners[2][2][4] = {{{650.0f, 280.0f, 550.0f, 1.0f}, {650.0f, 0.0f, 700.0f, 1.0f}},
                                         {{900.0f, 280.0f, 550.0f, 1.0f}, {900.0f, 0.0f, 700.0f, 1.0f}}};

// The way changes below go through here, so that each one also leaves a line in the trace.
void way(int group, int on) {
    SetWayGroupActive(group, on);
    scpTraceWay(group, on);
}

// A particle effect at a point (traced "effect <id>").
void effect(const float* at, int id) {
    // Callers may pass just three floats. The copy adds the fourth, 1, and the 16-byte alignment.
    alignas(16) const float p[4] = {at[0], at[1], at[2], 1.0f};
    scpTraceLine("effect %d", id);
    scpEffectStart(p, id);
}

// The boy's named joint in world coordinates (his root when his skeleton lacks it).
bool boyJoint(int joint, float out[4]) {
    // With no boy or no drawn object the answer is false and `out` is left untouched. Otherwise
    // the root position goes in first and is overwritten if the joint is found, so true does not
    // promise that the joint exists.
    if (!boyGObj || !boyGObj->d.dobj) return false;
    const DObj* d = boyGObj->d.dobj;
    GetRootPosition(boyGObj, out);
    if (d->skelton && d->matrix)
        for (int n = 0; n < d->nbSkeltons && n < d->matrixnum; n++)
            if (d->skelton[n].focusLink == joint) {
                // Row 3 of a joint's matrix holds its translation. The search stops at the first
                // match and stays within both the skeleton count and the matrix count.
                for (int k = 0; k < 3; k++) out[k] = d->matrix[n][3][k];
                break;
            }
    out[3] = 1.0f;
    return true;
}

void turi0(GObj*) {
    // The array is a temporary that lives to the end of the statement, long enough for effect to
    // copy the three floats out of it.
    effect(std::array{3645.0f, -1966.0f, 1122.0f}.data(), 15);
}
void turi15(GObj*) {
    effect(std::array{3753.0f, -1936.0f, 1090.0f}.data(), 0);
    effect(std::array{3605.0f, -1866.0f, 1150.0f}.data(), 15);
}
void turi60(GObj*) {
    effect(std::array{3759.0f, -1666.0f, 1152.0f}.data(), 15);
    effect(std::array{3305.0f, -1566.0f, 1082.0f}.data(), 0);
}
void turi120(GObj*) {
    effect(std::array{3545.0f, -1466.0f, 1120.0f}.data(), 0);
    effect(std::array{3655.0f, -1066.0f, 1477.0f}.data(), 0);
}

} // namespace

// clang-format off
const ScpPlateGate kSt02aDoor = {
    0x1000000u, kAnimSt02aDoorUp, kAnimSt02aDoorDown,
    {-1823.0f, -1174.0f, 2429.0f, 1.0f},
    {{-505.0f, -1200.0f, -5671.0f, 1.0f}, {-505.0f, -1447.0f, -5671.0f, 1.0f}},
    actSt02aDoorUpChk, actSt02aDoorDownChk, actSt02aDoorUpEffect, actSt02aDoorDownEffect,
    200.0f, 60, 15, 30, 50, 30,
    SCP_PLATE_REVIVE_BEFORE, {-1827.0f, -1072.0f, 2285.0f}, 100.0f,
    30, 30, 0,
};
// clang-format on
const ScpGeneratorWave kSt02aWave = {GFLAG_ST02A_ENE, 1, 2, 60, SCP_WAVE_UNMASK_FIRST};
// Rows are in frame order, counted from the start of actSt02aTuriEffect. That act passes the row
// count as a plain 4, so adding or removing a row means changing it there too.
const ScpTimelineRow kSt02aTuriTimeline[4] = {{0, turi0}, {15, turi15}, {60, turi60}, {120, turi120}};

// The lever's trigger is paired with the act that answers it. The INTR_END row closes the table
// and must stay last.
const ActIntrList2 inter_lever_fence[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), actSt02aFenceSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};
const ActIntrList2 inter_lever_gon[] = {
    {uint16_t(INTR_TRIGGER_LEVER2), actSt02aGondolaSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

void actSt02aInit() {
    if (gflagChk(GFLAG_ST02A_FENCE)) {
        scpAnimPose(kAnimSt02aFence, SET_FRAME_LAST);
    } else {
        // While the fence is shut its way group is off. actSt02aFenceOpen turns it on again once
        // the opening animation is done.
        way(kSt02aFenceWay, 0);
        scpAnimPose(kAnimSt02aFence, SET_FRAME_FIRST);
    }
    scpAnimPose(kAnimSt02aTuri, gflagChk(GFLAG_ST02A_TURI) ? SET_FRAME_LAST : SET_FRAME_FIRST);
}

// ---- the plate door ----------------------------------------------------------------------------

void actSt02aDoor(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    scpPlateGateStart(gop, kSt02aDoor);
}

void actSt02aDoorUpChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateRaiseWatch(gop, kSt02aDoor);
}

void actSt02aDoorDownChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateLowerWatch(gop, kSt02aDoor);
}

void actSt02aDoorUpEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateEffect(kSt02aDoor, true);
}

void actSt02aDoorDownEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateEffect(kSt02aDoor, false);
}

void actSt02aDoorEvent(GObj*) {}

// ---- the fence ---------------------------------------------------------------------------------

void actSt02aFence(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST02A_FENCE)) return;
    scpMainJump(gop, actSt02aFenceMain);
}

void actSt02aFenceMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverMain(gop, inter_lever_fence);
}

void actSt02aFenceSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitched(gop);
    scpCutIn();
    scpBoyOff();
    scpMainJump(gop, actSt02aFenceOpen);
}

void actSt02aFenceOpen(GObj* gop) {
    SCP_PROCESS(gop);
    // The flag goes up before the animation, so a stage start from here on poses the fence open.
    // The way group waits for the animation's end, so it is not opened while the fence is still
    // moving.
    scpFlagOn(GFLAG_ST02A_FENCE);
    scpVoiceToSlot(kSt02aFenceTrack, &st02a_fence);
    scpAnimPlay(kAnimSt02aFence, 0);
    scpUntilPlus1([] { return scpAnimDone(kAnimSt02aFence); });
    way(kSt02aFenceWay, 1);
    scpBoyOn();
    scpCutOut();
}

// ---- the gondola -------------------------------------------------------------------------------

void actSt02aGondola(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The flag tells where the gondola rests, so it picks the frame to hold before the lever is
    // watched.
    if (gflagChk(GFLAG_ST02A_GONDOLA_UP)) {
        scpAnimPose(kAnimSt02aGondola, 0);
        _ACTWait(10);
        scpAnimPose(kAnimSt02aGondola, kSt02aGondolaUpStop);
    } else {
        scpAnimPose(kAnimSt02aGondola, kSt02aGondolaDownStop);
    }
    scpMainJump(gop, actSt02aGondolaMain);
}

void actSt02aGondolaMain(GObj* gop) {
    SCP_PROCESS(gop);
    // Both trips end by jumping back here, so this closes the cut that the lever's act began. It
    // also runs on first entry, when that act has not yet run.
    scpCutOut();
    scpLeverMain(gop, inter_lever_gon);
}

void actSt02aGondolaSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitched(gop);
    scpCutIn();
    scpBoyOff();
    // The flag still describes the last trip at this point. Up leads to the trip down, which
    // clears the flag, so the next pull goes up again.
    scpMainJump(gop, gflagChk(GFLAG_ST02A_GONDOLA_UP) ? actSt02aGondolaDown : actSt02aGondolaUp);
}

namespace {

// One trip: the stream, the animation from `from`, the flag, the vibration at `vib` and the hold
// at `stop`, then the stream closed.
[[noreturn]] void trip(GObj* gop, SoundData** handle, int from, int up, int vib, int stop) {
    // Both directions are stretches of one animation: `from`, `vib` and `stop` are frames in it,
    // and the caller's choice of them decides which way the gondola goes.
    scpVoiceToSlot(kSt02aGondolaTrack, handle);
    scpAnimPlay(kAnimSt02aGondola, from);
    if (up)
        scpFlagOn(GFLAG_ST02A_GONDOLA_UP);
    else
        scpFlagOff(GFLAG_ST02A_GONDOLA_UP);
    // The two waits run one after the other, so `vib` must come before `stop` on the way from
    // `from`.
    scpUntilPlus1([vib] { return scpAnimAt(kAnimSt02aGondola, vib); });
    scpVib(kVibGondola);
    scpUntilPlus1([stop] { return scpAnimStop(kAnimSt02aGondola, stop); });
    // The stream may not have been had, so the handle is tested before it is closed. The slot is
    // left empty for the next trip in this direction.
    if (*handle) soundDataClose(*handle);
    *handle = nullptr;
    // The [[noreturn]] on this function holds only because the jump never comes back.
    scpMainJump(gop, actSt02aGondolaMain);
}

} // namespace

void actSt02aGondolaUp(GObj* gop) {
    SCP_PROCESS(gop);
    trip(gop, &gondola, kSt02aGondolaUpFrom, 1, kSt02aGondolaUpVib, kSt02aGondolaUpStop);
}

void actSt02aGondolaDown(GObj* gop) {
    SCP_PROCESS(gop);
    trip(gop, &gondola_test, kSt02aGondolaDownFrom, 0, kSt02aGondolaDownVib, kSt02aGondolaDownStop);
}

// ---- the waterfall -----------------------------------------------------------------------------

void actSt02aWaterFall(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // There is no return here because the jump leaves this process's code for good. With the flag
    // up, neither side process below is ever started.
    if (gflagChk(GFLAG_ST06A_SUIMON)) scpMainJump(gop, actSt02aWaterFallChk);
    actCreateSubThread(actSt02WaterFallBoySplashCheck, IOS_PRI_GOBJPROC_2);
    actCreateSubThread(actSt02aWaterFallReflactionEffect, IOS_PRI_GOBJPROC_2);
}

void actSt02aWaterFallChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpSetActive(kSt02aWaterFallObjRow, 0);
    // The end row is not included, and rows without an object are passed over.
    for (int row = kSt02aPartFirstRow; row < kSt02aPartEndRow; row++)
        if (GObj* p = scpSearchGobj(row)) DeleteParticleLayout(p);
    scpAnimOff(kAnimSt02aWaterFall);
}

int st02aSplashHit(const float* pos, int turn) {
    // Only the lowest bit of `turn` counts, so any number picks one of the two points.
    return scpTriggerPosBall(pos, kSt02aSplashPoint[turn & 1], kSt02aSplashRadius);
}

void actSt02WaterFallBoySplashCheck(GObj* gop) {
    SCP_PROCESS(gop);
    // The turn changes after every check, hit or miss, so each point is tested once in two
    // periods. A boy standing within reach of just one of them splashes at most every second
    // period.
    for (int turn = 0;; turn ^= 1) {
        _ACTWait(kSt02aSplashPeriod);
        alignas(16) float joint[4];
        if (boyJoint(kSt02aSplashJoint, joint) && st02aSplashHit(joint, turn))
            effect(joint, kSt02aSplashEffect);
    }
}

void actSt02aWaterFallReflactionEffect(GObj* gop) {
    SCP_PROCESS(gop);
    // The mesh is a local of this endless process and lives as long as the loop that uses it. If
    // it cannot be set up, the process ends and no reflection is drawn.
    MeshManager mesh{kSt02aReflU, kSt02aReflV, 0.0f, 0.0f, nullptr, nullptr, nullptr, kReflColour};
    if (!InitLayoutedPoolReflactionMesh(&mesh, kReflCorners)) return;
    for (;;) {
        // Both calls are repeated each frame for as long as the process runs.
        SetLayoutedPoolReflactionMesh(&mesh);
        DispLimitedPoolReflactionMesh(&mesh);
        _ACTWait(1);
    }
}

// ---- the boxes of the neighbouring area --------------------------------------------------------

void actSt02aBox(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // A box is left in place only when exactly one flag is up: GFLAG_ST06A_BOX_W alone leaves the
    // kSt02aBoxRow one, GFLAG_ST06A_BOX alone the kSt02aBoxWRow one. With both or neither, both
    // boxes are switched off.
    const bool w = gflagChk(GFLAG_ST06A_BOX_W), b = gflagChk(GFLAG_ST06A_BOX);
    if (w) scpSetActive(kSt02aBoxWRow, 0);
    if (b) scpSetActive(kSt02aBoxRow, 0);
    if (!w && !b) {
        scpSetActive(kSt02aBoxWRow, 0);
        scpSetActive(kSt02aBoxRow, 0);
    }
}

void actSt02aBoxEvent2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // This works the other way round from the boxes above: the object is switched off until its
    // flag is up.
    if (!gflagChk(GFLAG_ST06A_BOX_EVENT2)) scpSetActive(kSt02aBoxEvent2ObjRow, 0);
}

// ---- the ambush --------------------------------------------------------------------------------

void actSt02aEne(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST02A_EVENT)) return;
    scpMainJump(gop, actSt02aEneChk);
}

void actSt02aEneChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([] { return scpTriggerFloorAttr(girlGObj, kSt02aFloorEne) != 0; });
    _ACTWait(1);
    // The first flag keeps this script from watching again. The second releases both generators,
    // which share one wave: each unmasks a frame later, calls at once and calls again 60 frames
    // on, four calls in all.
    scpFlagOn(GFLAG_ST02A_EVENT);
    scpFlagOn(GFLAG_ST02A_ENE);
}

void actSt02aEnemy1(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, kSt02aWave);
}

void actSt02aEnemy2(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, kSt02aWave);
}

// ---- the idol ----------------------------------------------------------------------------------

void actSt02aSekizo(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpSekizou(gop, GFLAG_ST02A_SEKIZO, kAnimSt02aSekizo, 0, kSt02aSekizoTrack, kSekizoBoy[0], kSekizoBoy[1],
               kSekizoBoy[2], kSekizoGirl[0], kSekizoGirl[1], kSekizoGirl[2]);
}

void actSt02aSekizoEvent(GObj*) {}

// ---- the girl's way group ----------------------------------------------------------------------

void actSt02aWay(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The flag records the last switch, so the script takes up the watch for the opposite one. The
    // two watches then hand over to each other without end.
    scpMainJump(gop, gflagChk(GFLAG_ST02A_WAY_OFF) ? actSt02aWayOnChk : actSt02aWayOffChk);
}

void actSt02aWayOnChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([] { return scpTriggerFloorAttr(girlGObj, kSt02aFloorWayOn) != 0; });
    way(kSt02aGirlWay, 1);
    scpFlagOff(GFLAG_ST02A_WAY_OFF);
    scpMainJump(gop, actSt02aWayOffChk);
}

void actSt02aWayOffChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    // This is the same floor that sets off the ambush, so the girl's first step on it can do both.
    // The ambush happens once, but this watch returns each time the way has been switched on
    // again.
    scpUntil([] { return scpTriggerFloorAttr(girlGObj, kSt02aFloorEne) != 0; });
    way(kSt02aGirlWay, 0);
    scpFlagOn(GFLAG_ST02A_WAY_OFF);
    scpMainJump(gop, actSt02aWayOnChk);
}

// ---- the hook ----------------------------------------------------------------------------------

void actSt02aTuri(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST02A_TURI)) return;
    scpMainJump(gop, actSt02aTuriChk);
}

void actSt02aTuriChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([] { return scpTriggerFloorAttr(girlGObj, kSt02aFloorTuri) != 0; });
    // Raised before anything moves, so a stage start from here on poses the hook at its last frame
    // and this watch is not run again.
    scpFlagOn(GFLAG_ST02A_TURI);
    scpSe(kSeTuriBreak, kSeTuriPos);
    // The flag chooses between the boy supporting the girl and the girl reacting alone. The
    // animation and its effects run either way, but alone the effects start at least 20 frames
    // after the animation, so the row for frame 120 comes at 140 or later.
    if (ACTGame_FLAG_TETSUNAGI()) {
        scpVib(kVibTuri);
        _SCPBoySupportGirl(kTuriWall[0][0], kTuriWall[0][1], kTuriWall[0][2], kTuriWall[1][0],
                           kTuriWall[1][1], kTuriWall[1][2]);
        scpAnimPlay(kAnimSt02aTuri, 0);
        actCreateSubThread(actSt02aTuriEffect, IOS_PRI_GOBJPROC_2);
    } else {
        scpAnimPlay(kAnimSt02aTuri, 0);
        scpPlayMot(girlGObj, kGirlTuriMotion);
        _ACTWait(10);
        alignas(16) float at[4];
        GetRootPosition(girlGObj, at);
        // The direction runs from the girl to a fixed point, height included. From (900, 0, 175)
        // it would be (500, 0, 0).
        float dir[3] = {kGirlTuriFace[0] - at[0], kGirlTuriFace[1] - at[1], kGirlTuriFace[2] - at[2]};
        // If she stands exactly on that point the vector is zero and gives no direction, so her
        // facing is left alone.
        if (std::fabs(dir[0]) + std::fabs(dir[1]) + std::fabs(dir[2]) > 0.0f) scpPlayMotDir(girlGObj, dir);
        _ACTWait(10);
        scpPlayJump(girlGObj, kGirlTuriJump);
        actCreateSubThread(actSt02aTuriEffect, IOS_PRI_GOBJPROC_2);
    }
    scpUntilPlus1([] { return scpAnimDone(kAnimSt02aTuri); });
}

void actSt02aTuriEffect(GObj* gop) {
    SCP_PROCESS(gop);
    // It runs as a side process, so the effects keep their own clock while actSt02aTuriChk waits
    // for the animation to end.
    scpTimeline(gop, kSt02aTuriTimeline, 4, kSt02aTuriEnd);
}

void actSt02aTuriEvent(GObj*) {}
