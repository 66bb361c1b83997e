// Stream files (".int"): the pack member through the stream loader, or an open without a
// member, then fields of play on our sound driver with the disc refill wrapping the file at its
// loop points, and the close. Input: one byte (bit 0 loop count 1, bit 1 open without a
// member, bit 2 mono output), then the file.
#include "fuzz/support/fuzz_game.hpp"
#include "platform/snd_driver.hpp"
#include "src/ios/ios_cdvd.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/sound/sound_local.hpp"
#include "tools/archive_write.hpp"
#include "tools/pack_write.hpp"

#include "platform/iop.hpp"
#include "platform/kernel.hpp"

namespace {

uint8_t flags;

void field() {
    sndManagerTick();
    krnPoll();
}

void body() {
    soundInit();
    soundOutputModeSet(flags & 4 ? 1 : 0);
    SoundData* sd = nullptr;
    if (flags & 2) {
        SoundOpenInfo info{};
        soundDataOpen(&info, SOUND_TYPE_ADPCM, 5, SOUND_PART_STAGE, flags & 1);
        for (int i = 0; i < 8 && soundDataOpenSync(&info) == -1; i++) field();
        sd = info.sd;
    } else {
        iosCdvdLoadPackFile(1, "DFDATAS/FUZZ.DF", SOUND_PART_STAGE);
        sd = soundDataAreaSearch(uint32_t(kAdpcmCsv) * 65536 + 5);
    }
    if (sd && sd->adpcm_data) AdpcmPlay(sd->adpcm_data);
    for (int f = 0; f < 240; f++) field();
    for (SoundData& s : soundData)
        if (s.num.csv) soundDataClose(&s);
    field();
    soundInit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] {
        sndDriverStart();
        return SgPelm2RemoteInit() == 0;
    }();
    if (!started || size < 1) return 0;
    flags = data[0];
    const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<ArchiveMember> archive = {
        {"FUZZ.DF", packWriteDF({{"sound/YEB_ADPCM/e3/e3_1.int", file, 5, 17, 0}})}};
    if (!file.empty()) archive.push_back({"e3_1.int", file});
    fuzzOnDisc({{std::string(fuzzProgramDir()) + "/DFDATAS/DATA.DF", archiveWrite(archive)}}, body, false);
    return 0;
}
