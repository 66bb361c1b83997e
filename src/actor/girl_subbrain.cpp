// The girl's sub-brains: one process per brain mode beside her brain, driving her through her
// virtual stick (Stick.d: 0 stand, 0.5 walk, 1.0 run; iori the direction), mails to herself, the
// look and status requests, and `recheck` of brain_val when they want a new assessment.
#include "src/actor/girl_brain.hpp"

#include "src/actor/act_way.hpp"
#include "src/actor/brain.hpp"
#include "src/actor/girl_local.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/enemy/enemy.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

// Steers the girl by looping one function per brain mode, each rewriting her stick and direction
// and then yielding with _ACTWait(1). The loops have no exit of their own, so a mode ends only
// when something outside stops it; they report back by setting brain_val.recheck. Attract,
// pulled-up and danger movement follow a path that ACTWayMove_Begin opens and ACTWayMove_Next
// advances into way_out, while escape keeps its own path in my_way. Targets, enemy lists and
// positions come from the shared brain_val and avoidval. The table is indexed by brain mode, so
// its order must match the mode numbering.
const GObjFunc subbrain_tbl[GBRAIN_MODE_N] = {
    subGirlBrain_Idle, subGirlBrain_Attract,  subGirlBrain_Escape,
    subGirlBrain_Hide, subGirlBrain_Hesitate, subGirlBrain_Becarry,
    subGirlBrain_Busy, subGirlBrain_Pulledup, subGirlBrain_DangerEnv,
};

bool girlBrainCorridorBlocked(const float* from, const float* to, int list);

namespace {

constexpr int32_t kOrientToSofa = 59; // "TO SOFA"

// A null work counts as not being in the mode. Callers rely on that: they pass the boy's work
// unchecked and read its fields only after this test has succeeded.
bool sbInMode(const ActWork* w, int mode) {
    return w && w->mode == uint32_t(mode);
}

// Returns the squared horizontal distance, ignoring height, so limits must be squared as well:
// 10000 stands for 100 units, 6400 for 80 and 900 for 30.
float sbSqFlat(const float* a, const float* b) {
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return dx * dx + dz * dz;
}

void sbCopy(float* d, const float* s) {
    std::memcpy(d, s, 4 * sizeof(float));
}

void sbStand(GObj* gop) {
    if (ActWork* w = actWork(gop)) w->Stick.d = 0.0f;
}

// Being noreturn, this also serves as a guard: code after a failed check that calls it may assume
// the check held. The stick is zeroed again on each pass, not just once.
[[noreturn]] void sbSleep(GObj* gop) {
    for (;;) {
        sbStand(gop);
        _ACTWait(1);
    }
}

// A wall test from a to b with a keep-away: true when neither wall clip reports a wall.
bool sbWallClear(const float* a, const float* b, float keep) {
    alignas(16) float clip[4];
    // The clipped position is thrown away here; only the hit result matters.
    return !ACTCheckCollis_WF(a, b, nullptr, keep, clip);
}

} // namespace

// ---- idle, becarry, hesitate, busy ------------------------------------------------------------

void subGirlBrain_Idle(GObj* gop) {
    sbSleep(gop);
}

void subGirlBrain_Becarry(GObj* gop) {
    sbSleep(gop);
}

void subGirlBrain_Hesitate(GObj* gop) {
    const int F = sysFrameRate();
    for (int i = 0;; i++) {
        sbStand(gop);
        // Asks twice a second: at a frame rate of 30 on counts 0, 15, 30 and so on. The F > 1 test
        // must come first, because F / 2 would be 0 for a rate of 1 and the modulo would divide by
        // zero.
        if (F > 1 && i % (F / 2) == 0) brain_val.recheck = 1;
        _ACTWait(1);
    }
}

void subGirlBrain_Busy(GObj* gop) {
    const int F = sysFrameRate();
    for (int i = 0;; i++) {
        sbStand(gop);
        // Entry 0 of the list is read only when the list holds at least one enemy.
        if (brain_val.new_n_enemy_a > 0) _ACTCharStatus_Set(gop, 0, 0.0f, brain_val.new_enemy_a[0].gop);
        // At a frame rate of 30, the request starts at count 31 if the view check on the boy
        // succeeds, and at count 61 whatever it says. After that it is repeated on every pass.
        if ((i > F && ACTGameView_Check(gop, boyGObj)) || i > 2 * F) brain_val.recheck = 1;
        _ACTWait(1);
    }
}

// ---- attract ------------------------------------------------------------------------------------

namespace {

enum : int32_t { ATTRMODE_DEF = 0, ATTRMODE_SOFA = 1, ATTRMODE_BOXESCAPE = 2 };
// The plan for one target. goal_dist and goal_dist_y are the horizontal and vertical arrival
// limits, a nonzero goal_action adds the mail-sending step after arrival, and goal_position_fix_f
// stops the goal from being refreshed from the target's position.
struct ATTRINFO_t {
    GObj* target_gop;
    alignas(16) float goal_position[4];
    int32_t goal_action, goal_mail;
    float goal_dist, goal_dist_y;
    uint8_t goal_position_fix_f;
};
const ATTRINFO_t initialAttractInfo_def = {nullptr, {0, 0, 0, 1}, 0, INTR_ATTRACT_STAND, 100.0f, 100.0f, 0};
// The sofa goal is pinned and has a tighter horizontal limit, 50 instead of 100. It is also the
// one template with an action, so arrival leads to GBRAIN_ATTRACT, where goal_mail is sent.
const ATTRINFO_t initialAttractInfo_sofa = {
    nullptr, {0, 0, 0, 1}, kOrientToSofa, INTR_MOT_GIRLREADYMOVE, 50.0f, 100.0f, 1};
const ATTRINFO_t initialAttractInfo_boxescape = {nullptr, {0, 0, 0, 1}, 0, INTR_ATTRACT_STAND,
                                                 100.0f,  70.0f,        0};

// A copy of the attract state for girlAttractStateName; -1 means there is no target being worked
// on.
int32_t girlAttractState = -1;

// Classifies the target and returns the sofa to use, or null. It is called again on every pass of
// the attract loop, because the boy sitting down or taking a box can change the mode while the
// target stays the same.
GObj* attractSofa(GObj* target, int* mode) {
    const ActWork* b = isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
    *mode = ATTRMODE_DEF;
    // When the boy is the target but is on a sofa, that sofa becomes the real goal. The mode test
    // also proves b is not null before it is read.
    if (target == boyGObj && sbInMode(b, ACTMODE_SOFA) && b->oriinfo.target_sofa) {
        *mode = ATTRMODE_SOFA;
        return b->oriinfo.target_sofa;
    }
    if (target && target->kind == OBJKIND_SOFA) {
        *mode = ATTRMODE_SOFA;
        return target;
    }
    const DObj* d = girlGObj ? girlGObj->d.dobj : nullptr;
    // Box escape applies when the girl's root object is parented to the very box the boy is using.
    if (sbInMode(b, ACTMODE_BOX) && b->box_gobj && d && d->parent.gObj == b->box_gobj)
        *mode = ATTRMODE_BOXESCAPE;
    return nullptr;
}

// Starts from the mode's template, which resets all fields, and then fills in target and goal. In
// box escape the boy replaces the requested target, whatever it was.
void attractPlan(GObj* gop, GObj* target, int mode, GObj* sofa, ATTRINFO_t& plan) {
    plan = mode == ATTRMODE_SOFA        ? initialAttractInfo_sofa
           : mode == ATTRMODE_BOXESCAPE ? initialAttractInfo_boxescape
                                        : initialAttractInfo_def;
    plan.target_gop = mode == ATTRMODE_BOXESCAPE ? boyGObj : target;
    ActWork* w = actWork(gop);
    if (mode == ATTRMODE_SOFA && sofa) {
        // Must run before the copies below, which take the sofa position from oriinfo.
        GetSofaPosition(gop, sofa);
        sbCopy(plan.goal_position, w->oriinfo.sofa_position);
        if (CharacterExtInfo* e = w->character_extinfo) {
            sbCopy(e->sofa.position, w->oriinfo.sofa_position);
            _GetRootObjectOrient(e->sofa.orient, sofa);
        }
    } else if (plan.target_gop) {
        GetRootProjectionPosOfGObj(plan.goal_position, plan.target_gop);
    }
}

} // namespace

const char* girlAttractStateName() {
    static const char* const kNames[] = {"IDLE",    "SEARCHWAY", "LOSTWAY",  "APPROACH", "GOAL",
                                         "ATTRACT", "LOOKONLY",  "ATTRLOOK", "FINISH"};
    // The upper bound keeps the index inside kNames, whose order has to follow the GBRAIN state
    // values up to GBRAIN_FINISH.
    if (brain_val.current_gmode != GBRAIN_MODE_ATTRACT || girlAttractState < 0 ||
        girlAttractState > GBRAIN_FINISH)
        return "-";
    return kNames[girlAttractState];
}

// The outer loop takes a target and makes a plan; the inner loop runs the state machine for it:
// look, search a way, approach, goal, then look or act, and finish. A change of target or mode
// leaves the inner loop, so a plan never outlives what it was made for.
void subGirlBrain_Attract(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    const int F = sysFrameRate();
    girlAttractState = -1;
    for (;;) {
        GObj* target = brain_val.at_target_cur;
        // Without a target she stands until the brain switches.
        if (!target) {
            sbStand(gop);
            girlAttractState = -1;
            _ACTWait(1);
            continue;
        }
        int mode;
        GObj* sofa = attractSofa(target, &mode);
        ATTRINFO_t plan;
        attractPlan(gop, target, mode, sofa, plan);
        int state = GBRAIN_IDLE, stimer = 0;
        alignas(16) float remembered[4];
        // Holds the goal as it was at the last check, to measure how far the target has moved
        // since.
        sbCopy(remembered, plan.goal_position);
        for (;;) {
            int now;
            attractSofa(brain_val.at_target_cur, &now);
            // Leaving here involves no wait, so the new target is planned in the same pass. If the
            // target became null, the outer loop does the standing and waiting.
            if (brain_val.at_target_cur != target || now != mode) break;
            if (brain_val.crash_timer > 0) _ACTCharStatus_Set(gop, 26, 0.0f, nullptr);
            const int imode = brainCurrentTarget(&brainGirl) ? int(brainGirl.mode) : int(BRAIN_MODE_NOTHING);
            // The stick strength comes from the emotional brain's mode: walk gives 0.5, run gives
            // 1.0, and anything else, including no current target, gives 0, which holds her in
            // place.
            const float pace = imode == BRAIN_MODE_WALK ? 0.5f : imode == BRAIN_MODE_RUN ? 1.0f : 0.0f;
            if (!plan.goal_position_fix_f && plan.target_gop)
                GetRootProjectionPosOfGObj(plan.goal_position, plan.target_gop);
            const ActWork* b = isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
            const bool pushing = sbInMode(b, ACTMODE_BOX) && (target == boyGObj || target == b->box_gobj);
            // brainDecTargetTimer stands first so that it is called on every pass; after either of
            // the other tests, short-circuiting would sometimes skip it.
            if (brainDecTargetTimer(target) || pushing ||
                (sbInMode(w, ACTMODE_PULLED_GO) && target == boyGObj))
                GirlBrainClearTarget(gop, target);
            // Losing the wish to move drops an approach back to idle. Changes made above the
            // switch reset stimer themselves, because the reset after the switch compares only
            // with the state saved in before.
            if (state == GBRAIN_APPROACH && pace == 0.0f) state = GBRAIN_IDLE, stimer = 0;
            const float p24 = actGameParam(24);
            ACTGame_SetMotionPlaySpeedRatio_Reserve(
                gop, std::clamp(p24 + brainGirl.level * (1.0f - p24), p24, 1.0f),
                ACT_SetMotionPlaySpeedRatioPriority_ATTRACT);
            // A call from the boy while she is only looking at him starts a new path, provided he
            // is at least 100 units away horizontally. Nearer than that she already stands at her
            // goal distance.
            if (w->becall_f && mode == ATTRMODE_DEF && target == boyGObj && state == GBRAIN_ATTRLOOK &&
                sbSqFlat(brain_val.boy_pos, brain_val.girl_pos) >= 10000.0f)
                state = GBRAIN_SEARCHWAY, stimer = 0;
            const int before = state;
            alignas(16) float ground[4];
            GetRootProjectionPosOfGObj(ground, gop);
            switch (state) {
                case GBRAIN_IDLE:
                    _ACTLookTarget_Set(gop, nullptr, nullptr, 6, 0);
                    w->Stick.d = 0.0f;
                    state = GBRAIN_LOOKONLY;
                    break;
                case GBRAIN_SEARCHWAY:
                    if (!ACTWayMove_Begin(gop, ground, plan.goal_position, target, 0)) {
                        state = GBRAIN_LOSTWAY;
                        break;
                    }
                    // Set after a successful Begin, so the path keeps the pinned goal that the
                    // plan asks for.
                    if (plan.goal_position_fix_f) w->way_sub.goal_position_fix_f = 1;
                    sbCopy(remembered, plan.goal_position);
                    state = GBRAIN_APPROACH;
                    break;
                case GBRAIN_APPROACH: {
                    const int ok = ACTWayMove_Next(gop, w->iori, plan.goal_position);
                    // Tested before the failure check: once she is in sofa mode she has arrived,
                    // even if the path step failed on this pass.
                    if (mode == ATTRMODE_SOFA && sbInMode(w, ACTMODE_SOFA)) {
                        state = GBRAIN_GOAL;
                        break;
                    }
                    if (!ok || w->way_out.cannot_reach) {
                        state = GBRAIN_LOSTWAY;
                        break;
                    }
                    sbCopy(w->iori, w->way_out.ori);
                    const float reach =
                        plan.goal_dist + (sbInMode(w, ACTMODE_RUN) && pace > 0.8f ? 100.0f : 0.0f);
                    if (w->way_out.goal_dist_xz < reach &&
                        std::fabs(w->way_out.goal_dist_y) < plan.goal_dist_y) {
                        w->Stick.d = 0.0f;
                        state = GBRAIN_GOAL;
                        break;
                    }
                    // The must-walk test only lowers a running pace to 0.5; a walking pace is
                    // already there.
                    w->Stick.d = pace >= 1.0f && ACTWay_IsMustWalkFromWay(gop) ? 0.5f : pace;
                    const float dx = plan.goal_position[0] - remembered[0],
                                dy = plan.goal_position[1] - remembered[1],
                                dz = plan.goal_position[2] - remembered[2];
                    // Acts once the target has moved 300 units in all three axes together. If it
                    // is now farther from her than the remembered point, her interest drops by
                    // 0.5; a target going from 500 to 800 away does so. The point is then reset,
                    // so each further 300 counts afresh.
                    if (dx * dx + dy * dy + dz * dz >= 90000.0f) {
                        if (sbSqFlat(plan.goal_position, ground) > sbSqFlat(remembered, ground))
                            brainSubLevelGop(target, 0.5f);
                        sbCopy(remembered, plan.goal_position);
                    }
                    break;
                }
                case GBRAIN_LOOKONLY:
                    // She looks for over a second before setting off, unless the skip flag is set.
                    // With no pace she falls through and shares the look countdown, without
                    // restarting it.
                    if ((stimer > F || brain_val.LookCancel_LookSkipF) && pace != 0.0f) {
                        state = GBRAIN_SEARCHWAY;
                        break;
                    }
                    [[fallthrough]];
                case GBRAIN_LOSTWAY:
                case GBRAIN_ATTRLOOK:
                    stimer++;
                    w->Stick.d = 0.0f;
                    // Looking lasts until stimer reaches three seconds' worth, 90 at a frame rate
                    // of 30. Then the look target is released and the attempt finishes.
                    if (stimer < 3 * F) {
                        _ACTLookTarget_Set(gop, target, nullptr, 2, 0);
                    } else {
                        _ACTLookTarget_Set(gop, nullptr, nullptr, 6, 0);
                        state = GBRAIN_FINISH;
                    }
                    if (w->head_limit_r || w->head_limit_l) w->want_to_turn_by_limit_attract = 1;
                    break;
                case GBRAIN_GOAL: state = plan.goal_action ? GBRAIN_ATTRACT : GBRAIN_ATTRLOOK; break;
                case GBRAIN_ATTRACT:
                    w->Stick.d = 0.0f;
                    // The action is requested again on each pass for 200 sixtieths of a second:
                    // 100 passes at a frame rate of 30. Multiplying before dividing matters, since
                    // 30 / 60 in integers would give 0.
                    if (stimer++ < 200 * F / 60) {
                        w->sub_motori = plan.goal_action;
                        ACTSendMailCorrect(gop, uint32_t(plan.goal_mail));
                    } else {
                        state = GBRAIN_FINISH;
                    }
                    break;
                case GBRAIN_FINISH:
                    w->Stick.d = 0.0f;
                    stimer++;
                    // stimer is 0 on entry, so this happens exactly once, on the second pass. If
                    // the target is nevertheless still current after a second, the cycle starts
                    // again from idle.
                    if (stimer == 2) GirlBrainClearTarget(gop, target);
                    if (stimer > F) state = GBRAIN_IDLE;
                    break;
                default: state = GBRAIN_IDLE; break;
            }
            // Each state starts counting from zero, which the time limits above depend on.
            if (state != before) stimer = 0;
            girlAttractState = state;
            w->on_my_way = uint32_t(state);
            _ACTWait(1);
        }
    }
}

// ---- escape -------------------------------------------------------------------------------------

namespace {

// The values index kNames in girlRunawayStateName, so both lists must keep the same order.
enum : int32_t { RUNAWAY_IDLE, RUNAWAY_MOVE_START, RUNAWAY_MOVE_LOOP, RUNAWAY_END, RUNAWAY_WAIT };

} // namespace

const char* girlRunawayStateName(int state) {
    static const char* const kNames[] = {"IDLE", "MOVE START", "MOVE LOOP", "END", "WAIT"};
    return state >= 0 && state < int(std::size(kNames)) ? kNames[state] : "";
}

namespace {
constexpr int kNigeMax = 10;

// Nearer to her than to every girl-target enemy, and no such enemy nearer to it than she is.
bool escapePointSafe(const float* point, const float* me) {
    const float mine = sbSqFlat(point, me);
    // A tie counts against the point, and with no enemies listed every point passes.
    for (int i = 0; i < brain_val.new_n_enemy_g; i++)
        if (sbSqFlat(point, brain_val.new_enemy_g[i].pos) <= mine) return false;
    return true;
}

// Treats two points as the same place when they are under 100 apart both vertically and
// horizontally.
bool nearPoint(const float* a, const float* b) {
    return std::fabs(a[1] - b[1]) < 100.0f && sbSqFlat(a, b) < 10000.0f;
}

} // namespace

// Removes entries near position by compacting the list in place and returns the new count. The
// write index never passes the read index, so no unread entry is lost and the order is kept;
// entries beyond the count are stale.
int CorrectList(float (*list)[4], const float* position, int n) {
    int k = 0;
    for (int i = 0; i < n; i++)
        if (!nearPoint(list[i], position)) sbCopy(list[k++], list[i]);
    return k;
}

// Lists escape points from way_my_pos, takes the first one that passes the enemy test, and opens a
// path to it. On success it fills out and returns 1; otherwise it returns 0 and leaves out alone.
// way_my_pos may be moved onto a listed point in either case.
int girlBrainRunawaySearchPoint(const float* me, float* out, float* way_my_pos) {
    ActWork* w = isysGObjInUse(girlGObj) ? actWork(girlGObj) : nullptr;
    if (!w) return 0;
    alignas(16) float nige_pos[kNigeMax][4];
    // The listing counts every point it found; only the first kNigeMax were copied.
    int n = std::min(GetNearNigePointN(nige_pos, kNigeMax, &w->my_way, way_my_pos), kNigeMax);
    for (int i = n - 1; i >= 0; i--) {
        // If the start lies at a listed point, it is snapped to that point and the list is rebuilt
        // from there. The loop must then stop, because n and the array it was walking have been
        // replaced.
        if (!nearPoint(nige_pos[i], way_my_pos)) continue;
        sbCopy(way_my_pos, nige_pos[i]);
        n = std::min(GetNearNigePointN(nige_pos, kNigeMax, &w->my_way, way_my_pos), kNigeMax);
        break;
    }
    // Drops the place she starts from, which would otherwise be a destination already reached.
    n = CorrectList(nige_pos, way_my_pos, n);
    for (int i = 0; i < n; i++) {
        if (!escapePointSafe(nige_pos[i], me)) continue;
        GetWay_begin(nige_pos[i], &w->my_way, me);
        w->my_way.wp_goal_flag = 0;
        // Height grows downward, so this raises the start of the wall test 50 units. If the line
        // is clear, the waypoints are skipped and she heads straight for the point.
        alignas(16) float from[4] = {me[0], me[1] - 50.0f, me[2], 1.0f};
        if (sbWallClear(from, nige_pos[i], 10.0f)) {
            w->my_way.wp_goal_flag = 1;
            DeleteGuideWay(&w->my_way);
        }
        // With no previous waypoint, the first step in girlBrainRunawayMoveByWay records one
        // without reporting a change.
        brain_val.belong_wp = nullptr;
        sbCopy(out, nige_pos[i]);
        return 1;
    }
    return 0;
}

// Advances the path opened by girlBrainRunawaySearchPoint and writes the heading to ori. Returns 0
// to carry on, 1 on arrival and 2 when a new search is due. wp_goal_flag separates the waypoint
// phase from the final straight run, and only the latter can report arrival.
int girlBrainRunawayMoveByWay(GObj* gop, float* ori, const float* target) {
    ActWork* w = actWork(gop);
    if (!w) return 0;
    alignas(16) float p[4], root[4];
    GetRootProjectionPosOfGObj(p, gop);
    if (!w->my_way.wp_goal_flag) {
        GetWay_next(&w->my_way, p);
        sbCopy(ori, w->my_way.aim_ori);
        int r = 0;
        WayPoint* wp = w->my_way.check_wp[0];
        if (wp != brain_val.belong_wp) {
            // A change of waypoint asks for a new search only if there was an earlier waypoint and
            // guide_pid is below 1.
            if (brain_val.belong_wp && w->my_way.guide_pid < 1) r = 2;
            brain_val.belong_wp = wp;
        }
        // Switches to the straight run when the third waypoint slot is empty and no wall lies
        // between her and the target.
        if (!w->my_way.check_wp[2] && sbWallClear(p, target, 10.0f)) {
            w->my_way.wp_goal_flag = 1;
            DeleteGuideWay(&w->my_way);
        }
        return r;
    }
    GetRootPosition(gop, root);
    // With a wall in the way, ori keeps its previous heading and arrival is not reported, even
    // when the point is close.
    if (!sbWallClear(root, target, 10.0f)) return 0;
    actFlatDirection(ori, p, target);
    return nearPoint(target, p) ? 1 : 0;
}

void subGirlBrain_Escape(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    const int F = sysFrameRate();
    // She stands for half a second before the first search.
    for (int i = 0; i < F / 2; i++) {
        sbStand(gop);
        _ACTWait(1);
    }
    int state = RUNAWAY_IDLE;
    for (int i = 0;; i++) {
        // Being carried overrides every state, including the cornered one, which has no other way
        // out. Afterwards the wait state returns to idle, so the search starts from wherever she
        // was put down.
        if (sbInMode(w, ACTMODE_BECARRY)) state = RUNAWAY_WAIT;
        // Asks on every pass when no enemy targets her, otherwise twice a second.
        if (brain_val.new_n_enemy_g == 0 || (F > 1 && i % (F / 2) == 0)) brain_val.recheck = 1;
        alignas(16) float p[4];
        GetRootProjectionPosOfGObj(p, gop);
        switch (state) {
            case RUNAWAY_IDLE:
                // now is the origin of the next search, and the search itself may shift it.
                sbCopy(brain_val.now, p);
                sbStand(gop);
                state = RUNAWAY_MOVE_START;
                break;
            case RUNAWAY_MOVE_START:
                sbStand(gop);
                state = girlBrainRunawaySearchPoint(p, brain_val.nige, brain_val.now) ? RUNAWAY_MOVE_LOOP
                                                                                      : RUNAWAY_END;
                break;
            case RUNAWAY_MOVE_LOOP: {
                const int r = girlBrainRunawayMoveByWay(gop, w->iori, brain_val.nige);
                // After arrival the next search starts from the point just reached; after a
                // waypoint change it starts from where she stands.
                if (r == 1) sbCopy(brain_val.now, brain_val.nige), state = RUNAWAY_MOVE_START;
                if (r == 2) sbCopy(brain_val.now, p), state = RUNAWAY_MOVE_START;
                w->Stick.d = brain_val.run_mode == 0 ? (ACTWay_IsMustWalkFromWay(gop) ? 0.5f : 1.0f) : 0.5f;
                // Probes 300 units along the heading that the path step has just written, so it
                // has to follow that call. It also comes after the stick is set, so that a blocked
                // corridor can override the pace with a stop.
                const float ahead[4] = {p[0] + w->iori[0] * 300.0f, p[1], p[2] + w->iori[2] * 300.0f, 1.0f};
                if (girlBrainCorridorBlocked(ahead, p, 1)) {
                    w->Stick.d = 0.0f;
                    brain_val.recheck = 1;
                }
                break;
            }
            case RUNAWAY_END:
                sbStand(gop);
                // No point passed the test: she stays put and repeats the cornered mail on every
                // pass.
                ACTSendMailCorrect(gop, uint32_t(INTR_MOT_CORNERED));
                brainGirl.def_tensionLevel = 9.0f;
                if (w->head_limit_r || w->head_limit_l) w->want_to_turn_by_limit_danger = 1;
                break;
            case RUNAWAY_WAIT:
                sbStand(gop);
                if (!sbInMode(w, ACTMODE_BECARRY)) state = RUNAWAY_IDLE;
                break;
            default: break;
        }
        girlBrainDebugWireLabel(gop, girlRunawayStateName(state), 255, 255, 255);
        _ACTWait(1);
    }
}

// ---- hide ---------------------------------------------------------------------------------------

void _girlBrainHide_MakeHidePoint(float* out, float hide_dist) {
    // Finds a place behind the boy as seen from the enemies. With no enemies, out is left
    // unchanged, so callers load it beforehand with the point they want to keep.
    const BrainVal& v = brain_val;
    if (v.new_n_enemy_a <= 0) return;
    float sx = 0.0f, sz = 0.0f;
    for (int i = 0; i < v.new_n_enemy_a; i++) {
        alignas(16) float d[4];
        actFlatDirection(d, v.new_enemy_a[i].pos, v.way_boy_pos);
        // Nearer enemies weigh more, and the floor of 1 avoids dividing by zero. With enemies on
        // opposite sides at 200 and 400, the weights 0.005 and 0.0025 leave 0.0025 pointing away
        // from the nearer one; the sum is then normalised, so the full hide_dist is still used.
        const float k = 1.0f / std::max(v.new_enemy_a[i].dist, 1.0f);
        sx += d[0] * k, sz += d[2] * k;
    }
    const float l = std::sqrt(sx * sx + sz * sz);
    // Enemies that balance each other give no direction: the previous hide point stays.
    if (!(l > 0.0f)) return;
    alignas(16) float p[4] = {v.way_boy_pos[0] + sx / l * hide_dist, v.boy_pos[1],
                              v.way_boy_pos[2] + sz / l * hide_dist, 1.0f};
    alignas(16) float clip[4];
    // A wall between the boy and the point pulls it back to the clipped position, with a keep-away
    // of 50.
    if (ACTCheckCollis_WF(v.boy_pos, p, nullptr, 50.0f, clip)) sbCopy(p, clip), p[3] = 1.0f;
    // Looks for a floor from 200 above the point to 200 below it. Without one the height stays as
    // it was; either way the result ends 10 units higher.
    const float up[4] = {p[0], p[1] - 200.0f, p[2], 1.0f}, down[4] = {p[0], p[1] + 200.0f, p[2], 1.0f};
    if (ACTCheckCollis_WELL(up, down, nullptr, 0.0f, clip)) sbCopy(p, clip);
    sbCopy(out, p);
    out[1] -= 10.0f;
    out[3] = 1.0f;
}

// Decides whether the old hide point must be replaced. It must if an enemy lies within 45 of its
// direction from base, if the new direction differs by 46 or more, or if the new point is farther
// from base and at least 160 units from the old one.
bool isHideRecheck(const float* before, const float* after, const float* base) {
    alignas(16) float db[4], da[4];
    actFlatDirection(db, base, before);
    actFlatDirection(da, base, after);
    // Uses the enemies that target her, while the hide point itself is built from the other list,
    // new_enemy_a.
    for (int i = 0; i < brain_val.new_n_enemy_g; i++) {
        alignas(16) float de[4];
        actFlatDirection(de, base, brain_val.new_enemy_g[i].pos);
        if (_AbsRotyGV(db, de) < 45) return true;
    }
    if (_AbsRotyGV(db, da) >= 46) return true;
    return sbSqFlat(before, base) < sbSqFlat(after, base) &&
           (before[0] - after[0]) * (before[0] - after[0]) + (before[1] - after[1]) * (before[1] - after[1]) +
                   (before[2] - after[2]) * (before[2] - after[2]) >=
               25600.0f;
}

// Asks for a turn towards iori, and does nothing when her motion already faces within 45 of it.
// The wanted direction is stored before the mail is sent, and hurry_f picks the faster pair of
// turns.
void girlBrainHide_GoalTurn(const float* iori, int hurry_f) {
    GObj* gop = girlGObj;
    ActWork* w = isysGObjInUse(gop) ? actWork(gop) : nullptr;
    if (!w) return;
    alignas(16) float o[4], eye[4];
    GetRootMotionOrient(o, gop);
    if (_AbsRotyGV(o, iori) <= 45) return;
    if (CharacterOnlyInfo* c = w->character_onlyinfo) sbCopy(c->turn.orient_warn, iori);
    GetEyeDirection(eye, gop);
    // Flattens the eye direction, so that looking up or down does not affect the choice of side.
    eye[1] = eye[3] = 0.0f;
    const int yaw = _RotyGV(eye, iori);
    // A yaw of 0 or less turns right, anything else left.
    const int mail = yaw < 1 ? (hurry_f ? INTR_MOT_TURNR_WARN_HURRY : INTR_MOT_TURNR_WARN_NORMAL)
                             : (hurry_f ? INTR_MOT_TURNL_WARN_HURRY : INTR_MOT_TURNL_WARN_NORMAL);
    ACTSendMailCorrect(gop, uint32_t(mail));
}

void subGirlBrain_Hide(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    const int F = sysFrameRate();
    // Used until the first replacement of the goal, which then sets a distance of 200 to 800.
    float dist = 80.0f;
    _ACTWait(1);
    alignas(16) float goal[4], cand[4];
    sbCopy(goal, brain_val.hide_point);
    for (int i = 0;; i++) {
        if (i % (2 * F) == 0 && girlBrainMain_CheckWarningMode(0) != GBRAIN_MODE_HIDE) brain_val.recheck = 1;
        // Keeps the old goal as the fallback when no new point can be made.
        sbCopy(cand, goal);
        _girlBrainHide_MakeHidePoint(cand, dist);
        // cand is recomputed on every pass, but goal changes only when isHideRecheck says so, so
        // small enemy movements do not shift the place where she stops.
        if (isHideRecheck(goal, cand, brain_val.boy_pos)) {
            // The new distance follows the gap between the two characters within limits: a gap of
            // 90 gives 200, and one of 1000 gives 800.
            dist = std::clamp(std::sqrt(sbSqFlat(brain_val.boy_pos, brain_val.girl_pos)), 200.0f, 800.0f);
            _girlBrainHide_MakeHidePoint(goal, dist);
            sbCopy(cand, goal);
        }
        alignas(16) float p[4];
        GetRootProjectionPosOfGObj(p, gop);
        if (girlBrainCorridorBlocked(cand, p, 1)) brain_val.recheck = 1;
        const float d2 = sbSqFlat(goal, p);
        // Arrival is measured against goal, although the heading below uses cand. She stops inside
        // 100 units and turns towards the boy only inside 80.
        if (d2 < 10000.0f) {
            w->Stick.d = 0.0f;
            _ACTCharStatus_Set(gop, 5, 0.0f, nullptr);
            if (d2 < 6400.0f) {
                alignas(16) float dir[4];
                actFlatDirection(dir, p, brain_val.way_boy_pos);
                girlBrainHide_GoalTurn(dir, 1);
            }
        } else {
            actFlatDirection(w->iori, p, cand);
            w->Stick.d = 1.0f;
            _ACTCharStatus_Set(gop, 4, 0.0f, nullptr);
        }
        _ACTWait(1);
    }
}

// ---- pulled up ----------------------------------------------------------------------------------

void subGirlBrain_Pulledup(GObj* gop) {
    ActWork* w = actWork(gop);
    // sbSleep never returns, so w and the boy are valid from here on.
    if (!w || !isysGObjInUse(boyGObj)) sbSleep(gop);
    alignas(16) float goal[4], bg[4], f[4], p[4], clip[4];
    GetRootProjectionPosOfGObj(bg, boyGObj);
    actCurrentOrient(boyGObj, f);
    sbCopy(goal, bg);
    const float front[4] = {bg[0] + f[0] * 60.0f, bg[1], bg[2] + f[2] * 60.0f, 1.0f};
    // Starts 50 above a spot 60 units in front of the boy and reaches 950 below it, to find the
    // floor at the foot of the drop he faces. If nothing is found, the goal stays at his own
    // position.
    const float top[4] = {front[0], front[1] - 50.0f, front[2], 1.0f},
                bottom[4] = {front[0], front[1] + 950.0f, front[2], 1.0f};
    if (ACTCheckCollis_WELL(top, bottom, nullptr, 0.0f, clip)) {
        sbCopy(goal, clip);
        float raise = 10.0f;
        // Read straight after the floor test it belongs to, before another test can replace it.
        GObj* fl = floorGObj_ACTCheckCollis_WELL;
        if (motionStageNumber && motionStageNumber() == 97 && fl && fl->kind == OBJKIND_WOODBOX01) {
            alignas(16) float br[4];
            GetRootPosition(fl, br);
            // On this stage, a wooden box as the floor raises the goal much more than the usual
            // 10, by 300 or 50 depending on which side of x = 0 the box stands.
            raise = br[0] > 0.0f ? 300.0f : 50.0f;
        }
        goal[1] -= raise;
        goal[3] = 1.0f;
    }
    const ActWork* b = actWork(boyGObj);
    // In this mode the boy's stored ditch position overrides the floor found above.
    if (sbInMode(b, ACTMODE_DITCH3MB_READY)) sbCopy(goal, b->oriinfo.ditch_position);
    GetRootProjectionPosOfGObj(p, gop);
    if (!ACTWayMove_Begin(gop, p, goal, nullptr, 0)) sbSleep(gop);
    for (;;) {
        GetRootProjectionPosOfGObj(p, gop);
        if (!ACTWayMove_Next(gop, w->iori, goal)) {
            w->Stick.d = 0.0f;
        } else {
            sbCopy(w->iori, w->way_out.ori);
            w->Stick.d = ACTWay_IsMustWalkFromWay(gop) ? 0.5f : 1.0f;
        }
        const float d2 = sbSqFlat(goal, p);
        // Within 30 units she stops and lines up with the boy. She is reported ready only once her
        // hips face him to within 20; until then a turn is requested on each pass.
        if (d2 < 900.0f) {
            w->Stick.d = 0.0f;
            alignas(16) float hips[4], dir[4], br[4];
            GetSkeltonOrient(hips, gop, SKELFOCUS_jnt_kosi);
            GetRootPosition(boyGObj, br);
            actFlatDirection(dir, p, br);
            if (_AbsRotyGV(hips, dir) < 20) {
                w->pulledup_ready_f = 1;
            } else if (turnmail.priority <= TURNMAIL_PRI_PULLUP) {
                turnmail.priority = TURNMAIL_PRI_PULLUP;
                turnmail.request = _RotyGV(hips, dir) < 1 ? TURNMAIL_REQ_R : TURNMAIL_REQ_L;
                sbCopy(turnmail.orient, dir);
            }
        } else if (d2 < 10000.0f) {
            // Caps the last 100 units at a walk. Using the minimum keeps the 0 set above when the
            // path step failed.
            w->Stick.d = std::min(w->Stick.d, 0.5f);
        }
        _ACTCharStatus_Set(gop, 24, 0.0f, nullptr);
        _ACTWait(1);
    }
}

// ---- dangerous environment ----------------------------------------------------------------------

namespace {

enum : int32_t { DISTCHECK_NORMAL = 0, DISTCHECK_SPECIAL = 1 };
enum : int32_t { DANGER_BOMB, DANGER_GONDOLA, DANGER_BOX };

// Height counts only for bombs. The result is squared, so it may be compared only with another
// result of the same kind.
float dangerDist(int kind, const float* a, const float* b) {
    if (kind == DANGER_BOMB) {
        const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
        return dx * dx + dy * dy + dz * dz;
    }
    return sbSqFlat(a, b);
}

// The safe candidates about the danger: a wall clip from the danger to each, then a floor 200 below.
int GetSafePositionOf(int kind, float* out, const float* danger, const float* me, const float* boy,
                      float offset, int distcheck, const float* girlPosition) {
    // Eight directions 45 degrees apart, fixed to the world axes; 180 is missing because it equals
    // -180. For a danger at the origin and an offset of 500, the angle 90 gives the point x = 500,
    // z = 0.
    static constexpr int kRing[8] = {-180, -135, -90, -45, 0, 45, 90, 135};
    int n = 8;
    int angles[8];
    std::copy(kRing, kRing + 8, angles);
    alignas(16) float bf[4] = {0, 0, 1, 0};
    if (kind == DANGER_BOX) {
        // For a box only the two sides count, measured from the boy's facing. The base angle is
        // atan2(x, z) to match the sine on x and cosine on z used below.
        n = 2, angles[0] = -90, angles[1] = 90;
        if (isysGObjInUse(boyGObj)) actCurrentOrient(boyGObj, bf);
    }
    bool found = false;
    float best = -1.0f;
    alignas(16) float pick[4];
    for (int i = 0; i < n; i++) {
        const float base = kind == DANGER_BOX ? std::atan2(bf[0], bf[2]) : 0.0f;
        const float a = base + float(angles[i]) * 3.14159265f / 180.0f;
        alignas(16) float src[4] = {danger[0], danger[1] - (kind == DANGER_GONDOLA ? 70.0f : 0.0f), danger[2],
                                    1.0f};
        alignas(16) float c[4] = {danger[0] + std::sin(a) * offset, src[1], danger[2] + std::cos(a) * offset,
                                  1.0f};
        alignas(16) float clip[4];
        // A wall brings the candidate in to the clipped position instead of ruling it out.
        if (ACTCheckCollis_WF(src, c, nullptr, 40.0f, clip)) sbCopy(c, clip), c[3] = 1.0f;
        const float down[4] = {c[0], c[1] + 200.0f, c[2], 1.0f};
        // A candidate without a floor under it is dropped.
        if (!ACTCheckCollis_WELL(c, down, nullptr, 0.0f, clip)) continue;
        sbCopy(c, clip);
        c[1] -= 10.0f;
        if (kind == DANGER_BOX) {
            // For a box, points within 60 units of her are refused. The normal check also refuses
            // points nearer to the danger than she is, and the special one lifts that condition.
            if (sbSqFlat(c, girlPosition) < 3600.0f) continue;
            if (distcheck == DISTCHECK_NORMAL && dangerDist(kind, c, danger) < dangerDist(kind, me, danger))
                continue;
        }
        const float d = dangerDist(kind, c, danger);
        // The farthest point from the danger wins and a tie keeps the earlier one. Starting best
        // at -1 lets a distance of 0 be accepted.
        if (d > best) best = d, sbCopy(pick, c), found = true;
    }
    if (!found) {
        // With no candidate, out is her own position, so a caller that ignores the result still
        // has a valid goal.
        sbCopy(out, me);
        return 0;
    }
    // She stays put when the best point is nearer to the danger than she is: standing 600 from a
    // bomb, she does not go to a point 500 away. The result is still 1.
    sbCopy(out, dangerDist(kind, pick, danger) < dangerDist(kind, me, danger) ? me : pick);
    (void)boy;
    return 1;
}

// The outer loop picks a goal and the inner one walks her there, then turns her towards the
// danger. The danger object is taken once at the start, and the function never returns.
void dangerRun(GObj* gop, int kind) {
    ActWork* w = actWork(gop);
    GObj* danger = avoidval.avoidGObj;
    if (!w || !danger || !isysGObjInUse(danger)) sbSleep(gop);
    const float offset = kind == DANGER_BOMB ? 500.0f : kind == DANGER_GONDOLA ? 300.0f : 200.0f;
    for (;;) {
        alignas(16) float planned[4], safe[4], p[4], dp[4], br[4] = {0, 0, 0, 1};
        // Remembers where the danger was when the plan was made; the inner loop compares its later
        // position with this.
        GetRootProjectionPosOfGObj(planned, danger);
        _ACTWait(1);
        GetRootProjectionPosOfGObj(p, gop);
        if (isysGObjInUse(boyGObj)) GetRootPosition(boyGObj, br);
        if (kind == DANGER_BOX) {
            alignas(16) float f[4] = {0, 0, 1, 0};
            if (isysGObjInUse(boyGObj)) actCurrentOrient(boyGObj, f);
            alignas(
                16) float a[4] = {planned[0] + f[0] * 100.0f, planned[1], planned[2] + f[2] * 100.0f, 1.0f},
                          b[4] = {planned[0] - f[0] * 100.0f, planned[1], planned[2] - f[2] * 100.0f, 1.0f};
            // The second attempt searches around a point shifted 100 units along the boy's facing,
            // on whichever end of the box is nearer to her. It runs only if the search around the
            // box itself finds nothing.
            const float* d = sbSqFlat(a, p) < sbSqFlat(b, p) ? a : b;
            if (!GetSafePositionOf(kind, safe, planned, p, br, offset, DISTCHECK_NORMAL, p) &&
                !GetSafePositionOf(kind, safe, d, p, br, offset, DISTCHECK_SPECIAL, p)) {
                std::printf("box escape position not found\n");
                sbCopy(safe, p);
            }
        } else {
            alignas(16) float droot[4];
            GetRootPosition(danger, droot);
            GetSafePositionOf(kind, safe, droot, p, br, offset, DISTCHECK_NORMAL, p);
            if (kind == DANGER_GONDOLA && debug_printf_flag) std::printf("goal[%d]\n", 0);
        }
        _ACTWait(1);
        GetRootProjectionPosOfGObj(p, gop);
        if (!ACTWayMove_Begin(gop, p, safe, nullptr, 0)) sbSleep(gop);
        // Set after Begin has opened the path. The goal beside a box is pinned.
        if (kind == DANGER_BOX) w->way_sub.goal_position_fix_f = 1;
        for (;;) {
            _ACTCharStatus_Set(gop, 9, 0.0f, danger);
            GetRootProjectionPosOfGObj(dp, danger);
            // A bomb or gondola that has moved 100 units or more, height included, makes the plan
            // out of date and forces a new one. A box never triggers this, so its first goal is
            // kept.
            if (kind != DANGER_BOX &&
                sbSqFlat(dp, planned) + (dp[1] - planned[1]) * (dp[1] - planned[1]) >= 10000.0f)
                break;
            const int ok = ACTWayMove_Next(gop, w->iori, safe);
            bool arrived = !ok || w->way_out.cannot_reach || w->way_out.goal_dist_xz < 50.0f;
            // A goal change reported by the path cancels the arrival, so she keeps running.
            if (w->way_out.goal_change) arrived = false;
            if (!arrived) {
                sbCopy(w->iori, w->way_out.ori);
                w->Stick.d = 1.0f;
            } else {
                w->Stick.d = 0.0f;
                alignas(16) float me[4], dr[4], dir[4];
                GetRootPosition(gop, me);
                GetRootPosition(danger, dr);
                actFlatDirection(dir, me, dr);
                // Only a bomb uses the hurried turn.
                girlBrainHide_GoalTurn(dir, kind == DANGER_BOMB);
            }
            _ACTWait(1);
        }
    }
}

} // namespace

void subGirlBrain_DangerEnv(GObj* gop) {
    switch (avoidval.mode) {
        case AVOID_MODE_BOMB: dangerRun(gop, DANGER_BOMB); break;
        case AVOID_MODE_GONDOLA: dangerRun(gop, DANGER_GONDOLA); break;
        case AVOID_MODE_BOX: dangerRun(gop, DANGER_BOX); break;
        default: break;
    }
    // dangerRun does not return, so this is reached only for the other avoid modes.
    sbSleep(gop);
}
