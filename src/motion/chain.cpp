/*
 * Simulates strands of nodes hanging from an animated anchor, with y growing downwards. InitChains
 * lays the strands out from a table. GetChainAnimation then advances them one step per call: it
 * moves the nodes by their velocity, runs relaxation passes that pull stretched links back towards
 * vLen with node 0 held on the anchor, and takes the new velocity from the distance really
 * covered. Weights tied to a strand live in a fixed set of slots, where a ropePos of 0 or more
 * marks a slot in use, and the slot number from SetChainExtendedWeight is the handle for later
 * calls.
 */
#include "src/motion/chain.hpp"

#include "qr_config.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/render/dl.hpp"
#include "src/render/line.hpp"
#include "src/render/tqx.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

float lengthSq(const float* v) {
    return v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
}

void set4(float* d, float x, float y, float z, float w) {
    d[0] = x, d[1] = y, d[2] = z, d[3] = w;
}

// p pulled to within len of q into out (p itself when close enough); true when pulled.
bool pullWithin(float* out, const float* p, const float* q, float len) {
    const float d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    const float l2 = lengthSq(d);
    // Getting past this test means l2 is above zero, so the division below can't be by zero. The
    // difference d is already taken, which lets out be p itself, as in keepWithin.
    if (l2 > len * len) {
        const float s = len / std::sqrt(l2);
        for (int k = 0; k < 3; k++) out[k] = q[k] + d[k] * s;
        return true;
    }
    for (int k = 0; k < 3; k++) out[k] = p[k];
    return false;
}

// Moves p onto the sphere of radius len about q when it lies outside.
void keepWithin(float* p, const float* q, float len) {
    pullWithin(p, p, q, len);
}

// One relaxation step of node p between its upper and lower neighbours.
void bind2(quvZoq0FVECTOR* v, int p, int u, int l, float L) {
    // At the ends of the strand calc2 passes p itself as the neighbour, which gives a length of 0
    // and a distance of 0, so that side pulls nothing.
    const float L1 = float(std::abs(p - u)) * L, L2 = float(std::abs(p - l)) * L;
    float A[3], B[3];
    pullWithin(A, v[p], v[u], L1);
    pullWithin(B, v[p], v[l], L2);
    // The node goes two thirds of the way to the mean of both pulled positions. If only the upper
    // link is 3 too long, the mean lies 1.5 away and the node moves 1; the neighbours are then
    // drawn in to make up the rest.
    for (int k = 0; k < 3; k++) v[p][k] += ((A[k] + B[k]) * 0.5f - v[p][k]) * (2.0f / 3.0f);
    keepWithin(v[u], v[p], L1);
    keepWithin(v[l], v[p], L2);
}

void attachPoint(float* s, const quvZoq0FVECTOR* v, int a, float f) {
    for (int k = 0; k < 4; k++) s[k] = v[a + 1][k] * (1.0f - f) + v[a][k] * f;
}

// Acts when the string between strand and weight is longer than w.length: the tie point is put
// within reach of the weight and drawn towards the two nodes of its link, then the nodes and the
// weight follow it. On a slack string only basePos is refreshed.
void bindExWeight(ChainElem* ce, ChainExtendedWeight& w, float L, float Wn) {
    quvZoq0FVECTOR* v = ce->verts;
    const int a = int(w.ropePos);
    const float f = w.ropePos - float(a);
    const float da = L * f, db = L * (1.0f - f);
    const float Ww = w.weight;
    float s[4];
    attachPoint(s, v, a, f);
    const float D[3] = {s[0] - w.weightPos[0], s[1] - w.weightPos[1], s[2] - w.weightPos[2]};
    const float dl2 = lengthSq(D);
    if (dl2 > w.length * w.length) {
        const float r = w.length / std::sqrt(dl2);
        for (int k = 0; k < 3; k++) w.basePos[k] = w.weightPos[k] + D[k] * r;
        float A[3], B[3];
        // A node whose link had to be pulled counts with the node weight Wn, a slack one with Ww.
        // A slack side yields basePos itself as its target, so it holds the point in place.
        const float wA = pullWithin(A, w.basePos, v[a], da) ? Wn : Ww;
        const float wB = pullWithin(B, w.basePos, v[a + 1], db) ? Wn : Ww;
        // A heavier weight keeps the tie point closer to itself: with both links stretched and Wn
        // 1, a Ww of 2 gives keep 0.5 and a Ww of 8 gives 0.2. wA + wB must not be 0.
        const float keep = 1.0f - Ww / (wA + wB + Ww);
        for (int k = 0; k < 3; k++)
            w.basePos[k] += ((A[k] * wA + B[k] * wB) / (wA + wB) - w.basePos[k]) * keep;
        keepWithin(v[a], w.basePos, da);
        keepWithin(v[a + 1], w.basePos, db);
        keepWithin(w.weightPos, w.basePos, w.length);
    }
    attachPoint(w.basePos, v, a, f);
}

void calc2(ChainElem* ce, const ChainGridInfo& row, const float* P) {
    const int n = ce->grids;
    quvZoq0FVECTOR* v = ce->verts;
    const float L = row.fixPoint.vLen;
    std::memcpy(v[0], P, sizeof(quvZoq0FVECTOR));
    for (ChainExtendedWeight& w : ce->exWeights)
        if (w.ropePos >= 0.0f) bindExWeight(ce, w, L, row.weight);
    auto clampNode = [n](int i) { return i < 0 ? 0 : i > n - 1 ? n - 1 : i; };
    // Two sweeps run interleaved, one down from the anchor and one up from the free end, so
    // corrections spread from both ends in a single pass.
    for (int i = 0; i < n; i++) {
        bind2(v, i, clampNode(i - 1), clampNode(i + 1), L);
        const int j = n - 1 - i;
        bind2(v, j, clampNode(j - 1), clampNode(j + 1), L);
    }
    // bind2 also moves node 0, as a node and as a neighbour, so it is put back on the anchor.
    std::memcpy(v[0], P, sizeof(quvZoq0FVECTOR));
}

// The scratch of one step: the integrated positions, then the debug pass's link vectors.
std::vector<std::array<float, 4>>& scratch() {
    // Shared by all strands and kept between calls, so memory is requested only when a longer
    // strand turns up; two steps must not run at the same time.
    static std::vector<std::array<float, 4>> s;
    return s;
}

int refuse(const char* line) {
    std::printf("%s", line);
    return -1;
}

bool slotInUse(const ChainElem* ce, int slot) {
    return ce && slot >= 0 && slot < kChainExWeights && ce->exWeights[slot].ropePos >= 0.0f;
}

void stringQuaternion(float out[4], float x, float y, float z) {
    int16_t ax = 0, az = 0;
    MatrixDrive_GetTurnYAngleXZ(&ax, &az, x, y, z);
    SetIdentityQuaternion(out);
    RotQuaternionX(out, -ax);
    RotQuaternionZ(out, -az);
}

} // namespace

ChainInfo* InitChains(ChainGridInfo* info) {
    // The table has to end with a row whose grids is -1. ci keeps a pointer to it, not a copy, so
    // the table must outlive the chains.
    int rows = 0;
    while (info[rows].grids != -1) rows++;
    auto* ci = static_cast<ChainInfo*>(iosMalloc(ios_partition_marvolt, int(sizeof(ChainInfo))));
    ci->info = info;
    ci->nbChains = rows;
    ci->calcPattern = 0;
    ci->chains =
        static_cast<ChainElem*>(iosMalloc(ios_partition_marvolt, int(sizeof(ChainElem)) * (rows ? rows : 1)));
    for (int s = 0; s < rows; s++) {
        ChainElem& e = ci->chains[s];
        const ChainGridInfo& row = info[s];
        // Other negative counts become a strand of no nodes, which GetChainAnimation skips; the
        // buffers still get room for one element.
        const int n = row.grids > 0 ? row.grids : 0;
        e.grids = n;
        const int bytes = int(sizeof(quvZoq0FVECTOR)) * (n ? n : 1);
        e.verts = static_cast<quvZoq0FVECTOR*>(iosMallocAlign(ios_partition_marvolt, bytes, 16));
        e.velos = static_cast<quvZoq0FVECTOR*>(iosMallocAlign(ios_partition_marvolt, bytes, 16));
        e.lengs = static_cast<float*>(iosMalloc(ios_partition_marvolt, int(sizeof(float)) * (n ? n : 1)));
        e.nbExWeights = 0;
        for (ChainExtendedWeight& w : e.exWeights) {
            w = ChainExtendedWeight{};
            // A negative ropePos marks the slot as free.
            w.ropePos = -1.0f;
            set4(w.basePos, 0, 0, 0, 1);
            set4(w.weightPos, 0, 0, 0, 1);
        }
        for (int j = 0; j < n; j++) {
            std::memcpy(e.verts[j], row.fixPoint.point, sizeof(quvZoq0FVECTOR));
            // The strand starts straight and unstretched: with vLen 10, node 3 lies 30 below the
            // anchor point.
            e.verts[j][1] += float(j) * row.fixPoint.vLen;
            set4(e.velos[j], 0, 0, 0, 0);
            e.lengs[j] = row.fixPoint.vLen;
        }
    }
    return ci;
}

void GetChainAnimation(ChainInfo* ci, GObj* obj, quvZoq0FMATRIX* mats) {
    if (!ci) return;
    const float g = 60.0f / float(sysFrameRate());
    // Velocities are distances per step, so gravity grows with the square of the step length: 0.5
    // at 60 frames a second, 2 at 30.
    const float gravity = 0.5f * g * g;
    for (int s = 0; s < ci->nbChains; s++) {
        ChainElem* ce = &ci->chains[s];
        const ChainGridInfo& row = ci->info[s];
        const int n = ce->grids;
        if (n < 1) continue;
        const float(*M)[4] = InitialMatrix;
        if (mats) {
            // Node 0 serves when there is no obj, when skel is -1 and when the lookup gives a
            // negative node.
            int node = 0;
            if (obj && row.fixPoint.skel != -1) node = GetSkeltonFocusNode(obj, row.fixPoint.skel);
            M = mats[node < 0 ? 0 : node];
        }
        quvZoq0FVECTOR P;
        _ApplyMatrix(P, M, row.fixPoint.point);
        quvZoq0FVECTOR* v = ce->verts;
        quvZoq0FVECTOR* vel = ce->velos;
        auto& sc = scratch();
        if (int(sc.size()) < n) sc.resize(size_t(n));
        for (int j = 0; j < n; j++) {
            quvZoq0FVECTOR o;
            std::memcpy(o, v[j], sizeof o);
            vel[j][1] += gravity;
            for (int k = 0; k < 3; k++) v[j][k] += vel[j][k];
            std::memcpy(sc[size_t(j)].data(), v[j], sizeof o);
            // vel holds the negated old position until the end of the step, where the final
            // position is added. A node that falls from 10 to 10.5 and is pulled back to 10.2 thus
            // keeps a velocity of 0.2, so the constraints damp it without extra code.
            for (int k = 0; k < 4; k++) vel[j][k] = -o[k];
        }
        for (ChainExtendedWeight& w : ce->exWeights) {
            if (w.ropePos < 0.0f) continue;
            quvZoq0FVECTOR o;
            std::memcpy(o, w.weightPos, sizeof o);
            w.vel[1] += gravity;
            for (int k = 0; k < 3; k++) w.weightPos[k] += w.vel[k];
            for (int k = 0; k < 4; k++) w.vel[k] = -o[k];
        }
        for (int i = 0; i < 4; i++) calc2(ce, row, P);
        std::memcpy(v[0], P, sizeof P);
        if (!kLater && (pad[1].button & 0x20)) {
            // Debug: every link shortened to vLen, the strand rebuilt from the top.
            const float L = row.fixPoint.vLen;
            // All link vectors are taken before any node moves, since the rebuild below overwrites
            // the positions they come from. Links shorter than L keep their length.
            for (int j = 1; j < n; j++) {
                float* e = sc[size_t(j)].data();
                for (int k = 0; k < 3; k++) e[k] = v[j][k] - v[j - 1][k];
                const float l2 = lengthSq(e);
                if (l2 > L * L) {
                    const float r = L / std::sqrt(l2);
                    for (int k = 0; k < 3; k++) e[k] *= r;
                }
            }
            for (int j = 1; j < n; j++)
                for (int k = 0; k < 3; k++) v[j][k] = v[j - 1][k] + sc[size_t(j)][size_t(k)];
        }
        std::memcpy(v[0], P, sizeof P);
        for (int j = 0; j < n; j++) {
            for (int k = 0; k < 3; k++) vel[j][k] += v[j][k];
            vel[j][3] = 0.0f;
        }
        for (ChainExtendedWeight& w : ce->exWeights)
            if (w.ropePos >= 0.0f)
                for (int k = 0; k < 3; k++) w.vel[k] += w.weightPos[k];
    }
    ci->calcPattern = 1 - ci->calcPattern;
}

int SetChainExtendedWeight(ChainElem* ce, int n, float length, float weight) {
    if (!ce) return -1;
    if (ce->nbExWeights >= kChainExWeights) return refuse("No more weights... \n");
    // The binding reads nodes n - 1 and n: both must lie on the strand (the last node may carry
    // a weight: the cage hangs its two from the lower end of a two-node chain).
    if (n < 1 || n > ce->grids - 1) return refuse("Illegal weight number\n");
    // The first free slot is taken. nbExWeights has to match the number of slots in use, or the
    // capacity test above goes wrong.
    for (int i = 0; i < kChainExWeights; i++) {
        ChainExtendedWeight& w = ce->exWeights[i];
        if (w.ropePos >= 0.0f) continue;
        w.length = length;
        w.weight = weight;
        // Just under n, so that the whole part names the link's upper node: n 2 gives 1.999999,
        // which splits into node 1 and a fraction near 1.
        w.ropePos = float(n) - 0.000001f;
        set4(w.vel, 0, 0, 0, 0);
        std::memcpy(w.basePos, ce->verts[n], sizeof w.basePos);
        std::memcpy(w.weightPos, ce->verts[n], sizeof w.weightPos);
        // The weight starts at rest with its string hanging straight at full length, so the string
        // is not stretched at the start.
        w.weightPos[1] += length;
        ce->nbExWeights++;
        return i;
    }
    return refuse("Illegal weight number\n");
}

int MoveChainExtendedWeight(ChainElem* ce, int slot, float ropePos) {
    // The negated comparison also turns away NaN, and does so before the cast to int. The binding
    // reads node int(ropePos) + 1, so on 5 nodes 3.9 is accepted and 4.0 refused.
    if (!slotInUse(ce, slot) || !(ropePos >= 0.0f) || int(ropePos) > ce->grids - 2)
        return refuse("Illegal weight number\n");
    ce->exWeights[slot].ropePos = ropePos;
    return slot;
}

int DeleteChainExtendedWeight(ChainElem* ce, int slot) {
    if (!slotInUse(ce, slot)) return refuse("Illegal weight number\n");
    // The other slots are not shifted, so handles held for them stay valid.
    ce->exWeights[slot].ropePos = -1.0f;
    ce->nbExWeights--;
    return slot;
}

void GetChainExWeightGlobalPos(quvZoq0FVECTOR out, const ChainElem* ce, int slot) {
    // A bad slot leaves out unwritten, so the caller should fill it beforehand. A free slot is not
    // refused and gives its last stored position.
    if (!ce || slot < 0 || slot >= kChainExWeights) return;
    std::memcpy(out, ce->exWeights[slot].weightPos, sizeof(quvZoq0FVECTOR));
}

void GetChainExWeightGlobalQuaternion(float out[4], const ChainElem* ce, int s1, int s2) {
    if (!ce || s1 < 0 || s1 >= kChainExWeights || s2 < 0 || s2 >= kChainExWeights) {
        SetIdentityQuaternion(out);
        return;
    }
    const float* a = ce->exWeights[s1].basePos;
    const float* b = ce->exWeights[s2].weightPos;
    // The direction runs from the tie point of s1 to the weight of s2. Adding 100 to y leans it
    // downwards: a sideways offset of 10 at equal height is under 6 degrees off vertical, not 90.
    stringQuaternion(out, b[0] - a[0], b[1] - a[1] + 100.0f, b[2] - a[2]);
}

void GetChainNodeGlobalQuaternion(float out[4], const ChainElem* ce, int n) {
    if (!ce || n <= 0) {
        SetIdentityQuaternion(out);
        return;
    }
    if (n > ce->grids - 1) n = ce->grids - 1;
    // Tested again because the clamp gives 0 or less on a strand with fewer than two nodes, which
    // has no link to measure.
    if (n <= 0) {
        SetIdentityQuaternion(out);
        return;
    }
    const float* a = ce->verts[n - 1];
    const float* b = ce->verts[n];
    stringQuaternion(out, b[0] - a[0], b[1] - a[1], b[2] - a[2]);
}

float GetChainNodeID(const ChainGridInfo* row, float distance) {
    // Turns a distance along the strand into node units: 50 with a vLen of 20 gives 2.5. vLen must
    // not be zero.
    return distance / row->fixPoint.vLen;
}

float GetChainCollision(const ChainInfo* ci, const quvZoq0FVECTOR point, float radius) {
    if (!ci) return -1.0f;
    for (int s = 0; s < ci->nbChains; s++) {
        const ChainElem& e = ci->chains[s];
        // The first node within radius wins, not the nearest, and the last node of the strand is
        // not tested. A hit on node 0 returns 0, so callers must test for a negative value to
        // detect a miss. The strand that was hit is not reported.
        for (int j = 0; j < e.grids - 1; j++) {
            const float d[3] = {e.verts[j][0] - point[0], e.verts[j][1] - point[1], e.verts[j][2] - point[2]};
            if (lengthSq(d) < radius * radius) return float(j) * ci->info[s].fixPoint.vLen;
        }
    }
    return -1.0f;
}

void InitChainVelocity(ChainInfo* ci) {
    if (!ci) return;
    for (int s = 0; s < ci->nbChains; s++) {
        ChainElem& e = ci->chains[s];
        // Positions stay as they are, so the next step starts from rest with gravity alone.
        for (int j = 0; j < e.grids; j++) set4(e.velos[j], 0, 0, 0, 0);
        for (ChainExtendedWeight& w : e.exWeights) set4(w.vel, 0, 0, 0, 0);
    }
}

void LockZAnimation(ChainInfo* ci) {
    if (!ci) return;
    // GetChainAnimation works the velocities out afresh, so this holds for one step and has to be
    // repeated after each. The velocities of the weights are left alone.
    for (int s = 0; s < ci->nbChains; s++)
        for (int j = 0; j < ci->chains[s].grids; j++) ci->chains[s].velos[j][2] = 0.0f;
}

void TestDispChainAnimation(const ChainInfo* ci) {
    if (!ci || !debug_skel_flag) return;
    static const int32_t white[4] = {255, 255, 255, 128}, red[4] = {255, 0, 0, 128};
    MatrixDrive_PushMatrix();
    // Node positions were already carried through the anchor's matrix, so they are drawn under
    // InitialMatrix and the caller's matrix returns with the pop.
    std::memcpy(MatrixDrive_GetMatrix(), InitialMatrix, sizeof(quvZoq0FMATRIX));
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, 5, 128);
    for (int s = 0; s < ci->nbChains; s++) {
        const ChainElem& e = ci->chains[s];
        for (int j = 1; j < e.grids; j++) DrawLine(e.verts[j - 1], e.verts[j], j % 2 ? white : red, 0);
        for (const ChainExtendedWeight& w : e.exWeights)
            if (w.ropePos >= 0.0f) DrawLine(w.basePos, w.weightPos, white, 0);
    }
    tqx_EndPacket();
    MatrixDrive_PopMatrix();
}

float FSqrtInv(float x) {
    // x must be above zero: 0 gives infinity and a negative value NaN.
    return 1.0f / std::sqrt(x);
}

float getXZLength(const quvZoq0FVECTOR v) {
    return std::sqrt(v[0] * v[0] + v[2] * v[2]);
}

float getXZInvLength(const quvZoq0FVECTOR v) {
    return 1.0f / getXZLength(v);
}

float getXZLengthSquare(const quvZoq0FVECTOR v) {
    return v[0] * v[0] + v[2] * v[2];
}

float subAndGetInvLength(quvZoq0FVECTOR dst, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    // w is subtracted too but does not count in the length. Equal points give an infinite result.
    for (int k = 0; k < 4; k++) dst[k] = a[k] - b[k];
    return 1.0f / std::sqrt(lengthSq(dst));
}

void scaleAndAddVectorXYZ(quvZoq0FVECTOR dst, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float s) {
    for (int k = 0; k < 3; k++) dst[k] = a[k] + b[k] * s;
    dst[3] = a[3];
}

void scaleVectorXZ(quvZoq0FVECTOR dst, const quvZoq0FVECTOR v, float s) {
    dst[0] = v[0] * s, dst[1] = v[1], dst[2] = v[2] * s, dst[3] = v[3];
}

void tensionMoveNoReduce(quvZoq0FVECTOR dst, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float len) {
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    const float l2 = lengthSq(d);
    // With a on b there is no direction to follow, so dst is left unwritten. Otherwise dst ends
    // exactly len from b, even if a was closer.
    if (l2 == 0.0f) return;
    const float r = len / std::sqrt(l2);
    for (int k = 0; k < 3; k++) dst[k] = b[k] + d[k] * r;
    dst[3] = b[3];
}

void tensionMove(quvZoq0FVECTOR dst, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float len,
                 float invLen) {
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    const float l2 = lengthSq(d);
    // invLen must be 1 / len. Comparing reciprocals reverses the order: at distance 20 and len 10,
    // 0.05 is below 0.1 and the point is pulled in. A slack link leaves dst unwritten, so dst
    // should already hold a.
    if (l2 == 0.0f || !(1.0f / std::sqrt(l2) < invLen)) return;
    tensionMoveNoReduce(dst, a, b, len);
}
