// The boy's geometry and display: his display extension with the three crowns and five cloths,
// his per-frame geometry (hands, motion, cloth, slip sounds, actress light, pushing out of enemies
// and the girl) and his drawing with the chosen crown and the cloths.
#include "src/actor/boy_local.hpp"

#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/zoq0.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/cloth4d.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_hand.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_pose.hpp"
#include "src/render/light.hpp"
#include "src/render/stage_anim.hpp"
#include "src/render/w4n.hpp"

#include <cmath>
#include <cstring>

namespace {

// Builds the boy's display extension and uses it each frame to move and draw him. InitBoyGeo hangs
// a BoyExtGeo on the display object, and the later steps find it again through extOf, so it has to
// run first. BoyGeo is the moving step: hands and motion, then cloths, slip, light and the
// push-outs. BoyDL is the drawing step and places the crown on its joint at that moment. The two
// share the cloth elements and crownSel, and a part that could not be made stays null and is
// passed over.
constexpr int kCrownModel = 1, kBreakCrownModel = 11, kBreakCrown2Model = 12;
constexpr int kCrownNode = 35, kLightNodeA = 35, kLightNodeB = 44, kBoyLight = 373;

// The cast trusts that extGeo holds a BoyExtGeo, so call this for the boy's object alone. It gives
// null until InitBoyGeo has stored the extension.
BoyExtGeo* extOf(GObj* gop) {
    return gop && gop->d.dobj ? static_cast<BoyExtGeo*>(gop->d.dobj->extGeo) : nullptr;
}

DObj* makeCrown(int model, SObjSimpleSetting* geo) {
    DObj* d = stageAnimHooks.initDObj ? stageAnimHooks.initDObj(model, geo) : nullptr;
    // A unit matrix gives the crown a defined pose until BoyDL writes the joint's matrix over it.
    if (d && d->matrix) quvZoq0UnitMatrix(d->matrix[0]);
    return d;
}

// The world matrix of a named joint, or null.
const float (*jointMatrix(GObj* gop, int focus))[4] {
    const DObj* d = gop->d.dobj;
    const int n = GetSkeltonFocusNode(gop, focus);
    // The node is checked against matrixnum because callers index the matrix array with it
    // directly.
    return d && d->matrix && n >= 0 && n < d->matrixnum ? d->matrix[n] : nullptr;
}

} // namespace

// Selections 1 and 2 name the two broken crowns, and every other value falls back to the whole
// one. The result can still be null when that model was not made.
DObj* boyCrownOf(const BoyExtGeo* ext) {
    if (!ext) return nullptr;
    return ext->crownSel == 1 ? ext->breakCrownObj : ext->crownSel == 2 ? ext->breakCrownObj2 : ext->crownObj;
}

bool boyClothGrid(const DObj* d, int node, const BoyClothShape& s, BoyCloth* out) {
    if (!d || !d->initialInverseMatrix || node < 0 || node >= d->nbSkeltons || s.strands < 1 ||
        s.strands > kBoyClothStrandsMax || s.points < 2 || s.points > kBoyClothPointsMax)
        return false;
    // The rest matrix comes from the joint's inverse rest matrix. Sending the point (0, 0, 0, 1)
    // through it gives o, the joint's origin in the rest pose, from which the strands are laid
    // out.
    alignas(16) float rest[4][4], o[4];
    alignas(16) const float zero[4] = {0, 0, 0, 1};
    MatrixDrive_SetTransposeMatrix(rest, d->initialInverseMatrix[node]);
    _ApplyMatrix(o, rest, zero);
    // One uv column serves every strand. With 5 points v runs 0, 0.25, 0.5, 0.75, 1; the check for
    // at least 2 points keeps the divisor above zero.
    for (int v = 0; v < s.points; v++) out->uv[v] = {0.0f, float(v) / float(s.points - 1)};
    for (int u = 0; u < s.strands; u++) {
        ChainFixPoint2& f = out->fix[u];
        // t spreads the strands evenly about the centre, from -0.5 to 0.5. With 3 strands and a
        // width of 10 they sit at -5, 0 and 5 along across, and a single strand sits at 0.
        const float t = s.strands > 1 ? float(u) / float(s.strands - 1) - 0.5f : 0.0f;
        f = ChainFixPoint2{};
        f.len = s.link;
        for (int i = 0; i < 3; i++) {
            f.pos[i] = o[i] + s.offs[i] + s.across[i] * t * s.width;
            f.norm[i] = s.normal[i];
            f.nextDir[i] = s.down[i] * s.link;
        }
        f.pos[3] = 1.0f;
        // The strand's root hangs wholly on this joint with weight 1; the second entry has node -1
        // and weight 0, so it adds nothing.
        f.cls[0] = {node, 1.0f};
        f.cls[1] = {-1, 0.0f};
        f.cuv = out->uv;
    }
    // The grid points into out's own fix and uv arrays, so the BoyCloth must stay where it is
    // while the grid is in use. The last value is the gap between strands, for example 10 / 2 = 5
    // for 3 strands.
    out->grid = {s.strands,
                 s.points,
                 0,
                 {s.color[0], s.color[1], s.color[2], s.color[3]},
                 nullptr,
                 out->fix,
                 s.strands > 1 ? s.width / float(s.strands - 1) : s.width};
    return true;
}

// The radius halves from 30 to 15 while the flag is set, so the push-out lets the pair stand
// closer together.
float boyGirlPushRadius(GObj*) {
    return ACTGame_FLAG_TETSUNAGI() ? 15.0f : 30.0f;
}

void* InitBoyGeo(GObj* gop, SObjSimpleSetting* geo) {
    auto* ext = static_cast<BoyExtGeo*>(
        iosMallocDebug(ios_partition_tolv, int(sizeof(BoyExtGeo)), "src/boy", __LINE__));
    if (!ext) return nullptr;
    *ext = BoyExtGeo{};
    DObj* d = gop->d.dobj;
    // Without a display object the extension is still returned, but extOf cannot find it.
    if (d) d->extGeo = ext;
    if (d) d->animation.stateInfo.wallSideCalcFlag = 1;
    if (d && d->skelton && d->nbSkeltons > 0) {
        // Shapes and collision cylinders are matched by index and follow the BOYCLOTH order, so a
        // change to one list needs the same change in the other. The three head tapes get no
        // cylinders.
        const BoyClothShape* shapes[BOYCLOTHS] = {&boyMantleFrontDef, &boyMantleRearDef, &boyHeadTapeRightDef,
                                                  &boyHeadTapeLeftDef, &boyHeadTapeRearDef};
        const CylinderInfo* cyls[BOYCLOTHS] = {mantleFrontCols, mantleRearCols, nullptr, nullptr, nullptr};
        for (int i = 0; i < BOYCLOTHS; i++) {
            BoyCloth& c = ext->cloth[i];
            // A refused grid leaves elem null from the clearing above, and BoyGeo and BoyDL then
            // skip that cloth.
            if (boyClothGrid(d, GetSkeltonFocusNode(gop, shapes[i]->joint), *shapes[i], &c))
                c.elem = InitCloth4D(gop, &c.grid, cyls[i]);
        }
    }
    ext->crownObj = makeCrown(kCrownModel, geo);
    ext->breakCrownObj = makeCrown(kBreakCrownModel, geo);
    ext->breakCrownObj2 = makeCrown(kBreakCrown2Model, geo);
    ext->crownSel = 0;
    if (d && d->skelton && d->nbSkeltons > 0) {
        InitMotionOrient(gop, 0, 1195, 0, 12, 0);
        const MotionLodTarget lod = {
            d->animation.blendlessNodeFlag, d->skelton, d->nbSkeltons, nullptr, nullptr, nullptr};
        SetLodLevel(lod, 2);
    }
    ext->stonized = ext->stonizedAnimationFrame = 0;
    return ext;
}

// Plays a stage animation at the position of nodeB, turned by the rotation of nodeA. It returns
// the player's result cut to an integer, or -1 when either joint has no matrix.
int SetActressLight(GObj* gop, int nodeA, int nodeB, int animation) {
    const float(*a)[4] = jointMatrix(gop, nodeA);
    const float(*b)[4] = jointMatrix(gop, nodeB);
    if (!a || !b) return -1;
    alignas(16) float m[4][4], q[4], qx[4], qz[4], t[4], r[4];
    std::memcpy(m, a, sizeof m);
    GetQuaternionFromMatrix(q, m);
    SetQuaternionByAxisRotate(qx, 16384, 1.0f, 0.0f, 0.0f);
    SetQuaternionByAxisRotate(qz, 16384, 0.0f, 0.0f, 1.0f);
    // The two fixed turns are multiplied on after the joint's rotation, x before z; quaternion
    // products depend on order, so swapping them would aim the light differently.
    MultiQuaternion(t, q, qx);
    MultiQuaternion(r, t, qz);
    alignas(16) const float pos[4] = {b[3][0], b[3][1], b[3][2], 1.0f};
    // The loop flag is set just for this play call and cleared straight after, so it does not stay
    // set on the animation.
    stage_SetLoopFlag(animation, 1);
    const float f = stage_PlayBgAnimation(animation, pos, r, 0.0f);
    stage_SetLoopFlag(animation, 0);
    return int(f);
}

void BoyGeo(GObj* gop) {
    DObj* d = gop->d.dobj;
    // A negative tStart means no motion is playing, so there is no pose to work from and the whole
    // step is left out.
    if (!d || d->animation.stateInfo.tStart < 0) return;
    HandManager(gop);
    ExecMotionOrient(gop);
    if (BoyExtGeo* e = extOf(gop))
        for (BoyCloth& c : e->cloth)
            if (c.elem) GetCloth4D(c.elem, 3.0f, 0.98f);
    ExecuteSlipProc(gop);
    SetActressLight(gop, kLightNodeA, kLightNodeB, kBoyLight);
    // Contact with an enemy also mails the boy himself, while contact with the girl below gives no
    // mail.
    if (CylinderCollision(gop, OBJKIND_ENEMY1, 50.0f, 50.0f, 0.7f))
        iosOmSendMail(gop, uint32_t(IOS_OM_MAIL_CYLINDER_COLLIS), gop);
    CylinderCollision(gop, OBJKIND_GIRL, boyGirlPushRadius(gop), 50.0f, 0.7f);
    if (debug_font_flag & 1) {
        alignas(16) float r[4];
        GetRootPosition(gop, r);
        debug_Printf(10, 30, 0xffffffffu, "X:%.1f Y:%.1f Z:%.1f", double(-r[0]), double(-r[1]),
                     double(-r[2]));
    }
}

void BoyDL(GObj* gop) {
    DObj* d = gop->d.dobj;
    if (!d) return;
    ExecutePauseSlipProc(gop);
    w4n_DispZOQ1(gop);
    DObj* crown = boyCrownOf(extOf(gop));
    // The crown needs a playing motion; without one node stays null and the crown is not drawn,
    // though the body and cloths still are.
    const float(*node)[4] = d->animation.stateInfo.tStart >= 0 ? jointMatrix(gop, kCrownNode) : nullptr;
    if (crown && crown->matrix && node) {
        alignas(16) float rx[4][4], n[4][4];
        quvZoq0UnitMatrix(rx);
        // Negating the y and z diagonal takes a point (1, 2, 3) to (1, -2, -3).
        rx[1][1] = rx[2][2] = -1.0f; // half a turn about x
        std::memcpy(n, node, sizeof n);
        quvZoq0MulMatrix(crown->matrix[0], rx, n);
        w4n_DispZOQ1DObj(crown);
    }
    // The cloths take their colour and direction from the object's light, so without one they are
    // not drawn.
    if (BoyExtGeo* e = extOf(gop); e && d->light)
        for (BoyCloth& c : e->cloth)
            if (c.elem) DispCloth4D(c.elem, d->light->color, d->light->vector);
}

// The value is stored unchecked and takes effect at the next BoyDL; without an extension the call
// does nothing.
void SelectBoyCrown(GObj* gop, int selection) {
    if (BoyExtGeo* e = extOf(gop)) e->crownSel = selection;
}

void SetBoyStonizedVisual() {}
