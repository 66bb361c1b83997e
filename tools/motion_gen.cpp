#include "tools/motion_gen.hpp"

#include "tools/skb_write.hpp"

#include <cmath>
#include <cstring>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

struct V3 {
    double x, y, z;
};
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
V3 unit(V3 a) {
    const double l = std::sqrt(dot(a, a));
    return l > 0 ? a * (1.0 / l) : a;
}

// A frame: rows are the images of the local axes (the game's matrix convention).
struct Frame {
    V3 r[3];
};

// Active rotation of a vector about a unit axis (right hand).
V3 rotate(V3 v, V3 axis, double a) {
    const double c = std::cos(a), s = std::sin(a);
    return v * c + cross(axis, v) * s + axis * (dot(axis, v) * (1 - c));
}
Frame rotate(const Frame& f, V3 axis, double a) {
    return {{rotate(f.r[0], axis, a), rotate(f.r[1], axis, a), rotate(f.r[2], axis, a)}};
}

// x along dir, z the reference made orthogonal to it, y = z x x.
Frame along(V3 dir, V3 zref) {
    const V3 x = unit(dir);
    const V3 z = unit(zref - x * dot(zref, x));
    return {{x, cross(z, x), z}};
}

// The mirror through the x = 0 plane with the local z flipped back to a right-handed frame.
Frame mirror(const Frame& f) {
    Frame m;
    for (int i = 0; i < 3; i++) m.r[i] = {-f.r[i].x, f.r[i].y, f.r[i].z};
    m.r[2] = m.r[2] * -1.0;
    return m;
}

// The game's quaternion of a rotation matrix given by rows.
std::array<double, 4> quatOf(const double m[3][3]) {
    std::array<double, 4> q{};
    const double trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0) {
        const double s = std::sqrt(trace + 1), f = 0.5 / s;
        return {(m[2][1] - m[1][2]) * f, (m[0][2] - m[2][0]) * f, (m[1][0] - m[0][1]) * f, s / 2};
    }
    int i = 0;
    if (m[0][0] < m[1][1]) i = 1;
    if (m[i][i] < m[2][2]) i = 2;
    const int j = (i + 1) % 3, k = (j + 1) % 3;
    const double s = std::sqrt(m[i][i] - (m[j][j] + m[k][k]) + 1), f = s == 0 ? 0 : 0.5 / s;
    q[size_t(i)] = s / 2;
    q[3] = (m[k][j] - m[j][k]) * f;
    q[size_t(j)] = (m[i][j] + m[j][i]) * f;
    q[size_t(k)] = (m[i][k] + m[k][i]) * f;
    return q;
}

// Local rotation of a child frame in its parent's frame (L = W_child x W_parent^T).
std::array<double, 4> localQuat(const Frame& child, const Frame& parent) {
    double m[3][3];
    for (int i = 0; i < 3; i++) {
        const V3 r = child.r[i];
        m[i][0] = dot(r, parent.r[0]), m[i][1] = dot(r, parent.r[1]), m[i][2] = dot(r, parent.r[2]);
    }
    return quatOf(m);
}

V3 apply(V3 local, const Frame& f) {
    return f.r[0] * local.x + f.r[1] * local.y + f.r[2] * local.z;
}

// Nodes: index, joint, parent, child, sibling, mirror, rest offset in the parent's frame.
struct NodeDef {
    int joint, parent, child, sibling, mirror;
    V3 pos;
};
// clang-format off
constexpr NodeDef kNodes[kHumanoidNodes] = {
    /*  0 hara     */ {0,  -1, 1,  -1, 0,  {0, 60, 0}},
    /*  1 kosi     */ {44, 0,  2,  10, 1,  {0, 0, 0}},
    /*  2 momohdr  */ {45, 1,  3,  6,  6,  {5, 0, 10}},
    /*  3 sunehdr  */ {46, 2,  4,  -1, 7,  {25, 0, 0}},
    /*  4 toehdr   */ {47, 3,  5,  -1, 8,  {25, 0, 0}},
    /*  5 tumahdr  */ {48, 4,  -1, -1, 9,  {12, 0, 0}},
    /*  6 momomig  */ {49, 1,  7,  -1, 2,  {5, 0, -10}},
    /*  7 sunemig  */ {50, 6,  8,  -1, 3,  {25, 0, 0}},
    /*  8 toemig   */ {51, 7,  9,  -1, 4,  {25, 0, 0}},
    /*  9 tumamig  */ {52, 8,  -1, -1, 5,  {12, 0, 0}},
    /* 10 mune     */ {1,  0,  11, -1, 10, {15, 0, 0}},
    /* 11 katahdr  */ {2,  10, 12, 18, 18, {25, 0, 4}},
    /* 12 jowahdr  */ {3,  11, 13, -1, 19, {12, 0, 0}},
    /* 13 udehdr   */ {4,  12, 14, -1, 20, {25, 0, 0}},
    /* 14 nejirihdr*/ {5,  13, 15, -1, 21, {12, 0, 0}},
    /* 15 tehdr    */ {6,  14, 16, -1, 22, {12, 0, 0}},
    /* 16 sasihdr  */ {11, 15, -1, 17, 23, {8, 0, 0}},
    /* 17 yubihdr  */ {15, 15, -1, -1, 24, {7, 0, 0}},
    /* 18 katamig  */ {18, 10, 19, 25, 11, {25, 0, -4}},
    /* 19 jowamig  */ {19, 18, 20, -1, 12, {12, 0, 0}},
    /* 20 udemig   */ {20, 19, 21, -1, 13, {25, 0, 0}},
    /* 21 nejirimig*/ {21, 20, 22, -1, 14, {12, 0, 0}},
    /* 22 temig    */ {22, 21, 23, -1, 15, {12, 0, 0}},
    /* 23 sasimig  */ {27, 22, -1, 24, 16, {8, 0, 0}},
    /* 24 yubimig  */ {31, 22, -1, -1, 17, {7, 0, 0}},
    /* 25 kubi     */ {34, 10, 26, -1, 25, {28, 0, 0}},
    /* 26 kao      */ {35, 25, 27, -1, 26, {10, 0, 0}},
    /* 27 eyehdr   */ {36, 26, -1, 28, 28, {5, 6, 3}},
    /* 28 eyemig   */ {37, 26, -1, -1, 27, {5, 6, -3}},
};
// clang-format on

constexpr V3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};
const Frame kCentre{{kY, kZ, kX}};                 // x up, y forward, z left
const Frame kPelvis{{{0, -1, 0}, {0, 0, -1}, kX}}; // x down, y back, z left
// The girl's hips face forward along their y, as the actions that read a joint's facing expect.
const Frame kHips{{{0, -1, 0}, kZ, {-1, 0, 0}}}; // x down, y forward, z right
const Frame kFoot{{kZ, {0, -1, 0}, kX}};         // x forward, y down, z left
const Frame kArm{{kX, kY, kZ}};                  // left arm: x left, y up, z forward

enum Side { LEG, ARM };
constexpr int kLeftLeg[] = {2, 3, 4, 5};
constexpr int kLeftArm[] = {11, 12, 13, 14, 15, 16, 17};

// The pose in frames: world frame of every node, the hips, c.
struct Pose {
    Frame w[kHumanoidNodes];
    V3 root;
    uint8_t c[kHumanoidNodes];
};

// What a motion says at one phase: hips, body lean, where the left foot is, how the left arm
// hangs, and c of the left limbs.
struct Drive {
    V3 root;
    double roll = 0, pitch = 0, chestYaw = 0, yaw = 0;
    V3 footL; // target of the left ankle, file axes (before the yaw)
    double armSwing = 0, elbow = 10 * kDeg;
    V3 armUp{0, 0, 0}; // nonzero: the left upper arm points there (body axes)
    uint8_t legC = 0, armC = 250;
};

double smooth(double s) {
    return s * s * (3 - 2 * s);
}

struct Gait {
    int cycle;
    double speed, stance, lift, hip, bob, sway, pitch, swing, elbow;
};
constexpr Gait kWalk{20, 4.0, 0.5, 6.0, 56.5, 1.5, 1.5, 3.0, 20.0, 15.0};
constexpr Gait kRun{16, 8.0, 0.375, 15.0, 52.5, 1.0, 2.0, 8.0, 35.0, 70.0};

Drive gaitDrive(const Gait& g, double p) {
    const double stride = g.speed * g.cycle, mid = g.stance / 2;
    Drive d;
    d.root = {g.sway * std::sin(2 * kPi * p), g.hip - g.bob * std::cos(4 * kPi * p), stride * p};
    d.roll = 1.5 * kDeg * std::sin(2 * kPi * p);
    d.pitch = g.pitch * kDeg;
    d.chestYaw = -4 * kDeg * std::sin(2 * kPi * p);
    const double q = p - std::floor(p); // the foot's own phase
    const double cycles = std::floor(p);
    const double plant = stride * mid + stride * cycles;
    if (q < g.stance) {
        d.footL = {10, 5, plant};
        d.legC = 0;
    } else {
        const double s = (q - g.stance) / (1 - g.stance);
        d.footL = {10, 5 + g.lift * std::sin(kPi * s), plant + stride * smooth(s)};
        d.legC = 255;
    }
    d.armSwing = g.swing * kDeg * std::sin(2 * kPi * (p - 0.25));
    d.elbow = g.elbow * kDeg;
    d.armC = 255;
    return d;
}

// Feet under the hips, following them (in the air).
V3 tucked(V3 root, double drop, double ahead) {
    return {10 + root.x, root.y - drop, root.z + ahead};
}

Drive motionDrive(HumanoidMotion m, double f) {
    const int frames = humanoidFrames(m);
    const double p = humanoidCycle(m) ? f / humanoidCycle(m) : f / (frames - 1);
    Drive d;
    switch (m) {
        case HM_WALK: return gaitDrive(kWalk, p);
        case HM_RUN: return gaitDrive(kRun, p);
        case HM_STAND:
        case HM_STAND2:
        case HM_SCENE: {
            const double breath = std::sin(2 * kPi * p + (m == HM_STAND2 ? kPi : 0));
            d.root = {0, 58.5 + 0.5 * breath, 0};
            d.pitch = 1 * kDeg * breath;
            d.footL = {10, 5, 0};
            d.armSwing = (m == HM_STAND2 ? 8 : 3) * kDeg * breath;
            return d;
        }
        case HM_TURN:
        case HM_TURN_L:
            d.root = {0, 57, 0};
            d.yaw = (m == HM_TURN_L ? -kPi : kPi) * smooth(p);
            d.footL = {10, 5, 0};
            return d;
        case HM_JUMP: {
            if (f <= 8) {
                d.root = {0, 58 - 10 * smooth(f / 8), 0};
                d.armSwing = -30 * kDeg * smooth(f / 8);
                d.footL = {10, 5, 0};
            } else if (f <= 12) {
                const double s = smooth((f - 8) / 4);
                d.root = {0, 48 + 10 * s, 6 * s};
                d.armSwing = (-30 + 90 * s) * kDeg;
                d.footL = {10, 5, 0};
            } else {
                const double s = (f - 12) / 18;
                d.root = {0, 58 + 20 * std::sin(kPi * s), 6 + 3 * (f - 12)};
                d.armSwing = 60 * kDeg * (1 - s);
                const V3 from{10, 5, 0}, to = tucked(d.root, 45, 5);
                const double k = smooth(std::fmin(1.0, (f - 12) / 4));
                d.footL = from * (1 - k) + to * k;
                d.legC = 255;
            }
            return d;
        }
        case HM_CLIMB50:
        case HM_CLIMB100: {
            const double h = m == HM_CLIMB50 ? 50 : 100;
            const double reach = smooth(std::fmin(1.0, f / 10));
            const double rise = f <= 10 ? 0 : smooth((f - 10) / (frames - 11));
            d.root = {0, 58 + h * rise, 30 * rise};
            d.armUp = unit(V3{0.15, 0.6 + 0.4 * reach, 0.8 - 0.5 * rise});
            d.armC = reach >= 1 ? 0 : 255;
            d.footL = rise > 0 ? tucked(d.root, 45, 5) : V3{10, 5, 0};
            d.legC = rise > 0 ? 255 : 0;
            return d;
        }
        case HM_HANG:
        case HM_CHAIN: {
            const double swing = (m == HM_HANG ? 5 : 10) * kDeg * std::sin(2 * kPi * p);
            d.root = {0, 60, 0};
            d.pitch = swing;
            d.armUp = unit(V3{0.1, 1, m == HM_HANG ? 0.05 : 0.15});
            d.armC = 0;
            d.footL = tucked(d.root, m == HM_HANG ? 49 : 46, 6 * std::sin(2 * kPi * p));
            d.legC = 255;
            return d;
        }
        case HM_PULLUP: {
            // Crouched, both arms reaching forward and down and drawing back up.
            const double bend = std::sin(kPi * p);
            d.root = {0, 58 - 12 * bend, 0};
            d.pitch = 20 * kDeg * bend;
            d.footL = {10, 5, 0};
            d.armUp = unit(V3{0.15, -0.8 + 1.2 * smooth(p), 0.8});
            d.armC = 255;
            return d;
        }
        case HM_SWING: {
            // Both arms straight, from overhead down to the front and back up.
            const double a = (85 + 65 * std::cos(2 * kPi * p)) * kDeg;
            d.root = {0, 58.5, 0};
            d.footL = {10, 5, 0};
            d.armUp = unit(V3{0.15, -std::cos(a), std::sin(a)});
            d.armC = 255;
            return d;
        }
        case HM_LEAP: {
            // A crouch moving on over the planted feet, then the spring: the hips rise 62 and are
            // still at the top.
            if (f <= 5) {
                d.root = {0, 58 - 10 * smooth(f / 5), 4 * f};
                d.armSwing = -30 * kDeg * smooth(f / 5);
                d.footL = {10, 5, 0};
            } else {
                const double s = (f - 5) / 15;
                d.root = {0, 48 + 62 * std::sin(kPi / 2 * s), 20 + 60 * s};
                d.armUp = unit(V3{0.15, 0.2 + 0.8 * s, 0.9 - 0.6 * s});
                d.footL = tucked(d.root, 50, 0);
                d.legC = 255;
            }
            return d;
        }
        case HM_FALL: {
            // In the air: arms out, legs loose, a slow wave.
            const double wave = std::sin(2 * kPi * p);
            d.root = {0, 60, 0};
            d.pitch = 3 * kDeg * wave;
            d.armUp = unit(V3{0.6, 0.4 + 0.1 * wave, 0.3});
            d.footL = tucked(d.root, 48, 4 * wave);
            d.legC = 255;
            return d;
        }
        case HM_LAND: {
            // Knees give and straighten, both feet planted.
            d.root = {0, 58 - 14 * std::sin(kPi * p), 0};
            d.pitch = 8 * kDeg * std::sin(kPi * p);
            d.armSwing = 20 * kDeg * std::sin(kPi * p);
            d.footL = {10, 5, 0};
            return d;
        }
        case HM_SCRATCH: {
            // A lunge of 170 with both arms reaching forward, then back to the stand's arms.
            const double k = smooth(std::fmin(1.0, f / 8));
            const double back = f <= 14 ? 0 : smooth((f - 14) / (frames - 15));
            d.root = {0, 58.5 - 6 * k * (1 - back), 170 * k};
            d.pitch = 15 * kDeg * k * (1 - back);
            d.footL = {10, 5, 85 * k};
            d.armUp = unit(V3{0.15, -1 + (1 - back) * k, 1.2 * k * (1 - back)});
            d.armC = 255;
            return d;
        }
        default: return d;
    }
}

// Body rotation (roll, then pitch) as a frame turn; yaw comes last, about the vertical.
Frame body(const Frame& f, const Drive& d, double chest = 0) {
    Frame r = rotate(f, kY, chest);
    r = rotate(r, kX, d.pitch);
    return rotate(r, kZ, d.roll);
}
V3 bodyV(V3 v, const Drive& d, double chest = 0) {
    return rotate(rotate(rotate(v, kY, chest), kX, d.pitch), kZ, d.roll);
}

// World frames of the centre nodes and the left limbs at one phase (before the yaw).
void leftAndCentre(Pose& o, const Drive& d, bool hipsForward) {
    o.root = d.root;
    o.w[0] = body(kCentre, d);
    const Frame pelvis = body(kPelvis, d);
    o.w[1] = hipsForward ? body(kHips, d) : pelvis;
    o.w[10] = body(kCentre, d, d.chestYaw);
    o.w[25] = o.w[26] = o.w[27] = o.w[28] = kCentre;
    // Left leg: two bones of 25, the knee forward.
    const V3 hip = d.root + apply(kNodes[2].pos, pelvis);
    V3 span = d.footL - hip;
    double len = std::sqrt(dot(span, span));
    const double reach = 49.95;
    if (len > reach) len = reach;
    const V3 u = unit(span);
    const V3 fwd = bodyV(kZ, d);
    const V3 k = unit(fwd - u * dot(fwd, u));
    const double a = std::acos(len / 50.0);
    const V3 thigh = u * std::cos(a) + k * std::sin(a), shin = u * std::cos(a) - k * std::sin(a);
    o.w[2] = along(thigh, pelvis.r[2]);
    o.w[3] = along(shin, o.w[2].r[2]);
    o.w[4] = o.w[5] = kFoot;
    // Left arm from the chest: the upper arm hangs and swings forward, the forearm bends.
    o.w[11] = body(kArm, d, d.chestYaw);
    const V3 chestFwd = bodyV(kZ, d, d.chestYaw);
    V3 upper, fore;
    if (d.armUp.x != 0 || d.armUp.y != 0 || d.armUp.z != 0) {
        upper = fore = bodyV(d.armUp, d, d.chestYaw);
    } else {
        upper = bodyV(unit(V3{0.15, -std::cos(d.armSwing), std::sin(d.armSwing)}), d, d.chestYaw);
        fore = bodyV(unit(V3{0.1, -std::cos(d.armSwing + d.elbow), std::sin(d.armSwing + d.elbow)}), d,
                     d.chestYaw);
    }
    V3 zref = chestFwd;
    if (std::fabs(dot(unit(upper), zref)) > 0.95) zref = bodyV(kY, d, d.chestYaw) * -1.0;
    o.w[12] = along(upper, zref);
    o.w[13] = along(fore, zref);
    for (int n : {14, 15, 16, 17}) o.w[n] = o.w[13];
    for (int n = 0; n < kHumanoidNodes; n++) o.c[n] = 0;
    for (int n : kLeftLeg) o.c[n] = d.legC;
    for (int n : kLeftArm) o.c[n] = d.armC;
}

Pose pose(HumanoidMotion m, int frame, bool hipsForward) {
    Pose o;
    const Drive d = motionDrive(m, frame);
    leftAndCentre(o, d, hipsForward);
    // The right side: the left side mirrored, half a cycle on for walk and run.
    Pose other;
    const int cyc = humanoidCycle(m);
    const bool gait = m == HM_WALK || m == HM_RUN;
    leftAndCentre(other, gait ? motionDrive(m, frame + cyc / 2.0) : d, hipsForward);
    for (int i = 0; i < kHumanoidNodes; i++) {
        const int mi = kNodes[i].mirror;
        if (mi != i && (i == 6 || i == 7 || i == 8 || i == 9 || (i >= 18 && i <= 24))) {
            o.w[i] = mirror(other.w[mi]);
            o.c[i] = other.c[mi];
        }
    }
    if (d.yaw != 0)
        for (Frame& f : o.w) f = rotate(f, kY, d.yaw);
    return o;
}

std::array<float, 4> toFloat(std::array<double, 4> q) {
    // Rounded so that a constant rotation stays bit-for-bit constant from frame to frame.
    std::array<float, 4> f;
    for (int i = 0; i < 4; i++) f[size_t(i)] = float(std::round(q[size_t(i)] * 1e6) / 1e6);
    return f;
}

Frame restFrame(int n, bool hipsForward) {
    if (n == 1) return hipsForward ? kHips : kPelvis;
    if ((n >= 2 && n <= 3) || (n >= 6 && n <= 7)) return kPelvis;
    if (n == 4 || n == 5 || n == 8 || n == 9) return kFoot;
    if (n >= 11 && n <= 17) return kArm;
    if (n >= 18 && n <= 24) return mirror(kArm);
    return kCentre;
}

} // namespace

std::vector<Skelton> humanoidSkeleton(bool hipsForward) {
    std::vector<Skelton> v;
    for (int n = 0; n < kHumanoidNodes; n++) {
        const NodeDef& d = kNodes[n];
        // The legs hang from the hips: across the turned hips their side is the other z.
        const double z = hipsForward && d.parent == 1 ? -d.pos.z : d.pos.z;
        Skelton s = skbNode(float(d.pos.x), float(d.pos.y), float(z), d.child, d.sibling, d.parent, d.joint);
        s.mirrorNode = d.mirror;
        const auto q =
            toFloat(d.parent < 0 ? localQuat(restFrame(n, hipsForward), {{kX, kY, kZ}})
                                 : localQuat(restFrame(n, hipsForward), restFrame(d.parent, hipsForward)));
        for (int i = 0; i < 4; i++) s.q[i] = q[size_t(i)];
        v.push_back(s);
    }
    return v;
}

std::string humanoidSkb(bool hipsForward) {
    return skbWrite(humanoidSkeleton(hipsForward), 0);
}

int humanoidFrames(HumanoidMotion m) {
    switch (m) {
        case HM_STAND:
        case HM_STAND2:
        case HM_HANG: return 41;
        case HM_WALK: return 21;
        case HM_RUN: return 17;
        case HM_TURN:
        case HM_TURN_L: return 25;
        case HM_PULLUP: return 51;
        case HM_JUMP: return 31;
        case HM_CLIMB50: return 41;
        case HM_CLIMB100: return 51;
        case HM_CHAIN: return 31;
        case HM_SWING:
        case HM_SCRATCH: return 21;
        case HM_LEAP: return 21;
        case HM_FALL: return 21;
        case HM_LAND: return 13;
        case HM_SCENE: return 201;
        default: return 2;
    }
}

bool humanoidLoops(HumanoidMotion m) {
    return m == HM_STAND || m == HM_STAND2 || m == HM_WALK || m == HM_RUN || m == HM_HANG || m == HM_CHAIN ||
           m == HM_SWING || m == HM_FALL;
}

int humanoidCycle(HumanoidMotion m) {
    return humanoidLoops(m) ? humanoidFrames(m) - 1 : 0;
}

const char* humanoidName(HumanoidMotion m) {
    static const char* const kName[HM_COUNT] = {"stand",   "stand2",   "walk", "run",   "turn",    "jump",
                                                "climb50", "climb100", "hang", "chain", "swing",   "turnl",
                                                "pullup",  "leap",     "fall", "land",  "scratch", "scene"};
    return m >= 0 && m < HM_COUNT ? kName[m] : "?";
}

HumanoidFrame humanoidFrame(HumanoidMotion m, int frame, bool hipsForward) {
    const Pose o = pose(m, frame, hipsForward);
    HumanoidFrame h;
    h.root = {float(o.root.x), float(o.root.y), float(o.root.z)};
    for (int n = 0; n < kHumanoidNodes; n++) {
        const int p = kNodes[n].parent;
        h.q[size_t(n)] = toFloat(p < 0 ? localQuat(o.w[n], {{kX, kY, kZ}}) : localQuat(o.w[n], o.w[p]));
        h.c[size_t(n)] = o.c[n];
    }
    return h;
}

MobSpec humanoidMotionSpec(HumanoidMotion m, bool hipsForward) {
    MobSpec s;
    const int frames = humanoidFrames(m);
    s.nodes.resize(kHumanoidNodes);
    for (int n = 0; n < kHumanoidNodes; n++) s.nodes[size_t(n)].half = n >= HN_MUNE; // legs and hips in float
    for (int f = 0; f < frames; f++) {
        const HumanoidFrame h = humanoidFrame(m, f, hipsForward);
        s.root.push_back(h.root);
        for (int n = 0; n < kHumanoidNodes; n++) {
            MobNodeTrack& t = s.nodes[size_t(n)];
            auto q = h.q[size_t(n)];
            // Each track stays on one side of the sphere, so that constant rotations compare equal.
            if (!t.q.empty()) {
                const auto& l = t.q.back();
                if (l[0] * q[0] + l[1] * q[1] + l[2] * q[2] + l[3] * q[3] < 0)
                    for (float& v : q) v = -v;
            }
            t.q.push_back(q);
            t.c.push_back(h.c[size_t(n)]);
        }
    }
    return s;
}

std::string humanoidMob(HumanoidMotion m, bool hipsForward) {
    return mobWrite(humanoidMotionSpec(m, hipsForward));
}

std::vector<HumanoidMember> humanoidMembers(bool later) {
    // Motion ids of both editions: the boy's rows, the girl's, the demo copies; then the boy's
    // overlays of the parallel table (ours: copies of the stand, walk and run).
    struct Row {
        int first, later;
        HumanoidMotion m;
        const char* chr;
    };
    static constexpr Row kRows[] = {
        {0, 0, HM_STAND, "boy"},        {1, 1, HM_STAND2, "boy"},        {2, 2, HM_STAND, "boy"},
        {3, 3, HM_WALK, "boy"},         {4, 4, HM_WALK, "boy"},          {12, 12, HM_RUN, "boy"},
        {13, 13, HM_RUN, "boy"},        {15, 15, HM_RUN, "boy"},         {14, 14, HM_RUN, "boy"},
        {18, 18, HM_TURN, "boy"},       {22, 22, HM_LEAP, "boy"},        {84, 84, HM_HANG, "boy"},
        {88, 88, HM_CLIMB50, "boy"},    {89, 89, HM_CLIMB100, "boy"},    {123, 123, HM_CHAIN, "boy"},
        {139, 139, HM_CHAIN, "boy"},    {161, 161, HM_STAND, "boy"},     {516, 532, HM_STAND, "girl"},
        {526, 542, HM_TURN, "girl"},    {530, 546, HM_RUN, "girl"},      {536, 552, HM_WALK, "girl"},
        {566, 582, HM_CLIMB50, "girl"}, {568, 584, HM_CLIMB100, "girl"}, {604, 620, HM_HANG, "girl"},
        {616, 632, HM_JUMP, "girl"},    {955, 974, HM_STAND, "demo"},    {956, 975, HM_WALK, "demo"},
        {957, 976, HM_TURN, "demo"},    {958, 977, HM_RUN, "demo"},      {959, 978, HM_HANG, "demo"},
        {960, 979, HM_JUMP, "demo"},    {185, 185, HM_STAND, "boy"},     {186, 186, HM_STAND, "boy"},
        {191, 191, HM_STAND, "boy"},    {487, 487, HM_WALK, "boy"},      {488, 488, HM_WALK, "boy"},
        {489, 489, HM_RUN, "boy"},      {491, 491, HM_RUN, "boy"},       {7, 7, HM_WALK, "boy"},
        {9, 9, HM_WALK, "boy"},         {963, 982, HM_SWING, "demo"},
    };
    // The girl's idle stands, the parallel table's alternates, her hand walk and run.
    static constexpr Row kGirlRows[] = {
        {517, 533, HM_STAND, "girl"}, {518, 534, HM_STAND, "girl"}, {519, 535, HM_STAND, "girl"},
        {520, 536, HM_STAND, "girl"}, {521, 537, HM_STAND, "girl"}, {522, 538, HM_STAND, "girl"},
        {523, 539, HM_STAND, "girl"}, {524, 540, HM_STAND, "girl"}, {531, 547, HM_RUN, "girl"},
        {537, 553, HM_WALK, "girl"},  {538, 554, HM_WALK, "girl"},  {580, 596, HM_WALK, "girl"},
        {581, 597, HM_WALK, "girl"},  {582, 598, HM_WALK, "girl"},  {583, 599, HM_WALK, "girl"},
        {584, 600, HM_WALK, "girl"},  {585, 601, HM_RUN, "girl"},   {586, 602, HM_RUN, "girl"},
        {587, 603, HM_RUN, "girl"},   {588, 604, HM_RUN, "girl"},   {589, 605, HM_RUN, "girl"},
    };
    // Her left half turn.
    static constexpr Row kGirlTurnL = {527, 543, HM_TURN_L, "girl"};
    // The actions on the world objects: the boy's box hold, push and pull, lever pulls and sofa,
    // the girl's sofa (copies of the stand; the pulls of the lever swing the arms).
    static constexpr Row kObjectRows[] = {
        {173, 173, HM_STAND, "boy"},  {174, 174, HM_STAND, "boy"},  {175, 175, HM_STAND, "boy"},
        {176, 176, HM_STAND, "boy"},  {177, 177, HM_STAND, "boy"},  {178, 178, HM_STAND, "boy"},
        {179, 179, HM_STAND, "boy"},  {180, 180, HM_STAND, "boy"},  {181, 181, HM_STAND, "boy"},
        {182, 182, HM_STAND, "boy"},  {183, 183, HM_STAND, "boy"},  {184, 184, HM_STAND, "boy"},
        {217, 217, HM_STAND, "boy"},  {218, 218, HM_STAND, "boy"},  {219, 219, HM_STAND, "boy"},
        {220, 220, HM_STAND, "boy"},  {221, 221, HM_STAND, "boy"},  {222, 222, HM_STAND, "boy"},
        {228, 228, HM_SWING, "boy"},  {229, 229, HM_SWING, "boy"},  {664, 680, HM_STAND, "girl"},
        {665, 681, HM_STAND, "girl"}, {666, 682, HM_STAND, "girl"}, {667, 683, HM_STAND, "girl"},
        {668, 684, HM_STAND, "girl"}, {669, 685, HM_STAND, "girl"},
    };
    // The pull-up: his turn, ready loop and pull; her walk to the pull point and her climb.
    static constexpr Row kPullupRows[] = {
        {197, 197, HM_TURN, "boy"},  {198, 198, HM_STAND, "boy"},     {199, 199, HM_PULLUP, "boy"},
        {543, 559, HM_WALK, "girl"}, {609, 625, HM_CLIMB100, "girl"},
    };
    // Her opening of an idol (a copy of the stand, played once).
    static constexpr Row kGirlIdolOpen = {579, 595, HM_STAND, "girl"};
    // The boy's jump, fall and landing, his chain climbs, catch, jump-off and swings; the girl's
    // fall and landing.
    static constexpr Row kAirRows[] = {
        {24, 24, HM_FALL, "boy"},    {26, 26, HM_LAND, "boy"},    {95, 95, HM_FALL, "boy"},
        {96, 96, HM_FALL, "boy"},    {124, 124, HM_CHAIN, "boy"}, {125, 125, HM_CHAIN, "boy"},
        {126, 126, HM_CHAIN, "boy"}, {127, 127, HM_CHAIN, "boy"}, {133, 133, HM_CHAIN, "boy"},
        {136, 136, HM_FALL, "boy"},  {140, 140, HM_CHAIN, "boy"}, {141, 141, HM_CHAIN, "boy"},
        {142, 142, HM_CHAIN, "boy"}, {143, 143, HM_CHAIN, "boy"}, {144, 144, HM_CHAIN, "boy"},
        {572, 588, HM_FALL, "girl"}, {574, 590, HM_LAND, "girl"},
    };
    // The boy's weapon: the swap and the bare-handed pick-up (copies of the pull-up's crouch),
    // the first swing and its bounce off what cannot be cut.
    static constexpr Row kWeaponRows[] = {
        {234, 234, HM_PULLUP, "boy"},
        {235, 235, HM_PULLUP, "boy"},
        {39, 39, HM_SWING, "boy"},
        {43, 43, HM_LAND, "boy"},
    };
    // The boy's fight with a weapon: the stance's start, loop and stop, its walk, run, run start
    // and turn, the further swings and their ends.
    static constexpr Row kBattleRows[] = {
        {57, 57, HM_STAND, "boy"}, {58, 58, HM_STAND2, "boy"}, {493, 493, HM_STAND, "boy"},
        {55, 55, HM_WALK, "boy"},  {56, 56, HM_RUN, "boy"},    {494, 494, HM_RUN, "boy"},
        {20, 20, HM_TURN, "boy"},  {42, 42, HM_STAND, "boy"},  {44, 44, HM_SWING, "boy"},
        {45, 45, HM_STAND, "boy"}, {46, 46, HM_SWING, "boy"},  {47, 47, HM_STAND, "boy"},
    };
    // Her carried motions: the hugs, the carried loop and the sink; her scared stand and her
    // runs away from the enemies (copies of the stand and the run).
    static constexpr Row kCarriedRows[] = {
        {633, 649, HM_STAND, "girl"}, {636, 652, HM_STAND, "girl"}, {637, 653, HM_STAND, "girl"},
        {639, 655, HM_STAND, "girl"}, {644, 660, HM_STAND, "girl"}, {525, 541, HM_STAND, "girl"},
        {544, 560, HM_RUN, "girl"},   {545, 561, HM_RUN, "girl"},   {546, 562, HM_STAND, "girl"},
        {547, 563, HM_RUN, "girl"},   {548, 564, HM_STAND, "girl"},
    };
    // The lift shaft's and the sacrifice hall's scene motions (first edition): the boy's raising
    // of the queen's sword, his opening, meeting and aftermath motions, the stone girl and the
    // opening's three figures (copies of the stand, played once).
    static constexpr Row kSt13Rows[] = {
        {251, 251, HM_STAND, "boy"},    {283, 283, HM_STAND, "demo"},   {284, 284, HM_STAND, "demo"},
        {285, 285, HM_STAND, "demo"},   {286, 286, HM_STAND, "demo"},   {287, 287, HM_STAND, "demo"},
        {288, 288, HM_STAND, "demo"},   {289, 289, HM_STAND, "demo"},   {290, 290, HM_STAND, "demo"},
        {291, 291, HM_STAND, "demo"},   {292, 292, HM_STAND, "demo"},   {293, 293, HM_STAND, "demo"},
        {294, 294, HM_STAND, "demo"},   {295, 295, HM_STAND, "demo"},   {296, 296, HM_STAND, "demo"},
        {297, 297, HM_STAND, "demo"},   {298, 298, HM_STAND, "demo"},   {400, 400, HM_STAND, "demo"},
        {402, 402, HM_STAND, "demo"},   {784, 784, HM_STAND, "demo"},   {973, 973, HM_STAND, "demo"},
        {974, 974, HM_STAND, "demo"},   {975, 975, HM_STAND, "demo"},   {976, 976, HM_STAND, "demo"},
        {995, 995, HM_STAND, "demo"},   {996, 996, HM_STAND, "demo"},   {997, 997, HM_STAND, "demo"},
        {998, 998, HM_STAND, "demo"},   {999, 999, HM_STAND, "demo"},   {1019, 1019, HM_STAND, "demo"},
        {1020, 1020, HM_STAND, "demo"}, {1021, 1021, HM_STAND, "demo"}, {1022, 1022, HM_STAND, "demo"},
        {308, 308, HM_STAND, "demo"}, // the capsule scene's end and the memory scene's after-scene
    };
    // The cage room's scene motions (first edition): the boy's scenes 4 and 5, his lever demo and
    // his hand motion; the girl's seat, rise, drop, sit, hand motion and scene 5 (copies of the
    // stand, played once).
    static constexpr Row kSt13cRows[] = {
        {263, 263, HM_STAND, "boy"},  {309, 309, HM_STAND, "boy"},  {310, 310, HM_STAND, "boy"},
        {311, 311, HM_STAND, "boy"},  {312, 312, HM_STAND, "boy"},  {313, 313, HM_STAND, "boy"},
        {314, 314, HM_STAND, "boy"},  {315, 315, HM_STAND, "boy"},  {316, 316, HM_STAND, "boy"},
        {317, 317, HM_STAND, "boy"},  {318, 318, HM_STAND, "boy"},  {319, 319, HM_STAND, "boy"},
        {320, 320, HM_STAND, "boy"},  {321, 321, HM_STAND, "boy"},  {322, 322, HM_STAND, "boy"},
        {323, 323, HM_STAND, "boy"},  {324, 324, HM_STAND, "boy"},  {325, 325, HM_STAND, "boy"},
        {559, 575, HM_STAND, "girl"}, {576, 592, HM_STAND, "girl"}, {696, 712, HM_STAND, "girl"},
        {700, 716, HM_STAND, "girl"}, {701, 717, HM_STAND, "girl"}, {702, 718, HM_STAND, "girl"},
        {703, 719, HM_STAND, "girl"}, {704, 720, HM_STAND, "girl"}, {705, 721, HM_STAND, "girl"},
        {706, 722, HM_STAND, "girl"}, {707, 723, HM_STAND, "girl"}, {708, 724, HM_STAND, "girl"},
        {709, 725, HM_STAND, "girl"}, {710, 726, HM_STAND, "girl"}, {711, 727, HM_STAND, "girl"},
        {712, 728, HM_STAND, "girl"},
    };
    // The cliff's introduction motions of the boy and his look of the entrance's idol scene (first
    // edition; copies of the stand).
    static constexpr Row kSt22aRows[] = {
        {398, 398, HM_STAND, "boy"}, {399, 399, HM_STAND, "boy"}, {252, 252, HM_STAND, "boy"}};
    // The queen's stage's appearance motions of the boy and the queen (first edition; copies of
    // the stand, played once) and the boy's five strikes with her sword (copies of the swing).
    static constexpr Row kSt25aRows[] = {{403, 403, HM_STAND, "demo"},   {1076, 1076, HM_STAND, "demo"},
                                         {1077, 1077, HM_STAND, "demo"}, {51, 51, HM_SWING, "boy"},
                                         {52, 52, HM_SWING, "boy"},      {53, 53, HM_SWING, "boy"},
                                         {54, 54, HM_SWING, "boy"},      {62, 62, HM_SWING, "boy"}};
    // The queen's stand, attack start, attack loop, attack (40 frames) and anger: copies of the
    // stand, played once.
    static constexpr Row kQueenRows[] = {{1044, 1072, HM_STAND, "queen"},
                                         {1048, 1076, HM_STAND, "queen"},
                                         {1049, 1077, HM_STAND, "queen"},
                                         {1050, 1078, HM_STAND, "queen"},
                                         {1051, 1079, HM_STAND, "queen"}};
    // The sluice room's, the chandelier hall's and the truck hall's (first edition): the boy's tree
    // shakes (copies of the stand), his two chandelier motions and the girl's stagger (held
    // stands of a scene's length, played once).
    static constexpr Row kSt06_08Rows[] = {{48, 48, HM_STAND, "boy"},   {49, 49, HM_STAND, "boy"},
                                           {50, 50, HM_STAND, "boy"},   {473, 473, HM_SCENE, "boy"},
                                           {474, 474, HM_SCENE, "boy"}, {675, 691, HM_SCENE, "girl"}};
    // The demonstration jail's close: the boy's 326 and the girl's 327 (first edition; copies of
    // the stand, played once).
    static constexpr Row kE3JailRows[] = {{326, 326, HM_STAND, "boy"}, {327, 327, HM_STAND, "girl"}};
    std::vector<HumanoidMember> v;
    const auto add = [&](const Row& r) {
        const int id = later ? r.later : r.first;
        char name[64];
        std::snprintf(name, sizeof name, "object/sdf/%s/motion/mot%04d.mob", r.chr, id);
        v.push_back({id, r.m, name, std::strcmp(r.chr, "girl") == 0});
    };
    for (const Row& r : kRows) add(r);
    for (const Row& r : kGirlRows) add(r);
    for (const Row& r : kAirRows) add(r);
    add(kGirlTurnL);
    for (const Row& r : kObjectRows) add(r);
    for (const Row& r : kPullupRows) add(r);
    for (const Row& r : kWeaponRows) add(r);
    for (const Row& r : kCarriedRows) add(r);
    for (const Row& r : kBattleRows) add(r);
    add(kGirlIdolOpen);
    if (!later)
        for (const Row& r : kSt13Rows) add(r);
    if (!later)
        for (const Row& r : kSt13cRows) add(r);
    if (!later)
        for (const Row& r : kSt22aRows) add(r);
    if (!later)
        for (const Row& r : kSt25aRows) add(r);
    for (const Row& r : kQueenRows) add(r);
    // The boy's stone death (first edition; a copy of the stand, played once).
    static constexpr Row kStoneDead = {67, 67, HM_STAND, "boy"};
    if (!later) add(kStoneDead);
    if (!later)
        for (const Row& r : kSt06_08Rows) add(r);
    if (!later)
        for (const Row& r : kE3JailRows) add(r);
    return v;
}
