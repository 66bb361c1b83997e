// The table of stream files `adpcmFile` (record in src/sound/snd_adpcm.hpp): row = the stream's
// segment id, names under "sound/YEB_ADPCM/" with ".int"; every row stereo at 44,100 Hz,
// looping from sector 0 to the file's end (a loop end of 0), "battle" from 114 to 2032.
#include "src/sound/snd_adpcm.hpp"

#include <array>
#include <cstddef>

namespace {

// clang-format off
constexpr const char* kNames[kAdpcmFileRows] = {
    nullptr,
    "m97", "m08", "m09", "battle", "e3/e3_1", "e3/e3_2", "e3/e3_3", "e3/e3_4",
    "event/01", "event/02_1a", "event/02_1b", "event/02_1c", "event/02_1d", "event/02_2", "event/03",
    "event/04", "event/05", "event/06", "event/07", "event/08", "event/09", "event/10", "event/11",
    "event/12", "event/13", "event/16", "event/17", "event/17a", "event/18", "event/18a", "event/19",
    "event/20", "event/24_1", "event/24_2", "event/24_3", "event/26", "event/27", "event/29",
    "event/29a", "event/30", "event/32_1", "event/32_2", "event/32_3", "event/33", "event/38",
    "event/39", "event/40", "event/37", "event/37b",
    "event2/00", "event2/50", "event2/51", "event2/52", "event2/53", "event2/54", "event2/55",
    "event2/56", "event2/57", "event2/58", "event2/59", "event2/60", "event2/61", "event2/62",
    "event2/63", "event2/64", "event2/65", "event2/66", "event2/67", "event2/68",
    "event2/69_1A", "event2/69_1B", "event2/69_2A", "event2/69_2B",
    "event2/70", "event2/71", "event2/72", "event2/73", "event2/74", "event2/75", "event2/76",
    "event2/77_1", "event2/77_2",
    "event2/78", "event2/79", "event2/80", "event2/81", "event2/82", "event2/83", "event2/84",
};
// clang-format on

constexpr int kBattle = 4;

// Runs at compile time, so a name too long for fileName, or a row left without an entry in kNames,
// stops the build. The copy loops leave out the terminator; the zero fill of t ends each name.
constexpr std::array<AdpcmFile, kAdpcmFileRows> build() {
    std::array<AdpcmFile, kAdpcmFileRows> t{};
    const char* null = "NULL";
    // Row 0 has no stream: it gets the text "NULL" and keeps zeros elsewhere, and the loop below
    // starts at 1 because kNames[0] is a null pointer.
    for (int i = 0; null[i]; i++) t[0].fileName[i] = null[i];
    for (int r = 1; r < kAdpcmFileRows; r++) {
        // n runs on across the three pieces: the prefix fills 0 to 15, so row 1 has "m97" at 16 to
        // 18 and ".int" at 19 to 22.
        int n = 0;
        for (const char* p : {"sound/YEB_ADPCM/", kNames[r], ".int"})
            for (int i = 0; p[i]; i++) t[std::size_t(r)].fileName[n++] = p[i];
        t[std::size_t(r)].freq = 44100;
        t[std::size_t(r)].ch = 2;
    }
    // kBattle has to move along with "battle" if names are inserted before it.
    t[kBattle].loopStartSector = 114;
    t[kBattle].loopEndSector = 2032;
    return t;
}

} // namespace

constinit const std::array<AdpcmFile, kAdpcmFileRows> adpcmFile = build();
// Index 23 is the first digit of "event2/84", index 19 the second e of "e3/e3_1".
static_assert(build()[89].fileName[23] == '8' && build()[5].fileName[19] == 'e', "rows at their numbers");
