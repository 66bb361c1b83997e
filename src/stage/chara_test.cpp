// The character test room (sample-disc content): its floor (the room model at the origin), its
// figure, a demo-motion puppet drawn as a box per node, placed at the
// origin facing +z with its root 60 above the floor, and the room script, a thread that
// activates the figure and then walks a table of steps by game frame: motion requests, a motion
// played at its own root, and two flights lowered onto the floor and the water pit until the
// motion reports the landing, then a streamed motion of two figures, stopped and resumed once;
// later the figure puts on a skirt (a character cloth around its hips with a cylinder on each
// thigh, stepped by a callback after the figure's geometry) and walks in a turn.
// Steps are only ever appended.
#include "src/stage/chara_test.hpp"

#include "qr_ids.hpp"
#include "src/camera/camera.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/cloth4d.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_steer.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_stream.hpp"
#include "src/object/pool.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/stage/csvsystem.hpp"
#include "src/stage/gobj_create.hpp"
#include "src/stage/loader.hpp"
#include "src/stage/loader_local.hpp"

#include <cstdio>

namespace {

// The figure: the boy's model row carries the humanoid skeleton.
constexpr int kFigureModel = 0;
constexpr int kFigureLabel = 0;
constexpr int kFloorLabel = 1;
constexpr int kSecondLabel = 2;

GObj* charaTestFigure;
GObj* charaTestSecond; // the stream's second actor, made at the stream step

constexpr float kWaterX = 300.0f; // the middle of the room's water pit
constexpr float kLift = 100.0f;   // the flights start this high above the floor
constexpr float kLower = 4.0f;    // and sink this much a frame

// The stream steps stand by on the room's stream (row 1), wait until it is ready, enter both
// figures and play; then stop and resume it once.
enum Action {
    ACT_ACTIVATE = -1,
    ACT_FORCE = -2,
    ACT_FLY = -3,
    ACT_FLY_WATER = -4,
    ACT_STREAM_PLAY = -5,
    ACT_STREAM_STOP = -6,
    ACT_STREAM_RESUME = -7,
    ACT_SKIRT = -8,
    ACT_TURN_WALK = -9,
};

struct Step {
    int frame; // game frames after the script started
    const char* name;
    int request; // a motion request, or an Action
    int motion;  // the motion an ACT_FORCE / ACT_FLY step starts
};
constexpr Step kSteps[] = {
    {0, "activate", ACT_ACTIVATE, 0},
    {30, "walk", MOTORI_TO_WALK, 0},
    {150, "run", MOTORI_TO_RUN, 0},
    {180, "stand", MOTORI_TO_STAND, 0},
    {240, "direct play", ACT_FORCE, MOT_DEMO_FIRST + 3},
    {330, "fly", ACT_FLY, MOT_DEMO_FIRST + 4},
    {380, "fly over water", ACT_FLY_WATER, MOT_DEMO_FIRST + 4},
    {420, "stream", ACT_STREAM_PLAY, 0},
    {480, "stream stop", ACT_STREAM_STOP, 0},
    {490, "stream resume", ACT_STREAM_RESUME, 0},
    {820, "skirt", ACT_SKIRT, 0},
    {850, "turning walk", ACT_TURN_WALK, 0},
    {895, "stand after the turn", ACT_FORCE, MOT_DEMO_STAND},
};

// The skirt: 8 strands around the hips (a ninth closes the loop) of 6 points, hanging from the
// hip joint, and a cylinder along each thigh.
constexpr int kSkirtStrands = 9, kSkirtPoints = 6;
constexpr float kSkirtRadius = 24.0f, kSkirtLink = 6.0f, kSkirtFlare = 0.3f;
ChainUV skirtUV[kSkirtPoints];
ChainFixPoint2 skirtFix[kSkirtStrands];
const ClothGridInfo2 skirtDef = {kSkirtStrands,
                                 kSkirtPoints,
                                 1,
                                 {200, 80, 120, 128},
                                 nullptr,
                                 skirtFix,
                                 2.0f * 3.14159265f * kSkirtRadius / float(kSkirtStrands - 1)};
const CylinderInfo skirtCylinders[] = {
    {0, -16.0f, 16.0f, 5.5f, SKELFOCUS_jnt_momohdr, {12.5f, 0.0f, 0.0f, 1.0f}, 1.0f, 0.0f},
    {0, -16.0f, 16.0f, 5.5f, SKELFOCUS_jnt_momomig, {12.5f, 0.0f, 0.0f, 1.0f}, -1.0f, 0.0f},
    {-1, 0, 0, 0, 0, {0, 0, 0, 0}, 0, 0},
};
ClothElem2* charaTestSkirt;
bool charaTestTurning;

void skirtStep(GObj*) {
    if (charaTestSkirt) GetCloth4D(charaTestSkirt, 3.0f, 0.98f);
}

void skirtDL(GObj*) {
    const DObj* d = charaTestFigure ? charaTestFigure->d.dobj : nullptr;
    if (charaTestSkirt && d && d->light) DispCloth4D(charaTestSkirt, d->light->color, d->light->vector);
}

// The rest shape in model space: a ring in the hip joint's frame (its x axis points down),
// flaring outward along the strands.
void putOnSkirt() {
    DObj* d = charaTestFigure->d.dobj;
    constexpr int kHip = 1;
    if (!d->initialInverseMatrix || d->nbSkeltons <= kHip) return;
    alignas(16) quvZoq0FMATRIX rest;
    MatrixDrive_SetTransposeMatrix(rest, d->initialInverseMatrix[kHip]);
    for (int v = 0; v < kSkirtPoints; v++) skirtUV[v] = {0.0f, float(v) / float(kSkirtPoints - 1)};
    for (int u = 0; u < kSkirtStrands; u++) {
        ChainFixPoint2& f = skirtFix[u];
        const int a = (u % (kSkirtStrands - 1)) * 65536 / (kSkirtStrands - 1);
        const float c = GetTableCos(a), sn = GetTableSin(a);
        alignas(16) const float pos[4] = {0.0f, kSkirtRadius * c, kSkirtRadius * sn, 1.0f};
        alignas(16) const float norm[4] = {0.0f, c, sn, 0.0f};
        alignas(16) const float next[4] = {kSkirtLink * 0.95f, kSkirtLink * kSkirtFlare * c,
                                           kSkirtLink * kSkirtFlare * sn, 0.0f};
        f.len = kSkirtLink;
        _ApplyMatrix(f.pos, rest, pos);
        _ApplyMatrix(f.norm, rest, norm);
        _ApplyMatrix(f.nextDir, rest, next);
        f.cls[0] = {kHip, 1.0f};
        f.cls[1] = {-1, 0.0f};
        f.cuv = skirtUV;
    }
    charaTestSkirt = InitCloth4D(charaTestFigure, &skirtDef, skirtCylinders);
    if (!charaTestSkirt) return;
    isysGObjProcAdd(charaTestFigure, skirtStep, GOBJPROC_EXEC_FUNC, IOS_PRI_GOBJPROC_5);
    GObj* shown = CreateGObjByFuncSet(nullptr, nullptr, nullptr, nullptr, nullptr, skirtDL, 0);
    if (shown) shown->label = 3;
}

// The turning walk: the facing turns 6 degrees a frame.
void turnFigure() {
    if (!charaTestTurning) return;
    alignas(16) float dir[4];
    _GetMotionDirection(charaTestFigure, dir);
    const float c = GetTableCos(1092), sn = GetTableSin(1092);
    const float to[4] = {dir[0] * c + dir[2] * sn, 0.0f, dir[2] * c - dir[0] * sn, 1.0f};
    SetMotionDirection(charaTestFigure, to);
}

bool hasMail(const GObj* gop, IOSOMMailMsg msg) {
    for (int i = 0; i < gop->mq.current_count && i < IOSOM_MAIL_MAX; i++)
        if (gop->mq.mail[i].msg == msg) return true;
    return false;
}

// A flight being lowered: the figure sinks each frame until the motion reports the landing.
struct Flight {
    bool on;
    bool water;
};

void lowerFlight(Flight& f) {
    if (!f.on) return;
    const MotionStateInfo& s = charaTestFigure->d.dobj->animation.stateInfo;
    const int bit = f.water ? MOTGEOSTAT_LANDINGTOWATER : MOTGEOSTAT_LANDING;
    alignas(16) float root[4];
    GetRootPosition(charaTestFigure, root);
    if (s.lastGeoStatus & bit) {
        if (f.water)
            std::printf("chara_test: landing to water at height %.1f depth %.1f landing %d\n",
                        double(-root[1]), double(s.waterDepth),
                        (s.lastGeoStatus & MOTGEOSTAT_LANDING) ? 1 : 0);
        else
            std::printf("chara_test: landing at height %.1f regular height %.1f mail %d\n", double(-root[1]),
                        double(charaTestFigure->d.dobj->animation.geoInfo.regularHeight),
                        hasMail(charaTestFigure, IOS_OM_MAIL_LANDING_TO_FIELD) ? 10 : 0);
        f.on = false;
        return;
    }
    root[1] += kLower;
    SetDirectRootPositionNoFitting(charaTestFigure, root);
}

// The stream's second actor: the figure's model and kind, made at the stream step.
void placeSecond() {
    const ObjKindData& kind = objKindData[OBJKIND_DEMOMOTCTRL];
    charaTestSecond = CreateGObj(&kind, OBJKIND_DEMOMOTCTRL, kSecondLabel, 0, 0);
    if (!charaTestSecond) return;
    SObjSimpleSetting geo = {
        {80.0f, -60.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 0};
    charaTestSecond->d.dobj = CSVSYSTEM_InitDObj(kFigureModel, &geo);
    if (kind.geoInitFunc) kind.geoInitFunc(charaTestSecond, &geo);
    charaTestSecond->active = 1;
}

// Returns the frames the stream step waited.
int streamStep(int request) {
    int waited = 0;
    switch (request) {
        case ACT_STREAM_PLAY:
            placeSecond();
            if (!StandbyStreamMotion(streamMotion[1].fileName)) return 0;
            while (!CheckReadyStreamMotion()) {
                iosThreadSleep();
                waited++;
            }
            EntryStreamMotion(charaTestFigure);
            if (charaTestSecond) EntryStreamMotion(charaTestSecond);
            PlayStreamMotion();
            break;
        case ACT_STREAM_STOP: StopStreamMotion(); break;
        case ACT_STREAM_RESUME: PlayStreamMotion(); break;
        default: break;
    }
    return waited;
}

// Returns the frames the step waited.
int startStep(const Step& s, int& pending, Flight& flight) {
    std::printf("chara_test: %s\n", s.name);
    switch (s.request) {
        case ACT_ACTIVATE: charaTestFigure->active = 1; break;
        case ACT_FORCE:
            ForTest_ForceShiftMotion(charaTestFigure, s.motion);
            charaTestTurning = false;
            break;
        case ACT_FLY:
        case ACT_FLY_WATER: {
            ForTest_ForceShiftMotion(charaTestFigure, s.motion);
            const float x = s.request == ACT_FLY_WATER ? kWaterX : 0.0f;
            const float at[4] = {x, -kLift, 0.0f, 1.0f};
            SetDirectRootPositionNoFitting(charaTestFigure, at);
            flight = {true, s.request == ACT_FLY_WATER};
            break;
        }
        case ACT_STREAM_PLAY:
        case ACT_STREAM_STOP:
        case ACT_STREAM_RESUME: return streamStep(s.request);
        case ACT_SKIRT: putOnSkirt(); break;
        case ACT_TURN_WALK:
            ForTest_ForceShiftMotion(charaTestFigure, MOT_DEMO_WALK);
            charaTestTurning = true;
            break;
        default:
            pending =
                SetMotionRequest(charaTestFigure, s.request, nullptr)->shiftMotionOrient > 0 ? -1 : s.request;
    }
    return 0;
}

void charaTestScript(GObj*) {
    int frame = 0, pending = -1;
    Flight flight{};
    auto wait = [&] {
        // A request waits until its row lets it through.
        if (pending >= 0 && SetMotionRequest(charaTestFigure, pending, nullptr)->shiftMotionOrient > 0)
            pending = -1;
        iosThreadSleep(); // the object manager wakes it once a frame
        lowerFlight(flight);
        turnFigure();
    };
    for (const Step& s : kSteps) {
        for (; frame < s.frame; frame++) wait();
        frame += startStep(s, pending, flight);
    }
    for (;;) wait();
}

// The floor: the room model as a simple object at the origin.
void placeFloor() {
    if (!charTable[MODEL_CHARA_FLOOR].polygon) {
        std::printf("chara_test: no floor model\n");
        return;
    }
    const ObjKindData& kind = objKindData[OBJKIND_SOBJ];
    GObj* gop = CreateGObj(&kind, OBJKIND_SOBJ, kFloorLabel, 0, 0);
    if (!gop) return;
    SObjSimpleSetting geo = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 0};
    gop->d.dobj = CSVSYSTEM_InitDObj(MODEL_CHARA_FLOOR, &geo);
    if (kind.geoInitFunc) kind.geoInitFunc(gop, &geo);
    gop->active = 1;
    // Its water pit is a pool whose surface lies at the floor's height.
    SetPoolRecord(gop, PoolRecord{0.0f, {0.0f, 0.0f, 0.0f, 0.0f}});
}

} // namespace

void charaTestPlace() {
    charaTestSkirt = nullptr;
    charaTestTurning = false;
    placeFloor();
    static const float eye[4] = {0.0f, -120.0f, 400.0f, 1.0f}, at[4] = {0.0f, -60.0f, 0.0f, 1.0f};
    camera_SetFixedView(eye, at);
    const ObjKindData& kind = objKindData[OBJKIND_DEMOMOTCTRL];
    GObj* gop = CreateGObj(&kind, OBJKIND_DEMOMOTCTRL, kFigureLabel, 0, 0);
    SObjSimpleSetting geo = {
        {0.0f, -60.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 0};
    gop->d.dobj = CSVSYSTEM_InitDObj(kFigureModel, &geo);
    charaTestFigure = gop;
    if (kind.geoInitFunc) kind.geoInitFunc(gop, &geo);
    if (gop->d.dobj->animation.stateInfo.tStart < 0) {
        std::printf("chara_test: the figure has no skeleton\n");
        return;
    }
    GObj* script = isysGObjAdd(nullptr, 0, 0);
    if (!script) return;
    script->active = 1;
    isysGObjProcAdd(script, charaTestScript, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_0);
}
