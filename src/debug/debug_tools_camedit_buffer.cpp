// The camera-set editor's two edit buffers: groups and pins added, deleted and copied between the
// reference and the working buffer, and their drawing as boxes and arrows.
#include "src/debug/debug_tools_camedit.hpp"

#include "platform/zeroed_array.hpp"
#include "src/debug/debug_tools.hpp"
#include "src/isys/stage_table.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/math/zoq0.hpp"
#include "src/render/dl.hpp"
#include "src/render/line.hpp"
#include "src/render/rzb.hpp"
#include "src/render/tqx.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Keeps two parallel copies of a camera set, a reference and a working one, and draws the working
// one. Loading fills both from the game's records; additions and deletions go to both, so one
// index means the same group in either. Reset copies reference to working, reflect copies working
// to reference, and applying or saving reads the reference, so a changed value must be reflected
// first. A group's pins sit in a slot of its own buffer, found through the group's pin pointer and
// not through its index. Drawing turns the stored, negated positions into world space before
// queuing debug packets.
struct CameraSetBufferBlock {
    CameraSetBuffer head;
    CameraGroup group[kCameraEditGroups];
    CameraPin pin[kCameraEditGroups * kCameraEditPins];
};

// The development console's extra memory: zeroed at start-up, outside the partitions.
CameraSetBufferBlock* bufferBlocks() {
    // Built on the first call, which comes from the initialisers of the two buffer pointers below,
    // so the storage exists before they take its address.
    static ZeroedArray<CameraSetBufferBlock> blocks(2);
    return blocks.data();
}

void cannotAdd() {
    std::printf("これ以上追加できません\n");
}
void cannotDelete() {
    std::printf("これ以上削除できません\n");
}

// Old group and pin records stay in memory; a zero count and cleared slot flags are enough to put
// them out of reach.
void emptyBuffer(CameraSetBufferBlock& b) {
    b.head.n_group = 0;
    b.head.group = b.group;
    b.head.pin = b.pin;
    std::memset(b.head.use_pin_buffer, 0, sizeof b.head.use_pin_buffer);
}

CameraSetBuffer* bufferAt(int i) {
    CameraSetBufferBlock& b = bufferBlocks()[i];
    // A null group pointer marks a block still in its zeroed state; later calls leave the contents
    // alone.
    if (!b.head.group) emptyBuffer(b);
    return &b.head;
}

// Copies group g of from into to, keeping to's own pin slot, then its pins.
void copyBox(CameraSetBuffer* to, CameraSetBuffer* from, int g) {
    CameraGroup* dst = _CameraEdit_BOX(to, g);
    const CameraGroup* src = _CameraEdit_BOX(from, g);
    if (!dst || !src) return;
    // The slot pointer must survive the whole-record copy. Otherwise the group would point into
    // the other buffer's pins and an edit on one side would change both.
    CameraPin* slot = dst->pin;
    *dst = *src;
    dst->pin = slot;
    // The pin count is already the source's here, so pins are added or dropped to match it. The
    // second bound keeps the copy inside one slot.
    for (int k = 0; k < dst->pin_end && k < kCameraEditPins; k++) *(slot + k) = *(src->pin + k);
}

// The pin must exist in both buffers; the pin count is left as it is.
void copyPin(CameraSetBuffer* to, CameraSetBuffer* from, int g, int k) {
    CameraPin* dst = _CameraEdit_PIN(to, g, k);
    const CameraPin* src = _CameraEdit_PIN(from, g, k);
    if (dst && src) *dst = *src;
}

// Corner indices run edge by edge, not round the outline: the first two are one edge, the last two
// the opposite edge in the same direction. Row 2, {2, 3, 6, 7}, has bit 1 set throughout and is
// the +x face. The row number is also the face number taken by CameraEdit_DispBoxType2_Plane.
constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {1, 3, 5, 7}, {2, 3, 6, 7},
                              {0, 2, 4, 6}, {5, 4, 7, 6}, {1, 0, 5, 4}};
// The two corners of an edge differ in exactly one bit: four edges at -y, four joining -y to +y,
// four at +y.
constexpr int kEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {0, 4}, {1, 5},
                               {2, 6}, {3, 7}, {4, 5}, {5, 7}, {7, 6}, {6, 4}};

// The world corners of a group's box (corner k: +x bit 1, +y bit 2, +z bit 0), and the current
// matrix set to world-to-screen for its faces.
void groupCorners(const CameraGroup& g, float corner[8][4]) {
    for (int k = 0; k < 8; k++) {
        // The stored centre is negated to reach world space, and width counts as a half extent:
        // centre 100 with width 30 spans -130 to -70. Corner 5 has bits 2 and 0 set, so it is -x,
        // +y, +z.
        corner[k][0] = -g.center[0] + (k & 2 ? g.width[0] : -g.width[0]);
        corner[k][1] = -g.center[1] + (k & 4 ? g.width[1] : -g.width[1]);
        corner[k][2] = -g.center[2] + (k & 1 ? g.width[2] : -g.width[2]);
        corner[k][3] = 1.0f;
    }
    // Without view matrices the corners are still filled in, but the current matrix is left
    // untouched.
    if (!matrixptr) return;
    alignas(16) quvZoq0FMATRIX m;
    quvZoq0MulMatrix(m, matrixptr[VIEW_SCREEN], matrixptr[WORLD_VIEW]);
    _UnitCurrentMatrix();
    _SetCurrentMatrix(m);
}

// The drive matrix set to the frame that negates the three axes.
void pushStoredFrame() {
    // The caller has to pop this matrix when its drawing is done.
    MatrixDrive_PushMatrix();
    float(*m)[4] = reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix());
    quvZoq0UnitMatrix(m);
    // A stored point (10, 20, 30) lands at world (-10, -20, -30), so pins can be drawn without
    // converting their coordinates.
    m[0][0] = m[1][1] = m[2][2] = -1.0f;
}

// A face as a 3 x 3 grid of flat quadrilaterals through the drive matrix.
void drawFaceGrid(const float corner[8][4], const int* f, const uint8_t colour[4]) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            alignas(16) quvZoq0FVECTOR q[4];
            for (int c = 0; c < 4; c++) {
                // Bit 1 of c steps along the face's edges and bit 0 steps across them. For i = 1,
                // j = 0, c = 2 this gives u = 2/3, v = 0. The four points therefore come out in
                // the same edge-by-edge order as kFaces.
                const float u = float(i + (c >> 1)) / 3.0f, v = float(j + (c & 1)) / 3.0f;
                for (int a = 0; a < 3; a++) {
                    const float e0 = corner[f[0]][a] + (corner[f[1]][a] - corner[f[0]][a]) * u;
                    const float e1 = corner[f[2]][a] + (corner[f[3]][a] - corner[f[2]][a]) * u;
                    q[c][a] = e0 + (e1 - e0) * v;
                }
                q[c][3] = 1.0f;
            }
            tqx_DrawPolyF4(q[0], q[1], q[2], q[3], colour[0], colour[1], colour[2], colour[3], 1);
        }
}

void drawEdges(const float corner[8][4], const int32_t colour[4], int depth) {
    for (const auto& e : kEdges) DrawLine(corner[e[0]], corner[e[1]], colour, depth);
}

// The faces of a box with the additive blend and no depth writes.
void beginAdditiveFaces(int depthTest) {
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, SEMI_SRCADD, 128);
    tqx_SetZTest(depthTest);
    // With depth writes off, the translucent faces cannot hide one another or the edges drawn
    // after them.
    tqx_SetZWrite(0);
    MatrixDrive_PushMatrix();
    // The corners are already in world space, so the drive matrix must be the identity and not the
    // negating frame.
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
}
// Closes what beginAdditiveFaces opened: pops its matrix, then puts depth test and depth writes
// back on before the packet ends.
void endFaces() {
    MatrixDrive_PopMatrix();
    tqx_SetZTest(1);
    tqx_SetZWrite(1);
    tqx_EndPacket();
}

// The frame at point p turned toward dir, rolled so its flat side faces the viewer.
void arrowFrame(const float* p, const float* dir) {
    MatrixDrive_TransMatrix(p[0], p[1], p[2]);
    MatrixDrive_TurnObjectMatrix(dir[0], dir[1], dir[2]);
    // Without view matrices the frame is still placed and turned, just not rolled.
    if (!matrixptr) return;
    // The frame's y axis in view space; roll about z until it points at the viewer's line.
    const float(*m)[4] = reinterpret_cast<const float(*)[4]>(MatrixDrive_GetMatrix());
    const float(*wv)[4] = matrixptr[WORLD_VIEW];
    float y[3] = {}, x[3] = {};
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) y[r] += wv[c][r] * m[1][c], x[r] += wv[c][r] * m[0][c];
    // Only the view-space depth parts of the two axes, index 2, decide the roll.
    const float roll = std::atan2(-y[2], -x[2]);
    // Angles are 16-bit with 32768 as half a turn, so a roll of pi/2 becomes 16384.
    MatrixDrive_RotMatrixZ(int(roll * 32768.0f / 3.14159265f));
}

} // namespace

CameraSetBuffer* current_camera_set_first = bufferAt(0);
CameraSetBuffer* current_camera_set_second = bufferAt(1);
// All zero until ConvertCameraSetBuffer fills in the stage's camera speed.
CameraPin cameraPinDefault = {};

// The result points at a position in the array, not at a lasting group: after a deletion lower
// down, the same pointer shows the following group.
CameraGroup* _CameraEdit_BOX(CameraSetBuffer* b, int g) {
    return b && g >= 0 && g < b->n_group ? &b->group[g] : nullptr;
}

// Pins in a buffer are numbered from 0 within their slot, so pin_end is also the pin count.
CameraPin* _CameraEdit_PIN(CameraSetBuffer* b, int g, int k) {
    CameraGroup* gr = _CameraEdit_BOX(b, g);
    return gr && k >= 0 && k < gr->pin_end && gr->pin ? gr->pin + k : nullptr;
}

// Appends a copy of the record with no pins; the caller adds those one by one. The slot is the
// first free one and may differ from the index: with groups 0, 1, 2 in slots 0, 1, 2, deleting
// group 1 and adding another gives index 2 in slot 1.
int _CameraEdit_add_box(CameraSetBuffer* b, const CameraGroup* record) {
    if (b->n_group >= kCameraEditGroups) {
        cannotAdd();
        return -1;
    }
    int slot = 0;
    while (slot < kCameraEditGroups && b->use_pin_buffer[slot]) slot++;
    // Since a group holds one slot, a count below 100 should leave one free; this stops a write
    // past the pins if flags and count ever disagree.
    if (slot == kCameraEditGroups) return -1;
    b->use_pin_buffer[slot] = 1;
    CameraGroup& g = b->group[b->n_group];
    g = *record;
    // The copied range and pointer describe the source's pins, so both are replaced with an empty
    // range in this buffer's slot.
    g.pin_start = g.pin_end = 0;
    g.pin = b->pin + slot * kCameraEditPins;
    return b->n_group++;
}

// Appends at the end of the group's slot and returns the pin's index; gives -1 for an unknown
// group or one that already has 100 pins.
int _CameraEdit_add_pin(CameraSetBuffer* b, int g, const CameraPin* record) {
    CameraGroup* gr = _CameraEdit_BOX(b, g);
    if (!gr) return -1;
    if (gr->pin_end >= kCameraEditPins) {
        cannotAdd();
        return -1;
    }
    gr->pin[gr->pin_end] = *record;
    return gr->pin_end++;
}

void _CameraEdit_del_box(CameraSetBuffer* b, int g) {
    // Tested before the index, so an empty buffer prints the message while a bad index in a filled
    // one is ignored silently.
    if (b->n_group <= 0) {
        cannotDelete();
        return;
    }
    if (!_CameraEdit_BOX(b, g)) return;
    // Has to be worked out before the records move, because the move overwrites this pointer. A
    // pin offset of 300 means slot 3.
    const ptrdiff_t slot = (b->group[g].pin - b->pin) / kCameraEditPins;
    if (slot >= 0 && slot < kCameraEditGroups) b->use_pin_buffer[slot] = 0;
    // Later groups move down one place and carry their pin pointers along, so no pins move. With 5
    // groups, deleting index 1 shifts 3 records; deleting the last shifts none.
    std::memmove(&b->group[g], &b->group[g + 1], sizeof(CameraGroup) * size_t(b->n_group - g - 1));
    b->n_group--;
}

void _CameraEdit_del_pin(CameraSetBuffer* b, int g, int k) {
    CameraGroup* gr = _CameraEdit_BOX(b, g);
    if (!gr) return;
    if (gr->pin_end <= 0) {
        cannotDelete();
        return;
    }
    if (k < 0 || k >= gr->pin_end) return;
    // Closes the gap inside the slot: with 4 pins, deleting index 1 moves two, and old pins 2 and
    // 3 become 1 and 2.
    std::memmove(gr->pin + k, gr->pin + k + 1, sizeof(CameraPin) * size_t(gr->pin_end - k - 1));
    gr->pin_end--;
}

// Discards all edits in both buffers. Null groups leave them empty, and null pins give groups
// without pins.
void ConvertCameraSetBuffer(int n_group, const CameraGroup* groups, const CameraPin* pins) {
    for (int i = 0; i < 2; i++) emptyBuffer(bufferBlocks()[i]);
    const int stage = GetCameraSetStage();
    // The stage number is checked before it indexes the table; for any other stage the default
    // keeps its earlier speed.
    if (stageIsRow(stage)) cameraPinDefault.speed_camera = stageData[size_t(stage)].camera_speed;
    for (int i = 0; groups && i < n_group; i++) {
        const int g = CameraEdit_add_box(&groups[i]);
        // A full buffer ends the load, so groups past the hundredth are left out.
        if (g < 0) break;
        // The source range indexes one shared pin array, while the buffer renumbers from 0: a
        // range of 12 to 15 becomes pins 0, 1 and 2. Pins beyond 100 in a group are refused one at
        // a time by the add.
        for (int k = groups[i].pin_start; pins && k < groups[i].pin_end; k++) CameraEdit_add_pin(g, &pins[k]);
    }
}

// Both buffers must receive additions in the same order, since the reset and reflect calls match
// groups by index alone.
int CameraEdit_add_box(const CameraGroup* record) {
    _CameraEdit_add_box(current_camera_set_first, record);
    return _CameraEdit_add_box(current_camera_set_second, record);
}

int CameraEdit_add_pin(int g, const CameraPin* record) {
    _CameraEdit_add_pin(current_camera_set_first, g, record);
    return _CameraEdit_add_pin(current_camera_set_second, g, record);
}

// The reference copy goes too, so CameraEdit_reset_box cannot bring a deleted group back.
void CameraEdit_del_box(int g) {
    _CameraEdit_del_box(current_camera_set_first, g);
    _CameraEdit_del_box(current_camera_set_second, g);
}

void CameraEdit_del_pin(int g, int k) {
    _CameraEdit_del_pin(current_camera_set_first, g, k);
    _CameraEdit_del_pin(current_camera_set_second, g, k);
}

// Throws away the working edits of one group, pins and pin count included, by copying the
// reference over them.
void CameraEdit_reset_box(int g) {
    copyBox(current_camera_set_second, current_camera_set_first, g);
}
void CameraEdit_reset_pin(int g, int k) {
    copyPin(current_camera_set_second, current_camera_set_first, g, k);
}
// Accepts the working edits of one group, pins included, as the new reference; a later reset
// returns to this state.
void CameraEdit_reflect_box(int g) {
    copyBox(current_camera_set_first, current_camera_set_second, g);
}
void CameraEdit_reflect_pin(int g, int k) {
    copyPin(current_camera_set_first, current_camera_set_second, g, k);
}

// Hands over the reference buffer, so working edits that were not reflected are left out.
void CameraEdit_Reflect() {
    ReflectCameraSetBinary(current_camera_set_first->group, current_camera_set_first->n_group);
}

void CameraEdit_Save(const char* name) {
    saveEditedDataBinary(name, current_camera_set_first->group, current_camera_set_first->n_group);
}

void CameraEdit_Enter() {}

int CameraEdit_BOX_NUMBER() {
    return current_camera_set_second->n_group;
}

int CameraEdit_PIN_NUMBER(int g) {
    const CameraGroup* gr = CameraEdit_BOX(g);
    return gr ? gr->pin_end - gr->pin_start : 0;
}

// Takes any group array, including one whose ranges do not start at 0, hence the subtraction. Null
// gives 0.
int CameraEdit_PIN_NUMBER_ALL(const CameraGroup* groups, int n) {
    int sum = 0;
    for (int i = 0; groups && i < n; i++) sum += groups[i].pin_end - groups[i].pin_start;
    return sum;
}

CameraGroup* CameraEdit_BOX(int g) {
    return _CameraEdit_BOX(current_camera_set_second, g);
}

CameraPin* CameraEdit_PIN(int g, int k) {
    return _CameraEdit_PIN(current_camera_set_second, g, k);
}

// ---- drawing ----

void DispCameraGroup(int g, int selected) {
    const CameraGroup* gr = CameraEdit_BOX(g);
    if (!gr) return;
    const float centre[3] = {-gr->center[0], -gr->center[1], -gr->center[2]};
    static constexpr uint8_t kSelected[4] = {128, 64, 64, 64}, kOther[4] = {64, 64, 64, 32};
    DebugDispBoxColour(centre, gr->width, selected ? kSelected : kOther);
}

// Only the low byte of selected counts: 256 draws the group as unselected.
void CameraEdit_DispBox(int g, int selected) {
    DispCameraGroup(g, selected & 0xff);
}

void CameraEdit_DispPin(int g, int k) {
    const CameraPin* p = CameraEdit_PIN(g, k);
    if (!p) return;
    static constexpr int32_t kWhite[4] = {255, 255, 255, 128};
    // Lets the line use the pin's stored camera and target directly; the pop below must match it.
    pushStoredFrame();
    tqx_StartPacketPri(DL_DEBUG);
    DrawLine(p->camera, p->target, kWhite, -1);
    tqx_EndPacket();
    MatrixDrive_PopMatrix();
}

void dispCameraGroupType2(int g, int selected) {
    const CameraGroup* gr = CameraEdit_BOX(g);
    if (!gr) return;
    float corner[8][4];
    groupCorners(*gr, corner);
    static constexpr uint8_t kSelected[4] = {128, 64, 64, 64}, kOther[4] = {32, 32, 32, 64};
    beginAdditiveFaces(1);
    for (const auto& f : kFaces) drawFaceGrid(corner, f, selected ? kSelected : kOther);
    static constexpr int32_t kFaintSel[4] = {32, 32, 32, 128}, kFaint[4] = {16, 16, 16, 128},
                             kLitSel[4] = {224, 224, 224, 128}, kLit[4] = {64, 64, 64, 128};
    // Edges are drawn twice. The faint pass ignores depth and shows through walls; the bright pass
    // is depth tested, so only unobstructed parts stand out.
    tqx_SetZTest(0);
    drawEdges(corner, selected ? kFaintSel : kFaint, -1);
    tqx_SetZTest(1);
    drawEdges(corner, selected ? kLitSel : kLit, 0);
    endFaces();
    MatrixDrive_PopMatrix();
}

void CameraEdit_DispBoxType2(int g, int selected) {
    dispCameraGroupType2(g, selected & 0xff);
}

// Draws the box with one face, a row of kFaces, picked out in colour. A face outside 0 to 5
// highlights none.
void CameraEdit_DispBoxType2_Plane(int g, int face) {
    const CameraGroup* gr = CameraEdit_BOX(g);
    if (!gr) return;
    float corner[8][4];
    groupCorners(*gr, corner);
    static constexpr uint8_t kChosen[4] = {128, 64, 64, 64}, kOther[4] = {32, 32, 32, 64},
                             kChosenHidden[4] = {32, 8, 8, 64}, kOtherHidden[4] = {2, 2, 2, 64};
    beginAdditiveFaces(1);
    for (int f = 0; f < 6; f++) drawFaceGrid(corner, kFaces[f], f == face ? kChosen : kOther);
    // The faces go in again without a depth test and in much darker colours, so hidden parts
    // remain faintly visible while visible parts receive both passes.
    tqx_SetZTest(0);
    for (int f = 0; f < 6; f++) drawFaceGrid(corner, kFaces[f], f == face ? kChosenHidden : kOtherHidden);
    static constexpr int32_t kFaint[4] = {32, 32, 32, 128}, kLit[4] = {224, 224, 224, 128};
    drawEdges(corner, kFaint, -1);
    tqx_SetZTest(1);
    drawEdges(corner, kLit, 0);
    endFaces();
    MatrixDrive_PopMatrix();
}

void drawXZArrow(const int32_t colour[4], int depth, float length) {
    // The shaft runs from the back of the head, at z = -50, to z = -length. A length under 50
    // would put its end inside the head.
    const float l = -length;
    const float lines[7][2][3] = {
        {{0, 0, 0}, {50, 0, -50}},      {{0, 0, 0}, {-50, 0, -50}},   {{25, 0, -50}, {50, 0, -50}},
        {{-25, 0, -50}, {-50, 0, -50}}, {{-25, 0, -50}, {-25, 0, l}}, {{25, 0, -50}, {25, 0, l}},
        {{-25, 0, l}, {25, 0, l}},
    };
    for (const auto& s : lines) DrawLineG(s[0], colour, s[1], colour, depth);
}

// Draws pins from up to but not including to, skipping indices that do not exist. The arrow's tip
// sits at the pin's camera position and its length is the distance to the target.
void dispCameraPinType2(int g, int from, int to, int highlighted) {
    for (int k = from; k < to; k++) {
        const CameraPin* p = CameraEdit_PIN(g, k);
        if (!p || !matrixptr) continue;
        const int32_t* base[2];
        static constexpr int32_t kLit[4] = {255, 128, 128, 128}, kLitHidden[4] = {64, 32, 32, 128},
                                 kPlain[4] = {64, 64, 64, 128}, kPlainHidden[4] = {16, 16, 16, 128};
        base[0] = highlighted ? kLit : kPlain;
        base[1] = highlighted ? kLitHidden : kPlainHidden;
        const float dir[3] = {p->target[0] - p->camera[0], p->target[1] - p->camera[1],
                              p->target[2] - p->camera[2]};
        const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        // Camera and target at the same point give no direction, and the division by length below
        // would fail.
        if (length <= 0.0f) continue;
        // The arrow's depth component in view space (stored frame: all axes negated).
        const float(*wv)[4] = matrixptr[WORLD_VIEW];
        float z = 0.0f;
        for (int c = 0; c < 3; c++) z += wv[c][2] * -dir[c] / length;
        // z is the cosine between arrow and view axis. Up to 0.999 the colour is full, at 0.9995
        // it is halved (255 becomes about 127), and at 1 it is black, so an arrow seen end-on
        // fades away.
        const float fade = std::fmin(1.0f, 1000.0f * (1.0f - std::fabs(z)));
        int32_t col[2][4];
        for (int i = 0; i < 2; i++) {
            for (int c = 0; c < 3; c++) col[i][c] = int32_t(float(base[i][c]) * fade);
            // Alpha is not faded, only the three colour parts.
            col[i][3] = base[i][3];
        }
        pushStoredFrame();
        arrowFrame(p->camera, dir);
        tqx_StartPacketPri(DL_DEBUG);
        drawXZArrow(col[0], 0, length);
        tqx_SetZTest(0);
        drawXZArrow(col[1], -1, length);
        tqx_SetZTest(1);
        tqx_EndPacket();
        MatrixDrive_PopMatrix();
    }
}

void CameraEdit_DispPinType2(int g, int k, int highlighted) {
    dispCameraPinType2(g, k, k + 1, highlighted);
}

void DispAxisArrow(int mask, const int32_t colour[4]) {
    // Lets through 1, 2, 4 and 5; the other combinations, 3, 6 and 7 among them, draw nothing.
    if (mask < 1 || (mask >= 3 && mask != 4 && mask != 5)) return;
    if (!matrixptr) return;
    // The world point 2,000 in front of the camera: the view's inverse applied to (0, 0, 2000).
    const float(*wv)[4] = matrixptr[WORLD_VIEW];
    float anchor[3];
    for (int i = 0; i < 3; i++) {
        float t = 0.0f;
        // Uses the transposed rotation as its inverse, which holds only for a view matrix without
        // scaling. With no rotation and a translation of (0, 0, -500) the anchor is at z = 2500.
        for (int j = 0; j < 3; j++) t += wv[i][j] * wv[3][j];
        anchor[i] = -t + wv[i][2] * 2000.0f;
    }
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, SEMI_SRCADD, 128);
    tqx_SetZTest(0);
    for (int axis = 0; axis < 3; axis++) {
        if (!(mask & (1 << axis))) continue;
        float dir[3] = {};
        dir[axis] = 400.0f;
        MatrixDrive_PushMatrix();
        quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
        arrowFrame(anchor, dir);
        // Moves the tip forward by half the arrow's length of 400, so the arrow is centred on the
        // anchor.
        MatrixDrive_TransMatrix(0.0f, 0.0f, 200.0f);
        drawXZArrow(colour, -1, 400.0f);
        MatrixDrive_PopMatrix();
    }
    tqx_SetZTest(1);
    tqx_EndPacket();
}
