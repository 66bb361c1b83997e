// The attack-check boundaries (kinds ATTACKCHECKBOUNDARYMANAGER and ATTACKCHECKBOUNDARY): the
// manager lays invisible spheres along a cloth row's span; each sphere takes the boy's hits like
// an actor and reports a cut or a bounce, which the stage scripts read a frame later.
#include "src/actor/boy_local.hpp"

#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/flag.hpp"
#include "src/object/weapon.hpp"
#include "src/render/prim.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The status word a sphere made by CreateAttackCheckBoundary reports to: a placement's common
// integer cannot hold an address here, so the maker hands it over beside the creation.
int32_t* pendingStatus;

// The kind is tested before the cast because extGeo carries no type of its own. A null result
// means the object is no manager or has no work yet, so callers must test it.
AttackCheckBoundaryManager* managerOf(GObj* gop) {
    return gop && gop->kind == OBJKIND_ATTACKCHECKBOUNDARYMANAGER && gop->d.dobj
               ? static_cast<AttackCheckBoundaryManager*>(gop->d.dobj->extGeo)
               : nullptr;
}

AttackCheckBoundary* sphereOf(GObj* gop) {
    return gop && gop->kind == OBJKIND_ATTACKCHECKBOUNDARY && gop->d.dobj
               ? static_cast<AttackCheckBoundary*>(gop->d.dobj->extGeo)
               : nullptr;
}

bool cuttingWeapon(int kind) {
    if (kind == 4 || kind == 5) return true;
    return kLater && (kind == 6 || kind == 8 || kind == 9);
}

GObj* boyWeapon() {
    const ActWork* b = isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
    return b ? b->weapon_gobj : nullptr;
}

} // namespace

// Both ends are pulled in by half of one sphere's share, so that neighbouring spheres just touch
// and the outer two end exactly at a and b. For a span from x 0 to 100 and n 4, s is 12.5, the
// centres fall at 12.5, 37.5, 62.5 and 87.5, and the radius is 12.5.
int attackCheckBoundaryLayout(const float* a, const float* b, int n, float (*out)[4], float* radius) {
    *radius = 0.0f;
    if (n <= 0) return 0;
    float A[3], B[3], s[3];
    for (int i = 0; i < 3; i++) {
        s[i] = (b[i] - a[i]) * 0.5f / float(n);
        A[i] = a[i] + s[i];
        B[i] = b[i] - s[i];
    }
    *radius = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (int k = 0; k < n; k++) {
        // One sphere has no span to spread over: it sits at the midpoint.
        const float t = n == 1 ? 0.0f : float(k) / float(n - 1);
        for (int i = 0; i < 3; i++) out[k][i] = A[i] + (B[i] - A[i]) * t;
        out[k][3] = 1.0f;
    }
    return n;
}

void actAttackCheckBoundaryStart(GObj* gop) {
    ActWork* w = actInitialize(gop);
    if (!w) return;
    actInitialize_ext_charcter(gop);
    _ACTWait(1);
    w->act_active_f = 1;
    _ACTWait(0);
}

GObj* CreateAttackCheckBoundary(int32_t* status, float x, float y, float z, float radius) {
    if (status) *status = 0;
    if (!actStageHooks.createLayouted) return nullptr;
    SObjSimpleSetting geo{};
    geo.pos[0] = x, geo.pos[1] = y, geo.pos[2] = z, geo.pos[3] = 1.0f;
    geo.scale[0] = geo.scale[1] = geo.scale[2] = radius;
    geo.scale[3] = 1.0f;
    // The address is valid only during the creation call, so InitAttackCheckBoundaryGeo has to run
    // inside it. Clearing it afterwards keeps a sphere made by another route from reporting to
    // this caller's word.
    pendingStatus = status;
    GObj* g = actStageHooks.createLayouted(OBJKIND_ATTACKCHECKBOUNDARY, MODEL_NONE, &geo, -1);
    pendingStatus = nullptr;
    return g;
}

void* InitAttackCheckBoundaryManagerGeo(GObj* gop, SObjSimpleSetting* geo) {
    const int row = geo ? geo->commonIntValue : -1;
    if (row < 0 || row >= kLayoutClothDefRows) {
        std::printf("attack check boundary: cloth row %d outside the table\n", row);
        return nullptr;
    }
    const LayoutClothDef& c = layoutClothDef[size_t(row)];
    // The heights in the table change sign on the way in: a pos0[1] of -200 puts that end at y
    // 200.
    const float a[3] = {c.pos0[0], -c.pos0[1], c.pos0[2]}, b[3] = {c.pos1[0], -c.pos1[1], c.pos1[2]};
    const int n = c.uGrids > 0 ? c.uGrids : 0;
    auto* m = static_cast<AttackCheckBoundaryManager*>(
        iosMalloc(ios_partition_marvolt, int(sizeof(AttackCheckBoundaryManager))));
    if (!m) return nullptr;
    *m = AttackCheckBoundaryManager{};
    if (n > 0) {
        m->list = static_cast<AttackCheckBoundaryEntry*>(
            iosMalloc(ios_partition_marvolt, int(sizeof(AttackCheckBoundaryEntry)) * n));
        auto* at = static_cast<float(*)[4]>(iosMalloc(ios_partition_marvolt, int(sizeof(float[4])) * n));
        float r = 0.0f;
        // If either allocation failed, the manager is still returned with n at 0, and the
        // functions that walk or hit its list then do nothing.
        if (m->list && at) {
            attackCheckBoundaryLayout(a, b, n, at, &r);
            for (int i = 0; i < n; i++) {
                // Every sphere of the row gets the same status word, which lies inside the
                // manager's own block, so that block must stay in place as long as the spheres do.
                // A sphere that could not be made is skipped, which keeps the list dense but lets
                // its indices drift from the grid positions.
                GObj* s = CreateAttackCheckBoundary(&m->status, at[i][0], at[i][1], at[i][2], r);
                if (!s) continue;
                // This has to follow the creation, which starts the attribute at 0.
                SetAttackCheckBoundaryAttribute(s, uint32_t(c.colAttr));
                if (s->d.dobj && gop) s->d.dobj->parent = {gop, -1};
                m->list[m->n++] = {s, 0};
            }
        }
        if (at) iosFree(at);
    }
    return m;
}

void AttackCheckBoundaryManagerGeo(GObj* gop) {
    AttackCheckBoundaryManager* m = managerOf(gop);
    if (!m) return;
    for (int i = 0; i < m->n; i++) {
        AttackCheckBoundary* s = sphereOf(m->list[i].sphere);
        if (!s) continue;
        m->list[i].hit = s->hit;
        s->hit = 0;
        // AttackCheckBoundaryGeo turns a sphere off while its manager is inactive; this turns it
        // on again once the manager runs.
        m->list[i].sphere->active = 1;
    }
    // The latch holds a result for one run: a cut that set status to 2 shows as last_status 2
    // after this pass and as 0 after the next, unless hit again. Zeroing status also lets the
    // spheres report anew.
    m->last_status = m->status;
    m->status = 0;
}

void AttackCheckBoundaryManagerDL(GObj*) {}

void* InitAttackCheckBoundaryGeo(GObj*, SObjSimpleSetting* geo) {
    auto* s =
        static_cast<AttackCheckBoundary*>(iosMalloc(ios_partition_marvolt, int(sizeof(AttackCheckBoundary))));
    if (!s) return nullptr;
    *s = AttackCheckBoundary{pendingStatus, 0, 0, geo ? geo->scale[0] : 0.0f};
    if (s->status) *s->status = 0;
    return s;
}

void AttackCheckBoundaryGeo(GObj* gop) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    GObj* manager = d ? d->parent.gObj : nullptr;
    if (manager && !manager->active) gop->active = 0;
}

void AttackCheckBoundaryDL(GObj* gop) {
    const AttackCheckBoundary* s = sphereOf(gop);
    // A sphere that was hit is left undrawn until the manager clears its hit, so the wire blinks
    // out on contact.
    if (!s || !debug_skel_flag || s->hit != 0) return;
    alignas(16) float p[4];
    GetRootPosition(gop, p);
    static constexpr int32_t kColour[4] = {255, 64, 64, 128};
    MatrixDrive_PushMatrix();
    MatrixDrive_TransMatrix(p[0], p[1], p[2]);
    prim_DispWireSphere(GetAttackCheckBoundaryRadius(gop), kColour, 12, 8);
    MatrixDrive_PopMatrix();
}

// Works through the queued hits before the sphere's frame. As status is shared by the row, it
// admits one bounce and one cut per manager pass, and a cut may still raise a bounce from 1 to 2
// but not the reverse.
void AttackCheckBoundaryBeforeFunc(GObj* gop) {
    ActWork* w = actWork(gop);
    AttackCheckBoundary* s = sphereOf(gop);
    IOSOMMailQueue& q = gop->mq;
    for (int i = 0; w && s && i < q.current_count && i < IOSOM_MAIL_MAX; i++) {
        if (q.mail[i].msg != IOS_OM_MAIL_ATTACK_HIT || q.mail[i].from_gop != boyGObj) continue;
        int32_t dummy = 0;
        // Without a shared word each mail gets a fresh zero, so no hit is held back by an earlier
        // one.
        int32_t& status = s->status ? *s->status : dummy;
        GObj* weapon = boyWeapon();
        if (weapon && cuttingWeapon(CheckWeaponKind(weapon)) && status < 2) {
            SetWeaponWallAttribute(weapon, s->attr);
            ExecuteSEPackage(weapon, kLater ? 74 : 64);
            s->hit = status = 2;
            std::printf("attack check boundary %p: cut by the sword\n", static_cast<void*>(gop));
        } else if (status < 1) {
            // The mail is handed this word's address, and static storage keeps it valid after the
            // return. One word serves all spheres, so a later bounce overwrites it.
            static uint32_t attr;
            attr = s->attr;
            ActSendMail_WithAdditionalData(boyGObj, uint32_t(INTR_MOT_ATTACK_FAIL), gop, &attr);
            s->hit = status = 1;
            std::printf("attack check boundary %p: cannot be cut\n", static_cast<void*>(gop));
        }
        w->hitinfo.invincible = 0;
        w->hitinfo.other = nullptr;
    }
    // Mails from anyone but the boy are dropped here too, unread.
    q.current_count = 0;
}

// One sphere can stand for the whole row because they share the status. The 1 returned means only
// that the mail went out: the sphere ignores it unless from is the boy.
int HitAttackCheckBoundaryManager(GObj* manager, GObj* from) {
    const AttackCheckBoundaryManager* m = managerOf(manager);
    if (!m || m->n <= 0 || !m->list[0].sphere || !from) return 0;
    iosOmSendMail(m->list[0].sphere, IOS_OM_MAIL_ATTACK_HIT, from);
    return 1;
}

int GetAttackCheckBoundaryManagerStatus(GObj* manager) {
    const AttackCheckBoundaryManager* m = managerOf(manager);
    return m ? m->last_status : 0;
}

void SetAttackCheckBoundaryAttribute(GObj* sphere, uint32_t attribute) {
    if (AttackCheckBoundary* s = sphereOf(sphere)) s->attr = attribute;
}

// The live scale comes before the stored radius, so a sphere rescaled after its creation reports
// its present size.
float GetAttackCheckBoundaryRadius(GObj* sphere) {
    const DObj* d = sphere ? sphere->d.dobj : nullptr;
    if (d && d->rts) return d->rts->scale[0];
    const AttackCheckBoundary* s = sphereOf(sphere);
    return s ? s->radius : 0.0f;
}
