// The sample disc's humanoid: a skeleton of 29 nodes and its motions (stand, walk, run, turn,
// jump, climbs of 50 and 100, hang, chain, a swing of both arms, a pull up a ledge, a high leap,
// a fall and a landing), in the file's axes: y up, the figure facing and moving toward +z, its
// left toward +x. Node 0 `jnt_hara` stands 60 above the ground, the shoulders about 100. Bones lie
// along the parent's local +x; centre joints have local z left-right (the girl's hips' y faces
// forward), and each right joint is its left partner mirrored with z flipped, so that the XY
// mirror of a pose swaps the sides. Walk and run are made so that the mirrored pose at phase p is
// the pose at p + half a cycle. The root track carries the hips; a planted foot stays still.
// c is 0 on planted feet and holding hands, 250 at rest, 255 on swinging limbs.
#pragma once

#include "formats/skb.hpp"
#include "tools/mob_write.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kHumanoidNodes = 29;

enum HumanoidMotion : int {
    HM_STAND,
    HM_STAND2,
    HM_WALK,
    HM_RUN,
    HM_TURN,
    HM_JUMP,
    HM_CLIMB50,
    HM_CLIMB100,
    HM_HANG,
    HM_CHAIN,
    HM_SWING,
    HM_TURN_L,
    HM_PULLUP,
    HM_LEAP,
    HM_FALL,
    HM_LAND,
    HM_SCRATCH,
    HM_SCENE, // a stand held for a scene's length, played once
    HM_COUNT
};

// Humanoid node indices of the joints the tests look at.
enum : int {
    HN_HARA = 0,
    HN_KOSI = 1,
    HN_TOE_L = 4,
    HN_TOE_R = 8,
    HN_MUNE = 10,
    HN_TE_L = 15,
    HN_TE_R = 22,
};

struct HumanoidFrame {
    std::array<float, 3> root; // hips, file axes
    std::array<std::array<float, 4>, kHumanoidNodes>
        q; // node 0: its rotation in the file's axes; others: local
    std::array<uint8_t, kHumanoidNodes> c;
};

// hipsForward: the hips' y faces forward (the girl's figure), else back.
std::vector<Skelton> humanoidSkeleton(bool hipsForward = false);
std::string humanoidSkb(bool hipsForward = false);

int humanoidFrames(HumanoidMotion m); // nbFrames of the file
int humanoidCycle(HumanoidMotion m);  // frames of one cycle of a loop, 0 for a one-shot motion
bool humanoidLoops(HumanoidMotion m);
const char* humanoidName(HumanoidMotion m);
// The exact pose of a whole frame (before the file's quantisation).
HumanoidFrame humanoidFrame(HumanoidMotion m, int frame, bool hipsForward = false);
MobSpec humanoidMotionSpec(HumanoidMotion m, bool hipsForward = false);
std::string humanoidMob(HumanoidMotion m, bool hipsForward = false);

// The sample disc's motion members: the boy's and the girl's rows and the demo copies.
struct HumanoidMember {
    int id;
    HumanoidMotion motion;
    std::string name; // the motion row's file name
    bool hipsForward; // made for the girl's figure
};
std::vector<HumanoidMember> humanoidMembers(bool later);
