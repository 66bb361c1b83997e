/*
 * Builds a text file of reference node matrices by decoding sample motion data and posing the
 * humanoid skeleton with it. The motion files and the stream are made in memory, and at reads
 * structures out of their bytes. decode and rebuild turn a stored rotation into a quaternion, pose
 * chains the node matrices down the tree, and put prints them. rest makes a similar walk from the
 * skeleton's stored rotations, for humanoidRestMatrices. Matrices act on row vectors throughout,
 * so a local matrix stands left of its parent's.
 */
#include "tools/golden_write.hpp"

#include "formats/mob.hpp"
#include "formats/smb.hpp"
#include "tools/smb_write.hpp"
#include "tools/motion_gen.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

using Quat = std::array<float, 4>;
using Mat = std::array<std::array<float, 4>, 4>;

// Copies the bytes out, so the offset needs no alignment. A read that would pass the end gives a
// zeroed T; a header lost that way therefore shows zero frames.
template <typename T> T at(const std::string& b, size_t off) {
    T v{};
    if (off + sizeof v <= b.size()) std::memcpy(&v, b.data() + off, sizeof v);
    return v;
}

// Only x, y and z are stored; w follows from the unit length and takes its sign from wFlag. With x
// = 0.6 and y = z = 0, w is sqrt(1 - 0.36) = 0.8, or -0.8 when wFlag is negative.
Quat rebuild(int8_t wFlag, float x, float y, float z, bool half) {
    float s = x * x + y * y + z * z;
    // Rounded components can sum to slightly over 1, and the square root would then be NaN.
    if (s > 1.0f) s = 1.0f;
    float w = std::sqrt(1.0f - s);
    if (wFlag < 0) w = -w;
    // The correction, in thousandths, comes after the sign: a correction of 3 turns -0.8 into
    // -0.797.
    if (half) w += float(mobWCorrection(wFlag)) * 0.001f;
    return {x, y, z, w};
}

// One node's rotation at a whole frame of a written motion file.
Quat decode(const std::string& b, int node, int frame) {
    // Offsets in the header count from the start of the file: one format byte per node, and one
    // 32-bit record offset per node.
    const MobHeader h = at<MobHeader>(b, 0);
    const uint8_t fmt = at<uint8_t>(b, h.formatID + size_t(node));
    const uint32_t rec = at<uint32_t>(b, h.nodeList + 4 * size_t(node));
    const size_t f = size_t(frame);
    // The plain formats hold a record per frame and the _C ones a single record for all frames. In
    // the _CZ ones x and y are constant and r.z is the file offset of the per-frame z values:
    // frame 3 reads at r.z + 12 for floats, r.z + 6 for halves.
    switch (fmt) {
        case MOB_FORMAT_F32: {
            const auto r = at<MobRotF32>(b, rec + f * sizeof(MobRotF32));
            return rebuild(r.wFlag, r.x, r.y, r.z, false);
        }
        case MOB_FORMAT_F32_C: {
            const auto r = at<MobRotF32C>(b, rec);
            return rebuild(r.wFlag, r.x, r.y, r.z, false);
        }
        case MOB_FORMAT_F32_CZ: {
            const auto r = at<MobRotF32CZ>(b, rec);
            return rebuild(r.wFlag, r.x, r.y, at<float>(b, r.z + 4 * f), false);
        }
        case MOB_FORMAT_F16: {
            const auto r = at<MobRotF16>(b, rec + f * sizeof(MobRotF16));
            return rebuild(r.wFlag, mobHalfValue(r.x), mobHalfValue(r.y), mobHalfValue(r.z), true);
        }
        case MOB_FORMAT_F16_C: {
            const auto r = at<MobRotF16C>(b, rec);
            return rebuild(r.wFlag, mobHalfValue(r.x), mobHalfValue(r.y), mobHalfValue(r.z), true);
        }
        case MOB_FORMAT_F16_CZ: {
            const auto r = at<MobRotF16CZ>(b, rec);
            return rebuild(r.wFlag, mobHalfValue(r.x), mobHalfValue(r.y),
                           mobHalfValue(at<uint16_t>(b, r.z + 2 * f)), true);
        }
        default: return {0, 0, 0, 1};
    }
}

// Components are x, y, z, w. The operands run opposite to the usual product: mul(i, j) gives -k.
// With rigid's row-vector matrices the result turns by b first, then by a.
Quat mul(const Quat& a, const Quat& b) {
    return {a[3] * b[0] + b[3] * a[0] + (b[1] * a[2] - b[2] * a[1]),
            a[3] * b[1] + b[3] * a[1] + (b[2] * a[0] - b[0] * a[2]),
            a[3] * b[2] + b[3] * a[2] + (b[0] * a[1] - b[1] * a[0]),
            a[3] * b[3] - (a[0] * b[0] + a[1] * b[1] + a[2] * b[2])};
}

// Rows: the images of the axes, then the translation (points are row vectors).
Mat rigid(const Quat& q, float px, float py, float pz) {
    // q must have unit length, as nothing normalises it here. A quarter turn with z = w = 0.7071
    // makes row 0 (0, -1, 0), so this convention sends x to -y.
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    Mat m{};
    m[0] = {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w), 0};
    m[1] = {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w), 0};
    m[2] = {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y), 0};
    m[3] = {px, py, pz, 1};
    return m;
}

// local then parent
Mat then(const Mat& local, const Mat& parent) {
    Mat r{};
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r[i][j] = local[i][0] * parent[0][j] + local[i][1] * parent[1][j] + local[i][2] * parent[2][j] +
                      local[i][3] * parent[3][j];
    return r;
}

// Loops over siblings, which share base, and recurses into children with the node's own matrix as
// their base. A negative or too large index ends a chain. out must already have one entry per
// node.
template <typename Decode>
void pose(const std::vector<Skelton>& sk, const Decode& decodeNode, int first, const Mat& base, bool top,
          std::vector<Mat>& out) {
    static const Quat kHalfTurn = {0.0f, 0.0f, -1.0f, 0.0f};
    for (int k = first; k >= 0 && k < int(sk.size()); k = sk[size_t(k)].sibling) {
        Quat q = decodeNode(k);
        // A parentless node gets a half turn about z after its own rotation, which negates x and y
        // of the result.
        if (sk[size_t(k)].parent == -1) q = mul(kHalfTurn, q);
        const Skelton& s = sk[size_t(k)];
        // The outermost chain leaves out its own skeleton position, since base already carries the
        // figure's placement.
        const Mat m = then(top ? rigid(q, 0, 0, 0) : rigid(q, s.pos[0], s.pos[1], s.pos[2]), base);
        out[size_t(k)] = m;
        pose(sk, decodeNode, s.child, m, false, out);
    }
}

// visited is shared by the whole recursion and caps the walk at one step per node, so links that
// form a loop still end. Unlike pose, this keeps the root's position and adds no half turn.
void rest(const std::vector<Skelton>& sk, int first, const Mat& base, std::vector<Mat>& out, int& visited) {
    for (int k = first; k >= 0 && k < int(sk.size()) && visited < int(sk.size()); k = sk[size_t(k)].sibling) {
        visited++;
        const Skelton& s = sk[size_t(k)];
        const Mat m = then(rigid({s.q[0], s.q[1], s.q[2], s.q[3]}, s.pos[0], s.pos[1], s.pos[2]), base);
        out[size_t(k)] = m;
        rest(sk, s.child, m, out, visited);
    }
}

// The fourth column is left out because it is 0, 0, 0, 1 in a rigid matrix.
void put(std::FILE* f, int motion, int frame, const std::vector<Mat>& out) {
    for (size_t k = 0; k < out.size(); k++) {
        std::fprintf(f, "G %d %d %zu", motion, frame, k);
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 3; c++) std::fprintf(f, " %.5f", double(out[k][size_t(r)][size_t(c)]));
        std::fputc('\n', f);
    }
}

} // namespace

std::vector<std::array<std::array<float, 4>, 4>> humanoidRestMatrices() {
    const std::vector<Skelton> sk = humanoidSkeleton();
    // Starting from identity leaves a node the walk doesn't reach with a valid matrix.
    std::vector<Mat> out(sk.size(), rigid({0, 0, 0, 1}, 0, 0, 0));
    int visited = 0;
    rest(sk, 0, rigid({0, 0, 0, 1}, 0, 0, 0), out, visited);
    return out;
}

int goldenWrite(const std::string& dir, bool later) {
    // The error code keeps a failed directory creation from throwing; the failure then shows when
    // the file can't be opened.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = dir + "/chara_test_golden.txt";
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "discbuild: cannot write %s\n", path.c_str());
        return 1;
    }
    const std::vector<Skelton> sk = humanoidSkeleton();
    const int first = later ? 974 : 955;
    // The half turn about y the direct play gives the root.
    static const Quat kTurnY = {0.0f, -1.0f, 0.0f, 0.0f};
    for (const HumanoidMember& m : humanoidMembers(later)) {
        // Keeps four consecutive ids: 955 to 958, or 974 to 977 for the later edition.
        if (m.id < first || m.id > first + 3) continue;
        const bool direct = m.id == first + 3; // played at the motion's root track
        const std::string mob = humanoidMob(m.motion);
        const MobHeader head = at<MobHeader>(mob, 0);
        const int frames = head.nbFrames;
        for (int fr = 0; fr < frames; fr++) {
            std::vector<Mat> out(sk.size());
            // The reader's root is (-x, -y, z) of the file's; the direct play puts the root at
            // (-p.x, p.y, -p.z) of it.
            const MobRootPos r = at<MobRootPos>(mob, head.rootPos + size_t(fr) * sizeof(MobRootPos));
            // Both sign changes are folded together here: a file root of (1, 2, 3) is (-1, -2, 3)
            // to the reader, and the direct play puts it at (1, -2, -3).
            const Mat base =
                direct ? rigid(kTurnY, r.x, -r.y, -r.z) : rigid({0, 0, 0, 1}, 0.0f, -60.0f, 0.0f);
            pose(
                sk, [&](int k) { return decode(mob, k, fr); }, 0, base, true, out);
            put(f, m.id, fr, out);
        }
    }
    // The streamed actors of the room's stream, as motions -1 and -2: each record decoded, the
    // root at (x, -y, -z) turned half a turn about y.
    const std::string smb = smbSampleStream(later);
    const size_t record = size_t(smbRecordSize(kHumanoidNodes, 0));
    for (int fr = 0; fr < kSmbSampleFrames; fr++)
        for (int a = 0; a < 2; a++) {
            // Records alternate between the two actors within a frame, so frame 3 of actor 1 is
            // record 7.
            const size_t base = (size_t(fr) * 2 + size_t(a)) * record;
            const SmbRecordHead h = at<SmbRecordHead>(smb, base);
            std::vector<Mat> out(sk.size());
            auto node = [&](int k) {
                const auto r = at<MobRotF16>(smb, base + sizeof h + size_t(k) * sizeof(MobRotF16));
                return rebuild(r.wFlag, mobHalfValue(r.x), mobHalfValue(r.y), mobHalfValue(r.z), true);
            };
            pose(sk, node, 0, rigid({0, -1, 0, 0}, h.rootPos[0], -h.rootPos[1], -h.rootPos[2]), true, out);
            put(f, -1 - a, fr, out);
        }
    // Buffered lines may reach the disk only at the close, so its result counts as a write failure
    // too.
    return std::fclose(f) == 0 ? 0 : 1;
}
