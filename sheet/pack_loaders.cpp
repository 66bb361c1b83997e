// The pack-member loaders by extension (case-sensitive), in their fixed row order.
#include "src/ios/ios_pack.hpp"
#include "src/render/tex.hpp"
#include "src/stage/loader.hpp"

#include <array>

namespace {

// Each row's loader is replaced by the real one as it is built.
constexpr InitFunc kCommonRows[] = {
    {"cl", ReadCollisionFile},       {"mob", ReadMotionFile},         {"w4c", ReadModelFile},
    {"w4n", ReadModelFile},          {"w4g", ReadModelFile},          {"plo", ReadModelFile},
    {"w4u", ReadVolumeModelFile},    {"w4s", ReadShadowModelFile},    {"kx2", ReadTextureFile},
    {"skb", ReadSkeltonFile},        {"sq", ReadSoundSqFile},         {"hd", ReadSoundHdFile},
    {"bd", ReadSoundBdFile},         {"bd2", ReadSoundBdFile},        {"bd3", ReadSoundBdFile},
    {"bd4", ReadSoundBdFile},        {"bd5", ReadSoundBdFile},        {"bd6", ReadSoundBdFile},
    {"int", ReadSoundAdpcmFile},     {"bga", ReadStageAnimationFile}, {"cam", ReadStageAnimationFile},
    {"pef", ReadParticleEffectFile}, {"svd", ReadShockFile},          {"gcm", ReadCamerasetFile},
    {"ssb", ReadStageSettingFile},
};
// Pins the table's length, because makeInitFunc puts the later edition's extra row at exactly this
// index; adding or removing a row also touches kInitFuncRows.
static_assert(std::size(kCommonRows) == 25);

// Copies the common rows to the front in order, so rows 0 to 24 keep the same index in both
// editions.
constexpr std::array<InitFunc, kInitFuncRows> makeInitFunc() {
    std::array<InitFunc, kInitFuncRows> t{};
    for (size_t i = 0; i < std::size(kCommonRows); i++) t[i] = kCommonRows[i];
    // Lands in row 25, so kInitFuncRows has to be at least 26 in the later edition.
    if constexpr (kLater) t[std::size(kCommonRows)] = {"zzz", iosPackLoaderPending};
    return t;
}

} // namespace

// Left writable, unlike kCommonRows, so a row's loader can be swapped at run time.
std::array<InitFunc, kInitFuncRows> initFunc = makeInitFunc();
