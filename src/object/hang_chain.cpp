/*
 * Simulates a hanging chain as a row of nodes 50 units apart, with y growing downward from the
 * root at node 0. On each step ChainGeo refreshes the root, picks a state from the holder's
 * motion, moves the nodes, passes the hold position back to the holder and tests whether the chain
 * has come to rest. While the chain is held, a pendulum sets the straight part from the root to
 * the hold node, and the nodes below trail after it. ChainDL then turns the node positions into
 * one matrix per link. The functions reach the chain's data through the object's extGeo, while
 * climb progress and the debug text line are shared by all chains.
 */
#include "src/object/hang_chain.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_file.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_table.hpp"
#include "src/render/regist_packet.hpp"
#include "src/render/w4n.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Either hook may be null: without actMode the mode reads as CHAINACT_NONE, and without actRope no
// rope is looked up after a climb.
ChainActHooks chainActHooks;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kLink = 50.0f;
constexpr uint32_t kDebugColor = 0xffffff80;

// Screen height of the next debug line. ChainGeo sets it back to 250 on each call and chainPrint
// moves it down by 10.
int dbgf_line_y;

// The climb in progress (one character at a time).
struct ClimbStatus {
    // Positions of the holder's focus node, taken when the climb kind changes. They differ in
    // height alone.
    quvZoq0FVECTOR start, end;
    // Progress is count / total, with total taken from the motion's frame count.
    float count;
    int total;
    int kind; // -1 none
};
ClimbStatus status = {{0, 0, 0, 1}, {0, 0, 0, 1}, 0.0f, 0, -1};

// Null when the object, its DObj or its extGeo is absent, so callers test this one result.
ChainExtGeo* ext(GObj* gop) {
    return gop && gop->d.dobj ? static_cast<ChainExtGeo*>(gop->d.dobj->extGeo) : nullptr;
}

void set4(float* d, float x, float y, float z, float w) {
    d[0] = x, d[1] = y, d[2] = z, d[3] = w;
}

void copy4(float* d, const float* s) {
    std::memcpy(d, s, sizeof(float) * 4);
}

float distSq(const float* a, const float* b) {
    const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

int fps() {
    return sysFrameRate();
}

// Whole degrees of a heading.
int headingDeg(const float* v) {
    // The cast drops the fraction toward zero: 44.9 gives 44 and -44.9 gives -44.
    return int(_GetDirection(v) * 180.0f / kPi);
}

// A full turn is 65536 units, so 90 degrees gives 16384.
int degAngle(float deg) {
    return int(deg * 65536.0f / 360.0f);
}

// A line without values is printed as text, never read as a format.
void chainPrint(const char* fmt, auto... args) {
    if (!(debug_font_flag & 1)) return;
    if constexpr (sizeof...(args) == 0)
        debug_Printf(10, dbgf_line_y, kDebugColor, "%s", fmt);
    else
        debug_Printf(10, dbgf_line_y, kDebugColor, fmt, args...);
    dbgf_line_y += 10;
}

// Needs an object with a DObj; the callers test for it first.
MotionStateInfo& stateOf(GObj* g) {
    return g->d.dobj->animation.stateInfo;
}

MotionGeoInfo& geoOf(GObj* g) {
    return g->d.dobj->animation.geoInfo;
}

// Matches the exact debug name in the motion table, so renaming an entry there changes which chain
// state is chosen. A kind outside the table matches nothing.
bool motionIs(GObj* g, const char* name) {
    if (!g || !g->d.dobj) return false;
    const int k = stateOf(g).motionKind;
    return k >= 0 && k < kMotionKindRows && std::strcmp(motionKind[size_t(k)].debugname, name) == 0;
}

float motionFrame(GObj* g) {
    return g && g->d.dobj ? stateOf(g).frame : 0.0f;
}

int actMode(GObj* g) {
    return g && chainActHooks.actMode ? chainActHooks.actMode(g) : CHAINACT_NONE;
}

bool hasActWork(GObj* g) {
    return g && g->variable != 0;
}

// Falls back to +z, so callers get a usable direction even without a holder.
void facingOf(GObj* g, float* f) {
    set4(f, 0, 0, 1, 0);
    if (g && g->d.dobj) _GetMotionDirection(g, f);
}

// Node indices are kept on the chain, so a two-node chain still works.
int clampNode(const ChainExtGeo* c, int i) {
    return std::clamp(i, 0, c->n_node - 1);
}

// Highest node that can be held: node 2, or node 1 on a two-node chain.
int topNode(const ChainExtGeo* c) {
    return clampNode(c, 2);
}

// The hold node for a hold position: the node nearest in height, at least node 2.
int holdNodeFor(const ChainExtGeo* c, const float* h) {
    int best = -1, bestD = 0;
    for (int i = 0; i < c->n_node; i++) {
        // Distances are cut to whole units and a tie keeps the higher node. On a straight chain, a
        // hold 130 below the root is 30 from node 2 and 20 from node 3, so node 3 wins; a hold 20
        // below is nearest node 0 and is raised to node 2.
        const int d = std::abs(int(h[1] - c->node[i].pos[1]));
        if (best < 0 || d < bestD) best = i, bestD = d;
    }
    if (best < 0) debug_assertMessage(QR_MODULE, __LINE__, "hold node: chain without nodes");
    return clampNode(c, std::max(best, 2));
}

// A max_limit of 360 means no limit, since the amplitude is held to max_pendulum, which
// InitChainGeo keeps between 5 and 90 degrees.
void initializePendulum(Pendulum& p) {
    p = Pendulum{};
    p.max_limit = 360.0f;
    p.max_pendulum = 45.0f;
    p.front_f = 1;
}

// Resets the whole struct, node pointer and count included, so those must be filled in afterwards.
// A hold node of -1 means none yet, and stop_f starts at 1 so that an untouched chain begins at
// rest.
void initializeExtGeo(ChainExtGeo& c, const float* pos) {
    c = ChainExtGeo{};
    c.parent_matrix_id = 0;
    copy4(c.root, pos);
    initializePendulum(c.pdl);
    c.plumb_node_number = -1;
    c.stop_f = 1;
    c.rangeXZHangable = 70.0f;
}

// Needs d to be set first, as the period comes from it. Starting at half the period puts the sine
// at zero, so the swing begins from the vertical, and any limit left by a wall hit is lifted.
void setPeriod(Pendulum& p) {
    p.T = ChainPendulumPeriod(p.d);
    p.time = p.T / 2.0f;
    p.front_f = 1;
    p.max_limit = 360.0f;
}

// Nodes 0 .. hold on the line from node 0 to target.
void chain_sub_pendulum(ChainExtGeo* c, const float* target) {
    const int h = c->plumb_node_number;
    // With the hold at the root or missing there is no line to lay, and the division by h below
    // would fail.
    if (h <= 0) return;
    const float* o = c->node[0].pos;
    // Node 0 stays fixed and node h lands on the target: with h = 4, node 1 goes a quarter of the
    // way. Velocities are left alone.
    for (int i = 1; i <= h; i++)
        for (int k = 0; k < 3; k++) c->node[i].pos[k] = o[k] + (target[k] - o[k]) * float(i) / float(h);
}

// The velocity's component along the link removed (the link turned onto z by quantised turns).
void correct_vector(float* v, const float* link) {
    // A link of zero length has no direction to remove, so the velocity stays as it is.
    if (link[0] == 0.0f && link[1] == 0.0f && link[2] == 0.0f) return;
    int16_t yRot = 0, xRot = 0;
    MatrixDrive_GetTurnZAngleYX(&yRot, &xRot, link[0], link[1], link[2]);
    MatrixDrive_PushMatrix();
    // Starting from the initial matrix keeps the caller's current transform out of the result; the
    // pop below brings it back. For a link straight down, a velocity of (3, 20, 0) comes out as
    // about (3, 0, 0).
    std::memcpy(MatrixDrive_GetMatrix(), InitialMatrix, sizeof(quvZoq0FMATRIX));
    MatrixDrive_RotMatrixX(xRot);
    MatrixDrive_RotMatrixY(yRot);
    const quvZoq0FVECTOR* m = MatrixDrive_GetMatrix();
    // Row 2 is the link direction: keep the parts along rows 0 and 1.
    float local[2];
    for (int r = 0; r < 2; r++) local[r] = v[0] * m[r][0] + v[1] * m[r][1] + v[2] * m[r][2];
    for (int k = 0; k < 3; k++) v[k] = local[0] * m[0][k] + local[1] * m[1][k];
    MatrixDrive_PopMatrix();
}

// Moves the nodes after start up to, but not including, end, in either direction. The start node
// is the fixed anchor, and each node is tied to the neighbour just handled, so a movement travels
// along the whole run in one pass.
void chain_sub_simulate(ChainExtGeo* c, int start, int end, bool correct, float gravity, float link,
                        float damping) {
    const int step = end < start ? -1 : 1;
    for (int ci = start + step; ci != end && ci >= 0 && ci < c->n_node; ci += step) {
        ChainNode& n = c->node[ci];
        const ChainNode& p = c->node[ci - step];
        // Positive gravity pulls down because y grows downward.
        n.velo[1] += gravity;
        if (correct) {
            const float e[3] = {n.pos[0] - p.pos[0], n.pos[1] - p.pos[1], n.pos[2] - p.pos[2]};
            correct_vector(n.velo, e);
        }
        for (float& v : n.velo) v *= damping;
        float next[3], e[3];
        for (int k = 0; k < 3; k++) next[k] = n.pos[k] + n.velo[k], e[k] = next[k] - p.pos[k];
        const float l = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
        // A node exactly on its neighbour gives no direction to place it along. A slack node,
        // nearer than one link and above its neighbour, keeps its position and velocity.
        if (l == 0.0f || (l < link && e[1] < 0.0f)) continue;
        for (int k = 0; k < 3; k++) {
            // Puts the node exactly one link away: with the neighbour at the origin, a wanted
            // position of (60, 80, 0) is 100 away and becomes (30, 40, 0).
            next[k] = p.pos[k] + e[k] * link / l;
            // The velocity becomes the distance really moved, so the pull of the link carries into
            // the next step. It must be taken before pos is overwritten.
            n.velo[k] = next[k] - n.pos[k];
            n.pos[k] = next[k];
        }
    }
}

// Looks for a wall within 140 units of the hold node, horizontally along the swing. front_f comes
// from the last pendulum step and decides whether to look along orient or against it.
int collisionCheck(ChainExtGeo* c) {
    const int h = c->plumb_node_number;
    if (h < 0) return 0;
    float dir[3] = {c->pdl.orient[0], 0.0f, c->pdl.orient[2]};
    if (!c->pdl.front_f) dir[0] = -dir[0], dir[2] = -dir[2];
    const float l = std::sqrt(dir[0] * dir[0] + dir[2] * dir[2]);
    if (l == 0.0f) return 0;
    ClipInfo ci{};
    copy4(ci.src, c->node[h].pos);
    ci.src[3] = 1.0f;
    for (int k = 0; k < 3; k++) ci.dst[k] = ci.src[k] + dir[k] / l * 140.0f;
    ci.dst[3] = 1.0f;
    ci.keep_away = 10.0f;
    ci.exceptCol = InitialColInfo;
    ClipW(&ci);
    if (!ci.wcl) return 0;
    chainPrint("collision!!!\n");
    return 1;
}

// The basic held step: the pendulum moves the hold node, the nodes below follow.
void chain_simulate_term_simple(ChainExtGeo* c) {
    const int h = c->plumb_node_number;
    if (h < 1) return;
    // The wall test comes first because it uses the hold node and swing direction of the previous
    // step; its result can then limit the new angle.
    const int hit = collisionCheck(c);
    pendulum_Process(&c->pdl, hit);
    MatrixDrive_PushMatrix();
    std::memcpy(MatrixDrive_GetMatrix(), InitialMatrix, sizeof(quvZoq0FMATRIX));
    // Tilts a vector of length d, pointing straight down, by the swing angle and turns it to the
    // chain's heading. Added to the root, it gives the new place of the hold node.
    MatrixDrive_RotMatrixY(degAngle(float(headingDeg(c->pdl.orient))));
    MatrixDrive_RotMatrixX(degAngle(c->pdl.rad));
    const quvZoq0FVECTOR down = {0.0f, c->pdl.d, 0.0f, 0.0f};
    quvZoq0FVECTOR off;
    _ApplyMatrix(off, MatrixDrive_GetMatrix(), down);
    MatrixDrive_PopMatrix();
    float bob[4];
    for (int k = 0; k < 3; k++) bob[k] = c->node[0].pos[k] + off[k];
    bob[3] = 1.0f;
    chain_sub_pendulum(c, bob);
    // Must follow the line above, since the hold node is the anchor for the nodes below it.
    chain_sub_simulate(c, h, c->n_node, true, 20.0f, kLink, 0.6f);
}

// Picks a change by amplitude band: below low gives a, below mid gives b, otherwise d. With the
// callers' values, wide swings fade fastest.
float decay3(float max, float low, float mid, float a, float b, float d) {
    return max < low ? a : max < mid ? b : d;
}

// The loop's amplitude schedule; the later edition's swing-ready gives it per second.
void stepTermLoop(ChainExtGeo* c, const char* name, bool perSecond = false) {
    chainPrint("%s", name);
    // Scales per-frame amounts to a base of 30 frames per second: at 60 the factor is 0.5.
    const float r = kLater && perSecond ? 30.0f / float(fps()) : 1.0f;
    // Overwrites any max_add requested since the last step, so IncreasePdlChain has no effect in
    // states that come through here.
    c->pdl.max_add = decay3(c->pdl.max, 0.5f, 1.0f, -0.01f * r, -0.05f * r, -0.15f * r);
    chain_simulate_term_simple(c);
}

void chain_simulate_term_free(ChainExtGeo* c) {
    chainPrint("chain_simulate_term_free\n");
    c->pdl.max_add = decay3(c->pdl.max, 0.5f, 2.0f, -0.01f, -0.05f, -0.15f);
    chain_simulate_term_simple(c);
}

void chain_simulate_hangstart(ChainExtGeo* c) {
    chainPrint("chain_simulate_hangstart\n");
    // At 30 frames per second both forms give -0.05.
    c->pdl.max_add = kLater ? -1.5f / float(fps()) : -0.05f;
    chain_simulate_term_simple(c);
}

// Leaves max_add untouched, so in this state the requests of IncreasePdlChain and DecreasePdlChain
// reach the pendulum.
void chain_simulate_term(ChainExtGeo* c) {
    chainPrint("chain_simulate_term\n");
    chain_simulate_term_simple(c);
}

void chain_simulate_term_ropeturn(ChainExtGeo* c) {
    c->pdl.max_add = -0.4f;
    chain_simulate_term_simple(c);
}

void chain_simulate_term_swingstart(ChainExtGeo* c, GObj* holder) {
    chainPrint("chain_simulate_term_swingstart\n");
    Pendulum& p = c->pdl;
    const float f = motionFrame(holder);
    const float r = kLater ? 30.0f / float(fps()) : 1.0f;
    if (f < 20.0f) p.max_add = decay3(p.max, 0.3f, 1.0f, -0.01f * r, -0.2f * r, -0.3f * r);
    // Restarts the swing from the vertical with no limit. The window takes any frame value inside
    // it and restarts on each such call, while the equality needs frame 20 exactly.
    if (kLater ? (f >= 20.0f && f < 21.5f) : f == 20.0f) {
        p.time = 0.0f;
        p.max_limit = 360.0f;
    }
    if (f >= 20.0f) {
        // The -1 cancels the step that pendulum_Process adds, leaving a rate that covers half a
        // period in 30 frames, or in 41 frames of a 30 per second clock. With T = 60, the first
        // form advances time by 1 per step and reaches 30 after 30 steps.
        p.time += kLater ? p.T * 0.5f * 30.0f / (41.0f * float(fps())) - 1.0f : p.T * 0.5f / 30.0f - 1.0f;
        p.max_add = 0.0f;
        p.max = 3.0f;
    }
    chain_simulate_term_simple(c);
}

// The nodes 0 .. hold laid again toward the hold node moved sideways by a sine of the frame.
void sway(ChainExtGeo* c, GObj* holder, float period, float amplitude) {
    const int h = c->plumb_node_number;
    if (h < 1) return;
    quvZoq0FVECTOR w;
    copy4(w, c->pdl.orient);
    // Turns the swing direction a quarter turn to get the sideways axis.
    _ApplyRyGV(w, -kPi / 2.0f);
    // One sine cycle lasts period frames: with a period of 40, frame 10 is a quarter turn and
    // gives the full amplitude.
    const float s = amplitude * GetTableSin(int(motionFrame(holder) * 2.0f * kPi / period * 32768.0f / kPi));
    float target[4];
    // Offsets the position the pendulum has just set, so callers run the simulation step first.
    // That step lays the line afresh, which keeps the offsets from adding up.
    for (int k = 0; k < 3; k++) target[k] = c->node[h].pos[k] + w[k] * s;
    target[3] = 1.0f;
    chain_sub_pendulum(c, target);
}

void chain_simulate_term_moveup(ChainExtGeo* c, GObj* holder) {
    chainPrint("chain_simulate_term_moveup\n");
    Pendulum& p = c->pdl;
    // Keeps a small swing alive during the climb: an amplitude under 1 is raised to 1 and held
    // there, and a larger one fades.
    if (p.max < 1.0f) {
        p.max = 1.0f;
        p.max_add = 0.0f;
    } else {
        p.max_add = p.max < 2.0f ? -0.05f : -0.15f;
    }
    chain_simulate_term_simple(c);
    sway(c, holder, 40.0f, 5.0f);
}

void chain_simulate_term_down(ChainExtGeo* c, GObj* holder) {
    c->pdl.max_add = decay3(c->pdl.max, 0.5f, 2.0f, -0.01f, -0.05f, -0.15f);
    chain_simulate_term_simple(c);
    sway(c, holder, 23.0f, 2.0f);
    const int h = c->plumb_node_number;
    // Hangs the next node straight below the hold node, after the sway has moved it. The bound
    // skips this at the bottom of the chain.
    if (h >= 0 && h + 1 < c->n_node) {
        copy4(c->node[h + 1].pos, c->node[h].pos);
        c->node[h + 1].pos[1] += kLink;
    }
}

// Lays the chain straight down from the current root, so a resting chain follows small root
// movements rigidly.
void chain_simulate_stop(ChainExtGeo* c) {
    chainPrint("chain_simulate_stop\n");
    for (int i = 0; i < c->n_node; i++) {
        set4(c->node[i].pos, c->root[0], c->root[1] + kLink * float(i), c->root[2], 1.0f);
        set4(c->node[i].velo, 0, 0, 0, 0);
    }
}

void chain_simulate_free(ChainExtGeo* c) {
    chainPrint("chain_simulate_free\n");
    chain_sub_simulate(c, 0, c->n_node, false, 10.0f, kLink, 0.675f);
    // Without this a leftover amplitude of 5 or more would stop restTest from ever marking the
    // released chain as still.
    c->pdl.max = 0.0f;
    // A node above the one before it is pushed down and also aside, so that it does not stay
    // balanced straight above its neighbour.
    for (int i = 1; i < c->n_node; i++)
        if (c->node[i].pos[1] < c->node[i - 1].pos[1]) c->node[i].pos[1] += 3.0f, c->node[i].pos[0] += 3.0f;
}

// The rattle of the nodes below the hands.
void chain_set_charachara(ChainExtGeo* c, GObj* holder, float A) {
    const int h = c->plumb_node_number;
    // Needs a node two below the hold that is not the last one; shorter tails do not rattle.
    if (h < 0 || h + 2 > c->n_node - 2) return;
    float f[4];
    facingOf(holder, f);
    const int yaw = headingDeg(f);
    // The differing rates on the two axes keep the path from being a plain circle. The int16_t
    // casts wrap the growing counter into one full turn.
    quvZoq0FVECTOR v = {GetTableCos(int16_t(c->time * 2000)) * A, 0.0f,
                        GetTableSin(int16_t(c->time * 1500)) * A, 0.0f};
    _ApplyRyGV(v, float(yaw) * kPi / 180.0f);
    c->time++;
    // Sets the horizontal offset alone. ChainGeo calls this before the simulation, which then
    // pulls the node back to link length.
    c->node[h + 2].pos[0] = c->node[h + 1].pos[0] + v[0];
    c->node[h + 2].pos[2] = c->node[h + 1].pos[2] + v[2];
}

// Starts from the holder's act mode, then lets the motion name override it. Later tests win, so
// their order is the priority.
int chainState(ChainExtGeo* c) {
    // StartPendulum sets plumb_gop but not plumb_f, so the chain counts as held once HoldChain has
    // run.
    if (!c->plumb_f || !c->plumb_gop) return CHAIN_STAT_NO_PLUMB;
    GObj* b = c->plumb_gop;
    const int act = actMode(b);
    int s = act == CHAINACT_ROPESWING  ? CHAIN_STAT_SWINGLOOP
            : act == CHAINACT_ROPETURN ? CHAIN_STAT_ROPETURN
                                       : CHAIN_STAT_HANGLOOP;
    if constexpr (kLater) {
        if (motionIs(b, "BOY CHAIN_SWING_FAIL") ||
            (s == CHAIN_STAT_HANGLOOP &&
             (motionIs(b, "BOY CHAIN_SWING1(F)") || motionIs(b, "BOY CHAIN_SWING1(B)"))))
            s = CHAIN_STAT_SWINGFAIL;
    }
    if (motionIs(b, "BOY CHAIN_UP")) s = CHAIN_STAT_MOVEUP;
    if (motionIs(b, "BOY CHAIN_UPEND")) s = CHAIN_STAT_FIX;
    if (motionIs(b, "BOY CHAIN_DOWNSTART") || motionIs(b, "BOY CHAIN_DOWNEND")) s = CHAIN_STAT_MOVEDOWN;
    if (motionIs(b, "BOY CHAIN_HANG") || motionIs(b, "BOY CHAIN_HANGLOOP")) s = CHAIN_STAT_SWINGREADY;
    if (motionIs(b, "BOY CHAIN_HOLD(JUMP)")) s = CHAIN_STAT_HANGSTART;
    if (motionIs(b, "BOY CHAIN_SWINGSTART")) s = CHAIN_STAT_SWINGSTART;
    return s;
}

// Tells the player character, by mail, that the chain is in reach. Nothing is stored here, so the
// mail repeats on each call while the conditions hold.
void catchTest(GObj* gop, ChainExtGeo* c) {
    GObj* boy = boyGObj;
    if (!boy || !boy->d.dobj) return;
    quvZoq0FVECTOR h, f;
    GetRootPositionHandExtra(boy, h);
    facingOf(boy, f);
    int reach = int(c->rangeXZHangable);
    if constexpr (kLater) {
        const int k = stateOf(boy).motionKind;
        // While falling, or in a motion marked chainRange, the chain's own range is replaced by
        // 70.
        if (actMode(boy) == CHAINACT_FALL ||
            (k >= 0 && k < kMotionKindRows && motionKind[size_t(k)].chainRange))
            reach = 70;
    }
    for (int i = 2; i < c->n_node; i++) {
        const float* n = c->node[i].pos;
        // The hand must lie between this node and a point one link below it.
        if (!(n[1] < h[1] && h[1] < n[1] + kLink)) continue;
        const float D[3] = {n[0] - h[0], 0.0f, n[2] - h[2]};
        // Splits the horizontal distance into parts along and across the facing. An offset of 30
        // in x and 40 in z, facing +z, gives 40 along and 30 across, which passes with a reach of
        // 70.
        const float along = D[0] * f[0] + D[2] * f[2];
        // Rounding could make the difference slightly negative, which the square root cannot take.
        const float across = std::sqrt(std::max(0.0f, D[0] * D[0] + D[2] * D[2] - along * along));
        if (along > -kLink && along < kLink && across < float(reach)) {
            iosOmSendMail(boy, IOS_OM_MAIL_ROPE_HANGABLE, gop);
            break;
        }
    }
    // Independent of the test above: the hand is within 30 units of the root.
    if (distSq(h, c->root) < 900.0f) iosOmSendMail(boy, INTR_MOT_ROPEFALL, gop);
}

// The later edition's hold-position store (its additions are still to come).
void chainHoldPositionStore(GObj*, const float*, int) {}

void holdOutput(ChainExtGeo* c, GObj* gop, int state) {
    GObj* b = c->plumb_gop;
    if (!b || !b->d.dobj) return;
    const bool work = hasActWork(b);
    MotionGeoInfo& g = geoOf(b);
    // Cleared first, so the states below that do not call holdAt leave the flag at 0.
    if (work) g.ropeCalcGeoFlag = 0;
    // This may move the hold node, so the node number is read after it.
    TestChainUpDown(gop, b);
    const int h = c->plumb_node_number;
    const float* held = c->node[clampNode(c, h)].pos;
    // The hold position and its flag are written only for a holder with act work.
    auto holdAt = [&](int flag) {
        if (!work) return;
        copy4(g.ropeHoldPos, held);
        g.ropeCalcGeoFlag = flag;
    };
    switch (state) {
        case CHAIN_STAT_MOVEDOWN:
            set4(g.rootVec, 0, 0, 0, 0);
            if constexpr (kLater) chainHoldPositionStore(b, held, 2);
            break;
        case CHAIN_STAT_HANGSTART: {
            set4(g.rootVec, 0, 0, 0, 0);
            const float f = motionFrame(b);
            // For the first frames of the catch the flag is -1, then it turns to 1.
            holdAt(f < (kLater ? 3.0f : 5.0f) ? -1 : 1);
            break;
        }
        case CHAIN_STAT_MOVEUP:
        case CHAIN_STAT_FIX:
            if constexpr (kLater) chainHoldPositionStore(b, held, 2);
            break;
        case CHAIN_STAT_HANGLOOP:
        case CHAIN_STAT_ROPETURN:
            if constexpr (kLater) {
                chainHoldPositionStore(b, held, 3);
                break;
            }
            holdAt(1);
            break;
        default: holdAt(1);
    }
    chainPrint("%f/%f, %d\n", double(c->pdl.d), double(held[1] - c->node[0].pos[1]), h);
}

// Decides whether the next unheld step may lay the chain straight. A root movement of one unit or
// more, or an amplitude of 5 or more, rules it out at once.
void restTest(ChainExtGeo* c, bool moved) {
    c->stop_f = 0;
    if (moved || c->pdl.max >= 5.0f) return;
    c->stop_f = 1;
    for (int i = 0; i < c->n_node; i++) {
        const float rest[4] = {c->root[0], c->root[1] + kLink * float(i), c->root[2], 1.0f};
        const float* v = c->node[i].velo;
        // Each node must be within 3 units of its straight position and no faster than 1 unit per
        // step, which keeps the snap to rest small.
        if (distSq(c->node[i].pos, rest) >= 9.0f || v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > 1.0f) {
            c->stop_f = 0;
            return;
        }
    }
}

// Takes room for at least one element. The memory is not constructed, so the caller must fill it.
template <class T> T* takeArray(int n) {
    return static_cast<T*>(iosMallocAlign(ios_partition_tolv, int(sizeof(T)) * (n > 0 ? n : 1), 16));
}

void freeIf(void* p) {
    if (p) iosFree(p);
}

} // namespace

// Gives the period in steps, a whole number from 1 to 255, so it can be divided by. With a speed
// setting of 5 the factor a is 1, and a length of 100 gives 6 * 6.32 * 0.8 = 30.4, cut to 30.
float ChainPendulumPeriod(float d) {
    const float a = std::clamp(2.0f - 0.2f * float(debug_chain_cycle_speed), 0.1f, 2.0f);
    const float T = std::trunc(a * 6.0f * std::sqrt(d / 2.5f) * 8.0f / 10.0f);
    return std::clamp(T, 1.0f, 255.0f);
}

// Advances the swing by one step and sets the angle rad in degrees. A length that is zero or less
// leaves everything as it was.
void pendulum_Process(Pendulum* p, int collision) {
    if (!(p->d > 0.0f)) return;
    p->time += 1.0f;
    if (p->time >= p->T) p->time = 0.0f;
    p->max = std::clamp(p->max + p->max_add, 0.0f, p->max_pendulum);
    const bool inc = p->max_add > 0.0f;
    // A change of amplitude lasts one step, so callers must ask again each time.
    p->max_add = 0.0f;
    const int T = int(p->T) > 0 ? int(p->T) : 1;
    // The angle is a negative sine over the period: with T = 30, time 7 and amplitude 10 it is
    // about -9.9.
    p->rad = -GetTableSin(int(std::trunc(p->time)) * 65536 / T) * p->max;
    // A hit caps the swing at the angle reached, and repeated hits can only lower the cap.
    // setPeriod lifts it again.
    if (collision) p->max_limit = std::min(p->max_limit, std::fabs(p->rad));
    // The amplitude shrinks by 0.2 a step toward the cap, while the clamp below enforces the cap
    // at once.
    if (p->max_limit < p->max) p->max -= 0.2f;
    p->rad = std::clamp(p->rad, -p->max_limit, p->max_limit);
    // Set in the middle half of the period, where the angle is rising: with T = 40, from time 11
    // to 29. collisionCheck reads it on the next step.
    p->front_f = p->T / 4.0f < p->time && p->time < 3.0f * p->T / 4.0f ? 1 : 0;
    if (debug_font_flag & 1) {
        chainPrint("time = %f\n", double(p->time));
        chainPrint("rad  = %f\n", double(p->rad));
        chainPrint("max  = %f\n", double(p->max));
        chainPrint("maxl = %f\n", double(p->max_limit));
        chainPrint("T    = %f\n", double(p->T));
        chainPrint("d    = %f\n", double(p->d));
        chainPrint("inc  = %d\n", inc ? 1 : 0);
    }
}

// Reads its options from the placement values: scale holds the catch range, the length and the
// largest swing in degrees, while angles holds the wall search switch, its heading and the
// direction correction. The block is returned but not stored in extGeo here, and the other
// functions find the chain only through extGeo.
void* InitChainGeo(GObj* gop, SObjSimpleSetting* geo) {
    // Rounds to the nearest node count: a length of 200 gives 4 nodes, which makes 3 links or 150
    // units.
    const int n = int(geo->scale[1] / 50.0f + 0.5f);
    if (n < 2) {
        std::printf("鎖の長さが短かすぎます(配置表のY-scaleで指定します)");
        std::fflush(stdout);
        debug_assertMessage(QR_MODULE, __LINE__, "InitChainGeo: chain too short");
    }
    // Rounds the header up to 16 bytes, so the nodes that follow it in the same block stay
    // aligned.
    const int head = (int(sizeof(ChainExtGeo)) + 15) & ~15;
    auto* block =
        static_cast<uint8_t*>(iosMallocAlign(ios_partition_marvolt, head + int(sizeof(ChainNode)) * n, 16));
    auto* c = reinterpret_cast<ChainExtGeo*>(block);
    initializeExtGeo(*c, geo->pos);
    c->node = reinterpret_cast<ChainNode*>(block + head);
    c->n_node = n;
    // A value of -1 keeps the default range of 70.
    if (geo->scale[0] != -1.0f) c->rangeXZHangable = geo->scale[0];
    c->pdl.max_pendulum = std::clamp(geo->scale[2], 5.0f, 90.0f);
    for (int i = 0; i < n; i++) {
        set4(c->node[i].pos, geo->pos[0], geo->pos[1] + kLink * float(i), geo->pos[2], 1.0f);
        set4(c->node[i].velo, 0, 0, 0, 0);
    }
    c->upperWallColInfo = InitialColInfo;
    // Searches for the wall above the chain with a 50-unit segment, centred 10 below the root and
    // turned to the given heading. Without a hit the chain stays unclimbable at its top.
    if (geo->angles[0] != 0.0f) {
        MatrixDrive_PushMatrix();
        std::memcpy(MatrixDrive_GetMatrix(), InitialMatrix, sizeof(quvZoq0FMATRIX));
        MatrixDrive_TransMatrix(geo->pos[0], geo->pos[1] + 10.0f, geo->pos[2]);
        MatrixDrive_RotMatrixY(int(geo->angles[1] * 32768.0f / kPi));
        const quvZoq0FVECTOR a = {0, 0, -25, 1}, b = {0, 0, 25, 1};
        ClipInfo ci{};
        _ApplyMatrix(ci.src, MatrixDrive_GetMatrix(), a);
        _ApplyMatrix(ci.dst, MatrixDrive_GetMatrix(), b);
        MatrixDrive_PopMatrix();
        ci.exceptCol = InitialColInfo;
        ClipW(&ci);
        if (!ci.wcl) {
            std::printf(
                "\033[33m鎖の上の壁を見付けることができません。\n方向が間違っているか、壁が無いところに置いて"
                "いませんか?\033[m\n");
        } else {
            c->upperWallColInfo = CollisionInfo{ci.wallObj, ci.wcl};
            GetOrientOfWall(c->upperDirection, ci.wcl, &ci.wallObj);
            c->upperWallClimbable = 1;
        }
    }
    // A negative value switches the direction correction off; otherwise it is the base heading in
    // radians.
    if (geo->angles[2] < 0.0f) {
        c->dircorrect_f = 0;
    } else {
        c->dircorrect_f = 1;
        c->dircorrect_val = geo->angles[2];
    }
    // The object's arrays are replaced because the chain needs one matrix, quaternion and ObjDat
    // per link, one fewer than its nodes.
    if (DObj* d = gop ? gop->d.dobj : nullptr) {
        freeIf(d->matrix);
        freeIf(d->quaternion);
        freeIf(d->rts);
        const int m = n - 1;
        d->matrix = takeArray<float[4][4]>(m);
        d->quaternion = takeArray<float[4]>(m);
        d->rts = takeArray<ObjDat>(m);
        for (int i = 0; i < m; i++) {
            std::memcpy(d->matrix[i], InitialMatrix, sizeof(quvZoq0FMATRIX));
            SetIdentityQuaternion(d->quaternion[i]);
            ObjDat& r = d->rts[i];
            r = ObjDat{};
            set4(r.scale, 1, 1, 1, 1);
            r.dissolvescale = 1.0f;
            set4(r.cameraparentpos, 0, 0, 0, 1);
        }
        d->matrixnum = m;
        d->objType = 2;
    }
    return c;
}

// Runs one step of the chain. The order matters: root first, then state, simulation, output to the
// holder, and the rest test on the final positions.
void ChainGeo(GObj* gop) {
    ChainExtGeo* c = ext(gop);
    dbgf_line_y = 250;
    // A locked chain is frozen entirely, so it sends no mail and does not update its holder.
    if (!c || c->lock_f) return;
    // The root: on the carrier's node when carried.
    if (c->parent_gop && c->parent_gop->d.dobj) {
        const DObj* pd = c->parent_gop->d.dobj;
        if (pd->matrix && c->parent_matrix_id >= 0 && c->parent_matrix_id < pd->matrixnum) {
            // Row 3 of a matrix holds its translation.
            const float* t = pd->matrix[c->parent_matrix_id][3];
            const float at[4] = {t[0], t[1], t[2], 1.0f};
            SetDirectRootPosition(gop, at);
        }
    }
    quvZoq0FVECTOR last;
    // The old root is kept so that a movement of one unit or more can be seen after the refresh.
    copy4(last, c->root);
    GetRootPosition(gop, c->root);
    const bool moved = distSq(last, c->root) >= 1.0f;
    copy4(c->node[0].pos, c->root);
    // These limits come from the previous step's nodes, as the simulation runs further down.
    copy4(c->hangable_top, c->node[topNode(c)].pos);
    copy4(c->hangable_bottom, c->node[c->n_node - 1].pos);

    const int state = chainState(c);
    catchTest(gop, c);
    // Starts the swing once, on entering the state. Without the comparison the period would
    // restart on each call and the chain would not swing.
    if (state != c->stat_before && (state == CHAIN_STAT_HANGSTART || state == CHAIN_STAT_SWINGLOOP)) {
        setPeriod(c->pdl);
        c->pdl.max = state == CHAIN_STAT_HANGSTART ? 10.0f : 5.0f;
    }
    c->stat_before = state;
    chainPrint("%d\n", state);
    chainPrint("plumb = %d\n", c->plumb_node_number);

    GObj* holder = c->plumb_gop;
    switch (state) {
        case CHAIN_STAT_NO_PLUMB:
            // stop_f is the verdict of the previous call's restTest.
            if (c->stop_f)
                chain_simulate_stop(c);
            else
                chain_simulate_free(c);
            break;
        case CHAIN_STAT_HANGSTART: chain_simulate_hangstart(c); break;
        case CHAIN_STAT_HANGLOOP: stepTermLoop(c, "chain_simulate_term_loop\n"); break;
        case CHAIN_STAT_SWINGREADY:
            chain_set_charachara(c, holder, 20.0f);
            stepTermLoop(c, "chain_simulate_term_swingready\n", true);
            break;
        case CHAIN_STAT_SWINGSTART: chain_simulate_term_swingstart(c, holder); break;
        case CHAIN_STAT_SWINGLOOP: chain_simulate_term(c); break;
        case CHAIN_STAT_MOVEUP:
            chain_set_charachara(c, holder, 20.0f);
            chain_simulate_term_moveup(c, holder);
            break;
        case CHAIN_STAT_MOVEDOWN:
            chain_set_charachara(c, holder, 10.0f);
            chain_simulate_term_down(c, holder);
            break;
        case CHAIN_STAT_ROPETURN:
            if constexpr (kLater)
                chain_simulate_term_ropeturn(c);
            else
                stepTermLoop(c, "chain_simulate_term_swingready\n", true);
            break;
        case CHAIN_STAT_SWINGFAIL: stepTermLoop(c, "chain_simulate_term_loop\n"); break;
        // CHAIN_STAT_FIX has no case of its own and is handled here.
        default: chain_simulate_term_free(c);
    }
    // Comes after the simulation, so the holder gets the hold node's new position.
    if (c->plumb_f) holdOutput(c, gop, state);
    restTest(c, moved);
}

// Orients each link by adding the turn from the previous link's direction to a running quaternion,
// so twist passes smoothly down the chain.
void ChainDL(GObj* gop) {
    ChainExtGeo* c = ext(gop);
    DObj* d = gop ? gop->d.dobj : nullptr;
    if (!c || !d || !d->matrix) return;
    Quaternion q;
    SetIdentityQuaternion(q);
    // The first link is compared with straight down, so a chain at rest keeps the identity
    // rotation.
    quvZoq0FVECTOR prev = {0.0f, 1.0f, 0.0f, 0.0f};
    const int m = std::min(c->n_node - 1, d->matrixnum);
    for (int i = 0; i < m; i++) {
        quvZoq0FVECTOR dir;
        for (int k = 0; k < 3; k++) dir[k] = c->node[i + 1].pos[k] - c->node[i].pos[k];
        dir[3] = 0.0f;
        const float l = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        // A link of zero length has no direction, so it keeps the rotation of the link before it.
        if (l > 0.0f) {
            for (int k = 0; k < 3; k++) dir[k] /= l;
            Quaternion dq;
            GetDifferencialQuaternionWithNoRegularize(dq, dir, prev);
            MultiQuaternion(q, dq, q);
            copy4(prev, dir);
        }
        GetMatrixFromQuaternionPos(d->matrix[i], q, c->node[i].pos);
        copy4(d->quaternion[i], q);
    }
    w4n_SetDefaultEnviroment();
    // The link model's one object under every node matrix.
    if (d->polygon)
        for (int i = 0; i < m; i++) reg_DispObj2(d, i);
}

// The pendulum is set up before plumb_f marks the chain as held. The starting amplitude is set
// later, when ChainGeo enters a catching or swinging state.
void HoldChain(GObj* chain, GObj* holder, const quvZoq0FVECTOR holdPos) {
    ChainExtGeo* c = ext(chain);
    if (!c) return;
    StartPendulum(chain, holder, holdPos);
    c->plumb_f = 1;
}

// Clears just the flag. The holder and hold node stay recorded, but chainState reports the chain
// as unheld.
void ReleaseChain(GObj* chain, GObj*) {
    if (ChainExtGeo* c = ext(chain)) c->plumb_f = 0;
}

int StartPendulum(GObj* chain, GObj* holder, const quvZoq0FVECTOR holdPos) {
    ChainExtGeo* c = ext(chain);
    if (!c) return 0;
    c->plumb_gop = holder;
    c->plumb_node_number = holdNodeFor(c, holdPos);
    float f[4];
    facingOf(holder, f);
    _GetCorrectOrientOfChain(c->pdl.orient, chain, f);
    // The length follows the node number: node 4 gives 200. It must be set before setPeriod reads
    // it.
    c->pdl.d = float(c->plumb_node_number) * kLink;
    setPeriod(c->pdl);
    return 1;
}

// Does the work of StartPendulum without restarting the period, so the swing continues without a
// jump while the holder moves along the chain.
void PlumbPointUpdateChain(GObj* chain, const quvZoq0FVECTOR holdPos) {
    ChainExtGeo* c = ext(chain);
    if (!c) return;
    c->plumb_node_number = holdNodeFor(c, holdPos);
    float f[4];
    facingOf(c->plumb_gop, f);
    _GetCorrectOrientOfChain(c->pdl.orient, chain, f);
    c->pdl.d = float(c->plumb_node_number) * kLink;
}

// Without a chain the outputs are left untouched. The amplitude given is the one that counts,
// capped by any wall hit.
void GetChainPendulum(GObj* chain, float* rad, float* max, float* T) {
    ChainExtGeo* c = ext(chain);
    if (!c) return;
    *rad = c->pdl.rad;
    *max = std::min(c->pdl.max, c->pdl.max_limit);
    *T = c->pdl.T;
}

// Replaces the pending change rather than adding to it, and lasts for one pendulum step.
void IncreasePdlChain(GObj* chain) {
    if (ChainExtGeo* c = ext(chain)) c->pdl.max_add = 0.1f;
}

void DecreasePdlChain(GObj* chain) {
    if (ChainExtGeo* c = ext(chain)) c->pdl.max_add = -0.05f * float(debug_chain_slow_speed);
}

// Bypasses the direction correction. For a held chain TestChainUpDown sets the direction again,
// except in mode CHAINACT_ROPETURN.
void PlumbOrientUpdateChain(GObj* chain, const quvZoq0FVECTOR dir) {
    if (ChainExtGeo* c = ext(chain))
        for (int k = 0; k < 3; k++) c->pdl.orient[k] = dir[k];
}

int isBottomOfChain(GObj* chain) {
    ChainExtGeo* c = ext(chain);
    return c && c->plumb_node_number == c->n_node - 1 ? 1 : 0;
}

int isStopChain(GObj* chain) {
    ChainExtGeo* c = ext(chain);
    return c ? c->stop_f : 0;
}

void GetChainClimbOrient(quvZoq0FVECTOR out, GObj* chain) {
    if (ChainExtGeo* c = ext(chain)) copy4(out, c->upperDirection);
}

// As hold nodes start at 2, a value below 3 means the holder is at the top.
int CheckChainClimbablePos(GObj* chain) {
    ChainExtGeo* c = ext(chain);
    return c && c->upperWallClimbable && c->plumb_node_number < 3 ? 1 : 0;
}

void GetChainClimbCollision(CollisionInfo* out, GObj* chain) {
    if (ChainExtGeo* c = ext(chain)) *out = c->upperWallColInfo;
}

// With a null carrier, ChainGeo leaves the chain's own root position in charge.
void SetChainParentGObj(GObj* chain, GObj* carrier) {
    if (ChainExtGeo* c = ext(chain)) c->parent_gop = carrier;
}

int GetChainDirCorrectVal(GObj* chain, int* deg) {
    ChainExtGeo* c = ext(chain);
    if (!c) return 0;
    *deg = int(c->dircorrect_val * 180.0f / kPi);
    return c->dircorrect_f;
}

// Without correction the facing is copied unchanged.
void _GetCorrectOrientOfChain(quvZoq0FVECTOR out, GObj* chain, const quvZoq0FVECTOR facing) {
    ChainExtGeo* c = ext(chain);
    if (!c || !c->dircorrect_f) {
        copy4(out, facing);
        return;
    }
    const int base = int(c->dircorrect_val * 180.0f / kPi);
    const int a = headingDeg(facing);
    // The heading is aligned relative to the base and the base is added back, so the aligned
    // directions turn with the chain's placement.
    const int deg = RoundDegGV(AlignDegGV(RoundDegGV(a - base)) + base);
    set4(out, 0.0f, 0.0f, 1.0f, 0.0f);
    _ApplyRyGV(out, float(deg) * kPi / 180.0f);
}

// Subtracting 50 raises the point, as y grows downward.
void GetRootPositionHandExtra(GObj* chara, quvZoq0FVECTOR out) {
    GetRootPosition(chara, out);
    out[1] -= 50.0f;
}

// ChainDL does not test the lock, so a locked chain is still drawn where it stopped.
void LockChainGeo(GObj* chain) {
    if (ChainExtGeo* c = ext(chain)) c->lock_f = 1;
}

void UnLockChainGeo(GObj* chain) {
    if (ChainExtGeo* c = ext(chain)) c->lock_f = 0;
}

float GetChainHangRange(GObj* chain) {
    ChainExtGeo* c = ext(chain);
    return c ? c->rangeXZHangable : 0.0f;
}

float GetChainLength(GObj* chain) {
    ChainExtGeo* c = ext(chain);
    return c ? float(c->n_node - 1) * kLink : 0.0f;
}

// Finds the point of the chain at a given height. On a straight chain, 130 below the root falls
// between nodes 2 and 3 with t = 0.6, which gives 130 again.
void GetPositionOnTheChain(quvZoq0FVECTOR out, GObj* chain, const quvZoq0FVECTOR point) {
    ChainExtGeo* c = ext(chain);
    if (!c) return;
    const int lo = topNode(c), hi = c->n_node - 1;
    // Picks the link as if the chain hung straight; the real node heights are used for t below.
    const int a = std::clamp(int((point[1] - c->node[0].pos[1]) / kLink), lo, hi);
    const int b = std::clamp(a + 1, lo, hi);
    const float* A = c->node[a].pos;
    const float* B = c->node[b].pos;
    // At the last node, or on a level link, there is no height difference to divide by.
    if (a == b || A[1] == B[1]) {
        copy4(out, A);
        return;
    }
    const float t = std::fabs((A[1] - point[1]) / (A[1] - B[1]));
    for (int k = 0; k < 3; k++) out[k] = A[k] + (B[k] - A[k]) * t;
    out[3] = 1.0f;
}

// Nodes 0 and 1 are left out as they cannot be held. A chain with fewer than 3 nodes returns 0 and
// leaves out untouched; a tie keeps the higher node.
int GetChainNearestNodePosition(quvZoq0FVECTOR out, GObj* chain, const quvZoq0FVECTOR point) {
    ChainExtGeo* c = ext(chain);
    if (!c || c->n_node < 3) return 0;
    int best = 2;
    for (int i = 3; i < c->n_node; i++)
        if (distSq(c->node[i].pos, point) < distSq(c->node[best].pos, point)) best = i;
    copy4(out, c->node[best].pos);
    return 1;
}

// Carries the holder along the chain during the climbing motions by moving a point from start to
// end over the motion's length. It also moves the hold node and refreshes the swing direction.
void TestChainUpDown(GObj* chain, GObj* holder) {
    ChainExtGeo* c = ext(chain);
    if (!c || !holder || !holder->d.dobj) return;
    int kind = -1;
    if (motionIs(holder, "BOY CHAIN_UP"))
        kind =
            actMode(holder) == CHAINACT_ROPECLIMBEND1 ? STATUSKIND_CHAIN_CLIMBEND : STATUSKIND_CHAIN_CLIMB1;
    else if (motionIs(holder, "BOY CHAIN_UPEND"))
        kind = STATUSKIND_CHAIN_CLIMB2;
    else if (motionIs(holder, "BOY CHAIN_DOWNSTART"))
        kind = STATUSKIND_CHAIN_DOWN1;
    else if (motionIs(holder, "BOY CHAIN_DOWNEND"))
        kind = STATUSKIND_CHAIN_DOWN2;
    const bool skeleton = holder->d.dobj->skelton && holder->d.dobj->matrix;
    float f[4];
    facingOf(holder, f);
    if (kind >= 0 && skeleton) {
        const int face = GetSkeltonFocusNode(holder, SKELFOCUS_jnt_kao);
        // A new kind starts a new path from where the focus node is now. With one shared status, a
        // second climber would disturb the first.
        if (kind != status.kind && face >= 0) {
            status.count = 0.0f;
            const int mk = stateOf(holder).motionKind;
            const Motion* m = mk >= 0 && mk < kMotionTableRows ? motionTable[mk] : nullptr;
            status.total = m ? m->nbFrames : 1;
            copy4(status.start, holder->d.dobj->matrix[face][3]);
            status.start[3] = 1.0f;
            copy4(status.end, status.start);
            const bool climb = kind == STATUSKIND_CHAIN_CLIMB1 || kind == STATUSKIND_CHAIN_CLIMB2 ||
                               kind == STATUSKIND_CHAIN_CLIMBEND;
            // Climbing aims 100 units up, going down 200 units down.
            status.end[1] += climb ? -100.0f : 200.0f;
        }
        quvZoq0FVECTOR root0;
        // The root is read before the holder is repositioned, because the climb height below
        // builds on it.
        GetRootPosition(holder, root0);
        // A count of 10 out of 40 gives 0.25, which puts a climbing point 25 units above its
        // start.
        const float r = status.total > 0 ? status.count / float(status.total) : 1.0f;
        quvZoq0FVECTOR P;
        for (int k = 0; k < 3; k++) P[k] = status.start[k] + (status.end[k] - status.start[k]) * r;
        P[3] = 1.0f;
        // The point is drawn onto the chain, so it follows the swing. At the end of the climb it
        // leaves the chain and is only limited in height, up to the root itself.
        if (kind != STATUSKIND_CHAIN_CLIMBEND) {
            quvZoq0FVECTOR on;
            GetPositionOnTheChain(on, chain, P);
            copy4(P, on);
            P[1] = std::clamp(P[1], c->hangable_top[1], std::max(c->hangable_top[1], c->hangable_bottom[1]));
        } else {
            P[1] = std::clamp(P[1], c->root[1], std::max(c->root[1], c->hangable_bottom[1]));
        }
        // Offsets from the chain: a along the facing, where a negative value sets the holder back,
        // and b to the side.
        float a = -15.0f, b = 0.0f;
        if constexpr (kLater) {
            switch (kind) {
                case STATUSKIND_CHAIN_CLIMB1: a = -15.0f, b = -3.0f; break;
                case STATUSKIND_CHAIN_CLIMB2: a = -10.0f, b = -10.0f; break;
                case STATUSKIND_CHAIN_CLIMBEND: a = -10.0f, b = 3.0f; break;
                default: a = -20.0f, b = -5.0f;
            }
        }
        quvZoq0FVECTOR side;
        copy4(side, f);
        _ApplyRyGV(side, kPi / 2.0f);
        float target[4];
        for (int k = 0; k < 3; k++) target[k] = P[k] + f[k] * a + side[k] * b;
        target[3] = 1.0f;
        SetDirectRootPositionWithNodePoint(holder, SKELFOCUS_jnt_kao, target, 1.0f);
        const bool twoClimbs = kind == STATUSKIND_CHAIN_CLIMB1 || kind == STATUSKIND_CHAIN_CLIMB2;
        status.count += kLater && twoClimbs ? 30.0f / float(fps()) : 1.0f;
        if (twoClimbs || kind == STATUSKIND_CHAIN_CLIMBEND) {
            quvZoq0FVECTOR root;
            GetRootPosition(holder, root);
            // Fitting the focus node also changed the root height, so for climbs it is replaced by
            // the old height plus the motion's own movement.
            float y = root0[1] + geoOf(holder).rootMotionVec[1];
            if (twoClimbs)
                y = std::clamp(y, c->root[1] + 150.0f, std::max(c->root[1] + 150.0f, c->hangable_bottom[1]));
            root[1] = y;
            if (kLater && kind == STATUSKIND_CHAIN_CLIMBEND)
                SetDirectRootPositionNoFitting(holder, root);
            else
                SetDirectRootPosition(holder, root);
        }
        // Moves the hold node with the holder, which also changes the pendulum's length.
        if (kind != STATUSKIND_CHAIN_CLIMBEND) PlumbPointUpdateChain(chain, P);
    } else if (kind < 0 && status.kind >= 0 && skeleton) {
        // Runs on the first call after a climbing motion ends, while status.kind still holds the
        // old kind, and takes the hold node from the hand's real position.
        GObj* rope = chainActHooks.actRope ? chainActHooks.actRope(holder) : nullptr;
        const int hand = GetSkeltonFocusNode(holder, SKELFOCUS_jnt_temig);
        if (rope && hand >= 0) PlumbPointUpdateChain(rope, holder->d.dobj->matrix[hand][3]);
    }
    if (actMode(holder) != CHAINACT_ROPETURN) _GetCorrectOrientOfChain(c->pdl.orient, chain, f);
    // Stored last, because both branches above compare with the previous kind.
    status.kind = kind;
}

// Restarts the period for the current length and lifts the limit, but keeps the amplitude.
int InitPendulum(GObj* chain) {
    ChainExtGeo* c = ext(chain);
    if (!c) return 0;
    setPeriod(c->pdl);
    return 1;
}

void chain_simulate_climb(GObj* chain) {
    ChainExtGeo* c = ext(chain);
    if (!c) return;
    const int h = std::max(c->plumb_node_number, 0);
    // The first pass pulls the nodes up to and including the root toward the hold node, the second
    // ties them back down from node 0, and the third lets the rest hang. Gravity acts in the third
    // alone. Node 0 may shift here until ChainGeo sets it to the root again.
    chain_sub_simulate(c, h, -1, false, 0.0f, kLink, 0.6f);
    chain_sub_simulate(c, 0, h + 1, false, 0.0f, kLink, 0.6f);
    chain_sub_simulate(c, h, c->n_node, false, 20.0f, kLink, 0.6f);
}
