// The sample disc's models: a textured quad, a lit cube with its shadow box, a floor with walls,
// a skinned strip with its skeleton, a blend-shape strip, a point and line model and a volume
// model, with their textures. Model ids are the model table's rows 1,440 to 1,447, 1,449 and 1,450.
#pragma once

#include "tools/cl_write.hpp"
#include "tools/w4n_write.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct FixtureMember {
    std::string name; // pack member name
    std::string data;
    uint32_t label; // model id (0 for textures)
};

W4nModelSpec fixtureQuad();
W4nModelSpec fixtureCube();
W4nModelSpec fixtureCubeShadow();
W4nModelSpec fixtureFloor();
W4nModelSpec fixtureSkin();
W4nModelSpec fixtureShape();
W4nModelSpec fixtureLine();
W4nModelSpec fixtureVolume();
W4nModelSpec fixturePane();   // 1,449: a semi-transparent pane
W4nModelSpec fixtureMirror(); // 1,450: a box whose texture has a "_ref" reflection companion
std::string fixtureSkeleton();

// Every fixture model and texture, textures first (the models look them up).
std::vector<FixtureMember> modelFixtures();
// The second room's own models: the pane and the reflective box, with their textures.
std::vector<FixtureMember> secondRoomFixtures();
// The set the first play stage carries: the quad, the cube, the floor, the volume model and the
// second room's models.
std::vector<FixtureMember> modelFixturesSmall();
// The collision test room (model 1,448): its floor model and its collision file.
W4nModelSpec fixtureCollisRoom();
std::vector<FixtureMember> collisRoomFixtures();
// The character test room: the humanoid drawn as a box per node (a cluster model over its
// skeleton, under the boy's model name) and its floor.
W4nModelSpec fixtureHumanoidBoxes();
// A box per node around each rest matrix (a cluster model over a skeleton), of one colour.
W4nModelSpec fixtureNodeBoxes(const std::string& name,
                              const std::vector<std::array<std::array<float, 4>, 4>>& rest, RGBA color);
// The boy's crown (model rows 1, 11 and 12 carry one each): a small box.
W4nModelSpec fixtureBoyCrown(const char* name);
W4nModelSpec fixtureCharaFloor();
W4nModelSpec fixtureChainLink();
std::vector<FixtureMember> charaRoomFixtures(bool later = false); // its water pit: 64, later 80
// The cloth test room: the sword cloth's texture ("long_sord_cloth") and the strips' link model
// (model 1,478: 19 links, each a thin box from its node's origin 20 units along +y).
W4nModelSpec fixtureClothLink();
std::vector<FixtureMember> clothRoomFixtures();
// The particle texture ("enemy_tex01"): 4 x 4 cells of 16 x 16 texels, each a white disc whose
// opacity falls from the centre to its rim.
std::string fixtureParticleTexture();
// The particle room: the floor (model 1,442) and its texture.
std::vector<FixtureMember> particleRoomFixtures();
// The sky room: the sample floor and cube, and the cube drawn into the aura's list (model 1,482,
// its texture "fxaura" marked to shine into the feedback list).
W4nModelSpec fixtureAuraCube();
std::vector<FixtureMember> skyRoomFixtures();
// The lightning room (model 1,485): a floor 3,000 on a side with three walls 400 high and three
// boxes at several depths; the bolt texture "lightning_test" (a bright core fading across,
// repeating along).
W4nModelSpec fixtureLightningRoom();
std::string fixtureLightningTexture();
std::vector<FixtureMember> lightningRoomFixtures();
// The lever room: the collision test room's floor and walls, the humanoid, the cube (door and
// platform), the lever's base (model 1,479) and stick (1,480, 60 long up from its root), and the
// turn bar (1,481: two crossed bars 300 long, its four arms' walls 100 high in its collision).
W4nModelSpec fixtureLeverBase();
W4nModelSpec fixtureLeverStick();
W4nModelSpec fixtureRotBar();
ClRoom clRotBar();
std::vector<FixtureMember> leverRoomFixtures();
// The way test room (model 1,467): its floor, the wall along z = 0 and its collision
// (`clRoomWayTest`), with the boy's box-per-node model and crowns.
W4nModelSpec fixtureWayRoom();
// A slab 10 thick under y over x0..x1, z0..z1 (a sample stage's floor).
W4nModelSpec fixtureSlab(const std::string& name, float x0, float x1, float z0, float z1, float y);
std::vector<FixtureMember> wayRoomFixtures();
// The fire room: the floor (1,442) and its texture, the humanoid, the torch (model 60, never
// drawn), the cage body (1,495: a floor slab 480 below its top and a roof; the floor in its
// collision), the door (1,497), the candle holders of 1 and 3 parts (1,496, 1,498), a tree of 6
// leaves and a trunk (1,499), the cube (1,441: the cage's carrier, the chandelier) and the chain
// link (1,476: the cage's chain and the rope); the weapons' models (1,455 to 1,457, the cloth link 9).
inline constexpr float kCageHalf = 80.0f, kCageFloor = 480.0f;
ClRoom clCageBody();
// The fire room's weapon corner (model 1,458, its collision; the model a speck below the floor): a
// floor at height 0 over x -600..300, z 50..700 and a block of walls over x -400..-150, z 60..400,
// 300 high.
ClRoom clWeaponFloor();
std::vector<FixtureMember> fireRoomFixtures();
// One textured box ("fxbox") of half extents hx, hy, hz around (x, y, z).
W4nModelSpec fixtureStretchedBox(const std::string& name, float hx, float hy, float hz, float x, float y,
                                 float z);
