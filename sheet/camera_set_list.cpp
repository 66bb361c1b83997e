// The camera-set numbers' files (`cameraSetList`): row n names the file of camera set n. Row 10
// is the empty set's name; the sample stages' sets have their own rows, the rest are named by
// number.
#include "qr_ids.hpp"
#include "src/camera/camera_set.hpp"

namespace {

constexpr void copyPath(char (&dst)[32], const char* src) {
    int i = 0;
    for (; src[i] && i < 31; i++) dst[i] = src[i];
    for (; i < 32; i++) dst[i] = 0;
}

constexpr std::array<CameraSetListRow, kCameraSetListRows> build() {
    std::array<CameraSetListRow, kCameraSetListRows> t{};
    for (int i = 0; i < kCameraSetListRows; i++) {
        char name[32] = "camdata/set00.gcm";
        name[11] = char('0' + i / 10);
        name[12] = char('0' + i % 10);
        copyPath(t[size_t(i)].filepath, name);
    }
    copyPath(t[CAMSET_NULL].filepath, "camdata/NULL.gcm");
    copyPath(t[CAMSET_E3_TITLE].filepath, "camdata/e3_title.gcm");
    copyPath(t[CAMSET_SAMPLE_SKY].filepath, "camdata/sky.gcm");
    copyPath(t[CAMSET_SAMPLE_CLOTH].filepath, "camdata/clothtest.gcm");
    copyPath(t[CAMSET_SAMPLE_COLLIS].filepath, "camdata/collis_test.gcm");
    copyPath(t[CAMSET_SAMPLE_CUBIC].filepath, "camdata/cubic.gcm");
    copyPath(t[CAMSET_SAMPLE_CHARA].filepath, "camdata/chara_test.gcm");
    copyPath(t[CAMSET_CAM_ROTATE_A].filepath, "camdata/cam_rotate_a.gcm");
    copyPath(t[CAMSET_CAM_ROTATE_B].filepath, "camdata/cam_rotate_b.gcm");
    return t;
}

} // namespace

constinit const std::array<CameraSetListRow, kCameraSetListRows> cameraSetList = build();
