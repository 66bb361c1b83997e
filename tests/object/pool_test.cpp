// Water pools on fixture objects (no stage): the plain pool and the grid pool's splashes, ripple
// slots and large-splash entries, the base wave, the ripple ring and its life, the height
// lookups and their clamping, the pause, the drain, the ride depth and the stand-alone patches;
// the view as it was after the reflection render.
#include "render/prim_fixture.hpp"

#include "qr_config.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/particle.hpp"
#include "src/object/pool.hpp"
#include "src/render/prim.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/rzb_view_local.hpp"
#include "src/isys/accessary_table.hpp"
#include "src/render/stage_anim.hpp"
#include "tests/object/object_fixture.hpp"
#include "tests/support/stdout_capture.hpp"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The water level is not 0, so a height taken from the pool can be told from the 0 that
// GetPoolGlobalHeight answers for an object that is no pool.
constexpr float kWidth = 100.0f, kHeight = 20.0f;

// Gives each test a clean start: 60-Hz steps, no pause, an empty cue list and a matrix table of
// its own. The base SetUp runs first, and the hook, the pause flag and the matrix pointer are
// global, so TearDown has to put them back for the tests that follow.
struct PoolTest : ObjectTest {
    // Static because the hook that fills it is a plain function pointer and cannot capture the
    // fixture; it therefore outlives a test and has to be cleared by hand.
    static inline std::vector<std::pair<GObj*, int>> cues;
    void SetUp() override {
        ObjectTest::SetUp();
        systemStatus.FRAME_STEP = 1; // 60 frames a second: one 60-Hz frame per step
        systemStatus.GAME_PAUSE = 0;
        cues.clear();
        motionSeHooks.played = [](GObj* g, int id) { cues.push_back({g, id}); };
        InitParticleEffects();
        // The old pointer is kept before the swap, since TearDown gives it back. The table is
        // static and holds what the last test left in it, hence the reset of each entry to the
        // unit matrix.
        saved = matrixptr;
        matrixptr = table;
        for (quvZoq0FMATRIX& m : table) _UnitMatrix(m);
    }
    void TearDown() override {
        motionSeHooks.played = nullptr;
        systemStatus.GAME_PAUSE = 0;
        matrixptr = saved;
    }
    quvZoq0FMATRIX* saved = nullptr;
    alignas(16) static inline quvZoq0FMATRIX table[MATRIX_MAX_LATER] = {};
    // A pool at (0, kHeight, 0) with a grid of x by z vertices (0: none), the layout angles and the
    // display object's accessory given.
    GObj* pool(int x, int z, float width = kWidth, const float angles[3] = nullptr, int accessory = -1) {
        // The object starts as raw zero bytes, so fields not set here read as 0 or null. Ownership
        // passes to objects at the end; the returned pointer stays good when that vector grows,
        // because only the unique_ptrs move, not the objects they hold.
        auto g = std::make_unique<GObj>();
        std::memset(static_cast<void*>(g.get()), 0, sizeof(GObj));
        g->id = reinterpret_cast<uintptr_t>(g.get());
        g->kind = OBJKIND_POOL;
        g->labelType = GOBJLABELTYPE_OBJECT;
        // The third group carries the grid: pool(9, 7) gives {9, 100, 7, 1}, that is the x count,
        // the spacing and the z count. With x at 0 the last word is 0 too, which asks for a plain
        // pool.
        SObjSimpleSetting geo{
            {0, kHeight, 0, 1}, {0, 0, 0, 0}, {float(x), width, float(z), 1}, x ? 0x40608000 : 0};
        // Null angles end the loop at once and leave the zeros above in place.
        for (int k = 0; angles && k < 3; k++) geo.angles[k] = angles[k];
        g->d.dobj = CSVSYSTEM_InitDObj(MODEL_NONE, &geo);
        // Has to be set before InitPoolGeo, which reads it to decide whether the pool gets a
        // sub-object.
        g->d.dobj->accessaryID = accessory;
        InitPoolGeo(g.get(), &geo);
        objects.push_back(std::move(g));
        return objects.back().get();
    }
    static PoolExtGeo& ext(GObj* g) { return *poolExtGeo(g); }
    // A faller without a skeleton at (x, y, z), moving by v a frame.
    GObj* faller(float x, float y, float z, float vx = 0, float vz = 0) {
        // The position is written to the root position and, where there is a matrix, to its
        // translation row as well, so that both sources agree whichever one the pool code reads.
        GObj* f = chara(x, y, z);
        float* r = f->d.dobj->animation.geoInfo.rootPos;
        r[0] = x, r[1] = y, r[2] = z, r[3] = 1;
        if (f->d.dobj->matrix)
            f->d.dobj->matrix[0][3][0] = x, f->d.dobj->matrix[0][3][1] = y, f->d.dobj->matrix[0][3][2] = z;
        float* v = f->d.dobj->animation.geoInfo.rootVec;
        // The vertical speed is the same 8 for each faller; just the horizontal part varies, as
        // that is what shifts the point of the splash.
        v[0] = vx, v[1] = 8.0f, v[2] = vz;
        return f;
    }
    static int cuesOf(int id) {
        // The comparison adds 1 for a match and 0 otherwise.
        int n = 0;
        for (const auto& c : cues) n += c.second == id;
        return n;
    }
    // Counts the whole shared table, so a test should compare a count before with one after rather
    // than expect a fixed number.
    static int liveEffects() {
        int n = 0;
        for (const EffectTable& s : effectTable) n += s.liveFlag != 0;
        return n;
    }
    // The field with the base wave alone, as the formula gives it.
    static float baseWave(const PoolExtGeo& p, int i, int j) {
        // The phase is the vertex's running index times the spacing times 1000, plus the counter,
        // wrapped to a signed 16-bit angle. With spacing 100 and counter 1234, vertex (0, 1) gives
        // 101234, which wraps to 35698 and reads as -29838. It uses the counter as it stands at
        // the call, so call it after the update whose field is being checked.
        const int a = int(int16_t(
            uint16_t((int64_t(i * p.zGrids + j) * int(p.gridWidth) * 1000 + p.baseCounter) & 0xffff)));
        return 0.05f * GetTableSin(a);
    }
};

// The edge cases of the grid and the plain pool, one row each.
TEST_F(PoolTest, EdgeCases) {
    struct Case {
        const char* what;
        // A plain function pointer, so a row's lambda cannot capture anything and reaches the
        // fixture through t.
        void (*check)(PoolTest& t);
    };
    const Case cases[] = {
        {"no grid: plain, pos.y everywhere, no ripple",
         [](PoolTest& t) {
             GObj* g = t.pool(0, 0);
             EXPECT_EQ(CheckPoolHasGridMesh(g), 0);
             EXPECT_EQ(ext(g).fieldData, nullptr);
             for (const float x : {-5000.0f, 0.0f, 37.0f}) {
                 const float at[4] = {x, 0, -x, 1};
                 EXPECT_FLOAT_EQ(GetPoolGlobalHeightDetail(g, at), kHeight);
             }
             EXPECT_FLOAT_EQ(GetPoolGlobalHeight(g), kHeight);
             SetFallDownSplash(g, t.faller(0, 0, 0));
             EXPECT_EQ(ext(g).rippleCounter, 0) << "no ripple";
             // The ID names the next entry to fill: it starts at 0 and has moved on by one.
             EXPECT_EQ(ext(g).largeSplashID, 1) << "the large splash still";
             EXPECT_EQ(cuesOf(kPoolSplashCue), 1);
         }},
        {"a splash at the centre: the middle vertex, no offsets",
         [](PoolTest& t) {
             // Different counts along x and z, so that swapped axes would show: the middle is 4
             // along x and 3 along z.
             GObj* g = t.pool(9, 7);
             SetFallDownSplash(g, t.faller(0, 0, 0));
             const RippleInfo& r = ext(g).rippleInfo[0];
             EXPECT_EQ(r.iCtrX, 9 >> 1);
             EXPECT_EQ(r.iCtrZ, 7 >> 1);
             EXPECT_FLOAT_EQ(r.fCtrX, 0.0f);
             EXPECT_FLOAT_EQ(r.fCtrZ, 0.0f);
             EXPECT_FLOAT_EQ(r.emphasis, 0.5f);
             EXPECT_FLOAT_EQ(r.frame, 0.0f);
             EXPECT_EQ(ext(g).rippleCounter, 1);
         }},
        {"the splash two frames ahead, off a vertex",
         [](PoolTest& t) {
             GObj* g = t.pool(9, 9);
             // Two frames of motion give 110 + 2 x 20 = 150 and -240 - 2 x 10 = -260. Division by
             // the spacing truncates towards zero: 150 is vertex 1 and 50 over, -260 is vertex -2
             // and -60 over, where rounding down would give -3 and +40. Half the count, 4, is then
             // added.
             SetFallDownSplash(g, t.faller(110, 0, -240, 20, -10)); // at (150, -260)
             const RippleInfo& r = ext(g).rippleInfo[0];
             EXPECT_EQ(r.iCtrX, 1 + 4);
             EXPECT_FLOAT_EQ(r.fCtrX, 50.0f);
             EXPECT_EQ(r.iCtrZ, -2 + 4);
             EXPECT_FLOAT_EQ(r.fCtrZ, -60.0f);
             // The faller stands at y 0, so the height of the entry must have come from the pool.
             EXPECT_FLOAT_EQ(ext(g).largeSplashList[0].pos[1], kHeight) << "on the water";
         }},
        {"the sixth splash restarts slot 0",
         [](PoolTest& t) {
             GObj* g = t.pool(9, 9);
             // Five splashes fill slots 0 to 4 and bring the counter round to 0. The update after
             // each one ages the earlier ripples, so slot 0 is 5 frames old at the end, which lets
             // the restart below be seen as a drop to 0.
             for (int i = 0; i < 5; i++) {
                 SetFallDownSplash(g, t.faller(float(i) * 10, 0, 0));
                 updatePoolGeo(g);
             }
             EXPECT_EQ(ext(g).rippleCounter, 0);
             EXPECT_GT(ext(g).rippleInfo[0].frame, 4.0f);
             SetFallDownSplash(g, t.faller(300, 0, 0));
             EXPECT_FLOAT_EQ(ext(g).rippleInfo[0].frame, 0.0f);
             EXPECT_FLOAT_EQ(ext(g).rippleInfo[0].emphasis, 0.5f);
             EXPECT_EQ(ext(g).rippleInfo[0].iCtrX, 3 + 4);
             EXPECT_EQ(ext(g).rippleCounter, 1);
         }},
        {"the third large splash reuses entry 0",
         [](PoolTest& t) {
             GObj* g = t.pool(9, 9);
             std::vector<int> ids;
             for (int i = 0; i < 3; i++) {
                 // The ID is read before the splash that uses it. The splashes lie at x 0, 100 and
                 // 200, so entry 0 ends with 200, the third one's place.
                 ids.push_back(ext(g).largeSplashID);
                 SetFallDownSplash(g, t.faller(float(i) * 100, 0, 0));
             }
             EXPECT_EQ(ids, (std::vector<int>{0, 1, 0}));
             EXPECT_FLOAT_EQ(ext(g).largeSplashList[0].pos[0], 200.0f) << "entry 0 taken again";
             EXPECT_FLOAT_EQ(ext(g).largeSplashList[1].pos[0], 100.0f);
         }},
        {"a ring past the edge changes the inside only",
         [](PoolTest& t) {
             GObj* g = t.pool(5, 5);
             PoolExtGeo& p = ext(g);
             SetFallDownSplash(g, t.faller(-200, 0, -200)); // the corner vertex (0, 0)
             for (int f = 0; f < 80; f++) updatePoolGeo(g);
             const RippleInfo& r = p.rippleInfo[0];
             // After 80 updates the frame is 80, so the radius R is 240 and the height 80 / 170,
             // about 0.47. n is 2: the ring can reach two vertices along each axis.
             const float R = 3.0f * r.frame, amp = 80.0f / (2.0f * r.frame + 10.0f);
             const int n = int(R / kWidth);
             int changed = 0;
             for (int i = 0; i < 5; i++)
                 for (int j = 0; j < 5; j++) {
                     const float dx = float(i) * kWidth, dz = float(j) * kWidth;
                     // A distance estimate without a square root: the larger side weighted 0.9375
                     // plus the smaller weighted 0.359375. One cell along both axes gives about
                     // 129.7 where the true diagonal is 141.4. The expected field must use the
                     // same estimate, or vertices near the rim would fall on the wrong side.
                     const float d = 0.9375f * std::max(dx, dz) + 0.359375f * std::min(dx, dz);
                     float want = baseWave(p, i, j);
                     // Both tests are needed: along an axis the estimate is 0.9375 of the true
                     // distance, so with R at 290 a vertex 300 away would pass the distance test
                     // alone, while n stops it. Here 8 vertices change: the 3 by 3 block less (2,
                     // 2), whose estimate of 259.4 exceeds 240.
                     if (i <= n && j <= n && d / R <= 1.0f)
                         want += GetTableCos(int((d / R - 1.0f) * R * 512.0f)) * amp, changed++;
                     EXPECT_NEAR(p.fieldData[i][j], want, 1e-5f) << i << "," << j;
                 }
             EXPECT_GT(changed, 4);
             EXPECT_LT(changed, 25) << "the ring has not reached the far corner";
         }},
        {"a query outside the grid answers its nearest edge vertex",
         [](PoolTest& t) {
             GObj* g = t.pool(9, 5);
             // The update fills the field with the base wave, which differs from vertex to vertex,
             // so an answer from the wrong vertex shows.
             updatePoolGeo(g);
             const PoolExtGeo& p = ext(g);
             // With 9 by 5 vertices the middle is (4, 2). The far point is clamped to (8, 4), the
             // near one to (0, 2) as its z of 0 is the middle, and the inner one is vertex (4 + 1,
             // 2 - 1).
             const float far[4] = {5000, 0, 5000, 1}, near[4] = {-5000, 0, 0, 1}, in[4] = {100, 0, -100, 1};
             EXPECT_FLOAT_EQ(GetPoolGlobalHeightDetail(g, far), p.fieldData[8][4] * 100.0f + kHeight);
             EXPECT_FLOAT_EQ(GetPoolGlobalHeightDetail(g, near), p.fieldData[0][2] * 100.0f + kHeight);
             EXPECT_FLOAT_EQ(GetPoolGlobalHeightDetail(g, in), p.fieldData[5][1] * 100.0f + kHeight);
         }},
        {"paused: the field keeps its shape and is still written",
         [](PoolTest& t) {
             GObj* g = t.pool(9, 9);
             PoolExtGeo& p = ext(g);
             SetFallDownSplash(g, t.faller(0, 0, 0));
             for (int f = 0; f < 10; f++) PoolDL(g);
             systemStatus.GAME_PAUSE = 1;
             const int16_t phase = p.baseCounter;
             const float age = p.rippleInfo[0].frame, h = p.fieldData[4][4];
             // A value the pool would not produce: if the paused draw left the vertices alone, it
             // would still be there at the end. Without it the last check could pass on what the
             // running frames wrote.
             p.refla->vertex[0][1] = 12345.0f;
             for (int f = 0; f < 10; f++) PoolDL(g);
             EXPECT_EQ(p.baseCounter, phase);
             EXPECT_FLOAT_EQ(p.rippleInfo[0].frame, age);
             EXPECT_FLOAT_EQ(p.fieldData[4][4], h);
             EXPECT_FLOAT_EQ(p.refla->vertex[0][1], kHeight + 30.0f * p.fieldData[0][0]) << "drawn";
         }},
        {"a faller without a skeleton: splash, ripple and sound, no toe particles",
         [](PoolTest& t) {
             GObj* g = t.pool(9, 9);
             const int before = liveEffects();
             GObj* f = t.faller(0, 0, 0);
             SetFallDownSplash(g, f);
             EXPECT_EQ(liveEffects(), before);
             EXPECT_EQ(ext(g).largeSplashList[0].frame, 0.0f);
             EXPECT_EQ(ext(g).rippleCounter, 1);
             ASSERT_EQ(cues.size(), 1u);
             EXPECT_EQ(cues[0], std::make_pair(f, kPoolSplashCue)) << "played on the faller";
         }},
        {"an accessory: its row's model at the row's negated offset; outside the table or 21, none",
         [](PoolTest& t) {
             static int model;
             static float at[3];
             // The hook table is global: it is copied here and put back at the row's end. The
             // checks between are EXPECT and not ASSERT, since a failed ASSERT would return from
             // the lambda before the restore.
             const StageAnimHooks kept = stageAnimHooks;
             stageAnimHooks.initDObj = [](int m, SObjSimpleSetting* geo) {
                 model = m, at[0] = geo->pos[0], at[1] = geo->pos[1], at[2] = geo->pos[2];
                 // The model asked for is noted but not loaded; the object is made without one.
                 return CSVSYSTEM_InitDObj(MODEL_NONE, geo);
             };
             constexpr int kRow = 18; // a row with an offset
             for (const auto& [row, made] : {std::pair{kRow, true}, std::pair{kAccessaryRows + 3, false},
                                             std::pair{-2, false}, std::pair{int(ACCESSARY_NONE), false}}) {
                 // Reset for each row, so that a refused accessory must leave it at -1. The offset
                 // is not reset: it keeps the values from kRow, the one row that makes an object,
                 // for the checks after the loop.
                 model = -1;
                 GObj* g = t.pool(9, 9, kWidth, nullptr, row);
                 EXPECT_EQ(ext(g).subObj[0] != nullptr, made) << row;
                 EXPECT_EQ(model, made ? accessaryRow(kRow).parts_number[0] : -1) << row;
             }
             const Accessary_s& a = accessaryRow(kRow);
             EXPECT_FLOAT_EQ(at[0], -a.commonFloatValue1);
             EXPECT_FLOAT_EQ(at[1], -a.commonFloatValue2);
             EXPECT_FLOAT_EQ(at[2], -a.commonFloatValue3);
             // Guards the sign check: with an offset of 0 the negated and the plain value would
             // compare equal.
             EXPECT_NE(a.commonFloatValue1, 0.0f);
             stageAnimHooks = kept;
         }},
        {"a grid of a count or width of 0 or less is a plain pool, with a line",
         [](PoolTest& t) {
             // The objects are built here because pool() takes whole counts and could not pass
             // 0.5, which truncates to a count of 0.
             for (const auto& [x, w] :
                  {std::pair{0.5f, 100.0f}, std::pair{9.0f, 0.0f}, std::pair{9.0f, -5.0f}}) {
                 stdoutCaptureBegin();
                 auto g = std::make_unique<GObj>();
                 std::memset(static_cast<void*>(g.get()), 0, sizeof(GObj));
                 g->kind = OBJKIND_POOL;
                 SObjSimpleSetting geo{{0, 0, 0, 1}, {0, 0, 0, 0}, {x, w, 9, 1}, 1};
                 g->d.dobj = CSVSYSTEM_InitDObj(MODEL_NONE, &geo);
                 InitPoolGeo(g.get(), &geo);
                 const std::string out = stdoutCaptureEnd();
                 EXPECT_EQ(CheckPoolHasGridMesh(g.get()), 0) << x << " " << w;
                 EXPECT_NE(out.find("a plain pool"), std::string::npos) << out;
                 // The refused grid must still take a splash as a plain pool would.
                 SetFallDownSplash(g.get(), t.faller(0, 0, 0));
                 t.objects.push_back(std::move(g));
             }
         }},
    };
    // The rows run in order on one fixture with just the cues cleared between them, so other state
    // carries over. The paused row leaves GAME_PAUSE at 1 for those after it; a row that needs
    // moving water has to clear the flag or stand earlier.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cues.clear();
        c.check(*this);
    }
}

TEST_F(PoolTest, BaseWaveRippleTermAndLife) {
    GObj* g = pool(9, 9);
    PoolExtGeo& p = ext(g);
    // A phase other than 0, so that the counter's share in the wave is tested as well.
    p.baseCounter = 1234;
    updatePoolGeo(g);
    for (int i = 0; i < 9; i += 4)
        for (int j = 0; j < 9; j += 3) EXPECT_FLOAT_EQ(p.fieldData[i][j], baseWave(p, i, j)) << i << "," << j;
    // Drawn 30 x h, felt 100 x h.
    const float at[4] = {-400, 0, -400, 1};
    EXPECT_FLOAT_EQ(p.refla->vertex[0][1], kHeight + 30.0f * p.fieldData[0][0]);
    EXPECT_FLOAT_EQ(p.refla->vertex[0][0], -400.0f);
    EXPECT_FLOAT_EQ(GetPoolGlobalHeightDetail(g, at), kHeight + 100.0f * p.fieldData[0][0]);
    // The ring at its centre after 10 frames: cos(-R 512) x 80 / (2 frame + 10), nothing outside 3 frame.
    SetFallDownSplash(g, faller(0, 0, 0));
    for (int f = 0; f < 10; f++) updatePoolGeo(g);
    const RippleInfo& r = p.rippleInfo[0];
    ASSERT_FLOAT_EQ(r.frame, 10.0f);
    // The base wave is taken away to leave the ring's own term. At frame 10 the radius is 30 and
    // the height 80 / 30, about 2.67.
    EXPECT_NEAR(p.fieldData[4][4] - baseWave(p, 4, 4), GetTableCos(int(-30.0f * 512.0f)) * 80.0f / 30.0f,
                1e-5f);
    EXPECT_NEAR(p.fieldData[5][4], baseWave(p, 5, 4), 1e-6f) << "100 away: outside the radius 30";
    // A ripple lives 1000 frames at 60 Hz.
    for (int f = 10; f < 998; f++) updatePoolGeo(g);
    EXPECT_GE(r.emphasis, 0.0f);
    for (int f = 998; f < 1003; f++) updatePoolGeo(g);
    EXPECT_LT(r.emphasis, 0.0f);
    const float age = r.frame;
    updatePoolGeo(g);
    EXPECT_FLOAT_EQ(r.frame, age) << "spent: no longer aged";
    // At 30 frames a second each step is two 60-Hz frames.
    systemStatus.FRAME_STEP = 2;
    // The first splash moved the counter to 1, so this one lands in slot 1 and the spent ripple in
    // slot 0 stays as it is.
    SetFallDownSplash(g, faller(0, 0, 0));
    updatePoolGeo(g);
    EXPECT_FLOAT_EQ(p.rippleInfo[1].frame, 2.0f);
    EXPECT_FLOAT_EQ(p.rippleInfo[1].emphasis, 0.5f - 0.001f);
}

TEST_F(PoolTest, DrainRideDepthAndQueriesOfOtherObjects) {
    const float angles[3] = {0.1f, 0.7f, -0.2f};
    GObj* g = pool(0, 0, kWidth, angles);
    // Filled with 9 so that the two zeros expected below must have been written by the call.
    float drain[4] = {9, 9, 9, 9};
    GetPoolGlobalDrainVector(drain, g);
    // The drain is the pool's x and z angles negated and turned into degrees, so 0.1 gives about
    // -5.73 and -0.2 about 11.46. The y angle of 0.7 is left out.
    EXPECT_FLOAT_EQ(drain[0], -0.1f * 180.0f / 3.14159265358979f);
    EXPECT_FLOAT_EQ(drain[1], 0.0f);
    EXPECT_FLOAT_EQ(drain[2], 0.2f * 180.0f / 3.14159265358979f);
    EXPECT_FLOAT_EQ(drain[3], 0.0f);
    GObj* rider = faller(0, 150, 0);
    ObjectPointer on{g, 0};
    ASSERT_EQ(g->d.dobj->animation.colFunc, poolRideFunc);
    EXPECT_EQ(poolRideFunc(&on, rider), 1);
    // The depth is the rider's y less the water level: 150 - 20 = 130.
    EXPECT_FLOAT_EQ(rider->d.dobj->animation.stateInfo.waterDepth, 150.0f - kHeight);
    // An object of another kind: the line, 0, and the splash skipped with its own line.
    GObj* other = chara(0, 0, 0);
    ObjectPointer off{other, 0};
    EXPECT_EQ(poolRideFunc(&off, rider), 0);
    // One capture spans both calls, as each prints its own line; it ends before the checks so that
    // their messages are not swallowed.
    stdoutCaptureBegin();
    const float h = GetPoolGlobalHeight(other);
    SetFallDownSplash(other, rider);
    const std::string out = stdoutCaptureEnd();
    EXPECT_FLOAT_EQ(h, 0.0f);
    EXPECT_NE(out.find("水域じゃないところに水アトリビュートがついてます"), std::string::npos) << out;
    EXPECT_NE(out.find("ATR_DWATER or ATR_WATER assigned to NON POOL."), std::string::npos) << out;
    EXPECT_EQ(cuesOf(kPoolSplashCue), 0);
}

TEST_F(PoolTest, Patches) {
    // Too small: refused with a line.
    for (const auto& [u, v] : {std::pair{1, 5}, std::pair{4, 1}, std::pair{0, 0}}) {
        MeshManager m{u, v, 0, 0, nullptr, nullptr, nullptr, 0x80808080u};
        stdoutCaptureBegin();
        EXPECT_FALSE(InitLimitedPoolReflactionMesh(&m));
        EXPECT_NE(stdoutCaptureEnd().find("refused"), std::string::npos);
        EXPECT_EQ(m.obj, nullptr);
        SetLayoutedPoolReflactionMesh(&m); // does nothing
    }
    // Laid out between four corners: vertex (0, 0) at pos[1][1], the last at pos[0][0].
    const float corners[2][2][4] = {{{0, 0, 0, 1}, {100, 0, 0, 1}}, {{0, 0, 300, 1}, {100, 10, 300, 1}}};
    MeshManager m{4, 3, 0, 0, nullptr, nullptr, nullptr, 0x80808080u};
    ASSERT_TRUE(InitLayoutedPoolReflactionMesh(&m, corners));
    const float* first = m.obj->vertex[0];
    // Rows are stored one after another, 4 rows of 3 vertices: the last is index 11, and row 2,
    // checked below, starts at 6.
    const float* last = m.obj->vertex[4 * 3 - 1];
    for (int k = 0; k < 4; k++) {
        EXPECT_FLOAT_EQ(first[k], corners[1][1][k]) << k;
        EXPECT_FLOAT_EQ(last[k], corners[0][0][k]) << k;
    }
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 3; j++) EXPECT_FLOAT_EQ(m.fieldData[i][j], 0.0f);
    EXPECT_EQ(m.testMesh[2], &m.obj->vertex[2 * 3]);
    // The waves run along each row from its first cell; paused they stand.
    for (int f = 0; f < 20; f++) SetLayoutedPoolReflactionMesh(&m);
    // The third cell of the row: the field began flat, so a value here shows that the wave has
    // travelled on from the first cell.
    EXPECT_NE(m.fieldData[0][2], 0.0f);
    systemStatus.GAME_PAUSE = 1;
    const float kept = m.fieldData[1][1];
    SetLayoutedPoolReflactionMesh(&m);
    EXPECT_FLOAT_EQ(m.fieldData[1][1], kept);
}

// The reflection render projects at 204 x 204 into the work page; the projection matrices, the
// screen size, the focus and the snapshot count are as they were once the pool is drawn.
using PoolRender = RenderTest;
TEST_F(PoolRender, TheReflectionRenderGivesTheViewBack) {
    run([] {
        InitTableSin();
        _UnitMatrix(matrixptr[WORLD_VIEW]);
        matrixptr[WORLD_VIEW][3][1] = 300.0f, matrixptr[WORLD_VIEW][3][2] = 900.0f;
        rzb_SetVSMatrix(ScreenWidth, ScreenHeight, 500.0f);
        rzb_MakeCommonMatrix();
        frame();
        // Local to the lambda, so it is still alive when the last frame() runs the packets built
        // from it.
        GObj pool;
        std::memset(static_cast<void*>(&pool), 0, sizeof pool);
        pool.kind = OBJKIND_POOL;
        SObjSimpleSetting geo{{0, 0, 0, 1}, {0, 0, 0, 0}, {9, 100, 9, 1}, 0x40608000};
        pool.d.dobj = CSVSYSTEM_InitDObj(MODEL_NONE, &geo);
        ASSERT_NE(InitPoolGeo(&pool, &geo), nullptr);
        ASSERT_EQ(CheckPoolHasGridMesh(&pool), 1);
        // Views no projection would make again, so that only a copy gives them back.
        constexpr int kViews[] = {VIEW_SCREEN, VIEW_CLIP, WORLD_SCREEN, WORLD_CLIP, CLIP_SCREEN};
        for (int v : kViews) matrixptr[v][3][0] += 7.0f + float(v);
        alignas(16) quvZoq0FMATRIX before[5];
        for (int k = 0; k < 5; k++) _CopyMatrix(before[k], matrixptr[kViews[k]]);
        // Taken after the set-up and just before the update and draw, so a difference later on
        // comes from those two calls.
        const int32_t focus = currentFocusDistance, reserve = debug_snapshot_reserve;
        const float zoom = ZoomTarget;
        updatePoolGeo(&pool);
        dispPool(&pool);
        for (int k = 0; k < 5; k++)
            EXPECT_EQ(std::memcmp(before[k], matrixptr[kViews[k]], sizeof before[k]), 0) << kViews[k];
        EXPECT_EQ(currentScreenWidth, ScreenWidth);
        EXPECT_EQ(currentScreenHeight, ScreenHeight);
        EXPECT_EQ(currentFocusDistance, focus);
        EXPECT_EQ(debug_snapshot_reserve, reserve);
        EXPECT_EQ(ZoomTarget, zoom);
        frame(); // the list's packets run
    });
}

} // namespace
