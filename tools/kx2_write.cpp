/*
 * Serialises one picture into a KPX2 file and makes test pictures to feed it. kx2Write first works
 * out the sizes for the heads, then appends file head, picture head, level sizes, user block,
 * pixels and palette in that order. kx2Pattern and kx2UserSample only fill a Kx2Picture; the
 * caller writes it.
 */
#include "tools/kx2_write.hpp"

#include <cstring>

namespace {

template <class T> void put(std::string& s, const T& v, size_t n = sizeof(T)) {
    s.append(reinterpret_cast<const char*>(&v), n);
}

} // namespace

KX2_user_space kx2DefaultUser() {
    KX2_user_space u{};
    // Four bytes take in the string's closing zero.
    std::memcpy(u.ID, "YEB", 4);
    u.texSampleMag = 1, u.texSampleMin = 1;
    return u;
}

// Four-bit pictures pack two pixels in a byte, so an odd pixel count rounds down. An unknown type
// gives 0.
size_t kx2LevelBytes(uint8_t type, int w, int h) {
    size_t n = size_t(w) * size_t(h);
    switch (type) {
        case KX2_RGB16: return n * 2;
        case KX2_RGB24: return n * 3;
        case KX2_RGB32: return n * 4;
        case KX2_IDTEX4: return n / 2;
        case KX2_IDTEX8: return n;
        default: return 0;
    }
}

std::string kx2Write(const Kx2Picture& pic) {
    const size_t levels = pic.levels.size();
    // The level count picks the size of the level table, with counts above 7 sharing the last
    // entry.
    const size_t m = size_t(mipmap_header_size[levels < 8 ? levels : 7]);
    size_t image = 0;
    for (auto& l : pic.levels) image += l.size();
    const size_t entry = pic.clutType == KX2_RGB16 ? 2 : pic.clutType == KX2_RGB24 ? 3 : 4;
    KX2_head h{};
    std::memcpy(h.eye_cache, "KPX2", 4);
    h.format_id = pic.formatId;
    h.num_of_kx2 = 1;
    KX2_pic_head p{};
    // Counts everything from the picture head up to the pixels, so it has to change along with the
    // puts below.
    p.byte_of_subhead = uint16_t(sizeof p + m + (pic.hasUser ? sizeof(KX2_user_space) : 0));
    p.byte_of_picture = uint32_t(p.byte_of_subhead + image + pic.clut.size());
    p.byte_of_clut = uint32_t(pic.clut.size());
    p.byte_of_image = uint32_t(image);
    // Entries, not bytes: 1024 bytes of 32-bit colours make 256.
    p.size_of_clut = uint16_t(pic.clut.empty() ? 0 : pic.clut.size() / entry);
    p.size_of_mipmap = uint8_t(levels);
    p.gmode_c = uint8_t(pic.clutType | (pic.clutPlain ? 0x80 : 0));
    p.gmode_i = pic.imageType;
    p.image_sx = pic.width, p.image_sy = pic.height;
    KX2_mipmap_head mip{};
    for (size_t k = 0; k < levels && k < 8; k++) mip.byte_of_mipmap[k] = uint32_t(pic.levels[k].size());
    std::string s;
    put(s, h);
    put(s, p);
    // Only the first m bytes of the table go out, and none when m is 0.
    if (m) put(s, mip, m);
    if (pic.hasUser) put(s, pic.user);
    for (auto& l : pic.levels) s.append(reinterpret_cast<const char*>(l.data()), l.size());
    s.append(reinterpret_cast<const char*>(pic.clut.data()), pic.clut.size());
    return s;
}

Kx2Picture kx2Pattern(uint8_t type, int w, int h, int levels) {
    Kx2Picture p;
    p.imageType = type;
    p.width = uint16_t(w), p.height = uint16_t(h);
    for (int k = 0; k < levels; k++) {
        std::vector<uint8_t> l(kx2LevelBytes(type, w >> k, h >> k));
        // Values wrap at 256. Level 0 begins 1, 8, 15 and level 1 begins at 32, so swapped levels
        // show up.
        for (size_t i = 0; i < l.size(); i++) l[i] = uint8_t(i * 7 + size_t(k) * 31 + 1);
        p.levels.push_back(std::move(l));
    }
    if (type == KX2_IDTEX4 || type == KX2_IDTEX8) {
        p.clutType = KX2_RGB32;
        size_t n = type == KX2_IDTEX4 ? 16 : 256;
        p.clut.resize(n * 4);
        for (size_t i = 0; i < n; i++) {
            p.clut[i * 4] = uint8_t(i * 5), p.clut[i * 4 + 1] = uint8_t(255 - i),
                       p.clut[i * 4 + 2] = uint8_t(i * 3);
            p.clut[i * 4 + 3] = 0x80;
        }
    }
    return p;
}

Kx2Picture kx2UserSample() {
    Kx2Picture p;
    p.imageType = KX2_IDTEX8;
    p.width = p.height = 64;
    std::vector<uint8_t> l(64 * 64);
    // Pixel (20, 9) gets 5 + 16 * 2 = 37.
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) l[size_t(y * 64 + x)] = uint8_t(x / 4 + 16 * (y / 4));
    p.levels.push_back(std::move(l));
    p.clutType = KX2_RGB32;
    p.clutPlain = true;
    p.clut.resize(256 * 4);
    for (size_t i = 0; i < 256; i++) {
        p.clut[i * 4] = uint8_t(i), p.clut[i * 4 + 1] = uint8_t(255 - i), p.clut[i * 4 + 2] = uint8_t(i * 7);
        p.clut[i * 4 + 3] = 0x80;
    }
    p.hasUser = true;
    return p;
}
