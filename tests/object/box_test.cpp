// Boxes and trucks in rooms of the collision writer: the save timers, creation on a floor, on
// water and over nothing, the push (its length and time, the refusals by a wall, a character and
// a hole), the hold refused across special walls, the alignment grid, the fall off a ledge only
// with the mover's pure cliff, the landing, floating and the rider's tip, the bob's period, the
// world's edge, the save and the restore, and the truck on its path and under its lever.
#include "qr_config.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/enemy.hpp"
#include "src/isys/isys_om.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_file.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_se.hpp"
#include "src/motion/motion_table.hpp"
#include "src/object/box.hpp"
#include "src/object/object.hpp"
#include "src/object/pool.hpp"
#include "src/stage/gamesys.hpp"
#include "tests/actor/actor_fixture.hpp"
#include "tests/object/object_fixture.hpp"
#include "tests/object/pool_fixture.hpp"
#include "tests/support/stdout_capture.hpp"
#include "tools/box_room.hpp"
#include "tools/mob_write.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kMotion = 3; // the mover's motion row in these tests

// Fixture for boxes in small built rooms. It puts test motions into rows of the global motion
// table and records the sound cues through a hook, and TearDown puts back the rows and hooks
// because they outlive a test.
struct BoxTest : ObjectTest {
    // Static so that the hook's lambda, which captures nothing, can reach it. It therefore carries
    // over between tests, and SetUp has to clear it.
    static inline std::vector<std::pair<GObj*, int>> cues;
    coltest::World world;
    // Keeps the bytes of every motion file for the whole test, so they last as long as the table
    // rows made from them.
    std::vector<std::string> motions;
    Motion* saved[3] = {};

    void SetUp() override {
        ObjectTest::SetUp();
        FieldCollisionRegisterMotionHooks();
        PoolRegisterMotionHooks();
        // The save counter is shared by all boxes. Without the reset the timers would depend on
        // how many boxes earlier tests had made.
        ResetBoxTimers();
        cues.clear();
        motionSeHooks.played = [](GObj* g, int id) { cues.push_back({g, id}); };
        saved[0] = motionTable[kMotion], saved[1] = motionTable[kBoxToppleMotion];
        saved[2] = motionTable[kBoxLandingMotion];
        motionTable[kBoxToppleMotion] = motion(boxToppleMob());
        motionTable[kBoxLandingMotion] = motion(boxLandingMob());
        MakeCharGObjList();
    }
    void TearDown() override {
        motionSeHooks.played = nullptr;
        motionTable[kMotion] = saved[0], motionTable[kBoxToppleMotion] = saved[1];
        motionTable[kBoxLandingMotion] = saved[2];
        // Tests replace this hook with one that reports a hole, and a leftover would refuse pushes
        // in later tests.
        boxHooks.generatorFree = CheckGeneratorCollision;
        boxHooks.restartPlace = nullptr;
        boyGObj = nullptr;
        boxHooks.boy = nullptr;
    }
    Motion* motion(const std::string& file) {
        motions.push_back(file);
        const std::string& f = motions.back();
        return InitMotionFile(f.data(), int32_t(f.size()), "test.mob", ios_partition_marvolt);
    }
    // The mover's current motion: `frames` frames.
    void moverMotion(GObj* mover, int frames) {
        MobSpec s;
        MobNodeTrack n;
        // The root and the single node hold still throughout. Only the number of frames matters,
        // because a push takes its duration from the mover's motion.
        for (int f = 0; f < frames; f++) {
            s.root.push_back({0, 0, 0});
            n.c.push_back(250);
            n.q.push_back({0, 0, 0, 1});
        }
        s.nodes.push_back(n);
        motionTable[kMotion] = motion(mobWrite(s));
        mover->d.dobj->animation.stateInfo.motionKind = kMotion;
    }
    int cuesOf(int id) const {
        int n = 0;
        for (const auto& c : cues) n += c.second == id;
        return n;
    }
    GObj* box(float x, float z, int common = 0, float yaw = 0.0f, int accessary = ACCESSARY_NONE) {
        // y grows downwards, so -50 puts the centre of a box of scale 1 exactly 50 above a floor
        // at 0.
        const float p[3] = {x, -50.0f, z}, s[3] = {1, 1, 1}, a[3] = {0, yaw, 0};
        return placeBox(p, s, a, common, accessary);
    }
    GObj* placeBox(const float p[3], const float s[3], const float a[3], int common, int accessary) {
        auto g = std::make_unique<GObj>();
        std::memset(static_cast<void*>(g.get()), 0, sizeof(GObj));
        g->id = reinterpret_cast<uintptr_t>(g.get());
        g->kind = OBJKIND_WOODBOX01;
        // The label follows the number of objects made so far, which gives each box its own. Saved
        // entries are looked up by kind and label, so two boxes sharing one would share an entry.
        g->label = 60 + int(objects.size());
        g->labelType = GOBJLABELTYPE_OBJECT;
        SObjSimpleSetting geo{};
        for (int k = 0; k < 3; k++) geo.pos[k] = p[k], geo.scale[k] = s[k], geo.angles[k] = a[k];
        geo.pos[3] = geo.scale[3] = 1.0f;
        geo.commonIntValue = common;
        g->d.dobj = CSVSYSTEM_InitDObj(MODEL_NONE, &geo);
        g->d.dobj->accessaryID = accessary;
        // This comes last, since InitBoxGeo is handed the object and so needs its DObj, with the
        // accessary already set, in place.
        g->d.dobj->extGeo = InitBoxGeo(g.get(), &geo);
        objects.push_back(std::move(g));
        return objects.back().get();
    }
    static BoxExt& b(GObj* g) { return *boxExt(g); }
    static void root(GObj* g, float p[4]) { GetRootPosition(g, p); }
    static float rootAt(GObj* g, int axis) {
        alignas(16) float p[4];
        GetRootPosition(g, p);
        return p[axis];
    }
    static void moveTo(GObj* g, float x, float y, float z) {
        const float p[4] = {x, y, z, 1};
        SetRootPosition(g, p);
    }
    // A push along +z by a mover behind the box.
    int pushZ(GObj* g, GObj* mover, float dz = 1.0f) {
        alignas(16) float hold[4];
        // The mover's position decides which face is held, and the call also notes the mover on
        // the box. Its answer is not looked at here, so a refusal has to be tested separately.
        GetBoxHoldPoint(hold, g, mover);
        const float dir[4] = {0, 0, dz, 0};
        return MoveBoxWithHoldPoint(g, hold, mover, 22, dir);
    }
    static bool mailed(GObj* g, IOSOMMailMsg m) {
        for (int i = 0; i < g->mq.current_count; i++)
            if (g->mq.mail[i].msg == m) return true;
        return false;
    }
};

// A floor of 2,000 x 2,000 beyond which (z > 0 here) the ground lies `drop` lower, its face
// toward +z; `attr` for the lower floor.
ClRoom ledgeRoom(float drop, uint32_t attr = 0) {
    ClRoom r;
    clAddFlat(r, -1000, -1000, 1000, 0, 0);
    if (drop > 0) clAddFlat(r, -1000, 0, 1000, 1000, drop, attr);
    // The cliff face reaches from the upper floor down to the lower one. With a drop of 0 there is
    // no lower floor and the face is 1000 high, so a box pushed over the edge finds no ground.
    r.walls.push_back({-1000, 0, 1000, 0, 0, drop > 0 ? drop : 1000, 0});
    return r;
}

TEST_F(BoxTest, TimersCreationAndTheCountersWrap) {
    world.place(0, clRoomFlat());
    GObj* a = box(0, 0);
    GObj* c = box(300, 0);
    EXPECT_EQ(b(c).timer, b(a).timer + 1) << "boxes save on different frames";
    // The first two boxes take two timer values and these 27 bring the total to 29, so the next
    // box gets the last value, 29, and the one after it starts again at 0.
    for (int i = 0; i < 27; i++) box(0, 300);
    EXPECT_EQ(b(box(0, 300)).timer, 29);
    EXPECT_EQ(b(box(0, 300)).timer, 0) << "the counter runs 0..29";
    EXPECT_EQ(b(a).mode, BOX_MODE_NORMAL);
    EXPECT_FLOAT_EQ(rootAt(a, 1), -50.0f) << "50 above the floor";
    EXPECT_EQ(CanHoldBox(a), 1);
    EXPECT_EQ(IsThisBoxTruck(a), 0);
    EXPECT_EQ(b(a).brakeRatio, 0.9f);
    EXPECT_LE(std::fabs(b(a).balanceOffset[0]), 25.0f);
    EXPECT_FLOAT_EQ(GetDistanceOfGObj(a, c), 300.0f);
}

TEST_F(BoxTest, CreationOverNothingAndOverWater) {
    struct Case {
        bool floor;
        uint32_t attr;
        const char* line;
        int mode;
    };
    // The attribute that marks water differs between the editions, so a fixed number would make
    // one of them see dry ground.
    const uint32_t water = kLater ? 0x50 : 0x40;
    for (const Case c :
         {Case{false, 0, "箱が地面の無いところに初期配置されています。", BOX_MODE_NORMAL},
          Case{true, water, "箱初期水底配置", BOX_MODE_FLOATING}, Case{true, 0, nullptr, BOX_MODE_NORMAL}}) {
        ClRoom r;
        if (c.floor) clAddFlat(r, -1000, -1000, 1000, 1000, 200, c.attr);
        // A world for each case, so that the floor of the case before cannot hold up this box.
        coltest::World w;
        GObj* room = w.place(0, r);
        makePlainPool(room);
        stdoutCaptureBegin();
        GObj* g = box(0, 0);
        const std::string out = stdoutCaptureEnd();
        EXPECT_EQ(b(g).mode, c.mode) << c.attr;
        // The first message says that the box was placed where there is no ground, the second that
        // it was placed at the bottom of water. The dry floor sets no line, and then the output is
        // not examined.
        if (c.line) {
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
        }
        if (!c.floor) {
            EXPECT_FLOAT_EQ(rootAt(g, 1), -50.0f) << "the placement kept";
        }
    }
}

// The distance is fixed and the motion sets the pace: 21 frames give 20 steps of 5, and 2 frames
// give a single step of 100. Without a motion the count is still 1, so the box covers the whole
// distance at once.
TEST_F(BoxTest, APushMoves100InFramesLessOne) {
    world.place(0, clRoomFlat());
    struct Case {
        int frames; // of the mover's motion, 0: none
        int moveFrames;
    };
    for (const Case c : {Case{21, 20}, Case{2, 1}, Case{0, 1}}) {
        GObj* g = box(0, 0);
        GObj* mover = chara(0, 0, -120);
        if (c.frames)
            moverMotion(mover, c.frames);
        else
            mover->d.dobj->animation.stateInfo.motionKind = -1;
        ExecBoxMoveStartReaction(g, 1);
        ASSERT_EQ(pushZ(g, mover), 1) << c.frames;
        EXPECT_EQ(b(g).mode, BOX_MODE_AUTOMOVE);
        EXPECT_EQ(b(g).moveCounter, c.moveFrames) << "at least one frame";
        // The bound of 100 ends the loop if the mode never changes, and the comparison below then
        // fails instead of the test hanging.
        int n = 0;
        while (b(g).mode == BOX_MODE_AUTOMOVE && n < 100) BoxGeo(g), n++;
        EXPECT_EQ(n, c.moveFrames);
        EXPECT_NEAR(rootAt(g, 2), 100.0f, 1e-3f) << "100 at 30 frames a second";
        ExecBoxMoveEndReaction(g);
        AlignBox(g, 100.0f);
    }
    EXPECT_EQ(cuesOf(kBoxPushCue), 3);
    EXPECT_EQ(cuesOf(kBoxMoveEndCue), 3);
    // The sign chooses the cue: 1 played the push cue above, -1 plays the pull cue.
    ExecBoxMoveStartReaction(box(0, 0), -1);
    EXPECT_EQ(cuesOf(kBoxPullCue), 1);
}

TEST_F(BoxTest, APushIsRefusedByAWallACharacterOrAHole) {
    struct Case {
        float wallZ; // a wall facing the box this far ahead, 0: none
        float charZ; // a character this far ahead, 0: none
        bool hole;   // the generators' test reports a hole
        int result;
    };
    // The box reaches 50 from its centre and a push adds 100, so its front face ends at 150. A
    // wall at 140 is in the way and one at 150 is just clear. A character at 120 stands in the
    // path, while one at 210 is 60 beyond its end.
    for (const Case c : {Case{140, 0, false, 0}, Case{150, 0, false, 1}, Case{0, 120, false, 0},
                         Case{0, 210, false, 1}, Case{0, 0, true, 0}, Case{0, 0, false, 1}}) {
        ClRoom r = clRoomFlat();
        if (c.wallZ > 0) r.walls.push_back({1000, c.wallZ, -1000, c.wallZ, -400, 0, 0});
        coltest::World w;
        w.place(0, r);
        if (c.charZ > 0) {
            GObj* other = w.place(1, ClRoom{});
            other->kind = OBJKIND_BOY;
            // The second place in the world is made into a character by its kind and position
            // alone, without collision of its own.
            w.dobj(1).collisionHead = nullptr;
            float* rp = w.dobj(1).animation.geoInfo.rootPos;
            rp[0] = 0, rp[1] = -50, rp[2] = c.charZ, rp[3] = 1;
        }
        // The list has to be built again after the kind is changed, or it would not hold this
        // case's character.
        MakeCharGObjList();
        boxHooks.generatorFree = CheckGeneratorCollision;
        if (c.hole) boxHooks.generatorFree = [](GObj*, const float*) { return false; };
        GObj* g = box(0, 0);
        GObj* mover = chara(0, 0, -120);
        moverMotion(mover, 21);
        EXPECT_EQ(pushZ(g, mover), c.result) << c.wallZ << " " << c.charZ << " " << c.hole;
        // The later edition ends a push near a wall on the grid (mode 6).
        const int moving = kLater && c.wallZ > 0 ? BOX_MODE_NEARWALL : BOX_MODE_AUTOMOVE;
        EXPECT_EQ(b(g).mode, c.result ? moving : BOX_MODE_NORMAL);
        EXPECT_FLOAT_EQ(rootAt(g, 2), 0.0f) << "nothing moved yet";
    }
}

TEST_F(BoxTest, AHoldAcrossASpecialWallIsRefused) {
    for (const auto& [attr, answer] : {std::pair{0xB00u, 0}, std::pair{0x400u, 0}, std::pair{0u, 1}}) {
        // The box's face is at -50 and the hold point at -60, so a wall at -55 separates them. The
        // same wall is no obstacle with attribute 0, which shows that the attribute alone causes
        // the refusal.
        ClRoom r = clRoomFlat();
        r.walls.push_back({-1000, -55, 1000, -55, -400, 0, attr}); // between the box and its -z face
        coltest::World w;
        w.place(0, r);
        GObj* g = box(0, 0);
        GObj* mover = chara(0, 0, -300);
        alignas(16) float hold[4];
        EXPECT_EQ(GetBoxHoldPoint(hold, g, mover), answer) << std::hex << attr;
        // The point is filled in and the mover noted even when the hold is refused, so a caller
        // must go by the answer and not by the point.
        EXPECT_FLOAT_EQ(hold[2], -60.0f) << "the -z face, 10 out";
        EXPECT_EQ(b(g).mover, mover);
    }
    coltest::World w;
    w.place(0, clRoomFlat());
    alignas(16) float hold[4];
    // The mover is 300 away along x and only 10 along z, so the +x face is taken: 50 to the face
    // and 10 beyond.
    EXPECT_EQ(GetBoxHoldPoint(hold, box(0, 0), chara(300, 0, 10)), 1) << "no wall";
    EXPECT_FLOAT_EQ(hold[0], 60.0f);
}

TEST_F(BoxTest, AlignBoxSnapsToTheGridThroughTheLayout) {
    world.place(0, clRoomFlat());
    GObj* g = box(0, 0);
    // Halves round away from zero: 150 goes to 200 and -150 to -200, while 149 drops to 100 and
    // -49 to 0.
    for (const auto& [at, want] : {std::pair{149.0f, 100.0f}, std::pair{150.0f, 200.0f},
                                   std::pair{-150.0f, -200.0f}, std::pair{-49.0f, 0.0f}}) {
        moveTo(g, at, -50, at);
        // Set by hand so that the return to the normal mode can be seen; a new box is already in
        // it.
        b(g).mode = BOX_MODE_AUTOMOVE;
        EXPECT_EQ(AlignBox(g, 100.0f), 0);
        EXPECT_FLOAT_EQ(rootAt(g, 0), want) << at;
        EXPECT_FLOAT_EQ(rootAt(g, 2), want) << at;
        EXPECT_EQ(b(g).mode, BOX_MODE_NORMAL);
    }
}

TEST_F(BoxTest, ABoxOverALedgeFallsOnlyWithThePureCliff) {
    for (const bool pure : {false, true}) {
        coltest::World w;
        w.place(0, ledgeRoom(300));
        // The edge is at z = 0, so a push of 100 from -60 leaves the centre at 40, out over the
        // drop.
        GObj* g = box(0, -60);
        GObj* mover = chara(0, 0, -180);
        moverMotion(mover, 21);
        // The flag belongs to the mover's state and not to the box. It is the only difference
        // between the two passes.
        mover->d.dobj->animation.stateInfo.findPureCliff = pure ? 1 : 0;
        cues.clear();
        ASSERT_EQ(pushZ(g, mover), 1);
        std::vector<int> modes;
        for (int f = 0; f < 200; f++) {
            BoxGeo(g);
            // A mode is noted only when it changes, which turns 200 frames into the short sequence
            // compared below.
            if (modes.empty() || modes.back() != b(g).mode) modes.push_back(b(g).mode);
        }
        if (!pure) {
            EXPECT_EQ(modes, (std::vector<int>{BOX_MODE_AUTOMOVE, BOX_MODE_NORMAL}));
            EXPECT_FLOAT_EQ(rootAt(g, 1), -50.0f) << "held over the edge";
            EXPECT_FALSE(mailed(mover, IOS_OM_MAIL_CANT_HOLD_BOX));
            continue;
        }
        EXPECT_EQ(modes, (std::vector<int>{BOX_MODE_AUTOMOVE, BOX_MODE_FALLDOWN_ANIMATION,
                                           BOX_MODE_FALLDOWN_NATURAL, BOX_MODE_LANDING, BOX_MODE_NORMAL}));
        EXPECT_TRUE(mailed(mover, IOS_OM_MAIL_CANT_HOLD_BOX));
        EXPECT_EQ(b(g).mover, nullptr) << "forgotten";
        EXPECT_EQ(cuesOf(kBoxFallCue), 1);
        EXPECT_EQ(cuesOf(kBoxLandingCue), 1);
        // The lower floor is at y = 300 and the centre rests 50 above it.
        EXPECT_FLOAT_EQ(rootAt(g, 1), 250.0f) << "300 lower";
        EXPECT_EQ(g->d.dobj->enableCollisionRot, 1);
    }
}

TEST_F(BoxTest, WaterFloatsBobsAndTipsUnderARider) {
    world.place(0, ledgeRoom(200, kLater ? 0x50 : 0x40));
    makePlainPool(world.gobj(0));
    GObj* g = box(0, -60);
    GObj* mover = chara(0, 0, -180);
    moverMotion(mover, 21);
    mover->d.dobj->animation.stateInfo.findPureCliff = 1;
    ASSERT_EQ(pushZ(g, mover), 1);
    // The push, the fall and the landing in the water must fit into 60 frames. The loop stops at
    // the first floating frame, so the bob is measured from there.
    for (int f = 0; f < 60 && b(g).mode != BOX_MODE_FLOATING; f++) BoxGeo(g);
    ASSERT_EQ(b(g).mode, BOX_MODE_FLOATING);
    EXPECT_EQ(cuesOf(kBoxLandingCue), 1);
    // A new box gets an offset of up to 25 a side. Zeroing it leaves the rider as the cause of the
    // tip measured later.
    b(g).balanceOffset[0] = b(g).balanceOffset[1] = 0.0f;
    std::vector<float> y;
    for (int f = 0; f < 400; f++) {
        BoxGeo(g);
        y.push_back(rootAt(g, 1));
    }
    // The bob: the last highs (least y) 32 frames apart.
    std::vector<int> highs;
    // Only the last 128 frames count, once the entry into the water has died down, and they hold
    // four bobs of 32. A high is a least y. The strict comparison on one side alone counts a top
    // of two equal frames once.
    for (size_t i = 272; i + 1 < y.size(); i++)
        if (y[i] < y[i - 1] && y[i] <= y[i + 1]) highs.push_back(int(i));
    ASSERT_GE(highs.size(), 3u);
    for (size_t i = 1; i < highs.size(); i++) EXPECT_EQ(highs[i] - highs[i - 1], 32);
    EXPECT_NEAR(y.back(), 25.0f, 5.0f) << "balanced 25 below the surface";
    // A rider at +x of the box tips it towards himself.
    GObj* rider = chara(0, 0, 0);
    // The rider is moved 30 off the centre along x, because a weight in the middle would give no
    // tip in that direction.
    rider->d.dobj->animation.geoInfo.rootPos[0] = 30.0f;
    ObjectPointer on{g, 0};
    const float before = b(g).pivotRotPos[0];
    for (int f = 0; f < 5; f++) {
        // The ride call goes before the step in each frame, so that the step can take up the
        // rider's weight.
        EXPECT_EQ(BoxRideFunc(&on, rider), 1);
        BoxGeo(g);
    }
    EXPECT_GT(b(g).pivotRotPos[0], before + 30.0f);
    b(g).mode = BOX_MODE_NORMAL;
    EXPECT_EQ(BoxRideFunc(&on, rider), 0) << "only a floating box";
}

TEST_F(BoxTest, BeyondTheWorldTheBoxDies) {
    // With a drop of 0 there is no ground past the edge, so the fall never meets a landing.
    world.place(0, ledgeRoom(0));
    GObj* g = box(0, -60);
    GObj* mover = chara(0, 0, -180);
    moverMotion(mover, 21);
    mover->d.dobj->animation.stateInfo.findPureCliff = 1;
    ASSERT_EQ(pushZ(g, mover), 1);
    int f = 0;
    while (b(g).mode != BOX_MODE_DEAD && f < 2000) BoxGeo(g), f++;
    ASSERT_EQ(b(g).mode, BOX_MODE_DEAD);
    EXPECT_GT(rootAt(g, 1), 100000.0f);
    stdoutCaptureBegin();
    // Two more steps show that a dead box stays dead: each one prints its line and nothing else.
    BoxGeo(g);
    BoxGeo(g);
    const std::string out = stdoutCaptureEnd();
    EXPECT_EQ(out, "box die!!!\nbox die!!!\n") << "every frame";
}

TEST_F(BoxTest, TheSaveEvery32FramesAndTheRestorePlace) {
    gamesysObjInfoInit();
    gamesysRegisterObjectHooks();
    // The box code knows the saved entry only as an SObjInfo. This hook reads it as the
    // GameSysObjInfo it really is and hands over the restart position and rotation.
    boxHooks.restartPlace = [](const SObjInfo* info, float pos[4], float rot[4]) {
        const auto* e = reinterpret_cast<const GameSysObjInfo*>(info);
        for (int i = 0; i < 3; i++) pos[i] = e->restart_pos[i], rot[i] = e->restart_rot[i];
    };
    world.place(0, clRoomFlat());
    GObj* g = box(0, 0);
    moveTo(g, 200, -50, -100);
    // The timer a box is created with shifts the frame of its first save. From 0 the save falls
    // exactly on the 32nd step, after which the timer is back at 0.
    b(g).timer = 0;
    for (int f = 0; f < 31; f++) BoxGeo(g);
    EXPECT_EQ(gamesysObjInfoGet(OBJKIND_WOODBOX01, g->label), nullptr) << "not before the 32nd frame";
    BoxGeo(g);
    GameSysObjInfo* e = gamesysObjInfoGet(OBJKIND_WOODBOX01, g->label);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(b(g).timer, 0);
    SObjSimpleSetting geo{};
    geo.scale[0] = geo.scale[1] = geo.scale[2] = 1.0f;
    stdoutCaptureBegin();
    // The restore fills the position and angles of geo from the entry. The box placed from them
    // below therefore stands where the first one was saved, at 200 and -100, and not where it was
    // created.
    EXPECT_EQ(BoxGeoRestore(&geo, reinterpret_cast<SObjInfo*>(e)), 1);
    EXPECT_NE(stdoutCaptureEnd().find("1.000000, 1.000000, 1.000000"), std::string::npos);
    const float s[3] = {1, 1, 1};
    GObj* again = placeBox(geo.pos, s, geo.angles, 0, ACCESSARY_NONE);
    EXPECT_FLOAT_EQ(rootAt(again, 0), 200.0f);
    EXPECT_FLOAT_EQ(rootAt(again, 2), -100.0f);
    EXPECT_EQ(BoxExtGeoRestore(again, reinterpret_cast<SObjInfo*>(e)), 1);
    EXPECT_EQ(BoxMemoryFunc(e->data, again), 1);
    // The hooks are global, so they are emptied to keep boxes in later tests from saving through
    // them.
    objSaveHooks = {};
}

// Path 2: (0, 0), (-300, 0), (-1000, 700), (-1000, 1400) in x, z.
ClRoom truckFloor() {
    ClRoom r;
    // The floor reaches at least 400 beyond every point of the path, so a truck on it always has
    // ground below.
    clAddFlat(r, -1500, -500, 500, 1800, 0);
    return r;
}

TEST_F(BoxTest, ATruckAcrossItsPathTurnsAQuarter) {
    world.place(0, truckFloor());
    stdoutCaptureBegin();
    // The 2 is the path number. The box stands at x = -150 on the first stretch, which runs along
    // x from 0 to -300, while an unturned box has its length along z.
    GObj* t = box(-150, 0, 2);
    stdoutCaptureEnd();
    EXPECT_EQ(IsThisBoxTruck(t), 2);
    EXPECT_EQ(b(t).pathSubData.maxSeg, 4);
    EXPECT_FLOAT_EQ(b(t).brakeRatio, 0.98f);
    alignas(16) float m[4][4];
    GetRootMatrix(t, m);
    // Row 2 of the matrix is the box's own z axis. The absolute value accepts a quarter turn
    // either way.
    EXPECT_NEAR(std::fabs(m[2][0]), 1.0f, 1e-4f) << "its length along the path (x)";
    EXPECT_NEAR(rootAt(t, 2), 0.0f, 1e-3f);
}

TEST_F(BoxTest, TheLeverDrivesTheTruckAndThePathEndStopsIt) {
    world.place(0, truckFloor());
    stdoutCaptureBegin();
    GObj* t = box(-150, 0, 2, 0.0f);
    stdoutCaptureEnd();
    // -1 (away from the path's start here): 0.5 a frame against the 0.98 brake (the lever's
    // trigger after the box's step).
    float v = 0.0f;
    for (int f = 0; f < 30; f++) {
        BoxGeo(t);
        moveBoxAutoMatic(t, -1);
        // The brake acts on the old speed before the lever adds to it: -0.5, then -0.99, then
        // about -1.47. The speed closes in on -0.5 / 0.02 = -25 without reaching it, which is the
        // bound tested after the loop.
        v = v * 0.98f - 0.5f;
        ASSERT_NEAR(b(t).vel[2], v, 1e-3f) << f;
    }
    EXPECT_GT(b(t).vel[2], -25.0f);
    // The later edition plays the rolling cue once for the run, the other once in each of the 30
    // frames.
    EXPECT_EQ(cuesOf(kBoxRollCue), kLater ? 1 : 30);
    // 0: the brake of 0.85 a frame.
    for (int f = 0; f < 5; f++) {
        const float was = b(t).vel[2];
        // Here the lever comes before the step, unlike in the loop above, so its brake already
        // counts in the same frame.
        moveBoxAutoMatic(t, 0);
        BoxGeo(t);
        ASSERT_NEAR(b(t).vel[2], was * 0.85f, 1e-3f) << f;
    }
    // +1 until the path's start: the velocity is zeroed, the end held 51 from it.
    int f = 0;
    for (; f < 400; f++) {
        BoxGeo(t);
        moveBoxAutoMatic(t, 1);
        // Comparing with exactly zero works because the path's end sets the speed to 0, while
        // braking alone would only make it smaller. The limit of 400 is checked after the loop.
        if (b(t).vel[2] == 0.0f) break;
    }
    ASSERT_LT(f, 400);
    EXPECT_NEAR(rootAt(t, 0), -51.0f, 0.01f) << "50 x scaleZ + 1 from the end";
    EXPECT_NEAR(rootAt(t, 2), 0.0f, 0.01f);
}

TEST_F(BoxTest, PathsWithoutASegmentMakeOrdinaryBoxes) {
    world.place(0, clRoomFlat());
    // None of these numbers gives a path with a segment, so the box must fall back to the ordinary
    // kind and say so, and not follow a path that leads nowhere.
    for (const int no : {9, 18, 29, 30, 0xFFFF}) {
        stdoutCaptureBegin();
        GObj* g = box(0, 0, no);
        const std::string out = stdoutCaptureEnd();
        EXPECT_EQ(IsThisBoxTruck(g), 0) << no;
        EXPECT_NE(out.find("an ordinary box"), std::string::npos) << no;
        EXPECT_EQ(b(g).mode, BOX_MODE_NORMAL);
    }
    // The nearest point of a path: on a segment, or off it at the nearest end.
    PathSubData p{2, 4};
    int seg = -1;
    alignas(16) float on[4] = {-150, -50, 30, 1};
    // The position is overwritten in place by the nearest point: (-150, 30) lies beside the first
    // stretch, so z becomes 0 and the answer is 0.
    EXPECT_EQ(getNearestPosition(on, &seg, &p), 0);
    EXPECT_EQ(seg, 1);
    EXPECT_FLOAT_EQ(on[2], 0.0f);
    seg = -1;
    alignas(16) float off[4] = {80, -50, 10, 1};
    stdoutCaptureBegin();
    // x = 80 lies beyond the start of the path. The point is held at the end (0, 0), and the 1
    // tells the caller that it had run off.
    EXPECT_EQ(getNearestPosition(off, &seg, &p), 1);
    stdoutCaptureEnd();
    EXPECT_FLOAT_EQ(off[0], 0.0f);
    EXPECT_FLOAT_EQ(off[2], 0.0f);
}

} // namespace
