// Model files (".w4n" members): the reader and the whole model object build with its packet
// conversion, against the sample models' textures, and as a shadow model with one volume.
// Every input ends in a model or a refusal.
#include "fuzz/support/fuzz_game.hpp"
#include "src/render/dobj.hpp"
#include "src/render/pobj.hpp"
#include "src/render/shadow.hpp"
#include "src/render/tex.hpp"
#include "tools/model_fixtures.hpp"

#include <string>
#include <vector>

namespace {

std::string input;

const std::vector<FixtureMember>& textures() {
    static const std::vector<FixtureMember> t = [] {
        std::vector<FixtureMember> out;
        for (FixtureMember& m : modelFixtures())
            if (m.name.ends_with(".kx2")) out.push_back(std::move(m));
        return out;
    }();
    return t;
}

void body() {
    for (const FixtureMember& m : textures()) {
        std::string base = m.name.substr(0, m.name.size() - 4);
        tex_InitTexture(base.c_str(), m.data.data(), int32_t(m.data.size()));
    }
    // The name picks the model row: a lit one, so that normals are read too.
    InitPObj(input.data(), int32_t(input.size()), "fxcube", 0, 0, 0);
    // As a shadow model: its preparation and one volume through the identity view.
    if (PObj* s = AllocPObj(input.data(), int32_t(input.size()), "fxcube.w4s");
        s && shadow_MakeObjectData(s) == 0) {
        alignas(16) float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 300, 1}};
        DObj d = initialDObj;
        d.polygon = d.shadow = s;
        d.matrixnum = 1;
        d.matrix = &m;
        d.shadowVector[1] = 1.0f;
        s->shadowLength = 250.0f;
        shadow_RenderVolume(&d);
    }
    fuzzDropLists();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    input.assign(reinterpret_cast<const char*>(data), size);
    fuzzInGame(body, true);
    return 0;
}
