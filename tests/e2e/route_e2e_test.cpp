// A route run on the actor test room: a refused line is named, the boy is placed on exit floor 1,
// leaves through it and arrives in the room again, where a flag is set and waited for; the script
// daemon and its stream process start on each stage.
#include "qr_ids.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int routeCount(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

TEST(RouteE2e, BoyPlacedOnTheExitFloorLeavesAndComesBack) {
    const std::string base = std::string(QR_TEST_TMP) + "/route_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string route = base + ".route", trace = base + ".trace";
    const std::string stage = std::to_string(STAGE_COLLIS_TEST);
    std::ofstream(route) << "walk north\n"
                         << "stage " << stage << "\n"
                         << "frames 10\n"
                            "place boy 0 0 1900\n"
                            "frames 20\n"
                         << "stage " << stage << "\n"
                         << "flagon 12\n"
                            "flag 12\n"
                            "frames 10\n";
    const ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "90", "--start-stage", stage,
                                             "--route", route, "--script-trace", trace});
    const std::string t = fileBytes(trace);
    std::filesystem::remove(route);
    std::filesystem::remove(trace);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("route: line 1 refused\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("timed out"), std::string::npos) << r.out;
    EXPECT_EQ(routeCount(t, " exit 1 " + stage + " 1\n"), 1) << t;
    EXPECT_EQ(routeCount(t, " flag 12 1\n"), 1) << t;
    // The daemon and its stream process on the first stage and on the stage entered again.
    EXPECT_EQ(routeCount(t, " start 3 scpDeamon\n"), 2) << t;
    EXPECT_EQ(routeCount(t, " start 3 scpSubAdpcmPlay\n"), 2) << t;
    // The exit comes after the placing frame and before the room's second start.
    std::istringstream in(t);
    int exitFrame = -1, secondDaemon = -1, daemons = 0;
    for (std::string l; std::getline(in, l);) {
        const int f = std::stoi(l);
        if (l.find(" exit 1 ") != std::string::npos) exitFrame = f;
        if (l.find(" start 3 scpDeamon") != std::string::npos && ++daemons == 2) secondDaemon = f;
    }
    EXPECT_GE(exitFrame, 10);
    EXPECT_GE(secondDaemon, exitFrame);
}

} // namespace
