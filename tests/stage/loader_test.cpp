// Model, skeleton and motion loaders: the character table, serial numbers, the motion table,
// refusals and the resets.
#include "support/stdout_capture.hpp"
#include "tests/render/model_fixture.hpp"

#include "src/ios/ios_status.hpp"
#include "qr_ids.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/stage/loader.hpp"
#include "src/stage/loader_local.hpp"
#include "tools/cl_rooms.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion_file.hpp"
#include "src/motion/motion_pose.hpp"
#include "src/motion/motion_table.hpp"
#include "tools/motion_gen.hpp"
#include "tools/skb_write.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Runs each body inside the base fixture with the character table freshly initialised and the
// fixture textures loaded. The tests lean on that start: serials count from 0, and a row is empty
// until the body fills it.
class Loader : public ModelTest {
protected:
    // Hides the base's function of the same name, so the qualified call inside is needed: an
    // unqualified one would call this function again without end.
    void run(std::function<void()> f) {
        ModelTest::run([&] {
            InitCharFileManager();
            loadFixtureTextures();
            f();
        });
    }
};

// Holds the text of the latest capture. Each loadLoader call overwrites it, so a test has to check
// it before loading again.
std::string out;

// The default partition 1 is the kind ResetCharFileManager drops; a model that must outlive the
// reset is loaded with partition 0.
void loadLoader(CharFileKind kind, const std::string& name, const std::string& data, int id,
                int partition = 1) {
    // The capture closes before any expectation runs, so a failure message from the test framework
    // never ends up in the text under test.
    stdoutCaptureBegin();
    charLoadModel(kind, name.c_str(), data.data(), int32_t(data.size()), id, partition);
    out = stdoutCaptureEnd();
}

TEST_F(Loader, ModelsGetSerialsAndADuplicateKeepsItsOwn) {
    run([] {
        loadLoader(CHAR_MODEL, "fxquad.w4n", w4nWrite(fixtureQuad()), 1440);
        loadLoader(CHAR_MODEL, "fxcube.w4n", w4nWrite(fixtureCube()), 1441);
        PObj* first = GetPObjAddress(1440);
        // A failed ASSERT leaves only this lambda, which is enough here because every use of the
        // pointer is inside it.
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->id, 0);
        EXPECT_EQ(GetPObjAddress(1441)->id, 1);
        // The second load under id 1440 must neither replace the model nor use up a serial: the
        // row keeps its pointer and serial 0, and the counter stays at 2 instead of reaching 3.
        loadLoader(CHAR_MODEL, "fxquad.w4n", w4nWrite(fixtureQuad()), 1440);
        EXPECT_EQ(GetPObjAddress(1440), first);
        EXPECT_EQ(first->id, 0);
        EXPECT_EQ(charSerialNo, 2);
        // The parsed file goes once the packets are built.
        EXPECT_EQ(first->load_address, nullptr);
        EXPECT_EQ(first->object_header[0].vertex_table, nullptr);
    });
}

TEST_F(Loader, RefusedMembersLeaveTheTableAndTheGameGoesOn) {
    // One refusal: kind picks the loader, id or data gives it the reason to refuse, and line is
    // the text the log must contain.
    struct Case {
        CharFileKind kind;
        int id;
        std::string data;
        std::string line;
    } cases[] = {
        {CHAR_MODEL, kCharTableRows, w4nWrite(fixtureQuad()),
         "Illegal Model ID number: " + std::to_string(kCharTableRows) + " (\"m.w4n\")\n"},
        {CHAR_VOLUME, -1, w4nWrite(fixtureVolume()), "Illegal Volume ID number. -1\n"},
        {CHAR_SHADOW, kCharTableRows + 5, w4nWrite(fixtureCubeShadow()),
         "Illegal Shadow ID number. " + std::to_string(kCharTableRows + 5) + "\n"},
        {CHAR_MODEL, 1440, "W4N0", "ReadModelFile:refused. (id:1440)m.w4n: shorter than its header\n"},
        {CHAR_SHADOW, 1441, std::string(64, '\0'),
         "ReadShadowModelFile:refused. (id:1441)m.w4n: bad object count\n"},
        {CHAR_MODEL, 1442, w4nWrite(fixtureQuad()),
         "ReadModelFile:refused. (id:1442)nomodel/m.w4n: no model row names it\n"},
    };
    // Every case gets its own run, so the table is initialised again and nothing from one case can
    // affect the next.
    for (const Case& c : cases)
        run([&] {
            // The 1442 case has valid data and an id in range, so its name, which no row carries,
            // is the only thing left to refuse.
            loadLoader(c.kind, c.kind == CHAR_MODEL && c.id == 1442 ? "nomodel/m.w4n" : "m.w4n", c.data,
                       c.id);
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
            // Only an id outside the table also prints the request to raise MAX_CHARS. Valid ids
            // are 0 to kCharTableRows - 1, so kCharTableRows itself is already out.
            if (c.id < 0 || c.id >= kCharTableRows) {
                EXPECT_NE(out.find("commmon/include/charFileNameのMAX_CHARSを増やしてください\n"),
                          std::string::npos);
            }
            // Checks the whole table, since an out-of-range id has no row of its own where a stray
            // write would show.
            for (const CharTable& e : charTable) EXPECT_TRUE(!e.polygon && !e.shadow && e.segment == 1);
        });
}

TEST_F(Loader, ShadowModelsAndSkeletons) {
    run([] {
        loadLoader(CHAR_SHADOW, "object/sdf/test/fxcube.w4s", w4nWrite(fixtureCubeShadow()), 1441);
        ASSERT_NE(charTable[1441].shadow, nullptr);
        // The shadow model has its own copies and work arrays; the parsed file is gone.
        EXPECT_EQ(charTable[1441].shadow->load_address, nullptr);
        EXPECT_NE(charTable[1441].shadow->object_header[0].strip_table, nullptr);
        EXPECT_NE(charTable[1441].shadow->object_header[0].work1, nullptr);
        EXPECT_EQ(charTable[1441].shadow->pac, nullptr);
        // Two rows name the same skeleton: one block for both.
        const std::string skb = fixtureSkeleton();
        // Three skeleton loads share one capture: a name that rows 1443 and 1447 carry, a name no
        // row carries, and a malformed file.
        stdoutCaptureBegin();
        charLoadSkelton("object/sdf/test/fxskin.skb", skb.data(), int32_t(skb.size()), 1);
        charLoadSkelton("object/sdf/test/none.skb", skb.data(), int32_t(skb.size()), 1);
        // With a single node, the reported cycle can only be that node linking back to itself.
        const std::string bad = skbWrite({skbNode(0, 0, 0, 0, -1, -1)}, 0);
        charLoadSkelton("object/sdf/boy/model/boymodel.skb", bad.data(), int32_t(bad.size()), 1);
        out = stdoutCaptureEnd();
        ASSERT_NE(charTable[1443].skelton, nullptr);
        // Compares the pointers, not the contents: equal copies would fail.
        EXPECT_EQ(charTable[1447].skelton, charTable[1443].skelton);
        EXPECT_EQ(charTable[1443].skelton[2].mirrorNode, -1);
        EXPECT_NE(out.find("ReadSkeltonFile:Skelton file is not applied. object/sdf/test/none.skb\n"),
                  std::string::npos);
        EXPECT_NE(
            out.find("ReadSkeltonFile:refused. object/sdf/boy/model/boymodel.skb: node links form a cycle\n"),
            std::string::npos)
            << out;
        // Row 0 names the boymodel files, so the refused skeleton would have landed here.
        EXPECT_EQ(charTable[0].skelton, nullptr);
    });
}

TEST_F(Loader, ResetDropsStageEntriesAndKeepsCommonOnes) {
    run([] {
        loadLoader(CHAR_MODEL, "fxquad.w4n", w4nWrite(fixtureQuad()), 1440, 0);
        loadLoader(CHAR_MODEL, "fxcube.w4n", w4nWrite(fixtureCube()), 1441, 1);
        // Taken before the reset, so the later checks prove that the very same object was kept and
        // not a rebuilt one.
        PObj* common = GetPObjAddress(1440);
        stdoutCaptureBegin();
        ResetCharFileManager();
        out = stdoutCaptureEnd();
        char line[96];
        // The log names the model without its extension: fxquad.w4n appears as fxquad.
        std::snprintf(line, sizeof line, "keep common object [1440]fxquad %p\n", static_cast<void*>(common));
        EXPECT_NE(out.find(line), std::string::npos) << out;
        EXPECT_EQ(GetPObjAddress(1440), common);
        EXPECT_EQ(GetPObjAddress(1441), nullptr);
        // The counter restarts although one model is still loaded, so it is no count of live
        // models.
        EXPECT_EQ(charSerialNo, 0);
    });
}

// The pack loader: the first row naming the file takes it, a second load is consumed, a file no
// row names is reported and skipped, a malformed one is refused.
TEST_F(Loader, CollisionRowMatchingAlreadyLoadedNotAppliedRefused) {
    run([] {
        // The name is read from the row itself, so the match does not depend on a path spelled out
        // here.
        const char* name = modelDataName(MODEL_COLLIS_ROOM, MD_COLLISION);
        const std::string file = clWrite(clRoomActorTest());
        stdoutCaptureBegin();
        charLoadCollision(name, file.data(), int32_t(file.size()), 1);
        // Remembered between the two loads, so that the check below can tell a consumed second
        // load from one that replaced the data.
        CollisionHead* first = charTable[MODEL_COLLIS_ROOM].collisionHead;
        charLoadCollision(name, file.data(), int32_t(file.size()), 1);
        charLoadCollision("object/sdf/none/none.cl", file.data(), int32_t(file.size()), 1);
        // Cuts the file to 100 bytes and aims it at row 0, whose collision pointer must then stay
        // null.
        const std::string bad = file.substr(0, 100);
        charLoadCollision(modelDataName(0, MD_COLLISION), bad.data(), int32_t(bad.size()), 1);
        const std::string log = stdoutCaptureEnd();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->n_floor, int(clRoomActorTest().floors.size())); // every floor of the room
        EXPECT_EQ(charTable[MODEL_COLLIS_ROOM].collisionHead, first);
        EXPECT_NE(log.find(std::string("ReadCollisionFile:Already loaded. ") + name + "\n"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("ReadCollisionFile:Collision file is not applied. object/sdf/none/none.cl\n"),
                  std::string::npos);
        // The expected text stops before the reason, so the test does not pin which check refuses
        // the cut file.
        EXPECT_NE(log.find("ReadCollisionFile:refused. object/sdf/boy/model/boymodel.cl: "),
                  std::string::npos)
            << log;
        EXPECT_EQ(charTable[0].collisionHead, nullptr);
    });
}

TEST_F(Loader, MotionsGoToTheirRowsAndBrokenOnesAreRefused) {
    run([] {
        const std::string walk = humanoidMob(HM_WALK);
        stdoutCaptureBegin();
        motionLoad("object/sdf/boy/motion/mot0003.mob", walk.data(), int32_t(walk.size()), MOT_BOY_WALKLOOP,
                   0);
        // A motion of one frame: blending needs a frame on either side, and the loader demands at
        // least 2.
        const std::string one = mobWrite(MobSpec{{{0, 0, 0}}, {}, false, {}});
        motionLoad("one.mob", one.data(), int32_t(one.size()), 5, 0);
        // The data is good, but the id is one past the last row.
        motionLoad("far.mob", walk.data(), int32_t(walk.size()), kMotionTableRows, 0);
        motionLoad("cut.mob", walk.data(), 40, 6, 1);
        out = stdoutCaptureEnd();
        char line[128];
        // The size is rounded to hundredths of a megabyte: 15000 bytes give 1.43, plus 0.5 is
        // 1.93, cut to 1, printed as 0.01MB. The fixed leading 0 fits only files that round to
        // less than 1 MB.
        std::snprintf(
            line, sizeof line,
            "ReadMotionFile:[%d]object/sdf/boy/motion/mot0003.mob (size:%d): \033[33m0.%02dMB\033[m\n",
            MOT_BOY_WALKLOOP, int(walk.size()), int(double(walk.size()) / 1024 / 1024 * 100 + 0.5));
        EXPECT_NE(out.find(line), std::string::npos) << out;
        EXPECT_NE(out.find("ReadMotionFile:refused. one.mob: fewer than 2 frames\n"), std::string::npos)
            << out;
        EXPECT_NE(out.find("ReadMotionFile:refused. [" + std::to_string(kMotionTableRows) +
                           "]far.mob: no motion row\n"),
                  std::string::npos);
        EXPECT_NE(out.find("ReadMotionFile:refused. cut.mob: "), std::string::npos);
        EXPECT_EQ(motionTable[5], nullptr);
        EXPECT_EQ(motionTable[6], nullptr);
        // Only the accepted walk counts: one.mob and far.mob add nothing to total 0, and cut.mob
        // adds nothing to total 1.
        EXPECT_EQ(GetMotionMemorySize(0), int32_t(walk.size()));
        EXPECT_EQ(GetMotionMemorySize(1), 0);

        // The loaded walk at frame 12.25 is the generator's frames 12 and 13, slerped.
        const Motion* m = motionTable[MOT_BOY_WALKLOOP];
        ASSERT_NE(m, nullptr);
        std::vector<Skelton> skel = humanoidSkeleton();
        skel.push_back({-1, 0, {}, {}, {}, -1, -1, -1, 0});
        MotionRotElem pose[kHumanoidNodes];
        const uint8_t none[kHumanoidNodes] = {};
        float root[4];
        GetFloatingMotion(pose, root, m, 12.25f, kHumanoidNodes, none, skel.data());
        const HumanoidFrame a = humanoidFrame(HM_WALK, 12), b = humanoidFrame(HM_WALK, 13);
        for (int n = 0; n < kHumanoidNodes; n++) {
            Quaternion qa, qb, want;
            std::memcpy(qa, a.q[size_t(n)].data(), 16);
            std::memcpy(qb, b.q[size_t(n)].data(), 16);
            // Only node 0 carries the extra half turn in the loaded pose, so the generator's
            // rotation gets it too before the blend; the other nodes compare as generated.
            if (n == 0) MultiQuaternion(qa, kMotionHalfTurn, qa), MultiQuaternion(qb, kMotionHalfTurn, qb);
            // The factor is the share of the first quaternion: frame 12.25 is a quarter past 12,
            // so frame 12 weighs 0.75 and frame 13 weighs 0.25, as for the root below.
            GetSlerpQuaternion(want, qa, qb, 0.75f);
            // A quaternion and its negative are the same rotation, so d measures the distance to
            // want, e the distance to its negative, and the smaller one counts. A pose of (0, 0,
            // 0, -1) against (0, 0, 0, 1) gives d = 2 and e = 0, a match.
            float d = 0, e = 0;
            for (int k = 0; k < 4; k++)
                d = std::max(d, std::fabs(pose[n].q[k] - want[k])),
                e = std::max(e, std::fabs(pose[n].q[k] + want[k]));
            EXPECT_LT(std::min(d, e), 2e-3f) << "node " << n;
        }
        // The root position is blended linearly with the same weights; its second component comes
        // out with the sign reversed, the third does not.
        EXPECT_NEAR(root[2], a.root[2] * 0.75f + b.root[2] * 0.25f, 1e-3f);
        EXPECT_NEAR(root[1], -(a.root[1] * 0.75f + b.root[1] * 0.25f), 1e-3f);

        // Stage resets: rows of partition 1 go with their swap pack; partition 4 rows with the stage.
        ResetDynamicMotionManager();
        EXPECT_EQ(motionTable[MOT_BOY_WALKLOOP], m);
        ResetStatic2MotionManager(1);
        EXPECT_EQ(motionTable[MOT_BOY_WALKLOOP], nullptr);
    });
}

} // namespace
