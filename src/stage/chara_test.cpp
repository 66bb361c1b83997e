// The character test room (sample-disc content): its floor (the room model at the origin), its
// figure, a demo-motion puppet drawn as a box per node, placed at the
// origin facing +z with its root 60 above the floor, and the room script, a thread that
// activates the figure and then walks a table of steps by game frame: motion requests, a motion
// played at its own root, and two flights lowered onto the floor and the water pit until the
// motion reports the landing, then a streamed motion of two figures, stopped and resumed once,
// then a walk turning 3 degrees a frame with the skeleton views on. Beside the figure stands a
// skeleton test object in its rest pose. The room's rope has its pin slid 100 along x, the rope
// anchor slides 100 along x so that the chain under it swings, and a third figure holds the chain
// in its swing start, then lets go. Later the figure puts on a skirt (a character cloth around
// its hips with a cylinder on each thigh, stepped by a callback after the figure's geometry) and
// walks in a turn. Steps are only ever appended.
#include "src/stage/chara_test.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/sintable.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/cloth4d.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_steer.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_stream.hpp"
#include "src/object/pool.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/stage/csvsystem.hpp"
#include "src/stage/gobj_create.hpp"
#include "src/stage/loader.hpp"
#include "src/object/hang_chain.hpp"
#include "src/object/rope.hpp"
#include "src/stage/loader_local.hpp"

#include <cmath>
#include <cstdio>

namespace {

// The figure: the boy's model row carries the humanoid skeleton.
constexpr int kFigureModel = 0;
constexpr int kFigureLabel = 0;
constexpr int kFloorLabel = 1;
constexpr int kSecondLabel = 2;
constexpr int kHolderLabel = 3;
constexpr int kPoolLabel = 36; // a label no other object of the room uses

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
    ACT_GROUND = -8, // out of the stream, placed and walking on the room collision
    ACT_HANG = -9,   // the hang taken on the wall the figure found
    ACT_HANG_MOVE = -10,
    ACT_ROPE_SLIDE = -11,
    ACT_ANCHOR_SLIDE = -12,
    ACT_HOLD_CHAIN = -13,
    ACT_RELEASE_CHAIN = -14,
    // The skeleton views and the turning walk (frames 600 to 700).
    ACT_VIEWS_ON = -371,
    ACT_TURN_WALK = -372,
    ACT_VIEWS_OFF = -373,
    ACT_TURN_STAND = -374,
    ACT_SKIRT = -15,
    ACT_SKIRT_TURN = -16,
    ACT_BOY_EDGE = -17, // as the boy at the cliff, pushed sideways over its edge
};

struct Step {
    int frame; // game frames after the script started
    const char* name;
    int request; // a motion request, or an Action
    int motion;  // the motion an ACT_FORCE / ACT_FLY / ACT_GROUND step starts
    // ACT_GROUND: where the figure is put (x, z), its heading (degrees from +z toward +x), and
    // whether it falls under gravity.
    float x, z, heading;
    int gravity;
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
    {500, "ground walk", ACT_GROUND, MOT_BOY_WALKLOOP, -100.0f, -700.0f, 0.0f, 0},
    {525, "ground slope", ACT_GROUND, MOT_BOY_WALKLOOP, 420.0f, -500.0f, 90.0f, 0},
    {545, "ground wall", ACT_GROUND, MOT_BOY_WALKLOOP, -790.0f, 275.0f, 60.0f, 0},
    {565, "ground cliff", ACT_GROUND, MOT_BOY_WALKLOOP, -700.0f, -570.0f, 180.0f, 1},
    {575, "ground ledge", ACT_GROUND, MOT_BOY_WALKLOOP, -900.0f, 40.0f, -90.0f, 0},
    {580, "hang", ACT_HANG, MOT_BOY_HANGLOOP},
    {585, "hang move", ACT_HANG_MOVE, 0},
    {600, "skeleton views", ACT_VIEWS_ON, 0},
    {600, "turning walk", ACT_TURN_WALK, 0},
    {670, "turning walk stand", ACT_TURN_STAND, 0},
    {690, "skeleton views off", ACT_VIEWS_OFF, 0},
    {700, "rope pin", ACT_ROPE_SLIDE, 0},
    {730, "rope anchor", ACT_ANCHOR_SLIDE, 0},
    {760, "hold chain", ACT_HOLD_CHAIN, MOT_BOY_CHAIN_SWINGSTART},
    {819, "release chain", ACT_RELEASE_CHAIN, 0},
    {820, "skirt", ACT_SKIRT, 0},
    {850, "turning walk in the skirt", ACT_SKIRT_TURN, 0},
    {895, "stand after the turn", ACT_FORCE, MOT_DEMO_STAND},
    {910, "boy at the edge", ACT_BOY_EDGE, MOT_BOY_WALKLOOP, -960.0f, 0.0f, 0.0f, 0},
};

// Another figure of the figure's model and kind at (x, y, z), active.
GObj* placeFigure(int label, float x, float y, float z) {
    const ObjKindData& kind = objKindData[OBJKIND_DEMOMOTCTRL];
    GObj* gop = CreateGObj(&kind, OBJKIND_DEMOMOTCTRL, label, 0, 0);
    if (!gop) return nullptr;
    SObjSimpleSetting geo = {{x, y, z, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 0};
    gop->d.dobj = CSVSYSTEM_InitDObj(kFigureModel, &geo);
    if (kind.geoInitFunc) kind.geoInitFunc(gop, &geo);
    gop->active = 1;
    return gop;
}

// The turning walk: a third figure (the first two play the stream until long after these
// steps) walks while its direction turns 3 degrees a frame for 60 frames, so that the body leans
// into the turn; it then stands where it stopped.
constexpr int kTurnFrames = 60;
constexpr int kTurnStep = 546; // 3 degrees in angle units
constexpr float kTurnStride = 8.0f;
constexpr int kTurnLabel = 38; // a label no other object of the room uses
int turnFramesLeft;
GObj* charaTestTurner;

void placeTurner() {
    charaTestTurner = placeFigure(kTurnLabel, -120.0f, -60.0f, -150.0f);
}

// The demo walk stays on the spot (its root mode does not move the root), so the script carries
// the figure along its facing and gives the pass that step as the root's movement.
void turnFigure() {
    if (turnFramesLeft <= 0 || !charaTestTurner) return;
    turnFramesLeft--;
    MotionStateInfo& s = charaTestTurner->d.dobj->animation.stateInfo;
    if (s.motionKind != MOT_DEMO_WALK) SetMotionRequest(charaTestTurner, MOTORI_TO_WALK, nullptr);
    const float c = GetTableCos(kTurnStep), n = GetTableSin(kTurnStep);
    const float dir[4] = {s.orient[0] * c + s.orient[2] * n, 0.0f, s.orient[2] * c - s.orient[0] * n, 1.0f};
    SetMotionDirection(charaTestTurner, dir);
    alignas(16) float root[4];
    GetRootPosition(charaTestTurner, root);
    for (int i = 0; i < 3; i += 2) root[i] += dir[i] * kTurnStride;
    SetDirectRootPositionNoFitting(charaTestTurner, root);
    float* v = charaTestTurner->d.dobj->animation.geoInfo.rootVec;
    v[0] = dir[0] * kTurnStride, v[1] = 0.0f, v[2] = dir[2] * kTurnStride, v[3] = 0.0f;
}

// The skeleton test object beside the figure: the humanoid's model in its rest pose.
constexpr int kSkelTestLabel = 37; // a label no other object of the room uses

void placeSkelTest() {
    const ObjKindData& kind = objKindData[OBJKIND_SKELTEST];
    GObj* gop = CreateGObj(&kind, OBJKIND_SKELTEST, kSkelTestLabel, 0, 0);
    if (!gop) return;
    SObjSimpleSetting geo = {
        {-200.0f, 0.0f, -60.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 0};
    gop->d.dobj = CSVSYSTEM_InitDObj(kFigureModel, &geo);
    if (kind.geoInitFunc) kind.geoInitFunc(gop, &geo);
    gop->active = 1;
}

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
constexpr int kSkirtLabel = 39; // the skirt's display object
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
    if (shown) shown->label = kSkirtLabel;
}

// The turning walk in the skirt: the facing turns 6 degrees a frame.
void turnSkirted() {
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

// The ground steps: what the figure meets on the room collision, reported once per step.
struct Ground {
    int step; // ACT_GROUND order: 0 walk, 1 slope, 2 wall, 3 cliff, 4 ledge; 5 hang; 6 boy edge
    int frames;
    int lastNode;
    float nodeAt[2];
    float drift;
    int spans;
    float startY;
    bool reported;
    bool moving; // the hang moves along the ledge
};

constexpr float kWallFaceZ = 300.0f;   // the wall box's south face, facing -z
constexpr float kShelfEdgeX = -940.0f; // the shelf's edge, its face toward +x
constexpr float kShelfTop = -150.0f;

void watchGround(Ground& w) {
    if (w.step < 0) return;
    GObj* f = charaTestFigure;
    const MotionGeoInfo& g = f->d.dobj->animation.geoInfo;
    const MotionStateInfo& s = f->d.dobj->animation.stateInfo;
    alignas(16) float root[4];
    GetRootPosition(f, root);
    w.frames++;
    switch (w.step) {
        case 0:
            // The act node stays put in the world while it carries the body.
            if (g.lastNodeID >= 0 && g.lastNodeID == w.lastNode) {
                const float dx = g.lastNodeGlobalPos[0] - w.nodeAt[0],
                            dz = g.lastNodeGlobalPos[2] - w.nodeAt[1];
                const float d = std::sqrt(dx * dx + dz * dz);
                if (d > w.drift) w.drift = d;
            } else if (g.lastNodeID >= 0) {
                w.spans++;
            }
            w.lastNode = g.lastNodeID;
            w.nodeAt[0] = g.lastNodeGlobalPos[0], w.nodeAt[1] = g.lastNodeGlobalPos[2];
            if (w.frames == 24)
                std::printf("chara_test: planted drift %.6f spans %d\n", double(w.drift), w.spans);
            break;
        case 1:
            if (w.frames == 1) w.startY = root[1];
            // The planted toe on the slope's plane.
            if (g.lastNodeID >= 0) {
                alignas(16) float toe[4] = {g.lastNodeGlobalPos[0], g.lastNodeGlobalPos[1],
                                            g.lastNodeGlobalPos[2], 1};
                const float d = std::fabs(toe[1] - motionPlaneHeight(g.lastPlane, toe));
                if (d > w.drift) w.drift = d;
            }
            if (w.frames == 19) {
                std::printf("chara_test: slope climb %.2f floor %.2f\n", double(w.startY - root[1]),
                            double(-motionPlaneHeight(g.lastPlane, root)));
                std::printf("chara_test: slope toe off the floor %.3f\n", double(w.drift));
            }
            break;
        case 2:
            if (!w.reported && (s.lastGeoStatus & MOTGEOSTAT_WALLHIT)) {
                std::printf("chara_test: wall hit at %.4f keep-away %.4f\n",
                            double(kWallFaceZ - g.rootPos[2]), double(g.keepAway * f->d.dobj->rts->scale[0]));
                w.reported = true;
            }
            break;
        case 3:
            if (!w.reported && (s.lastGeoStatus & MOTGEOSTAT_FALLDOWN)) {
                std::printf("chara_test: fall at %.1f mail %d\n", double(root[2]),
                            hasMail(f, IOS_OM_MAIL_FALLDOWN) ? 7 : 0);
                w.reported = true;
            }
            break;
        case 5:
            if (w.moving && !w.reported) {
                if (hasMail(f, IOS_OM_MAIL_FALLDOWN_AT_WALL)) {
                    std::printf("chara_test: hang fell at %.1f mail 24\n", double(root[2]));
                    w.reported = true;
                    // Without act code to take the fall, the figure stands again.
                    ForTest_ForceShiftMotion(f, MOT_DEMO_STAND);
                } else {
                    // Along the ledge face toward its end.
                    root[2] += 8.0f;
                    SetRootPosition(f, root);
                    AObj& a = f->d.dobj->animation;
                    a.geoInfo.lastRootPos[2] += 8.0f;
                }
            }
            break;
        case 6:
            if (w.reported) break;
            if (root[0] > kShelfEdgeX) {
                // Pushed over the edge beside him: what the cliff test of the pass found.
                if (s.findPureCliff)
                    std::printf("chara_test: edge crossed sideways cliff 1 distance %.1f\n",
                                double(s.distanceFromCliff));
                else
                    std::printf("chara_test: edge crossed sideways cliff 0\n");
                w.reported = true;
                if (boyGObj == f) boyGObj = nullptr;
                ForTest_ForceShiftMotion(f, MOT_DEMO_STAND);
            } else {
                // Facing along the shelf, pushed 25 toward its edge between two passes.
                root[0] += 25.0f;
                SetRootPosition(f, root);
            }
            break;
        default: break;
    }
    // The figure has no act code to read its mails: they are emptied here once a frame.
    f->mq.current_count = 0;
}

// The stream's second actor, made at the stream step.
void placeSecond() {
    charaTestSecond = placeFigure(kSecondLabel, 80.0f, -60.0f, 0.0f);
}

// The rope's pin and the rope anchor slide 5 a frame along x for 20 frames.
constexpr int kSlideFrames = 20;
constexpr float kSlideStep = 5.0f;
struct Slide {
    int left;
    GObj* rope;   // the rope whose pin slides
    GObj* anchor; // the anchor whose root matrix slides
    float pin[4];
};

void startSlide(Slide& s, int request) {
    s = Slide{};
    if (request == ACT_ROPE_SLIDE) {
        s.rope = isysGObjSearchFromObjKindID_begin(OBJKIND_ROPE);
        if (s.rope) GetRopeNodePosition(s.rope, 0, s.pin);
    } else {
        s.anchor = isysGObjSearchFromObjKindID_begin(OBJKIND_ROPEFIX);
        if (s.anchor && (!s.anchor->d.dobj || !s.anchor->d.dobj->matrix)) s.anchor = nullptr;
    }
    if (s.rope || s.anchor) s.left = kSlideFrames;
}

void slideStep(Slide& s) {
    if (s.left <= 0) return;
    s.left--;
    if (s.rope) {
        s.pin[0] += kSlideStep;
        SetRopeFixPoint(s.rope, s.pin, 0);
    }
    if (s.anchor) s.anchor->d.dobj->matrix[0][3][0] += kSlideStep;
}

// The chain holder: a third figure beside the chain playing the swing start, holding node 3.
GObj* chainHolder;

void chainStep(const Step& s) {
    GObj* chain = isysGObjSearchFromObjKindID_begin(OBJKIND_CHAIN);
    if (!chain || !chain->d.dobj || !chain->d.dobj->extGeo) {
        std::printf("chara_test: no chain\n");
        return;
    }
    if (s.request == ACT_RELEASE_CHAIN) {
        if (chainHolder) ReleaseChain(chain, chainHolder);
        return;
    }
    const ChainExtGeo* c = static_cast<const ChainExtGeo*>(chain->d.dobj->extGeo);
    if (!chainHolder) chainHolder = placeFigure(kHolderLabel, c->root[0], -60.0f, c->root[2] + 40.0f);
    if (!chainHolder) return;
    ForTest_ForceShiftMotion(chainHolder, s.motion);
    HoldChain(chain, chainHolder, c->node[c->n_node > 3 ? 3 : c->n_node - 1].pos);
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

void groundStep(const Step& s, Ground& w) {
    GObj* f = charaTestFigure;
    AObj& a = f->d.dobj->animation;
    if (s.request == ACT_GROUND || s.request == ACT_BOY_EDGE) {
        ClearStreamMotionEntry(f);
        ForTest_ForceShiftMotion(f, s.motion);
        // The boy's edge is the shelf's top.
        const float at[4] = {s.x, s.request == ACT_BOY_EDGE ? kShelfTop - 60.0f : -60.0f, s.z, 1.0f};
        SetDirectRootPosition(f, at);
        const float rad = s.heading * 3.14159265f / 180.0f;
        const float dir[4] = {std::sin(rad), 0.0f, std::cos(rad), 0.0f};
        SetMotionDirection(f, dir);
        a.geoInfo.gravityFallEnable = s.gravity;
        a.geoInfo.lastNodeID = -1;
        w = Ground{w.step + 1, 0, -1, {0, 0}, 0, 0, 0, false, false};
        if (s.request == ACT_BOY_EDGE) {
            // The room has no boy: the figure stands in for him while the push lasts.
            if (!boyGObj) boyGObj = f;
            w.step = 6;
        }
    } else if (s.request == ACT_HANG) {
        // The hang holds the wall the walk found ahead.
        ForTest_ForceShiftMotion(f, s.motion);
        std::printf("chara_test: hang on wall %d\n", a.geoInfo.currentColInfo.wall.col ? 1 : 0);
        w = Ground{5, 0, -1, {0, 0}, 0, 0, 0, false, false};
    } else {
        w.moving = true;
    }
}

// Returns the frames the step waited.
int startStep(const Step& s, int& pending, Flight& flight, Ground& ground, Slide& slide) {
    std::printf("chara_test: %s\n", s.name);
    switch (s.request) {
        case ACT_GROUND:
        case ACT_BOY_EDGE:
        case ACT_HANG:
        case ACT_HANG_MOVE: groundStep(s, ground); break;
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
        case ACT_VIEWS_ON: debug_skel_flag = debug_actnode_flag = 1; break;
        case ACT_TURN_WALK:
            placeTurner();
            turnFramesLeft = kTurnFrames;
            if (charaTestTurner) SetMotionRequest(charaTestTurner, MOTORI_TO_WALK, nullptr);
            break;
        case ACT_TURN_STAND:
            if (charaTestTurner) SetMotionRequest(charaTestTurner, MOTORI_TO_STAND, nullptr);
            break;
        case ACT_VIEWS_OFF: debug_skel_flag = debug_actnode_flag = 0; break;
        case ACT_ROPE_SLIDE:
        case ACT_ANCHOR_SLIDE: startSlide(slide, s.request); break;
        case ACT_HOLD_CHAIN:
        case ACT_RELEASE_CHAIN: chainStep(s); break;
        case ACT_SKIRT: putOnSkirt(); break;
        case ACT_SKIRT_TURN:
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
    Ground ground{-1, 0, -1, {0, 0}, 0, 0, 0, false, false};
    Slide slide{};
    auto wait = [&] {
        // A request waits until its row lets it through.
        if (pending >= 0 && SetMotionRequest(charaTestFigure, pending, nullptr)->shiftMotionOrient > 0)
            pending = -1;
        iosThreadSleep(); // the object manager wakes it once a frame
        lowerFlight(flight);
        turnFigure();
        watchGround(ground);
        slideStep(slide);
        turnSkirted();
    };
    for (const Step& s : kSteps) {
        for (; frame < s.frame; frame++) wait();
        frame += startStep(s, pending, flight, ground, slide);
    }
    for (;;) wait();
}

// A model of the room as an object of `kind` at the origin, active.
void placeAtOrigin(int kind, int model, int label, const char* what) {
    if (!charTable[model].polygon) {
        std::printf("chara_test: no %s model\n", what);
        return;
    }
    const ObjKindData& k = objKindData[size_t(kind)];
    GObj* gop = CreateGObj(&k, kind, label, 0, 0);
    if (!gop) return;
    SObjSimpleSetting geo = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 0};
    gop->d.dobj = CSVSYSTEM_InitDObj(model, &geo);
    if (k.geoInitFunc) k.geoInitFunc(gop, &geo);
    gop->active = 1;
}

// The floor: the room model as a simple object; the water pit: a pool (no surface grid) whose
// still water lies at the floor's height.
void placeFloor() {
    placeAtOrigin(OBJKIND_SOBJ, MODEL_CHARA_FLOOR, kFloorLabel, "floor");
    placeAtOrigin(OBJKIND_POOL, MODEL_CHARA_POOL, kPoolLabel, "pool");
}

} // namespace

void charaTestPlace() {
    chainHolder = nullptr;
    charaTestSkirt = nullptr;
    charaTestTurning = false;
    placeFloor();
    placeSkelTest();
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
