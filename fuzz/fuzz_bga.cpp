// Scene animations and camera paths (".bga", ".cam" members): the check and parse, then for a
// scene animation the binding and a few evaluations (a jump, running frames, the last frame) and
// the lightning display; for a camera path a few evaluations, looping and not.
#include "src/math/drive.hpp"
#include "src/object/effects.hpp"
#include "src/render/bga.hpp"
#include "src/render/light.hpp"
#include "support/fuzz_game.hpp"

#include <string>

namespace {

std::string file;
bool camera;

void run() {
    InitMatrixDrive();
    light_InitLight();
    ObjRegisterBgaHooks();
    bgaHooks.drawLightningN = nullptr; // the chains are walked, not drawn
    if (camera) {
        SdfCameraMotion* c = bga_InitSdfCamera(file.data(), int32_t(file.size()), "f.cam");
        if (!c) return;
        bga_SetCamFrame(c, 0, 1, 1);
        for (int i = 0; i < 4; i++) bga_CalcSdfCamera(c, i & 1);
        bga_SetCamFrame(c, -1, 1, 0);
        bga_CalcSdfCamera(c, 0);
        bga_CheckSdfCameraFinish(c);
        bga_ResetCamera();
        return;
    }
    BgaData* d = bga_InitData(file.data(), int32_t(file.size()), "f.bga");
    if (!d) return;
    for (BgaObject** r = d->Parents; *r; r++) bga_ApplyDObject(*r, nullptr, 0);
    bga_SetUniqAnimationFlag(1);
    bga_SetFrame(d, SET_FRAME_FIRST, 1, 1);
    for (int i = 0; i < 4; i++) {
        bga_CalcAnimation(d, i & 1, 0);
        light_KillAllFixLight();
    }
    bga_SetFrame(d, SET_FRAME_LAST, 1, 0);
    bga_CheckAnimationFinish(d);
    bga_DispLightning();
    bga_InitLightning();
    bga_ResetCamera();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 13) return 0;
    camera = data[0] & 1;
    // A copy of its own size, so that a read past the member is caught.
    file.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzzInGame(run, true);
    return 0;
}
