/*
 * Builds rasteriser packets in the shared PacketBuffer and queues them for drawing.
 * tqx_StartPacketPri or its Path1 twin writes a two-quadword header, each later state or drawing
 * call appends register writes through tqx_SetRzReg, and the end call counts them, fills in the
 * header and queues the packet. Calls made while no packet is open add nothing. Flat shapes are
 * placed in 1/16 pixels around a centre point, while the strip and polygon calls that take floats
 * go through the current matrix. The open flag and strip flags are global, so one packet and one
 * strip are built at a time.
 */
#include "src/render/tqx.hpp"

#include "platform/rast.hpp"
#include "platform/vu1.hpp"
#include "qr_config.hpp"
#include "src/ios/ios_message.hpp"
#include "src/math/matrix.hpp"
#include "src/render/dl.hpp"
#include "src/render/dl_local.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/rzb_view_local.hpp"

#include <cstdio>
#include <cstring>
#include <initializer_list>

// Set by the two Pri start calls and cleared by the end calls; while it is 0, tqx_SetRzReg drops
// every write.
static int32_t pacOpen;
static int32_t writeFlag[2];
static int32_t writeFlagPtr;

// first, second, factor, addend: 0 source, 1 destination, 2 zero / fixed alpha
const int32_t Alpha[SEMI_COUNT][4] = {
    {0, 2, 2, 1}, {2, 0, 2, 1}, {0, 1, 2, 1}, {1, 2, 2, 0}, {0, 1, 0, 1}, {0, 2, 0, 1},
    {2, 0, 0, 1}, {0, 1, 0, 1}, {0, 2, 1, 1}, {2, 0, 1, 1}, {0, 1, 1, 1}, {1, 2, 0, 1},
};

namespace {

// 2048 pixels in 1/16 units. The drawing offset is 2048 less half the screen size, so a coordinate
// of 0 plus this lands in the middle of the screen.
constexpr uint32_t kCentre = 32768;
constexpr uint32_t kPath1MaxQw = 256; // one unpack code carries at most 256 quadwords

void put32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
void put64(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, 8);
}

void writeHeader() {
    BufferStruct& b = PacketBuffer;
    // Quadword 0 keeps its first 8 bytes zero here, then holds a flush code and, at byte 12, the
    // word endPacket fills. Quadword 1 is the rasteriser tag; its low half also waits for
    // endPacket, since the count is not known yet.
    uint8_t* q = dpk_Reserve(2);
    if (!q) return;
    std::memset(q, 0, 32);
    put32(q + 8, vu1ifCode(VU1IF_FLUSH, 0, 0));
    put64(q + 24, 0xe); // one register a loop, address+data
    b.head = b.dma = q;
    b.kru = q + 12;
    b.tqx = q + 16;
}

// An earlier unfinished packet is dropped in favour of the new one when kLater is set; otherwise
// it stays open and the new one is refused. The priority changes only once the open is accepted.
bool openPacket(int pri) {
    if (pacOpen) {
        if constexpr (kLater) {
            pacOpen = 0; // the open packet is left uncalled
        } else {
            std::printf("tqx already open %d\n", frame_count);
            return false;
        }
    }
    dl_SetDLPriority(pri);
    return true;
}

void endPacket(bool path1) {
    BufferStruct& b = PacketBuffer;
    if (!pacOpen) {
        if constexpr (!kLater) std::printf("tqx not open %d\n", frame_count);
        return;
    }
    pacOpen = 0;
    if (!b.dma || !b.kru || !b.tqx || dpk_OverflowQwords()) {
        if constexpr (!kLater) std::printf("d:%p v:%p g:%p\n", (void*)b.dma, (void*)b.kru, (void*)b.tqx);
        b.dma = b.kru = b.tqx = nullptr;
        return;
    }
    // The tag quadword itself is not counted: after five register writes, ptr is 6 quadwords past
    // the start of the tag, so regs is 5 and qwc 6.
    uint32_t regs = uint32_t((b.ptr - b.tqx) / 16) - 1;
    put64(b.tqx, uint64_t(regs) | 1ull << 15 | 1ull << 60);
    uint32_t qwc = regs + 1; // rasteriser tag and its data
    if (path1 && qwc > kPath1MaxQw) {
        std::printf("tqx packet of %u quadwords sent direct\n", qwc);
        path1 = false;
    }
    if (path1) {
        // The count field has 8 bits, and 256 is stored as 0, which stands for 256. Larger packets
        // were switched to direct above.
        put32(b.kru, 0x6c008000u | (qwc & 0xff) << 16);
        // Reserved after regs was taken from ptr, so this closing quadword stays out of the count.
        uint8_t* codes = dpk_Reserve(1);
        if (!codes) {
            b.dma = b.kru = b.tqx = nullptr;
            return;
        }
        std::memset(codes, 0, 16);
        put32(codes, vu1ifCode(VU1IF_MSCALF, 0, 0));
    } else {
        put32(b.kru, vu1ifCode(VU1IF_DIRECT, 0, qwc));
    }
    dpk_CallPacket(b.dma);
    b.dma = b.kru = b.tqx = nullptr;
}

void reg(uint32_t r, uint64_t data) {
    tqx_SetRzReg(r, data);
}

uint64_t rgbaq(RGBA c) {
    return rastRGBAQ(c.r, c.g, c.b, c.a, 1.0f);
}

uint32_t offX() {
    return uint32_t(int32_t(center_X) * 16);
}
uint32_t offY() {
    return uint32_t(int32_t(center_Y) * 16);
}

// A nonzero a sets bit 0x40, the same bit that the strips set from semitransf. Colour is written
// before position, because the position write is what emits the vertex.
void point(const int32_t xy[2], uint32_t z, RGBA c, int a, uint32_t ox, uint32_t oy) {
    reg(RAST_PRIM, 0x100 | (a ? 0x40 : 0));
    reg(RAST_RGBAQ, rgbaq(c));
    reg(RAST_XYZ2, rastXYZ(uint32_t(xy[0]) + ox, uint32_t(xy[1]) + oy, z));
}

void line(const int32_t p0[2], const int32_t p1[2], uint32_t z0, uint32_t z1, RGBA c, int a, uint32_t ox,
          uint32_t oy) {
    reg(RAST_PRIM, 10 | (a ? 0x40 : 0));
    reg(RAST_RGBAQ, rgbaq(c));
    reg(RAST_XYZ2, rastXYZ(uint32_t(p0[0]) + ox, uint32_t(p0[1]) + oy, z0));
    reg(RAST_XYZ2, rastXYZ(uint32_t(p1[0]) + ox, uint32_t(p1[1]) + oy, z1));
}

void spriteFlat(int x, int y, int w, int h, uint32_t z, RGBA c, int a, uint32_t ox, uint32_t oy) {
    reg(RAST_PRIM, 0x406 | (a ? 0x40 : 0));
    reg(RAST_RGBAQ, rgbaq(c));
    reg(RAST_XYZ2, rastXYZ(uint32_t(x) + ox, uint32_t(y) + oy, z));
    reg(RAST_XYZ2, rastXYZ(uint32_t(x + w) + ox, uint32_t(y + h) + oy, z));
}

void spriteTex(int x, int y, int w, int h, uint32_t z, const RECT* uv, RGBA c, int a, uint32_t ox,
               uint32_t oy) {
    reg(RAST_PRIM, 0x116 | (a ? 0x40 : 0));
    reg(RAST_RGBAQ, rgbaq(c));
    reg(RAST_UV, rastUV(uint32_t(uv->x), uint32_t(uv->y)));
    reg(RAST_XYZ2, rastXYZ(uint32_t(x) + ox, uint32_t(y) + oy, z));
    reg(RAST_UV, rastUV(uint32_t(uv->x + uv->w), uint32_t(uv->y + uv->h)));
    reg(RAST_XYZ2, rastXYZ(uint32_t(x + w) + ox, uint32_t(y + h) + oy, z));
}

int scaleX(int v) {
    return v * ScreenWidth / 640;
}
int scaleY(int v) {
    return v * ScreenHeight / 224;
}

void sprite(const RECT& s, uint32_t z, const RECT* uv, RGBA c, int a, bool offset) {
    uint32_t ox = offset ? offX() : kCentre, oy = offset ? offY() : kCentre;
    if (uv)
        spriteTex(s.x, s.y, s.w, s.h, z, uv, c, a, ox, oy);
    else
        spriteFlat(s.x, s.y, s.w, s.h, z, c, a, ox, oy);
}

// Layout pixels (whole, or 1/16 when sensitive) to 1/16 screen pixels.
RECT scaleRect(const RECT* r, int unit) {
    // Scaling runs before unit is applied, so whole layout pixels snap to whole screen pixels. At
    // ScreenWidth 512, x = 3 gives 2 * 16 = 32, while the sensitive form passes 48 with unit 1 and
    // keeps 38.
    return RECT{scaleX(r->x) * unit, scaleY(r->y) * unit, scaleX(r->w) * unit, scaleY(r->h) * unit};
}

RECT texRect(const RECT* uv, int unit) {
    return RECT{uv->x * unit, uv->y * unit, uv->w * unit, uv->h * unit};
}

void project(const float v[4], int32_t out[4]) {
    alignas(16) quvZoq0FVECTOR in = {v[0], v[1], v[2], v[3]}, r;
    _ApplyCurrentMatrix(r, in);
    float w = r[3];
    if (w == 0.0f) {
        // No finite projection: outside the screen rule.
        out[0] = out[1] = -1, out[2] = -1, out[3] = 0;
        return;
    }
    // The divide gives pixels, then 1/16 units. The strips add no centre afterwards, so the
    // current matrix must already place the result in rasteriser coordinates.
    out[0] = int32_t(r[0] / w * 16.0f);
    out[1] = int32_t(r[1] / w * 16.0f);
    out[2] = int32_t(r[2] / w * 16.0f);
    out[3] = 0;
}

// A triangle ends at each vertex, so it is drawn only if this vertex and the two before it are on
// screen. XYZ3 adds the vertex without drawing: if vertex 3 is off screen, vertices 3, 4 and 5
// draw nothing and 6 draws again.
void stripVertex(const int32_t v[4]) {
    bool in = _IsInScreen(v);
    uint32_t r = (in && writeFlag[0] && writeFlag[1]) ? RAST_XYZ2 : RAST_XYZ3;
    reg(r, rastXYZ(uint32_t(v[0]), uint32_t(v[1]), uint32_t(v[2])));
    writeFlag[writeFlagPtr] = in;
    writeFlagPtr ^= 1;
}

// Cleared flags make the first two vertices go out as XYZ3 and keep the end of the previous strip
// from counting. semitransf must be 0 or 1, since other values would spill into neighbouring bits.
void stripStart(uint32_t prim, int semitransf) {
    writeFlag[0] = writeFlag[1] = 0;
    writeFlagPtr = 0;
    reg(RAST_PRIM, prim | uint32_t(semitransf) * 64);
}

} // namespace

void tqx_Init() {
    pacOpen = 0;
}

int tqx_CheckOpen() {
    return pacOpen;
}

void tqx_StartPacket() {
    writeHeader();
}

// The header is the same for both paths; the end call decides which one is used.
void tqx_StartPacketPath1() {
    writeHeader();
}

void tqx_StartPacketPri(int pri) {
    if (!openPacket(pri)) return;
    tqx_StartPacket();
    pacOpen = 1;
}

void tqx_StartPacketPriPath1(int pri) {
    if (!openPacket(pri)) return;
    tqx_StartPacketPath1();
    pacOpen = 1;
}

void tqx_EndPacket() {
    endPacket(false);
}

void tqx_EndPacketPath1() {
    endPacket(true);
}

void tqx_SetRzReg(uint64_t rzreg, uint64_t data) {
    if (!pacOpen) {
        if constexpr (!kLater) std::printf("tqx not open\n");
        return;
    }
    // Data goes in the low half and the register address in the high half, as the header's
    // address+data tag expects. When no space is left the write is dropped.
    uint8_t* q = dpk_Reserve(1);
    if (!q) return;
    put64(q, data);
    put64(q + 8, rzreg);
}

// An unknown mode falls back to 0. The four selectors are packed two bits each: mode 4 is {0, 1,
// 0, 1}, giving 1 << 2 | 1 << 6 = 0x44, with afix in the upper 32 bits. pabe is inverted: 0 writes
// 1.
void tqx_SetAlpha(int pabe, int ap, int afix) {
    if (ap < 0 || ap >= SEMI_COUNT) ap = 0;
    const int32_t* s = Alpha[ap];
    reg(RAST_PABE, pabe == 0 ? 1 : 0);
    reg(RAST_ALPHA_1, uint64_t(s[0]) | uint64_t(s[1]) << 2 | uint64_t(s[2]) << 4 | uint64_t(s[3]) << 6 |
                          uint64_t(uint32_t(afix)) << 32);
}

void tqx_SetZTest(int sw) {
    reg(RAST_TEST_1, sw ? 0x50000 : 0x30000);
}

void tqx_SetZWrite(int sw) {
    reg(RAST_ZBUF_1, sw ? 0x300000c0ull : 0x1300000c0ull);
}

void tqx_SetHalfOffset(int sw, int odev) {
    uint32_t half = (!kLater && sw && odev) ? 8 : 0;
    reg(RAST_XYOFFSET_1,
        rastXYOFFSET(uint32_t(2048 - ScreenWidth / 2) * 16, uint32_t(2048 - ScreenHeight / 2) * 16 + half));
}

void tqx_SetDrawEnviroment(uint32_t tbp, uint32_t psm, int w, int h, int hoFlag, int clear) {
    uint32_t ox = uint32_t(2048 - w / 2) * 16, oy = uint32_t(2048 - h / 2) * 16;
    uint32_t half = (!kLater && hoFlag && odd_even == 1) ? 8 : 0;
    reg(RAST_FRAME_1, uint64_t(tbp / 32) | uint64_t(uint32_t(w) / 64 & 63) << 16 | uint64_t(psm & 15) << 24);
    reg(RAST_SCISSOR_1, rastSCISSOR(0, uint32_t(w - 1), 0, uint32_t(h - 1)));
    if (clear) {
        // The clear sprite is placed with the new offset so that it covers the whole buffer.
        reg(RAST_XYOFFSET_1, rastXYOFFSET(ox, oy));
        // The test is switched to its off value so that no stored depth can reject the clear
        // sprite, then left on for the drawing that follows.
        reg(RAST_TEST_1, 0x30000);
        reg(RAST_PRIM, RAST_SPRITE);
        reg(RAST_RGBAQ, rastRGBAQ(0, 0, 0, 0, 1.0f));
        reg(RAST_XYZ2, rastXYZ(ox, oy, 0));
        reg(RAST_XYZ2, rastXYZ(ox + uint32_t(w) * 16, oy + uint32_t(h) * 16, 0));
        reg(RAST_TEST_1, 0x50000);
    }
    reg(RAST_XYOFFSET_1, rastXYOFFSET(ox, oy + half));
}

void tqx_MoveImage(uint32_t sbp, uint32_t sbw, uint32_t spsm, const RECT* srect, uint32_t dbp, uint32_t dbw,
                   int x, int y) {
    // The same format is given for source and destination. The direction register must come last,
    // because writing it starts the copy.
    reg(RAST_BITBLTBUF, uint64_t(sbp) | uint64_t(sbw) << 16 | uint64_t(spsm) << 24 | uint64_t(dbp) << 32 |
                            uint64_t(dbw) << 48 | uint64_t(spsm) << 56);
    reg(RAST_TRXPOS, uint64_t(uint32_t(srect->x)) | uint64_t(uint32_t(srect->y)) << 16 |
                         uint64_t(uint32_t(x)) << 32 | uint64_t(uint32_t(y)) << 48);
    reg(RAST_TRXREG, uint64_t(uint32_t(srect->w)) | uint64_t(uint32_t(srect->h)) << 32);
    reg(RAST_TRXDIR, 2);
}

void tqx_MakePoint2D(const int32_t xy[2], uint32_t z, RGBA c, int a) {
    point(xy, z, c, a, kCentre, kCentre);
}
void tqx_MakePoint2DOffset(const int32_t xy[2], uint32_t z, RGBA c, int a) {
    point(xy, z, c, a, offX(), offY());
}
void tqx_MakeLine2D(const int32_t xy0[2], const int32_t xy1[2], uint32_t z0, uint32_t z1, RGBA c, int a) {
    line(xy0, xy1, z0, z1, c, a, kCentre, kCentre);
}
void tqx_MakeLine2DOffset(const int32_t xy0[2], const int32_t xy1[2], uint32_t z0, uint32_t z1, RGBA c,
                          int a) {
    line(xy0, xy1, z0, z1, c, a, offX(), offY());
}
void tqx_MakeSpriteNoTexture(int x, int y, int w, int h, uint32_t z, RGBA c, int a) {
    spriteFlat(x, y, w, h, z, c, a, kCentre, kCentre);
}
void tqx_MakeSpriteNoTextureOffset(int x, int y, int w, int h, uint32_t z, RGBA c, int a) {
    spriteFlat(x, y, w, h, z, c, a, offX(), offY());
}
void tqx_MakeSprite(int x, int y, int w, int h, uint32_t z, const RECT* uv, RGBA c, int a) {
    spriteTex(x, y, w, h, z, uv, c, a, kCentre, kCentre);
}
void tqx_MakeSpriteOffset(int x, int y, int w, int h, uint32_t z, const RECT* uv, RGBA c, int a) {
    spriteTex(x, y, w, h, z, uv, c, a, offX(), offY());
}

// The corners must come as top left, bottom left, top right, bottom right to match the UV order.
// The first two only load the strip; the third and fourth each draw a triangle.
void tqx_MakeSpriteWithStrip(const int32_t pos[4][2], uint32_t z, const RECT* uv, RGBA c, int a) {
    reg(RAST_PRIM, 0x114 | (a ? 0x40 : 0));
    reg(RAST_RGBAQ, rgbaq(c));
    const uint32_t us[4] = {uint32_t(uv->x), uint32_t(uv->x), uint32_t(uv->x + uv->w),
                            uint32_t(uv->x + uv->w)};
    const uint32_t vs[4] = {uint32_t(uv->y), uint32_t(uv->y + uv->h), uint32_t(uv->y),
                            uint32_t(uv->y + uv->h)};
    for (int i = 0; i < 4; i++) {
        reg(RAST_UV, rastUV(us[i], vs[i]));
        reg(i < 2 ? RAST_XYZ3 : RAST_XYZ2,
            rastXYZ(uint32_t(pos[i][0]) + kCentre, uint32_t(pos[i][1]) + kCentre, z));
    }
}

void tqx_Point(const int32_t xy[2], uint32_t z, RGBA c, int a) {
    const int32_t s[2] = {scaleX(xy[0]), scaleY(xy[1])};
    tqx_MakePoint2D(s, z, c, a);
}
void tqx_PointOffset(const int32_t xy[2], uint32_t z, RGBA c, int a) {
    const int32_t s[2] = {scaleX(xy[0]), scaleY(xy[1])};
    tqx_MakePoint2DOffset(s, z, c, a);
}
void tqx_Line(const int32_t xy0[2], const int32_t xy1[2], uint32_t z0, uint32_t z1, RGBA c, int a) {
    const int32_t p0[2] = {scaleX(xy0[0]) * 16, scaleY(xy0[1]) * 16},
                  p1[2] = {scaleX(xy1[0]) * 16, scaleY(xy1[1]) * 16};
    tqx_MakeLine2D(p0, p1, z0, z1, c, a);
}
void tqx_LineOffset(const int32_t xy0[2], const int32_t xy1[2], uint32_t z0, uint32_t z1, RGBA c, int a) {
    const int32_t p0[2] = {scaleX(xy0[0]) * 16, scaleY(xy0[1]) * 16},
                  p1[2] = {scaleX(xy1[0]) * 16, scaleY(xy1[1]) * 16};
    tqx_MakeLine2DOffset(p0, p1, z0, z1, c, a);
}

// uv is in whole texels and may be null for an untextured sprite; t keeps the scaled copy alive
// until the sprite is written.
void tqx_Sprite(const RECT* spr, uint32_t z, const RECT* uv, RGBA c, int a) {
    RECT t = uv ? texRect(uv, 16) : RECT{};
    sprite(scaleRect(spr, 16), z, uv ? &t : nullptr, c, a, false);
}
void tqx_SpriteOffset(const RECT* spr, uint32_t z, const RECT* uv, RGBA c, int a) {
    RECT t = uv ? texRect(uv, 16) : RECT{};
    sprite(scaleRect(spr, 16), z, uv ? &t : nullptr, c, a, true);
}
void tqx_SpriteOrg(const RECT* spr, uint32_t z, const RECT* uv, RGBA c, int a) {
    RECT t = uv ? texRect(uv, 16) : RECT{};
    sprite(RECT{spr->x * 16, spr->y * 16, spr->w * 16, spr->h * 16}, z, uv ? &t : nullptr, c, a, false);
}
void tqx_SpriteSensitive(const RECT* spr, uint32_t z, const RECT* uv, RGBA c, int a) {
    sprite(scaleRect(spr, 1), z, uv, c, a, false);
}
void tqx_SpriteSensitiveOffset(const RECT* spr, uint32_t z, const RECT* uv, RGBA c, int a) {
    sprite(scaleRect(spr, 1), z, uv, c, a, true);
}
void tqx_SpriteSensitiveOrg(const RECT* spr, uint32_t z, const RECT* uv, RGBA c, int a) {
    sprite(*spr, z, uv, c, a, false);
}

// 65520 is 4095 * 16, the last whole pixel of the 4096-pixel drawing space.
bool _IsInScreen(const int32_t v[4]) {
    return v[0] >= 0 && v[0] <= 65520 && v[1] >= 0 && v[1] <= 65520 && v[2] >= 0 && v[2] <= 0xffffff0;
}

void tqx_test(const int32_t p0[4], const int32_t p1[4], const int32_t p2[4], RGBA c) {
    reg(RAST_PRIM, RAST_TRIANGLE);
    reg(RAST_RGBAQ, rgbaq(c));
    for (const int32_t* v : {p0, p1, p2})
        reg(RAST_XYZ2, rastXYZ(uint32_t(v[0]), uint32_t(v[1]), uint32_t(v[2])));
}

void tqx_DrawPolyF4(const float p0[4], const float p1[4], const float p2[4], const float p3[4], int r, int g,
                    int b, int a, int semitransf) {
    reg(RAST_PRIM, uint32_t(semitransf) * 64 | 0x104);
    reg(RAST_RGBAQ, rastRGBAQ(uint32_t(r), uint32_t(g), uint32_t(b), uint32_t(a), 1.0f));
    const float* p[4] = {p0, p1, p2, p3};
    int32_t v[4][4];
    for (int i = 0; i < 4; i++) {
        project(p[i], v[i]);
        // All four corners are projected and tested before any position is written, so one corner
        // off screen drops the whole shape; the primitive and colour writes stay in the packet.
        if (!_IsInScreen(v[i])) return;
    }
    for (auto& q : v) reg(RAST_XYZ2, rastXYZ(uint32_t(q[0]), uint32_t(q[1]), uint32_t(q[2])));
}

void tqx_DrawStripF(const float (*vtx)[4], RGBA clr, int vnum, int semitransf) {
    stripStart(0x104, semitransf);
    reg(RAST_RGBAQ, rgbaq(clr));
    for (int i = 0; i < vnum; i++) {
        int32_t v[4];
        project(vtx[i], v);
        stripVertex(v);
    }
}

void tqx_DrawStripG(const float (*vtx)[4], const RGBA* clr, int vnum, int semitransf) {
    stripStart(0x10c, semitransf);
    for (int i = 0; i < vnum; i++) {
        int32_t v[4];
        project(vtx[i], v);
        reg(RAST_RGBAQ, rgbaq(clr[i]));
        stripVertex(v);
    }
}

// Takes finished rasteriser coordinates: neither the matrix nor the centre is applied.
void tqx_Draw2DStripG(const int32_t (*vi)[4], const RGBA* c, int vnum, int semitransf) {
    stripStart(0x10c, semitransf);
    for (int i = 0; i < vnum; i++) {
        reg(RAST_RGBAQ, rgbaq(c[i]));
        stripVertex(vi[i]);
    }
}

// Only the first two values of each uv entry are read, in 1/16 texels. Colour and UV go before
// stripVertex, which emits the vertex.
void tqx_Draw2DUVStripG(const int32_t (*vi)[4], const RGBA* c, const int32_t (*uv)[4], int vnum,
                        int semitransf) {
    stripStart(0x11c, semitransf);
    for (int i = 0; i < vnum; i++) {
        reg(RAST_RGBAQ, rgbaq(c[i]));
        reg(RAST_UV, rastUV(uint32_t(uv[i][0]), uint32_t(uv[i][1])));
        stripVertex(vi[i]);
    }
}
