// The save and delete screens in the running program on card fixtures, booted on the first play
// stage: the first save to a card without the save directory makes the directory, its icons, ten
// empty previews and ten game files, then saves the slot; a used slot asks before it is
// overwritten, an empty one does not; no on the confirmation returns to play; two usable cards
// ask for the port; an unformatted card is formatted first; a failed game-file write shows the
// failure and leaves the slot's files as they were; deleting a slot removes its file, and a slot
// without its file fails the delete.
#include "tests/stage/stage_fixture.hpp"

#include "platform/mc.hpp"
#include "platform/pad.hpp"
#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_mc.hpp"
#include "src/frontend/frontend_play.hpp"
#include "src/frontend/frontend_save.hpp"
#include "src/ios/ios_mc.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/stage/gflag.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kCross = 0x40, kLeft = 0x8000;
// Grid item of slot 0. chooseSlot adds the slot number, so slot 2 is item 29.
constexpr int kSlotFrame = 27;

// One step: when `screen` is current and faded in, `act` runs once; the run then waits for the
// next step's screen.
struct SaveStep {
    // Two steps in a row may name the same screen. They then run in different frames, as runSave
    // handles at most one step a frame.
    int screen;
    // May be null: the step then just requires that the screen is reached and faded in.
    std::function<void()> act;
};

// What one booted run leaves for the checks: log is the text bootGame returns, trace the content
// of the screen trace file. allSteps is true when the last step was reached within the frame
// limit, so tests look at it before trusting the rest.
struct SaveRun {
    std::string log, trace;
    std::string switches; // " switch <from> <to>\n" for each change of screen the frames saw
    bool allSteps = false;
};

// Reads in binary so that sizes and comparisons are exact. A file that cannot be opened gives an
// empty string.
std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Host path of the save directory on a card fixture. Each port is a folder of its own under the
// card's root, for example port0.
fs::path saveDir(const fs::path& card, int port = 0) {
    return card / ("port" + std::to_string(port)) / (kLater ? "BEQRTE-00000yeb" : "BIQRTA-40582yeb");
}

// The finished card requests of the trace, as "<command>", in order.
std::vector<int> mcCommands(const std::string& trace) {
    std::vector<int> out;
    std::istringstream in(trace);
    for (std::string l; std::getline(in, l);) {
        std::istringstream w(l);
        std::string frame, word;
        int cmd = 0;
        // A line such as "120 mc 13" gives 13. A line "120 switch 25 26" also parses, with 25 as
        // the number, and is dropped because its word is not mc.
        if (w >> frame >> word >> cmd && word == "mc") out.push_back(cmd);
    }
    return out;
}

// The press is made when the step runs, not when the step list is built; the bits are therefore
// captured by value.
std::function<void()> press(uint16_t bits) {
    return [bits] { padHostRoutePress(bits, 1); };
}

// Accept on the grid's slot.
std::function<void()> chooseSlot(int slot) {
    return [slot] {
        // Sets the selection directly instead of moving over the grid with the pad, so the
        // starting item does not matter.
        texLayout[LA_MC_FILE_SELECT].current_item = kSlotFrame + slot;
        padHostRoutePress(kCross, 1);
    };
}

// Boots the game on the card and drives it from a callback that bootGame calls with the frame
// number. The callback first notes a change of screen, then runs `each`, then starts the first
// screen or tries the next step. The game's own globals, such as IosMcProductFile and
// systemStatus, are still readable after the return, and the tests rely on that.
SaveRun runSave(const fs::path& card, std::vector<SaveStep> steps, int frames = 900,
                std::function<void(int)> each = nullptr) {
    SaveRun run;
    // These settings are globals that bootGame's run reads, so they must be set before it and put
    // back afterwards, or the next run would inherit them.
    stagetest::cardDir = card.string();
    stagetest::startStage = 3;
    stagetest::screenTrace = card.string() + ".trace";
    padHostReset();
    size_t next = 0;
    bool started = false;
    int seen = -1;
    run.log = stagetest::bootGame(frames, [&](int f) {
        // Changes are logged once the first screen has been requested, so the screens of the boot
        // itself stay out of switches. `seen` is still updated before that, which makes the first
        // logged line start from the screen left.
        if (started && current_layout_id != seen)
            run.switches +=
                " switch " + std::to_string(seen) + " " + std::to_string(current_layout_id) + "\n";
        seen = current_layout_id;
        if (each) each(f);
        if (!started) {
            // The engine refuses an ordinary switch during a fade, so the request waits for a
            // finished fade-in. The wait of 60 frames also lets some play time pass before the
            // save.
            if (f < 60 || lt_fade_status() != FADE_IN_COMPLETE) return;
            started = true;
            lt_switch_layout(steps.empty() ? LA_MC_CONFIRM_SAVE_FILE : steps[0].screen);
            return;
        }
        // A step waits here for as many frames as it needs. If its screen never comes, next stays
        // short of the step count and allSteps ends up false.
        if (next >= steps.size() || current_layout_id != steps[next].screen ||
            lt_fade_status() != FADE_IN_COMPLETE)
            return;
        // The grid can be faded in before its previews are ready; a slot is chosen only once
        // preview_fix_set is non-zero.
        if (steps[next].screen == LA_MC_SAVE_FILE_SELECT && !preview_fix_set) return;
        if (steps[next].act) steps[next].act();
        next++;
    });
    run.allSteps = next == steps.size();
    // The trace has to be read before its file is removed and its path cleared.
    run.trace = fileBytes(stagetest::screenTrace);
    fs::remove(stagetest::screenTrace);
    stagetest::screenTrace.clear();
    stagetest::startStage = -1;
    stagetest::cardDir.clear();
    mcHostReset();
    return run;
}

// Makes a card with one usable port. The process id in the name keeps parallel test processes
// apart, and remove_all clears what an earlier run with the same id left behind.
fs::path freshCard(const std::string& name) {
    const fs::path card = fs::path(QR_TEST_TMP) / (name + "_" + std::to_string(getpid()));
    fs::remove_all(card);
    fs::create_directories(card / "port0");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // game is booted.
    std::ofstream(card / "port0/card.txt") << "type 2\nformatted 1\nclusters 8000\n";
    return card;
}

// The first save into slot 2 of an empty formatted card.
SaveRun firstSave(const fs::path& card) {
    // The last step has no action: reaching the completion screen is what makes allSteps true.
    // Other tests call this to get a card with slot 2 used.
    return runSave(card, {{LA_MC_CONFIRM_SAVE_FILE, press(kCross)},
                          {LA_MC_SAVE_FILE_SELECT, chooseSlot(2)},
                          {LA_SAVE_CONFIRM_COMPLETE, nullptr}});
}

// Keeps failure messages short: of 3500 characters the last 3000 are returned, and a shorter text
// comes back whole.
std::string tail(const std::string& s) {
    return s.substr(s.size() > 3000 ? s.size() - 3000 : 0);
}

TEST(SaveScreensBoot, FirstSaveMakesTheDirectoryAllGameFilesThenTheSlot) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's card screens are not built";
    const fs::path card = freshCard("save_first");
    const SaveRun run = firstSave(card);
    ASSERT_TRUE(run.allSteps) << tail(run.trace);
    // On this path 30 is the slot grid, 35 makes the directory, 34 saves and 37 reports
    // completion. The closing newline keeps a number from matching the start of a longer one.
    for (const char* line : {" switch 25 26\n", " switch 26 29\n", " switch 29 30\n", " switch 30 35\n",
                             " switch 35 34\n", " switch 34 37\n"})
        EXPECT_NE(run.trace.find(line), std::string::npos) << line << tail(run.trace);
    EXPECT_NE(run.log.find("new save. system data making..\n"), std::string::npos);
    EXPECT_NE(run.log.find("save complete 3 "), std::string::npos);
    // From the directory creation on: the listing, the icons, the settings, ten game files;
    // then the save: the listing, the slot's game file, the settings with its preview.
    const std::vector<int> cmds = mcCommands(run.trace);
    std::vector<int> want = {13, 7, 8};
    // Count first, then value: ten entries of command 10, one for each game file. With the three
    // before and the three after, want holds 16 commands.
    want.insert(want.end(), 10, 10);
    want.insert(want.end(), {13, 10, 8});
    // Must stop the test when it fails, since the next line steps back want.size() entries from
    // the end. Just the tail is compared; requests made before the directory creation are left
    // open.
    ASSERT_GE(cmds.size(), want.size());
    EXPECT_EQ(std::vector<int>(cmds.end() - long(want.size()), cmds.end()), want);
    const fs::path dir = saveDir(card);
    EXPECT_EQ(fs::file_size(dir / "icon.sys"), 968u);
    EXPECT_EQ(fs::file_size(dir / "boy_blk.yeb"), 95628u);
    EXPECT_EQ(fs::file_size(dir / "BIQRTA-40582yeb"), uintmax_t(kMcProductBytes + 4));
    for (int i = 0; i < kMcGameFiles; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "game.%03d", i);
        EXPECT_EQ(fs::file_size(dir / name), 20484u) << name;
        // An empty preview reads -1. Slot 2 alone holds 3, the stage that runSave boots.
        EXPECT_EQ(int32_t(IosMcProductFile[0].previewInfo[i].stage_no), i == 2 ? 3 : -1) << i;
    }
    EXPECT_GT(IosMcProductFile[0].previewInfo[2].play_frame_count, 0u);
    fs::remove_all(card);
}

// After a first save into slot 2: a used slot asks, an empty slot of the directory does not.
TEST(SaveScreensBoot, UsedSlotAsksBeforeTheOverwriteEmptySlotDoesNot) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's card screens are not built";
    const fs::path card = freshCard("save_again");
    ASSERT_TRUE(firstSave(card).allSteps);
    struct Case {
        int slot;
        const char* want;
        const char* notWant;
    };
    // Both cases run on the same card, one after the other. Slot 2 must go from the grid (30) to
    // the question (31), slot 5 straight to saving (34), and each is also checked for not taking
    // the other's way.
    for (const Case& c :
         {Case{2, " switch 30 31\n", " switch 30 34\n"}, Case{5, " switch 30 34\n", " switch 30 31\n"}}) {
        std::vector<SaveStep> steps = {{LA_MC_CONFIRM_SAVE_FILE, press(kCross)},
                                       {LA_MC_SAVE_FILE_SELECT, chooseSlot(c.slot)}};
        // The question takes two presses, left to move the selection and then accept. As separate
        // steps they fall in different frames.
        if (c.slot == 2) steps.push_back({LA_SAVE_CONFIRM_OVERWRITE, press(kLeft)});
        if (c.slot == 2) steps.push_back({LA_SAVE_CONFIRM_OVERWRITE, press(kCross)});
        steps.push_back({LA_SAVE_CONFIRM_COMPLETE, nullptr});
        const SaveRun run = runSave(card, steps);
        EXPECT_TRUE(run.allSteps) << c.slot << run.switches;
        EXPECT_NE(run.switches.find(c.want), std::string::npos) << c.slot << run.switches;
        EXPECT_EQ(run.switches.find(c.notWant), std::string::npos) << c.slot;
        // The directory exists since the first save, so the screen that makes it must not come up
        // again.
        EXPECT_EQ(run.switches.find(" switch 30 35\n"), std::string::npos) << c.slot;
        // For slot 5 this has changed from -1 to 3; for slot 2 it was 3 already and must stay so.
        EXPECT_EQ(int32_t(IosMcProductFile[0].previewInfo[c.slot].stage_no), 3);
    }
    fs::remove_all(card);
}

TEST(SaveScreensBoot, NoOnTheConfirmationReturnsToPlayUnpaused) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's card screens are not built";
    const fs::path card = freshCard("save_no");
    // Starts at -1, neither paused nor unpaused, so a step that never ran cannot pass for either.
    int32_t pausedOnConfirm = -1;
    const SaveRun run = runSave(card,
                                {{LA_MC_CONFIRM_SAVE_FILE,
                                  [&] {
                                      pausedOnConfirm = systemStatus.GAME_PAUSE;
                                      // The confirmation is screen 25, whose own range is just
                                      // item 189. The choice is made on screen 23, which holds
                                      // items 181 to 184, so the selection is set there.
                                      texLayout[23].current_item = 184;
                                      padHostRoutePress(kCross, 1);
                                  }},
                                 {LA_GAME_PLAY, nullptr}},
                                400);
    EXPECT_TRUE(run.allSteps) << run.switches;
    EXPECT_EQ(pausedOnConfirm, 1);
    EXPECT_NE(run.switches.find(" switch 25 50\n"), std::string::npos) << run.switches;
    EXPECT_EQ(systemStatus.GAME_PAUSE, 0);
    fs::remove_all(card);
}

TEST(SaveScreensBoot, TwoUsableCardsAskForThePort) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's card screens are not built";
    const fs::path card = freshCard("save_two");
    fs::create_directories(card / "port1");
    // The same description as port 0's card, so both ports are usable. Screen 26 then leads to 15,
    // the port choice, where a single card leads to 29.
    std::ofstream(card / "port1/card.txt") << "type 2\nformatted 1\nclusters 8000\n";
    const SaveRun run = runSave(
        card, {{LA_MC_CONFIRM_SAVE_FILE, press(kCross)}, {LA_MC_SAVE_CURRENT_SLOT_SELECT, nullptr}}, 400);
    EXPECT_TRUE(run.allSteps) << run.switches;
    EXPECT_NE(run.switches.find(" switch 26 15\n"), std::string::npos) << run.switches;
    fs::remove_all(card);
}

TEST(SaveScreensBoot, UnformattedCardIsFormattedThenGetsItsDirectory) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's card screens are not built";
    const fs::path card = freshCard("save_unformatted");
    // Replaces the text written by freshCard, turning the card into an unformatted one before the
    // boot.
    std::ofstream(card / "port0/card.txt") << "type 2\nformatted 0\nclusters 8000\n";
    // The grid allows a choice without previews on an unformatted card.
    const SaveRun run = runSave(card,
                                {{LA_MC_CONFIRM_SAVE_FILE, press(kCross)},
                                 {LA_FORMAT_CONFIRM, press(kLeft)},
                                 {LA_FORMAT_CONFIRM, press(kCross)},
                                 {LA_SAVE_CONFIRM_COMPLETE, nullptr}},
                                900, [](int) {
                                    // The grid has no step of its own here, because a step would
                                    // wait for preview_fix_set. The hook accepts instead, and
                                    // presses again in later frames while the grid stays up and no
                                    // press is being seen.
                                    if (current_layout_id == LA_MC_SAVE_FILE_SELECT &&
                                        lt_fade_status() == FADE_IN_COMPLETE && pad[0].press == 0)
                                        padHostRoutePress(kCross, 1);
                                });
    EXPECT_TRUE(run.allSteps) << run.switches;
    for (const char* line : {" switch 30 32\n", " switch 32 33\n", " switch 33 35\n", " switch 35 34\n"})
        EXPECT_NE(run.switches.find(line), std::string::npos) << line << run.switches;
    EXPECT_NE(run.log.find("unformat 2\n"), std::string::npos);
    // The last of the ten game files, so its presence shows that the set was made to the end.
    EXPECT_TRUE(fs::exists(saveDir(card) / "game.009"));
    fs::remove_all(card);
}

TEST(SaveScreensBoot, FailedGameFileWriteShowsTheFailureAndKeepsTheSlot) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's card screens are not built";
    const fs::path card = freshCard("save_fault");
    ASSERT_TRUE(firstSave(card).allSteps);
    const fs::path dir = saveDir(card);
    // Both files are copied to memory before the failing run, to be compared byte for byte after
    // it.
    const std::string game = fileBytes(dir / "game.002"), settings = fileBytes(dir / "BIQRTA-40582yeb");
    bool armed = false;
    const SaveRun run = runSave(card,
                                {{LA_MC_CONFIRM_SAVE_FILE, press(kCross)},
                                 {LA_MC_SAVE_FILE_SELECT, chooseSlot(2)},
                                 {LA_SAVE_CONFIRM_OVERWRITE, press(kLeft)},
                                 {LA_SAVE_CONFIRM_OVERWRITE, press(kCross)},
                                 {LA_SAVE_FAILED, nullptr}},
                                900, [&](int) {
                                    // The game differs from the saved one; the save's first write fails.
                                    if (!armed && current_layout_id == LA_SAVE_PROCESSING) {
                                        gflagOn(GFLAG_TEST_ROOM);
                                        mcHostFailWriteAt(1);
                                        armed = true;
                                    }
                                });
    EXPECT_TRUE(run.allSteps) << run.switches;
    EXPECT_NE(run.switches.find(" switch 34 40\n"), std::string::npos) << run.switches;
    EXPECT_EQ(mc_stat[0].error, 1u);
    EXPECT_EQ(fileBytes(dir / "game.002"), game);
    EXPECT_EQ(fileBytes(dir / "BIQRTA-40582yeb"), settings);
    // The old game file must also still pass the game's own check, for which 0 is the good result.
    EXPECT_EQ(iosMcFileCheck(reinterpret_cast<const uint8_t*>(game.data()), int64_t(game.size()),
                             kMcGameBlockBytes + kMcGameExtraBytes),
              0);
    EXPECT_EQ(int32_t(IosMcProductFile[0].previewInfo[2].stage_no), 3);
    fs::remove_all(card);
}

TEST(SaveScreensBoot, DeleteRemovesTheSlotsFileAMissingSlotFails) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's card screens are not built";
    const fs::path card = freshCard("save_delete");
    ASSERT_TRUE(firstSave(card).allSteps);
    const fs::path dir = saveDir(card);
    // The run enters the delete screens directly and never passes the grid, so the slot is chosen
    // here, before the boot.
    save_select_id = 2;
    const SaveRun del = runSave(card,
                                {{LA_DELETE_START_CHECK, nullptr},
                                 {LA_DELETE_CONFIRM, press(kCross)},
                                 {LA_DELETE_CONFIRM_COMPLETE, nullptr}},
                                400);
    EXPECT_TRUE(del.allSteps) << del.switches;
    EXPECT_FALSE(fs::exists(dir / "game.002"));
    // The neighbouring slot's file must survive the deletion of slot 2.
    EXPECT_TRUE(fs::exists(dir / "game.003"));
    // save_select_id is not set again, so this run aims at slot 2, whose file is now gone. It
    // starts at the processing screen (46) and must end on the failure screen (48).
    const SaveRun missing =
        runSave(card, {{LA_DELETE_PROCESSING, nullptr}, {LA_DELETE_CONFIRM_FAIL, nullptr}}, 300);
    EXPECT_TRUE(missing.allSteps) << missing.switches;
    EXPECT_NE(missing.switches.find(" switch 46 48\n"), std::string::npos) << missing.switches;
    fs::remove_all(card);
}

} // namespace
