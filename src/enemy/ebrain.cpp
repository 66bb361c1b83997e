// The ebrain: the 32 brain slots, the per-frame distances and chase-candidate lists, the target
// query with its messages and mode rules, the generator lookups, the ebrain decision of one enemy
// and the brain-mode requests.
#include "src/enemy/ebrain.hpp"

#include "qr_ids.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/enemy/enemy_act_local.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/stage_table.hpp"

#include <cstdio>

using namespace enemyact;

// Keeps one record for each enemy and decides whom that enemy goes after. Once a frame
// eBrainProcess measures the distances and rebuilds two sorted lists of the idle slots.
// eBrainGetTarget then takes one slot, applies its pending message, walks the mode rules against
// those lists and returns the slot with its target. CheckEnemyBrainMode puts that query behind the
// tests for an enemy that cannot think now. Mode changes of a live slot go through switchTo, which
// keeps the two chase counts in step with the modes.
EBrainStatus eBrainStatus[kEBrainSlots];
EBrainStatus* eBrainStatusBoyChaseCandidacy[kEBrainSlots];
EBrainStatus* eBrainStatusGirlChaseCandidacy[kEBrainSlots];
int32_t eBrainStatusBoyChaseCandidacyCnt, eBrainStatusGirlChaseCandidacyCnt;
int32_t eBrainBoyChaseCount, eBrainGirlChaseCount;
GObj* capture_girl;
int32_t boy_wait_f;

namespace {

constexpr float kNear2 = 250000.0f; // 500 units squared

GObj* boy() {
    return exists(boyGObj) ? boyGObj : nullptr;
}
GObj* girl() {
    return exists(girlGObj) ? girlGObj : nullptr;
}

// Null is refused first because a free slot also holds a null gop and would match it.
EBrainStatus* slotOf(GObj* gop) {
    if (!gop) return nullptr;
    for (EBrainStatus& s : eBrainStatus)
        if (s.gop == gop) return &s;
    return nullptr;
}

int32_t* countOf(int mode) {
    if (mode == EBRAIN_MODE_BOY_CHASE) return &eBrainBoyChaseCount;
    if (mode == EBRAIN_MODE_GIRL_CHASE) return &eBrainGirlChaseCount;
    return nullptr;
}

// Leaves the old mode's count and enters the new one's.
void switchTo(EBrainStatus& s, int mode) {
    // Must run before s.mode is overwritten, since the old mode picks the count. Entering the mode
    // it already has takes one off and puts one back, so the count stays right.
    if (int32_t* c = countOf(s.mode)) --*c;
    // Only a real entry restarts the timer; a repeated chase message leaves the time already spent
    // on the boy.
    if (mode == EBRAIN_MODE_BOY_CHASE && s.mode != EBRAIN_MODE_BOY_CHASE) s.boy_chase_timer = 0;
    s.mode = int16_t(mode);
    if (int32_t* c = countOf(mode)) ++*c;
}

// The view test of the brain: an ENEMY1 looker sees any target that exists.
bool seen(GObj* gop, GObj* target) {
    if (!target) return false;
    alignas(16) float p[4];
    root(target, p);
    return ACTCheckViewCl(gop, target, p, 180, 100.0f) != 0;
}

// Insertion from the end: larger keys move up one place until the new one fits, so 250 put into
// 100, 400 gives 100, 250, 400. Equal keys keep slot order. The list cannot outgrow its 32 entries
// because the counts restart each frame and a slot enters a list once.
void insertSorted(EBrainStatus** list, int32_t& n, EBrainStatus* s, float EBrainStatus::*key) {
    int i = n;
    while (i > 0 && list[i - 1]->*key > s->*key) {
        list[i] = list[i - 1];
        i--;
    }
    list[i] = s;
    n++;
}

// The slot's place in a list: the number of non-empty entries before it, -1 when absent.
int placeIn(EBrainStatus** list, int n, const EBrainStatus* s, int* index) {
    int before = 0;
    for (int i = 0; i < n; i++) {
        if (list[i] == s) {
            *index = i;
            return before;
        }
        // Blanked entries are enemies that began a chase since the lists were built. They are
        // already in the chase counts, so counting them here would count them twice. In a list A,
        // empty, C the entry C has index 2 but place 1.
        if (list[i]) before++;
    }
    return -1;
}

// One mode rule; true when it switched the mode.
bool applyRule(EBrainStatus& s) {
    GObj* b = boy();
    GObj* g = girl();
    switch (s.mode) {
        case EBRAIN_MODE_IDLE: {
            int bi = -1, gi = -1;
            const int bp = placeIn(eBrainStatusBoyChaseCandidacy, eBrainStatusBoyChaseCandidacyCnt, &s, &bi);
            const int gp =
                placeIn(eBrainStatusGirlChaseCandidacy, eBrainStatusGirlChaseCandidacyCnt, &s, &gi);
            // The enemies ahead in the list plus those already chasing must leave room: place 2
            // with 30 chasers makes 32 and is refused.
            const bool forBoy = bp >= 0 && bp + eBrainBoyChaseCount < kEBrainSlots;
            const bool forGirl = gp >= 0 && gp + eBrainGirlChaseCount < kEBrainSlots;
            // With both open the nearer one is tried first, and a tie goes to the girl. With one
            // open the order does not matter, as the loop skips the closed one.
            const bool boyFirst = !(forBoy && forGirl) || s.dist_boy < s.dist_girl;
            for (int k = 0; k < 2; k++) {
                const bool tryBoy = (k == 0) == boyFirst;
                if (tryBoy ? !forBoy : !forGirl) continue;
                if (!seen(s.gop, tryBoy ? b : g)) continue;
                switchTo(s, tryBoy ? EBRAIN_MODE_BOY_CHASE : EBRAIN_MODE_GIRL_CHASE);
                // The entries are blanked and not removed, so the order of the others holds. Both
                // lists are cleared because the enemy no longer waits for either target.
                if (bi >= 0) eBrainStatusBoyChaseCandidacy[bi] = nullptr;
                if (gi >= 0) eBrainStatusGirlChaseCandidacy[gi] = nullptr;
                return true;
            }
            return false;
        }
        case EBRAIN_MODE_BOY_CHASE:
            s.target_gop = b;
            // After 181 counted frames on the boy the enemy may change to the girl, even if she is
            // somewhat farther. The margin is in squared units: with the boy at 300 units (90000)
            // she must be below 340000, about 583 units.
            if (s.boy_chase_timer >= 181 && s.dist_girl < s.dist_boy + kNear2 && seen(s.gop, g)) {
                switchTo(s, EBRAIN_MODE_GIRL_CHASE);
                return true;
            }
            return false;
        case EBRAIN_MODE_GIRL_CHASE: s.target_gop = g; return false;
        case EBRAIN_MODE_GIRL_SEARCH:
            if (seen(s.gop, g)) {
                switchTo(s, EBRAIN_MODE_GIRL_CHASE);
                return true;
            }
            return false;
        case EBRAIN_MODE_GIRL_TSURESARI:
            s.target_gop =
                isysGObjSearchFromObjLayoutID(eBrainGetTargetGeneratorFromLabel(int(s.gop->label)));
            return false;
        case EBRAIN_MODE_GIRL_BODYGUARD:
            s.target_gop = g;
            if (s.dist_boy < kNear2 && seen(s.gop, b)) {
                switchTo(s, EBRAIN_MODE_BOY_CHASE);
                return true;
            }
            // Nobody holds the girl any more, so there is no carrier to guard and the enemy turns
            // on the boy.
            if (!capture_girl) {
                switchTo(s, EBRAIN_MODE_BOY_CHASE);
                return true;
            }
            return false;
        case EBRAIN_MODE_GIRL_DRAGINTO: s.target_gop = nullptr; return false;
        case EBRAIN_MODE_BOY_WAIT:
            s.target_gop = b;
            // Returns false even after the switch, so this query still hands out the boy as target
            // and the idle rule first runs on the next one.
            if (!boy_wait_f) switchTo(s, EBRAIN_MODE_IDLE);
            return false;
        default: return false;
    }
}

} // namespace

void eBrainInit() {
    for (EBrainStatus& s : eBrainStatus) s = EBrainStatus{};
    eBrainStatusBoyChaseCandidacyCnt = eBrainStatusGirlChaseCandidacyCnt = 0;
    eBrainBoyChaseCount = eBrainGirlChaseCount = 0;
    capture_girl = nullptr;
    boy_wait_f = 0;
}

// Takes the first free slot and starts it idle. Call it once per object, as it does not look for a
// slot the object already has. With all 32 in use it prints a message and returns null.
EBrainStatus* eBrainStatusSet(GObj* gop, int kind) {
    if (kind != OBJKIND_ENEMY1 || !gop) return nullptr;
    for (EBrainStatus& s : eBrainStatus) {
        if (s.gop) continue;
        s = EBrainStatus{};
        s.gop = gop;
        s.mode = EBRAIN_MODE_IDLE;
        return &s;
    }
    std::printf("eBrainStatusSet: ebrain area over\n");
    return nullptr;
}

void eBrainProcess() {
    // Emptied before the early return, so that no old candidates remain when both the boy and the
    // girl are gone.
    eBrainStatusBoyChaseCandidacyCnt = eBrainStatusGirlChaseCandidacyCnt = 0;
    GObj* b = boy();
    GObj* g = girl();
    alignas(16) float bp[4] = {}, gp[4] = {};
    if (b) {
        boy_wait_f = IsBoyStatus_EnemyMustWait() ? 1 : 0;
        root(b, bp);
    }
    if (g) root(g, gp);
    if (!b && !g) return;
    for (EBrainStatus& s : eBrainStatus) {
        if (!s.gop) continue;
        alignas(16) float p[4];
        root(s.gop, p);
        s.dist_boy = dist2(p, bp);
        s.dist_girl = dist2(p, gp);
        if (s.mode == EBRAIN_MODE_IDLE) {
            if (b)
                insertSorted(eBrainStatusBoyChaseCandidacy, eBrainStatusBoyChaseCandidacyCnt, &s,
                             &EBrainStatus::dist_boy);
            if (g)
                insertSorted(eBrainStatusGirlChaseCandidacy, eBrainStatusGirlChaseCandidacyCnt, &s,
                             &EBrainStatus::dist_girl);
        }
        // Counted here and not in the query, so the timer measures frames however often an enemy
        // asks.
        if (s.mode == EBRAIN_MODE_BOY_CHASE) s.boy_chase_timer++;
    }
}

// The order matters: message, boy's wait, rules, then the check on who holds the girl. Returns
// null for an object without a slot.
EBrainStatus* eBrainGetTarget(GObj* gop) {
    EBrainStatus* s = slotOf(gop);
    if (!s) return nullptr;
    switch (s->mes) {
        case EBRAIN_MES_BOY_CHASE:
        case EBRAIN_MES_DAMEGE: switchTo(*s, EBRAIN_MODE_BOY_CHASE); break;
        case EBRAIN_MES_GIRL_CHASE: switchTo(*s, EBRAIN_MODE_GIRL_CHASE); break;
        case EBRAIN_MES_GIRL_BODYGUARD: switchTo(*s, EBRAIN_MODE_GIRL_BODYGUARD); break;
        // Idle is only a stop on the way: the rules below can pick a new target in this same call.
        case EBRAIN_MES_INTERCEPT: switchTo(*s, EBRAIN_MODE_IDLE); break;
        case EBRAIN_MES_BOY_DAMAGE:
            if (girl()) switchTo(*s, EBRAIN_MODE_GIRL_SEARCH);
            break;
        case EBRAIN_MES_TOUCH_GIRL: switchTo(*s, EBRAIN_MODE_GIRL_TSURESARI); break;
        default: break;
    }
    // Cleared after use, so a message acts on one query only.
    s->mes = EBRAIN_MES_NULL;
    if (boy_wait_f && s->mode == EBRAIN_MODE_BOY_CHASE) switchTo(*s, EBRAIN_MODE_BOY_WAIT);
    // Every rule switches forward to a mode whose rule then holds: the walk ends within the modes.
    for (int i = 0; i < EBRAIN_MODE_N && applyRule(*s); i++) {
    }
    // Done after the rules, so the chase rule has already set the girl as target; the guard rule
    // itself first runs on the next query.
    if (capture_girl && capture_girl != gop && s->mode == EBRAIN_MODE_GIRL_CHASE)
        switchTo(*s, EBRAIN_MODE_GIRL_BODYGUARD);
    return s;
}

void eBrainSendMes(GObj* gop, int mes) {
    EBrainStatus* s = slotOf(gop);
    if (!s) return;
    // Holds one message: a second one sent before the next query replaces the first. The capture
    // and death effects below do not wait for that query.
    s->mes = mes;
    if (mes == EBRAIN_MES_CAPT_GIRL) capture_girl = gop;
    if ((mes == EBRAIN_MES_INTERCEPT || mes == EBRAIN_MES_DAMEGE) && capture_girl == gop)
        capture_girl = nullptr;
    if (mes == EBRAIN_MES_DEATH) {
        if (capture_girl == gop) capture_girl = nullptr;
        // No rule leads out of the dead mode. A later message does, such as the intercept sent by
        // actEnemyRestart.
        switchTo(*s, EBRAIN_MODE_DEAD);
    }
}

// Ranges include their first row and exclude their end: 10 to 20 holds label 19 but not 20. Row 0
// is skipped, so 0 can mean no stage.
int GetStageFromLabel(int label) {
    for (int st = 1; st < kStageDataRows; st++) {
        const StageData& d = stageData[size_t(st)];
        if (label >= d.objrange[0] && label < d.objrange[1]) return st;
    }
    return 0;
}

// The label plays no part; the stage alone decides. The first generator row with a priority wins
// at once, otherwise the first generator row found is used.
int eBrainGetTargetGeneratorFromLabelStage(int, int stage) {
    if (stage <= 0 || stage >= kStageDataRows) debug_assertMessage("src/ebrain", __LINE__, "UseStageNo>0");
    const StageData& d = stageData[size_t(stage)];
    int first = 0;
    for (int row = d.objrange[0]; row < d.objrange[1]; row++) {
        const ObjLayout* l = objLayoutRow(row);
        if (!l || l->obj_kind != OBJKIND_GENERATOR) continue;
        if (l->generator_priority) return row;
        if (!first) first = row;
    }
    if (first <= 0) debug_assertMessage("src/ebrain", __LINE__, "GeneratorLabel>0");
    return first;
}

// A mother generator set for this enemy comes before the search of its stage.
int eBrainGetTargetGeneratorFromLabel(int enemy_label) {
    if (const int mother = GetMotherGenerator(enemy_label); mother > 0) return mother;
    return eBrainGetTargetGeneratorFromLabelStage(enemy_label, GetStageFromLabel(enemy_label));
}

void CheckEnemyBrainMode(GObj* gop, int* mode, GObj** target_gop) {
    *target_gop = nullptr;
    ActWork* w = actWork(gop);
    if (!w) {
        *mode = -1;
        return;
    }
    const MotionKind* k = currentMotion(gop);
    const ObjLayout* l = layoutOf(gop);
    static constexpr int kDisturbed[] = {ACTMODE_FALLDAMAGE, ACTMODE_GUARD, ACTMODE_DAMAGE, ACTMODE_DOWN,
                                         ACTMODE_DEAD,       ACTMODE_NEST,  ACTMODE_PLAY};
    bool disturbed = false;
    for (int m : kDisturbed) disturbed = disturbed || w->mode == uint32_t(m);
    // The ebrain is not asked while the enemy is disturbed, so its message stays pending. A carry
    // does not disturb when the current motion allows it, and an object without a layout row
    // passes the row test.
    if ((w->becarry_gobj && !(k && k->enableCarry)) || !w->brain_exec_f || (l && (l->dead || !l->rock)) ||
        disturbed) {
        *mode = -1;
        return;
    }
    if (w->brain.fail) {
        // Cleared when read, so one failed carry is reported once.
        w->brain.fail = 0;
        *mode = -2;
        return;
    }
    EBrainStatus* s = eBrainGetTarget(gop);
    *mode = s ? int(s->mode) : int(EBRAIN_MODE_IDLE);
    if (s) *target_gop = s->target_gop;
}
