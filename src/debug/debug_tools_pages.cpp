// The debug menu's test pages: the staff roll, streams, sound effects, reverb, load statistics,
// the character lists, the ball probe and the wall-collision probe; and the sound-slot view.
#include "src/debug/debug_tools_menu.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/camera/camera.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_stats.hpp"
#include "src/debug/debug_tools.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/frontend/frontend_staffroll.hpp"
#include "src/ios/ios_pack.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/drive.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/render/dl.hpp"
#include "src/render/prim.hpp"
#include "src/render/tqx.hpp"
#include "src/sound/sg.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/sound/sound_table.hpp"
#include "src/stage/gobj_create.hpp"
#include "src/stage/script.hpp"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kR1 = 0x0008, kR2 = 0x0002, kTriangle = 0x0010, kCircle = 0x0020, kCross = 0x0040,
                   kSquare = 0x0080, kSelect = 0x0100, kUp = 0x1000, kRight = 0x2000, kDown = 0x4000,
                   kLeft = 0x8000;
// Red, green and blue from the top byte down, with the low byte left at zero.
constexpr uint32_t kWhite = 0xffffff00u, kCursorColour = 0xff404000u, kGrey = 0x80808000u;

// True when any bit of b is set, so pressed(kCircle | kCross) accepts either button.
bool pressed(uint32_t b) {
    return (pad[0].press & b) != 0;
}
bool repeated(uint32_t b) {
    return (pad[0].repeat & b) != 0;
}

// The boy's root, or the origin without a boy.
void boyRoot(float pos[4]) {
    // The origin is written first so that the result is complete without a boy. W is set again at
    // the end because GetRootPosition is given the whole vector.
    pos[0] = pos[1] = pos[2] = 0.0f, pos[3] = 1.0f;
    if (boyGObj) GetRootPosition(boyGObj, pos);
    pos[3] = 1.0f;
}

void wireSphereAt(const float* p, float radius, const int32_t col[4], int thDiv, int phiDiv,
                  bool depth = true) {
    // The current matrix is saved and replaced by a unit matrix moved to p, so the sphere stands
    // at p in world space whatever was on the stack. The pop at the end must match this push.
    MatrixDrive_PushMatrix();
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
    MatrixDrive_TransMatrix(p[0], p[1], p[2]);
    tqx_StartPacketPri(DL_DEBUG);
    // Turning off both the depth test and depth writes lets the sphere show through walls, and
    // keeps it from hiding what is drawn later.
    if (!depth) tqx_SetZTest(0), tqx_SetZWrite(0);
    prim_DispWireSphere(radius, col, thDiv, phiDiv);
    tqx_EndPacket();
    MatrixDrive_PopMatrix();
}

// The cursors live outside the pages' functions, so each page reopens on the row where it was
// left.
int adpcmCursor, seCursor;
int loadCursor, loadSeg;
int charaCursor, pad2Cursor, collisionMode;

// ---- character lists ----

struct ActGobjList {
    // The list window finds the label through sizeof and offsetof, so fields may be added here
    // without touching the window's code.
    const char* debugName;
    GObj* gobj;
};
// Shared by the two character pages and rebuilt at each call, so an index into it is good only for
// the call that built it.
ActGobjList actGobjList[kDebugActGobjMax];

int buildActGobjList(const int* kinds, int nkinds) {
    int n = 0;
    // Objects are listed in pool order, and the walk stops once the array is full. An object
    // created or removed between frames shifts the rows after it, while the cursor keeps its
    // number.
    for (int id = 0; id < GetMaxGObj() && n < kDebugActGobjMax; id++) {
        GObj* g = GetGObjP(id);
        if (!g || !g->id) continue;
        for (int k = 0; k < nkinds; k++)
            if (g->kind == kinds[k]) {
                // Leaving the inner loop at the first match keeps an object from being listed
                // twice should a kind be repeated in kinds.
                actGobjList[n++] = {objKindData[size_t(g->kind)].name, g};
                break;
            }
    }
    return n;
}

// ---- the ball probe ----

constexpr int kBallFields = 4;
const char* const ballFieldName[kBallFields] = {"centerX", "centerY", "centerZ", " radius"};
// In the order of the names above: the centre's three coordinates, then the radius.
float ballValue[kBallFields];
int ballField;

// ---- the collision probe ----

const char* const collisionModeName[3] = {"move all", "move src", "move dst"};
alignas(16) float colSrc[4], colDst[4];
IOSPad colPad;

// Leaves the fourth component alone.
void moveBy(float* p, const float* v) {
    for (int i = 0; i < 3; i++) p[i] += v[i];
}

} // namespace

int debug_STAFFROLLTest(int) {
    staffRollStart(255, 1.0f);
    return 1;
}

int debug_AdpcmTest(int) {
    const int r = debug_SelectCsvWindow("ADPCM LIST", 10, 60, 10, adpcmFile.data(), int(sizeof(AdpcmFile)),
                                        int(offsetof(AdpcmFile, fileName)), 0, kAdpcmFileRows, &adpcmCursor);
    // Row 0 can be chosen but starts nothing.
    if (r == 1 && adpcmCursor != 0) scpAdpcmPlayRequestFunc(adpcmCursor, nullptr, 1, 1, 1);
    return r;
}

uint32_t debugSeLineColour(int row) {
    return soundSeListId(row) != 0 ? kWhite : kGrey;
}

int debug_SETest(int) {
    constexpr int kLines = 10, kCursorRow = 4;
    debug_Printf(10, 60, kWhite, "SE LIST");
    // Holding R2 hides the list under its heading, and the cursor and the buttons below do nothing
    // meanwhile.
    if (pad[0].button & kR2) return 0;
    // Flips bit 1 only; bit 0 of the same variable decides whether the ball and box pages print
    // their text.
    if (pressed(kSquare)) debug_font_flag ^= 2;
    const int count = kSeDefRows;
    int c = seCursor;
    if (repeated(kDown)) c = c >= count - 1 ? 0 : c + 1;
    if (repeated(kUp)) c = c <= 0 ? count - 1 : c - 1;
    seCursor = c;
    // The window keeps the cursor on its fifth line except near the ends of the list: cursor 20
    // starts it at row 16, cursor 2 at row 0, and the last rows at count - 10.
    int top = c - kCursorRow;
    if (top < 0) top = 0;
    if (top > count - kLines) top = count - kLines;
    for (int k = 0; k < kLines; k++) {
        const int row = top + k;
        char line[256];
        std::snprintf(line, sizeof line, "%02d:%s", row, seDef[size_t(row)].name);
        debugListRevealLine(line);
        debug_Printf(10, 68 + 8 * k, row == c ? kCursorColour : debugSeLineColour(row), "  %s", line);
    }
    debugListRevealStep();
    if (pressed(kCircle)) {
        // Without a boy the effect plays without a position.
        float pos[4];
        boyRoot(pos);
        soundSeDefPlay(c, 0, boyGObj ? pos : nullptr, 1);
    }
    if (pressed(kCross | kSelect)) {
        soundSeGroupStop(1);
        // Resets the reveal so that it starts afresh when a list is next opened.
        debugListReveal = 0;
        return -1;
    }
    return 0;
}

int debug_SETestCursor() {
    return seCursor;
}

int debug_reverbTest(int) {
    int depth = soundReverbDepthGet();
    // The depth is a percentage kept from 0 to 100. The value changes before it is passed on, and
    // the line below prints what the sound code then reports.
    if (repeated(kUp) && depth < 100) soundReverbDepthSet(++depth);
    if (repeated(kDown) && depth > 0) soundReverbDepthSet(--depth);
    debug_Printf(10, 80, kWhite, "REVERB DEPTH %d%%\n", soundReverbDepthGet());
    return pressed(kCircle | kCross) ? 1 : 0;
}

const char* debugCdvdLoadInfoLine(int row, void* context) {
    // The returned pointer is to this one buffer, so the caller must use a row's text before it
    // asks for the next row.
    static char line[96];
    const int seg = *static_cast<const int*>(context);
    const DebugLoadInfo& d = debugLoadInfo[seg][row];
    const int64_t diff = d.loadByte - d.saveByte;
    char tail[24];
    // The sign is written by hand because hexadecimal output is unsigned. With 0x100 loaded and
    // 0x180 saved, the column shows a minus and 80; a positive value gets a space, so the digits
    // stay aligned.
    if (diff < 0)
        std::snprintf(tail, sizeof tail, "-%6llx", static_cast<unsigned long long>(-diff));
    else
        std::snprintf(tail, sizeof tail, " %6llx", static_cast<unsigned long long>(diff));
    // Rows past the end of initFunc have no extension to show and get an empty one.
    std::snprintf(
        line, sizeof line, "%3s %6llx %6llx %s", row < kInitFuncRows ? initFunc[size_t(row)].ext : "",
        static_cast<unsigned long long>(d.loadByte), static_cast<unsigned long long>(d.saveByte), tail);
    return line;
}

int debugCdvdLoadInfoSegDisp(int) {
    // Copies the loaded sizes as the new baseline, so each difference in this segment reads 0
    // until a size changes again.
    if (pressed(kTriangle))
        for (DebugLoadInfo& d : debugLoadInfo[loadSeg]) d.saveByte = d.loadByte;
    return debug_SelectCsvWindowVal(loadSeg ? "CD LOAD INFO STAGE" : "CD LOAD INFO COMMON", 80, 70, 10,
                                    kDebugLoadInfoRows, &loadCursor, debugCdvdLoadInfoLine, &loadSeg);
}

int debug_SelectActGobj(int) {
    static const int kinds[] = {OBJKIND_BOY, OBJKIND_GIRL, OBJKIND_ENEMY1, OBJKIND_QUEEN};
    const int n = buildActGobjList(kinds, 4);
    const int r =
        debug_SelectCsvWindow("CHARACTER DEBUG INFO", 10, 50, 11, actGobjList, int(sizeof(ActGobjList)),
                              int(offsetof(ActGobjList, debugName)), 1, n, &charaCursor);
    // The list may have become shorter since the cursor was last moved, so the cursor is checked
    // against the new count.
    if (n > 0 && charaCursor >= 0 && charaCursor < n) _ACTDebugPrint(actGobjList[charaCursor].gobj);
    // Only the -1 is passed on, so choosing a row does not end the page.
    return r == -1 ? -1 : 0;
}

int debug_SelectPad2ControlGobj(int) {
    static const int kinds[] = {OBJKIND_GIRL, OBJKIND_ENEMY1};
    const int n = buildActGobjList(kinds, 2);
    const int r =
        debug_SelectCsvWindow("CHARACTER PAD2 CONTROL", 10, 50, 11, actGobjList, int(sizeof(ActGobjList)),
                              int(offsetof(ActGobjList, debugName)), 1, n, &pad2Cursor);
    if (r == 1) {
        if (n <= 0) return 0; // nothing to choose
        CurrentTargetGObjSub = actGobjList[pad2Cursor].gobj;
    }
    return r;
}

int debug_DispBall(int first) {
    if (first) {
        float pos[4];
        boyRoot(pos);
        // Only the opening call places the ball at the boy; later calls keep what the pad has
        // changed.
        for (int i = 0; i < 3; i++) ballValue[i] = pos[i];
        ballValue[3] = 100.0f;
        ballField = 0;
    }
    if (repeated(kDown)) ballField = ballField + 1 < kBallFields ? ballField + 1 : 0;
    if (repeated(kUp)) ballField = ballField > 0 ? ballField - 1 : kBallFields - 1;
    if (repeated(kRight)) ballValue[ballField] += 10.0f;
    if (repeated(kLeft)) ballValue[ballField] -= 10.0f;
    if (debug_font_flag & 1)
        for (int k = 0; k < kBallFields; k++)
            debug_Printf(10, 80 + 10 * k, kWhite, k == ballField ? ">>%8s = %d\n" : "  %8s = %d\n",
                         ballFieldName[k], int(ballValue[k]));
    CameraSetMode(CAMMODE_MANUAL);
    const float centre[4] = {ballValue[0], ballValue[1], ballValue[2], 1.0f};
    int inside = 0;
    if (boyGObj) {
        float pos[4];
        boyRoot(pos);
        inside = scpTriggerPosBall(pos, centre, ballValue[3]);
    }
    // Red while the boy's root is inside the ball and black otherwise, which includes having no
    // boy.
    const int32_t col[4] = {inside ? 255 : 0, 0, 0, 128};
    wireSphereAt(centre, ballValue[3], col, 16, 8);
    return pressed(kCross) ? -1 : 0;
}

int debug_CollisionTest(int first) {
    const int r = debug_SelectCsvWindow("Collision Test", 10, 50, 11, collisionModeName,
                                        int(sizeof(const char*)), 0, 1, 3, &collisionMode);
    if (first) {
        boyRoot(colSrc);
        std::memcpy(colDst, colSrc, sizeof colDst);
        // The source starts 100 above the boy's root and the destination at it, so the first ray
        // points straight down.
        colSrc[1] -= 100.0f; // up is -y
    }
    iosPadConnect(&colPad, 0, 0, iosPadConfDefault);
    iosPadRead(&colPad);
    // Both sticks are read, and their moves add up when both are pushed.
    for (int kind = 0; kind < 2; kind++) {
        IOSPadStick st{};
        iosPadGetStick(&colPad, &st, kind, 1, 1, 0);
        if (st.d <= 0.0f) continue;
        alignas(16) float v[4] = {0, 0, 0, 0};
        // With R1 held the stick changes height only. Otherwise it moves the points level with the
        // ground, relative to the camera, at up to 16 units a frame for a full unit of stick.
        if (colPad.button & kR1) {
            v[1] = -st.fy * 16.0f;
        } else {
            iosPadStickCameraCoord(v, &st);
            v[1] = 0.0f;
            for (int i = 0; i < 3; i++) v[i] *= 16.0f;
        }
        if (collisionMode != 2) moveBy(colSrc, v);
        if (collisionMode != 1) moveBy(colDst, v);
    }
    // The clip works on fresh copies each frame, so colSrc and colDst hold the points as the pad
    // set them and not a clipped result.
    ClipInfo ci{};
    ci.exceptCol = InitialColInfo;
    std::memcpy(ci.src, colSrc, sizeof ci.src);
    std::memcpy(ci.dst, colDst, sizeof ci.dst);
    ci.src[3] = ci.dst[3] = 1.0f;
    // kLater picks the collision routine when the program is built; the floor result further down
    // is looked at only where ClipCollision is used.
    if constexpr (kLater)
        ClipCollision(&ci);
    else
        ClipW(&ci);
    static constexpr int32_t kHitCol[4] = {255, 255, 255, 128};
    if (ci.wcl) {
        wireSphereAt(ci.clip, 5.0f, kHitCol, 8, 4, false);
        const CollisionInfo hit{ci.wallObj, ci.wcl};
        DebugDisp1Collision(&hit);
        debug_Printf(80, 180, kWhite, "HIT: %p,%d", static_cast<const void*>(ci.wcl), ci.wallObj.matID);
        debug_Printf(80, 190, kWhite, "ATTR: %x", GetWallAttribute(&ci));
    }
    if constexpr (kLater)
        if (ci.fcl) wireSphereAt(ci.clip, 5.0f, kHitCol, 8, 4, false);
    debug_Printf(80, 160, kWhite, "SRC: %f, %f, %f", double(colSrc[0]), double(colSrc[1]), double(colSrc[2]));
    debug_Printf(80, 170, kWhite, "DST: %f, %f, %f", double(colDst[0]), double(colDst[1]), double(colDst[2]));
    CameraSetMode(CAMMODE_MANUAL);
    DrawCollisionRay(&ci);
    DrawCollision(0);
    return r;
}

// Copies four floats to each pointer, the fourth included, so the caller needs room for all of
// them.
void debug_CollisionTestPoints(float* src, float* dst) {
    std::memcpy(src, colSrc, sizeof colSrc);
    std::memcpy(dst, colDst, sizeof colDst);
}

// The sound-effect voices: free ones in white, then the busy ones in red over the blanks.
void debug_SESlotDisp() {
    uint64_t busy = 0;
    for (int s = 0; s < kSgVoices; s++)
        if (SgGetSlotStatus(0, s) == 2) busy |= uint64_t(1) << s;
    // Each pass prints its own voices and leaves blanks for the rest, so the two texts fit
    // together in one grid of six rows by eight.
    for (int pass = 0; pass < 2; pass++)
        for (int row = 0; row < 6; row++) {
            char line[8 * 2 + 1];
            for (int k = 0; k < 8; k++) {
                const int s = row * 8 + k;
                // A cell is two characters, and the size of 3 leaves room for the terminator,
                // which the next cell overwrites. Voice 13 is in row 1 at column 10; the last
                // cell's terminator takes the 17th byte.
                if (((busy >> s) & 1) == uint64_t(pass))
                    std::snprintf(line + 2 * k, 3, "%2.2d", s);
                else
                    line[2 * k] = line[2 * k + 1] = ' ', line[2 * k + 2] = 0;
            }
            debug_Printf(400, 100 + 8 * row, pass ? 0xff000000u : kWhite, "%s", line);
        }
}
