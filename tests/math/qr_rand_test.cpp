// The fixed stand-in for rand and srand.
#include "src/math/qr_rand.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Draws four known values and 1000 more from seed 1, then seeds again and replays the run, so the
// seed alone must fix the sequence.
TEST(QrRand, SequenceIsFixed) {
    // state = state * 6364136223846793005 + 1 from 1, value = bits 33..63.
    const int expect[] = {740882966, 1616430695, 1708849955, 1669437588};
    qr_srand(1);
    std::vector<int> run;
    for (int e : expect) {
        const int v = qr_rand();
        EXPECT_EQ(v, e);
        run.push_back(v);
    }
    for (int i = 0; i < 1000; i++) {
        const int v = qr_rand();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, QR_RAND_MAX);
        run.push_back(v);
    }
    qr_srand(1);
    for (int v : run) EXPECT_EQ(qr_rand(), v);
    // Seed 2 must differ from seed 1 at the first draw.
    qr_srand(2);
    EXPECT_NE(qr_rand(), expect[0]);
}

} // namespace
