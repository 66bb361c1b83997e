// The worm and the way editor from the real program. In the camera test room the second
// controller aims the worm at the boy's right hand (the lay-out restarts and ends twenty frames
// later, the tips by the hand) and, held, grabs him: no spacing, the boy pulled 5 a frame toward
// the worm. In the way test room the debug menu opens the way editor: a ring of three points made
// at the cursor, the text export of the room's groups and the ring, the quick save and load. Two
// runs of each give the same traces.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "src/enemy/way.hpp"
#include "src/isys/stage_table.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kRest = "0 128 128 128 128";

// An input script: presses of one frame, each with rest frames after it.
struct Script {
    std::vector<std::string> lines;
    int frames = 0;
    Script& press(const char* bits, int times = 1, int after = 1) {
        for (int i = 0; i < times; i++) {
            lines.push_back(std::string(bits) + " 128 128 128 128");
            rest(after);
        }
        frames += times;
        return *this;
    }
    Script& hold(const char* bits, int n) {
        lines.push_back(std::string(bits) + " 128 128 128 128 " + std::to_string(n));
        frames += n;
        return *this;
    }
    Script& rest(int n) {
        lines.push_back(std::string(kRest) + " " + std::to_string(n));
        frames += n;
        return *this;
    }
    void write(const std::string& path) const {
        std::ofstream f(path);
        for (const std::string& l : lines) f << l << "\n";
    }
};

struct WormWaytoolTraces {
    ProgramRun program;
    std::string a, b; // the two traces
};

WormWaytoolTraces runWith(const std::string& base, const std::vector<std::string>& args,
                          const std::string& traceA, const std::string& traceB) {
    WormWaytoolTraces r;
    std::vector<std::string> all = args;
    all.insert(all.end(), {traceA, base + ".a", traceB, base + ".b"});
    r.program = runProgram(QR_EXE, all);
    r.a = fileBytes(base + ".a");
    r.b = fileBytes(base + ".b");
    std::filesystem::remove(base + ".a");
    std::filesystem::remove(base + ".b");
    return r;
}

// The camera room's worm row: its placement in the world.
constexpr float kWorm[3] = {0.0f, 0.0f, 1100.0f};

float distance(const float* a, const float* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

struct WormFrame {
    float aim, reduce, tip[3];
};

std::map<int, WormFrame> wormFrames(const std::string& trace) {
    std::map<int, WormFrame> v;
    std::istringstream in(trace);
    for (std::string s; std::getline(in, s);) {
        int frame = 0, label = 0;
        WormFrame w{};
        if (std::sscanf(s.c_str(), "%d %d worm aim=%f reduce=%f tip=%f,%f,%f", &frame, &label, &w.aim,
                        &w.reduce, &w.tip[0], &w.tip[1], &w.tip[2]) == 7 &&
            label == LAYOUT_CAM_TEST_WORM)
            v[frame] = w;
    }
    return v;
}

class WormWayToolE2E : public ::testing::Test {
protected:
    void SetUp() override {
        base = std::string(QR_TEST_TMP) + "/worm_waytool_" + std::to_string(getpid());
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base + "/host");
    }
    void TearDown() override { std::filesystem::remove_all(base); }
    std::string base;
};

TEST_F(WormWayToolE2E, TheSecondControllerAimsTheWormAndItsGrabPullsTheBoy) {
    constexpr int kAimAt = 40, kGrab = 25;
    Script in;
    in.rest(kAimAt - 1).press("0x0020", 1, 39).hold("0x0040", kGrab).rest(10);
    in.write(base + "/worm.txt");
    const std::vector<std::string> args = {"--headless",
                                           "--frames",
                                           std::to_string(in.frames + 2),
                                           "--start-stage",
                                           std::to_string(STAGE_CAM_ROTATE_TEST),
                                           "--input2",
                                           base + "/worm.txt"};
    const WormWaytoolTraces r = runWith(base + "/w", args, "--enemy-trace", "--actor-trace"),
                            again = runWith(base + "/w", args, "--enemy-trace", "--actor-trace");
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    EXPECT_EQ(r.a, again.a);
    EXPECT_EQ(r.b, again.b);

    const std::map<int, WormFrame> worm = wormFrames(r.a);
    const auto boy = positionsOf(r.b, LAYOUT_CAM_TEST_ROOM + 1);
    ASSERT_FALSE(worm.empty());
    // The aim: one frame of 0.05 after the worm lay still, 1 again in the twentieth frame.
    int aim = -1;
    for (const auto& [f, w] : worm)
        if (aim < 0 && f > worm.begin()->first + 20 && w.aim < 0.06f) aim = f;
    ASSERT_GE(aim, 0) << r.a;
    EXPECT_FLOAT_EQ(worm.at(aim - 1).aim, 1.0f);
    for (int f = aim; f < aim + 19; f++) EXPECT_LT(worm.at(f).aim, 1.0f) << f;
    EXPECT_FLOAT_EQ(worm.at(aim + 19).aim, 1.0f);
    // The tips by the right hand: by the boy's root, out to his right (-x, facing -z).
    const WormFrame& laid = worm.at(aim + 19);
    const auto& root = boy.at(aim + 19);
    EXPECT_LT(distance(laid.tip, root.data()), 60.0f)
        << laid.tip[0] << "," << laid.tip[1] << "," << laid.tip[2];
    EXPECT_LT(laid.tip[0], root[0] - 5.0f);
    EXPECT_GT(distance(worm.at(aim - 1).tip, root.data()), 200.0f) << "before the aim the tips were away";

    // The grab: no spacing while held, the boy 5 a frame toward the worm's placement.
    int grab = -1;
    for (const auto& [f, w] : worm)
        if (grab < 0 && f > aim && w.reduce == 0.0f) grab = f;
    ASSERT_GT(grab, aim);
    for (int f = grab; f < grab + kGrab; f++) {
        EXPECT_EQ(worm.at(f).reduce, 0.0f) << f;
        if (f == grab) continue;
        const auto &p = boy.at(f - 1), &q = boy.at(f);
        // Level steps only: his stand bobs his root up and down.
        const float zero[3] = {0, 0, 0}, toWorm[3] = {kWorm[0] - p[0], kWorm[1] - p[1], kWorm[2] - p[2]};
        const float k = 5.0f / distance(toWorm, zero);
        EXPECT_NEAR(q[0] - p[0], toWorm[0] * k, 0.1f) << f;
        EXPECT_NEAR(q[2] - p[2], toWorm[2] * k, 0.1f) << f;
    }
    EXPECT_EQ(worm.at(grab + kGrab).reduce, 1.0f) << "let go";
}

TEST_F(WormWayToolE2E, TheWayEditorMakesARingExportsTheGraphAndQuickSavesAndLoads) {
    Script in;
    constexpr int kOpen = 40;
    in.rest(kOpen).press("0x0100").press("0x4000", 5).press("0x0020", 1, 3); // the menu's Way Test
    in.press("0x0020", 1, 3);                                                // group + create
    in.press("0x0020", 3).press("0x0080", 1, 3);                             // three points, the ring
    in.press("0x1000").press("0x0020", 1, 3);                                // save text
    in.press("0x1000", 2).press("0x0020", 1, 3);                             // quick save
    in.press("0x4000").press("0x0020", 1, 3);                                // quick load
    in.press("0x0040", 1, 3).press("0x0040", 1, 3).rest(5);                  // close the tool, the menu
    in.write(base + "/tool.txt");
    const std::vector<std::string> args = {"--headless",
                                           "--frames",
                                           std::to_string(in.frames + 2),
                                           "--start-stage",
                                           std::to_string(STAGE_WAY_TEST),
                                           "--input",
                                           base + "/tool.txt",
                                           "--host-dir",
                                           base + "/host",
                                           "--debug-vars",
                                           "debug_wayline=1,debug_font_flag=1"};
    const WormWaytoolTraces r = runWith(base + "/t", args, "--camera-trace", "--way-trace");
    const std::string text = fileBytes(base + "/host/way0000.txt");
    const WormWaytoolTraces again = runWith(base + "/t", args, "--camera-trace", "--way-trace");
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    EXPECT_EQ(r.a, again.a);
    EXPECT_EQ(r.b, again.b);
    EXPECT_EQ(fileBytes(base + "/host/way0000.txt"), text);
    if constexpr (kFinal) {
        // No debug menu in the final variant.
        EXPECT_TRUE(text.empty());
        return;
    }
    const std::string& out = r.program.out;
    EXPECT_NE(out.find("search:"), std::string::npos) << out;
    // The camera takes the cursor as its target (level 3) once the tool opens, not before.
    int opened = -1, frames = 0;
    for (const TraceLine& l : traceLines(r.a)) {
        const std::string lv = fieldsOf(l.text)["lv"];
        if (opened < 0 && lv == "3") opened = l.frame;
        if (opened < 0) {
            EXPECT_EQ(lv, "0") << l.frame;
        }
        frames++;
    }
    EXPECT_GT(opened, kOpen) << "not before the menu's Way Test row";
    EXPECT_LT(opened, kOpen + 20);
    EXPECT_GT(frames, opened);
    std::string loaded;
    for (int i = 0; i < 15; i++) loaded += "-1 ";
    for (int i = 0; i < 16; i++) loaded += std::to_string(i) + " ";
    EXPECT_NE(out.find(loaded + "-1 \n"), std::string::npos) << out;

    // The export: the room's groups from the sheet as the room built them (a closed bridge row is
    // no bridge; the bridges' connection points may run away to), then the ring.
    std::vector<std::string> want = {"equn\t\tway0000_start"};
    const StageData& st = stageData[size_t(STAGE_WAY_TEST)];
    const int rows = st.wg_end - st.wg_start;
    char line[256];
    for (int i = 0; i <= rows; i++) {
        const WayGroupSheet_s* g = i < rows ? &wayDataSheets.group[st.wg_start + i] : nullptr;
        std::snprintf(line, sizeof line, "\t%d\t%d\tway0000_%d_start\tway0000_%d_end\t%d\t%d\t-1\t-1", i, i,
                      i, i, g ? int(g->close == 1) : 1, g ? int(g->bridge && g->close != 1) : 0);
        want.push_back(line);
    }
    want.push_back("equn\t\tway0000_end");
    for (int i = 0; i < rows; i++) {
        const WayGroupSheet_s& g = wayDataSheets.group[st.wg_start + i];
        want.push_back("equn\tway0000_" + std::to_string(i) + "_start");
        for (int k = g.wp_start; k < g.wp_end; k++) {
            const WayPointSheet_s& p = wayDataSheets.point[k];
            std::snprintf(line, sizeof line, "\t\t\t%d\t%d\t%d\t\t%d\t", int(p.pos[0]), int(p.pos[1]),
                          int(p.pos[2]), int(p.range));
            want.push_back(line);
        }
        want.push_back("equn\tway0000_" + std::to_string(i) + "_end");
    }
    std::vector<std::string> got;
    std::istringstream t(text);
    for (std::string l; std::getline(t, l);) got.push_back(l);
    ASSERT_EQ(got.size(), want.size() + 5) << text;
    // Point lines up to their last column (nige).
    for (size_t i = 0; i < want.size(); i++) {
        const bool point = want[i].back() == '\t';
        EXPECT_EQ(point ? got[i].substr(0, want[i].size()) : got[i], want[i]) << i;
        if (point) {
            const std::string nige = got[i].substr(want[i].size());
            EXPECT_TRUE(nige == "0" || nige == "1") << i;
        }
    }
    // The ring: three points at the cursor.
    EXPECT_EQ(got[want.size()], "equn\tway0000_" + std::to_string(rows) + "_start");
    EXPECT_EQ(got[want.size() + 1], got[want.size() + 2]);
    EXPECT_EQ(got[want.size() + 2], got[want.size() + 3]);
    EXPECT_EQ(got[want.size() + 4], "equn\tway0000_" + std::to_string(rows) + "_end");
    const std::string test = fileBytes(base + "/host/test.wp");
    ASSERT_EQ(test.size(), 16u);
    for (int i = 0; i < 16; i++) EXPECT_EQ(int(test[size_t(i)]), i);
}

} // namespace
