// The clip against rooms from the writer: wall and floor tests, modes, exceptions, matrices,
// the cell walk, exits, queries.
#include "actor/actor_fixture.hpp"
#include "src/actor/fieldcollision_local.hpp"

#include "qr_config.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <unistd.h>

using namespace coltest;

namespace {

// One row of the wall table. The rows rest on oneWall(): the plane z = 0 facing +z, from x -500 to
// 500 and from y -400 (top) to 0 (bottom), since y grows downward. A ray that enters the band
// beginning 30 in front of the plane is held at 31.
struct RayCase {
    const char* name;
    int mode;
    float a[3], b[3];
    bool hit;
    float clip[3]; // expected end (b when no hit)
};

class WallRay : public ::testing::TestWithParam<RayCase> {};

TEST_P(WallRay, StopsWhereTheBandBegins) {
    const RayCase& c = GetParam();
    World w;
    w.place(0, oneWall());
    ClipInfo ci = ray(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]);
    _ClipWall(&ci, c.mode);
    EXPECT_EQ(ci.wcl != nullptr, c.hit);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(ci.clip[i], c.hit ? c.clip[i] : c.b[i], 1e-3f) << i;
    for (int i = 0; i < 3; i++) EXPECT_EQ(ci.dst[i], c.b[i]); // dst unchanged
    if (c.hit) {
        EXPECT_EQ(ci.wallObj.gObj, w.gobj(0));
        EXPECT_EQ(ci.wallObj.matID, 0);
        // The plane passes through the stopping point with the wall's normal.
        EXPECT_NEAR(GetDistanceFromPlane(&ci.plane, ci.clip), 0.0f, 1e-3f);
        EXPECT_NEAR(ci.plane.param.c, 1.0f, 1e-4f);
    }
}

// The side margin is 30: in CLIPMODE_W x 520 stops and 540 passes, while both WE modes end the
// wall at 500, so 520 passes and 480 stops. The forward modes hold only a ray that starts in
// front; a start on the plane itself already passes. A ray ending at z 31 has not entered the band
// and stays whole. Row names become test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Clip, WallRay,
    ::testing::Values(
        RayCase{"frontToBehind", CLIPMODE_W, {0, -100, 60}, {0, -100, -10}, true, {0, -100, 31}},
        // The ray reaches 30 in front at 30/70 of its way: x 30.
        RayCase{
            "obliqueAlongWhereItReaches30", CLIPMODE_W, {0, -100, 60}, {70, -100, -10}, true, {30, -100, 31}},
        RayCase{"fromBehindPasses", CLIPMODE_W, {0, -100, -60}, {0, -100, 10}, false, {}},
        RayCase{"fromThePlanePasses", CLIPMODE_W, {0, -100, 0}, {0, -100, -50}, false, {}},
        RayCase{"endingBeyondKeepAwayUntouched", CLIPMODE_W, {0, -100, 100}, {400, -100, 31}, false, {}},
        RayCase{"sideMarginStopsPastTheEnd",
                CLIPMODE_W,
                {520, -100, 60},
                {520, -100, -10},
                true,
                {520, -100, 31}},
        RayCase{"noSideMarginInWE", CLIPMODE_WE, {520, -100, 60}, {520, -100, -10}, false, {}},
        RayCase{"noSideMarginInWEField", CLIPMODE_WE_FIELD, {520, -100, 60}, {520, -100, -10}, false, {}},
        RayCase{"withinTheWallInWE", CLIPMODE_WE, {480, -100, 60}, {480, -100, -10}, true, {480, -100, 31}},
        RayCase{"pastTheMarginPasses", CLIPMODE_W, {540, -100, 60}, {540, -100, -10}, false, {}},
        RayCase{"aboveTheTopPasses", CLIPMODE_W, {0, -450, 60}, {0, -450, -10}, false, {}},
        RayCase{"belowTheBottomPasses", CLIPMODE_W, {0, 20, 60}, {0, 20, -10}, false, {}},
        RayCase{"reverseStopsFromBehind", CLIPMODE_WR, {0, -100, -60}, {0, -100, 10}, true, {0, -100, -31}},
        RayCase{"reverseLetsTheFrontPass", CLIPMODE_WR, {0, -100, 60}, {0, -100, -10}, false, {}},
        // Parallel inside the band, starting within the wall: held at its start, pushed out to 31.
        RayCase{"parallelHeld", CLIPMODE_W, {0, -100, 20}, {200, -100, 20}, true, {0, -100, 31}},
        // Parallel from before the start: put at the side margin's end at its own distance; the wall,
        // listed in the next cells of the walk too, then holds the shortened ray out at 31.
        RayCase{"parallelFromBeforeTheStart",
                CLIPMODE_W,
                {-600, -100, 20},
                {0, -100, 20},
                true,
                {-530, -100, 31}}),
    [](const auto& i) { return std::string(i.param.name); });

// Calls clip_wall_1 directly to see a single wall test, without the cell walk that can present the
// same wall several times. src_in_wall separates holding a parallel ray at its start from letting
// it slide along the wall.
TEST(ClipWall, ParallelRaySlidesOnceSrcIsInABand) {
    World w;
    w.place(0, oneWall());
    ClipInfo ci = ray(0, -100, 20, 200, -100, 20);
    ci.clip[0] = 200, ci.clip[1] = -100, ci.clip[2] = 20, ci.clip[3] = 1;
    ci.src_in_wall = 1; // an earlier wall of this clip found src inside its band
    const CollisionHead* h = w.dobj(0).collisionHead;
    ASSERT_EQ(clip_wall_1(&ci, &h->wcl[0], 0, 1), 1);
    // x stays 200 and only z moves, from 20 to 31. With src_in_wall at 0 the same ray is thrown
    // back to x 0, as the row parallelHeld shows.
    EXPECT_NEAR(ci.clip[0], 200.0f, 1e-3f);
    EXPECT_NEAR(ci.clip[2], 31.0f, 1e-3f);
    EXPECT_EQ(ci.src_in_wall, 2);
    // Alone, a parallel ray from before the start is put at the margin's end at its own distance.
    ci = ray(-600, -100, 20, 0, -100, 20);
    ci.clip[0] = 0, ci.clip[1] = -100, ci.clip[2] = 20, ci.clip[3] = 1;
    ASSERT_EQ(clip_wall_1(&ci, &h->wcl[0], 0, 1), 1);
    // One call only brings the end to x -530. The push to 31 seen in the table takes another test
    // of the same wall.
    EXPECT_NEAR(ci.clip[0], -530.0f, 1e-3f);
    EXPECT_NEAR(ci.clip[2], 20.0f, 1e-3f);
    EXPECT_EQ(ci.src_in_wall, 1);
}

// The ray starts at z 20, already inside the band, and heads through the plane. Its clipped end
// lies at 31, farther from the wall than src, so code using the result must expect clip to lie
// behind the start.
TEST(ClipWall, SrcInsideTheBandCountsAndStopsThere) {
    World w;
    w.place(0, oneWall());
    ClipInfo ci = ray(0, -100, 20, 0, -100, -20);
    _ClipWall(&ci, CLIPMODE_W);
    ASSERT_NE(ci.wcl, nullptr);
    EXPECT_EQ(ci.src_in_wall, 1);
    EXPECT_NEAR(ci.clip[2], 31.0f, 1e-3f);
}

struct FloorCase {
    const char* name;
    int mode;
    float a[3], b[3];
    bool hit;
};

class FloorRay : public ::testing::TestWithParam<FloorCase> {};

TEST_P(FloorRay, StopsOnThePlaneInsideThePolygon) {
    const FloorCase& c = GetParam();
    World w;
    w.place(0, clRoomFlat());
    ClipInfo ci = ray(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]);
    ci.wcl = reinterpret_cast<const WallCollision*>(&ci); // a floor hit clears it
    _ClipFloor(&ci, c.mode);
    EXPECT_EQ(ci.fcl != nullptr, c.hit);
    if (c.hit) {
        EXPECT_NEAR(ci.clip[1], 0.0f, 1e-4f);
        EXPECT_NEAR(ci.clip[0], c.a[0], 1e-3f);
        EXPECT_EQ(ci.wcl, nullptr);
        EXPECT_EQ(GetWallAttribute(&ci), 0u);
        EXPECT_NEAR(ci.plane.param.b, -1.0f, 1e-5f);
    } else {
        for (int i = 0; i < 3; i++) EXPECT_EQ(ci.clip[i], c.b[i]);
    }
}

// Edges belong to the floor: x or z 1000 hits, 1001 misses. CLIPMODE_F takes only rays going down,
// toward larger y, and CLIPMODE_FR only those going up. Floors have no band as walls do, so a ray
// ending at y -1, just above the plane, is left alone.
INSTANTIATE_TEST_SUITE_P(
    Clip, FloorRay,
    ::testing::Values(FloorCase{"downInside", CLIPMODE_F, {10, -100, 20}, {10, 100, 20}, true},
                      FloorCase{"onAnEdge", CLIPMODE_F, {0, -100, 1000}, {0, 100, 1000}, true},
                      FloorCase{"onTheOtherEdge", CLIPMODE_F, {1000, -100, 0}, {1000, 100, 0}, true},
                      FloorCase{"outside", CLIPMODE_F, {0, -100, 1001}, {0, 100, 1001}, false},
                      FloorCase{"fromBelowPasses", CLIPMODE_F, {0, 100, 0}, {0, -100, 0}, false},
                      FloorCase{"fromBelowInFR", CLIPMODE_FR, {0, 100, 0}, {0, -100, 0}, true},
                      FloorCase{"downInFRPasses", CLIPMODE_FR, {0, -100, 0}, {0, 100, 0}, false},
                      FloorCase{"endingAbove", CLIPMODE_F, {0, -100, 0}, {0, -1, 0}, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ClipFloor, LeavesTheWallFieldsOfAnEarlierWallClip) {
    World w;
    w.place(0, clRoomWallBox());
    ClipInfo ci = ray(0, -100, 900, 0, -100, 1100);
    _ClipWall(&ci, CLIPMODE_W);
    ASSERT_NE(ci.wcl, nullptr);
    EXPECT_EQ(GetFloorAttribute(&ci), 0u); // a wall clip clears fcl
    const int inWall = ci.src_in_wall;
    const WallCollision* wall = ci.wcl;
    // A floor clip that misses keeps them.
    ci.dst[1] = -50;
    // From y -100 to -50 the ray stays above the floor at y 0, so this clip finds nothing.
    _ClipFloor(&ci, CLIPMODE_F);
    EXPECT_EQ(ci.wcl, wall);
    EXPECT_EQ(ci.src_in_wall, inWall);
}

TEST(ClipCollision, FloorHitElseTheWallResult) {
    World w;
    w.place(0, clRoomWallBox());
    // Toward the north wall: stopped 31 before it, and the shortened ray meets no floor.
    ClipInfo ci = ray(0, -100, 900, 0, 100, 1100);
    // The wall clip goes first and the floor clip gets the shortened ray. The band of the wall at
    // z 1000 begins at 970, reached after 70/200 of the way, where y is -100 + 0.35 * 200 = -30,
    // still above the floor. At full length the ray would come down to y 0 at z 1000.
    ClipCollision(&ci);
    EXPECT_EQ(ci.fcl, nullptr);
    ASSERT_NE(ci.wcl, nullptr);
    EXPECT_NEAR(ci.clip[2], 969.0f, 1e-3f);
    EXPECT_EQ(ci.dst[2], 1100.0f);
    // A drop in the middle lands on the floor.
    ci = ray(0, -100, 0, 40, 100, 0);
    ClipCollision(&ci);
    ASSERT_NE(ci.fcl, nullptr);
    EXPECT_NEAR(ci.clip[0], 20.0f, 1e-3f);
    EXPECT_NEAR(ci.clip[1], 0.0f, 1e-3f);
    EXPECT_EQ(ci.dst[1], 100.0f);
}

TEST(ClipWallVector, AnswersTheWallOrNone) {
    World w;
    w.place(0, oneWall());
    const quvZoq0FVECTOR a = {0, -100, 100, 1}, b = {0, -100, -100, 1}, c = {0, -100, 200, 1};
    EXPECT_EQ(ClipWallVector(a, b), &w.dobj(0).collisionHead->wcl[0]);
    EXPECT_EQ(ClipWallVector(a, c), nullptr);
}

// Which special wall each mode sees (rays from the front, from behind for the reverse mode).
TEST(ClipModes, EachWallModeFiltersByAttribute) {
    World w;
    w.place(0, clRoomSpecialWalls());
    struct M {
        int mode;
        std::set<uint32_t> sees;
    };
    const std::set<uint32_t> plain = {0x40000, 0x30000, 0x400};
    const std::set<uint32_t> field = {0x10000, 0x40000, 0x30000, 0x400};
    std::set<uint32_t> all(std::begin(kClSpecialWallAttribs), std::end(kClSpecialWallAttribs));
    // The table is exact in both directions: each mode is tried on each attribute, so a mode that
    // stops at too much fails just like one that sees too little.
    const M modes[] = {
        {CLIPMODE_W_DEBUG, all},
        {CLIPMODE_W, plain},
        {CLIPMODE_WR, plain},
        {CLIPMODE_W_FIELD, field},
        {CLIPMODE_WE, plain},
        {CLIPMODE_WE_FIELD, field},
        {CLIPMODE_W_WAVEFORCE, {0x40000000}},
        {CLIPMODE_W_FUCHIHANGWALKSTOP, {0x10000000, 0x20000000}},
        {CLIPMODE_W_CALLBACK, plain},
        {CLIPMODE_W_FIELD_CALLBACK, field},
        {CLIPMODE_W_BOXSTOP, {0x80000000, 0x40000, 0x30000, 0x400}},
        {CLIPMODE_W_ADJUSTPOS, {0xC0000000}},
    };
    for (const M& m : modes) {
        // The room's walls follow the order of kClSpecialWallAttribs, so x starts over for each
        // mode and moves on 200 per attribute.
        float x = 100;
        for (uint32_t a : kClSpecialWallAttribs) {
            const bool back = m.mode == CLIPMODE_WR;
            ClipInfo ci = back ? ray(x, -100, -60, x, -100, 10) : ray(x, -100, 60, x, -100, -10);
            _ClipWall(&ci, m.mode);
            EXPECT_EQ(ci.wcl != nullptr, m.sees.count(a) == 1)
                << "mode " << m.mode << " attrib " << std::hex << a;
            if (ci.wcl) {
                EXPECT_EQ(ci.attrib, a);
                EXPECT_EQ(GetWallAttribute(&ci), a);
            }
            x += 200;
        }
    }
}

TEST(ClipModes, FIHSkipsFieldValue2) {
    World w;
    ClRoom r;
    // Two floors side by side at y 0, split at x 0. The left one carries the attribute that
    // CLIPMODE_FIH lets through; the right one is the control that must stop all the modes in the
    // loop.
    clAddFlat(r, -1000, -1000, 0, 1000, 0, 0x20000);
    clAddFlat(r, 0, -1000, 1000, 1000, 0, 0x10005);
    w.place(0, r);
    for (int mode : {CLIPMODE_F, CLIPMODE_FIH, CLIPMODE_F_CALLBACK, CLIPMODE_FE}) {
        ClipInfo left = ray(-500, -100, 0, -500, 100, 0), right = ray(500, -100, 0, 500, 100, 0);
        _ClipFloor(&left, mode);
        _ClipFloor(&right, mode);
        EXPECT_EQ(left.fcl != nullptr, mode != CLIPMODE_FIH) << mode;
        ASSERT_NE(right.fcl, nullptr) << mode;
        EXPECT_EQ(GetFloorAttribute(&right), 0x10005u);
    }
}

int onlySlot1(GObj* g) {
    return g == &isys_gobj[1];
}
int nobody(GObj*) {
    return 0;
}

// Two equal walls at z 0 and z -100. The filter is no argument of _ClipWall but state set
// beforehand, and an object takes part when the filter answers non-zero.
TEST(ClipModes, CallbackDecidesWhichObjectsTakePart) {
    World w;
    w.place(0, oneWall(), 0, 0, 0);
    w.place(1, oneWall(), 0, 0, -100);
    SetClipCheckCallBackFunc(onlySlot1);
    ClipInfo ci = ray(0, -100, 60, 0, -100, -200);
    _ClipWall(&ci, CLIPMODE_W_CALLBACK);
    EXPECT_EQ(ci.wallObj.gObj, w.gobj(1));
    EXPECT_NEAR(ci.clip[2], -69.0f, 1e-3f);
    // The plain mode ignores the filter: the nearer wall stops it.
    ci = ray(0, -100, 60, 0, -100, -200);
    _ClipWall(&ci, CLIPMODE_W);
    EXPECT_EQ(ci.wallObj.gObj, w.gobj(0));
    ci = ray(0, -100, 60, 0, -100, -200);
    ClipW_Field_CallBack(&ci, nobody); // the wrapper sets the filter first
    EXPECT_EQ(ci.wcl, nullptr);
}

// The ray crosses four walls: z 0 and -50 under matrix 0, z -200 and -250 under matrix 1. Each
// exception takes some of them away, and the nearest one left shows how much was removed.
TEST(ClipExceptions, ObjectMatrixOrRecord) {
    World w;
    ClRoom r = oneWall();
    r.walls.push_back({-500, -50, 500, -50, -400, 0, 0}); // a second wall 50 behind the first
    w.place(0, r);
    DObj& d = w.dobj(0);
    d.multiCollision = 1;
    d.matrixnum = 2;
    d.matrix[1][3][2] = -200; // matrix 1: the same walls 200 further back
    const CollisionHead* h = d.collisionHead;
    // exceptCol names an object, a matrix number, where -1 stands for all of them, and optionally
    // one wall record. The lambda clips in a WE mode because that mode honours exceptions.
    auto clip = [&](CollisionInfo ex) {
        ClipInfo ci = ray(0, -100, 60, 0, -100, -400);
        ci.exceptCol = ex;
        _ClipWall(&ci, CLIPMODE_WE);
        return ci;
    };
    ClipInfo none = clip(InitialColInfo);
    EXPECT_EQ(none.wcl, &h->wcl[0]);
    EXPECT_EQ(none.wallObj.matID, 0);
    EXPECT_EQ(clip({{w.gobj(0), -1}, nullptr}).wcl, nullptr); // the whole object
    // A null record excludes both walls under matrix 0, so the first record is hit again, now
    // under matrix 1.
    ClipInfo m0 = clip({{w.gobj(0), 0}, nullptr});            // only matrix 0
    EXPECT_EQ(m0.wallObj.matID, 1);
    EXPECT_EQ(m0.wcl, &h->wcl[0]);
    ClipInfo rec = clip({{w.gobj(0), 0}, &h->wcl[0]}); // only that record under matrix 0
    EXPECT_EQ(rec.wallObj.matID, 0);
    EXPECT_EQ(rec.wcl, &h->wcl[1]);
    EXPECT_NEAR(rec.clip[2], -50.0f + 31.0f, 1e-3f);
    // The plain mode honours no exception.
    ClipInfo plain = ray(0, -100, 60, 0, -100, -400);
    plain.exceptCol = {{w.gobj(0), -1}, nullptr};
    _ClipWall(&plain, CLIPMODE_W);
    EXPECT_EQ(plain.wcl, &h->wcl[0]);
}

TEST(ClipMatrices, MultiCollisionTestsEveryMatrixElseOnlyTheFirst) {
    World w;
    w.place(0, oneWall());
    DObj& d = w.dobj(0);
    d.matrixnum = 2;
    d.matrix[0][3][0] = 5000; // matrix 0 elsewhere; matrix 1 in the ray's way
    d.matrix[1][3][0] = 0;
    ClipInfo ci = ray(0, -100, 60, 0, -100, -10);
    _ClipWall(&ci, CLIPMODE_W);
    // matrixnum is 2 and the wall under matrix 1 stands in the way, yet nothing is hit until
    // multiCollision is set.
    EXPECT_EQ(ci.wcl, nullptr);
    d.multiCollision = 1;
    ci = ray(0, -100, 60, 0, -100, -10);
    _ClipWall(&ci, CLIPMODE_W);
    ASSERT_NE(ci.wcl, nullptr);
    EXPECT_EQ(ci.wallObj.matID, 1);
}

TEST(ClipMatrices, WithoutCollisionRotationOnlyTheTranslationApplies) {
    World w;
    w.place(0, oneWall(), 100, 0, 0);
    DObj& d = w.dobj(0);
    quvZoq0FMATRIX& m = d.matrix[0];
    // A quarter turn about y: local +z would face world +x.
    m[0][0] = 0, m[0][2] = -1, m[2][0] = 1, m[2][2] = 0;
    ClipInfo turned = ray(160, -100, 0, 90, -100, 0);
    _ClipWall(&turned, CLIPMODE_W);
    ASSERT_NE(turned.wcl, nullptr);
    EXPECT_NEAR(turned.clip[0], 131.0f, 1e-3f);
    EXPECT_NEAR(turned.plane.param.a, 1.0f, 1e-4f);
    quvZoq0FVECTOR ori;
    GetOrientOfWall(ori, turned.wcl, &turned.wallObj);
    EXPECT_NEAR(ori[0], 1.0f, 1e-4f);

    // The matrix keeps its quarter turn, but now only row 3 is used: the wall faces +z at z 0 and
    // reaches from x -400 to 600. GetOrientOfWall has to follow the same switch, or it would
    // disagree with the hit plane.
    d.enableCollisionRot = 0;
    ClipInfo flat = ray(100, -100, 60, 100, -100, -10);
    _ClipWall(&flat, CLIPMODE_W);
    ASSERT_NE(flat.wcl, nullptr);
    EXPECT_NEAR(flat.clip[2], 31.0f, 1e-3f);
    EXPECT_NEAR(flat.plane.param.c, 1.0f, 1e-4f);
    GetOrientOfWall(ori, flat.wcl, &flat.wallObj);
    EXPECT_NEAR(ori[2], 1.0f, 1e-4f);
    turned = ray(160, -100, 0, 90, -100, 0);
    _ClipWall(&turned, CLIPMODE_W);
    EXPECT_EQ(turned.wcl, nullptr);
}

// Slots 1 to 5 are each ruled out in one way: inactive, another label type, label -1, collision
// off, no collision data. Slots 0 and 6 remain, in the order of the pool.
TEST(ClipList, DependListInPoolOrderOfTakingPartObjects) {
    World w;
    for (int i = 0; i < 7; i++) w.place(i, oneWall());
    w.gobj(1)->active = 0;
    w.gobj(2)->labelType = GOBJLABELTYPE_CAMERA;
    w.gobj(3)->label = -1;
    w.dobj(4).enableCollision = 0;
    w.dobj(5).collisionHead = nullptr;
    MakeCollisionDependGObjList();
    ASSERT_EQ(gObjListCounter, 2);
    EXPECT_EQ(gObjList[0], w.gobj(0));
    EXPECT_EQ(gObjList[1], w.gobj(6));
    // Of two equal walls the first in list order stops the ray; the later meets the shortened one.
    ClipInfo ci = ray(0, -100, 60, 0, -100, -10);
    // After the first hit the ray ends at z 31, one unit outside the band of 30, so the equal wall
    // of slot 6 cannot take over the result.
    _ClipWall(&ci, CLIPMODE_W);
    EXPECT_EQ(ci.wallObj.gObj, w.gobj(0));
}

TEST(ClipList, TooManyObjectsStopsWithoutWritingPastTheList) {
    static GObj pool[300];
    static DObj d{};
    static CollisionHead h{};
    d.collisionHead = &h;
    d.enableCollision = 1;
    for (GObj& g : pool) {
        g.id = reinterpret_cast<uintptr_t>(&g);
        g.labelType = GOBJLABELTYPE_OBJECT;
        g.active = 1;
        g.d.dobj = &d;
    }
    isys_gobj = pool;
    isys_max_gobj = 300;
    // A death test matches only what the child process writes to stderr, so descriptor 1 is first
    // pointed at descriptor 2. Only the child exits; this process goes on below.
    EXPECT_EXIT((dup2(2, 1), MakeCollisionDependGObjList()), ::testing::ExitedWithCode(3),
                "TOO MANY COLLISION DEPEND GOBJS");
    isys_max_gobj = 255;
    MakeCollisionDependGObjList();
    EXPECT_EQ(gObjListCounter, 255);
    isys_gobj = nullptr;
    isys_max_gobj = 0;
}

// The cell walk against the cells the integer segment passes through.
TEST(CellWalk, ListsEveryCrossedCellOnceAndStaysInTheGrid) {
    // Only the grid's origin is filled in: from -8192 in x and z, 32 by 32 cells of 512 reach to
    // 8192.
    static CollisionHead h{};
    h.ofs[0] = -8192, h.ofs[2] = -8192;
    _clipColHead = &h;
    uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed; the unsigned arithmetic may wrap.
    // Dropping the low 8 bits also keeps the value non-negative as an int. Results run from -20000
    // to 19999, so rays can start or end outside the grid.
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(int(seed >> 8) % 40000 - 20000);
    };
    for (int n = 0; n < 400; n++) {
        ClipInfo ci = ray(next(), 0, next(), 0, 0, 0);
        ci.clip[0] = n % 5 == 0 ? ci.src[0] : next(); // some rays along one axis
        ci.clip[2] = n % 7 == 0 ? ci.src[2] : next();
        makeCollisionBlockTable(&ci);
        // A straight segment changes column at most 31 times and row at most 31 times, so it
        // passes at most 1 + 31 + 31 = 63 cells.
        ASSERT_LE(cb_cnt, 63);
        std::set<int> listed(cb_table, cb_table + cb_cnt);
        EXPECT_EQ(int(listed.size()), cb_cnt) << "duplicate cell";
        for (int c : listed) EXPECT_TRUE(c >= 0 && c < 1024);
        const int ax = int(ci.src[0] + 8192), az = int(ci.src[2] + 8192);
        const int bx = int(ci.clip[0] + 8192), bz = int(ci.clip[2] + 8192);
        // With one step per unit of the longer axis neither coordinate moves more than one unit
        // between samples, so a cell can be passed over only by a cut across its corner.
        const int steps = std::max(std::abs(bx - ax), std::abs(bz - az));
        for (int s = 0; s <= steps; s++) {
            const double t = steps ? double(s) / steps : 0.0;
            const int x = int(std::floor(ax + (bx - ax) * t)), z = int(std::floor(az + (bz - az) * t));
            const int cx = x >> 9, cz = z >> 9;
            if (cx < 0 || cx > 31 || cz < 0 || cz > 31) continue;
            // A point exactly on a cell corner may be counted in either neighbour.
            if (x % 512 == 0 || z % 512 == 0) continue;
            ASSERT_TRUE(listed.count(cz * 32 + cx)) << "ray " << n << " misses cell " << cx << "," << cz;
        }
    }
}

TEST(CellWalk, VerticalRaySeesItsOwnCellAndLongRaysNone) {
    static CollisionHead h{};
    h.ofs[0] = -8192, h.ofs[2] = -8192;
    _clipColHead = &h;
    ClipInfo ci = ray(100, -100, 700, 100, 100, 700);
    ci.clip[0] = 100, ci.clip[2] = 700;
    makeCollisionBlockTable(&ci);
    ASSERT_EQ(cb_cnt, 1);
    // Column 8292 >> 9 = 16 and row 8892 >> 9 = 17 give cell 17 * 32 + 16 = 560. A ray that does
    // not move in x or z must still list the cell it stands in, or a straight drop would meet no
    // floor.
    EXPECT_EQ(cb_table[0], ((700 + 8192) >> 9) * 32 + ((100 + 8192) >> 9));
    // A reach of 100001 along x is too long and yields no cell; exactly 100000 still yields some.
    ci.clip[0] = 100 + 100001;
    makeCollisionBlockTable(&ci);
    EXPECT_EQ(cb_cnt, 0);
    ci.clip[0] = 100 + 100000;
    makeCollisionBlockTable(&ci);
    EXPECT_GT(cb_cnt, 0);
    // Huge and not-a-number coordinates are clamped, never converted out of range.
    ci.clip[0] = 1e30f;
    makeCollisionBlockTable(&ci);
    EXPECT_EQ(cb_cnt, 0);
    ci.src[0] = std::nanf("");
    ci.clip[0] = -8192;
    makeCollisionBlockTable(&ci);
    EXPECT_LE(cb_cnt, 63);
}

TEST(ClipFar, RaysOutsideTheGridMeetNothing) {
    World w;
    ClRoom r;
    r.walls.push_back({-500, 9000, 500, 9000, -400, 0, 0}); // beyond the grid's 8,192
    w.place(0, r);
    // The ray comes from the front and would be held at z 9031 if the wall were found. Walls are
    // reached only through the grid's cells, so out here it passes.
    ClipInfo ci = ray(0, -100, 9060, 0, -100, 8990);
    _ClipWall(&ci, CLIPMODE_W);
    EXPECT_EQ(ci.wcl, nullptr);
}

TEST(Exits, FirstFloorOfAnExitWinsAndUnknownExitsAnswer1) {
    World w;
    ClRoom r = clRoomFlat();
    // 0x13 and 0x3 end in the same hex digit and both answer to exit 3; the floor added first
    // gives the position.
    clAddFlat(r, 100, 100, 200, 200, 0, 0x13);
    clAddFlat(r, 300, 300, 400, 400, 0, 0x3);
    w.place(0, clRoomActorTest());
    w.place(1, r);
    MakeExitAttributeIndex();
    float pos[4] = {7, 7, 7, 7};
    // 0 means found. The position is the floor's corner at (100, 100), not its middle at 150.
    EXPECT_EQ(PositionOfExit(pos, 3), 0);
    EXPECT_EQ(pos[0], 100.0f);
    EXPECT_EQ(pos[2], 100.0f);
    EXPECT_EQ(PositionOfExit(pos, 1), 0);
    EXPECT_EQ(pos[0], -200.0f);
    EXPECT_EQ(pos[2], 1800.0f);
    EXPECT_EQ(PositionOfExit(pos, 2), 0);
    EXPECT_EQ(pos[2], -2000.0f);
    pos[0] = 7;
    EXPECT_EQ(PositionOfExit(pos, 4), 1);
    EXPECT_EQ(PositionOfExit(pos, 0), 1);
    EXPECT_EQ(pos[0], 7.0f);
}

TEST(Reflection, SplitsTheRayAtThePlane) {
    World w;
    w.place(0, clRoomFlat());
    ClipInfo ci = ray(0, -20, 0, 10, 20, 0);
    _ClipFloor(&ci, CLIPMODE_F);
    ASSERT_NE(ci.fcl, nullptr);
    // The whole ray is (10, 40, 0). Its part along the plane is scaled by 0.5 to (5, 0, 0); its
    // part across the plane, 40, is turned round and scaled by 0.25 to -10. Together they make
    // refl_vec (5, -10, 0).
    GetReflectionElement(&ci, 0.5f, 0.25f);
    EXPECT_NEAR(ci.vert_vec[1], -40.0f * 0.25f, 1e-4f);
    EXPECT_NEAR(ci.slide_vec[0], 10.0f * 0.5f, 1e-4f);
    EXPECT_NEAR(ci.slide_vec[1], 0.0f, 1e-4f);
    EXPECT_NEAR(ci.refl_vec[1], -10.0f, 1e-4f);
    // Half the ray is left after the floor.
    EXPECT_NEAR(ci.refl[0], 5.0f + 5.0f * 0.5f, 1e-4f);
    EXPECT_NEAR(ci.refl[1], -10.0f * 0.5f, 1e-4f);
}

// Attributes match when a field holds the same non-zero value in both. 0x12 and 0x22 share the 2;
// 0x13 and 0x31 share no digit in the same place; two zeros do not match. Fields are compared
// whole, not bit by bit: 0x50 and 0x40 have a bit in common and still answer 0.
TEST(Attributes, CompareAttributeByFields) {
    struct C {
        uint32_t a, b;
        int want;
    } cases[] = {
        {0x12, 0x22, 1},         {0x13, 0x31, 0}, {0x12, 0x12, 1}, {0, 0, 0}, {0x40000000, 0x40000000, 1},
        {0x100000, 0x800000, 0}, {0x50, 0x40, 0}, {0x3, 0x1, 0}};
    for (const C& c : cases) EXPECT_EQ(CompareAttribute(c.a, c.b), c.want) << std::hex << c.a << " " << c.b;
}

TEST(Planes, ClipPlaneAndProjections) {
    struct C {
        float s, d;
        int want;
        float clip;
    } cases[] = {{10, -10, 1, 0}, {0, -10, 1, 0}, {-10, -20, 0, -20}, {-10, 10, 0, 10}, {10, 20, 0, 20}};
    // ClipPlane cuts only from the positive side to the negative. A start exactly on the plane
    // counts as positive here, unlike in the wall clip, where it passes. Uncut rays get their own
    // end as clip.
    for (const C& c : cases) {
        ClipInfo ci = ray(0, c.s, 0, 0, c.d, 0);
        SetSimplePlane(&ci.plane, 0, 1, 0, 0); // positive side: y > 0
        EXPECT_EQ(ClipPlane(&ci), c.want) << c.s << " " << c.d;
        EXPECT_NEAR(ci.clip[1], c.clip, 1e-5f);
    }
    SimplePlane p;
    SetSimplePlane(&p, 0, -1, 0, 50); // the floor y = 50
    const quvZoq0FVECTOR at = {3, 20, 4, 1};
    EXPECT_FLOAT_EQ(GetYProjectionOfPlane(&p, at), 50.0f);
    EXPECT_FLOAT_EQ(GetYDistanceFromPlane(&p, at), -30.0f);
    SetSimplePlane(&p, 1, 0, 0, 0); // vertical: no height, the point's own
    // b is 0 for a vertical plane, so solving for y would divide by zero; the point's own y comes
    // back instead.
    EXPECT_FLOAT_EQ(GetYProjectionOfPlane(&p, at), 20.0f);
}

TEST(Walls, GlobalPlaneAndInfoFollowTheMatrix) {
    World w;
    w.place(0, oneWall(), 0, 0, 300);
    const CollisionInfo info = {{w.gobj(0), 0}, &w.dobj(0).collisionHead->wcl[0]};
    SimplePlane p;
    GetGlobalWallPlane(&p, &info);
    EXPECT_NEAR(p.param.c, 1.0f, 1e-5f);
    EXPECT_NEAR(p.param.d, -300.0f, 1e-3f);
    quvZoq0FVECTOR v[4], n;
    GetWallGlobalInfo(v, n, &w.dobj(0).collisionHead->wcl[0], w.dobj(0).matrix[0]);
    EXPECT_NEAR(v[1][0], 500.0f, 1e-2f);
    EXPECT_NEAR(v[3][2], 300.0f, 1e-2f);
    EXPECT_NEAR(v[2][1], 0.0f, 1e-5f);
    quvZoq0FVECTOR ori = {9, 9, 9, 9};
    GetOrientOfWall(ori, nullptr, &info.obj);
    EXPECT_EQ(ori[2], 1.0f);
}

TEST(FloorEdge, TheCrossedEdgeAndItsNormal) {
    World w;
    w.place(0, clRoomFlat());
    const FloorCollision* f = &w.dobj(0).collisionHead->fcl[0];
    quvZoq0FVECTOR ori;
    const quvZoq0FVECTOR in = {0, 0, 0, 1}, east = {1500, 0, 0, 1};
    // The way from the middle to x 1500 leaves the floor at x 1000. Which index that edge has
    // depends on the order of the corners, so only its range is checked, and the normal's sign is
    // left open too.
    const int e = GetEdgeOfFloor(ori, f, in, east);
    EXPECT_GE(e, 0);
    EXPECT_LE(e, 3);
    EXPECT_NEAR(std::fabs(ori[0]), 1.0f, 1e-5f);
    EXPECT_NEAR(ori[2], 0.0f, 1e-5f);
}

TEST(DebugMode, RayDrawingVariantsAnswerAsThePlainClip) {
    World w;
    w.place(0, oneWall());
    EXPECT_EQ(ChangeFieldCollisionDebugMode(1), 0);
    EXPECT_EQ(_ClipWall, __ClipWallWithDrawRay);
    EXPECT_EQ(_ClipFloor, __ClipFloorWithDrawRay);
    // The pointers are global and the other tests clip through them, so the plain variants must be
    // put back.
    ChangeFieldCollisionDebugMode(0);
    EXPECT_EQ(_ClipWall, __ClipWall);
    EXPECT_EQ(_ClipFloor, __ClipFloor);
}

TEST(LaterWrappers, EachCallsItsMode) {
    World w;
    w.place(0, clRoomSpecialWalls());
    ClipInfo ci = ray(100, -100, 60, 100, -100, -10); // the wave-force wall
    ClipW(&ci);
    EXPECT_EQ(ci.wcl, nullptr);
    ClipW_WaveForce(&ci);
    EXPECT_NE(ci.wcl, nullptr);
    ci = ray(500, -100, 60, 500, -100, -10); // the adjust-position wall
    ClipW_AdjustPos(&ci);
    EXPECT_NE(ci.wcl, nullptr);
}

} // namespace
