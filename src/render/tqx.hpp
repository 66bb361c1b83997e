// 2-D packets: one packet open at a time in the whole system, built in the packet buffer and
// called from a display list; register settings, screen sprites, points, lines, strips and
// video-memory copies. A packet goes straight to the rasteriser (tqx_EndPacket) or through
// vector unit 1's entry 0 (tqx_EndPacketPath1). Coordinates: 1/16 pixel, centre-relative.
#pragma once

#include "formats/w4n.hpp" // RGBA

#include <cstdint>

struct RECT {
    int32_t x, y, w, h;
};

enum : int {
    SEMI_ADD = 0,
    SEMI_SUB,
    SEMI_HALF,
    SEMI_ON,
    SEMI_ANTI,
    SEMI_SRCADD,
    SEMI_SRCSUB,
    SEMI_SRCHALF,
    SEMI_DESTADD,
    SEMI_DESTSUB,
    SEMI_DESTHALF,
    SEMI_SRCALPHA,
    SEMI_COUNT,
};

// Constant, defined in src/render/tqx.cpp.
extern const int32_t Alpha[SEMI_COUNT][4];

void tqx_Init();
int tqx_CheckOpen();
void tqx_StartPacket();
void tqx_StartPacketPath1();
void tqx_StartPacketPri(int pri);
void tqx_StartPacketPriPath1(int pri);
void tqx_EndPacket();
void tqx_EndPacketPath1();
void tqx_SetRzReg(uint64_t rzreg, uint64_t data);

void tqx_SetAlpha(int pabe, int ap, int afix);
void tqx_SetZTest(int sw);
void tqx_SetZWrite(int sw);
void tqx_SetHalfOffset(int sw, int odev); // the later edition ignores both
void tqx_SetDrawEnviroment(uint32_t tbp, uint32_t psm, int w, int h, int hoFlag, int clear);
void tqx_MoveImage(uint32_t sbp, uint32_t sbw, uint32_t spsm, const RECT* srect, uint32_t dbp, uint32_t dbw,
                   int x, int y);

void tqx_MakePoint2D(const int32_t xy[2], uint32_t z, RGBA c, int a);
void tqx_MakeLine2D(const int32_t xy0[2], const int32_t xy1[2], uint32_t z0, uint32_t z1, RGBA c, int a);
void tqx_MakeSpriteNoTexture(int x, int y, int w, int h, uint32_t z, RGBA c, int a);
void tqx_MakeSprite(int x, int y, int w, int h, uint32_t z, const RECT* uv, RGBA c, int a);
void tqx_MakeSpriteWithStrip(const int32_t pos[4][2], uint32_t z, const RECT* uv, RGBA c, int a);
void tqx_MakePoint2DOffset(const int32_t xy[2], uint32_t z, RGBA c, int a);
void tqx_MakeLine2DOffset(const int32_t xy0[2], const int32_t xy1[2], uint32_t z0, uint32_t z1, RGBA c,
                          int a);
void tqx_MakeSpriteNoTextureOffset(int x, int y, int w, int h, uint32_t z, RGBA c, int a);
void tqx_MakeSpriteOffset(int x, int y, int w, int h, uint32_t z, const RECT* uv, RGBA c, int a);

// Layout-scaled wrappers (640 x 224 layout); uv may be null for an untextured sprite.
void tqx_Point(const int32_t xy[2], uint32_t z, RGBA c, int a);
void tqx_PointOffset(const int32_t xy[2], uint32_t z, RGBA c, int a);
void tqx_Line(const int32_t xy0[2], const int32_t xy1[2], uint32_t z0, uint32_t z1, RGBA c, int a);
void tqx_LineOffset(const int32_t xy0[2], const int32_t xy1[2], uint32_t z0, uint32_t z1, RGBA c, int a);
void tqx_Sprite(const RECT* spr, uint32_t z, const RECT* uv, RGBA c, int a);
void tqx_SpriteOffset(const RECT* spr, uint32_t z, const RECT* uv, RGBA c, int a);
void tqx_SpriteOrg(const RECT* spr, uint32_t z, const RECT* uv, RGBA c, int a);
void tqx_SpriteSensitive(const RECT* spr, uint32_t z, const RECT* uv, RGBA c, int a);
void tqx_SpriteSensitiveOffset(const RECT* spr, uint32_t z, const RECT* uv, RGBA c, int a);
void tqx_SpriteSensitiveOrg(const RECT* spr, uint32_t z, const RECT* uv, RGBA c, int a);

// Projected geometry through the current matrix (local-to-screen); points are x, y, z, w floats.
void tqx_DrawPolyF4(const float p0[4], const float p1[4], const float p2[4], const float p3[4], int r, int g,
                    int b, int a, int semitransf);
void tqx_DrawStripF(const float (*vtx)[4], RGBA clr, int vnum, int semitransf);
void tqx_DrawStripG(const float (*vtx)[4], const RGBA* clr, int vnum, int semitransf);
// Already projected vertices: x, y, z (12.4) and a fourth word.
void tqx_Draw2DStripG(const int32_t (*vi)[4], const RGBA* c, int vnum, int semitransf);
void tqx_Draw2DUVStripG(const int32_t (*vi)[4], const RGBA* c, const int32_t (*uv)[4], int vnum,
                        int semitransf);
bool _IsInScreen(const int32_t v[4]);
// One flat, unblended triangle of three projected vertices (x, y, depth) into the open packet.
void tqx_test(const int32_t p0[4], const int32_t p1[4], const int32_t p2[4], RGBA c);
