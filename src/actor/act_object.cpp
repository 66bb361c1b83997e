// The actions on world objects: the levers (LEVER, LEVER2, TRUCKLEVER), the box push and pull
// (BOX, BOXREVERBE) and the turn bar (BAR), with their motion procedures and the move sound.
#include "src/actor/boy_local.hpp"

#include "src/ios/ios_status.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_steer.hpp"
#include "src/object/box.hpp"
#include "src/object/rotobject.hpp"
#include "src/object/switch.hpp"

#include <cstdio>
#include <cstring>

namespace {

// Keeps an actor's hand and a lever, box or turn bar together while one moves the other. The
// motion procedures write motmode (1 push, -1 pull) or set the truck lever's switch, and the
// actions loop beside them frame by frame. Flags of the running motion tell an action when the
// object follows the hand and when the actor's root follows the object. Boxes and bars report each
// step to _boxbar_set_sound, whose state lasts between frames. The after functions undo what an
// action leaves behind, such as a running sound.
constexpr int kHandNode = 22, kBarHandNode = 32;

void self(GObj* gop, int mail) {
    ACTSendMailCorrect(gop, uint32_t(mail));
}

// Faces against wall_orient with the vertical part dropped, so the actor stays upright. For boxes
// this is also the direction of a push, called back in actBoxStep.
void faceAwayFromWall(GObj* gop, const ActWork* w) {
    alignas(16) float d[4] = {-w->oriinfo.wall_orient[0], 0.0f, -w->oriinfo.wall_orient[2], 0.0f};
    SetMotionDirection(gop, d);
}

bool floorLever(const GObj* lever) {
    return lever->kind == OBJKIND_FLEVER || lever->kind == OBJKIND_FLEVER_TRISTATE;
}

void leverHoldPoint(float* out, GObj* lever) {
    if (floorLever(lever))
        GetFloorLeverGlobalHoldPoint(out, lever);
    else
        GetWallLeverGlobalHoldPoint(out, lever);
}

const MotionStateInfo* stateOf(GObj* gop) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    return d ? &d->animation.stateInfo : nullptr;
}

// One frame of a lever held: the root follows the hold point in the second window, the lever
// follows the hand in the first.
void leverFrame(GObj* gop, GObj* lever, bool fit) {
    if (GetMotionFrameFlag2(gop)) {
        alignas(16) float hp[4];
        leverHoldPoint(hp, lever);
        if (fit)
            SetDirectRootPositionWithNodePoint(gop, kHandNode, hp, 0.2f);
        else
            SetDirectRootPositionWithNoFittingWithNodePoint(gop, kHandNode, hp, 0.2f);
    }
    if (GetMotionFrameFlag1(gop)) lever_nego1(gop, lever);
}

// A wall probe from the object's root raised by 10 (the object's own collision left out).
bool wallProbe(GObj* box, const float* dir, float length, float radius) {
    alignas(16) float root[4], src[4], dst[4];
    GetRootPosition(box, root);
    for (int i = 0; i < 3; i++) {
        src[i] = root[i];
        dst[i] = root[i] + dir[i] * length;
    }
    // Up is negative y, so subtracting 10 raises the probe. Both ends get the same height, which
    // makes it level whatever dir[1] holds.
    src[1] -= 10.0f;
    dst[1] = src[1];
    src[3] = dst[3] = 1.0f;
    ClipInfo ci{};
    motionInitClip(&ci, src, dst, radius);
    ci.exceptCol = InitialColInfo;
    // Without this exclusion the probe, which starts at the box's own root, could report the box
    // itself as the wall.
    ci.exceptCol.obj.gObj = box;
    __ClipWall(&ci, CLIPMODE_WE);
    return ci.wcl != nullptr;
}

GObj* heldObject(const ActWork* w) {
    return w->mode == ACTMODE_BAR ? w->bar_gobj : w->box_gobj;
}

void soundOn(GObj* gop) {
    BoxBarSoundOn(gop);
}

void waitFrames60(int frames) {
    _ACTWait(frames);
}

} // namespace

// The result does not tell whether a lever moved: kinds below OBJKIND_FLEVER return 1 untouched,
// kinds above OBJKIND_WLEVER2 and null return 0. The range test depends on the order of the kind
// values.
int lever_nego1(GObj* gop, GObj* lever) {
    if (!lever) return 0;
    if (lever->kind < OBJKIND_FLEVER) return 1;
    if (lever->kind > OBJKIND_WLEVER2) return 0;
    if (floorLever(lever))
        SetFloorLeverWithNodePoint(lever, gop, kHandNode);
    else
        SetWallLeverWithNodePoint(lever, gop, kHandNode);
    return 1;
}

// Keeps the actor's own height and takes only x and z from pos.
void SetDirectRootPositionXZ(GObj* gop, const float* pos) {
    alignas(16) float r[4];
    GetRootPosition(gop, r);
    r[0] = pos[0];
    r[2] = pos[2];
    SetDirectRootPosition(gop, r);
}

int E3_LeverCheck(GObj* gop) {
    ActWork* w = actWork(gop);
    const DObj* d = gop ? gop->d.dobj : nullptr;
    if (!w || !d) return 0;
    // The wall noted in oriinfo comes first; the wall the actor currently touches is the fallback.
    GObj* wall =
        w->oriinfo.wall_gop ? w->oriinfo.wall_gop : d->animation.geoInfo.currentColInfo.wall.obj.gObj;
    if (!wall) return 0;
    alignas(16) float f[4], t[4], h[4];
    _GetRootObjectOrient(f, wall);
    // Turned by -90 degrees about the vertical.
    t[0] = -f[2], t[1] = 0.0f, t[2] = f[0], t[3] = 0.0f;
    actCurrentOrient(gop, h);
    return _AbsRotyGV(h, t) <= 45 ? 1 : 0;
}

void BoxBarSoundOn(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    if (w->mode == ACTMODE_BAR) {
        if (w->bar_gobj) ExecRotObjectMoveStartReaction(w->bar_gobj);
    } else if (w->box_gobj) {
        ExecBoxMoveStartReaction(w->box_gobj, int32_t(w->motmode));
    }
}

void BoxBarSoundOff(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    if (w->mode == ACTMODE_BAR) {
        if (w->bar_gobj) ExecRotObjectMoveEndReaction(w->bar_gobj);
    } else if (w->box_gobj) {
        ExecBoxMoveEndReaction(w->box_gobj);
    }
}

// States are 0 silent, 1 sounding and 2 blocked; events are 0 stop, 1 move motion, 2 blocked and 3
// moved. From silence only event 1 starts the sound.
void _boxbar_set_sound(GObj* gop, int event) {
    ActWork* w = actWork(gop);
    CharacterExtInfo* e = w ? w->character_extinfo : nullptr;
    if (!e || !heldObject(w)) return;
    int32_t& s = e->motion_boxbar.sound_mode;
    switch (s) {
        case 0:
            if (event == 1) {
                soundOn(gop);
                s = 1;
            }
            break;
        case 1:
            if (event == 0 || event == 2) {
                BoxBarSoundOff(gop);
                // The event number becomes the state: 0 goes to silent, 2 to blocked.
                s = event;
            } else {
                soundOn(gop);
            }
            break;
        // A blocked object ignores event 1, so an actor straining against a wall does not restart
        // the sound every frame. Only a real move (3) brings it back, and a stop (0) returns to
        // silent without a second end reaction.
        case 2:
            if (event == 0) {
                s = 0;
            } else if (event == 3) {
                soundOn(gop);
                s = 1;
            }
            break;
        default: s = 0; break;
    }
}

void afterCommonBox(GObj* gop) {
    _boxbar_set_sound(gop, 0);
}

void afterCommonBar(GObj* gop) {
    std::printf("reset\n");
    // Takes back the exclusion that actCommonBar set, so that the bar no longer stays excluded for
    // this actor.
    if (DObj* d = gop ? gop->d.dobj : nullptr) d->animation.geoInfo.expCol = InitialColInfo;
    _boxbar_set_sound(gop, 0);
}

// Puts the switch back to its middle state 0, whichever of -1 or 1 the pull or push had set.
void afterCommonTruckLever(GObj* gop) {
    ActWork* w = actWork(gop);
    if (w && w->oriinfo.target_lever) SetSwitchState(w->oriinfo.target_lever, 0);
}

void actCommonLever(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) _ACTWait(0);
    GObj* lever = w->oriinfo.target_lever;
    alignas(16) float r[4];
    GetRootPosition(gop, r);
    r[0] = w->oriinfo.lever_position[0];
    r[2] = w->oriinfo.lever_position[2];
    // The actor is placed at the lever in x and z once, before the loop; afterwards leverFrame
    // moves the root.
    SetDirectRootPositionNoFitting(gop, r);
    faceAwayFromWall(gop, w);
    for (;;) {
        // The lever pointer is taken once at the start, so its use is checked again each frame in
        // case the object has gone.
        if (isysGObjInUse(lever)) leverFrame(gop, lever, false);
        _ACTWait(1);
    }
}

// Differs from actCommonLever in that the root is not moved after the start: only the lever
// follows the hand.
void actCommonLever2(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) _ACTWait(0);
    GObj* lever = w->oriinfo.target_lever;
    SetDirectRootPositionXZ(gop, w->oriinfo.lever_position);
    faceAwayFromWall(gop, w);
    for (;;) {
        if (isysGObjInUse(lever) && GetMotionFrameFlag1(gop)) lever_nego1(gop, lever);
        _ACTWait(1);
    }
}

void actCommonTruckLever(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) _ACTWait(0);
    GObj* lever = w->oriinfo.target_lever;
    w->after_func = afterCommonTruckLever;
    faceAwayFromWall(gop, w);
    for (;;) {
        if (isysGObjInUse(lever)) {
            leverFrame(gop, lever, true);
            if constexpr (kLater)
                if (const SwitchExtGeo* s = switchExtGeo(lever)) std::printf("%d\n", s->switchState);
        }
        _ACTWait(1);
    }
}

void actCommonBox(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) _ACTWait(0);
    GObj* box = w->oriinfo.target_box;
    // heldObject reads box_gobj, so the sound calls do nothing until it is set; afterCommonBox
    // depends on it as well.
    w->box_gobj = box;
    w->after_func = afterCommonBox;
    faceAwayFromWall(gop, w);
    if (CharacterOnlyInfo* o = w->character_onlyinfo) {
        // This facing is kept for boxMotion, which in the later edition goes on using it even if
        // wall_orient changes during the hold.
        o->box.orient[0] = -w->oriinfo.wall_orient[0], o->box.orient[1] = 0.0f;
        o->box.orient[2] = -w->oriinfo.wall_orient[2], o->box.orient[3] = 0.0f;
    }
    for (;;) {
        if (isysGObjInUse(box)) actBoxStep(gop, box);
        _ACTWait(1);
    }
}

// One frame of the hold: look for walls, move the box, bring the actor after it, then report the
// sound. The result carries the moved or the blocked bit, or neither when the motion asked for no
// move.
int actBoxStep(GObj* gop, GObj* box) {
    ActWork* w = actWork(gop);
    if (!w) return 0;
    if constexpr (kLater) std::printf("box mode %d\n", GetBoxMode(box));
    bool moved = false, blocked = false;
    const DObj* gd = isysGObjInUse(girlGObj) ? girlGObj->d.dobj : nullptr;
    if (gd && gd->parent.gObj == box) brainAddLevelGirl(1000.0f);
    alignas(16) float hold[4] = {0, 0, 0, 1};
    GetBoxHoldPoint(hold, box, gop);
    const float* wo = w->oriinfo.wall_orient;
    // toWall is wall_orient itself, the way a pull moves the box; back is its opposite, the way
    // the actor faces and a push moves it.
    alignas(16) const float toWall[4] = {wo[0], 0.0f, wo[2], 0.0f};
    alignas(16) const float back[4] = {-wo[0], 0.0f, -wo[2], 0.0f};
    const int32_t mm = int32_t(w->motmode);
    const bool truck = IsThisBoxTruck(box) != 0;
    if (!truck) {
        // The space on the pulling side is tested even when nothing is being pulled, over 100
        // units; a pull looks ahead 150. A wall there stops the step and asks for the standing
        // motion. Trucks skip this test.
        if (wallProbe(box, toWall, 100.0f, 48.0f) || (mm < 0 && wallProbe(box, toWall, 150.0f, 48.0f))) {
            blocked = true;
            self(gop, INTR_MOT_STAND);
        }
    }
    const MotionStateInfo* s = stateOf(gop);
    // A truck moves as long as motionFlag is set, an ordinary box on frameTrigger. Without motion
    // state nothing moves.
    const bool act = s && (truck ? s->motionFlag != 0 : s->frameTrigger != 0);
    if (!blocked && act) {
        // Only a push looks ahead, 25 units beyond the box's root. Unlike the test above, a hit
        // blocks the move without posting a mail.
        if (mm > 0 && wallProbe(box, back, 25.0f, 30.0f)) {
            blocked = true;
        } else {
            if (!truck) AlignBox(box, 100.0f);
            if (MoveBoxWithHoldPoint(box, hold, gop, kHandNode, mm < 0 ? toWall : back))
                moved = true;
            else
                blocked = true;
        }
    }
    // This comes after the move, so the hold point is turned into world space from the box's new
    // place and the hand does not lag behind.
    if (s && s->motionFlag2) {
        alignas(16) float g[4];
        GetBoxGlobalHoldPoint(g, box, hold);
        SetDirectRootPositionWithNodePoint(gop, kHandNode, g, s->motionFlag ? 1.0f : 0.3f);
    }
    if (mm != 0) {
        // Event 1 must come before the result. On a first push into a wall, 1 starts the sound and
        // 2 ends it, leaving state 2; in the next frames both events are ignored and it stays
        // quiet.
        if (act) _boxbar_set_sound(gop, 1);
    } else {
        _boxbar_set_sound(gop, 0);
        if (!truck) AlignBox(box, 100.0f);
    }
    if (moved) _boxbar_set_sound(gop, 3);
    if (blocked) _boxbar_set_sound(gop, 2);
    return (moved ? kBoxStepMoved : 0) | (blocked ? kBoxStepBlocked : 0);
}

void actCommonBoxReverbe(GObj* gop) {
    waitFrames60(40);
    for (;;) {
        self(gop, INTR_MOT_STAND);
        _ACTWait(1);
    }
}

void actCommonBar(GObj* gop) {
    ActWork* w = actWork(gop);
    DObj* d = gop ? gop->d.dobj : nullptr;
    if (!w || !d) _ACTWait(0);
    GObj* bar = w->oriinfo.target_bar;
    alignas(16) float holdPos[4], holdDir[4];
    {
        const CollisionInfo ci = d->animation.geoInfo.currentColInfo.wall;
        // The hold point and direction are taken once from the wall touched at the start and
        // reused for the whole hold, while actBoxStep asks for its hold point every frame.
        GetRotObjectHoldPoint(holdPos, holdDir, &ci, gop);
    }
    w->bar_gobj = bar;
    w->after_func = afterCommonBar;
    std::printf("set %p\n", static_cast<void*>(bar));
    // Excludes the bar from the actor's collision for as long as it is held; afterCommonBar puts
    // the initial value back.
    d->animation.geoInfo.expCol = {{bar, -1}, nullptr};
    for (;;) {
        if (!isysGObjInUse(bar)) {
            _ACTWait(1);
            continue;
        }
        bool moved = false, blocked = false;
        const int32_t mm = int32_t(w->motmode);
        if (GetMotionFrameFlag1(gop)) {
            alignas(16) float hand[4], f[4];
            GetSkeltonPosition(hand, gop, kBarHandNode);
            actCurrentOrient(gop, f);
            // A pull turns the bar against the actor's facing, so the direction is reversed.
            if (mm < 0)
                for (int i = 0; i < 3; i++) f[i] = -f[i];
            if (MoveRotObjectWithHoldPoint(bar, holdPos, gop, hand, f))
                moved = true;
            else
                blocked = true;
        }
        if (GetMotionFrameFlag2(gop)) {
            alignas(16) float gp[4], gdir[4];
            // Read after the bar has turned, so root and facing follow its new position. The
            // direction is flattened before use to keep the actor upright.
            GetRotObjectGlobalHoldGeometry(gp, gdir, bar, holdPos, holdDir);
            SetDirectRootPositionWithNodePoint(gop, kBarHandNode, gp, moved ? 1.0f : 0.3f);
            gdir[1] = gdir[3] = 0.0f;
            SetMotionDirection(gop, gdir);
        }
        if (mm != 0) {
            if (GetMotionFrameFlag1(gop)) _boxbar_set_sound(gop, 1);
        } else {
            _boxbar_set_sound(gop, 0);
        }
        if (moved) _boxbar_set_sound(gop, 3);
        if (blocked) _boxbar_set_sound(gop, 2);
        _ACTWait(1);
    }
}

namespace {

// The box motions: pushing or pulling, the facing kept toward the box.
void boxMotion(GObj* gop, int mm) {
    for (;;) {
        ActWork* w = actWork(gop);
        if (w) {
            // Written every frame, because actBoxStep takes its direction from motmode and also
            // treats 0 as no push or pull.
            w->motmode = uint32_t(mm);
            const bool truck = w->box_gobj && IsThisBoxTruck(w->box_gobj);
            if (!kLater || truck) {
                faceAwayFromWall(gop, w);
            } else if (const CharacterOnlyInfo* o = w->character_onlyinfo) {
                // Later edition: an ordinary box keeps the facing taken at the hold.
                SetMotionDirection(gop, o->box.orient);
            }
        }
        _ACTWait(1);
    }
}

// The switch changes only after the wait, so a motion replaced before then leaves it as it was. A
// pull sets -1 and a push 1 after 30 frames; the loop returns it to 0 after 6.
void truckLeverMotion(GObj* gop, int frames, int state, const char* name) {
    waitFrames60(frames);
    ActWork* w = actWork(gop);
    if (w && w->oriinfo.target_lever) SetSwitchState(w->oriinfo.target_lever, state);
    std::printf("%s\n", name);
    _ACTWait(0);
}

} // namespace

void motCommonBoxPush(GObj* gop) {
    boxMotion(gop, 1);
}

void motCommonBoxPull(GObj* gop) {
    boxMotion(gop, -1);
}

// Unlike the box motions, the bar motions set motmode once; actCommonBar keeps reading that value.
void motCommonBarPush(GObj* gop) {
    if (ActWork* w = actWork(gop)) w->motmode = 1;
    _ACTWait(0);
}

void motCommonBarPull(GObj* gop) {
    if (ActWork* w = actWork(gop)) w->motmode = uint32_t(-1);
    _ACTWait(0);
}

void motCommonTruckLeverLoop(GObj* gop) {
    truckLeverMotion(gop, 6, 0, "loop");
}

void motCommonTruckLeverPull(GObj* gop) {
    truckLeverMotion(gop, 30, -1, "pull");
}

void motCommonTruckLeverPush(GObj* gop) {
    truckLeverMotion(gop, 30, 1, "push");
}
