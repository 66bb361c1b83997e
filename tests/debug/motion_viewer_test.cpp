// The motion viewer's panel and request page: the speed stays within 0.0 and 2.0 however long
// Left or Right is held, and a motion without requests shows "NO ORIENT" and Circle does nothing.
#include "render/prim_fixture.hpp"

#include "src/debug/debug_print.hpp"
#include "src/debug/debug_tools_menu.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/render/dobj.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The tests play the pad by hand: viewerPad fills the pad state, then one call of modeMessage or
// MotionViewer reads it as one frame. Results come from the viewer's getters and from the debug
// font lines, whose count a test sets to 0 before the call it checks.
constexpr uint32_t kViewerRight = 0x2000, kViewerLeft = 0x8000, kViewerCircle = 0x0020;

void viewerPad(uint32_t press) {
    // All three fields get the bits, so the viewer sees the button whichever of them it reads.
    pad[0].button = pad[0].press = pad[0].repeat = press;
    std::memset(&pad[1], 0, sizeof pad[1]);
    // A stick axis rests at 128; the 0 left by memset would read as a full push.
    pad[1].l3h = pad[1].l3v = pad[1].r3h = pad[1].r3v = 128;
}

bool viewerPrinted(const std::string& text) {
    for (int i = 0; i < debugFontLines; i++)
        if (text == debugFontLine[i].text) return true;
    return false;
}

using MotionViewerTest = PrimTest;

TEST_F(MotionViewerTest, SpeedStaysWithinItsRange) {
    struct Case {
        uint32_t button;
        int frames;
        float want;
    };
    // The cases build on one another at 0.01 a frame: 1.10 plus 3.00 stops at 2.0, 2.0 less 5.00
    // stops at 0.0, and five steps from there give 0.05, which would fail if the excess below 0
    // were kept.
    const Case cases[] = {{kViewerRight, 10, 1.10f},
                          {kViewerRight, 300, 2.0f},
                          {kViewerLeft, 500, 0.0f},
                          {kViewerRight, 5, 0.05f}};
    for (const Case& c : cases) {
        for (int i = 0; i < c.frames; i++) {
            viewerPad(c.button);
            modeMessage();
        }
        EXPECT_NEAR(debug_MotionViewerSpeed(), c.want, 1e-4f);
        EXPECT_GE(debug_MotionViewerSpeed(), 0.0f);
        EXPECT_LE(debug_MotionViewerSpeed(), 2.0f);
    }
    viewerPad(0);
    debugFontLines = 0;
    modeMessage();
    char want[32];
    std::snprintf(want, sizeof want, "%c%c: x%1.2f", char(0x86), char(0x87), 0.05);
    EXPECT_TRUE(viewerPrinted(want));
}

TEST_F(MotionViewerTest, MotionWithoutRequestsShowsNoOrient) {
    scene([&] {
        GObj g{};
        DObj d = initialDObj;
        g.d.dobj = &d;
        debug_MotionViewerSet(&g, 2, 0);
        for (uint32_t press : {0u, kViewerCircle}) {
            viewerPad(press);
            debugFontLines = 0;
            EXPECT_EQ(MotionViewer(0), 0);
            EXPECT_EQ(debug_MotionViewerLevel(), 2) << "Circle does nothing";
            bool shown = false;
            for (int i = 0; i < debugFontLines; i++)
                shown = shown || std::string(debugFontLine[i].text).rfind("NO ORIENT for \"", 0) == 0;
            EXPECT_TRUE(shown);
        }
        viewerPad(0);
        // g and d end with this lambda, so the viewer has to drop its pointer first.
        debug_MotionViewerSet(nullptr, 0, 0);
    });
}

} // namespace
