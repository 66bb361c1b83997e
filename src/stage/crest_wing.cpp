// The crest wings' machinery (see crest_wing.hpp).
#include "src/stage/crest_wing.hpp"

#include "src/actor/actor.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/enemy/way.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/render/bga.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/st03t.hpp"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kMotBoyStand = 0, kMotGirlStand = 516;
constexpr int kWingBoundaryCut = 2;

// The frame is tested against the running animation, so the animation has to be started before
// this is called and has to reach that frame, or the wait does not end.
void untilAt(int anim, int frame) {
    scpUntilPlus1([anim, frame] { return scpAnimAt(anim, frame) != 0; });
}

// The request id is kept in the wing's own word so that vibOff can stop that same request later.
// An id of 0 means there is no request, and the volume call is then skipped.
void vibOn(const CrestWingVib& v, int pattern) {
    *v.id = scpVib(pattern);
    *v.volume = uint8_t(kCrestWingVolume);
    if (*v.id) iosPadActVolumeSet(*v.id, *v.volume);
}

// Clearing the id after the stop keeps a second call from stopping an old request again.
void vibOff(const CrestWingVib& v, int pattern) {
    if (*v.id) iosPadActStop(*v.id);
    scpTraceLine("vib off %d", pattern);
    *v.id = 0;
}

void torchesActive(const int (&torch)[2], int on) {
    for (int t : torch) scpSetActive(t, on);
}

bool bothOn(uint32_t floor) {
    return scpTriggerFloorAttr(boyGObj, floor) && scpTriggerFloorAttr(girlGObj, floor);
}

// The direction is the plain difference from the figure's root position to the point, not
// normalised here: a root at (4, 0, 5) and a point at (10, 0, 5) give (6, 0, 0). A figure without
// an object or a drawn model is skipped.
void faceTo(GObj* gop, const float* point) {
    if (!gop || !gop->d.dobj) return;
    const float* p = gop->d.dobj->animation.geoInfo.rootPos;
    float d[4] = {point[0] - p[0], point[1] - p[1], point[2] - p[2], 0.0f};
    scpPlayMotDir(gop, d);
}

} // namespace

void crestWingWay(int group, int on) {
    SetWayGroupActive(group, on);
    scpTraceWay(group, on);
}

void crestWingTilesPose(const CrestWingTile (&tiles)[7], bool withWay) {
    for (const CrestWingTile& t : tiles) crestWingPose(t.anim, t.flag);
    // Only the seventh tile's group is switched, and without the -1 test that crestWingTileWatch
    // makes, so a caller that asks for it needs a real group in that row.
    if (withWay) crestWingWay(tiles[6].group, gflagChk(tiles[6].flag) ? 1 : 0);
}

void crestWingBridgesPose(const CrestWingBridge (&bridges)[2], const CrestWingBridgeWay (&ways)[2],
                          bool withWays) {
    // Bridges and ways are paired by index, and the group follows the bridge's own flag, not the
    // flags in the way's `waits`.
    for (int i = 0; i < 2; i++) {
        crestWingPose(bridges[i].anim, bridges[i].flag);
        if (withWays) crestWingWay(ways[i].group, gflagChk(bridges[i].flag) ? 1 : 0);
    }
}

void crestWingDoorPose(int anim, int down, int up) {
    // The last frame is held in one case of four: `down` set and `up` clear. Once `up` is set too,
    // the first frame is shown again.
    scpAnimPose(anim, gflagChk(down) && !gflagChk(up) ? SET_FRAME_LAST : SET_FRAME_FIRST);
}

int crestWingIdolReady(GObj* gop) {
    return scpTriggerBall(gop, boyGObj, kCrestWingIdolRadius) &&
                   scpTriggerBall(gop, girlGObj, kCrestWingIdolRadius) && bothOn(kCrestWingIdolFloor)
               ? 1
               : 0;
}

void crestWingPose(int anim, int flag) {
    scpAnimPose(anim, gflagChk(flag) ? SET_FRAME_LAST : SET_FRAME_FIRST);
}

void crestWingSlotWait(int id, SoundData** slot, int segment, int play) {
    // A request queued in a stage's first frames can be dropped unserved when the stream process
    // starts and empties its boxes: queued once more, so that the wait for the slot ends.
    bool again = true;
    // The slot is filled from elsewhere while this process waits frame by frame. A slot already
    // filled on entry ends the wait at once.
    while (!*slot) {
        // Both the id and the slot address must match, so a request for the same stream into
        // another slot does not count as this one.
        const bool queued = std::any_of(
            std::begin(scpAdpcmPlayReqBox), std::end(scpAdpcmPlayReqBox),
            [id, slot](const ScpAdpcmPlayReqBox& b) { return b.adpcmFileId == id && b.soundpp == slot; });
        if (!queued && again) {
            again = false;
            scpAdpcmPlayRequestFunc(id, slot, segment, 1, play);
        }
        _ACTWait(1);
    }
}

void crestWingVoice(int id, SoundData** slot, int segment, int play) {
    scpAdpcmPlayRequestFunc(id, slot, segment, 1, play);
    crestWingSlotWait(id, slot, segment, play);
}

// Frame `a` must come before `b`, as the waits run in sequence. The crest scene passes 30 and 190,
// so the pattern runs for 160 frames of the animation, and the function returns only after the
// animation has ended.
void crestWingVibBetween(const CrestWingVib& v, int pattern, int anim, int a, int b) {
    untilAt(anim, a);
    vibOn(v, pattern);
    untilAt(anim, b);
    vibOff(v, pattern);
    scpUntilAnimDone(anim);
}

// ---- crests ---------------------------------------------------------------------------------------

void crestWingCrestStart(GObj* gop, const CrestWingCrest& c) {
    // A crest already lit gets its end pose and no watch, so its scene cannot run a second time.
    if (gflagChk(c.flag)) {
        scpAnimPose(c.anim, SET_FRAME_LAST);
        return;
    }
    scpAnimPose(c.anim, SET_FRAME_FIRST);
    scpMainJump(gop, c.watch);
}

void crestWingCrestScene(const CrestWingCrest& c, const CrestWingVib& v) {
    // The ball's flag is set at the start of its turn but its torches come out only at the end, so
    // both the flag and the lit torches are asked for.
    scpUntil([&c] {
        return scpIsTorchLightOn(c.torch[0]) && scpIsTorchLightOn(c.torch[1]) && gflagChk(c.ballFlag);
    });
    scpCutIn();
    scpBoyOff();
    if (c.preFlag >= 0) scpFlagOn(c.preFlag);
    if (c.pauseMusic) {
        fightSoundProcessRequestPause();
        // The pause is only a request, so the voice is held back until the fight music reports
        // that it is no longer playing.
        scpUntil([] { return fightSoundPlayChk() == 0; });
    } else {
        scpSleepEnemyAll();
    }
    crestWingVoice(c.voice, c.slot, c.segment);
    for (int f : c.setFlags)
        if (f >= 0) scpFlagOn(f);
    scpAnimPlay(c.anim, 0);
    if (c.extraAnim >= 0) scpAnimPlay(c.extraAnim, 0);
    crestWingVibBetween(v, kCrestWingVibCrest, c.anim, kCrestWingVibFrom, kCrestWingVibTo);
    // The cut and the switched-off boy are still in force here, as are the sleeping enemies or the
    // paused music. Nothing in this function undoes them, so `finish` has to.
    c.finish(c);
}

// ---- balls ----------------------------------------------------------------------------------------

void crestWingBallStart(GObj* gop, const CrestWingBall& b) {
    if (gflagChk(b.flag)) {
        scpAnimPose(b.anim, SET_FRAME_LAST);
        return;
    }
    // The torches stay inactive until crestWingBallTurn brings them out, which keeps the crest's
    // scene from being reached before the ball has turned.
    torchesActive(b.torch, 0);
    scpAnimPose(b.anim, SET_FRAME_FIRST);
    scpMainJump(gop, b.main);
}

void crestWingBallTurn(const CrestWingBall& b) {
    scpCutIn();
    // Exactly one of the two sleep calls runs; the row only chooses whether it falls before or
    // after the flag is set.
    if (b.sleepFirst) scpSleepEnemyAll();
    scpFlagOn(b.flag);
    if (!b.sleepFirst) scpSleepEnemyAll();
    _ACTWait(60);
    scpAnimPlay(b.anim, 0);
    scpVoice(kCrestWingVoiceBall);
    scpUntilAnimDone(b.anim);
    torchesActive(b.torch, 1);
    // The wait is counted in frames, so it scales with the rate: at 30 frames a second it is 180
    // frames.
    if (b.longWait) _ACTWait(6 * st03tFrameRate());
    scpWakeupEnemyAll();
    scpBoyOn();
    scpCutOut();
}

// The torches are passed in because a view has its own objects, not those in `b.torch`. It starts
// no watch, so the pose is set once from the flag.
void crestWingBallView(const CrestWingBall& b, const int (&torches)[2]) {
    if (gflagChk(b.flag)) {
        scpAnimPose(b.anim, SET_FRAME_LAST);
        return;
    }
    torchesActive(torches, 0);
    scpAnimPose(b.anim, SET_FRAME_FIRST);
}

// ---- torches --------------------------------------------------------------------------------------

void crestWingTorchStart(GObj* gop, const CrestWingTorch& t) {
    // Either flag is enough to light the torch, and an entry of -1 is passed over. A lit torch is
    // not watched.
    for (int f : t.flags)
        if (f >= 0 && gflagChk(f)) {
            scpTorchLightOn(t.torch);
            return;
        }
    // A row without a watch leaves the torch unlit and ends here.
    if (t.watch) scpMainJump(gop, t.watch);
}

void crestWingTorchWatch(const CrestWingTorch& t) {
    scpUntil([&t] { return scpIsTorchLightOn(t.torch) != 0; });
    // `setFlag` is used without a test for -1, so a row that has a watch needs a real flag.
    scpFlagOn(t.setFlag);
}

// ---- ropes and bridges ----------------------------------------------------------------------------

void crestWingRopeStart(GObj* gop, const CrestWingRope& r) {
    if (gflagChk(r.flag)) {
        scpAnimPose(r.anim, SET_FRAME_LAST);
        scpSetActive(r.manager, 0);
        return;
    }
    scpAnimPose(r.anim, SET_FRAME_FIRST);
    scpMainJump(gop, r.watch);
}

void crestWingRopeWatch(GObj* gop, const CrestWingRope& r) {
    scpInit(gop);
    // The body sets this flag itself, so one cut ends the loop. If another script sets it first,
    // the loop ends without playing the animation.
    while (!gflagChk(r.flag)) {
        if (GetAttackCheckBoundaryManagerStatus(scpSearchGobj(r.manager)) != kWingBoundaryCut) {
            _ACTWait(1);
            continue;
        }
        scpSetActive(r.manager, 0);
        // The flag goes on before the rope's animation, so whatever waits for it can proceed while
        // the rope is still falling.
        scpFlagOn(r.flag);
        scpAnimPlay(r.anim, 0);
        scpUntilAnimDone(r.anim);
    }
}

void crestWingBarricadeWatch(const CrestWingBarricade& b) {
    while (!gflagChk(b.flag)) {
        if (GetAttackCheckBoundaryManagerStatus(scpSearchGobj(b.manager)) != kWingBoundaryCut) {
            _ACTWait(1);
            continue;
        }
        scpSetActive(b.manager, 0);
        scpCutIn();
        scpBoyOff();
        scpSleepEnemyAll();
        scpFlagOn(b.flag);
        scpAnimPlay(b.anim, 0);
        // The handle is kept because the falling sound is stopped by hand after 180 frames, just
        // before the stop sound. That timing is a fixed count, not the animation's end, so a
        // change in the animation's length needs a change in the constant.
        const int fall = scpSe(kCrestWingSeBarricadeFall);
        _ACTWait(kCrestWingBarricadeFall);
        scpSeStop(fall);
        scpSe(kCrestWingSeBarricadeStop);
        scpWakeupEnemyAll();
        scpBoyOn();
        scpCutOut();
    }
}

void crestWingBridgeStart(GObj* gop, const CrestWingBridge& b) {
    // No pose is set here, even for a dropped bridge; crestWingBridgesPose does that from the same
    // flag.
    if (gflagChk(b.flag)) return;
    scpMainJump(gop, b.watch);
}

void crestWingBridgeScene(const CrestWingBridge& b) {
    scpUntil([&b] { return gflagChk(b.ropes[0]) && gflagChk(b.ropes[1]); });
    scpCutIn();
    scpBoyOff();
    scpSleepEnemyAll();
    scpFlagOn(b.flag);
    _ACTWait(60);
    // This returns only when the voice's slot is filled, so the bridge does not start to move
    // before its stream is there.
    crestWingVoice(kCrestWingVoiceBridge, b.slot, 1);
    scpAnimPlay(b.anim, 0);
    untilAt(b.anim, kCrestWingVibBridgeAt);
    scpVib(kCrestWingVibBridge);
    scpUntilAnimDone(b.anim);
    scpWakeupEnemyAll();
    scpBoyOn();
    scpCutOut();
}

void crestWingBridgeWayStart(GObj* gop, const CrestWingBridgeWay& w) {
    if (gflagChk(w.startFlag)) return;
    scpMainJump(gop, w.watch);
}

void crestWingBridgeWayWatch(const CrestWingBridgeWay& w) {
    scpUntil([&w] {
        // An entry of -1 counts as met: waits of {12, -1} hold the group back for flag 12 alone,
        // and two entries of -1 let it through at once.
        for (int f : w.waits)
            if (f >= 0 && !gflagChk(f)) return false;
        return true;
    });
    crestWingWay(w.group, 1);
}

// ---- tiles ----------------------------------------------------------------------------------------

void crestWingTileStart(GObj* gop, const CrestWingTile& t) {
    if (gflagChk(t.flag)) {
        scpAnimPose(t.anim, SET_FRAME_LAST);
        return;
    }
    scpAnimPose(t.anim, SET_FRAME_FIRST);
    scpMainJump(gop, t.watch);
}

void crestWingTileWatch(const CrestWingTile& t) {
    if (!girlGObj) _ACTWait(0);
    scpUntil([&t] { return bothOn(t.floor); });
    scpBoyOff();
    scpFlagOn(t.flag);
    _ACTWait(5);
    scpAnimPlay(t.anim, 0);
    scpSe(kCrestWingSeTile);
    // The way group and the boy are released at frame 30 of the rise, without waiting for the
    // animation's end.
    untilAt(t.anim, kCrestWingTileRisen);
    if (t.group >= 0) crestWingWay(t.group, 1);
    scpBoyOn();
}

// ---- the gondola ----------------------------------------------------------------------------------

void crestWingGondolaStart(GObj* gop, const CrestWingGondola& g) {
    // Unlike the other starts, this one jumps to its watch in both cases, since the gondola can be
    // ridden again and again. The flag only tells which end it rests at.
    scpAnimPose(g.anim, gflagChk(g.flag) ? kCrestWingGondolaStop : SET_FRAME_FIRST);
    scpMainJump(gop, g.ride);
}

void crestWingGondolaRide(GObj* gop, const CrestWingGondola& g) {
    scpUntil([&g] { return scpTriggerFloorAttr(boyGObj, g.floor) != 0; });
    scpCutIn();
    scpBoyOff();
    _ACTWait(15);
    // The flag is read once, before the ride changes it. Set, it means the gondola is at the
    // bottom, so this ride goes up.
    const bool down = gflagChk(g.flag) != 0;
    if (g.revive) {
        const float* p = down ? g.upPos : g.downPos;
        scpWakeupItemWithBoundary(p[0], p[1], p[2], kCrestWingReviveRadius);
    }
    // Both rides share one animation: frames 0 to 200 go down, and 200 to the end come back up.
    // The flag changes only on arrival.
    if (down) {
        scpAnimPlay(g.anim, kCrestWingGondolaStop);
        scpSe(kCrestWingSeGondolaMove);
        scpUntilAnimDone(g.anim);
        scpSe(kCrestWingSeGondolaStop);
        scpFlagOff(g.flag);
    } else {
        scpAnimPlay(g.anim, 0);
        scpSe(kCrestWingSeGondolaMove);
        const int anim = g.anim;
        scpUntilPlus1([anim] { return scpAnimStop(anim, kCrestWingGondolaStop) != 0; });
        scpSe(kCrestWingSeGondolaStop);
        scpFlagOn(g.flag);
    }
    scpBoyOn();
    scpCutOut();
    // The boy is still standing on the floor when the ride ends. Going straight back to the ride
    // would start it again at once, so the next state first waits for him to step off.
    scpMainJump(gop, g.off);
}

void crestWingGondolaOff(GObj* gop, const CrestWingGondola& g) {
    scpUntil([&g] { return scpTriggerFloorAttr(boyGObj, g.floor) == 0; });
    scpMainJump(gop, g.ride);
}

// ---- the stair ------------------------------------------------------------------------------------

void crestWingStairStart(GObj* gop, const CrestWingStair& s) {
    if (gflagChk(s.flag)) {
        scpSetActive(s.field, 0);
        scpAnimOff(s.offAnim);
        return;
    }
    // The scene tests, moves and poses the girl as well as the boy, so without her no watch is
    // started.
    if (girlGObj) scpMainJump(gop, s.watch);
}

void crestWingStairScene(const CrestWingStair& s, const CrestWingVib& v) {
    scpUntil([] { return bothOn(kCrestWingStairFloor); });
    scpCutIn();
    scpBoyOff();
    scpFlagOn(s.flag);
    if (s.sleepEnemies) scpSleepEnemyAll();
    // The field and `offAnim` go off just as crestWingStairStart does it when the flag is already
    // set, so both ways lead to the same state.
    scpSetActive(s.field, 0);
    scpAnimOff(s.offAnim);
    _ACTWait(60);
    scpVoice(s.voice);
    scpAnimPlay(s.anim, 0);
    scpPlayMot(boyGObj, kMotBoyStand);
    scpPlayMot(girlGObj, kMotGirlStand);
    scpPlayPosSet(boyGObj, s.boy[0], s.boy[1], s.boy[2]);
    scpPlayPosSet(girlGObj, s.girl[0], s.girl[1], s.girl[2]);
    // Each figure is turned after it has been placed, because faceTo works from the root position
    // at the moment of the call.
    faceTo(boyGObj, s.face);
    faceTo(girlGObj, s.face);
    scpUntilAnimDone(s.anim);
    scpVib(kCrestWingVibStair);
    scpAnimPlay(s.anim2, 0);
    untilAt(s.anim2, kCrestWingVibStair2At);
    // crestWingVibBetween does not fit here: this vibration lasts from frame 140 to the
    // animation's end, not to a given frame.
    vibOn(v, kCrestWingVibStair2);
    scpUntilAnimDone(s.anim2);
    vibOff(v, kCrestWingVibStair2);
    scpPlayMot(boyGObj, kMotBoyStand);
    scpPlayMot(girlGObj, kMotGirlStand);
    scpBoyOn();
    scpCutOut();
    // The release flag comes last, after the cut has ended, so a script waiting for it does not
    // start during the scene.
    if (s.releaseFlag >= 0) scpFlagOn(s.releaseFlag);
}
