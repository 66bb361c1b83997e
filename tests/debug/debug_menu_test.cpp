// The debug menu, its list windows, the option page and its file, and stage select's refusals.
#include "platform/host.hpp"
#include "tests/support/scratch_dirs.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_tools_menu.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/stage_table.hpp"
#include "src/stage/stgmgr.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Pad button bits, joined with | when a frame needs several, as in kMenuDown | kMenuCircle. Up
// (0x1000) and Square (0x0080) are written as plain numbers where the tests need them.
constexpr uint32_t kMenuR2 = 0x0002, kMenuCircle = 0x0020, kMenuCross = 0x0040, kMenuSelect = 0x0100,
                   kMenuTriangle = 0x0010, kMenuRight = 0x2000, kMenuDown = 0x4000, kMenuLeft = 0x8000;

// One frame of the first pad: held buttons and the ones newly pressed (also repeated).
void menuPad(uint32_t held, uint32_t press) {
    // A newly pressed button also counts as held, so the three words never contradict each other.
    pad[0].button = held | press;
    pad[0].press = press;
    pad[0].repeat = press;
}

// The line count is cleared before the menu runs, so menuLines() afterwards returns the text of
// this frame alone.
void menuFrame(uint32_t held, uint32_t press) {
    menuPad(held, press);
    debugFontLines = 0;
    debug_Menu();
}

// Copies the texts, so a result stays valid after the next menuFrame(). It may be empty, as in the
// frame that opens the menu: check that before using front().
std::vector<std::string> menuLines() {
    std::vector<std::string> v;
    for (int i = 0; i < debugFontLines; i++) v.push_back(debugFontLine[i].text);
    return v;
}

// Finds an option row by its bare name. Table names start with a blank, hence n + 1, and a blank
// must follow the match, so "DebugBar" does not find "DebugBarScale". On a miss the result is null
// and *index is left as it was, which is why callers start it at -1.
const MenuList* modeRow(const char* name, int* index = nullptr) {
    for (int i = 0; i < kDebugModeRows; i++) {
        const char* n = DebugModeMenu[i].name;
        if (std::strncmp(n + 1, name, std::strlen(name)) == 0 && n[1 + std::strlen(name)] == ' ') {
            if (index) *index = i;
            return &DebugModeMenu[i];
        }
    }
    return nullptr;
}

// Gives each test a shut menu, default option values and released buttons. FRAME_STEP is set after
// debug_VariableInit() so that it is 2 whatever the defaults are; the reveal counter and the saved
// option file are both checked against that 2. The pad is global, so it is released again at the
// end.
class DebugMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        debugMenuReset();
        debug_VariableInit();
        systemStatus.FRAME_STEP = 2;
        systemStatus.GAME_LOADING = 0;
        menuPad(0, 0);
    }
    void TearDown() override { menuPad(0, 0); }
};

// The modes seen here are 0 for shut, 1 for the list and 2 for a running tool. Select goes from 0
// to 1 and from 1 to 0; in mode 2 it does nothing, and Cross leads back to 1.
TEST_F(DebugMenuTest, SelectOpensTheListAndOnlyTheListTakesSelect) {
    menuFrame(0, kMenuSelect);
    EXPECT_EQ(debugMenuSelectMode(), 1);
    EXPECT_EQ(debugBackGroundDisableFlag, 1);
    EXPECT_EQ(debugFontLines, 0) << "nothing else happens in the opening frame";
    menuFrame(0, kMenuCircle); // row 0, the option page
    EXPECT_EQ(debugMenuSelectMode(), 2);
    for (int i = 0; i < 3; i++) {
        menuFrame(0, kMenuSelect);
        EXPECT_EQ(debugMenuSelectMode(), 2) << "Select in a running tool";
    }
    EXPECT_EQ(menuLines().front(), "DEBUG MODE");
    menuFrame(0, kMenuCross);
    EXPECT_EQ(debugMenuSelectMode(), 1);
    menuFrame(0, kMenuSelect);
    EXPECT_EQ(debugMenuSelectMode(), 0);
    EXPECT_EQ(debugBackGroundDisableFlag, 0);
}

TEST_F(DebugMenuTest, WithR2HeldTheListShowsOnlyItsTitleAndTheMenuStaysShut) {
    menuFrame(kMenuR2, kMenuSelect);
    EXPECT_EQ(debugMenuSelectMode(), 0);
    menuFrame(0, kMenuSelect);
    ASSERT_EQ(debugMenuSelectMode(), 1);
    // Down and Circle together would move the cursor or start a row; with R2 held neither happens,
    // so row and mode stay as they were.
    for (int i = 0; i < 4; i++) menuFrame(kMenuR2, kMenuDown | kMenuCircle);
    EXPECT_EQ(debugMenuSelectId(), 0);
    EXPECT_EQ(debugMenuSelectMode(), 1);
    const std::vector<std::string> lines = menuLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "DEBUG MENU");
    // The search is case-sensitive: it looks for the row text "Debug Mode", which the title "DEBUG
    // MENU" cannot match.
    for (const std::string& l : lines) EXPECT_EQ(l.find("Debug Mode"), std::string::npos) << l;
}

TEST_F(DebugMenuTest, RowsWithoutAToolCloseTheMenuAndGameOverReturnsToTheList) {
    struct Case {
        // The row to start and the mode expected after its tool has run once: 0 shut, 1 back in
        // the list, 2 still running.
        int row, mode;
    };
    // Rows 4 and 9 (the renderer's stage-setting page and texture list) stay open.
    for (const Case c : {Case{1, 0}, Case{4, 2}, Case{9, 2}, Case{16, 1}, Case{17, 1}}) {
        // A case may end with its tool still running, where Select is ignored, so the next one has
        // to start from a reset menu.
        debugMenuReset();
        menuFrame(0, kMenuSelect);
        for (int i = 0; i < c.row; i++) menuFrame(0, kMenuDown);
        ASSERT_EQ(debugMenuSelectId(), c.row);
        menuFrame(0, kMenuCircle);
        // Circle only switches to mode 2; this further frame, without a press, lets the tool run
        // and report whether it has finished.
        menuFrame(0, 0);
        EXPECT_EQ(debugMenuSelectMode(), c.mode) << "row " << c.row;
    }
}

TEST_F(DebugMenuTest, TheBuildLineShowsFortyNineFramesInSixtyFive) {
    menuFrame(0, kMenuSelect);
    int shown = 0;
    for (int f = 0; f < 65 * 3; f++) {
        menuFrame(0, 0);
        // rfind with position 0 tests for a prefix, and the comparison adds 0 or 1.
        for (const std::string& l : menuLines()) shown += l.rfind("DISC VER.", 0) == 0;
    }
    EXPECT_EQ(shown, 49 * 3);
}

TEST_F(DebugMenuTest, ListWindowPlacesTheCursorRowAndWraps) {
    struct Case {
        // shown is the number of item rows drawn, without the title; firstShown is the index of
        // the item in the top row.
        int count, lines, cursor, press, cursorAfter, shown, firstShown;
    };
    // The top item is cursor - (lines - 1) / 2, kept between 0 and count - lines. With 103 items
    // in 11 lines, cursor 50 gives 50 - 5 = 45, and cursor 102 would give 97 but is held at 103 -
    // 11 = 92. With 10 lines the half is 9 / 2 = 4, so 50 gives 46.
    const Case cases[] = {
        {3, 11, 2, kMenuDown, 0, 3, 0}, // 3 items in 11 lines: 3 shown, the last wraps to the first
        {3, 11, 0, 0x1000, 2, 3, 0},    // and the first to the last on Up
        {103, 11, 0, 0, 0, 11, 0},      // cursor above half: at its own row
        {103, 11, 50, 0, 50, 11, 45},   // in the middle: at row 5
        {103, 11, 97, 0, 97, 11, 92},   // the last window
        {103, 11, 102, 0, 102, 11, 92}, // cursor at the end: row 10
        {103, 10, 50, 0, 50, 10, 46},   // 10 lines: half is 4
        {3, 11, 7, 0, 2, 3, 0},         // a cursor past the end is clamped
    };
    // Both vectors get their full size first: table keeps pointers into the strings, and a growing
    // names vector could move the characters they point to.
    std::vector<std::string> names(103);
    std::vector<const char*> table(103);
    for (int i = 0; i < 103; i++)
        names[size_t(i)] = "item" + std::to_string(i), table[size_t(i)] = names[size_t(i)].c_str();
    for (const Case& c : cases) {
        int cursor = c.cursor;
        // Far past the typing stage, so the rows are drawn whole and without the round mark.
        debugListReveal = 300;
        menuPad(0, uint32_t(c.press));
        debugFontLines = 0;
        // The result 0 means that nothing was chosen or cancelled in this frame; moving the cursor
        // gives 0 too.
        EXPECT_EQ(debug_SelectCsvWindowWithLine("t", 10, 50, c.lines, table.data(), int(sizeof(const char*)),
                                                0, 1, c.count, &cursor),
                  0);
        EXPECT_EQ(cursor, c.cursorAfter);
        ASSERT_EQ(debugFontLines, 1 + c.shown) << c.count << " " << c.cursor;
        char first[32];
        std::snprintf(first, sizeof first, "  %02d:item%d", c.firstShown, c.firstShown);
        EXPECT_EQ(std::string(debugFontLine[1].text), first);
        for (int k = 0; k < c.shown; k++) {
            // The highlight follows the cursor after the press: when Down wraps from item 2 to 0,
            // the top row is the coloured one.
            const bool atCursor = c.firstShown + k == c.cursorAfter;
            EXPECT_EQ(debugFontLine[1 + k].color, atCursor ? 0xff404000u : 0xffffff00u);
            EXPECT_EQ(debugFontLine[1 + k].y, 50 + 8 * (k + 1));
        }
    }
}

TEST_F(DebugMenuTest, LinesTypeOutWithTheRoundMark) {
    const char* const table[] = {"abcdefgh", "abcd", "ab"};
    struct Case {
        int counter;
        const char* line[3];
    };
    // A counter of c shows c - 1 characters. The mark follows the text until that number exceeds
    // the line's length: at 5, four characters are due, so "abcd" is complete but still marked,
    // while "ab" has lost its mark. At 0 and 1 there is neither text nor mark.
    const Case cases[] = {
        {0, {"  ", "  ", "  "}},
        {1, {"  ", "  ", "  "}},
        {5, {"  abcd\x92", "  abcd\x92", "  ab"}},
        {9, {"  abcdefgh\x92", "  abcd", "  ab"}},
    };
    for (const Case& c : cases) {
        int cursor = 2;
        debugListReveal = c.counter;
        menuPad(0, 0);
        debugFontLines = 0;
        debug_SelectCsvWindow("t", 0, 0, 11, table, int(sizeof(const char*)), 0, 1, 3, &cursor);
        ASSERT_EQ(debugFontLines, 4);
        for (int k = 0; k < 3; k++) EXPECT_EQ(std::string(debugFontLine[1 + k].text), c.line[k]) << c.counter;
        EXPECT_EQ(debugListReveal, c.counter + 2) << "the counter grows by FRAME_STEP";
    }
    int cursor = 0;
    // Circle returns 1 and Select -1. Both set the counter back to 0, so the next list types
    // itself out from the start.
    menuPad(0, kMenuCircle);
    EXPECT_EQ(debug_SelectCsvWindow("t", 0, 0, 11, table, int(sizeof(const char*)), 0, 1, 3, &cursor), 1);
    EXPECT_EQ(debugListReveal, 0);
    // The Circle call has just cleared the counter; without a new value the check after Select
    // would pass even if Select cleared nothing.
    debugListReveal = 40;
    menuPad(0, kMenuSelect);
    EXPECT_EQ(debug_SelectCsvWindow("t", 0, 0, 11, table, int(sizeof(const char*)), 0, 1, 3, &cursor), -1);
    EXPECT_EQ(debugListReveal, 0);
    // The flag is global and the toggle would outlast the test, so its value is kept and put back.
    const int font = debug_font_flag;
    menuPad(0, 0x0080);
    debug_SelectCsvWindow("t", 0, 0, 11, table, int(sizeof(const char*)), 0, 1, 3, &cursor);
    EXPECT_EQ(debug_font_flag, font ^ 2) << "Square toggles the text backing";
    debug_font_flag = font;
}

TEST_F(DebugMenuTest, ValueListsNumberTheirLinesAndCutThemToThirtySix) {
    struct Case {
        DebugValName name;
        std::string line1;
    };
    // The limit of 36 excludes the two leading blanks but includes the number: three columns for
    // the number, a blank and 32 characters of the name, which ends the long one at "012345".
    // Without a name function the number stands alone.
    const Case cases[] = {
        {nullptr, "    1"},
        {[](int i, void*) -> const char* { return i == 1 ? "FLEVER" : "SOBJ"; }, "    1 FLEVER"},
        {[](int, void*) -> const char* { return "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdef"; },
         "    1 ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
    };
    for (const Case& c : cases) {
        int cursor = 0;
        debugListReveal = 300;
        menuPad(0, 0);
        debugFontLines = 0;
        debug_SelectCsvWindowVal("object target", 10, 60, 10, 3, &cursor, c.name, nullptr);
        ASSERT_EQ(debugFontLines, 4);
        EXPECT_EQ(std::string(debugFontLine[2].text), c.line1);
        EXPECT_LE(std::strlen(debugFontLine[3].text), 2u + 36u);
    }
}

TEST_F(DebugMenuTest, OptionValuesGoRoundTheirRangeWithTheirLabels) {
    struct Case {
        const char* row;
        int32_t from;
        uint32_t press;
        int32_t to;
        const char* label; // the label the row shows after the change, null for a plain number
    };
    // Each case starts at one end of its row's range and steps over it, except DebugBarScale from
    // 0 to 1, which is a plain step. Its range of -9 to 4 makes Right go from 4 to -9.
    std::vector<Case> cases = {
        {"DebugBarScale", 4, kMenuRight, -9, "x512"}, // labels numbered value + 9
        {"DebugBarScale", -9, kMenuLeft, 4, "/16"},     {"DebugBarScale", 0, kMenuRight, 1, "/2"},
        {"DebugFrameStep", 60, kMenuRight, 0, nullptr}, {"ShadowOff", 0, kMenuLeft, 3, "Off"},
    };
    if constexpr (!kLater) cases.push_back({"DebugZoom", 50, kMenuLeft, 300, nullptr});
    for (const Case& c : cases) {
        int index = -1;
        const MenuList* m = modeRow(c.row, &index);
        ASSERT_NE(m, nullptr) << c.row;
        *m->flag = c.from;
        // The page changes the row under this cursor, so setting it directly saves walking there
        // with Down.
        debugModeCursor = index;
        menuPad(0, c.press);
        EXPECT_EQ(debug_Mode(0), 0);
        EXPECT_EQ(*m->flag, c.to) << c.row;
        // A second frame with no button draws the new value without changing it again.
        menuPad(0, 0);
        debugFontLines = 0;
        debug_Mode(0);
        // A title, the save hint and thirteen option rows.
        ASSERT_EQ(debugFontLines, 15);
        const std::string shown =
            std::string(">") + m->name + " : " +
            (c.label ? std::string(c.label) + "(" + std::to_string(c.to) + ")" : std::to_string(c.to));
        EXPECT_EQ(std::string(debugFontLine[2 + 6].text), shown);
        EXPECT_EQ(debugFontLine[2 + 6].y, 50 + 8 * 7);
    }
    debug_VariableInit();
}

TEST_F(DebugMenuTest, OptionPageShowsThirteenRowsRoundTheCursorAndItsDefaults) {
    debugModeCursor = 0;
    menuPad(0, 0);
    debugFontLines = 0;
    debug_Mode(0);
    ASSERT_EQ(debugFontLines, 15);
    EXPECT_EQ(std::string(debugFontLine[1].text), "Push '\x82' to save debug options.");
    // Six rows above the cursor come from the table's end.
    EXPECT_EQ(std::string(debugFontLine[2].text).substr(1, 20), DebugModeMenu[kDebugModeRows - 6].name);
    EXPECT_EQ(std::string(debugFontLine[8].text), std::string(">") + DebugModeMenu[0].name + " : Double(2)");
    // Rules for the whole table: names are 20 characters with a leading blank, as modeRow() and
    // the saved file rely on, and a default lies within its row's range. Rows marked
    // kDebugModeKeep have no default to compare.
    for (int i = 0; i < kDebugModeRows; i++) {
        const MenuList& m = DebugModeMenu[i];
        EXPECT_EQ(std::strlen(m.name), 20u) << i;
        EXPECT_EQ(m.name[0], ' ');
        EXPECT_LE(m.mini, m.max);
        if (debugModeDefault[i] != kDebugModeKeep) {
            EXPECT_EQ(*m.flag, debugModeDefault[i]) << m.name;
            EXPECT_TRUE(debugModeDefault[i] >= m.mini && debugModeDefault[i] <= m.max) << m.name;
        }
    }
    int bar = -1;
    ASSERT_NE(modeRow("DebugBarScale", &bar), nullptr);
    EXPECT_EQ(*DebugModeMenu[bar].flag, 1);
    // Down from the last row wraps to the first; Cross leaves with the cursor back on row 0.
    debugModeCursor = kDebugModeRows - 1;
    menuPad(0, kMenuDown);
    debug_Mode(0);
    EXPECT_EQ(debugModeCursor, 0);
    debugModeCursor = 5;
    menuPad(0, kMenuCross);
    EXPECT_EQ(debug_Mode(0), -1);
    EXPECT_EQ(debugModeCursor, 0);
}

// Adds a scratch directory for the option file to the menu fixture. The base is set up first and
// torn down last, and the defaults are restored in between, so values read from a test file do not
// reach the next test.
class DebugOptionFile : public DebugMenuTest {
protected:
    void SetUp() override {
        DebugMenuTest::SetUp();
        dirs.make("debug_option");
    }
    void TearDown() override {
        dirs.remove();
        debug_VariableInit();
        DebugMenuTest::TearDown();
    }
    // A file that cannot be opened gives an empty list, so a failed save shows up in the caller's
    // line count.
    std::vector<std::string> fileLines() {
        std::ifstream f(root + "/host/thisIsYourDebugOption");
        std::vector<std::string> v;
        for (std::string l; std::getline(f, l);) v.push_back(l);
        return v;
    }
    void writeFile(const std::vector<std::string>& lines) {
        std::ofstream f(root + "/host/thisIsYourDebugOption", std::ios::trunc);
        for (const std::string& l : lines) f << l << "\n";
    }
    ScratchDirs dirs;
    // A reference into dirs, which therefore has to be declared before it.
    std::string& root = dirs.root;
};

TEST_F(DebugOptionFile, TriangleWritesEveryRowAndTheReaderTakesExactlyTheTable) {
    int bar = -1;
    ASSERT_NE(modeRow("DebugBarScale", &bar), nullptr);
    *DebugModeMenu[bar].flag = -3;
    debugModeCursor = 3;
    menuPad(0, kMenuTriangle);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(debug_Mode(0), 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Save Debug Option file.\n"), std::string::npos) << out;
    EXPECT_EQ(debugModeCursor, 3) << "saving keeps the page";
    const std::vector<std::string> lines = fileLines();
    ASSERT_EQ(lines.size(), size_t(kLater ? 152 : 124));
    EXPECT_EQ(lines[0], "# FrameStep          ");
    EXPECT_EQ(lines[1], "2");
    EXPECT_EQ(lines[size_t(2 * bar + 1)], "-3");

    // Read back: the values come back, exactly the table's count.
    *DebugModeMenu[bar].flag = 0;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(debug_GetDebugOption(), 0);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Found Debug Option file.\n"), std::string::npos);
    EXPECT_EQ(*DebugModeMenu[bar].flag, -3);

    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int result;
        // The flag is preset to 5, above the row's maximum of 4, so 5 afterwards means the reader
        // never reached or set this row. A file with the wrong row count returns -1 yet leaves -3:
        // values are stored as the rows are read and are not taken back when a later check fails.
        int32_t barAfter;
    };
    std::vector<std::string> extra = lines, shortFile = lines, wild = lines, badName = lines,
                             blankLine = lines;
    // The added pair is well formed, so the count alone is wrong; the short file likewise loses
    // one complete pair.
    extra.push_back("# EXTRA ROW          ");
    extra.push_back("7");
    shortFile.resize(shortFile.size() - 2);
    wild[size_t(2 * bar + 1)] = "99999999999"; // clamped to the row's range
    wild[1] = "0";                             // FrameStep 0 would divide by zero: clamped to 1
    // Lacks the blank after "#" and the padding, so it differs from the row's name although the
    // word is the same.
    badName[size_t(2 * bar)] = "#DebugBarScale";
    blankLine[size_t(2 * bar)] = "";
    const Case cases[] = {
        {"one row too many", extra, -1, -3}, {"one row short", shortFile, -1, -3},
        {"values out of range", wild, 0, 4}, {"a name that is not the row's", badName, -1, 5},
        {"an empty line", blankLine, -1, 5},
    };
    for (const Case& c : cases) {
        *DebugModeMenu[bar].flag = 5;
        writeFile(c.lines);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(debug_GetDebugOption(), c.result) << c.what;
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(*DebugModeMenu[bar].flag, c.barAfter) << c.what;
        if (std::string(c.what) == "values out of range") {
            EXPECT_EQ(systemStatus.FRAME_STEP, 1);
        }
        // The clamped case leaves 1 here; the fixture's 2 is put back.
        systemStatus.FRAME_STEP = 2;
    }
}

TEST_F(DebugOptionFile, WithoutAHostDirectoryTheOpenFailsOnTheConsole) {
    hostOptions().hostDir.clear();
    ::testing::internal::CaptureStdout();
    debug_SaveDebugOptionFile();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("debug_SaveDebugOptionFile: host file open error.\n"), std::string::npos) << out;
    // The success message must be missing as well, so a failed open is not reported as a save.
    EXPECT_EQ(out.find("Save Debug Option file."), std::string::npos);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(debug_GetDebugOption(), -1);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("No Debug Option file. Setting to default."),
              std::string::npos);
}

TEST_F(DebugMenuTest, StageSelectRefusesStageZeroNocdPacksAndWaitsWhileLoading) {
    // Takes the first such row from 1 on, because stage 0 is refused on its own account and would
    // not test the pack name. The assertion stops the test if the table has none.
    int nocd = -1;
    for (int i = 1; i < kStageDataRows && nocd < 0; i++)
        if (std::strstr(stageData[size_t(i)].datafilename, "NOCD_")) nocd = i;
    ASSERT_GT(nocd, 0);
    struct Case {
        // A result of 1 means finished, which includes a refusal; 0 means call again, as while the
        // game is loading.
        int stage, loading, result;
    };
    const int before = mpegPlayReturnStage;
    for (const Case c : {Case{0, 0, 1}, Case{nocd, 0, 1}, Case{3, 1, 0}}) {
        systemStatus.GAME_LOADING = c.loading;
        EXPECT_EQ(debug_SelectStageMain(1, c.stage), c.result) << c.stage;
        EXPECT_EQ(mpegPlayReturnStage, before) << "nothing of the switch ran";
    }
    // Loading has to be off here, or the 0 for a first argument of 0 could also come from waiting.
    // That argument uses the same codes as a list window's result: 1 chosen, 0 nothing yet, -1
    // cancelled.
    systemStatus.GAME_LOADING = 0;
    EXPECT_EQ(debug_SelectStageMain(-1, 3), -1);
    EXPECT_EQ(debug_SelectStageMain(0, 3), 0);

    // Through the menu: a refused row closes it (the row closes the menu when it finishes).
    selectedStage = 0;
    menuFrame(0, kMenuSelect);
    menuFrame(0, kMenuDown);
    menuFrame(0, kMenuDown);
    menuFrame(0, kMenuCircle);
    ASSERT_EQ(debugMenuSelectMode(), 2);
    // Skips the typing, since the row's number is read from the very next frame.
    debugListReveal = 300;
    menuFrame(0, 0);
    EXPECT_EQ(menuLines().front(), "stage select");
    EXPECT_EQ(debugFontLine[0].y, 80);
    EXPECT_EQ(std::string(debugFontLine[1].text).substr(0, 5), "  00:");
    // Chooses stage 0, under the cursor. The refusal counts as finished, so the menu goes from
    // mode 2 straight to 0 and not back to the list.
    menuFrame(0, kMenuCircle);
    EXPECT_EQ(debugMenuSelectMode(), 0);
    EXPECT_EQ(debugBackGroundDisableFlag, 0);
}

} // namespace
