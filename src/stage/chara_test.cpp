// The character test room (sample-disc content): its floor (the room model at the origin), its
// figure, a demo-motion puppet drawn as a box per node, placed at the
// origin facing +z with its root 60 above the floor, and the room script, a thread that
// activates the figure and then walks a table of steps by game frame: motion requests, a motion
// played at its own root, and two flights lowered onto the floor and the water pit until the
// motion reports the landing, then a streamed motion of two figures, stopped and resumed once;
// the room's rope has its pin slid 100 along x, the rope anchor slides 100 along x so that the
// chain under it swings, and a third figure holds the chain in its swing start, then lets go.
// Steps are only ever appended.
#include "src/stage/chara_test.hpp"

#include "qr_ids.hpp"
#include "src/camera/camera.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/isys/isys_om.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_stream.hpp"
#include "src/object/hang_chain.hpp"
#include "src/object/rope.hpp"
#include "src/object/pool.hpp"
#include "src/render/dobj.hpp"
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
constexpr int kHolderLabel = 3;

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
    ACT_ROPE_SLIDE = -8,
    ACT_ANCHOR_SLIDE = -9,
    ACT_HOLD_CHAIN = -10,
    ACT_RELEASE_CHAIN = -11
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
    {700, "rope pin", ACT_ROPE_SLIDE, 0},
    {730, "rope anchor", ACT_ANCHOR_SLIDE, 0},
    {760, "hold chain", ACT_HOLD_CHAIN, MOT_BOY_CHAIN_SWINGSTART},
    {819, "release chain", ACT_RELEASE_CHAIN, 0},
};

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

// Returns the frames the step waited.
int startStep(const Step& s, int& pending, Flight& flight, Slide& slide) {
    std::printf("chara_test: %s\n", s.name);
    switch (s.request) {
        case ACT_ACTIVATE: charaTestFigure->active = 1; break;
        case ACT_FORCE: ForTest_ForceShiftMotion(charaTestFigure, s.motion); break;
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
        case ACT_ROPE_SLIDE:
        case ACT_ANCHOR_SLIDE: startSlide(slide, s.request); break;
        case ACT_HOLD_CHAIN:
        case ACT_RELEASE_CHAIN: chainStep(s); break;
        default:
            pending =
                SetMotionRequest(charaTestFigure, s.request, nullptr)->shiftMotionOrient > 0 ? -1 : s.request;
    }
    return 0;
}

void charaTestScript(GObj*) {
    int frame = 0, pending = -1;
    Flight flight{};
    Slide slide{};
    auto wait = [&] {
        // A request waits until its row lets it through.
        if (pending >= 0 && SetMotionRequest(charaTestFigure, pending, nullptr)->shiftMotionOrient > 0)
            pending = -1;
        iosThreadSleep(); // the object manager wakes it once a frame
        lowerFlight(flight);
        slideStep(slide);
    };
    for (const Step& s : kSteps) {
        for (; frame < s.frame; frame++) wait();
        frame += startStep(s, pending, flight, slide);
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
    chainHolder = nullptr;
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
