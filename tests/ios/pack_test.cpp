// Pack loads: dispatch by extension, plain and deflated forms, damaged packs.
#include "support/stdout_capture.hpp"
#include "tests/ios/ios_fixture.hpp"

#include "src/ios/ios_pack.hpp"
#include "src/ios/ios_status.hpp"

using namespace cdvdtest;

namespace {

// Filled by traceLoader during a load and read by the tests afterwards. It outlives a single test,
// so SetUp clears it, and a test that loads several packs clears it between loads.
std::vector<std::string> packTrace;

// Reads a member in odd pieces so that reads cross buffer and sector edges.
int32_t traceLoader(IOSCdvdMsg* msg, const char* name, int32_t size, int32_t line, int32_t csv, int32_t row,
                    int32_t seg) {
    // Takes exactly the declared size from the message: 1000 bytes come as 777 and then 223, while
    // 5 bytes come in one read. A size of zero reads nothing and hashes to the start value.
    std::string got;
    for (int32_t left = size; left > 0;) {
        int32_t n = std::min(left, 777);
        std::string b(size_t(n), '\0');
        iosCdvdHandlerRead(msg, b.data(), n);
        got += b;
        left -= n;
    }
    // FNV-1a over the member's bytes. The cast to uint8_t matters: a char of 0x80 or above could
    // otherwise sign-extend and flip the upper 24 bits of the hash.
    uint32_t h = 2166136261u;
    for (char c : got) h = (h ^ uint8_t(c)) * 16777619u;
    // The field order and single spaces must stay the same as in expectedTrace, because the tests
    // compare whole strings.
    packTrace.push_back(std::string(name) + " " + std::to_string(size) + " " + std::to_string(line) + " " +
                        std::to_string(csv) + " " + std::to_string(row) + " " + std::to_string(seg) + " " +
                        std::to_string(h));
    return 0;
}

struct Pack : Disc {
    void SetUp() override {
        Disc::SetUp();
        packTrace.clear();
        // Row 0 serves the "cl" extension, so only members with that ending leave a trace. Other
        // members show up only in the load count and the console output.
        initFunc[0].funcname = traceLoader; // "cl"
    }
};

std::vector<PackMember> members() {
    // Sizes put members across the 32 KiB input buffer and sector boundaries.
    std::vector<PackMember> m;
    // 1000 + 40000 passes 32 KiB within the second member, 2047 is one byte short of a 2048-byte
    // sector, and 32768 equals the buffer size. Each member gets its own seed, label and num, so
    // data or fields taken from a neighbour change the trace.
    size_t sizes[] = {1000, 40000, 2047, 70000, 5, 32768};
    for (size_t i = 0; i < std::size(sizes); i++)
        m.push_back({"m" + std::to_string(i) + ".cl", bytes(sizes[i], uint32_t(10 + i)), uint32_t(i), 7,
                     uint32_t(100 + i)});
    // The upper-case ending must not reach the "cl" loader, yet the member still counts as loaded
    // and still prints its line.
    m.push_back({"stage/boy.CL", bytes(300, 99), 1, 2, 3});
    m.push_back({"a.b.cl", bytes(3000, 98), 4, 5, 6});
    m.push_back({"noext", bytes(10, 97), 0, 0, 0});
    return m;
}

std::vector<std::string> expectedTrace(const std::vector<PackMember>& ms, int seg) {
    std::vector<std::string> t;
    for (auto& m : ms) {
        // The length check comes first because size() - 3 would wrap for a shorter name and make
        // substr throw. Of the nine members in members(), seven pass: m0 to m5 and a.b.cl.
        if (m.name.size() < 3 || m.name.substr(m.name.size() - 3) != ".cl") continue;
        uint32_t h = 2166136261u;
        for (char c : m.data) h = (h ^ uint8_t(c)) * 16777619u;
        t.push_back(m.name + " " + std::to_string(m.data.size()) + " " + std::to_string(m.label) + " " +
                    std::to_string(m.csvid) + " " + std::to_string(m.num) + " " + std::to_string(seg) + " " +
                    std::to_string(h));
    }
    return t;
}

TEST_F(Pack, DeflatedAndPlainFormsGiveTheSameLoaderCalls) {
    auto ms = members();
    archive.push_back({"P.DF", packWriteDF(ms)});
    writeArchive();
    put("DATAS/P.BIN", packWrite(ms));
    run([&] {
        stdoutCaptureBegin();
        iosCdvdLoadPackFile(1, GetDataFileName2("P", 1), 1);
        // The first trace is copied before the clear, so the plain load can be compared with the
        // deflated one directly.
        auto df = packTrace;
        packTrace.clear();
        iosCdvdLoadPackFile(0, GetDataFileName2("P", 0), 1);
        std::string out = stdoutCaptureEnd();
        EXPECT_EQ(df, expectedTrace(ms, 1));
        EXPECT_EQ(packTrace, df);
        EXPECT_EQ(systemStatus.TOTAL_LOAD_FILES, int32_t(ms.size()));
        EXPECT_NE(out.find("temp_loadfunc::stage/boy.CL  (size:300)(segid=1)\n"), std::string::npos);
        EXPECT_NE(out.find("temp_loadfunc::noext  (size:10)(segid=1)\n"), std::string::npos);
        EXPECT_EQ(out.find("Decompression error"), std::string::npos);
        EXPECT_FALSE(cdvdHostStreamActive());
    });
}

TEST_F(Pack, EmptyPackLoadsNothingAndStopsTheStream) {
    archive.push_back({"E.DF", packWriteDF({})});
    writeArchive();
    run([&] {
        // Starts from a nonzero count, so the 0 below shows that the load itself resets it.
        systemStatus.TOTAL_LOAD_FILES = 5;
        iosCdvdLoadPackFile(1, "DFDATAS/E.DF", 0);
        EXPECT_EQ(systemStatus.TOTAL_LOAD_FILES, 0);
        EXPECT_TRUE(packTrace.empty());
        EXPECT_FALSE(cdvdHostStreamActive());
    });
}

// Stores v little-endian: 0x7fffffff becomes ff ff ff 7f. The string is taken by value, so each
// damaged case starts from an intact pack.
std::string setU32(std::string s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) s[at + i] = char(v >> (8 * i));
    return s;
}

TEST_F(Pack, DamagedPacksAreRefusedOrStoppedWithAConsoleLine) {
    auto ms = members();
    std::string plain = packWrite(ms), df = packDeflate(plain);
    std::string corrupt = df;
    corrupt[0] = char(0x07); // a final block of the reserved type
    // A maxCalls of 0 demands refusal before any loader runs. The truncated deflated pack may
    // deliver members ahead of the cut, so its limit is the member count.
    struct Case {
        const char* name;
        std::string bytes;
        int inflate;
        const char* line;
        size_t maxCalls;
    } cases[] = {
        {"HUGE.BIN", setU32(plain, 0, 0x7fffffff), 0, "is damaged", 0},
        {"TRUNC.BIN", plain.substr(0, plain.size() - 100), 0, "is damaged", 0},
        {"BIGMEMBER.BIN", setU32(plain, 16 + 12, 0xffffffffu), 0, "is damaged", 0},
        {"TRUNC.DF", df.substr(0, df.size() / 2), 1, "broken at member", ms.size()},
        {"CORRUPT.DF", corrupt, 1, "is damaged", 0},
        {"HUGE.DF", packDeflate(setU32(plain, 0, 0x7fffffff)), 1, "is damaged", 0},
    };
    for (auto& c : cases) archive.push_back({c.name, c.bytes});
    std::vector<PackMember> good = {{"ok.cl", "fine", 1, 2, 3}};
    archive.push_back({"GOOD.DF", packWriteDF(good)});
    writeArchive();
    run([&] {
        for (auto& c : cases) {
            packTrace.clear();
            stdoutCaptureBegin();
            iosCdvdLoadPackFile(c.inflate, (std::string("DFDATAS/") + c.name).c_str(), 0);
            std::string out = stdoutCaptureEnd();
            EXPECT_NE(out.find(c.line), std::string::npos) << c.name;
            EXPECT_LE(packTrace.size(), c.maxCalls) << c.name;
            auto expect = expectedTrace(ms, 0);
            // The last recorded call is left out, since the stream may have broken inside that
            // member. Writing i + 1 < size() also avoids unsigned wrap when nothing was recorded.
            for (size_t i = 0; i + 1 < packTrace.size(); i++) EXPECT_EQ(packTrace[i], expect[i]) << c.name;
        }
        // A good pack loaded after all the damaged ones shows that a failed load leaves nothing
        // behind that upsets the next.
        packTrace.clear();
        iosCdvdLoadPackFile(1, "DFDATAS/GOOD.DF", 0);
        EXPECT_EQ(packTrace, expectedTrace(good, 0));
    });
}

TEST_F(Pack, UnterminatedMemberNameIsCutAtItsField) {
    // The second member proves that the reader stays in step after the overlong name.
    std::vector<PackMember> ms = {{std::string(600, 'x') + ".cl", "abc", 0, 0, 0}, {"b.cl", "de", 0, 0, 0}};
    archive.push_back({"N.DF", packWriteDF(ms)});
    writeArchive();
    run([&] {
        iosCdvdLoadPackFile(1, "DFDATAS/N.DF", 0);
        ASSERT_EQ(packTrace.size(), 1u); // the cut name has no extension: dropped
        EXPECT_EQ(packTrace[0].substr(0, 5), "b.cl ");
    });
}

// The row is an index into the loader table, or -1 for no match. In "dir.d/file" the part after
// the last dot is "d/file", which matches no row.
TEST_F(Pack, ExtensionIsTheCaseSensitivePartAfterTheLastDot) {
    struct Case {
        const char* name;
        int row;
    } cases[] = {{"stage/boy.CL", -1}, {"a.b.cl", 0},      {"x.w4n", 3},
                 {"noext", -1},        {"dir.d/file", -1}, {"t.ssb", 24}};
    for (auto& c : cases) EXPECT_EQ(iosPackFindExt(c.name), c.row) << c.name;
}

} // namespace
