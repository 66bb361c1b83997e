// The worm creature: its strands, routes, lay-out, physics, test control and drawing.
#include "src/enemy/worm.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/qr_rand.hpp"
#include "src/motion/chain.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/object/rope.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/line.hpp"
#include "src/render/regist_packet.hpp"
#include "src/render/tqx.hpp"
#include "src/render/w4n.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// Grows, moves and draws a bundle of node chains that reach for a target. Set-up builds the chains
// and a ten-point route for each strand. Every step then reads the test buttons, lays the nodes
// along the routes while aimRatio is below 1, and runs the physics; drawing uses the node
// positions and link lengths which that step left. The two ratios in WormExtGeo are the shared
// state: aiming restarts aimRatio at 0, while grabbing sets reduceRatio to 0.
int wormFirstCall;

namespace {

// kAimStep is added to aimRatio once a step, so a full unrolling takes about 20 steps. kDamping is
// the share of a node's last displacement that carries on as velocity.
constexpr float kStiffness = 10.0f, kRootJitter = 50.0f, kAimStep = 0.05f, kDamping = 0.8f;
constexpr float kPullSpeed = 5.0f;
constexpr uint32_t kAimBit = 0x20, kGrabBit = 0x40;

void set4(float* d, float x, float y, float z, float w) {
    d[0] = x, d[1] = y, d[2] = z, d[3] = w;
}

float jitter(float amount) {
    // Spreads the random number over -amount to +amount: 0 gives -amount, QR_RAND_MAX gives
    // +amount.
    return (float(qr_rand()) / float(QR_RAND_MAX) * 2.0f - 1.0f) * amount;
}

float dist3(const float* a, const float* b) {
    const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return std::sqrt(x * x + y * y + z * z);
}

// The boy's right hand, false without a skeleton.
bool rightHand(float* out) {
    GObj* boy = boyGObj;
    DObj* d = boy ? boy->d.dobj : nullptr;
    if (!d || !d->matrix || !d->skelton || !d->skelFocus) return false;
    const int node = d->skelFocus[SKELFOCUS_jnt_temig];
    // The index comes from the model's own table, so it is checked before it picks a matrix. On
    // failure out is left untouched.
    if (node < 0 || node >= d->matrixnum) return false;
    set4(out, d->matrix[node][3][0], d->matrix[node][3][1], d->matrix[node][3][2], 1.0f);
    return true;
}

int strandCount(const WormExtGeo* w) {
    return w && w->chainInfo ? w->chainInfo->nbChains : 0;
}

} // namespace

// The kind test is what justifies the cast; callers must still test the result for null.
WormExtGeo* wormExtGeo(GObj* gop) {
    return gop && gop->kind == OBJKIND_WORM && gop->d.dobj ? static_cast<WormExtGeo*>(gop->d.dobj->extGeo)
                                                           : nullptr;
}

void* InitWormGeo(GObj* gop, SObjSimpleSetting* geo) {
    // The placement's angles carry strand count, spacing and nodes per strand here, not a
    // rotation. Zero picks the default, and as spacing is tested as an int, 0.5 also becomes 20.
    int strands = int(geo->angles[0]), nodes = int(geo->angles[2]);
    float spacing = geo->angles[1];
    if (strands == 0) strands = kWormStrandsDefault;
    if (nodes == 0) nodes = kWormNodesDefault;
    if (int(spacing) == 0) spacing = kWormSpacingDefault;
    // route has kWormStrandMax slots, so 12 strands become 10; a negative count becomes 1.
    if (strands > kWormStrandMax || strands < 0) {
        std::printf("InitWormGeo: %d strands asked, %d made\n", strands, strands < 0 ? 1 : kWormStrandMax);
        strands = strands < 0 ? 1 : kWormStrandMax;
    }
    // The lay-out divides by the node count less one.
    if (nodes < 2) {
        std::printf("InitWormGeo: %d nodes a strand asked, 2 made\n", nodes);
        nodes = 2;
    }
    auto* w = static_cast<WormExtGeo*>(iosMalloc(ios_partition_marvolt, int(sizeof(WormExtGeo))));
    *w = WormExtGeo{};
    // One row more than the strand limit, all starting with grids at -1, so a -1 row still follows
    // the last strand when ten are used.
    auto* def = static_cast<ChainGridInfo*>(
        iosMallocAlign(ios_partition_marvolt, int(sizeof(ChainGridInfo)) * (kWormStrandMax + 1), 16));
    for (int s = 0; s <= kWormStrandMax; s++)
        def[s] = ChainGridInfo{-1, {-1, 0.0f, {0, 0, 0, 0}, {0, 0, 0, 0}}, 0};
    for (int s = 0; s < strands; s++) {
        ChainGridInfo& row = def[s];
        row.grids = nodes;
        row.fixPoint.skel = -1;
        row.fixPoint.vLen = spacing;
        set4(row.fixPoint.point, geo->pos[0] + jitter(kRootJitter), geo->pos[1] + jitter(kRootJitter),
             geo->pos[2] + jitter(kRootJitter), 1.0f);
        row.weight = kStiffness;
        w->route[s] = static_cast<quvZoq0FVECTOR*>(
            iosMallocAlign(ios_partition_marvolt, int(sizeof(quvZoq0FVECTOR)) * kWormRoutePoints, 16));
        // Until GetWormRoute runs, the whole route sits on the strand's root.
        for (int k = 0; k < kWormRoutePoints; k++) std::memcpy(w->route[s][k], row.fixPoint.point, 16);
    }
    w->chainInfo = InitChains(def);
    w->reduceRatio = w->aimRatio = 1.0f;
    if (DObj* d = gop ? gop->d.dobj : nullptr) nodeRecords(d, nodes);
    return w;
}

// Lays a new route from each strand's current node 0 to target, then zeroes aimRatio so that
// WormGeo unrolls the strands again.
void GetWormRoute(GObj* worm, const float* target) {
    WormExtGeo* w = wormExtGeo(worm);
    if (!w) return;
    for (int s = 0; s < strandCount(w); s++) {
        quvZoq0FVECTOR* r = w->route[s];
        const float* root = w->chainInfo->chains[s].verts[0];
        set4(r[0], root[0], root[1], root[2], 1.0f);
        set4(r[9], target[0], target[1], target[2], 1.0f);
        for (int k = 1; k <= 8; k++) {
            // Going in eighths puts point 8 on the target before its jitter; point 9 is not
            // jittered, so the route ends exactly there.
            const float t = float(k) / 8.0f;
            for (int i = 0; i < 3; i++) r[k][i] = root[i] * (1.0f - t) + target[i] * t;
            r[k][3] = 1.0f;
        }
        // Measured before r[1] is moved: a target 800 units away gives L = 100, and so shifts of
        // up to 100 on each axis.
        const float L = dist3(r[0], r[1]);
        for (int k = 1; k <= 8; k++)
            for (int i = 0; i < 3; i++) r[k][i] += jitter(L);
    }
    w->aimRatio = 0.0f;
}

// Moves just the tips; the nodes between follow through the relaxation in getAnimation. Setting
// aimRatio to 1 keeps WormGeo from laying the strand back on its route.
void SetDirectWormTargetPos(GObj* worm, const float* pos) {
    WormExtGeo* w = wormExtGeo(worm);
    if (!w) return;
    for (int s = 0; s < strandCount(w); s++) {
        ChainElem& e = w->chainInfo->chains[s];
        set4(e.verts[e.grids - 1], pos[0], pos[1], pos[2], 1.0f);
    }
    w->aimRatio = 1.0f;
}

void SetWormReduceRatio(GObj* worm, float ratio) {
    if (WormExtGeo* w = wormExtGeo(worm)) w->reduceRatio = ratio;
}

void GetWormCaptureVector(float* out, GObj* worm, const float* pos, float speed) {
    alignas(16) float placed[4];
    GetRootPosition(worm, placed);
    float d[3] = {placed[0] - pos[0], placed[1] - pos[1], placed[2] - pos[2]};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // An offset of (30, 0, 40) has length 50; at speed 5, k is 0.1 and the result (3, 0, 4).
    const float k = len > 0.0f ? speed / len : 0.0f;
    set4(out, d[0] * k, d[1] * k, d[2] * k, 0.0f);
}

void TraceWormRoute(GObj* worm) {
    WormExtGeo* w = wormExtGeo(worm);
    if (!w) return;
    for (int s = 0; s < strandCount(w); s++) {
        ChainElem& e = w->chainInfo->chains[s];
        const quvZoq0FVECTOR* r = w->route[s];
        const int n = e.grids;
        for (int k = 1; k < n; k++) {
            // The factor stays just under 9 so that j + 1 is at most the last route point. With 20
            // nodes and aimRatio 0.5 the tip gets at = 4.5 or so: halfway between points 4 and 5.
            const float at = w->aimRatio * 8.99999f * float(k) / float(n - 1);
            int j = int(at);
            if (j > kWormRoutePoints - 2) j = kWormRoutePoints - 2;
            const float f = at - float(j);
            for (int i = 0; i < 3; i++) e.verts[k][i] = f * r[j + 1][i] + (1.0f - f) * r[j][i];
            e.verts[k][3] = 1.0f;
        }
    }
}

// Works in place, so a node sees its neighbour's new position. The sweep back from the far end
// lets a pull from either end spread along the strand in one call.
void simulate(quvZoq0FVECTOR* p, int m, float d) {
    auto relax = [&](int k) {
        float sum[3] = {0, 0, 0};
        int count = 0;
        for (int nb : {k - 1, k + 1}) {
            const float v[3] = {p[nb][0] - p[k][0], p[nb][1] - p[k][1], p[nb][2] - p[k][2]};
            const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            // Slack links do not push, only stretched ones pull. The second test avoids dividing
            // by zero when d is 0 and two nodes coincide.
            if (len < d || len <= 0.0f) continue;
            const float s = 1.0f - d / len;
            for (int i = 0; i < 3; i++) sum[i] += v[i] * s;
            count++;
        }
        if (count == 0) return;
        // With one pulling neighbour the node takes the whole correction: length 30 and d 20 give
        // s = 1/3, a move of 10, leaving exactly 20. With two, it moves a quarter of their sum.
        const float scale = count == 2 ? 0.25f : 1.0f;
        for (int i = 0; i < 3; i++) p[k][i] += sum[i] * scale;
    };
    for (int k = 1; k <= m - 1; k++) relax(k);
    for (int k = m - 1; k >= 1; k--) relax(k);
}

// Adds the old velocity, relaxes, then takes the real displacement, damped, as the new velocity.
// Positions set earlier in the step by the route or a grab are already in p when old is saved, so
// they add no speed.
void getAnimation(GObj* worm) {
    WormExtGeo* w = wormExtGeo(worm);
    if (!w) return;
    for (int s = 0; s < strandCount(w); s++) {
        ChainElem& e = w->chainInfo->chains[s];
        const int n = e.grids;
        quvZoq0FVECTOR* p = e.verts;
        quvZoq0FVECTOR* v = e.velos;
        // Shared by all strands and grown when needed; its contents matter only within one
        // strand's pass.
        static std::vector<std::array<float, 4>> scratch;
        if (int(scratch.size()) < n) scratch.resize(size_t(n));
        auto* old = reinterpret_cast<quvZoq0FVECTOR*>(scratch.data());
        for (int k = 1; k < n; k++) {
            std::memcpy(old[k], p[k], sizeof old[k]);
            for (int i = 0; i < 3; i++) p[k][i] += v[k][i];
        }
        simulate(p, n - 1, w->chainInfo->info[s].fixPoint.vLen * w->reduceRatio);
        // Measured after the relaxation, because WormDL scales each link by these lengths.
        for (int k = 0; k < n - 1; k++) e.lengs[k] = dist3(p[k], p[k + 1]);
        for (int k = 1; k < n; k++) {
            for (int i = 0; i < 3; i++) v[k][i] = (p[k][i] - old[k][i]) * kDamping;
            v[k][3] = 0.0f;
        }
    }
}

// Aiming is handled before grabbing, so with both buttons the grab wins: it puts aimRatio back to
// 1.
void outerProcess(GObj* worm) {
    WormExtGeo* w = wormExtGeo(worm);
    if (!w) return;
    alignas(16) float hand[4];
    if ((pad[1].press & kAimBit) && rightHand(hand)) {
        GetWormRoute(worm, hand);
        w->reduceRatio = 1.0f;
    }
    if (pad[1].button & kGrabBit) {
        if (rightHand(hand)) SetDirectWormTargetPos(worm, hand);
        if (GObj* boy = boyGObj) {
            alignas(16) float root[4], pull[4];
            GetRootPosition(boy, root);
            GetWormCaptureVector(pull, worm, root, kPullSpeed);
            for (int i = 0; i < 3; i++) root[i] += pull[i];
            SetDirectRootPositionNoFitting(boy, root);
        }
        // With no rest spacing every link pulls, drawing the strand together. If the hand was not
        // found and unrolling still runs, WormGeo sets this back to 1.
        w->reduceRatio = 0.0f;
    } else {
        w->reduceRatio = 1.0f;
    }
}

void WormGeo(GObj* gop) {
    WormExtGeo* w = wormExtGeo(gop);
    if (!w) return;
    // Gathers each strand on its fix point at rest, then routes them all to the first strand's
    // point, so they start as short curls.
    if (!wormFirstCall) {
        wormFirstCall = 1;
        for (int s = 0; s < strandCount(w); s++) {
            ChainElem& e = w->chainInfo->chains[s];
            for (int k = 0; k < e.grids; k++) {
                std::memcpy(e.verts[k], w->chainInfo->info[s].fixPoint.point, sizeof e.verts[k]);
                set4(e.velos[k], 0, 0, 0, 0);
            }
        }
        if (strandCount(w) > 0) GetWormRoute(gop, w->chainInfo->info[0].fixPoint.point);
        w->aimRatio = 0.0f;
    }
    outerProcess(gop);
    // The nodes are rewritten from the route until a last pass at exactly 1; after that the
    // physics alone carries them until the next aim or grab.
    if (w->aimRatio < 1.0f) {
        w->aimRatio += kAimStep;
        if (w->aimRatio > 1.0f) w->aimRatio = 1.0f;
        w->reduceRatio = 1.0f;
        TraceWormRoute(gop);
    }
    getAnimation(gop);
}

// Each strand reuses the object's matrices from 0, so its draw calls must come before the next
// strand overwrites them.
void WormDL(GObj* gop) {
    WormExtGeo* w = wormExtGeo(gop);
    DObj* d = gop ? gop->d.dobj : nullptr;
    if (!w || !d || !d->matrix) return;
    debug_SetBar("WORM", 0x80ff8080, QR_MODULE, __LINE__);
    w4n_SetDefaultEnviroment();
    static const int32_t kClaw[4] = {255, 224, 160, 128};
    for (int s = 0; s < strandCount(w); s++) {
        const ChainElem& e = w->chainInfo->chains[s];
        const int n = e.grids;
        int m = 0;
        for (int k = 1; k < n && m < d->matrixnum; k++, m++) {
            pushLinkFrame(e.verts[k - 1], e.verts[k]);
            // A link of 50 units gives a lengthwise scale of 1, the default spacing of 20 gives
            // 0.4.
            MatrixDrive_ScaleMatrix(2.0f, e.lengs[k - 1] * 0.02f, 2.0f);
            MatrixDrive_RotMatrixX(-32768);
            std::memcpy(d->matrix[k - 1], MatrixDrive_GetMatrix(), sizeof(quvZoq0FMATRIX));
            MatrixDrive_PopMatrix();
        }
        // The claw at the tip, opening as the strand unrolls.
        if (n >= 2) {
            tqx_StartPacketPri(DL_DEBUG);
            for (int c = 0; c < 4; c++) {
                // Pushed afresh for each prong, so the turns do not add up; every push needs its
                // pop.
                pushLinkFrame(e.verts[n - 2], e.verts[n - 1]);
                MatrixDrive_RotMatrixY(c * 16384);
                MatrixDrive_TransMatrix(0.0f, 0.0f, 5.0f);
                MatrixDrive_RotMatrixX(int(w->aimRatio * 32768.0f));
                static const float a[3] = {0, 0, 0}, b[3] = {0, 10, 0};
                DrawLine(a, b, kClaw, 0);
                MatrixDrive_PopMatrix();
            }
            tqx_EndPacket();
        }
        if (d->polygon)
            for (int i = 0; i < m; i++) reg_DispObj2(d, i);
    }
}
