// The spider creature's brain (kind AP1): the act start, the mails, the brain process with its
// measurements of the boy and the host and one AI function per AI mode, sleep and wake.
#include "src/object/spider.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/particle.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kDeathEffect = 12, kStoneEffect = 49;
constexpr int kHitVibration = 17;
constexpr int kHitSound = kLater ? 105 : 86;

// Indexed by AP1AIMode from 0 to 5, like aiName and aiFunc below; a new mode needs an entry in
// each.
constexpr const char* kAILabel[] = {"ST", "WA", "JM", "AT", "DE", "SL"};
constexpr const char* aiName[] = {"AP1AI_STAND\n",  "AP1AI_WALK\n", "AP1AI_JUMP\n",
                                  "AP1AI_ATTACK\n", "AP1AI_DEAD\n", "AP1AI_SLEEP\n"};

// The measurements of one brain step (valid only within it).
alignas(16) float myPos[4];
// There is one set for all creatures. ap1BrainStep refills it before the AI function runs, and
// nothing may read it after an _ACTWait, when another creature's values can be in it.
alignas(16) float tgtDiff[4], tgtDir[4], tgtDiffXZ[4], tgtDirXZ[4];
float tgtDist;
int myAngleOnTgt, tgtXZAngle, tgtRevXZAngle;
alignas(16) float hostDiff[4], hostDir[4], hostDiffXZ[4], hostDirXZ[4];
float hostDist;
int hostXZAngle;

int16_t wrap16(int a) {
    // Brings a sum back into one turn: 40000 becomes -25536, the same direction the short way
    // round.
    return int16_t(uint16_t(unsigned(a)));
}
int clampAngle(int a, int lim) {
    // Limits how far one step may turn: 2048 is 11.25 degrees, 4096 is 22.5.
    return a > lim ? lim : (a < -lim ? -lim : a);
}
float len3(const float* a) {
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}
void unitOf(float* out, const float* a) {
    const float l = len3(a);
    for (int i = 0; i < 3; i++) out[i] = l > 0.0f ? a[i] / l : 0.0f;
    out[3] = 0.0f;
}
// The angle (16-bit) that turns the creature's facing to a local direction (x over z).
int localAngle(const float m[4][4], const float* dir, float* local) {
    // Projects onto the creature's own x and z axes, so the angle is right on a wall or ceiling
    // too. Straight ahead gives 0 and along +x gives 16384. A target directly above or below gives
    // 0, no turn.
    float l[4] = {dir[0] * m[0][0] + dir[1] * m[0][1] + dir[2] * m[0][2], 0.0f,
                  dir[0] * m[2][0] + dir[1] * m[2][1] + dir[2] * m[2][2], 0.0f};
    unitOf(l, l);
    std::memcpy(local, l, sizeof l);
    if (l[0] == 0.0f && l[2] == 0.0f) return 0;
    return wrap16(int(std::lround(std::atan2(l[0], l[2]) * 32768.0 / M_PI)));
}

void measureOne(GObj* who, const float m[4][4], float* diff, float* dir, float* diffXZ, float* dirXZ,
                float* dist, int* xzAngle) {
    float p[4];
    GetRootPosition(who, p);
    // Aims at a height set by the target's own offset and 10 further up, not at its root.
    p[1] += who->d.dobj->animation.geoInfo.rootHeightOffset - 10.0f;
    for (int i = 0; i < 3; i++) diff[i] = p[i] - myPos[i];
    diff[3] = 0.0f;
    *dist = len3(diff);
    unitOf(dir, diff);
    // diffXZ is flat in the world, while dirXZ and the angle lie in the creature's plane. On a
    // wall the two differ.
    std::memcpy(diffXZ, diff, 4 * sizeof(float));
    diffXZ[1] = 0.0f;
    *xzAngle = localAngle(m, dir, dirXZ);
}

// Measures the boy and the host; false without a boy (the mode is kept then).
bool measure(GObj* gop) {
    ActWork* w = actWork(gop);
    GObj* boy = boyGObj && boyGObj->d.dobj ? boyGObj : nullptr;
    if (!boy) return false;
    GetRootPosition(gop, myPos);
    float m[4][4];
    GetRootMatrix(gop, m);
    measureOne(boy, m, tgtDiff, tgtDir, tgtDiffXZ, tgtDirXZ, &tgtDist, &tgtXZAngle);
    // The heading straight away from the boy: 10000 becomes -22768.
    tgtRevXZAngle = wrap16(tgtXZAngle - 32768);
    // The boy's facing against the direction from him to the creature.
    float face[4];
    GetRootOrient(face, boy);
    const float back[2] = {-tgtDiffXZ[0], -tgtDiffXZ[2]};
    const float bl = std::sqrt(back[0] * back[0] + back[1] * back[1]);
    // With the boy directly above or below there is no horizontal direction; 1 then counts as the
    // boy looking at the creature.
    float c = bl > 0.0f ? (face[0] * back[0] + face[2] * back[1]) / bl : 1.0f;
    c = std::fmax(-1.0f, std::fmin(1.0f, c));
    myAngleOnTgt = std::abs(int(GetTableArcCos(c)));
    // Without a usable host the boy stands in for it, so hostDist then equals tgtDist.
    GObj* host = w->look_target_gop && w->look_target_gop->d.dobj ? w->look_target_gop : boy;
    measureOne(host, m, hostDiff, hostDir, hostDiffXZ, hostDirXZ, &hostDist, &hostXZAngle);
    return true;
}

bool faced() {
    // Less than a quarter turn: the creature is somewhere in the front half of the boy's view.
    return myAngleOnTgt < 16384;
}

int walkReq(GObj* gop, int refused) {
    // The AI mode changes only if the body accepted the request, which keeps the two state
    // machines in step.
    return AP1MotReq(gop, AP1MODE_WALK) ? AP1AI_WALK : refused;
}
int standReq(GObj* gop) {
    return AP1MotReq(gop, AP1MODE_STAND) ? AP1AI_STAND : AP1AI_KEEP;
}

int standAI(GObj* gop) {
    ActWork* w = actWork(gop);
    int a = tgtXZAngle;
    if (!w->is_brain_sleep) {
        bool refused = false;
        if (tgtDist < 500.0f) {
            if (w->look_target_level || hostDist > 100.0f) {
                if (AP1MotReq(gop, AP1MODE_WALK)) return AP1AI_WALK;
                // Keeps the priority branch below from being taken after the body has already
                // declined to walk in this step.
                refused = true;
            } else if (faced() && tgtDist > 300.0f) {
                // Between 300 and 500 from a boy who faces it, a creature near its host holds its
                // place and turns to watch him.
                AP1Turn(gop, clampAngle(tgtXZAngle, 4096));
                return AP1AI_KEEP;
            } else {
                if (AP1MotReq(gop, AP1MODE_WALK)) return AP1AI_WALK;
                refused = true;
            }
        }
        if (w->look_target_level && !refused) {
            a = hostXZAngle;
            // A host with priority is followed to within 50, an ordinary one to within 100. This
            // applies however far away the boy is.
            if (hostDist >= 50.0f) return walkReq(gop, AP1AI_KEEP);
        } else {
            if (hostDist >= 100.0f) return walkReq(gop, AP1AI_KEEP);
            a = tgtXZAngle;
        }
    }
    // Reached when the brain sleeps or the host is close enough: the creature stays put and turns
    // slowly.
    AP1Turn(gop, clampAngle(a, 2048));
    return AP1AI_KEEP;
}

int walkAI(GObj* gop) {
    ActWork* w = actWork(gop);
    AP1ExtGeo* e = ap1ExtGeo(gop);
    if (w->is_brain_sleep) return standReq(gop);
    // A creature that cannot attack reacts to any near boy, one that can only to a boy who faces
    // it. It turns away until 31 steps have passed on mode_timer, then faces him and leaps.
    if (tgtDist < 300.0f && (!w->intr_mask || faced())) {
        if (w->mode_timer >= 31) {
            AP1Turn(gop, tgtXZAngle);
            if (AP1JumpReq(gop, AP1MODE_ROLLING, w->ori)) {
                w->mode_timer = 0;
                return AP1AI_JUMP;
            }
        } else {
            AP1Turn(gop, clampAngle(tgtRevXZAngle, 12288));
        }
        return AP1AI_KEEP;
    }
    // An attack needs the boy's back, since a facing boy within 300 was handled above. He must
    // also be within 150 and less than 45 degrees off the heading.
    if (w->intr_mask && std::abs(tgtXZAngle) < 8192 && tgtDist < 150.0f) {
        AP1Turn(gop, clampAngle(tgtXZAngle, 4096));
        if (AP1MotReq(gop, AP1MODE_ATTACK)) return AP1AI_ATTACK;
    }
    const float* diffs[2] = {tgtDiff, hostDiff};
    const float* diffsXZ[2] = {tgtDiffXZ, hostDiffXZ};
    for (int i = 0; i < 2; i++) {
        const float* xz = diffsXZ[i];
        // y points down, so a positive difference means the target is over 100 below. It must also
        // be within 100 horizontally, 10000 being the square of that.
        if (diffs[i][1] > 100.0f && xz[0] * xz[0] + xz[2] * xz[2] < 10000.0f && e &&
            AP1JumpReq(gop, AP1MODE_ROLLING, vVel)) {
            w->mode_timer = 0;
            return AP1AI_JUMP;
        }
    }
    if (w->look_target_level) {
        AP1Turn(gop, clampAngle(hostXZAngle, 4096));
        if (hostDist < 50.0f) return standReq(gop);
        return walkReq(gop, AP1AI_KEEP);
    }
    if (hostDist < 100.0f) {
        const int r = standReq(gop);
        if (r != AP1AI_KEEP) return r;
    }
    // Both angles were measured at the start of the step, so the turns simply add up: a small one
    // towards the boy, then one towards the host.
    if (w->intr_mask && tgtDist < 300.0f) AP1Turn(gop, clampAngle(tgtXZAngle, 512));
    AP1Turn(gop, clampAngle(hostXZAngle, 512));
    return walkReq(gop, AP1AI_KEEP);
}

int jumpAI(GObj* gop) {
    // The body refuses to stand while it is rolling, so this keeps the jump mode until the landing
    // has set the body back to stand.
    return standReq(gop);
}
int attackAI(GObj* gop) {
    // Waits in the same way: the request passes once attackMot has finished rearing and released
    // the body.
    return standReq(gop);
}

using AIFunc = int (*)(GObj*);
// Dead and asleep have no function. ap1BrainStep skips them, so leaving sleep takes an outside
// call such as WakeUpAP1.
constexpr AIFunc aiFunc[] = {standAI, walkAI, jumpAI, attackAI, nullptr, nullptr};

void die(GObj* gop, int effect) {
    ActWork* w = actWork(gop);
    if (w) {
        w->mode = AP1AI_DEAD;
        w->act_active_f = 0;
        w->hitinfo.invincible = 1;
    }
    // A negative effect number means a death without particles.
    if (effect >= 0) {
        float p[4], q[4];
        GetRootPosition(gop, p);
        GetRootQuaternion(gop, q);
        SetParticleEffect(effect, p, q);
    }
    // Forced, because a creature in mid-fall or attack would refuse an ordinary request and live
    // on.
    AP1MotReqForce(gop, AP1MODE_CLUSHDEAD);
}

} // namespace

void actAP1Start(GObj* gop) {
    ActWork* w = actInitialize(gop);
    if (!w) return;
    actInitialize_ext_charcter(gop);
    w->look_target_level = 0;
    // The creature starts asleep, inactive and invincible; WakeUpAP1 reverses all three.
    w->mode = AP1AI_SLEEP;
    w->act_active_f = 0;
    w->look_target_gop = nullptr;
    w->hitinfo.invincible = 1;
    ACTGameView_Add(girlGObj, gop);
    _ACTWait(1);
    const SpiderDef_s& def = spiderDef[GetAP1SpecType(gop)];
    // walkAI passes ori as the local velocity of its leap, so each definition row sets its own
    // jump. w is 0 because it is a direction.
    for (int i = 0; i < 3; i++) w->ori[i] = def.swaySpeed[i];
    w->ori[3] = 0.0f;
    // The cast drops the fraction, so 1.0 allows attacks and 0.5 would not.
    w->intr_mask = uint32_t(def.enableAttack);
    actCreateSubThread(subAP1BrainMain, IOS_PRI_GOBJPROC_1);
    actCreateSubThread(subAP1Control, IOS_PRI_GOBJPROC_2);
    for (;;) _ACTWait(1);
}

void subAP1Control(GObj*) {
    for (;;) _ACTWait(1);
}

void AP1BeforeFunc(GObj* gop) {
    ActWork* w = actWork(gop);
    IOSOMMailQueue& q = gop->mq;
    // Without act work no mail is handled, but the queue is still emptied at the end. The second
    // bound keeps the index inside the mail array whatever the count says.
    for (int i = 0; w && i < q.current_count && i < IOSOM_MAIL_MAX; i++) {
        const uint32_t m = q.mail[i].msg;
        if (m == IOS_OM_MAIL_SLEEPBRAIN) {
            w->is_brain_sleep = 1;
        } else if (m == IOS_OM_MAIL_WAKEUPBRAIN) {
            w->is_brain_sleep = 0;
        } else if (m == IOS_OM_MAIL_ATTACK_HIT) {
            const bool alive = w->mode != AP1AI_DEAD;
            // In the later edition a hit on an already dead creature gives no second effect; the
            // vibration and the sound still follow.
            die(gop, !kLater || alive ? kDeathEffect : -1);
            if (boyPad) iosPadActRequest(boyPad, kHitVibration);
            if (AP1ExtGeo* e = ap1ExtGeo(gop)) e->vibration = kHitVibration;
            ExecuteSEPackage(gop, kHitSound);
        } else if (m == uint32_t(INTR_SYSTEM_DIE)) {
            die(gop, kDeathEffect);
        } else if (m == uint32_t(INTR_MOT_INSTDEAD)) {
            std::printf(" - 強制死亡受理\n");
            die(gop, kLater ? -1 : kDeathEffect);
        } else if (kLater && m == IOS_OM_MAIL_LANDING_TO_WATER) {
            die(gop, kDeathEffect);
        } else if (kLater && m == IOS_OM_MAIL_GAMEOVER_STONIZE) {
            die(gop, kStoneEffect);
        }
    }
    q.current_count = 0;
}

int ap1BrainStep(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return 0;
    const bool measured = measure(gop);
    // Without a boy the measurements are stale, so the AI function is skipped and the mode stays
    // as it is.
    if (measured && w->mode < sizeof aiFunc / sizeof aiFunc[0] && aiFunc[w->mode]) {
        const int r = aiFunc[w->mode](gop);
        if (r != AP1AI_KEEP) w->mode = uint32_t(r);
    }
    if (w->mode == AP1AI_DEAD) return 0;
    if (CheckFloorAttribute(gop, 0x800) || CheckFloorAttribute(gop, 0x900)) {
        // Death goes through the mail queue, so AP1BeforeFunc handles this case like a request
        // from outside. The loop ends on a later step, once the mode is dead.
        iosOmSendMail(gop, uint32_t(INTR_MOT_INSTDEAD), gop);
        std::printf("強制死亡\n");
    }
    w->mode_timer++;
    return 1;
}

void subAP1BrainMain(GObj* gop) {
    if (ActWork* w = actWork(gop)) {
        w->mode = AP1AI_SLEEP;
        w->mode_timer = 0;
    }
    while (ap1BrainStep(gop)) _ACTWait(1);
    // After death the thread keeps yielding instead of returning.
    for (;;) _ACTWait(1);
}

void SleepAP1(GObj* gop) {
    if (ActWork* w = actWork(gop)) {
        w->mode = AP1AI_SLEEP;
        w->act_active_f = 0;
        w->hitinfo.invincible = 1;
    }
    AP1MotReqForce(gop, AP1MODE_SLEEP);
}

void WakeUpAP1(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    // Death is final: a dead creature is left alone, so the wake-up cannot undo the dead mode.
    if (w->mode == AP1AI_DEAD) {
        std::printf("既に死んでいるので起こしません\n");
        return;
    }
    // A creature whose model lacks a joint never wakes.
    if (const AP1ExtGeo* e = ap1ExtGeo(gop); !e || e->jointMissing) return;
    // Waking begins with a fall. The creature drops until rolling finds a surface, and jumpAI then
    // takes it to the stand.
    w->mode = AP1AI_JUMP;
    AP1MotReqForce(gop, AP1MODE_ROLLING);
    w->act_active_f = 1;
    w->hitinfo.invincible = 0;
    w->hitinfo.other = nullptr;
    if (AP1ExtGeo* e = ap1ExtGeo(gop)) e->dispFlag = 1;
}

void SetAP1DeadStatus(GObj* gop) {
    if (ActWork* w = actWork(gop)) {
        // The same state as die leaves, but without the particle effect.
        w->mode = AP1AI_DEAD;
        w->act_active_f = 0;
        w->hitinfo.invincible = 1;
    }
    AP1MotReqForce(gop, AP1MODE_CLUSHDEAD);
}

void SetAP1HostGObj(GObj* gop, GObj* host) {
    // Null is allowed: measure then uses the boy as the host.
    if (ActWork* w = actWork(gop)) w->look_target_gop = host;
}

void SetAP1PriorLevel(GObj* gop, int level) {
    // Any nonzero level puts the host first in standAI and walkAI, which then steer by
    // hostXZAngle.
    if (ActWork* w = actWork(gop)) w->look_target_level = level;
}

int IsActCharDead(GObj* gop) {
    const ActWork* w = actWork(gop);
    // Also true for a sleeping creature, because act_active_f is set only on waking.
    return !w || !w->act_active_f;
}

const char* GetAP1AIMode(GObj* gop) {
    const ActWork* w = actWork(gop);
    if (!w || w->mode > AP1AI_SLEEP) return "--";
    return kAILabel[w->mode];
}

void hitProc(GObj* gop) {
    AP1MotReqForce(gop, AP1MODE_CLUSHDEAD);
}

void hehehe(GObj* gop) {
    const ActWork* w = actWork(gop);
    if (w && w->mode <= AP1AI_SLEEP) std::fputs(aiName[w->mode], stdout);
}
