// Texture registry, per-list allocators, KPX2 checks and texture animation.
#include "qr_config.hpp"
#include "render_fixture.hpp"
#include "src/debug/debug_print.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/sintable.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/dl.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "src/render/tex_anim.hpp"
#include "tools/kx2_write.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The length travels with the pointer, so the zero bytes inside a binary file don't cut it short.
// The result is the entry number, or -1 when the texture is refused.
int reg(const std::string& name, const std::string& file) {
    return tex_InitTexture(name.c_str(), file.data(), int32_t(file.size()));
}

// Each case starts with an empty table and the stage partition.
class TexTest : public RenderTest {
protected:
    // Shadows RenderTest::run, so each case here gets the reset before its body. A case that needs
    // common entries switches to partition 0 itself and then back to 1.
    void run(std::function<void()> f) {
        RenderTest::run([&] {
            texLists = 0;
            malloc_SetPartition(1);
            f();
        });
    }
};

// The name loses its directories and everything from the first dot on: "dir/sub/brick.a.kx2"
// becomes "brick" and ".hidden" becomes the empty name. Duplicates are judged on that short name,
// so "other/brick.kx2" clashes although its path differs, while the stored texture_path stays
// whole.
TEST_F(TexTest, NamesAreBaseNamesAndSecondRegistrationIsRefused) {
    run([] {
        const std::string f = kx2Write(kx2Pattern(KX2_RGB32, 16, 16, 1));
        EXPECT_EQ(reg("dir/sub/brick.a.kx2", f), 0);
        EXPECT_STREQ(tex_GetTextureName(0), "brick");
        EXPECT_STREQ(tex_GetTextureData(0)->texture_path, "dir/sub/brick.a.kx2");
        EXPECT_EQ(reg(".hidden", f), 1);
        EXPECT_STREQ(tex_GetTextureName(1), "");
        EXPECT_EQ(reg("other/brick.kx2", f), -1);
        EXPECT_EQ(reg("dir/sub/brick.a.kx2", f), -1);
        EXPECT_EQ(tex_GetTextureNum(), 2);
        EXPECT_EQ(tex_GetTextureNo("brick"), 0);
        EXPECT_EQ(tex_GetTextureNo("Brick"), -1);
        EXPECT_EQ(tex_FreeTexture(0), 0);
        // A second free of the same entry reports -1 rather than freeing again, and the name stops
        // being found from the first free on.
        EXPECT_EQ(tex_FreeTexture(0), -1);
        EXPECT_EQ(tex_GetTextureNo("brick"), -1);
        EXPECT_EQ(reg("brick", f), 0); // the freed entry is taken again
        // The count covers freed entries too, so freeing entry 0 and taking it again leaves it at
        // 2.
        EXPECT_EQ(tex_GetTextureNum(), 2);
    });
}

// Textures freed and registered again (the subtitles) take freed entries past the common run;
// a freed common entry stays free, and loaded textures keep their numbers.
TEST_F(TexTest, FreedEntriesPastTheCommonRunAreTakenAgain) {
    run([] {
        const std::string f = kx2Write(kx2Pattern(KX2_RGB16, 8, 8, 1));
        // Entries 0 and 1 are registered under partition 0 and form the common run; 2, 3 and 4
        // follow under partition 1. With 1 and 3 freed, "n0" takes 3, and "n1" passes over the
        // free entry 1 and is appended as 5.
        malloc_SetPartition(0);
        reg("c0", f), reg("c1", f);
        malloc_SetPartition(1);
        reg("s0", f), reg("s1", f), reg("s2", f);
        EXPECT_EQ(tex_FreeTexture(1), 0);
        EXPECT_EQ(tex_FreeTexture(3), 0);
        EXPECT_EQ(reg("n0", f), 3);
        EXPECT_EQ(reg("n1", f), 5);
        EXPECT_EQ(tex_GetTextureNo("s0"), 2);
        EXPECT_EQ(tex_GetTextureNo("s2"), 4);
        // Three times the table size in rounds: if each registration took a new entry, the list
        // would run full long before the loop ends.
        for (int i = 0; i < 3 * TEX_LIST_MAX; i++) {
            EXPECT_EQ(tex_FreeTexture(3), 0);
            ASSERT_EQ(reg("n0", f), 3) << i;
        }
        EXPECT_EQ(tex_GetTextureNum(), 6);
    });
}

// The list holds 199 textures; the file that would fill it is refused, and a freed name can
// not make room (entries are not reused).
TEST_F(TexTest, FullTextureListRefusesTheTexture) {
    run([] {
        const std::string f = kx2Write(kx2Pattern(KX2_RGB16, 8, 8, 1));
        // Accepted numbers run from 0 to TEX_LIST_MAX - 2. One more would bring the count to
        // TEX_LIST_MAX, so it is refused, and the refusal must leave neither a changed count nor a
        // findable name.
        for (int i = 0; i < TEX_LIST_MAX - 1; i++) ASSERT_EQ(reg("t" + std::to_string(i), f), i);
        EXPECT_EQ(reg("one_more", f), -1);
        EXPECT_EQ(tex_GetTextureNum(), TEX_LIST_MAX - 1);
        EXPECT_EQ(tex_GetTextureNo("one_more"), -1);
        EXPECT_EQ(tex_FreeTexture(5), 0);
        EXPECT_EQ(reg("one_more", f), 5); // the freed entry is taken again
    });
}

TEST_F(TexTest, InitKeepsTheLeadingCommonRun) {
    run([] {
        const std::string f = kx2Write(kx2Pattern(KX2_RGB16, 8, 8, 1));
        malloc_SetPartition(0);
        reg("c0", f), reg("c1", f);
        malloc_SetPartition(1);
        reg("s0", f);
        // Registered after the switch to partition 1 and behind "s0", so "c2" isn't part of the
        // leading run whatever its name suggests. tex_Init cuts the table back to entries 0 and 1.
        reg("c2", f);
        tex_Init();
        EXPECT_EQ(tex_GetTextureNum(), 2);
        EXPECT_EQ(tex_GetTextureNo("c2"), -1);
        EXPECT_EQ(tex_GetTextureNo("c1"), 1);
    });
}

// The result is the exponent of the smallest power of two that holds n: 3 needs 4, hence 2, and 64
// gives 6. Both 0 and 1 give 0, and sizes above 1024 have no answer and give -1.
TEST_F(TexTest, GetTWTH) {
    for (auto [n, want] : {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 2}, {64, 6}, {1024, 10}, {1025, -1}})
        EXPECT_EQ(tex_GetTWTH(n), want) << n;
}

// Blocks per format: never below the tiled footprint of the level.
TEST_F(TexTest, LevelSizeCoversTheTiledFootprint) {
    struct Case {
        uint8_t type;
        int w, h, psm, blocks;
    };
    // 64 x 64 pixels of 4 bytes are 16384 bytes in 64 blocks, so a block is 256 bytes. By bytes
    // alone 16 x 32 would need 8 blocks and the 4-bit picture also 8, but they take 12 and 32,
    // because the blocks a picture touches needn't be numbered without gaps.
    const Case cases[] = {
        {KX2_RGB32, 64, 64, PSM_CT32, 64}, {KX2_RGB24, 64, 64, PSM_CT24, 64}, // 24-bit: as 32-bit
        {KX2_RGB16, 64, 64, PSM_CT16, 64}, {KX2_IDTEX8, 64, 64, PSM_T8, 16},
        {KX2_IDTEX4, 64, 64, PSM_T4, 32},  {KX2_RGB32, 16, 32, PSM_CT32, 12}, // taller than wide
    };
    for (const Case& c : cases) {
        // A new run per case empties the table, so the name "t" can be registered as entry 0 each
        // time.
        run([&] {
            ASSERT_EQ(reg("t", kx2Write(kx2Pattern(c.type, c.w, c.h, 1))), 0);
            const VramMap& v = tex_GetTextureData(0)->image[0];
            uint32_t lo, hi;
            vramCountBlocks(uint32_t(c.psm), 0, uint32_t(v.tbw), uint32_t(c.w), uint32_t(c.h), &lo, &hi);
            EXPECT_EQ(v.size, c.blocks) << int(c.type) << " " << c.w << "x" << c.h;
            // Counted from block 0, hi is the highest block number touched. A size below hi + 1
            // would let the next allocation overlap the end of this picture.
            EXPECT_GE(v.size, int(hi) + 1);
        });
    }
}

// tex_TransTexture returns the bytes it sent, and 0 when the list already has the picture in this
// frame. Each list keeps its own upload, so DL_EFFECTS sends texture 0 again.
TEST_F(TexTest, UploadOncePerListAndFrameAndRegistersOnChange) {
    run([] {
        const std::string f = kx2Write(kx2Pattern(KX2_RGB32, 32, 32, 1));
        reg("a", f), reg("b", f);
        const int bytes = 32 * 32 * 4;
        EXPECT_EQ(tex_TransTexture(0, DL_NORMAL), bytes);
        // 32 x 32 x 4 = 4096 bytes, which is 16 blocks of 256.
        EXPECT_EQ(tex_GetVramFreeAddress(DL_NORMAL), kTexImageBase + 16);
        EXPECT_EQ(tex_TransTexture(0, DL_NORMAL), 0);
        EXPECT_EQ(tex_TransTexture(0, DL_EFFECTS), bytes);
        const int regs = texregs;
        EXPECT_EQ(tex_TransTexture(1, DL_NORMAL), bytes);
        EXPECT_EQ(tex_TransTexture(0, DL_NORMAL), 0);
        // Going to texture 1 and back to 0 counts two register changes, although the second call
        // sends no picture data.
        EXPECT_EQ(texregs, regs + 2);
        frame();
        // A new frame puts the list's allocator back at the base, so the earlier upload no longer
        // counts and the picture must be sent again.
        EXPECT_EQ(tex_GetVramFreeAddress(DL_NORMAL), kTexImageBase);
        EXPECT_EQ(tex_TransTexture(0, DL_NORMAL), bytes);
    });
}

TEST_F(TexTest, AllocatorStartsOverWhenTheAreaIsFull) {
    run([] {
        dl_SetDLPriority(DL_PARTICLE);
        // 5000 + 759 = 5759 blocks still fit. One more block makes 5760, which reaches the limit,
        // and reaching it counts as full.
        EXPECT_EQ(tex_AllocVramAuto(TEX_IMAGE, 5000), kTexImageBase);
        EXPECT_EQ(tex_AllocVramAuto(TEX_IMAGE, 759), kTexImageBase + 5000);
        // Would end exactly at 16000: starts over.
        EXPECT_EQ(tex_AllocVramAuto(TEX_IMAGE, 1), kTexImageBase);
        // Palettes have their own position, untouched by the image allocations above. The second
        // request would bring the total to 100 + 28 = 128, so it starts over at the base.
        EXPECT_EQ(tex_AllocVramAuto(TEX_CLUT, 100), kTexClutBase);
        EXPECT_EQ(tex_AllocVramAuto(TEX_CLUT, 28), kTexClutBase);
        // The kind must be TEX_IMAGE or TEX_CLUT here; 2 is neither and gets -1 instead of an
        // address.
        EXPECT_EQ(tex_AllocVramAuto(2, 1), -1);
        // Every other list still starts at the bottom.
        dl_SetDLPriority(DL_NORMAL);
        EXPECT_EQ(tex_AllocVramAuto(TEX_IMAGE, 4), kTexImageBase);
    });
}

TEST_F(TexTest, UploadedImageAndPaletteReadBackFromVideoMemory) {
    run([] {
        Kx2Picture p = kx2Pattern(KX2_IDTEX8, 16, 16, 1);
        p.clutPlain = true;
        reg("pal", kx2Write(p));
        tex_TransTexture(0, DL_NORMAL);
        frame();
        const TextureData& t = *tex_GetTextureData(0);
        // Each i serves twice: as a pixel position, x = i % 16 and y = i / 16, and as a palette
        // index. The values cover entries that stay put (0, 255) and entries that move (9, 17,
        // 200).
        for (int i : {0, 9, 17, 200, 255}) {
            EXPECT_EQ(
                vramRead(PSM_T8, uint32_t(t.image[0].tbp[DL_NORMAL]), 2, uint32_t(i % 16), uint32_t(i / 16)),
                p.levels[0][size_t(i)]);
            // Plain-order palettes are stored with 8..15 and 16..23 of every 32 exchanged.
            int s = (i & ~0x18) | ((i & 8) << 1) | ((i & 16) >> 1);
            // Index 9 is read from slot 17, 17 from slot 9 and 200 from slot 208. Only the lowest
            // byte of the entry is compared below.
            uint32_t c =
                vramRead(PSM_CT32, uint32_t(t.clut.tbp[DL_NORMAL]), 1, uint32_t(s % 16), uint32_t(s / 16));
            EXPECT_EQ(c & 255, p.clut[size_t(i) * 4]) << i;
        }
    });
}

TEST_F(TexTest, RegisterValuesFollowTheUserBlock) {
    run([] {
        Kx2Picture p = kx2Pattern(KX2_RGB32, 64, 64, 3);
        p.hasUser = true;
        p.user.texSampleMag = 0, p.user.texSampleMin = 4, p.user.mipK = -100, p.user.mipL = 2;
        p.user.texAlphaTest = 0, p.user.texAlphaFail = 3;
        ASSERT_EQ(reg("u", kx2Write(p)), 0);
        const TextureRegs& r = tex_GetTextureData(0)->registers;
        // Three levels make 2 the last level number, stored from bit 2 on. The filters sit at bits
        // 5 and 6, mipL at 19 and mipK at 32; -100 goes through int64_t first so that its sign
        // survives in the upper half.
        EXPECT_EQ(r.Tex1[0], uint64_t(2 * 4 | 0 << 5 | 4 << 6 | 2 << 19) | uint64_t(int64_t(-100)) << 32);
        EXPECT_EQ(r.Test[0], uint64_t(13 | 96 << 4 | 1 << 12 | 0x10000 | 0x40000));
        TextureData* t = tex_GetTextureData(0);
        tex_SetSamplingType(t, 1, 5);
        // r refers to the same entry, so it shows the change. The low byte is 8 + 32 + 64 = 104:
        // the level number is kept, and the 256 contained in 5 << 6 falls outside the comparison.
        EXPECT_EQ(r.Tex1[0] & 0xff, uint64_t(8 | 1 << 5 | 5 << 6) & 0xff);
    });
}

// Each malformed file is refused with a console line and registers nothing.
TEST_F(TexTest, BadFilesAreRefused) {
    const std::string good = kx2Write(kx2Pattern(KX2_IDTEX4, 16, 16, 2));
    // Works on a copy and overwrites bytes in place, so the file length stays right and only the
    // patched field is wrong. The patched range must lie within the file, as s[i++] has no bounds
    // check.
    auto patch = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::string s = good;
        size_t i = at;
        for (uint8_t b : bytes) s[i++] = char(b);
        return s;
    };
    Kx2Picture user = kx2Pattern(KX2_RGB32, 8, 8, 1);
    user.hasUser = true;
    std::string badUser = kx2Write(user);
    badUser[16 + 12] = char(48 + 32); // header size 48 + m + 32 with a user block
    // Multi-byte fields are little-endian: {0x01, 0x08} is a size of 2049 and {0, 1} a palette
    // count of 256. Offsets written as 16 + n count from the end of the first 16 bytes.
    const std::pair<const char*, std::string> cases[] = {
        {"bad id", patch(0, {'K', 'P', 'X', '3'})},
        {"image type 0", patch(16 + 19, {0})},
        {"image type 6", patch(16 + 19, {6})},
        {"eight levels", patch(16 + 17, {8})},
        {"no levels", patch(16 + 17, {0})},
        {"truncated", good.substr(0, good.size() - 1)},
        {"short header", good.substr(0, 40)},
        {"level block too small", patch(64 + 16, {4, 0, 0, 0})},
        {"image size too large", patch(16 + 20, {0x01, 0x08})},
        {"palette type 0", patch(16 + 18, {0})},
        {"palette count 256 for 4-bit", patch(16 + 14, {0, 1})},
        {"user block size", badUser},
    };
    for (auto& [what, file] : cases) {
        // The init-captures are needed because before C++20 a lambda can't capture structured
        // bindings directly.
        run([&, &file = file, &what = what] {
            EXPECT_EQ(reg("bad", file), -1) << what;
            EXPECT_EQ(tex_GetTextureNum(), 0) << what;
        });
    }
    // The unpatched file is accepted, which shows that the refusals of its variants come from the
    // changed bytes.
    run([&] { EXPECT_EQ(reg("good", good), 0); });
}

TEST_F(TexTest, YebTextWithoutRoomInTheHeaderIsImageData) {
    run([] {
        Kx2Picture p = kx2Pattern(KX2_RGB32, 8, 8, 1);
        // Copies the three letters and their terminating zero over the first pixel. That pixel
        // must not be taken for a user block.
        std::memcpy(p.levels[0].data(), "YEB", 4);
        ASSERT_EQ(reg("y", kx2Write(p)), 0);
        EXPECT_EQ(tex_GetTexExtData(0)->hasUserData, 0);
    });
}

// Registers a 16 x 16 picture under "anim", the name ScrollTable later passes to tex_SetUVScroll.
int withUser(const KX2_user_space& u, uint8_t type = KX2_RGB32) {
    Kx2Picture p = kx2Pattern(type, 16, 16, 1);
    p.hasUser = true;
    p.user = u;
    return reg("anim", kx2Write(p));
}

TEST_F(TexTest, ScrollTable) {
    struct Case {
        float speed, start;
        int32_t limit;
        float lim, after, speedAfter;
    };
    // Without a limit the offset wraps by 2: 0.9 + 0.25 = 1.15 becomes -0.85. With one, 0.1 + 0.25
    // = 0.35 passes 0.2, so the offset stops at 0.2 and the speed drops to 0. The last case stays
    // short of its limit and keeps its speed.
    const Case cases[] = {
        {0.25f, 0.9f, 0, 0.0f, 0.9f + 0.25f - 2.0f, 0.25f},
        {-0.25f, -0.9f, 0, 0.0f, -0.9f - 0.25f + 2.0f, -0.25f},
        {0.25f, 0.1f, 1, 0.2f, 0.2f, 0.0f},
        {-0.25f, 0.1f, 1, 0.0f, 0.0f, 0.0f},
        {0.1f, 0.0f, 1, 0.5f, 0.1f, 0.1f},
    };
    for (const Case& c : cases) {
        run([&] {
            // The offsets below do advance with this set to 1.
            systemStatus.GAME_PAUSE = 1;
            KX2_user_space u = kx2DefaultUser();
            u.texScrollU = 1.0f;
            ASSERT_EQ(withUser(u), 0);
            // The V start, speed and limit are zero, so only U moves. The speed given here
            // replaces the 1.0 from the file, as the check of texScrollU shows.
            tex_SetUVScroll("anim", c.start, 0.0f, c.speed, 0.0f, c.lim, 0.0f, float(c.limit));
            tex_textureAnimation();
            EXPECT_FLOAT_EQ(tex_GetTextureData(0)->uvoffset.uoffset, c.after) << c.speed << " " << c.start;
            EXPECT_FLOAT_EQ(tex_GetTexExtData(0)->userData.texScrollU, c.speedAfter);
        });
    }
}

TEST_F(TexTest, WaveHasAPeriodOfTwoSecondsAtEitherRate) {
    for (int vsync : {0, 1}) {
        run([&] {
            systemStatus.GAME_PAUSE = 1;
            systemStatus.VSYNC_TIMING = vsync;
            // Animation steps per second: 60 or 50, divided by FRAME_STEP. Half a turn takes f
            // steps, so step 2 * f completes the period.
            const int f = (60 - 10 * vsync) / systemStatus.FRAME_STEP;
            KX2_user_space u = kx2DefaultUser();
            u.texScrollU = 1.0f, u.texWaveAmpU = 0.5f;
            ASSERT_EQ(withUser(u), 0);
            for (int n = 0; n <= 2 * f; n++) {
                tex_textureAnimation();
                const float theta = 3.14159265f * float(n) / float(f);
                // A full turn is 65536 units, 2 pi x 10430.378. Passing through uint16_t wraps the
                // angle, so the second half of the turn becomes negative int16_t values.
                const int16_t a = int16_t(uint16_t(int32_t(theta * 10430.378f)));
                EXPECT_FLOAT_EQ(tex_GetTextureData(0)->uvoffset.uoffset, 0.5f * GetTableSin(a)) << n;
            }
            EXPECT_NEAR(tex_GetTextureData(0)->uvoffset.uoffset, 0.0f, 1e-3f);
        });
    }
}

// Palette scroll of 4..7, step 1, speed 4: the target rotates every 4 frames, the live palette
// fades a quarter of the way per frame.
TEST_F(TexTest, PaletteScrollTable) {
    uint32_t live[16], s[16], d[16];
    for (int i = 0; i < 16; i++) live[i] = s[i] = d[i] = uint32_t(i * 16) * 0x01010101u;
    KX2_user_space us{};
    us.clutScrollBegin = 4, us.clutScrollEnd = 7, us.clutScrollSpeed = 4, us.clutScrollStep = 1;
    for (int cntr = 0; cntr < 8; cntr++) {
        tex_scrollClut(live, s, d, 2, 16, &us, cntr);
        // For cntr 5 and entry 4, rot is 2 and p is 1: the colour goes from entry 5 (80) towards
        // entry 6 (96) and stands at 80 + 16 / 4 = 84. Entry 7 wraps: at cntr 1 it goes from 112
        // towards entry 4's 64 and stands at 100.
        const int rot = cntr / 4 + 1, p = cntr % 4;
        for (int i = 4; i <= 7; i++) {
            const int to = 4 + (i - 4 + rot) % 4, from = 4 + (i - 4 + rot - 1) % 4;
            const int byte = from * 16 + ((to * 16 - from * 16) * p) / 4;
            EXPECT_EQ(live[i], uint32_t(byte) * 0x01010101u) << cntr << " " << i;
        }
        // The neighbours of the range, 3 and 8, keep 3 x 16 = 48 and 8 x 16 = 128.
        EXPECT_EQ(live[3], 48u * 0x01010101u);
        EXPECT_EQ(live[8], 128u * 0x01010101u);
    }
}

TEST_F(TexTest, PaletteScrollRangeAndEntryRules) {
    uint32_t live[256], s[256], d[256];
    for (int i = 0; i < 256; i++) live[i] = s[i] = d[i] = uint32_t(i);
    KX2_user_space us{};
    us.clutScrollSpeed = 1, us.clutScrollStep = 1;
    // 16 colours: index 16 is outside; 15 scrolls.
    us.clutScrollBegin = 14, us.clutScrollEnd = 16;
    // An end outside the palette cancels the whole scroll, so even entry 14, which is inside,
    // keeps its value.
    tex_scrollClut(live, s, d, 2, 16, &us, 0);
    EXPECT_EQ(live[14], 14u);
    us.clutScrollEnd = 15;
    // At speed 1 there is no fade: the two entries change places in a single call.
    tex_scrollClut(live, s, d, 2, 16, &us, 0);
    EXPECT_EQ(live[14], 15u);
    EXPECT_EQ(live[15], 14u);
    // 256 colours: indices 8..15 live at slots 16..23.
    for (int i = 0; i < 256; i++) live[i] = s[i] = d[i] = uint32_t(i);
    us.clutScrollBegin = 8, us.clutScrollEnd = 9;
    // Begin and end are palette indices, not slots. Indices 8 and 9 exchange slots 16 and 17,
    // while slot 8 stays as it was.
    tex_scrollClut(live, s, d, 2, 256, &us, 0);
    EXPECT_EQ(live[16], 17u);
    EXPECT_EQ(live[17], 16u);
    EXPECT_EQ(live[8], 8u);
    // 16-bit entries never move.
    for (int i = 0; i < 256; i++) live[i] = s[i] = d[i] = uint32_t(i);
    tex_scrollClut(live, s, d, 4, 256, &us, 0);
    EXPECT_EQ(live[16], 16u);
}

TEST_F(TexTest, AnimationScrollsTheUploadedPalette) {
    run([] {
        systemStatus.GAME_PAUSE = 1;
        KX2_user_space u = kx2DefaultUser();
        u.clutScrollBegin = 0, u.clutScrollEnd = 1, u.clutScrollSpeed = 1, u.clutScrollStep = 1;
        ASSERT_EQ(withUser(u, KX2_IDTEX4), 0);
        const uint32_t* live = reinterpret_cast<const uint32_t*>(tex_GetTextureData(0)->clut.address + 32);
        // The palette is changed in place, so both colours must be saved before the animation
        // step.
        const uint32_t c0 = live[0], c1 = live[1];
        tex_textureAnimation();
        EXPECT_EQ(live[0], c1);
        EXPECT_EQ(live[1], c0);
    });
}

} // namespace
