// The skeleton test object and the motion debug views (see motion_skeldisp.hpp).
#include "src/motion/motion_skeldisp.hpp"
#include "src/motion/motion_skeldisp_local.hpp"

#include "formats/skb.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/render/dl.hpp"
#include "src/render/line.hpp"
#include "src/render/tqx.hpp"
#include "src/render/w4n.hpp"

#include <cstring>

// Builds rest-pose matrices for a test object and draws skeletons and node markers as coloured
// debug lines. The test callbacks store their object in motionPass, and the drawing functions read
// it back through shownDObj, so the object must be set before anything is drawn. Each drawing
// opens a packet, pushes a matrix, resets it to unit, draws, then pops and closes in reverse
// order. The last part holds the display switches and a small panel for tuning two values.
int32_t wallHitCollisionDisplay;
float accHold = 0.1f, velHold = 0.97f;
int32_t emphasysSW, sel;
int32_t skeltonDispSwitch;

namespace {

enum : int { J_JOWAMIG = 19, J_UDEMIG = 20, J_TEMIG = 22 };

constexpr int32_t kBone[4] = {64, 64, 64, 128};
constexpr int32_t kAxis[3][4] = {{255, 0, 0, 128}, {0, 255, 0, 128}, {0, 128, 255, 128}};
constexpr int32_t kTip[4] = {255, 255, 255, 128};
constexpr int32_t kActNode[4] = {0, 128, 255, 128};
constexpr int32_t kLastNode[4] = {255, 128, 0, 128};
constexpr int kDepth = -1;

void beginDebugPacket() {
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, SEMI_SRCADD, 128); // per-pixel alpha off, blend row 5, fixed alpha 128
}

// Overwrites the current matrix, so callers push first and pop afterwards to get the old one back.
void unitCurrent() {
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
}

void line(const float a[3], const int32_t ca[4], const float b[3], const int32_t cb[4]) {
    DrawLineG(a, ca, b, cb, kDepth);
}

// A closed square on the x-z plane with corners at +-h.
void square(float h, const int32_t col[4]) {
    const float p[4][3] = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
    for (int i = 0; i < 4; i++) line(p[i], col, p[(i + 1) % 4], col);
}

const DObj* shownDObj() {
    const GObj* g = motionPass.motGObj;
    const DObj* d = g ? g->d.dobj : nullptr;
    return d && d->skelton && d->matrix && d->nbSkeltons > 0 ? d : nullptr;
}

// Nodes index both the skeleton and the matrix array, whose counts are separate, so both limits
// apply.
bool validNode(const DObj* d, int n) {
    return n >= 0 && n < d->nbSkeltons && n < d->matrixnum;
}

void setObject(GObj* gObj) {
    motionPass.motGObj = gObj;
    motionPass.skelton = gObj && gObj->d.dobj ? gObj->d.dobj->skelton : nullptr;
}

// Depth-first walk with a visit cap, so that a looping link in the data cannot recurse forever.
void hierarchy(const DObj* d, int n, int& budget) {
    // Siblings are handled by the loop and children by recursion. The budget is passed by
    // reference, so the cap covers the whole walk and not just one level.
    for (; validNode(d, n) && budget > 0; n = d->skelton[n].sibling) {
        budget--;
        const Skelton& s = d->skelton[n];
        if (s.parent != -1) {
            static constexpr float o[3] = {0, 0, 0};
            // The parent's matrix is still current here, so s.pos, an offset in the parent's
            // space, ends the line at this joint. The root has no parent and gets no line.
            line(o, kBone, s.pos, kBone);
            const float ax[3][3] = {{5, 0, 0}, {0, 5, 0}, {0, 0, 5}};
            for (int i = 0; i < 3; i++) line(o, kBone, ax[i], kAxis[i]);
        }
        MatrixDrive_PushMatrix();
        // Node matrices are complete, so they are loaded and not multiplied. The pop below brings
        // back the parent's matrix for the next sibling's line.
        std::memcpy(MatrixDrive_GetMatrix(), d->matrix[n], sizeof(float[4][4]));
        // A node without children has no further bone to show, so it gets a stub of length 10
        // along its x axis.
        if (s.child < 0) {
            static constexpr float o[3] = {0, 0, 0}, tip[3] = {10, 0, 0};
            line(o, kTip, tip, kTip);
        } else {
            hierarchy(d, s.child, budget);
        }
        MatrixDrive_PopMatrix();
    }
}

void initialMatrices(DObj* d, int n, int& budget) {
    const PadData& p = pad[0];
    for (; n >= 0 && n < d->nbSkeltons && budget > 0; n = d->skelton[n].sibling) {
        budget--;
        const Skelton& s = d->skelton[n];
        MatrixDrive_PushMatrix();
        // The offset is applied before the joint's own rotation, so that the rotation turns the
        // descendants but does not move the joint itself.
        MatrixDrive_TransMatrix(s.pos[0], s.pos[1], s.pos[2]);
        alignas(16) float q[4];
        std::memcpy(q, s.q, sizeof q);
        MultiMatrixByQuaternion(q);
        if (s.focusLink == J_JOWAMIG || s.focusLink == J_UDEMIG || s.focusLink == J_TEMIG) {
            // 128 is the stick's rest value and gives no turn; 192 gives (192 - 128) * 128 = 8192
            // angle units.
            MatrixDrive_RotMatrixY((int(p.r3h) - 128) * 128);
            MatrixDrive_RotMatrixZ((int(p.r3v) - 128) * 128);
        }
        // A node past matrixnum is not stored, but its transform still reaches its children
        // through the current matrix.
        if (d->matrix && n < d->matrixnum)
            std::memcpy(d->matrix[n], MatrixDrive_GetMatrix(), sizeof(float[4][4]));
        if (s.child >= 0) initialMatrices(d, s.child, budget);
        MatrixDrive_PopMatrix();
    }
}

} // namespace

void getInitialMatrix(DObj* d, int n) {
    int budget = d ? d->nbSkeltons : 0;
    if (d && d->skelton) initialMatrices(d, n, budget);
}

void SkelTestGeo(GObj* gObj) {
    setObject(gObj);
    DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (!d || !d->skelton || d->nbSkeltons <= 0) return;
    MatrixDrive_PushMatrix();
    unitCurrent();
    // Turned before the walk, so every joint matrix inherits it.
    MatrixDrive_RotMatrixX(-32768);
    getInitialMatrix(d, 0);
    MatrixDrive_PopMatrix();
    if (d->matrix) {
        const int n = d->nbSkeltons < d->matrixnum ? d->nbSkeltons : d->matrixnum;
        for (int i = 0; i < n; i++) {
            // The product goes through a local because d->matrix[i] is both an input and the
            // destination.
            alignas(16) float m[4][4];
            _MulMatrix(m, d->initialMatrix, d->matrix[i]);
            std::memcpy(d->matrix[i], m, sizeof m);
        }
    }
    if (debug_skel_flag) dispSkelton();
}

void SkelTest(GObj* gObj) {
    setObject(gObj);
    DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (!d || !d->skelton || d->nbSkeltons <= 0) return;
    w4n_DispZOQ1(gObj);
    if (debug_skel_flag) dispSkelton();
}

void dispSkelton() {
    const DObj* d = shownDObj();
    if (!d) return;
    beginDebugPacket();
    MatrixDrive_PushMatrix();
    unitCurrent();
    dispSkeltonHierarchy(0);
    MatrixDrive_PopMatrix();
    tqx_EndPacket();
}

void dispSkeltonHierarchy(int n) {
    const DObj* d = shownDObj();
    if (!d) return;
    int budget = d->nbSkeltons;
    hierarchy(d, n, budget);
}

void dispActNode(int n) {
    const DObj* d = shownDObj();
    if (!d || !validNode(d, n)) return;
    beginDebugPacket();
    MatrixDrive_PushMatrix();
    unitCurrent();
    quvZoq0FVECTOR* m = MatrixDrive_GetMatrix();
    // Only the node's translation is copied, so the marker does not turn with the joint.
    // Half-width 3 scaled by 5 reaches 15 to each side.
    for (int i = 0; i < 3; i++) m[3][i] = d->matrix[n][3][i];
    MatrixDrive_ScaleMatrix(5.0f, 5.0f, 5.0f);
    square(3.0f, kActNode);
    MatrixDrive_PopMatrix();
    tqx_EndPacket();
}

void dispSquare2() {
    square(4.0f, kLastNode);
}

void dispLastNode() {
    const MotionGeoInfo* g = motionPass.geoInfo;
    if (!g) return;
    beginDebugPacket();
    MatrixDrive_PushMatrix();
    unitCurrent();
    MatrixDrive_TransMatrix(g->lastNodeGlobalPos[0], g->lastNodeGlobalPos[1], g->lastNodeGlobalPos[2]);
    // The square's half-width of 4 becomes 32 at this scale, which makes this marker larger than
    // the act-node one.
    MatrixDrive_ScaleMatrix(8.0f, 8.0f, 8.0f);
    dispSquare2();
    MatrixDrive_PopMatrix();
    tqx_EndPacket();
}

void SetHitCollisionDisplay(int wall, int field) {
    wallHitCollisionDisplay = wall;
    fieldHitCollisionDisplay = field;
}

void SetSkeltonDispSwitch(int sw) {
    skeltonDispSwitch = sw;
}

// Borrows motionPass for one drawing and puts both fields back, so that later debug views still
// refer to the object of the geometry pass.
void DispSkelton(GObj* gObj, const MotionRotElem*) {
    if (!skeltonDispSwitch || !gObj) return;
    GObj* keep = motionPass.motGObj;
    const Skelton* keepSk = motionPass.skelton;
    setObject(gObj);
    dispSkelton();
    motionPass.motGObj = keep;
    motionPass.skelton = keepSk;
}

void EditRotEmphasys() {
    const PadData& p = pad[1];
    if (p.press & 0x20) emphasysSW = !emphasysSW;
    // While the panel is off, neither the text nor the value keys below are handled.
    if (!emphasysSW) return;
    if (debug_font_flag & 1) {
        debug_Printf(300, 170, 0xFFFFFF00u, "Emphasys Accel   Velocity");
        debug_Printf(300, 180, sel == 1 ? 0xFFFFFF00u : 0x80808000u, "         %1.5f ", double(accHold));
        debug_Printf(300, 180, sel == 0 ? 0xFFFFFF00u : 0x80808000u, "                 %1.5f",
                     double(velHold));
    }
    if (p.press & (0x8000 | 0x2000)) sel = !sel;
    // sel 1 edits accHold and sel 0 edits velHold, matching the highlighted number. The text is
    // printed before the keys are read, so a change shows on the next call. The values are not
    // clamped.
    float& v = sel ? accHold : velHold;
    if (p.repeat & 0x1000) v += 0.01f;
    if (p.repeat & 0x4000) v -= 0.01f;
}
