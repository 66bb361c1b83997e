// The renderer's debug tools: the stage-setting editor's rows and buttons, its host file, the
// light tool and the light display, the texture list and editor, the packet dumps and the DMA
// end handler.
#include "render_fixture.hpp"
#include "support/stdout_capture.hpp"

#include "platform/host.hpp"
#include "platform/hostfile.hpp"
#include "platform/kernel.hpp"
#include "platform/mainmem.hpp"
#include "src/debug/debug_bar.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/math/drive.hpp"
#include "src/math/sintable.hpp"
#include "src/render/dl.hpp"
#include "src/render/light.hpp"
#include "src/render/light_local.hpp"
#include "src/render/line.hpp"
#include "src/render/pac.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/rzb_setting.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "tools/kx2_write.hpp"
#include "tools/ssb_write.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One frame of a tool with these buttons pressed (and repeating) on the first pad.
template <class F> int toolFrame(F&& tool, uint32_t buttons) {
    // The tools read press for single actions and repeat for held ones, so both get the same bits.
    // They are cleared after the call, so a button lasts exactly one frame.
    pad[0].press = pad[0].repeat = buttons;
    // Starts the list of printed lines afresh, so printedAt() finds what this frame printed. The
    // lines stay readable until the next toolFrame() call.
    debugFontLines = 0;
    const int r = tool();
    pad[0].press = pad[0].repeat = 0;
    return r;
}

// Finds the first line printed at exactly this position, or null. The result points into the
// shared line table, so use it before another frame is run.
const DebugFontLine* printedAt(int x, int y) {
    // The second bound keeps the scan inside the table should the line counter ever pass its size.
    for (int i = 0; i < debugFontLines && i < kDebugFontLines; i++)
        if (debugFontLine[i].x == x && debugFontLine[i].y == y) return &debugFontLine[i];
    return nullptr;
}

// Reads the whole file unchanged in binary mode. A file that cannot be opened gives an empty
// string, not an error.
std::string fileOf(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Builds the picture file in memory and registers it under the given name. The bytes live only
// until this function returns; callers check that the resulting texture number is not negative.
int regTex(const char* name, const Kx2Picture& pic) {
    const std::string f = kx2Write(pic);
    return tex_InitTexture(name, f.data(), int32_t(f.size()));
}

// Adds a private host directory and the start-up state of the debug tools to the renderer fixture.
// The process id in the directory's name keeps test processes running in parallel apart.
class RenderTools : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        host = fs::path(QR_TEST_TMP) / ("render_tools_" + std::to_string(getpid()));
        // Tests in one process share the same directory name, so each starts by emptying it.
        fs::remove_all(host);
        fs::create_directories(host);
    }
    void TearDown() override {
        fs::remove_all(host);
        RenderTest::TearDown();
    }
    // Runs f in the program thread with the tools reset, one flat light added and the stage name
    // set. The body and the directory are static because the lambda handed to run() captures
    // nothing. With withHost false the host directory is left empty.
    void runTools(std::function<void()> f, bool withHost = true) {
        static std::function<void()> body;
        static std::string dir;
        body = std::move(f);
        dir = withHost ? host.string() : std::string();
        run([] {
            // Has to happen inside the thread body: run() replaces all host options with defaults
            // before it starts the kernel, so a directory set earlier would be lost.
            hostOptions().hostDir = dir;
            InitTableSin();
            InitMatrixDrive();
            texLists = 0;
            malloc_SetPartition(1);
            rzbStageSettingReset();
            lightToolReset();
            texToolReset();
            light_InitLight();
            // Replaces the whole record, including the AntiAliasLevel entries that run() has just
            // set to 0.
            GlobalStageSetting = rzb_DefaultStageSetting();
            light_AddLight(nullptr, 0, LIGHT_FLAT);
            // The save and load functions build their file name from this; it must agree with the
            // path in file().
            rzb_SetStageBaseName("e3_st13b");
            body();
        });
    }
    fs::path file() const { return host / "object/stagesetting/e3_st13b.ssb"; }
    fs::path host;
};

// ---- the stage-setting editor ----

struct EditCase {
    // Number of presses of down that lead from the first row to the row under test.
    int row;
    int32_t start;
    uint32_t button;
    int32_t expect;
    bool filterFollows; // the default-sampling texture's filter takes the new mode
};

// Each case places a value at or near a limit, presses one button and checks both the value and
// the side effect of the row's function on a texture filter.
TEST_F(RenderTools, EditorRowsStepWrapAndRunTheirFunction) {
    constexpr uint32_t kRight = 0x2000, kLeft = 0x8000, kTriangle = 0x10;
    const EditCase cases[] = {
        {4, 5, kRight, 0, true},    // the maximum wraps to the minimum, the function runs
        {4, 0, kLeft, 5, true},     // the minimum wraps to the maximum
        {4, 2, kTriangle, 5, true}, // the default runs the function too
        {0, 255, kRight, 0, false}, // HighLight Color R
        {3, 50, kLeft, 400, false}, // Zoom Offset
        {12, 19980, kRight, 20000, false},
    };
    // Capturing by reference is sound because runTools() returns only after the body has run,
    // while cases is still alive.
    runTools([&] {
        const int tex = regTex("plain", kx2Pattern(KX2_RGB32, 16, 16, 1));
        ASSERT_GE(tex, 0);
        for (const EditCase& c : cases) {
            SCOPED_TRACE(c.row);
            // Puts the cursor back on row 0, so that c.row presses of down land on the wanted row
            // whatever the previous case did.
            rzbStageSettingReset();
            for (int i = 0; i < c.row; i++) toolFrame([] { return rzb_StageSettingTool(0); }, 0x4000);
            ASSERT_EQ(rzbStageSettingToolCursor(), c.row);
            // The menu row holds an untyped pointer to the setting it edits; the rows used here
            // are all treated as 32-bit integers.
            auto* v = static_cast<int32_t*>(StageSettingToolMenu[size_t(c.row)].flag);
            *v = c.start;
            // Mode 3 differs from the modes 0 and 5 that row 4 is expected to set, so a filter
            // still at 3 shows that no row function changed it.
            tex_SetSamplingType(tex_GetTextureData(tex), 1, 3);
            EXPECT_EQ(toolFrame([] { return rzb_StageSettingTool(0); }, c.button), 0);
            EXPECT_EQ(*v, c.expect);
            // The filter mode sits in bits 6 to 8 of the register value. For the first case it
            // must go from 3 to 0 together with the setting.
            const int min = int(tex_GetTextureData(tex)->registers.Tex1[0] >> 6 & 7);
            EXPECT_EQ(min, c.filterFollows ? c.expect : 3);
        }
    });
}

TEST_F(RenderTools, EditorCirclePrintsTheRowsAndCrossLeaves) {
    runTools([] {
        GlobalStageSetting.HighLightColor[0] = 200;
        // Moves off row 0 first, so that the return of the cursor to 0 after circle can be seen.
        toolFrame([] { return rzb_StageSettingTool(0); }, 0x4000);
        stdoutCaptureBegin();
        EXPECT_EQ(toolFrame([] { return rzb_StageSettingTool(0); }, 0x20), 1);
        const std::string out = stdoutCaptureEnd();
        EXPECT_NE(out.find("StageSetting  HighLight Color R    => 200\n"), std::string::npos) << out;
        EXPECT_EQ(rzbStageSettingToolCursor(), 0);
        // With circle and cross pressed together the answer is that of cross, -1, not the 1 of
        // circle.
        EXPECT_EQ(toolFrame([] { return rzb_StageSettingTool(0); }, 0x20 | 0x40), -1);
        toolFrame([] { return rzb_StageSettingTool(0); }, 0x4000);
        EXPECT_EQ(toolFrame([] { return rzb_StageSettingTool(0); }, 0x40), -1);
        EXPECT_EQ(rzbStageSettingToolCursor(), 0);
        // A frame without buttons redraws the tool, which gives printedAt() the title to find.
        toolFrame([] { return rzb_StageSettingTool(0); }, 0);
        const DebugFontLine* title = printedAt(10, 50);
        ASSERT_NE(title, nullptr);
        EXPECT_STREQ(title->text, "StageSetting Tool");
    });
}

TEST_F(RenderTools, MenuListsItsRowsAndOpensTheLightTool) {
    runTools([] {
        toolFrame([] { return rzb_StageSetting(0); }, 0);
        for (int r = 0; r < kStageSettingMenuRows; r++) {
            // Rows are 8 apart and start at 38 or 58 depending on the edition: row 2 is at 54 or
            // 74.
            const DebugFontLine* l = printedAt(18, (kLater ? 38 : 58) + 8 * r);
            ASSERT_NE(l, nullptr) << r;
            EXPECT_STREQ(l->text, stageSettingMenu[size_t(r)].name);
            // The shift drops the lowest byte, so only the upper three are compared: ff0000 for
            // the selected first row, ffffff for the others.
            EXPECT_EQ(l->color >> 8, (r == 0 ? 0xff000000u : 0xffffff00u) >> 8);
        }
        toolFrame([] { return rzb_StageSetting(0); }, 0x20);
        EXPECT_EQ(rzbStageSettingOpen(), 0);
        // The press of circle only opens the tool; its own title is looked for in the frame after.
        toolFrame([] { return rzb_StageSetting(0); }, 0);
        const DebugFontLine* t = printedAt(10, 50);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->text, "PUSH R2 SELECT LIGHT (1/3) ('SELECT'RETURN MENU)");
        // Select closes the light tool but not the menu, so the open index falls to -1 and a later
        // cross is needed to leave the menu.
        toolFrame([] { return rzb_StageSetting(0); }, 0x100);
        EXPECT_EQ(rzbStageSettingOpen(), -1);
        EXPECT_EQ(toolFrame([] { return rzb_StageSetting(0); }, 0x40), -1);
    });
}

// ---- the host file ----

TEST_F(RenderTools, SaveChangeLoadGivesTheRecordBack) {
    runTools([this] {
        GlobalStageSetting.HighLightColor[0] = 200;
        GlobalStageSetting.ParallelColor[1][2] = 0.25f;
        const StageSetting saved = GlobalStageSetting;
        stdoutCaptureBegin();
        // The answer is -1 on success too, as in the failure tests below, so the result has to be
        // judged by the printed text and the file.
        EXPECT_EQ(rzb_SaveStageSettings(0), -1);
        EXPECT_NE(stdoutCaptureEnd().find("Save stage settings file. object/stagesetting/e3_st13b.ssb\n"),
                  std::string::npos);
        const std::string bytes = fileOf(file());
        // Must stop the test on a mismatch, since the comparison below reads this many bytes from
        // the string.
        ASSERT_EQ(bytes.size(), kStageSettingBytes);
        EXPECT_EQ(std::memcmp(bytes.data(), &saved, kStageSettingBytes), 0);
        // Both fields are moved away from the saved values; otherwise a load that did nothing
        // would pass.
        GlobalStageSetting.HighLightColor[0] = 10;
        GlobalStageSetting.ParallelColor[1][2] = 1.0f;
        EXPECT_EQ(rzb_LoadStageSettings(0), -1);
        EXPECT_EQ(std::memcmp(&GlobalStageSetting, &saved, kStageSettingBytes), 0);
        // The flat lights follow the loaded record.
        EXPECT_FLOAT_EQ(FlatLightID[1]->light.color[2], 0.25f);
    });
}

TEST_F(RenderTools, LoadRefusesEveryOtherSize) {
    runTools([this] {
        // Nothing has been saved in this test, so the directory for the hand-made file does not
        // exist yet.
        fs::create_directories(file().parent_path());
        // An empty file and the two sizes one byte off the right one, so that neither a short nor
        // a long file is accepted.
        for (const size_t size : {size_t(0), kStageSettingBytes - 1, kStageSettingBytes + 1}) {
            SCOPED_TRACE(size);
            // The temporary stream closes at the end of this statement, so the bytes are on disk
            // before the load.
            std::ofstream(file(), std::ios::binary | std::ios::trunc) << std::string(size, '\x7f');
            const StageSetting before = GlobalStageSetting;
            stdoutCaptureBegin();
            EXPECT_EQ(rzb_LoadStageSettings(0), -1);
            const std::string out = stdoutCaptureEnd();
            EXPECT_NE(out.find("rzb_LoadStageSettings: illegal file size " + std::to_string(size) +
                               ". object/stagesetting/e3_st13b.ssb\n"),
                      std::string::npos)
                << out;
            EXPECT_EQ(std::memcmp(&GlobalStageSetting, &before, sizeof before), 0);
        }
    });
}

TEST_F(RenderTools, SaveWithoutHostDirectoryCannotOpen) {
    runTools(
        [] {
            stdoutCaptureBegin();
            EXPECT_EQ(rzb_SaveStageSettings(0), -1);
            // Compares the whole output, so the usual save message must not appear beside the
            // error.
            EXPECT_EQ(stdoutCaptureEnd(), "rzb_SaveStageSettings: host file open error.\n");
        },
        false);
}

TEST_F(RenderTools, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    runTools([this] {
        ASSERT_EQ(rzb_SaveStageSettings(0), -1);
        const std::string old = fileOf(file());
        // Makes the new record differ from the saved one, so that an overwritten file would be
        // noticed.
        GlobalStageSetting.HighLightColor[0] = 7;
        quvFsFailWrites(1);
        stdoutCaptureBegin();
        EXPECT_EQ(rzb_SaveStageSettings(0), -1);
        EXPECT_EQ(stdoutCaptureEnd(), "rzb_SaveStageSettings: host file write error.\n");
        EXPECT_EQ(fileOf(file()), old);
        // Counts the regular files next to the saved one; a temporary left behind would make it 2.
        int entries = 0;
        for (const auto& e : fs::directory_iterator(file().parent_path())) entries += e.is_regular_file();
        EXPECT_EQ(entries, 1);
    });
}

// ---- lights ----

TEST_F(RenderTools, LightToolStepsTheChosenLightAndCyclesWithR2) {
    runTools([] {
        const float before = GlobalStageSetting.ParallelColor[1][0];
        toolFrame([] { return light_Tool(0); }, 0x2); // R2: light 2
        toolFrame([] { return light_Tool(0); }, 0x20);
        // One press of circle adds 0.01 to the red channel, held at 1. The stage record must
        // follow the light, as checked next.
        EXPECT_FLOAT_EQ(FlatLightID[1]->light.color[0], std::min(1.0f, before + 0.01f));
        EXPECT_FLOAT_EQ(GlobalStageSetting.ParallelColor[1][0], FlatLightID[1]->light.color[0]);
        // Light 2 is still chosen here, so showing and then pressing R2 gives 2, 3 and, after the
        // wrap, 1.
        for (const int shown : {2, 3, 1}) {
            toolFrame([] { return light_Tool(0); }, 0);
            const DebugFontLine* t = printedAt(10, 50);
            ASSERT_NE(t, nullptr);
            EXPECT_NE(std::strstr(t->text, ("(" + std::to_string(shown) + "/3)").c_str()), nullptr)
                << t->text;
            toolFrame([] { return light_Tool(0); }, 0x2);
        }
        EXPECT_EQ(toolFrame([] { return light_Tool(0); }, 0x100), -1);
    });
}

TEST(LightAnalog, StickAngleGivesTheChannels) {
    struct Case {
        float dx, dy;
        int r, g, b, on;
    };
    // The second and third sticks have length 200, as 100² + 173.2² = 200², which puts them at
    // exactly 120 and 240 degrees.
    const Case cases[] = {
        {127, 0, 255, 0, 0, 1},            // 0 degrees
        {-100, 173.20508f, 0, 255, 0, 1},  // 120 degrees
        {-100, -173.20508f, 0, 0, 255, 1}, // 240 degrees
        {20, 0, 0, 0, 0, 0},               // within the dead zone
    };
    for (const Case& c : cases) {
        int out[3] = {-1, -1, -1};
        EXPECT_EQ(light_ColorFromStick(c.dx, c.dy, out), c.on);
        // Within the dead zone only the answer 0 is checked, not what becomes of the channels.
        if (c.on) {
            EXPECT_EQ(out[0], c.r);
            EXPECT_EQ(out[1], c.g);
            EXPECT_EQ(out[2], c.b);
        }
    }
}

TEST_F(RenderTools, DisplayShowsTheBoysFixedLightAndItsSphere) {
    runTools([] {
        light_InitLight();
        LightObject* e = light_AddLight(nullptr, 0, LIGHT_FIXED);
        LightParam& l = e->light;
        // The object's matrix is the identity, so the light is 250 away from it, a quarter of
        // damp.
        l.pos[0] = 250, l.pos[1] = 0, l.pos[2] = 0, l.pos[3] = 1;
        l.damp = 1000;
        l.color[0] = 0.9f, l.color[1] = 0.6f, l.color[2] = 0.3f, l.color[3] = 1;
        DObj d = initialDObj;
        Light rec = initialLight;
        rec.id = 2;
        d.light = &rec;
        alignas(16) float m[1][4][4] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        d.matrix = m;
        d.matrixnum = 1;
        // Set only around the light search and put back at once, as it is a global that other code
        // reads.
        boy = 1;
        light_getNearLight(&d, 0);
        boy = 0;
        debug_ambient_volume = 1;
        // light_DispVolume() is called directly here, not through toolFrame(), so the printed
        // lines must be cleared by hand.
        debugFontLines = 0;
        lineRecordStart();
        light_DispVolume();
        lineRecordStop();
        debug_ambient_volume = 0;
        const DebugFontLine* s = printedAt(480, 50);
        ASSERT_NE(s, nullptr);
        // 0.45 agrees with the mean colour 0.6 scaled by 1 - 250 / 1000.
        EXPECT_STREQ(s->text, "FIX  0.45");
        int sphere = 0;
        for (int i = 0; i < lineRecordCount(); i++) {
            const LineRecord& r = lineRecordAt(i);
            const float dx = r.a[0] - 250, dy = r.a[1], dz = r.a[2];
            // Counts recorded lines whose start lies 100 from the light's centre, with a small
            // tolerance for rounding. Other lines may be recorded too, hence the lower bound
            // below.
            if (std::fabs(std::sqrt(dx * dx + dy * dy + dz * dz) - 100.0f) < 0.05f) sphere++;
        }
        EXPECT_GE(sphere, 12 * 8);
    });
}

// ---- textures ----

TEST_F(RenderTools, TextureListRowAndTheFirstDrawnLevel) {
    runTools([] {
        const int u = regTex("user_sample", kx2UserSample());
        Kx2Picture three = kx2Pattern(KX2_RGB32, 32, 32, 3);
        const int t = regTex("three", three);
        ASSERT_GE(u, 0);
        ASSERT_GE(t, 0);
        char row[128];
        tex_ListRow(row, sizeof row, u);
        EXPECT_STREQ(row, "000       user_sample   5120:1/1:C-8:32:\x80");
        EXPECT_EQ(tex_StepMipBegin(t), 1);
        // Bits 2 to 4 hold the highest level counted from the first drawn one: with three levels,
        // starting at 1 leaves 1, and starting at 0 gives 2.
        EXPECT_EQ(int(tex_GetTextureData(t)->registers.Tex1[0] >> 2 & 7), 1);
        EXPECT_EQ(tex_StepMipBegin(t), 2);
        EXPECT_EQ(tex_StepMipBegin(t), 0);
        EXPECT_EQ(int(tex_GetTextureData(t)->registers.Tex1[0] >> 2 & 7), 2);
    });
}

TEST_F(RenderTools, EditorNeedsAUserBlock) {
    runTools([] {
        // A picture is registered first, so the refusal is not due to an empty texture list.
        ASSERT_GE(regTex("plain", kx2Pattern(KX2_RGB32, 16, 16, 1)), 0);
        EXPECT_EQ(toolFrame([] { return tex_Tool(0); }, 0), -1);
    });
}

TEST_F(RenderTools, EditorMultiplierStepsAndPaletteRestore) {
    runTools([] {
        const int u = regTex("user_sample", kx2UserSample());
        ASSERT_GE(u, 0);
        // The fourth press wraps from 1000 back to 1, which the speed step further down relies on
        // to change by one.
        for (const int m : {10, 100, 1000, 1}) {
            toolFrame([u] { return tex_Tool(u); }, 0x80);
            EXPECT_EQ(texToolMultiplier(), m);
        }
        TexExtData& x = *tex_GetTexExtData(u);
        // The palette in use begins 32 bytes after the clut address.
        auto* live = reinterpret_cast<uint32_t*>(tex_GetTextureData(u)->clut.address + 32);
        const uint32_t original = x.cluto[5];
        // Spoils the live palette and two of its copies but leaves cluto alone, as that is what
        // the restore is checked against.
        live[5] = x.cluts[5] = x.clutd[5] = 0x12345678u;
        x.clutCounter = 9;
        for (int i = 0; i < 7; i++) toolFrame([u] { return tex_Tool(u); }, 0x4000); // CS-SPD
        ASSERT_EQ(texToolRow(), 7);
        // Changing the scroll speed must also undo any scrolling so far: live palette and copies
        // return to the original, and the counter goes from 9 to 0.
        toolFrame([u] { return tex_Tool(u); }, 0x2000);
        EXPECT_EQ(x.userData.clutScrollSpeed, 1);
        EXPECT_EQ(live[5], original);
        EXPECT_EQ(x.cluts[5], original);
        EXPECT_EQ(x.clutd[5], original);
        EXPECT_EQ(x.clutCounter, 0);
        // The palette cells are in stored-slot order: cell 8 holds index 16.
        const Kx2Picture pic = kx2UserSample();
        uint32_t sixteen;
        // The picture's own palette is in index order with 4 bytes a colour, so index 16 starts at
        // byte 64.
        std::memcpy(&sixteen, pic.clut.data() + 16 * 4, 4);
        EXPECT_EQ(tex_clutCell(live, 8), sixteen);
        EXPECT_EQ(toolFrame([u] { return tex_Tool(u); }, 0x40), -1);
    });
}

// ---- packet dumps ----

TEST(PacDump, QuadwordModes) {
    // The dump prints addresses relative to the start of main memory, hence 0x00001000 in the
    // expected text.
    alignas(16) uint8_t* q = static_cast<uint8_t*>(mainMemBase()) + 0x1000;
    const float f[4] = {1.5f, -2.0f, 0.0f, 100.0f};
    std::memcpy(q, f, 16);
    struct Case {
        int mode;
        const char* text;
    };
    // The modes show the same 16 bytes in different groupings. 1.5 is 3fc00000: its bytes appear
    // as 00 00 c0 3f, and in mode 16 it comes last because the highest word is printed first. Mode
    // 3 is not served and prints nothing.
    const Case cases[] = {
        {0, "(addr 0x00001000 <fl) :     1.500000    -2.000000     0.000000   100.000000 \n"},
        {1, "(addr 0x00001000 < 1>) : 00 00 c0 3f 00 00 00 c0 00 00 00 00 00 00 c8 42 \n"},
        {4, "(addr 0x00001000 < 4>) : 3fc00000 c0000000 00000000 42c80000 \n"},
        {16, "(addr 0x00001000 <16>) : 42c8000000000000c00000003fc00000 \n"},
        {3, ""},
    };
    for (const Case& c : cases) {
        stdoutCaptureBegin();
        pac_DispQW(q, c.mode);
        EXPECT_EQ(stdoutCaptureEnd(), c.text) << c.mode;
    }
}

// Global because the print callback has no parameter through which a destination could be passed.
std::vector<std::string> dumped;
void collect(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // Keeps just the labels, which begin with a colon; the data rows in between are dropped.
    if (buf[0] == ':') dumped.push_back(buf);
}

TEST(PacDump, TwoPiecePacketLabels) {
    // Two pieces of 3 quadwords (tag and two data): the unpack, tags, the continuation, the end.
    alignas(16) uint32_t pk[4 * 9] = {};
    // Quadword 0 holds the unpack code with its count of 3, and quadwords 1 to 3 the first piece.
    // Quadword 4 holds the continuation and the next unpack, 5 to 7 the second piece, and 8 the
    // continuation alone, which is labelled as the end.
    pk[3] = 0x6C008000u + (3u << 16);
    pk[4] = 2 | 1u << 15;
    pk[16] = 0x17000000u, pk[19] = 0x6C008000u + (3u << 16);
    pk[20] = 1 | 1u << 15;
    pk[32] = 0x17000000u;
    PolygonPacket p{};
    p.polyPac = reinterpret_cast<uint8_t*>(pk);
    p.sizeofPolyPac = 9 * 16;
    p.texNo = -1;
    // The list outlives a test, so labels from an earlier run must go first.
    dumped.clear();
    pac_DumpPacTo(&p, collect);
    const std::vector<std::string> want = {
        ":::KRUCODE:UNPACK\n",         ":::TQXTAG:NLOOP=2(S:3)\n", ":::PACKET:\n",
        ":::KRUCODE:CAL/CNT-UNPACK\n", ":::TQXTAG:NLOOP=1(S:3)\n", ":::PACKET:\n",
        ":::KRUCODE:CAL/CNT END\n"};
    EXPECT_EQ(dumped, want);
    stdoutCaptureBegin();
    pac_DumpPac(&p);
    EXPECT_EQ(stdoutCaptureEnd(), "");
}

TEST(PacDump, VectorMemoryStopsAtItsEnd) {
    stdoutCaptureBegin();
    // Asks for 8 quadwords from 1022, but the last one is 1023, at 1023 * 16 = 0x3ff0, so two
    // lines are expected.
    pac_DispZoq1Memory(1022, 8, 4);
    const std::string out = stdoutCaptureEnd();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
    EXPECT_NE(out.find("(addr 0x00003ff0 < 4>)"), std::string::npos);
}

// ---- the DMA end handler ----

TEST_F(RenderTools, DmaInitKeepsOneEndHandler) {
    runTools([] {
        dma_init();
        dma_init();
        dma_init();
        EXPECT_EQ(krnDmacHandlerCount(1), 1);
        // A marker value: the handler has run if signalling the end of channel 1 replaces it.
        bar_gifend = 0xdeadbeefu;
        krnDmacEnd(1);
        EXPECT_NE(bar_gifend, 0xdeadbeefu);
    });
}

} // namespace
