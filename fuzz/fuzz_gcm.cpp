// Camera-set files (".gcm" members): registered as the pack loader does (one byte first, the
// stage whose camera speed version-0 pins take), made current, its groups queried at their
// corners, then packed as the editor saves it and made current again from the packing.
// Every input ends in a working copy or a refusal.
#include "fuzz/support/fuzz_game.hpp"
#include "src/camera/camera_set.hpp"
#include "src/isys/stage_table.hpp"

#include <string>
#include <vector>

namespace {

std::string input;
int stage;

void body() {
    InitPluralCameraSet();
    InitCameraSetManager();
    SetCameraSetStage(stage);
    if (AddPluralCameraSet(7, input.data(), int32_t(input.size())) != 0) return;
    CameraSetCameraSet(7);
    for (int i = 0; i < cameraSetNumGroup; i++) {
        const CameraGroup& g = cameraSetGroup[i];
        const float at[3] = {-(g.center[0] + g.width[0]), -(g.center[1] - g.width[1]), -g.center[2]};
        GetCameraGroupFromPosition(at);
    }
    const int bytes = GetSizeOfCameraSetBinary(cameraSetGroup, cameraSetNumGroup);
    std::vector<uint8_t> out(static_cast<size_t>(bytes));
    MakeCameraSetBinary(cameraSetGroup, cameraSetNumGroup, out.data());
    // The working copy made again from itself.
    ReflectCameraSetBinary(cameraSetGroup, cameraSetNumGroup);
    InitCameraSetManager();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 20) return 0;
    stage = data[0] % (kStageDataRows + 1);
    input.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzzInGame(body, false);
    return 0;
}
