// The boot sign boards and the title and option screens in the real program, on the title
// stage. Boot: the logo board fades in over 1.5 s, is held 3 s from its hold phase, fades out,
// is freed, and the boot ends a frame later; a held frame shows the logo art on black. Title and
// options (a route standing in for the title stage's script): the menu waits for the card check,
// new game leads to the vibration choice, whose accept sets the title's fade-out flag; the
// options toggle the sound output, the key configuration swaps two lines, the brightness stops
// at 14 and goes back to 7 with its veil; Start returns to play. Two runs give the same trace.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"
#include "support/card_dir.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TitleEvent {
    int frame;
    std::string text;
};

std::vector<TitleEvent> titleEvents(const std::string& trace) {
    std::vector<TitleEvent> out;
    std::istringstream in(trace);
    for (std::string l; std::getline(in, l);) {
        const size_t sp = l.find(' ');
        if (sp != std::string::npos) out.push_back({std::atoi(l.c_str()), l.substr(sp + 1)});
    }
    return out;
}

int titleFind(const std::vector<TitleEvent>& ev, const std::string& what, int from = 0) {
    for (size_t i = size_t(from < 0 ? 0 : from); i < ev.size(); i++)
        if (ev[i].text.rfind(what, 0) == 0) return int(i);
    return -1;
}

// Whether item `item` is within the "show" ranges of a screen line.
bool titleShows(const std::string& line, int item) {
    const size_t at = line.find(" show ");
    if (at == std::string::npos) return false;
    std::istringstream in(line.substr(at + 6));
    for (std::string r; std::getline(in, r, ',');) {
        int a = -1, b = -1;
        const int n = std::sscanf(r.c_str(), "%d-%d", &a, &b);
        if (n == 1 && a == item) return true;
        if (n == 2 && item >= a && item <= b) return true;
    }
    return false;
}

// The first steady brightness line from `from` on that shows level item `item`.
int titleLevel(const std::vector<TitleEvent>& ev, int item, int from) {
    for (size_t i = size_t(from < 0 ? 0 : from); i < ev.size(); i++)
        if (ev[i].text.rfind("screen 56 fade 2 alpha 127 ", 0) == 0 && titleShows(ev[i].text, item))
            return int(i);
    return -1;
}

std::string titleBase(const char* what) {
    return std::string(QR_TEST_TMP) + "/" + what + "_" + std::to_string(getpid());
}

TEST(TitleOptionsE2e, BootShowsTheLogoBoardAndEndsAfterItsFadeOut) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's boot sequence is not built";
    const std::string base = titleBase("boot_board"), trace = base + ".trace", dir = base + "_frames";
    const ProgramRun r =
        runProgram(QR_EXE, {"--headless", "--frames", "600", "--screen-trace", trace, "--dump-frames", dir});
    const std::vector<TitleEvent> ev = titleEvents(fileBytes(trace));
    std::remove(trace.c_str());
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string title = std::to_string(STAGE_E3_TITLE);
    // The logo board (screen 0, priority 1) is added by the title stage's bring-up.
    const int stage = titleFind(ev, "stage " + title + " "), added = titleFind(ev, "board+ 0 1");
    ASSERT_GE(stage, 0);
    ASSERT_GE(added, 0);
    EXPECT_EQ(ev[size_t(added)].frame, ev[size_t(stage)].frame);
    // The fade-in: 127 / 45 a frame (1.5 s at 30 frames a second) up to 127.
    std::vector<int> in;
    int i = added + 1;
    for (; i < int(ev.size()); i++) {
        int a = -1;
        if (std::sscanf(ev[size_t(i)].text.c_str(), "board 0 alpha %d", &a) != 1) continue;
        in.push_back(a);
        if (a == 127) break;
    }
    ASSERT_FALSE(in.empty());
    EXPECT_EQ(in.back(), 127);
    EXPECT_NEAR(double(in.size()), 45.0, 1.0);
    for (size_t k = 0; k + 1 < in.size(); k++) EXPECT_NEAR(in[k], 127.0 * double(k + 1) / 45.0, 1.0) << k;
    // The hold: phase 5 in the 91st frame counted from phase 3's.
    const int hold = titleFind(ev, "boot 3"), released = titleFind(ev, "boot 5", hold);
    ASSERT_GE(hold, 0);
    ASSERT_GT(released, hold);
    EXPECT_EQ(ev[size_t(released)].frame - ev[size_t(hold)].frame, 90);
    // The fade-out, the board freed, the end one frame later.
    const int out = titleFind(ev, "board 0 alpha 124", released), gone = titleFind(ev, "board- 0", released),
              end = titleFind(ev, "bootend", released);
    ASSERT_GT(out, released);
    ASSERT_GT(gone, out);
    ASSERT_GT(end, gone);
    EXPECT_EQ(ev[size_t(end)].frame, ev[size_t(gone)].frame + 1);
    // A held frame: the logo's words and emblem bright on black, nothing else lit.
    Picture p;
    ASSERT_TRUE(readPng(frameName(dir, ev[size_t(hold)].frame + 45), p));
    std::filesystem::remove_all(dir);
    auto px = [&p](double lx) { return int(p.w / 2 + (lx - 320) * p.w / 640); };
    auto py = [&p](double ly) { return int(p.h / 2 + (ly - 112) * p.h / 224); };
    auto lit = [&p](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) n += p.at(x, y)[0] >= 100;
        return n;
    };
    // "SAMPLE DISC" centred at y 120 (132 wide): each letter's cell is lit.
    const double wx = 320 - 66, wy = 120 + 0.5;
    const char* words = "SAMPLE DISC";
    for (int k = 0; words[k]; k++) {
        const int n = lit(px(wx + 1 + 12 * k), py(wy + 0.5), px(wx + 11 + 12 * k), py(wy + 7));
        if (words[k] == ' ')
            EXPECT_EQ(n, 0) << k;
        else
            EXPECT_GT(n, 2) << k;
    }
    // The emblem's diamond at its centre (64 x 64 texels at y 70, 32 lines down).
    EXPECT_GT(lit(px(316), py(70 + 15), px(324), py(70 + 17)), 4);
    // Below the words and above the emblem: black.
    int dark = 0, all = 0;
    for (int y = py(140); y < py(220); y++)
        for (int x = 0; x < p.w; x += 3, all++) dark += p.at(x, y)[0] <= 8 && p.at(x, y)[1] <= 8;
    EXPECT_EQ(dark, all);
}

TEST(TitleOptionsE2e, TitleVibrationChoiceAndTheOptions) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's title and options are not built";
    const std::string base = titleBase("title_options"), route = base + ".route", card = base + "_card";
    // A card of this console in port 0 with its save directory (settings file and ten game files).
    testCardWrite(card + "/port0", 2, 1, 8000);
    testCardSaves(card + "/port0", 10, 7);
    const std::string down = "press 0x4000\nframes 2\n";
    std::string downs;
    for (int k = 0; k < 6; k++) downs += down;
    std::string rights;
    for (int k = 0; k < 16; k++) rights += "press 0x2000\nframes 2\n";
    // Each screen is waited for and then given its fade-out and fade-in before a press.
    std::ofstream(route) << "frames 400\n"
                            "layout 9\nscreen 9\nframes 60\n"
                         << down
                         << "press 0x40\nscreen 6\nframes 40\n"
                            "press 0x40\nframes 10\n"
                            "layout 54\nscreen 54\nframes 30\n"
                            "press 0x40\nframes 3\n"
                         << down << down
                         << "press 0x40\nscreen 55\nframes 30\n"
                            "press 0x08\nframes 3\n"
                         << downs << "press 0x40\nscreen 54\nframes 30\n"
                         << down << down << down << "press 0x40\nscreen 56\nframes 30\n"
                         << rights << "frames 2\npress 0x10\nframes 4\npress 0x800\nscreen 50\nframes 10\n";
    ProgramRun runs[2];
    std::string traces[2], scripts[2];
    Picture bright14, bright7;
    for (int k = 0; k < 2; k++) {
        const std::string trace = base + "_" + std::to_string(k) + ".trace",
                          script = base + "_" + std::to_string(k) + ".script", frames = base + "_frames";
        // On the game's title stage: the demonstration's title script takes Cross as its Start.
        std::vector<std::string> args = {"--headless",
                                         "--frames",
                                         "800",
                                         "--card",
                                         card,
                                         "--route",
                                         route,
                                         "--screen-trace",
                                         trace,
                                         "--script-trace",
                                         script,
                                         "--start-stage",
                                         std::to_string(STAGE_TITLE)};
        if (k == 0) args.insert(args.end(), {"--dump-frames", frames});
        runs[k] = runProgram(QR_EXE, args);
        traces[k] = fileBytes(trace);
        scripts[k] = fileBytes(script);
        std::remove(trace.c_str());
        std::remove(script.c_str());
        if (k == 0) {
            // The veil's frames: at level 14 and after back (7), read before the folder goes.
            const std::vector<TitleEvent> ev = titleEvents(traces[0]);
            const int at14 = titleLevel(ev, 358, 0), at7 = titleLevel(ev, 351, at14);
            if (at14 >= 0) readPng(frameName(frames, ev[size_t(at14)].frame + 2), bright14);
            if (at7 >= 0) readPng(frameName(frames, ev[size_t(at7)].frame + 2), bright7);
            std::filesystem::remove_all(frames);
        }
    }
    std::remove(route.c_str());
    std::filesystem::remove_all(card);
    const ProgramRun& r = runs[0];
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("timed out"), std::string::npos) << r.out;
    const std::vector<TitleEvent> ev = titleEvents(traces[0]);
    // The title: no 14/15 until the card check has found the save directory, then both.
    const int toTitle = titleFind(ev, "switch 50 9");
    ASSERT_GE(toTitle, 0) << traces[0];
    int firstMenu = -1, hiddenLines = 0;
    for (int i = toTitle; i < int(ev.size()) && firstMenu < 0; i++) {
        // A frame drawn at alpha 0 (the screen's first) shows nothing.
        if (ev[size_t(i)].text.rfind("screen 9 ", 0) != 0 ||
            ev[size_t(i)].text.find(" alpha 0 ") != std::string::npos)
            continue;
        if (titleShows(ev[size_t(i)].text, 14) && titleShows(ev[size_t(i)].text, 15))
            firstMenu = i;
        else
            hiddenLines++;
    }
    ASSERT_GT(firstMenu, toTitle) << traces[0];
    EXPECT_GT(hiddenLines, 0) << traces[0];
    const int check = titleFind(ev, "mc 0 0 0 ", toTitle);
    ASSERT_GT(check, toTitle) << traces[0];
    EXPECT_GT(firstMenu, titleFind(ev, "mc 0 1 0 ", check)) << traces[0];
    // New game: the vibration choice; its accept sets flag 334 and the screen stays.
    const int toVibe = titleFind(ev, "switch 9 6", firstMenu);
    ASSERT_GT(toVibe, firstMenu) << traces[0];
    const size_t flag = scripts[0].find(" flag 334 1\n");
    ASSERT_NE(flag, std::string::npos) << scripts[0];
    const int flagFrame = std::atoi(scripts[0].c_str() + scripts[0].rfind('\n', flag) + 1);
    // The choice stays until the route asks for the options.
    const int toOptions = titleFind(ev, "switch 6 ", toVibe);
    ASSERT_GT(toOptions, toVibe) << traces[0];
    EXPECT_EQ(ev[size_t(toOptions)].text, "switch 6 54") << traces[0];
    EXPECT_GT(flagFrame, ev[size_t(toVibe)].frame);
    EXPECT_LT(flagFrame, ev[size_t(toOptions)].frame);
    // Options: accept on 269 swaps 272 and 273.
    int before = -1, after = -1;
    for (int i = toOptions; i < int(ev.size()); i++) {
        const std::string& t = ev[size_t(i)].text;
        if (t.rfind("screen 54 fade 2 alpha 127 item 269", 0) != 0) continue;
        const int shown = titleShows(t, 272) ? 272 : titleShows(t, 273) ? 273 : -1;
        if (before < 0)
            before = shown;
        else if (shown != before) {
            after = shown;
            break;
        }
    }
    EXPECT_NE(before, -1) << traces[0];
    EXPECT_EQ(after, before == 272 ? 273 : 272) << traces[0];
    // Key configuration: R1 on line 285 gives it R1's icon (295) and line 289 the triangle (323).
    const int toKeys = titleFind(ev, "switch 54 55", toOptions);
    ASSERT_GT(toKeys, toOptions) << traces[0];
    int swapped = -1;
    for (int i = toKeys; i < int(ev.size()) && swapped < 0; i++)
        if (ev[size_t(i)].text.rfind("screen 55 ", 0) == 0 && titleShows(ev[size_t(i)].text, 295) &&
            titleShows(ev[size_t(i)].text, 323) && !titleShows(ev[size_t(i)].text, 291))
            swapped = i;
    EXPECT_GT(swapped, toKeys) << traces[0];
    const int keysDone = titleFind(ev, "switch 55 54", toKeys);
    EXPECT_GT(keysDone, swapped) << traces[0];
    // Brightness: right stops on level 14 (358), back gives 7 (351); Start to play.
    const int toBright = titleFind(ev, "switch 54 56", keysDone);
    ASSERT_GT(toBright, keysDone) << traces[0];
    const int at14 = titleLevel(ev, 358, toBright), at7 = titleLevel(ev, 351, at14);
    EXPECT_GT(at14, toBright) << traces[0];
    EXPECT_GT(at7, at14) << traces[0];
    EXPECT_GT(titleFind(ev, "switch 56 50", at7), at7) << traces[0];
    // The veil is brighter at 14 than at 7 (white at alpha level / 128 over the picture).
    ASSERT_GT(bright14.w, 0);
    ASSERT_GT(bright7.w, 0);
    long sum14 = 0, sum7 = 0;
    for (int y = 8; y < bright14.h; y += 16)
        for (int x = 4; x < bright14.w; x += 16) sum14 += bright14.at(x, y)[2], sum7 += bright7.at(x, y)[2];
    EXPECT_GT(sum14, sum7);
    EXPECT_EQ(runs[1].status, 0);
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_EQ(scripts[0], scripts[1]);
}

} // namespace
