// The debug font's outline rule, the text window and the bar marks.
#include "qr_config.hpp"
#include "src/debug/debug_bar.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_tools.hpp"
#include "src/debug/debug_vars.hpp"
#include "support/stdout_capture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool bit(uint16_t row, int c) {
    return c >= 0 && c < 16 && ((row >> c) & 1);
}

// A glyph of one dot: the face keeps it one column right and one row down; the rim lies at
// c + 1 and c + 2 of its row and at c..c + 2 above and below, never at c - 1.
TEST(DebugFont, SingleDotGetsItsRim) {
    debug_makeBackImage();
    // '.' is a single dot in row 7, column 3 of font8.
    ASSERT_EQ(font8[int('.')][7], 0x08);
    const int r = 8, c = 4; // face row and column
    EXPECT_TRUE(bit(font8front[int('.')][r], c));
    int facePixels = 0, rimPixels = 0;
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 16; x++)
            facePixels += bit(font8front[int('.')][y], x), rimPixels += bit(font8back[int('.')][y], x);
    EXPECT_EQ(facePixels, 1);
    EXPECT_EQ(rimPixels, 8);
    for (int x : {c + 1, c + 2}) EXPECT_TRUE(bit(font8back[int('.')][r], x)) << x;
    for (int y : {r - 1, r + 1})
        for (int x = c; x <= c + 2; x++) EXPECT_TRUE(bit(font8back[int('.')][y], x)) << y << "," << x;
    for (int y = r - 1; y <= r + 1; y++) EXPECT_FALSE(bit(font8back[int('.')][y], c - 1)) << y;
    EXPECT_FALSE(bit(font8back[int('.')][r], c));
    // The points of its packet: the face at depth 0x7F7FFFFF kind 0, the rim kind 1.
    const DFont& g = dfont[int('.')];
    ASSERT_EQ(g.n, 9);
    EXPECT_EQ(g.size, 12);
    int face = 0;
    for (int i = 0; i < g.n; i++)
        if (g.p[i].kind == 0) {
            face++;
            EXPECT_EQ(g.p[i].depth, kDebugFaceDepth);
            EXPECT_EQ(g.p[i].x, float(c));
            EXPECT_EQ(g.p[i].y, float(r));
        } else
            EXPECT_EQ(g.p[i].depth, kDebugOutlineDepth);
    EXPECT_EQ(face, 1);
}

// The comma reaches font8's last row: face row 8 stays, and its rim lies in row 9 below it.
TEST(DebugFont, CommaKeepsItsLastRowAndItsRimBelow) {
    debug_makeBackImage();
    ASSERT_NE(font8[int(',')][7], 0);
    EXPECT_EQ(font8front[int(',')][8], font8[int(',')][7] << 1);
    EXPECT_NE(font8back[int(',')][9], 0);
    bool rimPoint9 = false;
    for (int i = 0; i < dfont[int(',')].n; i++)
        rimPoint9 |= dfont[int(',')].p[i].y == 9.0f && dfont[int(',')].p[i].kind == 1;
    EXPECT_TRUE(rimPoint9);
    // A blank shares the empty packet: one word, no points, but a place in the line.
    EXPECT_EQ(dfont[int(' ')].size, 1);
    EXPECT_EQ(dfont[int(' ')].n, 0);
    EXPECT_NE(dfont[int(' ')].p, nullptr);
    // The controller symbols have faces.
    for (int code = 0x80; code <= 0x92; code++) EXPECT_GT(dfont[code].n, 0) << code;
}

TEST(DebugFontWindow, ScrollsAndStartsLinesOnALeadingNewline) {
    debug_ClearFontWindow();
    debug_ResizeFontWindowHeight(3);
    debug_PrintFontWindow(1, "a\n");
    debug_PrintFontWindow(2, "b");
    debug_PrintFontWindow(3, "c\n"); // overwrites the unfinished "b"
    EXPECT_STREQ(debug_font_printf_buf[1].str, "c");
    EXPECT_EQ(debug_font_printf_counter, 2);
    // A new line first leaves the empty current line behind; the full window scrolls twice.
    debug_PrintFontWindow(4, "\nd\n");
    EXPECT_STREQ(debug_font_printf_buf[0].str, "");
    EXPECT_STREQ(debug_font_printf_buf[1].str, "d");
    EXPECT_EQ(debug_font_printf_buf[1].col, 4u);
    EXPECT_EQ(debug_font_printf_counter, 2);
    EXPECT_STREQ(debug_font_printf_buf[2].str, "");
    // At most 50 characters a line, and the terminator.
    debug_PrintFontWindow(5, "%s", std::string(80, 'x').c_str());
    EXPECT_EQ(std::strlen(debug_font_printf_buf[2].str), 50u);
    // A window height outside 1..27 is held inside it.
    debug_ResizeFontWindowHeight(100);
    EXPECT_EQ(charNumH, kDebugWindowLines);
    debug_ResizeFontWindowHeight(10);
    debug_ClearFontWindow();
}

void setProfile(int v) {
    debug_profile_type = v;
}

// debug_SetBar marks only with "Variable" (0), debug_SetBar2 only with "Process"; names are cut
// to the record; "$P" and "$T" become times, any other "$x" is dropped.
TEST(DebugBars, MarksFollowTheProfileTypeAndNamesBecomeLabels) {
    if constexpr (kFinal) GTEST_SKIP() << "no marks in the final variant";
    debug_ResetBar();
    setProfile(1);
    debug_SetBar("VAR", 0x11223344, "m", 1);
    debug_SetBar2("PROC", 0x11223344, "m", 2);
    ASSERT_EQ(bar_counter, 1);
    EXPECT_STREQ(debug_bar[0].bar_name, "PROC");
    EXPECT_EQ(debug_bar[0].bar_color[0], 0x11);
    EXPECT_EQ(debug_bar[0].bar_color[3], 0x44);
    setProfile(0);
    debug_SetBar("$P|$T|$Xz", 0, "m", 3);
    debug_SetBar2("PROC", 0, "m", 4);
    debug_SetBar(std::string(40, 'n').c_str(), 0, "m", 5);
    ASSERT_EQ(bar_counter, 3);
    EXPECT_EQ(std::strlen(debug_bar[2].bar_name), size_t(kDebugBarName - 1));
    debug_bar[0].bar_length = 1000, debug_bar[1].bar_length = 2000;
    debug_debug_bar_start_item = 0;
    char label[64];
    debug_MakeBarString(label, sizeof label, 1);
    if constexpr (!kLater) {
        EXPECT_STREQ(label, "1111|2222|z");
    }
    for (int i = 0; i < 2000; i++) debug_SetBar("x", 0, "m", 6);
    EXPECT_EQ(bar_counter, kDebugBarMarks);
    debug_ResetBar();
    EXPECT_EQ(bar_counter, 0);
}

TEST(DebugDump, QuadwordsAsFloatsOrHexElementsMostSignificantFirst) {
    alignas(16) uint8_t q[16];
    for (int i = 0; i < 16; i++) q[i] = uint8_t(i);
    char addr[32];
    std::snprintf(addr, sizeof addr, "0x%08lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(q)));
    const std::string a = addr;
    struct {
        int size;
        std::string want;
    } const cases[] = {
        {1, "(addr " + a + " < 1>) : 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n"},
        {4, "(addr " + a + " < 4>) : 03020100 07060504 0b0a0908 0f0e0d0c\n"},
        {16, "(addr " + a + " <16>) : 0f0e0d0c0b0a09080706050403020100\n"},
        {3, ""},
        {32, ""},
    };
    for (const auto& c : cases) {
        stdoutCaptureBegin();
        debug_DispQW(q, c.size);
        EXPECT_EQ(stdoutCaptureEnd(), c.want) << c.size;
    }
    alignas(16) const float m[4][4] = {{1, 2, 3, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}, {-0.5f, 0, 0, 1}};
    stdoutCaptureBegin();
    debug_DispMatrix(m);
    const std::string out = stdoutCaptureEnd();
    char row[96];
    std::snprintf(row, sizeof row, "(addr 0x%08lx <fl>) : %12f %12f %12f %12f \n",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(m[3])), -0.5, 0.0, 0.0, 1.0);
    EXPECT_NE(out.find(row), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4);
    stdoutCaptureBegin();
    debug_PrintMatrix(m);
    EXPECT_EQ(stdoutCaptureEnd(), "") << "the switched-off console prints nothing";
}

} // namespace
