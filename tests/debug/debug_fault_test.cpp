// The fault screens' text: the assertion report, the text screen's rules, and the exception
// report over small trace files (lookups, the stack walk, source lines, the views).
#include "platform/host.hpp"
#include "tests/support/scratch_dirs.hpp"
#include "platform/kernel.hpp"
#include "src/debug/debug_fault.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A row of the text screen with its trailing blanks cut.
std::string faultRow(int row) {
    std::string s;
    for (int c = 0; c < kScrCols; c++) s += char(scr[row][c].c);
    const size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? "" : s.substr(0, end + 1);
}

int faultRowsUsed() {
    int n = 0;
    for (int r = 0; r < kScrRows; r++)
        if (!faultRow(r).empty()) n = r + 1;
    return n;
}

TEST(DebugFaultScreen, AssertionReportRowsWithAndWithoutACause) {
    const std::string dashes(49, '-');
    struct Case {
        const char* msg;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {nullptr, {"ASSERT FROM", "  FILE: \"motion/pose\"", "  LINE: 271", "PROGRAM EXIT ABNORMALY."}},
        {"test assertion",
         {"ASSERT FROM", "  FILE: \"motion/pose\"", "  LINE: 271", "THE COUSE IS AS FOLLOWS:", dashes, "",
          "test assertion", dashes, "PROGRAM EXIT ABNORMALY."}},
    };
    for (const Case& c : cases) {
        debugAssertReport("motion/pose", 271, c.msg);
        ASSERT_EQ(faultRowsUsed(), int(c.rows.size())) << (c.msg ? c.msg : "none");
        for (size_t r = 0; r < c.rows.size(); r++) EXPECT_EQ(faultRow(int(r)), c.rows[r]) << r;
        // The file and the line in cyan, the cause in orange, the rest white.
        EXPECT_EQ(uint32_t(scr[1][9].col), 0x00ffff00u);
        EXPECT_EQ(uint32_t(scr[1][8].col), 0xffffff00u);
        EXPECT_EQ(uint32_t(scr[2][8].col), 0x00ffff00u);
        if (c.msg) {
            EXPECT_EQ(uint32_t(scr[6][0].col), 0xffc08000u);
        }
    }
}

TEST(DebugFaultScreen, PutStringTabsTheLastColumnAndScrolling) {
    clearScreen();
    putString(0xffffff00u, "ab\tc");
    EXPECT_EQ(faultRow(0), "ab  c");
    EXPECT_EQ(locX, 5);
    // Over-long: the row's last cell keeps being overwritten.
    clearScreen();
    putString(0xffffff00u, "%s", std::string(250, 'x').c_str());
    putString(0xffffff00u, "abcdefghiZ");
    EXPECT_EQ(faultRow(0).size(), 256u);
    EXPECT_EQ(scr[0][254].c, 'e');
    EXPECT_EQ(scr[0][255].c, 'Z');
    EXPECT_EQ(locX, 255);
    // Past row 25 the oldest rows scroll away.
    clearScreen();
    for (int i = 0; i < 27; i++) putString(0xffffff00u, "L%d\n", i);
    for (int r = 0; r < 25; r++) EXPECT_EQ(faultRow(r), "L" + std::to_string(r + 2)) << r;
    EXPECT_EQ(faultRow(25), "");
    EXPECT_EQ(locY, 25);
}

TEST(DebugFaultScreen, WindowScrollFollowsTheLongestRow) {
    struct Case {
        int width, hScrBefore, hScrAfter;
    };
    for (const Case c : {Case{60, 49, 10}, Case{60, 4, 4}, Case{20, 30, 0}, Case{256, 49, 49}}) {
        clearScreen();
        putString(0xffffff00u, "%s\n", std::string(size_t(c.width), 'w').c_str());
        hScr = c.hScrBefore;
        const int before = debugFaultPackets();
        drawWin();
        EXPECT_EQ(hScr, c.hScrAfter) << c.width;
        // Two packets a glyph (its shadow and its points), 50 cells at most.
        EXPECT_EQ(debugFaultPackets() - before, 2 * std::min(c.width, 50)) << c.width;
    }
}

// The three trace files of a small program: funcA at 0x1000 (frame 0x20, return address at
// 0x1c), funcB at 0x2000 (a leaf, no source), funcC at 0x3000 (frame 0x10, return address at 0x0c).
class DebugExceptionScreen : public ::testing::Test {
protected:
    void SetUp() override {
        dirs.make("debug_fault");
        const std::string src =
            "int funcC() {\n  3008:  addiu sp,sp,-16\n  300c:  sw ra,12(sp)\n  3010:  jal 1000\n"
            "}\nint funcA() {\n";
        write("SRCFILE.TXT", src);
        char c[64];
        std::snprintf(c, sizeof c, "00003000:%010d:0010:000c funcC\n", 0);
        const std::string trace = std::string("00001000:0000000081:0020:001c funcA\n") +
                                  "00002000:-000000001:ffff:ffff funcB\n" + c;
        write("TRFILE.TXT", trace);
        const uint32_t table[] = {0x1000, 0, 0x2000, 36, 0x3000, 72};
        write("TRTABLE.BIN", std::string(reinterpret_cast<const char*>(table), sizeof table));
        std::memset(stack, 0, sizeof stack);
        put(0x0c, 0x1010); // funcC's saved return address: into funcA
        put(0x1c, 0x3010); // funcA's (read from the leaf's frame pointer): into funcC
        debugExceptionStack = {stack, kStackBase, 0x2c};
        for (GPRInfo& g : gprInfo) g.value = 0;
        gprInfo[29].value = kStackBase;
        debugExceptionInit(lttBuffer, int(sizeof lttBuffer));
        initLineTraceTable();
    }
    void TearDown() override {
        dirs.remove();
        debugExceptionStack = {};
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(root + "/host/" + name, std::ios::binary | std::ios::trunc) << bytes;
    }
    void put(uint32_t at, uint32_t v) { std::memcpy(stack + at, &v, 4); }
    void report(int code, uint32_t epc) {
        clearScreen();
        display(code, uint32_t(code) << 2, epc, 0, 0);
    }
    static constexpr uint32_t kStackBase = 0x70000;
    uint8_t stack[0x40];
    uint8_t lttBuffer[64];
    ScratchDirs dirs;
    std::string& root = dirs.root;
};

TEST_F(DebugExceptionScreen, InstallsTheHandlerForElevenCodes) {
    EXPECT_EQ(nbLtts, 3);
    int installed = 0;
    for (int code = 0; code < 16; code++) installed += krnDebugHandler(code) == debugJXExceptionMain;
    EXPECT_EQ(installed, 11);
    EXPECT_EQ(krnDebugHandler(8), nullptr);
    for (const DebugExceptionInfo& e : debugExceptionInfo) SetDebugHandler(e.code, nullptr);
}

TEST_F(DebugExceptionScreen, ReportsTheCodeTheCallersAndTheSource) {
    struct Case {
        const char* what;
        int code;
        uint32_t epc, ra;
        std::vector<std::string> rows; // from the program counter's row on
    };
    const Case cases[] = {
        {"below the table's first address: the first line",
         13,
         0x0800,
         0,
         {"\x85", "funcA",
          "\x84"
          "funcC",
          "", "int funcA() {"}},
        {"a leaf takes its caller from the return address",
         10,
         0x2004,
         0x1010,
         {"\x85", "funcB",
          "\x84"
          "funcA",
          " \x84"
          "funcC"}},
        {"a framed function and its source lines",
         4,
         0x300c,
         0,
         {"\x85", "funcC",
          "\x84"
          "funcA",
          "", "int funcC() {", "  3008:  addiu sp,sp,-16", "\x87 300c:  sw ra,12(sp)", "  3010:  jal 1000",
          "}"}},
    };
    for (const Case& c : cases) {
        gprInfo[31].value = c.ra;
        report(c.code, c.epc);
        EXPECT_EQ(faultRow(0), "IOS Reports Critical Error Message.") << c.what;
        EXPECT_EQ(faultRow(2), debugExceptionName(c.code)) << c.what;
        EXPECT_EQ(faultRow(4).substr(0, 12), " 0:00000000 ");
        EXPECT_EQ(faultRow(11).substr(0, 12), "gp:00000000 ");
        for (size_t i = 0; i < c.rows.size(); i++)
            EXPECT_EQ(faultRow(12 + int(i)), c.rows[i]) << c.what << " " << i;
        EXPECT_EQ(faultRowsUsed(), 12 + int(c.rows.size())) << c.what;
    }
    EXPECT_STREQ(debugExceptionName(13), "TRAP exception");
    EXPECT_STREQ(debugExceptionName(10), "RESERVE OPERATION exception");
    // The marked source line is cyan, the callers in their level colours.
    report(4, 0x300c);
    EXPECT_EQ(uint32_t(scr[18][0].col), 0x00ffff00u);
    EXPECT_EQ(uint32_t(scr[14][0].col), 0xe0f0ff00u);
}

TEST_F(DebugExceptionScreen, ButtonTwentyCyclesThroughTheKeptPicturesBackToTheReport) {
    report(13, 0x0800);
    const std::vector<std::string> expect = {"Frame buffer: 0", "Frame buffer: 1",
                                             "IOS Reports Critical Error Message."};
    for (const std::string& e : expect) {
        debugExceptionView(0x20, 13, 13 << 2, 0x0800, 0, 0);
        EXPECT_EQ(faultRow(0), e);
    }
    EXPECT_EQ(faultRow(2), "TRAP exception") << "rebuilt from the trace files";
    EXPECT_EQ(faultRow(13), "funcA");
    EXPECT_EQ(debugExceptionView(0, 13, 13 << 2, 0x0800, 0, 0), 0);
}

TEST_F(DebugExceptionScreen, MissingOrOversizedTraceFilesStayInsideTheirBuffers) {
    // A table larger than its buffer keeps the entries that fit.
    std::vector<uint32_t> big;
    for (uint32_t i = 0; i < 20; i++) big.push_back(0x1000 * (i + 1)), big.push_back(0);
    write("TRTABLE.BIN", std::string(reinterpret_cast<const char*>(big.data()), big.size() * 4));
    initLineTraceTable();
    EXPECT_EQ(nbLtts, int(sizeof lttBuffer / 8));
    // A trace line longer than the read and one shorter than column 30.
    write("TRFILE.TXT", "00001000:0000000000:0020:001c " + std::string(3000, 'q') + "\n");
    TraceUnit u;
    char text[1024];
    traceLine(&u, text, 0x1000);
    EXPECT_EQ(std::strlen(text), 1023u - 30u);
    EXPECT_EQ(u.stackSize, 0x20);
    write("TRFILE.TXT", "00001000:0000000000:0020:001c\n");
    traceLine(&u, text, 0x1000);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(u.raOffset, 0x1c);
    // No trace file: the red line, the empty unit and the report goes on.
    std::filesystem::remove(root + "/host/TRFILE.TXT");
    clearScreen();
    traceLine(&u, text, 0x1000);
    EXPECT_EQ(faultRow(0), "No information.(\"TRFILE.TXT\" can't read.)");
    EXPECT_EQ(uint32_t(scr[0][0].col), 0xff000000u);
    EXPECT_EQ(u.ofs, -1);
    EXPECT_EQ(u.stackSize, -1);
}

} // namespace
