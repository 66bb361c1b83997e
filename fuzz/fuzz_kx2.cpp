// Texture files (".kx2" members): the reader, the registration in the render heap and the
// upload into video memory.
#include "fuzz/support/fuzz_game.hpp"
#include "src/render/tex.hpp"

#include <string>

namespace {

std::string input;

void body() {
    int no = tex_InitTexture("fuzz/input.kx2", input.data(), int32_t(input.size()));
    if (no < 0) return;
    tex_TransTexture(no, 0);
    fuzzFrame();
    tex_FreeTexture(no);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input.assign(reinterpret_cast<const char*>(data), size);
    fuzzInGame(body, true);
    return 0;
}
