// Game save blocks (the card file's body): the load over the block as read, then a save of what
// it restored.
#include "fuzz/support/fuzz_game.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gamesys_local.hpp"

#include <string>

namespace {

std::string input;

void body() {
    gamesysMemoryLoadBlock(gameSysMemoryFuncList, reinterpret_cast<uint8_t*>(input.data()), int(input.size()),
                           0);
    gamesysMemorySave(gameSysMemoryFuncList, gameSysMainSaveBuff, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    // A copy of its own size, so that a read past the block is caught.
    input.assign(reinterpret_cast<const char*>(data), size);
    fuzzInGame(body, false);
    return 0;
}
