// Stage settings (".ssb" members): the loader's work on the member (the record replaced as far
// as the member goes, the flat lights reloaded from it, the texture filters remade), then a
// model lit by those lights.
#include "src/math/drive.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/rzb_view.hpp"
#include "src/stage/loader.hpp"
#include "support/fuzz_game.hpp"

#include <cstring>
#include <string>

namespace {

std::string file;

void run() {
    InitMatrixDrive();
    light_InitLight();
    GlobalStageSetting = rzb_DefaultStageSetting();
    light_AddLight(nullptr, 0, LIGHT_FLAT);
    stageSettingApply(file.data(), int32_t(file.size()));
    DObj d = initialDObj;
    Light rec = initialLight;
    rec.id = 2;
    d.light = &rec;
    light_MakeLightMatrix(&d, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 12) return 0;
    // A copy of its own size, so that a read past the member is caught.
    file.assign(reinterpret_cast<const char*>(data), size);
    fuzzInGame(run, false);
    return 0;
}
