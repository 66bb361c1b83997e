// The act framework in the running program: the collision test room's background-animation
// object keeps its act work while its act process ends after one frame, and a scripted object
// mailed the second key of its two-row list runs that row's main procedure as its act main at
// priority 19 in the next frame.
#include "src/actor/act.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/isys_om.hpp"
#include "stage/stage_fixture.hpp"

#include <gtest/gtest.h>

namespace {

struct Seen {
    int frame = -1, pri = -1;
    int32_t key = -2;
};
Seen second;
int mailedAt;

void firstRow(GObj*) {
    for (;;) iosThreadSleep();
}
void secondRow(GObj* gop) {
    second = {stagetest::frameNo + 1, int(isysGObjProcSelf()->pri), actFrameWinner(gop)};
    for (;;) iosThreadSleep();
}

const ActIntrList2 kList[] = {{uint16_t(INTR_STATUS1_ON), firstRow, nullptr, nullptr},
                              {uint16_t(INTR_STATUS2_ON), secondRow, nullptr, nullptr},
                              {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

int processes(const GObj* gop) {
    int n = 0;
    for (const GObjProcess* p = gop->process_head; p; p = p->proc_next) n++;
    return n;
}

TEST(ActScene, BackgroundObjectEndsItsActAndScriptsJumpByMail) {
    int framesWithProcess = 0, framesWithWork = 0, framesSeen = 0;
    second = {};
    mailedAt = -1;
    stagetest::startStage = STAGE_COLLIS_TEST;
    stagetest::bootGame(40, [&](int frame) {
        GObj* bga = isysGObjSearchFromObjLayoutID(LAYOUT_COLLIS_TEST_ROOM);
        if (bga) {
            framesSeen++;
            framesWithWork += actWork(bga) != nullptr;
            framesWithProcess += processes(bga) != 0;
        }
        if (frame == 30 && bga) {
            GObj* gop = isysGObjAdd(ObjectBeforeFunc, bga->link, bga->pri);
            ASSERT_NE(gop, nullptr);
            gop->active = 1;
            ActWork* w = actInitialize(gop);
            actSetInterrupt(&w->intr_override, kList);
            iosOmSendMail(gop, INTR_STATUS2_ON, gop);
            mailedAt = frame;
        }
    });
    stagetest::startStage = -1;
    EXPECT_GE(framesSeen, 30);
    EXPECT_EQ(framesWithWork, framesSeen);
    EXPECT_LE(framesWithProcess, 1);
    EXPECT_EQ(second.frame, mailedAt + 1);
    EXPECT_EQ(second.pri, IOS_PRI_GOBJPROC_0);
    EXPECT_EQ(second.key, INTR_STATUS2_ON);
}

} // namespace
