// Script scene control: characters into and out of scripted scenes, scripted motions on the rows
// kept for them, placing and turning characters, moving and turning scripted objects by their
// root offsets, the call-camera target and the scripts' wall queries.
#include "src/stage/script.hpp"

#include "qr_ids.hpp"
#include "src/actor/act_way.hpp"
#include "src/actor/actor.hpp"
#include "src/render/collision_types.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_pose.hpp"
#include "src/motion/motion_steer.hpp"

#include <cmath>
#include <cstdio>

namespace {

alignas(16) float positionCallCameraTarget[4]; // stored negated
CollisionInfo colInfo = InitialColInfo;        // the last wall query's answer

// A wall clip along the segment (world coordinates) into colInfo, with a console line when no wall
// lies on it.
CollisionInfo* wallQuery(float x0, float y0, float z0, float x1, float y1, float z1) {
    const float src[4] = {x0, y0, z0, 1.0f}, dst[4] = {x1, y1, z1, 1.0f};
    ClipInfo ci;
    motionInitClip(&ci, src, dst, 0.0f);
    motionClipWall(&ci, CLIPMODE_W);
    colInfo = ci.wcl ? CollisionInfo{ci.wallObj, ci.wcl} : InitialColInfo;
    if (!ci.wcl)
        std::printf("scpGetWallCollision: (%4.3f, %4.3f, %4.3f) => (%4.3f, %4.3f, %4.3f)\n\t"
                    "壁コリジョンが見つかりません。\n",
                    double(x0), double(y0), double(z0), double(x1), double(y1), double(z1));
    return &colInfo;
}

void setLod(GObj* gop, int level) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    if (!d || !d->skelton || d->nbSkeltons <= 0) return;
    const MotionLodTarget lod = {
        d->animation.blendlessNodeFlag, d->skelton, d->nbSkeltons, nullptr, nullptr, nullptr};
    SetLodLevel(lod, level);
}

bool animated(GObj* gop) {
    return gop && gop->d.dobj && gop->d.dobj->animation.stateInfo.tStart >= 0;
}

void normalise(float* v) {
    const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (n == 0.0f) return;
    for (int i = 0; i < 3; i++) v[i] /= n;
}

} // namespace

GObj* scpSearchGobj(int label) {
    return isysGObjSearchFromObjLayoutID(label);
}

void scpPlayStart(GObj* gop) {
    if (!gop) return;
    ACTItemForceDrop(gop);
    iosOmSendMail(gop, uint32_t(INTR_PLAY_ENTER), gop);
    setLod(gop, 0);
}

void scpPlayEnd(GObj* gop) {
    if (!gop) return;
    iosOmSendMail(gop, uint32_t(INTR_PLAY_EXIT), gop);
    setLod(gop, 2);
}

void scpPlayJump(GObj* gop, int ori) {
    if (!gop) return;
    ACTItemForceDrop(gop);
    if (const ActWork* w = actWork(gop); w && w->character_extinfo) w->character_extinfo->play.jump_ori = ori;
    iosOmSendMail(gop, uint32_t(INTR_PLAY_JUMP), gop);
}

int scpPlayMotRow(GObj* gop) {
    if (!gop) return -1;
    if (gop->kind == OBJKIND_BOY) return MOTORI_SCP_BOY;
    if (gop->kind == OBJKIND_GIRL) return MOTORI_SCP_GIRL;
    if (LAYOUT_QUEEN != kIdAbsent && int(gop->label) == LAYOUT_QUEEN) return MOTORI_SCP_QUEEN;
    if (gop->kind == OBJKIND_ENEMY1) return MOTORI_SCP_ENEMY;
    return -1;
}

MotionStateInfo* scpPlayMot(GObj* gop, int motion_number) {
    if (!animated(gop)) return nullptr;
    if (gop == boyGObj)
        scpTraceLine("mot boy %d", motion_number);
    else if (gop == girlGObj)
        scpTraceLine("mot girl %d", motion_number);
    else
        scpTraceLine("mot %d %d", int(gop->label), motion_number);
    ActWork* w = actWork(gop);
    const int row = scpPlayMotRow(gop);
    if (row < 0) {
        InitMotionOrient(gop, MOTORI_SCP_OTHER_FIRST, MOTORI_SCP_OTHER_END, -1, -1, motion_number);
        return w ? w->last_msi : nullptr;
    }
    ControlMotionOrient(row, motion_number);
    MotionStateInfo* msi =
        SetMotionRequest(gop, MOTORI_TO_PROGRAM, w ? &w->oriinfo.motColInfo_default : nullptr);
    if (w) w->last_msi = msi;
    return msi;
}

void scpPlayMotReq(GObj* gop, int orikind) {
    if (!animated(gop)) return;
    ActWork* w = actWork(gop);
    MotionStateInfo* msi = SetMotionRequest(gop, orikind, w ? &w->oriinfo.motColInfo_default : nullptr);
    if (w) w->last_msi = msi;
}

void scpPlayMotNode(GObj* gop, int motion_number, GObj* target_gop, int jnt) {
    if (!gop) return;
    SetMotionNodeFixModeParameter(gop, target_gop, 0, jnt, IdentityQuaternion, 0.0f, 0.0f, 0.0f, 1.0f);
    scpPlayMot(gop, motion_number);
}

void scpPlayWaitMotEnd(GObj* gop) {
    for (;;) {
        const ActWork* w = actWork(gop);
        if (w && w->last_msi && (w->last_msi->finalFrameFlag & 1)) return;
        _ACTWait(1);
    }
}

void scpPlayPosSet(GObj* gop, float x, float y, float z) {
    if (!gop || !gop->d.dobj) return;
    const float p[4] = {x, y, z, 1.0f};
    SetDirectRootPosition(gop, p);
    ClearMotionGeometryInfo(gop);
}

void scpPlayMotDir(GObj* gop, float* ori) {
    normalise(ori);
    if (gop && gop->d.dobj) SetMotionDirection(gop, ori);
}

void scpPlayMotDirSmz(GObj* gop, float* ori) {
    normalise(ori);
    if (!gop || !gop->d.dobj) return;
    const DObj* d = gop->d.dobj;
    const MotionKind* k =
        d->animation.stateInfo.tStart >= 0 ? motionKindInForce(d->animation.stateInfo.motionKind) : nullptr;
    SetMotionDirectionSmooze(gop, ori, k ? float(k->max_rotate) : 0.0f);
}

void scpTrans(GObj* gop, const float* pos) {
    if (gop && gop->d.dobj) SetRootMatrixWithTransOffset(gop, pos[0], pos[1], pos[2]);
}

void scpTransLinear(GObj* gop, float move, float speed, int pos_index) {
    if (!gop || !gop->d.dobj || pos_index < 0 || pos_index > 2) return;
    alignas(16) float v[4];
    GetRootMatrixTransOffset(v, gop);
    for (;;) {
        bool done;
        if (move > 0.0f) {
            v[pos_index] += speed;
            done = v[pos_index] > move;
        } else {
            v[pos_index] -= speed;
            done = v[pos_index] < move;
        }
        if (done) v[pos_index] = move;
        scpTrans(gop, v);
        _ACTWait(1);
        if (done) return;
    }
}

void scpRotateLinear(GObj* gop, int rot_parm, int speed, int pos_index) {
    if (!gop || !gop->d.dobj || pos_index < 0 || pos_index > 2 || speed == 0) return;
    const int total = rot_parm * 32768 / 180;
    const int frames = std::abs(total / speed);
    const int rest = total % speed;
    const int step = rot_parm < 0 ? -std::abs(speed) : std::abs(speed);
    const auto turn = [&](int by) {
        alignas(16) Quaternion q;
        GetRootMatrixRotOffset(q, gop);
        if (pos_index == 0)
            RotQuaternionX(q, -by);
        else if (pos_index == 1)
            RotQuaternionY(q, -by);
        else
            RotQuaternionZ(q, -by);
        SetRootMatrixRotOffset(gop, q);
        _ACTWait(1);
    };
    for (int i = 0; i < frames; i++) turn(step);
    if (rest != 0) turn(rest);
}

void ScpCallCameraSetTarget(float x, float y, float z) {
    ActWork* w = actWork(boyGObj);
    if (!w) return;
    w->call_camera_postarget_f = 1;
    positionCallCameraTarget[0] = -x;
    positionCallCameraTarget[1] = -y;
    positionCallCameraTarget[2] = -z;
    positionCallCameraTarget[3] = 1.0f;
}

void ScpCallCameraGetTarget(float* out) {
    for (int i = 0; i < 3; i++) out[i] = positionCallCameraTarget[i];
}

void ScpCallCameraOn() {
    if (ActWork* w = actWork(boyGObj)) w->call_camera_f = 1;
}

void ScpCallCameraOff() {
    if (ActWork* w = actWork(boyGObj)) w->call_camera_f = 0;
}

CollisionInfo* scpGetWallCollision(float x0, float y0, float z0, float x1, float y1, float z1) {
    return wallQuery(x0, y0, z0, x1, y1, z1);
}

int _SCPMoveCharactorByWay(GObj* gop, GObj* target_gop, const float* way_dst_pos, float goal_dist,
                           int status) {
    ActWork* w = gop ? actWork(gop) : nullptr;
    if (!w || !way_dst_pos) return 0;
    w->scp_way_move_f = 1;
    ACTCharctrl_Lock(gop);
    iosOmSendMail(gop, uint32_t(INTR_ENTER_SCPWAYMOVE), gop);
    ACTWayExec_Position(gop, target_gop, way_dst_pos, status, goal_dist);
    w->scp_way_move_f = 0;
    ACTCharctrl_Unlock(gop);
    return 0;
}

void _SCPBoySupportGirl(float x0, float y0, float z0, float x1, float y1, float z1) {
    ActWork* bw = actWork(boyGObj);
    ActWork* gw = actWork(girlGObj);
    if (!bw || !gw) return;
    wallQuery(-x0, -y0, -z0, -x1, -y1, -z1);
    bw->oriinfo.motColInfo_support_bg.cliff = colInfo;
    gw->oriinfo.motColInfo_support_bg.wall = colInfo;
    iosOmSendMail(boyGObj, uint32_t(INTR_BOY_SUPPORT_BG_BEGIN), boyGObj);
    iosOmSendMail(girlGObj, uint32_t(INTR_GIRL_SUPPORT_BG_BEGIN), boyGObj);
}
