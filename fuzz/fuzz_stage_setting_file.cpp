// The stage-setting debug file "object/stagesetting/<stage>.ssb" (a host file): read back into
// the live record only at its exact size, then the flat lights, fog palette and texture filters
// remade from it; any other size leaves the record as it was.
#include "platform/host.hpp"
#include "src/render/fog.hpp"
#include "src/render/light.hpp"
#include "src/render/rzb_setting.hpp"
#include "src/render/rzb_view.hpp"
#include "support/fuzz_game.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string& hostDir() {
    static const std::string dir = [] {
        std::string d = std::filesystem::temp_directory_path().string() + "/fuzz_stage_setting_" +
                        std::to_string(getpid());
        std::filesystem::create_directories(d + "/object/stagesetting");
        hostOptions().hostDir = d;
        return d;
    }();
    return dir;
}

size_t fileSize;

void run() {
    light_InitLight();
    GlobalStageSetting = rzb_DefaultStageSetting();
    light_AddLight(nullptr, 0, LIGHT_FLAT);
    const StageSetting before = GlobalStageSetting;
    rzb_SetStageBaseName("fuzz");
    rzb_LoadStageSettings(0);
    if (fileSize != kStageSettingBytes && std::memcmp(&before, &GlobalStageSetting, sizeof before) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 12) return 0;
    {
        std::ofstream f(hostDir() + "/object/stagesetting/fuzz.ssb", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    fileSize = size;
    fuzzInGame(run, true);
    return 0;
}
