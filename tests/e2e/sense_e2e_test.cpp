// The boy's possible actions in the collision test room: from his start on he may call; run
// head-on into the 400-high outer wall he may not jump and climbs nothing; at the 100-high ledge
// he may climb 100 and step into place for it; at the 50-high step he finds the wall, may climb 50,
// walk along it and his attack would strike it. A climb mail comes only where a climb is possible.
// Two runs are identical.
#include "qr_ids.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Flags of the possible actions (bit n of the three words).
enum : int {
    kFindwall = 0,
    kCall = 12,
    kAttackFail = 25,
    kJumpFail = 27,
    kReadyMoveC1 = 29,
    kClimb50 = 40,
    kClimb100 = 41,
    kClimb200 = 42,
    kClimb100Swim = 44,
    kWalkWall = 84
};

struct EnvLine {
    int frame = 0;
    std::string mode, mbox;
    float x = 0, z = 0;
    unsigned env[3] = {};
    bool has(int n) const { return (env[n / 32] >> (n % 32)) & 1u; }
    bool climbs() const { return has(kClimb50) || has(kClimb100) || has(kClimb200); }
};

std::vector<EnvLine> senseBoyLines(const std::string& trace) {
    const std::string label = " " + std::to_string(LAYOUT_COLLIS_TEST_ROOM + 1) + " ";
    std::vector<EnvLine> v;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find(label), env = line.find(" env=");
        if (at == std::string::npos || env == std::string::npos) continue;
        EnvLine b;
        char mode[32] = {}, mbox[512] = {};
        float y = 0;
        b.frame = std::stoi(line.substr(0, at));
        std::sscanf(line.c_str() + line.find(" mode="), " mode=%31s", mode);
        std::sscanf(line.c_str() + line.find(" pos="), " pos=%f,%f,%f", &b.x, &y, &b.z);
        std::sscanf(line.c_str() + line.find(" mbox="), " mbox=%511s", mbox);
        std::sscanf(line.c_str() + env, " env=%x.%x.%x", &b.env[0], &b.env[1], &b.env[2]);
        b.mode = mode;
        b.mbox = mbox;
        v.push_back(b);
    }
    return v;
}

// Rest; run +x into the outer wall; -z toward the middle; -x into the ledge's east face; +z clear
// of it; -x into the west outer wall; +x back over the step's width; -z into the step's north
// face; rest. Walls end the long legs, so the faster run of the later edition meets the same faces.
const char* const kSenseInput = "0 128 128 128 128 40\n"
                                "0 128 128 0 128 280\n"
                                "0 128 128 128 128 10\n"
                                "0 128 128 128 0 120\n"
                                "0 128 128 128 128 10\n"
                                "0 128 128 255 128 100\n"
                                "0 128 128 128 128 10\n"
                                "0 128 128 128 255 90\n"
                                "0 128 128 128 128 10\n"
                                "0 128 128 255 128 480\n"
                                "0 128 128 128 128 10\n"
                                "0 128 128 0 128 75\n"
                                "0 128 128 128 128 10\n"
                                "0 128 128 128 0 90\n"
                                "0 128 128 128 128 30\n";
constexpr int kSenseFrames = 1365, kLedgeLeg = 460, kStepLeg = 1245;

TEST(SenseE2E, WallLedgeAndStepGiveTheirPossibleActions) {
    const std::string base = std::string(QR_TEST_TMP) + "/sense_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string input = base + ".txt";
    std::ofstream(input) << kSenseInput;
    std::string traces[2];
    for (int run = 0; run < 2; run++) {
        const std::string trace = base + "_" + std::to_string(run) + ".trace";
        ProgramRun r =
            runProgram(QR_EXE, {"--headless", "--frames", std::to_string(kSenseFrames), "--start-stage",
                                std::to_string(STAGE_COLLIS_TEST), "--input", input, "--actor-trace", trace});
        ASSERT_EQ(r.status, 0) << r.out;
        traces[run] = fileBytes(trace);
        std::filesystem::remove(trace);
    }
    std::filesystem::remove(input);
    EXPECT_EQ(traces[0], traces[1]);
    const std::vector<EnvLine> b = senseBoyLines(traces[0]);
    ASSERT_GT(b.size(), 1000u);
    bool started = false, wall = false, ledge = false, step = false;
    for (const EnvLine& l : b) {
        SCOPED_TRACE("frame " + std::to_string(l.frame));
        started = started || l.mode != "NULL";
        if (started) {
            EXPECT_TRUE(l.has(kCall));
        }
        if (l.mbox.find("CLIMB") != std::string::npos) { // the wish posts a climb only where one is possible
            EXPECT_TRUE(l.climbs() || l.has(kClimb100Swim)) << l.mbox;
        }
        if (l.frame < 340 && l.x > 1900.0f) { // at the outer wall, x 2000
            EXPECT_FALSE(l.climbs());
            wall = wall || (l.has(kFindwall) && l.has(kJumpFail));
        }
        if (l.frame > kLedgeLeg && l.frame < kLedgeLeg + 120 && l.x > 1590.0f &&
            l.x < 1800.0f) // its face, x 1600
            ledge = ledge || (l.has(kClimb100) && l.has(kReadyMoveC1));
        if (l.frame >= kStepLeg && l.x > -1600.0f && l.x < -1200.0f && l.z < 500.0f) // its north face, z 400
            step = step || (l.has(kFindwall) && l.has(kClimb50) && l.has(kWalkWall) && l.has(kAttackFail));
    }
    EXPECT_TRUE(wall);
    EXPECT_TRUE(ledge);
    EXPECT_TRUE(step);
}

} // namespace
