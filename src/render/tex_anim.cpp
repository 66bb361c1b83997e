/*
 * Advances texture scrolling, waving and palette cycling by one step per call of
 * tex_textureAnimation, which tex_ResetVram makes while the game is not paused. The state lives in
 * the texture record: offsets go to the uvoffset packet and blended colours straight into the
 * palette's upload packet, so they take effect when those packets are next sent. Palette cycling
 * keeps two copies, cluts for the colours being left and clutd for those being approached.
 * Textures without a user block are left alone.
 */
#include "src/render/tex_anim.hpp"
#include "src/render/tex_kx2_local.hpp"

#include "qr_config.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/sintable.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Stored slot of palette index i: 256-entry palettes exchange 8..15 and 16..23 in every 32.
int slot(int i, int csize) {
    // The exchange is its own inverse: 9 gives 17 and 17 gives 9.
    return csize == 16 ? i : (i & ~0x18) | ((i & 8) << 1) | ((i & 16) >> 1);
}

// The angle has 65536 units per turn, and at speed 1 half a turn takes f counts. The fmod keeps
// the value within range of the integer cast.
int16_t waveAngle(float speed, uint16_t counter, int f) {
    const float theta = 3.14159265f * speed * float(counter) / float(f);
    const float a = theta * 10430.378f;
    if (!std::isfinite(a)) return 0;
    return int16_t(uint16_t(int32_t(std::fmod(a, 65536.0f))));
}

// With an amplitude the offset depends on the counter alone and the limit is ignored. Otherwise
// speed is added and the offset wraps, 1.25 becoming -0.75. Reaching the limit zeroes speed, a
// reference into the user block, so the motion stays stopped until a new speed is stored there.
void axis(float& ofs, float& speed, float amp, float lim, int32_t limit, uint16_t counter, int f) {
    if (amp != 0.0f) {
        ofs = amp * GetTableSin(waveAngle(speed, counter, f));
        return;
    }
    ofs += speed;
    if (speed > 0.0f) {
        if (ofs > 1.0f) ofs -= 2.0f;
        if (limit && ofs > lim) ofs = lim, speed = 0.0f;
    } else {
        if (ofs < -1.0f) ofs += 2.0f;
        if (limit && ofs < lim) ofs = lim, speed = 0.0f;
    }
}

uint32_t* livePalette(TextureData& t) {
    return t.clut.address ? reinterpret_cast<uint32_t*>(t.clut.address + 32) : nullptr;
}

} // namespace

int tex_ClutEntries(int texno) {
    const TextureData& t = texList[texno].texdat;
    const KX2_pic_head& p = t.KX2Header;
    if (!t.clut.address || (p.gmode_i != KX2_IDTEX4 && p.gmode_i != KX2_IDTEX8)) return 0;
    const bool four = p.gmode_i == KX2_IDTEX4;
    const int64_t packet =
        kx2_TransferQwords(kx2_tr_tbl[p.gmode_c & 63].i_tr_mode, four ? 8 : 16, four ? 2 : 16) * 16;
    // The smaller of file palette and packet data counts, so that neither copying nor scrolling
    // runs past the packet's data.
    const int64_t bytes = p.byte_of_clut < packet ? p.byte_of_clut : packet;
    return int(bytes / 4);
}

void tex_scrollClut(uint32_t* cluto, uint32_t* cluts, uint32_t* clutd, int dv, int csize,
                    const KX2_user_space* us, int cntr, const char* name) {
    if (dv != 2 || !cluto || !cluts || !clutd) return;
    const uint32_t begin = us->clutScrollBegin, end = us->clutScrollEnd;
    if (begin >= uint32_t(csize) || end >= uint32_t(csize)) {
        if constexpr (kLater)
            std::printf("illegal user space data [%s] Clut Scroll (color:%d start:%d end:%d)\n", name, csize,
                        int(begin), int(end));
        else
            std::printf("illegal user space data(Clut Scroll) (color:%d start:%d end:%d)\n", csize,
                        int(begin), int(end));
        return;
    }
    const int lo = int(begin < end ? begin : end), hi = int(end), n = hi - lo + 1;
    const int64_t s = std::llabs(int64_t(us->clutScrollSpeed));
    if (s == 0) return;
    const int64_t c = cntr;
    // At multiples of s the old target becomes the start and is rotated to form the new target.
    // The copy into cluts must finish first, because the second loop reads it at other positions.
    // Over indices 4 to 7 with shift 1, index 7 takes the colour of 4.
    if (c % s == 0) {
        int shift = int(std::llabs(int64_t(us->clutScrollStep)) % n);
        if (us->clutScrollSpeed < 0) shift = -shift;
        if (us->clutScrollStep < 0) shift = -shift;
        for (int i = lo; i <= hi; i++) cluts[slot(i, csize)] = clutd[slot(i, csize)];
        for (int i = lo; i <= hi; i++) {
            int j = i + shift;
            if (j > hi) j -= n;
            if (j < lo) j += n;
            clutd[slot(i, csize)] = cluts[slot(j, csize)];
        }
    }
    const int64_t p = c % s;
    for (int i = lo; i <= hi; i++) {
        const int k = slot(i, csize);
        // At s = 1 the fraction p is 0, so blending would show cluts, one step behind.
        if (s == 1) {
            cluto[k] = clutd[k];
            continue;
        }
        uint32_t v = 0;
        for (int b = 0; b < 32; b += 8) {
            const int64_t from = (cluts[k] >> b) & 255, to = (clutd[k] >> b) & 255;
            // Channels blend separately: from 100 to 200 with p = 1 and s = 4 gives 125.
            v |= uint32_t(from + (to - from) * p / s) << b;
        }
        cluto[k] = v;
    }
}

void tex_textureAnimation() {
    const int step = systemStatus.FRAME_STEP > 0 ? systemStatus.FRAME_STEP : 1;
    int f = (60 - 10 * systemStatus.VSYNC_TIMING) / step;
    if (f <= 0) f = 1;
    for (int i = 0; i < texLists; i++) {
        TextureList& e = texList[i];
        TextureData& t = e.texdat;
        TexExtData& x = t.texExtData;
        if (!e.useFlag || !x.hasUserData) continue;
        KX2_user_space& u = x.userData;
        axis(t.uvoffset.uoffset, u.texScrollU, u.texWaveAmpU, x.ulimit, x.limit, x.waveCounter, f);
        axis(t.uvoffset.voffset, u.texScrollV, u.texWaveAmpV, x.vlimit, x.limit, x.waveCounter, f);
        x.waveCounter++;
        if (u.clutScrollSpeed != 0 && u.clutScrollStep != 0 && u.clutScrollBegin != u.clutScrollEnd)
            tex_scrollClut(livePalette(t), x.cluts, x.clutd, kx2_tr_tbl[t.KX2Header.gmode_c & 63].i_tr_div,
                           tex_ClutEntries(i), &u, x.clutCounter, t.texture_name);
        x.clutCounter++;
    }
}

void tex_SetUVScroll(const char* tex, float uofst, float vofst, float uspd, float vspd, float ulmt,
                     float vlmt, float limit) {
    const int no = tex_GetTextureNo(tex);
    if (no < 0) return;
    TextureData& t = texList[no].texdat;
    TexExtData& x = t.texExtData;
    if (!x.hasUserData) return;
    t.uvoffset.uoffset = uofst, t.uvoffset.voffset = vofst;
    x.userData.texScrollU = uspd, x.userData.texScrollV = vspd;
    x.ulimit = ulmt, x.vlimit = vlmt;
    x.limit = std::isfinite(limit) ? int32_t(limit) : 0;
    x.waveCounter = 0;
}

// Passing -1 scrolls with counter 0 and leaves clutCounter alone; since 0 is a multiple of the
// speed, such a call rotates the palette by one clutScrollStep.
void tex_SetClutAnimation(int texno, int sw) {
    if (texno < 0 || texno >= texLists) return;
    TextureData& t = texList[texno].texdat;
    TexExtData& x = t.texExtData;
    if (!x.hasUserData) return;
    if (sw != -1) x.clutCounter = uint16_t(sw);
    tex_scrollClut(livePalette(t), x.cluts, x.clutd, kx2_tr_tbl[t.KX2Header.gmode_c & 63].i_tr_div,
                   tex_ClutEntries(texno), &x.userData, sw == -1 ? 0 : sw, t.texture_name);
}
