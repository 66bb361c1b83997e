// The actor trace on the collision test room: its background-animation object has an act work
// from its first frame (mode NULL, nothing won, nothing waiting, no hit held), the boy's lines
// hold no hit either; two runs write the same trace,
// and the trace changes no frame of the run.
#include "qr_ids.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

TEST(ActorTraceE2e, CollisionRoomObjectIsTracedFromItsFirstFrame) {
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string base = std::string(QR_TEST_TMP) + "/actor_trace_e2e_" + std::to_string(getpid());
    std::string traces[2], sums[2];
    for (int run = 0; run < 2; run++) {
        const std::string trace = base + "_" + std::to_string(run) + ".txt", crc = base + ".crc";
        std::vector<std::string> args = {
            "--headless",  "--frames", "60", "--start-stage", std::to_string(STAGE_COLLIS_TEST),
            "--frame-crc", crc};
        if (run == 0) args.insert(args.end(), {"--actor-trace", trace});
        ProgramRun r = runProgram(QR_EXE, args);
        ASSERT_EQ(r.status, 0) << r.out;
        traces[run] = fileBytes(trace);
        sums[run] = fileBytes(crc);
        std::filesystem::remove(crc);
    }
    EXPECT_EQ(sums[0], sums[1]); // the trace only reads
    ProgramRun again =
        runProgram(QR_EXE, {"--headless", "--frames", "60", "--start-stage",
                            std::to_string(STAGE_COLLIS_TEST), "--actor-trace", base + "_1.txt"});
    ASSERT_EQ(again.status, 0);
    traces[1] = fileBytes(base + "_1.txt");
    std::filesystem::remove(base + "_0.txt");
    std::filesystem::remove(base + "_1.txt");
    ASSERT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
    const std::string label = " " + std::to_string(LAYOUT_COLLIS_TEST_ROOM) + " ";
    std::istringstream lines(traces[0]);
    std::string line;
    int seen = 0, firstFrame = -1, lastFrame = -1;
    while (std::getline(lines, line)) {
        const size_t at = line.find(label);
        if (at == std::string::npos) continue;
        const int frame = std::stoi(line.substr(0, at));
        if (firstFrame < 0) firstFrame = frame;
        EXPECT_EQ(frame, firstFrame + seen) << line; // a line every frame
        lastFrame = frame;
        seen++;
        EXPECT_NE(line.find(" mode=NULL mt=0 mot=-1 pos=0.0,0.0,0.0 yaw=0 win=- mbox=-"), std::string::npos)
            << line;
        EXPECT_TRUE(line.ends_with(" hit=-")) << line; // nothing attacks it
    }
    // The boy attacks from his collision process every frame; unarmed, nothing is hit.
    std::istringstream all(traces[0]);
    int boyLines = 0;
    while (std::getline(all, line)) {
        if (line.find(" " + std::to_string(LAYOUT_COLLIS_TEST_ROOM + 1) + " ") == std::string::npos) continue;
        boyLines++;
        EXPECT_TRUE(line.ends_with(" hit=-")) << line;
    }
    EXPECT_GE(seen, 50);
    EXPECT_GE(boyLines, 50);
    EXPECT_EQ(lastFrame, 59);
}

TEST(ActorTraceE2e, UncreatableTraceIsRefused) {
    ProgramRun r =
        runProgram(QR_EXE, {"--headless", "--frames", "2", "--actor-trace", "/nonexistent/dir/t.txt"});
    EXPECT_EQ(r.status, 2);
}

} // namespace
