// Model objects: names, the model-row search, bounding boxes, offsets and the first display
// object.
#include "support/stdout_capture.hpp"
#include "model_fixture.hpp"
#include "src/render/dobj.hpp"
#include "platform/mainmem.hpp"
#include "src/render/light.hpp"

#include <gtest/gtest.h>

namespace {

using ModelObject = ModelTest;

// The base name starts after the last slash and ends at the first dot, so "dir/a.b.w4n" gives "a",
// while "plain" has neither and stays whole. The forty-digit name shows the length limit: 31
// characters survive.
TEST_F(ModelObject, ObjectNameIsTheBaseNameCutAtTheFirstDot) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {{"dir/sub/Box01.w4n", "Box01"},
                 {"dir/a.b.w4n", "a"},
                 {"plain", "plain"},
                 {"x/0123456789012345678901234567890123456789.w4n", "0123456789012345678901234567890"}};
    run([&] {
        const std::string f = w4nWrite(fixtureQuad());
        for (const Case& c : cases) {
            PObj* o = AllocPObj(f.data(), int32_t(f.size()), c.path);
            ASSERT_NE(o, nullptr) << c.path;
            EXPECT_STREQ(o->object_name, c.name);
        }
    });
}

// A row matches when its base name starts with the requested name, and the lowest such row is
// taken: "fxskin" gives 1443 although row 1447 begins that way too. It takes the longer "fxskin_b"
// to reach 1447.
TEST_F(ModelObject, FirstRowWhoseBaseNameBeginsWithTheNameWins) {
    struct Case {
        const char* name;
        int row; // -1: no row names it
    } cases[] = {{"fxskin_b", 1447}, {"fxs", 1443},    {"fxskin", 1443},
                 {"boy", 0},         {"girlmodel", 2}, {"nosuchmodel", -1}};
    for (const Case& c : cases)
        run([&] {
            loadFixtureTextures();
            stdoutCaptureBegin();
            PObj* o = buildModel(fixtureCube(), c.name);
            std::string out = stdoutCaptureEnd();
            // This branch has to return before modelData is read, because -1 cast to size_t would
            // index far past the table.
            if (c.row < 0) {
                EXPECT_EQ(o, nullptr);
                EXPECT_STREQ(pobj_Refusal(), "no model row names it");
                return;
            }
            ASSERT_NE(o, nullptr) << c.name << out;
            char line[160];
            // The expected text is put together from the row itself, so it follows edits to the
            // table's values; only the row numbers in the cases are fixed.
            std::snprintf(line, sizeof line, "search & found object [%d]%s clp:%d light:%d\n", c.row,
                          modelDataName(c.row, MD_POLYGON), int(modelData[size_t(c.row)].clipKind),
                          int(modelData[size_t(c.row)].lighting_type));
            EXPECT_NE(out.find(line), std::string::npos) << out;
            EXPECT_EQ(o->firstdobj->light->id, modelData[size_t(c.row)].lighting_type);
            EXPECT_EQ(o->clipType, modelData[size_t(c.row)].clipKind);
            EXPECT_FLOAT_EQ(o->ambientRate, modelData[size_t(c.row)].ambientRate);
        });
}

TEST_F(ModelObject, BoxesAndOffsets) {
    run([] {
        loadFixtureTextures();
        W4nModelSpec m = fixtureQuad();
        // The second object is a copy of the first without vertices or chains, so no geometry can
        // set its box.
        W4nObjectSpec empty = m.object[0];
        empty.vertex.clear();
        empty.chain.clear();
        m.object.push_back(empty);
        PObj* o = buildModel(m, "fxquad", 10, 20, 30);
        ASSERT_NE(o, nullptr);
        // Corner 0 is (max, max, max), corner 7 (min, min, min); object boxes move with the offset.
        EXPECT_FLOAT_EQ(o->Bounding[0][0][0], 60.0f);
        EXPECT_FLOAT_EQ(o->Bounding[0][0][1], 20.0f);
        EXPECT_FLOAT_EQ(o->Bounding[0][7][2], -20.0f);
        EXPECT_FLOAT_EQ(o->Bounding[0][1][0], -40.0f);
        // The box of the whole model leaves the offset out: 50 here against 50 + 10 = 60 for the
        // object's own box. The value also shows that the empty object's huge start values do not
        // widen it.
        EXPECT_FLOAT_EQ(o->BoundingAll[0][0], 50.0f);
        EXPECT_FLOAT_EQ(o->BoundingAll[7][0], -50.0f);
        // An object without vertices keeps the start values.
        EXPECT_FLOAT_EQ(o->Bounding[1][0][0], -16777215.0f + 10.0f);
        // The maximum starts at -16777215 and the minimum at +16777215, so that a first vertex
        // would replace both. The offset is added even when no vertex did.
        EXPECT_FLOAT_EQ(o->Bounding[1][7][1], 16777215.0f + 20.0f);
        EXPECT_FLOAT_EQ(o->Bounding[1][0][3], 1.0f);
    });
}

TEST_F(ModelObject, VolumeModelHasADisplayObjectButNoPackets) {
    run([] {
        PObj* o = buildModel(fixtureVolume(), "fxvolume");
        ASSERT_NE(o, nullptr);
        ASSERT_NE(o->firstdobj, nullptr);
        EXPECT_EQ(o->firstdobj->polygon, o);
        EXPECT_EQ(o->firstdobj->light->id, 4);
        // This pointer is set although the packet pointer below is null, so a display object is no
        // proof that packets exist.
        EXPECT_NE(o->firstdobj->rts, nullptr);
        EXPECT_EQ(o->pac, nullptr);
    });
}

TEST_F(ModelObject, CommonModelsCopyTheirPacketsOutOfTheStageSide) {
    run([] {
        loadFixtureTextures();
        malloc_SetPartition(0);
        int stage0 = iosMallocFreeBytes(ios_partition_tolv);
        PObj* o = buildModel(fixtureCube(), "fxcube");
        ASSERT_NE(o, nullptr);
        // The build may borrow from this partition as long as it gives everything back; an equal
        // free count shows that nothing stayed behind.
        EXPECT_EQ(iosMallocFreeBytes(ios_partition_tolv), stage0);
        const PolygonPacket* p = polygonObjects(o)[0].polyPacTable0;
        // The block header records the partition that a block was cut from.
        EXPECT_EQ(iosMallocBlockHeader(p->polyPac)->parent_ptn, mainMemAddr(ios_partition_common));
    });
}

} // namespace
