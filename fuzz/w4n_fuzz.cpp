// Model files from any bytes: the reader and then the whole model object build with its packet
// conversion, against the sample textures. Every input ends in a model or a refusal.
#include "src/ios/ios_memory.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/pobj.hpp"
#include "src/render/tex.hpp"
#include "tools/model_fixtures.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool ready() {
    iosMallocInitSystemPartitions();
    malloc_SetPartition(0);
    for (const FixtureMember& m : modelFixtures())
        if (m.name.ends_with(".kx2")) {
            std::string base = m.name.substr(0, m.name.size() - 4);
            tex_InitTexture(base.c_str(), m.data.data(), int32_t(m.data.size()));
        }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = ready();
    (void)once;
    if (size > 1 << 20) return 0;
    malloc_SetPartition(1);
    // The name picks the model row: a lit one, so that normals are read too.
    InitPObj(data, int32_t(size), "fxcube", 0, 0, 0);
    AllocPObj(data, int32_t(size), "fxcube.w4s");
    iosMallocResetPartition(ios_partition_tolv);
    return 0;
}
