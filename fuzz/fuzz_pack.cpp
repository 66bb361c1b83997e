// Pack files and the dispatch of their members to the loaders, through the disc manager.
// Input: one byte (bit 0: the deflated ".DF" form), then the pack file.
#include "fuzz/support/fuzz_game.hpp"
#include "src/ios/ios_cdvd.hpp"

namespace {

bool inflate;

void body() {
    fuzzSoundStart(); // a music body in the pack is read by the sound manager, as in the game
    iosCdvdLoadPackFile(inflate ? 1 : 0, "DFDATAS/FUZZ.DF", 1);
    fuzzDropLists();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzSoundBind() || size < 1) return 0;
    inflate = data[0] & 1;
    fuzzOnDisc({{"DFDATAS/FUZZ.DF", std::string(reinterpret_cast<const char*>(data) + 1, size - 1)}}, body,
               true);
    return 0;
}
