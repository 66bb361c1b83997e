// The object manager's passes, the display pass through the cameras, mail, and walks that
// survive removals made by the code they run.
#include "support/stdout_capture.hpp"
#include "src/isys/isys_om_local.hpp"
#include "src/isys/isys_gobjproc_local.hpp"
#include "src/isys/isys_gobj_local.hpp"
#include "src/ios/ios_thread_local.hpp"
#include "tests/isys/isys_fixture.hpp"

using namespace isystest;

namespace {

using OmTest = IsysTest;

void beforeTag(GObj* gop) {
    trace += 'B';
    trace += char(gop->label);
}

// The lists go in number order and the objects within a list by their priority, so a (5), c (9)
// and then b from list 1, although b was added first. Once the before functions are done, a runs
// pa1 ahead of pa2 by process priority, then pc and pb follow.
TEST_F(OmTest, BeforeFunctionsOfAllObjectsRunBeforeAnyProcessListByList) {
    GObj* b = addNamed('b', GOBJ_LINK_1, 0, beforeTag);
    GObj* a = addNamed('a', GOBJ_LINK_0, 5, beforeTag);
    GObj* c = addNamed('c', GOBJ_LINK_0, 9, beforeTag);
    addProc(b, "pb", IOS_PRI_GOBJPROC_0);
    addProc(a, "pa2", IOS_PRI_GOBJPROC_7);
    addProc(a, "pa1", IOS_PRI_GOBJPROC_0);
    addProc(c, "pc", IOS_PRI_GOBJPROC_0);
    iosOmMain();
    EXPECT_EQ(trace, "BaBcBbpa1pa2pcpb");
    EXPECT_EQ(isysCurrentGObj, b);
    EXPECT_EQ(isysCurrentGObjProcess, nullptr);
}

struct RunCase {
    const char* what;
    bool listOn;
    int active;
    int pause;
    int pauseCancel;
    // Whether the before function and the process are expected to run. Drawing has no field, as
    // the test derives it from listOn and active.
    bool runs;
};
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.what;
}

class OmRuns : public IsysTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(OmRuns, ObjectRunsAndIsDrawnOnlyWhenItsListItAndThePauseAllow) {
    const RunCase& c = GetParam();
    GObj* gop = addNamed('o', GOBJ_LINK_2, 0, beforeTag);
    addProc(gop, "p", IOS_PRI_GOBJPROC_3);
    stdoutCaptureBegin();
    isysGObjLinkObjDL(gop, tagObj, GOBJ_LINK_2, 0, 1);
    GObj* cam = isysGObjAdd(nullptr, GOBJ_LINK_0, 0);
    isysGObjLinkCameraDL(cam, nullptr, 0, 0xff, 1);
    isysGObjActiveLink(GOBJ_LINK_0, 1);
    isysGObjActiveLink(GOBJ_LINK_2, c.listOn);
    gop->active = c.active;
    gop->pause_cancel = c.pauseCancel;
    systemStatus.GAME_PAUSE = c.pause;
    iosOmMain();
    iosOmCreateDL();
    stdoutCaptureEnd();
    // The pause has no part here: a paused object stops running but is still drawn. The running
    // case gives Bopo, the paused case just o.
    bool drawn = c.listOn && c.active;
    EXPECT_EQ(trace, std::string(c.runs ? "Bop" : "") + (drawn ? "o" : ""));
}

INSTANTIATE_TEST_SUITE_P(Cases, OmRuns,
                         ::testing::Values(RunCase{"running", true, 1, 0, 0, true},
                                           RunCase{"inactiveList", false, 1, 0, 0, false},
                                           RunCase{"inactiveObject", true, 0, 0, 0, false},
                                           RunCase{"paused", true, 1, 1, 0, false},
                                           RunCase{"pauseCancel", true, 1, 1, 1, true},
                                           RunCase{"inactiveListPauseCancel", false, 1, 1, 1, false}),
                         [](const auto& info) { return std::string(info.param.what); });

void camTag(GObj* cam) {
    trace += '[';
    trace += char(cam->label);
    trace += ']';
}

TEST_F(OmTest, EveryCameraDrawsTheObjectsItsMasksSelect) {
    stdoutCaptureBegin();
    GObj* camA = addNamed('A');
    GObj* camB = addNamed('B');
    // Cameras go by the third argument, so A (1) draws before B (2) although B is linked first.
    // The fourth argument has one bit per display list: B takes list 1, A takes lists 1 and 3.
    isysGObjLinkCameraDL(camB, camTag, 2, 1u << 1, 2);
    isysGObjLinkCameraDL(camA, camTag, 1, (1u << 1) | (1u << 3), 1);
    GObj* x = addNamed('x', GOBJ_LINK_1);
    GObj* y = addNamed('y', GOBJ_LINK_1);
    GObj* z = addNamed('z', GOBJ_LINK_3); // list 3 is not running
    // The last argument is matched bit by bit with the camera's. x has 3 and meets both cameras; y
    // has 2 and meets B (2) but not A (1). x also comes before y, since 4 is below 5.
    isysGObjLinkObjDL(y, tagObj, 1, 5, 2);
    isysGObjLinkObjDL(x, tagObj, 1, 4, 3);
    isysGObjLinkObjDL(z, tagObj, 3, 0, 1);
    isysGObjActiveLink(GOBJ_LINK_3, 0);
    stdoutCaptureEnd();
    iosOmCreateDL();
    EXPECT_EQ(trace, "[A]x[B]xy");
    // Without list 0 running the cameras' own display functions are skipped.
    trace.clear();
    isysGObjActiveLink(GOBJ_LINK_0, 0);
    iosOmCreateDL();
    EXPECT_EQ(trace, "xxy");
}

TEST_F(OmTest, MailboxHoldsThirtyTwoMailsAndDropsTheRest) {
    GObj* to = addNamed('t');
    GObj* from = addNamed('f');
    for (int i = 0; i < IOSOM_MAIL_MAX; i++) EXPECT_EQ(iosOmSendMail(to, IOS_OM_MAIL_WALL + i, from), 0) << i;
    EXPECT_EQ(iosOmSendMail(to, IOS_OM_MAIL_FLY, from), -1);
    EXPECT_EQ(to->mq.current_count, IOSOM_MAIL_MAX);
    EXPECT_EQ(to->mq.mail[31].msg, uint32_t(IOS_OM_MAIL_WALL + 31));
    EXPECT_EQ(to->mq.mail[0].from_gop, from);
    // The full box of t makes the call return -1, yet f in the same list still gets its copy. A
    // list without objects, as in the last check, counts as success.
    EXPECT_EQ(iosOmSendMailLink(GOBJ_LINK_0, IOS_OM_MAIL_CLIFF, nullptr), -1);
    EXPECT_EQ(from->mq.current_count, 1);
    EXPECT_EQ(iosOmSendMailLink(GOBJ_LINK_1, IOS_OM_MAIL_CLIFF, nullptr), 0);
}

std::string mailSeen;
void mailTag(IOSOMMail* m) {
    mailSeen += std::to_string(m->msg) + " ";
}

TEST_F(OmTest, ReadingMailActsOnManagerMailsAndPassesTheRest) {
    GObj* gop = addNamed('o');
    GObjProcess* p = addProc(gop, "p", IOS_PRI_GOBJPROC_0);
    for (IOSOMMailMsg m : {IOS_OM_MAIL_PAUSE_PROCESS, IOS_OM_MAIL_WALL, IOS_OM_MAIL_DISP_OFF,
                           IOS_OM_MAIL_DISP_ON, IOS_OM_MAIL_MOTION_END})
        iosOmSendMail(gop, m, nullptr);
    // iosOmExeMail takes no object and reads the box of isysCurrentGObj, which is set by hand
    // because no pass is running.
    isysCurrentGObj = gop;
    EXPECT_EQ(iosOmExeMail(mailTag), 0);
    EXPECT_EQ(mailSeen, "9 12 ");
    EXPECT_EQ(p->status, GOBJ_STATUS_PAUSE);
    // Reading leaves the mails in the box, so the count is still 5 and is reset by hand below;
    // otherwise the old mails would be read again.
    EXPECT_EQ(gop->mq.current_count, 5);

    gop->mq.current_count = 0;
    iosOmSendMail(gop, IOS_OM_MAIL_ACTIVE_PROCESS, nullptr);
    iosOmSendMail(gop, IOS_OM_MAIL_REMOVE_GOBJ, nullptr);
    // Once the first removal has freed the object, the second one and the wall mail must have no
    // effect: nothing reaches mailTag, and x stays in the list.
    iosOmSendMail(gop, IOS_OM_MAIL_REMOVE_GOBJ, nullptr);
    iosOmSendMail(gop, IOS_OM_MAIL_WALL, nullptr);
    GObj* other = addNamed('x');
    mailSeen.clear();
    iosOmExeMail(mailTag);
    EXPECT_EQ(p->id, 0u);
    EXPECT_FALSE(isysGObjInUse(gop));
    EXPECT_EQ(mailSeen, "");
    EXPECT_EQ(listOrder(GOBJ_LINK_0), "x");
    EXPECT_TRUE(isysGObjInUse(other));
}

TEST_F(OmTest, MailSentDuringTheFrameWaitsInTheBox) {
    GObj* a = addNamed('a');
    GObj* b = addNamed('b');
    // The head of list 0 is a, whose turn in this pass is over when b sends. The mail is still in
    // the box after the pass, so iosOmMain itself does not read it.
    addProc(b, "s", IOS_PRI_GOBJPROC_0,
            [](GObj* self) { iosOmSendMail(gobj_link_head[0], IOS_OM_MAIL_FLY, self); });
    iosOmMain();
    ASSERT_EQ(a->mq.current_count, 1);
    EXPECT_EQ(a->mq.mail[0].from_gop, b);
}

// Callback that removes its own object; the rest of the walk goes on.
void removeOwnObject(GObj* gop) {
    trace += "R";
    isysGObjRemove(gop);
}

TEST_F(OmTest, CallbackRemovingItsOwnObjectLeavesTheOthersRunning) {
    GObj* a = addNamed('a');
    GObj* b = addNamed('b');
    GObj* c = addNamed('c');
    addProc(a, "a", IOS_PRI_GOBJPROC_0);
    addProc(b, "b1", IOS_PRI_GOBJPROC_0);
    addProc(b, "", IOS_PRI_GOBJPROC_0, removeOwnObject);
    addProc(b, "b2", IOS_PRI_GOBJPROC_0);
    addProc(b, "b3", IOS_PRI_GOBJPROC_5);
    addProc(c, "c", IOS_PRI_GOBJPROC_0);
    iosOmMain();
    // b2 shares the priority of the removing callback and b3 comes later; both vanish with b, and
    // the walk goes on to c.
    EXPECT_EQ(trace, "ab1Rc");
    GObj* d = addNamed('d'); // b's entry, now at the end of the list
    EXPECT_EQ(d, b);
    addProc(d, "d", IOS_PRI_GOBJPROC_0);
    trace.clear();
    iosOmMain();
    EXPECT_EQ(trace, "acd");
}

// Globals, because the callback is a lambda without captures. They are filled in after it is added
// and before iosOmMain calls it.
GObjProcess* victim;
GObj* victimObj;

// The callback removes the very entries the walk would visit next, a2 and b. A next pointer taken
// before the call would lead into a removed entry, so the walk must not rely on one.
TEST_F(OmTest, CallbackRemovingTheNextProcessOrObjectIsSkippedSafely) {
    GObj* a = addNamed('a');
    GObj* b = addNamed('b');
    GObj* c = addNamed('c');
    addProc(a, "a1", IOS_PRI_GOBJPROC_0, [](GObj*) {
        trace += "a1";
        isysGObjProcRemove(victim);
        isysGObjRemove(victimObj);
    });
    victim = addProc(a, "a2", IOS_PRI_GOBJPROC_0);
    addProc(a, "a3", IOS_PRI_GOBJPROC_0);
    victimObj = b;
    addProc(b, "b", IOS_PRI_GOBJPROC_0);
    addProc(c, "c", IOS_PRI_GOBJPROC_0);
    iosOmMain();
    EXPECT_EQ(trace, "a1a3c");
}

void sleeperBody(GObj*) {
    for (;;) iosThreadSleep();
}

// T is written inside the add and t at the first wake-up in the pass. Removing the object ends
// this thread within the call, so the last marker must not appear.
void threadRemovesOwnObject(GObj* gop) {
    trace += "T";
    iosThreadSleep();
    trace += "t";
    isysGObjRemove(gop);
    trace += "never";
}

TEST_F(OmTest, ThreadProcessRemovingItsOwnObjectEndsAndTheWalkGoesOn) {
    EXPECT_EQ(runMain([] {
                  int threads = n_thread;
                  GObj* a = addNamed('a');
                  GObj* b = addNamed('b');
                  GObj* c = addNamed('c');
                  addProc(a, "a", IOS_PRI_GOBJPROC_0);
                  // b's other thread process is removed with it: the object's processes all go.
                  addProc(b, "", IOS_PRI_GOBJPROC_0, sleeperBody, GOBJPROC_EXEC_THREAD);
                  addProc(b, "", IOS_PRI_GOBJPROC_1, threadRemovesOwnObject, GOBJPROC_EXEC_THREAD);
                  addProc(b, "b", IOS_PRI_GOBJPROC_2);
                  addProc(c, "c", IOS_PRI_GOBJPROC_0);
                  EXPECT_EQ(n_thread, threads + 2);
                  // Drops the T from the add, which leaves a, t and c for the pass; the callback b
                  // at priority 2 goes with its object before its turn.
                  trace.clear();
                  iosOmMain();
                  EXPECT_EQ(trace, "atc");
                  EXPECT_FALSE(isysGObjInUse(b));
                  EXPECT_EQ(n_thread, threads);
                  for (int i = 0; i < isys_max_gobj_process; i++)
                      if (isys_gobj_process[i].id) {
                          EXPECT_NE(isys_gobj_process[i].parent_gobj, b);
                      }
                  trace.clear();
                  iosOmMain();
                  EXPECT_EQ(trace, "ac");
              }),
              0);
}

TEST_F(OmTest, WalksVisitListsInOrderAndStopOnRequest) {
    GObj* a = addNamed('a', GOBJ_LINK_4, 1);
    GObj* b = addNamed('b', GOBJ_LINK_4, 2);
    addNamed('c', GOBJ_LINK_5, 0);
    // Returns 7 at b and 0 elsewhere. iosOmExeEachGObjAll goes on to c in spite of the 7.
    auto tagEach = [](GObj* gop, void* arg) {
        *static_cast<std::string*>(arg) += char(gop->label);
        return gop->label == 'b' ? 7 : 0;
    };
    std::string seen;
    iosOmExeEachGObjAll(tagEach, &seen);
    EXPECT_EQ(seen, "abc");
    seen.clear();
    // b is the last object of list 4, so both walks see a and b and the return value tells them
    // apart: STOP hands back the 7, CONTINUE gives 0.
    EXPECT_EQ(iosOmReturnExeEachGObj(GOBJ_LINK_4, tagEach, &seen, IOSOM_EXE_EACH_GOBJ_STOP), 7);
    EXPECT_EQ(iosOmReturnExeEachGObj(GOBJ_LINK_4, tagEach, &seen, IOSOM_EXE_EACH_GOBJ_CONTINUE), 0);
    EXPECT_EQ(seen, "abab");
    EXPECT_EQ(iosOmSearchGObjId(GOBJ_LINK_4, b->id), b);
    EXPECT_EQ(iosOmSearchGObjId(GOBJ_LINK_5, b->id), nullptr);
    EXPECT_EQ(iosOmSearchGObjIdAll(a->id), a);
}

} // namespace
