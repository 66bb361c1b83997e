// The character test room's stream step: both figures posed from the streamed records match
// the disc builder's golden (motions -1 and -2 by stream frame), the end of the stream is
// detected and both figures play their own motions again from that frame; the walk's footstep
// events print the not-loaded note twice a cycle.
#include "qr_ids.hpp"
#include "support/run_program.hpp"
#include "tests/e2e/motion_dump.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

size_t streamMotionCount(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) n++;
    return n;
}

TEST(StreamMotionE2E, BothFiguresFollowTheStreamThenTheirOwnMotions) {
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string dump = std::string(QR_TEST_TMP) + "/stream_motion_" + std::to_string(getpid()) + ".txt";
    ProgramRun r = runProgram(QR_EXE,
                              {"--headless", "--start-stage", std::to_string(STAGE_CHARA_TEST), "--frames",
                               "900", "--dump-motion", dump},
                              true);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<MotionRow> rows = readMotionDump(fileBytes(dump));
    std::filesystem::remove(dump);
    const std::string& out = r.out;
    for (const char* step : {"chara_test: stream\n", "chara_test: stream stop\n",
                             "chara_test: stream resume\n", "ストリームモーションの終了を検知\n"})
        EXPECT_EQ(streamMotionCount(out, step), 1u) << step << "\n" << out.substr(0, 4000);
    // The walk (120 frames, 20-frame cycle) fires its two footsteps a cycle.
    // (Counted before the room's ground steps, whose walks add their own.)
    const size_t notes =
        streamMotionCount(out.substr(0, out.find("chara_test: ground walk\n")),
                          "\033[36mどのSEもロードされていないので鳴らせませんでした。\033[m\n");
    EXPECT_GE(notes, 10u);
    EXPECT_LE(notes, 16u);

    const MotionGolden golden =
        readMotionGolden(fileBytes(std::string(QR_DISC) + "_golden/chara_test_golden.txt"));
    ASSERT_FALSE(golden.empty());
    std::map<int, int> streamed;        // label -> rows compared
    std::map<int, int> lastStreamFrame; // label -> game frame
    int lastFrameShown = -1, stopped = 0;
    std::map<int, int> prevFrame;
    for (const MotionRow& w : rows) {
        if (w.motion >= 0 || w.kind == OBJKIND_ROPE || w.kind == OBJKIND_CHAIN) continue; // figures only
        // The later edition's stream frame carries the weight toward the next record; at 50 Hz
        // a game frame may pass two stream frames.
        const int sf = int(std::floor(w.motionFrame));
        if (prevFrame.count(w.label)) {
            EXPECT_GE(sf, prevFrame[w.label]);
            EXPECT_LE(sf, prevFrame[w.label] + 2) << "game frame " << w.frame;
            stopped += sf == prevFrame[w.label];
        }
        prevFrame[w.label] = sf;
        lastFrameShown = std::max(lastFrameShown, sf);
        streamed[w.label]++;
        lastStreamFrame[w.label] = w.frame;
        if (w.motionFrame != float(sf)) continue; // interpolated: between two golden rows
        ASSERT_EQ(w.nodes.size(), 29u);
        for (int n = 0; n < 29; n++) {
            auto g = golden.find({w.motion, sf, n});
            ASSERT_NE(g, golden.end()) << w.motion << " " << sf;
            for (int k = 0; k < 12; k++)
                ASSERT_NEAR(w.nodes[size_t(n)][size_t(k)], g->second[size_t(k)], 1e-3f)
                    << "game frame " << w.frame << " actor " << w.motion << " stream frame " << sf << " node "
                    << n << " value " << k;
        }
    }
    ASSERT_EQ(streamed.size(), 2u) << "both figures streamed";
    EXPECT_GE(lastFrameShown, 398) << "the stream played to its end";
    EXPECT_LE(lastFrameShown, 399) << "the end frame never shown";
    EXPECT_GE(stopped, 10) << "the stop holds the frame";
    // From the end frame on, both figures play their own motions.
    for (const auto& [label, last] : lastStreamFrame) {
        int own = 0;
        for (const MotionRow& w : rows)
            if (w.label == label && w.frame > last) {
                EXPECT_GE(w.motion, 0) << "game frame " << w.frame;
                own++;
            }
        EXPECT_GT(own, 0) << label;
    }
}

} // namespace
