// The subtitle caption through the renderer: the two items of the screen-item table drawn in
// the debug list at their layout places, tinted against the stage's highlight colour.
#include "tests/render/render_fixture.hpp"
#include "src/render/rzb_local.hpp"

#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_local.hpp"
#include "src/ios/ios_jimaku.hpp"
#include "src/render/tex.hpp"
#include "tools/kx2_write.hpp"

namespace {

constexpr int kLeftGrey = 128, kRightGrey = 64;

// 256 x 96: rows 0 to 47 (the left half) in palette entry 1, rows 48 to 95 in entry 2.
std::string twoHalves() {
    Kx2Picture p;
    p.imageType = KX2_IDTEX8;
    p.clutType = KX2_RGB32;
    p.width = 256, p.height = 96;
    std::vector<uint8_t> px(256 * 96, 1);
    std::fill(px.begin() + 256 * 48, px.end(), 2);
    p.levels.push_back(px);
    p.clut.assign(256 * 4, 0);
    for (int k = 0; k < 3; k++) p.clut[4 + size_t(k)] = kLeftGrey, p.clut[8 + size_t(k)] = kRightGrey;
    p.clut[7] = p.clut[11] = 128;
    return kx2Write(p);
}

class JimakuCaptionTest : public RenderTest {};

TEST_F(JimakuCaptionTest, HalvesLandAtTheirLayoutPlacesTinted) {
    run([] {
        jimakuCaptionInit();
        const std::string file = twoHalves();
        const int no = jimakuTexOps.regist("jimaku00.kx2", file.data(), int32_t(file.size()));
        ASSERT_GE(no, 0);
        EXPECT_EQ(jimakuTexOps.find("jimaku00"), no);
        const int hl[3] = {28, 128, 228};
        for (int i = 0; i < 3; i++) GlobalStageSetting.HighLightColor[i] = hl[i];
        jimakuTexOps.caption(no, 1);
        EXPECT_EQ(texProperty[kJimakuCaptionLeft].tolvtex_id, no);
        EXPECT_EQ(texProperty[kJimakuCaptionRight].tolvtex_id, no);
        frame();
        auto sx = [](int lx) { return lx * ScreenWidth / 640; };
        auto sy = [](int ly) { return ly * ScreenHeight / 224; };
        const Rgb background = drawPixel(4, 4);
        // Each half's grey times the tint 255 - highlight (227, 127, 27), over 128.
        struct Half {
            int x;
            Rgb want;
        } halves[] = {{64, {227, 127, 27}}, {320, {113, 63, 13}}};
        for (const Half& h : halves) {
            const Rgb& want = h.want;
            const int x0 = sx(h.x), x1 = sx(h.x + 256), y0 = sy(144), y1 = sy(144 + 48);
            for (int y : {y0 + 2, (y0 + y1) / 2, y1 - 3})
                for (int x : {x0 + 2, (x0 + x1) / 2, x1 - 3}) {
                    const Rgb c = drawPixel(x, y);
                    EXPECT_NEAR(c.r, want.r, 2) << h.x << ": " << x << "," << y << " " << c;
                    EXPECT_NEAR(c.g, want.g, 2) << h.x << ": " << x << "," << y << " " << c;
                    EXPECT_NEAR(c.b, want.b, 2) << h.x << ": " << x << "," << y << " " << c;
                }
            // Just outside, above and below.
            EXPECT_EQ(drawPixel((x0 + x1) / 2, y0 - 3), background);
            EXPECT_EQ(drawPixel((x0 + x1) / 2, y1 + 2), background);
        }
        EXPECT_EQ(drawPixel(sx(64) - 3, sy(160)), background);
        EXPECT_EQ(drawPixel(sx(576) + 2, sy(160)), background);
        // Not drawn: the items still get the number.
        jimakuTexOps.caption(-1, 0);
        EXPECT_EQ(texProperty[kJimakuCaptionLeft].tolvtex_id, -1);
        frame();
        EXPECT_EQ(drawPixel(sx(192), sy(160)), background);
    });
}

} // namespace
