// The girl's geometry and display: her display extension by type (the girl, the devil variant,
// the stone variant without cloth) with skirt, two hair cloths and poncho, her per-frame geometry
// (hands, motion, actress light, the pushes against enemies and the boy, the cloths) and her
// drawing; the force field whose background animation plays as she comes near.
#include "src/actor/girl_local.hpp"

#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_om.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/math/drive.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_hand.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_pose.hpp"
#include "src/motion/motion_steer.hpp"
#include "src/render/stage_anim_table.hpp"
#include "src/render/light.hpp"
#include "src/render/stage_anim.hpp"
#include "src/render/w4n.hpp"
#include "src/render/wire.hpp"

#include <cmath>
#include <cstring>

namespace {

// Builds, steps and draws what hangs on the girl's display object. InitGirlGeo allocates one
// GirlExtGeo, hangs it on the DObj and fills the cloth pointers by type; GirlGeo then advances her
// and steps the cloths last, and GirlDL draws the body before the cloths. Cloths that a type lacks
// stay null, which the step and draw helpers accept, so the later code need not ask for the type
// to handle them. The force field functions at the end keep an FFExt in the extGeo of their own
// object.
constexpr int kGirlLight = 372;
// Her slice of the transition table and joint limits, her sound group, her first stand.
constexpr int kGirlOrientFirst = MOTORI_GIRL_FIRST, kGirlOrientEnd = MOTORI_GIRL_END, kGirlLimitFirst = 12,
              kGirlLimitEnd = 24;

// Null when the object, its DObj or the extension is absent. The allocation in InitGirlGeo can
// fail, so test the result before use.
GirlExtGeo* extOf(GObj* gop) {
    return gop && gop->d.dobj ? static_cast<GirlExtGeo*>(gop->d.dobj->extGeo) : nullptr;
}

// Fills one slot of e->store and returns its address, or null when there is no skeleton or the
// grid or cloth cannot be made. The cloth pointers of the extension thus point into the extension
// itself: it must stay at one address, and a copy would still refer to the original's store.
GirlCloth* makeCloth(GObj* gop, GirlExtGeo* e, int slot, const BoyClothShape& s, const CylinderInfo* cyls) {
    GirlCloth& c = e->store[slot];
    const DObj* d = gop->d.dobj;
    if (!d || !d->skelton || d->nbSkeltons <= 0) return nullptr;
    if (!boyClothGrid(d, GetSkeltonFocusNode(gop, s.joint), s, &c)) return nullptr;
    c.elem = InitCloth4D(gop, &c.grid, cyls);
    return c.elem ? &c : nullptr;
}

void step(GirlCloth* c, float g) {
    if (c && c->elem) GetCloth4D(c->elem, g, 0.98f);
}

// Colour and vector come from the object's light, so without a light the cloth is not drawn.
void draw(GObj* gop, GirlCloth* c) {
    const DObj* d = gop->d.dobj;
    if (c && c->elem && d && d->light) DispCloth4D(c->elem, d->light->color, d->light->vector);
}

} // namespace

const char* girlTypeLabel(int type) {
    return type == 1 ? "DEVIL" : type == 2 ? "STONE" : "";
}

// Half the radius while the hands are joined, so that the pair can stand closer before the contact
// in GirlGeo sets in.
float girlBoyContactRadius() {
    return ACTGame_FLAG_TETSUNAGI() ? 15.0f : 30.0f;
}

void* InitGirlGeo(GObj* gop, SObjSimpleSetting* geo) {
    auto* ext = static_cast<GirlExtGeo*>(
        iosMallocDebug(ios_partition_tolv, int(sizeof(GirlExtGeo)), "src/girl", __LINE__));
    if (!ext) return nullptr;
    *ext = GirlExtGeo{};
    DObj* d = gop->d.dobj;
    if (d) d->extGeo = ext;
    // Without a layout setting she is type 0, which gets all four cloths.
    ext->type = geo ? geo->commonIntValue : 0;
    // This type gets no skirt, and its cloths no collision cylinders. The slot numbers index store
    // (skirt 0, hair 1, second hair 2, poncho 3) and are not the GIRLCLOTH values, where the
    // poncho is 2.
    if (ext->type == 1) {
        ext->hair = makeCloth(gop, ext, 1, devilGirlHairDef, nullptr);
        ext->hair2 = makeCloth(gop, ext, 2, devilGirlHair2Def, nullptr);
        ext->poncho = makeCloth(gop, ext, 3, devilGirlPonchoDef, nullptr);
    } else if (ext->type != 2) {
        ext->hair = makeCloth(gop, ext, 1, girlHairDef, hairCols);
        ext->skirt = makeCloth(gop, ext, 0, girlSkirtDef, skirtCols);
        ext->hair2 = makeCloth(gop, ext, 2, girlHair2Def, hairCols);
        ext->poncho = makeCloth(gop, ext, 3, girlPonchoDef, ponchoCols);
    }
    ext->dispSkirtCloth = ext->dispHairCloth = ext->dispPonchoCloth = 1;
    if (d && d->skelton && d->nbSkeltons > 0) {
        InitMotionOrient(gop, kGirlOrientFirst, kGirlOrientEnd, kGirlLimitFirst, kGirlLimitEnd,
                         MOT_GIRL_STAND);
        const MotionLodTarget lod = {
            d->animation.blendlessNodeFlag, d->skelton, d->nbSkeltons, nullptr, nullptr, nullptr};
        SetLodLevel(lod, 2);
    }
    return ext;
}

void execClothes(GObj* gop) {
    GirlExtGeo* e = extOf(gop);
    if (!e) return;
    // The display switches gate the step as well as the drawing: a cloth switched off keeps the
    // shape of its last step and goes on from there when switched on again.
    if (e->dispHairCloth) {
        step(e->hair, 4.0f);
        step(e->hair2, 4.0f);
    }
    if (e->dispSkirtCloth) step(e->skirt, 3.0f);
    if (e->dispPonchoCloth) step(e->poncho, 4.0f);
}

void dispClothes(GObj* gop) {
    GirlExtGeo* e = extOf(gop);
    if (!e) return;
    if (e->dispHairCloth) {
        draw(gop, e->hair);
        draw(gop, e->hair2);
    }
    if (e->dispSkirtCloth) draw(gop, e->skirt);
    if (e->dispPonchoCloth) draw(gop, e->poncho);
}

void GirlGeo(GObj* gop) {
    DObj* d = gop->d.dobj;
    // While tStart is negative nothing below runs, the cloths included.
    if (!d || d->animation.stateInfo.tStart < 0) return;
    HandManager(gop);
    ExecMotionOrient(gop);
    SetActressLight(gop, SKELFOCUS_jnt_kao, SKELFOCUS_jnt_kosi, kGirlLight);
    if (CylinderCollision(gop, OBJKIND_ENEMY1, 50.0f, 50.0f, 0.0f))
        iosOmSendMail(gop, uint32_t(IOS_OM_MAIL_CYLINDER_COLLIS), gop);
    if (CylinderCollision(gop, OBJKIND_BOY, girlBoyContactRadius(), 50.0f, 0.3f)) {
        iosOmSendMail(gop, uint32_t(IOS_OM_MAIL_CYLINDER_COLLIS), gop);
        if (actWork(gop)) GirlAct_BoyAndMeCollisionMail(gop);
    } else if (d->animation.geoInfo.rightHandIKInfo.tgtInfo.mode == HANDMODE_CONNECT_TO_TGT_LEFTHAND &&
               isysGObjInUse(boyGObj)) {
        // Reached only when the boy's cylinder was not touched this frame and her right hand is in
        // the mode that connects to his left.
        d->enableCylinder = 1;
        d->animation.geoInfo.cylinderCollisionEnable = 1;
        alignas(16) float a[4], b[4];
        GetSkeltonPosition(a, boyGObj, SKELFOCUS_jnt_tehdr);
        GetSkeltonPosition(b, gop, SKELFOCUS_jnt_temig);
        const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
        const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Slows the boy by the gap between the two joints: just above 10 the ratio is about 0.8,
        // at 11 it is 0.78, and from 12.5 on the floor of 0.75 holds.
        if (dist > 10.0f) SetMotionPlaySpeedRatio(boyGObj, std::fmax(1.0f - dist / 50.0f, 0.75f));
    }
    execClothes(gop);
}

void GirlDL(GObj* gop) {
    DObj* d = gop->d.dobj;
    if (!d) return;
    w4n_DispZOQ1(gop);
    dispClothes(gop);
    const GirlExtGeo* e = extOf(gop);
    if (e && e->type != 0 && (debug_font_flag & 1)) {
        alignas(16) float r[4];
        GetRootPosition(gop, r);
        MatrixDrive_PushMatrix();
        // Up is -y, so the label stands 50 above her root. The push and pop around it keep the
        // translation from reaching later drawing.
        MatrixDrive_TransMatrix(r[0], r[1] - 50.0f, r[2]);
        DispWireString(girlTypeLabel(e->type));
        MatrixDrive_PopMatrix();
    }
}

void GirlAI(GObj*) {}

void SetGirlClothDispSwitch(GObj* gop, int target, int flag) {
    GirlExtGeo* e = extOf(gop);
    if (!e) return;
    // The flag is stored as given and any nonzero value shows the cloth. The hair switch covers
    // both hair cloths, and a target outside the three changes nothing.
    if (target == GIRLCLOTH_SKIRT) e->dispSkirtCloth = flag;
    if (target == GIRLCLOTH_HAIR) e->dispHairCloth = flag;
    if (target == GIRLCLOTH_PONCHO) e->dispPonchoCloth = flag;
}

// ---- the force field ----------------------------------------------------------------------------

float girlForceFieldRatio(const FFExt& f, float d) {
    // -1 means out of reach and must stay distinct from 0, since the caller plays the animation
    // from 0 upward. The negated test also catches a NaN distance. With radius 200 and d 50 the
    // result is 1 - 50 * 0.005 = 0.75.
    if (!(d < f.radius)) return -1.0f;
    const float t = 1.0f - d * f.radiusInv;
    return t < 0.0f ? 0.0f : t;
}

void* InitGirlForceFieldGeo(GObj* gop, SObjSimpleSetting* geo) {
    auto* ext =
        static_cast<FFExt*>(iosMallocDebug(ios_partition_tolv, int(sizeof(FFExt)), "src/girl", __LINE__));
    if (!ext) return nullptr;
    // The third scale component of the layout serves as the reach, and the node's own scale is set
    // to 1 below. Without a setting the reach is 1.
    ext->radius = geo ? geo->scale[2] : 1.0f;
    // A zero radius from the layout would divide by zero: such a field never plays.
    ext->radiusInv = ext->radius > 0.0f ? 1.0f / ext->radius : 0.0f;
    ext->frame = 0;
    if (DObj* d = gop->d.dobj) {
        d->extGeo = ext;
        if (d->rts) d->rts->scale[0] = d->rts->scale[1] = d->rts->scale[2] = 1.0f;
    }
    return ext;
}

void GirlForceFieldGeo(GObj* gop) {
    DObj* d = gop->d.dobj;
    FFExt* f = d ? static_cast<FFExt*>(d->extGeo) : nullptr;
    if (!f) return;
    UpdateRootMatrix(gop);
    if (!isysGObjInUse(girlGObj)) {
        f->frame = 0;
        return;
    }
    alignas(16) float g[4], r[4], q[4];
    GetRootPosition(girlGObj, g);
    GetRootPosition(gop, r);
    const float dx = g[0] - r[0], dy = g[1] - r[1], dz = g[2] - r[2];
    const float t = girlForceFieldRatio(*f, std::sqrt(dx * dx + dy * dy + dz * dz));
    const ObjLayout* l = objLayoutRow(gop->label);
    const int act = l ? l->objact : 0;
    // Each early way out puts the frame back to 0, so the animation begins at its start when she
    // next comes within reach. Row 0 counts as no action.
    if (t < 0.0f || act <= 0 || act >= kObjActionRows) {
        f->frame = 0;
        return;
    }
    GetRootQuaternion(gop, q);
    // The returned frame is the starting point of the next call, so playback advances only while
    // she is within reach.
    f->frame = int32_t(
        stage_PlayBgAnimationDissolve(objAction[size_t(act)].status_data[0], r, q, float(f->frame), t));
}

void GirlForceFieldDL(GObj*) {}
