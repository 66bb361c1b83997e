// The debug overlay from the real program in the collision test room: the girl's brain bars while
// the room's scene puts its interest marker into her table (the later edition marks that row with
// three crosses or squares, the first edition does not), and the debug menu's box probe, whose
// fields the pad moves and whose translucent box appears about the boy in the hand camera.
#include "debug_text.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"
#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class DebugOverlayE2e : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::string(QR_TEST_TMP) + "/debug_overlay_e2e_" + std::to_string(getpid());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/f");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

// The mark colour (pure blue) comes out nearly pure over the room: the blend doubles the source,
// and the picture's filter mixes in a quarter of the neighbours.
bool markBlue(const std::array<int, 3>& c) {
    return c[2] >= 130 && c[2] >= c[0] + 60 && c[2] >= c[1] + 60;
}

struct Blob {
    int x0, y0, x1, y1;
};

// Connected areas (8-neighbours) of mark-blue pixels inside [x0, x1) x [y0, y1).
std::vector<Blob> markBlobs(const Picture& p, int x0, int y0, int x1, int y1) {
    std::vector<int> seen(size_t(p.w) * size_t(p.h));
    std::vector<Blob> v;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            if (seen[size_t(y) * size_t(p.w) + size_t(x)] || !markBlue(p.at(x, y))) continue;
            Blob b{x, y, x, y};
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[size_t(y) * size_t(p.w) + size_t(x)] = 1;
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                b = {std::min(b.x0, cx), std::min(b.y0, cy), std::max(b.x1, cx), std::max(b.y1, cy)};
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < x0 || ny < y0 || nx >= x1 || ny >= y1) continue;
                        int& s = seen[size_t(ny) * size_t(p.w) + size_t(nx)];
                        if (s || !markBlue(p.at(nx, ny))) continue;
                        s = 1;
                        stack.push_back({nx, ny});
                    }
            }
            v.push_back(b);
        }
    return v;
}

// Stand, then to the west wall and down onto the scene's floor patch in the south-west corner.
const char* const kDebugOverlayWalk = "0 128 128 128 128 60\n"
                                      "0 128 128 255 128 200\n"
                                      "0 128 128 128 255 60\n"
                                      "0 128 128 128 128 200\n";

TEST_F(DebugOverlayE2e, BrainBarsMarkTheScenesInterestObject) {
    if constexpr (kFinal) GTEST_SKIP() << "no bars in the final variant";
    constexpr int kDebugOverlayFrames = 400;
    std::ofstream(dir + "/walk.txt") << kDebugOverlayWalk;
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", std::to_string(kDebugOverlayFrames),
                                       "--start-stage", std::to_string(STAGE_COLLIS_TEST), "--input",
                                       dir + "/walk.txt", "--debug-vars", "debug_brain_bar_flag=1",
                                       "--actor-trace", dir + "/a.trace", "--dump-frames", dir + "/f"});
    ASSERT_EQ(r.status, 0) << r.out;
    // The frames in which the scene's marker is the girl's target: its row is in her table.
    std::vector<int> scene;
    const std::string mark = std::to_string(LAYOUT_KYOMI);
    for (auto& [frame, pair] :
         pairFieldsOf(fileBytes(dir + "/a.trace"), LAYOUT_COLLIS_TEST_ROOM + 1, LAYOUT_COLLIS_TEST_ROOM + 2))
        if (frame > 10 && pair.b["tgt"] == mark) scene.push_back(frame);
    ASSERT_GT(scene.size(), 20u);
    Picture p;
    ASSERT_TRUE(readPng(frameName(dir + "/f", scene[scene.size() / 2]), p));
    // The bars' corner: rows end at x 300 from y -96 down; the marks are 6 units high and wide, the
    // level lines one unit wide.
    const double ux = p.w / 640.0, uy = p.h / 224.0;
    const int y0 = int(p.h / 2 - 100 * uy), y1 = p.h / 2;
    std::vector<Blob> marks;
    for (const Blob& b : markBlobs(p, p.w / 2, y0, p.w, y1))
        if (b.y1 - b.y0 + 1 >= int(4 * uy) && b.x1 - b.x0 + 1 >= int(4 * ux)) marks.push_back(b);
    // The current target's row, red, ends at x 300 in both editions.
    int red = 0;
    for (int y = y0; y < y1; y++) {
        const auto c = p.at(int(p.w / 2 + 297 * ux), y);
        red += c[0] >= 130 && c[0] >= c[1] + 60 && c[0] >= c[2] + 60;
    }
    EXPECT_GT(red, 0);
    if constexpr (!kLater) {
        EXPECT_TRUE(marks.empty()) << marks.size();
        return;
    }
    ASSERT_EQ(marks.size(), 3u);
    std::sort(marks.begin(), marks.end(), [](const Blob& a, const Blob& b) { return a.x0 < b.x0; });
    const auto centreX = [](const Blob& b) { return (b.x0 + b.x1) / 2.0; };
    const auto centreY = [](const Blob& b) { return (b.y0 + b.y1) / 2.0; };
    // Centres at x - 15, x - 5 and x + 10 of the row's left end x, on the row's line, 6 units across.
    EXPECT_NEAR(centreX(marks[1]) - centreX(marks[0]), 10 * ux, 1.5);
    EXPECT_NEAR(centreX(marks[2]) - centreX(marks[1]), 15 * ux, 1.5);
    for (const Blob& b : marks) {
        EXPECT_NEAR(centreY(b), centreY(marks[0]), 1.0);
        EXPECT_NEAR(b.y1 - b.y0, 6 * uy, 2.0);
        EXPECT_NEAR(b.x1 - b.x0, 6 * ux, 2.0);
    }
    // The scene's marker neither skips the view check nor is only looked at: the first and the
    // third mark are crosses, whose diagonals meet at the centre (a square is empty there).
    for (int k : {0, 2}) {
        const int cx = int(centreX(marks[size_t(k)]) + 0.5), cy = int(centreY(marks[size_t(k)]) + 0.5);
        int centre = 0;
        for (int dy = -1; dy <= 1; dy++) centre += markBlue(p.at(cx, cy + dy));
        EXPECT_GT(centre, 0) << k;
    }
}

// An input script: rest frames, then each press for one frame with a rest frame after it.
struct PadScript {
    std::vector<std::string> lines;
    int frames = 0;
    PadScript& rest(int n) {
        lines.push_back("0 128 128 128 128 " + std::to_string(n));
        frames += n;
        return *this;
    }
    PadScript& press(const char* bits, int times = 1) {
        for (int i = 0; i < times; i++) lines.push_back(std::string(bits) + " 128 128 128 128"), rest(1);
        frames += times;
        return *this;
    }
};

constexpr const char *kDebugOverlaySelect = "0x0100", *kDebugOverlayCircle = "0x0020",
                     *kDebugOverlayDown = "0x4000", *kDebugOverlayUp = "0x1000", *kRight = "0x2000";
constexpr int kDispBoxRow = 22;

// Pixels that differ between two pictures, right of column x0.
int changed(const Picture& a, const Picture& b, int x0) {
    int n = 0;
    for (int y = 0; y < a.h; y++)
        for (int x = x0; x < a.w; x++) {
            const auto p = a.at(x, y), q = b.at(x, y);
            n += std::abs(p[0] - q[0]) > 12 || std::abs(p[1] - q[1]) > 12 || std::abs(p[2] - q[2]) > 12;
        }
    return n;
}

TEST_F(DebugOverlayE2e, BoxProbeMovesItsFieldsAndDrawsTheBox) {
    if constexpr (kFinal) GTEST_SKIP() << "no menu in the final variant";
    // The camera settles, then: the menu, Down to DispBox, Circle; Up round to widthZ, Right twice
    // (300), Down round to centerX, Down three times to widthX, Right (200).
    PadScript in;
    in.rest(140);
    const int beforeMenu = in.frames - 1;
    in.press(kDebugOverlaySelect).press(kDebugOverlayDown, kDispBoxRow).press(kDebugOverlayCircle);
    const int opened = in.frames;
    in.press(kDebugOverlayUp)
        .press(kRight, 2)
        .press(kDebugOverlayDown)
        .press(kDebugOverlayDown, 3)
        .press(kRight)
        .rest(10);
    {
        std::ofstream f(dir + "/box.txt");
        for (const std::string& l : in.lines) f << l << "\n";
    }
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", std::to_string(in.frames), "--start-stage",
                                       std::to_string(STAGE_COLLIS_TEST), "--input", dir + "/box.txt",
                                       "--dump-frames", dir + "/f", "--camera-trace", dir + "/c.trace"});
    ASSERT_EQ(r.status, 0) << r.out;
    // The hand camera from the page's first frame on.
    std::ifstream cam(dir + "/c.trace");
    int hand = 0, handBefore = 0;
    for (std::string l; std::getline(cam, l);) {
        int frame = 0;
        if (std::sscanf(l.c_str(), "%d", &frame) != 1 || l.find(" mode=HANDCAM") == std::string::npos)
            continue;
        (frame < opened - 2 ? handBefore : hand)++;
    }
    EXPECT_EQ(handBefore, 0);
    EXPECT_GT(hand, in.frames - opened - 4);

    Picture before, last;
    ASSERT_TRUE(readPng(frameName(dir + "/f", beforeMenu - 10), before));
    Picture still;
    ASSERT_TRUE(readPng(frameName(dir + "/f", beforeMenu), still));
    ASSERT_TRUE(readPng(frameName(dir + "/f", in.frames - 1), last));
    // The fields in the debug font: the picked one marked, the widths as moved.
    struct Field {
        const char* text;
        bool exact; // the centre's values are the boy's position: only their names are compared
    };
    const Field fields[6] = {{"   centerX =", false},    {"   centerY =", false},
                             {"   centerZ =", false},    {">>  widthX = 200", true},
                             {"    widthY = 100", true}, {"    widthZ = 300", true}};
    auto white = [](const std::array<int, 3>& c) { return c[0] >= 96 && c[1] >= 96 && c[2] >= 96; };
    for (int k = 0; k < 6; k++) {
        TextCells m(last.w, last.h);
        addText(m, 10, 80 + 10 * k, fields[k].text);
        const TextProbe t = probeText(last, m, white);
        EXPECT_GT(t.face, 20) << fields[k].text;
        EXPECT_LE(t.faceBad * 10, t.face) << fields[k].text;
        EXPECT_LE(t.rimBad * 10, t.rim) << fields[k].text;
    }
    // Right of the letters nothing moves while the room stands still; the box changes the picture.
    const int right = last.w * 200 / 640;
    EXPECT_LT(changed(before, still, right), 50);
    EXPECT_GT(changed(still, last, right), 400);
}

} // namespace
