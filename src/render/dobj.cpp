/*
 * Supplies the default display object and draws the debug vector objects. DrawVObj walks a table
 * of coded points and sends each segment to DrawLine inside one packet; SetVObjRT places the
 * object beforehand by writing the drive matrix.
 */
#include "src/render/dobj.hpp"
#include "src/render/dobj_local.hpp"

#include "src/math/drive.hpp"
#include "src/render/line.hpp"
#include "src/render/tqx.hpp"

#include <cstring>

namespace {

constexpr DObj makeInitialDObj() {
    DObj d{};
    d.parent = ObjectPointer{nullptr, -1};
    d.enableCollision = d.enableCollisionRot = d.enableCylinder = 1;
    d.modelDataID = 1436;
    d.accessaryID = -1;
    return d;
}

constexpr float kPenUp = 2.0f;
constexpr int kVObjPri = 11;

} // namespace

constinit const DObj initialDObj = makeInitialDObj();

void FreeDObj() {}

const float vobj_cursor[][4] = {
    {-10.0f, -75.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f},  {10.0f, -75.0f, 0.0f, 0.0f},
    {-10.0f, -75.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, -1.0f},
};
const float (*const vobj_table[VOBJ_MAX])[4] = {vobj_cursor};

void DrawVObj(int vobj_id, const int32_t color[4]) {
    if (vobj_id < 0 || vobj_id >= VOBJ_MAX) return;
    const float(*p)[4] = vobj_table[vobj_id];
    tqx_StartPacketPri(kVObjPri);
    // The first point starts a line; code 0 draws to the next point, 2 lifts the pen.
    const float* from = p[0];
    // The loop has no length limit, so each string must finish with an end code. The cursor's
    // first four points give three lines, a closed triangle; its fifth only ends the string.
    for (int i = 1;; i++) {
        const float code = p[i][3];
        if (code == 0.0f) {
            DrawLine(from, p[i], color, 0);
            from = p[i];
        } else if (code == kPenUp) {
            from = p[++i];
        } else {
            break;
        }
    }
    tqx_EndPacket();
}

void SetVObjRT(const float[4], const float tv[4]) {
    // Overwrites the top in place, so a caller that still needs the old matrix must save it.
    quvZoq0FVECTOR* top = MatrixDrive_GetMatrix();
    std::memcpy(top, InitialMatrix, sizeof(quvZoq0FMATRIX));
    top[3][0] = tv[0], top[3][1] = tv[1], top[3][2] = tv[2], top[3][3] = 1.0f;
}
