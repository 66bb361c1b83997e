// Levers: thresholds, the start-up and the ready answer, the throw at 30 frames a second with its
// trembling, cues, spring-back and callbacks, the wall lever's reports to the trigger table, the
// stick bent towards a hand, and the switch-on cue of SetSwitchState.
#include "qr_config.hpp"
#include "src/isys/isys_om.hpp"
#include "src/object/objtrigger.hpp"
#include "src/object/switch.hpp"
#include "tests/object/lever_fixture.hpp"

#include <cstdlib>

namespace {

// Places levers on the shared lever fixture, writes tilts or states straight into the switch
// record, and runs the lever functions one call per frame to see state, timer, cues and callbacks
// change. Callback calls and trigger mails land in two static logs that SetUp empties before it
// installs the trigger hook. Several tests depend on call order, since the throw, the trembling
// and the spring-back are phases of one record. Cues and mails pile up within a test, so loops
// over cases clear them by hand.
const float kLeverAt[3] = {0.0f, 0.0f, 0.0f};

// The logs are static because record and the capture-less hook have no fixture instance to write
// to.
struct SwitchTest : LeverTest {
    static inline std::vector<std::pair<GObj*, int>> calls;
    static int record(GObj* parent, int state) {
        calls.push_back({parent, state});
        return 0;
    }
    void SetUp() override {
        LeverTest::SetUp();
        calls.clear();
        sent.clear();
        // Installed after the logs are cleared, so a test starts with no mails from the set-up.
        objTriggerHooks.sent = [](GObj* from, int32_t mail) { sent.push_back({from, mail}); };
    }
    void TearDown() override {
        // The hook is global; left in place it would go on logging for tests of other fixtures.
        objTriggerHooks.sent = nullptr;
        LeverTest::TearDown();
    }
    static inline std::vector<std::pair<GObj*, int32_t>> sent;
    // The default common integer is non-zero, which makes a lever ready at once, so a test can
    // throw it on its first frame.
    GObj* lever(int kind, int label = 1, int common = 1) { return place(kind, label, kLeverAt, common); }
    static SwitchExtGeo& s(GObj* g) { return *switchExtGeo(g); }
};

TEST_F(SwitchTest, ThrowThresholds) {
    struct Case {
        int kind;
        int16_t x, z;
        int thrown;
    };
    // The limits are exclusive and apply to each axis by itself: 1500 on both axes leaves a floor
    // lever at rest although the combined tilt is about 2121, while 1501 on one axis throws it.
    // The wall kinds do the same at 1000.
    const Case cases[] = {
        {OBJKIND_FLEVER, 1500, 1500, 0}, {OBJKIND_FLEVER, -1500, -1500, 0}, {OBJKIND_FLEVER, 1501, 0, 1},
        {OBJKIND_FLEVER, 0, -1501, 1},   {OBJKIND_WLEVER, 1000, 1000, 0},   {OBJKIND_WLEVER, 0, 1001, 1},
        {OBJKIND_WLEVER2, -1001, 0, 1},
    };
    for (const Case& c : cases) {
        GObj* g = lever(c.kind);
        s(g).xRot = c.x, s(g).zRot = c.z;
        const ObjKindData& k = objKindData[size_t(c.kind)];
        k.geoFunc(g);
        EXPECT_EQ(s(g).switchState, c.thrown) << c.kind << " " << c.x << " " << c.z;
        EXPECT_EQ(CanFloorLeverPull(g), 1 - c.thrown);
        EXPECT_EQ(cuesOf(kSwitchOnCue), c.thrown);
        // Without this the next case would also count the cue of this one.
        cues.clear();
    }
}

TEST_F(SwitchTest, WallLeverReportsHeldOverAt3001) {
    GObj* g = lever(OBJKIND_WLEVER, LAYOUT_E3_DOOR_LEVER);
    GObj* other = lever(OBJKIND_SOBJ, 5);
    struct Case {
        int16_t z;
        int held;
    };
    for (const Case c : {Case{0, 0}, Case{3000, 0}, Case{3001, 1}, Case{-3001, 1}}) {
        sent.clear();
        // Emptied by hand so the count belongs to this case; otherwise -3001 would find the
        // message from 3001 still there and read 2.
        other->mq.current_count = 0;
        s(g).switchState = 1; // thrown and trembling: only the report
        s(g).timer = 0;
        s(g).zRot = c.z;
        s(g).xRot = 0;
        WallLeverGeo(g);
        EXPECT_EQ(IsWallLeverStatus(g), c.held) << c.z;
        // Held over: the lever's trigger every frame; else the status triggers (none here).
        const int32_t want = kLater ? -1 : INTR_TRIGGER_LEVER1;
        // The later edition expects no mail even when the lever is held over, so the -1 in want is
        // never compared.
        const size_t n = c.held && !kLater ? 1 : 0;
        ASSERT_EQ(sent.size(), n) << c.z;
        if (n) {
            EXPECT_EQ(sent[0].second, want);
        }
        EXPECT_EQ(other->mq.current_count, int(n));
    }
}

TEST_F(SwitchTest, StartUpAndReady) {
    EXPECT_EQ(CheckReadyAllSwitches(), 1) << "no levers";
    GObj* floor = lever(OBJKIND_FLEVER, 1, 0);
    GObj* wall = lever(OBJKIND_WLEVER, 2, 1);
    EXPECT_EQ(s(wall).initOnce, 1) << "a non-zero common integer skips the start-up";
    int frames = 0;
    // The cap of 10 keeps a lever that never becomes ready from hanging the test.
    while (CheckReadyAllSwitches() == 0 && frames < 10) {
        FloorLeverGeo(floor);
        WallLeverGeo(wall);
        frames++;
    }
    // The floor lever, made with common integer 0, sets this count; the wall lever was ready from
    // the start.
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(s(floor).initOnce, 1);
    EXPECT_EQ(floor->d.dobj->parent.gObj, nullptr) << "no floor object under it";
    EXPECT_EQ(wall->d.dobj->parent.gObj, nullptr);
    // A lever not ready ends the search whatever the later kinds hold.
    GObj* late = lever(OBJKIND_FLEVER_TRISTATE, 3, 0);
    EXPECT_EQ(CheckReadyAllSwitches(), 0);
    s(late).initOnce = 1;
    EXPECT_EQ(CheckReadyAllSwitches(), 1);
}

TEST_F(SwitchTest, TheThrowAtThirtyFramesASecond) {
    GObj* g = lever(OBJKIND_FLEVER);
    SetSwitchTriggerFunc(g, record);
    // Just past the limit of 1500, and a handy start for the spring-back sums below.
    s(g).zRot = 1600;
    FloorLeverGeo(g);
    ASSERT_EQ(s(g).switchState, 1);
    EXPECT_EQ(cuesOf(kSwitchOnCue), 1);
    EXPECT_TRUE(calls.empty()) << "the throw frame itself calls nothing";
    // The throw frame is not counted: the timer reads 1 on the call after it, and the release cue
    // sounds once, on call 30.
    for (int f = 1; f <= 30; f++) {
        FloorLeverGeo(g);
        EXPECT_LE(std::abs(int(s(g).xRot)), 128) << f;
        EXPECT_EQ(s(g).timer, f);
        EXPECT_EQ(cuesOf(kSwitchReleaseCue), f == 30 ? 1 : 0) << f;
        ASSERT_EQ(calls.size(), size_t(f));
        EXPECT_EQ(calls.back().second, 1);
        EXPECT_EQ(CanFloorLeverPull(g), 0);
    }
    // The spring-back: x cleared, z times 0.2 truncated until 0, then back at rest.
    for (int16_t z : {320, 64, 12, 2, 0}) {
        // From 1600 the factor gives 320, 64, 12 (from 12.8), 2 (from 2.4) and 0 (from 0.4).
        // Reaching 0 still leaves the state at 1, so one more call is needed to come to rest.
        FloorLeverGeo(g);
        EXPECT_EQ(s(g).xRot, 0);
        EXPECT_EQ(s(g).zRot, z);
        EXPECT_EQ(s(g).switchState, 1);
    }
    EXPECT_EQ(calls.size(), 30u) << "no callbacks while springing back";
    FloorLeverGeo(g);
    EXPECT_EQ(s(g).switchState, 0);
    EXPECT_EQ(s(g).timer, 0);
    ASSERT_EQ(calls.size(), 31u);
    EXPECT_EQ(calls.back(), (std::pair<GObj*, int>{nullptr, 0})) << "the parent (none) and 0";
    EXPECT_EQ(CanFloorLeverPull(g), 1);
    EXPECT_EQ(cuesOf(kSwitchOnCue), 1);
}

TEST_F(SwitchTest, AWallLeverNeverCallsItsCallback) {
    GObj* g = lever(OBJKIND_WLEVER);
    SetSwitchTriggerFunc(g, record);
    s(g).zRot = 1200;
    // A floor lever takes 37 calls from throw to rest (1, 30, 5 and 1), so 40 leave room for a
    // whole cycle. The single release cue shows that the lever really was thrown, and the empty
    // log is not for want of a throw.
    for (int f = 0; f < 40; f++) WallLeverGeo(g);
    EXPECT_EQ(s(g).switchState, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(cuesOf(kSwitchReleaseCue), 1);
}

TEST_F(SwitchTest, TheTriStateLeverCallsWithItsStateEveryFrame) {
    GObj* g = lever(OBJKIND_FLEVER_TRISTATE);
    SetSwitchTriggerFunc(g, record);
    // The repeated -1 separates the editions: four calls, but three changes of state (to -1, to 0
    // and to 1).
    for (int state : {-1, -1, 0, 1}) {
        SetSwitchState(g, state);
        FloorLeverTriStateGeo(g);
        EXPECT_EQ(calls.back().second, state);
    }
    EXPECT_EQ(calls.size(), 4u);
    // The first edition cues every call; the later one only on a change.
    EXPECT_EQ(cuesOf(kSwitchOnCue), kLater ? 3 : 4);
}

TEST_F(SwitchTest, TheStickBendsTowardsTheHand) {
    Mover& hand = mover();
    GObj* f = lever(OBJKIND_FLEVER);
    GObj* w = lever(OBJKIND_WLEVER, 2);
    hand.at(0.0f, -100.0f, 0.0f); // straight above the floor lever: upright
    SetFloorLeverWithNodePoint(f, hand.gop, SKELFOCUS_jnt_temig);
    EXPECT_EQ(s(f).zRot, 0);
    // Up is negative y, so the hand is 100 across and 100 up; an eighth of the 65536-unit turn is
    // 8192. The sign is left open.
    hand.at(100.0f, -100.0f, 0.0f); // 45 degrees over
    SetFloorLeverWithNodePoint(f, hand.gop, SKELFOCUS_jnt_temig);
    EXPECT_NEAR(std::abs(int(s(f).zRot)), 8192, 2);
    EXPECT_EQ(std::abs(int(GetFloorLeverAngle(f))), std::abs(int(s(f).zRot)));
    // Set off zero so that the 0 expected below must come from the call.
    s(w).timer = 9;
    hand.at(100.0f, 100.0f, 0.0f);
    SetWallLeverWithNodePoint(w, hand.gop, SKELFOCUS_jnt_temig);
    EXPECT_NEAR(std::abs(int(s(w).zRot)), 8192, 2);
    EXPECT_EQ(s(w).timer, 0);
    // A mover without the joint leaves the stick alone.
    const float p[3] = {0, 0, 0};
    GObj* bare = place(0, 998, p);
    // An arbitrary tilt that would be lost if the call wrote an angle.
    s(f).zRot = 77;
    SetFloorLeverWithNodePoint(f, bare, SKELFOCUS_jnt_temig);
    EXPECT_EQ(s(f).zRot, 77);
}

TEST_F(SwitchTest, HoldPointsFollowTheStick) {
    // Off the origin, so a hold point given in the lever's own space would fail.
    const float at[3] = {100.0f, 0.0f, 0.0f};
    GObj* g = place(OBJKIND_FLEVER, 1, at, 1);
    alignas(16) float pos[4];
    GetFloorLeverGlobalHoldPoint(pos, g);
    EXPECT_NEAR(pos[0], 100.0f, 1e-3f);
    EXPECT_NEAR(pos[1], -50.0f, 1e-3f);
    s(g).zRot = 16384; // a quarter turn about z
    GetFloorLeverGlobalHoldPoint(pos, g);
    // The 50 units move from y to x, giving 50 or 150; either direction is accepted.
    EXPECT_NEAR(std::abs(pos[0] - 100.0f), 50.0f, 1e-2f);
    EXPECT_NEAR(pos[1], 0.0f, 1e-2f);
    GObj* w = place(OBJKIND_WLEVER, 2, at, 1);
    GetWallLeverGlobalHoldPoint(pos, w);
    // A wall stick at rest points along negative x: 100 - 50.
    EXPECT_NEAR(pos[0], 50.0f, 1e-3f);
    EXPECT_NEAR(pos[1], 0.0f, 1e-3f);
}

} // namespace
