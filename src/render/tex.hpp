// Texture registry and video memory: 200 loaded textures named by number, upload packets built
// once at registration, and one bump allocator per display list over the texture area (images
// from block 10240 below 16000, palettes from 16000 below 16128), reset at every frame swap.
// A texture is uploaded into a list on its first use there in a frame (tex_TransTexture).
#pragma once

#include "qr_config.hpp"
#include "src/render/tex_kx2.hpp"

#include <cstdint>

inline constexpr int TEX_LIST_MAX = 200;
inline constexpr int TEX_DL_NUM = 13;
enum : int { TEX_IMAGE = 0, TEX_CLUT = 1 };
enum : int { TEXTYPE_DIRECT = 0, TEXTYPE_CLUT = 1 };
inline constexpr int16_t kTexImageBase = 10240, kTexImageEnd = 16000, kTexClutBase = 16000,
                         kTexClutEnd = 16128;
inline constexpr int kTexNameBytes = kLater ? 24 : 32;
inline constexpr int kTexPathBytes = kLater ? 64 : 128;

struct VramMap {
    uint8_t* address; // upload packet
    int16_t tbw;
    int16_t tbp[TEX_DL_NUM];
    int16_t size;
};

struct alignas(16) TextureRegs {
    uint32_t KruHead[4];
    uint64_t TqxTag[2];
    uint64_t Tex1[2];
    uint64_t Test[2];
    uint32_t KruTail[4];
};
static_assert(sizeof(TextureRegs) == 80);

struct alignas(16) TextureUVOffset {
    uint32_t KruHead[4];
    float uoffset, voffset;
    uint8_t pad[8];
    uint32_t KruTail[4];
};
static_assert(sizeof(TextureUVOffset) == 48);

struct alignas(16) TextureTransPacket {
    uint32_t KruHead[4];
    uint64_t TqxTag[2];
    uint64_t RzRegTrxPos[2];
    uint64_t RzRegTrxReg[2];
    uint64_t RzRegTrxDir[2];
};
static_assert(sizeof(TextureTransPacket) == 80);

struct TexExtData {
    KX2_user_space userData;
    int32_t hasUserData;
    float ulimit, vlimit;
    int32_t limit;
    uint16_t waveCounter, clutCounter;
    uint32_t *cluts, *clutd, *cluto;
};

struct TextureData {
    char texture_name[kTexNameBytes];
    char texture_path[kTexPathBytes];
    TextureRegs registers;
    TextureUVOffset uvoffset;
    TextureTransPacket* texTrans;
    const void* load_address;
    uint16_t mipmap_num;
    int16_t texsize;
    VramMap clut;
    VramMap image[kKx2MaxLevels];
    KX2_pic_head KX2Header;
    KX2_mipmap_head KX2MipHeader;
    TexExtData texExtData;
};

struct TextureList {
    void* tex;
    TextureData texdat;
    int8_t texonvram[TEX_DL_NUM];
    uint16_t useFlag : 1;
    uint16_t mipbegin : 15;
    int16_t segment;
};

struct CurrentTexture {
    int16_t tex_trans_address;
    int16_t clut_trans_address;
    int16_t texNo;
};

// The frame's texture counters (written here and by the font; shown by the debug tools).
extern int32_t textures;

void tex_Init();
// Registers the texture file buf[0, size) (the caller keeps and frees buf); the texture number,
// or -1 when the name is taken or the file is refused. A freed entry past the common textures
// (segment 0) is taken again before a new one.
int tex_InitTexture(const char* texture_name, const void* buf, int32_t size);
int tex_FreeTexture(int texIdx);
// Reads the disc file texture_name + ".kx2" into partition `part` (a file selector) and registers
// it under its base name; the block stays. A missing file stops the program.
int tex_LoadTexturePart(const char* texture_name, int part);
int tex_LoadTexture(const char* texture_name); // into partition 0
// Makes texture texno ready in list pri; bytes uploaded.
int tex_TransTexture(int texno, int pri);
void tex_ResetVram();
void tex_ResetVramPri(int pri);
int tex_AllocVramAuto(int sw, int size);
int tex_GetVramFreeAddress(int pri);
int tex_GetTextureNo(const char* texname);
TextureData* tex_GetTextureData(int texno);
char* tex_GetTextureName(int texno);
TexExtData* tex_GetTexExtData(int texno);
int tex_GetTextureNum();
int tex_GetTWTH(int size);
void tex_SetSamplingType(TextureData* tex, int enlarge, int reduction);
int tex_RemakeRegistersSampleMin(int first);
// The filter and pixel-test registers of texture texno from user block u, its levels counted from
// the first drawn one.
void tex_SetUserRegisters(int texno, const KX2_user_space& u);

// Debug views (list 11): the texture list of the debug menu (Up/Down pick, Right steps the first
// drawn level, Circle edits the user block, Cross leaves with -1) and its editor (-1 when no
// texture has a user block, or on Cross); a texture's row and sprite at (384, 58); a palette's
// cells, 6 x 6 from (520, 58), in stored-slot order (mode 0: 16 x 16, mode 1: one row of 16).
int tex_ListTool(int first);
int tex_Tool(int texSelected);
void tex_ListRow(char* out, int bytes, int texno);
int tex_StepMipBegin(int texno); // the new first drawn level, -1 for no texture
void tex_printTexture(int sel);
void tex_dispClut(const uint32_t* clut, int mode);
uint32_t tex_clutCell(const uint32_t* clut, int cell);
// State for tests.
int texToolMultiplier();
int texToolRow();
int texListSelected();
int texListEditing();
void texToolReset();
// Later edition: list pri's image area starts at block (0: at 10240) until the next frame reset.
void tex_SetVramBasePri(int pri, int block);
// Later edition: list pri's image area back to block 10240, its allocation and uploads reset.
void tex_ClearVramBasePri(int pri);

// Pack-member loader of ".kx2" members.
int32_t ReadTextureFile(struct IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t linenumber,
                        int32_t csvid, int32_t rowid, int32_t segid);
