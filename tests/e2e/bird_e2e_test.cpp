// The birds' test room: the boy runs past three birds; each that he passes within 250 takes off
// (its take-off, then the flight), and lands again later; an approach goes down through the
// touch-down or flies on, and at least one bird lands through it. Two runs are the same.
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 480;
constexpr int kBoy = LAYOUT_MCOLTEST_ROOM + 2;
// Rest while he walks in, then the stick pushed fully forward: he runs along +z past the birds.
constexpr const char* kInput = "0 128 128 128 128 50\n0 128 128 128 0 120\n0 128 128 128 128 10\n";

std::string runBirds(const std::string& tag) {
    const std::string base = std::string(QR_TEST_TMP) + "/birds_" + tag + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string input = base + ".txt", trace = base + ".trace";
    std::ofstream(input) << kInput;
    const ProgramRun r =
        runProgram(QR_EXE, {"--headless", "--frames", std::to_string(kFrames), "--start-stage",
                            std::to_string(STAGE_BREL_BIRD), "--input", input, "--actor-trace", trace});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string t = fileBytes(trace);
    std::filesystem::remove(input);
    std::filesystem::remove(trace);
    return t;
}

struct Sample {
    int frame, mot;
    float x, z;
    std::string mode;
};

std::map<int, std::vector<Sample>> samples(const std::string& trace) {
    std::map<int, std::vector<Sample>> v;
    for (const TraceLine& l : traceLines(trace)) {
        std::istringstream in(l.text);
        int label = 0;
        in >> label;
        Fields f = fieldsOf(l.text);
        if (f["mot"].empty() || f["pos"].empty()) continue;
        Sample s{l.frame, std::stoi(f["mot"]), 0, 0, f["mode"]};
        std::sscanf(f["pos"].c_str(), "%f,%*f,%f", &s.x, &s.z);
        v[label].push_back(s);
    }
    return v;
}

bool ground(int m) {
    return m >= MOT_BIRD_STOP && m <= MOT_BIRD_GROOM;
}

TEST(BirdsE2E, RunningBoyPutsThemUpAndTheyLand) {
    const std::string a = runBirds("a");
    const auto all = samples(a);
    ASSERT_TRUE(all.count(kBoy)) << a.substr(0, 2000);
    std::map<int, Sample> boy;
    for (const Sample& s : all.at(kBoy)) boy[s.frame] = s;
    int near = 0, throughTouchDown = 0;
    for (int label = LAYOUT_BIRD_ROOM; label < LAYOUT_BIRD_ROOM + 3; label++) {
        ASSERT_TRUE(all.count(label)) << label;
        const std::vector<Sample>& bird = all.at(label);
        // Where the running boy first comes within 300 of the bird on the ground, and how near he comes
        // before it leaves the ground (the trace shows each frame's end: it may be up by then).
        size_t at = bird.size();
        float nearest = 1e9f;
        for (size_t i = 0; i < bird.size(); i++) {
            const auto b = boy.find(bird[i].frame);
            if (b == boy.end() || b->second.mode != "RUN") continue;
            const float d = std::hypot(b->second.x - bird[i].x, b->second.z - bird[i].z);
            if (at == bird.size() && ground(bird[i].mot) && d < 300.0f) at = i;
            if (at != bird.size()) {
                if (d < nearest) nearest = d;
                if (!ground(bird[i].mot)) break;
            }
        }
        // The motions from then on, each once per change.
        std::vector<int> seq;
        for (size_t i = at; i < bird.size(); i++)
            if (seq.empty() || seq.back() != bird[i].mot) seq.push_back(bird[i].mot);
        // The approach goes down through the touch-down or flies on; the touch-down ends on the ground.
        for (size_t i = 0; i + 1 < seq.size(); i++) {
            if (seq[i] == MOT_BIRD_FLY_E1) {
                EXPECT_TRUE(seq[i + 1] == MOT_BIRD_FLY_E2 || seq[i + 1] == MOT_BIRD_FLY) << label;
            }
            if (seq[i] == MOT_BIRD_FLY_E2) {
                EXPECT_TRUE(ground(seq[i + 1])) << label;
            }
            if (seq[i] == MOT_BIRD_FLY_E1 && i + 2 < seq.size() && seq[i + 1] == MOT_BIRD_FLY_E2 &&
                seq[i + 2] == MOT_BIRD_STOP)
                throughTouchDown++;
        }
        if (at == bird.size() || nearest >= 260.0f) continue;
        near++;
        // Up while he passes: the take-off, the flight; later down again.
        size_t up = 0;
        while (up < seq.size() && ground(seq[up])) up++;
        ASSERT_LT(up + 1, seq.size()) << label;
        EXPECT_EQ(seq[up], MOT_BIRD_FLY_S) << label;
        EXPECT_EQ(seq[up + 1], MOT_BIRD_FLY) << label;
        size_t down = up + 2;
        while (down < seq.size() && !ground(seq[down])) down++;
        EXPECT_LT(down, seq.size()) << "bird " << label << " never landed";
    }
    EXPECT_EQ(near, 3);
    EXPECT_GE(throughTouchDown, 1);
    EXPECT_EQ(a, runBirds("b"));
}

} // namespace
