// The joint rules of the geometry pass and the hand targets, on a small figure whose nodes sit
// at their named joints.
#include "qr_ids.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/motion/motion_hand.hpp"
#include "src/motion/motion_matrix.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/weapon.hpp"
#include "tests/motion/motion_fixture.hpp"

#include <cstring>

namespace {

using N = JointFigure::Node;

struct MatrixTest : MotionTest {
    MotionMatrixHooks saved{};
    void SetUp() override {
        MotionTest::SetUp();
        saved = motionMatrixHooks;
    }
    void TearDown() override { motionMatrixHooks = saved; }
};

// The rotation of `angle` about a world axis.
std::array<float, 4> axisTurn(int angle, float x, float y, float z) {
    std::array<float, 4> q{};
    SetQuaternionByAxisRotate(q.data(), angle, x, y, z);
    return q;
}

std::array<float, 4> local(const float* parent, const float* child) {
    std::array<float, 4> r{}, inv{};
    GetInverseQuaternion(inv.data(), parent);
    MultiQuaternion(r.data(), inv.data(), child);
    return r;
}

// The head's limit records: yaw -70..70 (bank 5 at the sides), pitch -60..20, a 20-degree margin
// behind the body.
MotionLimitDef headLimit[3] = {
    {{{-70, -40, 5}, {0, -60, 0}, {70, -40, -5}}, 35, 0, 0},
    {{{-70, 0, 5}, {0, 0, 0}, {70, 0, -5}}, 35, 20, 0},
    {{{-70, 20, 5}, {0, 20, 0}, {70, 20, -5}}, 35, 0, 0},
};

constexpr float kDeg = 32768.0f / 180.0f;

TEST_F(MatrixTest, BankLeansHipsBackAndNeckOnAndTwistsTheChest) {
    JointFigure f;
    f.geo().rootBank = 1000;
    f.geo().passiveLevel = 1.0f;
    f.pass();
    // The facing axis is z (no yaw): hips -500, the face +500 on top of the neck's frame.
    expectSameRotation(f.q(N::HARA), axisTurn(-500, 0, 0, 1).data(), 2e-4f, "hips");
    std::array<float, 4> chest{};
    SetIdentityQuaternion(chest.data());
    RotQuaternionX(chest.data(), 2500);
    expectSameRotation(local(f.q(N::HARA), f.q(N::MUNE)).data(), chest.data(), 2e-4f, "chest");
    // Face = bankKubiPNQ x (neck x its turn back by -2.5 x bank).
    std::array<float, 4> undo{}, lean{};
    CopyQuaternion(undo.data(), f.q(N::KUBI));
    RotQuaternionX(undo.data(), -2500);
    std::array<float, 4> inv{};
    GetInverseQuaternion(inv.data(), undo.data());
    MultiQuaternion(lean.data(), f.q(N::KAO), inv.data());
    expectSameRotation(lean.data(), axisTurn(500, 0, 0, 1).data(), 2e-4f, "neck lean");
    // The waist takes the whole lean back off the hips.
    expectSameRotation(f.q(N::KOSI), axisTurn(-1500, 0, 0, 1).data(), 2e-4f, "waist");
}

TEST_F(MatrixTest, WithoutBankOrTargetsTheRulesKeepTheNaturalPose) {
    JointFigure f;
    for (int n = 0; n < JointFigure::kNodes; n++) f.turn(n, n % 3, 1000 + 700 * n);
    f.pass();
    const auto jointQ = f.quats;
    f.st().ikCalcFlag = 0;
    f.pass();
    for (int n = 0; n < JointFigure::kNodes; n++)
        expectSameRotation(jointQ[size_t(n)].data(), f.q(n), 2e-4f, "node " + std::to_string(n));
}

struct LimitCase {
    const char* what;
    float head, pitch; // degrees
    int lastH;         // angle units
    int mail;          // enableMail
    float limH, limP;  // expected, degrees
    int bits;          // expected lastGeoStatus bits
};

TEST_F(MatrixTest, LimitHoldsTheHeadInItsRangeAndAsksToTurn) {
    const LimitCase cases[] = {
        {"within the range", 30, 0, 0, 1, 30, 0, 0},
        {"30 degrees beyond the negative limit", -100, 0, 0, 1, -70, 0, MOTGEOSTAT_WANTTOTURNRIGHT},
        {"beyond the positive limit", 100, 0, 0, 1, 70, 0, MOTGEOSTAT_WANTTOTURNLEFT},
        {"beyond without mails", -100, 0, 0, 0, -70, 0, 0},
        {"pitch above the upper row", 0, -90, 0, 1, 0, -60, 0},
        {"pitch below the lower row", 0, 45, 0, 1, 0, 20, 0},
        {"swing round the back from the negative side", 170, 0, -100, 1, -70, 0, MOTGEOSTAT_WANTTOTURNRIGHT},
    };
    JointFigure f;
    f.pass(); // loads the pass context the mails go to
    for (const LimitCase& c : cases) {
        f.st().lastGeoStatus = 0;
        int16_t h, p, b;
        limitHPAngleAndSetB(&h, &p, &b, headLimit, int16_t(c.head * kDeg), int16_t(c.lastH),
                            int16_t(c.pitch * kDeg), 0, 0, c.mail, 1.0f);
        EXPECT_NEAR(h, c.limH * kDeg, 1.0f) << c.what;
        EXPECT_NEAR(p, c.limP * kDeg, 1.0f) << c.what;
        EXPECT_EQ(f.st().lastGeoStatus, c.bits) << c.what;
    }
    int16_t h, p, b;
    limitHPAngleAndSetB(&h, &p, &b, nullptr, 12345, 0, -222, 0, 0, 1, 1.0f);
    EXPECT_EQ(h, 12345);
    EXPECT_EQ(p, -222);
    EXPECT_EQ(b, 0);
    // At the side column the bank is the side's: 5 degrees at yaw -70.
    limitHPAngleAndSetB(&h, &p, &b, headLimit, int16_t(-70 * kDeg), 0, 0, 0, 0, 0, 1.0f);
    EXPECT_NEAR(b, 5 * kDeg, 2.0f);
}

TEST_F(MatrixTest, HeadLooksAtATargetAndAtItsOwnPositionStaysFinite) {
    JointFigure f;
    f.limits[N::KAO] = headLimit;
    f.geo().lookAtEnable = 1;
    f.geo().lookAtTargetMode = LOOKATMODE_NORMAL;
    // A point far off to one side of the face: the head turns until the limit stops it.
    f.pass();
    const auto at = f.at(N::KAO);
    f.geo().lookAtTargetPos[0] = at[0] + 400.0f;
    f.geo().lookAtTargetPos[1] = at[1];
    f.geo().lookAtTargetPos[2] = at[2];
    for (int i = 0; i < 200; i++) f.pass();
    EXPECT_GT(f.rec(N::KAO).ratio, 0.99f);
    const auto turned = local(f.q(N::KUBI), f.q(N::KAO));
    EXPECT_LT(std::fabs(turned[3]), 0.9999f) << "the head turned";
    // The target at the face itself gives no direction: nothing becomes NaN.
    for (int i = 0; i < 3; i++) f.geo().lookAtTargetPos[i] = f.at(N::KAO)[size_t(i)];
    for (int i = 0; i < 5; i++) f.pass();
    for (int n = 0; n < JointFigure::kNodes; n++)
        for (float v : f.matrices[size_t(n)]) ASSERT_TRUE(std::isfinite(v)) << n;
}

TEST_F(MatrixTest, GirlsNeckLeansTenDegreesIntoALookAtTheBoysDoesNot) {
    // Two layout rows given the girl's and the boy's kind for the test.
    const int girlRow = 148, otherRow = 149;
    ObjLayout* g = objLayoutRow(girlRow);
    ObjLayout* o = objLayoutRow(otherRow);
    ASSERT_TRUE(g && o);
    const ObjLayout keepG = *g, keepO = *o;
    g->obj_kind = OBJKIND_GIRL;
    o->obj_kind = OBJKIND_BOY;
    for (auto [row, lean] : {std::pair{girlRow, 1820}, std::pair{otherRow, 0}}) {
        JointFigure f;
        f.gobj.label = row;
        f.turn(N::KUBI, 0, 3000); // the motion's neck, eased out by the look-at
        f.geo().lookAtEnable = 1;
        f.geo().lookAtTargetMode = LOOKATMODE_NORMAL;
        f.geo().lookAtTargetPos[2] = 1000.0f;
        for (int i = 0; i < 200; i++) f.pass();
        std::array<float, 4> straight{};
        SetIdentityQuaternion(straight.data());
        RotQuaternionZ(straight.data(), lean);
        expectSameRotation(local(f.q(N::MUNE), f.q(N::KUBI)).data(), straight.data(), 2e-3f,
                           "row " + std::to_string(row));
    }
    *g = keepG;
    *o = keepO;
}

struct WeaponCase {
    float weight;
    int mode;
    float follows; // the share of the motion's change the hand takes each frame
};

// The hand's turn after the motion turns it by 8000 with `weapon` held: `follows` of it.
void expectHandFollows(GObj* weapon, int mode, float follows, const std::string& what) {
    JointFigure f;
    f.st().weaponGObj = weapon;
    f.st().rootUpdateMode = mode;
    f.pass();
    f.turn(N::TE, 2, 8000);
    f.pass();
    const auto l = local(f.q(N::NEJIRI), f.q(N::TE));
    std::array<float, 4> expect{};
    SetIdentityQuaternion(expect.data());
    RotQuaternionZ(expect.data(), int(8000 * follows));
    expectSameRotation(l.data(), expect.data(), 3e-3f, what);
}

TEST_F(MatrixTest, RightHandLagsBehindAHeavyWeapon) {
    static float weight;
    motionMatrixHooks.getWeaponWeight = [](GObj*) { return weight; };
    const WeaponCase cases[] = {
        {3000, 1, 0.5f}, {4800, 1, 0.2f}, {9000, 1, 0.2f}, {0, 1, 1.0f}, {3000, 19, 1.0f}};
    GObj weapon{};
    for (const WeaponCase& c : cases) {
        weight = c.weight;
        expectHandFollows(&weapon, c.mode, c.follows, "weight " + std::to_string(int(c.weight)));
    }
}

TEST_F(MatrixTest, AWeaponsKindWeightMakesTheHandLagThroughTheHook) {
    // A kind-4 weapon (weight 3000): the hand takes half the motion's change each frame.
    WeaponRegisterMotionHooks();
    GObj weapon{};
    DObj d{};
    WeaponExtGeo rec{};
    rec.type = 4;
    d.extGeo = &rec;
    weapon.kind = OBJKIND_WEAPON;
    weapon.d.dobj = &d;
    expectHandFollows(&weapon, 1, 0.5f, "kind 4");
    motionMatrixHooks.getWeaponWeight = nullptr;
    motionSeHooks.checkWeaponKind = nullptr;
    motionSeHooks.lightTorchOffOfWeapon = nullptr;
}

TEST_F(MatrixTest, ResetOfAMissingJointChangesNothing) {
    JointFigure f;
    f.focus[39] = -1;
    f.rec(N::KAO).ratio = 0.7f;
    EXPECT_EQ(ResetMotionProgramInterpInfo(&f.gobj, 39), 0);
    EXPECT_EQ(ResetMotionProgramInterpInfo(&f.gobj, 60), 0);
    EXPECT_FLOAT_EQ(f.rec(N::KAO).ratio, 0.7f);
    f.rec(N::KAO).wQ[0] = 0.5f;
    EXPECT_EQ(ResetMotionProgramInterpInfo(&f.gobj, 35), 1);
    EXPECT_FLOAT_EQ(f.rec(N::KAO).ratio, 0.0f);
    EXPECT_FLOAT_EQ(f.rec(N::KAO).wQ[0], 0.0f);
    EXPECT_FLOAT_EQ(f.rec(N::KAO).wQ[3], 1.0f);
    EXPECT_EQ(ResetMotionProgramInterpInfoWithRatio(&f.gobj, 35, 0.25f), 1);
    EXPECT_FLOAT_EQ(f.rec(N::KAO).ratio, 0.25f);
}

TEST_F(MatrixTest, RightHandReachesItsTargetAndReportsTheArrival) {
    JointFigure f;
    f.pass();
    const auto shoulder = f.at(N::JOWA);
    HandIKInfo& h = f.geo().rightHandIKInfo;
    h.mode = HANDIKMODE_DIRECT_TARGET;
    h.interpRatio = 0.15f;
    const float target[3] = {shoulder[0] - 20.0f, shoulder[1] + 15.0f, shoulder[2] + 10.0f};
    for (int i = 0; i < 3; i++) h.pos[i] = target[i];
    int firsts = 0, lastNow = 0;
    for (int i = 0; i < 60; i++) {
        f.pass();
        firsts += h.interpComplete;
        if (h.interpComplete) {
            EXPECT_EQ(lastNow, 0) << "the first frame above 0.99 only";
        }
        if (lastNow) {
            EXPECT_EQ(h.nowInterpComplete, 1) << "stays while above 0.99";
        }
        lastNow = h.nowInterpComplete;
    }
    EXPECT_EQ(firsts, 1);
    EXPECT_EQ(lastNow, 1);
    // The grip point (the reach's end) meets the target: the hand joint lies within the grip's
    // reach of it and the straight-line arm length is not exceeded.
    const auto hand = f.at(N::TE);
    const float d = std::hypot(hand[0] - target[0], hand[1] - target[1], hand[2] - target[2]);
    EXPECT_LT(d, 20.0f);
}

TEST_F(MatrixTest, LegBendsSoThatTheFootMovesByItsCorrection) {
    JointFigure f;
    f.turn(N::SUNE, 2, 8000); // a bent knee
    f.pass();
    const auto natural = f.at(N::TOE);
    f.geo().calcFootIK = 1;
    f.geo().leftFootDiffer = -6.0f;
    f.pass();
    const auto moved = f.at(N::TOE);
    EXPECT_NEAR(moved[0], natural[0], 0.6f);
    EXPECT_NEAR(moved[1], natural[1] - 6.0f, 0.6f);
    EXPECT_NEAR(moved[2], natural[2], 0.6f);
    // The thigh and shin keep their lengths.
    const auto hip = f.at(N::MOMO), knee = f.at(N::SUNE);
    EXPECT_NEAR(std::hypot(knee[0] - hip[0], knee[1] - hip[1], knee[2] - hip[2]), 25.0f, 1e-3f);
    EXPECT_NEAR(std::hypot(moved[0] - knee[0], moved[1] - knee[1], moved[2] - knee[2]), 25.0f, 1e-3f);
}

TEST_F(MatrixTest, DegenerateLegKeepsItsPose) {
    JointFigure f;
    f.skel[N::SUNE].pos[0] = 0.0f; // a thigh of length 0
    f.turn(N::SUNE, 2, 8000);
    f.pass();
    const auto natural = f.quats;
    f.geo().calcFootIK = 1;
    f.geo().leftFootDiffer = -6.0f;
    f.pass();
    for (int n : {N::MOMO, N::SUNE, N::TOE}) {
        expectSameRotation(f.q(n), natural[size_t(n)].data(), 2e-4f, "node " + std::to_string(n));
        for (float v : f.matrices[size_t(n)]) EXPECT_TRUE(std::isfinite(v));
    }
}

// Hand targets.

struct HandTest : MotionTest {};

// Puts node `n`'s translation at p.
void place(JointFigure& f, int n, float x, float y, float z) {
    auto& m = f.matrices[size_t(n)];
    m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

struct ReachCase {
    const char* what;
    float partnerX, partnerY;
    int mode;   // expected HANDIKMODE
    float x, y; // expected target
};

TEST_F(HandTest, ConnectingHandsMeetOnTheLineOrReachOut) {
    // Each arm: upper arm 25 plus forearm and hand 12 + 7 = 44.
    const ReachCase cases[] = {
        {"exactly full reach: the triangle with angle 0", 88, 0, HANDIKMODE_DIRECT_TARGET, 44, 0},
        {"out of reach: the partner's arm stretched toward me", 100, 0, HANDIKMODE_DIRECT_TARGET, 56, 0},
        {"at one point", 0, 0, HANDIKMODE_NOPROC, 0, 0},
        {"straight above", 0, -50, HANDIKMODE_NOPROC, 0, 0},
    };
    for (const ReachCase& c : cases) {
        JointFigure me, partner;
        float b[2];
        getBone(b, &me.gobj);
        ASSERT_FLOAT_EQ(b[0] + b[1], 44.0f);
        place(me, N::JOWA, 0, 0, 0);
        place(partner, N::JOWA, c.partnerX, c.partnerY, 0);
        me.geo().enableIK = 1;
        me.geo().rightHandIKInfo.tgtInfo.mode = HANDMODE_CONNECT_TO_TGT_RIGHTHAND;
        me.geo().rightHandIKInfo.tgtInfo.obj = ObjectPointer{&partner.gobj, N::JOWA};
        HandManager(&me.gobj);
        const HandIKInfo& h = me.geo().rightHandIKInfo;
        EXPECT_EQ(h.mode, c.mode) << c.what;
        if (c.mode == HANDIKMODE_NOPROC) continue;
        EXPECT_NEAR(h.pos[0], c.x, 0.05f) << c.what;
        EXPECT_NEAR(h.pos[1], c.y, 0.05f) << c.what;
        EXPECT_NEAR(h.pos[2], 0.0f, 0.05f) << c.what;
    }
}

TEST_F(HandTest, RequestsBecomeTargetsOrNone) {
    JointFigure f, other;
    f.geo().enableIK = 1;
    HandIKInfo& r = f.geo().rightHandIKInfo;
    HandIKInfo& l = f.geo().leftHandIKInfo;
    // Mode 2 without a wall found: no target.
    r.tgtInfo.mode = HANDMODE_ORIENT_TO_WALL_WITH_MOTION;
    // Mode 1: the point in the target node's frame.
    place(other, N::KAO, 10, -20, 30);
    l.tgtInfo.mode = HANDMODE_HOLD_TGT_LOCALPOS;
    l.tgtInfo.obj = ObjectPointer{&other.gobj, N::KAO};
    l.tgtInfo.pos[0] = 1, l.tgtInfo.pos[1] = 2, l.tgtInfo.pos[2] = 3;
    f.geo().passiveLevel = 0.5f;
    HandManager(&f.gobj);
    EXPECT_EQ(r.mode, HANDIKMODE_NOPROC);
    EXPECT_EQ(l.mode, HANDIKMODE_DIRECT_TARGET);
    EXPECT_FLOAT_EQ(l.pos[0], 11.0f);
    EXPECT_FLOAT_EQ(l.pos[1], -18.0f);
    EXPECT_FLOAT_EQ(l.pos[2], 33.0f);
    EXPECT_FLOAT_EQ(f.geo().passiveLevel, 0.55f);
    // The playing motion allows no hand inverse kinematics: none, the lean still eases.
    f.geo().enableIK = 0;
    HandManager(&f.gobj);
    EXPECT_EQ(l.mode, HANDIKMODE_NOPROC);
    EXPECT_EQ(r.mode, HANDIKMODE_NOPROC);
    EXPECT_FLOAT_EQ(f.geo().passiveLevel, 0.595f);
    EXPECT_FLOAT_EQ(l.interpRatio, f.geo().handSkeltonInterpRatio);
}

} // namespace
