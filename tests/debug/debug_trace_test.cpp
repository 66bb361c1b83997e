/*
 * Checks that trace output is held back until traceEndFrame. A trace is on once
 * hostOptions().trace holds a path for it; lines written directly come first in the file, then
 * those of the registered producers in order of registration. Paths and producers are global, so
 * the fixture resets both around each test.
 */
#include "src/debug/debug_trace.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TraceTest : ::testing::Test {
    // The process id keeps test programs running side by side out of each other's file.
    std::string path = std::string(QR_TEST_TMP) + "/debug_trace_test_" + std::to_string(getpid()) + ".txt";
    void SetUp() override {
        std::filesystem::create_directories(QR_TEST_TMP);
        std::filesystem::remove(path);
        traceReset();
        for (auto& t : hostOptions().trace) t.clear();
    }
    void TearDown() override {
        traceReset();
        hostOptions().trace[kTraceActor].clear();
    }
};

std::string order;
void producerB(uint32_t) {
    order += 'b';
}

TEST_F(TraceTest, LinesAndProducersAreWrittenAtTheFramesEnd) {
    hostOptions().trace[kTraceActor] = path;
    order.clear();
    traceRegister(kTraceActor, [](uint32_t f) {
        order += 'a';
        traceLine(kTraceActor, f, "boy mode=%s", "STAND");
    });
    traceRegister(kTraceActor, producerB);
    traceRegister(kTraceActor, producerB); // once per function
    // traceLine puts the frame number in front and ends the line; tracePrintf writes its text as
    // given.
    traceLine(kTraceActor, 7, "event x=%d", 3);
    tracePrintf(kTraceActor, "F %d\n", 7);
    EXPECT_FALSE(std::filesystem::exists(path)); // nothing before the frame's end
    traceEndFrame(7);
    traceEndFrame(8);
    EXPECT_EQ(readAll(path), "7 event x=3\nF 7\n7 boy mode=STAND\n8 boy mode=STAND\n");
    EXPECT_EQ(order, "abab");
}

TEST_F(TraceTest, TraceNotNamedStaysOffAndWritesNothing) {
    hostOptions().trace[kTraceObject] = path;
    EXPECT_FALSE(traceOn(kTraceActor));
    EXPECT_TRUE(traceOn(kTraceObject));
    // kTraceCount is an index that names no trace, and must read as off.
    EXPECT_FALSE(traceOn(kTraceCount));
    traceLine(kTraceActor, 1, "lost");
    traceRegister(kTraceActor, [](uint32_t f) { traceLine(kTraceObject, f, "from the actor producer"); });
    traceEndFrame(1);
    EXPECT_EQ(readAll(path), ""); // created, empty: the actor trace's producer never ran
    // TearDown clears the actor path alone, so this one is cleared here.
    hostOptions().trace[kTraceObject].clear();
}

} // namespace
