// The spider room's sample content: the spider creature's skeleton (a root, the body and four legs
// of two bones, the nine named joints) and its box-per-node model (model 7), the room (model
// 1,486: a floor with a platform 200 high, its side walls facing out) and the slab the room script
// slides (model 1,487: a top 30 above its root, 300 on a side, with its edges' walls).
#pragma once

#include "formats/skb.hpp"
#include "tools/cl_write.hpp"
#include "tools/model_fixtures.hpp"

#include <vector>

// The room: a floor at y 0 (x, z -1,500..1,500) and the platform over x 400..1,000, z -300..300
// with its top at y -200.
ClRoom clSpiderRoom();
// The slab: its top at y -30 over x, z -150..150 around its root, the edges' walls down to 0.
ClRoom clSpiderSlab();
std::vector<Skelton> spiderSkeleton();
std::vector<FixtureMember> spiderRoomFixtures(bool later);
