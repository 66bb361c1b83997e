/*
 * Holds three stage tables as constants and turns one of them into the member list of that stage's
 * pack. The builder gathers fixtures first, each with a name, data and label, then copies them
 * into pack members and appends two humanoid skeletons, the stage animations and the view. The
 * table's floor patches feed both the drawn floor and its collision, so a change to a patch moves
 * the two together.
 */
#include "tools/script_stage_disc.hpp"

#include "tools/bga_write.hpp"
#include "tools/cl_write.hpp"
#include "tools/collis_objects.hpp"
#include "tools/enemy_room.hpp"
#include "tools/gcm_write.hpp"
#include "tools/model_fixtures.hpp"
#include "tools/skb_write.hpp"
#include "tools/spider_room.hpp"
#include "tools/w4n_write.hpp"

namespace {

// These ids end up as the members' labels. The two box ids also pick the box's members out of the
// object fixtures.
constexpr uint32_t kModelChainLink = 1476, kModelSt01bRoom = 1462, kModelSt04dRoom = 1488,
                   kModelSt04bRoom = 1477, kModelBox = 1490, kModelBoxFloat = 50;

// The lowered floor lies at y 995; the idol's landing at 528 stands over x 600..2,000,
// z -1,000..1,000. The ambush's patches: 0x1000000 at x -1,000..0, z -1,000..0 and 0x2000000 north of
// it; exit floors 1 to 4 along the south wall.
// clang-format off
const ScriptStage kSt01b = {
    "STGST01B",
    int(kModelSt01bRoom),
    "object/sdf/test/st01b_room",
    {
        {"stage/st01b_sekizo.bga", 143, 60},
        {"stage/st01b_chain.bga",  145, 60},
        {"stage/st01b_ene.bga",    146, 120},
        {"stage/st01b_floor.bga",  147, 60},
    },
    {
        {-2000, -1800, -1000,  2000, 995, 0},
        {-1000, -1800,     0, -1000, 995, 0},
        {-1000, -1000,     0,     0, 995, 0x1000000},
        {-1000,     0,     0,   800, 995, 0x2000000},
        {-1000,   800,     0,  2000, 995, 0},
        {    0, -1800,   600,  2000, 995, 0},
        {  600, -1800,  2000, -1000, 995, 0},
        {  600,  1000,  2000,  2000, 995, 0},
        {  600, -1000,  2000,  1000, 528, 0},
        {-2000, -2000, -1000, -1800, 995, 1},
        {-1000, -2000,     0, -1800, 995, 2},
        {    0, -2000,  1000, -1800, 995, 3},
        { 1000, -2000,  2000, -1800, 995, 4},
    },
    {{"sound/YEB_ADPCM/event2/70.int", 440}},
    false,
    {0.0f, -500.0f, 3200.0f},
    {0.0f, 900.0f, 0.0f},
};
// clang-format on

// The lift gates' floor at y -1,200 around the gates (z -7,000..-3,000), with the two plates
// (0x1000000 west, 0x2000000 east) south of them.
// clang-format off
const ScriptStage kSt04d = {
    "STGST04D",
    int(kModelSt04dRoom),
    "object/sdf/test/st04d_room",
    {
        {"stage/st04d_door1_up.bga",   200, 60},
        {"stage/st04d_door1_down.bga", 201, 60},
        {"stage/st04d_door2_up.bga",   202, 60},
        {"stage/st04d_door2_down.bga", 203, 60},
    },
    {
        {-2000, -7000, 2000, -5400, -1200, 0},
        {-2000, -5400, -800, -5000, -1200, 0},
        { -800, -5400, -200, -5000, -1200, 0x1000000},
        { -200, -5400,  400, -5000, -1200, 0},
        {  400, -5400, 1000, -5000, -1200, 0x2000000},
        { 1000, -5400, 2000, -5000, -1200, 0},
        {-2000, -5000, 2000, -3000, -1200, 0},
    },
    {},
    true,
    {0.0f, -2400.0f, -1800.0f},
    {0.0f, -1200.0f, -5200.0f},
};
// clang-format on

// The left symmetry room's floor at y -1,745 around the generators, with the girl's patch
// (0x1000000) south of them.
// clang-format off
const ScriptStage kSt04b = {
    "STGST04B2",
    int(kModelSt04bRoom),
    "object/sdf/test/st04b_room",
    {},
    {
        {-2000, -5000, 2000, -3600, -1745, 0},
        {-2000, -3600, -800, -3200, -1745, 0},
        { -800, -3600, -200, -3200, -1745, 0x1000000},
        { -200, -3600, 2000, -3200, -1745, 0},
        {-2000, -3200, 2000, -1000, -1745, 0},
    },
    {},
    false,
    {0.0f, -2600.0f, -600.0f},
    {0.0f, -1745.0f, -3400.0f},
};
// clang-format on

} // namespace

// The reference is to a table whose vectors are filled during start-up: it stays valid for the
// whole run, but static initialisers in other files must not read it.
const ScriptStage& st01bSampleStage() {
    return kSt01b;
}

const ScriptStage& st04dSampleStage() {
    return kSt04d;
}

const ScriptStage& st04bSampleStage() {
    return kSt04b;
}

// `later` reaches only the enemy and spider fixtures. The table's pack name and tracks are not
// read here, so the result carries neither.
std::vector<PackMember> scriptStageMembers(const ScriptStage& s, bool later) {
    std::vector<FixtureMember> fx = collisRoomFixtures();
    fx.push_back({"object/sdf/test/chain_link.w4n", w4nWrite(fixtureChainLink()), kModelChainLink});
    for (const FixtureMember& m : enemyRoomFixtures(later)) fx.push_back(m);
    fx.push_back({"object/sdf/spider/model/spider.skb", skbWrite(spiderSkeleton(), 0), 0});
    // Of the spider room's fixtures only the .w4c is taken; the skeleton was written just above.
    for (const FixtureMember& m : spiderRoomFixtures(later))
        if (m.name == "object/sdf/spider/model/spider.w4c") fx.push_back(m);
    if (s.box)
        for (FixtureMember& m : collisRoomObjectFixtures())
            if (m.label == kModelBox || m.label == kModelBoxFloat) fx.push_back(std::move(m));
    // The floor: a thin box per patch, and the patches' collision.
    W4nModelSpec room;
    // Patch 0 supplies the whole model spec and each later patch adds only its object, so one
    // model covers the floor: the 13 patches of STGST01B become script_stage_floor0 to
    // script_stage_floor12.
    for (size_t i = 0; i < s.floors.size(); i++) {
        const ScriptStageFloor& f = s.floors[i];
        // The slab takes both x bounds before the z bounds, while clAddFlat below takes two
        // corners as x, z pairs. Swapping the orders would part the drawn floor from its
        // collision.
        W4nModelSpec box = fixtureSlab("script_stage_floor" + std::to_string(i), f.x0, f.x1, f.z0, f.z1, f.y);
        if (i == 0)
            room = box;
        else
            room.object.push_back(box.object[0]);
    }
    ClRoom cl;
    for (const ScriptStageFloor& f : s.floors) clAddFlat(cl, f.x0, f.z0, f.x1, f.z1, f.y, f.attr);
    const std::string base = s.room;
    fx.push_back({base + ".w4n", w4nWrite(room), uint32_t(s.roomModel)});
    fx.push_back({base + ".cl", clWrite(cl), uint32_t(s.roomModel)});
    std::vector<PackMember> v;
    // The last field is the member's position: the size is read before the push, so the first
    // member gets 0. The pushes below continue the same numbering.
    for (const FixtureMember& m : fx) v.push_back({m.name, m.data, m.label, 0, uint32_t(v.size())});
    v.push_back({"object/sdf/boy/model/boymodel.skb", humanoidSkb(), 0, 0, uint32_t(v.size())});
    v.push_back({"object/sdf/girl/model/girlmodel.skb", humanoidSkb(true), 2, 0, uint32_t(v.size())});
    // The row's group and frame count go into the animation's data; the members themselves all
    // carry label 0.
    for (const ScriptStageAnim& a : s.anims)
        v.push_back(
            {a.file, bgaWrite(bgaHeldNull(a.group, float(a.frames), a.file)), 0, 0, uint32_t(v.size())});
    v.push_back({"stage/script_stage.gcm", gcmWrite(gcmFixedView(s.eye, s.at)), uint32_t(kGcmSetDefault), 0,
                 uint32_t(v.size())});
    return v;
}
