// A headless boot runs the object manager and the display pass once every game frame.
#include "support/stdout_capture.hpp"
#include "platform/host.hpp"
#include "tests/isys/isys_fixture.hpp"

#include "src/main/sys_main.hpp"

using namespace isystest;

namespace {

int hookFrames;

void frameHook() {
    if (hookFrames++ == 0) {
        // The stage start is not in yet: bring the object system up here, once.
        isysInitialize();
        GObj* gop = addNamed('o');
        addProc(gop, "P", IOS_PRI_GOBJPROC_3);
        isysGObjLinkObjDLHead(gop, tagObj, 0, 0, 1);
        GObj* cam = isysGObjAdd(nullptr, GOBJ_LINK_0, 0);
        isysGObjLinkCameraDL(cam, nullptr, 0, 1, 1);
    }
}

TEST(IsysBoot, HeadlessBootRunsTheObjectManagerEveryFrame) {
    constexpr int kFrames = 12;
    krnReset();
    hostOptions() = HostOptions{};
    hostOptions().headless = true;
    hostOptions().disc = QR_TEST_DISC;
    hostOptions().frames = kFrames;
    sysTestFrameHook = frameHook;
    trace.clear();
    stdoutCaptureBegin();
    int rc = krnRun(
        [](void*) {
            char name[] = "qr";
            char* av[] = {name, nullptr};
            gameMain(1, av);
        },
        nullptr, 1, 100000);
    stdoutCaptureEnd();
    ASSERT_EQ(rc, 0);
    ASSERT_GE(hookFrames, 2);
    std::string expected;
    for (int i = 1; i < hookFrames; i++) expected += "Po";
    EXPECT_EQ(trace, expected);
}

} // namespace
