// The birds: their record, the mail reactions, the motion-driven brain and the flight.
#include "src/stage/brel_bird.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/actor/fieldcollision_local.hpp"
#include "src/debug/debug_module.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_hand.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_pose.hpp"
#include "src/render/bga_play.hpp"
#include "src/render/dobj.hpp"
#include "src/render/rzb_view_local.hpp"
#include "src/render/stage_anim.hpp"
#include "src/render/w4n.hpp"
#include "src/render/wire.hpp"
#include "src/stage/brel_sub.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Degrees to radians. The sine table calls further down multiply radians by 10430.4, which makes a
// full turn about 65536 table units, so 90 degrees becomes about 16384.
constexpr float kDeg = 6.2831853f / 360.0f;
constexpr uint32_t kPadStart = 0x800, kPadFly = 0x100, kPadTrigger2 = 0x4;
constexpr int kBirdLod = 3;

BirdExtGeo* birdExt(GObj* gop) {
    DObj* d = gop ? gop->d.dobj : nullptr;
    return d ? static_cast<BirdExtGeo*>(d->extGeo) : nullptr;
}

// A negative tStart counts as having no motion state, so callers must accept null. birdBrainStep
// then skips the whole frame and leaves its memory untouched.
MotionStateInfo* stateOf(GObj* gop) {
    DObj* d = gop ? gop->d.dobj : nullptr;
    return d && d->animation.stateInfo.tStart >= 0 ? &d->animation.stateInfo : nullptr;
}

// Hands on the bird's own default collision info, which birdBeforeFunc refreshes each frame.
// Without an ActWork the request still goes out, with a null pointer in its place.
void request(GObj* gop, int orient) {
    ActWork* w = actWork(gop);
    actMotionRequest(gop, orient, w ? &w->oriinfo.motColInfo_default : nullptr);
}

// MOT_BIRD_FLY_E2 is left out on purpose of the tests that use this: a bird already touching down
// ignores the landing mail, and the brain counts it as being on the ground.
bool flying(int m) {
    return m == MOT_BIRD_FLY_S || m == MOT_BIRD_FLY || m == MOT_BIRD_FLY_E1;
}

float dot3(const float a[4], const float b[4]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A zero vector stays zero instead of being divided by its length, so the angle functions built on
// this get a dot product of 0 rather than a NaN.
void normalize3(float v[4]) {
    const float l = std::sqrt(dot3(v, v));
    for (int k = 0; k < 3; k++) v[k] = l > 0.0f ? v[k] / l : 0.0f;
}

// Height is ignored, so a walker on another floor directly below counts as distance 0.
float hdist(const float a[4], const float b[4]) {
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

void root(GObj* gop, float p[4]) {
    GetRootPosition(gop, p);
    p[3] = 1.0f;
}

// The root matrix's x axis.
void xAxis(GObj* gop, float x[4]) {
    alignas(16) float m[4][4];
    GetRootMatrix(gop, m);
    for (int k = 0; k < 3; k++) x[k] = m[0][k];
    x[3] = 0.0f;
}

// A wall probe from the root along dir (length len, keep-away keep); the clip when it hits.
bool probeWall(const float from[4], const float dir[4], float len, float keep, ClipInfo* ci) {
    *ci = ClipInfo{};
    for (int k = 0; k < 3; k++) ci->src[k] = from[k], ci->dst[k] = from[k] + dir[k] * len;
    ci->src[3] = ci->dst[3] = 1.0f;
    ci->keep_away = keep;
    ci->exceptCol = InitialColInfo;
    _ClipWall(ci, CLIPMODE_W);
    return ci->wcl != nullptr;
}

// A floor probe from `from` to `to`; the clip when it finds a floor.
bool probeFloor(const float from[4], const float to[4], ClipInfo* ci) {
    *ci = ClipInfo{};
    for (int k = 0; k < 3; k++) ci->src[k] = from[k], ci->dst[k] = to[k];
    ci->src[3] = ci->dst[3] = 1.0f;
    ci->exceptCol = InitialColInfo;
    _ClipFloor(ci, CLIPMODE_F);
    return ci->fcl != nullptr;
}

float randomSign() {
    return _GetRandom() < 0.5f ? -1.0f : 1.0f;
}

// Reads the root only when wire strings are on, so the brain may call this every frame at little
// cost.
void label(GObj* gop, const char* text) {
    if (!WireStringIsOn()) return;
    alignas(16) float p[4];
    root(gop, p);
    Debug_WireString_Bird(p, text);
}

void feathers(GObj* gop) {
    BirdExtGeo* e = birdExt(gop);
    if (!e) return;
    // The animation is started through the slot in the bird's record, which can still be null
    // afterwards, hence the second test. The position is taken once here, so the feathers stay
    // where they were shed while the bird flies on.
    pbga_start(&e->feather_anim, BGA_BIRD_FEATHER);
    if (!e->feather_anim) return;
    alignas(16) float p[4];
    root(gop, p);
    for (int k = 0; k < 4; k++)
        e->feather_anim->pos[k] = p[k], e->feather_anim->quat[k] = IdentityQuaternion[k];
    e->feather_anim->scale = 1.0f;
}

// Feathers again when the bird passes close before the camera.
void closeToCamera(GObj* gop) {
    if (!matrixptr || currentScreenWidth <= 0 || currentScreenHeight <= 0) return;
    alignas(16) float p[4], s[4];
    root(gop, p);
    _ApplyMatrix(s, matrixptr[WORLD_SCREEN], p);
    // A point with w of zero or less lies behind the camera or on its plane, where the divisions
    // below would give a meaningless screen position.
    if (!(s[3] > 0.0f)) return;
    const float hw = float(currentScreenWidth) * 0.5f, hh = float(currentScreenHeight) * 0.5f;
    // Screen position relative to the centre, in half-screens: 1.0 is an edge. The window accepted
    // below reaches beyond the top edge to -1.3 but only halfway down to 0.5, so birds passing
    // overhead count and those low in the picture do not.
    const float sx = (s[0] / s[3] - center_X) / hw, sy = (s[1] / s[3] - center_Y) / hh;
    if (!(std::fabs(sx) < 0.6f && sy > -1.3f && sy < 0.5f)) return;
    // A point 100 along the camera's axis: a near bird's two points lie far apart on screen.
    alignas(16) float q[4], t[4];
    const quvZoq0FVECTOR& axis = matrixptr[VIEW_WORLD][2];
    for (int k = 0; k < 3; k++) q[k] = p[k] + axis[k] * 100.0f;
    q[3] = 1.0f;
    _ApplyMatrix(t, matrixptr[WORLD_SCREEN], q);
    if (t[3] == 0.0f) return;
    const float dx = t[0] / t[3] - s[0] / s[3], dy = t[1] / t[3] - s[1] / s[3];
    // The projected gap grows as the bird gets nearer. On a screen 448 high hh is 224, so the two
    // points must lie more than 224 apart before the bird counts as close.
    if (std::sqrt(dx * dx + dy * dy) <= hh) return;
    BirdExtGeo* e = birdExt(gop);
    // An animation still within its first 100 frames is left alone; otherwise a bird staying near
    // the camera would restart its feathers every frame.
    if (e && (!e->feather_anim || e->feather_anim->frame > 100.0f)) feathers(gop);
}

// 1. Wall probes ahead and to either side; a hit turns the bird away.
void avoidWalls(GObj* gop, BirdBrain& b, int m) {
    // Fast flight looks 300 ahead and 100 to each side; the other motions look 50 each way, so a
    // walking bird can still move about close to a wall.
    const bool wide = m == MOT_BIRD_FLY_S || m == MOT_BIRD_FLY;
    const float fwd = wide ? 300.0f : 50.0f, side = wide ? 100.0f : 50.0f, keep = wide ? 50.0f : 10.0f;
    alignas(16) float p[4], dir[4], x[4], nx[4];
    root(gop, p);
    _GetMotionDirection(gop, dir);
    dir[1] = dir[3] = 0.0f;
    xAxis(gop, x);
    for (int k = 0; k < 4; k++) nx[k] = -x[k];
    ClipInfo f, r, l;
    const bool hf = probeWall(p, dir, fwd, keep, &f);
    const bool hr = probeWall(p, x, side, keep, &r);
    const bool hl = probeWall(p, nx, side, keep, &l);
    if (!hf && !hr && !hl) return;
    b.blocked = 1;
    alignas(16) float esc[4];
    // A hit on the +x side wins over one on the other side, and either wins over a hit ahead. The
    // escape is straight away from the side that was hit; only a hit purely ahead uses the wall's
    // own normal, with the sign taken from the side of the bird that the normal points to.
    if (hr) {
        for (int k = 0; k < 4; k++) esc[k] = nx[k];
        b.avoid_sign = -1.0f;
    } else if (hl) {
        for (int k = 0; k < 4; k++) esc[k] = x[k];
        b.avoid_sign = 1.0f;
    } else {
        esc[0] = f.plane.param.a, esc[1] = f.plane.param.b, esc[2] = f.plane.param.c, esc[3] = 0.0f;
        b.avoid_sign = dot3(esc, x) < 0.0f ? -1.0f : 1.0f;
    }
    // The sign is kept so that a later step, peck or flight turn goes the same way as this
    // correction. The direction itself moves at most 5 degrees a frame, so the bird curves away
    // rather than snapping round.
    b.turn_rate = b.avoid_sign * (_GetRandom() + 1.0f);
    alignas(16) float out[4];
    interp_vector_sa(out, dir, esc, 5.0f * kDeg);
    out[3] = 0.0f;
    SetMotionDirection(gop, out);
}

// 1106: the stand's end chooses what comes next.
void stopCase(GObj* gop, const MotionStateInfo& s, int m) {
    // The bird under debug control gets no request from here, so the brain does not walk it off
    // while Debug_StickControl is moving it.
    if (gop == CurrentTargetGObj) {
        label(gop, "STOP TGT");
        return;
    }
    if (!s.finalFrameFlag) {
        if (WireStringIsOn()) {
            char t[48];
            std::snprintf(t, sizeof t, "STOP NO FIN %d,%1.1f", m, double(s.frame));
            label(gop, t);
        }
        return;
    }
    label(gop, "STOP FIN");
    const BirdExtGeo* e = birdExt(gop);
    // One draw, split into bands: below 0.25 the motion simply carries on, up to 0.28 the bird
    // takes off, up to 0.4 it grooms, up to 0.7 it eats, and above that it steps. A walker nearby
    // replaces everything from 0.28 up with a step, so a draw of 0.5 means a step then and a peck
    // otherwise.
    const float r = _GetRandom();
    if (r < 0.25f) return;
    if (r < 0.28f) {
        request(gop, MOTORI_TO_BIRD_FLY);
    } else if (e && e->approach_walk) {
        request(gop, _GetRandom() < 0.5f ? MOTORI_TO_BIRD_STEP1 : MOTORI_TO_BIRD_STEP2);
    } else if (r < 0.4f) {
        request(gop, MOTORI_TO_BIRD_GROOM);
    } else if (r < 0.7f) {
        request(gop, MOTORI_TO_BIRD_EAT);
    } else {
        request(gop, _GetRandom() <= 0.7f ? MOTORI_TO_BIRD_STEP1 : MOTORI_TO_BIRD_STEP2);
    }
}

void stepCase(GObj* gop, BirdBrain& b, const MotionStateInfo& s, bool changed) {
    label(gop, "STEP");
    BirdExtGeo* e = birdExt(gop);
    // The angle is drawn once per loop and is divided by 3 because it is applied while the motion
    // frame runs from 3 up to 6. At one motion frame per brain step, a draw of 0.5 gives 75 / 3 =
    // 25 degrees three times, or 55 / 3 when stepping away from a walker.
    if (changed) {
        if (e && e->approach_walk) {
            alignas(16) float p[4], away[4], x[4];
            root(gop, p);
            for (int k = 0; k < 3; k++) away[k] = p[k] - e->approach_pos[k];
            xAxis(gop, x);
            b.step_angle = (_GetRandom() * 30.0f + 40.0f) / 3.0f;
            // A positive angle turns towards the bird's +x. If the way from the walker to the bird
            // points to -x, the sign flips, so both cases turn away from the walker.
            if (dot3(away, x) < 0.0f) b.step_angle = -b.step_angle;
        } else {
            b.step_angle = (_GetRandom() * 30.0f + 60.0f) / 3.0f;
            b.step_angle *= b.blocked ? b.avoid_sign : randomSign();
        }
    }
    if (s.frame >= 3.0f && s.frame < 6.0f) birdTurn(gop, b.step_angle);
    if (s.finalFrameFlag) {
        request(gop, MOTORI_TO_BIRD_STOP);
        // The mark survives standing and is dropped only when a step has finished, so the bird is
        // sure to react to the walker with a step unless it flies off first.
        if (e) e->approach_walk = 0;
    }
}

void eatCase(GObj* gop, BirdBrain& b, const MotionStateInfo& s, bool changed) {
    label(gop, "EAT");
    // This is also true on the final frame, so a peck that repeats gets a fresh angle. A draw of
    // 0.5 gives 30 / 3 = 10 degrees on each brain step inside the window below.
    if (changed)
        b.step_angle = (_GetRandom() * 40.0f + 10.0f) / 3.0f * (b.blocked ? b.avoid_sign : randomSign());
    if (s.frame >= 6.0f && s.frame < 9.0f) birdTurn(gop, b.step_angle);
    // Pecking ends by the same draw as standing, so it may repeat, or lead to another ground
    // motion or a take-off.
    stopCase(gop, s, s.motionKind);
}

void takeOffCase(GObj* gop, BirdBrain& b, const MotionStateInfo& s, bool isNew) {
    label(gop, "FLY S");
    TransInfo& ti = b.ti;
    // The take-off point is recorded before the bird has moved. flightTargets and flightCase later
    // measure height and distance from it, so it must not be overwritten during the flight.
    if (isNew) {
        ti.fw_spd = ti.up_spd = 0.0f;
        ti.fw_spd_e = (_GetRandom() * 120.0f + 180.0f) / 9.0f;
        ti.up_spd_e = (_GetRandom() * 110.0f + 120.0f) / 9.0f;
        ti.t = 0.0f;
        ti.tv = 0.2f;
        b.turn_rate = (_GetRandom() + 1.0f) * randomSign();
        b.far = 0;
        root(gop, b.takeoff);
    }
    // The bird stays planted for the first 7 motion frames and only then begins to travel and
    // turn.
    if (s.frame >= 7.0f) {
        trans_bird(gop, &ti);
        birdTurn(gop, b.turn_rate);
    }
}

void flightTargets(GObj* gop, BirdBrain& b) {
    TransInfo& ti = b.ti;
    alignas(16) float p[4];
    root(gop, p);
    ti.fw_spd_e = (_GetRandom() * 48.0f + 72.0f) / 3.0f;
    ti.up_spd_e = (_GetRandom() * 44.0f + 48.0f) / 6.0f;
    // Positive when the bird is above its take-off point: with the take-off at y 0 and the bird at
    // -500, above is 500 and the random choice is overruled to send it down. This keeps the flight
    // within roughly 400 of the starting height.
    const float above = b.takeoff[1] - p[1]; // world y points down
    bool down = _GetRandom() < 0.5f;
    if (above > 400.0f) down = true;
    if (above < -400.0f) down = false;
    if (down) ti.up_spd_e = -ti.up_spd_e;
    ti.t = 0.0f;
    ti.tv = 1.0f / 60.0f;
    // The present speeds become the start of the new blend, so there is no jump when the targets
    // change. With tv at 1/60 the blend takes 60 frames, and the speeds then hold until the next
    // draw at frame 80.
    ti.fw_spd_s = ti.fw_spd;
    ti.up_spd_s = ti.up_spd;
}

void flightCase(GObj* gop, BirdBrain& b, bool isNew) {
    label(gop, "FLY");
    if (isNew) {
        if (_GetRandom() < 0.5f) feathers(gop);
        b.fly_frames = 0;
    }
    // The counter is tested before it is raised, so the first frame of a flight, at 0, already
    // draws targets.
    if (b.fly_frames++ % 80 == 0) flightTargets(gop, b);
    alignas(16) float p[4], dir[4], home[4], x[4];
    root(gop, p);
    const float d = hdist(p, b.takeoff);
    // Two limits keep the bird from dithering at one border: it turns for home beyond 2000 and
    // goes on doing so until it is within 800. Between them the flag keeps its value.
    if (d > 2000.0f) b.far = 1;
    if (d < 800.0f) b.far = 0;
    if (b.far) {
        _GetMotionDirection(gop, dir);
        home[0] = b.takeoff[0] - p[0], home[1] = 0.0f, home[2] = b.takeoff[2] - p[2], home[3] = 0.0f;
        dir[1] = 0.0f;
        // Heights are zeroed on both sides, so only the heading is compared. Within 5 degrees the
        // old turn rate stays, and beyond it this replaces the rate that avoidWalls may have set
        // earlier in the same frame.
        if (vector_angle_degree(dir, home) > 5.0f) {
            xAxis(gop, x);
            b.turn_rate = dot3(home, x) < 0.0f ? -2.0f : 2.0f;
        }
    }
    trans_bird(gop, &b.ti);
    birdTurn(gop, b.turn_rate);
    // Ground ahead and below: land there.
    root(gop, p);
    _GetMotionDirection(gop, dir);
    // Adding 180 to y reaches downwards, since world y points down.
    alignas(16) float to[4] = {p[0] + dir[0] * 100.0f, p[1] + 180.0f, p[2] + dir[2] * 100.0f, 1.0f};
    ClipInfo ci;
    if (probeFloor(p, to, &ci)) {
        const uint32_t a = GetFloorAttribute(&ci);
        if (a != 0x40 && a != 0x50) request(gop, MOTORI_TO_BIRD_STOP);
    }
    closeToCamera(gop);
}

void approachCase(GObj* gop, BirdBrain& b, bool isNew) {
    label(gop, "FLY E1");
    TransInfo& ti = b.ti;
    if (isNew) {
        ti.fw_spd_e = (_GetRandom() * 225.0f + 340.0f) / 28.0f * 0.6f;
        ti.up_spd_e = -(_GetRandom() * 25.0f + 225.0f) / 28.0f * 0.6f;
        ti.tv = 1.0f / 7.0f;
        if (_GetRandom() < 0.5f) feathers(gop);
    }
    trans_bird(gop, &ti);
    // The loop count starts at 1 and rises on each final frame, so after two completed loops
    // without a landing the bird goes back to ordinary flight.
    if (b.loop >= 3) request(gop, MOTORI_TO_BIRD_FLY);
}

void touchDownCase(GObj* gop, BirdBrain& b, const MotionStateInfo& s, bool isNew) {
    TransInfo& ti = b.ti;
    if (isNew) {
        ti.fw_spd_e = ti.up_spd_e = 0.0f;
        ti.tv = 0.2f;
    }
    if (s.frame >= 0.0f && s.frame < 5.0f) trans_bird(gop, &ti);
    alignas(16) float p[4];
    root(gop, p);
    alignas(16) float to[4] = {p[0], p[1] + 50.0f, p[2], 1.0f};
    ClipInfo ci;
    // Keeps the root at least 6 above the floor. With the floor at y 100 and the root at 97 the
    // gap is 3, so the root is set to 94.
    if (probeFloor(p, to, &ci) && ci.clip[1] - p[1] < 6.0f) {
        p[1] = ci.clip[1] - 6.0f;
        SetRootPosition(gop, p);
    }
    if (s.finalFrameFlag) request(gop, MOTORI_TO_BIRD_STOP);
}

} // namespace

// ---- the kind ----

void* InitBirdGeo(GObj* gop, SObjSimpleSetting* setting) {
    // The 64 bytes match the static_assert on BirdExtGeo, so a larger record needs both numbers
    // raised. Clearing them gives no walker mark and no feather animation, which the other
    // functions rely on.
    auto* e = static_cast<BirdExtGeo*>(iosMallocAlign(ios_partition_marvolt, 64, 16));
    if (!e) return nullptr;
    std::memset(e, 0, 64);
    if (setting)
        for (int k = 0; k < 4; k++) e->start_pos[k] = setting->pos[k];
    e->start_pos[3] = 1.0f;
    DObj* d = gop ? gop->d.dobj : nullptr;
    // Without a skeleton the record is still returned, only with no motion set up.
    if (!d || !d->skelton || d->nbSkeltons <= 0) return e;
    InitMotionOrient(gop, MOTORI_BIRD_FIRST, MOTORI_BIRD_END, -1, -1, MOT_BIRD_STOP);
    MotionStateInfo& s = d->animation.stateInfo;
    s.fieldColCalcFlag = 1;
    s.wallHitCalcFlag = 1;
    s.colInfoCalcFlag = 0;
    s.ikCalcFlag = 0;
    s.enableMotionSlowUnderWater = 0;
    // The flock does not move in step.
    s.frame = s.lastFrame = _GetRandom() * 100.0f;
    if constexpr (kLater) {
        const MotionLodTarget lod = {
            d->animation.blendlessNodeFlag, d->skelton, d->nbSkeltons, nullptr, nullptr, nullptr};
        SetLodLevel(lod, kBirdLod);
    }
    return e;
}

// Starts the three processes of a bird and then stays in its waiting loop for good; the brain
// chooses every motion after this first reset request.
void actBirdStart(GObj* gop) {
    ActWork* w = actInitialize(gop);
    if (!w) return;
    _ACTWait(1);
    actCreateSubThread(subBirdBrainMain, IOS_PRI_GOBJPROC_1);
    actCreateSubThread(subBirdControl, IOS_PRI_GOBJPROC_2);
    actCreateSubThread(subBirdCollision, IOS_PRI_GOBJPROC_2);
    request(gop, MOTORI_TO_RESET);
    for (;;) _ACTWait(1);
}

void BirdGeo(GObj* gop) {
    DObj* d = gop ? gop->d.dobj : nullptr;
    // The same condition as in stateOf: no motion is run until the state has a valid start.
    if (!d || d->animation.stateInfo.tStart < 0) return;
    debug_SetBar("", 0, QR_MODULE, __LINE__);
    ExecMotionOrient(gop);
    debug_SetBar("", 0, QR_MODULE, __LINE__);
}

void BirdDL(GObj* gop) {
    DObj* d = gop ? gop->d.dobj : nullptr;
    if (!d) return;
    if (d->polygon && d->matrix) w4n_DispZOQ1Default(gop);
    // The feathers are drawn and advanced with the bird itself, and a nonzero result from the
    // display call ends the animation.
    BirdExtGeo* e = birdExt(gop);
    if (e && e->feather_anim && stage_DispBgAnimation(&e->feather_anim) != 0)
        stage_KillPlayBgAnimation(&e->feather_anim);
}

void BirdAI(GObj*) {}

// Turns the mail received since the last call into motion requests or a walker mark, then empties
// the queue. The brain never reads the mail itself; it sees only the resulting motion and the mark
// in BirdExtGeo.
void birdBeforeFunc(GObj* gop) {
    ActWork* w = actWork(gop);
    BirdExtGeo* e = birdExt(gop);
    const MotionStateInfo* s = stateOf(gop);
    IOSOMMailQueue& q = gop->mq;
    alignas(16) float me[4], from[4];
    root(gop, me);
    for (int i = 0; i < q.current_count && i < IOSOM_MAIL_MAX; i++) {
        const uint32_t m = q.mail[i].msg;
        GObj* sender = q.mail[i].from_gop;
        float d = 0.0f;
        // A sender no longer in use leaves d at 0, which would pass as very close. The walk and
        // run cases therefore test the sender again before trusting the distance.
        if (isysGObjInUse(sender)) {
            root(sender, from);
            d = hdist(from, me);
        }
        if (m == IOS_OM_MAIL_FALLDOWN || m == IOS_OM_MAIL_LANDING_TO_WATER ||
            m == IOS_OM_MAIL_STANDABLE_AT_SWIM || m == uint32_t(INTR_BIRD_SOUND_BOXFALL) ||
            m == uint32_t(INTR_BIRD_SOUND_CALLHEROIN) || m == uint32_t(INTR_BIRD_SOUND_BOMB) ||
            m == uint32_t(INTR_BIRD_SOUND_HANGCHAIN)) {
            request(gop, MOTORI_TO_BIRD_FLY);
        } else if (m == IOS_OM_MAIL_LANDING_TO_FIELD) {
            if (s && flying(s->motionKind)) request(gop, MOTORI_TO_BIRD_LAND);
        } else if (m == uint32_t(INTR_BIRD_NEAR_CHARACTER_WALK)) {
            if (e && isysGObjInUse(sender) && d < 200.0f) {
                // Walking only leaves a mark with the walker's position for stepCase to use, while
                // running within 250 makes the bird fly at once.
                e->approach_walk = 1;
                for (int k = 0; k < 4; k++) e->approach_pos[k] = from[k];
            }
        } else if (m == uint32_t(INTR_BIRD_NEAR_CHARACTER_RUN)) {
            if (isysGObjInUse(sender) && d < 250.0f) request(gop, MOTORI_TO_BIRD_FLY);
        }
    }
    q.current_count = 0;
    if (w && gop->d.dobj) w->oriinfo.motColInfo_default = gop->d.dobj->animation.geoInfo.currentColInfo;
    // Debug keys on the second pad.
    if (!kLater && (pad[1].press & kPadStart) && e && gop->d.dobj) {
        InitMotionOrient(gop, MOTORI_BIRD_FIRST, MOTORI_BIRD_END, -1, -1, MOT_BIRD_STOP);
        SetDirectRootPosition(gop, e->start_pos);
        request(gop, MOTORI_TO_BIRD_STOP);
    }
    if (pad[1].press & kPadFly) request(gop, MOTORI_TO_BIRD_FLY);
}

// ---- the brain ----

void birdBrainInit(BirdBrain& b) {
    b = BirdBrain{};
    // No motion matches -1, so the first step counts as a new motion and the case sets up its
    // values.
    b.last_motion = -1;
    b.loop = 1;
    b.avoid_sign = 1.0f;
    b.takeoff[3] = 1.0f;
}

// Runs one frame in a fixed order: the wall probes first, because the cases read blocked,
// avoid_sign and turn_rate, then the case of the current motion, and last the bookkeeping.
// last_motion must be stored at the end, since isNew compares against the previous frame.
void birdBrainStep(GObj* gop, BirdBrain& b) {
    const MotionStateInfo* sp = stateOf(gop);
    if (!sp) return;
    const MotionStateInfo& s = *sp;
    const int m = s.motionKind;
    const bool isNew = m != b.last_motion;
    if (isNew) b.loop = 1;
    const bool changed = isNew || s.finalFrameFlag;
    const BirdExtGeo* e = birdExt(gop);
    b.blocked = 0;
    const bool ground = !flying(m);
    // Standing and grooming birds do not travel, so they need no probes. A bird on the ground with
    // a walker near skips them too, which leaves the turn away from the walker undisturbed.
    if (m != MOT_BIRD_STOP && m != MOT_BIRD_GROOM && !(ground && e && e->approach_walk))
        avoidWalls(gop, b, m);
    if (m == MOT_BIRD_STEP1 || m == MOT_BIRD_STEP2) {
        stepCase(gop, b, s, changed);
    } else if (m == MOT_BIRD_EAT) {
        eatCase(gop, b, s, changed);
    } else if (m == MOT_BIRD_STOP) {
        stopCase(gop, s, m);
    } else if (m == MOT_BIRD_GROOM) {
        label(gop, "GROOM");
        request(gop, MOTORI_TO_BIRD_STOP);
    } else if (m == MOT_BIRD_FLY_S) {
        takeOffCase(gop, b, s, isNew);
    } else if (m == MOT_BIRD_FLY) {
        flightCase(gop, b, isNew);
    } else if (m == MOT_BIRD_FLY_E1) {
        approachCase(gop, b, isNew);
    } else if (m == MOT_BIRD_FLY_E2) {
        touchDownCase(gop, b, s, isNew);
    } else {
        request(gop, MOTORI_TO_BIRD_STOP);
    }
    if (s.lastGeoStatus & MOTGEOSTAT_LANDINGTOWATER) request(gop, MOTORI_TO_BIRD_FLY);
    if (s.finalFrameFlag) b.loop++;
    b.last_final = s.finalFrameFlag;
    b.last_motion = m;
}

void subBirdBrainMain(GObj* gop) {
    // The brain's memory lives on this process's own stack, so each bird has its own and it lasts
    // as long as the loop runs.
    BirdBrain b;
    birdBrainInit(b);
    for (;;) {
        birdBrainStep(gop, b);
        _ACTWait(1);
    }
}

void subBirdControl(GObj* gop) {
    for (;;) {
        Debug_StickControl(gop);
        _ACTWait(1);
    }
}

// Only yields; the wall and floor probes are made by the brain process.
void subBirdCollision(GObj*) {
    for (;;) _ACTWait(1);
}

void birdTurn(GObj* gop, float deg) {
    if (deg == 0.0f) return;
    alignas(16) float dir[4];
    _GetMotionDirection(gop, dir);
    const int a = int(deg * kDeg * 10430.4f);
    const float c = GetTableCos(a), s = GetTableSin(a);
    // Rotation about the vertical: a direction of (0, 0, 1) turned by 90 degrees becomes (1, 0,
    // 0). The y part is dropped, so every turn also levels the direction.
    const float out[4] = {dir[0] * c + dir[2] * s, 0.0f, dir[2] * c - dir[0] * s, 0.0f};
    SetMotionDirection(gop, out);
}

void trans_bird(GObj* bird, TransInfo* ti) {
    // The speeds are worked out before t advances, so the first call after t was set to 0 still
    // uses the start speeds. With tv at 0.2 the targets are reached on the sixth call, and the
    // clamp then holds them there.
    ti->fw_spd = (ti->fw_spd_e - ti->fw_spd_s) * ti->t + ti->fw_spd_s;
    ti->up_spd = (ti->up_spd_e - ti->up_spd_s) * ti->t + ti->up_spd_s;
    ti->t += ti->tv;
    if (ti->t > 1.0f) ti->t = 1.0f;
    alignas(16) float p[4], dir[4];
    root(bird, p);
    _GetMotionDirection(bird, dir);
    for (int k = 0; k < 3; k++) p[k] += dir[k] * ti->fw_spd * 0.7f;
    // Subtracted because world y points down: a positive up_spd lifts the bird.
    p[1] -= ti->up_spd;
    SetRootPosition(bird, p);
}

void interp_vector_sa(float out[4], const float src[4], const float dst[4], float angle) {
    // Working on copies lets out be the same array as src or dst.
    alignas(16) float a[4] = {src[0], src[1], src[2], 0.0f}, b[4] = {dst[0], dst[1], dst[2], 0.0f};
    normalize3(a);
    normalize3(b);
    float c = dot3(a, b);
    // Rounding can push the dot product of two unit vectors just past 1, and acos would then
    // return NaN.
    c = c > 1.0f ? 1.0f : c < -1.0f ? -1.0f : c;
    const float ang = std::acos(c);
    out[3] = 0.0f;
    if (ang < angle) {
        for (int k = 0; k < 3; k++) out[k] = b[k];
        return;
    }
    // Spherical blend by the share of the angle allowed. For vectors 90 degrees apart and a limit
    // of 5, t is 1/18 and the weights are sin 85 and sin 5, which gives a unit vector turned by
    // exactly 5 degrees.
    const float t = angle / ang;
    const float sa = GetTableSin(int(ang * 10430.4f));
    // Opposite directions have no plane of their own: turn about the vertical instead.
    if (std::fabs(sa) < 1.0e-3f) {
        const int r = int(angle * 10430.4f);
        const float cs = GetTableCos(r), sn = GetTableSin(r);
        out[0] = a[0] * cs + a[2] * sn;
        out[1] = a[1];
        out[2] = a[2] * cs - a[0] * sn;
        normalize3(out);
        return;
    }
    const float s0 = GetTableSin(int((1.0f - t) * ang * 10430.4f)), s1 = GetTableSin(int(t * ang * 10430.4f));
    for (int k = 0; k < 3; k++) out[k] = (a[k] * s0 + b[k] * s1) / sa;
}

// The result lies between 0 and 180 and has no sign, so flightCase needs the bird's x axis to tell
// which way to turn.
float vector_angle_degree(const float a[4], const float b[4]) {
    alignas(16) float x[4] = {a[0], a[1], a[2], 0.0f}, y[4] = {b[0], b[1], b[2], 0.0f};
    normalize3(x);
    normalize3(y);
    float c = dot3(x, y);
    c = c > 1.0f ? 1.0f : c < -1.0f ? -1.0f : c;
    return std::acos(c) / kDeg;
}

void _ACTSendMailToBirdAll(uint32_t mail, GObj* from) {
    // Reaches each object of the bird kind; every bird then judges for itself, in birdBeforeFunc,
    // whether the sender is near enough to matter.
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_BIRD); o;
         o = isysGObjSearchFromObjKindID_next(o))
        _ACTSendMailToBird(o, mail, from);
}

void Debug_StickControl(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    // Only the bird that is the current target listens to the pad; the rest are disconnected each
    // frame, so changing the target moves control across at once.
    if (gop != CurrentTargetGObj) {
        iosPadConnect(&w->Pad, 0, -1, nullptr); // no device: reads nothing
        return;
    }
    iosPadConnect(&w->Pad, 0, 0, iosPadConfCustom);
    iosPadRead(&w->Pad);
    if ((w->Pad.trigger & kPadTrigger2) && w->mode != 1) iosOmSendMail(gop, uint32_t(INTR_FORCE_RESET), gop);
    ACTDebugMove(gop, 0.0f);
}

void Debug_WireString_Bird(const float pos[4], const char* text) {
    if (!WireStringIsOn() || !matrixptr) return;
    // The text sits 50 above the root and is turned to face the eye, so the same 50 has to be
    // added back in the y difference below.
    const quvZoq0FVECTOR& eye = matrixptr[VIEW_WORLD][3];
    MatrixDrive_PushMatrix();
    MatrixDrive_TransMatrix(pos[0], pos[1] - 50.0f, pos[2]);
    MatrixDrive_TurnObjectMatrix(eye[0] - pos[0], eye[1] - pos[1] + 50.0f, eye[2] - pos[2]);
    DispWireString(text);
    MatrixDrive_PopMatrix();
}
