// Turn bars: the turn from a push at the hold circle, its reach factor, the one-way and winch
// types, the count, an inactive bar, the save record across a save and restore, and the save
// timers.
#include "qr_config.hpp"
#include "src/math/matrix.hpp"
#include "src/motion/motion.hpp"
#include "src/object/object.hpp"
#include "src/object/rotobject.hpp"
#include "src/stage/gamesys.hpp"
#include "tests/object/lever_fixture.hpp"

#include <cmath>

namespace {

const float kRotAt[3] = {0.0f, 0.0f, 0.0f};

struct RotObjectTest : LeverTest {
    GObj* bar(int type = 0, int label = 40, const float scale[3] = nullptr) {
        return place(OBJKIND_ROTOBJECT, label, kRotAt, type, 0.0f, scale);
    }
    static ROExtGeo& r(GObj* g) { return *rotObjectExtGeo(g); }
    // A push by a joint at (x, z) of the bar's frame, moving along (dx, dz) of it, against the
    // hold point (hx, hz): the hand keeps its place on the turning bar.
    static int push(GObj* g, float hx, float hz, float x, float z, float dx, float dz) {
        alignas(16) const float hold[4] = {hx, -50.0f, hz, 1.0f};
        alignas(16) float joint[4] = {x, -50.0f, z, 1.0f}, dir[4] = {dx, 0.0f, dz, 0.0f};
        alignas(16) float m[4][4], wj[4], wd[4];
        getRootMatrixRotObject(m, g);
        _ApplyMatrix(wj, m, joint);
        _ApplyMatrix(wd, m, dir);
        return MoveRotObjectWithHoldPoint(g, hold, nullptr, wj, wd);
    }
    // The turn the formula gives (angle units, truncated) for a joint at angle t from the hold
    // point on the circle of radius rad.
    static int expected(float rad, float t) {
        const float d = 2.0f * rad * std::sin(t / 2.0f);
        const float f = std::min(rad * 0.01f, 1.0f);
        return int(-std::atan2(d, rad) * f * f * f * f * 10430.378f);
    }
};

TEST_F(RotObjectTest, TheTurnFromAPushAndItsReach) {
    struct Case {
        float rad;
        float scale; // of the expected full-reach turn
    };
    for (const Case c : {Case{100.0f, 1.0f}, Case{200.0f, 1.0f}, Case{50.0f, 1.0f / 16.0f}}) {
        GObj* g = bar();
        const float t = 0.2f; // the joint 0.2 radians round from the hold point
        // Scaled back onto the circle: the joint's own distance does not count.
        EXPECT_EQ(push(g, c.rad, 0.0f, 1.5f * c.rad * std::cos(t), 1.5f * c.rad * std::sin(t), 0, 1), 1);
        const int full = int(-std::atan2(2.0f * c.rad * std::sin(t / 2.0f), c.rad) * 10430.378f);
        EXPECT_EQ(r(g).rot, int16_t(expected(c.rad, t))) << c.rad;
        EXPECT_NEAR(float(r(g).rot), float(full) * c.scale, 1.0f) << c.rad;
        EXPECT_EQ(r(g).totalRot, r(g).rot);
    }
}

TEST_F(RotObjectTest, PushesAgainstTheSenseOrTheAxisDoNothing) {
    GObj* g = bar();
    EXPECT_EQ(push(g, 100, 0, 100, 20, 0, -1), 0) << "moving against the push";
    EXPECT_EQ(push(g, 100, 0, 0, 0, 0, 1), 0) << "a joint on the axis";
    EXPECT_EQ(r(g).rot, 0);
    EXPECT_EQ(push(g, 100, 0, 100, -20, 0, -1), 1) << "the other way round turns the other way";
    EXPECT_GT(r(g).rot, 0);
}

TEST_F(RotObjectTest, AOneWayBarRefusesTheWrongWay) {
    GObj* g = bar(kRotObjectOneWay);
    EXPECT_EQ(push(g, 100, 0, 100, -20, 0, -1), 0);
    EXPECT_EQ(r(g).rot, 0);
    EXPECT_EQ(push(g, 100, 0, 100, 20, 0, 1), 1);
    EXPECT_LT(r(g).rot, 0);
}

TEST_F(RotObjectTest, TurnedByDegreesThroughItsTurnStep) {
    struct Case {
        int type;
        float degrees;
        int turned;
        float count; // full turns afterwards
    };
    const Case cases[] = {{0, 270.0f, 1, 0.75f},
                          {0, -90.0f, 1, -0.25f},
                          {kRotObjectOneWay, 90.0f, 0, 0.0f},
                          {kRotObjectOneWay, -90.0f, 1, -0.25f}};
    for (const Case& c : cases) {
        GObj* g = bar(c.type);
        EXPECT_EQ(TurnRotObject(g, c.degrees), c.turned) << c.degrees;
        EXPECT_NEAR(GetRotObjectRotCount(g), c.count, 1e-4f) << c.degrees;
        // Its +z axis follows the turn (angle units of the direction).
        const float want = float(int16_t(int(c.degrees * 65536.0f / 360.0f)));
        EXPECT_NEAR(float(GetRotObjectZPlusDirection(g)), c.turned ? want : 0.0f, 2.0f) << c.degrees;
    }
    GObj* off = bar();
    off->active = 0;
    EXPECT_EQ(TurnRotObject(off, 90.0f), 0);
    EXPECT_EQ(TurnRotObject(nullptr, 90.0f), 0);
}

TEST_F(RotObjectTest, TheWinchLiftsItsParentAndStopsAtItsLimits) {
    const float scale[3] = {0.0f, 1.0f, 400.0f}; // min 0, max 400
    GObj* platform = place(OBJKIND_SOBJ, 41, kRotAt);
    alignas(16) static float pm[1][4][4];
    std::memcpy(pm[0], InitialMatrix, sizeof pm[0]);
    platform->d.dobj->matrix = pm;
    platform->d.dobj->matrixnum = 1;
    GObj* g = bar(kRotObjectWinch, 42, scale);
    EXPECT_FLOAT_EQ(r(g).max, 400.0f);
    EXPECT_FLOAT_EQ(r(g).min, 0.0f);
    g->d.dobj->parent = ObjectPointer{platform, 0};
    // Down from the floor: refused at the lower limit, the platform kept there.
    EXPECT_EQ(push(g, 100, 0, 100, -20, 0, -1), 0);
    EXPECT_FLOAT_EQ(pm[0][3][1], 0.0f);
    EXPECT_EQ(r(g).rot, 0);
    // Up: 200 units a full turn.
    while (r(g).totalRot > -65536) ASSERT_EQ(push(g, 100, 0, 100, 20, 0, 1), 1);
    EXPECT_NEAR(-pm[0][3][1], 200.0f * float(-r(g).totalRot) / 65536.0f, 0.5f);
    alignas(16) float root[4];
    GetRootPosition(platform, root);
    EXPECT_FLOAT_EQ(root[1], pm[0][3][1]) << "the platform's root follows";
    int turns = 0;
    while (push(g, 100, 0, 100, 20, 0, 1) == 1) ASSERT_LT(++turns, 1000);
    EXPECT_FLOAT_EQ(pm[0][3][1], -400.0f) << "held at the upper limit";
    EXPECT_EQ(push(g, 100, 0, 100, 20, 0, 1), 0);
    EXPECT_EQ(push(g, 100, 0, 100, -20, 0, -1), 1) << "back down turns freely";
    EXPECT_GT(pm[0][3][1], -400.0f);
}

TEST_F(RotObjectTest, CountInactiveAndLock) {
    GObj* g = bar();
    r(g).totalRot = -65536;
    EXPECT_FLOAT_EQ(GetRotObjectRotCount(g), -1.0f);
    g->active = 0;
    EXPECT_EQ(push(g, 100, 0, 100, 20, 0, 1), 0);
    EXPECT_EQ(r(g).totalRot, 0);
    EXPECT_FLOAT_EQ(GetRotObjectRotCount(g), 0.0f);
    g->active = 1;
    SetRotObjectLock(g, 1);
    EXPECT_EQ(push(g, 100, 0, 100, 20, 0, 1), kLater ? 0 : 1) << "only the later edition locks";
}

TEST_F(RotObjectTest, TheTurnSurvivesASaveAndARestore) {
    gamesysObjInfoInit();
    gamesysRegisterObjectHooks();
    GObj* g = bar(0, 43);
    r(g).totalRot = -163840; // -2.5 turns
    r(g).rot = -1234;
    r(g).timer = 31;
    RotObjectGeo(g); // the 32nd frame stores the record
    EXPECT_EQ(r(g).timer, 0);
    GameSysObjInfo* e = gamesysObjInfoGet(OBJKIND_ROTOBJECT, 43);
    ASSERT_NE(e, nullptr);
    uint8_t bytes[64];
    gamesysObjInfoEncode(*e, bytes);
    GameSysObjInfo back{};
    gamesysObjInfoDecode(back, bytes);
    EXPECT_EQ(int16_t(back.data[0] | back.data[1] << 8), -1234);
    EXPECT_EQ(uint16_t(back.data[2] | back.data[3] << 8), uint16_t(-163840 & 0xFFFF)) << "as written";
    GObj* again = bar(0, 44);
    objKindData[OBJKIND_ROTOBJECT].extGeoRestoreFunc(again, reinterpret_cast<SObjInfo*>(&back));
    EXPECT_FLOAT_EQ(GetRotObjectRotCount(again), -2.5f);
    EXPECT_EQ(r(again).rot, -1234);
    objSaveHooks = {};
}

TEST_F(RotObjectTest, SaveTimersAndTheStartAngle) {
    ResetRotObjectTimers();
    GObj* a = bar();
    GObj* b = bar();
    EXPECT_EQ(r(b).timer, r(a).timer + 1);
    for (int i = 0; i < 28; i++) bar();
    EXPECT_EQ(r(bar()).timer, 0) << "the counter wraps after 29";
    // The start angle: the yaw in radians times 32768 / 180.
    GObj* c = place(OBJKIND_ROTOBJECT, 45, kRotAt, 0, 1.5f);
    EXPECT_EQ(r(c).rot, int16_t(int(1.5f * 32768.0f / 180.0f)));
}

TEST_F(RotObjectTest, HoldGeometryAndFacing) {
    GObj* g = bar();
    EXPECT_EQ(GetRotObjectZPlusDirection(g), 0);
    r(g).rot = 16384;
    EXPECT_NEAR(float(GetRotObjectZPlusDirection(g)), 16384.0f, 2.0f);
    alignas(16) const float hp[4] = {100.0f, -50.0f, 0.0f, 1.0f}, hd[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    alignas(16) float gp[4], gd[4];
    GetRotObjectGlobalHoldGeometry(gp, gd, g, hp, hd);
    EXPECT_NEAR(std::hypot(gp[0], gp[2]), 100.0f, 1e-2f);
    EXPECT_NEAR(gp[1], -50.0f, 1e-3f);
    EXPECT_NEAR(std::hypot(gd[0], gd[2]), 1.0f, 1e-4f);
    ExecRotObjectMoveStartReaction(g);
    ExecRotObjectMoveEndReaction(g);
    EXPECT_EQ(cuesOf(kRotObjectMoveStartCue), 1);
    EXPECT_EQ(cuesOf(kRotObjectMoveEndCue), 1);
}

} // namespace

namespace {

TEST_F(RotObjectTest, LaterTurnRatioAndHeightFactor) {
    // At radius 50 the reach factor is a half: a turn ratio of 2 makes it whole, a y scale of 2
    // doubles the turn; the first edition has neither.
    struct Case {
        float ratio, scaleY, times;
    };
    for (const Case c : {Case{1, 1, 1}, Case{2, 1, 16}, Case{1, 2, 2}, Case{1, 0.01f, 1}}) {
        const float scale[3] = {1.0f, c.scaleY, 1.0f};
        GObj* g = bar(0, 46, scale);
        SetRotObjectTurnRatio(g, c.ratio);
        ASSERT_EQ(push(g, 50, 0, 50.0f * std::cos(0.2f), 50.0f * std::sin(0.2f), 0, 1), 1);
        const float want = float(expected(50.0f, 0.2f)) * (kLater ? c.times : 1.0f);
        EXPECT_NEAR(float(r(g).rot), want, std::fabs(want) * 0.01f + 1.0f) << c.ratio << " " << c.scaleY;
    }
}

} // namespace
