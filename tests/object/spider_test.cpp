// The spider creature in rooms of the collision writer, with a fixture boy: the body's modes
// (the roll and cling to the first surface, riding a moving object, the diagonal gait, the
// refused and forced requests, gravity per frame rate, the bob's wrap, the strike, the fall-out
// mark), the legs' knee clamp, the missing joint, the definition row; and the brain's flight,
// hop, strike, jump down, the instant death and the wake of a dead creature.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/spider.hpp"
#include "tests/actor/actor_fixture.hpp"
#include "tests/object/object_fixture.hpp"
#include "tests/support/stdout_capture.hpp"
#include "tools/cl_rooms.hpp"
#include "tools/cl_write.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives the creature by hand in small collision rooms, one call a frame, and checks its body and
// its brain apart. AP1Geo steps the body, ap1BrainStep makes the decisions on an ActWork that
// brain attaches, and AP1BeforeFunc takes the mails that carry deaths, hits and brain sleep. The
// two halves meet in the creature's mode and its floor attribute, so the order of these calls
// matters. Sounds are recorded through the motion hooks, and the boy is reached through the shared
// boyGObj; TearDown resets both. In these rooms y grows downwards.
struct SpiderTest : ObjectTest {
    // Static because the hook that fills it is a lambda without captures and cannot reach the
    // fixture object; SetUp therefore empties it for each test.
    static inline std::vector<std::pair<GObj*, int>> spiderCues;
    coltest::World world;
    // Owns the brains. A creature keeps only the raw address of its work, so each one is allocated
    // on its own and stays put when the vector grows.
    std::vector<std::unique_ptr<ActWork>> works;

    void SetUp() override {
        ObjectTest::SetUp();
        FieldCollisionRegisterMotionHooks();
        spiderCues.clear();
        motionSeHooks.played = [](GObj* g, int id) { spiderCues.push_back({g, id}); };
        // Answers floor queries from the attribute stored in the creature's own state.
        motionSeHooks.checkFloorAttribute = [](GObj* g, uint32_t attr) {
            return CompareAttribute(g->d.dobj->animation.stateInfo.attributeOfField, attr);
        };
    }
    void TearDown() override {
        motionSeHooks.played = nullptr;
        motionSeHooks.checkFloorAttribute = nullptr;
        boyGObj = nullptr;
        // The gravity check leaves this at 1, which would change the fall speed in later tests.
        systemStatus.VSYNC_TIMING = 0;
    }
    // A creature of definition `row` at (x, y, z) facing +z (yaw in radians), awake in `mode`.
    GObj* spider(float x, float y, float z, int mode = AP1MODE_STAND, int row = 0, float yaw = 0.0f) {
        const float p[3] = {x, y, z}, s[3] = {1, 1, 1}, a[3] = {0, yaw, 0};
        // Placement prints a warning about the sample model's missing joints; the capture keeps it
        // out of the test output.
        stdoutCaptureBegin();
        GObj* g = place(OBJKIND_AP1, p, s, a);
        stdoutCaptureEnd();
        g->active = 1;
        ap1ExtGeo(g)->specType = row;
        // The forced request is needed because a placed creature starts asleep and AP1MotReq can
        // refuse, while this one sets the starting mode in any case.
        AP1MotReqForce(g, mode);
        return g;
    }
    // The act work of a woken creature as its act start leaves it.
    ActWork& brain(GObj* g, int aiMode) {
        works.push_back(std::make_unique<ActWork>());
        ActWork& w = *works.back();
        // The creature holds its work as an integer address, so the work has to outlive the calls
        // that use it.
        g->variable = reinterpret_cast<uintptr_t>(&w);
        const SpiderDef_s& d = spiderDef[GetAP1SpecType(g)];
        for (int i = 0; i < 3; i++) w.ori[i] = d.swaySpeed[i];
        // The attack switch is a float in the definition row and becomes the interrupt mask: row 1
        // has 0, so its brain gets no attack bits.
        w.intr_mask = uint32_t(d.enableAttack);
        w.mode = uint32_t(aiMode);
        w.act_active_f = 1;
        return w;
    }
    GObj* boyAt(float x, float y, float z, float yaw = 0.0f) {
        const float p[3] = {x, y, z}, s[3] = {1, 1, 1}, a[3] = {0, yaw, 0};
        boyGObj = place(0, p, s, a);
        return boyGObj;
    }
    static AP1ExtGeo& e(GObj* g) { return *ap1ExtGeo(g); }
    static float at(GObj* g, int axis) {
        alignas(16) float p[4];
        GetRootPosition(g, p);
        return p[axis];
    }
    static void up(GObj* g, float u[3]) {
        alignas(16) float m[4][4];
        GetRootMatrix(g, m);
        // Row 1 of the root matrix is the body's y axis, which points down, so its negative is up.
        // A creature upright on a floor gives (0, -1, 0).
        for (int i = 0; i < 3; i++) u[i] = -m[1][i];
    }
    static std::string feet(GObj* g) {
        std::string s;
        // One digit a foot, in foot order: 0 planted, 1 stepping, 2 striking. "1001" means that
        // feet 0 and 3 step.
        for (const FootInfo& f : e(g).footInfo) s += char('0' + f.moveMode);
        return s;
    }
    // Steps the body until it leaves `mode` or n frames pass; the frames taken.
    static int runWhile(GObj* g, int mode, int n) {
        // A result of n does not tell whether the mode changed on the last frame or the limit cut
        // the run short, so callers check the mode afterwards.
        int i = 0;
        while (e(g).mode == mode && i < n) AP1Geo(g), i++;
        return i;
    }
    int cues(int id) const {
        int n = 0;
        // Counts the sound over all creatures since SetUp, not for one creature or one frame.
        for (const auto& c : spiderCues) n += c.second == id;
        return n;
    }
};

// A floor at y 0 for z < 0 and the ground 200 lower beyond its edge.
ClRoom spiderLedge() {
    ClRoom r;
    clAddFlat(r, -1000, -1000, 1000, 0, 0);
    clAddFlat(r, -1000, 0, 1000, 1000, 200);
    // The wall closes the step along z 0, from the upper floor at y 0 to the lower one at y 200.
    r.walls.push_back({-1000, 0, 1000, 0, 0, 200, 0});
    return r;
}

TEST_F(SpiderTest, TheBodyTable) {
    // Walked over an edge it clings round it: down the edge's wall, upright to the wall, and on
    // along the floor below.
    {
        coltest::World w;
        w.place(0, spiderLedge());
        GObj* g = spider(0, 0, -60, AP1MODE_WALK);
        int frames = 0, onWall = 0;
        while (frames < 300 && at(g, 2) < 300.0f) {
            // The body may drop back to standing on the way, so walking is asked for again;
            // otherwise it could stop before the lower floor and use up the 300 frames.
            if (e(g).mode == AP1MODE_STAND) AP1MotReq(g, AP1MODE_WALK);
            AP1Geo(g), frames++;
            float u[3];
            up(g, u);
            // Only the middle of the 200 high wall counts, clear of the turns at its top and
            // bottom edges. There an up along +z shows that the body has turned with the wall.
            if (at(g, 1) > 50.0f && at(g, 1) < 150.0f) onWall += u[2] > 0.99f;
        }
        EXPECT_GT(onWall, 0) << "its up along the wall's normal on the way down";
        EXPECT_NEAR(at(g, 1), 200.0f, 1.0f) << "on the lower floor";
        float u[3];
        up(g, u);
        EXPECT_NEAR(u[1], -1.0f, 1e-2f) << "upright to the floor";
    }
    // Falling towards a wall it clings to the wall, its up along the wall's normal (+z).
    {
        coltest::World w;
        w.place(0, coltest::oneWall());
        GObj* g = spider(0, -200, 60, AP1MODE_STAND);
        AP1MotReqForce(g, AP1MODE_ROLLING);
        float* v = g->d.dobj->animation.geoInfo.rootVec;
        // Sends it from z 60 towards the wall at z 0; the 100 frames below are only a limit.
        v[2] = -15.0f;
        runWhile(g, AP1MODE_ROLLING, 100);
        EXPECT_EQ(std::string(GetAP1Mode(g)), "ST");
        EXPECT_NEAR(at(g, 2), 0.0f, 1.0f) << "on the wall";
        float u[3];
        up(g, u);
        EXPECT_NEAR(u[2], 1.0f, 1e-3f) << "its up along the wall's normal";
    }
    // Landed on a moving object it moves with it.
    {
        coltest::World w;
        // The room belongs to object 1 and sits at y 100, so the creature falls 100 before it
        // lands and is linked.
        w.place(1, clRoomFlat(), 0, 100, 0);
        GObj* g = spider(0, 0, 0, AP1MODE_ROLLING);
        runWhile(g, AP1MODE_ROLLING, 100);
        ASSERT_EQ(std::string(GetAP1Mode(g)), "ST");
        EXPECT_EQ(g->d.dobj->parent.gObj, w.gobj(1)) << "linked to what it landed on";
        const float x0 = at(g, 0);
        // Moves the object by its translation alone. A single body step must then bring the
        // creature along by the same 100.
        w.dobj(1).matrix[0][3][0] += 100.0f;
        AP1Geo(g);
        EXPECT_NEAR(at(g, 0), x0 + 100.0f, 1.0f) << "carried along";
    }
    // Walking, feet 0 and 3 step once their partners 1 and 2 are planted.
    {
        coltest::World w;
        w.place(0, clRoomFlat());
        GObj* g = spider(0, 0, 0, AP1MODE_WALK);
        EXPECT_EQ(feet(g), "0000");
        // Calls the foot step directly, without a whole body frame, so that the first change of
        // the gait can be seen.
        EXPECT_EQ(fitToCol(g, 1), AP1MODE_KEEP);
        EXPECT_EQ(feet(g), "1001") << "the diagonal pair steps";
        GObj* s = spider(0, 0, 300, AP1MODE_STAND);
        EXPECT_EQ(fitToCol(s, 0), AP1MODE_KEEP);
        EXPECT_EQ(feet(s), "0000") << "standing, no foot steps";
    }
    // Requests: refused while rolling, attacking or dying; a forced one always succeeds.
    {
        coltest::World w;
        w.place(0, clRoomFlat());
        GObj* g = spider(0, 0, 0);
        const float vel[4] = {0, -1, 0, 0};
        for (int m = AP1MODE_STAND; m <= AP1MODE_SLEEP; m++) {
            // The refusing modes form one unbroken range of the enum, from ROLLING to CLUSHDEAD;
            // SLEEP lies outside it and accepts. A mode added inside that range would be expected
            // to refuse as well.
            const int want = m >= AP1MODE_ROLLING && m <= AP1MODE_CLUSHDEAD ? 0 : 1;
            AP1MotReqForce(g, m);
            EXPECT_EQ(AP1MotReq(g, AP1MODE_WALK), want) << m;
            // The mode is forced again before each request because an accepted one changes it:
            // after the jump the creature rolls, and the turn would then be refused for the wrong
            // reason.
            AP1MotReqForce(g, m);
            EXPECT_EQ(AP1JumpReq(g, AP1MODE_ROLLING, vel), want) << m;
            AP1MotReqForce(g, m);
            EXPECT_EQ(AP1Turn(g, 100), want) << m;
            EXPECT_EQ(AP1MotReqForce(g, AP1MODE_STAND), 1);
        }
    }
    // Gravity per frame: faster at 25 frames a second than at 30.
    {
        coltest::World w;
        // An empty room, so nothing stops the fall and the speed after one frame is gravity alone.
        w.place(0, ClRoom{});
        float fall[2];
        for (int pal = 0; pal < 2; pal++) {
            systemStatus.VSYNC_TIMING = pal;
            GObj* g = spider(0, 0, 0, AP1MODE_ROLLING);
            AP1Geo(g);
            fall[pal] = g->d.dobj->animation.geoInfo.rootVec[1];
        }
        EXPECT_FLOAT_EQ(fall[0], 2.0f);
        // The frame time counts in sixtieths of a second: 60 / 25 = 2.4 gives 0.5 * 2.4 * 2.4 =
        // 2.88, and 60 / 30 = 2 gives the 2.0 above.
        EXPECT_FLOAT_EQ(fall[1], 0.5f * 2.4f * 2.4f);
    }
}

TEST_F(SpiderTest, TheBobWrapsAfter32) {
    world.place(0, clRoomFlat());
    GObj* g = spider(0, 0, 0);
    // Starts just below the top to show that 32 is still reached and 0 comes a frame later: the
    // cycle has 33 values, not 32.
    e(g).rhythmTimer = 31;
    AP1Geo(g);
    EXPECT_EQ(e(g).rhythmTimer, 32);
    AP1Geo(g);
    EXPECT_EQ(e(g).rhythmTimer, 0);
    AP1MotReqForce(g, AP1MODE_SLEEP);
    AP1Geo(g);
    EXPECT_EQ(e(g).rhythmTimer, 0) << "asleep it does not bob";
}

TEST_F(SpiderTest, TheStrikeRearsStrikesWithBothFrontFeetAndStands) {
    world.place(0, clRoomFlat());
    boyAt(0, 0, 120);
    GObj* g = spider(0, 0, 0);
    AP1Geo(g);
    ASSERT_EQ(AP1MotReq(g, AP1MODE_ATTACK), 1);
    int frames = 0;
    float last = 0.0f;
    while (e(g).mode == AP1MODE_ATTACK && frames < 40) {
        AP1Geo(g), frames++;
        // The step that ends the rise also leaves the mode, so the ratio is compared on the first
        // nineteen steps only, up to 0.95.
        if (e(g).mode == AP1MODE_ATTACK) {
            EXPECT_NEAR(e(g).riseRatio - last, 0.05f, 1e-4f);
            last = e(g).riseRatio;
        }
    }
    EXPECT_EQ(frames, 20) << "rising by 0.05 a frame: twenty steps pass 1.0 in single precision";
    EXPECT_EQ(std::string(GetAP1Mode(g)), "ST");
    EXPECT_EQ(feet(g).substr(0, 2), "22") << "both front feet strike";
    int strikeFrames = 0;
    // The limit of 20 ends the loop if the feet never leave the strike, and the count below then
    // fails.
    while (feet(g)[0] == '2' && strikeFrames < 20) {
        AP1Geo(g), strikeFrames++;
        if (feet(g)[0] == '2') {
            EXPECT_EQ(e(g).strikeSpheres, 2) << "a sphere at each tip";
            for (int k = 0; k < 2; k++) {
                const FootInfo& f = e(g).footInfo[k];
                float d = 0;
                for (int i = 0; i < 3; i++) d += (f.b2Tgt[i] - f.b1Tgt[i]) * (f.b2Tgt[i] - f.b1Tgt[i]);
                // The lower bone must keep its length while the foot strikes, or the leg would
                // stretch towards its target.
                EXPECT_NEAR(std::sqrt(d), kAP1BoneLength, 1e-2f);
            }
        }
    }
    EXPECT_EQ(strikeFrames, 10) << "eleven steps, the first in the frame the strike began";
    EXPECT_EQ(cues(kAP1StrikeSound), 2) << "one strike sound a foot";
    EXPECT_EQ(feet(g).substr(0, 2), "11") << "the feet step back";
}

TEST_F(SpiderTest, LegsKneeAndTheDefinitionRow) {
    struct Case {
        float len;
        int angle;
    };
    // At 100 the leg is straight and beyond it the angle stays 0. Length 50 is half of that, so
    // the cosine is 0.5. Length 0 is a case of its own: it gives 0, not the right angle that a
    // cosine of 0 would mean.
    for (const Case c : {Case{100, 0}, Case{150, 0}, Case{0, 0}, Case{50, GetTableArcCos(0.5f)}})
        EXPECT_EQ(ap1KneeAngle(c.len), c.angle) << c.len;
    stdoutCaptureBegin();
    // The table's rows end at 5. An index on either side of the range falls back to row 0 with a
    // message.
    EXPECT_EQ(ap1SpecRow(6), 0);
    EXPECT_EQ(ap1SpecRow(-1), 0);
    const std::string out = stdoutCaptureEnd();
    EXPECT_NE(out.find("row 0 taken"), std::string::npos) << out;
    EXPECT_EQ(ap1SpecRow(5), 5);
    EXPECT_FLOAT_EQ(spiderDef[1].enableAttack, 0.0f);
    EXPECT_EQ(spiderDef[4].nbSpiders, 9);
}

TEST_F(SpiderTest, AModelWithoutItsJointsStaysAsleep) {
    world.place(0, clRoomFlat());
    const float p[3] = {0, 0, 0}, s[3] = {1, 1, 1};
    stdoutCaptureBegin();
    // Placed without the spider helper, which would swallow the warning and force the creature out
    // of its sleep.
    GObj* g = place(OBJKIND_AP1, p, s);
    const std::string out = stdoutCaptureEnd();
    EXPECT_NE(out.find("--- WARNING!! ----"), std::string::npos) << out;
    EXPECT_EQ(e(g).jointMissing, 1);
    EXPECT_EQ(std::string(GetAP1Mode(g)), "TH");
    ActWork& w = brain(g, AP1AI_SLEEP);
    // The brain helper marks the work active; a sleeping creature starts with it inactive.
    w.act_active_f = 0;
    WakeUpAP1(g);
    EXPECT_EQ(std::string(GetAP1Mode(g)), "TH") << "never woken";
    EXPECT_EQ(IsActCharDead(g), 1);
}

TEST_F(SpiderTest, FallingOutMarksTheFloorAndTheBrainKills) {
    world.place(0, ClRoom{});
    boyAt(0, 0, 2000);
    GObj* g = spider(0, 0, 0, AP1MODE_STAND);
    ActWork& w = brain(g, AP1AI_STAND);
    // y grows downwards, so this puts it far below the start, with no floor in the room to catch
    // it.
    const float p[4] = {0, 10001, 0, 1};
    SetRootPosition(g, p);
    AP1MotReqForce(g, AP1MODE_SLEEP);
    stdoutCaptureBegin();
    // The body step must come first: it writes the fall-out attribute, and the brain step reads it
    // and posts the death request. The mark is set even though the creature sleeps.
    AP1Geo(g);
    ap1BrainStep(g);
    const std::string out = stdoutCaptureEnd();
    EXPECT_EQ(g->d.dobj->animation.stateInfo.attributeOfField, kAP1FallOutAttribute);
    EXPECT_NE(out.find("蜘蛛の抜けによる落下死リクエスト"), std::string::npos) << out;
    EXPECT_NE(out.find("強制死亡"), std::string::npos) << out;
    // The brain does not kill directly. It leaves one mail in the creature's own queue, and the
    // mode changes only when AP1BeforeFunc takes it.
    ASSERT_EQ(g->mq.current_count, 1);
    EXPECT_EQ(g->mq.mail[0].msg, uint32_t(INTR_MOT_INSTDEAD));
    stdoutCaptureBegin();
    AP1BeforeFunc(g);
    stdoutCaptureEnd();
    EXPECT_EQ(w.mode, uint32_t(AP1AI_DEAD));
    EXPECT_EQ(std::string(GetAP1Mode(g)), "D1");
    // The death runs through one mode a frame, D1, DE, D2, and the third step switches the
    // creature off.
    AP1Geo(g);
    EXPECT_EQ(std::string(GetAP1Mode(g)), "DE");
    AP1Geo(g);
    EXPECT_EQ(std::string(GetAP1Mode(g)), "D2");
    AP1Geo(g);
    EXPECT_EQ(g->active, 0) << "then inactive";
    EXPECT_EQ(ap1BrainStep(g), 0) << "the brain stops";
}

TEST_F(SpiderTest, TheBrainTable) {
    struct Case {
        const char* what;
        int row;          // definition: 0 attacks, 1 none
        float bx, by, bz; // the boy
        float boyYaw;     // radians: 0 faces +z (away from a creature behind him)
        int startAI;
        int timer;
        int wantAI;
    };
    // The boy stands on the +z side of the creature, so a yaw of pi turns him to face it and 0
    // turns his back.
    const float pi = 3.14159265f;
    for (const Case c : {
             Case{"no attacks: flees a boy within 300", 1, 0, 0, 200, pi, AP1AI_WALK, 0, AP1AI_WALK},
             Case{"no attacks: hops back after 31 frames", 1, 0, 0, 200, pi, AP1AI_WALK, 31, AP1AI_JUMP},
             Case{"no attacks: not before", 1, 0, 0, 200, pi, AP1AI_WALK, 30, AP1AI_WALK},
             Case{"attacks: flees while faced", 0, 0, 0, 120, pi, AP1AI_WALK, 0, AP1AI_WALK},
             Case{"attacks: strikes once he turns away", 0, 0, 0, 120, 0, AP1AI_WALK, 0, AP1AI_ATTACK},
             Case{"attacks: not beyond 150", 0, 0, 0, 200, 0, AP1AI_WALK, 0, AP1AI_WALK},
             Case{"a boy below: jumps down", 0, 0, 300, 50, 0, AP1AI_WALK, 0, AP1AI_JUMP},
             Case{"standing, a boy near: walks", 1, 0, 0, 200, pi, AP1AI_STAND, 0, AP1AI_WALK},
         }) {
        coltest::World w;
        ClRoom r = clRoomFlat();
        // A second floor 300 below gives the jump-down case a place for the boy; the other cases
        // leave him on the upper floor.
        clAddFlat(r, -1000, -1000, 1000, 1000, 300);
        w.place(0, r);
        boyAt(c.bx, c.by, c.bz, c.boyYaw);
        // The body's mode has to match the brain's starting mode, walking or standing.
        GObj* g = spider(0, 0, 0, c.startAI == AP1AI_WALK ? AP1MODE_WALK : AP1MODE_STAND, c.row);
        AP1Geo(g);
        ActWork& a = brain(g, c.startAI);
        // Set after brain, which hands out a fresh work. The pair 30 and 31 pins the hop to the
        // first frame past 30.
        a.mode_timer = c.timer;
        ap1BrainStep(g);
        EXPECT_EQ(a.mode, uint32_t(c.wantAI)) << c.what;
        if (c.wantAI == AP1AI_JUMP) {
            EXPECT_EQ(std::string(GetAP1Mode(g)), "RO") << c.what;
            // The case that starts at 31 is the telling one: without the reset the timer could not
            // read 1.
            EXPECT_EQ(a.mode_timer, 1) << c.what << ": reset by the hop";
        }
        if (c.wantAI == AP1AI_ATTACK) {
            EXPECT_EQ(std::string(GetAP1Mode(g)), "AT") << c.what;
        }
    }
}

TEST_F(SpiderTest, MailsSleepAndWake) {
    world.place(0, clRoomFlat());
    boyAt(0, 0, 2000);
    GObj* g = spider(0, 0, 0, AP1MODE_SLEEP);
    // The sample model lacks the joints, and a creature marked so is never woken; clearing the
    // mark lets the wake be tested.
    e(g).jointMissing = 0;
    ActWork& w = brain(g, AP1AI_SLEEP);
    w.act_active_f = 0;
    WakeUpAP1(g);
    // Waking goes through a jump: the brain enters its jump mode while the body rolls.
    EXPECT_EQ(std::string(GetAP1AIMode(g)), "JM");
    EXPECT_EQ(std::string(GetAP1Mode(g)), "RO");
    EXPECT_EQ(IsActCharDead(g), 0);
    iosOmSendMail(g, IOS_OM_MAIL_SLEEPBRAIN, g);
    // Sending only queues the mail; the brain's sleep flag changes when AP1BeforeFunc handles it.
    AP1BeforeFunc(g);
    EXPECT_EQ(w.is_brain_sleep, 1u);
    iosOmSendMail(g, IOS_OM_MAIL_WAKEUPBRAIN, g);
    AP1BeforeFunc(g);
    EXPECT_EQ(w.is_brain_sleep, 0u);
    // Unlike the brain mails, this acts at once and puts both the body and the brain to sleep, so
    // it has to be woken again before the hit.
    SleepAP1(g);
    EXPECT_EQ(std::string(GetAP1Mode(g)), "TH");
    EXPECT_EQ(std::string(GetAP1AIMode(g)), "SL");
    WakeUpAP1(g);
    iosOmSendMail(g, IOS_OM_MAIL_ATTACK_HIT, g);
    AP1BeforeFunc(g);
    EXPECT_EQ(std::string(GetAP1AIMode(g)), "DE");
    EXPECT_EQ(std::string(GetAP1Mode(g)), "D1");
    EXPECT_EQ(e(g).vibration, 17);
    // The later edition asks for package 105, beyond the sample's package table (no sound).
    if constexpr (!kLater) {
        EXPECT_EQ(cues(86), 1);
    }
    EXPECT_EQ(IsActCharDead(g), 1);
    stdoutCaptureBegin();
    // Being dead is checked before waking, so the body keeps its death mode instead of jumping up.
    WakeUpAP1(g);
    const std::string out = stdoutCaptureEnd();
    EXPECT_NE(out.find("既に死んでいるので起こしません"), std::string::npos) << out;
    EXPECT_EQ(std::string(GetAP1Mode(g)), "D1") << "the dead one is not woken";
    // Both setters write into the act work, where the brain keeps its look target and level; here
    // they are stored even though the creature is dead.
    SetAP1HostGObj(g, boyGObj);
    SetAP1PriorLevel(g, 2);
    EXPECT_EQ(w.look_target_gop, boyGObj);
    EXPECT_EQ(w.look_target_level, 2);
}

} // namespace
