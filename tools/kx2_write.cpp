#include "tools/kx2_write.hpp"

#include <cstring>

namespace {

void put(std::string& s, const void* p, size_t n) {
    s.append(static_cast<const char*>(p), n);
}
void put8(std::string& s, uint8_t v) {
    s.push_back(char(v));
}
void put16(std::string& s, uint16_t v) {
    put8(s, uint8_t(v)), put8(s, uint8_t(v >> 8));
}
void put32(std::string& s, uint32_t v) {
    put16(s, uint16_t(v)), put16(s, uint16_t(v >> 16));
}
void put64(std::string& s, uint64_t v) {
    put32(s, uint32_t(v)), put32(s, uint32_t(v >> 32));
}
void putf(std::string& s, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(s, v);
}

constexpr size_t kMipHeaderBytes[8] = {0, 0, 32, 32, 32, 48, 48, 48};

} // namespace

size_t kx2LevelBytes(uint8_t type, int w, int h) {
    size_t n = size_t(w) * size_t(h);
    switch (type) {
        case KX2W_RGB16: return n * 2;
        case KX2W_RGB24: return n * 3;
        case KX2W_RGB32: return n * 4;
        case KX2W_IDTEX4: return n / 2;
        case KX2W_IDTEX8: return n;
        default: return 0;
    }
}

std::string kx2Write(const Kx2Picture& pic) {
    const size_t levels = pic.levels.size();
    const size_t m = levels < 8 ? kMipHeaderBytes[levels] : 48;
    size_t image = 0;
    for (auto& l : pic.levels) image += l.size();
    const uint16_t subhead = uint16_t(48 + m + (pic.hasUser ? 64 : 0));
    std::string s;
    put(s, "KPX2", 4);
    put8(s, 0);
    put8(s, pic.formatId);
    put16(s, 1);
    s.append(8, '\0');
    // picture header
    put32(s, uint32_t(subhead + image + pic.clut.size()));
    put32(s, uint32_t(pic.clut.size()));
    put32(s, uint32_t(image));
    put16(s, subhead);
    const size_t entry = pic.clutType == KX2W_RGB16 ? 2 : pic.clutType == KX2W_RGB24 ? 3 : 4;
    put16(s, uint16_t(pic.clut.empty() ? 0 : pic.clut.size() / entry));
    put8(s, 0);
    put8(s, uint8_t(levels));
    put8(s, uint8_t(pic.clutType | (pic.clutPlain ? 0x80 : 0)));
    put8(s, pic.imageType);
    put16(s, pic.width);
    put16(s, pic.height);
    put64(s, 0);
    put64(s, 0);
    put32(s, 0);
    put32(s, 0);
    if (m) {
        put64(s, 0);
        put64(s, 0);
        for (size_t k = 0; k < (m - 16) / 4; k++) put32(s, k < levels ? uint32_t(pic.levels[k].size()) : 0);
    }
    if (pic.hasUser) {
        const Kx2UserBlock& u = pic.user;
        put(s, "YEB", 4);
        putf(s, u.texScrollU), putf(s, u.texScrollV), putf(s, u.texWaveAmpU), putf(s, u.texWaveAmpV);
        put32(s, u.clutScrollBegin), put32(s, u.clutScrollEnd);
        put32(s, uint32_t(u.clutScrollSpeed)), put32(s, uint32_t(u.clutScrollStep));
        put32(s, u.texShine), put32(s, u.texSampleMag), put32(s, u.texSampleMin), put32(s, u.texFunction);
        put32(s, u.texAlphaTest), put32(s, u.texAlphaFail);
        put16(s, uint16_t(u.mipK)), put16(s, uint16_t(u.mipL));
    }
    for (auto& l : pic.levels) put(s, l.data(), l.size());
    put(s, pic.clut.data(), pic.clut.size());
    return s;
}

Kx2Picture kx2Pattern(uint8_t type, int w, int h, int levels) {
    Kx2Picture p;
    p.imageType = type;
    p.width = uint16_t(w), p.height = uint16_t(h);
    for (int k = 0; k < levels; k++) {
        std::vector<uint8_t> l(kx2LevelBytes(type, w >> k, h >> k));
        for (size_t i = 0; i < l.size(); i++) l[i] = uint8_t(i * 7 + size_t(k) * 31 + 1);
        p.levels.push_back(std::move(l));
    }
    if (type == KX2W_IDTEX4 || type == KX2W_IDTEX8) {
        p.clutType = KX2W_RGB32;
        size_t n = type == KX2W_IDTEX4 ? 16 : 256;
        p.clut.resize(n * 4);
        for (size_t i = 0; i < n; i++) {
            p.clut[i * 4] = uint8_t(i * 5), p.clut[i * 4 + 1] = uint8_t(255 - i),
                       p.clut[i * 4 + 2] = uint8_t(i * 3);
            p.clut[i * 4 + 3] = 0x80;
        }
    }
    return p;
}
