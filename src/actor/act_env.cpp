// The environment scan: what an actor's surroundings allow this frame (orienv) and the places,
// directions and objects that go with it (oriinfo), from the wall and cliff findings the motion
// geometry pass left, a few object searches, floor attributes and floor probes; the actions
// that are always possible; the per-frame scan step of the characters.
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/boy_local.hpp"
#include "src/actor/fieldcollision_local.hpp"
#include "src/actor/sense_local.hpp"
#include "src/debug/debug_print.hpp"
#include "src/enemy/attack.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/math/sintable.hpp"
#include "src/math/zoq0.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_steer.hpp"
#include "src/motion/motion_table.hpp"
#include "src/object/hang_chain.hpp"
#include "src/object/switch.hpp"

#include <cfloat>
#include <cmath>
#include <cstring>

// The scan turns the collision findings of the motion pass into flags (orienv) and targets or
// positions (oriinfo). ACTEnvGetTest drives it once per call: it clears the find flags, lets
// ACTGetEnvironment rescan unless the current mode must keep its old targets, then adds the
// unconditional actions and the wishes. ACTGetEnvironment gathers everything into one Env and
// passes it through the wall, cliff, partner and torch steps in a fixed order, because later steps
// read directions, heights and flags that earlier ones wrote. Heights and distances with no
// finding hold kNone.
static_assert(ACTORI_narrow_cliff == 94 && ACTORI_FLAGS == 95);

namespace {

// As a distance it fails every "less than" test, so one assignment switches off a whole group of
// findings. As a height it fails the upper bounds but passes tests that only ask for a minimum.
constexpr float kNone = FLT_MAX;

// Copies x, y and z only; callers that need a defined w set it themselves.
void set3(float* d, const float* s) {
    d[0] = s[0], d[1] = s[1], d[2] = s[2];
}
// d = a + k b (x, y, z), w 1.
void madd(float* d, const float* a, const float* b, float k) {
    for (int i = 0; i < 3; i++) d[i] = a[i] + b[i] * k;
    d[3] = 1.0f;
}
// Squared distance on the ground plane, height ignored. Callers compare with squared limits, so
// 900 stands for 30 units and 4900 for 70.
float planSq(const float* a, const float* b) {
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return dx * dx + dz * dz;
}
float sq3(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}
int absi(int v) {
    return v < 0 ? -v : v;
}
// A null actor counts as not being in the mode, so callers can pass the result of actWork
// unchecked.
bool isMode(const ActWork* w, int mode) {
    return w && w->mode == uint32_t(mode);
}
bool kindOf(const GObj* o, int kind) {
    return o && o->kind == kind;
}
// The object the actor's display node hangs under, used below as the thing he stands on; null when
// there is no node or no parent object.
GObj* displayParent(GObj* gop) {
    return gop && gop->d.dobj ? gop->d.dobj->parent.gObj : nullptr;
}
// The hands-held test of the scan (the later edition reads the girl's hands-joined flag).
int handsHeld() {
    return kLater ? ACTGame_FLAG_ENABLE_CONNECT() : ACTGame_FLAG_TETSUNAGI();
}
bool girlExists() {
    return isysGObjInUse(girlGObj);
}
// A character whose floor and ground point can be read.
bool placed(GObj* o) {
    return isysGObjInUse(o) && o->d.dobj;
}

// Working state of one scan. H and Hc are wall heights, positive upward; D is the drop of the
// cliff; dW and dC are the distances to wall and cliff; L is the range for noticing either. f and
// out refer to the caller's storage, so each step publishes its results at once, while s and g
// refer to the live animation data.
struct Env {
    GObj* gop;
    ActWork* w;
    ActOrientFlag& f;
    ActOrientInfo& out;
    MotionStateInfo& s;
    MotionGeoInfo& g;
    const MotionKind* kind;
    const WallCollision* wcl;
    float H, Hc, D, dW, dC, L;
    bool free, girl, boy, hang, down;
    int findWall;
    alignas(16) float R[4], P0[4], iori[4], rori[4], facing[4], negWall[4];
    GObj* cage;
    void on(int n) { actOriSet(f, n, true); }
    void put(int n, bool v) { actOriSet(f, n, v); }
    bool has(int n) const { return actOriFlag(f, n); }
};

// The goal must hold as many floats as goal_pos, since the copy takes the field's full size. The
// timer restarts at 20 each time the scan finds the same move again.
void readyMove(ActReadyMove& r, const float* goal, const float* dir, float tolerance, int wish) {
    std::memcpy(r.goal_pos, goal, sizeof r.goal_pos);
    set3(r.orient, dir);
    r.orient[3] = 0.0f;
    r.tolerance = tolerance;
    r.timer = 20;
    r.wish = wish;
}

// Must run before wallFindings and cliffFindings' wall users: it fills wall_orient, which points
// out of the wall towards the actor, and negWall, which points into it.
void wallSide(Env& e) {
    ActOrientInfo& o = e.out;
    GetOrientOfWall(o.wall_orient, e.wcl, &e.g.currentColInfo.wall.obj);
    o.wall_orient[3] = 1.0f;
    for (int i = 0; i < 3; i++) e.negWall[i] = -o.wall_orient[i];
    e.negWall[3] = 0.0f;
    if (e.findWall) {
        alignas(16) float head[4];
        GetSkeltonOrient(head, e.gop, 44);
        const int a = _RotyGV(head, e.negWall);
        const bool held = handsHeld();
        // The angle is a whole number, so 31 and up on one side and -31 and down on the other are
        // symmetric. While hands are held, the boy loses the left side and the girl the right.
        if (a >= 31 && !(held && e.boy)) e.on(ACTORI_actionwall_left);
        if (a < -30 && !(held && e.girl)) e.on(ACTORI_actionwall_right);
    }
    // A ditch wall raises only the notice flags here; climbing and hanging need findWall and are
    // left to wallFindings.
    if (e.s.findDitchWall && e.dW < e.L) {
        e.w->wall_find_f = 1;
        if (e.dW < 60.0f && absi(_RotyGV(e.iori, e.negWall)) < 30) e.w->stopwall_find_f = 1;
    }
    // A side wall stands in only when no front wall was found. It then counts as touched if it is
    // nearer than 100 and within 40 degrees of the input direction.
    if (!e.findWall && e.s.findWallSide && e.s.distanceFromWallSide < 100.0f) {
        alignas(16) float side[4] = {-e.s.orientOfWallSide[0], -e.s.orientOfWallSide[1],
                                     -e.s.orientOfWallSide[2], 0.0f};
        if (absi(_RotyGV(e.iori, side)) < 40) e.w->wall_f = e.w->wall_v_f = 1;
    }
}

// The girl may not climb in front of the boy unless he stands on another object than the box.
bool girlMayClimb(Env& e, GObj* wallObj) {
    if (!e.girl || !_ACTCharStatus_Check(e.gop, 24) || !placed(boyGObj)) return true;
    alignas(16) float b[4], bf[4];
    GetRootPosition(boyGObj, b);
    actCurrentOrient(boyGObj, bf);
    // How far the girl is ahead of the boy along his facing, height ignored. With the boy at the
    // origin facing +z, a girl at z = 120 may climb, while at z = 80 the box test below decides.
    const float along = (e.R[0] - b[0]) * bf[0] + (e.R[2] - b[2]) * bf[2];
    if (along >= 100.0f) return true;
    GObj* stand = displayParent(boyGObj);
    return kindOf(wallObj, OBJKIND_WOODBOX01) && stand && stand != wallObj;
}

// The centre of the wall polygon moved out by offset along wall_orient, so wallSide must have run
// first.
void leverPosition(Env& e, GObj* wobj, float offset) {
    GetCollisCenterPositionSimple(e.out.lever_position, wobj, e.wcl);
    madd(e.out.lever_position, e.out.lever_position, e.out.wall_orient, offset);
}

void wallObjects(Env& e, GObj* wobj) {
    ActOrientInfo& o = e.out;
    GObj* gop = e.gop;
    if (kindOf(wobj, OBJKIND_SOFA)) {
        // GetSofaPosition writes into the actor's own oriinfo while the test reads e.out, so the
        // caller has to pass that same oriinfo as out, as ACTEnvGetTest does.
        GetSofaPosition(gop, wobj);
        if (planSq(e.P0, o.sofa_position) < 900.0f) {
            e.on(ACTORI_sofa);
            o.target_sofa = wobj;
        }
    } else if (kindOf(wobj, OBJKIND_WOODBOX01)) {
        // The swimming hold needs only the right kind of box and wall, the standing hold also a
        // holdable box and a hold point. So hold_box never gets set here without hold_box_swim.
        if (IsThisBoxTruck(wobj) != 7 && !CheckWallAttribute(gop, 0xB00)) {
            e.on(ACTORI_hold_box_swim);
            o.target_box_swim = wobj;
            alignas(16) float hold[4];
            if (CanHoldBox(wobj) && GetBoxHoldPoint(hold, wobj, gop)) {
                e.on(ACTORI_hold_box);
                o.target_box = wobj;
            }
        }
    } else if (kindOf(wobj, OBJKIND_ROTOBJECT)) {
        if (CheckWallAttribute(gop, 0x700)) {
            e.on(ACTORI_hold_bar);
            o.target_bar = wobj;
        }
    } else if (kindOf(wobj, OBJKIND_FLEVER_TRISTATE)) {
        if (CheckPureWallAttribute(gop, 0x500)) {
            e.on(ACTORI_hold_tlev);
            o.target_lever = wobj;
            // This lever also records what the actor is standing on, which the other levers don't
            // need.
            o.target_truckfloor = displayParent(gop);
            leverPosition(e, wobj, 5.0f);
        }
    } else if (kindOf(wobj, OBJKIND_FLEVER)) {
        if (CheckWallAttribute(gop, 0x500) && CanFloorLeverPull(wobj)) {
            e.on(ACTORI_hold_flev);
            o.target_lever = wobj;
            leverPosition(e, wobj, 5.0f);
        }
    } else if (kindOf(wobj, OBJKIND_WLEVER) || kindOf(wobj, OBJKIND_WLEVER2)) {
        if (CheckWallAttribute(gop, 0x600) && CanWallLeverPull(wobj)) {
            e.on(kindOf(wobj, OBJKIND_WLEVER) ? ACTORI_hold_wlev : ACTORI_hold_wlev2);
            o.target_lever = wobj;
            leverPosition(e, wobj, 30.0f);
        }
    }
}

// The motion kind's signed two-bit hang ease.
int hangEase(const MotionKind* k) {
    if (!k) return 0;
    // Two-bit two's complement: 0 and 1 stay, 2 becomes -2 and 3 becomes -1. Only 1 and -1 change
    // the reach in hanging; -2 behaves like 0.
    const int v = int(k->hangwall_easy);
    return v >= 2 ? v - 4 : v;
}

// Picks at most one kind of hang from the wall's attributes, provided the wall is within a reach
// that depends on the motion. The put calls also clear the flag when the height doesn't fit.
void hanging(Env& e, GObj* wobj, float a) {
    GObj* gop = e.gop;
    const int ease = hangEase(e.kind);
    float reach = 60.0f;
    // An ease of 1 stretches the reach from 60 to 150, and -1 shrinks it to 30 or less. An ease of
    // -1 can only come from an existing motion kind, so e.kind is not null in that branch.
    if (ease == 1) {
        reach = 150.0f;
    } else if (ease == -1) {
        if (!e.girl && CheckWallAttribute(gop, 0x1000))
            reach = 30.0f;
        else
            reach = std::fmin(std::fmax(GetCorrectDistance(e.kind->keepAway + 2.0f, int(a)), 0.0f), 30.0f);
    }
    if (!(e.dW < reach)) return;
    const float H = e.H;
    const bool b1 = 60.0f < H && H < 150.0f;
    // The first matching attribute wins, so the order decides for a wall that matches several. A
    // special wall whose height is outside 60 to 150 does not fall through to the plain hang.
    if (CheckWallAttribute(gop, 0xB000))
        e.put(ACTORI_hang_ppipe, b1);
    else if (CheckWallAttribute(gop, 0xE000))
        e.put(ACTORI_hang_ppipe2, b1);
    else if (CheckWallAttribute(gop, 0xD000))
        e.put(ACTORI_hang_onewall, b1);
    else if (CheckWallAttribute(gop, 0x1000))
        e.put(ACTORI_edge, b1);
    else if (CheckWallAttribute(gop, 0x3000))
        e.put(ACTORI_ladder_bellow_hang, b1);
    else if (e.g.wallUpperFieldCollision) {
        // A plain wall needs an upper field. A cage takes the whole range from 60 to 230 as a hand
        // hang; other walls split it, and between 100 and 130 neither breast nor hand hang is
        // offered.
        if (kindOf(wobj, OBJKIND_CAGE)) {
            e.put(ACTORI_hang_hand, 60.0f < H && H < 230.0f);
        } else {
            e.put(ACTORI_hang_breast, 60.0f < H && H < 100.0f);
            e.put(ACTORI_hang_hand, 130.0f <= H && H < 170.0f);
        }
    }
}

// Relies on wallSide for negWall and wall_orient. The steps that correct H come first, because the
// climb, hang and walk tests further down all work from the corrected value.
void wallFindings(Env& e) {
    ActWork* w = e.w;
    ActOrientInfo& o = e.out;
    GObj* gop = e.gop;
    const int a = absi(_RotyGV(e.facing, e.negWall));
    GObj* wobj = e.g.currentColInfo.wall.obj.gObj;
    o.wall_gop = wobj;
    o.wall_attr = e.wcl->attrib;
    e.on(ACTORI_findwall);
    // The collision's own height replaces a lower measured one, except when the measured height is
    // the "nothing found" value, which is -kNone after the sign change.
    if (e.Hc > e.H && e.H != -kNone) e.H = e.Hc;
    // A negative height is treated as endlessly high: the notice test passes and the 250 limit
    // fails. h is fixed here, so the corrections to H below do not reach the later tests that use
    // h.
    const float h = e.H < 0.0f ? kNone : e.H;
    if (e.dW < e.L && h >= 40.0f) w->wall_find_f = 1;
    if (e.dW < 300.0f && h <= 250.0f) e.on(ACTORI_actionwall_find_f);
    const bool anyone = CheckWallAttribute(gop, 0xC000) || CheckWallAttribute(gop, 0x3000);
    const bool notGirl = CheckWallAttribute(gop, 0xB000) || CheckWallAttribute(gop, 0xE000) ||
                         CheckWallAttribute(gop, 0xD000) || CheckWallAttribute(gop, 0x1000);
    // On these walls the collision's height counts even when it is lower than the measured one.
    // The second group does so only for actors other than the girl.
    if (anyone || (notGirl && !e.girl)) e.H = e.Hc;
    if (e.girl && CheckPureWallAttribute(gop, 0x7000)) {
        // Both heights go to kNone so that no climb or hang band can match for the girl on this
        // wall.
        e.H = e.Hc = kNone;
        alignas(16) float b[4];
        // Y grows downward, so this asks whether the boy is more than 50 above the girl while
        // their hands are joined.
        if (ACTGame_FLAG_TETSUNAGI() && boyGObj && (GetRootPosition(boyGObj, b), b[1] + 50.0f < e.R[1])) {
            alignas(16) float m[4][4], rel[4] = {b[0] - e.R[0], 0.0f, b[2] - e.R[2], 0.0f}, local[4];
            GetMatrixDirectionToZ(m, e.negWall);
            quvZoq0ApplyMatrix(local, m, rel);
            // local[2] is the boy's distance from the girl in the direction of the wall. With the
            // wall at 40 and the boy at 60 he is past its face, and the danger flag goes up.
            if (e.dW < local[2]) w->fearwall_danger_f = 1;
        }
    }
    w->debuginfo.hw = e.H;
    w->debuginfo.attr = int32_t(e.s.attributeOfWall);
    if (e.dW < 40.0f) {
        w->wall_f = 1;
        // wall_orient faces the actor, so more than 135 degrees from it means looking within 45
        // degrees of straight into the wall.
        if (absi(_RotyGV(e.facing, o.wall_orient)) > 135) w->wall_v_f = 1;
    }
    const float H = e.H;
    // The climb reach depends on the motion in force: 60 with enableItem, else 50 with climb_easy,
    // else 40. Without a motion kind it is 40.
    const float T = e.kind && e.kind->enableItem ? 60.0f : e.kind && e.kind->climb_easy ? 50.0f : 40.0f;
    if (e.dW < 120.0f && 90.0f < H && H < 110.0f) {
        if (CharacterExtInfo* x = w->character_extinfo) {
            alignas(16) float goal[4];
            madd(goal, e.R, o.wall_orient, e.dW);
            readyMove(x->readymove_climb100, goal, e.negWall, 40.0f, 1);
        }
        e.on(ACTORI_ready_move_c1);
    }
    if (e.dW < T && girlMayClimb(e, wobj)) {
        // The bands leave out their end points. H = 60 gives climb_50, or climb_100 on a wall with
        // attribute 0xA00; H = 120 gives climb_100 and H = 200 gives climb_200.
        if (10.0f < H && H < 75.0f)
            e.on(CheckPureWallAttribute(gop, 0xA00) ? ACTORI_climb_100 : ACTORI_climb_50);
        if (75.0f < H && H < 150.0f) e.on(ACTORI_climb_100);
        if (150.0f < H && H < 250.0f) e.on(ACTORI_climb_200);
        if (e.has(ACTORI_climb_50) || e.has(ACTORI_climb_100) || e.has(ACTORI_climb_200) ||
            e.has(ACTORI_climb_300)) {
            // The climb point normally lies 5 units short of the wall: at dW = 30 the actor is
            // moved 25 towards it. For ENEMY1 on a 200 climb the point lies 20 behind the face, a
            // move of 50.
            const float k = gop->kind == OBJKIND_ENEMY1 && e.has(ACTORI_climb_200) ? -20.0f : 5.0f;
            madd(o.climb_position, e.R, o.wall_orient, -(e.dW - k));
        }
        // The swimming bands overlap the standing ones on purpose of use: at H = 120 a wooden box
        // sets both climb_100 and climb_box_swim, and the actor's state has to choose.
        if (80.0f < H && H < 180.0f)
            e.on(kindOf(wobj, OBJKIND_WOODBOX01) ? ACTORI_climb_box_swim : ACTORI_climb_100_swim);
        if (CheckPureWallAttribute(gop, 0x2000) && 80.0f < e.Hc && e.Hc < 180.0f) e.on(ACTORI_handrail_climb);
    }
    if (e.dW < 50.0f) wallObjects(e, wobj);
    if (e.dW < 40.0f) {
        if (CheckWallAttribute(gop, 0x400) || CheckPureWallAttribute(gop, 0x400)) {
            e.on(ACTORI_ladder_up);
            set3(o.ladder_orient, o.wall_orient);
            // With no object given, the polygon centre is taken as it stands, without a matrix.
            // The 30 units along wall_orient bring the ladder point out to the actor's side.
            GetCollisCenterPositionSimple(o.ladder_position, nullptr, e.wcl);
            madd(o.ladder_position, o.ladder_position, o.wall_orient, 30.0f);
        }
        if (CheckWallAttribute(gop, 0xC000)) e.on(ACTORI_hang_vpipe_wall);
    }
    hanging(e, wobj, float(a));
    // This test uses rori, not the facing that a was measured from. The boy may walk along a wall
    // of any height; others need more than 130 and no sofa.
    if (e.dW < 50.0f && absi(_RotyGV(e.rori, e.negWall)) <= 39) {
        if (e.boy || (H > 130.0f && !kindOf(wobj, OBJKIND_SOFA))) e.on(ACTORI_walk_wall);
        if (e.has(ACTORI_walk_wall) && h > 65.0f && a < 30) e.on(ACTORI_jump_sp_above);
    }
    // A near wall makes an attack fail. The queen's barrier is the exception: it rejects the
    // attack while it can't be broken and sets neither flag once it can.
    if (e.dW < 60.0f) {
        if (kindOf(wobj, OBJKIND_QUEEN_BARRIER)) {
            if (!queenBarrierBreakable()) e.on(ACTORI_attack_rejected);
        } else {
            e.on(ACTORI_attack_fail);
        }
        if (h > 230.0f && !CheckWallAttribute(gop, 0x400) && !CheckWallAttribute(gop, 0x8000) &&
            !kindOf(wobj, OBJKIND_CAGE) && a < 30)
            e.on(ACTORI_jump_fail);
    }
    const CharacterExtInfo* x = w->character_extinfo;
    // This enemy type gets its own climb bands with a longer reach of 180. They include their
    // lower ends, so they join without gaps from 40 to 700.
    if (gop->kind == OBJKIND_ENEMY1 && x && x->enemy.main_type == 3 && e.dW < 180.0f &&
        e.g.wallUpperFieldCollision) {
        if (40.0f <= H && H < 300.0f) e.on(ACTORI_eb_climb_50);
        if (300.0f <= H && H < 500.0f) e.on(ACTORI_eb_climb_100);
        if (500.0f <= H && H < 700.0f) e.on(ACTORI_eb_climb_200);
    }
}

// Runs ahead of the wall and cliff steps, as chainBeyondEdge reads e.cage. It takes the first cage
// that fits, not the nearest one.
void cageSearch(Env& e) {
    e.cage = nullptr;
    alignas(16) float a[4], b[4];
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_CAGE); o;
         o = isysGObjSearchFromObjKindID_next(o)) {
        if (!o->active || !GetCageChainPoint(a, b, o)) continue;
        if (planSq(a, e.R) < 4900.0f && b[1] > e.R[1]) {
            e.cage = o;
            // Leaving the loop at once keeps a and b on the chosen cage; the hand tests below
            // still read a.
            break;
        }
    }
    if (!e.cage) return;
    e.out.target_cage = e.cage;
    alignas(16) float hand[4];
    GetRootPositionHandExtra(e.gop, hand);
    // Smaller y is higher, so the chain point must be more than 50 above the hand. With the point
    // at y 300, a hand at 360 sets both flags, and a hand at 420 sets only cage_hangable.
    if (a[1] + 50.0f < hand[1]) e.on(ACTORI_cage_hangable);
    if (std::fabs(hand[1] - a[1]) < 100.0f) e.on(ACTORI_cage_fallable);
}

// The depth class of a pull-up and the height the girl must be below by.
void pullupDepth(float D, int* depth, float* limit) {
    *depth = 0;
    *limit = 0.0f;
    // Depth 0 means no pull-up, for drops under 55 as well as from 355 up. A drop of 200 gives
    // depth 200, with the girl having to be more than 160 lower.
    if (D < 55.0f) return;
    if (D < 155.0f)
        *depth = 100, *limit = 80.0f;
    else if (D < 255.0f)
        *depth = 200, *limit = 160.0f;
    else if (D < 355.0f)
        *depth = 300, *limit = 160.0f;
}

// Judges in two stages: within 200 of the edge it prepares a move towards it, and only within 60
// does it offer the pull-up itself. Reads the girl's position unchecked, so the caller must make
// sure she is placed.
void pullUp(Env& e) {
    ActOrientInfo& o = e.out;
    GObj* gop = e.gop;
    if (!(e.dC < 200.0f) || handsHeld() || CheckPureCliffAttribute(gop, 0x7000) ||
        CheckPureCliffAttribute(gop, 0x400))
        return;
    const bool near = e.dC < 60.0f;
    // Positive when the girl stands lower than the boy.
    const float dh = -GetHeightOfFieldPlaneDifference(gop, girlGObj);
    alignas(16) float G[4], gp0[4];
    GetRootPosition(girlGObj, G);
    GetRootProjectionPosOfGObj(gp0, girlGObj);
    bool ok = true;
    int depth;
    float limit;
    pullupDepth(e.D, &depth, &limit);
    const int stage = motionStageNumber ? motionStageNumber() : 0;
    if (stage == STAGE_PULLUP_SAME_SIDE && depth == 200) {
        if (!(gp0[1] > e.P0[1] + 180.0f)) ok = false;
        // In this stage both must be on the same side of x = 0. Ground points at x = 50 and x =
        // -30 give a negative product, and the pull-up is refused.
        if (e.P0[0] * gp0[0] < 0.0f) ok = false;
    }
    if (depth >= 200) {
        alignas(16) float q[4], m[4][4], dir[4];
        // q is a point 50 past the edge at the foot of the drop; adding D lowers it because y
        // grows downward.
        madd(q, e.P0, o.cliff_orient, e.dC + 50.0f);
        q[1] += e.D;
        set3(dir, o.cliff_orient);
        GetMatrixDirectionToZ(m, dir);
        for (GObj* b = isysGObjSearchFromObjKindID_begin(OBJKIND_WOODBOX01); b;
             b = isysGObjSearchFromObjKindID_next(b)) {
            if (!b->active || IsThisBoxTruck(b) == 7) continue;
            alignas(16) float br[4], rel[4], local[4];
            GetRootPosition(b, br);
            if (!(planSq(br, q) < 10000.0f && std::fabs(br[1] - q[1]) < 100.0f)) continue;
            for (int i = 0; i < 3; i++) rel[i] = e.R[i] - br[i];
            rel[3] = 0.0f;
            quvZoq0ApplyMatrix(local, m, rel);
            // A box at the foot of the cliff restricts where the boy may stand: from 30 to one
            // side of its centre to 40 to the other. Only the first box near q is judged.
            if (local[0] < -30.0f || local[0] > 40.0f) ok = false;
            break;
        }
    }
    // The plan limit is 1500 units squared. Nothing is written to the results before this point,
    // so a refused pull-up leaves no trace.
    if (depth == 0 || !(limit < dh) || !(planSq(e.R, G) < 2250000.0f) || !ok) return;
    madd(o.pullup_position, e.R, o.cliff_orient, e.dC);
    if (CharacterExtInfo* x = e.w->character_extinfo) {
        alignas(16) float goal[4];
        // The prepared goal stops 30 short of the edge, while pullup_position above lies on the
        // edge itself.
        madd(goal, e.R, o.cliff_orient, e.dC - 30.0f);
        readyMove(x->readymove_pullup300, goal, o.cliff_orient, 30.0f, 0);
    }
    e.on(ACTORI_ready_move_p3);
    if (!near) return;
    // In this stage a box more than 100 below the boy and within 150 on the plan turns a 300
    // pull-up into a 200 one, and the position is taken from the box, 50 back from its centre.
    if (stage == STAGE_E3_ST01B && (depth == 200 || depth == 300)) {
        if (GObj* b = isysGObjSearchFromObjKindID_begin(OBJKIND_WOODBOX01)) {
            alignas(16) float br[4];
            GetRootPosition(b, br);
            if (planSq(br, e.R) < 22500.0f && br[1] - e.R[1] > 100.0f) {
                depth = 200;
                madd(o.pullup_position, br, o.cliff_orient, -50.0f);
            }
        }
    }
    o.cliff_depth = depth;
    e.on(depth == 100 ? ACTORI_pulledup_100 : depth == 200 ? ACTORI_pulledup_200 : ACTORI_pulledup_300);
}

// Looks for a landing floor across a deep gap with the girl on the far side. Like pullUp, it needs
// her to be placed.
void ditch(Env& e) {
    ActOrientInfo& o = e.out;
    if (!(e.dC < 80.0f && e.D > 350.0f) || handsHeld()) return;
    alignas(16) float G[4];
    GetRootPosition(girlGObj, G);
    if (sq3(e.R, G) < 10000.0f) return;
    const float plan = planSq(e.R, G), edge = e.dC + 100.0f;
    // Unless she is already jumping, the girl must be at least 100 farther off than the edge. With
    // dC = 50 that is 150, so at 140 she is refused.
    if (!isMode(actWork(girlGObj), ACTMODE_JUMP) && plan < edge * edge) return;
    // Nearly beneath the boy, under 200 away on the plan and more than 300 lower, she is at the
    // bottom of the gap and not across it.
    if (plan < 40000.0f && GetHeightOfFieldPlaneDifference(girlGObj, e.gop) > 300.0f) return;
    alignas(16) float to[4];
    _OrientXZGV(to, G, e.R);
    if (absi(_RotyGV(to, o.cliff_orient)) >= 80) return;
    const float* probes = kLater ? ACTEnvCageProbeSet(e.gop) : nullptr;
    static const float kProbes[3] = {150.0f, 215.0f, 315.0f};
    // Probes go from near to far and the first floor hit is kept. At dC = 50 the built-in table
    // tests 200, 265 and 365 units ahead.
    for (int i = 0; i < 3; i++) {
        const float k = e.dC + (probes ? probes[i] : kProbes[i]);
        alignas(16) float hit[4];
        bool found = false;
        if (kLater) {
            found = ACTEnvProbeFloorAhead(e.gop, o.cliff_orient, k, hit);
        } else {
            ClipInfo ci{};
            madd(ci.src, e.R, o.cliff_orient, k);
            std::memcpy(ci.dst, ci.src, sizeof ci.dst);
            // With y growing downward the probe runs from 100 above the actor's root height to 100
            // below it, so a landing floor outside that span is not found.
            ci.src[1] -= 100.0f;
            ci.dst[1] += 100.0f;
            ci.exceptCol = InitialColInfo;
            _ClipFloor(&ci, CLIPMODE_F);
            found = ci.fcl != nullptr;
            std::memcpy(hit, ci.clip, sizeof hit);
        }
        if (found) {
            std::memcpy(o.ditch_position, hit, sizeof hit);
            e.on(ACTORI_ditch3mb_ready);
            return;
        }
    }
}

void chainBeyondEdge(Env& e) {
    ActOrientInfo& o = e.out;
    alignas(16) float s[4];
    std::memcpy(s, o.cliff_orient, sizeof s);
    // A quarter turn of the cliff direction gives the axis along the edge, which limits how far to
    // the side a chain may hang.
    _ApplyRyGV(s, 3.14159265f / 2.0f);
    GObj* taken = nullptr;
    alignas(16) float c[4];
    for (GObj* ch = isysGObjSearchFromObjKindID_begin(OBJKIND_CHAIN); ch;
         ch = isysGObjSearchFromObjKindID_next(ch)) {
        if (!ch->active) continue;
        GetRootPosition(ch, c);
        const float side = (c[0] - e.P0[0]) * s[0] + (c[1] - e.P0[1]) * s[1] + (c[2] - e.P0[2]) * s[2];
        if (sq3(c, e.P0) < 4900.0f && std::fabs(side) <= 30.0f) {
            taken = ch;
            break;
        }
    }
    // The cage found by cageSearch replaces a chain, but only if it hangs on the cliff side of the
    // actor.
    if (e.cage) {
        GetRootPosition(e.cage, c);
        if ((c[0] - e.R[0]) * o.cliff_orient[0] + (c[2] - e.R[2]) * o.cliff_orient[2] > 0.0f) taken = e.cage;
    }
    if (!taken) return;
    e.on(ACTORI_rope_cliff);
    o.target_rope = taken;
    if (CharacterExtInfo* x = e.w->character_extinfo) {
        // c may still hold another object's position after the search, so it is read again for the
        // one taken. The point lies 20 before the rope and at the actor's own root height.
        GetRootPosition(taken, c);
        madd(x->rope.cliff_position, c, o.cliff_orient, -20.0f);
        x->rope.cliff_position[1] = e.R[1];
    }
}

// Narrow cliff along a walk or run: the step beside the edge.
bool narrow(Env& e, float span, float a2) {
    if (!(e.dC > 5.0f) || !CheckFloorAttribute(e.gop, 0xF000) || !(a2 > 20.0f)) return false;
    // The step back grows as the edge comes nearer, up to 5 units. With span 15 and dC = 6 it is 9
    // * 5 / 15 = 3.
    const float m = std::fmin(std::fmax((span - e.dC) * 5.0f / span, 0.0f), 5.0f);
    madd(e.out.narrow_position, e.R, e.out.cliff_orient, -m);
    e.on(ACTORI_narrow_cliff);
    // Withdraws the down_cliff that the walk and run branches set just before, so narrow has to be
    // called after them.
    e.put(ACTORI_down_cliff, false);
    return true;
}

// Fills cliff_orient before anything else, since the angle test and the helpers called from here
// all measure along it.
void cliffFindings(Env& e) {
    ActWork* w = e.w;
    ActOrientInfo& o = e.out;
    GObj* gop = e.gop;
    GetOrientOfCliffOfGObj(o.cliff_orient, gop);
    o.cliff_orient[3] = 1.0f;
    const float a2 = float(absi(_RotyGV(e.facing, o.cliff_orient)));
    const float D = e.D, dC = e.dC;
    if (isMode(w, ACTMODE_HANDRAIL)) e.on(ACTORI_handrail_hang);
    if (dC < e.L && D >= 40.0f) w->cliff_find_f = 1;
    if (dC < 300.0f && D >= 100.0f) {
        e.on(ACTORI_actioncliff_find_f);
        o.distanceFromActionCliff = dC;
    }
    // The same edge is judged by how the actor moves: standing, he hesitates only at drops over
    // 1000; walking, he may go down from 180; running, the drop must again exceed 1000 but the
    // distance may be 40.
    if (isMode(w, ACTMODE_STAND) || isMode(w, ACTMODE_ATTACK) || isMode(w, ACTMODE_SLIP)) {
        if (dC < 40.0f && D > 1000.0f) e.on(ACTORI_cliff_hesitate);
    } else if (isMode(w, ACTMODE_WALK)) {
        if (dC < 20.0f && D > 180.0f) {
            e.put(ACTORI_down_cliff, e.free);
            madd(o.cliff_position, e.R, e.rori, dC);
            narrow(e, 15.0f, a2);
        }
    } else if (isMode(w, ACTMODE_RUN)) {
        if (dC < 40.0f && D > 1000.0f) {
            e.put(ACTORI_down_cliff, e.free);
            e.on(ACTORI_cliff_hesitate);
            madd(o.cliff_position, e.R, e.rori, dC + 10.0f);
            // On a narrow ledge the runner steps aside instead of hesitating, so the flag set
            // three lines earlier is taken back.
            if (narrow(e, 25.0f, a2)) e.put(ACTORI_cliff_hesitate, false);
        }
    }
    if (handsHeld() && dC < 40.0f && D > 1000.0f) {
        e.on(ACTORI_support_gb);
        // Kept for the support modes: ACTEnvGetTest carries this record over when it clears
        // oriinfo.
        o.motColInfo_support_gb = e.g.currentColInfo;
    }
    if (dC < 40.0f) {
        if (CheckPureCliffAttribute(gop, 0x400) && D > 60.0f) {
            e.on(ACTORI_ladder_down);
            set3(o.ladder_orient, o.cliff_orient);
            GetCollisCenterPositionSimple(o.ladder_position, nullptr,
                                          static_cast<const WallCollision*>(e.g.currentColInfo.cliff.col));
        }
        if (CheckPureCliffAttribute(gop, 0xC000)) e.on(ACTORI_hang_vpipe_cliff);
    }
    // Needs e.free, so never for the girl or an actor in brain_mode_warning. A drop of 80 gives
    // down_100, and from 205 on none of the three is set.
    if (dC < 25.0f && e.free) {
        if (D < 55.0f)
            e.on(ACTORI_down_50);
        else if (D < 105.0f)
            e.on(ACTORI_down_100);
        else if (D < 205.0f)
            e.on(ACTORI_down_200);
    }
    // Both helpers read the girl without checking her, so this test guards them.
    if (placed(girlGObj) && e.boy) {
        pullUp(e);
        ditch(e);
    }
    if (dC < 30.0f) chainBeyondEdge(e);
}

// Must follow wallFindings, because the girl's pulled-up flags build on the climb flags set there.
// It runs even when no wall or cliff was found.
void partnerAndItems(Env& e) {
    ActWork* w = e.w;
    ActOrientInfo& o = e.out;
    GObj* gop = e.gop;
    (void)CheckFloorAttribute(gop, 0x200);
    if (e.girl && isMode(w, ACTMODE_HAND) && placed(boyGObj)) {
        // Negative when the boy stands higher. At -80 with climb_100 and the boy in BACKHAND, the
        // girl can be pulled up.
        const float dh = GetHeightOfFieldPlaneDifference(boyGObj, gop);
        if (e.has(ACTORI_climb_50) && dh < -5.0f) {
            e.on(ACTORI_pulledup_50);
            e.on(ACTORI_pulledup2_50);
        }
        if (e.has(ACTORI_climb_100) && dh < -60.0f && isMode(actWork(boyGObj), ACTMODE_BACKHAND))
            e.on(ACTORI_pulledup2_100);
    }
    if (girlExists()) e.on(ACTORI_hand);
    if (w->orientInf.item_gop) e.on(ACTORI_release_item);
    if (e.boy && !isMode(w, ACTMODE_TAKEWEAPON)) {
        // Bare-handed there is no weapon to measure from: the boy himself is the centre.
        if (GObj* wp = CheckSwapableWeapon(w->weapon_gobj ? w->weapon_gobj : gop, 150.0f)) {
            o.take_weapon = wp;
            e.on(ACTORI_takeweapon_ready);
            alignas(16) float wr[4], d[4];
            GetRootPosition(wp, wr);
            _OrientXZGV(d, wr, e.R);
            const int ang = absi(_RotyGV(d, e.rori));
            const float dsq = planSq(wr, e.R);
            // The weapon can be taken from 80 units when it lies within 45 degrees of rori, but
            // only from 30 to the side or behind.
            if ((ang < 45 && dsq < 6400.0f) || (ang >= 45 && dsq < 900.0f)) e.on(ACTORI_takeweapon);
        }
    }
    if ((isMode(w, ACTMODE_ROPE) || isMode(w, ACTMODE_ROPESWING)) && w->rope.target) {
        float rad = 0, max = 0, T = 0;
        GetChainPendulum(w->rope.target, &rad, &max, &T);
        // The sign of the pendulum angle chooses the swing; an angle of exactly 0 counts as back.
        e.on(rad > 0.0f ? ACTORI_rope_swing_front : ACTORI_rope_swing_back);
    }
    if (e.boy && girlExists()) {
        const ActWork* g = actWork(girlGObj);
        GObj* carrier = g ? g->carrym_gobj : nullptr;
        alignas(16) float dir[4];
        // Every link must hold: the girl is carried, her carrier is in KIDNAP_END with its frame
        // flag up, and the boy is in range. A generator within 150 is then still required.
        if (isMode(g, ACTMODE_BECARRY) && carrier && isMode(actWork(carrier), ACTMODE_KIDNAP_END) &&
            GetMotionFrameFlag1(carrier) && _ACTGame_SearchGObj(gop, girlGObj, 200.0f, 400.0f, 120.0f, dir)) {
            GObj* gen = ACTGame_GetNearestGObj(e.R, OBJKIND_GENERATOR);
            alignas(16) float gr[4];
            if (gen && (GetRootPosition(gen, gr), planSq(gr, e.R) < 22500.0f)) {
                e.on(ACTORI_rescue);
                if (w->character_extinfo) w->character_extinfo->rescue.generator = gen;
            }
        }
    }
    if (CheckFloorAttribute(gop, 0x800) || CheckFloorAttribute(gop, 0x900)) e.on(ACTORI_instdead);
    if (CheckFloorAttribute(gop, 0x800000)) {
        alignas(16) float n[4] = {e.g.lastPlane.v[0], e.g.lastPlane.v[1], e.g.lastPlane.v[2], 0.0f};
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A plane of length zero is left as it is; the dot product is then 0 and the reverse slip
        // is chosen.
        if (len > 0.0f)
            for (int i = 0; i < 3; i++) n[i] /= len;
        const bool down = e.facing[0] * n[0] + e.facing[1] * n[1] + e.facing[2] * n[2] > 0.0f;
        if (CharacterExtInfo* x = w->character_extinfo) {
            // slip.orient and reverse_f are written together with the flag, so the slip motion
            // finds a direction that matches this frame's floor.
            set3(x->slip.orient, n);
            x->slip.reverse_f = down ? 0 : 1;
        }
        e.on(down ? ACTORI_slip : ACTORI_slip_r);
    }
    if (CheckFloorAttribute(gop, 0x40)) e.on(ACTORI_shoal);
    if (CheckFloorAttribute(gop, 0x50)) {
        // Between 130 and 135 neither flag is set, so an actor near the limit doesn't flip between
        // entering and leaving the water.
        if (e.s.waterDepth > 135.0f) e.on(ACTORI_water);
        if (e.s.waterDepth < 130.0f) e.on(ACTORI_water_exit);
    }
}

void torches(Env& e) {
    ActWork* w = e.w;
    ActOrientInfo& o = e.out;
    GObj* gop = e.gop;
    const float r = e.kind && e.kind->enableItem ? 100.0f : 90.0f;
    GObj* catchTarget = nullptr;
    alignas(16) float p[4];
    // Also leaves the torch position in p, which the orient calls right after it read. Keep it as
    // the last condition, and use p before the next call overwrites it.
    auto before = [&](GObj* t, float rsq) {
        GetRootPosition(t, p);
        // The torch must be higher than the actor's ground point, by less than 200, and within the
        // 45 degree front test.
        return planSq(p, e.P0) < rsq && p[1] < e.P0[1] && _FrontGV(p, e.P0, e.facing, 45.0f) &&
               std::fabs(p[1] - e.P0[1]) < 200.0f;
    };
    if (GObj* t = CheckTorchChainReaction(gop, 200.0f); t && before(t, r * r)) {
        _OrientXZGV(o.catchfire_orient, p, e.P0);
        catchTarget = t;
    }
    GObj* putTarget = nullptr;
    if (GObj* u = CheckTorchChainReactionReverse(gop, 200.0f); u && before(u, 12100.0f)) {
        _OrientXZGV(o.putfire_orient, p, e.P0);
        // The target is recorded even when no torch is in hand; the putfire flag below is what
        // allows the action.
        o.target_putfire = putTarget = u;
    }
    if (!ACTGame_NoWeapon(gop)) {
        // Lighting and putting fire exclude each other: an unlit torch can only catch, a lit one
        // can only give.
        if (GObj* torch = ACTGame_isWeaponEnableCatchfire(w->weapon_gobj)) {
            const bool lit = IsTorchLightOn(torch);
            if (!lit && catchTarget) e.on(ACTORI_catchfire);
            if (lit && putTarget) e.on(ACTORI_putfire);
        }
    }
    if (GObj* item = w->orientInf.item_gop) {
        GObj* spark = GetBombTorchGObj(item);
        if (spark && !IsTorchLightOn(spark) && catchTarget) {
            o.target_catchfire = spark;
            e.on(ACTORI_catchfire_bomb);
        }
    }
}

} // namespace

// Looks at the girl's work whichever actor is being scanned, and gives false when she doesn't
// exist.
int ACTGame_FLAG_ENABLE_CONNECT() {
    const ActWork* g = isysGObjInUse(girlGObj) ? actWork(girlGObj) : nullptr;
    return g && g->enable_connect;
}

void GetCollisCenterPositionSimple(float* out, GObj* wobj, const WallCollision* wc) {
    alignas(16) float c[4] = {0, 0, 0, 1};
    if (wc)
        for (const auto& v : wc->v)
            for (int i = 0; i < 3; i++) c[i] += v[i] * 0.25f;
    const DObj* d = wobj ? wobj->d.dobj : nullptr;
    // With an object the corners are local and need its first matrix. A null object, as in the
    // ladder calls, leaves the centre as it is.
    if (d && d->matrix && d->matrixnum > 0)
        quvZoq0ApplyMatrix(out, d->matrix[0], c);
    else
        std::memcpy(out, c, sizeof c);
    out[3] = 1.0f;
}

void GetSofaPosition(GObj* gop, GObj* sofa) {
    ActWork* w = actWork(gop);
    if (!w) return;
    ActOrientInfo& o = w->oriinfo;
    // Copies the wall direction, so wallSide must already have filled wall_orient in this oriinfo.
    set3(o.sofa_orient, o.wall_orient);
    // Offset in the sofa's own space: the boy sits 30 to one side of its middle and everyone else
    // 30 to the other, so the pair can share it.
    alignas(16) float seat[4] = {gop->kind == OBJKIND_BOY ? -30.0f : 30.0f, 0.0f, -50.0f, 1.0f};
    const DObj* d = sofa ? sofa->d.dobj : nullptr;
    if (d && d->matrix && d->matrixnum > 0)
        quvZoq0ApplyMatrix(o.sofa_position, d->matrix[0], seat);
    else
        std::memcpy(o.sofa_position, seat, sizeof seat);
}

// Sets up Env, then runs the steps in the order they depend on each other. It returns without
// touching anything if the actor has no work or display node, or if flag or out is null.
void ACTGetEnvironment(GObj* gop, const float* iori, const float* rori, ActOrientFlag* flag,
                       ActOrientInfo* out) {
    ActWork* w = actWork(gop);
    DObj* d = gop ? gop->d.dobj : nullptr;
    if (!w || !d || !flag || !out) return;
    Env e{gop, w, *flag, *out, d->animation.stateInfo, d->animation.geoInfo};
    // Heights and distances come from the saved state when there is one, while the find flags and
    // Hc come from the current one.
    const MotionStateInfo& last = w->last_msi ? *w->last_msi : e.s;
    e.kind = d->animation.stateInfo.tStart >= 0 ? motionKindInForce(e.s.motionKind) : nullptr;
    e.H = -last.heightOfWall;
    e.D = last.heightOfCliff;
    e.dW = last.distanceFromWall;
    e.dC = last.distanceFromCliff;
    e.Hc = -e.s.heightOfWallCollision;
    e.wcl = static_cast<const WallCollision*>(e.g.currentColInfo.wall.col);
    e.findWall = e.wcl ? e.s.findWall : 0;
    const int findDitch = e.wcl ? e.s.findDitchWall : 0;
    // Turns "not found" into a distance that no range test accepts; the wall distance survives if
    // either a wall or a ditch wall was found.
    if (!e.findWall && !findDitch) e.dW = kNone;
    if (!e.s.findCliff) e.dC = kNone;
    e.girl = gop->kind == OBJKIND_GIRL;
    e.boy = gop->kind == OBJKIND_BOY;
    e.hang = !w->unable_hang_f;
    e.down = true;
    // A fall longer than the parameter rules out both catching walls and the cliff findings;
    // unable_hang_f rules out only the wall findings.
    if (e.s.realTimeHeightOfFallDown > actGameParam(1)) e.hang = e.down = false;
    out->motColInfo_default = e.g.currentColInfo;
    // Cleared here because wallSide and wallFindings only ever raise the touch flags.
    w->wall_f = w->wall_v_f = w->notclimb_wall_f = 0;
    e.L = w->brain_mode_warning ? 100.0f : 300.0f;
    e.free = !w->brain_mode_warning && !e.girl;
    GetRootPosition(gop, e.R);
    GetRootProjectionPosOfGObj(e.P0, gop);
    for (int i = 0; i < 3; i++) e.iori[i] = iori ? iori[i] : 0.0f, e.rori[i] = rori ? rori[i] : 0.0f;
    e.iori[3] = e.rori[3] = 0.0f;
    actCurrentOrient(gop, e.facing);

    cageSearch(e);
    // Both heights are cleared so that neither correction in wallFindings can bring one back. The
    // distance stays, so the wall is still reported, only without climbs.
    if (e.findWall && CheckPureWallAttribute(gop, 0x300)) e.H = e.Hc = kNone;
    if (e.s.findCliff && CheckPureCliffAttribute(gop, 0x300)) e.dC = kNone;
    if ((findDitch || e.findWall) && e.wcl) wallSide(e);
    if (e.dW < kNone && e.findWall && e.hang) wallFindings(e);

    if (e.dC < kNone && e.s.findCliff && e.down) cliffFindings(e);
    partnerAndItems(e);
    if (e.boy) {
        torches(e);
        if (!(e.s.findUpperWall && e.s.distanceFromUpperWall < 50.0f)) e.on(ACTORI_climb_from_hang);
    }
    if (e.has(ACTORI_hold_box_swim) && w->character_extinfo) {
        // wallObjects sets the swimming hold for the wall's own object, so wall_gop is the box to
        // hold.
        w->character_extinfo->waterbox.box_gop = out->wall_gop;
        GetBoxHoldPoint(w->character_extinfo->waterbox.lwpos, out->wall_gop, gop);
    }
}

void ACTSetEnvAllmighty(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    for (int n : {ACTORI_idling, ACTORI_jump, ACTORI_jump_sp_front, ACTORI_jump_sp_dirc, ACTORI_attack,
                  ACTORI_reattack, ACTORI_move, ACTORI_dodge_f, ACTORI_dodge_b, ACTORI_dodge_r,
                  ACTORI_dodge_l, ACTORI_hold_item})
        actOriSet(w->orienv, n, true);
    if (!ACTGame_FLAG_TETSUNAGI()) {
        if (w->enable_connect) actOriSet(w->orienv, ACTORI_call, true);
        // Counts the calls since hands were last joined; joining resets the count and withdraws
        // enable_connect, which the girl must then be given again.
        w->connect_timer++;
    } else {
        w->connect_timer = 0;
        w->enable_connect = 0;
    }
}

void ACTEnvGetTest(GObj* gop, const float* iori) {
    ActWork* w = actWork(gop);
    if (!w) return;
    w->stopwall_find_f = w->wall_find_f = w->cliff_find_f = w->fearwall_danger_f = 0;
    // These modes keep the oriinfo of the last scan, so an action under way doesn't lose the
    // target or position it started with.
    switch (int(w->mode)) {
        case ACTMODE_TURN:
        case ACTMODE_TURN_STRICT:
        case ACTMODE_TAKEWEAPON:
        case ACTMODE_CLIFF_HESITATE:
        case ACTMODE_CLIMB:
        case ACTMODE_SOFA:
        case ACTMODE_CATCHFIRE:
        case ACTMODE_CATCHFIRE_BOMB:
        case ACTMODE_PUTFIRE:
        case ACTMODE_BAR:
        case ACTMODE_TRUCKLEVER:
        case ACTMODE_LEVER:
        case ACTMODE_LEVER2:
        case ACTMODE_ROPECLIMBEND1:
        case ACTMODE_ROPECLIMBEND2:
        case ACTMODE_ROPECLIFF:
        case ACTMODE_ROPESPECIAL:
        case ACTMODE_PULLUP_READY:
        case ACTMODE_PULLUP_GO:
        case ACTMODE_PULLED_READY:
        case ACTMODE_PULLED_GO:
        case ACTMODE_HAND50:
        case ACTMODE_DITCH3MB_READY:
        case ACTMODE_SUPPORT_GB_BEGIN:
        case ACTMODE_SUPPORT_GB_LOOP:
        case ACTMODE_SUPPORT_GB_END: break;
        case ACTMODE_LADDER:
        case ACTMODE_SUPPORT_BG_BEGIN:
            // The scan is skipped here too, but the collision record is kept up to date.
            if (gop->d.dobj) w->oriinfo.motColInfo_default = gop->d.dobj->animation.geoInfo.currentColInfo;
            break;
        default: {
            ActOrientInfo& o = w->oriinfo;
            alignas(16) float turn[4];
            // The results are wiped before each scan so that no old target survives. The turn
            // direction and the three collision records are saved around it because they must
            // outlast a single frame.
            std::memcpy(turn, o.turn_orient, sizeof turn);
            const MotionColInfo def = o.motColInfo_default, gb = o.motColInfo_support_gb,
                                bg = o.motColInfo_support_bg;
            o = ActOrientInfo{};
            std::memcpy(o.turn_orient, turn, sizeof turn);
            o.motColInfo_default = def;
            o.motColInfo_support_gb = gb;
            o.motColInfo_support_bg = bg;
            alignas(16) float facing[4];
            actCurrentOrient(gop, facing);
            ACTGetEnvironment(gop, iori, facing, &w->orienv, &o);
            break;
        }
    }
    // From here on the steps run in every mode, including those that skipped the scan.
    ACTSetEnvAllmighty(gop);
    ACTGetWish_FromPad(gop, iori);
    // Wishes made while the motion's priority-input window is open stay wished until it closes.
    const DObj* d = gop->d.dobj;
    const MotionKind* k = boyCurrentMotion(gop);
    const float f = d ? d->animation.stateInfo.frame : 0.0f;
    const int S = k ? k->priinputStart : -1, E = k ? k->priinputEnd : -1;
    if ((S != -1 && float(S) < f) || (E != -1 && f < float(E))) {
        // Gathers the wishes of all three flag words, but the loop below gives back only jump,
        // attack, reattack and the dodges.
        for (int i = 0; i < 3; i++) w->orikeep.w[i] |= w->oriwish.w[i];
    } else {
        w->orikeep = {};
    }
    for (int n : {ACTORI_jump, ACTORI_attack, ACTORI_reattack, ACTORI_dodge_f, ACTORI_dodge_b, ACTORI_dodge_r,
                  ACTORI_dodge_l})
        if (actOriFlag(w->orikeep, n)) actOriSet(w->oriwish, n, true);
    FunctionAboutClingedStatus(gop);
}

void DebugActOrientFlag(const ActOrientFlag* p) {
    // Prints only while bit 0 of debug_font_flag is set.
    if (!p || !(debug_font_flag & 1)) return;
    static const struct {
        int flag;
        const char* label;
    } kRows[] = {
        {ACTORI_climb_50, "climb_50  "},       {ACTORI_climb_100, "climb_100 "},
        {ACTORI_climb_200, "climb_200 "},      {ACTORI_climb_300, "climb_300 "},
        {ACTORI_hold_box, "hold_box  "},       {ACTORI_hang_hand, "hang_hand "},
        {ACTORI_hang_breast, "hang_breas"},    {ACTORI_ladder_up, "ladder_up "},
        {ACTORI_ladder_down, "ladder_dow"},    {ACTORI_down_cliff, "down_cliff"},
        {ACTORI_walk_wall, "walk_wall"},       {ACTORI_walk_stair, "walk_stair"},
        {ACTORI_pulledup_50, "pulledup_50 "},  {ACTORI_pulledup_100, "pulledup_100"},
        {ACTORI_pulledup_200, "pulledup_200"},
    };
    // The 15 rows are 8 apart, so they run from y 48 down to 160.
    int y = 48;
    for (const auto& r : kRows) {
        debug_Printf(10, y, 0, actOriFlag(*p, r.flag) ? "%s=on\n" : "%s=off\n", r.label);
        y += 8;
    }
}
