// The girl's brain process: the enemy picture, the mode decision with the danger assessment and
// the dangerous environment, the switch of her sub-brain, the per-mode tension and running
// rhythm, her motion pace, the warning flag and the surprise.
#include "src/actor/girl_brain.hpp"

#include "src/actor/act_way.hpp"
#include "src/actor/brain.hpp"
#include "src/actor/girl_local.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/enemy/enemy.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/qr_rand.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/math/drive.hpp"
#include "src/render/wire.hpp"
#include "src/object/box.hpp"
#include "src/object/torch.hpp"
#include "src/actor/sense_local.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Drives the girl once per frame from a process loop, with the shared picture held in brain_val
// and avoidval. A frame refreshes both characters' positions, gathers and sorts the enemies, picks
// a mode, lets environmental danger override it, and starts the matching sub-brain when the mode
// changes or a restart is asked for. Mode work then sets tension, running rhythm and character
// status, followed by the motion pace, the warning flag and the surprise. The order matters: enemy
// distances need this frame's ground positions, and the decision reads the finished enemy lists.
// The recheck flag in brain_val makes the longer-lived modes reconsider, and is cleared once it
// has been used.
BrainVal brain_val;
const AvoidVal initialAvoidVal = {};
AvoidVal avoidval;
int (*girlBrainEnemyTargetsGirl)(GObj* enemy);

// Running phases by tension class: least and greatest frames for run mode 0 and 1.
const ParamEscapeRun paramEscapeRun[4] = {
    {{30, 10}, {60, 30}},
    {{60, 10}, {90, 30}},
    {{90, 10}, {120, 30}},
    {{120, 30}, {240, 60}},
};
// The tension classes: the first column names the row of paramEscapeRun (the others are unused).
const int32_t tension_tbl[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}};

namespace {

// The loops over this table stop at the first negative entry, so a new kind must go before the -1.
// Kinds other than OBJKIND_ENEMY1 get status bit 2 without a look at their brain status.
constexpr int enemyKindTable[] = {OBJKIND_ENEMY1, OBJKIND_AP1, -1};

// A null act work counts as "not in that mode", so callers may pass the result of a failed lookup.
bool gbInMode(const ActWork* w, int mode) {
    return w && w->mode == uint32_t(mode);
}

// Squared distance on the ground plane, ignoring height. Compare it with squared limits: 200 units
// is 40000, 500 units is 250000.
float gbSqFlat(const float* a, const float* b) {
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return dx * dx + dz * dz;
}

// Wider than girlBrainDangerRow, since BUSY counts here too. The warning flag and the surprise use
// this set, the pad-control switch the other.
bool gbDangerMode(int m) {
    return m == GBRAIN_MODE_ESCAPE || m == GBRAIN_MODE_HIDE || m == GBRAIN_MODE_HESITATE ||
           m == GBRAIN_MODE_BUSY;
}

} // namespace

const char* girlBrainModeName(int mode) {
    static const char* const kNames[GBRAIN_MODE_N] = {
        "IDLE", "ATTRACT", "ESCAPE", "HIDE", "HESITATE", "BECARRY", "BUSY", "PULLEDUP", "DANGERENV"};
    return mode >= 0 && mode < GBRAIN_MODE_N ? kNames[mode] : "-";
}

// Clears the whole state, then draws a first running phase so that time_limit is valid before the
// first gbRhythm call. ChangeRunMode has to come after the memset, which would otherwise wipe its
// results.
void girlBrainMain_Init() {
    std::memset(static_cast<void*>(&brain_val), 0, sizeof brain_val);
    brain_val.my_way.guide_pid = -1;
    avoidval = initialAvoidVal;
    ChangeRunMode(0);
}

// Starts a new running phase: a random run_mot of 0 to 2 and a random length from the row of her
// tension class. A tension level of 6 gives class 2, so run mode 0 lasts 90 to 119 frames and run
// mode 1 lasts 10 to 29; the greatest value itself is not drawn. The limit is stored in 60-Hz
// frames and scaled to the real frame rate in gbRhythm.
void ChangeRunMode(int next_mode) {
    brain_val.timer = 0;
    brain_val.run_mode = next_mode ? 1 : 0;
    brain_val.run_mot = qr_rand() % 3;
    const int cls = std::clamp(int(brainGirl.tensionLevel) / 3, 0, 3);
    const ParamEscapeRun& p = paramEscapeRun[tension_tbl[cls][0]];
    const int lo = p.least[brain_val.run_mode], hi = p.greatest[brain_val.run_mode];
    brain_val.time_limit = lo + (hi > lo ? qr_rand() % (hi - lo) : 0);
}

// Speeds up a turn in progress to 1.5. A motion status with priority 6 or more keeps its own speed
// and priority.
void SetTurnSpeedInEscape(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!gbInMode(w, ACTMODE_TURN) || !w->character_extinfo) return;
    auto& m = w->character_extinfo->motion_status;
    if (m.priority < 6) m.priority = 5, m.speed = 1.5f;
}

// Stores the object that girlBrainMain_DangerEnv tests as her danger target. Nothing is stored
// while she is not in use or lacks the character data.
void SetGirlDangerGObj(GObj* danger_gop) {
    ActWork* w = isysGObjInUse(girlGObj) ? actWork(girlGObj) : nullptr;
    if (w && w->character_onlyinfo) w->character_onlyinfo->dangerTarget.gop = danger_gop;
}

void ClearGirlDangerGObj() {
    SetGirlDangerGObj(nullptr);
}

// Keeps two points per character: the root position, and its projection on the ground, from which
// enemy distances are measured. A character not in use keeps the last known values.
void girlBrainMain_PositionUpdate() {
    BrainVal& v = brain_val;
    if (isysGObjInUse(girlGObj)) {
        GetRootPosition(girlGObj, v.girl_pos);
        GetRootProjectionPosOfGObj(v.way_girl_pos, girlGObj);
    }
    if (isysGObjInUse(boyGObj)) {
        GetRootPosition(boyGObj, v.boy_pos);
        GetRootProjectionPosOfGObj(v.way_boy_pos, boyGObj);
    }
}

void girlBrainDebugWireLabel(GObj* o, const char* text, int r, int g, int b) {
    if (!WireStringIsOn() || !isysGObjInUse(o) || !o->d.dobj) return;
    alignas(16) float p[4];
    GetRootPosition(o, p);
    MatrixDrive_PushMatrix();
    MatrixDrive_TransMatrix(p[0], p[1] - 50.0f, p[2]);
    ChangeColorWireString(r, g, b);
    DispWireString(text);
    DefaultColorWireString();
    MatrixDrive_PopMatrix();
}

void girlBrainMain_DebugViewMarks() {
    if (!WireStringIsOn()) return;
    const bool girl = isysGObjInUse(girlGObj);
    const auto mark = [&](GObj* o) {
        const bool seen = girl && ACTGameView_Check(girlGObj, o);
        girlBrainDebugWireLabel(o, "V", seen ? 255 : 0, 0, seen ? 0 : 255);
    };
    for (const int kind : {int(OBJKIND_BOY), int(OBJKIND_WOODBOX01)})
        for (GObj* o = isysGObjSearchFromObjKindID_begin(kind); o; o = isysGObjSearchFromObjKindID_next(o))
            mark(o);
    for (const int* k = enemyKindTable; *k >= 0; k++)
        for (GObj* o = isysGObjSearchFromObjKindID_begin(*k); o; o = isysGObjSearchFromObjKindID_next(o))
            mark(o);
}

// Rebuilds the four enemy lists from scratch. List a holds the active enemies sorted by distance,
// and the others are copied from it in order, so they are sorted too: g those targeting her, w a
// full copy, b those after the boy or her. Needs way_girl_pos from girlBrainMain_PositionUpdate
// first.
void girlBrainMain_MakeOthersList() {
    BrainVal& v = brain_val;
    v.new_n_enemy_a = v.new_n_enemy_g = v.new_n_enemy_w = v.new_n_enemy_b = 0;
    bool full = false;
    for (const int* k = enemyKindTable; *k >= 0; k++) {
        for (GObj* o = isysGObjSearchFromObjKindID_begin(*k); o; o = isysGObjSearchFromObjKindID_next(o)) {
            if (!o->active) continue;
            // A list already full leaves the enemy out (the rest of the frame runs on).
            if (v.new_n_enemy_a >= kEnemyListMax) {
                if (!full) std::printf("敵の数が多すぎます\n");
                full = true;
                continue;
            }
            ENEMY_DATA& e = v.new_enemy_a[v.new_n_enemy_a++];
            e.gop = o;
            GetRootProjectionPosOfGObj(e.pos, o);
            const float dx = e.pos[0] - v.way_girl_pos[0], dy = e.pos[1] - v.way_girl_pos[1],
                        dz = e.pos[2] - v.way_girl_pos[2];
            e.dist = std::sqrt(dx * dx + dy * dy + dz * dz);
            e.status = 1;
            // An OBJKIND_ENEMY1 must have brain status 2 to count as chasing the boy.
            if (o->kind != OBJKIND_ENEMY1 || GetEnemyBrainStatus(o) == 2) e.status |= 2;
            if (girlBrainEnemyTargetsGirl && girlBrainEnemyTargetsGirl(o)) e.status |= 4;
        }
    }
    // Nearest first on the float distance; equal distances keep their order.
    std::stable_sort(v.new_enemy_a, v.new_enemy_a + v.new_n_enemy_a,
                     [](const ENEMY_DATA& a, const ENEMY_DATA& b) { return a.dist < b.dist; });
    for (int i = 0; i < v.new_n_enemy_a; i++) {
        const ENEMY_DATA& e = v.new_enemy_a[i];
        if (e.status & 12) v.new_enemy_g[v.new_n_enemy_g++] = e;
        v.new_enemy_w[v.new_n_enemy_w++] = e;
        if (e.status & 14) v.new_enemy_b[v.new_n_enemy_b++] = e;
    }
    // Entry 0 of g is its nearest, so one comparison is enough.
    v.near_girltargetenemy = v.new_n_enemy_g > 0 && v.new_enemy_g[0].dist < 300.0f;
    // Red while chasing the boy, green while after her, blue with bit 8.
    for (int i = 0; i < v.new_n_enemy_w && WireStringIsOn(); i++) {
        const int st = v.new_enemy_w[i].status;
        girlBrainDebugWireLabel(v.new_enemy_w[i].gop, "E", st & 2 ? 255 : 64, st & 4 ? 255 : 64,
                                st & 8 ? 255 : 64);
    }
    v.exist_bothtargetenemy = v.new_n_enemy_b > 0;
    bool seen = false;
    for (int i = 0; i < v.new_n_enemy_w && !seen; i++)
        seen = isysGObjInUse(girlGObj) && ACTGameView_Check(girlGObj, v.new_enemy_w[i].gop);
    // Counts the frames since an enemy was last in her view. It also runs on when there are no
    // enemies, which is what lets HIDE end.
    v.not_view_timer = seen ? 0 : v.not_view_timer + 1;
}

// Insertion sort of points by squared distance, height included, from her root position. Equal
// distances keep their order because the inner loop stops on a <= b. The fourth float moves along
// with its point. Lists of 0 or 1 points are left as they are.
void sort_list(float (*list)[4], int n) {
    static float buf[4];
    for (int i = 1; i < n; i++)
        for (int j = i; j > 0; j--) {
            const float a =
                gbSqFlat(list[j - 1], brain_val.girl_pos) +
                (list[j - 1][1] - brain_val.girl_pos[1]) * (list[j - 1][1] - brain_val.girl_pos[1]);
            const float b = gbSqFlat(list[j], brain_val.girl_pos) +
                            (list[j][1] - brain_val.girl_pos[1]) * (list[j][1] - brain_val.girl_pos[1]);
            if (a <= b) break;
            std::memcpy(buf, list[j - 1], sizeof buf);
            std::memcpy(list[j - 1], list[j], sizeof buf);
            std::memcpy(list[j], buf, sizeof buf);
        }
}

namespace {

// An enemy of the list, within 200 of her height, in the corridor from `from` toward `to` (its
// length L): 0 < z < L and x^2 + y^2 < 10000 in the corridor's frame.
bool gbCorridorBlocked(const ENEMY_DATA* list, int n, const float* from, const float* to, float height) {
    // u is the unit vector along the corridor, z the distance along it and q the squared distance
    // from its axis. With a corridor from (0,0,0) to (0,0,500), an enemy at (60,0,200) has z = 200
    // and q = 3600, so it blocks; at (120,0,200) q is 14400 and it does not.
    const float dx = to[0] - from[0], dy = to[1] - from[1], dz = to[2] - from[2];
    const float L = std::sqrt(dx * dx + dy * dy + dz * dz);
    // With both ends at the same point there is no direction to divide out, and the corridor
    // counts as clear.
    if (L <= 0.0f) return false;
    const float u[3] = {dx / L, dy / L, dz / L};
    for (int i = 0; i < n; i++) {
        const float* p = list[i].pos;
        if (std::fabs(p[1] - height) >= 200.0f) continue;
        const float r[3] = {p[0] - from[0], p[1] - from[1], p[2] - from[2]};
        const float z = r[0] * u[0] + r[1] * u[1] + r[2] * u[2];
        const float q = r[0] * r[0] + r[1] * r[1] + r[2] * r[2] - z * z;
        if (z > 0.0f && z < L && q < 10000.0f) return true;
    }
    return false;
}

} // namespace

bool girlBrainCorridorBlocked(const float* from, const float* to, int list) {
    const BrainVal& v = brain_val;
    const ENEMY_DATA* l = list ? v.new_enemy_w : v.new_enemy_a;
    const int n = list ? v.new_n_enemy_w : v.new_n_enemy_a;
    return gbCorridorBlocked(l, n, from, to, v.way_girl_pos[1]);
}

// Rates the threat in two stages. The enemy flags first give ESCAPE, HESITATE or IDLE; then a hide
// point she can reach in a straight line may turn that into HIDE. With view_f set, the second
// stage needs the boy in her view. Besides its result it updates hide_point, my_way and
// check_frame in brain_val.
int girlBrainMain_CheckWarningMode(int view_f) {
    BrainVal& v = brain_val;
    v.check_frame = 1;
    int mode = v.near_girltargetenemy    ? GBRAIN_MODE_ESCAPE
               : v.exist_bothtargetenemy ? GBRAIN_MODE_HESITATE
                                         : GBRAIN_MODE_IDLE;
    if (v.new_n_enemy_a <= 0) return mode;
    if (view_f && !(isysGObjInUse(girlGObj) && ACTGameView_Check(girlGObj, boyGObj))) return mode;
    _girlBrainHide_MakeHidePoint(v.hide_point, 200.0f);
    ActWork* w = isysGObjInUse(girlGObj) ? actWork(girlGObj) : nullptr;
    if (w) v.my_way = w->my_way;
    bool direct = false;
    if (GetWay_begin(v.hide_point, &v.my_way, v.way_girl_pos)) {
        // Height shrinks upward here, so this lifts the start of the collision test 30 above the
        // ground. The shift stays in way_girl_pos until the next position update, and the corridor
        // test below uses the raised height.
        v.way_girl_pos[1] -= 30.0f;
        alignas(16) float hp[4] = {v.hide_point[0], v.hide_point[1] - 50.0f, v.hide_point[2], 1.0f}, clip[4];
        v.my_way.wp_goal_flag = 0;
        // A zero result means nothing stands between her and the hide point. She can then go
        // straight there, so the guide way is dropped.
        if (!ACTCheckCollis_WAY(v.way_girl_pos, hp, boyGObj, 10.0f, clip)) {
            v.my_way.wp_goal_flag = 1;
            direct = true;
            DeleteGuideWay(&v.my_way);
        }
    }
    if (!direct) return mode;
    // An enemy on the straight line rules out hiding. She then keeps ESCAPE if an enemy targeting
    // her is near, and otherwise hesitates.
    const bool blocked =
        gbCorridorBlocked(v.new_enemy_a, v.new_n_enemy_a, v.hide_point, v.way_girl_pos, v.way_girl_pos[1]);
    if (!blocked) return GBRAIN_MODE_HIDE;
    return v.near_girltargetenemy ? mode : GBRAIN_MODE_HESITATE;
}

bool girlBrainDangerRow(int mode) {
    return mode == GBRAIN_MODE_ESCAPE || mode == GBRAIN_MODE_HIDE || mode == GBRAIN_MODE_HESITATE;
}

namespace {

// Later edition: an enemy within 400 of her root inside the 160-degree cone of her view counts
// as seen too.
bool nearInCone(GObj* enemy) {
    // Measured between the root positions with height included, unlike ENEMY_DATA::dist, which
    // uses ground points.
    alignas(16) float me[4], e[4];
    GetRootPosition(girlGObj, me);
    GetRootPosition(enemy, e);
    const float dx = e[0] - me[0], dy = e[1] - me[1], dz = e[2] - me[2];
    return dx * dx + dy * dy + dz * dz < 400.0f * 400.0f && ACTCheckView(girlGObj, enemy, e, 160, 0.0f);
}

// Later edition: the bar's pairs of placed objects: standing on the first while the boy hangs on
// the bar, the girl keeps away from the second.
constexpr int kBarFloors[4][2] = {{1633, 1634}, {1631, 1632}, {2024, 2025}, {2022, 2023}};

// Works out the next mode from the current one. The result tells whether the sub-brain must be
// started again even if the mode stays the same, as when her attention moves to another target
// during ATTRACT. A current mode of -1, the start value, is handled like IDLE.
bool decideModeRows(int now, int* next) {
    BrainVal& v = brain_val;
    ActWork* w = isysGObjInUse(girlGObj) ? actWork(girlGObj) : nullptr;
    // Being carried overrides the other rows, and returns before the attention target is updated,
    // so a target change meanwhile is noticed afterwards.
    if (gbInMode(w, ACTMODE_BECARRY)) {
        *next = GBRAIN_MODE_BECARRY;
        return false;
    }
    BrainTarget* t = brainGetTarget(&brainGirl);
    GObj* target = t ? t->target_gop : nullptr;
    const bool changed = target != v.at_target_cur;
    if (changed) v.at_target_cur = target;
    v.at_target_new = target;
    if (target && girlGObj) _ACTCharStatus_Set(girlGObj, 8, 0.0f, target);
    bool reenter = false;
    switch (now) {
        case -1:
        case GBRAIN_MODE_IDLE:
        case GBRAIN_MODE_ATTRACT:
        case GBRAIN_MODE_PULLEDUP: {
            *next = v.at_target_cur ? GBRAIN_MODE_ATTRACT : GBRAIN_MODE_IDLE;
            if (v.new_n_enemy_a <= 0 || !girlGObj) break;
            // One enemy in view is enough to hand the choice to girlBrainMain_CheckWarningMode.
            // Its answer replaces ATTRACT even when it is IDLE.
            bool seen = false;
            for (const int* k = enemyKindTable; *k >= 0 && !seen; k++)
                for (int i = 0; i < v.new_n_enemy_a && !seen; i++)
                    seen = v.new_enemy_a[i].gop->kind == *k &&
                           (ACTGameView_Check(girlGObj, v.new_enemy_a[i].gop) ||
                            (kLater && nearInCone(v.new_enemy_a[i].gop)));
            if (seen) *next = girlBrainMain_CheckWarningMode(0);
            break;
        }
        case GBRAIN_MODE_ESCAPE:
            // She stays in ESCAPE until recheck is raised. The check then asks for the boy to be
            // in view before hiding is considered.
            if (v.recheck) {
                *next = girlBrainMain_CheckWarningMode(1);
                v.recheck = 0;
            }
            if (boyPad && (boyPad->button & 0x8u) && girlGObj)
                iosOmSendMail(girlGObj, uint32_t(INTR_MOT_BECALL), boyGObj);
            break;
        case GBRAIN_MODE_HIDE:
            // Hiding ends after more than ten seconds both in the mode and without an enemy in
            // view; at 60 frames per second each timer must pass 600. Testing mode_timer too keeps
            // a long quiet spell before hiding from ending it at once.
            if (v.not_view_timer > 10 * sysFrameRate() && v.mode_timer > 10 * sysFrameRate()) {
                *next = GBRAIN_MODE_IDLE;
                break;
            }
            [[fallthrough]];
        case GBRAIN_MODE_HESITATE:
            // A recheck here also asks for a restart, so the sub-brain begins afresh with the new
            // hide point even if the mode comes out the same.
            if (v.recheck) {
                *next = girlBrainMain_CheckWarningMode(0);
                v.recheck = 0;
                reenter = true;
            }
            break;
        // Reached once her act mode is no longer ACTMODE_BECARRY, since the test at the top
        // returns before this.
        case GBRAIN_MODE_BECARRY: *next = GBRAIN_MODE_BUSY; break;
        case GBRAIN_MODE_BUSY:
            if (v.recheck) {
                *next = GBRAIN_MODE_IDLE;
                v.recheck = 0;
            }
            break;
        case GBRAIN_MODE_DANGERENV:
            *next = GBRAIN_MODE_IDLE;
            // IDLE is a proposal here: girlBrainMain_DangerEnv runs afterwards and puts DANGERENV
            // back while the danger lasts. The mode then matches the previous one, and its
            // sub-brain runs on without a restart.
            v.recheck = 0;
            break;
        default: break;
    }
    // The boy's waiting status pulls her into PULLEDUP from whatever was chosen, with two
    // exceptions: ESCAPE, and HESITATE at 200 units or more from him on the ground plane.
    if (isysGObjInUse(boyGObj) && PAIR_IsStatus_BOY_WAIT() && *next != GBRAIN_MODE_ESCAPE) {
        if (!(*next == GBRAIN_MODE_HESITATE && gbSqFlat(v.boy_pos, v.girl_pos) >= 40000.0f)) {
            *next = GBRAIN_MODE_PULLEDUP;
            return false;
        }
    }
    return *next == GBRAIN_MODE_ATTRACT ? changed : reenter;
}

} // namespace

// On entry *next must hold the mode from the previous frame, since that value is restored when pad
// control refuses a danger row.
bool girlBrainMain_DecideMode(int now, int* next) {
    const int kept = *next;
    const bool reenter = decideModeRows(now, next);
    // Later edition: under the girl pad-control switch a danger row is never assigned.
    if (kLater && girlPadControl && girlBrainDangerRow(*next)) *next = kept;
    return reenter;
}

// Tests the environmental dangers in turn and returns DANGERENV for a hit, or next unchanged.
// Checks further down overwrite avoidval, so with several dangers the last hit is the one she
// avoids. avoidval.mode is not cleared without a hit, so it has meaning only together with the
// DANGERENV result.
int girlBrainMain_DangerEnv(GObj* gop, int next) {
    AvoidVal& a = avoidval;
    alignas(16) float me[4], p[4];
    GetRootPosition(gop, me);
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_BARREL); o;
         o = isysGObjSearchFromObjKindID_next(o)) {
        GObj* torch = o->active ? GetBombTorchGObj(o) : nullptr;
        // A burning barrel counts at whatever distance; with several, the last one found is kept.
        if (torch && IsTorchLightOn(torch)) {
            a.mode = AVOID_MODE_BOMB, a.avoidGObj = o;
            next = GBRAIN_MODE_DANGERENV;
        }
    }
    ActWork* w = actWork(gop);
    GObj* d = w && w->character_onlyinfo ? w->character_onlyinfo->dangerTarget.gop : nullptr;
    if (d && isysGObjInUse(d)) {
        GetRootPosition(d, p);
        const float dy = std::fabs(p[1] - me[1]);
        // The danger target must be within 500 on the ground plane and between 100 and 1000 above
        // or below her. One at nearly her own height is no danger.
        if (gbSqFlat(p, me) < 250000.0f && dy > 100.0f && dy < 1000.0f) {
            a.mode = AVOID_MODE_GONDOLA, a.avoidGObj = d;
            next = GBRAIN_MODE_DANGERENV;
        }
    }
    const ActWork* b = isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
    GObj* box = b && gbInMode(b, ACTMODE_BOX) ? b->box_gobj : nullptr;
    if (box && isysGObjInUse(box)) {
        alignas(16) float bp[4], f[4];
        GetRootPosition(box, bp);
        actCurrentOrient(boyGObj, f);
        bool inWay = false;
        // The later edition keeps further off a box truck.
        const float r = kLater && IsThisBoxTruck(box) == 7 ? 300.0f : 150.0f;
        // Tests a point 100 in front of and 100 behind the box, along the boy's facing. With the
        // box at the origin and the boy facing +z, a girl at (120,0,100) is 120 from the front
        // point, inside the radius of 150, and so stands in the way.
        for (const float s : {100.0f, -100.0f}) {
            const float q[4] = {bp[0] + f[0] * s, bp[1], bp[2] + f[2] * s, 1.0f};
            inWay = inWay || gbSqFlat(q, me) < r * r;
        }
        const float dx = bp[0] - me[0], dy = bp[1] - me[1], dz = bp[2] - me[2];
        // Being in the way rearms the full five seconds, so she keeps clear for a while after
        // stepping aside instead of walking straight back.
        if (inWay && dx * dx + dy * dy + dz * dz < 160000.0f) a.boxInfo = {box, 5 * sysFrameRate()};
    } else {
        // The moment the boy leaves the box the remaining time is dropped.
        a.boxInfo.timer = 0;
    }
    if (a.boxInfo.timer > 0) {
        a.boxInfo.timer--;
        a.mode = AVOID_MODE_BOX, a.avoidGObj = a.boxInfo.target_gop;
        next = GBRAIN_MODE_DANGERENV;
    }
    if constexpr (kLater) {
        GObj* on = gop->d.dobj ? gop->d.dobj->parent.gObj : nullptr;
        for (const auto& pair : kBarFloors)
            if (b && gbInMode(b, ACTMODE_BAR) && on && on->label == pair[0])
                if (GObj* d = isysGObjSearchFromObjLayoutID(pair[1])) {
                    a.mode = AVOID_MODE_BAR, a.avoidGObj = d;
                    next = GBRAIN_MODE_DANGERENV;
                }
        // Comes last on purpose: with both of them on the truck and the boy at its lever, it
        // cancels the dangers found above.
        if (b && gbInMode(b, ACTMODE_TRUCKLEVER) && IsGirlOnBoxTruck(gop) && IsGirlOnBoxTruck(boyGObj))
            next = GBRAIN_MODE_IDLE;
    }
    return next;
}

// Blends between two game parameters by her attention level; without a current target the level
// counts as 0 and gives the first one. The clamp sorts its bounds, so it holds even if the first
// parameter is the larger. A tension level above 1 replaces the result with 0.1.
float girlBrainMain_Pace() {
    const BrainTarget* t = brainCurrentTarget(&brainGirl);
    const float level = t ? brainGirl.level : 0.0f;
    const float lo = kLater ? _ACTGame_GetParamF(25) : actGameParam(20),
                hi = kLater ? _ACTGame_GetParamF(26) : actGameParam(21);
    float r = std::clamp(lo + level * (hi - lo), std::min(lo, hi), std::max(lo, hi));
    if (brainGirl.tensionLevel > 1.0f) r = 0.1f;
    return r;
}

namespace {

// Lives on the process stack in subGirlBrainMain, so it survives from frame to frame. prev starts
// at -1, which matches no mode and forces a sub-brain to be started in the first frame.
struct GirlBrainMainState {
    int skip = 0, cool = 0, prev = -1, next = GBRAIN_MODE_IDLE;
    bool dangerBefore = false;
};

// Step 2: she looks at the boy when her face points within 20 degrees of him.
bool gbLooksAtBoy(GObj* gop) {
    // Compares the cosine of the angle between her face direction and the line from her face joint
    // to the boy's root. Neither vector needs unit length, as both lengths are divided out, and a
    // zero length gives false.
    if (!isysGObjInUse(boyGObj) || !gop->d.dobj) return false;
    alignas(16) float face[4], at[4], boy[4];
    GetSkeltonOrient(face, gop, SKELFOCUS_jnt_kao);
    GetSkeltonPosition(at, gop, SKELFOCUS_jnt_kao);
    GetRootPosition(boyGObj, boy);
    const float d[3] = {boy[0] - at[0], boy[1] - at[1], boy[2] - at[2]};
    const float lf = std::sqrt(face[0] * face[0] + face[1] * face[1] + face[2] * face[2]),
                ld = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (lf <= 0.0f || ld <= 0.0f) return false;
    return (face[0] * d[0] + face[1] * d[1] + face[2] * d[2]) / (lf * ld) >
           std::cos(20.0f * 3.14159265f / 180.0f);
}

// Alternates between the two run modes. With time_limit 20 at 60 frames per second the switch
// comes when timer reaches 22; at 30 frames per second the limit is halved to 10.
void gbRhythm() {
    brain_val.timer++;
    if (brain_val.time_limit * sysFrameRate() / 60 < brain_val.timer - 1)
        ChangeRunMode(brain_val.run_mode == 0);
}

void gbModeWork(GObj* gop, ActWork* w, int mode) {
    const int F = sysFrameRate();
    switch (mode) {
        case GBRAIN_MODE_IDLE:
        case GBRAIN_MODE_ATTRACT: brainGirl.def_tensionLevel = 0.0f; break;
        case GBRAIN_MODE_ESCAPE:
            ACTSendMailCorrect(gop, uint32_t(INTR_ATTRACT_STOP));
            brainGirl.def_tensionLevel = 6.0f;
            gbRhythm();
            // run_mot is 0 to 2, so ESCAPE uses 7 to 9, HIDE 10 to 12 and HESITATE 13 to 15,
            // without overlap.
            _ACTParaStatus_Set(gop, brain_val.run_mot + 7);
            _ACTCharStatus_Set(gop, 3, float(brain_val.run_mot), nullptr);
            SetTurnSpeedInEscape(gop);
            break;
        case GBRAIN_MODE_HIDE:
            brainGirl.def_tensionLevel = 3.0f;
            ACTSendMailCorrect(gop, uint32_t(INTR_ATTRACT_STOP));
            gbRhythm();
            _ACTParaStatus_Set(gop, brain_val.run_mot + 10);
            _ACTCharStatus_Set(gop, 6, float(brain_val.run_mot), nullptr);
            SetTurnSpeedInEscape(gop);
            break;
        case GBRAIN_MODE_HESITATE:
            if (w->head_limit_r || w->head_limit_l) w->want_to_turn_by_limit_danger = 1;
            ACTSendMailCorrect(gop, uint32_t(INTR_ATTRACT_STOP));
            brainGirl.def_tensionLevel = 3.0f;
            gbRhythm();
            _ACTParaStatus_Set(gop, brain_val.run_mot + 13);
            _ACTCharStatus_Set(gop, 6, 0.0f, nullptr);
            SetTurnSpeedInEscape(gop);
            break;
        case GBRAIN_MODE_BUSY: {
            brainGirl.def_tensionLevel = 3.0f;
            // Her look swaps between the nearest enemy and the boy twice a second. At 60 frames
            // per second mode_timer 0 to 29 picks the enemy and 30 to 59 the boy. The inner test
            // avoids a division by zero at very low frame rates.
            const bool enemy = (brain_val.mode_timer / (F / 2 > 0 ? F / 2 : 1)) % 2 == 0;
            GObj* t =
                enemy ? (brain_val.new_n_enemy_a > 0 ? brain_val.new_enemy_a[0].gop : nullptr) : boyGObj;
            _ACTLookTarget_Set(gop, t, nullptr, 2, 0);
            break;
        }
        default: break;
    }
}

void gbFrame(GObj* gop, ActWork* w, GirlBrainMainState& s) {
    const int F = sysFrameRate();
    BrainVal& v = brain_val;
    // 1. crash timer
    if (w->crash_f)
        v.crash_timer = 100 * F / 60;
    else if (v.crash_timer > 0)
        v.crash_timer--;
    // 2. look skip
    if (s.cool > 0) s.cool--;
    // Tests her gaze at most once in three seconds. A hit raises LookCancel_LookSkipF for the next
    // three seconds.
    if (v.at_target_cur && v.at_target_cur == boyGObj && s.cool <= 0 && w->becall_f) {
        if (gbLooksAtBoy(gop)) s.skip = 3 * F;
        s.cool = 3 * F;
    }
    if (s.skip > 0) {
        v.LookCancel_LookSkipF = 1;
        s.skip--;
    } else {
        v.LookCancel_LookSkipF = 0;
    }
    // 3.-5.
    w->pulledup_ready_f = 0;
    ACTGameView_Loop(gop);
    v.check_frame = v.check_mode_change = 0;
    // Positions first, since the list measures its distances from them.
    girlBrainMain_PositionUpdate();
    girlBrainMain_MakeOthersList();
    // 6. the nearest enemy
    if (v.new_n_enemy_a > 0) {
        GObj* n = v.new_enemy_a[0].gop;
        if (v.new_enemy_a[0].dist < 200.0f) _ACTCharStatus_Set(gop, 2, -1.0f, nullptr);
        if (CharacterOnlyInfo* o = w->character_onlyinfo) {
            // Her random look target is taken at once if empty, then refreshed from the nearest
            // enemy once a second. F > 0 guards the modulo.
            if (!o->look_random_enemy || (F > 0 && w->timer % F == 0)) o->look_random_enemy = n;
            w->char_status.add_rand_enemy_noraml = w->char_status.add_rand_enemy_near = o->look_random_enemy;
        }
    }
    // 7. what she sees, in wire letters
    girlBrainMain_DebugViewMarks();
    // 8. decision
    if (!w->brain_exec_f) {
        s.next = GBRAIN_MODE_IDLE;
    } else if (girlBrainMain_DecideMode(s.prev, &s.next)) {
        // Setting prev to -1 makes the comparison in step 10 fail to match, which restarts the
        // sub-brain even for an unchanged mode.
        s.prev = -1;
    }
    // 9. dangerous environment
    s.next = girlBrainMain_DangerEnv(gop, s.next);
    // 10. switch
    bool skipWork = false;
    if (s.next != s.prev) {
        v.mode_timer = 0;
        actChangeActBrain(gop, subbrain_tbl[s.next], &w->goppBrain);
        v.current_gmode = s.prev = s.next;
        v.check_mode_change = 1;
        // Indexed by GBRAIN mode, so it must follow the order of that enum. HIDE, HESITATE and
        // BUSY are saved as ESCAPE; -1 leaves the saved status as it was.
        static constexpr int32_t kSave[GBRAIN_MODE_N] = {BRAIN_MODE_IDLE,
                                                         BRAIN_MODE_ATTRACT,
                                                         BRAIN_MODE_ESCAPE,
                                                         BRAIN_MODE_ESCAPE,
                                                         BRAIN_MODE_ESCAPE,
                                                         BRAIN_MODE_PRISONER,
                                                         BRAIN_MODE_ESCAPE,
                                                         -1,
                                                         -1};
        if (kSave[s.next] >= 0)
            w->save_brain_status = kSave[s.next];
        else
            skipWork = true;
    }
    // 11.-12.
    if (!skipWork) gbModeWork(gop, w, v.current_gmode);
    // Counted after the mode work, so the work sees 0 in the frame of a switch.
    v.mode_timer++;
    // 13. motion pace
    if (DObj* d = gop->d.dobj) d->animation.geoInfo.baseSkeltonInterpRatio = girlBrainMain_Pace();
    // 14. warning flag
    const int m = v.current_gmode;
    w->brain_mode_warning = gbDangerMode(m) || m == GBRAIN_MODE_DANGERENV;
    // 15. surprise
    const bool danger = gbDangerMode(m);
    if (!girlInfo.enemy_find_f) girlInfo.enemy_notfind_timer++;
    // Acts only on the frame in which danger begins. She is startled if more than 30 seconds
    // passed without danger (1800 frames at 60 per second) and an enemy of list b lies less than
    // 90 degrees off her facing. One mail is sent, however many enemies qualify.
    if (danger && !s.dangerBefore) {
        const bool calm = girlInfo.enemy_notfind_timer > 30 * F;
        girlInfo.enemy_find_f = 1;
        if (calm && w->timer > 8 * F / 60) {
            alignas(16) float f[4];
            actCurrentOrient(gop, f);
            for (int i = 0; i < v.new_n_enemy_b; i++) {
                alignas(16) float d[4];
                actFlatDirection(d, v.way_girl_pos, v.new_enemy_b[i].pos);
                if (_AbsRotyGV(f, d) < 90) {
                    ACTSendMailCorrect(gop, uint32_t(INTR_MOT_SURPRISE));
                    break;
                }
            }
        }
    }
    // Restarts the calm count when danger ends, so the 30 seconds run from the end of the last
    // danger.
    if (girlInfo.enemy_find_f && !danger) girlInfo.enemy_find_f = girlInfo.enemy_notfind_timer = 0;
    s.dangerBefore = danger;
}

} // namespace

// Ends at once without an act work; otherwise it loops for as long as the process lives. _ACTWait
// gives up control until the next frame, and without it the loop would hold up everything else.
void subGirlBrainMain(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    GirlBrainMainState s;
    girlBrainMain_Init();
    for (;;) {
        gbFrame(gop, w, s);
        _ACTWait(1);
    }
}
