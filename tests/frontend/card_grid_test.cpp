// The file grid's cursor and the preview's digits, on previews set in the settings copy.
#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_mc.hpp"
#include "src/frontend/frontend_play.hpp"
#include "src/frontend/screen_table.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t gridUp = 0x1000, gridDown = 0x4000, gridLeft = 0x8000, gridRight = 0x2000;

// Slots whose preview is used; the others empty (stage -1).
void gridPreviews(std::vector<int> used) {
    _current_mc_port = 0;
    for (IOSMcPreviewInfo& p : IosMcProductFile[0].previewInfo) p = {uint32_t(-1), 0, 0, 0};
    for (int s : used) IosMcProductFile[0].previewInfo[s] = {3, 0, 0, 0};
}

int gridMove(int slot, uint32_t press) {
    pad[0].press = press;
    const int item = la_mc_saved_file_select(27 + slot);
    pad[0].press = 0;
    return item - 27;
}

TEST(CardGrid, CursorMovesWrapsAndSkipsEmptySlots) {
    struct Case {
        std::vector<int> used;
        int from;
        uint32_t press;
        int to;
    };
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, gridRight, 1},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, gridLeft, 9}, // wraps
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 7, gridUp, 2},   // +5 wraps
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, gridDown, 7}, // -5 wraps
        {{2, 6}, 2, gridRight, 6},                        // skips 3 to 5
        {{2, 6}, 6, gridRight, 2},                        // and round
        {{2, 6}, 6, gridLeft, 2},
        {{2}, 0, 0, 2},        // no press: steps right off an empty slot
        {{2}, 2, 0, 2},        // and stays on a used one
        {{}, 4, gridRight, 4}, // an empty grid: the cursor stays
        {{}, 4, 0, 4},
        {{}, 4, gridUp, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.from << " press " << c.press);
        gridPreviews(c.used);
        EXPECT_EQ(gridMove(c.from, c.press), c.to);
    }
}

// The items shown by the preview of slot 0 with this play time and stage.
std::vector<int> gridPreviewShown(uint32_t frames, uint32_t stage, uint32_t sofa = 0) {
    gridPreviews({});
    IosMcProductFile[0].previewInfo[0] = {stage, frames, sofa, 0};
    preview_fix = 1;
    current_select_file_num = 0;
    for (int i = 39; i < 140; i++) lt_mask_property(i, 0);
    _la_set_preview_info();
    std::vector<int> shown;
    for (int i = 39; i < 140; i++)
        if (!(texProperty[size_t(i)].flags & kItemMask)) shown.push_back(i);
    return shown;
}

TEST(CardGrid, PreviewDigitsColonsAndStageName) {
    systemStatus.VSYNC_TIMING = 0;
    const uint32_t fps = uint32_t(sysFrameRate());
    // 1:02:03 on stage 3: column + (d + 9) mod 10, the colons and the stage's name.
    EXPECT_EQ(gridPreviewShown(fps * 3723, 3), (std::vector<int>{39, 40, 50, 51, 70, 72, 90, 93, 101}));
    // 100 hours show as 99:59:59; stage 41 is the last with a name.
    EXPECT_EQ(gridPreviewShown(fps * 360000, 41), (std::vector<int>{39, 40, 49, 59, 65, 79, 85, 99, 139}));
    // A card's stage past the names shows none (items 140 on are the port marks).
    EXPECT_EQ(gridPreviewShown(0, 55), (std::vector<int>{39, 40, 50, 60, 70, 80, 90, 100}));
    // The two save points of their own.
    EXPECT_EQ(gridPreviewShown(0, 20, 289).back(), 138);
    // An empty slot shows nothing; nor one whose preview is not valid.
    EXPECT_TRUE(gridPreviewShown(0, uint32_t(-1)).empty());
    gridPreviewShown(0, 3);
    preview_fix = 0;
    _la_set_preview_info();
    for (int i = 39; i < 140; i++) EXPECT_TRUE(texProperty[size_t(i)].flags & kItemMask) << i;
}

} // namespace
