// The remaining shared actions: CORNERED, LOOKAROUND, ONE, SOFA with its wake-up, the lighting
// actions CATCHFIRE, CATCHFIRE_BOMB and PUTFIRE, and BECARRY (carried by another actor).
#include "src/actor/boy_local.hpp"

#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/matrix.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_steer.hpp"
#include "src/motion/motion_table.hpp"
#include "src/object/torch.hpp"
#include "src/object/weapon.hpp"

#include <cmath>
#include <cstdio>

namespace {

// Runs a set of short actor actions as endless loops: the entry work is done once, then each pass
// posts a mail, a status or a count and waits a frame, so a mode ends from outside its loop. The
// lighting actions share one helper and differ in the direction and the torch they hand it. The
// carried action follows another actor, matching its motion through the pair table and making up
// the distance in small steps. State that must outlast a run lives in the act work.
void self(GObj* gop, int mail) {
    ACTSendMailCorrect(gop, uint32_t(mail));
}

void postForever(GObj* gop, int mail) {
    for (;;) {
        self(gop, mail);
        _ACTWait(1);
    }
}

void face(GObj* gop, const float* dir) {
    // The direction is flattened to x and z, and a vector with neither leaves the current facing
    // as it is.
    alignas(16) float d[4] = {dir[0], 0.0f, dir[2], 0.0f};
    if (d[0] != 0.0f || d[2] != 0.0f) SetMotionDirection(gop, d);
}

int motionKindOf(GObj* gop) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    return d && d->animation.stateInfo.tStart >= 0 ? d->animation.stateInfo.motionKind : -1;
}

int programRow(const GObj* gop) {
    if (gop == boyGObj) return MOTORI_SCP_BOY;
    if (gop == girlGObj) return MOTORI_SCP_GIRL;
    return MOTORI_SCP_ENEMY;
}

enum LightTarget { kWielded, kCatchTarget, kPutTarget };

// Faces the torch and lights it in the first frame of the motion's first window, once.
void lightOnce(GObj* gop, const float* orient, LightTarget what) {
    // The callers pass a null orient when there is no act work, so this test has to stay ahead of
    // face, which reads it.
    ActWork* w = actWork(gop);
    if (!w) _ACTWait(0);
    face(gop, orient);
    bool lit = false;
    for (;;) {
        if (!lit && GetMotionFrameFlag1(gop)) {
            lit = true;
            if (what == kWielded) {
                if (w->weapon_gobj) LightTorchOnOfWeapon(w->weapon_gobj);
            } else if (GObj* t =
                           what == kCatchTarget ? w->oriinfo.target_catchfire : w->oriinfo.target_putfire) {
                LightTorchOn(t);
            }
        }
        self(gop, INTR_MOT_STAND);
        _ACTWait(1);
    }
}

} // namespace

void actCommonCornered(GObj* gop) {
    alignas(16) float f[4];
    actCurrentOrient(gop, f);
    // Turns about: a facing of (0, 0, 1) becomes (0, 0, -1).
    f[0] = -f[0], f[2] = -f[2];
    face(gop, f);
    for (;;) {
        _ACTCharStatus_Set(gop, 1, 0.0f, nullptr);
        _ACTWait(1);
    }
}

void actCommonLookaround(GObj* gop) {
    postForever(gop, INTR_MOT_STAND);
}

void actCommonOne(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) _ACTWait(0);
    // The guard time is restarted at entry only and counts frames: at 30 frames a second, 5 * 30
    // gives 150.
    if (w->last_intr == uint32_t(INTR_SOUND_ONEACTION) && w->sound.reactionGuardFlag)
        w->sound.reactionGuardTimer = int16_t(5 * sysFrameRate());
    if constexpr (!kLater) {
        const int stage = motionStageNumber ? motionStageNumber() : -1;
        if ((stage == STAGE_BREL_QUEEN || debug_new_queen_battle) &&
            w->last_intr == uint32_t(INTR_MOT_ATTACK_FAIL))
            if (GObj* barrier = isysGObjSearchFromObjKindID_begin(OBJKIND_QUEEN_BARRIER))
                iosOmSendMail(barrier, IOS_OM_MAIL_ATTACK_HIT, gop);
    }
    postForever(gop, INTR_MOT_STAND);
}

void actCommonSofa(GObj* gop) {
    ActWork* w = actWork(gop);
    CharacterExtInfo* e = w ? w->character_extinfo : nullptr;
    if (!e) _ACTWait(0);
    SetDirectRootPosition(gop, w->oriinfo.sofa_position);
    w->sofa_gobj = w->oriinfo.target_sofa;
    e->sofa.sleep_timer = e->sofa.girl_sofa_timer_main = e->sofa.girl_sofa_timer_sleep = 0;
    for (;;) {
        // The test comes before the count, so with a limit of 100 the first sleep mail goes out on
        // pass 102, when the timer is 101. It repeats each frame until the timer is reset or the
        // mode ends.
        if (e->sofa.sleep_timer > e->sofa.sleep_time_max) self(gop, INTR_MOT_SOFASLEEP);
        e->sofa.sleep_timer++;
        _ACTWait(1);
    }
}

void funcCommonSofaWakeup(GObj* gop, uint32_t, GObj*) {
    ActWork* w = actWork(gop);
    // Zeroing the timer restarts the count in actCommonSofa without placing the actor again.
    if (w && w->character_extinfo) w->character_extinfo->sofa.sleep_timer = 0;
}

void actCommonCatchFire(GObj* gop) {
    ActWork* w = actWork(gop);
    lightOnce(gop, w ? w->oriinfo.catchfire_orient : nullptr, kWielded);
}

void actCommonCatchFireBomb(GObj* gop) {
    ActWork* w = actWork(gop);
    lightOnce(gop, w ? w->oriinfo.catchfire_orient : nullptr, kCatchTarget);
}

void actCommonPutFire(GObj* gop) {
    ActWork* w = actWork(gop);
    lightOnce(gop, w ? w->oriinfo.putfire_orient : nullptr, kPutTarget);
}

// The first row with this master wins, and -1 tells actCommonBecarry that the motion has no
// partner.
int pairMotionSlave(int master) {
    for (const PairMotion& p : pairMotion)
        if (p.master == master) return p.slave;
    return -1;
}

void actCommonBecarry(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) _ACTWait(0);
    // The carrier: the kidnap records it as the carried one's carrym_gobj.
    GObj* carrier = w->becarry_gobj ? w->becarry_gobj : w->carrym_gobj;
    w->pairerror_f = 0;
    int n = 0;
    if (isysGObjInUse(carrier)) {
        alignas(16) float a[4], b[4];
        GetRootPosition(gop, a);
        GetRootPosition(carrier, b);
        const float h = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[2] - b[2]) * (a[2] - b[2]));
        // Counts the steps of 5 units between the horizontal distance and 50, dropping the
        // remainder: 80 apart gives -30 / 5 = -6, so n is 6, and 48 apart gives 0.
        n = std::abs(int((50.0f - h) / 5.0f));
    }
    _ACTWait(1);
    // motionKindOf gives -1 for no motion, so -2 makes the first pass count as a change.
    int last = -2;
    for (;;) {
        _ACTCharStatus_Set(gop, 7, 0.0f, nullptr);
        if (isysGObjInUse(carrier)) {
            const int master = motionKindOf(carrier);
            if (master != last) {
                last = master;
                const int slave = pairMotionSlave(master);
                if (slave >= 0) {
                    const int row = programRow(gop);
                    // The row is shared by the actors of its kind, so it names the slave motion
                    // for this one request and goes back to MOTION_KEEP straight after; left set,
                    // it would bear on later requests through the same row.
                    ControlMotionOrient(row, slave);
                    w->last_msi = SetMotionRequest(gop, MOTORI_TO_PROGRAM, &w->oriinfo.motColInfo_default);
                    ControlMotionOrient(row, MOTION_KEEP);
                } else {
                    w->pairerror_f = 1;
                }
            }
            const int mine = motionKindOf(gop);
            // Steps are spent only while a carry-walk motion plays, and at most n of them over the
            // whole action.
            if ((mine == MOT_GIRL_BECARRY_WALK || mine == MOT_GIRL_BECARRY_WALK2) && n > 0) {
                n--;
                alignas(16) float a[4], b[4], d[4];
                GetRootPosition(gop, a);
                GetRootPosition(carrier, b);
                actFlatDirection(d, a, b);
                SetMotionDirection(carrier, d);
                for (int i = 0; i < 3; i += 2) a[i] += d[i] * 5.0f;
                SetDirectRootPosition(gop, a);
            }
            if (debug_font_flag) {
                const MotionKind* g = boyCurrentMotion(gop);
                const MotionKind* c = boyCurrentMotion(carrier);
                const ActWork* cw = actWork(carrier);
                std::printf("[%s]\n", g ? g->debugname : "-");
                std::printf("[%s]\n", c ? c->debugname : "-");
                std::printf("[%s]\n", cw ? actModeRow(cw->mode).debugname : "-");
            }
        }
        _ACTWait(1);
    }
}
