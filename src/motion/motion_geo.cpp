// Root and skeleton geometry services: the root in world and parent space (position, rotation,
// matrix, facing), placing and turning the root, the offsets of objects placed without motion,
// parenting, rest-pose matrices, named joints, projections onto planes and the world's bounds.
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geo_local.hpp"

#include "formats/skb.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/render/render_hooks.hpp"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

using NodeMatrix = const float (*)[4];

void set4(float* d, float x, float y, float z, float w) {
    d[0] = x, d[1] = y, d[2] = z, d[3] = w;
}

// Matrix of the parent node, or null for no (valid) parent.
const float (*nodeMatrix(ObjectPointer p))[4] {
    const DObj* pd = p.gObj ? p.gObj->d.dobj : nullptr;
    // A matID outside the parent's matrix table counts as no parent, so callers fall back to
    // treating the stored root as world space.
    if (!pd || !pd->matrix || p.matID < 0 || p.matID >= pd->matrixnum) return nullptr;
    return pd->matrix[p.matID];
}

// Rotation of a node that nodeMatrix accepted.
const float* nodeQuaternion(ObjectPointer p) {
    // Reads gObj and dobj unchecked, so call this only after nodeMatrix returned non-null for the
    // same pointer. A parent without a rotation table counts as unrotated.
    const DObj* pd = p.gObj->d.dobj;
    return pd->quaternion ? pd->quaternion[p.matID] : IdentityQuaternion;
}

void applyPoint(float out[4], const float m[4][4], const float v[4]) {
    // Setting w to 1 lets the matrix's translation take part whatever v[3] holds. The result is
    // built in r, so out and v may be the same array, as in localRoot.
    alignas(16) float in[4] = {v[0], v[1], v[2], 1.0f}, r[4];
    _ApplyMatrix(r, m, in);
    std::memcpy(out, r, sizeof r);
}

// The direction v (w taken as 0) through the rotation part of m.
void applyDirection(float out[4], const float m[4][4], const float v[4]) {
    // With w at 0 the translation row of m adds nothing, leaving only the turn.
    alignas(16) float in[4] = {v[0], v[1], v[2], 0.0f}, r[4];
    _ApplyMatrix(r, m, in);
    r[3] = 0.0f;
    std::memcpy(out, r, sizeof r);
}

constexpr float kUnitZ[4] = {0.0f, 0.0f, 1.0f, 0.0f};

// Matrix of rotation q with no translation.
void rotationMatrix(float m[4][4], const float q[4]) {
    alignas(16) float qq[4], zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(qq, q, sizeof qq);
    GetMatrixFromQuaternionPos(m, qq, zero);
}

// Walks node `first` and its siblings, then each one's children; base is the matrix applied
// after each node's own. At most n nodes are visited, so a looped skeleton ends.
template <class Store>
void walkSkeleton(const Skelton* s, int n, int first, const float base[4][4], int& visited, Store& store) {
    // visited is shared by reference through the whole recursion, so the limit of n covers the
    // entire walk and not each level. Siblings reuse the same base, while children get the matrix
    // just built for their parent.
    for (int k = first; k >= 0 && k < n && visited < n; k = s[k].sibling) {
        visited++;
        alignas(16) float q[4], pos[4], local[4][4], m[4][4];
        std::memcpy(q, s[k].q, sizeof q);
        std::memcpy(pos, s[k].pos, sizeof pos);
        GetMatrixFromQuaternionPos(local, q, pos);
        _MulMatrix(m, base, local);
        store(k, m);
        walkSkeleton(s, n, s[k].child, m, visited, store);
    }
}

template <class Store> void restPose(const DObj* d, const float base[4][4], Store store) {
    // Without a skeleton, store is never called and the caller's output keeps its old contents.
    if (!d->skelton || d->nbSkeltons <= 0) return;
    int visited = 0;
    walkSkeleton(d->skelton, d->nbSkeltons, 0, base, visited, store);
}

DObj* dobjOf(GObj* gop) {
    return gop ? gop->d.dobj : nullptr;
}

// Into parent space (y less the height offset, through the parent's rigid inverse): the root
// as SetRootPosition leaves it.
void localRoot(float out[4], const DObj* d, const float* pos) {
    const MotionGeoInfo& g = d->animation.geoInfo;
    // The offset is a world-space height, so it comes off before the parent's inverse is applied.
    // With no parent, a world y of 10 and an offset of 2 store 8, and GetRootPositionByDObj adds
    // the 2 back to return 10.
    alignas(16) float p[4] = {pos[0], pos[1] - g.rootHeightOffset, pos[2], 1.0f};
    if (NodeMatrix pm = motionParentMatrix(d)) {
        alignas(16) float inv[4][4];
        // A rigid inverse undoes rotation and translation only, so the round trip through the
        // parent holds for matrices without scale.
        MatrixDrive_SetTransposeMatrix(inv, pm);
        applyPoint(p, inv, p);
    }
    set4(out, p[0], p[1], p[2], 1.0f);
}

void withNodePoint(GObj* gop, int focusNode, const float* point, float ratio, bool fit) {
    if (!gop || !gop->d.dobj || !gop->d.dobj->matrix) return;
    // A joint the skeleton lacks comes back as -1, and the root then stays where it is.
    const int node = GetSkeltonFocusNode(gop, focusNode);
    if (node < 0 || node >= gop->d.dobj->matrixnum) return;
    // This is the node's position as last written to the matrix table; nothing here recomputes it,
    // so the table must be current for the shift to be right.
    const float* at = gop->d.dobj->matrix[node][3];
    alignas(16) float root[4];
    GetRootPosition(gop, root);
    // Moves the root by a share of the gap between node and point. With the root's x at 1, the
    // node's at 4, the point's at 10 and ratio 0.5, the root goes to 1 + 6 * 0.5 = 4; ratio 1
    // closes the whole gap.
    for (int k = 0; k < 3; k++) root[k] += (point[k] - at[k]) * ratio;
    if (fit)
        SetDirectRootPosition(gop, root);
    else
        SetDirectRootPositionNoFitting(gop, root);
}

// The foot of the perpendicular from src on the plane (unit normal); returns src's distance.
float projectOnPlane(float dst[3], const SimplePlane* plane, const float* src) {
    const SimplePlaneParam& p = plane->param;
    // Signed distance, positive on the side the normal points to. For the plane (0, 1, 0, -2) and
    // src y 5, d is 3 and the foot has y 2. It is computed before dst is written, so dst and src
    // may be the same array.
    const float d = p.a * src[0] + p.b * src[1] + p.c * src[2] + p.d;
    dst[0] = src[0] - d * p.a;
    dst[1] = src[1] - d * p.b;
    dst[2] = src[2] - d * p.c;
    return d;
}

} // namespace

NodeMatrix motionParentMatrix(const DObj* d) {
    return nodeMatrix(d->parent);
}

void motionTurnDirection(float v[4], const float m[4][4]) {
    alignas(16) float r[4];
    applyDirection(r, m, v);
    _NormalizeVector(v, r);
}

// ---- root queries ----

void GetRootPositionByDObj(float out[4], const DObj* d) {
    const MotionGeoInfo& g = d->animation.geoInfo;
    if (NodeMatrix pm = motionParentMatrix(d))
        applyPoint(out, pm, g.rootPos);
    else
        std::memcpy(out, g.rootPos, 4 * sizeof(float));
    // Added after the parent's matrix, so the lift stays along world y however the parent is
    // tilted. localRoot takes it off in the mirrored order.
    out[1] += g.rootHeightOffset;
    out[3] = 1.0f;
}

void GetRootPosition(GObj* gop, float* pos) {
    if (gop && gop->d.dobj) {
        GetRootPositionByDObj(pos, gop->d.dobj);
        return;
    }
    set4(pos, 0.0f, 0.0f, 0.0f, 1.0f);
}

void GetRootQuaternionByDObj(float q[4], const DObj* d) {
    const MotionGeoInfo& g = d->animation.geoInfo;
    if (motionParentMatrix(d)) {
        alignas(16) float r[4], root[4];
        std::memcpy(root, g.rootQ, sizeof root);
        // The right-hand rotation acts first: the root turns within the parent, then the parent
        // turns the result. SetRootQuaternion divides by the same parent rotation to undo this.
        MultiQuaternion(r, nodeQuaternion(d->parent), root);
        std::memcpy(q, r, sizeof r);
    } else {
        std::memcpy(q, g.rootQ, 4 * sizeof(float));
    }
}

void GetRootQuaternion(GObj* gop, float* q) {
    if (!gop || !gop->d.dobj) {
        SetIdentityQuaternion(q);
        return;
    }
    GetRootQuaternionByDObj(q, gop->d.dobj);
}

void GetRootMatrixByDObj(float (*m)[4], const DObj* d) {
    const MotionGeoInfo& g = d->animation.geoInfo;
    alignas(16) float q[4], pos[4], r[4][4];
    std::memcpy(q, g.rootQ, sizeof q);
    std::memcpy(pos, g.rootPos, sizeof pos);
    GetMatrixFromQuaternionPos(r, q, pos);
    if (NodeMatrix pm = motionParentMatrix(d))
        _MulMatrix(m, pm, r);
    else
        std::memcpy(m, r, sizeof r);
    // Raised after the parent's matrix, as in GetRootPositionByDObj, so the translation row agrees
    // with the position that function returns.
    m[3][1] += g.rootHeightOffset;
}

void GetRootMatrix(GObj* gop, float (*m)[4]) {
    if (!gop || !gop->d.dobj) {
        std::memcpy(m, InitialMatrix, sizeof(float[4][4]));
        return;
    }
    GetRootMatrixByDObj(m, gop->d.dobj);
}

void GetRootOrient(float dir[4], GObj* gop) {
    alignas(16) float m[4][4], v[4];
    GetRootMatrix(gop, m);
    applyDirection(v, m, kUnitZ);
    // The y part must go before normalising, or a tilted root would yield a facing shorter than 1.
    v[1] = 0.0f;
    _NormalizeVector(dir, v);
}

void GetRootMotionMatrix(float (*m)[4], GObj* gop) {
    alignas(16) float root[4][4], motion[4][4];
    GetRootMatrix(gop, root);
    rotationMatrix(motion,
                   gop && gop->d.dobj ? gop->d.dobj->animation.geoInfo.rootMotionQ : IdentityQuaternion);
    // The motion's rotation is on the right, so it acts first, in the root's own space. It has no
    // translation, so the result keeps the root's position.
    _MulMatrix(m, root, motion);
}

void GetRootMotionOrient(float dir[4], GObj* gop) {
    alignas(16) float m[4][4];
    GetRootMotionMatrix(m, gop);
    // Neither flattened nor normalised, unlike GetRootOrient, so a motion that tilts the body
    // shows up as a y part.
    applyDirection(dir, m, kUnitZ);
}

void GetRootVelocity(float v[4], GObj* gop) {
    if (DObj* d = dobjOf(gop))
        std::memcpy(v, d->animation.geoInfo.rootVec, 4 * sizeof(float));
    else
        set4(v, 0.0f, 0.0f, 0.0f, 0.0f);
}

// ---- root writes ----

void SetRootPosition(GObj* gop, const float* pos) {
    // Changes rootPos alone. The last position and the velocities keep their values, and matrix[0]
    // follows only once UpdateRootMatrixByDObj runs.
    if (DObj* d = dobjOf(gop)) localRoot(d->animation.geoInfo.rootPos, d, pos);
}

void SetDirectRootPositionNoFitting(GObj* gop, const float* pos) {
    if (!gop || !gop->d.dobj) return;
    // Has to come first, because the copies below take the parent-space position it leaves in
    // rootPos.
    SetRootPosition(gop, pos);
    AObj& a = gop->d.dobj->animation;
    MotionGeoInfo& g = a.geoInfo;
    std::memcpy(g.lastRootPos, g.rootPos, sizeof g.rootPos);
    // The reserved position and its flag are reset together with the root, so neither keeps a
    // value from before the jump.
    std::memcpy(g.rootPositionReserver, g.rootPos, sizeof g.rootPos);
    a.stateInfo.positionReserveFlag = 0;
    // This one keeps the world position as given, not the parent-space one. It also reads pos[3],
    // so the caller must pass four floats although the conversion uses three.
    set4(g.lastRootGlobalPos, pos[0], pos[1], pos[2], pos[3]);
    // Zeroed so that GetRootVelocity does not report the speed from before the jump.
    set4(g.rootVec, 0.0f, 0.0f, 0.0f, 0.0f);
    set4(g.fieldVec, 0.0f, 0.0f, 0.0f, 0.0f);
}

void SetDirectRootPosition(GObj* gop, const float* pos) {
    SetDirectRootPositionNoFitting(gop, pos);
    // The height fit works on the position just stored, so the final y can differ from pos[1].
    AdjustMotionHeightToNearestField(gop);
}

void SetDirectRootPositionWithNodePoint(GObj* gop, int focusNode, const float* point, float ratio) {
    withNodePoint(gop, focusNode, point, ratio, true);
}

void SetDirectRootPositionWithNoFittingWithNodePoint(GObj* gop, int focusNode, const float* point,
                                                     float ratio) {
    withNodePoint(gop, focusNode, point, ratio, false);
}

void SetRootQuaternion(GObj* gop, const float q[4]) {
    DObj* d = dobjOf(gop);
    if (!d) return;
    float* rootQ = d->animation.geoInfo.rootQ;
    alignas(16) float in[4];
    std::memcpy(in, q, sizeof in);
    // Stores the rotation relative to the parent, so that GetRootQuaternionByDObj, multiplying the
    // parent's rotation back in, returns q. The facing in stateInfo.orient is not changed here.
    if (motionParentMatrix(d))
        DivQuaternion(rootQ, in, nodeQuaternion(d->parent));
    else
        std::memcpy(rootQ, in, sizeof in);
}

void SetRootBaseQuaternion(GObj* gop, const float q[4]) {
    // Stored as given, with no conversion into the parent's space, unlike SetRootQuaternion.
    if (DObj* d = dobjOf(gop)) std::memcpy(d->animation.geoInfo.rootBaseQ, q, 4 * sizeof(float));
}

void UpdateRootMatrixByDObj(DObj* d) {
    // Only node 0 is written below; the matrices of the other nodes stay as they were until
    // something recomputes them.
    if (d->matrixnum <= 0 || !d->matrix) return;
    const MotionGeoInfo& g = d->animation.geoInfo;
    alignas(16) float q[4], pos[4], m[4][4];
    std::memcpy(q, g.rootQ, sizeof q);
    std::memcpy(pos, g.rootPos, sizeof pos);
    GetMatrixFromQuaternionPos(m, q, pos);
    if (NodeMatrix pm = motionParentMatrix(d)) {
        _MulMatrix(d->matrix[0], pm, m);
        if (d->quaternion) MultiQuaternion(d->quaternion[0], nodeQuaternion(d->parent), q);
    } else {
        std::memcpy(d->matrix[0], m, sizeof m);
        if (d->quaternion) std::memcpy(d->quaternion[0], q, sizeof q);
    }
    // Same order as GetRootMatrixByDObj: parent first, then the lift along world y. Both must
    // change together, or node 0 and the queried root would drift apart.
    d->matrix[0][3][1] += g.rootHeightOffset;
}

void UpdateRootMatrix(GObj* gop) {
    if (DObj* d = dobjOf(gop)) UpdateRootMatrixByDObj(d);
}

// ---- objects placed without motion ----

void SetRootMatrixWithTransOffsetByDObj(DObj* d, float x, float y, float z) {
    if (!d || !d->matrix || d->matrixnum <= 0) return;
    float(*m)[4] = d->matrix[0];
    // Starting from the initial placement on each call means offsets replace one another and do
    // not add up. A turn set earlier by SetRootMatrixRotOffsetByDObj is dropped from the matrix
    // too.
    std::memcpy(m, d->initialMatrix, sizeof(float[4][4]));
    // Rows 0 to 2 are the object's own axes in world terms. If its x axis points along world z,
    // row 0 is (0, 0, 1) and an x of 2 adds 2 to the world z.
    for (int k = 0; k < 3; k++) m[3][k] += x * m[0][k] + y * m[1][k] + z * m[2][k];
}

void SetRootMatrixWithTransOffset(GObj* gop, float x, float y, float z) {
    SetRootMatrixWithTransOffsetByDObj(dobjOf(gop), x, y, z);
}

void SetRootMatrixRotOffsetByDObj(DObj* d, const float q[4]) {
    if (!d || !d->matrix || d->matrixnum <= 0) return;
    alignas(16) float r[4][4], in[4];
    std::memcpy(in, q, sizeof in);
    rotationMatrix(r, in);
    // With r on the right the turn happens about the object's own origin, so the initial position
    // is kept. A translation offset set earlier is overwritten.
    _MulMatrix(d->matrix[0], d->initialMatrix, r);
    if (d->quaternion) MultiQuaternion(d->quaternion[0], d->initialQuaternion, in);
}

void SetRootMatrixRotOffset(GObj* gop, const float q[4]) {
    SetRootMatrixRotOffsetByDObj(dobjOf(gop), q);
}

void GetRootMatrixRotOffsetByDObj(float q[4], const DObj* d) {
    if (!d || !d->quaternion || d->matrixnum <= 0) {
        SetIdentityQuaternion(q);
        return;
    }
    alignas(16) float r[4];
    // The setter stored initial rotation times q, so dividing by the initial rotation leaves q. It
    // is read from the rotation table, not the matrix, which is why an object without that table
    // reports identity.
    DivQuaternion(r, d->quaternion[0], d->initialQuaternion);
    std::memcpy(q, r, sizeof r);
}

void GetRootMatrixRotOffset(float q[4], GObj* gop) {
    GetRootMatrixRotOffsetByDObj(q, dobjOf(gop));
}

void GetRootMatrixTransOffsetByDObj(float v[4], const DObj* d) {
    if (!d || !d->matrix || d->matrixnum <= 0) {
        set4(v, 0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    alignas(16) float inv[4][4], r[4][4];
    MatrixDrive_SetTransposeMatrix(inv, d->initialMatrix);
    // Expresses node 0 in the frame of the initial placement, where the translation row is the
    // offset itself. After a set with (2, 0, 0) this reads back (2, 0, 0) with w 1.
    _MulMatrix(r, inv, d->matrix[0]);
    std::memcpy(v, r[3], sizeof r[3]);
}

void GetRootMatrixTransOffset(float v[4], GObj* gop) {
    GetRootMatrixTransOffsetByDObj(v, dobjOf(gop));
}

// ---- parenting ----

void LocalizeGeometry(GObj* gop, ObjectPointer parent) {
    DObj* d = gop->d.dobj;
    // The object must have a dobj, since it is used unchecked, and must not be attached yet.
    if (d->parent.gObj)
        debug_Assert("Fatal error! Geometry localize function called with GObj\n    that already have "
                     "parent.\nExit...\n");
    // Taken from the argument, because d->parent is still empty at this point. An invalid node
    // leaves the object's geometry unchanged.
    NodeMatrix pm = nodeMatrix(parent);
    if (!pm) return;
    MotionGeoInfo& g = d->animation.geoInfo;
    alignas(16) float inv[4][4];
    MatrixDrive_SetTransposeMatrix(inv, pm);
    for (float* p : {g.rootPos, g.lastRootPos}) {
        p[1] -= g.rootHeightOffset;
        applyPoint(p, inv, p);
    }
    alignas(16) float q[4];
    // Gives the rotation relative to the new parent; GlobalizeGeometry multiplies by the parent's
    // rotation to bring it back.
    DivQuaternion(q, g.rootQ, nodeQuaternion(parent));
    std::memcpy(g.rootQ, q, sizeof q);
    motionTurnDirection(d->animation.stateInfo.orient, inv);
}

void GlobalizeGeometry(GObj* gop) {
    DObj* d = gop->d.dobj;
    MotionGeoInfo& g = d->animation.geoInfo;
    NodeMatrix pm = motionParentMatrix(d);
    for (float* p : {g.rootPos, g.lastRootPos}) {
        if (pm) applyPoint(p, pm, p);
        p[1] += g.rootHeightOffset;
    }
    if (!pm) return;
    alignas(16) float q[4];
    // Reads the parent from the object itself, so the link must still be in place when this runs.
    MultiQuaternion(q, nodeQuaternion(d->parent), g.rootQ);
    std::memcpy(g.rootQ, q, sizeof q);
    float* orient = d->animation.stateInfo.orient;
    motionTurnDirection(orient, pm);
    // A tilted parent can give the facing a y part, which a world facing must not have. Dropping
    // it shortens the vector, hence the second normalise: (0.6, 0.8, 0) becomes (0.6, 0, 0) and
    // then (1, 0, 0).
    orient[1] = 0.0f;
    _NormalizeVector(orient, orient);
}

void LocalizeDirectionOrient(GObj* gop, ObjectPointer parent) {
    DObj* d = dobjOf(gop);
    // Uses the parent passed in and ignores d->parent, so the result does not depend on whether
    // the object is attached yet. Position and rotation are left alone.
    NodeMatrix pm = nodeMatrix(parent);
    if (!d || !pm) return;
    alignas(16) float inv[4][4];
    MatrixDrive_SetTransposeMatrix(inv, pm);
    motionTurnDirection(d->animation.stateInfo.orient, inv);
}

// ---- rest pose and joints ----

void GetInitialInverseMatrixByDObj(float (*out)[4][4], const DObj* d) {
    // The callback indexes out by node number, so out needs room for nbSkeltons matrices. Entries
    // of nodes the walk does not reach are left as they were.
    restPose(d, InitialMatrix,
             [out](int k, const float m[4][4]) { MatrixDrive_SetTransposeMatrix(out[k], m); });
}

void GetInitialInverseMatrix(float (*out)[4][4], GObj* gop) {
    if (DObj* d = dobjOf(gop)) GetInitialInverseMatrixByDObj(out, d);
}

void GetInitialSkeltonMatrixByDObj(DObj* d) {
    if (!d->matrix) return;
    alignas(16) float half[4][4];
    // The half turn is built on the shared matrix stack. The push and pop around it keep the
    // caller's current matrix intact, and the result must be copied out before the pop.
    MatrixDrive_PushMatrix();
    std::memcpy(MatrixDrive_GetMatrix(), InitialMatrix, sizeof half);
    MatrixDrive_RotMatrixX(-32768);
    std::memcpy(half, MatrixDrive_GetMatrix(), sizeof half);
    MatrixDrive_PopMatrix();
    const int n = d->matrixnum;
    restPose(d, half, [d, n](int k, const float m[4][4]) {
        // The skeleton may have more nodes than the object has matrices; the extra ones are still
        // walked, so their children get the right base, but are not stored.
        if (k < n) std::memcpy(d->matrix[k], m, sizeof(float[4][4]));
    });
}

int GetSkeltonFocusNode(GObj* gop, int id) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    // Both editions keep the checks: an id or node out of range would read outside the tables.
    const int node =
        d && d->skelton && d->skelFocus && id >= 0 && id < kSkeltonFocusLinks ? d->skelFocus[id] : -2;
    // A -1 in the focus table is a normal answer, meaning the skeleton has no such joint. Bad
    // arguments give -2 instead, so they fall through to the error below.
    if (node == -1) return -1;
    // The node < 0 test must stay first: when d is null, node is -2 and d->nbSkeltons is not read.
    if (node < 0 || node >= d->nbSkeltons) {
        std::printf("GetSkeltonFocusNode: スケルトンの節を引けません。\n");
        debug_Assert(
            "GetSkeltonFocusNode:\n PLEASE CALL KORVELAN\n GOBJ==NULL Or SKEL==NULL Or RETURNID>=NBSKELS\n");
    }
    return node;
}

// ---- planes and bounds ----

void GetProjectionPosOfPlane(float dst[4], const SimplePlane* plane, const float* src) {
    // dst needs four floats here, while GetProjectionOfPlane writes only three.
    projectOnPlane(dst, plane, src);
    dst[3] = 1.0f;
}

float GetProjectionOfPlane(float* dst, const SimplePlane* plane, const float* src) {
    return projectOnPlane(dst, plane, src);
}

float GetProjectionOfPlaneWithKeepAway(float* dst, const SimplePlane* plane, const float* src,
                                       float keepAway) {
    const SimplePlaneParam& p = plane->param;
    const float d = p.a * src[0] + p.b * src[1] + p.c * src[2] + p.d;
    // Moves src along the normal until its distance equals keepAway, from either side and also
    // when it starts farther off. For the plane (0, 1, 0, -2), src y 5 and keepAway 1, d is 3 and
    // y becomes 5 + (1 - 3) = 3. The return value is still the original 3.
    dst[0] = src[0] + (keepAway - d) * p.a;
    dst[1] = src[1] + (keepAway - d) * p.b;
    dst[2] = src[2] + (keepAway - d) * p.c;
    return d;
}

int LimitExistGeometry(float* pos, float* vel) {
    constexpr float kBound = 100000.0f;
    int clamped = 0;
    for (int i = 0; i < 3; i++) {
        // Each axis is handled alone, so movement along the others carries on. An x of 120000
        // becomes 100000 with its velocity zeroed, while a value exactly on the bound passes
        // unchanged and does not set the result.
        if (pos[i] < -kBound || pos[i] > kBound) {
            pos[i] = pos[i] < 0.0f ? -kBound : kBound;
            // vel is optional; a null pointer limits the position only.
            if (vel) vel[i] = 0.0f;
            clamped = 1;
        }
    }
    return clamped;
}

void motionRegisterRenderHooks() {
    // Only stores a function pointer, so calling it again changes nothing. The function behind it
    // reads the DObj unchecked, so users of the hook must pass a non-null one.
    renderHooks.getRootPositionByDObj = GetRootPositionByDObj;
}
