/*
 * Turns a model id and a placement into a display object. The model files are read first; the
 * polygon side (placement matrix, light, node matrices, shape levels) follows, then the motion
 * side, and last the inverse skeleton matrices and focus table. This order matters because the
 * later steps size their arrays from nbSkeltons and object_num and start from the matrices set up
 * earlier. Storage comes from two partitions: ios_partition_tolv for the object and its render
 * data, ios_partition_marvolt for motion and skeleton data. The small functions at the end link,
 * move and draw such objects once they exist.
 */
#include "src/stage/csvsystem.hpp"

#include "formats/skb.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/pobj.hpp"
#include "src/render/w4n.hpp"
#include "src/stage/loader.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kNonSkinnedShapeLevels = 6;

// Maps a half turn to 32768, so pi / 2 becomes about 16384 and negative angles stay negative; the
// cast drops the fraction toward zero.
int toAngle(float radians) {
    return int(radians * 32768.0f / kPi);
}

// Raw storage for n elements: no constructor runs, so callers must fill it before reading.
template <class T> T* take(IOSMallocPtn* ptn, int n) {
    return static_cast<T*>(iosMalloc(ptn, int(sizeof(T)) * n));
}

// Placement matrix: translation, then rotation about y, x and z; and the same rotation.
void initMatrixDObj(DObj* d, const SObjSimpleSetting* geo) {
    const int ax = toAngle(geo->angles[0]), ay = toAngle(geo->angles[1]), az = toAngle(geo->angles[2]);
    // The push and pop leave the caller's current matrix as it was, since the work is done on the
    // shared matrix stack.
    MatrixDrive_PushMatrix();
    std::memcpy(MatrixDrive_GetMatrix(), InitialMatrix, sizeof(quvZoq0FMATRIX));
    MatrixDrive_TransMatrix(geo->pos[0], geo->pos[1], geo->pos[2]);
    MatrixDrive_RotMatrixY(ay);
    MatrixDrive_RotMatrixX(ax);
    MatrixDrive_RotMatrixZ(az);
    std::memcpy(d->initialMatrix, MatrixDrive_GetMatrix(), sizeof d->initialMatrix);
    MatrixDrive_PopMatrix();
    SetIdentityQuaternion(d->initialQuaternion);
    // Same y, x, z order as the matrix above; changing only one of them would make the two
    // rotations disagree.
    RotQuaternionY(d->initialQuaternion, ay);
    RotQuaternionX(d->initialQuaternion, ax);
    RotQuaternionZ(d->initialQuaternion, az);
}

void allocObjectData(DObj* d, const SObjSimpleSetting* geo, int n) {
    if (n <= 0) return;
    d->rts = take<ObjDat>(ios_partition_tolv, n);
    for (int i = 0; i < n; i++) {
        ObjDat& r = d->rts[i];
        // The storage is raw, so the record is cleared before its few non-zero fields are set.
        r = ObjDat{};
        std::memcpy(r.scale, geo->scale, sizeof r.scale);
        r.dissolvescale = 1.0f;
        r.cameraparentpos[3] = 1.0f;
    }
}

void allocNodes(DObj* d, int n) {
    d->matrixnum = n;
    if (n <= 0) return;
    d->matrix = take<float[4][4]>(ios_partition_tolv, n);
    d->quaternion = take<float[4]>(ios_partition_tolv, n);
    for (int i = 0; i < n; i++) {
        // Nodes start at the placement transform, so initMatrixDObj has to run before this.
        std::memcpy(d->matrix[i], d->initialMatrix, sizeof d->initialMatrix);
        std::memcpy(d->quaternion[i], d->initialQuaternion, sizeof d->initialQuaternion);
    }
}

void initPolygonState(DObj* d, const SObjSimpleSetting* geo) {
    initMatrixDObj(d, geo);
    PObj* o = d->polygon;
    d->light = take<Light>(ios_partition_tolv, 1);
    *d->light = initialLight;
    // A skeleton without a model is lit by nothing and has no objects.
    const DObj* first = o ? o->firstdobj : nullptr;
    // The id falls back to 0 when the model, its first object or that object's light is absent.
    d->light->id = first && first->light ? first->light->id : 0;
    const int objects = o ? o->object_num : 0;
    if (o) {
        // The first match wins: a model with light id 4 that also has clusters gets type 3 and so
        // takes the unskinned branch below.
        if (d->light->id == 4)
            o->type = 3;
        else if (objects > 0 && o->object_header[0].polygon_num != 0)
            o->type = 2;
        else
            o->type = o->cluster_num > 0 ? 1 : 0;
    }
    if (o && o->type == 1) {
        d->objType = 1;
        allocNodes(d, d->nbSkeltons);
        allocObjectData(d, geo, objects);
        GetInitialSkeltonMatrixByDObj(d);
        for (int i = 0; i < d->matrixnum; i++) {
            alignas(16) float m[4][4];
            // Puts the placement in front of each skeleton matrix; the product goes through m
            // because matrix[i] is both an input and the destination.
            _MulMatrix(m, d->initialMatrix, d->matrix[i]);
            std::memcpy(d->matrix[i], m, sizeof m);
        }
    } else {
        d->objType = 0;
        // Enough nodes for either index: 3 bones and 5 objects give 5 nodes.
        allocNodes(d, std::max(d->nbSkeltons, objects));
        allocObjectData(d, geo, objects);
    }
    int shapes = 0;
    for (int i = 0; i < objects; i++) shapes = std::max(shapes, int(o->object_header[i].shape_num));
    if (shapes != 0) {
        d->nbShapes = shapes;
        // Shape blending reads one level per shape, whatever the model type.
        const int levels = o->type == 1 ? shapes : std::max(shapes, kNonSkinnedShapeLevels);
        // With 3 shapes, type 1 gets 3 levels and other types get 6. A non-zero shape count
        // implies objects, so o is not null here.
        d->shapeBlendLevel = take<float>(ios_partition_tolv, levels);
        std::fill(d->shapeBlendLevel, d->shapeBlendLevel + levels, 0.0f);
    }
}

template <class T> T* takeNodes(int n, const T& v) {
    T* p = take<T>(ios_partition_marvolt, n);
    std::fill(p, p + n, v);
    return p;
}

void initGeometryState(DObj* d, const SObjSimpleSetting* geo) {
    AObj& a = d->animation;
    InitMotionGeoInfo(&a.geoInfo, geo->pos[0], geo->pos[1], geo->pos[2], geo->angles[0], geo->angles[1],
                      geo->angles[2]);
    InitMotionStateInfo(&a.stateInfo);
    InitFrameDependSequence(&a.frameDepSeq);
    a.motionPointer = initialMotionPointer;
    // Without a skeleton n is 0 and the per-node arrays are skipped, but the motion records are
    // still initialised.
    const int n = d->skelton ? d->nbSkeltons : 0;
    const float rootHeight = n > 0 ? d->skelton[0].pos[1] : 0.0f;
    if (n > 0) {
        // Raises the plane offset by the scaled root height: height 90 at scale 0.5 adds 45.
        a.geoInfo.lastPlane.param.d += rootHeight * geo->scale[0];
        a.blendMotion = take<MotionRotElem>(ios_partition_marvolt, n);
        a.blendedMotion = take<MotionRotElem>(ios_partition_marvolt, n);
        InitMotionRotElem(a.blendMotion, n);
        InitMotionRotElem(a.blendedMotion, n);
        a.nodeInterp = takeNodes(n, initialNodeInterp);
        a.nodeLimit = takeNodes<MotionLimitDef*>(n, nullptr);
        a.velocity = take<float[4]>(ios_partition_marvolt, n);
        std::memset(a.velocity, 0, sizeof(float[4]) * size_t(n));
        a.emphasys = takeNodes(n, initialEmphasysElement);
        a.blendlessNodeFlag = takeNodes<uint8_t>(n, 0);
        std::memcpy(a.blendMotionRootPos, ZeroPoint, sizeof a.blendMotionRootPos);
        std::memcpy(a.blendMotionRootVec, ZeroVector, sizeof a.blendMotionRootVec);
        a.blendMotionRootHeightOffset = 0.0f;
        a.blendMotionParent = ObjectPointer{nullptr, -1};
        MatrixDrive_PushMatrix();
        std::memcpy(MatrixDrive_GetMatrix(), InitialMatrix, sizeof(quvZoq0FMATRIX));
        // The starting direction is the z axis turned by minus the placement's y angle.
        MatrixDrive_RotMatrixY(-toAngle(geo->angles[1]));
        alignas(16) const float z[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        alignas(16) float dir[4];
        _ApplyMatrix(dir, MatrixDrive_GetMatrix(), z);
        MatrixDrive_PopMatrix();
        dir[3] = 1.0f;
        SetMotionDirectionByDObj(d, dir);
    }
    a.colFunc = nullptr;
    a.streamParam = initialMotionStreamParam;
    const float meanScale = (geo->scale[0] + geo->scale[1] + geo->scale[2]) * 0.333f;
    // A root height of 100 at unit scale gives 1 / (3 * 100 * 0.999), about 0.0033.
    a.animationConstValue.waterDepthSpeedInverseRatio = n > 0 ? 1.0f / (3.0f * rootHeight * meanScale) : 1.0f;
}

} // namespace

DObj* CSVSYSTEM_InitDObj(int pObjID, SObjSimpleSetting* geo) {
    DObj* d = take<DObj>(ios_partition_tolv, 1);
    *d = initialDObj;
    if (pObjID != kModelNone) CSVSYSTEM_ReadCharFiles(d, pObjID);
    if (d->polygon || d->skelton) initPolygonState(d, geo);
    initGeometryState(d, geo);
    if (d->skelton && d->nbSkeltons > 0) {
        const int n = d->nbSkeltons;
        d->initialInverseMatrix = take<float[4][4]>(ios_partition_marvolt, n);
        for (int i = 0; i < n; i++)
            std::memcpy(d->initialInverseMatrix[i], InitialMatrix, sizeof(float[4][4]));
        GetInitialInverseMatrixByDObj(d->initialInverseMatrix, d);
        d->skelFocus = take<int8_t>(ios_partition_marvolt, kSkeltonFocusLinks);
        for (int j = 0; j < kSkeltonFocusLinks; j++) {
            d->skelFocus[j] = -1;
            // Each slot keeps the first bone whose focusLink matches, or -1 if none does; the
            // int8_t entry limits the search to bones 0 to 127.
            for (int k = 0; k < n && k <= INT8_MAX; k++)
                if (d->skelton[k].focusLink == j) {
                    d->skelFocus[j] = int8_t(k);
                    break;
                }
        }
    }
    return d;
}

void LinkParentOfDObj(GObj* gop, ObjectPointer parent) {
    LocalizeGeometry(gop, parent);
    gop->d.dobj->parent = parent;
}

void UnlinkParentOfDObj(GObj* gop) {
    // The geometry is converted while the old parent is still set; the link is cleared only
    // afterwards.
    GlobalizeGeometry(gop);
    gop->d.dobj->parent = ObjectPointer{nullptr, -1};
}

void* InitParentSimpleObjGeo(GObj*, SObjSimpleSetting*) {
    return nullptr;
}

void ParentSimpleObjGeo(GObj* gop) {
    UpdateRootMatrix(gop);
}

void ParentSimpleObjDL(GObj* gop) {
    w4n_DispZOQ1(gop);
}
