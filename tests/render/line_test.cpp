// 3-D lines: near-plane and screen clipping, the register words of the line calls, the wire
// letters' switch, and a drawn line's pixels where the projection puts them.
#include "render_fixture.hpp"
#include "src/render/rzb_local.hpp"

#include "platform/rast.hpp"
#include "src/math/drive.hpp"
#include "src/math/drive_local.hpp"
#include "src/math/matrix.hpp"
#include "src/render/dl.hpp"
#include "src/render/dl_local.hpp"
#include "src/render/line.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/rzb_view_local.hpp"
#include "src/render/tqx.hpp"
#include "src/render/wire.hpp"
#include "src/render/wire_local.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

// Round values keep the expected numbers easy to work out: at z 1 half a unit is 128 pixels and
// the depth is 1000, at z 2 the same half unit is 64 pixels and the depth 500.
constexpr float kFocal = 256.0f, kDepth = 1000.0f;

// WORLD_VIEW identity; VIEW_SCREEN: x, y = 2048 + 256 * (x, y) / z, depth 1000 / z, w = z.
void setMatrices(int w, int h) {
    _UnitMatrix(matrixptr[WORLD_VIEW]);
    quvZoq0FMATRIX& vs = matrixptr[VIEW_SCREEN];
    std::memset(vs, 0, sizeof vs);
    vs[0][0] = kFocal;
    vs[1][1] = kFocal;
    // The centre sits in the z row, so the later divide by w = z turns it back into a constant
    // 2048. For x 0.5, z 2: (128 + 4096) / 2 = 2112.
    vs[2][0] = vs[2][1] = 2048.0f;
    vs[2][3] = 1.0f;
    // This row is multiplied by the point's constant 1, so the divide by z gives a depth that
    // falls with distance.
    vs[3][2] = kDepth;
    // The size alone decides the clip edges, at half of it on either side of 2048; it does not
    // scale the projection.
    currentScreenWidth = w;
    currentScreenHeight = h;
}

// Runs the clipping code on a private matrix table, without the renderer fixture. The pointer must
// be switched before setMatrices, which writes through it, and TearDown puts the old one back so
// that later tests do not use a table that is gone.
class LineClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = matrixptr;
        matrixptr = table;
        InitMatrixDrive();
        setMatrices(512, 448); // edges x 1792 to 2304, y 1824 to 2272
    }
    void TearDown() override { matrixptr = saved; }
    quvZoq0FMATRIX* saved = nullptr;
    alignas(16) quvZoq0FMATRIX table[MATRIX_MAX] = {};
};

// One line to clip. A ret of -1 means nothing is left to draw, 0 that q0 comes from a and q1 from
// b, 1 that they are exchanged. q0 and q1 are in output order, so with ret 1 the expected q0
// belongs to b.
struct ClipCase {
    const char* what;
    float a[3], b[3];
    int ret;
    float q0[3], q1[3]; // expected screen x, y, depth (when ret >= 0)
};

// Results come out ordered by x, or by y where x is equal. A line that merely touches the right
// edge (x 2304) is dropped, yet one crossing it is cut to end there. In "left and above", (-2, -2,
// 1) projects to (1536, 1536); the left cut moves it to (1792, 1792) and the upper one on to
// (1824, 1824).
TEST_F(LineClipTest, ClippingTable) {
    const ClipCase cases[] = {
        {"wholly behind", {0, 0, -5}, {0, 0, 0.5f}, -1, {}, {}},
        {"behind, up to the plane", {0, 0, -5}, {0.1f, 0, 0.999f}, -1, {}, {}},
        // a cut at z = 1 half way: (0.5, 0.25, 1); ordered by x the ends come out swapped.
        {"crossing the near plane",
         {0.5f, 0, -1},
         {0.5f, 0.5f, 3},
         1,
         {2048 + 256 * 0.5f / 3, 2048 + 256 * 0.5f / 3, kDepth / 3},
         {2176, 2112, kDepth}},
        {"wholly left", {-3, 0, 1}, {-2, 0, 1}, -1, {}, {}},
        {"wholly right", {1.5f, 0, 1}, {3, 0, 1}, -1, {}, {}},
        {"ending on the right edge", {1, 0, 1}, {3, 0, 1}, -1, {}, {}},
        {"wholly above", {-0.5f, -1, 1}, {0.5f, -2, 1}, -1, {}, {}},
        {"wholly below", {-0.5f, 1, 1}, {0.5f, 2, 1}, -1, {}, {}},
        {"inside", {-0.5f, -0.5f, 1}, {0.5f, 0.25f, 2}, 0, {1920, 1920, kDepth}, {2112, 2080, kDepth / 2}},
        {"partly right: moved to the edge",
         {0, 0, 1},
         {2, 0, 1},
         0,
         {2048, 2048, kDepth},
         {2304, 2048, kDepth}},
        {"partly left: moved to the edge",
         {-2, 0.25f, 1},
         {0, 0.25f, 1},
         0,
         {1792, 2112, kDepth},
         {2048, 2112, kDepth}},
        {"partly below: moved to the edge",
         {0, 0, 1},
         {0, 2, 1},
         0,
         {2048, 2048, kDepth},
         {2048, 2272, kDepth}},
        {"left and above: both cuts", {-2, -2, 1}, {0, 0, 1}, 0, {1824, 1824, kDepth}, {2048, 2048, kDepth}},
        {"nearer end last: swap reported",
         {1, 0, 2},
         {0, 0, 1},
         1,
         {2048, 2048, kDepth},
         {2176, 2048, kDepth / 2}},
        {"two swaps cancel", {0, 0, 2}, {1, 0, 1}, 0, {2048, 2048, kDepth / 2}, {2304, 2048, kDepth}},
        {"ordered by y: swap reported",
         {0, 0.5f, 1},
         {0, -0.5f, 1},
         1,
         {2048, 1920, kDepth},
         {2048, 2176, kDepth}},
    };
    for (const ClipCase& c : cases) {
        alignas(16) quvZoq0FVECTOR q0 = {}, q1 = {};
        const int r = _getLine(q0, q1, c.a, c.b);
        EXPECT_EQ(r, c.ret) << c.what;
        // After -1 there are no ends to compare, and after an unexpected return the ends may be
        // exchanged, which would only add misleading failures.
        if (r < 0 || r != c.ret) continue;
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(q0[i], c.q0[i], 0.01f) << c.what << " q0[" << i << "]";
            EXPECT_NEAR(q1[i], c.q1[i], 0.01f) << c.what << " q1[" << i << "]";
        }
    }
}

// The near cut happens in view space: the cut end projects with w = 1 and the depth of z = 1.
TEST_F(LineClipTest, NearPlaneCutIsInViewSpaceBeforeProjection) {
    const float a[3] = {0.5f, 0, -1}, b[3] = {0.5f, 0.5f, 3};
    alignas(16) quvZoq0FVECTOR q0, q1;
    // The cut lies at t = (1 + 1) / (3 + 1) = 0.5, giving (0.5, 0.25, 1). Ordering by x then puts
    // it in q1, while q0 is the untouched b with w 3.
    ASSERT_EQ(_getLine(q0, q1, a, b), 1);
    EXPECT_FLOAT_EQ(q1[3], 1.0f);
    EXPECT_FLOAT_EQ(q1[2], kDepth);
    EXPECT_FLOAT_EQ(q0[3], 3.0f);
}

// The drive matrix applies first, then WORLD_VIEW.
TEST_F(LineClipTest, DriveMatrixThenWorldView) {
    // A scale and a shift do not commute, so the wrong order shows up in the result.
    MatrixDrive_ScaleMatrix(2, 2, 2);
    matrixptr[WORLD_VIEW][3][2] = 1.0f;
    const float a[3] = {0.25f, 0, 0}, b[3] = {0.25f, 0, 1};
    alignas(16) quvZoq0FVECTOR q0, q1;
    // View points (0.5, 0, 1) and (0.5, 0, 3); ordered by x b's end comes first. The other order
    // would put a's end at (0.5, 0, 2), x 2112.
    ASSERT_EQ(_getLine(q0, q1, a, b), 1);
    EXPECT_NEAR(q0[0], 2048 + 256 * 0.5f / 3, 0.01f);
    EXPECT_NEAR(q1[0], 2176.0f, 0.01f);
}

// These tests need the renderer's packet buffer and frames, so they run inside the render fixture
// and change its own matrices.
class LineDrawTest : public RenderTest {};

// Register words (register, data) appended since p.
std::vector<std::pair<uint64_t, uint64_t>> writesSince(const uint8_t* p) {
    std::vector<std::pair<uint64_t, uint64_t>> w;
    // Each step takes 16 bytes: the data in the lower 8, the register in the upper 8, stored here
    // as register first. Start p at a 16-byte step behind the write pointer; whatever lies between
    // is read as such pairs.
    for (; p < PacketBuffer.ptr; p += 16) {
        uint64_t d, r;
        std::memcpy(&d, p, 8);
        std::memcpy(&r, p + 8, 8);
        w.push_back({r, d});
    }
    return w;
}

uint64_t xyz(float x, float y, uint32_t z) {
    // Converts pixels to sixteenths, so 2176 becomes 34816. The step through int32_t keeps a
    // negative coordinate defined, and z is passed on unscaled, so callers multiply depth by 16
    // themselves.
    return rastXYZ(uint32_t(int32_t(x * 16)), uint32_t(int32_t(y * 16)), z);
}

TEST_F(LineDrawTest, DrawLineGKeepsEachColourAtItsEndWhenSwapped) {
    run([] {
        frame();
        setMatrices(512, 448);
        InitMatrixDrive();
        const int32_t colA[4] = {255, 0, 0, 128}, colB[4] = {0, 0, 255, 64};
        // a is the farther end: _getLine orders b first and reports the swap.
        const float a[3] = {1, 0, 2}, b[3] = {0, -0.5f, 1};
        alignas(16) quvZoq0FVECTOR q0, q1;
        // Makes sure that these points really take the swapped path; otherwise the colour check
        // below would prove nothing.
        ASSERT_EQ(_getLine(q0, q1, a, b), 1);
        tqx_StartPacketPri(DL_DEBUG);
        // Taken after the packet is opened and read back before it is closed, so that only the
        // words of the line calls are compared.
        const uint8_t* p = PacketBuffer.ptr;
        DrawLineG(a, colA, b, colB, 0);
        DrawLineG(a, colA, b, colB, -1);
        const auto w = writesSince(p);
        tqx_EndPacket();
        // The vertices are expected in the caller's order, a then b, each behind its own colour.
        // With a last argument of 0 the depths are 500 x 16 and 1000 x 16; with -1 both ends get
        // the largest depth word.
        const std::vector<std::pair<uint64_t, uint64_t>> want = {
            {RAST_PRIM, kPrimLineG},
            {RAST_RGBAQ, rastRGBAQ(255, 0, 0, 128)},
            {RAST_XYZ2, xyz(2176, 2048, uint32_t(kDepth / 2 * 16))},
            {RAST_RGBAQ, rastRGBAQ(0, 0, 255, 64)},
            {RAST_XYZ2, xyz(2048, 1920, uint32_t(kDepth * 16))},
            {RAST_PRIM, kPrimLineG},
            {RAST_RGBAQ, rastRGBAQ(255, 0, 0, 128)},
            {RAST_XYZ2, xyz(2176, 2048, 0xffffffffu)},
            {RAST_RGBAQ, rastRGBAQ(0, 0, 255, 64)},
            {RAST_XYZ2, xyz(2048, 1920, 0xffffffffu)},
        };
        EXPECT_EQ(w, want);
    });
}

TEST_F(LineDrawTest, TwoDimensionalLineWords) {
    run([] {
        frame();
        const int32_t a[4] = {100, 200, 300, 7}, b[4] = {400, 500, 600, 7}, col[4] = {1, 2, 3, 4};
        tqx_StartPacketPri(DL_DEBUG);
        const uint8_t* p = PacketBuffer.ptr;
        Draw2DLine(a, b, col, 0);
        Draw2DLine(a, b, col, 9);
        Draw2DLineSeg_Start();
        Draw2DLineSeg_Loop(a, b, col);
        const auto w = writesSince(p);
        tqx_EndPacket();
        const uint64_t c = rastRGBAQ(1, 2, 3, 4);
        // Here the coordinates go in as given, without the factor 16, and the fourth component (7)
        // appears nowhere. A last argument of 0 keeps each point's z, while 9 replaces both. The
        // segment start writes just the primitive word and the loop call writes none, so the start
        // has to come first.
        const std::vector<std::pair<uint64_t, uint64_t>> want = {
            {RAST_PRIM, 0x142},
            {RAST_RGBAQ, c},
            {RAST_XYZ2, rastXYZ(100, 200, 300)},
            {RAST_XYZ2, rastXYZ(400, 500, 600)},
            {RAST_PRIM, 0x142},
            {RAST_RGBAQ, c},
            {RAST_XYZ2, rastXYZ(100, 200, 9)},
            {RAST_XYZ2, rastXYZ(400, 500, 9)},
            {RAST_PRIM, 0x189},
            {RAST_RGBAQ, c},
            {RAST_XYZ2, rastXYZ(100, 200, 300)},
            {RAST_XYZ2, rastXYZ(400, 500, 600)},
        };
        EXPECT_EQ(w, want);
    });
}

TEST_F(LineDrawTest, WireStringSwitchOffDrawsNothing) {
    run([] {
        frame();
        setMatrices(512, 448);
        InitMatrixDrive();
        // Moves the letters to depth 100, well beyond the near plane at 1, and gives the matrix a
        // content whose change can be seen.
        MatrixDrive_TransMatrix(0, 0, 100);
        alignas(16) quvZoq0FMATRIX before;
        std::memcpy(before, MatrixDrive_GetMatrix(), sizeof before);
        const int sp = matrixDriveStackPointer;
        const uint8_t* p = PacketBuffer.ptr;
        debug_wire_string = 0;
        DispWireString("AB12");
        EXPECT_EQ(PacketBuffer.ptr, p);
        EXPECT_EQ(matrixDriveStackPointer, sp);
        EXPECT_EQ(std::memcmp(before, MatrixDrive_GetMatrix(), sizeof before), 0);
        // Switched on, "A" draws its three strokes in the wire colour and moves the matrix.
        debug_wire_string = 1;
        DispWireString("A");
        // The letter changes the current matrix in place: the stack level is the same afterwards,
        // but the contents differ.
        EXPECT_EQ(matrixDriveStackPointer, sp);
        EXPECT_NE(std::memcmp(before, MatrixDrive_GetMatrix(), sizeof before), 0);
        int lines = 0, colours = 0;
        // Counts matching words instead of comparing the whole list. p still dates from before the
        // switched-off call, which added nothing. Three strokes give three primitive words and,
        // with a colour at each end, six colour words.
        for (const auto& [r, d] : writesSince(p)) {
            lines += r == RAST_PRIM && d == kPrimLineG;
            colours += r == RAST_RGBAQ && d == rastRGBAQ(128, 200, 255, 128);
        }
        EXPECT_EQ(lines, 3);
        EXPECT_EQ(colours, 6);
    });
}

TEST_F(LineClipTest, WireColourChangesAndReturns) {
    ChangeColorWireString(1, 2, 3);
    EXPECT_EQ(color[0], 1);
    EXPECT_EQ(color[1], 2);
    EXPECT_EQ(color[2], 3);
    // The change call takes no alpha; it is expected to be 128.
    EXPECT_EQ(color[3], 128);
    DefaultColorWireString();
    EXPECT_EQ(color[0], 128);
    EXPECT_EQ(color[1], 200);
    EXPECT_EQ(color[2], 255);
    // Every code from '.' to 'Z' has a glyph whose strokes stay in the box ('.' and '?' reach -15).
    for (int c = kWireFirstCode; c <= kWireLastCode; c++) {
        int n = 0;
        // A glyph is a run of four-float strokes ended by a row whose first value reaches
        // kWireEnd, so a new glyph needs that closing row or the loop runs on into other data.
        for (const float(*s)[4] = fontData[c - kWireFirstCode]; s[0][0] < kWireEnd; s++, n++)
            for (int i = 0; i < 4; i++) {
                EXPECT_LE(s[0][i], 10.0f) << char(c);
                // The odd entries may go down to -15, the even ones only to -10; the upper limit
                // is 10 for both.
                EXPECT_GE(s[0][i], (i & 1) ? -15.0f : -10.0f) << char(c);
            }
        EXPECT_GT(n, 0) << char(c);
    }
}

bool isRed(const Rgb& c) {
    // Red must also lead green and blue by more than 40, so white or grey does not count: (255,
    // 255, 255) fails, (255, 0, 0) passes.
    return c.r > 60 && c.r > c.g + 40 && c.r > c.b + 40;
}

// A horizontal line at view y 0.25, z 1 from x -0.5 to 0.5 lands on screen row centre + 64,
// columns centre - 128 to centre + 128.
TEST_F(LineDrawTest, DrawnLineLandsWhereTheProjectionSays) {
    run([] {
        frame();
        // Uses the real screen size, unlike the tests above, because the pixels are read back
        // relative to the screen's middle.
        setMatrices(ScreenWidth, ScreenHeight);
        InitMatrixDrive();
        const int32_t col[4] = {255, 0, 0, 128};
        const float a[3] = {-0.5f, 0.25f, 1}, b[3] = {0.5f, 0.25f, 1};
        tqx_StartPacketPri(DL_DEBUG);
        DrawLine(a, b, col, -1);
        tqx_EndPacket();
        // The line has only been put in a packet so far; this frame has to run before its pixels
        // can be read.
        frame();
        const int cx = ScreenWidth / 2, y = ScreenHeight / 2 + 64;
        int onRow = 0, total = 0;
        for (int py = 0; py < ScreenHeight; py++)
            for (int px = 0; px < ScreenWidth; px++) {
                const bool r = isRed(drawPixel(px, py));
                total += r;
                if (r) {
                    EXPECT_EQ(py, y) << px;
                    EXPECT_GE(px, cx - 128);
                    EXPECT_LE(px, cx + 128);
                }
                onRow += r && py == y;
            }
        // The line spans 256 columns; the lower bound leaves room for a few pixels at the ends.
        // The equal totals below rule out red on another row.
        EXPECT_GE(onRow, 250);
        EXPECT_EQ(total, onRow);
        EXPECT_TRUE(isRed(drawPixel(cx, y)));
        EXPECT_TRUE(isRed(drawPixel(cx - 120, y)));
        EXPECT_TRUE(isRed(drawPixel(cx + 120, y)));
    });
}

} // namespace
