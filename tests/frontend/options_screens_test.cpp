// The options under the screen engine with a scripted pad word: sound output and vibration
// toggles shown by their value items, the key configuration's assignment rules and what apply
// writes, and the brightness's limits.
#include "tests/render/render_fixture.hpp"

#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_local.hpp"
#include "src/frontend/frontend_title.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "src/sound/sound.hpp"
#include "tools/menu_art.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint32_t optAccept = 0x40, optBack = 0x10, optStart = 0x800, optDown = 0x4000, optLeft = 0x8000,
                   optRight = 0x2000, optR1 = 0x08, optTriangle = 0x10;

// One engine run with this frame's new presses, drawn and swapped.
void optStep(uint32_t press = 0) {
    pad[0].press = press;
    exec_layout_texture();
    pad[0].press = 0;
    frame();
}

void optSettle() {
    for (int i = 0; i < 200 && lt_fade_status() != FADE_IN_COMPLETE; i++) optStep();
    ASSERT_EQ(lt_fade_status(), FADE_IN_COMPLETE);
}

// From play on the first play stage to screen `id`, entered and at full alpha, with the sample
// disc's menu textures bound (an item counts as drawn only with its texture).
void optEnter(int id) {
    texLists = 0;
    malloc_SetPartition(0);
    for (int t : kMenuTexRows) {
        const std::string f = menuTextureFile(t);
        ASSERT_GE(tex_InitTexture(menuTextureMember(t), f.data(), int32_t(f.size())), 0);
    }
    init_layout_texture(3);
    optSettle();
    optStep();
    lt_switch_layout(id);
    for (int i = 0; i < 200 && current_layout_id != id; i++) optStep();
    ASSERT_EQ(current_layout_id, id);
    optSettle();
    optStep();
}

bool optShown(int item) {
    const int16_t* items = nullptr;
    const int n = layoutDrawnItems(&items);
    return std::find(items, items + n, int16_t(item)) != items + n;
}

class OptionsScreensTest : public RenderTest {};

TEST_F(OptionsScreensTest, SoundOutputAndVibrationFollowTheirSettings) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's options are not built";
    run([] {
        optEnter(LA_GAME_OPTION);
        soundOutputModeSet(0);
        iosPadActRequestEnable = 1;
        optStep();
        EXPECT_TRUE(optShown(272));
        EXPECT_FALSE(optShown(273));
        EXPECT_TRUE(optShown(277));
        EXPECT_FALSE(optShown(278));
        EXPECT_EQ(texLayout[LA_GAME_OPTION].current_item, 269);
        optStep(optAccept);
        EXPECT_EQ(soundOutputModeGet(), 1);
        EXPECT_FALSE(optShown(272));
        EXPECT_TRUE(optShown(273));
        optStep(optDown);
        EXPECT_EQ(texLayout[LA_GAME_OPTION].current_item, 274);
        optStep(optAccept);
        EXPECT_EQ(iosPadActRequestEnable, 0);
        EXPECT_TRUE(optShown(278));
        EXPECT_FALSE(optShown(277));
        EXPECT_EQ(current_layout_id, LA_GAME_OPTION);
        EXPECT_EQ(lt_fade_status(), FADE_IN_COMPLETE);
        // Down to key configuration: its accept link leads there.
        optStep(optDown);
        optStep(optAccept);
        EXPECT_EQ(lt_get_current_layout(), LA_KEY_CONFIG);
    });
}

// Presses on a line change its button: one configurable button swaps with the line that had
// it, two together or with a direction change nothing; defaults restore the order.
TEST_F(OptionsScreensTest, KeyConfigurationAssignsSwapsAndApplies) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's options are not built";
    run([] {
        for (int b = 0; b < 16; b++) iosPadConfCustom->key_config[b] = 1u << b;
        optEnter(LA_KEY_CONFIG);
        using Assign = std::vector<int32_t>;
        auto assign = [] { return Assign(key_assign_num, key_assign_num + 8); };
        EXPECT_EQ(assign(), (Assign{0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(texLayout[LA_KEY_CONFIG].current_item, 285);
        struct Case {
            uint32_t press;
            Assign after;
        };
        const Case cases[] = {
            {optR1 | optTriangle, {0, 1, 2, 3, 4, 5, 6, 7}}, // two at once: nothing
            {optR1 | optDown, {0, 1, 2, 3, 4, 5, 6, 7}},     // and a direction: nothing (the cursor moves)
            {optR1, {4, 1, 2, 3, 0, 5, 6, 7}},               // back on line 285: R1 was line 4's
        };
        optStep(cases[0].press);
        EXPECT_EQ(assign(), cases[0].after);
        optStep(cases[1].press);
        EXPECT_EQ(assign(), cases[1].after);
        EXPECT_EQ(texLayout[LA_KEY_CONFIG].current_item, 286);
        optStep(0x1000);
        optStep(cases[2].press);
        EXPECT_EQ(assign(), cases[2].after);
        // Line 285 shows R1's icon (291 + 4), line 289 the triangle's (291 + 32 + 0).
        optStep();
        EXPECT_TRUE(optShown(295));
        EXPECT_FALSE(optShown(291));
        EXPECT_TRUE(optShown(323));
        for (int i = 291; i < 339; i++)
            EXPECT_EQ(optShown(i), i == 295 || i == 300 || i == 309 || i == 318 || i == 323 || i == 336) << i;
        // Defaults (340), then the swap again and apply (339).
        texLayout[LA_KEY_CONFIG].current_item = 340;
        optStep(optAccept);
        EXPECT_EQ(assign(), (Assign{0, 1, 2, 3, 4, 5, 6, 7}));
        texLayout[LA_KEY_CONFIG].current_item = 285;
        optStep(optR1);
        texLayout[LA_KEY_CONFIG].current_item = 339;
        optStep(optAccept);
        EXPECT_EQ(lt_get_current_layout(), LA_GAME_OPTION);
        const uint32_t* kc = iosPadConfCustom->key_config;
        // Raw R1 (bit 3) gives the triangle's function, raw triangle (bit 4) R1's; the rest as
        // they are, the raw bits above the eight mapping to themselves.
        EXPECT_EQ(kc[3], 0x10u);
        EXPECT_EQ(kc[4], 0x08u);
        for (int b = 0; b < 16; b++) {
            if (b == 3 || b == 4) continue;
            EXPECT_EQ(kc[b], 1u << b) << b;
        }
        // Read back on the next entry.
        keyAssignFromConfig(kc);
        EXPECT_EQ(assign(), (Assign{4, 1, 2, 3, 0, 5, 6, 7}));
    });
}

// Start leaves the key configuration for play without writing.
TEST_F(OptionsScreensTest, KeyConfigurationStartLeavesWithoutWriting) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's options are not built";
    run([] {
        for (int b = 0; b < 16; b++) iosPadConfCustom->key_config[b] = 1u << b;
        optEnter(LA_KEY_CONFIG);
        optStep(optR1);
        optStep(optStart);
        EXPECT_EQ(lt_get_current_layout(), LA_GAME_PLAY);
        for (int b = 0; b < 16; b++) EXPECT_EQ(iosPadConfCustom->key_config[b], 1u << b) << b;
    });
}

// Brightness stays within 0 and 14, back restores 7; only item 344 + level is shown.
TEST_F(OptionsScreensTest, BrightnessLimitsAndBack) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's options are not built";
    struct Case {
        int start;
        uint32_t press;
        int times, level;
    };
    const Case cases[] = {
        {7, optRight, 16, 14}, {7, optLeft, 10, 0}, {14, optBack, 1, 7}, {0, optRight, 1, 1}};
    run([&cases] {
        optEnter(LA_ADJUST_SCREEN);
        for (const Case& c : cases) {
            systemStatus.DISPLAY_BRIGHTNESS = c.start;
            for (int i = 0; i < c.times; i++) optStep(c.press);
            optStep();
            EXPECT_EQ(systemStatus.DISPLAY_BRIGHTNESS, c.level) << c.start << " " << c.press;
            for (int i = 344; i <= 358; i++) EXPECT_EQ(optShown(i), i == 344 + c.level) << i;
        }
        EXPECT_EQ(current_layout_id, LA_ADJUST_SCREEN);
        optStep(optAccept);
        EXPECT_EQ(lt_get_current_layout(), LA_GAME_OPTION);
    });
}

} // namespace
