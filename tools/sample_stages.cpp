// The sample disc's scripted stages (sample_stages.hpp). Rows are appended per stage; each
// stage's pack carries the collision test room's characters, its floor, its animations and the
// default view.
#include "tools/sample_stages.hpp"

#include "tools/bga_write.hpp"
#include "tools/bird_room.hpp"
#include "tools/box_room.hpp"
#include "tools/cl_write.hpp"
#include "tools/collis_objects.hpp"
#include "tools/enemy_room.hpp"
#include "tools/gcm_write.hpp"
#include "tools/model_fixtures.hpp"
#include "tools/motion_gen.hpp"
#include "tools/pack_write.hpp"
#include "tools/queen_room.hpp"
#include "tools/skb_write.hpp"
#include "tools/snd_disc.hpp"
#include "tools/spider_room.hpp"
#include "tools/w4n_write.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <utility>

namespace {

// The castle gate's first-visit animations: the gate (212, 215), the torches' scene (222), the
// stands (223-230), the queen's faces (375, 377) and her scene (536-561).
std::vector<SampleStageAnim> st04aAnims() {
    std::vector<int> ids = {212, 215, 222, 223, 224, 225, 226, 227, 228, 229, 230, 375, 377};
    for (int id = 536; id <= 561; id++) ids.push_back(id);
    std::vector<SampleStageAnim> v;
    for (int id : ids) {
        const int waited = id == 222 ? 60 : id == 546 ? 150 : 0;
        v.push_back({id, "stage/st04a_" + std::to_string(id) + ".bga", waited ? waited + 30 : 60});
    }
    return v;
}

// "stage/<stage>_<id>.bga" (the animation table's member names of the lift shaft and the hall),
// kept for the table's life.
const char* st13Name(const char* stage, int id) {
    static std::deque<std::string> names;
    names.push_back("stage/" + std::string(stage) + "_" + std::to_string(id) + ".bga");
    return names.back().c_str();
}

// The queen's stage's animations: its scenes' at their ids (60 frames; 682, whose rumbles run to
// its frame 60, 90), the fight's loop on the spider test's row, the ball's shatter and the
// shelters'.
std::vector<SampleStageAnim> st25aAnims() {
    std::vector<SampleStageAnim> v;
    for (int id : {121, 122, 123, 124, 378, 387, 445, 446, 447, 448, 449, 641, 650, 651, 661})
        v.push_back({id, st13Name("st25a", id), 60});
    for (int id = 670; id <= 699; id++)
        if (id != 698) v.push_back({id, st13Name("st25a", id), id == 682 ? 90 : 60});
    v.push_back({125, st13Name("temp", 125), 60});
    v.push_back({379, "stage/queen_ball_break.bga", 30});
    v.push_back({382, "stage/queen_aura_icon.bga", 30});
    v.push_back({383, "stage/queen_aura_icon_boy.bga", 30});
    v.push_back({384, "stage/queen_aura_sword.bga", 30});
    v.push_back({385, "stage/queen_aura_sword_boy.bga", 30});
    return v;
}

// The stage-animation table's row of the hall's prop 0 (its props are at this + their ids).
constexpr int kHallPropRow = 700;

// The shaft's four animations (their rows' groups are their ids).
std::vector<SampleStageAnim> st13aAnims() {
    std::vector<SampleStageAnim> v;
    for (const auto& [id, frames] : {std::pair{138, 900}, {139, 60}, {140, 60}, {141, 200}})
        v.push_back({id, st13Name("st13a", id), frames});
    return v;
}

// The hall's props (groups kHallPropRow + id), the lift's long enough for its ride down (to 450), and
// the scenes of the opening or the story (groups their ids).
std::vector<SampleStageAnim> st13bAnims(bool opening, bool story) {
    std::vector<SampleStageAnim> v;
    for (int id : {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 36})
        v.push_back({kHallPropRow + id, st13Name("st13b", id), id == 35 ? 460 : id == 36 ? 120 : 60});
    for (int id = 474; opening && id <= 495; id++)
        v.push_back({id, st13Name("st13b", id), id == 481 ? 230 : id == 495 ? 180 : 60});
    for (int id = 645; story && id <= 649; id++) v.push_back({id, st13Name("st13b", id), 60});
    return v;
}

// The playable hall's and the title's: the props and the memory scene's after-scene (512).
std::vector<SampleStageAnim> hallAnims() {
    std::vector<SampleStageAnim> v = st13bAnims(false, false);
    v.push_back({512, st13Name("st13b", 512), 60});
    return v;
}

// The cage room's cage and chain (53), lever (54), fall (55-57) and scenes 4 (513-517) and 5
// (518-535).
std::vector<SampleStageAnim> st13cAnims() {
    std::vector<SampleStageAnim> v;
    for (const auto& [id, frames] : {std::pair{53, 180}, {54, 120}, {55, 120}, {56, 120}, {57, 120}})
        v.push_back({id, st13Name("st13c", id), frames});
    for (int id = 513; id <= 535; id++) v.push_back({id, st13Name("st13c", id), 60});
    return v;
}

// The cage room's second camera set (37): the room seen from above its south-east.
std::vector<FixtureMember> st13cMembers() {
    const float eye[3] = {600.0f, -900.0f, 1200.0f}, at[3] = {0.0f, -200.0f, 0.0f};
    return {{"stage/st13c_cage.gcm", gcmWrite(gcmFixedView(eye, at)), 37}};
}

// The chain's jail: the idol gate (58), the cage (53, 180 frames), its fall (55-57), scene 5's
// links (517-526) and the chain's own introduction and close (757, 758, 759 of 180: its script
// waits for frame 150).
std::vector<SampleStageAnim> e3JailAnims() {
    std::vector<SampleStageAnim> v = {{26, "stage/e3_st13c_gate.bga", 200}};
    for (int id : {53, 54, 55, 56, 57, 517, 518, 519, 520, 521, 522, 523, 524, 525, 526})
        v.push_back({id, st13Name("st13c", id), id == 53 ? 180 : 60});
    for (int id : {757, 758, 759}) v.push_back({id, st13Name("e3", id), id == 759 ? 180 : 60});
    return v;
}

// The chain's gate: the castle gate's gate (212, 215), the queen's face (375, 377) and her scene
// (536-545; 544 of 75, as the scene waits for its frame 45), the ball views (237-240) and the sun
// views (241-246), 60 frames each.
std::vector<SampleStageAnim> e3GateAnims() {
    std::vector<SampleStageAnim> v = {{28, "stage/e3_st04a_ball_a.bga", 60},
                                      {29, "stage/e3_st04a_ball_b.bga", 60}};
    for (int id : {212, 215, 375, 377, 536, 537, 538, 539, 540, 541, 542, 543, 544, 545})
        v.push_back({id, st13Name("st04a", id), id == 544 ? 75 : 60});
    for (int id : {237, 239, 241, 242, 245}) v.push_back({id, st13Name("e3", id), 60});
    for (int id : {243, 246}) v.push_back({id, st13Name("st05b", id), 60});
    v.push_back({244, st13Name("st04r", 244), 60});
    return v;
}

// The castle entrance's animations: the idols (126-129, 200 frames), the leaves (130-133), the rope's
// companion (135) and the barricade (136) of 60, the rope (134) of 120.
std::vector<SampleStageAnim> st47aAnims() {
    std::vector<SampleStageAnim> v;
    for (int id = 126; id <= 136; id++)
        v.push_back({id, st13Name("st47a", id), id <= 129 ? 200 : id == 134 ? 120 : 60});
    return v;
}

// The left crest wing's animations, as its stages' rows name them (60 frames; the gondola's 179
// of 230, as it stops at 200).
std::vector<SampleStageAnim> st04lAnims(std::initializer_list<int> ids) {
    std::vector<SampleStageAnim> v;
    for (int id : ids) v.push_back({id, st13Name("st04l", id), id == 179 ? 230 : 60});
    return v;
}

// The right crest wing's animations, as its stages' rows name them (60 frames; the gondola's 180
// of 230).
std::vector<SampleStageAnim> st04rAnims(std::initializer_list<int> ids) {
    std::vector<SampleStageAnim> v;
    for (int id : ids) v.push_back({id, st13Name("st04r", id), id == 180 ? 230 : 60});
    return v;
}

// A floor patch; one west or north of the default grid moves the grid's origin to it, one east or
// south of it moves the grid's far edge there.
void addFloorPatch(ClRoom& cl, const SampleFloor& f) {
    constexpr float kGridSpan = 16384.0f;
    clAddFlat(cl, f.x0, f.z0, f.x1, f.z1, f.y, f.attrib);
    cl.originX = std::min(cl.originX, f.x0);
    cl.originZ = std::min(cl.originZ, f.z0);
    if (f.x1 > cl.originX + kGridSpan) cl.originX = f.x1 - kGridSpan;
    if (f.z1 > cl.originZ + kGridSpan) cl.originZ = f.z1 - kGridSpan;
}

// The right symmetry hall's animations (60 frames; the idol's 200, as it opens at 151).
std::vector<SampleStageAnim> st05bAnims() {
    std::vector<SampleStageAnim> v;
    for (int id : {151, 152, 154, 197, 243, 246, 279})
        v.push_back({id, st13Name("st05b", id), id == 154 ? 200 : 60});
    return v;
}

// The right crest rooms' extra members: CREST_R1's stick and sword, CREST_R2's box, CREST_R3's turn
// bar.
std::vector<FixtureMember> st05Members(std::vector<FixtureMember> from,
                                       std::initializer_list<uint32_t> labels) {
    std::vector<FixtureMember> v;
    for (FixtureMember& m : from)
        if (std::find(labels.begin(), labels.end(), m.label) != labels.end()) v.push_back(std::move(m));
    return v;
}
std::vector<FixtureMember> st05cMembers() {
    return st05Members(fireRoomFixtures(), {1455, 1456});
}
std::vector<FixtureMember> st05dMembers() {
    return st05Members(collisRoomObjectFixtures(), {1490});
}
std::vector<FixtureMember> st05eMembers() {
    return st05Members(leverRoomFixtures(), {1481});
}

// A script stage's animations at their ids, 60 frames unless listed.
std::vector<SampleStageAnim> scriptStageAnims(const char* stage, std::initializer_list<int> ids,
                                              std::initializer_list<std::pair<int, int>> frames) {
    std::vector<SampleStageAnim> v;
    for (int id : ids) {
        int n = 60;
        for (const auto& [k, f] : frames)
            if (k == id) n = f;
        v.push_back({id, st13Name(stage, id), n});
    }
    return v;
}

std::vector<SampleTrack> st13Tracks(std::initializer_list<std::pair<const char*, double>> l) {
    std::vector<SampleTrack> v;
    for (const auto& [n, hz] : l) v.push_back({n, hz});
    return v;
}

// The queen's stage's members: the queen's room's (her figure, ball and barrier) and the fight's
// camera set (51): the hall seen from the west of the boy's end place.
std::vector<FixtureMember> st25aFixtures() {
    std::vector<FixtureMember> v = queenRoomFixtures();
    const float eye[3] = {-2500.0f, 0.0f, -600.0f}, at[3] = {1650.0f, 625.0f, 0.0f};
    v.push_back({"stage/st25a_fight.gcm", gcmWrite(gcmFixedView(eye, at)), 51});
    return v;
}

// The graveyard's enemies (first edition).
std::vector<FixtureMember> st18aFixtures() {
    return enemyRoomFixtures(false);
}

// The underground's gear (a barrel the boy carries) and its chain's link.
std::vector<FixtureMember> st19bFixtures() {
    return {
        {"object/sdf/test/barrel.w4n", w4nWrite(fixtureStretchedBox("barrel", 20, 20, 20, 0, 0, 0)), 1493},
        {"object/sdf/test/chain_link.w4n", w4nWrite(fixtureChainLink()), 1476}};
}

// The sluice room's turn bars, stick and barrel.
std::vector<FixtureMember> st06aMembers() {
    std::vector<FixtureMember> v = st05eMembers();
    for (FixtureMember& m : st05Members(fireRoomFixtures(), {1455})) v.push_back(std::move(m));
    v.push_back(st19bFixtures()[0]);
    return v;
}

// The chandelier hall's bomb barrel.
std::vector<FixtureMember> st07aMembers() {
    return st05Members(boxRoomFixtures(false), {74});
}

// The truck hall's cage.
std::vector<FixtureMember> st08aMembers() {
    return st05Members(fireRoomFixtures(), {1495});
}

// The water tower's bomb, turn bar and cage.
std::vector<FixtureMember> st10rMembers() {
    std::vector<FixtureMember> v = st07aMembers();
    for (FixtureMember& m : st05eMembers()) v.push_back(std::move(m));
    for (FixtureMember& m : st08aMembers()) v.push_back(std::move(m));
    return v;
}

// The spider test's spiders: the spider's skeleton and model.
std::vector<FixtureMember> spiderMembers() {
    std::vector<FixtureMember> v = {{"object/sdf/spider/model/spider.skb", skbWrite(spiderSkeleton(), 0), 0}};
    for (const FixtureMember& m : spiderRoomFixtures(false))
        if (m.name == "object/sdf/spider/model/spider.w4c") v.push_back(m);
    return v;
}

const std::vector<SampleStage> kStages = {
    // The warehouse of the chain: its three exit watchers over one floor, reaching the arrival at
    // the origin.
    {95,
     "STGONLYSAMPLE_ST13D",
     1459,
     {2791, 2792, 2793, 2821, 2822},
     {},
     {{400, 1300, -700, 700, 0, 0}, {-400, 400, -700, 700, 0, 0}},
     {2, 7, 8},
     {}},
    // The cage room of the chain: the generators and their shadows, the idol gate (animation 58)
    // and its subtitle, the cage's fall and scene, the introduction, the girl; floor at y -100 with
    // the cage patch (0x2000000) north-west of the cage and exit floor 2 along the south edge.
    {96,
     "STGONLYSAMPLE_ST13C",
     1460,
     {2823, 2825, 2826, 2827, 2828, 2829, 2830, 2876, 2880, 2881, 2882, 2883,
      2884, 2885, 2886, 2887, 2888, 2889, 2890, 2891, 2892, 2893, 2897, 2899},
     e3JailAnims(),
     {{-1000, 1000, -1000, 0, -100, 0},
      {-1000, -200, 0, 1000, -100, 0},
      {-200, 0, 0, 200, -100, 0x2000000},
      {-200, 0, 200, 1000, -100, 0},
      {0, 1000, 0, 1000, -100, 0},
      {-1000, 1000, -1200, -1000, -100, 2}},
     {2},
     {{"sound/YEB_ADPCM/event/08.int", 410}, {"sound/YEB_ADPCM/e3/e3_2.int", 330}},
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     false,
     nullptr,
     true},
    // The shadow hall of the chain (first edition): the idol, the generators and their shadows, the
    // ambush; the hall's floors (the lowered floor at y 995 with the girl's patch 0x1000000, the
    // idol's landing at y 528) and exit floor 2 along the south wall.
    {97,
     "STGONLYSAMPLE_ST01B",
     1461,
     {2900, 2911, 2921, 2922, 2923, 2924, 2925, 2926, 2927, 2928, 2929},
     {{143, "stage/st01b_sekizo.bga", 60},
      {145, "stage/st01b_chain.bga", 60},
      {146, "stage/st01b_ene.bga", 120},
      {147, "stage/st01b_floor.bga", 60}},
     {{-2000, -1000, -1800, 2000, 995, 0},
      {-1000, 0, -1800, -1000, 995, 0},
      {-1000, 0, -1000, 0, 995, 0x1000000},
      {-1000, 0, 0, 2000, 995, 0},
      {0, 600, -1800, 2000, 995, 0},
      {600, 2000, -1800, -1000, 995, 0},
      {600, 2000, 1000, 2000, 995, 0},
      {600, 2000, -1000, 1000, 528, 0},
      {-2000, 2000, -2000, -1800, 995, 2}},
     {2},
     {}, // its stream 21 ("event/09.int") is the idol test room's, on the disc already
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     false,
     nullptr,
     true},
    // The windmill of the chain: the bridge lever and the bridge (animation 309), the idol (307,
    // open at 151) on its landing at y -100 north-west, exit floor 2 along the south edge.
    {98,
     "STGONLYSAMPLE_ST09A",
     1461,
     {2947, 2949, 2951, 2956, 2958},
     {{27, "stage/e3_st09a_bridge.bga", 195},
      {30, "stage/tolv_elv.bga", 60},
      {31, "stage/tolv_sekizo.bga", 181}},
     {{-1000, 1000, -1000, 1000, 0, 0},
      {-1600, -1000, 1300, 2100, -100, 0},
      {-1000, 1000, -1200, -1000, 0, 2}},
     {2},
     {{"sound/YEB_ADPCM/event2/78.int", 470}}}, // and stream 21 as the idol test room's
    // The gate hall of the chain: its floor, the queen's figure, the gate's, the scene's and the
    // views' animations, the gate's voice.
    {99,
     "STGONLYSAMPLE_ST04A",
     1461,
     {2980, 2981, 2982, 2983, 2984, 2985, 2986, 2987, 2988, 2989, 2990, 2991, 2992, 2993, 2994, 2995, 2996, 2997},
     e3GateAnims(),
     {{-2000, 2000, -2000, 2000, 0, 0}},
     {},
     {{"sound/YEB_ADPCM/e3/e3_3.int", 523}},
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     false,
     queenRoomFixtures},
    // The developer test row "tolv": the lift (306), the idol (307), the introduction (308).
    {80,
     "STGNOCD_TOLV",
     1461,
     {3053, 3054, 3057, 3058, 3059},
     {{30, "stage/tolv_elv.bga", 420}, {31, "stage/tolv_sekizo.bga", 200}, {32, "stage/tolv_intro.bga", 60}},
     {{-1000, 1000, -1000, 1000, 0, 0}},
     {},
     {}},
    // The first castle room (floor at y 50): door 1's plate (0x4000000) and door 2's (0x3000000) in
    // the west, the ambush floor (0x2000000) in the east; the stair, the doors, the ambush, the birds.
    {7,
     "STGST00A",
     1461,
     {235, 236, 237, 238, 239, 250, 251, 253, 254, 255, 256, 257, 258, 261, 264},
     {{67, "stage/st00a_stair1.bga", 60},
      {68, "stage/st00a_stair2.bga", 60},
      {69, "stage/st00a_door1_up.bga", 60},
      {70, "stage/st00a_door1_down.bga", 60},
      {71, "stage/st00a_door2_up.bga", 60},
      {72, "stage/st00a_door2_down.bga", 60},
      {142, "stage/st00a_ene.bga", 60}},
     {{-1500, 1500, -500, 100, 50, 0},
      {-1500, -700, 100, 400, 50, 0},
      {-700, -400, 100, 400, 50, 0x4000000},
      {-400, 800, 100, 400, 50, 0},
      {800, 1100, 100, 400, 50, 0x2000000},
      {1100, 1500, 100, 400, 50, 0},
      {-1500, 1500, 400, 700, 50, 0},
      {-1500, -700, 700, 1000, 50, 0},
      {-700, -400, 700, 1000, 50, 0x3000000},
      {-400, 1500, 700, 1000, 50, 0},
      {-1500, 1500, 1000, 2500, 50, 0}},
     {},
     {{"sound/YEB_ADPCM/event/11.int", 500}},
     nullptr,
     true,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true,
     birdFixtures},
    // The waterfall hall (floor at y 0): plates 0x1000000 to 0x4000000 side by side from the west;
    // the door, the fence and gondola levers, the waterfall, the boxes, the ambush and the way.
    {22,
     "STGST02A",
     1461,
     {1490, 1491, 1492, 1493, 1497, 1505, 1506, 1508, 1509, 1510, 1511, 1513,
      1514, 1515, 1516, 1519, 1520, 1522, 1523, 1524, 1525, 1526, 1527, 1528},
     {{74, "stage/st02a_door_up.bga", 60},
      {75, "stage/st02a_door_down.bga", 60},
      {76, "stage/st02a_fence.bga", 60},
      {77, "stage/st02a_gondola.bga", 301},
      {78, "stage/st02a_turi.bga", 60},
      {79, "stage/st02a_sekizo.bga", 60},
      {321, "stage/st02a_waterfall.bga", 60}},
     {{-2500, 2500, -3000, 0, 0, 0},
      {-2500, -1500, 0, 300, 0, 0},
      {-1500, -1200, 0, 300, 0, 0x1000000},
      {-1200, -900, 0, 300, 0, 0x2000000},
      {-900, -600, 0, 300, 0, 0x3000000},
      {-600, -300, 0, 300, 0, 0x4000000},
      {-300, 2500, 0, 300, 0, 0},
      {-2500, 2500, 300, 3000, 0, 0}},
     {},
     {{"sound/YEB_ADPCM/event2/76.int", 520}, {"sound/YEB_ADPCM/event2/84.int", 540}},
     nullptr,
     true,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true},
    // The plaza (floor at y -250): the left plate (0x1000000) in the west, the right one
    // (0x2000000) in the east, the girl's path (0x3000000) and the ambush floor (0x4000000) in the
    // south; the switches, the boxes, the idol, the path, the ambush and the pull-up camera.
    {16,
     "STGST03T",
     1461,
     {760, 761, 762, 772, 773, 774, 775, 776, 777, 778, 785, 786, 793, 794, 795, 796, 798, 799, 803},
     {{295, "stage/st03t_plate_l.bga", 91},
      {296, "stage/st03t_plate_r.bga", 91},
      {297, "stage/st03t_fence_l_up.bga", 100},
      {298, "stage/st03t_fence_l_down.bga", 60},
      {299, "stage/st03t_fence_r_up.bga", 60},
      {300, "stage/st03t_fence_r_down.bga", 60},
      {61, "stage/st03t_sekizo.bga", 60},
      {62, "stage/st03t_ene.bga", 60}},
     {{-2000, 2000, -1500, 100, -250, 0},
      {-2000, -700, 100, 400, -250, 0},
      {-700, -400, 100, 400, -250, 0x1000000},
      {-400, 400, 100, 400, -250, 0},
      {400, 700, 100, 400, -250, 0x2000000},
      {700, 2000, 100, 400, -250, 0},
      {-2000, 2000, 400, 1200, -250, 0},
      {-2000, -700, 1200, 1500, -250, 0},
      {-700, -400, 1200, 1500, -250, 0x3000000},
      {-400, 400, 1200, 1500, -250, 0},
      {400, 700, 1200, 1500, -250, 0x4000000},
      {700, 2000, 1200, 1500, -250, 0},
      {-2000, 2000, 1500, 2500, -250, 0}},
     {},
     {},
     nullptr,
     true,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true},
    // The shadow hall: the idol's landing at y 528 over x 600..2,000, z -1,000..1,000; the lowered
    // floor at y 995 with the ambush's patches (0x1000000 at x -1,000..0, z -1,000..0, 0x2000000
    // north of it) and exit floors 1 to 4 along the south wall.
    {14,
     "STGST01B",
     1462,
     {726, 744, 745, 751, 752, 753, 754, 755},
     {{143, "stage/st01b_sekizo.bga", 60},
      {145, "stage/st01b_chain.bga", 60},
      {146, "stage/st01b_ene.bga", 120},
      {147, "stage/st01b_floor.bga", 60}},
     {{-2000, -1000, -1800, 2000, 995, 0},
      {-1000, 0, -1800, -1000, 995, 0},
      {-1000, 0, -1000, 0, 995, 0x1000000},
      {-1000, 0, 0, 800, 995, 0x2000000},
      {-1000, 0, 800, 2000, 995, 0},
      {0, 600, -1800, 2000, 995, 0},
      {600, 2000, -1800, -1000, 995, 0},
      {600, 2000, 1000, 2000, 995, 0},
      {600, 2000, -1000, 1000, 528, 0},
      {-2000, -1000, -2000, -1800, 995, 1},
      {-1000, 0, -2000, -1800, 995, 2},
      {0, 1000, -2000, -1800, 995, 3},
      {1000, 2000, -2000, -1800, 995, 4}},
     {},
     {{"sound/YEB_ADPCM/event2/70.int", 440}},
     "object/sdf/test/st01b_room",
     false,
     {0.0f, -500.0f, 3200.0f},
     {0.0f, 900.0f, 0.0f}},
    // The second left crest stage: the lift gates' floor at y -1,200 around the gates
    // (z -7,000..-3,000), with the two plates (0x1000000 west, 0x2000000 east) south of them.
    {20,
     "STGST04D",
     1488,
     {1084, 1087},
     {{200, "stage/st04d_door1_up.bga", 60},
      {201, "stage/st04d_door1_down.bga", 60},
      {202, "stage/st04d_door2_up.bga", 60},
      {203, "stage/st04d_door2_down.bga", 60}},
     {{-2000, 2000, -7000, -5400, -1200, 0},
      {-2000, -800, -5400, -5000, -1200, 0},
      {-800, -200, -5400, -5000, -1200, 0x1000000},
      {-200, 400, -5400, -5000, -1200, 0},
      {400, 1000, -5400, -5000, -1200, 0x2000000},
      {1000, 2000, -5400, -5000, -1200, 0},
      {-2000, 2000, -5000, -3000, -1200, 0}},
     {},
     {},
     "object/sdf/test/st04d_room",
     true,
     {0.0f, -2400.0f, -1800.0f},
     {0.0f, -1200.0f, -5200.0f}},
    // The left symmetry room: the floor at y -1,745 around the generators, with the girl's patch
    // (0x1000000) south of them; the idol's floor at y -2,150 (its animation 153 of 200 frames).
    {18,
     "STGST04B2",
     1477,
     {928, 929, 930, 942},
     {{153, "stage/st04b_153.bga", 200}},
     {{-2000, 2000, -5000, -3600, -1745, 0},
      {-2000, -800, -3600, -3200, -1745, 0},
      {-800, -200, -3600, -3200, -1745, 0x1000000},
      {-200, 2000, -3600, -3200, -1745, 0},
      {-2000, 2000, -3200, -1000, -1745, 0},
      {-11000, -9700, -600, 600, -2150, 0}},
     {},
     {},
     "object/sdf/test/st04b_room",
     false,
     {0.0f, -2600.0f, -600.0f},
     {0.0f, -1745.0f, -3400.0f}},
    // The left crest wing: a flat floor under each stage, its crests' and the sunbeam's voices
    // (tracks 26 to 30), the balls' (75); the cut-scene stage with the left inner gate's two
    // animations and its voice (31).
    {19,
     "STGST04C",
     1461,
     {974, 975, 976, 977, 988, 993, 995, 1016},
     st04lAnims({160, 198, 162, 175, 167, 176, 168, 169, 199, 177,
                 179, 184, 185, 186, 187, 188, 189, 190, 193, 194}),
     {{-2000, 2000, -2000, 2000, 0, 0}},
     {3},
     st13Tracks({{"sound/YEB_ADPCM/event/16.int", 440},
                 {"sound/YEB_ADPCM/event/17.int", 466},
                 {"sound/YEB_ADPCM/event/17a.int", 494},
                 {"sound/YEB_ADPCM/event/18.int", 523},
                 {"sound/YEB_ADPCM/event/18a.int", 554},
                 {"sound/YEB_ADPCM/event2/71.int", 587}}),
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true},
    {21,
     "STGST04E",
     1461,
     {1130, 1131, 1132, 1133, 1153},
     st04lAnims({165, 166, 167, 175, 170, 176, 177, 232}),
     {{-2000, 2000, -2000, 2000, 0, 0}},
     {7},
     {},
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true},
    {51,
     "STG04B4DEMO",
     1461,
     {2338, 2339},
     {{233, "stage/st04a_233.bga", 60}, {235, "stage/st04a_235.bga", 60}},
     {{-2000, 2000, -2000, 2000, 0, 0}},
     {4},
     st13Tracks({{"sound/YEB_ADPCM/event/19.int", 622}, {"sound/YEB_ADPCM/event/20.int", 659}}),
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true},
    // The right crest wing: a flat floor under CREST_R1, CREST_R2 and CREST_R3 and the cut-scene
    // stage with the right inner gate's two animations.
    // The right symmetry hall: its floor at y -2150 and the idol's animation of 200 frames.
    {27,
     "STGST05B",
     1461,
     {1193, 1199, 1200, 1201, 1205},
     st05bAnims(),
     {{9900, 11000, -600, 600, -2150, 0}},
     {},
     {}, // its stream 21 ("event/09.int") is the idol test room's, on the disc already
     nullptr,
     false,
     {10400.0f, -2450.0f, -900.0f},
     {10400.0f, -2150.0f, 0.0f},
     true},
    {28,
     "STGST05C",
     1461,
     {1243, 1244, 1249, 1255, 1268, 1274, 1216, 1226, 1231, 1232, 1251, 1252, 1271, 1275},
     st04rAnims({249, 251, 264, 256, 265, 257, 258, 281, 267, 180, 271,
                 272, 273, 274, 275, 276, 277, 278, 244, 268, 269}),
     {{-2000, 2000, -2000, 2000, 0, 0}},
     {8},
     {},
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true,
     st05cMembers},
    {29,
     "STGST05D",
     1461,
     {1290, 1291, 1348, 1303, 1308, 1309, 1310, 1346, 1349},
     st04rAnims({252, 253, 254, 258, 259, 284, 285, 260, 261, 262, 263,
                 264, 266, 265, 281, 267, 180, 278, 244, 282, 283}),
     {{-2000, 2000, -2000, 2000, 0, 0},
      {-1000, -850, -5900, -5460, -1773, 0},
      {-850, -550, -5830, -5530, -1773, 0x2000000},
      {-550, -400, -5900, -5460, -1773, 0}},
     {8},
     {},
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true,
     st05dMembers},
    {30,
     "STGST05E",
     1461,
     {1390, 1391, 1392, 1393, 1412, 1394, 1405, 1410, 1413},
     st04rAnims({254, 255, 256, 264, 259, 265, 278, 280, 234, 209, 210, 211, 282, 283, 244}),
     {{-2000, 2000, -2000, 2000, 0, 0}},
     {15},
     st13Tracks({{"sound/YEB_ADPCM/m08.int", 466}}),
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true,
     st05eMembers},
    {52,
     "STG05B4DEMO",
     1461,
     {2368, 2369},
     {{233, "stage/st04a_233.bga", 60}, {235, "stage/st04a_235.bga", 60}},
     {{-2000, 2000, -2000, 2000, 0, 0}},
     {6},
     {},
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true},
    // The castle gate's first visit: a flat floor under the hall, the torch stands (boxes), the
    // scenes' animations (the torches' scene and the queen's face animation waited at a frame 30
    // beyond their 60) and the torches' voice.
    {11,
     "STGST04A",
     1461,
     {494, 495, 496, 497, 498, 499, 500, 501, 536},
     st04aAnims(),
     {{-1500, 1500, -5000, 1000, 0, 0}},
     {},
     {{"sound/YEB_ADPCM/event2/74.int", 500}},
     nullptr,
     true,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true},
    // The birds' test room (the developer row "brel_bird"): three birds beside the boy's run on a
    // flat floor, the bird's model and skeleton, its feathers (405).
    {82,
     "STGNOCD_BREL_BIRD",
     1461,
     {3346, 3347, 3348},
     {},
     {{-2000, 2000, -2000, 2000, 0, 0}},
     {},
     {},
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     false,
     birdFixtures},
    // The test stage TEMP (first edition): a flat floor, the boy, two wall torches, the spider
    // test's marker and its looping animation (125).
    {62,
     "STGNOCD_TEMP",
     1461,
     {2580, 2581, 2582, 2583, 2584},
     {{125, st13Name("temp", 125), 60}},
     {{-2000, 2000, -2000, 2000, 0, 0}},
     {},
     {},
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true,
     spiderMembers},
    // The lift shaft (first edition): the lever, the lift's scripts, the idol and the queen's
    // sword on the idol's floor, the lift's floor far below it (world y down).
    {34,
     "STGST13A",
     1461,
     {1806, 1810, 1811, 1813, 1814, 1815, 1820, 1821},
     st13aAnims(),
     {{-4200, -3000, 1800, 3200, 3527, 0}, {-5600, -4300, 2000, 3400, -2800, 0}},
     {15},
     st13Tracks({{"sound/YEB_ADPCM/event2/69_1A.int", 300}, {"sound/YEB_ADPCM/event2/69_2B.int", 330}})},
    // The playable hall and the title: the door's lever and the door.
    {3, "STGST13B", 1461, {91, 92, 93, 94}, hallAnims(), {{-4000, 4000, -4000, 4000, 0, 0}}, {4}, {}},
    {2, "STGTITLE", 1461, {91, 92, 93, 94}, hallAnims(), {{-4000, 4000, -4000, 4000, 0, 0}}, {}, {}},
    // The hall's opening: its floor's script, three figures, the boy.
    {45,
     "STG13B4DEMO",
     1461,
     {2092, 2093, 2094, 2098, 2099, 2100},
     st13bAnims(true, false),
     {{-4000, 4000, -4000, 4000, 0, 0}},
     {4},
     st13Tracks({{"sound/YEB_ADPCM/event/02_2.int", 350}})},
    // The story's hall: the stone girl, the generators, the door and the lift with their levers,
    // the gates, the meeting's floor patch, the boss and its aftermath.
    {46,
     "STG13B4DEMO2",
     1461,
     {2150, 2157, 2158, 2159, 2160, 2161, 2165, 2166, 2167, 2168, 2169, 2170, 2171, 2181, 2183, 2185, 2188,
      2189},
     st13bAnims(false, true),
     {{-4000, 4000, -4000, 4000, 0, 0}, {1000, 1600, 1000, 1600, 0, 0x1000000}},
     {3},
     st13Tracks({{"sound/YEB_ADPCM/event/27.int", 360},
                 {"sound/YEB_ADPCM/event/29.int", 370},
                 {"sound/YEB_ADPCM/event/29a.int", 380},
                 {"sound/YEB_ADPCM/event/30.int", 390},
                 {"sound/YEB_ADPCM/event2/69_1B.int", 310},
                 {"sound/YEB_ADPCM/event2/69_2A.int", 320}})},
    // The bridge stage (floor at y -2,100): along the strip z 900..1,300 from the west the bridge's
    // head, the girl's floor (0x1000000), the boy's (0x2000000) and her second (0x4000000), then the
    // door's plate (0x3000000) below the door; the idol, the door, the bridge, the introduction, a
    // box; the introduction's and the idol's tracks.
    {6,
     "STGST17A",
     1461,
     {208, 210, 211, 215, 217, 220, 223},
     {{63, "stage/st17a_sekizo.bga", 200},
      {64, "stage/st17a_intro.bga", 120},
      {99, "stage/st17a_door_up.bga", 60},
      {100, "stage/st17a_door_down.bga", 60},
      {102, "stage/st17a_hasi2.bga", 60},
      {101, "stage/st17a_hasi.bga", 120}},
     {{-1000, 8000, -1000, 900, -2100, 0},
      {-1000, 3000, 900, 1300, -2100, 0},
      {3000, 3300, 900, 1300, -2100, 0x1000000},
      {3300, 3600, 900, 1300, -2100, 0x2000000},
      {3600, 3900, 900, 1300, -2100, 0x4000000},
      {3900, 6400, 900, 1300, -2100, 0},
      {6400, 6800, 900, 1300, -2100, 0x3000000},
      {6800, 8000, 900, 1300, -2100, 0},
      {-1000, 8000, 1300, 3000, -2100, 0}},
     {},
     st13Tracks({{"sound/YEB_ADPCM/m97.int", 640}}),
     nullptr,
     true,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true},
    // The pipe (floor at y 0): its check point and the thunder's track.
    {33,
     "STGST17B",
     1461,
     {1645},
     {},
     {{-2000, 2000, -2000, 2000, 0, 0}},
     {},
     st13Tracks({{"sound/YEB_ADPCM/event2/82.int", 660}}),
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true},
    // The graveyard (floor at y 0): in one strip from the west the left plate (0x1000000), the right
    // plate (0x2000000), the first wave's ground (0x3000000) and the second's (0x4000000); the
    // plates, the gate, the introduction, the waves, their generators with an enemy each and three
    // boxes.
    {13,
     "STGST18A",
     1461,
     {680, 682, 683, 684, 685, 686, 687, 688, 689, 690, 691,
      692, 693, 694, 700, 701, 703, 704, 705, 706, 708},
     {{91, "stage/st18a_switch_l.bga", 91},
      {92, "stage/st18a_switch_r.bga", 91},
      {93, "stage/st18a_door_up.bga", 60},
      {94, "stage/st18a_door_down.bga", 60},
      {288, "stage/st18a_intro.bga", 120}},
     {{-2000, 2000, -2000, 0, 0, 0},
      {-2000, -1200, 0, 300, 0, 0},
      {-1200, -900, 0, 300, 0, 0x1000000},
      {-900, -600, 0, 300, 0, 0},
      {-600, -300, 0, 300, 0, 0x2000000},
      {-300, 0, 0, 300, 0, 0},
      {0, 300, 0, 300, 0, 0x3000000},
      {300, 600, 0, 300, 0, 0},
      {600, 900, 0, 300, 0, 0x4000000},
      {900, 2000, 0, 300, 0, 0},
      {-2000, 2000, 300, 2000, 0, 0}},
     {},
     {},
     nullptr,
     true,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true,
     st18aFixtures},
    // The underground seen from st19a (floor at y 0): the grille's and the pipe's views.
    {24,
     "STGST19A",
     1461,
     {1690, 1692},
     {{108, "stage/st19a_ori.bga", 181}, {109, "stage/st19a_pipe.bga", 60}},
     {{-2000, 2000, -2000, 2000, 0, 0}},
     {},
     {},
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true},
    // The underground's machinery (floor at y 0): the gear train and its gear (a barrel), the pipe,
    // the grille and the chain with their levers.
    {32,
     "STGST19B",
     1461,
     {1706, 1707, 1708, 1709, 1711, 1727, 1728, 1729, 1730, 1734, 1735, 1737},
     {{105, "stage/st19a_haguruma1.bga", 60},
      {106, "stage/st19a_haguruma2.bga", 60},
      {107, "stage/st19a_haguruma_cam.bga", 120},
      {108, "stage/st19a_ori.bga", 181},
      {109, "stage/st19a_pipe.bga", 60},
      {110, "stage/st19a_chain.bga", 360}},
     {{-2000, 2000, -2000, 2000, 0, 0}},
     {},
     st13Tracks({{"sound/YEB_ADPCM/event2/66.int", 560},
                 {"sound/YEB_ADPCM/event2/67.int", 580},
                 {"sound/YEB_ADPCM/event2/68.int", 600},
                 {"sound/YEB_ADPCM/event2/73.int", 620}}),
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true,
     st19bFixtures},
    // The cage room (first edition; floor at y -100): the patch on the way to the cage
    // (0x2000000) south of it, the hand scene's excluded patch (0x1000000) in the east, the cage's
    // floor lowered (y -436) and hanging (y -5,725) where the girl is placed.
    {4,
     "STGST13C",
     1475,
     {100, 101, 102, 103, 104, 105, 106, 119, 120, 125, 126,
      127, 128, 130, 131, 132, 133, 134, 135, 136, 137, 138},
     st13cAnims(),
     {{-1500, 1500, -1500, 300, -100, 0},
      {-1500, -200, 300, 500, -100, 0},
      {-200, 200, 300, 500, -100, 0x2000000},
      {200, 1500, 300, 500, -100, 0},
      {-1500, 1500, 500, 1500, -100, 0},
      {-107, 93, -82, 118, -436, 0},
      {-107, 93, -82, 118, -5725, 0},
      {1500, 1800, -300, 300, -100, 0x1000000}},
     {},
     st13Tracks({{"sound/YEB_ADPCM/event/04.int", 420},
                 {"sound/YEB_ADPCM/event/05.int", 430},
                 {"sound/YEB_ADPCM/event/06.int", 450},
                 {"sound/YEB_ADPCM/event/07.int", 460}}),
     "object/sdf/test/st13c_room",
     false,
     {0.0f, -800.0f, 1800.0f},
     {0.0f, -200.0f, 0.0f},
     true,
     st13cMembers},
    // The gondola stage (first edition, floor at y 0): the exit's patch (0x2000000) by its row in
    // the east, the wave's (0x3000000) in the west; the levers, the lifts, the scripts.
    {25,
     "STGST20A",
     1461,
     {1755, 1756, 1757, 1760, 1765, 1766, 1767, 1768, 1769, 1770, 1774, 1775, 1778, 1779, 1780, 1781},
     {{113, st13Name("st20a", 113), 1001},
      {114, st13Name("st20a", 114), 120},
      {115, st13Name("st20a", 115), 60}},
     {{-3000, 3000, -3000, 1000, 0, 0},
      {-3000, -1600, 1000, 1600, 0, 0},
      {-1600, -1000, 1000, 1600, 0, 0x3000000},
      {-1000, 1000, 1000, 1600, 0, 0},
      {1000, 1600, 1000, 1600, 0, 0x2000000},
      {1600, 3000, 1000, 1600, 0, 0},
      {-3000, 3000, 1600, 3000, 0, 0}},
     {4},
     st13Tracks({{"sound/YEB_ADPCM/event2/61.int", 610},
                 {"sound/YEB_ADPCM/event2/62.int", 620},
                 {"sound/YEB_ADPCM/event2/63.int", 630}}),
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true},
    // The cliff (first edition, floor at y 148): the boy, the introduction's row (its thunder, track
    // 87, is the pipe's stream).
    {31,
     "STGST22A",
     1461,
     {1620, 1621, 1624},
     {{643, st13Name("st22a", 643), 240}, {644, st13Name("st22a", 644), 120}},
     {{-3000, 3000, -3000, 1000, 148, 0}},
     {},
     {},
     nullptr,
     false,
     {-808.0f, -300.0f, -2000.0f},
     {-808.0f, 148.0f, -1053.0f},
     true},
    // The jetty (first edition, floor at y -1,080): the boy, a queen's sword by him, the sword
    // scene's row and the barrier.
    {35,
     "STGST24A",
     1461,
     {1825, 1826, 1830, 1833, 1835},
     {{117, st13Name("st24a", 117), 60}, {119, st13Name("st24a", 119), 240}},
     {{0, 3000, -3000, 0, -1080, 0}},
     {},
     st13Tracks({{"sound/YEB_ADPCM/event/26.int", 260}}),
     nullptr,
     false,
     {1685.0f, -1500.0f, -2500.0f},
     {1685.0f, -1080.0f, -800.0f},
     true},
    // The castle entrance (first edition, floor at y 0): the wave's patch (0x1000000) in the
    // north-west, the leaves' patches (0x2000000 to 0x4000000) along the north; the boy, the girl,
    // the sword, a stick, a barrel, the torches, the levers, the idols, the rope, the barricade. The
    // idols' voice (track 21) is the idol room's stream, already on the disc.
    {10,
     "STGST47A",
     1461,
     {415, 416, 417, 419, 420, 421, 422, 423, 427, 428, 429, 430, 431, 432, 433, 434, 435, 436, 437, 438, 439,
      440, 441, 442, 444, 451, 452, 453, 460, 461, 462, 463, 464, 465, 466, 467, 468, 469, 470, 475, 476},
     st47aAnims(),
     {{-3000, 3000, -3000, 2000, 0, 0},
      {-3000, -2000, 2000, 2600, 0, 0x1000000},
      {-2000, -1000, 2000, 2600, 0, 0x2000000},
      {-1000, 0, 2000, 2600, 0, 0x3000000},
      {0, 1000, 2000, 2600, 0, 0x4000000},
      {1000, 3000, 2000, 2600, 0, 0},
      {-3000, 3000, 2600, 3000, 0, 0}},
     {},
     st13Tracks({{"sound/YEB_ADPCM/event2/58.int", 580}, {"sound/YEB_ADPCM/event2/59.int", 590}}),
     nullptr,
     false,
     {0.0f, -300.0f, -900.0f},
     {0.0f, 0.0f, 0.0f},
     true},
    // The queen's test stage (the developer row "brel_queen"): a flat floor, the queen, her barrier
    // and ball, two statues (wooden boxes), the queen's sword, six generators and two creatures; the
    // ball's shatter and the shelters' animations.
    {83,
     "STGNOCD_BREL_QUEEN",
     1461,
     {3103, 3104, 3105, 3106, 3107, 3108, 3109, 3110, 3112, 3113, 3114, 3115, 3116, 3117, 3118, 3119},
     {{379, "stage/queen_ball_break.bga", 30},
      {382, "stage/queen_aura_icon.bga", 30},
      {383, "stage/queen_aura_icon_boy.bga", 30},
      {384, "stage/queen_aura_sword.bga", 30},
      {385, "stage/queen_aura_sword_boy.bga", 30}},
     {{-3000, 3000, -3000, 3000, 0, 0}},
     {},
     {},
     nullptr,
     true,
     {0.0f, -900.0f, -1400.0f},
     {0.0f, -100.0f, 900.0f},
     false,
     queenRoomFixtures,
     true},
    // The queen's stage (first edition, floor at y 650): the queen with her barrier and ball, the
    // generators, her sword, the boy, the two statues (wooden boxes) and the scripts' rows; the
    // arrival's, the appearance's and the talk's patches in the west; the scenes' tracks.
    {37,
     "STGST25A",
     1461,
     {1867, 1868, 1869, 1870, 1871, 1872, 1873, 1874, 1875, 1876,
      1884, 1885, 1886, 1887, 1889, 1900, 1908, 1932, 1942, 1943},
     st25aAnims(),
     {{-3000, 3000, -3000, 3000, 650, 0},
      {-3000, -2000, -3000, 3000, 650, 0x1000000},
      {-2000, -1000, -3000, 3000, 650, 0x2000000},
      {-1000, 0, -3000, 3000, 650, 0x3000000}},
     {},
     st13Tracks({{"sound/YEB_ADPCM/event/32_1.int", 330},
                 {"sound/YEB_ADPCM/event/32_2.int", 350},
                 {"sound/YEB_ADPCM/event/32_3.int", 370},
                 {"sound/YEB_ADPCM/event/33.int", 390},
                 {"sound/YEB_ADPCM/event/38.int", 410}}),
     nullptr,
     true,
     {-500.0f, 0.0f, -1500.0f},
     {1650.0f, 625.0f, 0.0f},
     true,
     st25aFixtures,
     true},
    // The sluice room: a flat floor with a strip of patches on its far side (the gate's plate, the
    // box's mark, the girl's two zones, the statue's platform), its animations (the head's two of
    // 240 frames) and the sluice's and the shutter's voices.
    {23,
     "STGST06A",
     1461,
     {1572, 1573, 1574, 1575, 1576, 1577, 1578, 1579, 1581, 1582, 1583, 1592, 1593, 1594},
     [] {
         std::vector<SampleStageAnim> v =
             scriptStageAnims("st06a", {82, 83, 84, 85, 86, 88, 89, 90}, {{89, 240}, {90, 240}});
         v.push_back({205, st13Name("st04l", 205), 60});
         return v;
     }(),
     {{-2000, 2000, -2000, 2000, 0, 0},
      {-2000, -1600, 2000, 2400, 0, 0x1000000},
      {-1600, -1200, 2000, 2400, 0, 0x2000000},
      {-1200, -800, 2000, 2400, 0, 0x3000000},
      {-800, -400, 2000, 2400, 0, 0x4000000},
      {-400, 0, 2000, 2400, 0, 0xb000000},
      {0, 2000, 2000, 2400, 0, 0}},
     {3},
     st13Tracks({{"sound/YEB_ADPCM/event2/60.int", 610}, {"sound/YEB_ADPCM/event2/72.int", 620}}),
     nullptr,
     true,
     {0.0f, -1500.0f, -2600.0f},
     {0.0f, 0.0f, 0.0f},
     true,
     st06aMembers},
    // The chandelier hall: a flat floor with the chandelier's plate (0x1000000) and the girl's floor
    // (0x3000000) on its far side, a bomb barrel by the passage's marker, the generators' creatures,
    // its animations and the chandelier's and the passage's voices.
    {9,
     "STGST07A",
     1461,
     {352, 364, 365, 366, 367, 401, 402, 404},
     scriptStageAnims("st07a", {289, 290, 291, 293}, {{289, 400}, {290, 300}, {293, 200}}),
     {{-2000, 2000, -2000, 2000, 0, 0},
      {-2000, -1600, 2000, 2400, 0, 0x1000000},
      {-1600, -1200, 2000, 2400, 0, 0x3000000},
      {-1200, 2000, 2000, 2400, 0, 0}},
     {},
     st13Tracks({{"sound/YEB_ADPCM/event2/53.int", 630}, {"sound/YEB_ADPCM/event2/54.int", 640}}),
     nullptr,
     false,
     {0.0f, -1500.0f, -2600.0f},
     {0.0f, 0.0f, 0.0f},
     true,
     st07aMembers,
     true},
    // The truck hall: a flat floor with a strip of patches on its far side (the first wave's floor,
    // the girl's riding floor, the gate's plate, the second wave's floor), the two cages, the box,
    // the generators' creatures, its animations (the crane's both runs in 1,021 frames) and the
    // crane's two voices.
    {8,
     "STGST08A",
     1461,
     {291, 299, 300, 301, 305, 306, 330, 331, 337},
     scriptStageAnims("st08a", {301, 80, 81, 302, 303}, {{301, 1021}}),
     {{-2000, 2000, -2000, 2000, 0, 0},
      {-2000, -1200, 2000, 2400, 0, 0x1000000},
      {-1200, -400, 2000, 2400, 0, 0x3000000},
      {-400, 400, 2000, 2400, 0, 0},
      {400, 1200, 2000, 2400, 0, 0x5000000},
      {1200, 2000, 2000, 2400, 0, 0x4000000}},
     {},
     st13Tracks({{"sound/YEB_ADPCM/event2/51.int", 650}, {"sound/YEB_ADPCM/event2/52.int", 660}}),
     nullptr,
     true,
     {0.0f, -1500.0f, -2600.0f},
     {0.0f, 0.0f, 0.0f},
     true,
     st08aMembers,
     true},
    // The stone hall: a floor at y -72 with a strip of patches on its far side (the trigger box's
    // and the girl's wave floor, the girl's riding floor), the boxes, the levers, the chain, the
    // generators' creatures, its animations (the floor's two turns in 181 frames, the gondola's two
    // runs in 361) and the floor's, the gondola's and the chain's voices.
    {17,
     "STGST10L",
     1461,
     {847, 857, 858, 865, 873, 877, 878, 879, 881, 882, 883, 885},
     scriptStageAnims("st10l", {310, 311, 313, 314, 315}, {{310, 181}, {311, 361}, {313, 120}, {314, 200}, {315, 300}}),
     {{-2000, 2000, -2000, 2000, -72, 0},
      {-2000, -1200, 2000, 2400, -72, 0x1000000},
      {-1200, -400, 2000, 2400, -72, 0x3000000},
      {-400, 2000, 2000, 2400, -72, 0}},
     {},
     st13Tracks({{"sound/YEB_ADPCM/event2/77_1.int", 670},
                 {"sound/YEB_ADPCM/event2/77_2.int", 680},
                 {"sound/YEB_ADPCM/event2/79.int", 690},
                 {"sound/YEB_ADPCM/event2/81.int", 700}}),
     nullptr,
     true,
     {0.0f, -1500.0f, -2600.0f},
     {0.0f, 0.0f, 0.0f},
     true,
     nullptr,
     true},
    // The water tower: a flat floor with a strip of patches on its far side (the exit's floor by
    // the exit's marker, the girl's and the boy's wave floors), a bomb barrel by the tower's marker,
    // the wheel, the cage, the generator's creature, its animations (the fence's is the gondola
    // stage's row 115; the tower's fall in 330 frames) and the floor's, the cage's and the tower's
    // voices (the chain's, 86, is the stone hall's on the disc already).
    {26,
     "STGST10R",
     1461,
     {1425, 1431, 1459, 1461, 1463, 1464, 1465, 1467, 1470},
     [] {
         std::vector<SampleStageAnim> v =
             scriptStageAnims("st10r", {316, 317, 318, 319, 320}, {{319, 330}, {320, 200}});
         v.push_back({115, st13Name("st20a", 115), 60});
         return v;
     }(),
     {{-2000, 2000, -2000, 2000, 0, 0},
      {-2000, -1200, 2000, 2400, 0, 0x2000000},
      {-1200, -400, 2000, 2400, 0, 0x1000000},
      {-400, 400, 2000, 2400, 0, 0x3000000},
      {400, 2000, 2000, 2400, 0, 0}},
     {1},
     st13Tracks({{"sound/YEB_ADPCM/event2/64.int", 710},
                 {"sound/YEB_ADPCM/event2/65.int", 720},
                 {"sound/YEB_ADPCM/event2/80.int", 730}}),
     nullptr,
     false,
     {0.0f, -1500.0f, -2600.0f},
     {0.0f, 0.0f, 0.0f},
     true,
     st10rMembers,
     true},
};

// The ending's and the opening's stages (first edition): each one's pack with its block's rows, its
// animations (empty, 60 frames; stage 44's 138 long enough to start at 471) and the sample's floor; the beach
// also carries the test entries' wave rows and cycle, and the last scene's patches (0x1000000)
// 2,000 to 2,600 east and west of the boy; the ending's and the sea's tracks ride on the first stage and the
// beach.
struct EndSample {
    int stage;
    const char* pack;
    const char* base;
    std::vector<int> rows, anims;
};
// The opening's scene motions that the common pack lacks, copies of the stand in each stage's pack
// (the stage's own motions, dropped with it): the boy's and the figures' of the title stage, the
// three opening stages and the memory stage.
std::vector<FixtureMember> opMotions(std::initializer_list<std::pair<int, int>> ranges) {
    const std::vector<HumanoidMember> common = humanoidMembers(false);
    std::vector<FixtureMember> v;
    for (const auto& [first, last] : ranges)
        for (int id = first; id <= last; id++) {
            bool has = false;
            for (const HumanoidMember& m : common) has = has || m.id == id;
            if (has) continue;
            char mob[64];
            std::snprintf(mob, sizeof mob, "object/sdf/demo/motion/mot%04d.mob", id);
            v.push_back({mob, humanoidMob(HM_STAND), uint32_t(id)});
        }
    return v;
}
std::vector<FixtureMember> logoMotions() {
    return opMotions({{264, 269}, {955, 960}, {977, 982}, {1000, 1005}, {1023, 1043}});
}
std::vector<FixtureMember> op2Motions() {
    return opMotions({{270, 273}, {961, 964}, {983, 986}, {1006, 1009}});
}
std::vector<FixtureMember> op24aMotions() {
    return opMotions({{274, 278}, {965, 969}, {987, 991}, {1010, 1013}});
}
std::vector<FixtureMember> op13aMotions() {
    return opMotions({{279, 282}, {970, 972}, {992, 994}, {1014, 1018}});
}
std::vector<FixtureMember> dejaMotions() {
    return opMotions({{299, 308}, {697, 698}, {943, 944}});
}
// The ending's scene motions that the common packs lack, in its stages' packs.
std::vector<FixtureMember> end47Motions() {
    return opMotions({{449, 450}, {788, 796}, {802, 803}});
}
std::vector<FixtureMember> end55Motions() {
    return opMotions({{444, 448}, {797, 801}});
}
std::vector<FixtureMember> end44Motions() {
    return opMotions({{451, 451}, {804, 804}});
}
std::vector<FixtureMember> end36Motions() {
    return opMotions({{452, 458}, {805, 809}});
}
std::vector<FixtureMember> end57Motions() {
    return opMotions({{459, 459}});
}
std::vector<FixtureMember> end60Motions() {
    return opMotions({{651, 651}});
}
std::vector<FixtureMember> end39Motions() {
    return opMotions({{464, 472}, {811, 814}});
}

// A cut-scene animation's frames: 60, longer where a frame of its is named.
int cutSceneFrames(int id) {
    for (const auto& [named, frames] : {std::pair{138, 600}, {461, 400}, {459, 1400}, {506, 180}})
        if (id == named) return frames;
    return 60;
}

std::vector<SampleStage> endDemoStages() {
    // clang-format off
    const EndSample kEnd[] = {
        {47, "STG13B4DEMO3", "13b4demo3", {2192, 2193, 2194, 2197, 2198, 2200, 2201, 2202, 2203, 2204, 2205, 2206, 2207, 2209, 2219},
         {724, 21, 30, 700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 46, 722, 723}},
        {55, "STG25A4DEMO", "25a4demo", {2389, 2390, 2391, 2392, 2394, 2395, 2396, 2397, 2398, 2399, 2400, 2401},
         {443, 711, 445, 446, 447, 448, 449, 710, 712, 713, 714, 715, 716}},
        {48, "STG13C4DEMO", "13c4demo", {2260, 2261, 2262, 2263, 2265}, {717}},
        {54, "STG17A4DEMO", "17a4demo", {2382, 2383, 2384, 2385, 2387}, {718}},
        {53, "STG07A4DEMO", "07a4demo", {2370, 2371, 2372, 2373, 2380}, {719}},
        {44, "STG13A4DEMO2", "13a4demo2", {2070, 2071, 2072, 2073, 2077, 2081}, {725, 138}},
        {50, "STG04A4DEMO", "04a4demo", {2300, 2301, 2302, 2303, 2304, 2307}, {720, 721, 37}},
        {36, "STGST24B", "st24b", {1842, 1843, 1844, 1845, 1847, 1848, 1849, 1850, 1851, 1852, 1853, 1854, 1855},
         {726, 727, 728, 729, 730, 731, 732, 38, 39, 40, 41, 42, 43, 44, 47, 48}},
        {56, "STG26B4DEMO", "26b4demo", {2410, 2411, 2412, 2413, 2416}, {733}},
        {49, "STG03T4DEMO", "03t4demo", {2281, 2282, 2283, 2284, 2285}, {734, 735}},
        {57, "STG26B4DEMO2", "26b4demo2", {2426, 2427, 2428, 2429, 2430}, {736, 737}},
        {59, "STGSTAFF1", "staff1", {2441, 2442, 2443, 2444, 2445, 2446, 2447, 2448, 2449, 2450, 2451, 2452, 2453},
         {25, 21, 28, 29, 31, 33, 482, 483, 485, 486, 487, 488, 489, 490, 491, 492, 494, 27}},
        {60, "STGSTAFF2", "staff2", {2490, 2491, 2492, 2493, 2494, 2495, 2496, 2497, 2498, 2499, 2504},
         {53, 58, 513, 515, 516, 524, 525, 526, 527, 529, 55}},
        {39, "STGST27A", "st27a", {1960, 1961, 1962, 1966, 1969, 1970, 1971, 1972, 1973, 1974, 1977, 1982, 1983},
         {742, 743, 744, 745, 746, 747, 748, 749, 750}},
        {61, "STGEND", "end", {2545, 2546, 2548}, {}},
        // The opening's: the title stage, the three opening stages, the memory stage.
        {1, "STGLOGO", "logo", {46, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60},
         {451, 452, 453, 454, 455, 456, 457, 459}},
        {41, "STGOP2", "op2", {2000, 2001, 2003, 2004, 2005, 2007, 2008, 2010, 2011, 2012, 2013},
         {460, 461, 462, 463, 4, 5, 6}},
        {42, "STG24A4DEMO", "24a4demo", {2020, 2021, 2026, 2027, 2028, 2031, 2032, 2033, 2034, 2035, 2036, 2037},
         {117, 464, 465, 466, 467, 468, 7, 8, 9, 10}},
        {43, "STG13A4DEMO", "13a4demo", {2040, 2041, 2052, 2053, 2054, 2059, 2060, 2061, 2062, 2063, 2064, 2065},
         {141, 137, 469, 470, 471, 472, 473, 11, 12, 13, 14, 15}},
        {40, "STGDEJA", "deja", {2228, 2229, 2232, 2233, 2234, 2235, 2236, 2237, 2238, 2239, 2240, 2241, 2242, 2243},
         {53, 496, 497, 498, 499, 500, 501, 502, 503, 504, 505, 506, 507, 508, 509, 510, 511}},
    };
    // clang-format on
    std::vector<SampleStage> v;
    for (const EndSample& e : kEnd) {
        SampleStage st{e.stage, e.pack, 1461, e.rows, {}, {{-3000, 3000, -3000, 3000, 0, 0}}, {}, {}};
        // Longer where a frame of theirs is named: 138 from 471, 461 at 340, 459 to 1,351 and
        // beyond, 506 at 125.
        for (int id : e.anims) st.anims.push_back({id, st13Name(e.base, id), cutSceneFrames(id)});
        st.firstOnly = true;
        if (e.stage == 47) st.tracks = st13Tracks({{"sound/YEB_ADPCM/event/39.int", 460}});
        if (e.stage == 1)
            st.tracks =
                st13Tracks({{"sound/YEB_ADPCM/event/01.int", 510}, {"sound/YEB_ADPCM/event2/50.int", 500}});
        if (e.stage == 41)
            st.tracks = st13Tracks(
                {{"sound/YEB_ADPCM/event/02_1a.int", 520}, {"sound/YEB_ADPCM/event/02_1d.int", 530}});
        if (e.stage == 42) st.tracks = st13Tracks({{"sound/YEB_ADPCM/event/02_1b.int", 540}});
        using Members = std::vector<FixtureMember> (*)();
        for (const auto& [stage, members] :
             {std::pair<int, Members>{1, logoMotions}, std::pair<int, Members>{41, op2Motions},
              std::pair<int, Members>{42, op24aMotions}, std::pair<int, Members>{43, op13aMotions},
              std::pair<int, Members>{40, dejaMotions}, std::pair<int, Members>{47, end47Motions},
              std::pair<int, Members>{55, end55Motions}, std::pair<int, Members>{44, end44Motions},
              std::pair<int, Members>{36, end36Motions}, std::pair<int, Members>{57, end57Motions},
              std::pair<int, Members>{60, end60Motions}, std::pair<int, Members>{39, end39Motions}})
            if (e.stage == stage) st.members = members;
        // The chandelier hall's idol on the cut-scene stage.
        if (e.stage == 53) st.anims.push_back({293, st13Name("st07a", 293), 200});
        if (e.stage == 43) st.tracks = st13Tracks({{"sound/YEB_ADPCM/event/02_1c.int", 550}});
        if (e.stage == 40) st.tracks = st13Tracks({{"sound/YEB_ADPCM/event/03.int", 560}});
        if (e.stage == 39) {
            for (int id = 156; id <= 159; id++) st.anims.push_back({id, st13Name("st27a", id), 90});
            st.floors = {{-3000, -2600, -3000, 3000, 0, 0},
                         {-2600, -2000, -3000, 3000, 0, 0x1000000},
                         {-2000, 2000, -3000, 3000, 0, 0},
                         {2000, 2600, -3000, 3000, 0, 0x1000000},
                         {2600, 3000, -3000, 3000, 0, 0}};
            st.tracks = st13Tracks({{"sound/YEB_ADPCM/event2/83.int", 880}});
        }
        v.push_back(std::move(st));
    }
    return v;
}

// The models a stage's rows place beyond the characters and its floor, from the fire room's
// fixtures: the queen's sword and her cloth's link (the lift shaft, the queen's stages).
const std::vector<std::pair<int, std::vector<uint32_t>>> kStageModels = {
    {34, {1457, 9}}, {83, {1457, 9}}, {37, {1457, 9}}};

constexpr uint32_t kModelChainLink = 1476, kModelBox = 1490, kModelBoxFloat = 50;

std::string floorName(int model) {
    return model == 1459 ? "sample_warehouse" : model == 1460 ? "sample_jail" : "sample_flat";
}

// A castle stage's floor: a thin box per patch in one model, and the patches' collision.
void addRoomFloor(const SampleStage& st, std::vector<FixtureMember>& fx) {
    W4nModelSpec room;
    for (size_t i = 0; i < st.floors.size(); i++) {
        const SampleFloor& f = st.floors[i];
        W4nModelSpec box = fixtureSlab("script_stage_floor" + std::to_string(i), f.x0, f.x1, f.z0, f.z1, f.y);
        if (i == 0)
            room = box;
        else
            room.object.push_back(box.object[0]);
    }
    ClRoom cl;
    for (const SampleFloor& f : st.floors) addFloorPatch(cl, f);
    const std::string base = st.room;
    fx.push_back({base + ".w4n", w4nWrite(room), uint32_t(st.floorModel)});
    fx.push_back({base + ".cl", clWrite(cl), uint32_t(st.floorModel)});
}

// A castle stage's cast: the chain link, the enemies and the spiders.
void addRoomCast(bool later, std::vector<FixtureMember>& fx) {
    fx.push_back({"object/sdf/test/chain_link.w4n", w4nWrite(fixtureChainLink()), kModelChainLink});
    for (const FixtureMember& m : enemyRoomFixtures(later)) fx.push_back(m);
    fx.push_back({"object/sdf/spider/model/spider.skb", skbWrite(spiderSkeleton(), 0), 0});
    for (const FixtureMember& m : spiderRoomFixtures(later))
        if (m.name == "object/sdf/spider/model/spider.w4c") fx.push_back(m);
}

// The wooden box's model and collisions.
void addBox(std::vector<FixtureMember>& fx) {
    for (FixtureMember& m : collisRoomObjectFixtures())
        if (m.label == kModelBox || m.label == kModelBoxFloat) fx.push_back(std::move(m));
}

} // namespace

const std::vector<SampleStage>& sampleStages() {
    static const std::vector<SampleStage> all = [] {
        std::vector<SampleStage> v = kStages;
        for (SampleStage& st : endDemoStages()) v.push_back(std::move(st));
        return v;
    }();
    return all;
}

void sampleStagesBuild(std::vector<ArchiveMember>& archive, bool later) {
    for (const SampleStage& st : sampleStages()) {
        // The castle stages' rows are the first edition's.
        if ((st.room || st.firstOnly) && later) continue;
        std::vector<FixtureMember> fx = collisRoomFixtures();
        if (st.room) addRoomCast(later, fx);
        if (st.enemies && !st.room)
            for (const FixtureMember& m : enemyRoomFixtures(later)) fx.push_back(m);
        if (st.box) addBox(fx);
        for (const auto& [stage, labels] : kStageModels)
            if (stage == st.stage)
                for (FixtureMember& m : fireRoomFixtures())
                    if (std::find(labels.begin(), labels.end(), m.label) != labels.end())
                        fx.push_back(std::move(m));
        if (st.room) {
            addRoomFloor(st, fx);
        } else if (st.floorModel) {
            ClRoom cl;
            const SampleFloor& f0 = st.floors.front();
            for (const SampleFloor& f : st.floors) addFloorPatch(cl, f);
            const std::string n = "object/sdf/test/" + floorName(st.floorModel);
            fx.push_back({n + ".w4n",
                          w4nWrite(fixtureSlab(floorName(st.floorModel), f0.x0, f0.x1, f0.z0, f0.z1, f0.y)),
                          uint32_t(st.floorModel)});
            fx.push_back({n + ".cl", clWrite(cl), uint32_t(st.floorModel)});
        }
        if (st.members)
            for (const FixtureMember& m : st.members()) fx.push_back(m);
        std::vector<PackMember> pack;
        for (const FixtureMember& m : fx) pack.push_back({m.name, m.data, m.label, 0, uint32_t(pack.size())});
        // The humanoid's skeleton under the boy's and the girl's skeleton names.
        pack.push_back({"object/sdf/boy/model/boymodel.skb", humanoidSkb(), 0, 0, uint32_t(pack.size())});
        pack.push_back(
            {"object/sdf/girl/model/girlmodel.skb", humanoidSkb(true), 2, 0, uint32_t(pack.size())});
        for (const SampleStageAnim& a : st.anims) {
            // The castle stages' animations name their object by the member's full name.
            const std::string base = st.room ? a.file : std::filesystem::path(a.file).stem().string();
            pack.push_back({a.file, bgaWrite(bgaHeldNull(a.group, float(a.frames), base.c_str())), 0, 0,
                            uint32_t(pack.size())});
        }
        pack.push_back({st.room ? "stage/script_stage.gcm" : "stage/default.gcm",
                        gcmWrite(gcmFixedView(st.eye, st.at)), uint32_t(kGcmSetDefault), 0,
                        uint32_t(pack.size())});
        archive.push_back({std::string(st.pack) + ".DF", packWriteDF(pack)});
        for (const SampleTrack& t : st.tracks)
            archive.push_back({std::filesystem::path(t.name).filename().string(), sndDiscToneStream(t.hz)});
    }
}
