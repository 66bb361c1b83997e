// Sound members of a pack (bank headers, bodies, sequences) through the disc manager, the
// sound loaders and the sound data segments: the banks open, the kinds are built, effects of
// the loaded banks are played and the segments are closed again as at a stage change.
// Input: one byte (bit 0: the members come from a common pack), then the pack (".DF" form).
#include "fuzz/support/fuzz_game.hpp"
#include "src/sound/sg_local.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_cdvd.hpp"
#include "src/sound/sound.hpp"
#include "src/sound/sound_local.hpp"
#include "src/stage/loader.hpp"
#include "src/stage/loader_local.hpp"

#include "platform/iop.hpp"

#include <cstring>

namespace {

int segid;

void body() {
    fuzzSoundStart();
    iosCdvdLoadPackFile(1, "DFDATAS/FUZZ.DF", segid);
    soundSeKindBuild();
    for (int row = 1; row < kSeDefRows; row += 97) soundSeDefPlay(row, 1, nullptr, 0);
    for (int t = 0; t < 8; t++) SgCalledTickProc();
    sndBgmReadyNextStage(STAGE_E3_ST13B, STAGE_E3_TITLE);
    for (SoundData& sd : soundData)
        if (sd.num.csv) soundDataClose(&sd);
    soundInit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzSoundBind() || size < 1) return 0;
    segid = data[0] & 1 ? 0 : 1;
    fuzzOnDisc({{"DFDATAS/FUZZ.DF", std::string(reinterpret_cast<const char*>(data) + 1, size - 1)}}, body,
               false);
    return 0;
}
