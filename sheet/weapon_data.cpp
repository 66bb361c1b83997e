// The weapon kinds and the fumble table's landing spots.
#include "src/object/weapon.hpp"

#include <cstddef>

namespace {

// Builds the weapon table while compiling: W packs one row, the named rows hold the values, and
// kinds() files them by index into weaponKind, the array other code reads. The fumble table below
// is separate plain data; where one of its rows repeats a single spot three times, whichever
// candidate is picked lands in the same place.
constexpr WeaponKind_s W(float length, float center, float damage, int weight, int dexterity, int alpha,
                         uint8_t r, uint8_t g, uint8_t b, uint8_t a, int orient, uint32_t unableGuard) {
    return {length, center, damage, weight, dexterity, alpha, {r, g, b, a}, orient, unableGuard};
}

// clang-format off
constexpr WeaponKind_s kBare   = W(0,   0,  1.0f, 0,    100, -1, 0,  0,  0,  0,  0,  0);
constexpr WeaponKind_s kStick  = W(80,  30, 1.5f, 1500, 99,  0,  60, 44, 32, 80, 37, 1);
constexpr WeaponKind_s kBlade3 = W(60,  20, 2.0f, 2000, 50,  0,  95, 98, 99, 60, 39, 1);
constexpr WeaponKind_s kBlade4 = W(85,  30, 4.0f, 3000, 10,  0,  95, 98, 99, 60, 37, 1);
constexpr WeaponKind_s kSword  = W(110, 40, 8.0f, 4000, 5,   1,  95, 98, 99, 80, 40, 1);
constexpr WeaponKind_s kNet    = W(120, 40, 0.0f, 1500, 0,   0,  60, 44, 32, 80, 0,  0);
// The later edition's two blade weapons (their orient is ours: the sword's).
constexpr WeaponKind_s kBladeRed   = W(100, 30, 20.0f, 500, 99, 1, 255, 32,  32,  80, 40, 1);
constexpr WeaponKind_s kBladeWhite = W(100, 30, 20.0f, 500, 99, 1, 215, 255, 248, 80, 40, 1);
// clang-format on

constexpr std::array<WeaponKind_s, kWeaponKinds> kinds() {
    // Value-initialised, so an index that none of the assignments below reaches reads as all
    // zeros.
    std::array<WeaponKind_s, kWeaponKinds> t{};
    // The position here is the weapon index. The stick row is entered twice, so indices 1 and 2
    // behave alike, and the sword sits at 5.
    const WeaponKind_s first[] = {kBare, kStick, kStick, kBlade3, kBlade4, kSword};
    for (std::size_t i = 0; i < 6; i++) t[i] = first[i];
    t[std::size_t(WEAPON_NET)] = kNet;
    // These writes come last and so win over earlier ones. The two blades are placed from the end
    // of the table: with 12 kinds they would take indices 10 and 11.
    if constexpr (kLater) {
        t[6] = kSword;
        t[kWeaponKinds - 2] = kBladeRed;
        t[kWeaponKinds - 1] = kBladeWhite;
    }
    return t;
}

} // namespace

// constinit makes the build fail if the table would need run-time set-up, so static constructors
// elsewhere can already read it.
constinit const std::array<WeaponKind_s, kWeaponKinds> weaponKind = kinds();

// clang-format off
const WeaponFumbleSpot weaponFumbleGeo[kWeaponFumblePoints][kWeaponFumbleCandidates] = {
    {{{630, -810, -710}, -34.7f, 102.0f, -17.1f}, {{630, -810, -920}, -34.7f, 102.0f, -17.1f}, {{630, -810, -500}, -34.7f, 102.0f, -17.1f}},
    {{{-310, -810, 1010}, 60.4f, 102.0f, -17.1f}, {{-310, -810, 830}, 60.4f, 102.0f, -17.1f}, {{0, -810, 1010}, 60.4f, 102.0f, -17.1f}},
    {{{-474, -808, -975}, 46.5f, 136.0f, -17.1f}, {{-601, -807, -809}, 46.5f, 136.0f, -17.1f}, {{-321, -807, -1177}, 46.5f, 136.0f, -17.1f}},
    {{{760, -680, 1120}, 60.4f, 78.1f, -17.1f}, {{760, -680, 1120}, 60.4f, 78.1f, -17.1f}, {{760, -680, 1120}, 60.4f, 78.1f, -17.1f}},
    {{{130, -787.5f, 1260}, -13.6f, 15.8f, -17.1f}, {{-110, -787.5f, 1260}, -13.6f, 15.8f, -17.1f}, {{372, -787.5f, 1260}, -13.6f, 15.8f, -17.1f}},
    {{{-1630, -910, -320}, -13.6f, 83.9f, -17.1f}, {{-1630, -910, -320}, -13.6f, 83.9f, -17.1f}, {{-1630, -910, -320}, -13.6f, 83.9f, -17.1f}},
    {{{-60, -647.5f, -1250}, -0.2f, 181.1f, -17.1f}, {{-60, -647.5f, -1250}, -0.2f, 181.1f, -17.1f}, {{-60, -647.5f, -1250}, -0.2f, 181.1f, -17.1f}},
};
// clang-format on
