// Position, orientation and motion-request services every action uses, and the idle procedures
// of most interrupt rows.
#include "src/actor/act.hpp"

#include "src/actor/actor.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_table.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

// Answers where an actor stands and which way it faces, turns it at a limited rate, blends its
// position over several frames, requests its motions and reads its pad. Characters with act work
// have their answers stored there; other objects share one buffer for each kind of question. A
// position correction is started once and then advanced one call at a time until its flag drops.
// The rest are idle procedures that sleep and small mail handlers that set flags, among them
// girlcalled, which is set here but not cleared.
int32_t girlcalled;

namespace {

constexpr float kPi = 3.14159265358979f;

// Shared answers of the objects without act work: the next query of the kind overwrites them.
alignas(16) float sharedRoot[4];
alignas(16) float sharedOrient[4];

bool isCharacter(const GObj* gop) {
    return gop->kind == OBJKIND_BOY || gop->kind == OBJKIND_GIRL || gop->kind == OBJKIND_ENEMY1;
}

void copy4(float* dst, const float* src) {
    std::memcpy(dst, src, 4 * sizeof(float));
}

// The root's forward axis (0, 0, 1) in world space.
void rootOrient(GObj* gop, float* out) {
    alignas(16) float m[4][4];
    GetRootMatrix(gop, m);
    // The third row of the root matrix is the image of the z axis; w is 0 because this is a
    // direction.
    for (int i = 0; i < 3; i++) out[i] = m[2][i];
    out[3] = 0.0f;
}

const MotionKind* currentMotion(GObj* gop) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    if (!d || d->animation.stateInfo.tStart < 0) return nullptr;
    return motionKindInForce(d->animation.stateInfo.motionKind);
}

} // namespace

// The heading is 0 along +z. It is cut toward zero, so -10.7 gives -10, and -180 is folded to 180,
// which keeps the result within -179 to 180.
int actHeadingDeg(const float* dir) {
    int deg = int(std::atan2(dir[0], dir[2]) * 180.0f / kPi);
    if (deg <= -180) deg += 360;
    return deg;
}

// For a character the buffer is its own w->root, refilled by each call, so a kept pointer changes
// under its holder.
const float* test_CURRENTROOT(GObj* gop) {
    ActWork* w = actWork(gop);
    if (gop && isCharacter(gop) && w) {
        GetRootPosition(gop, w->root);
        return w->root;
    }
    // The cage's chain point comes with the cage; until then its root.
    GetRootPosition(gop, sharedRoot);
    return sharedRoot;
}

void actCurrentOrient(GObj* gop, float* out) {
    if (gop && isCharacter(gop) && actWork(gop))
        _GetMotionDirection(gop, out);
    else
        rootOrient(gop, out);
}

const float* test_CURRENTORIENT(GObj* gop) {
    ActWork* w = actWork(gop);
    float* out = gop && isCharacter(gop) && w ? w->ori : sharedOrient;
    actCurrentOrient(gop, out);
    return out;
}

// The rate is in degrees a frame at 60 frames a second: 5 becomes 10 a call at 30. Returns 1 once
// the remaining angle is below that step and the direction is set exactly, otherwise 0 after
// turning one step. A negative rate does nothing.
int SetMotionDirectionSmooze(GObj* gop, const float* dir, float rate) {
    if (rate < 0.0f || !gop) return 0;
    const float m = rate * 60.0f / float(sysFrameRate());
    alignas(16) float facing[4];
    copy4(facing, test_CURRENTORIENT(gop));
    alignas(16) float d[4];
    copy4(d, dir);
    const int a = _RotyGV(facing, d);
    if (float(a < 0 ? -a : a) < m) {
        SetMotionDirection(gop, d);
        return 1;
    }
    // _RotyGV(facing, d) and _ApplyRyGV count in opposite senses here, so with an angle of 30 and
    // a step of 10 facing is turned by -10.
    _ApplyRyGV(facing, a > 0 ? -m * kPi / 180.0f : m * kPi / 180.0f);
    SetMotionDirection(gop, facing);
    return 0;
}

void _ACTMotDirSmzDirect(GObj* gop, const float* dir) {
    ActWork* w = actWork(gop);
    if (!w) return;
    copy4(w->iori, dir);
    const MotionKind* k = currentMotion(gop);
    // With no motion in force the rate is 0, a step of no size, so the actor keeps its facing
    // while iori still records the wanted direction.
    SetMotionDirectionSmooze(gop, dir, k ? float(k->max_rotate) : 0.0f);
}

void _ACTMotDir_V(GObj* gop, const float* v) {
    alignas(16) const float d[4] = {-v[0], -v[1], -v[2], -v[3]};
    SetMotionDirection(gop, d);
}

void ACTMotDirToWall(GObj* gop) {
    if (ActWork* w = actWork(gop)) _ACTMotDir_V(gop, w->oriinfo.wall_orient);
}

// Only records the path; the actor moves when ContinueCorrectPosition runs. With a null dir the
// old dir_end stays, so mode 1, which turns the actor as well, needs a dir.
void StartCorrectPosition(GObj* gop, const float* pos, const float* dir, int mode, float frames) {
    ActWork* w = actWork(gop);
    if (!w || !w->character_extinfo) return;
    auto& c = w->character_extinfo->motion_correct_info;
    copy4(c.pos_begin, test_CURRENTROOT(gop));
    copy4(c.dir_begin, test_CURRENTORIENT(gop));
    copy4(c.pos_end, pos);
    if (dir) copy4(c.dir_end, dir);
    c.time_max = int32_t(frames);
    c.timer = 0;
    c.mode = mode;
    c.flag = 1;
}

void ContinueCorrectPosition(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w || !w->character_extinfo) return;
    auto& c = w->character_extinfo->motion_correct_info;
    c.timer++;
    // With time_max 10, calls 1 to 10 move the actor, the tenth with weights 10 and 0, right at
    // pos_end, and the eleventh drops the flag. A time of 0 drops it at once without moving, so
    // the weights never sum to 0.
    if (c.timer > c.time_max) {
        c.flag = 0;
        return;
    }
    const float m = float(c.timer), n = float(c.time_max - c.timer);
    alignas(16) float p[4];
    _InterGV(p, c.pos_begin, c.pos_end, m, n);
    SetDirectRootPosition(gop, p);
    if (c.mode == 1) {
        alignas(16) float d[4], u[4];
        _InterGV(d, c.dir_begin, c.dir_end, m, n);
        // A blend of two differing unit vectors is shorter than 1, so it is brought back to unit
        // length.
        _NormalizeVector(u, d);
        SetMotionDirection(gop, u);
    }
    if (gop->kind == OBJKIND_GIRL && (debug_font_flag & 1))
        std::printf("timer=%2d/%2d\n", c.timer, c.time_max);
}

int IsCorrectPosition(GObj* gop) {
    const ActWork* w = actWork(gop);
    return w && w->character_extinfo ? int(w->character_extinfo->motion_correct_info.flag) : 0;
}

// Returns 1 only when the request gave a state with a positive shiftMotionOrient. last_msi takes
// the result even when it is null, which _ACTDebugPrint allows for.
int _ACTMotReqResult(GObj* gop, int orient) {
    ActWork* w = actWork(gop);
    if (!w) return 0;
    MotionStateInfo* s = actMotionRequest(gop, orient, &w->oriinfo.motColInfo_default);
    w->last_msi = s;
    return s && s->shiftMotionOrient > 0 ? 1 : 0;
}

void ControlMotionOrient(int row, int motionKind) {
    SetMotionOrientRow(row, MOTION_KEEP, motionKind);
}

void ACTReadTargetPad(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    // An actor that is neither target is connected as well, but leaves before its pad is read.
    if (gop != CurrentTargetGObj) {
        iosPadConnect(&w->Pad, 1, 0, iosPadConfCustom);
        if (gop != CurrentTargetGObjSub) return;
    } else {
        iosPadConnect(&w->Pad, 0, 0, iosPadConfCustom);
    }
    iosPadRead(&w->Pad);
    iosPadGetStick(&w->Pad, &w->Stick, 0, 2, 2, 1);
    alignas(16) float o[4];
    GetRootMotionOrient(o, gop);
    w->Stick.rad = CorrectStickInfo(o, &w->Stick);
    // Below this deflection iori keeps its last direction, so letting the stick go does not wipe
    // it.
    if (w->Stick.d > 0.001f) ConvertStickToAbsCoord(w->iori, &w->Stick);
    if (w->Pad.trigger & 0x1u) {
        if (w->mode != uint32_t(ACTMODE_STAND)) ACTSendMailCorrect(gop, uint32_t(INTR_FORCE_RESET));
        ACTDebugMove(gop, 1.0f);
    }
}

void motCommonNull(GObj*) {
    if (debug_printf_flag) std::printf("enter motCommonNull\n");
    // The loop puts the thread back to sleep if something wakes it, so the procedure never
    // returns.
    for (;;) iosThreadSleep();
}

void extraCommonNull(GObj*) {
    for (;;) iosThreadSleep();
}

void extraCommonCall(GObj* gop) {
    if (isysGObjInUse(girlGObj)) iosOmSendMail(girlGObj, INTR_HAND_CALLED_NEAR, gop);
    for (;;) iosThreadSleep();
}

void funcCommonWayOn(GObj* gop, uint32_t, GObj*) {
    if (gop && gop == girlGObj) girlcalled = 1;
}

namespace {

const char* who(const GObj* gop) {
    return gop && gop == boyGObj ? "boy" : "girl";
}

// The hand-climb partner's phases, as bits of the running action's other-motion word.
void handClimbPhase(GObj* gop, GObj* from, uint32_t bit, const char* text) {
    ActWork* w = actWork(gop);
    if (!w) return;
    // Bits are added and none removed here, so ready begin and ready end together read 0x3.
    w->other_mot_f |= bit;
    if (debug_printf_flag) std::printf(text, who(from), who(gop));
}

} // namespace

void funcCommonBeginReady(GObj* gop, uint32_t, GObj* from) {
    handClimbPhase(gop, from, 0x1, "ready begin %s to %s\n");
}

void funcCommonEndReady(GObj* gop, uint32_t, GObj* from) {
    handClimbPhase(gop, from, 0x2, "ready end %s to %s\n");
}

void funcCommonEndExec(GObj* gop, uint32_t, GObj* from) {
    handClimbPhase(gop, from, 0x8, "exec end %s to %s\n");
}

void funcCommonError(GObj* gop, uint32_t, GObj* from) {
    handClimbPhase(gop, from, 0x10, "????error %s to %s\n");
}

void _ACTDebugPrint(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w || !(debug_font_flag & 1) || !gop->d.dobj) return;
    const MotionStateInfo& s = gop->d.dobj->animation.stateInfo;
    const MotionKind* k = currentMotion(gop);
    // The kind is checked against the table size before it is used as an index; outside the table
    // the name is empty.
    const char* ori = s.motOrientKind >= 0 && s.motOrientKind < kMotionOriKindRows
                          ? motionOriKind[size_t(s.motOrientKind)].name
                          : "";
    const MotionStateInfo* last = w->last_msi;
    const int x = 30;
    int y = 90;
    debug_Printf(x, y, 0, " ori  = [%s]\n", ori);
    debug_Printf(x, y += 10, 0, " mot  = [%s]\n", k ? k->debugname : "");
    debug_Printf(x, y += 10, 0, " mode = [%s]\n", actModeRow(w->mode).debugname);
    debug_Printf(x, y += 10, 0, "frame = [%f]\n", double(s.frame));
    debug_Printf(x, y += 10, 0, "maxry = [%d]\n", k ? k->max_rotate : 0);
    debug_Printf(x, y += 10, 0, " file = [%s]\n", k ? k->filename : "");
    debug_Printf(x, y += 10, 0, " life = [%d]\n", int(w->life));
    debug_Printf(x, y += 10, 0, "   dw = [%d] [%d]\n", last ? last->findWall : 0,
                 last ? int(last->distanceFromWall) : 0);
    debug_Printf(x, y += 10, 0, "   dc = [%d] [%d]\n", last ? last->findCliff : 0,
                 last ? int(last->distanceFromCliff) : 0);
    debug_Printf(x, y += 10, 0, "wattr = [%x]\n", w->oriinfo.wall_attr);
    debug_Printf(x, y + 10, 0, "bttype= [%d]\n",
                 w->character_extinfo ? w->character_extinfo->enemy.battle_type : 0);
}
