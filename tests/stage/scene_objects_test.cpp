// Scene objects from layout rows: the placement (negated position, y angle into -180..180,
// radians), kinds that create nothing, the boy's entry point, the main thread's stack, saved
// infos past the table; the first walk of the next stage; the enemy size classes; the layout table.
#include "isys/isys_fixture.hpp"
#include "qr_config.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/enemy.hpp"
#include "src/enemy/enemy_local.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/isys/stage_table.hpp"
#include "src/render/dobj.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gamesys_local.hpp"
#include "src/stage/gobj_create.hpp"
#include "src/stage/scene.hpp"
#include "src/stage/scene_local.hpp"
#include "src/stage/script.hpp"
#include "src/stage/stgmgr.hpp"
#include "support/stdout_capture.hpp"

#include <cmath>
#include <string>

namespace {

// Rows far from every block the sample stages use.
constexpr int kRowA = 3000, kRowB = 3001;

// The tests write into the working layout rows, the saved object infos and the stage-change
// globals, and these outlive a test. The same three resets therefore run before and after each
// test, so no edited row or pending entry point reaches the next one.
struct SceneRows : ::testing::Test {
    void SetUp() override {
        objLayoutInitWork();
        gamesysObjInfoInit();
        MoveNextStage_Clear();
    }
    void TearDown() override {
        objLayoutInitWork();
        gamesysObjInfoInit();
        MoveNextStage_Clear();
    }
    // Overwrites the working row with a copy of table row 0 and changes only the kind, so a field
    // the test does not set holds row 0's value. The reference is to the live row: later writes
    // through it count, and a second call for the same id throws them away.
    static ObjLayout& rowAt(int id, int kind) {
        ObjLayout& r = *objLayoutRow(id);
        r = objLayout[0];
        r.obj_kind = uint8_t(kind);
        return r;
    }
};

// Where an object was placed: the root of its motion state.
std::array<float, 3> placed(GObj* gop) {
    const float* r = gop->d.dobj->animation.geoInfo.rootPos;
    return {r[0], r[1], r[2]};
}

TEST_F(SceneRows, YAngleIsBroughtIntoHalfTurnsAndPositionNegated) {
    struct Case {
        float deg, want;
    };
    // An angle outside the half turns moves by one full turn: 270 - 360 = -90 and -200 + 360 =
    // 160. Both ends stay as they are, so 180 does not become -180 or the other way round.
    for (Case c : {Case{270, -90}, Case{-200, 160}, Case{180, 180}, Case{-180, -180}, Case{45, 45}}) {
        ObjLayout l = objLayout[0];
        l.rot[1] = c.deg;
        l.rot[0] = 90;
        l.pos[0] = 10, l.pos[1] = -20, l.pos[2] = 30;
        SObjSimpleSetting g{};
        LayoutPlacement(l, &g);
        // The angles get a tolerance for float rounding in the conversion to radians. The
        // positions below are compared exactly, because changing a float's sign loses nothing.
        EXPECT_NEAR(g.angles[1], c.want * M_PI / 180, 1e-5) << c.deg;
        EXPECT_NEAR(g.angles[0], M_PI / 2, 1e-5);
        EXPECT_EQ(g.pos[0], -10.0f);
        EXPECT_EQ(g.pos[1], 20.0f);
        EXPECT_EQ(g.pos[2], -30.0f);
        // g starts zeroed, so this 1 must have been written by the placement itself.
        EXPECT_EQ(g.pos[3], 1.0f);
    }
}

TEST_F(SceneRows, KindWithoutObjectCreatesNothingAndItsChildIsNotLinked) {
    int rc = isystest::runMain([] {
        // Start from a reset object list, so that the maximum of 0 at the end speaks for the two
        // creations below alone.
        ResetGObjProc();
        rowAt(kRowA, OBJKIND_DYNAMICMOTIONDATA);
        // A child of a kind that is not created, whose parent row has no object: not linked (a link
        // would stop the program for the missing parent).
        rowAt(kRowB, OBJKIND_STAGESETTING).parentID = kRowA;
        EXPECT_EQ(initSceneGObj(20, kRowA), nullptr);
        EXPECT_EQ(initSceneGObj(20, kRowB), nullptr);
        initParentLink(kRowB);
        EXPECT_EQ(isysGObjSearchFromObjLayoutID(kRowA), nullptr);
        EXPECT_EQ(GetMaxGObj(), 0);
    });
    EXPECT_EQ(rc, 0);
}

TEST_F(SceneRows, ChildIsLinkedToItsParentsFirstNode) {
    int rc = isystest::runMain([] {
        rowAt(kRowA, OBJKIND_SOBJ);
        rowAt(kRowB, OBJKIND_SOBJ).parentID = kRowA;
        // Creating and linking are separate steps. Both objects have to exist before
        // initParentLink runs for the child's row, since that row's parentID names a row, not an
        // object.
        GObj* parent = initSceneGObj(20, kRowA);
        GObj* child = initSceneGObj(20, kRowB);
        ASSERT_NE(child, nullptr);
        stdoutCaptureBegin();
        initParentLink(kRowB);
        EXPECT_EQ(stdoutCaptureEnd(), "Parentize \"SOBJ\"\n");
        EXPECT_EQ(child->d.dobj->parent.gObj, parent);
        EXPECT_EQ(child->d.dobj->parent.matID, 0);
    });
    EXPECT_EQ(rc, 0);
}

TEST_F(SceneRows, BoyStartsAtTheExitPositionOnlyInItsStage) {
    int rc = isystest::runMain([] {
        ObjLayout& r = rowAt(kRowA, OBJKIND_BOY);
        r.pos[0] = 100, r.pos[1] = 0, r.pos[2] = -50;
        const float pos[3] = {7, -8, 9}, rot[3] = {0, 90, 0};
        // The last argument, 20, is the stage this entry point is meant for. Its position is used
        // as given, (7, -8, 9), while a position from a layout row is negated.
        MoveNextStage_Set(pos, rot, 2, 30, 4, 20);
        EXPECT_EQ(stchg_info_f, 1);
        GObj* in = initSceneGObj(20, kRowA);
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(boyGObj, in);
        EXPECT_EQ(placed(in), (std::array<float, 3>{7, -8, 9}));
        isysGObjRemove(in);
        // The same row is created for stage 21, with no MoveNextStage_Clear in between. The object
        // takes the row's own position, negated from (100, 0, -50) to (-100, 0, 50); the negated
        // zero still compares equal to 0.
        GObj* other = initSceneGObj(21, kRowA);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(placed(other), (std::array<float, 3>{-100, 0, 50}));
        MoveNextStage_Clear();
        EXPECT_EQ(stchg_stage, -1);
        EXPECT_EQ(stchg_info_f, 0);
    });
    EXPECT_EQ(rc, 0);
}

// Counts at namespace scope because a row's actStart is a plain function, which cannot capture a
// local. Each case sets it back to 0.
int actRunsSceneObjects;
void countAct(GObj*) {
    actRunsSceneObjects++;
}

TEST_F(SceneRows, MainThreadStackFollowsTheRowAndTheRowReceivesItsObject) {
    struct Case {
        uint16_t kib;
        int bytes;
    };
    // The row gives the stack in KiB: 12 makes 12288 bytes, and 0 selects 6144 bytes. With 16
    // bytes taken off, the thread reports 12272 and 6128.
    for (Case c : {Case{12, 12 * 1024}, Case{0, 6144}}) {
        int rc = isystest::runMain([&] {
            // The row keeps the address of this pointer, so it must not lie on the lambda's stack.
            // A static is initialised only once, hence the explicit reset for the second case.
            static GObj* got;
            got = nullptr;
            actRunsSceneObjects = 0;
            ObjLayout& r = rowAt(kRowA, OBJKIND_SOBJ);
            r.actStart = countAct;
            r.actStackSize = c.kib;
            r.gopp = &got;
            GObj* gop = initSceneGObj(20, kRowA);
            ASSERT_NE(gop, nullptr);
            EXPECT_EQ(got, gop);
            EXPECT_EQ(actRunsSceneObjects, 1); // its first stretch ran inside the creation
            // The object's processes form a linked list, so the thread is looked up by its kind
            // and not assumed to be at the head.
            GObjProcess* p = gop->process_head;
            while (p && p->kind != GOBJPROC_EXEC_THREAD) p = p->proc_next;
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->pri, uint32_t(IOS_PRI_GOBJPROC_0));
            // The kernel is told the stack less its two 16-byte guard texts' upper one.
            EXPECT_EQ(p->th.th_param.stackSize + 16, c.bytes) << c.kib;
        });
        EXPECT_EQ(rc, 0);
    }
}

TEST_F(SceneRows, SavedObjectPastTheTableIsSkippedWithALine) {
    int rc = isystest::runMain([] {
        // Five past the row count, so objLayoutRow has nothing to offer for it. The sum must fit
        // in 16 bits, or the number in the expected line would differ from the stored one.
        gameSysObjInfo[7].layout_id = uint16_t(kObjLayoutRows + 5);
        gameSysObjInfo[7].stage_no = 20;
        stdoutCaptureBegin();
        InitSceneObjects(20);
        const std::string out = stdoutCaptureEnd();
        EXPECT_NE(out.find("InitSceneObjects: saved object " + std::to_string(kObjLayoutRows + 5) +
                           ": no such layout row, skipped\n"),
                  std::string::npos)
            << out;
        // The common rows: the script daemon's row and the enemy control object exist.
        EXPECT_NE(isysGObjSearchFromObjLayoutID(LAYOUT_SCRIPT_DAEMON), nullptr);
        // These rows are expected although a bad saved info was met, so the skip must not end the
        // creation of the scene's other objects.
        EXPECT_NE(isysGObjSearchFromObjLayoutID(LAYOUT_ENEMY_CONTROL), nullptr);
    });
    EXPECT_EQ(rc, 0);
}

TEST_F(SceneRows, EnemiesOfTheSceneTakeTheirRows) {
    int rc = isystest::runMain([] {
        // A saved info naming the row and stage 20 is what brings this enemy into the scene.
        gameSysObjInfo[3].layout_id = uint16_t(LAYOUT_TIMELIMIT_ENEMY);
        gameSysObjInfo[3].stage_no = 20;
        InitSceneObjects(20);
        EXPECT_NE(isysGObjSearchFromObjLayoutID(LAYOUT_TIMELIMIT_ENEMY), nullptr);
        // The working row's rock is 1 while the enemy is out in the scene, and
        // ReturnEnemyToGenerator sets it back to 0. Both writes go to the working row.
        EXPECT_EQ(objLayoutRow(LAYOUT_TIMELIMIT_ENEMY)->rock, 1u);
        EXPECT_EQ(eBrainStatus[0].mode, EBRAIN_MODE_IDLE);
        EXPECT_EQ(eBrainStatus[0].gop, isysGObjSearchFromObjLayoutID(LAYOUT_TIMELIMIT_ENEMY));
        EXPECT_EQ(objLayout[LAYOUT_TIMELIMIT_ENEMY].rock, 0u); // the table itself is not written
        ReturnEnemyToGenerator(LAYOUT_TIMELIMIT_ENEMY);
        EXPECT_EQ(objLayoutRow(LAYOUT_TIMELIMIT_ENEMY)->rock, 0u);
    });
    EXPECT_EQ(rc, 0);
}

TEST(StageStart, FirstWalkOfTheNextStage) {
    struct Case {
        int exit, wait, frm, after;
        int result, wantWait, wantAfter;
    };
    const Case cases[] = {
        {0, 5, 7, 9, 1, 1, 1},  // no exit taken
        {3, 0, 0, 0, 0, 1, 1},  // stored frame count 0
        {3, 4, 20, 6, 1, 4, 6}, // stored values
    };
    for (const Case& c : cases) {
        exit_no = c.exit;
        test_nextstage_firstwalk_set(0, c.wait, c.frm, c.after);
        // Starting at -1 makes an output that was never written fail the comparisons. The three
        // null arguments show that a caller may leave out the values it does not need.
        int wait = -1, frm = -1, after = -1;
        EXPECT_EQ(GetStageStartInfo(nullptr, nullptr, nullptr, &wait, &frm, &after), c.result) << c.exit;
        EXPECT_EQ(wait, c.wantWait);
        // The frame count handed out is 50 in each case, even in the third, where 20 is stored.
        // The stored count shows only in the second case: at 0 the result is 0 and the wait and
        // after values fall back to 1.
        EXPECT_EQ(frm, 50);
        EXPECT_EQ(after, c.wantAfter);
    }
    // Negative values keep the stored ones.
    test_nextstage_firstwalk_set(0, 4, 20, 6);
    // Only a negative value means "keep": the wait stays 4, while 0 is a real value and replaces
    // the stored 20.
    ChangeStageStartInfo(nullptr, nullptr, -1, 0, 8);
    EXPECT_EQ(stchg_walkwait, 4);
    EXPECT_EQ(stchg_walkfrm, 0);
    EXPECT_EQ(stchg_walkafter, 8);
    // exit_no is a global, so it goes back to "no exit taken" for the tests that follow.
    exit_no = 0;
}

TEST(EnemyType, SizeClassesAtTheirLimits) {
    struct Case {
        float x;
        int want;
    };
    // A limit belongs to the class above it: 0.59 is class 0 and 0.6 is class 1, 1.09 is class 1
    // and 1.1 is class 2. Class 3 is the last, so 20.0 stays in it.
    for (Case c : {Case{0.0f, 0}, Case{0.59f, 0}, Case{0.6f, 1}, Case{1.09f, 1}, Case{1.1f, 2}, Case{2.2f, 3},
                   Case{9.9f, 3}, Case{20.0f, 3}})
        EXPECT_EQ(GetEnemyType(c.x, 0.0f, 0.0f), c.want) << c.x;
}

// The LAYOUT_ constants are used as indices into objLayout. A row inserted or removed in the table
// shifts the ones after it, and these checks then fail because a constant meets another row's kind
// or act.
TEST(LayoutTable, RowsKeepTheirNumbers) {
    EXPECT_EQ(objLayout[LAYOUT_SCRIPT_DAEMON].obj_kind, OBJKIND_NONE);
    EXPECT_EQ(objLayout[LAYOUT_SCRIPT_DAEMON].actStart, scpDeamon);
    EXPECT_EQ(objLayout[LAYOUT_ENEMY_CONTROL].obj_kind, OBJKIND_ENEMY_CONTROL);
    EXPECT_EQ(objLayout[LAYOUT_E3_TITLE].actStart, actE3Title);
    EXPECT_EQ(objLayout[LAYOUT_TIMELIMIT_ENEMY].obj_kind, OBJKIND_ENEMY1);
    EXPECT_EQ(objLayout[LAYOUT_TIMELIMIT_ENEMY].parentID, LAYOUT_TIMELIMIT_GENERATOR);
    EXPECT_EQ(objLayout[LAYOUT_TIMELIMIT_GENERATOR].obj_kind, OBJKIND_GENERATOR);
    for (const ObjLayout& r : objLayout) {
        // The enemies in the generators' holes (the generator room's and the script stages') start
        // there.
        const bool inHole = r.obj_kind == OBJKIND_ENEMY1 && r.generator_start && r.parentID > 0 &&
                            r.parentID < kObjLayoutRows &&
                            objLayout[r.parentID].obj_kind == OBJKIND_GENERATOR;
        // mother is 0 for an enemy that starts in a hole and -1 for all other rows. rock must be 0
        // throughout, because it is set in the working rows at run time and not in the table.
        EXPECT_EQ(r.mother, inHole ? 0 : -1);
        EXPECT_EQ(r.rock, 0u);
        ASSERT_LT(r.obj_kind, kObjKindRows);
    }
    // Every chain stage's block lies in the table; the title's holds its act.
    for (int s = STAGE_E3_WARNING; s < STAGE_E3_WARNING + 9; s++) {
        // The range is half open: b[0] is the first row and b[1] is one past the last. So b[1] may
        // equal kObjLayoutRows, while b[0] must be smaller, which rules out an empty block.
        const int32_t* b = stageData[size_t(s)].objrange;
        EXPECT_LT(b[0], b[1]) << s;
        EXPECT_LE(b[1], kObjLayoutRows) << s;
    }
    const int32_t* title = stageData[STAGE_E3_TITLE].objrange;
    EXPECT_TRUE(title[0] <= LAYOUT_E3_TITLE && LAYOUT_E3_TITLE < title[1]);
    const int32_t* st13b = stageData[STAGE_E3_ST13B].objrange;
    EXPECT_TRUE(st13b[0] <= LAYOUT_ST13B_ROOM && LAYOUT_ST13B_ROOM < st13b[1]);
}

} // namespace
