#include "tools/disc_layout.hpp"
#include "tools/movie_write.hpp"

#include "tools/archive_write.hpp"
#include "tools/font_image.hpp"
#include "tools/menu_art.hpp"
#include "tools/jim_write.hpp"
#include "tools/model_fixtures.hpp"
#include "tools/motion_gen.hpp"
#include "tools/box_room.hpp"
#include "tools/collis_objects.hpp"
#include "tools/enemy_room.hpp"
#include "tools/spider_room.hpp"
#include "tools/sample_stages.hpp"
#include "tools/stage_packs.hpp"
#include "tools/cl_rooms.hpp"
#include "tools/cl_write.hpp"
#include "tools/pack_write.hpp"
#include "tools/snd_disc.hpp"
#include "tools/pef_write.hpp"
#include "tools/gcm_write.hpp"
#include "tools/kx2_write.hpp"
#include "tools/ssb_write.hpp"
#include "tools/bga_write.hpp"
#include "tools/bird_room.hpp"
#include "tools/svd_write.hpp"
#include "tools/smb_write.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <utility>

namespace fs = std::filesystem;

namespace {

bool writeFile(const fs::path& p, const std::string& bytes) {
    std::error_code ec;
    // An earlier builder wrote the program directory's name as a file.
    if (fs::is_regular_file(p.parent_path(), ec)) fs::remove(p.parent_path(), ec);
    fs::create_directories(p.parent_path(), ec);
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(f);
}

// Small deterministic filler: a member's bytes, distinct per name.
std::string filler(const std::string& tag, size_t n) {
    std::string s(n, '\0');
    uint32_t x = 2166136261u;
    for (char c : tag) x = (x ^ uint8_t(c)) * 16777619u;
    for (size_t i = 0; i < n; i++) {
        x = x * 1103515245u + 12345u;
        s[i] = char('a' + (x >> 16) % 26);
    }
    return s;
}

// Captions of the sample subtitle files.
std::vector<std::string> sampleCaptions(const std::string& prefix) {
    std::vector<std::string> v;
    for (int i = 0; i < kSampleSubtitles; i++) v.push_back(prefix + "SUBTITLE " + std::to_string(i));
    return v;
}

// The humanoid's skeleton under the boy's and the girl's skeleton names.
std::vector<FixtureMember> humanoidSkeletons() {
    return {{"object/sdf/boy/model/boymodel.skb", humanoidSkb(), 0},
            {"object/sdf/girl/model/girlmodel.skb", humanoidSkb(true), 2}};
}

std::vector<PackMember> fixturePack(const std::vector<FixtureMember>& fx) {
    std::vector<PackMember> v;
    for (const FixtureMember& m : fx) v.push_back({m.name, m.data, m.label, 0, uint32_t(v.size())});
    for (const FixtureMember& m : humanoidSkeletons())
        v.push_back({m.name, m.data, m.label, 0, uint32_t(v.size())});
    return v;
}

// The common motion pack: the humanoid's motions under their motion ids.
std::vector<PackMember> motionPack(bool later) {
    std::vector<PackMember> v;
    for (const HumanoidMember& m : humanoidMembers(later))
        v.push_back({m.name, humanoidMob(m.motion, m.hipsForward), uint32_t(m.id), 0, uint32_t(v.size())});
    // The boxes' topple and landing.
    v.push_back(
        {"object/sdf/obj_com01/motion/mot1116.mob", boxToppleMob(), kMotionBoxTopple, 0, uint32_t(v.size())});
    v.push_back({"object/sdf/obj_com01/motion/mot1117.mob", boxLandingMob(), 1117, 0, uint32_t(v.size())});
    // The enemies' motions.
    for (PackMember& m : enemyMotionMembers(later)) {
        m.num = uint32_t(v.size());
        v.push_back(m);
    }
    // The birds' motions.
    for (PackMember& m : birdMotionMembers(later)) {
        m.num = uint32_t(v.size());
        v.push_back(m);
    }
    return v;
}

} // namespace

std::vector<PackMember> titleStageMembers(bool later) {
    const int motion = later ? kTitleStageMotionLater : kTitleStageMotion;
    char mob[64];
    std::snprintf(mob, sizeof mob, "object/sdf/demo/motion/mot%04d.mob", motion);
    return {
        {"stage/e3_title.svd", svdWrite(svdSampleCommon()), 0, 0, 0},
        {"stage/e3_title.gcm", gcmWrite(gcmSampleTitle()), kGcmSetTitle, 0, 0},
        {mob, humanoidMob(HM_STAND), uint32_t(motion), 0, 0},
        {"stage/e3_title.bga", bgaWrite(bgaTitle()), 0, 0, 0},
    };
}

namespace {

// The second common motion pack (the ending's stages with the boy and the girl, the queen's): the
// common pack's motions but the box's topple (the swap test's probe), and one motion of its own.
std::vector<PackMember> motionPack2(bool later) {
    const int id = later ? kMotion2Later : kMotion2;
    char mob[64];
    std::snprintf(mob, sizeof mob, "object/sdf/demo/motion/mot%04d.mob", id);
    std::vector<PackMember> v;
    for (PackMember& m : motionPack(later))
        if (m.label != kMotionBoxTopple) {
            m.num = uint32_t(v.size());
            v.push_back(std::move(m));
        }
    v.push_back({mob, humanoidMob(HM_WALK), uint32_t(id), 0, uint32_t(v.size())});
    return v;
}

// 2: the stage pack carries every sample model, 1: the second room's set, 0: none.
int fixtureStage(const std::string& pack) {
    if (pack == "STGONLYSAMPLE_E3_TITLE" || pack == "STGONLYSAMPLE_WARNING") return 2;
    return pack == "STGONLYSAMPLE_ST13B" ? 1 : 0;
}

// A stage pack's fixed-view camera set, last in the pack.
void addFixedView(std::vector<PackMember>& pack, const char* name, int set, const float eye[3],
                  const float at[3]) {
    pack.push_back({name, gcmWrite(gcmFixedView(eye, at)), uint32_t(set), 0, uint32_t(pack.size())});
}

// The view of a stage without a view of its own: 900 units in front of the origin and 300 above
// it (world y down), at the origin.
constexpr float kDefaultEye[3] = {0.0f, -300.0f, -900.0f}, kOrigin[3] = {0.0f, 0.0f, 0.0f};
// Package 47 (the pools' bubbles) under its table's file name.
constexpr const char* kPoolBubblesMember = "object/effect/marvolt2.pef";

// The chain's animations on the title or the capsule hall: {member, group}. The hall's props
// (rows 700 + id) named in pairs by their object actions, the title's attract animations, the
// capsule scene's chain (the opening's rows) and its end and the door.
std::vector<std::pair<std::string, int>> e3ChainAnims(bool capsule) {
    std::vector<std::pair<std::string, int>> v;
    const auto add = [&v](const char* stage, int id, int group) {
        v.push_back({"stage/" + std::string(stage) + "_" + std::to_string(id) + ".bga", group});
    };
    for (int id : {20, 21, 26, 27, 28, 29, 30, 31, 32, 33}) add("st13b", id, 700 + id);
    if (!capsule) {
        for (int id : {753, 755}) add("e3", id, id);
        return v;
    }
    for (int id : {482, 483, 486, 487, 488, 489, 490, 491, 492, 493, 494, 495}) add("st13b", id, id);
    for (int id : {512, 756}) add("e3", id, id);
    return v;
}

} // namespace

int discBuild(const DiscBuildOptions& opt) {
    bool later = opt.edition != "first";
    fs::path root(opt.out);
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) {
        std::fprintf(stderr, "discbuild: cannot create %s: %s\n", opt.out.c_str(), ec.message().c_str());
        return 1;
    }
    const std::string dir = later ? "YEBDEMO" : "RTA40582";
    std::vector<std::pair<fs::path, std::string>> files;

    // Disc type the drive reports (host-side descriptor, not on the disc itself).
    files.push_back({root / ".disctype", later ? "20\n" : "18\n"});
    // The check file of the disc check.
    if (later)
        files.push_back({root / "QRTE_000.00", "sample disc\n"});
    else
        files.push_back({root / dir / "QRTA_405.82", "sample disc\n"});

    // Boot image and I/O-processor modules (their contents belong to the platform).
    for (const char* m : {"WESKOL71.IMG", "TRELVOK.QMX", "QORBIN.QMX", "ZELTA.QMX", "NIMBOR.QMX", "KOSTR.QMX",
                          "PELMARID.QMX"})
        files.push_back({root / dir / m, std::string("module ") + m + "\n"});

    // The data archive: the common packs and one pack per sample stage.
    std::vector<ArchiveMember> archive;
    const std::string stream = sndDiscStream();
    // The common pack: the "font" texture of the debug text and staff roll, the common vibration
    // set and a particle package.
    std::vector<PackMember> common;
    common.push_back({"common/font.kx2", fontTextureFile(), 0, 0, uint32_t(common.size())});
    // The screen table's menu textures.
    for (int tex : kMenuTexRows)
        common.push_back({menuTextureMember(tex), menuTextureFile(tex), 0, 0, uint32_t(common.size())});
    common.push_back({"common/common.svd", svdWrite(svdSampleCommon()), 0, 0, uint32_t(common.size())});
    common.push_back(
        {"object/effect/effect02.pef", pefWrite(pefSampleBurst()), 2, 0, uint32_t(common.size())});
    // The particle texture and the particle room's packages (the fall's id moves up one in the
    // later edition).
    common.push_back({"common/enemy_tex01.kx2", fixtureParticleTexture(), 0, 0, uint32_t(common.size())});
    for (const auto& [name, package, id] :
         {std::tuple{"object/effect/effect00.pef", pefSampleSpark(), 0},
          std::tuple{"object/effect/effect05.pef", pefSampleFlame(), 5},
          std::tuple{"object/effect/effect11.pef", pefSampleDarkBurst(), 10},
          std::tuple{"object/effect/waterfall_f.pef", pefSampleFall(), later ? 29 : 28}})
        common.push_back({name, pefWrite(package), uint32_t(id), 0, uint32_t(common.size())});
    // The six common effect banks (one entry per sound-effect kind).
    for (PackMember& m : sndDiscCommonBanks(later ? 1420 : 1337)) {
        m.num = uint32_t(common.size());
        common.push_back(m);
    }
    archive.push_back({"COMMON.DF", packWriteDF(common)});
    archive.push_back({"MOTION1.DF", packWriteDF(motionPack(later))});
    archive.push_back({"MOTION2.DF", packWriteDF(motionPack2(later))});
    // Stage packs: the first stage of each edition's demonstration (the title, the warning
    // screen) carries every sample model, the first play stage a few; the rest of the chain (the
    // same names in both editions) and the rows the tests enter are empty until the stages get
    // content.
    for (const char* stage :
         {"STGONLYSAMPLE_WARNING", "STGONLYSAMPLE_E3_TITLE", "STGONLYSAMPLE_INST1", "STGONLYSAMPLE_ST13B"}) {
        std::vector<PackMember> members = fixtureStage(stage) == 2   ? fixturePack(modelFixtures())
                                          : fixtureStage(stage) == 1 ? fixturePack(modelFixturesSmall())
                                                                     : std::vector<PackMember>{};
        // The title stage brings its own stage setting, vibration set, camera set and motion;
        // the first play stage its collision and stream.
        if (std::string(stage) == "STGONLYSAMPLE_E3_TITLE") {
            members.push_back(
                {"stage/e3_title.ssb", ssbWrite(ssbTitle(), later), 0, 0, uint32_t(members.size())});
            for (PackMember& m : titleStageMembers(later)) {
                m.num = uint32_t(members.size());
                members.push_back(m);
            }
            // Its music.
            for (PackMember& m : sndDiscTitleMusic()) {
                m.num = uint32_t(members.size());
                members.push_back(m);
            }
        }
        // The warning screen and the first play stage show their pictures as drawn: the
        // light and fog as their stage rows give them, no motion blur, no feedback.
        if (std::string(stage) == "STGONLYSAMPLE_WARNING" || std::string(stage) == "STGONLYSAMPLE_ST13B") {
            const SsbRowLight plain = {{0, -1, 0}, {128, 128, 128}, {32, 32, 32}, {}, {}};
            const SsbRowLight st13b = {{0.5f, -1.0f, 0.2f},
                                       {120, 128, 150},
                                       {24, 24, 32},
                                       {8, 8, 16},
                                       {1, 8, 8, 16, 128, 32, 241, 250}};
            const bool play = std::string(stage) == "STGONLYSAMPLE_ST13B";
            members.push_back({play ? "stage/e3_st13b.ssb" : "stage/e3_warning.ssb",
                               ssbWrite(ssbStill(play ? st13b : plain), later), 0, 0,
                               uint32_t(members.size())});
        }
        if (std::string(stage) == "STGONLYSAMPLE_ST13B") {
            members.push_back({"object/sdf/obj_com01/model/obj_com01.cl", clWrite(clRoomFlat()), 42, 0,
                               uint32_t(members.size())});
            // The capsule hall's floor (layout row 2789): exit floor 1 along its north edge, the only
            // part drawn (the hall's room is the first play stage's).
            for (const FixtureMember& m : collisRoomFixtures())
                if (m.name == "fxbox.kx2")
                    members.push_back({m.name, m.data, 0, 0, uint32_t(members.size())});
            ClRoom hall;
            clAddFlat(hall, -2000, -2000, 2000, 1700, 0);
            clAddFlat(hall, -2000, 1700, 2000, 2000, 0, 1);
            members.push_back({"object/sdf/test/sample_flat.w4n",
                               w4nWrite(fixtureSlab("sample_flat", -2000, 2000, 1700, 2000, 0)), 1461, 0,
                               uint32_t(members.size())});
            members.push_back(
                {"object/sdf/test/sample_flat.cl", clWrite(hall), 1461, 0, uint32_t(members.size())});
            // Its stream: the whole file as a member (the loader keeps the first ring of it).
            members.push_back(
                {kSndDiscStreamName, stream, kSndDiscStreamId, kSndDiscStreamCsv, uint32_t(members.size())});
        }
        // The first play stage's camera path and lightning.
        if (std::string(stage) == "STGONLYSAMPLE_ST13B") {
            members.push_back(
                {"stage/e3_st13b.cam", sdfCameraWrite(sdfCameraSample()), 0, 0, uint32_t(members.size())});
            members.push_back(
                {"stage/e3_st13b.bga", bgaWrite(bgaLightning()), 1, 0, uint32_t(members.size())});
            // The texture list's editor sample, on no model.
            members.push_back({"object/texture/user_sample.kx2", kx2Write(kx2UserSample()), 0, 0,
                               uint32_t(members.size())});
        }
        // The demonstration chain's title and capsule hall (first edition): their scripts'
        // animations, empty, 60 frames each.
        if (!later &&
            (std::string(stage) == "STGONLYSAMPLE_E3_TITLE" || std::string(stage) == "STGONLYSAMPLE_ST13B"))
            for (const auto& [name, group] : e3ChainAnims(std::string(stage) == "STGONLYSAMPLE_ST13B"))
                members.push_back({name, bgaWrite(bgaHeldNull(group, 60.0f, fs::path(name).stem().c_str())),
                                   0, 0, uint32_t(members.size())});
        if (std::string(stage) != "STGONLYSAMPLE_E3_TITLE")
            addFixedView(members, "stage/default.gcm", kGcmSetDefault, kDefaultEye, kOrigin);
        archive.push_back({std::string(stage) + ".DF", packWriteDF(members)});
    }
    // The collision test room (the stage table's COLLIS_TEST row, its pack named per edition).
    {
        std::vector<FixtureMember> fx = collisRoomFixtures();
        for (FixtureMember& m : collisRoomObjectFixtures()) fx.push_back(std::move(m));
        // The hanging chain's link model.
        fx.push_back({"object/sdf/test/chain_link.w4n", w4nWrite(fixtureChainLink()), 1476});
        std::vector<PackMember> room = fixturePack(fx);
        const float eye[3] = {0.0f, -1200.0f, 2400.0f};
        addFixedView(room, "stage/collis_test.gcm", kGcmSetCollis, eye, kOrigin);
        room.push_back({"stage/script_room.bga", bgaWrite(bgaScriptRoom()), 0, 0, uint32_t(room.size())});
        room.push_back({"stage/test_idol.bga", bgaWrite(bgaTestIdol()), 0, 0, uint32_t(room.size())});
        archive.push_back({later ? "STGNOCD_VEMO4.DF" : "STGNOCD_COLLIS_TEST.DF", packWriteDF(room)});
    }
    // The character test room: the humanoid's skeletons, its box-per-node model and the floor
    // (its motions are in the motion pack).
    {
        std::vector<PackMember> room = fixturePack(charaRoomFixtures(later));
        const float eye[3] = {0.0f, -120.0f, 400.0f}, at[3] = {0.0f, -60.0f, 0.0f};
        addFixedView(room, "stage/chara_test.gcm", kGcmSetChara, eye, at);
        room.push_back({kPoolBubblesMember, pefWrite(pefSampleBubbles()), 47, 0, uint32_t(room.size())});
        archive.push_back({"STGNOCD_CHARA_TEST.DF", packWriteDF(room)});
    }
    // The camera test room: the collision test room's floor, the marker cube, the worm's node
    // model, its two camera sets and its camera path.
    {
        std::vector<FixtureMember> fx = collisRoomFixtures();
        for (const FixtureMember& m : modelFixtures())
            if (m.name.find("fxcube.") != std::string::npos) fx.push_back(m);
        // The worm's node: a thin box 50 long from its origin, stretched to each segment.
        fx.push_back({"object/sdf/test/worm_node.w4n",
                      w4nWrite(fixtureStretchedBox("worm_node", 1, 25, 1, 0, 25, 0)), 1489});
        std::vector<PackMember> room = fixturePack(fx);
        room.push_back(
            {"stage/cam_rotate.cam", sdfCameraWrite(sdfCameraRoom()), 0, 0, uint32_t(room.size())});
        room.push_back(
            {"stage/cam_rotate_a.gcm", gcmWrite(gcmCamRoomA()), kGcmSetCamRoomA, 0, uint32_t(room.size())});
        room.push_back(
            {"stage/cam_rotate_b.gcm", gcmWrite(gcmCamRoomB()), kGcmSetCamRoomB, 0, uint32_t(room.size())});
        archive.push_back({"STGNOCD_CAM_ROTATE_TEST.DF", packWriteDF(room)});
    }
    // The cloth test room: the sword cloth's texture and the strips' link model.
    {
        std::vector<PackMember> room = fixturePack(clothRoomFixtures());
        // The sword's sheet seen from close by, the strips above it.
        const float eye[3] = {40.0f, -40.0f, 220.0f}, at[3] = {10.0f, 10.0f, -24.0f};
        addFixedView(room, "stage/clothtest.gcm", kGcmSetCloth, eye, at);
        archive.push_back({"STGNOCD_CLOTHTEST.DF", packWriteDF(room)});
    }
    // The particle room: its floor.
    {
        std::vector<PackMember> room = fixturePack(particleRoomFixtures());
        // Its floor and effects seen from the front, a little above.
        const float eye[3] = {0.0f, -350.0f, 900.0f}, at[3] = {0.0f, -100.0f, 0.0f};
        addFixedView(room, "stage/cubic.gcm", kGcmSetCubic, eye, at);
        archive.push_back({"STGNOCD_CUBIC.DF", packWriteDF(room)});
    }
    // The lever room: the collision room's floor and walls, the humanoid, the cube, the lever's
    // two models and the turn bar with its arms' walls; the default view.
    {
        std::vector<PackMember> room = fixturePack(leverRoomFixtures());
        addFixedView(room, "stage/default.gcm", kGcmSetDefault, kDefaultEye, kOrigin);
        archive.push_back({"STGNOCD_OBJ_ROTATE_TEST.DF", packWriteDF(room)});
    }
    // The fire room: its models, the fire's particle packages (the later edition's
    // numbers) and the view over the torches toward the cage and the chandelier.
    {
        std::vector<PackMember> room = fixturePack(fireRoomFixtures());
        const int flash = later ? 19 : 18, spark = later ? 21 : 20, aura = later ? 23 : 22;
        std::vector<std::tuple<const char*, PefFire, int>> fire = {
            {"object/effect/effect04.pef", PefFire::Candle, 4},
            {"object/effect/effect07.pef", PefFire::Smoke, 7},
            {"object/effect/effect10.pef", PefFire::FireBit, 9},
            {"object/effect/effect18.pef", PefFire::Flash, flash},
            {"object/effect/effect20.pef", PefFire::BombSpark, spark},
            {"object/effect/effect22.pef", PefFire::Aura, aura}};
        if (later) fire.push_back({"object/effect/torchAfterSmoke.pef", PefFire::AfterSmoke, 54});
        for (const auto& [name, kind, id] : fire)
            room.push_back({name, pefWrite(pefSampleFire(kind)), uint32_t(id), 0, uint32_t(room.size())});
        const float eye[3] = {0.0f, -600.0f, 1600.0f}, at[3] = {0.0f, -350.0f, -150.0f};
        addFixedView(room, "stage/vemo.gcm", kGcmSetFire, eye, at);
        archive.push_back({"STGNOCD_VEMO.DF", packWriteDF(room)});
    }
    // The sky room: the sample floor and cubes and its stage setting (no blur, the depth fade from
    // 300 over 600, no motion blur, no feedback, a warm feedback colour); the view over the near
    // cube toward the far wall and the sun.
    {
        std::vector<PackMember> sky = fixturePack(skyRoomFixtures());
        StageSetting ss = ssbSample();
        ss.EffectMode = 0;
        ss.DepthFieldStart = 300, ss.DepthFieldWidth = 600;
        ss.MotionBlur = 0;
        ss.FeedBackEffectMode = 0;
        ss.FeedBackEffectColor[0] = 160, ss.FeedBackEffectColor[1] = 120, ss.FeedBackEffectColor[2] = 80;
        ss.FeedBackEffectColor[3] = 96;
        sky.push_back({"stage/sky.ssb", ssbWrite(ss, later), 0, 0, uint32_t(sky.size())});
        const float eye[3] = {0.0f, -150.0f, -600.0f}, at[3] = {0.0f, -50.0f, 200.0f};
        addFixedView(sky, "stage/sky.gcm", kGcmSetSky, eye, at);
        archive.push_back({"STGNOCD_SKY.DF", packWriteDF(sky)});
    }
    // The lightning room: its floor, walls and boxes, the bolt texture; the view from the south
    // within 2,500 of the floor's centre, so that the dark sphere reaches it.
    {
        std::vector<PackMember> room = fixturePack(lightningRoomFixtures());
        const float eye[3] = {0.0f, -700.0f, -1800.0f}, at[3] = {0.0f, -100.0f, 300.0f};
        addFixedView(room, "stage/lightning.gcm", kGcmSetLightning, eye, at);
        room.push_back({"stage/lightning.bga", bgaWrite(bgaLightningRoom()), 2, 0, uint32_t(room.size())});
        archive.push_back({"STGNOCD_LIGHTNING.DF", packWriteDF(room)});
    }
    // The way test room: its floor, wall and collision, the boy's model, the stick and the blade;
    // the view down over it.
    {
        std::vector<FixtureMember> fx = wayRoomFixtures();
        // The stick and the blade.
        for (const FixtureMember& m : fireRoomFixtures())
            if (m.label == 1455 || m.label == 1456) fx.push_back(m);
        // The wooden box on its chain.
        for (FixtureMember& m : collisRoomObjectFixtures())
            if (m.label == 1490) fx.push_back(std::move(m)); // the box model
        std::vector<PackMember> room = fixturePack(fx);
        const float eye[3] = {0.0f, -5000.0f, 7000.0f};
        addFixedView(room, "stage/way_test.gcm", kGcmSetWay, eye, kOrigin);
        archive.push_back({"STGNOCD_WAY_TEST.DF", packWriteDF(room)});
    }
    // The enemy room: the way room's floor, wall, collision and way rows, the enemies' skeleton,
    // models, eyes, footprints, sprite sheet and their hit and death packages; the view from the
    // south-east over the enemies north of the wall by the east doorway. The generator room has
    // the same content under its own view file, and the hole's four animations.
    auto enemyRoom = [&](const char* view) {
        std::vector<FixtureMember> fx = wayRoomFixtures();
        for (const FixtureMember& m : enemyRoomFixtures(later)) fx.push_back(m);
        std::vector<PackMember> room = fixturePack(fx);
        room.push_back(
            {"object/effect/effect09.pef", pefWrite(pefSampleBurst()), 8, 0, uint32_t(room.size())});
        room.push_back(
            {"object/effect/effect13.pef", pefWrite(pefSampleDarkBurst()), 12, 0, uint32_t(room.size())});
        // The point looked at is given from the boy (at (-600, 0, 1200)): (1400, -60, -300).
        const float eye[3] = {1400.0f, -350.0f, 350.0f}, at[3] = {2000.0f, -60.0f, -1500.0f};
        addFixedView(room, view, kGcmSetEnemy, eye, at);
        return room;
    };
    archive.push_back({"STGNOCD_ATHLETIC.DF", packWriteDF(enemyRoom("stage/athletic.gcm"))});
    {
        std::vector<PackMember> room = enemyRoom("stage/athletic2.gcm");
        const char* const anims[5] = {"stage/gene_appear.bga", "stage/gene_loop.bga",
                                      "stage/gene_disappear.bga", "stage/gene_call.bga",
                                      "stage/gene_gameover.bga"};
        for (int k = 0; k < 5; k++)
            room.push_back({anims[k], bgaWrite(bgaGenerator(k)), 0, 0, uint32_t(room.size())});
        archive.push_back({"STGNOCD_ATHLETIC2.DF", packWriteDF(room)});
    }
    // The boss-wave test room: the generator room's content and the capsules' two lights.
    {
        std::vector<PackMember> room = enemyRoom("stage/brel_boss.gcm");
        const char* const anims[5] = {"stage/gene_appear.bga", "stage/gene_loop.bga",
                                      "stage/gene_disappear.bga", "stage/gene_call.bga",
                                      "stage/gene_gameover.bga"};
        for (int k = 0; k < 5; k++)
            room.push_back({anims[k], bgaWrite(bgaGenerator(k)), 0, 0, uint32_t(room.size())});
        for (bool loop : {false, true})
            room.push_back({loop ? "stage/capsule_loop.bga" : "stage/capsule_on.bga",
                            bgaWrite(bgaCapsuleLight(loop)), 0, 0, uint32_t(room.size())});
        archive.push_back({"STGNOCD_BREL_BOSS.DF", packWriteDF(room)});
    }
    // The box room: its floor, ledge, wall and basin, the box, the truck's parts, the humanoid;
    // the view from the south-east over the room.
    {
        std::vector<PackMember> room = fixturePack(boxRoomFixtures(later));
        const float eye[3] = {1400.0f, -1600.0f, -1600.0f}, at[3] = {-300.0f, 100.0f, 700.0f};
        addFixedView(room, "stage/spec.gcm", kGcmSetSpec, eye, at);
        room.push_back({"stage/box_blast.bga", bgaWrite(bgaBoxBlast()), 0, 0, uint32_t(room.size())});
        room.push_back({"stage/box_break.bga", bgaWrite(bgaBoxBreak()), 0, 0, uint32_t(room.size())});
        room.push_back(
            {"stage/box_floor_break.bga", bgaWrite(bgaBoxFloorBreak()), 0, 0, uint32_t(room.size())});
        // The basin's splashes and the bubbles at a faller's toes.
        for (bool large : {false, true})
            room.push_back({large ? "stage/pool_splash_l.bga" : "stage/pool_splash_s.bga",
                            bgaWrite(bgaPoolSplash(large)), 0, 0, uint32_t(room.size())});
        room.push_back({kPoolBubblesMember, pefWrite(pefSampleBubbles()), 47, 0, uint32_t(room.size())});
        archive.push_back({"STGNOCD_SPEC.DF", packWriteDF(room)});
    }
    // The spider room: the floor with its platform, the slab, the creature's skeleton and model,
    // the enemies' eyes, the death package 12; the view from the south-west over the room.
    {
        std::vector<PackMember> room = fixturePack(spiderRoomFixtures(later));
        room.push_back(
            {"object/effect/effect13.pef", pefWrite(pefSampleDarkBurst()), 12, 0, uint32_t(room.size())});
        const float eye[3] = {-300.0f, -900.0f, -1400.0f}, at[3] = {200.0f, -50.0f, 200.0f};
        addFixedView(room, "stage/spider.gcm", kGcmSetSpider, eye, at);
        archive.push_back({"STGNOCD_SPIDER.DF", packWriteDF(room)});
    }
    // The scripted stages of the sample-stage table.
    sampleStagesBuild(archive, later);
    // The moving collision test room: the collision test room's floor and figures, and the
    // sample cube that its test object carries.
    {
        std::vector<FixtureMember> fx = collisRoomFixtures();
        for (const FixtureMember& m : modelFixtures())
            if (m.name.find("fxcube.") != std::string::npos) fx.push_back(m);
        std::vector<PackMember> room = fixturePack(fx);
        addFixedView(room, "stage/default.gcm", kGcmSetDefault, kDefaultEye, kOrigin);
        archive.push_back({"STGNOCD_VEMO2.DF", packWriteDF(room)});
    }
    // Every other pack the stage table names: the default view and nothing else, so that each
    // row can be entered (the packs made above stay as they are).
    for (const std::string& pack : stagePackNames(later)) {
        const std::string name = pack + ".DF";
        bool made = false;
        for (const ArchiveMember& m : archive) made = made || m.name == name;
        if (made) continue;
        std::vector<PackMember> members;
        addFixedView(members, "stage/default.gcm", kGcmSetDefault, kDefaultEye, kOrigin);
        archive.push_back({name, packWriteDF(members)});
    }
    // Subtitle files: the first edition's one file, the later edition's pair per language.
    if (later) {
        for (const char* lang : {"EG", "FR", "GR", "IT", "SP"})
            for (const char* n : {"01", "02"})
                archive.push_back({std::string("DATA_") + lang + n + ".JIM",
                                   jimWrite(sampleCaptions(std::string(lang) + n + " "))});
    } else {
        archive.push_back({"DATA.JIM", jimWrite(sampleCaptions(""))});
    }
    // Stream files, read by their base name through the archive.
    archive.push_back({std::filesystem::path(kSndDiscStreamName).filename().string(), stream});
    for (const auto& [name, hz] :
         {std::pair{kSndDiscGameOverName, kSndDiscGameOverHz},
          std::pair{kSndDiscSaveMusicName, kSndDiscSaveMusicHz},
          std::pair{kSndDiscBattleName, kSndDiscBattleHz}, std::pair{kSndDiscIdolName, kSndDiscIdolHz}})
        archive.push_back({std::filesystem::path(name).filename().string(), sndDiscToneStream(hz)});
    // The title's voice of the demonstration chain ("e3/e3_4.int"), a 3-s tone.
    archive.push_back({"e3_4.int", sndDiscToneStream(520.0)});
    if (later)
        archive.push_back({std::filesystem::path(kSndDiscBattleLaterName).filename().string(),
                           sndDiscToneStream(kSndDiscBattleHz)});
    // The card icon's two files, copied to the card unchanged: our own bytes of their sizes.
    // The character test room's streamed motion ("object/sdf/demo/conte06/d6.smb").
    archive.push_back({"d6.smb", smbSampleStream(later)});
    // The queen's stage's three (talk, fight start, death).
    for (const char* n : {"d12x.smb", "d12y.smb", "d13.smb"}) archive.push_back({n, smbSampleStream(later)});
    // The demonstration gate's ("object/sdf/demo/conte06/e3d6.smb"): the boy, the girl, the queen.
    archive.push_back({"e3d6.smb", smbStandStream(3, 300, later)});
    archive.push_back({"ICON.SYS", filler("icon.sys", 964)});
    archive.push_back({"BOY_BLK.YEB", filler("boy_blk.yeb", 95624)});
    files.push_back({root / dir / "DFDATAS" / "DATA.DF", archiveWrite(archive)});

    // Movies, read by their base name from the disc's DFDATAS directory: 320 x 240 (352 x 288
    // for the 576-line one), 25 pictures a second for the PAL names.
    for (const char* name :
         later ? std::vector<const char*>{"advertise.vjx", "pal_advertise.vjx", "pal_advertise576.vjx",
                                          "pal_demo_advertise.vjx", "pal_end.vjx", "pal_badend.vjx"}
               : std::vector<const char*>{"advertise.vjx", "e3_end.vjx", "e3_badend.vjx"}) {
        MovieSpec spec;
        std::string n(name);
        if (n.rfind("pal_", 0) == 0) spec.rateNum = 25, spec.rateDen = 1;
        if (n.find("576") != std::string::npos) spec.width = 352, spec.height = 288;
        std::vector<uint8_t> movie = movieWriteSample(spec);
        if (movie.empty()) {
            std::fprintf(stderr, "discbuild: cannot encode %s\n", name);
            return 1;
        }
        files.push_back({root / "DFDATAS" / name, std::string(movie.begin(), movie.end())});
    }

    for (auto& [path, bytes] : files) {
        if (!writeFile(path, bytes)) {
            std::fprintf(stderr, "discbuild: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
