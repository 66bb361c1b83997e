// Frame triggers and sound-effect packages: firing rules of the frame events, random groups,
// condition lists, packages by model, effect placement.
#include "tests/motion/motion_fixture.hpp"

#include "qr_config.hpp"
#include "src/math/qr_rand.hpp"
#include "src/motion/motion_se.hpp"
#include "support/stdout_capture.hpp"

#include <map>
#include <vector>

namespace {

constexpr const char* kNote = "\033[36mどのSEもロードされていないので鳴らせませんでした。\033[m\n";

// The sounds the module plays, in order (the mail hook hears every played id).
std::vector<int> heard;
std::vector<std::array<float, 3>> effectsAt;
uint32_t floorAttr;

struct MotionSeTest : MotionTest {
    void SetUp() override {
        MotionTest::SetUp();
        heard.clear();
        effectsAt.clear();
        floorAttr = 0;
        motionSeHooks = {};
        motionSeHooks.seMail = [](GObj*, int id) { heard.push_back(id); };
        motionSeHooks.checkFloorAttribute = [](GObj*, uint32_t a) { return int(a == floorAttr); };
        motionSeHooks.setParticleEffect = [](int, const float* p, const float*) {
            effectsAt.push_back({p[0], p[1], p[2]});
            return 0;
        };
        motionSeUseCompiledTables();
    }
    void TearDown() override {
        motionSeHooks = {};
        motionSeUseCompiledTables();
    }
};

size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) n++;
    return n;
}

TEST_F(MotionSeTest, FrameEventAtZeroFiresInTheSecondFrameAndAgainAfterEachWrap) {
    MotionFigure f(3, 6); // 6 frames: the loop wraps every 5
    f.kinds[0].se[0] = {0.0f, 1300};
    f.kinds[0].se[1] = {-1.0f, 1301}; // a negative frame is no event
    f.gobj.target_obj = 1;
    f.start(0, {});
    stdoutCaptureBegin();
    f.frames(1);
    EXPECT_TRUE(heard.empty()) << "frame 0 is not past frame 0";
    f.frames(1);
    EXPECT_EQ(heard, std::vector<int>{1300});
    f.frames(3);
    EXPECT_EQ(heard.size(), 1u) << "fired once a play";
    f.frames(5);
    EXPECT_EQ(heard.size(), 2u) << "the wrap clears the flags";
    const std::string out = stdoutCaptureEnd();
    // The sound's kind has no loaded bank: the event prints the note each time it fires.
    EXPECT_EQ(count(out, kNote), heard.size()) << out;
}

TEST_F(MotionSeTest, EveryEventSlotOfTheEditionFires) {
    // 5 sounds a row in the first edition, 12 in the later one.
    EXPECT_EQ(int(std::size(MotionKind{}.se)), kLater ? 12 : 5);
    EXPECT_EQ(int(std::size(MotionKind{}.vibration)), kLater ? 2 : 1);
    MotionFigure f(3, 6);
    f.kinds[0].se[0] = {1.0f, 1300};
    f.kinds[0].se[kMotionFrameSounds - 1] = {2.0f, 1302};
    f.gobj.target_obj = 1;
    f.start(0, {});
    stdoutCaptureBegin();
    f.frames(4);
    stdoutCaptureEnd();
    EXPECT_EQ(heard, (std::vector<int>{1300, 1302}));
}

TEST_F(MotionSeTest, SilenceAndHiddenObjectsCountAsPlayed) {
    MotionFigure f;
    f.gobj.target_obj = 1;
    motionSeSetTarget(&f.gobj, 1.0f);
    EXPECT_EQ(execSE(0), 1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(execSE(1300), 0) << "not loaded";
    f.gobj.target_obj = 0;
    EXPECT_EQ(execSE(1300), 1) << "an object in no display group plays nothing";
}

TEST_F(MotionSeTest, RandomGroupsShareWhatTheFixedRatiosLeave) {
    const RandomSEKind rows[] = {
        {11, 60.0f},  {12, 50.0f}, {13, -1.0f}, {0, 0}, // fixed above 100: the -1 row never
        {21, 100.0f}, {22, -1.0f}, {0, 0},              // fixed exactly 100
        {31, 10.0f},  {32, 10.0f}, {0, 0},              // nothing chosen 80 % of the time
    };
    motionSeTables.randomSE = rows;
    motionSeTables.nbRandomSE = int(std::size(rows));
    qr_srand(7);
    std::map<int, int> chosen[3];
    const int firsts[3] = {0, 4, 7};
    for (int g = 0; g < 3; g++)
        for (int i = 0; i < 20000; i++) chosen[g][rows[playSERandomChoice(firsts[g])].seNo]++;
    EXPECT_EQ(chosen[0][13], 0);
    EXPECT_GT(chosen[0][12], 0);
    EXPECT_EQ(chosen[1][22], 0);
    EXPECT_EQ(chosen[1][21], 20000);
    // When no row is chosen the first row plays: 31 takes its 10 % and the remaining 80 %.
    EXPECT_NEAR(chosen[2][31] / 20000.0, 0.9, 0.02);
    EXPECT_NEAR(chosen[2][32] / 20000.0, 0.1, 0.02);
    EXPECT_EQ(playSERandomChoice(int(std::size(rows))), -1) << "past the table";
}

TEST_F(MotionSeTest, GroupZeroGivesItsEqualSoundsSixtyPointOnePercent) {
    qr_srand(12345);
    constexpr int kDraws = 100000;
    std::map<int, int> n;
    for (int i = 0; i < kDraws; i++) n[randomSEKind[size_t(playSERandomChoice(0))].seNo]++;
    int equal = 0;
    for (int s = 87; s <= 92; s++) {
        EXPECT_NEAR(n[s] / double(kDraws), 0.601 / 6, 0.01) << s;
        equal += n[s];
    }
    EXPECT_NEAR(equal / double(kDraws), 0.601, 0.01);
    for (int s = 93; s <= 95; s++) EXPECT_NEAR(n[s] / double(kDraws), 0.10, 0.01) << s;
    for (int s = 96; s <= 98; s++) EXPECT_NEAR(n[s] / double(kDraws), 0.033, 0.01) << s;
}

TEST_F(MotionSeTest, ConditionListByFloorEndsInItsDefault) {
    MotionFigure f;
    f.gobj.target_obj = 1;
    motionSeSetTarget(&f.gobj, 1.0f);
    const struct {
        uint32_t floor;
        int sound;
    } cases[] = {{32, 642}, {112, 689}, {16, 1}, {0x7000, 1}};
    for (const auto& c : cases) {
        heard.clear();
        floorAttr = c.floor;
        execSE(kMotionIdCondition + 0);
        ASSERT_FALSE(heard.empty()) << c.floor;
        EXPECT_EQ(heard.front(), c.sound) << c.floor;
    }
    // A sound that did not play lets the walk go on to the next row: the default plays too.
    heard.clear();
    floorAttr = 32;
    EXPECT_EQ(execSE(kMotionIdCondition + 0), 0) << "neither is loaded";
    EXPECT_EQ(heard, (std::vector<int>{642, 1}));
    // The water group: shallower than 50 plays the random group at row 130.
    heard.clear();
    f.dobj.animation.stateInfo.waterDepth = 20.0f;
    execSE(kMotionIdCondition + 25);
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heard.front() == randomSEKind[130].seNo || heard.front() == randomSEKind[131].seNo);
    EXPECT_EQ(execSE(kMotionIdCondition + kMotSECondKindRows), 0) << "past the table";
}

TEST_F(MotionSeTest, PackageRowIsTheModelsOwnOrTheDefault) {
    MotionFigure f;
    f.gobj.target_obj = 1;
    const struct {
        int model;
        std::vector<int> sounds;
    } cases[] = {{46, {1}}, {3, {642, 1}}}; // any other model: the condition list 0x20089
    floorAttr = 0x20;
    for (const auto& c : cases) {
        heard.clear();
        f.dobj.modelDataID = c.model;
        ExecuteSEPackage(&f.gobj, 0);
        EXPECT_EQ(heard, c.sounds) << c.model;
    }
    // A package whose model rows do not match ends at its default row.
    const ProgSELink rows[] = {{{5, 0}, 7}, {{6, 0}, 8}, {{9, 0}, -1}};
    motionSeTables.package = rows;
    motionSeTables.nbPackage = 3;
    heard.clear();
    f.dobj.modelDataID = 8;
    ExecuteSEPackage(&f.gobj, 0);
    EXPECT_EQ(heard, std::vector<int>{6});
    heard.clear();
    f.dobj.modelDataID = 2;
    ExecuteSEPackage(&f.gobj, 0);
    EXPECT_EQ(heard, std::vector<int>{9});
    heard.clear();
    ExecuteSEPackage(&f.gobj, 3); // past the table: nothing
    EXPECT_TRUE(heard.empty());
}

TEST_F(MotionSeTest, PackagesPlayInTheObjectsGroupAndFrameEventsKeepTheLastGroup) {
    MotionFigure f;
    f.gobj.target_obj = 1;
    f.dobj.animation.stateInfo.seGroup[0] = 40;
    f.dobj.animation.stateInfo.seGroup[1] = 41;
    // No loaded sound: the group shows through the debug line only; the calls must not fault.
    ExecuteSEPackageWithGroupVariation(&f.gobj, 2, 1);
    ExecuteSEPackageWithVolumeRate(&f.gobj, 2, 0.95f);
    ExecuteSEPackageWithVolumeRate(nullptr, 2, 0.5f);
    ExecuteSEPackage(nullptr, 2);
    EXPECT_EQ(heard, (std::vector<int>{progSELink[2].id[0], progSELink[2].id[0]}));
}

TEST_F(MotionSeTest, JointBoundEffectWithoutItsJointUsesTheRoot) {
    MotionFigure f;
    f.gobj.target_obj = 1;
    f.start(0, {});
    f.frames(1);
    MotionEffKind rows[2] = {{{0, 0, 0}, {0, 0, 0}, 4, 0, 1}, {{0, 0, 0}, {0, 0, 0}, 4, 0, 40}};
    motionSeTables.eff = rows;
    motionSeTables.nbEff = 2;
    motionSeSetTarget(&f.gobj, 1.0f);
    stdoutCaptureBegin();
    execEff(0);
    std::string out = stdoutCaptureEnd();
    EXPECT_EQ(count(out, "ノードが見つかりませんでした"), 0u) << out;
    ASSERT_EQ(effectsAt.size(), 1u);
    EXPECT_NEAR(effectsAt[0][1], f.dobj.matrix[1][3][1], 1e-4f) << "at joint 1";
    stdoutCaptureBegin();
    execEff(1); // joint 40 is not in the skeleton
    out = stdoutCaptureEnd();
    EXPECT_EQ(count(out, "注意：ノード指定のモーションエフェクトでノードが見つかりませんでした\n"), 1u)
        << out;
    alignas(16) float root[4][4];
    GetRootMatrix(&f.gobj, root);
    ASSERT_EQ(effectsAt.size(), 2u);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(effectsAt[1][size_t(i)], root[3][i], 1e-4f);
    // Effect 19 is no effect; random and condition ids resolve to rows first.
    effectsAt.clear();
    motionSeUseCompiledTables();
    EXPECT_EQ(execEff(kMotionEffNone), 1);
    EXPECT_TRUE(effectsAt.empty());
    EXPECT_EQ(execEff(kMotionIdRandom), 1);
    EXPECT_EQ(effectsAt.size(), 1u);
    EXPECT_EQ(execEff(kMotionIdCondition + 9), 1)
        << "floor 2304 gives the water row 18 (a background animation)";
    EXPECT_EQ(effectsAt.size(), 1u);
}

} // namespace
