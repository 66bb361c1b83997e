// The sample disc's scripted stages (sample_stages.hpp). Rows are appended per stage; each
// stage's pack carries the collision test room's characters, its floor, its animations and the
// default view.
#include "tools/sample_stages.hpp"

#include "tools/bga_write.hpp"
#include "tools/cl_write.hpp"
#include "tools/gcm_write.hpp"
#include "tools/model_fixtures.hpp"
#include "tools/motion_gen.hpp"
#include "tools/pack_write.hpp"
#include "tools/snd_disc.hpp"
#include "tools/w4n_write.hpp"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <utility>

namespace {

// "stage/<stage>_<id>.bga" (the animation table's member names of the lift shaft and the hall),
// kept for the table's life.
const char* st13Name(const char* stage, int id) {
    static std::deque<std::string> names;
    names.push_back("stage/" + std::string(stage) + "_" + std::to_string(id) + ".bga");
    return names.back().c_str();
}

// The shaft's four animations (their rows' groups are their ids).
std::vector<SampleStageAnim> st13aAnims() {
    std::vector<SampleStageAnim> v;
    for (const auto& [id, frames] : {std::pair{138, 900}, {139, 60}, {140, 60}, {141, 200}})
        v.push_back({id, st13Name("st13a", id), frames});
    return v;
}

// The hall's props (groups 600 + id), the lift's long enough for its ride down (to 450), and
// the scenes of the opening or the story (groups their ids).
std::vector<SampleStageAnim> st13bAnims(bool opening, bool story) {
    std::vector<SampleStageAnim> v;
    for (int id : {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 36})
        v.push_back({600 + id, st13Name("st13b", id), id == 35 ? 460 : id == 36 ? 120 : 60});
    for (int id = 474; opening && id <= 495; id++)
        v.push_back({id, st13Name("st13b", id), id == 481 ? 230 : id == 495 ? 180 : 60});
    for (int id = 645; story && id <= 649; id++) v.push_back({id, st13Name("st13b", id), 60});
    return v;
}

std::vector<SampleTrack> st13Tracks(std::initializer_list<std::pair<const char*, double>> l) {
    std::vector<SampleTrack> v;
    for (const auto& [n, hz] : l) v.push_back({n, hz});
    return v;
}

const std::vector<SampleStage> kStages = {
    // The warehouse of the chain: its three exit watchers over one floor.
    {95,
     "STGONLYSAMPLE_ST13D",
     1459,
     {2791, 2792, 2793, 2822, 2824},
     {},
     {{400, 1300, -700, 700, 0, 0}},
     {2, 7, 8},
     {}},
    // The cage room of the chain: the idol gate (animation 58) and its subtitle, the girl.
    {96,
     "STGONLYSAMPLE_ST13C",
     1460,
     {2827, 2828, 2897, 2898, 2899},
     {{26, "stage/e3_st13c_gate.bga", 200}},
     {{-1000, 1000, -1000, 1000, -100, 0}},
     {},
     {{"sound/YEB_ADPCM/event/08.int", 410}}},
    // The windmill of the chain: the bridge lever and the bridge (animation 309).
    {98,
     "STGONLYSAMPLE_ST09A",
     1461,
     {2947, 2951, 2956, 2958},
     {{27, "stage/e3_st09a_bridge.bga", 195}},
     {{-1000, 1000, -1000, 1000, 0, 0}},
     {},
     {{"sound/YEB_ADPCM/event2/78.int", 470}}},
    // The gate hall of the chain: the ball view's two animations (238, 240).
    {99,
     "STGONLYSAMPLE_ST04A",
     0,
     {2990},
     {{28, "stage/e3_st04a_ball_a.bga", 60}, {29, "stage/e3_st04a_ball_b.bga", 60}},
     {},
     {},
     {}},
    // The developer test row "tolv": the lift (306), the idol (307), the introduction (308).
    {80,
     "STGNOCD_TOLV",
     1461,
     {3053, 3054, 3057, 3058, 3059},
     {{30, "stage/tolv_elv.bga", 420}, {31, "stage/tolv_sekizo.bga", 200}, {32, "stage/tolv_intro.bga", 60}},
     {{-1000, 1000, -1000, 1000, 0, 0}},
     {},
     {}},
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
    {3, "STGST13B", 1461, {93, 94}, st13bAnims(false, false), {{-4000, 4000, -4000, 4000, 0, 0}}, {}, {}},
    {2, "STGTITLE", 1461, {93, 94}, st13bAnims(false, false), {{-4000, 4000, -4000, 4000, 0, 0}}, {}, {}},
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
};

// The models a stage's rows place beyond the characters and its floor, from the fire room's
// fixtures: the lift shaft's queen's sword and her cloth's link.
const std::vector<std::pair<int, std::vector<uint32_t>>> kStageModels = {{34, {1457, 9}}};

// The view of a stage without a view of its own (as the other sample stages').
constexpr float kEye[3] = {0.0f, -300.0f, -900.0f}, kAt[3] = {0.0f, 0.0f, 0.0f};

std::string floorName(int model) {
    return model == 1459 ? "sample_warehouse" : model == 1460 ? "sample_jail" : "sample_flat";
}

} // namespace

const std::vector<SampleStage>& sampleStages() {
    return kStages;
}

void sampleStagesBuild(std::vector<ArchiveMember>& archive) {
    for (const SampleStage& st : kStages) {
        std::vector<FixtureMember> fx = collisRoomFixtures();
        for (const auto& [stage, labels] : kStageModels)
            if (stage == st.stage)
                for (FixtureMember& m : fireRoomFixtures())
                    if (std::find(labels.begin(), labels.end(), m.label) != labels.end())
                        fx.push_back(std::move(m));
        if (st.floorModel) {
            ClRoom cl;
            const SampleFloor& f0 = st.floors.front();
            for (const SampleFloor& f : st.floors) clAddFlat(cl, f.x0, f.z0, f.x1, f.z1, f.y, f.attrib);
            const std::string n = "object/sdf/test/" + floorName(st.floorModel);
            fx.push_back({n + ".w4n",
                          w4nWrite(fixtureSlab(floorName(st.floorModel), f0.x0, f0.x1, f0.z0, f0.z1, f0.y)),
                          uint32_t(st.floorModel)});
            fx.push_back({n + ".cl", clWrite(cl), uint32_t(st.floorModel)});
        }
        std::vector<PackMember> pack;
        for (const FixtureMember& m : fx) pack.push_back({m.name, m.data, m.label, 0, uint32_t(pack.size())});
        // The humanoid's skeleton under the boy's and the girl's skeleton names.
        pack.push_back({"object/sdf/boy/model/boymodel.skb", humanoidSkb(), 0, 0, uint32_t(pack.size())});
        pack.push_back(
            {"object/sdf/girl/model/girlmodel.skb", humanoidSkb(true), 2, 0, uint32_t(pack.size())});
        for (const SampleStageAnim& a : st.anims) {
            const std::string base = std::filesystem::path(a.file).stem().string();
            pack.push_back({a.file, bgaWrite(bgaHeldNull(a.group, float(a.frames), base.c_str())), 0, 0,
                            uint32_t(pack.size())});
        }
        pack.push_back({"stage/default.gcm", gcmWrite(gcmFixedView(kEye, kAt)), uint32_t(kGcmSetDefault), 0,
                        uint32_t(pack.size())});
        archive.push_back({std::string(st.pack) + ".DF", packWriteDF(pack)});
        for (const SampleTrack& t : st.tracks)
            archive.push_back({std::filesystem::path(t.name).filename().string(), sndDiscToneStream(t.hz)});
    }
}
