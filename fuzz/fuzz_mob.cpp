// Motion files (".mob" members): the motion loader's work on the member in its partition, then
// every node decoded at every frame, fractional frames (negative, huge, not a number), the
// cross-fade, the mirror-free copies and the shape tracks of whatever it accepted.
#include "fuzz/support/fuzz_game.hpp"
#include "src/motion/motion_file.hpp"
#include "src/motion/motion_pose.hpp"
#include "src/motion/motion_table.hpp"
#include "src/stage/loader.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace {

std::string file;

void decodeAll() {
    motionLoad("fuzz.mob", file.data(), int32_t(file.size()), MOT_BOY_WALKLOOP, 0);
    const Motion* m = motionTable[MOT_BOY_WALKLOOP];
    if (!m) return;
    const int n = m->nbNodes + 1; // one node more than the file: the decoder gives it the identity
    std::vector<MotionRotElem> a(size_t(n) + 1), b(size_t(n) + 1);
    std::vector<uint8_t> flags(size_t(n), 0);
    flags[0] = 1;
    float root[4], rb[4];
    const int frames = m->nbFrames < 64 ? m->nbFrames : 64;
    for (int f = -1; f <= frames; f++) GetMotion(a.data(), root, m, f, nullptr, n, nullptr);
    for (float f : {0.0f, 0.5f, 1.75f, -1.5f, float(m->nbFrames) - 1.0f, 1e30f, -1e30f, NAN, INFINITY}) {
        GetFloatingMotion(a.data(), root, m, f, n, flags.data(), nullptr);
        GetFloatingMotion(b.data(), rb, m, f + 0.25f, n, flags.data(), nullptr);
        GetBlendedMotion(a.data(), root, a.data(), root, b.data(), rb, 0.5f, flags.data(), n);
        GetFloatingMotionRootPos(root, m, f);
        if (m->shapeAnime) {
            std::vector<float> s(size_t(m->shapeAnime->nbShapes) + 1);
            GetFloatingShapeMotion(s.data(), m, f, int(s.size()));
            GetShapeMotion(s.data(), m, int(std::isfinite(f) ? std::fmod(f, 1e6f) : 0.0f), int(s.size()));
            getShapeGeometry(m, f, s.data(), int(s.size()) - 1);
        }
    }
    motionTable[MOT_BOY_WALKLOOP] = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 18) return 0;
    // A copy of its own size, so that a read past the file is caught.
    file.assign(reinterpret_cast<const char*>(data), size);
    fuzzInGame(decodeAll, false);
    return 0;
}
