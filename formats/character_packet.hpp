// The characters' save packet, one section of the game save block: what the boy carries into
// the next stage. Little-endian; 24 bytes, 32 in the later edition (two signed fields of its own
// before the flag bytes).
#pragma once

#include <cstdint>
#include <cstring>

namespace csi_fmt {

struct Fields {
    uint8_t isEffectveStage;
    int32_t cameraTargetID, weapon_id, item_id, sofa_id;
    uint8_t girl_sofa_f, tetsunagi_f, torch_f;
};

inline constexpr int kBytesFirst = 24, kBytesLater = 32;
inline constexpr int kEffective = 0, kCameraTarget = 4, kWeapon = 8, kItem = 12, kSofa = 16;
inline constexpr int kLaterFieldA = 20, kLaterFieldB = 24;
// The flag bytes: girl_sofa_f, tetsunagi_f, torch_f (bit 0; bit 1 the escort, written 0).
inline constexpr int flagsAt(bool later) {
    return later ? 28 : 20;
}
inline constexpr int bytes(bool later) {
    return later ? kBytesLater : kBytesFirst;
}
static_assert(flagsAt(false) + 4 == kBytesFirst && flagsAt(true) + 4 == kBytesLater);

inline void putI32(uint8_t* p, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; i++) p[i] = uint8_t(u >> (8 * i));
}
inline int32_t getI32(const uint8_t* p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; i++) u |= uint32_t(p[i]) << (8 * i);
    return int32_t(u);
}

// The packet as the game makes it: padding and the escort bit 0; the later fields untouched.
inline void write(const Fields& f, uint8_t* out, bool later) {
    out[kEffective] = f.isEffectveStage ? 1 : 0;
    std::memset(out + 1, 0, 3);
    putI32(out + kCameraTarget, f.cameraTargetID);
    putI32(out + kWeapon, f.weapon_id);
    putI32(out + kItem, f.item_id);
    putI32(out + kSofa, f.sofa_id);
    uint8_t* flags = out + flagsAt(later);
    flags[0] = f.girl_sofa_f & 1;
    flags[1] = f.tetsunagi_f & 1;
    flags[2] = f.torch_f & 1;
    flags[3] = 0;
}

// A packet as loaded: bit 0 of each flag byte; the rest of those bytes is ignored.
inline Fields read(const uint8_t* in, bool later) {
    Fields f{};
    f.isEffectveStage = in[kEffective] & 1;
    f.cameraTargetID = getI32(in + kCameraTarget);
    f.weapon_id = getI32(in + kWeapon);
    f.item_id = getI32(in + kItem);
    f.sofa_id = getI32(in + kSofa);
    const uint8_t* flags = in + flagsAt(later);
    f.girl_sofa_f = flags[0] & 1;
    f.tetsunagi_f = flags[1] & 1;
    f.torch_f = flags[2] & 1;
    return f;
}

} // namespace csi_fmt
