// The enemy room's sample content: the enemy skeleton ("object/sdf/enemy/model/skelton.skb": the
// humanoid without its two finger nodes, 27 nodes), its motions (stand 815, walk 822, run 824,
// half turns, dodge, look-around, flight, scratches 894 and 896; 19 on in the later edition: the
// humanoid's without those nodes), a box-per-node model of its own colour for
// each enemy model (rows 15 to 34 and 37), the quads of the eyes (flare, glow, model) and the
// footprint, the sprite sheet "enemy_sprite" (2 x 2 cells: the eye cell (0.5, 0) bright, the
// others dark) and the hit and death packages (8, 12).
#pragma once

#include "formats/skb.hpp"
#include "tools/model_fixtures.hpp"
#include "tools/motion_gen.hpp"
#include "tools/pack_write.hpp"

#include <string>
#include <vector>

inline constexpr int kEnemyNodes = 27;
// The humanoid's nodes the enemy skeleton leaves out (the two finger nodes).
inline constexpr int kEnemyDroppedNodes[2] = {17, 24};
std::vector<Skelton> enemySkeleton();
std::string enemyStandMob();
// A humanoid motion without the two finger nodes.
std::string enemyMob(HumanoidMotion m);
// The room pack's own members (after the way room's), the motion members for the motion pack.
std::vector<FixtureMember> enemyRoomFixtures(bool later);
std::vector<PackMember> enemyMotionMembers(bool later);
