// The particle-package editor: the value keys' acceleration while held, the clamp that is no
// change and the restart rule, the 16-bit rows' bounds, the package list's wrap, the pitch's
// quarter turn, the labels of the rows and the save of the 160-byte record.
#include "render/prim_fixture.hpp"

#include "src/debug/debug_print.hpp"
#include "src/debug/debug_tools_efftool.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/math/drive.hpp"
#include "src/object/particle.hpp"
#include "src/render/dl.hpp"
#include "src/object/particle_package.hpp"
#include "src/ios/ios_memory.hpp"
#include "support/stdout_capture.hpp"
#include "tests/support/scratch_dirs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr uint32_t kEffRight = 0x2000, kEffLeft = 0x8000, kEffUp = 0x1000, kEffDown = 0x4000,
                   kEffTriangle = 0x0010;

// Finds a row by its label, so tests need not know its index, which may differ between variants.
// The loop ends at the table's null name; an unknown label gives -1, which must not be used as an
// index.
int effRow(const char* name) {
    for (int i = 0; pMenu[i].name; i++)
        if (std::strcmp(pMenu[i].name, name) == 0) return i;
    return -1;
}

// One editParam frame with these words on the first controller.
int effKeys(PartEffectPackage* p, int row, uint32_t held, uint32_t repeat, uint32_t press = 0) {
    // Both controllers are emptied first, so editParam sees nothing but the words given here; the
    // first is emptied again afterwards so no key reaches a later call.
    pad[0] = PadData{};
    pad[1] = PadData{};
    pad[0].button = held, pad[0].repeat = repeat, pad[0].press = press;
    const int r = editParam(p, row);
    pad[0] = PadData{};
    return r;
}

TEST(EffectTool, HoldingRaiseAcceleratesAfterTheRepeatStarts) {
    PartEffectPackage p = kPefDefault;
    p.vel = 0.0f;
    // The count of frames held lives in the tool's shared state and sets the step size, so it must
    // start at 0.
    effectToolState().hold = 0;
    const int row = effRow("VELOCITY");
    ASSERT_EQ(row, 6);
    // At 30 frames a second the key repeats from its 11th frame held.
    float before = p.vel;
    for (int f = 1; f <= 45; f++) {
        effKeys(&p, row, kEffRight, f == 1 || f > 10 ? kEffRight : 0);
        // The expected steps are 0.01 on frame 1, nothing while waiting for the repeat, 0.01 on
        // frames 11 to 30, 0.02 to frame 40 and 0.03 after that, 0.56 in all.
        const float step = f == 1 ? 0.01f : f <= 10 ? 0.0f : f <= 30 ? 0.01f : f <= 40 ? 0.02f : 0.03f;
        EXPECT_NEAR(p.vel - before, step, 1e-4f) << "frame " << f;
        before = p.vel;
    }
    effKeys(&p, row, 0, 0);
    EXPECT_EQ(effectToolState().hold, 0) << "let go";
    // The row's end stops it.
    p.vel = 99.995f;
    // One step of 0.01 would give 100.005; the value is held at the row's upper end, 100.
    effKeys(&p, row, kEffRight, kEffRight);
    EXPECT_FLOAT_EQ(p.vel, 100.0f);
}

TEST(EffectTool, ClampIsNoChangeAndOnlyResetRowsOrCircleRestart) {
    struct Case {
        const char* row;
        int32_t start;
        uint32_t key, press;
        int32_t after;
        int restart;
    };
    // NB POLYGONS at 80 cannot rise, so the key reports no restart, while 79 to 80 does. ALPHA
    // TYPE changes without a restart, yet Circle (0x0020) asks for one with the value untouched.
    const Case cases[] = {
        {"NB POLYGONS", 80, kEffRight, 0, 80, 0}, {"NB POLYGONS", 79, kEffRight, 0, 80, 1},
        {"DRAIN TYPE", 0, kEffRight, 0, 1, 1},    {"ALPHA TYPE", 0, kEffRight, 0, 1, 0},
        {"ALPHA TYPE", 0, 0, 0x0020, 0, 1},
    };
    for (const Case& c : cases) {
        PartEffectPackage p = kPefDefault;
        const int row = effRow(c.row);
        ASSERT_GE(row, 0) << c.row;
        // The field is reached through the row's byte offset and written as four bytes, so a row
        // added to these cases must be a 32-bit one.
        std::memcpy(reinterpret_cast<uint8_t*>(&p) + pMenu[row].offset, &c.start, 4);
        effectToolState().hold = 0;
        EXPECT_EQ(effKeys(&p, row, c.key, c.key, c.press), c.restart) << c.row << " " << c.start;
        int32_t v;
        std::memcpy(&v, reinterpret_cast<uint8_t*>(&p) + pMenu[row].offset, 4);
        EXPECT_EQ(v, c.after) << c.row;
    }
}

TEST(EffectTool, SixteenBitRowsKeepTheirBounds) {
    PartEffectPackage p = kPefDefault;
    p.rotBase = -180;
    p.angle = 0;
    effectToolState().hold = 0;
    effKeys(&p, effRow("ROT BASE"), kEffLeft, kEffLeft);
    EXPECT_EQ(p.rotBase, -180);
    effKeys(&p, effRow("CONE ANGLE"), kEffLeft, kEffLeft);
    // One below 0 would become 65535 in an unsigned 16-bit field, so the lower bound has to be
    // applied before the value is stored.
    EXPECT_EQ(p.angle, 0) << "no wrap of the unsigned row";
    effKeys(&p, effRow("ROT BASE"), kEffRight, kEffRight);
    EXPECT_EQ(p.rotBase, -179);
}

TEST(EffectTool, LabelsRangesAndValuesOfTheRows) {
    PartEffectPackage p = kPefDefault;
    p.drainType = 1;
    p.alphaType = 2;
    p.vel = 2.5f;
    char line[128];
    // Name and range fill 20 columns before the colon. Rows with labels show the label for the
    // value, and fall back to the number when there is none for it.
    formatParam(line, sizeof line, &p, effRow("DRAIN TYPE"));
    EXPECT_STREQ(line, "DRAIN TYPE          :LOOP");
    formatParam(line, sizeof line, &p, effRow("ALPHA TYPE"));
    EXPECT_STREQ(line, "ALPHA TYPE          :SUB");
    formatParam(line, sizeof line, &p, effRow("VELOCITY"));
    EXPECT_STREQ(line, "VELOCITY(0,100)     :2.500");
    p.drainType = 7; // a file's value outside the labels
    formatParam(line, sizeof line, &p, effRow("DRAIN TYPE"));
    EXPECT_STREQ(line, "DRAIN TYPE          :7");
    EXPECT_EQ(kParamMenuRows, kLater ? 33 : 31);
    // The row after the last has a null name, which is what ends the search in effRow.
    EXPECT_EQ(pMenu[kParamMenuRows].name, nullptr);
}

TEST(EffectTool, PitchStaysWithinAQuarterTurn) {
    effectToolState().phi = 0;
    for (int i = 0; i < 200; i++) turnEffectTool(0.0f, 1.0f, 1.0f);
    EXPECT_EQ(effectToolState().phi, 16384);
    // From the upper limit this run has to cross 32768 units in 200 calls, so it also needs a turn
    // of at least 164 a call.
    for (int i = 0; i < 200; i++) turnEffectTool(0.0f, -1.0f, 1.0f);
    EXPECT_EQ(effectToolState().phi, -16384);
    effectToolState().phi = 0;
}

class EffectToolScene : public PrimTest {};

TEST_F(EffectToolScene, ThePackageListWrapsAndTriangleSavesTheRecord) {
    ScratchDirs effDirs;
    effDirs.make("efftool");
    // The scene function is a lambda without captures, so the path must have static storage to be
    // usable inside it.
    static std::string effHost;
    effHost = effDirs.root + "/host";
    scene([] {
        hostOptions().hostDir = effHost;
        InitMatrixDrive();
        InitDelayFree();
        InitParticleEffects();
        const DebugFontHooks fontHooks = debugFontHooks;
        debugFontHooks = {}; // the lines are only recorded
        // The test changes packages 0 and 1, which are shared tables; these copies put them back
        // at the end.
        const PartEffectPackage kept[2] = {*GetParticleEffectPackage(0), *GetParticleEffectPackage(1)};
        EffectToolState& st = effectToolState();
        st.targetID = 0;
        // No package has this number, so the first frame has to take up package 0, as the check
        // after it shows.
        st.lastTargetID = -1;
        st.page = 0;
        st.dispEffectTool = 0;
        // Runs one tool frame with keys on the second controller, which moves through the list and
        // saves, unlike the first one used for the values above. The pad is emptied afterwards, so
        // each press lasts a single frame.
        auto frame = [](uint32_t repeat2, uint32_t press2) {
            pad[0] = PadData{};
            pad[1] = PadData{};
            pad[1].repeat = repeat2, pad[1].press = press2, pad[1].button = repeat2 | press2;
            dl_Clear(); // each tool frame into fresh lists
            const int r = execEffectTool();
            pad[1] = PadData{};
            return r;
        };
        frame(0, 0);
        EXPECT_EQ(st.lastTargetID, 0);
        // Up from package 0 lands on the last row, and Down from there returns to 0, ready for the
        // save below.
        frame(kEffUp, 0);
        EXPECT_EQ(st.targetID, kParticleEffectFileRows - 1);
        EXPECT_EQ(kParticleEffectFileRows, kLater ? 61 : 52);
        frame(kEffDown, 0);
        EXPECT_EQ(st.targetID, 0);
        GetParticleEffectPackage(0)->vel = 1.25f;
        GetParticleEffectPackage(0)->version = kPefVersion;
        stdoutCaptureBegin();
        frame(0, kEffTriangle);
        const std::string out = stdoutCaptureEnd();
        EXPECT_NE(out.find("Save effect file [\033[36mobject/effect/effect00.pef\033[m](COMMON:160bytes) "
                           "\n160 bytes wrote\n"),
                  std::string::npos)
            << out;
        std::ifstream f(effHost + "/object/effect/effect00.pef", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(f)), {});
        // The size must be right before the comparison below reads 160 bytes from the string.
        ASSERT_EQ(bytes.size(), 160u);
        EXPECT_EQ(std::memcmp(bytes.data(), GetParticleEffectPackage(0), 160), 0);
        // A record read back through the package reader is the same.
        ASSERT_EQ(SetParticleEffectPackage(1, bytes.data(), int32_t(bytes.size())), 0);
        EXPECT_EQ(std::memcmp(GetParticleEffectPackage(1), GetParticleEffectPackage(0), 160), 0);
        // A negative effID means no effect is running. Deleting the one the tool left and
        // resetting both ids leaves nothing of this test in the shared state.
        if (st.effID >= 0) DeleteParticleEffect(st.effID);
        st.effID = -1;
        st.lastTargetID = -1;
        *GetParticleEffectPackage(0) = kept[0];
        *GetParticleEffectPackage(1) = kept[1];
        debugFontHooks = fontHooks;
    });
    effDirs.remove();
}

} // namespace
