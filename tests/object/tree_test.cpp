// Trees: a phase per three parts that advances once per part it drives, the trunk standing still,
// the swing stored as the part's render rotation; the one-phase root sway.
#include "src/object/tree.hpp"
#include "tests/object/fire_fixture.hpp"

#include <cstring>

namespace {

struct TreeTest : FireTest {
    static MarvLeafExtGeo& r(GObj* g) { return *const_cast<MarvLeafExtGeo*>(marvLeafExtGeo(g)); }
};

TEST_F(TreeTest, SevenPartsUseThreePhasesAndTheTrunkStays) {
    game([&] {
        const float at[3] = {10.0f, 0.0f, -30.0f};
        GObj* g = place(OBJKIND_TREE, at, 0, nullptr, 7);
        ASSERT_EQ(r(g).nbPhases, 7);
        std::vector<int16_t> before(r(g).phase, r(g).phase + 7);
        MarvLeafGeo2(g);
        const DObj* d = g->d.dobj;
        // Parts 0-2 drive phase 0 and 3-5 phase 1, each once per part; part 6 (phase 2) is the trunk.
        EXPECT_EQ(r(g).phase[0], int16_t(before[0] + 3));
        EXPECT_EQ(r(g).phase[1], int16_t(before[1] + 3));
        for (int j = 2; j < 7; j++) EXPECT_EQ(r(g).phase[j], before[size_t(j)]) << j;
        EXPECT_EQ(std::memcmp(d->matrix[6], d->initialMatrix, sizeof(quvZoq0FMATRIX)), 0);
        for (int i = 0; i < 6; i++) {
            EXPECT_NE(std::memcmp(d->matrix[i], d->initialMatrix, sizeof(quvZoq0FMATRIX)), 0) << i;
            EXPECT_FLOAT_EQ(d->matrix[i][3][0], 10.0f) << "turned about its own place";
        }
        // Part 1's swing: a from phase 0 after part 0's advance.
        const int16_t p = int16_t(before[0] + 1);
        EXPECT_FLOAT_EQ(d->rts[1].rotate[0], float(int(GetTableCos(int16_t((p * 9 + 1) * 10)) * 768.0f)));
        EXPECT_FLOAT_EQ(d->rts[1].rotate[1], float(int(GetTableSin(int16_t((p * 6 + 1) * 16)) * 768.0f)));
    });
}

TEST_F(TreeTest, TheOnePhaseFormGrows128AFrame) {
    game([&] {
        const float at[3] = {0.0f, 0.0f, 0.0f};
        GObj* g = place(OBJKIND_TREE, at, 0, nullptr, 1);
        g->d.dobj->extGeo = InitMarvLeafGeo(g, nullptr);
        const int16_t p0 = r(g).phase[0];
        for (int f = 1; f <= 300; f++) {
            MarvLeafGeo(g);
            ASSERT_EQ(r(g).phase[0], int16_t(p0 + 128 * f)) << f;
        }
    });
}

} // namespace
