// Cloth flags: the fixed points of a sheet spread along its top edge; a flag under an inactive
// parent neither moves nor places its strip; the cloth test object makes its ring and no more.
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/wind.hpp"
#include "src/object/flag.hpp"
#include "src/render/dobj.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

// The flag's object and display object are plain members here, not pool entries. SetUp clears the
// cloth registry so that counts start from zero, and gives an identity initial matrix so that the
// flag adds no rotation or offset of its own.
struct FlagTest : ::testing::Test {
    DObj d = initialDObj;
    GObj g{};
    void SetUp() override {
        iosMallocInitSystemPartitions();
        InitTableSin();
        InitMatrixDrive();
        StopWindField();
        ClearClothRegistry();
        _UnitMatrix(d.initialMatrix);
        g.d.dobj = &d;
        g.active = 1;
    }
    // The layout row travels in the placement's common integer. The result is also stored in
    // d.extGeo, where FlagGeo and FlagDL look for it, so a refused row leaves null there.
    FlagExtGeo* make(int row) {
        SObjSimpleSetting geo{};
        geo.commonIntValue = row;
        d.extGeo = InitFlagGeo(&g, &geo);
        return static_cast<FlagExtGeo*>(d.extGeo);
    }
};

TEST_F(FlagTest, EightColumnsSpreadEvenlyAlongTheTopEdgeEndsIncluded) {
    const LayoutClothDef& row = layoutClothDef[3];
    ASSERT_EQ(row.uGrids, 8);
    FlagExtGeo* f = make(3);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, FLAG_SHEET);
    const ClothGridInfo& gi = f->gridInfo[0];
    ASSERT_EQ(gi.uGrids, 8);
    EXPECT_EQ(f->gridInfo[1].uGrids, -1);
    // The table's y points up and the world's y down, hence the negation.
    const float p0[3] = {row.pos0[0], -row.pos0[1], row.pos0[2]},
                p1[3] = {row.pos1[0], -row.pos1[1], row.pos1[2]};
    for (int i = 0; i < 8; i++)
        for (int k = 0; k < 3; k++) {
            // Eight columns have seven gaps, so dividing by 7 puts column 0 on pos0 and column 7
            // exactly on pos1; dividing by 8 would stop short.
            const float want = p0[k] + (p1[k] - p0[k]) * float(i) / 7.0f;
            // Fixed points are stored relative to the initial matrix, so its translation is added
            // back before comparing.
            EXPECT_NEAR(gi.fixPoint[i].point[k] + d.initialMatrix[3][k], want, 1e-2f) << i << " " << k;
        }
    EXPECT_FLOAT_EQ(gi.fixPoint[0].vLen, row.totalVLength / float(row.vGrids));
    // The first step pins the top row there.
    FlagGeo(&g);
    ClothElem& c = f->clothes->clothes[0];
    for (int i = 0; i < 8; i++)
        EXPECT_NEAR(c.verts[i][0][0], p0[0] + (p1[0] - p0[0]) * float(i) / 7.0f, 1e-2f);
}

TEST_F(FlagTest, UnderAnInactiveParentNothingMovesOrIsPlaced) {
    DObj pd = initialDObj;
    alignas(16) float pm[1][4][4];
    _UnitMatrix(pm[0]);
    pd.matrix = pm;
    pd.matrixnum = 1;
    GObj parent{};
    parent.d.dobj = &pd;
    d.parent = ObjectPointer{&parent, 0};
    FlagExtGeo* f = make(14);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, FLAG_STRIP_FIXED);
    // The strip needs one matrix for each segment between neighbouring nodes, which is one fewer
    // than its nodes.
    ASSERT_EQ(d.matrixnum, layoutClothDef[14].vGrids - 1);
    ClothElem& c = f->clothes->clothes[0];
    // The copy takes in both the cloth nodes and the segment matrices, so a change by either the
    // step or the draw shows up.
    auto snapshot = [&] {
        std::vector<float> v;
        for (int i = 0; i < 20; i++) v.insert(v.end(), c.verts[0][i], c.verts[0][i] + 4);
        for (int i = 0; i < d.matrixnum; i++) v.insert(v.end(), &d.matrix[i][0][0], &d.matrix[i][0][0] + 16);
        return v;
    };
    const std::vector<float> before = snapshot();
    parent.active = 0;
    for (int i = 0; i < 3; i++) FlagGeo(&g), FlagDL(&g);
    // Exact equality is right here, because under an inactive parent nothing may be written at
    // all.
    EXPECT_EQ(snapshot(), before);
    parent.active = 1;
    FlagGeo(&g);
    FlagDL(&g);
    // The same two calls now have to change something, which proves that the strip was held by its
    // parent and was not simply at rest.
    EXPECT_NE(snapshot(), before);
    // Pinned at both ends: the top at pos0, the bottom at pos1 (y negated).
    EXPECT_NEAR(c.verts[0][0][1], -400.0f, 1e-3f);
    EXPECT_NEAR(c.verts[0][19][0], 200.0f, 1e-3f);
    EXPECT_NEAR(c.verts[0][19][1], -150.0f, 1e-3f);
}

TEST_F(FlagTest, RowOutsideTheTableIsRefused) {
    // Rows past the table's end and negative rows both give null, not a read outside the table.
    EXPECT_EQ(make(30), nullptr);
    EXPECT_EQ(make(-1), nullptr);
    FlagGeo(&g); // no record: nothing to do
    FlagDL(&g);
}

TEST_F(FlagTest, ClothTestObjectMakesItsRing) {
    // This kind takes nothing from a placement, so a null setting is accepted.
    auto* data = static_cast<ClothTestData*>(InitClothTestGeo(&g, nullptr));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->clothes->nbClothes, 1);
    const ClothElem& c = data->clothes->clothes[0];
    EXPECT_EQ(c.mesh->xnum, 15);
    EXPECT_EQ(c.mesh->ynum, 20);
    EXPECT_EQ(GetClothRegistryCount(), 1);
    // A node inside the mesh is sampled, and it must be bit for bit the same after a step and a
    // draw: this object builds its cloth but does not simulate it.
    const float before = c.verts[3][7][1];
    ClothTestGeo(&g);
    ClothTestDL(&g);
    EXPECT_EQ(c.verts[3][7][1], before);
}

} // namespace
