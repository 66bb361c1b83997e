// The script process model (jumps, lever waits, kills, timelines), the triggers and the scene
// control, on objects of a scenario run frame by frame.
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_jimaku_local.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "support/script_scenario.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

using scenario::log;
using scenario::note;

// ---- jumps -------------------------------------------------------------------------------------

void stateB(GObj*) {
    note("B");
    for (;;) _ACTWait(1);
}
void stateC(GObj*) {
    note("C");
    for (;;) _ACTWait(1);
}

// One jump site shared by every object: the target comes from the object's row.
void jumpSite(GObj* gop) {
    scpMainJump(gop, gop->label == 1 ? stateB : stateC);
}

void startThenJump(GObj* gop) {
    actInitialize(gop);
    _ACTWait(1);
    note("A" + std::to_string(gop->label));
    jumpSite(gop);
    note("after the jump"); // never reached
}

TEST(ScriptModel, JumpTargetRunsOnTheNextFrameAndNothingAfterTheJump) {
    for (int fps : {30, 25}) {
        const int rc = isystest::runMain([&] {
            scenario::begin(fps);
            scenario::place(1, OBJKIND_CAMERADUMMY, 0, 0, 0, startThenJump);
            scenario::place(2, OBJKIND_CAMERADUMMY, 0, 0, 0, startThenJump);
            scenario::run(5);
        });
        EXPECT_EQ(rc, 0);
        // The scripts start as they are placed (frame 0) and wait a frame; both jump through one
        // site in frame 1, each to its own target, which runs in frame 2.
        EXPECT_EQ(log, (std::vector<std::string>{"A1@1", "A2@1", "B@2", "C@2"})) << fps;
    }
}

// ---- a start that finds its flag set ---------------------------------------------------------------

GObj* flagged;
void startUnlessDone(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    _ACTWait(1);
    if (gflagChk(GFLAG_TEST_ROOM)) {
        note("done look");
        return;
    }
    scpMainJump(gop, stateB);
}

TEST(ScriptModel, StartFindingItsFlagReturnsAndKeepsItsObject) {
    const int rc = isystest::runMain([] {
        scenario::begin();
        gflagOn(GFLAG_TEST_ROOM);
        flagged = scenario::place(3, OBJKIND_CAMERADUMMY, 0, 0, 0, startUnlessDone);
        scenario::run(4);
        EXPECT_TRUE(isysGObjInUse(flagged));
        // Its main process has ended: nothing of the object runs any more.
        for (GObjProcess* p = flagged->process_head; p; p = p->proc_next)
            EXPECT_EQ(iosThreadGetPri(&p->th), IOS_PRI_ZOMBIE);
        gflagOff(GFLAG_TEST_ROOM);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"done look@1"}));
}

// ---- lever lists and kills ---------------------------------------------------------------------

void leverSwitch(GObj* gop) {
    scpLeverSwitched(gop);
    note("switch");
    for (;;) _ACTWait(1);
}
const ActIntrList2 kLever[] = {{uint16_t(INTR_TRIGGER_LEVER1), leverSwitch, nullptr, nullptr},
                               {uint16_t(INTR_END), nullptr, nullptr, nullptr}};
void leverMain(GObj* gop) {
    actInitialize(gop);
    scpLeverWait(gop, kLever);
}

TEST(ScriptModel, SecondLeverPullDoesNothing) {
    const int rc = isystest::runMain([] {
        scenario::begin();
        GObj* gop = scenario::place(4, OBJKIND_CAMERADUMMY, 0, 0, 0, leverMain);
        scenario::run(2);
        iosOmSendMail(gop, INTR_TRIGGER_LEVER1, gop);
        scenario::run(2);
        iosOmSendMail(gop, INTR_TRIGGER_LEVER1, gop);
        scenario::run(2);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"switch@3"}));
}

GObjProcess* side;
void sideTicks(GObj*) {
    for (;;) {
        note("side");
        _ACTWait(1);
    }
}
void killsItsSide(GObj* gop) {
    actInitialize(gop);
    _ACTWait(1);
    side = actCreateSubThread(sideTicks, IOS_PRI_GOBJPROC_2);
    _ACTWait(1);
    _ACTWait(1);
    note("kill");
    scpKillProcess(side);
    for (;;) _ACTWait(1);
}

TEST(ScriptModel, PriorityOfAnEndedThreadEndsAProcess) {
    const int rc = isystest::runMain([] {
        scenario::begin();
        scenario::place(5, OBJKIND_CAMERADUMMY, 0, 0, 0, killsItsSide);
        scenario::run(6);
        EXPECT_FALSE(isysGObjProcInUse(side));
    });
    EXPECT_EQ(rc, 0);
    // The side process runs from its start (frame 1) and not after the frame of the kill.
    EXPECT_EQ(log, (std::vector<std::string>{"side@1", "side@1", "side@2", "kill@3"}));
}

// ---- timelines ---------------------------------------------------------------------------------

std::map<int, std::vector<int>> visits; // tick -> frames
std::vector<ScpTimelineRow> everyTick;
void timelineProcess(GObj* gop) {
    scpTimeline(gop, everyTick.data(), int(everyTick.size()), 100);
    note("end");
}

template <int T> void visitTick(GObj*) {
    visits[T].push_back(scenario::frame);
}
template <int... T> std::vector<ScpTimelineRow> rowsOf(std::integer_sequence<int, T...>) {
    return {ScpTimelineRow{T, visitTick<T>}...};
}

TEST(ScriptModel, TimelineVisitsEachTickOnce) {
    everyTick = rowsOf(std::make_integer_sequence<int, 101>{});
    for (int fps : {30, 25, 60}) {
        visits.clear();
        const int rc = isystest::runMain([&] {
            scenario::begin(fps);
            GObj* gop = scenario::place(6, OBJKIND_CAMERADUMMY, 0, 0, 0);
            isysGObjProcAdd(gop, timelineProcess, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_2);
            scenario::run(120);
        });
        EXPECT_EQ(rc, 0);
        std::map<int, int> perFrame;
        for (int t = 0; t < 100; t++) {
            ASSERT_EQ(visits[t].size(), 1u) << fps << " tick " << t;
            perFrame[visits[t][0]]++;
            if (t > 0) {
                EXPECT_GE(visits[t][0], visits[t - 1][0]) << fps << " tick " << t;
            }
            // At 30 and 60 a tick fires in the frame that covers it (the process starts in frame 0).
            if (fps != 25) {
                EXPECT_EQ(visits[t][0], t * fps / 60) << fps << " tick " << t;
            }
        }
        // No frame is skipped, and a frame takes 60 / fps ticks rounded either way (the last one
        // what is left).
        for (int f = 0; f < visits[99][0]; f++) {
            EXPECT_GE(perFrame[f], 60 / fps) << fps << " frame " << f;
            EXPECT_LE(perFrame[f], (60 + fps - 1) / fps) << fps << " frame " << f;
        }
        EXPECT_TRUE(visits[100].empty()) << fps;
        ASSERT_EQ(log.size(), 1u);
        // The loop ends in the frame of tick 99 when the next pass reaches the end there, else after a wait.
        const int end = std::stoi(log[0].substr(4));
        EXPECT_TRUE(end == visits[99][0] || end == visits[99][0] + 1) << fps << " " << log[0];
    }
}

// Subtitle rows: the request record and the display time the subtitles take, noted by the action
// row after each subtitle row of the same tick.
void scriptJimakuNote(GObj*) {
    note("J" + std::to_string(jimaku_msg.ji.request_id) + "/" +
         std::to_string(jimaku_msg.ji.request_disp_time) + "/" + std::to_string(default_disp_time) + "/" +
         std::to_string(jimakuOn));
}
// The last subtitle row has no subtitle: nothing is sent.
const ScpTimelineRow scriptJimakuRows[] = {
    {10, nullptr, 25, -1},  {10, scriptJimakuNote}, {40, nullptr, 26, 30},
    {40, scriptJimakuNote}, {41, nullptr, -1, 50},  {41, scriptJimakuNote},
};
void scriptJimakuProcess(GObj* gop) {
    scpTimeline(gop, scriptJimakuRows, int(std::size(scriptJimakuRows)), 60);
}

TEST(ScriptModel, SubtitleRowsJumpAtTheirTicks) {
    struct Case {
        int fps, mode;
        std::vector<std::string> log;
    };
    // Tick t fires in frame t * fps / 60 (the process starts in frame 0). With subtitles off the
    // jump is refused (the display time stays); the default is four seconds of frames at the
    // running rate.
    const Case cases[] = {
        {30, 1, {"J25/-1/120/1@5", "J26/30/30/1@20", "J26/30/30/1@20"}},
        {25, 1, {"J25/-1/100/1@4", "J26/30/30/1@16", "J26/30/30/1@17"}},
        {30, 0, {"J25/-1/7/1@5", "J26/30/7/1@20", "J26/30/7/1@20"}},
    };
    for (const Case& c : cases) {
        const int rc = isystest::runMain([&] {
            scenario::begin(c.fps);
            const int32_t savedMode = systemStatus.JIMAKU_MODE;
            systemStatus.JIMAKU_MODE = c.mode;
            default_disp_time = 7;
            jimakuOn = 0;
            jimaku_msg = JimakuMsg{};
            GObj* gop = scenario::place(7, OBJKIND_CAMERADUMMY, 0, 0, 0);
            isysGObjProcAdd(gop, scriptJimakuProcess, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_2);
            scenario::run(40);
            systemStatus.JIMAKU_MODE = savedMode;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(log, c.log) << c.fps << " " << c.mode;
    }
}

// ---- triggers ----------------------------------------------------------------------------------

TEST(ScriptTrigger, TheRadiusAndTheFacesAreOutside) {
    const float at[3] = {0, 0, 0};
    struct Case {
        float p[3];
        bool ball, box;
    };
    const float width[3] = {100, 100, 100};
    for (const Case& c : std::vector<Case>{{{100, 0, 0}, false, false},
                                           {{99.9f, 0, 0}, true, true},
                                           {{0, -100, 0}, false, false},
                                           {{60, 60, 60}, false, true},
                                           {{99, 99, 100}, false, false},
                                           {{0, 0, 0}, true, true}}) {
        EXPECT_EQ(scpTriggerPosBall(c.p, at, 100.0f), c.ball) << c.p[0] << "," << c.p[1] << "," << c.p[2];
        EXPECT_EQ(scpTriggerPosBox(c.p, at, width), c.box) << c.p[0] << "," << c.p[1] << "," << c.p[2];
    }
    const int rc = isystest::runMain([] {
        scenario::begin();
        GObj* a = scenario::place(7, OBJKIND_CAMERADUMMY, 0, 0, 0);
        GObj* boy = scenario::place(8, OBJKIND_BOY, 0, 0, 300);
        EXPECT_EQ(scpTriggerBall(a, boy, 300.0f), 0);
        EXPECT_EQ(scpTriggerBall(a, boy, 300.5f), 1);
        EXPECT_EQ(scpTriggerBallTargetMan(a, 300.0f), 0);
        EXPECT_EQ(scpTriggerBallTargetMan(a, 301.0f), 1);
    });
    EXPECT_EQ(rc, 0);
}

TEST(ScriptTrigger, FallingOrDeadCharactersSetOffNoFloorOrWallTrigger) {
    constexpr uint32_t kPatch = 0x1000000;
    struct Case {
        const char* what;
        float fall;
        uint32_t mode;
        bool boyFires;
    };
    for (const Case& c : std::vector<Case>{{"standing", 0.0f, ACTMODE_STAND, true},
                                           {"falling 1000", 1000.0f, ACTMODE_STAND, true},
                                           {"falling 1001", 1001.0f, ACTMODE_STAND, false},
                                           {"dead", 0.0f, ACTMODE_DEAD, false}}) {
        const int rc = isystest::runMain([&] {
            scenario::begin();
            GObj* boy = scenario::place(8, OBJKIND_BOY, 0, 0, 0);
            actInitialize(boy)->mode = c.mode;
            MotionStateInfo& s = boy->d.dobj->animation.stateInfo;
            s.realTimeHeightOfFallDown = c.fall;
            s.attributeOfField = s.attributeOfWall = kPatch;
            EXPECT_EQ(scpTriggerIgnore(boy), !c.boyFires) << c.what;
            EXPECT_EQ(scpTriggerFloorAttr(boy, kPatch), c.boyFires) << c.what;
            EXPECT_EQ(scpTriggerWallAttr(boy, kPatch), c.boyFires) << c.what;
            EXPECT_EQ(scpTriggerFloorAttrTargetMan(nullptr, kPatch), c.boyFires) << c.what;
            // A box on the same floor sets it off whatever the boy does.
            GObj* box = scenario::place(9, OBJKIND_WOODBOX01, 0, 0, 0);
            box->d.dobj->animation.stateInfo.attributeOfField = kPatch;
            box->d.dobj->animation.stateInfo.realTimeHeightOfFallDown = 5000.0f;
            EXPECT_EQ(scpTriggerIgnore(box), 0) << c.what;
            EXPECT_EQ(scpTriggerFloorAttrTargetMan(nullptr, kPatch), 1) << c.what;
            EXPECT_EQ(scpTriggerFloorAttr(box, 0x2), 0) << c.what;
        });
        EXPECT_EQ(rc, 0);
    }
}

// ---- scene control -------------------------------------------------------------------------------

std::vector<float> offsets;
void transToZero(GObj* gop) {
    scpTransLinear(gop, 0.0f, 10.0f, 1);
    note("moved");
    scpTransLinear(gop, 25.0f, 10.0f, 0);
    note("moved");
    for (;;) _ACTWait(1);
}

TEST(ScriptScene, TransLinearToZeroEndsInOneFrame) {
    const int rc = isystest::runMain([] {
        scenario::begin();
        GObj* gop = scenario::place(10, OBJKIND_BGA, 0, 0, 0, transToZero);
        for (int i = 0; i < 5; i++) {
            alignas(16) float v[4];
            GetRootMatrixTransOffset(v, gop);
            offsets.push_back(v[0]);
            EXPECT_EQ(v[1], 0.0f);
            scenario::run(1);
        }
    });
    EXPECT_EQ(rc, 0);
    // The move to 0 takes frame 0 alone; the move to 25 frames 1 to 3 (10, 20, then 25 exactly).
    EXPECT_EQ(log, (std::vector<std::string>{"moved@1", "moved@4"}));
    EXPECT_EQ(offsets, (std::vector<float>{0, 10, 20, 25, 25}));
}

std::vector<float> angles; // the rotation offset's angle about y in angle units, per frame
void rotate90(GObj* gop) {
    scpRotateLinear(gop, 90, 1000, 1);
    note("turned");
    for (;;) _ACTWait(1);
}

TEST(ScriptScene, RotateLinearIsWholeStepsThenTheRest) {
    const int rc = isystest::runMain([] {
        scenario::begin();
        InitTableSin();
        GObj* gop = scenario::place(11, OBJKIND_BGA, 0, 0, 0, rotate90);
        for (int i = 0; i < 19; i++) {
            alignas(16) float q[4];
            GetRootMatrixRotOffset(q, gop);
            const float half =
                std::atan2(std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]), std::fabs(q[3]));
            angles.push_back(2.0f * half * 32768.0f / float(M_PI));
            EXPECT_NEAR(q[0], 0.0f, 1e-6f);
            EXPECT_NEAR(q[2], 0.0f, 1e-6f);
            scenario::run(1);
        }
    });
    EXPECT_EQ(rc, 0);
    // 16 frames (0 to 15) of 1000 and frame 16 of the remaining 384.
    EXPECT_EQ(log, (std::vector<std::string>{"turned@17"}));
    ASSERT_EQ(angles.size(), 19u);
    for (int i = 0; i < 16; i++) EXPECT_NEAR(angles[size_t(i)], 1000.0f * float(i + 1), 2.0f) << i;
    EXPECT_NEAR(angles[16], 16384.0f, 2.0f);
    EXPECT_NEAR(angles[18], 16384.0f, 2.0f);
}

TEST(ScriptScene, PlayMotPicksTheRowOfTheObject) {
    const int rc = isystest::runMain([] {
        scenario::begin();
        struct Case {
            int label, kind, row;
        };
        std::vector<Case> cases = {{20, OBJKIND_BOY, MOTORI_SCP_BOY},
                                   {21, OBJKIND_GIRL, MOTORI_SCP_GIRL},
                                   {22, OBJKIND_ENEMY1, MOTORI_SCP_ENEMY},
                                   {23, OBJKIND_BGA, -1}};
        // The queen's placed object (its row is not known in the later edition).
        if (LAYOUT_QUEEN != kIdAbsent) cases.push_back({LAYOUT_QUEEN, OBJKIND_BGA, MOTORI_SCP_QUEEN});
        for (const Case& c : cases) {
            GObj* gop = scenario::place(c.label, c.kind, 0, 0, 0);
            EXPECT_EQ(scpPlayMotRow(gop), c.row) << c.label;
        }
        // Any other object gets the others' range, starting with the motion.
        GObj* other = scenario::place(24, OBJKIND_SOBJ, 0, 0, 0);
        actInitialize(other);
        scpPlayMot(other, 0);
        EXPECT_EQ(other->d.dobj->animation.stateInfo.tStart, MOTORI_SCP_OTHER_FIRST);
        EXPECT_EQ(other->d.dobj->animation.stateInfo.tEnd, MOTORI_SCP_OTHER_END);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(MOTORI_SCP_BOY, kLater ? 1281 : 1193);
}

} // namespace
