// The route driver: lines read into steps (refused lines named by their number), and a run whose
// wait step never holds ends with the route's exit status.
#include "platform/host.hpp"
#include "qr_ids.hpp"
#include "src/debug/debug_tools_route.hpp"
#include "src/stage/gflag.hpp"
#include "isys/isys_fixture.hpp"
#include "support/stdout_capture.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Most of these tests hand a route text to routeParse with stdout captured, then compare the steps
// it returns and the refusals it prints. A refused line yields no step but does not stop the lines
// after it from being read. The last test runs the driver itself: routeInit takes the route file
// named in the host options, and routeFrame is called once a frame until it ends the run.
TEST(Route, LinesIntoStepsAndRefusedLines) {
    // Lines count from 1, with comments and blank lines included, so the first bad line is 11. The
    // last piece is built with its length of 10, because a plain C string would end at the NUL and
    // leave only "flag 3".
    const std::string text = "# a comment\n"
                             "stage 63\n"
                             "frames 5   # trailing comment\n"
                             "place boy 0 0 1900.5\n"
                             "place 3350 1 -2 3\n"
                             "press 0x0900 2\n"
                             "set debug_brain_flag 0\n"
                             "hand\n"
                             "lever 3120\n"
                             "\n"
                             "frames 0\n"                       // 11: below 1
                             "frames 3601\n"                    // 12: above the time-out
                             "place nobody 0 0 0\n"             // 13
                             "press 0x10000\n"                  // 14: more than 16 bits
                             "set no_such_switch 1\n"           // 15
                             "stage\n"                          // 16
                             "flag 12 13\n"                     // 17
                             "place boy 0 0 nan\n"              // 18
                             "jump 3\n"                         // 19
                             + std::string(300, 'x') + "\n"     // 20: too long
                             + std::string("flag 3\0 4\n", 10); // 21: a NUL byte
    stdoutCaptureBegin();
    const std::vector<RouteStep> s = routeParse(text.data(), text.size());
    const std::string out = stdoutCaptureEnd();
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[0].op, ROUTE_STAGE);
    EXPECT_EQ(s[0].a, 63);
    // The step keeps its text without the trailing comment and the spaces before it; the time-out
    // message prints this text.
    EXPECT_EQ(s[1].line, "frames 5");
    // The word "boy" becomes a special value in the same field that otherwise holds a row number,
    // as in the next step.
    EXPECT_EQ(s[2].a, kRoutePlaceBoy);
    EXPECT_EQ(s[2].pos[2], 1900.5f);
    EXPECT_EQ(s[3].a, 3350);
    EXPECT_EQ(s[3].pos[1], -2.0f);
    EXPECT_EQ(s[4].a, 0x0900);
    EXPECT_EQ(s[4].b, 2);
    EXPECT_EQ(s[5].op, ROUTE_SET);
    EXPECT_EQ(s[6].op, ROUTE_HAND);
    EXPECT_EQ(s[7].lineNo, 9);
    std::string want;
    // One message for each bad line, in order; the exact comparison also shows that good, blank
    // and comment lines print nothing.
    for (int n = 11; n <= 21; n++) want += "route: line " + std::to_string(n) + " refused\n";
    EXPECT_EQ(out, want);
}

TEST(Route, ScreenRequestsAndThePauseSwitch) {
    const std::string text =
        "layout 17\nlayout " + std::to_string(TEX_LAYOUT_ROWS) + "\nset enable_game_pause 1\n";
    stdoutCaptureBegin();
    const std::vector<RouteStep> s = routeParse(text.data(), text.size());
    const std::string out = stdoutCaptureEnd();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].op, ROUTE_LAYOUT);
    EXPECT_EQ(s[0].a, 17);
    EXPECT_EQ(s[1].op, ROUTE_SET);
    EXPECT_EQ(s[1].b, 1);
    EXPECT_EQ(out, "route: line 2 refused\n");
}

TEST(Route, DropNamesARowAndAWorldPoint) {
    // Unlike place, drop does not take "boy"; the other two bad lines lack a coordinate and name
    // row 0.
    const std::string text = "drop 688 -1050 -50 150\ndrop boy 0 0 0\ndrop 688 0 0\ndrop 0 1 2 3\n";
    stdoutCaptureBegin();
    const std::vector<RouteStep> s = routeParse(text.data(), text.size());
    const std::string out = stdoutCaptureEnd();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].op, ROUTE_DROP);
    EXPECT_EQ(s[0].a, 688);
    EXPECT_EQ(s[0].pos[0], -1050.0f);
    EXPECT_EQ(s[0].pos[2], 150.0f);
    EXPECT_EQ(out, "route: line 2 refused\nroute: line 3 refused\nroute: line 4 refused\n");
}

TEST(Route, CameraTakesAPoint) {
    // The bad lines have two coordinates, a coordinate of 1e9 that is out of range, and four
    // coordinates.
    const std::string text = "camera 0 -300 -1400.5\ncamera 0 0\ncamera 0 0 1e9\ncamera 1 2 3 4\n";
    stdoutCaptureBegin();
    const std::vector<RouteStep> s = routeParse(text.data(), text.size());
    const std::string out = stdoutCaptureEnd();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].op, ROUTE_CAMERA);
    EXPECT_EQ(s[0].pos[1], -300.0f);
    EXPECT_EQ(s[0].pos[2], -1400.5f);
    EXPECT_EQ(out, "route: line 2 refused\nroute: line 3 refused\nroute: line 4 refused\n");
}

TEST(Route, TurnTakesARowAndDegreesHitARow) {
    // Degrees may be negative, but 3601 is too many. Both commands need a row number rather than a
    // name, and an exact number of fields: turn without degrees and hit with a second number are
    // refused.
    const std::string text = "turn 1384 270\nturn 1384 -90\nturn 1384 3601\nturn boy 90\nturn 1384\n"
                             "hit 1220\nhit 1220 1\nhit 0\nhit girl\n";
    stdoutCaptureBegin();
    const std::vector<RouteStep> s = routeParse(text.data(), text.size());
    const std::string out = stdoutCaptureEnd();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].op, ROUTE_TURN);
    EXPECT_EQ(s[0].a, 1384);
    EXPECT_EQ(s[0].b, 270);
    EXPECT_EQ(s[1].b, -90);
    EXPECT_EQ(s[2].op, ROUTE_HIT);
    EXPECT_EQ(s[2].a, 1220);
    EXPECT_EQ(out, "route: line 3 refused\nroute: line 4 refused\nroute: line 5 refused\nroute: line 7 "
                   "refused\nroute: line 8 refused\nroute: line 9 refused\n");
}

TEST(Route, ExplodeTakesARow) {
    // Only a single nonzero row number passes: a missing field, row 0, an extra field and a name
    // are each refused.
    const std::string text = "explode 347\nexplode\nexplode 0\nexplode 347 1\nexplode boy\n";
    stdoutCaptureBegin();
    const std::vector<RouteStep> s = routeParse(text.data(), text.size());
    const std::string out = stdoutCaptureEnd();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].op, ROUTE_EXPLODE);
    EXPECT_EQ(s[0].a, 347);
    EXPECT_EQ(out,
              "route: line 2 refused\nroute: line 3 refused\nroute: line 4 refused\nroute: line 5 refused\n");
}

TEST(Route, KillTakesNoFields) {
    // An extra field is refused rather than ignored.
    const std::string text = "kill\nkill 3\n";
    stdoutCaptureBegin();
    const std::vector<RouteStep> s = routeParse(text.data(), text.size());
    const std::string out = stdoutCaptureEnd();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].op, ROUTE_KILL);
    EXPECT_EQ(out, "route: line 2 refused\n");
}

TEST(Route, StepWaitingTooLongEndsTheRun) {
    // The process id in the name keeps test processes running side by side from sharing the file.
    const std::string path = std::string(QR_TEST_TMP) + "/route_test_" + std::to_string(getpid()) + ".route";
    std::filesystem::create_directories(QR_TEST_TMP);
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before routeInit reads it. The route sets flag 12 itself and then waits for it to clear,
    // which nothing does.
    std::ofstream(path) << "frames 3\nflagon 12\nflag 12\nnoflag 12\n";
    hostOptions().route = path;
    int frames = 0;
    std::string out;
    const int rc = isystest::runMain([&] {
        // Flag 12 is shared state, so it is cleared here in case an earlier test left it set.
        gflagOff(12);
        routeInit();
        stdoutCaptureBegin();
        for (;;) {
            // Counted before the call, because the routeFrame that ends the run does not come back
            // here.
            frames++;
            routeFrame();
        }
    });
    // The capture is closed out here because the endless loop above is left only by the run's end,
    // never by reaching the end of the lambda.
    out = stdoutCaptureEnd();
    hostOptions().route.clear();
    std::filesystem::remove(path);
    EXPECT_EQ(rc, kExitRoute);
    // The first step holds until frame 3, where the flag is set and found set; the fourth step
    // becomes current there and ends the run 3,601 frames later.
    EXPECT_EQ(frames, 3 + kRouteTimeout + 1);
    EXPECT_NE(out.find("route: step 4 timed out: noflag 12\n"), std::string::npos) << out;
    // With the option now empty, starting the driver again keeps this route from carrying over
    // into later tests.
    routeInit();
}

} // namespace
