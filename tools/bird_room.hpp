// The birds' sample content: the bird's skeleton (body, head, two wings and a tail), its
// box-per-node model "birdmodel" (model 1,483) and its motions 1106 to 1114 (1134 to 1142 in the
// later edition): short clips of that skeleton, the take-off, the flight and the approach looping.
// Also the feather animation 405, a still null object.
#pragma once

#include "formats/skb.hpp"
#include "tools/model_fixtures.hpp"
#include "tools/pack_write.hpp"

#include <vector>

inline constexpr int kBirdNodes = 5;

std::vector<Skelton> birdSkeleton();
// The frames of motion k (0 for 1106 ... 8 for 1114).
int birdMotionFrames(int k);
// The model, its skeleton and the feather animation, for a stage's pack.
std::vector<FixtureMember> birdFixtures();
// The nine motions under their ids, for the common motion pack.
std::vector<PackMember> birdMotionMembers(bool later);
