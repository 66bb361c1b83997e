// Model packet building: each loaded model is converted once into vector-unit-1 strip packets,
// one per (material, texture) pair of an object, split into pieces of at most 192 quadwords of
// microprogram input and register-list output, with a 96-byte register packet per material.
// A fault of the data refuses the model: its line is printed and nothing of it is kept.
#pragma once

#include "src/render/w4n_file.hpp"

#include <cstdint>

struct DObj;
struct PObj;

struct alignas(16) MaterialPacket {
    uint32_t KruHead[4];
    uint64_t TqxTag[2];
    uint64_t Alpha[2];
    uint64_t Clamp[2];
    uint64_t Fba[2];
    uint32_t KruTail[4];
};
static_assert(sizeof(MaterialPacket) == 96);

struct MaterialTable {
    MaterialPacket MatPac;
    uint32_t ModelType : 1;
    uint32_t SemiTrans : 2;
    uint32_t Repeat : 2;
    uint32_t Lighting : 2;
    uint32_t TexMap : 1;
    uint32_t VertexColor : 1;
    uint32_t NoShadow : 1;
};

struct TextureTable {
    char TextureName[32];
    char SpecularTextureName[32];
    char ReflectionTextureName[32];
    int16_t TextureNo, SpecularTextureNo, ReflectionTextureNo;
    uint16_t TextureMap : 1, SpecularMap : 1, ReflectionMap : 1;
};

struct PolygonPacket {
    float boundingBox[8][4];
    float objectCenter[4];
    int16_t matNo, texIdx;
    int16_t texNo, texNoSpec, texNoReflection;
    uint16_t numofStrip; // pieces
    int32_t numofPoly;
    uint32_t sizeofPolyPac : 24; // bytes, a multiple of 16
    uint32_t clipType : 8;
    PolygonPacket* next;
    uint8_t* polyPac;
    int32_t hookPri;
};

struct PolygonPacketObject {
    MaterialTable* matTable;
    int32_t numofMatTable;
    TextureTable* texTable;
    int32_t numofTexTable;
    PolygonPacket* polyPacTable0;
    PolygonPacket* polyPacTable1; // second set, objects with blend shapes only
    char obj_name[32];            // first object's entry only
    uint8_t checkSum;
};

enum : uint16_t { TYPE_NONE = 0, TYPE_POINT = 1, TYPE_LINE = 2 };

struct LineData {
    float vertex[2][4];
    float texuv[2][4];
    float blurbuf[4][4]; // screen positions of history slots 0 to 3 (w 1 once written)
    RGBA col[2];
    int16_t texNo;
    uint16_t trans;
    uint16_t bluridx;
    uint16_t type;
};

struct LinePacket {
    LineData* linePac;
};

struct LinePacketObject {
    MaterialTable* matTable;
    int32_t numofMatTable;
    TextureTable* texTable;
    int32_t numofTexTable;
    LinePacket* linePacTable;
};

struct dataPacInclude {
    uint32_t vertex : 1, normal : 1, weight : 1, texuv : 1, vcolor : 1;
};

struct PacData {
    char name[32];
    uint8_t *dmatag, *krucode, *tqxtag, *ptr;
    int32_t kruSize, tqxSize;
    dataPacInclude inc;
    float min_xyz[4], max_xyz[4];
};

enum PacError : int {
    ERR_VERTEX,
    ERR_NORMAL,
    ERR_WEIGHT,
    ERR_TOOMUCHWEIGHT,
    ERR_NOWEIGHT,
    ERR_TEXUV,
    ERR_VCOLOR
};

inline constexpr int kPacPieceQwords = 192;
inline constexpr int kPacWorkBytes = 0x100000;
inline constexpr float kPacOpaque = 0.5019608f; // 128/255

// Written by src/render/pac.cpp.
extern PacData pkt;

void pac_Init();
// Converts every object of a model; 0, or -1 when the data refuses it (everything the
// conversion took is freed again).
int pac_MakePacket(DObj* d);
int pac_makePacket(PObj* o, int lightingType, int skinned);
// Reason of the last refused conversion.
const char* pac_Refusal();
// The register packet of a material row.
void pac_setMaterialPacket(MaterialTable* m);

// Debug dumps, no game caller: a quadword as four floats (mode 0) or as 16 / mode groups of mode
// bytes (modes 1, 2, 4, 8, 16; others print nothing); every quadword of a block with mode 4; a
// packet list's pieces, labelled, to the silent console (or to `sink`); vector unit 1's data
// memory from a quadword, never past its end.
using PacDumpSink = void (*)(const char* fmt, ...);
void pac_DispQW(const void* address, int mode);
void pac_Dump(const void* address, int bytes);
void pac_DumpPac(const PolygonPacket* list);
void pac_DumpPacTo(const PolygonPacket* list, PacDumpSink sink);
void pac_DispZoq1Memory(int qwAddress, int count, int mode);
