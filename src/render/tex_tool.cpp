// The texture list and the user-block editor of the debug menu, the texture sprite and the
// palette cells they show.
#include "src/render/tex.hpp"
#include "src/render/tex_anim.hpp"
#include "src/render/tex_local.hpp"

#include "platform/rast.hpp"
#include "src/debug/debug_print.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/render/dl.hpp"
#include "src/render/tqx.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kCircle = 0x20, kCross = 0x40, kSquare = 0x80, kUp = 0x1000, kRight = 0x2000,
                   kDown = 0x4000, kLeft = 0x8000;
constexpr uint32_t kPlain = 0xffffff00u, kSelected = 0xff000000u;
constexpr int kListRows = 18, kListTop = 66;

// Menu state kept between calls. listSel is shared by the list and the editor, so leaving the
// editor puts the list cursor on the texture last edited; multiplier runs 1, 10, 100, 1000 and
// back to 1.
int listSel, listTop, editing, toolRow, multiplier = 1;

// The range test comes first, so any index, even a negative one, may be passed. The callers rely
// on this before they touch texList.
bool usable(int i) {
    return i >= 0 && i < texLists && texList[i].useFlag && texList[i].texdat.load_address;
}
bool hasUser(int i) {
    return usable(i) && texList[i].texdat.texExtData.hasUserData;
}

// The first texture from `from` on (round the list) with a user block, or -1.
int nextUser(int from, int dir) {
    for (int k = 0; k < texLists; k++) {
        // The second modulo brings negative steps back into range: with 5 textures, from 0 and dir
        // -1 give (-1 + 5) % 5 = 4 at k = 1. An empty list never gets here, so there is no
        // division by zero.
        const int i = ((from + dir * k) % texLists + texLists) % texLists;
        if (hasUser(i)) return i;
    }
    return -1;
}

const char* imageName(int t) {
    static const char* const k[] = {"NON", "D16", "D24", "D32", "C-4", "C-8"};
    return t >= 0 && t < 6 ? k[t] : "??";
}
const char* clutName(int t) {
    static const char* const k[] = {"--", "16", "24", "32"};
    return t >= 0 && t < 4 ? k[t] : "??";
}
const char* formatName(int t) {
    static const char* const k[] = {"NONE", "PSMCT16", "PSMCT24", "PSMCT32", "PSMT4", "PSMT8"};
    return t >= 0 && t < 6 ? k[t] : "??";
}

// An editor row: float rows step a float, the others a 32-bit or 16-bit integer.
struct TexTool {
    const char* name;
    float min, max, stp;
    int type; // 0 float, 1 int32, 2 uint32, 3 int16, 4 the selection
    // Byte offset of the field in KX2_user_space; type must match the field's width, because
    // getValue and setValue copy raw bytes.
    size_t value;
};

constexpr TexTool kRows[] = {
    {"SELTEX", 0, 0, 1, 4, 0},
    {"SCRL-U", -1.0f, 1.0f, 0.00001f, 0, offsetof(KX2_user_space, texScrollU)},
    {"SCRL-V", -1.0f, 1.0f, 0.00001f, 0, offsetof(KX2_user_space, texScrollV)},
    {"AMP-U ", -1.0f, 1.0f, 0.01f, 0, offsetof(KX2_user_space, texWaveAmpU)},
    {"AMP-V ", -1.0f, 1.0f, 0.01f, 0, offsetof(KX2_user_space, texWaveAmpV)},
    {"CS-BGN", 0, 255, 1, 2, offsetof(KX2_user_space, clutScrollBegin)},
    {"CS-END", 0, 255, 1, 2, offsetof(KX2_user_space, clutScrollEnd)},
    {"CS-SPD", -120, 120, 1, 1, offsetof(KX2_user_space, clutScrollSpeed)},
    {"CS-STP", -127, 127, 1, 1, offsetof(KX2_user_space, clutScrollStep)},
    {"SHINE ", 0, 3, 1, 2, offsetof(KX2_user_space, texShine)},
    {"SMPMAG", 0, 1, 1, 2, offsetof(KX2_user_space, texSampleMag)},
    {"SMPMIN", 0, 5, 1, 2, offsetof(KX2_user_space, texSampleMin)},
    {"TEXFNC", 0, 3, 1, 2, offsetof(KX2_user_space, texFunction)},
    {"ALPTST", 0, 128, 1, 2, offsetof(KX2_user_space, texAlphaTest)},
    {"ALPFAI", 0, 3, 1, 2, offsetof(KX2_user_space, texAlphaFail)},
    {"MIPMAPK", -2047, 0, 1, 3, offsetof(KX2_user_space, mipK)},
    {"MIPMAPL", 0, 3, 1, 3, offsetof(KX2_user_space, mipL)},
};
constexpr int kToolRows = int(sizeof kRows / sizeof kRows[0]);

double getValue(const KX2_user_space& u, const TexTool& r) {
    const auto* p = reinterpret_cast<const char*>(&u) + r.value;
    float f;
    int32_t i;
    uint32_t w;
    int16_t h;
    switch (r.type) {
        case 0: std::memcpy(&f, p, 4); return f;
        case 1: std::memcpy(&i, p, 4); return i;
        case 2: std::memcpy(&w, p, 4); return w;
        case 3: std::memcpy(&h, p, 2); return h;
        default: return 0;
    }
}

// Clamping comes before the conversions, which keeps them within the integer types: with CS-SPD at
// 115, a step of 10 gives 125 and stores 120. Fractions are cut toward zero, and the selection row
// stores nothing.
void setValue(KX2_user_space& u, const TexTool& r, double v) {
    auto* p = reinterpret_cast<char*>(&u) + r.value;
    v = std::clamp(v, double(r.min), double(r.max));
    const float f = float(v);
    const int32_t i = int32_t(v);
    const uint32_t w = uint32_t(i < 0 ? 0 : i);
    const int16_t h = int16_t(i);
    switch (r.type) {
        case 0: std::memcpy(p, &f, 4); break;
        case 1: std::memcpy(p, &i, 4); break;
        case 2: std::memcpy(p, &w, 4); break;
        case 3: std::memcpy(p, &h, 2); break;
        default: break;
    }
}

// Levels counted from the first drawn one.
void setLevels(TextureList& e) {
    const TextureData& t = e.texdat;
    // Bits 2 to 4 of Tex1 hold the level count less one. With 5 levels and mipbegin 2, 3 remain
    // and the field is 2; max keeps it from going negative when mipbegin is past the end.
    const int levels = std::max(1, int(t.mipmap_num) - int(e.mipbegin));
    uint64_t& v = e.texdat.registers.Tex1[0];
    v = (v & ~uint64_t(0x1c)) | uint64_t(levels - 1) << 2;
}

} // namespace

void tex_ListRow(char* out, int bytes, int i) {
    const TextureList& e = texList[i];
    const TextureData& t = e.texdat;
    const KX2_pic_head& p = t.KX2Header;
    std::snprintf(out, size_t(bytes), "%03d%18s%7d:%1d/%1d:%s:%s:%s", i, t.texture_name,
                  int(p.byte_of_image + p.byte_of_clut), int(e.mipbegin) + 1, int(t.mipmap_num),
                  imageName(p.gmode_i), clutName(p.gmode_c & 63), t.texExtData.hasUserData ? "\x80" : " ");
}

int tex_StepMipBegin(int i) {
    if (!usable(i)) return -1;
    TextureList& e = texList[i];
    const int n = e.texdat.mipmap_num;
    // Wraps after the last level: with 3 levels mipbegin goes 0, 1, 2, 0. The register must follow
    // at once, because it counts levels from the first drawn one.
    e.mipbegin = uint16_t(int(e.mipbegin) + 1 >= n ? 0 : e.mipbegin + 1);
    setLevels(e);
    return e.mipbegin;
}

void tex_printTexture(int sel) {
    if (!usable(sel)) return;
    TextureList& e = texList[sel];
    const TextureData& t = e.texdat;
    const int b = e.mipbegin < t.mipmap_num ? e.mipbegin : 0;
    const int w = std::max(1, t.KX2Header.image_sx >> b), h = std::max(1, t.KX2Header.image_sy >> b);
    debug_Printf(384, 50, kPlain, "%8s:SIZE=%3dX%3d", formatName(t.KX2Header.gmode_i), w, h);
    tex_TransTexture(sel, DL_DEBUG);
    // Positions are 1/16 layout pixels from the centre of a 640 x 224 layout: 384 gives (384 -
    // 320) * 16 = 1024. The texture offset is a fraction of the width, so 0.25 of 64 texels is
    // 256, plus 8 for the half texel.
    const RECT spr{(384 - 320) * 16, (58 - 112) * 16, w * 16, h * 16};
    const RECT uv{int(t.uvoffset.uoffset * float(w) * 16.0f) + 8,
                  int(t.uvoffset.voffset * float(h) * 16.0f) + 8, w * 16, h * 16};
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetZWrite(0);
    tqx_SetZTest(0);
    tqx_SpriteSensitive(&spr, uint32_t(-101), &uv, RGBA{128, 128, 128, 128}, 0);
    // Depth writes and the depth test go back on before the packet ends, since the next packet's
    // header does not set these registers again.
    tqx_SetZWrite(1);
    tqx_SetZTest(1);
    tqx_EndPacket();
}

uint32_t tex_clutCell(const uint32_t* clut, int cell) {
    return clut[cell];
}

// Mode 0 draws 256 cells, any other mode 16, so clut must hold that many 32-bit entries. Cells are
// 6 pixels square, 16 to a row: cell 17 lands at 526, 64.
void tex_dispClut(const uint32_t* clut, int mode) {
    if (!clut) return;
    const int n = mode == 0 ? 256 : 16;
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetZWrite(0);
    tqx_SetZTest(0);
    for (int c = 0; c < n; c++) {
        const uint32_t v = tex_clutCell(clut, c);
        const RGBA col{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), 128};
        const RECT r{(520 + 6 * (c % 16) - 320) * 16, (58 + 6 * (c / 16) - 112) * 16, 6 * 16, 6 * 16};
        tqx_SpriteSensitive(&r, uint32_t(-100), nullptr, col, 0);
    }
    tqx_SetZWrite(1);
    tqx_SetZTest(1);
    tqx_EndPacket();
}

int tex_ListTool(int) {
    if (editing) {
        // While the editor is open it takes the whole call. Its -1 only closes the editor; 0 is
        // still returned, so the same cross press does not close the list as well.
        if (tex_Tool(listSel) == -1) editing = 0;
        return 0;
    }
    if (texLists <= 0) {
        debug_Printf(10, 50, kPlain, "Texture List [0] PUSH '\x80' TO EDIT US.");
        return (pad[0].press & kCross) ? -1 : 0;
    }
    // The list can shrink between calls. The empty case has returned already, so this never yields
    // -1.
    if (listSel >= texLists) listSel = texLists - 1;
    debug_Printf(10, 50, kPlain, "Texture List [%d] PUSH '\x80' TO EDIT US.", listSel);
    debug_Printf(10, 58, kPlain, "No.              Name   Size MIP IMG CL US");
    const PadData& p = pad[0];
    if (p.repeat & kDown) listSel = listSel >= texLists - 1 ? 0 : listSel + 1;
    if (p.repeat & kUp) listSel = listSel <= 0 ? texLists - 1 : listSel - 1;
    // Keeps the cursor inside the 18 visible rows: at selection 20 with the top at 0, the top
    // moves to 20 - 18 + 1 = 3.
    if (listSel < listTop) listTop = listSel;
    if (listSel >= listTop + kListRows) listTop = listSel - kListRows + 1;
    int total = 0;
    for (int i = 0; i < texLists; i++)
        if (usable(i))
            total +=
                int(texList[i].texdat.KX2Header.byte_of_image + texList[i].texdat.KX2Header.byte_of_clut);
    for (int r = 0; r < kListRows && listTop + r < texLists; r++) {
        const int i = listTop + r;
        if (!usable(i)) continue;
        char line[128];
        tex_ListRow(line, sizeof line, i);
        debug_Printf(10, kListTop + 8 * r, i == listSel ? kSelected : kPlain, "%s", line);
    }
    debug_Printf(10, kListTop + 8 * kListRows, kPlain, "   %17s %7d ", "TotalTextureSize", total);
    if (p.repeat & kRight) tex_StepMipBegin(listSel);
    if (p.press & kCircle) {
        // The search starts at the cursor itself and may move it; with no user block in the list
        // the editor stays closed.
        const int u = nextUser(listSel, 1);
        if (u >= 0) listSel = u, editing = 1, toolRow = 0;
    }
    if (p.press & kCross) return -1;
    return 0;
}

int tex_Tool(int texSelected) {
    // A selection freed since (a stage change) moves on to the next texture with a user block.
    int sel = hasUser(texSelected) ? texSelected : nextUser(texSelected < 0 ? 0 : texSelected, 1);
    if (sel < 0) return -1;
    listSel = sel;
    TextureList& e = texList[sel];
    TextureData& t = e.texdat;
    TexExtData& x = t.texExtData;
    // Edits go to this copy, and the rows are printed before input is read, so a change shows on
    // the next call.
    KX2_user_space copy = x.userData;
    tex_printTexture(sel);
    const int entries = tex_ClutEntries(sel);
    uint32_t* live = t.clut.address ? reinterpret_cast<uint32_t*>(t.clut.address + 32) : nullptr;
    if (live && entries > 0) tex_dispClut(live, entries < 4 * 16 ? 1 : 0);
    debug_Printf(10, 50, kPlain, "%d/%d Name:%s x:x%d", sel, texLists, t.texture_name, multiplier);
    for (int r = 0; r < kToolRows; r++) {
        const TexTool& row = kRows[r];
        const uint32_t col = r == toolRow ? kSelected : kPlain;
        if (row.type == 4)
            debug_Printf(18, 58 + 8 * r, col, "%s:%d", row.name, sel);
        else if (row.type == 0)
            debug_Printf(18, 58 + 8 * r, col, "%s:%f", row.name, getValue(copy, row));
        else
            debug_Printf(18, 58 + 8 * r, col, "%s:%d", row.name, int(getValue(copy, row)));
    }
    const PadData& p = pad[0];
    if (p.repeat & kDown) toolRow = toolRow >= kToolRows - 1 ? 0 : toolRow + 1;
    if (p.repeat & kUp) toolRow = toolRow <= 0 ? kToolRows - 1 : toolRow - 1;
    if (p.press & kSquare) multiplier = multiplier >= 1000 ? 1 : multiplier * 10;
    const int dir = (p.repeat & kRight) ? 1 : (p.repeat & kLeft) ? -1 : 0;
    const TexTool& row = kRows[toolRow];
    if (dir && row.type == 4) {
        const int n = nextUser(sel + dir, dir);
        if (n >= 0) listSel = n;
        return (p.press & kCross) ? -1 : 0;
    }
    if (dir) {
        setValue(copy, row, getValue(copy, row) + double(dir) * double(row.stp) * multiplier);
        // After an edit the live palette, cluts and clutd are all reloaded from x.cluto and the
        // counter restarts. Otherwise a scroll under way would go on from colours made with the
        // old settings.
        if (live && x.cluto && x.cluts && x.clutd && entries > 0) {
            const size_t bytes = size_t(entries) * 4;
            std::memcpy(live, x.cluto, bytes);
            std::memcpy(x.cluts, x.cluto, bytes);
            std::memcpy(x.clutd, x.cluto, bytes);
        }
        x.clutCounter = 0;
        // Takes the edited copy, because x.userData keeps the old values until the end of the
        // call.
        tex_SetUserRegisters(sel, copy);
    }
    // A rate of zero also clears the offset gathered so far; the texture would otherwise stay
    // shifted. The wave counter restarts only when both amplitudes are zero.
    if (copy.texScrollU == 0.0f) t.uvoffset.uoffset = 0.0f;
    if (copy.texScrollV == 0.0f) t.uvoffset.voffset = 0.0f;
    if (copy.texWaveAmpU == 0.0f && copy.texWaveAmpV == 0.0f) x.waveCounter = 0;
    x.userData = copy;
    // Tested last, so an edit made in the same call as the cross press is already stored.
    if (p.press & kCross) return -1;
    return 0;
}

int texToolMultiplier() {
    return multiplier;
}
int texToolRow() {
    return toolRow;
}
int texListSelected() {
    return listSel;
}
int texListEditing() {
    return editing;
}
void texToolReset() {
    listSel = listTop = editing = toolRow = 0;
    // 1 and not 0: tex_Tool multiplies this by 10, and zero would never grow.
    multiplier = 1;
}
