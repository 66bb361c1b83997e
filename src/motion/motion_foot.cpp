// Foot planting and floor following: the act-node search, the walking modes that keep the
// carrying foot in place (1, 20) or follow the motion's root track on the floor (2, 17), slip,
// the wave-force push, and the root height from the floor under the inverse-kinematics node.
#include "formats/skb.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/drive.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_table.hpp"
#include "src/motion/motion_vec_local.hpp"

#include <cfloat>
#include <cmath>

using namespace motvec;

namespace {

constexpr int kCarryLimit = 249;

// Downward speed gained per frame, scaled by the square of the frame length: 0.5 at 60 frames a
// second, 2 at 30. It is positive because world y grows downward.
float gravityStep() {
    const float k = 60.0f / float(sysFrameRate());
    return 0.5f * k * k;
}

int focusOf(int node) {
    return node >= 0 && node < motionPass.nbANodes ? motionPass.skelton[node].focusLink : -1;
}

int nodeOf(int focus) {
    return GetSkeltonFocusNode(motionPass.motGObj, focus);
}

float restHeight0() {
    const float y = motionPass.skelton && motionPass.nbANodes > 0 ? motionPass.skelton[0].pos[1] : 0.0f;
    return std::fabs(y) * motionPass.scale;
}

// The wall test of the walking modes: at the pose's height less 30, then low; the wave force.
void wallStep(bool wave) {
    MotionGeoInfo& g = G();
    const int r = modeWallCollision(g.rootPos, g.lastRootPos, g.regularHeight - 30.0f);
    if (r == 0 && S().wallHitCalcFlag) modeWallCollision(g.rootPos, g.lastRootPos, 5.0f);
    if (wave && S().wallHitCalcFlag) waveForcePush();
}

// Floor height under p from 100 above to 500 below; the plane decides when the floor found lies
// more than 45 from it at the root, or there is none.
float ikProbe(const float p[4], const SimplePlane& plane) {
    // The result is positive when p lies below the floor, so subtracting it lifts the point onto
    // it: p at y 10 with the floor at y 4 gives 6.
    MotionGeoInfo& g = G();
    ClipInfo ci;
    const float a[4] = {p[0], p[1] - 100.0f, p[2], 1.0f}, b[4] = {p[0], p[1] + 500.0f, p[2], 1.0f};
    motionInitClip(&ci, a, b, 0.0f);
    motionClipFloor(&ci, CLIPMODE_F);
    if (ci.fcl &&
        std::fabs(motionPlaneHeight(ci.plane, g.rootPos) - motionPlaneHeight(plane, g.rootPos)) <= 45.0f)
        return p[1] - ci.clip[1];
    return p[1] - motionPlaneHeight(plane, p);
}

} // namespace

// Share of the old velocity kept on a slippery floor. Later tests overwrite earlier ones, so the
// highest bit set wins: 0x300000 gives 0.7, and no bit gives 0.
float slipFriction(uint32_t a) {
    float f = 0.0f;
    if (a & 0x100000u) f = 0.5f;
    if (a & 0x200000u) f = 0.7f;
    if (a & 0x400000u) f = 0.8f;
    if (a & 0x800000u) f = 0.95f;
    return f;
}

// Returns the node index, not the focus id, of the listed node with the lowest c, or -1. The list
// ends at a negative value, and its order settles ties: with equal c, the entry listed first wins.
int findActPoint(const int* nodes) {
    MotionGeoInfo& g = G();
    if (g.ignoreActNode || !motionPass.motion) return -1;
    int best = -1, bestC = kCarryLimit, bestPos = 255;
    for (int i = 0; i < motionPass.nbANodes; i++) {
        const int f = focusOf(i);
        // A hand held by its inverse kinematics is no support.
        if (g.leftHandIKInfo.mode != 0 && (f == SKELFOCUS_jnt_tehdr || f == SKELFOCUS_jnt_sasihdr)) continue;
        if (g.rightHandIKInfo.mode != 0 && (f == SKELFOCUS_jnt_temig || f == SKELFOCUS_jnt_sasimig)) continue;
        int pos = 0;
        for (int k = 0; nodes[k] >= 0; k++)
            if (nodes[k] == f) {
                pos = k + 1;
                break;
            }
        if (!pos) continue;
        const int c = motionPass.motion[i].c;
        if (c < bestC || (c == bestC && pos < bestPos)) best = i, bestC = c, bestPos = pos;
    }
    return best;
}

// Returns the focus id it was given, not a node index, when the node's c is under the limit and
// its y is within heightDiff of motRoot's on either side.
int checkActPointWithHeight(int focus, float heightDiff) {
    const int n = nodeOf(focus);
    if (n < 0 || n >= motionPass.nbANodes || !motionPass.motion) return -1;
    if (motionPass.motion[n].c >= kCarryLimit) return -1;
    const float h = motionPass.nodePoss[n][1] - motionPass.motRoot[1];
    return std::fabs(h) <= heightDiff ? focus : -1;
}

bool waveForceStep(float rootPos[4], const float n[4], float d) {
    if (!(d > 0.0f)) return false;
    rootPos[0] += n[0] * 100.0f / (d + 50.0f);
    rootPos[2] += n[2] * 100.0f / (d + 50.0f);
    return true;
}

void waveForcePush() {
    MotionGeoInfo& g = G();
    ClipInfo ci;
    // Source and destination are the same point, so the widened keep-away decides which walls are
    // found, and this frame's movement does not affect the distance.
    motionInitClip(&ci, g.lastRootPos, g.lastRootPos, g.keepAway + 200.0f);
    ci.exceptCol = g.expCol;
    motionClipWall(&ci, CLIPMODE_W_WAVEFORCE);
    if (!ci.wcl) return;
    const float d = motionPlaneDistance(ci.plane, ci.src) + ci.keep_away;
    if (waveForceStep(g.rootPos, ci.plane.v, d)) S().lastGeoStatus |= MOTGEOSTAT_WAVEFORCEHIT;
}

// Fits the root's height to the floor under ikNode; v is the pose's root offset in world space.
// rootPos and lastRootPos are shifted by the same amount, so the correction does not appear as
// speed when the caller takes their difference. Needs ikNode and lastPlane set first.
void setIKAndAdjustRootHeight(const float v[4]) {
    MotionGeoInfo& g = G();
    MotionStateInfo& s = S();
    if (g.ikNode < 0 || g.ikNode >= motionPass.nbANodes) return;
    SimplePlane P = g.lastPlane;
    // A level floor has b -1. A plane too steep for a usable height is replaced, in this copy
    // only, by a level one regularHeight below the root.
    if (P.param.b > -0.3f) motionSetPlane(P, 0.0f, -1.0f, 0.0f, g.rootPos[1] + g.regularHeight);
    alignas(16) float b[4];
    madd3(b, g.rootPos, motionPass.nodePoss[g.ikNode], 1.0f);
    b[1] = g.rootPos[1] - v[1];
    b[3] = 1.0f;
    float h = ikProbe(b, P);
    // Error against the plane: with the plane at 0, v[1] -90 and the root at -85, e is -5, and
    // adding it puts the root at -90. An error beyond the rest height is taken out at once,
    // without the foot probes.
    const float e = motionPlaneHeight(P, g.rootPos) + v[1] - g.rootPos[1];
    if (s.rootUpdateMode == 20 || std::fabs(e) > restHeight0()) {
        g.rootPos[1] += e;
        g.lastRootPos[1] += e;
        return;
    }
    const int f = focusOf(g.ikNode);
    const int other = f == SKELFOCUS_jnt_tumahdr   ? nodeOf(SKELFOCUS_jnt_tumamig)
                      : f == SKELFOCUS_jnt_tumamig ? nodeOf(SKELFOCUS_jnt_tumahdr)
                                                   : -1;
    if (other < 0 || other >= motionPass.nbANodes) {
        g.rootPos[1] -= h;
        g.lastRootPos[1] -= h;
        return;
    }
    alignas(16) float c[4];
    madd3(c, g.rootPos, motionPass.nodePoss[other], 1.0f);
    // Starts at the floor height found under the first foot, so h2 is the step between the two
    // floors: positive when the second is higher.
    c[1] = b[1] - h;
    c[3] = 1.0f;
    const float h2 = ikProbe(c, P);
    if (h2 < 0.0f) h += h2; // the lower foot decides
    // Limits the height change to 10 per call, unless the floor is slippery or the root moves by
    // more than 5 along the plane's normal.
    if (!(s.attributeOfField & 0xF00000u) && std::fabs(dot3(g.rootVec, P.v)) <= 5.0f) {
        if (h < -10.0f) h = -10.0f;
        if (h > 10.0f) h = 10.0f;
    }
    if (g.enableFootIK) {
        g.calcFootIK = 1;
        float& carrying = f == SKELFOCUS_jnt_tumahdr ? g.leftFootDiffer : g.rightFootDiffer;
        float& free = f == SKELFOCUS_jnt_tumahdr ? g.rightFootDiffer : g.leftFootDiffer;
        // The root is fitted to the lower floor, so the foot on the higher one is lifted by the
        // difference: h2 5 gives free -5, h2 -3 gives carrying -3.
        if (h2 > 0.0f)
            carrying = 0.0f, free = -h2;
        else
            carrying = h2, free = 0.0f;
        const float floor = -(restHeight0() * 0.5f);
        if (g.leftFootDiffer < floor) g.leftFootDiffer = floor;
        if (g.rightFootDiffer < floor) g.rightFootDiffer = floor;
    }
    g.rootPos[1] -= h;
    g.lastRootPos[1] -= h;
}

// Moves the root so that node findID stays where it stood. The same node as last time drives the
// root by its own shift, a new node by the last root vector; with findID -1 the root goes on by
// rootVec, with gravity if enabled. Returns the floor object found, or kNoParent.
ObjectPointer rootUpdateXZ(int mode, int findID) {
    MotionGeoInfo& g = G();
    MotionStateInfo& s = S();
    ObjectPointer result = kNoParent;
    const auto& R = motionPass.rootMatrix;
    alignas(16) float v[4], lv[4];
    dir(v, R, motionPass.motRoot);
    dir(lv, R, g.lastRootLocalVec);
    // Added to both positions, so the offset shifts the character without counting as speed; it is
    // cleared at the end.
    for (int i = 0; i < 3; i++) g.rootPos[i] += g.rootOffset[i], g.lastRootPos[i] += g.rootOffset[i];
    const int lastNode = g.lastNodeID;
    if (findID != -1) {
        const int f = focusOf(findID);
        g.ikNode = f == SKELFOCUS_jnt_toehdr   ? nodeOf(SKELFOCUS_jnt_tumahdr)
                   : f == SKELFOCUS_jnt_toemig ? nodeOf(SKELFOCUS_jnt_tumamig)
                                               : findID;
        const float* np = motionPass.nodePoss[findID];
        if (lastNode == findID) {
            alignas(16) float delta[4];
            // How far the node slid back relative to the root: with no rotation, z 10 before and 7
            // now gives 3, and the root advances 3 to hold the foot still.
            dir(delta, R, g.lastNodeLocalPos);
            for (int i = 0; i < 3; i++) delta[i] -= np[i];
            float fr = 0.0f;
            if (s.attributeOfField & 0xF00000u) {
                const float gv[4] = {0.0f, gravityStep(), 0.0f, 0.0f};
                alignas(16) float sl[4];
                // Keeps the part of gravity lying in the plane, so a level floor adds no slide.
                madd3(sl, gv, g.lastPlane.v, -dot3(gv, g.lastPlane.v));
                for (int i = 0; i < 3; i++) g.rootVec[i] += sl[i];
                s.slipType = s.attributeOfField;
                fr = slipFriction(s.attributeOfField);
            }
            for (int i = 0; i < 3; i++) g.rootVec[i] = g.rootVec[i] * fr + delta[i] * (1.0f - fr);
            g.rootPos[0] += g.rootVec[0];
            g.rootPos[2] += g.rootVec[2];
        } else {
            for (int i = 0; i < 3; i++) g.rootPos[i] += lv[i], g.rootVec[i] = lv[i];
        }
        // Walls come before the floor, so the floor is looked up at the pushed-out position.
        wallStep(true);
        ClipInfo ci;
        if (getFieldCollision(&ci)) {
            g.lastPlane = ci.plane;
            g.lastFloorCollision = ci.fcl;
            s.attributeOfField = ci.attrib;
            if (lastNode == -1) {
                s.heightOfFallDown = 0.0f;
                const float k = dot3(g.rootVec, ci.plane.v);
                // The floor normal points up, so a negative k means moving into the floor.
                // Shifting lastRootPos back by the sideways part adds it to the final rootVec: (3,
                // 5, 0) on a level floor gives t (3, 0, 0).
                if (k < 0.0f) {
                    alignas(16) float t[4];
                    madd3(t, g.rootVec, ci.plane.v, -k);
                    t[1] = 0.0f;
                    for (int i = 0; i < 3; i++) g.lastRootPos[i] -= t[i];
                }
            }
            result = ci.floorObj;
        } else {
            s.lastGeoStatus |= MOTGEOSTAT_FALLDOWN;
        }
        setIKAndAdjustRootHeight(v);
        checkCliffAndWallStateOfLastPlane();
        alignas(16) float inv[4][4];
        // The transpose undoes the rotation; the next call compares this local position if the
        // same node still carries.
        MatrixDrive_SetTransposeMatrix(inv, R);
        dir(g.lastNodeLocalPos, inv, np);
        g.lastNodeLocalPos[3] = 1.0f;
        g.rootHeightOffset = g.rootPos[1] - motionPlaneHeight(g.lastPlane, g.rootPos);
        madd3(g.lastNodeGlobalPos, g.rootPos, motionPass.blendNodePoss[findID], 1.0f);
        g.lastNodeGlobalPos[3] = 1.0f;
        const float py = motionPlaneHeight(g.lastPlane, g.lastNodeGlobalPos);
        if (std::fabs(g.lastNodeGlobalPos[1] - py) <= restHeight0()) g.lastNodeGlobalPos[1] = py;
        set4(g.lastNodePos, np[0], np[1], np[2], 1.0f);
    } else {
        if (g.gravityFallEnable) {
            g.rootVec[1] += gravityStep();
            for (int i = 0; i < 3; i++) g.rootPos[i] += g.rootVec[i];
            wallStep(true);
        } else {
            // The first frame without a support takes the last root vector; later ones keep the
            // rootVec of the previous call.
            if (lastNode != -1) copy4(g.rootVec, lv);
            g.rootVec[3] = 0.0f;
            for (int i = 0; i < 3; i++) g.rootPos[i] += g.rootVec[i];
            wallStep(true);
            if (g.useCollisionY) {
                ClipInfo ci;
                if (getFieldCollision(&ci)) {
                    g.lastPlane = ci.plane;
                    result = ci.floorObj;
                    setIKAndAdjustRootHeight(v);
                } else {
                    s.lastGeoStatus |= MOTGEOSTAT_FALLDOWN;
                }
            } else {
                g.rootPos[1] = v[1] + g.lastNodeGlobalPos[1];
            }
        }
        checkCliffAndWallStateAtJump();
        ClipInfo ci;
        const int contact = motionLandingProbe(&ci);
        if (contact == 1)
            landingFieldAction(&ci);
        else if (contact == 2)
            motionLandInWater(ci);
    }
    if (s.findDitch && s.distanceFromWall < 20.0f && s.heightOfWall > -10.0f)
        s.lastGeoStatus &= ~MOTGEOSTAT_FALLDOWN;
    if (mode == 20) {
        // Mode 20 replaces the attribute found at the root by that of the floor within 50 above or
        // below this node.
        const int toe = nodeOf(SKELFOCUS_jnt_toemig);
        if (toe >= 0 && toe < motionPass.nbANodes) {
            alignas(16) float p[4];
            madd3(p, g.rootPos, motionPass.blendNodePoss[toe], 1.0f);
            ClipInfo ci;
            const float a[4] = {p[0], p[1] - 50.0f, p[2], 1.0f}, b[4] = {p[0], p[1] + 50.0f, p[2], 1.0f};
            motionInitClip(&ci, a, b, 0.0f);
            motionClipFloor(&ci, CLIPMODE_F);
            if (ci.fcl) s.attributeOfField = ci.attrib;
        }
    }
    // Taken from the final positions, so wall and landing corrections are already in the speed the
    // next call starts from. It must precede the copy to lastRootPos.
    for (int i = 0; i < 3; i++) g.rootVec[i] = g.rootPos[i] - g.lastRootPos[i];
    g.rootVec[3] = 0.0f;
    copy4(g.lastRootPos, g.rootPos);
    g.lastNodeID = findID;
    set4(g.rootOffset, 0, 0, 0, 1);
    copy4(g.fieldVec, motionPass.fieldVec);
    return result;
}

// Moves the root by the motion's own root velocity instead of holding a foot still, and sets its
// height to the floor plus v[1] without probing under the feet.
ObjectPointer rootUpdateXZ_MotPos(int mode, int findID) {
    MotionGeoInfo& g = G();
    MotionStateInfo& s = S();
    ObjectPointer result = kNoParent;
    const auto& R = motionPass.rootMatrix;
    alignas(16) float v[4], rv[4];
    dir(v, R, motionPass.motRoot);
    dir(rv, R, motionPass.motRootVel);
    for (int i = 0; i < 3; i++) g.rootPos[i] += rv[i];
    // With a support the field's vector is only stored; without one the stored vector keeps moving
    // the root, so a jump off a moving floor keeps its drift.
    if (findID != -1)
        copy4(g.fieldVec, motionPass.fieldVec);
    else
        for (int i = 0; i < 3; i++) g.rootPos[i] += g.fieldVec[i];
    wallStep(false);
    if (s.fieldColCalcFlag && (findID != -1 || g.useCollisionY)) {
        ClipInfo ci;
        if (getFieldCollision(&ci)) {
            g.lastPlane = ci.plane;
            g.rootPos[1] = ci.clip[1] + v[1];
            if (findID != -1) {
                s.attributeOfField = ci.attrib;
                result = ci.floorObj;
            } else {
                // With no support the floor gives height only, neither attribute nor parent.
                s.attributeOfField = 0;
            }
        } else {
            s.lastGeoStatus |= MOTGEOSTAT_FALLDOWN;
        }
        ClipInfo li;
        const int contact = motionLandingProbe(&li);
        if (contact == 1) {
            // Before landingEnableFrame a contact only holds the root at floor height; the landing
            // action waits.
            if (s.frame < motionPass.motKind->landingEnableFrame)
                g.rootPos[1] = li.clip[1] + v[1];
            else
                landingFieldAction(&li);
        } else if (contact == 2) {
            motionLandInWater(li);
        }
    }
    checkCliffAndWallStateAtJump();
    floorFitting(mode);
    g.rootHeightOffset = motionPass.motRoot[1];
    for (int i = 0; i < 3; i++) g.rootVec[i] = g.rootPos[i] - g.lastRootPos[i];
    g.rootVec[3] = 0.0f;
    set4(g.rootOffset, 0, 0, 0, 1);
    for (int i = 0; i < 3; i++) g.lastNodeGlobalPos[i] += g.fieldVec[i];
    copy4(g.lastRootPos, g.rootPos);
    g.lastNodeID = findID;
    return result;
}
