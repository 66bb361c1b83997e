// The queen's test stage content: her box-per-node model on the humanoid's skeleton
// ("queenmodel", model 4), the stone ball (model 1,451, a box of half size 100 textured
// "queen_ball_scr") and the barrier's model with its collision (model 1,452, "Sphere04": a wall box
// of half size 300, 600 high); the ball's shatter, the shelters' and the generator's call as still
// animations.
#pragma once

#include "tools/model_fixtures.hpp"

#include <vector>

inline constexpr int kModelQueen = 4, kModelQueenBall = 1451, kModelQueenBarrier = 1452;

std::vector<FixtureMember> queenRoomFixtures();
