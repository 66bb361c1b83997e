// The debug menu's test pages: the card line and error texts, SE TEST's wrapping list and its
// line colours, REVERB TEST's limits, LoadINFO's differences, and the moving collision test
// object's spin under the second controller.
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_stats.hpp"
#include "src/debug/debug_tools_mcoltest.hpp"
#include "src/debug/debug_tools_menu.hpp"
#include "src/ios/ios_mc.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/sintable.hpp"
#include "src/render/dobj.hpp"
#include "src/sound/sound.hpp"
#include "src/sound/sound_local.hpp"
#include "src/sound/sound_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Bit masks in the pad's button word; the first three go to the first controller through pagesPad,
// while L1 is held on the second.
constexpr uint32_t kPagesUp = 0x1000, kPagesDown = 0x4000, kPagesTriangle = 0x0010, kPagesL1 = 0x0004;

// Gives held, newly pressed and repeating the same word, so a page sees the key whichever of the
// three it reads. The word stays until the next call, so several page calls can share one press.
void pagesPad(uint32_t press) {
    pad[0].button = pad[0].press = pad[0].repeat = press;
}

// Pads, menu state and frame step are globals shared by the whole test program. Each test
// therefore starts from a reset menu with both controllers at rest, and TearDown lets go of
// whatever the test left pressed.
class DebugPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        debugMenuReset();
        systemStatus.FRAME_STEP = 2;
        pagesPad(0);
        std::memset(&pad[1], 0, sizeof pad[1]);
    }
    void TearDown() override {
        pagesPad(0);
        std::memset(&pad[1], 0, sizeof pad[1]);
    }
};

// The result alone does not decide the line: -1 reads "Formatted" with type 2 but "No card" with
// type 1. For type 2 the format field then chooses between the two other texts.
TEST_F(DebugPagesTest, CardLineNamesTheFormatStateOfThisConsolesCardOnly) {
    struct Case {
        int32_t result, type, format;
        const char* text;
        uint32_t colour;
    };
    const Case cases[] = {
        {-10, 0, 0, "No card", 0xff222200u},    // no card in the port
        {-1, 2, 1, "Formatted", 0x00ffff00u},   // a new, formatted card
        {0, 2, 1, "Formatted", 0x00ffff00u},    // the same card seen again
        {-2, 2, 0, "Unformatted", 0x00ffff00u}, // not formatted
        {-1, 1, 1, "No card", 0xff222200u},     // another console's card
    };
    for (const Case& c : cases) {
        IOSMcMsg m{};
        m.result = c.result, m.type = c.type, m.format = c.format;
        // No case expects colour 0, so a call that leaves the colour unwritten fails the check
        // below.
        uint32_t colour = 0;
        EXPECT_STREQ(debug_mcStatusText(&m, &colour), c.text) << c.result << " " << c.type;
        EXPECT_EQ(colour, c.colour) << c.result << " " << c.type;
    }
}

TEST_F(DebugPagesTest, CardErrorTextsByResult) {
    struct Case {
        int32_t result;
        const char* text;
    };
    const Case cases[] = {
        {-16, "segID 5 check sum err rom:7 != load:9"},
        {-15, "game. handler func ret err code"},
        {-14, "/dir Directory not found"},
        {-10, "memory over"},
        {-9, "not insert memory card or unformatted -9"},
        {-2, "not insert memory card or unformatted -2"},
        {-4, "game.003 file not found"},
        {-7, "memory card another err -7"},
    };
    for (const Case& c : cases) {
        IOSMcMsg m{};
        m.result = c.result;
        // The segment and the two sums are filled for every case, though just the -16 text shows
        // the sums: 7 as the rom's, 9 as the loaded one.
        m.seg_id = IOS_MC_SAVE_SEG_GAMEDATA, m.romCheckSum = 7, m.checkSum = 9;
        std::strcpy(m.path, "/dir");
        std::strcpy(m.name, "game.003");
        std::string want = c.text;
        // The text for -15 starts with the segment's name, so the expected string is built from
        // iosMcSegName and replaces the one in the table.
        if (c.result == -15) want = std::string(iosMcSegName(m.seg_id)) + " handler func ret err code";
        ASSERT_NE(debug_mcErrText(&m), nullptr);
        EXPECT_EQ(debug_mcErrText(&m), want);
        // Emptying the recorded font lines puts the message of this call at index 0. SetUp left no
        // button pressed, so the check has to answer 0 and keep the message up.
        debugFontLines = 0;
        EXPECT_EQ(debug_mcRetErrCheck(&m), 0) << "waits for Circle or Cross";
        ASSERT_EQ(debugFontLines, 1);
        EXPECT_EQ(std::string(debugFontLine[0].text), want);
    }
    // A result of 0 is no error: there is no text, and the check answers 1 without any button.
    IOSMcMsg ok{};
    EXPECT_EQ(debug_mcErrText(&ok), nullptr);
    EXPECT_EQ(debug_mcRetErrCheck(&ok), 1);
}

TEST_F(DebugPagesTest, SeListWrapsAtBothEnds) {
    pagesPad(kPagesUp);
    debug_SETest(1);
    EXPECT_EQ(debug_SETestCursor(), kSeDefRows - 1) << "Up from row 0";
    pagesPad(kPagesDown);
    // This call passes 0 and goes on from the last row, where the call above left the cursor; the
    // two steps depend on their order.
    debug_SETest(0);
    EXPECT_EQ(debug_SETestCursor(), 0) << "Down from the last row";
}

TEST_F(DebugPagesTest, SeLinesAreGreyWithoutAListRow) {
    // Looks for the first row from 1 on with a positive kindId, since that id indexes seKind
    // below. The assertion after the loop stops the test before seDef could be read past its end.
    int row = 1;
    while (row < kSeDefRows && seDef[size_t(row)].kindId <= 0) row++;
    ASSERT_LT(row, kSeDefRows);
    const int kind = seDef[size_t(row)].kindId;
    // seKind is a shared table, so the entry is kept and put back at the end. The checks between
    // are EXPECTs, which do not leave the test early, so the restore is reached even when one
    // fails.
    const uint16_t was = seKind[kind];
    seKind[kind] = 0;
    EXPECT_EQ(debugSeLineColour(row), 0x80808000u);
    seKind[kind] = 5;
    EXPECT_EQ(debugSeLineColour(row), 0xffffff00u);
    seKind[kind] = was;
}

TEST_F(DebugPagesTest, ReverbDepthHoldsAtItsEnds) {
    struct Case {
        int start;
        uint32_t button;
        int want;
    };
    // Each call with the key moves the depth by one: 50 becomes 53 after three calls. From 99 the
    // first call reaches 100 and the other two must leave it there; from 1 it likewise stops at 0.
    const Case cases[] = {{99, kPagesUp, 100}, {1, kPagesDown, 0}, {50, kPagesUp, 53}};
    for (const Case& c : cases) {
        soundReverbDepthSet(c.start);
        for (int i = 0; i < 3; i++) {
            pagesPad(c.button);
            EXPECT_EQ(debug_reverbTest(0), 0);
        }
        EXPECT_EQ(soundReverbDepthGet(), c.want) << c.start;
    }
}

TEST_F(DebugPagesTest, LoadInfoDifferenceFromTheReference) {
    debugCdvdLoadInfoSegInit(0);
    // With every reference at 0, the difference shown is the plain byte count, so 0x1234 reads as
    // 1234 in hexadecimal.
    for (DebugLoadInfo& d : debugLoadInfo[0]) d.saveByte = 0;
    debugCdvdLoadInfoSegAdd(0, 3, 0x1234);
    int seg = 0;
    const std::string before = debugCdvdLoadInfoLine(3, &seg);
    EXPECT_EQ(before.substr(before.size() - 7), "   1234");
    // Triangle takes the current counts as the new reference, after which every row shows 0, row 3
    // included.
    pagesPad(kPagesTriangle);
    debugCdvdLoadInfoSegDisp(1);
    for (int row = 0; row < kDebugLoadInfoRows; row++) {
        const std::string l = debugCdvdLoadInfoLine(row, &seg);
        EXPECT_EQ(l.substr(l.size() - 7), "      0") << l;
    }
    debugCdvdLoadInfoSegAdd(0, 3, 0x10);
    std::string l = debugCdvdLoadInfoLine(3, &seg);
    EXPECT_EQ(l.substr(l.size() - 7), "     10");
    // Clearing the count leaves its reference alone: 0 - 0x1234 is shown as a minus sign in the
    // first of the seven columns, then 1234.
    debugCdvdLoadInfoSegCls(0, 3);
    l = debugCdvdLoadInfoLine(3, &seg);
    EXPECT_EQ(l.substr(l.size() - 7), "-  1234") << "a negative difference by its magnitude";
    debugCdvdLoadInfoSegInit(0);
    EXPECT_EQ(debugCdvdLoadInfoSegGet(0, 3), 0);
}

TEST_F(DebugPagesTest, SpinStickDeadZone) {
    struct Case {
        int v, turn;
    };
    // The zone runs from 108 to 148, both ends included. Outside it the turn is 3 for each unit
    // past the nearer end: 60 gives (60 - 108) * 3 = -144, and 255 gives (255 - 148) * 3 = 321.
    const Case cases[] = {{0, -324}, {60, -144}, {107, -3}, {108, 0},
                          {128, 0},  {148, 0},   {149, 3},  {255, 321}};
    for (const Case& c : cases) EXPECT_EQ(moveColTestTurn(c.v), c.turn) << c.v;
}

// A placed object with one node at the origin, its record beside it.
struct SpinObject {
    GObj g{};
    DObj d{};
    alignas(16) float m[1][4][4]{};
    alignas(16) float q[1][4]{};
    MoveColTestExt ext{};
    SpinObject() {
        // This copy overwrites the whole of d, so it must come before the pointers and initial
        // values below. Those pointers lead into this same object; a copied SpinObject would still
        // point at the original's arrays.
        d = initialDObj;
        d.matrixnum = 1;
        d.matrix = m;
        d.quaternion = q;
        for (int i = 0; i < 4; i++) d.initialMatrix[i][i] = 1.0f;
        d.initialQuaternion[0] = d.initialQuaternion[1] = d.initialQuaternion[2] = 0.0f;
        d.initialQuaternion[3] = 1.0f;
        d.extGeo = &ext;
        g.d.dobj = &d;
    }
};

TEST_F(DebugPagesTest, SpinTurnsOnlyWithL1AndOutsideTheDeadZone) {
    struct Case {
        uint32_t held;
        uint8_t v;
        int perFrame;
    };
    // The last two cases hold no button: with the stick out at 60 the object must stay still, just
    // as it does at rest.
    const Case cases[] = {{kPagesL1, 60, -144}, {kPagesL1, 200, 156}, {kPagesL1, 108, 0},
                          {kPagesL1, 148, 0},   {0, 60, 0},           {0, 128, 0}};
    InitTableSin();
    for (const Case& c : cases) {
        // A fresh object for each case starts the angle at 0, so four frames give exactly four
        // turns: 4 * 156 = 624 for the stick at 200.
        SpinObject o;
        pad[1].button = c.held;
        pad[1].r3v = c.v;
        for (int f = 0; f < 4; f++) MoveColTestGeo(&o.g);
        EXPECT_EQ(o.ext.angle, int16_t(4 * c.perFrame)) << int(c.v);
        // The matrix shows the angle before the last frame's turn.
        const float a = float(3 * c.perFrame) * 3.14159265f / 32768.0f;
        EXPECT_NEAR(o.m[0][0][0], std::cos(a), 1e-3f) << int(c.v);
        // Angles count 32768 to the half turn, so three turns of 156 make 468, about 2.57 degrees.
        // The cosine is still about 0.999 there, while the sine of 0.045 clearly tells a turn from
        // none. Its sign is left out of the comparison.
        EXPECT_NEAR(std::fabs(o.m[0][0][1]), std::fabs(std::sin(a)), 1e-3f) << int(c.v);
    }
}

} // namespace
