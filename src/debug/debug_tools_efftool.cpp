// The particle-package editor: package selection, the parameter page with its accelerating
// value keys, the emitter moved by the first controller's sticks, the gizmo and the save.
#include "src/debug/debug_tools_efftool.hpp"

#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_snapshot.hpp"
#include "src/debug/debug_tools_menu.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/math/drive.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/object/particle.hpp"
#include "src/object/particle_package.hpp"
#include "src/render/dl.hpp"
#include "src/render/line.hpp"
#include "src/render/tqx.hpp"
#include "platform/hostfile.hpp"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// One state, st, carries the tool between calls, and effID in it names the one effect the tool
// runs. EffectTool sets up the emitter and camera on its first call, then hands each call to
// execEffectTool. Page 0 picks a package and starts it; page 1 steps its parameters through pMenu,
// whose rows are byte offsets into the package in memory, so an edit is made in place. After
// either page the sticks move the emitter and the gizmo is drawn from the same position and
// angles. Leaving from page 0 deletes the effect and gives back the camera target and the boy's
// control.
constexpr uint32_t kR2 = 0x0002, kTriangle = 0x0010, kCircle = 0x0020, kCross = 0x0040, kSquare = 0x0080,
                   kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;
constexpr uint32_t kWhite = 0xffffff00u, kLightBlue = 0x00e0ff00u;
constexpr int kPackages = kParticleEffectFileRows;

// Each label list is indexed by the value minus its row's start, so its order is that of the
// stored numbers: DRAIN TYPE 1 shows LOOP. A row's range must not be wider than its list.
constexpr const char* kDrainLabels[] = {"RELEASE", "LOOP"};
constexpr const char* kAlphaLabels[] = {"BLEND", "ADD", "SUB"};
constexpr const char* kLimitLabels[] = {"OFF", "ON"};

// lastTargetID starts at -1, which matches no table row, so the first call on page 0 sees a change
// of selection and starts an effect. effID -1 means that none is running.
EffectToolState st = {0, -1, -1, 0, 0, 0, 0, {0, 0, 0, 1}, 0, 0, 0};
// The camera's target from before the tool started, handed back by exitEffectTool; it may be null.
GObj* targetMemo;
IOSPad effPad;

bool eitherPressed(uint32_t b) {
    return ((pad[0].press | pad[1].press) & b) != 0;
}
bool eitherRepeated(uint32_t b) {
    return ((pad[0].repeat | pad[1].repeat) & b) != 0;
}
bool eitherHeld(uint32_t b) {
    return ((pad[0].button | pad[1].button) & b) != 0;
}

// The row must be a real one: the closing row has offset 0 and would give the package's first
// bytes.
uint8_t* field(PartEffectPackage* p, int row) {
    return reinterpret_cast<uint8_t*>(p) + pMenu[row].offset;
}
const uint8_t* field(const PartEffectPackage* p, int row) {
    return reinterpret_cast<const uint8_t*>(p) + pMenu[row].offset;
}

// Overwrites st.effID without deleting what it named, so stopEffect has to come first when an
// effect may be running.
void startEffect() {
    alignas(16) float q[4];
    setQ(q);
    st.effID = SetParticleEffect(st.targetID, st.pos, q);
}

// Can be called with nothing running: a negative id skips the delete.
void stopEffect() {
    if (st.effID >= 0) DeleteParticleEffect(st.effID);
    st.effID = -1;
}

int rowCount() {
    int n = 0;
    while (pMenu[n].name) n++;
    return n;
}

// A line through the drive matrix in its colour, then dim at the nearest depth.
void gizmoLine(const float* a, const float* b, const int32_t* col) {
    // Colour is divided by 16 and the fourth value kept: {0, 32, 255, 28} becomes {0, 2, 15, 28}.
    const int32_t dim[4] = {col[0] / 16, col[1] / 16, col[2] / 16, col[3]};
    DrawLine(a, b, col, 0);
    DrawLine(a, b, dim, -1);
}

// kCol0, kCol1 and kCol2 colour the circles in the XZ, YZ and XY planes; kCol is for the cone and
// the axis line.
const int32_t kCol0[4] = {0, 32, 255, 28}, kCol1[4] = {255, 0, 32, 28}, kCol2[4] = {0, 255, 32, 28},
              kCol[4] = {0, 192, 255, 28};

} // namespace

namespace {
// The later edition's rows follow the first edition's 31.
// clang-format off
constexpr ParamMenu kParamRows[33] = {
    {"U OFFSET",      128, nullptr,      VTYPE_I,   0, 0, 3},
    {"V OFFSET",      132, nullptr,      VTYPE_I,   0, 0, 3},
    {"DRAIN TYPE",    4,   kDrainLabels, VTYPE_I,   1, 0, 1},
    {"ALPHA TYPE",    8,   kAlphaLabels, VTYPE_I,   0, 0, 2},
    {"CONE ANGLE",    12,  nullptr,      VTYPE_U16, 0, 0, 360},
    {"WIND EFFECT",   144, nullptr,      VTYPE_F,   0, 0, 10},
    {"VELOCITY",      16,  nullptr,      VTYPE_F,   0, 0, 100},
    {"VEL RND RATIO", 20,  nullptr,      VTYPE_F,   0, 0, 1},
    {"VEL ACCEL    ", 24,  nullptr,      VTYPE_F,   0, 0, 2},
    {"GRAVITY ACC",   28,  nullptr,      VTYPE_F,   0, -10, 10},
    {"ROT BASE",      136, nullptr,      VTYPE_S16, 0, -180, 180},
    {"ROT BASE RND",  140, nullptr,      VTYPE_F,   0, 0, 1},
    {"ROT GROW",      32,  nullptr,      VTYPE_S16, 0, -180, 180},
    {"ROT GROW RND",  36,  nullptr,      VTYPE_F,   0, 0, 1},
    {"ROT GROW ACC",  40,  nullptr,      VTYPE_F,   0, 0, 2},
    {"SIZE BASE",     44,  nullptr,      VTYPE_F,   0, 0, 50},
    {"SIZE BASE RND", 48,  nullptr,      VTYPE_F,   0, 0, 1},
    {"SIZE GROW",     52,  nullptr,      VTYPE_F,   0, -50, 50},
    {"SIZE GROW RND", 56,  nullptr,      VTYPE_F,   0, 0, 1},
    {"SIZE GROW ACC", 60,  nullptr,      VTYPE_F,   0, 0, 1},
    {"NB POLYGONS",   64,  nullptr,      VTYPE_I,   1, 1, 80},
    {"LIFE SPAN",     68,  nullptr,      VTYPE_I,   0, 0, 1000},
    {"LIFE SPAN RND", 72,  nullptr,      VTYPE_F,   0, 0, 1},
    {"BIRTH RATE",    76,  nullptr,      VTYPE_F,   0, 0, 100},
    {"FADE BASE",     80,  nullptr,      VTYPE_F,   0, 0, 1},
    {"FADE BASE RND", 84,  nullptr,      VTYPE_F,   0, 0, 1},
    {"FADE OUT",      88,  nullptr,      VTYPE_I,   0, 0, 1000},
    {"FADE OUT RND",  92,  nullptr,      VTYPE_F,   0, 0, 1},
    {"COLOR R",       112, nullptr,      VTYPE_I,   0, 0, 255},
    {"COLOR G",       116, nullptr,      VTYPE_I,   0, 0, 255},
    {"COLOR B",       120, nullptr,      VTYPE_I,   0, 0, 255},
    {"UPPER LIMIT",   148, kLimitLabels, VTYPE_I,   0, 0, 1},
    {"LIMIT HEIGHT",  152, nullptr,      VTYPE_I,   0, -100000, 100000},
};
// clang-format on

struct ParamTable {
    ParamMenu row[kParamMenuRows + 1];
};
// Copies the rows in use at compile time and closes them with a null name, on which rowCount
// stops. With 31 rows in use the last two of kParamRows are left out, so rows of the later edition
// must stay at the end.
constexpr ParamTable paramTable() {
    ParamTable t{};
    for (int i = 0; i < kParamMenuRows; i++) t.row[i] = kParamRows[i];
    t.row[kParamMenuRows] = {nullptr, 0, nullptr, VTYPE_I, 0, 0, 0};
    return t;
}
constexpr ParamTable kParamTable = paramTable();
} // namespace

const ParamMenu (&pMenu)[kParamMenuRows + 1] = kParamTable.row;

// The rows hold their offsets as plain numbers, and these checks tie some of them to the struct. A
// change to the layout of PartEffectPackage has to be carried into kParamRows as well.
static_assert(offsetof(PartEffectPackage, vel) == 16 && offsetof(PartEffectPackage, nbPolygons) == 64 &&
              offsetof(PartEffectPackage, color) == 112 && offsetof(PartEffectPackage, rotBase) == 136 &&
              offsetof(PartEffectPackage, windEff) == 144 &&
              offsetof(PartEffectPackage, upperLimitLevel) == 152);

EffectToolState& effectToolState() {
    return st;
}

// Yaw first, then pitch, both negated. dispEffectToolField turns its matrix in the same order with
// the same signs; change one without the other and the gizmo no longer shows where the emitter
// points.
void setQ(float* q) {
    SetIdentityQuaternion(q);
    RotQuaternionY(q, -st.th);
    RotQuaternionX(q, -st.phi);
}

// Steps the row's value by the left and right keys of either controller and returns 1 when the
// effect has to be restarted. It counts held frames by its own calls, so it should run once a
// frame.
int editParam(PartEffectPackage* package, int row) {
    if (!package || row < 0 || row >= rowCount()) return 0;
    const ParamMenu& r = pMenu[row];
    // Left and right share the count, so going straight from one to the other keeps the speed;
    // letting go of both sets it back to 0.
    st.hold = eitherHeld(kLeft | kRight) ? st.hold + 1 : 0;
    // 1 up to the 30th frame held, 2 from the 31st, 3 from the 41st, ...
    const int m = st.hold < 31 ? 1 : (st.hold - 11) / 10;
    int changed = 0;
    for (const int dir : {-1, 1}) {
        if (!eitherRepeated(dir < 0 ? kLeft : kRight)) continue;
        uint8_t* f = field(package, row);
        if (r.valType == VTYPE_F) {
            float v;
            std::memcpy(&v, f, 4);
            // A float row moves by 0.01 times the multiplier, so by 0.03 a repeat from the 41st
            // frame held.
            v += float(dir * m) * 0.01f;
            if (v < float(r.start) || v > float(r.end)) {
                v = v < float(r.start) ? float(r.start) : float(r.end);
            } else {
                changed = 1;
            }
            std::memcpy(f, &v, 4);
            continue;
        }
        // The three integer types are stepped in 64 bits, so a step below a limit is seen before
        // it can wrap: CONE ANGLE at 0 stepped left gives -1 and is put back to 0, not 65535.
        int64_t v;
        if (r.valType == VTYPE_I) {
            int32_t i;
            std::memcpy(&i, f, 4);
            v = i;
        } else if (r.valType == VTYPE_S16) {
            int16_t i;
            std::memcpy(&i, f, 2);
            v = i;
        } else {
            uint16_t i;
            std::memcpy(&i, f, 2);
            v = i;
        }
        v += dir * m;
        // A key held at a limit is no change: DRAIN TYPE at 1 stepped right gives 2, goes back to
        // 1 and does not restart the effect.
        if (v < r.start || v > r.end)
            v = v < r.start ? r.start : r.end;
        else
            changed = 1;
        if (r.valType == VTYPE_I) {
            const int32_t i = int32_t(v);
            std::memcpy(f, &i, 4);
        } else {
            // Serves both 16-bit types, as the bits are the same: -180 is stored as 65356 and
            // reads back as -180 through int16_t. Just two bytes are written, which leaves the
            // bytes after the field alone.
            const uint16_t i = uint16_t(v);
            std::memcpy(f, &i, 2);
        }
    }
    // Circle asks for a restart on any row, changed or not.
    return (r.needReset && changed) || eitherPressed(kCircle) ? 1 : 0;
}

void formatParam(char* out, int outBytes, const PartEffectPackage* package, int row) {
    const ParamMenu& r = pMenu[row];
    const uint8_t* f = field(package, row);
    char value[64], range[32] = "";
    // Rows with labels show no range, since the label already tells the choice.
    if (r.label == nullptr) std::snprintf(range, sizeof range, "(%d,%d)", r.start, r.end);
    switch (r.valType) {
        case VTYPE_F: {
            float v;
            std::memcpy(&v, f, 4);
            std::snprintf(value, sizeof value, "%4.3f", double(v));
            break;
        }
        case VTYPE_I: {
            int32_t v;
            std::memcpy(&v, f, 4);
            // A value from a file may lie outside the labels.
            if (r.label && v >= r.start && v <= r.end)
                std::snprintf(value, sizeof value, "%s", r.label[v - r.start]);
            else
                std::snprintf(value, sizeof value, "%d", v);
            break;
        }
        case VTYPE_S16: {
            int16_t v;
            std::memcpy(&v, f, 2);
            std::snprintf(value, sizeof value, "%d", v);
            break;
        }
        case VTYPE_U16: {
            uint16_t v;
            std::memcpy(&v, f, 2);
            std::snprintf(value, sizeof value, "%d", v);
            break;
        }
        default: std::snprintf(out, size_t(outBytes), "Unknown Data Type \"%s\"\n", r.name); return;
    }
    char head[64];
    std::snprintf(head, sizeof head, "%s%s", r.name, range);
    // CONE ANGLE at 45 gives "CONE ANGLE(0,360)   :45". A longer head is not cut: LIMIT HEIGHT
    // with its range takes 28 characters and pushes the colon right.
    std::snprintf(out, size_t(outBytes), "%-20s:%s", head, value);
}

void _dispParam(const PartEffectPackage* package, int row, int x, int y, uint32_t colour) {
    char line[128];
    formatParam(line, sizeof line, package, row);
    debug_Printf(x, y, colour, "%s", line);
}

// One call of the parameter page: edit, restart if asked, draw the list, then move the selection.
// The highlight therefore follows an up or down key at the next call. Returns -1 when cross asks
// for the package page.
int EditTarget(PartEffectPackage* package) {
    const int n = rowCount();
    if (editParam(package, st.paramID)) {
        ResetParticleEffectPackages(package);
        stopEffect();
        startEffect();
    }
    // Ten rows are shown with the selected one sixth, except near the ends. Of 33 rows, selecting
    // 20 shows 15 to 24, while selecting 30 would start at 25 and is pulled back to 23, showing 23
    // to 32.
    int top = st.paramID - 5 < 0 ? 0 : st.paramID - 5;
    if (top + 10 > n) top = n - 10 < 0 ? 0 : n - 10;
    for (int i = 0; i < 10 && top + i < n; i++)
        _dispParam(package, top + i, 10, 50 + 8 * i, top + i == st.paramID ? kLightBlue : kWhite);
    if (eitherRepeated(kUp)) st.paramID = st.paramID <= 0 ? n - 1 : st.paramID - 1;
    if (eitherRepeated(kDown)) st.paramID = st.paramID >= n - 1 ? 0 : st.paramID + 1;
    return eitherPressed(kCross) ? -1 : 0;
}

void turnEffectTool(float fx, float fy, float d) {
    // A full turn is 65536, so the yaw may run over the 16-bit range and go on round: 32700 plus
    // 100 becomes -32736.
    st.th = int16_t(st.th + int(fx * 256.0f * d));
    // The pitch is summed as an int and limited before it is narrowed, so it stops at a quarter
    // turn, 16384, either way.
    int phi = st.phi + int(fy * 256.0f * d);
    phi = phi < -16384 ? -16384 : phi > 16384 ? 16384 : phi;
    st.phi = int16_t(phi);
}

void moveEffectToolGeometry(const PartEffectPackage* package) {
    iosPadConnect(&effPad, 0, 0, iosPadConfDefault);
    iosPadRead(&effPad);
    IOSPadStick left{}, right{};
    iosPadGetStick(&effPad, &left, 0, 1, 1, 0);
    iosPadGetStick(&effPad, &right, 1, 1, 1, 0);
    if (left.d > 0.001f) {
        alignas(16) float v[4] = {0, 0, 0, 0};
        iosPadStickCameraCoord(v, &left);
        // Only X and Z are taken from the stick's direction; height changes through R2 with the
        // right stick.
        st.pos[0] += v[0] * left.d * 16.0f;
        st.pos[2] += v[2] * left.d * 16.0f;
    }
    if (right.d > 0.001f) {
        if (effPad.button & kR2) {
            st.pos[1] += right.fy * right.d * 16.0f;
        } else {
            turnEffectTool(right.fx, right.fy, right.d);
        }
    }
    // Only a package whose drain type is not 0 follows the emitter while it runs. A RELEASE effect
    // stays where it was started, and the new position is used at its next start.
    if (package && package->drainType != 0 && st.effID >= 0) {
        alignas(16) float q[4];
        setQ(q);
        SetParticleEffectGeometry(st.effID, st.pos, q);
    }
}

void dispXZYZCircle(int start, int end, int step, float radius) {
    // A step of 0 or less would never bring the loop to its end.
    if (step <= 0) return;
    for (int a = start; a < end; a += step) {
        // The last piece can pass end if the range is not a multiple of step. The tool's -32768 to
        // 32768 by 4096 gives 16 pieces that close the circle.
        const int b = a + step;
        const float sa = GetTableSin(a), ca = GetTableCos(a), sb = GetTableSin(b), cb = GetTableCos(b);
        const float xz[2][3] = {{radius * sa, 0, radius * ca}, {radius * sb, 0, radius * cb}};
        const float yz[2][3] = {{0, radius * sa, radius * ca}, {0, radius * sb, radius * cb}};
        const float xy[2][3] = {{radius * sa, radius * ca, 0}, {radius * sb, radius * cb, 0}};
        gizmoLine(xz[0], xz[1], kCol0);
        gizmoLine(yz[0], yz[1], kCol1);
        gizmoLine(xy[0], xy[1], kCol2);
    }
}

// Draws a cone opening along +Z from the origin: a ring at radius x cos(half) with spokes to it. A
// half angle of 16384 flattens it into a disc in the XY plane.
void dispCircle2(int half, int step, float radius) {
    if (step <= 0) return;
    const float s = GetTableSin(half), c = GetTableCos(half);
    const float origin[3] = {0, 0, 0};
    for (int a = 0; a < 65536; a += step) {
        const float p[3] = {radius * s * GetTableSin(a), radius * s * GetTableCos(a), radius * c};
        const float q[3] = {radius * s * GetTableSin(a + step), radius * s * GetTableCos(a + step),
                            radius * c};
        gizmoLine(p, q, kCol);
        gizmoLine(origin, p, kCol);
    }
}

void dispEffectToolField(const PartEffectPackage* package) {
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, SEMI_SRCADD, 128);
    tqx_SetZTest(1);
    MatrixDrive_PushMatrix();
    // Starting from the unit matrix makes st.pos the gizmo's place whatever matrix was current;
    // the push and pop keep the caller's.
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
    MatrixDrive_TransMatrix(st.pos[0], st.pos[1], st.pos[2]);
    // Drawn before the turns, these circles keep to the world's axes; the second set below turns
    // with the emitter.
    dispXZYZCircle(-32768, 32768, 4096, 50.0f);
    MatrixDrive_RotMatrixY(-st.th);
    MatrixDrive_RotMatrixX(-st.phi);
    // The package holds the full opening in degrees and dispCircle2 takes half of it in table
    // units: 90 degrees gives 8192, which is 45 degrees to each side.
    if (package) dispCircle2(int(package->angle) * 16384 / 180, 4096, 50.0f);
    dispXZYZCircle(-32768, 32768, 4096, 50.0f);
    const float origin[3] = {0, 0, 0}, axis[3] = {0, 0, 100};
    gizmoLine(origin, axis, kCol);
    MatrixDrive_PopMatrix();
    tqx_EndPacket();
    debug_Printf(450, 58, kWhite, "POS-X:%4.3f", double(-st.pos[0]));
    debug_Printf(450, 66, kWhite, "POS-Y:%4.3f", double(-st.pos[1]));
    debug_Printf(450, 74, kWhite, "POS-Z:%4.3f", double(-st.pos[2]));
    // 32768 units are 180 degrees and the sign is turned round: a yaw of 8192 prints as -45.000.
    debug_Printf(450, 88, kWhite, "ROT-Y:%4.3f", double(float(st.th) * -180.0f / 32768.0f));
    debug_Printf(450, 96, kWhite, "ROT-X:%4.3f", double(float(st.phi) * -180.0f / 32768.0f));
}

// Writes the package as it stands in memory, live edits included. The result is 0 on success and
// failure alike; the outcome is told on the console only.
int saveEffectData(int package) {
    const PartEffectPackage* p = GetParticleEffectPackage(package);
    if (!p) return 0;
    const ParticleEffectFile& row = particleEffectFile[package];
    // The zeroed buffers end the text even if a field of the row is filled to its last character,
    // so they must stay longer than those fields.
    char name[49] = {}, label[33] = {};
    std::memcpy(name, row.filename, sizeof row.filename);
    std::memcpy(label, row.name, sizeof row.name);
    // The log is closed while the report goes to printf, and opened again below whether or not the
    // host file could be opened.
    debug_closeLog();
    std::printf("==== Save effect ============================================\n");
    const int fd = debugQuvOpen(name, kDebugOpenWrite);
    if (fd < 0) {
        std::printf("saveEffectData: host file open error.\n");
    } else {
        std::printf("Save effect file [\033[36m%s\033[m](%s:%dbytes) \n", name, label, kPefSize);
        const int wrote = quvFsWrite(fd, p, kPefSize);
        std::printf("%d bytes wrote\n", wrote);
        debugQuvClose(fd);
    }
    std::printf("=============================================================\n");
    debug_openLog();
    return 0;
}

void exitEffectTool() {
    stopEffect();
    Camctrl_SetTarget(targetMemo, nullptr, 3);
    scpBoyControlReadDisable = 0;
    std::printf("exit\n");
}

// Returns -1 when the tool is to be left and 0 otherwise.
int execEffectTool() {
    PartEffectPackage* package = GetParticleEffectPackage(st.targetID);
    if (st.page == 0) {
        static const char kTitle[] = "Effect Tools: PUSH 2-CON'\x82' TO SAVE SELECTED DATA";
        const int r =
            debug_SelectCsvWindow(kTitle, 10, 50, 11, particleEffectFile, int(sizeof(ParticleEffectFile)),
                                  int(offsetof(ParticleEffectFile, name)), 0, kPackages, &st.targetID);
        // The old effect is deleted and the new package's started whenever the selection differs
        // from the last one run; the parameter page then begins at its first row.
        if (st.targetID != st.lastTargetID) {
            stopEffect();
            startEffect();
            st.lastTargetID = st.targetID;
            st.paramID = 0;
        }
        package = GetParticleEffectPackage(st.targetID);
        if (pad[1].press & kTriangle) saveEffectData(st.targetID);
        if ((pad[1].press & kCircle) || r == 1) {
            st.page = 1;
            return 0;
        }
        // The second controller moves the selection after the comparison above, so its new package
        // starts at the next call.
        if (pad[1].repeat & kUp) st.targetID = st.targetID <= 0 ? kPackages - 1 : st.targetID - 1;
        if (pad[1].repeat & kDown) st.targetID = st.targetID >= kPackages - 1 ? 0 : st.targetID + 1;
        if (r == -1) return -1;
    } else if (EditTarget(package) == -1) {
        st.page = 0;
    }
    moveEffectToolGeometry(package);
    if (eitherPressed(kSquare)) st.dispEffectTool ^= 1;
    if (st.dispEffectTool) dispEffectToolField(package);
    return 0;
}

int EffectTool(int) {
    if (!st.started) {
        targetMemo = CameraGetTarget();
        st.pos[0] = st.pos[1] = st.pos[2] = 0.0f;
        // The position is cleared first, so without a camera target the emitter starts at the
        // origin.
        if (targetMemo) GetRootPosition(targetMemo, st.pos);
        st.pos[3] = 1.0f;
        CameraSetMode(CAMMODE_MANUAL);
        scpBoyControlReadDisable = 1;
        std::printf("initialize\n");
        st.dispEffectTool = 1;
        st.started = 1;
    }
    const int r = execEffectTool();
    if (r != -1) return r;
    exitEffectTool();
    st.started = 0;
    // Forces a fresh start of the effect when the tool is next opened, even on the same package.
    // The chosen package and the angles are kept.
    st.lastTargetID = -1;
    st.paramID = 0;
    return -1;
}
