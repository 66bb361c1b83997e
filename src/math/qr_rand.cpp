// Fixed replacement of rand and srand.
#include "src/math/qr_rand.hpp"

#include <cstdint>

namespace {
uint64_t randState = 1;
}

int qr_rand() {
    randState = randState * 6364136223846793005ull + 1ull;
    return static_cast<int>((randState >> 33) & 0x7fffffffull);
}

void qr_srand(unsigned int seed) {
    randState = seed;
}
