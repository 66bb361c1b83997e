// The game flags: bit places, the reset, the save section; the stage orientation table.
#include "qr_ids.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/gflag_local.hpp"
#include "src/stage/stage_orient.hpp"
#include "src/stage/stgmgr.hpp"
#include "support/stdout_capture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct GFlags : ::testing::Test {
    void SetUp() override {
        // Cleared directly and not with gflagInit, which would keep one flag from the test before.
        std::memset(gFlag, 0, sizeof gFlag);
        gFlagSaveStage = 0;
    }
};

TEST_F(GFlags, EachFlagIsItsOwnBit) {
    struct Case {
        int flag, byte, bit;
    };
    // Flag n is bit n % 8 of byte n / 8, counted from the low bit: 345 is 43 * 8 + 1, so byte 43,
    // bit 1. The last three cases lie at or past the first edition's GFLAG_END but still inside
    // the store.
    const std::vector<Case> cases = {{0, 0, 0},    {7, 0, 7},    {8, 1, 0},
                                     {345, 43, 1}, {346, 43, 2}, {351, 43, 7}};
    for (const Case& c : cases) {
        std::memset(gFlag, 0, sizeof gFlag);
        gflagOn(c.flag);
        EXPECT_EQ(gFlag[c.byte], 1 << c.bit) << c.flag;
        EXPECT_EQ(gflagChk(c.flag), 1) << c.flag;
        gflagOff(c.flag);
        EXPECT_EQ(gflagChk(c.flag), 0) << c.flag;
        // The whole store is checked, so a set or clear that also touched a neighbour would show.
        for (int b = 0; b < kGFlagBytes; b++) EXPECT_EQ(gFlag[b], 0) << c.flag;
    }
    if (!kLater) {
        EXPECT_EQ(GFLAG_END, 345);
    }
}

TEST_F(GFlags, NumbersOutsideTheStoreAreRefused) {
    // With every bit set, an answer of 0 can only be a refusal, and a clear that lands anywhere in
    // the store leaves a byte other than 0xff.
    std::memset(gFlag, 0xff, sizeof gFlag);
    stdoutCaptureBegin();
    // kGFlags is the first number past the store, as the valid ones run from 0 to kGFlags - 1.
    for (int n : {-1, kGFlags, 100000, kIdAbsent}) {
        EXPECT_EQ(gflagChk(n), 0) << n;
        gflagOff(n);
        gflagOn(n);
    }
    const std::string out = stdoutCaptureEnd();
    for (int b = 0; b < kGFlagBytes; b++) EXPECT_EQ(gFlag[b], 0xff);
    EXPECT_NE(out.find("gflagChk: flag -1 outside the store"), std::string::npos);
    EXPECT_NE(out.find("gflagOff: flag " + std::to_string(kGFlags) + " outside the store"),
              std::string::npos);
}

TEST_F(GFlags, ResetKeepsOnlyTheSeemlessStart) {
    // Both starting values are tried, since the reset must preserve the flag and not force it on
    // or off.
    for (int keep : {0, 1}) {
        std::memset(gFlag, 0xff, sizeof gFlag);
        if (!keep) gflagOff(GFLAG_SEEMLESS_START);
        gflagInit();
        for (int n = 0; n < kGFlags; n++)
            EXPECT_EQ(gflagChk(n), n == GFLAG_SEEMLESS_START ? keep : 0) << n << " keep " << keep;
    }
    EXPECT_EQ(GFLAG_SEEMLESS_START, kLater ? 379 : 331);
}

// One section written at stage_no and read back into flags changed since.
std::vector<uint8_t> saveSection(int stage) {
    std::vector<uint8_t> buf(256, 0xee);
    stage_no = stage;
    GameSysMemory gm{buf.data(), 0, int(buf.size())};
    gflagSave(&gm, 0);
    buf.resize(size_t(gm.offset));
    return buf;
}

void loadSection(std::vector<uint8_t> buf) {
    GameSysMemory gm{buf.data(), 0, int(buf.size())};
    gflagLoad(&gm, 0);
    // The buffer is exactly one section long, so the load must use all of it, or the next section
    // of a full block would be read from the wrong place.
    EXPECT_EQ(gm.offset, int(buf.size()));
}

TEST_F(GFlags, SaveAndLoadRestoreEveryByteAndTheSavedStage) {
    // 37 is odd, so no two bytes of the store are equal and a swap would show. Byte 0 is 11, byte
    // 1 is 48, and byte 7 is 270, which wraps to 14.
    for (int b = 0; b < kGFlagBytes; b++) gFlag[b] = uint8_t(b * 37 + 11);
    std::vector<uint8_t> keep(gFlag, gFlag + kGFlagBytes);
    const std::vector<uint8_t> section = saveSection(14);
    // Four bytes of stage number come before the flags: 4 + 44 is 48 in the first edition and 4 +
    // 54 is 58 in the later one.
    EXPECT_EQ(int(section.size()), kLater ? 58 : 48);
    EXPECT_EQ(int(section.size()), kGFlagSectionBytes);
    EXPECT_EQ(section[0], 14);
    EXPECT_EQ(std::memcmp(section.data() + section.size() - size_t(kGFlagBytes), keep.data(), keep.size()),
              0);
    std::memset(gFlag, 0, sizeof gFlag);
    // Both stage numbers are moved away from 14, to tell which of them the load writes. Only
    // gFlagSaveStage takes the saved stage; stage_no stays at 7.
    stage_no = 7;
    gFlagSaveStage = 7;
    loadSection(section);
    EXPECT_EQ(std::vector<uint8_t>(gFlag, gFlag + kGFlagBytes), keep);
    EXPECT_EQ(gFlagSaveStage, 14);
    EXPECT_EQ(stage_no, 7);
}

TEST_F(GFlags, SavedStageOutsideTheTableLoadsAsTheTitle) {
    std::vector<uint8_t> section = saveSection(14);
    for (int32_t bad : {500, -3, kStageDataRows}) {
        // Only the stage number at the head is replaced, and the flags behind it stay valid. A
        // number outside the table is reported and becomes 1.
        std::memcpy(section.data(), &bad, 4);
        stdoutCaptureBegin();
        loadSection(section);
        const std::string out = stdoutCaptureEnd();
        EXPECT_EQ(gFlagSaveStage, 1) << bad;
        EXPECT_NE(out.find("outside the stage table"), std::string::npos);
    }
}

// ---- the stage orientation table ---------------------------------------------------------------

struct Orient : ::testing::Test {
    void SetUp() override { StageOrientInit(); }
};

TEST_F(Orient, StagesFindTheirAreaRows) {
    int matched = 0;
    // Row 0 is a real row, so a match is tested with >= 0; only -1 means none.
    for (int s = 0; s < kStageDataRows; s++) matched += stage_id[s] >= 0;
    if (!kLater) {
        EXPECT_EQ(matched, 36);
    }
    // Stages 11 and 12 share row 6, which is why no direction exists between them below.
    EXPECT_EQ(stage_id[11], 6);
    EXPECT_EQ(stage_id[12], 6);
    EXPECT_EQ(stage_id[38], -1);
    EXPECT_EQ(stage_id[2], -1); // the title
    struct Case {
        const char* name;
        int row;
    };
    // The name ends at a space or tab and must match in full: "st13c (CAGE)" finds row 27 but
    // "st13cc" finds none. Leading spaces are skipped.
    for (const Case& c : std::vector<Case>{{"st13c (CAGE)", 27},
                                           {"st13c", 27},
                                           {"13c4demo", -1},
                                           {"st13cc", -1},
                                           {"", -1},
                                           {"  st47a", 0},
                                           {"st27a\tx", 34}})
        EXPECT_EQ(StageOrientRowOfName(c.name), c.row) << c.name;
}

TEST_F(Orient, DirectionsBetweenStages) {
    float d[4];
    const auto none = [&](int a, int b) {
        // Filled with 7 first, so the default 1, 0, 0, 1 must really be written when the call
        // returns 0.
        d[0] = d[1] = d[2] = d[3] = 7.0f;
        EXPECT_EQ(StageOrientGet(d, a, b), 0) << a << " " << b;
        EXPECT_EQ(d[0], 1.0f);
        EXPECT_EQ(d[1], 0.0f);
        EXPECT_EQ(d[2], 0.0f);
        EXPECT_EQ(d[3], 1.0f);
    };
    none(2, 10);
    none(10, 2);
    none(11, 12); // one area, no direction
    none(10, -1);
    none(10, kStageDataRows);
    // The direction has unit length: 0.2480 + 0.0164 + 0.7355 is 1 within rounding.
    ASSERT_EQ(StageOrientGet(d, 10, 28), 1);
    EXPECT_NEAR(d[0], 0.4980f, 1e-4f);
    EXPECT_NEAR(d[1], -0.1282f, 1e-4f);
    EXPECT_NEAR(d[2], -0.8576f, 1e-4f);
    ASSERT_EQ(StageOrientGet(d, 11, 18), 1);
    EXPECT_NEAR(d[1], -0.5089f, 1e-4f);
    EXPECT_NEAR(d[0] * d[0] + d[2] * d[2], 1.0f - d[1] * d[1], 1e-5f);
    // The gate's quarter turn swaps the plan axes of the castle-frame direction (925, 3175).
    const float plan = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    // Dividing by the plan length removes the height. The length of (925, 3175) is about 3307, so
    // x must hold 3175 / 3307, about 0.960; without the swap it would be about 0.280.
    EXPECT_NEAR(std::fabs(d[0]) / plan, 3175.0f / std::sqrt(925.0f * 925.0f + 3175.0f * 3175.0f), 1e-4f);
}

} // namespace
