// Way movement of actors: a way toward a goal is started on the way graph, advanced once a frame
// into the direction the actor's control follows, and left for a straight line as soon as that
// line is free; a ladder on the way is climbed along.
#include "src/actor/act_way.hpp"

#include "src/actor/boy_local.hpp"
#include "src/enemy/enemy.hpp"
#include "src/enemy/way.hpp"
#include "src/ios/ios_status.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"

#include <cfloat>
#include <cmath>

namespace {

bool wayInMode(const ActWork* w, int mode) {
    // The work record keeps the mode unsigned, so the signed ACTMODE constant is cast before the
    // two are compared.
    return w->mode == uint32_t(mode);
}

bool wayOnLadder(const ActWork* w) {
    return wayInMode(w, ACTMODE_LADDER);
}

// The straight line between two ground points, both 50 above the ground, radius 10.
bool wayLineFree(GObj* gop, const float* from, const float* to) {
    // Taking 50 off the height lifts both ends, since y grows downward here. The test therefore
    // runs above the floor it would otherwise touch.
    alignas(16) float a[4] = {from[0], from[1] - 50.0f, from[2], 1.0f},
                      b[4] = {to[0], to[1] - 50.0f, to[2], 1.0f};
    alignas(16) float clip[4];
    return !ACTCheckCollis_WAY(a, b, gop, 10.0f, clip);
}

// Squared distance on the ground plane with the height left out. Callers compare it with a squared
// limit, so 10000 stands for 100.
float waySqFlat(const float* a, const float* b) {
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return dx * dx + dz * dz;
}

} // namespace

// FLT_MAX in both distances keeps an arrival test from passing in a frame that followed the way
// graph and measured no straight line.
const WayOut default_way_out = {{0, 0, 0, 0}, 0, 0, 0, FLT_MAX, FLT_MAX};

int checkPositionIllegal(GObj* gop, const float* pos) {
    ActWork* w = actWork(gop);
    // Without a skeleton there is no floor under node 44 to compare with.
    if (!w || !pos || wayInMode(w, ACTMODE_REVIVE) || !gop->d.dobj || !gop->d.dobj->skelton) return 0;
    alignas(16) float root[4];
    GetRootPosition(gop, root);
    // The floor height is the root's height less the offset measured at node 44. With root y 100
    // and an offset of 60 the floor is 40, so a position at y 90 is 50 off and yields 1.
    const float floor = root[1] - GetDifferenceFromLastField(gop, 44);
    return std::fabs(pos[1] - floor) > 40.0f ? 1 : 0;
}

int ACTWayMove_Begin(GObj* gop, const float* from, const float* goal, GObj* goal_gop, int) {
    ActWork* w = actWork(gop);
    if (!w || !from || !goal) return 0;
    WaySub& s = w->way_sub;
    w->way_out.cannot_reach = 0;
    s.begin_pos_is_illegal = checkPositionIllegal(gop, from) ? 1 : 0;
    s.before_root_y = from[1];
    s.ladder_wait_timer = 0;
    s.goal_position_fix_f = 0;
    s.ladder_recheck_timer = 0;
    // The planner works on a copy. When it fails, the stored way keeps its old contents except for
    // the guide's pid, which must follow whatever the planner did to the guide.
    MyWay way = w->my_way;
    if (!GetWay_begin(goal, &way, from)) {
        w->my_way.guide_pid = way.guide_pid; // the planner may have deleted the guide
        s.root_found_f = 0;
        return 0;
    }
    s.direct_f = 0;
    int result = 1;
    // Only a way without a group is tried as a straight line. If that line is free the guide is
    // dropped and ACTWayMove_Next steers directly at the goal.
    if (way.wgroup_stat2 == 0) {
        if (wayLineFree(gop, from, goal)) {
            s.direct_f = 1;
            DeleteGuideWay(&way);
            result = 3;
        } else {
            result = 2;
        }
    }
    w->my_way = way;
    // The goal is remembered as planned, so that ACTWayMove_Next can measure how far it has moved
    // since.
    s.target_gop = goal_gop;
    for (int i = 0; i < 4; i++) s.target_pos[i] = goal[i];
    s.belong_wp = nullptr;
    s.root_found_f = 1;
    return result;
}

namespace {

// The ladder on the way (step 5); true when the ladder keeps the actor and the frame is done.
bool wayLadderStep(GObj* gop, ActWork* w, const float* goal) {
    WaySub& s = w->way_sub;
    const int F = sysFrameRate();
    if (!wayOnLadder(w)) {
        // Off the ladder a nonzero recheck timer means a ladder wait was started. The wait runs
        // out first, then the timer falls from 2 to 1 and the actor is pushed along the saved
        // ladder direction for one frame. The next frame takes it to 0 and normal steering
        // resumes.
        if (s.ladder_recheck_timer == 0) return false;
        if (s.ladder_wait_timer > 0) {
            s.ladder_wait_timer--;
            return false;
        }
        s.ladder_recheck_timer = s.ladder_recheck_timer - 1;
        if (s.ladder_recheck_timer == 0) return false;
        for (int i = 0; i < 4; i++) w->way_out.ori[i] = s.ladder_recheck_orient[i];
        w->Stick.d = 1.0f;
        return true;
    }
    const float* lo = w->oriinfo.ladder_orient;
    // The sign of this flat dot product picks the climbing direction: a way that runs along the
    // ladder's orientation gives stick 255, otherwise 0.
    const float along = w->my_way.aim_ori[0] * lo[0] + w->my_way.aim_ori[2] * lo[2];
    w->Stick.y = along > 0.0f ? 255 : 0;
    s.direct_f = 0;
    w->Stick.d = 1.0f;
    // The girl waits when the goal now lies more than 150 above the planned one. The wait is one
    // and a half seconds, 90 frames at a rate of 60 or 45 at 30, with the stick centred at 128.
    // After it the stick stays at 255 while she is on the ladder.
    if (gop->kind == OBJKIND_GIRL && s.ladder_recheck_timer == 0 && goal[1] < s.target_pos[1] - 150.0f) {
        s.ladder_wait_timer = 90 * F / 60;
        s.ladder_recheck_timer = 2;
        for (int i = 0; i < 4; i++) s.ladder_recheck_orient[i] = lo[i];
    }
    if (s.ladder_wait_timer > 0) {
        s.ladder_wait_timer--;
        w->Stick.y = 128;
    } else if (s.ladder_recheck_timer) {
        w->Stick.y = 255;
    }
    return false;
}

} // namespace

int ACTWayMove_Next(GObj* gop, float* ori, const float* goal) {
    ActWork* w = actWork(gop);
    if (!w || !goal) return 0;
    WaySub& s = w->way_sub;
    w->way_out = default_way_out;
    if (ori)
        for (int i = 0; i < 4; i++) w->way_out.ori[i] = ori[i];
    alignas(16) float p[4];
    GetRootProjectionPosOfGObj(p, gop);
    // A height change of more than 120 between two calls marks the position as illegal. A new way
    // is then begun as soon as the root is back within 40 of the floor.
    if (std::fabs(p[1] - s.before_root_y) > 120.0f) s.begin_pos_is_illegal = 1;
    s.before_root_y = p[1];
    bool restart = false;
    if (s.begin_pos_is_illegal && !checkPositionIllegal(gop, p)) {
        s.begin_pos_is_illegal = 0;
        DeleteGuideWay(&w->my_way);
        w->my_way = MyWay{};
        restart = true;
    } else if (!s.goal_position_fix_f && s.ladder_recheck_timer == 0 && !wayOnLadder(w)) {
        const float dx = goal[0] - s.target_pos[0], dy = goal[1] - s.target_pos[1],
                    dz = goal[2] - s.target_pos[2];
        // The limit is 300 squared. A goal moved by 200 and 250 on two axes gives 102500 and
        // restarts the way, while 200 and 200 gives 80000 and does not.
        restart = dx * dx + dy * dy + dz * dz > 90000.0f;
    }
    if (restart) {
        // ACTWayMove_Begin clears goal_position_fix_f, so the flag is saved and put back around
        // the call.
        const bool fix = s.goal_position_fix_f;
        const int r = ACTWayMove_Begin(gop, p, goal, s.target_gop, 0);
        s.goal_position_fix_f = fix;
        w->way_out.goal_change = 1;
        if (!r) return 0;
    }
    // The failure is reported only when the actor has come within 100 on the ground and 150 in
    // height of the second check point, not when the planner first finds it.
    if (w->my_way.cannot_reach && w->my_way.check_wp[1]) {
        const float* c = w->my_way.check_wp[1]->pos;
        if (waySqFlat(p, c) < 10000.0f && std::fabs(p[1] - c[1]) < 150.0f) w->way_out.cannot_reach = 1;
    }
    if (wayLadderStep(gop, w, goal)) return 1;
    if (!s.direct_f) {
        w->way_out.trigger = 1;
        GetWay_next(&w->my_way, p);
        if (w->my_way.check_wp[0] && w->my_way.check_wp[0] != s.belong_wp)
            s.belong_wp = w->my_way.check_wp[0];
        for (int i = 0; i < 4; i++) w->way_out.ori[i] = w->my_way.aim_ori[i];
        // The shortcut is tried each frame while following the graph. Once it opens, the block
        // below steers straight in the same frame.
        if (w->my_way.wgroup_stat2 == 0 && !wayOnLadder(w) && wayLineFree(gop, p, goal)) {
            s.direct_f = 1;
            DeleteGuideWay(&w->my_way);
        }
    }
    if (s.direct_f) {
        w->way_out.trigger = 2;
        // A blocked line starts a new way from here. The direction already in way_out serves for
        // this frame, and the new way steers from the next call.
        if (!wayLineFree(gop, p, goal)) {
            w->way_out.trigger = 3;
            return ACTWayMove_Begin(gop, p, goal, s.target_gop, 0) ? 1 : 0;
        }
        actFlatDirection(w->way_out.ori, p, goal);
        w->way_out.goal_dist_xz = std::sqrt(waySqFlat(p, goal));
        w->way_out.goal_dist_y = goal[1] - p[1];
    }
    if (w->my_way.wp_goal_flag && !s.direct_f) {
        w->way_out.trigger = 3;
        return ACTWayMove_Begin(gop, p, goal, s.target_gop, 0) ? 1 : 0;
    }
    return 1;
}

int ACTWay_IsMustWalkFromWay(GObj* gop) {
    ActWork* w = actWork(gop);
    const WayPoint* c = w ? w->my_way.check_wp[0] : nullptr;
    // A decay of 0 switches the request off. Otherwise it is a radius on the ground: with decay
    // 80, an offset of 30 and 40 gives 2500 against 6400 and asks for walking.
    if (!c || c->decay == 0.0f) return 0;
    alignas(16) float root[4];
    GetRootPosition(gop, root);
    return waySqFlat(root, c->pos) < c->decay * c->decay ? 1 : 0;
}

int ACTWayExec_Position(GObj* gop, GObj* goal_gop, const float* goal, int flags, float distance) {
    ActWork* w = actWork(gop);
    if (!w || !goal) return 0;
    // The goal is a point of three (the scripts' positions are).
    alignas(16) float g[4] = {goal[0], goal[1], goal[2], 1.0f}, p[4];
    GetRootProjectionPosOfGObj(p, gop);
    if (!ACTWayMove_Begin(gop, p, g, goal_gop, 0)) return 0;
    // Each pass is one frame, because _ACTWait gives control back until the next. The caller must
    // be a process that may be suspended.
    for (;;) {
        alignas(16) float dir[4] = {w->iori[0], w->iori[1], w->iori[2], w->iori[3]};
        if (flags & 1)
            for (float& v : dir) v = -v;
        if (!ACTWayMove_Next(gop, dir, g)) return 0;
        for (int i = 0; i < 4; i++) w->iori[i] = w->way_out.ori[i];
        if (w->way_out.goal_dist_xz < distance && w->way_out.goal_dist_y < 100.0f) return 1;
        // Full stick is used from 200 away unless flag 2 asks for half. On the way graph the
        // distance is still FLT_MAX, so the actor goes at full stick there.
        w->Stick.d = w->way_out.goal_dist_xz >= 200.0f && !(flags & 2) ? 1.0f : 0.5f;
        _ACTWait(1);
    }
}
