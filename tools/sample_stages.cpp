// The sample disc's scripted stages (sample_stages.hpp). Rows are appended per stage; each
// stage's pack carries the collision test room's characters, its floor, its animations and the
// default view.
#include "tools/sample_stages.hpp"

#include "tools/bga_write.hpp"
#include "tools/bird_room.hpp"
#include "tools/cl_write.hpp"
#include "tools/gcm_write.hpp"
#include "tools/model_fixtures.hpp"
#include "tools/motion_gen.hpp"
#include "tools/pack_write.hpp"
#include "tools/snd_disc.hpp"
#include "tools/w4n_write.hpp"

#include <filesystem>

namespace {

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
     birdFixtures},
};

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
        if (st.members)
            for (const FixtureMember& m : st.members()) fx.push_back(m);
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
