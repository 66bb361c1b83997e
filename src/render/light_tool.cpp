// The debug side of the lights: the light tool of the stage-setting page, its analog colour and
// direction cursor, and the display of the lights and ambient volumes.
#include "src/render/light.hpp"
#include "src/render/light_local.hpp"

#include "qr_config.hpp"

#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/drive.hpp"
#include "src/math/zoq0.hpp"
#include "src/render/dl.hpp"
#include "src/render/line.hpp"
#include "src/render/prim.hpp"
#include "src/render/render_hooks.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/tqx.hpp"
#include "src/render/wire.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kL2 = 0x1, kR2 = 0x2, kL1 = 0x4, kR1 = 0x8, kCircle = 0x20, kCross = 0x40, kSquare = 0x80,
                   kSelect = 0x100, kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;
constexpr float kPi = 3.14159265358979f;
enum { kRowCol, kRowVec, kRowAmb, kRows };

int toolRow, toolComp, toolLight, toolAnalog, refOn;
float cursorYaw, cursorPitch; // degrees

// Returns a pointer into GlobalStageSetting itself, so what light_Tool writes through it changes
// the live setting. The colour and vector rows depend on toolLight; the ambient row does not.
float* rowValues(int row) {
    StageSetting& s = GlobalStageSetting;
    if (row == kRowCol) return s.ParallelColor[toolLight];
    if (row == kRowVec) return s.ParallelVector[toolLight];
    return s.AmbientColor;
}

void clampColour(float* c) {
    for (int i = 0; i < 3; i++) c[i] = std::clamp(c[i], 0.0f, 1.0f);
}

// Falls back to the origin when no hook is installed. The last component is set to 1 again after
// the hook, whatever the hook stored there.
void cameraTarget(float out[4]) {
    out[0] = out[1] = out[2] = 0.0f, out[3] = 1.0f;
    if (renderHooks.getCameraTarget) renderHooks.getCameraTarget(out);
    out[3] = 1.0f;
}

// Overwrites the top drive matrix instead of multiplying it, so callers push the matrix first and
// pop it after drawing.
void unitAt(const float* p) {
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
    MatrixDrive_TransMatrix(p[0], p[1], p[2]);
}

void rgbOf(const float* c, int32_t out[4], int a) {
    // Clamping before the conversion keeps the result within 0 to 255; the fraction is cut off, so
    // 0.5 gives 127.
    for (int i = 0; i < 3; i++) out[i] = int32_t(std::clamp(c[i], 0.0f, 1.0f) * 255.0f);
    out[3] = a;
}

const char* typeName(int t) {
    return t == LIGHT_FLAT ? "FLAT" : t == LIGHT_OBJ ? "OBJ " : "FIX ";
}

} // namespace

// Turns the stick's angle into a hue and its deflection into brightness: each channel follows a
// cosine peaking at 0, 120 or 240 degrees, with the negative half cut to 0. For (127, 0), d is 1
// and the angle 0, so red is 255 while green and blue, at cosine -0.5, are 0. Returns 0 and leaves
// out untouched inside the dead zone.
int light_ColorFromStick(float dx, float dy, int out[3]) {
    const float len = std::sqrt(dx * dx + dy * dy);
    const float d = std::min(1.0f, len / 127.0f);
    // The dead zone is a quarter of full deflection, a stick length of 31.75.
    if (d <= 0.25f) return 0;
    const float th = std::atan2(dy, dx);
    for (int k = 0; k < 3; k++) {
        const float c = std::cos(th - float(k) * 120.0f * kPi / 180.0f);
        out[k] = int(255.0f * d * std::max(0.0f, c));
    }
    return 1;
}

int light_GetColorAnalog(float col[3]) {
    int c[3];
    // The stick rests at 128; the vertical axis is subtracted the other way round, so smaller
    // readings give a positive dy.
    const float dx = float(pad[1].r3h) - 128.0f, dy = 128.0f - float(pad[1].r3v);
    if (!light_ColorFromStick(dx, dy, c)) return 0;
    for (int i = 0; i < 3; i++) col[i] = float(c[i]) / 255.0f;
    return 1;
}

// Steps the yaw and pitch by 2 degrees per call while the stick is more than 32 off centre, then
// writes the direction they give into vec as a unit vector with w = 0. Yaw may grow without bound
// because it is used through sine and cosine; pitch stops at straight up or down.
void light_DrawCursor(float vec[4]) {
    const float dx = float(pad[1].r3h) - 128.0f, dy = 128.0f - float(pad[1].r3v);
    if (std::fabs(dx) > 32.0f) cursorYaw += dx > 0 ? 2.0f : -2.0f;
    if (std::fabs(dy) > 32.0f) cursorPitch = std::clamp(cursorPitch + (dy > 0 ? 2.0f : -2.0f), -90.0f, 90.0f);
    const float y = cursorYaw * kPi / 180.0f, p = cursorPitch * kPi / 180.0f;
    const float c = std::cos(p);
    vec[0] = c * std::sin(y), vec[1] = std::sin(p), vec[2] = c * std::cos(y), vec[3] = 0.0f;
    float at[4];
    cameraTarget(at);
    static constexpr int32_t kAxis[3][4] = {{255, 0, 0, 128}, {0, 255, 0, 128}, {0, 0, 255, 128}};
    // Three perpendicular unit axes, the third being the cursor's direction. At yaw 0 and pitch 0
    // they are (1,0,0), (0,1,0) and (0,0,1).
    const float ax[3][3] = {{std::cos(y), 0.0f, -std::sin(y)},
                            {-std::sin(p) * std::sin(y), c, -std::sin(p) * std::cos(y)},
                            {vec[0], vec[1], vec[2]}};
    MatrixDrive_PushMatrix();
    unitAt(at);
    tqx_StartPacketPri(DL_DEBUG);
    const float o[3] = {0, 0, 0};
    for (int k = 0; k < 3; k++) {
        const float e[3] = {ax[k][0] * 10.0f, ax[k][1] * 10.0f, ax[k][2] * 10.0f};
        DrawLine(o, e, kAxis[k], 0);
    }
    // vec is already written here, so when light_Tool passes a stage vector its line shows the new
    // direction at once.
    for (int k = 0; k < 3; k++) {
        const float* v = GlobalStageSetting.ParallelVector[k];
        const float e[3] = {v[0] * 100.0f, v[1] * 100.0f, v[2] * 100.0f};
        int32_t col[4];
        rgbOf(GlobalStageSetting.ParallelColor[k], col, 128);
        DrawLine(o, e, col, 0);
    }
    tqx_EndPacket();
    MatrixDrive_PopMatrix();
}

// Draws the rows first and handles the pad afterwards, so a change appears in the numbers on the
// next call. Returns -1 when SELECT is pressed, otherwise 0.
int light_Tool(int) {
    const PadData& p = pad[0];
    debug_Printf(10, 50, 0xff800000u, "PUSH R2 SELECT LIGHT (%d/3) ('SELECT'RETURN MENU)", toolLight + 1);
    static const char* const kNames[kRows] = {"COL ", "VEC ", "AMB "};
    for (int r = 0; r < kRows; r++) {
        const float* v = rowValues(r);
        const bool blink = r == toolRow && GlobalTimer % 32 < 20;
        debug_Printf(18, 66 + 8 * r, blink ? 0xff000000u : 0xffffff00u, "%s%s%11f%s%11f%s%11f%s%11f",
                     kNames[r], r == toolRow && toolComp == 0 ? ">" : " ", double(v[0]),
                     r == toolRow && toolComp == 1 ? ">" : " ", double(v[1]),
                     r == toolRow && toolComp == 2 ? ">" : " ", double(v[2]), " ", double(v[3]));
    }
    if (toolAnalog) debug_Printf(18, 66 + 8 * kRows, 0xffffff00u, "ANALOG");
    if (p.repeat & kDown) toolRow = toolRow >= kRows - 1 ? 0 : toolRow + 1;
    if (p.repeat & kUp) toolRow = toolRow <= 0 ? kRows - 1 : toolRow - 1;
    if (p.repeat & kRight) toolComp = toolComp >= 2 ? 0 : toolComp + 1;
    if (p.repeat & kLeft) toolComp = toolComp <= 0 ? 2 : toolComp - 1;
    if (p.press & kR2) toolLight = toolLight >= 2 ? 0 : toolLight + 1;
    if (p.press & kSquare) {
        toolAnalog ^= 1;
        // The cursor starts on the chosen light's direction.
        const float* d = GlobalStageSetting.ParallelVector[toolLight];
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        cursorYaw = std::atan2(d[0], d[2]) * 180.0f / kPi;
        // A zero vector would divide by zero, so it gives pitch 0; the clamp keeps rounding from
        // pushing the ratio outside the range asin accepts.
        cursorPitch = len > 0.0f ? std::asin(std::clamp(d[1] / len, -1.0f, 1.0f)) * 180.0f / kPi : 0.0f;
    }
    if (p.press & kL2) refOn ^= 1;
    // Fetched again after the cursor and light selection have moved, so this call's edits go to
    // the new choice.
    float* v = rowValues(toolRow);
    bool changed = (p.repeat & (kCircle | kCross | kR1 | kL1)) != 0;
    if (p.repeat & kCircle) v[toolComp] += 0.01f;
    if (p.repeat & kCross) v[toolComp] -= 0.01f;
    for (int i = 0; i < 3; i++) {
        // Scales the three components together, which keeps a colour's hue or a vector's
        // direction; the circle and cross buttons step just the chosen component.
        if (p.repeat & kR1) v[i] *= 1.01f;
        if (p.repeat & kL1) v[i] *= 0.99f;
    }
    if (toolAnalog) {
        // The cursor writes the whole vector on each call in this mode, replacing button steps
        // made above, and it counts as a change even with the stick at rest.
        if (toolRow == kRowVec) {
            light_DrawCursor(v);
            changed = true;
        } else {
            changed |= light_GetColorAnalog(v) != 0;
        }
    }
    if (changed) {
        // Directions are left alone because their components may be negative.
        if (toolRow != kRowVec) clampColour(v);
        light_resetFlatLight();
    }
    if (p.press & kSelect) return -1;
    return 0;
}

int lightToolLight() {
    return toolLight;
}
int lightToolReflection() {
    return refOn;
}
void lightToolReset() {
    toolRow = toolComp = toolLight = toolAnalog = refOn = 0;
    cursorYaw = cursorPitch = 0.0f;
}

void light_DispVolume() {
    if constexpr (kFinal) return;
    if (refOn) {
        // Built on first use. If the mesh could not be made, refMesh stays null, ref_dl draws
        // nothing and the next call tries again.
        if (!refMesh) ref_init();
        ref_dl();
    }
    const int bits = debug_ambient_volume;
    if (!(bits & 3)) return;
    if (bits & 1) {
        for (LightObject* e = objLightHead; e; e = e->next) {
            // Directional lights have no position to mark, and a damp of 0 or less would give the
            // sphere no radius.
            if (e->lightType == LIGHT_FLAT || e->light.damp <= 0.0f) continue;
            const LightParam& l = e->light;
            int32_t col[4];
            rgbOf(l.color, col, 128);
            MatrixDrive_PushMatrix();
            unitAt(l.pos);
            tqx_StartPacketPri(DL_DEBUG);
            tqx_SetAlpha(1, 2, 64);
            prim_DispWireSphere(l.damp * 0.1f, col, 12, 8);
            tqx_EndPacket();
            DispWireString(e->lightType == LIGHT_OBJ ? "OBJ" : "FIX");
            MatrixDrive_PopMatrix();
        }
        for (int j = 0; j < 3; j++) {
            if (boyLightKind[j] < 0) continue;
            const LightParam& l = boyLightCopy[j];
            debug_Printf(480, 50 + 10 * j, 0xffffff00u, "%s %3.2f", typeName(boyLightKind[j]),
                         double(boyshine[j]));
            // The text above stays on, while the line from light to boy shows for 15 of 30 timer
            // counts. A flat light gets no line.
            if (boyLightKind[j] == LIGHT_FLAT || GlobalTimer % 30 >= 15) continue;
            int32_t col[4];
            rgbOf(l.color, col, 128);
            MatrixDrive_PushMatrix();
            // DrawLine applies the drive matrix before the view, so a unit matrix lets both ends
            // pass through as world positions.
            quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
            tqx_StartPacketPri(DL_DEBUG);
            DrawLine(l.pos, boyPosition, col, 0);
            tqx_EndPacket();
            MatrixDrive_PopMatrix();
        }
    }
    if (bits & 2) {
        for (const AmbientObject* a = ambientVolumeHead; a; a = a->next) {
            if (a->ambientType == AMBIENT_GLOBAL) continue;
            const AmbientParam& v = a->ambient;
            int32_t col[4];
            rgbOf(v.color, col, 128);
            float in[3], out[3];
            for (int i = 0; i < 3; i++) {
                const float si = v.scale[i] * v.min[i], so = v.scale[i] * v.max[i];
                // The volume stores inverse sizes, so the drawn size is the reciprocal: scale 0.01
                // and min 0.5 give 1 / 0.005 = 200. A zero product is drawn with size 0 instead of
                // dividing by zero.
                in[i] = si != 0.0f ? 1.0f / std::fabs(si) : 0.0f;
                out[i] = so != 0.0f ? 1.0f / std::fabs(so) : 0.0f;
            }
            MatrixDrive_PushMatrix();
            std::memcpy(MatrixDrive_GetMatrix(), v.matrix, sizeof v.matrix);
            tqx_StartPacketPri(DL_DEBUG);
            if (a->ambientType == AMBIENT_BOX) {
                prim_DispWireBox(in, col);
                prim_DispWireBox(out, col);
            } else {
                // Spheres take their radius from the first component; the other two matter just
                // for boxes.
                prim_DispWireSphere(in[0], col, 12, 8);
                prim_DispWireSphere(out[0], col, 12, 8);
            }
            tqx_EndPacket();
            MatrixDrive_PopMatrix();
        }
        if (boyAmbientShown) {
            const float* c = boyAmbientColor;
            debug_Printf(480, 80, 0xffffff00u, "%3d %3d %3d", int(c[0] * 255.0f), int(c[1] * 255.0f),
                         int(c[2] * 255.0f));
        }
    }
}
