// Subtitles in the running program: a headless boot on the sample disc whose frame hook sends
// the requests as a stage script would (begin, then jumps to subtitles 0, 1 and 5); the dumped
// frames are read back at the caption place letter dot by letter dot.
#include "tests/stage/stage_fixture.hpp"

#include "src/ios/ios_jimaku.hpp"
#include "src/ios/ios_jimaku_local.hpp"
#include "src/stage/stgmgr.hpp"
#include "support/dumped_frame.hpp"
#include "tools/font_image.hpp"
#include "tools/jim_write.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

using stagetest::bootGame;

constexpr int kCaptionX = 64, kCaptionY = 144; // layout position of the caption's left half
// After the title's own fade in (its script cuts to black at frame 138 and fades in over 43).
constexpr int kBegin = 200, kJump0 = 202, kJump1 = 240, kJump5 = 280, kJimakuFrames = 440;

// The caption text of subtitle n in the file this run reads.
std::string captionText(const std::string& file, int n) {
    std::string prefix;
    if (file.find("text/data_") == 0) prefix = file.substr(10, 4) + " ";
    return prefix + "SUBTITLE " + std::to_string(n);
}

// Which subtitle the picture shows at the caption place: its number, -1 for none, -2 when the
// dots match no caption. Each letter dot is probed at its centre against the caption's clear top.
int shownSubtitle(const Picture& p, const std::string& file) {
    auto px = [&](double lx, double ly) { return p.at(int(lx * p.w / 640.0), int(ly * p.h / 224.0)); };
    const std::array<int, 3> clear = px(kCaptionX + 4, kCaptionY + 2);
    const std::string any = captionText(file, 0);
    const int left = kCaptionX + jimTextLeft(any.size());
    std::string seen;
    for (size_t i = 0; i < any.size(); i++)
        for (int row = 0; row < 7; row++)
            for (int col = 0; col < 5; col++) {
                const auto c = px(left + int(i) * kJimAdvance + col * kJimDotW + kJimDotW / 2.0,
                                  kCaptionY + kJimTextTop + row * kJimDotH + kJimDotH / 2.0);
                seen += std::abs(c[1] - clear[1]) > 40 ? '#' : '.';
            }
    auto dots = [&](const std::string& text) {
        std::string d;
        for (char ch : text)
            for (int row = 0; row < 7; row++)
                for (int col = 0; col < 5; col++) d += fontImageDot(uint8_t(ch), col, row) ? '#' : '.';
        return d;
    };
    if (seen.find('#') == std::string::npos) return -1;
    for (int n = 0; n < 10; n++)
        if (seen == dots(captionText(file, n))) return n;
    return -2;
}

TEST(JimakuBoot, ScriptRequestsShowTheSubtitlesAtTheCaptionPlace) {
    const std::string dir = std::string(QR_TEST_TMP) + "/jimaku_boot_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int stage = -1;
    bool sameStage = true;
    std::string file;
    bootGame(
        kJimakuFrames,
        [&](int f) {
            if (f == kBegin) {
                stage = stage_no;
                file = jimakuFileName(gameLanguage, jimakuSecondFile);
                jimaku_msg.ji.request_id = 0;
                jimakuBegin(&jimaku_msg);
            }
            for (auto [at, id] : {std::pair{kJump0, 0}, {kJump1, 1}, {kJump5, 5}})
                if (f == at) {
                    jimakuOn = 1;
                    jimaku_msg.ji.request_id = id;
                    jimaku_msg.ji.request_disp_time = -1;
                    jimakuJump(&jimaku_msg);
                }
            if (f > kBegin) sameStage &= stage_no == stage;
        },
        dir);
    ASSERT_TRUE(sameStage);
    // Frame ranges: after each jump has been served until the next, and after the default
    // 4 seconds (120 frames at 30 a second) of the last.
    struct Span {
        int from, to, shows;
    } spans[] = {{5, kBegin, -1},
                 {kJump0 + 12, kJump1, 0},
                 {kJump1 + 6, kJump5, 1},
                 {kJump5 + 6, kJump5 + 120, 5},
                 {kJump5 + 135, kJimakuFrames - 5, -1}};
    for (const Span& s : spans)
        for (int n = s.from; n < s.to; n += 3) {
            Picture p;
            ASSERT_TRUE(readPng(frameName(dir, n), p)) << n;
            EXPECT_EQ(shownSubtitle(p, file), s.shows) << "frame " << n;
        }
    std::filesystem::remove_all(dir);
}

} // namespace
