// The motion viewer: takes over one character of the stage, plays any of its motions at a chosen
// speed, tries the requests the transition table offers from a motion, and steers the facing,
// the look-at target and the hands' inverse kinematics from the second pad.
#include "src/debug/debug_tools_menu.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "platform/pad.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/qr_rand.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_steer.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/line.hpp"
#include "src/render/rzb.hpp"
#include "src/render/tqx.hpp"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// Runs three nested pages: object, motion, then transition request. MotionViewer calls the page
// for the current level each frame and reads its result: 1 goes a page deeper, -1 goes back and 0
// stays. The pages share their choice through file variables: objSel picks the row of objMenu,
// motSel is an index inside that row, and curMot is the table-wide motion number the third page
// works on. The object page changes characters with release and take, while the deeper pages and
// the second-pad controls write straight into the motion state of tgtGObj, so they need it set.
constexpr uint32_t kR1 = 0x0008, kR2 = 0x0002, kTriangle = 0x0010, kCross = 0x0040, kSquare = 0x0080,
                   kL3 = 0x0200, kRight = 0x2000, kLeft = 0x8000;
constexpr uint32_t kWhite = 0xffffff00u;
// kAnyMotion in a transition row's current field makes the row match every motion, and kEndMotion
// ends the chain preview. Both numbers move with kLater, as the ranges in objMenu do.
constexpr int kAnyMotion = kLater ? 1146 : 1119, kEndMotion = kLater ? 1145 : 1118;
constexpr int kChainSteps = 10;
constexpr int kHeadJoint = 35, kLeftHandJoint = 3, kRightHandJoint = 19;

struct ObjMenu {
    const char* name;
    int kind;
    int motFirst, motEnd; // motion kinds [first, end)
    int oriFirst, oriEnd; // transition rows [first, end)
};
// The ranges index motionKind and motionOrient directly, so they have to be changed along with
// those tables. With kLater set, entry 3 of the girl's motion list is motion 532 + 3 = 535.
const ObjMenu objMenu[] = {
    {"BoyMotion", OBJKIND_BOY, 0, kLater ? 532 : 516, 0, kLater ? 1283 : 1195},
    {"GirlMotion", OBJKIND_GIRL, kLater ? 532 : 516, kLater ? 834 : 815, kLater ? 1283 : 1195,
     kLater ? 2122 : 1760},
    {"Enemy1Motion", OBJKIND_ENEMY1, kLater ? 834 : 815, kLater ? 983 : 955, kLater ? 2122 : 1760,
     kLater ? 2407 : 2042},
    {"BirdMotion", 32, kLater ? 1134 : 1106, kLater ? 1143 : 1116, kLater ? 2421 : 2056,
     kLater ? 2467 : 2101},
    {"QueenMotion", OBJKIND_QUEEN, kLater ? 1072 : 1044, kLater ? 1134 : 1106, kLater ? 2407 : 2042,
     kLater ? 2421 : 2056},
};
constexpr int kObjRows = int(sizeof objMenu / sizeof objMenu[0]);

struct OriMenu {
    const char* name;
    int32_t id;
};

// level is the open page, 0 to 2. lastObjSel at -1 matches no row, which makes the object page
// take its character on the next call.
int level, objSel, lastObjSel = -1, motSel, oriSel, curMot;
GObj* tgtGObj;
// One slot for the taken character's before_func, so the old character must be released before the
// next is taken.
GObjFunc savedBefore;
int rootUpdateMode;
float motionSpeed = 1.0f;
int lookMode, handMode;
float handDist;
float rndHeight, rndAngle;
int rndTimer, blink;
// Owned here: allocated by the motion page and given back by freeOriMenu.
OriMenu* oriMenu;
int oriCount;

bool pressed(uint32_t b) {
    return (pad[0].press & b) != 0;
}
bool repeated(uint32_t b) {
    return (pad[0].repeat & b) != 0;
}

MotionStateInfo& state(GObj* g) {
    return g->d.dobj->animation.stateInfo;
}
MotionGeoInfo& geoOf(GObj* g) {
    return g->d.dobj->animation.geoInfo;
}
bool animated(GObj* g) {
    return g && g->d.dobj;
}

const char* motionNameOf(int mot) {
    return mot >= 0 && mot < kMotionKindRows ? motionKind[size_t(mot)].motionName : "";
}

// Undoes the hook and alias changes of take. It leaves tgtGObj as it is, so the caller sets that
// itself.
void release(GObj* g) {
    if (!animated(g)) return;
    g->before_func = savedBefore;
    state(g).disableAliasControl = 0;
}

// The row's object: the first of its kind (of the enemies, the first active one).
GObj* rowObject(const ObjMenu& row) {
    GObj* g = isysGObjSearchFromObjKindID_begin(row.kind);
    if (kLater && row.kind == OBJKIND_ENEMY1)
        while (g && !isEnemyActive(g)) g = isysGObjSearchFromObjKindID_next(g);
    return g;
}

void take(GObj* g) {
    // A row whose object is absent leaves the target null, and the object page then refuses to go
    // deeper.
    tgtGObj = animated(g) ? g : nullptr;
    if (!tgtGObj) return;
    CurrentTargetGObj = g;
    Camctrl_SetTarget(g, nullptr, 3);
    // Saved before it is cleared; the other way round release would put back null.
    savedBefore = g->before_func;
    g->before_func = nullptr;
    SetParallelMotionTableWithNoRequest(g, nullptr, nullptr);
    state(g).disableAliasControl = 1;
    CameraSetMode(CAMMODE_SEMIAUTO);
}

// Transitions frozen and the state machine started again on the motion, over the row's plain
// transition range.
void restartOn(int mot) {
    const ObjMenu& row = objMenu[objSel];
    DisableChangeRootUpdateMode(tgtGObj);
    DisableMotionOrientUpdate(tgtGObj);
    InitMotionOrient(tgtGObj, row.oriFirst, row.oriEnd, -1, -1, mot);
}

// The count has to go to 0 with the list, because the motion page appends at oriCount.
void freeOriMenu() {
    if (oriMenu) iosFree(oriMenu);
    oriMenu = nullptr, oriCount = 0;
}

// Draws one stretch of the bar, bright up to current and half as bright after it. For a stretch of
// 20 to 40 at frame 30, 20 to 30 is bright and 30 to 40 dim. A total of 0 draws nothing, which
// also keeps the division below valid.
void dispProgressBar(float start, float end, float total, uint32_t colour, float current) {
    if (total <= 0.0f) return;
    const float sw = float(ScreenWidth);
    // Maps a frame to sixteenths of a pixel about the screen centre, using 80% of the width. On a
    // 640 wide screen with a total of 100, frame 0 gives -4096, frame 50 gives 0 and frame 100
    // gives 4096.
    const auto x16 = [&](float v) { return int((v / total * sw - sw * 0.5f) * 0.8f * 16.0f); };
    // Clearing the low four bits puts the top on a multiple of 16: a height of 448 gives 2150,
    // then 2144.
    const int top = (ScreenHeight * 96 / 20) & ~15;
    const int h = (ScreenHeight / 100) * 16 + 24;
    const RGBA full = {uint8_t(colour >> 24), uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
    const RGBA half = {uint8_t(full.r / 2), uint8_t(full.g / 2), uint8_t(full.b / 2), 128};
    const auto bar = [&](float a, float b, RGBA c) {
        const RECT r = {x16(a), top, x16(b) - x16(a), h};
        if (r.w > 0) tqx_SpriteSensitiveOrg(&r, 0, nullptr, c, 1);
    };
    if (start < current && current <= end) {
        bar(start, current, full);
        bar(current, end, half);
    } else {
        // The frame is outside this stretch: not yet reached is dim, already passed is bright.
        bar(start, end, current <= start ? half : full);
    }
}

void dispMotFrameProgress(int mot, float frame) {
    if (mot < 0 || mot >= kMotionKindRows) return;
    const MotionKind& k = motionKind[size_t(mot)];
    // Frames count from 0, so the last one is the number of frames less one.
    const float total = float(GetNbMotionFrames(mot) - 1);
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetZTest(0);
    tqx_SetZWrite(0);
    tqx_SetAlpha(0, 5, 128);
    constexpr uint32_t kBlue = 0x3454c080u, kRed = 0xc0543480u;
    if (k.mirrorStart < 0 || k.mirrorArea < 0) {
        dispProgressBar(0.0f, total, total, kBlue, frame);
    } else {
        // The mirror area splits the bar in three. A start of 10, an area of 20 and a total of 60
        // give 0 to 10, 10 to 30 and 30 to 60, and mirrorAreaState decides which colour the middle
        // gets.
        const float a = float(k.mirrorStart), b = float(int(k.mirrorStart + k.mirrorArea));
        const uint32_t window = k.mirrorAreaState ? kBlue : kRed, rest = k.mirrorAreaState ? kRed : kBlue;
        dispProgressBar(0.0f, a, total, rest, frame);
        dispProgressBar(a, b, total, window, frame);
        dispProgressBar(b, total, total, rest, frame);
    }
    tqx_EndPacket();
}

void setRootUpdateMode() {
    if (tgtGObj) SetRootUpdateMode(tgtGObj, rootUpdateMode);
}

// The speed is kept even with no target, since modeMessage shows it and steps on from it.
void setMotionSpeed(float speed) {
    motionSpeed = speed;
    if (tgtGObj) SetMotionPlaySpeedRatio(tgtGObj, speed);
}

bool blinkOn() {
    // Off for 16 frames, then on for 48, as blink counts up.
    return (blink & 0x30) != 0;
}

// A point on a circle about the root, `height` along y from it, the angle in 16-bit units.
void circlePoint(float out[4], const float root[4], float radius, float height, float angle) {
    // 32768 is half a turn. Angle 0 lies on the +z side of the root and 16384 on the +x side.
    const float a = angle * 3.14159265f / 32768.0f;
    out[0] = root[0] + radius * std::sin(a);
    out[1] = root[1] + height;
    out[2] = root[2] + radius * std::cos(a);
    out[3] = 1.0f;
}

void jointLine(GObj* g, int joint, const float* to) {
    const int node = GetSkeltonFocusNode(g, joint);
    DObj* d = g->d.dobj;
    // A joint without a node, or a node past the matrices, draws nothing. Row 3 of a node's matrix
    // is its position.
    if (node < 0 || node >= d->matrixnum || !d->matrix) return;
    static constexpr int32_t kCol[4] = {255, 255, 0, 128};
    motionBeginWorldLines();
    DrawLine(d->matrix[node][3], to, kCol, -1);
    motionEndWorldLines();
}

void stickTarget(float out[4], const float root[4], float radius) {
    // A centred stick, 128, gives height 0; the ends give -256 and 254.
    const float height = 2.0f * float(int(pad[1].r3v) - 128);
    // The shift and the signed cast spread the stick over a full turn: 0 gives 0, 64 gives 16384
    // and 128 wraps to -32768.
    const float angle = float(int16_t(uint16_t(pad[1].r3h) << 8));
    circlePoint(out, root, radius, height, angle);
}

} // namespace

void lookAtTest(float radius, const int32_t* colour, const int32_t* colour2, float height, float angle) {
    if (!tgtGObj) return;
    alignas(16) float root[4], a[4], b[4], p[4];
    GetRootPosition(tgtGObj, root);
    motionBeginWorldLines();
    for (int ring = 0; ring < 2; ring++) {
        const float h = ring ? height : 0.0f;
        // 32 steps of 2048 make 65536, one full turn, so the ring closes. The first ring lies at
        // root height, the second at the target's height.
        for (int s = 0; s < 32; s++) {
            circlePoint(a, root, radius, h, float(s) * 2048.0f);
            circlePoint(b, root, radius, h, float(s + 1) * 2048.0f);
            DrawLine(a, b, ring ? colour2 : colour, -1);
        }
    }
    circlePoint(p, root, radius, height, angle);
    for (int axis = 0; axis < 3; axis++) {
        std::memcpy(a, p, sizeof a), std::memcpy(b, p, sizeof b);
        // Each arm of the cross gets a new length on every call: a remainder of 0 gives 10 and 999
        // gives 40.
        const float len = 10.0f * (1.0f + 3.0f * float(qr_rand() % 1000) / 999.0f);
        a[axis] -= len, b[axis] += len;
        DrawLine(a, b, colour2, -1);
    }
    motionEndWorldLines();
}

int objMenuProc() {
    const int r = debug_SelectCsvWindow("Motion Viewer", 10, 50, 11, objMenu, int(sizeof(ObjMenu)),
                                        int(offsetof(ObjMenu, name)), 1, kObjRows, &objSel);
    // The character changes as soon as the cursor moves, without a confirm, and before the result
    // is looked at, so r == 1 already refers to the new target.
    if (objSel != lastObjSel) {
        release(tgtGObj);
        take(rowObject(objMenu[objSel]));
        lastObjSel = objSel;
    }
    if (r == 1) {
        if (!tgtGObj) return 0;
        setMotionSpeed(1.0f);
        motSel = 0;
        return 1;
    }
    if (r == -1) {
        // Leaving gives the camera and the current target back to the boy, whichever character was
        // viewed.
        GObj* boy = isysGObjSearchFromObjKindID_begin(OBJKIND_BOY);
        CurrentTargetGObj = boy;
        Camctrl_SetTarget(boy, nullptr, 3);
        release(tgtGObj);
        tgtGObj = nullptr;
        lastObjSel = -1;
        CameraSetMode(CAMMODE_AUTO);
        return -1;
    }
    return 0;
}

int motKindMenuProc() {
    const ObjMenu& row = objMenu[objSel];
    MotionStateInfo& s = state(tgtGObj);
    dispMotFrameProgress(s.motionKind, s.frame);
    const int before = motSel;
    const int r = debug_SelectCsvWindowWithLine(
        row.name, 10, 70, 6, &motionKind[size_t(row.motFirst)], int(sizeof(MotionKind)),
        int(offsetof(MotionKind, motionName)), 0, row.motEnd - row.motFirst, &motSel);
    int mot = row.motFirst + motSel;
    const MotionKind& k = motionKind[size_t(mot)];
    // A motion that is not loaded is replaced by the row's first one. motSel stays on the chosen
    // line, so the list does not jump.
    if (k.partition != 0 && k.blendMotionID == kBlendMotionNone && !motionKindLoaded(mot)) {
        if (blinkOn()) debug_Printf(10, 60, 0x4080ff00u, "NO MOTION IN THIS STAGE.");
        mot = row.motFirst;
    } else {
        const int n = GetNbMotionFrames(mot);
        const float ratio = GetMotionPlaySpeedRatio(mot);
        debug_Printf(10, 50, 0xc0ffff00u, "Frame : %1.1f/%d", double(s.frame), n - 1);
        // The test avoids a division by zero. With 61 frames and a ratio of 0.5, frame 30 of 60 is
        // also shown as 60.0 of 120.
        if (ratio > 0.0f)
            debug_Printf(10, 60, 0x80ffff00u, "x%1.3f: %1.1f/%d", double(ratio), double(s.frame / ratio),
                         int(float(n - 1) / ratio));
    }
    curMot = mot;
    // Compared with the value from before the window ran, so the motion restarts only when the
    // choice moved or Triangle was pressed.
    if (motSel != before || pressed(kTriangle)) restartOn(mot);
    if (r == 1) {
        freeOriMenu();
        int n = 0;
        // The first pass counts, the second fills. Both must use the same test, or the second
        // would write past the block or leave entries unused.
        for (int i = row.oriFirst; i < row.oriEnd && i < kMotionOrientRows; i++)
            n += motionOrient[size_t(i)].current == mot || motionOrient[size_t(i)].current == kAnyMotion;
        if (n > 0)
            oriMenu = static_cast<OriMenu*>(iosMalloc(ios_partition_marvolt, int(sizeof(OriMenu)) * n));
        if (oriMenu)
            for (int i = row.oriFirst; i < row.oriEnd && i < kMotionOrientRows; i++) {
                const MotionOrient& o = motionOrient[size_t(i)];
                if (o.current != mot && o.current != kAnyMotion) continue;
                const int id = o.orient;
                oriMenu[oriCount++] = {
                    id >= 0 && id < kMotionOriKindRows ? motionOriKind[size_t(id)].name : "", id};
            }
        oriSel = 0;
        return 1;
    }
    if (r == -1) {
        // Going back starts the row's first motion and lets transitions and root mode changes run
        // again, which restartOn had frozen.
        InitMotionOrient(tgtGObj, row.oriFirst, row.oriEnd, -1, -1, row.motFirst);
        EnableMotionOrientUpdate(tgtGObj);
        EnableChangeRootUpdateMode(tgtGObj);
        return -1;
    }
    return 0;
}

int motOriMenuProc() {
    const ObjMenu& row = objMenu[objSel];
    MotionStateInfo& s = state(tgtGObj);
    const int mot = curMot;
    dispMotFrameProgress(s.motionKind, s.frame);
    int r = 0;
    if (oriCount > 0) {
        char title[128];
        std::snprintf(title, sizeof title, "ORIENT for \"%s\" Frame: %1.1f/%d", motionNameOf(mot),
                      double(s.frame), GetNbMotionFrames(mot));
        const int before = oriSel;
        r = debug_SelectCsvWindow(title, 10, 50, 11, oriMenu, int(sizeof(OriMenu)),
                                  int(offsetof(OriMenu, name)), 1, oriCount, &oriSel);
        if (oriSel != before) restartOn(mot);
        const int req = oriMenu[oriSel].id;
        int cur = mot;
        // Previews where the chosen request leads by following each transition's next motion. It
        // ends at kEndMotion, at a motion with no transition for the request, or after ten names,
        // which also stops a chain that loops.
        for (int k = 0; k < kChainSteps; k++) {
            debug_Printf(430, 90 + 8 * k, k == 0 || cur == kEndMotion ? 0x00ffff00u : kWhite, "%c %s",
                         s.motionKind == cur ? '>' : ' ', motionNameOf(cur));
            if (cur == kEndMotion) break;
            const MotionOrient* o = GetMotionOrient(row.oriFirst, row.oriEnd, cur, req);
            if (!o) {
                if (blinkOn()) debug_Printf(430, 90 + 8 * (k + 1), 0xff000000u, "  NO ORIENT.");
                break;
            }
            cur = o->next;
        }
        if (pressed(kTriangle)) restartOn(mot);
        if (r == 1) {
            // restartOn froze the transitions, so they are enabled before the request is sent. r
            // goes back to 0 because the page stays open to show the outcome.
            EnableMotionOrientUpdate(tgtGObj);
            SetMotionRequest(tgtGObj, req, &geoOf(tgtGObj).currentColInfo);
            r = 0;
        }
    } else {
        debug_Printf(10, 50, 0xff000000u, "NO ORIENT for \"%s\"", motionNameOf(mot));
        // No menu window runs without a list, so Cross is read here to let the user go back.
        r = pressed(kCross) ? -1 : 0;
    }
    if (r == -1) freeOriMenu();
    return r;
}

void modeMessage() {
    debug_Printf(470, 58, kWhite, " %c: Restart", char(0x82));
    debug_Printf(470, 66, kWhite, " %c: %s", char(0x83), rootUpdateMode == 19 ? "RotOnly" : "Depend");
    debug_Printf(470, 74, kWhite, "%c%c: x%1.2f", char(0x86), char(0x87), double(motionSpeed));
    if (pressed(kSquare)) {
        rootUpdateMode = rootUpdateMode == 19 ? 0 : 19;
        setRootUpdateMode();
    }
    float speed = motionSpeed;
    // Each repeat steps by 0.01, held within 0 to 2.
    if (repeated(kLeft)) speed = speed - 0.01f < 0.0f ? 0.0f : speed - 0.01f;
    if (repeated(kRight)) speed = speed + 0.01f > 2.0f ? 2.0f : speed + 0.01f;
    // Pressures straight from the controller: right, left, up, down, the four buttons, L1, R1,
    // L2, R2 from byte 8.
    uint8_t packet[kPadPacketSize] = {};
    const bool read = quvPadRead(0, 0, packet) > 0;
    const uint32_t held = pad[0].button;
    // The harder R1 is pressed, the slower the motion: pressure 51 gives 0.8 and 255 stops it. The
    // speed stays at the last value read after the button is let go.
    if (read && (held & kR1)) speed = 1.0f - float(packet[17]) / 255.0f;
    if (speed != motionSpeed) setMotionSpeed(speed);
    if (!tgtGObj) return;
    MotionGeoInfo& g = geoOf(tgtGObj);
    // Goes back to 1 whenever R2 is not held. Pressure 128 gives 0 and 255 about -0.99.
    g.passiveLevel = read && (held & kR2) ? 1.0f - float(packet[19]) / 128.0f : 1.0f;
    // Left banks up to 8192 and Right down to -8192, with Left winning when both are held. Without
    // either the bank returns to 0.
    if (read && (held & kLeft))
        g.rootBank = int16_t(float(packet[9]) / 255.0f * 8192.0f);
    else if (read && (held & kRight))
        g.rootBank = int16_t(-(float(packet[8]) / 255.0f * 8192.0f));
    else
        g.rootBank = 0;
}

float debug_MotionViewerSpeed() {
    return motionSpeed;
}

int debug_MotionViewerLevel() {
    return level;
}

void debug_MotionViewerSet(GObj* target, int page, int motion) {
    freeOriMenu();
    // Setting lastObjSel to objSel keeps the object page from replacing the given target. The
    // motion has to belong to the row objSel points at, since motSel is counted from that row's
    // first motion.
    tgtGObj = target, level = page, lastObjSel = objSel;
    motSel = motion - objMenu[objSel].motFirst;
    curMot = motion;
}

int MotionViewer(int first) {
    debug_now_motion_viewer = 1;
    if (first) level = 0, lastObjSel = -1;
    int r = 0;
    if (level > 0 && !tgtGObj) level = 0; // the object went away
    switch (level) {
        case 0: r = objMenuProc(); break;
        case 1:
            r = motKindMenuProc();
            modeMessage();
            break;
        default:
            r = motOriMenuProc();
            modeMessage();
            break;
    }
    // Tested again after the page has run, because leaving the object page clears the target.
    if (tgtGObj) {
        alignas(16) float root[4], p[4];
        GetRootPosition(tgtGObj, root);
        // Facing: the second pad's left stick in camera coordinates.
        IOSPadStick st{};
        st.fx = (float(pad[1].l3h) - 128.0f) / 128.0f;
        st.fy = (128.0f - float(pad[1].l3v)) / 128.0f;
        alignas(16) float dir[4];
        iosPadStickCameraCoord(dir, &st);
        const float len = std::sqrt(dir[0] * dir[0] + dir[2] * dir[2]);
        // Tilts of half or less leave the facing alone. While L3 is held the same stick sets the
        // hand distance, so it does not turn the character.
        if (len > 0.5f && !(pad[1].button & kL3)) SetMotionDirection(tgtGObj, dir);
        dispPlane(tgtGObj, root);
        MotionGeoInfo& g = geoOf(tgtGObj);
        // Cycles through off, stick target and random target.
        if (pad[1].press & kR1) lookMode = (lookMode + 1) % 3, g.lookAtTargetMode = lookMode;
        static constexpr int32_t kRing[4] = {0, 128, 255, 128}, kMark[4] = {255, 255, 255, 128};
        if (lookMode == 1) {
            stickTarget(p, root, 50.0f);
            lookAtTest(50.0f, kRing, kMark, 2.0f * float(int(pad[1].r3v) - 128),
                       float(int16_t(uint16_t(pad[1].r3h) << 8)));
            std::memcpy(g.lookAtTargetPos, p, sizeof p);
        } else if (lookMode == 2) {
            // The timer is tested before it is lowered, so a new random point comes every 101
            // calls.
            if (rndTimer-- <= 0) {
                rndTimer = 100;
                rndHeight = float(qr_rand() % 513 - 256);
                rndAngle = float(qr_rand() % 65537 - 32768);
            }
            circlePoint(p, root, 50.0f, rndHeight, rndAngle);
            std::memcpy(g.lookAtTargetPos, p, sizeof p);
        }
        if (lookMode) jointLine(tgtGObj, kHeadJoint, g.lookAtTargetPos);
        if (pad[1].button & kL3) handDist = float(pad[1].l3h) * 100.0f / 255.0f;
        if (pad[1].press & kR2) handMode = (handMode + 1) % 5;
        // handMode 1 and 2 drive the left hand, 3 and 4 the right. The other hand's mode is
        // written as 0, so at most one is steered at a time.
        static constexpr int32_t leftMode[5] = {0, 1, 2, 0, 0}, rightMode[5] = {0, 0, 0, 1, 2};
        g.leftHandIKInfo.mode = leftMode[handMode];
        g.rightHandIKInfo.mode = rightMode[handMode];
        static const char* const panel[5] = {nullptr, "Left: Target direct orient.",
                                             "Left: Target with motion.", "Right: Target direct orient.",
                                             "Right: Target with motion."};
        if (handMode) {
            HandIKInfo& h = handMode <= 2 ? g.leftHandIKInfo : g.rightHandIKInfo;
            stickTarget(p, root, handDist);
            std::memcpy(h.pos, p, sizeof p);
            jointLine(tgtGObj, handMode <= 2 ? kLeftHandJoint : kRightHandJoint, p);
            debug_Printf(300, 180, kWhite, "%s", panel[handMode]);
        }
    }
    if (r == -1) {
        // Going back from the first page closes the viewer. level is put back to 0 so that it does
        // not stay at -1 for the next call.
        if (--level < 0) {
            level = 0;
            debug_now_motion_viewer = 0;
            blink = (blink + 1) & 127;
            return -1;
        }
    } else if (r == 1 && level < 2) {
        level++;
    }
    blink = (blink + 1) & 127;
    return 0;
}
