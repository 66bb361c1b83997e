// Stage-animation rows: the sample stages' animations (the title's looping scene, the first
// play stage's camera path and lightning, the camera test room's path), the models their objects are made of,
// and the object-action rows the layout names them by. Every other row is the "NULL" marker (animation
// table), no model (scene-object table) or no animation (object-action table).
#include "src/render/stage_anim_table.hpp"

#include "qr_ids.hpp"

#include <cstddef>
#include <iterator>

namespace {

constexpr StageAnimationData anim(const char* name, int32_t first, int32_t end, int32_t group, int32_t camera,
                                  int32_t loop, int32_t id) {
    StageAnimationData r{};
    for (int i = 0; name[i] && i < 63; i++) r.AnimationFileName[i] = name[i];
    r.usefile[0] = first;
    r.usefile[1] = end;
    r.groupNo = group;
    r.camera_path = camera;
    r.loop_anim = loop;
    r.AnimationFileID = id;
    return r;
}

// The sacrifice hall's props by number.
constexpr int st13bHallAnims[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                  26, 27, 28, 29, 30, 31, 32, 33, 35, 36};

// "stage/<stage>_<id>.bga", the member name of a script stage's animation.
struct AnimName {
    char s[40]{};
    constexpr const char* data() const { return s; }
};
constexpr AnimName st13Name(const char* stage, int id) {
    AnimName n;
    int k = 0;
    for (const char* p = "stage/"; *p; p++) n.s[k++] = *p;
    for (const char* p = stage; *p; p++) n.s[k++] = *p;
    n.s[k++] = '_';
    char d[8]{};
    int m = 0;
    for (int v = id; v > 0 || m == 0; v /= 10) d[m++] = char('0' + v % 10);
    while (m) n.s[k++] = d[--m];
    for (const char* p = ".bga"; *p; p++) n.s[k++] = *p;
    return n;
}

constexpr std::array<StageAnimationData, kStageAnimRows> buildAnims() {
    std::array<StageAnimationData, kStageAnimRows> t{};
    for (StageAnimationData& r : t) r = anim("NULL", 0, 0, -1, 0, 0, -1);
    // The title's scene: the cube and the shape strip (scene-object rows 0 and 1).
    t[kStageAnimTitle] = anim("stage/e3_title.bga", 0, 2, 0, 0, 1, kAnimIdTitle);
    t[kStageAnimSt13bCamera] = anim("stage/e3_st13b.cam", 0, 0, 1, 1, 1, kAnimIdSt13bCamera);
    t[kStageAnimSt13bLightning] = anim("stage/e3_st13b.bga", 2, 2, 2, 0, 1, kAnimIdSt13bLightning);
    // The camera test room's path, played once when its script starts it.
    t[kStageAnimCamRoomPath] = anim("stage/cam_rotate.cam", 0, 0, 3, 1, 0, kAnimIdCamRoomPath);
    // The actor test room's scene animation, played once by its script.
    t[kStageAnimScriptRoom] = anim("stage/script_room.bga", 0, 0, 9, 0, 0, kAnimIdScriptRoom);
    // The lightning room's bolts, looping.
    t[kStageAnimLightningRoom] = anim("stage/lightning.bga", 2, 2, 11, 0, 1, kAnimIdLightningRoom);
    // The box room's blast and break, played once by the items.
    t[kStageAnimBoxBlast] = anim("stage/box_blast.bga", 0, 0, 13, 0, 0, kAnimIdBoxBlast);
    t[kStageAnimBoxBreak] = anim("stage/box_break.bga", 0, 0, 14, 0, 0, kAnimIdBoxBreak);
    t[kStageAnimBoxFloorBreak] = anim("stage/box_floor_break.bga", 0, 0, 15, 0, 0, kAnimIdBoxFloorBreak);
    // The pools' splashes, played by the pool.
    t[kStageAnimPoolSplashS] = anim("stage/pool_splash_s.bga", 0, 0, 16, 0, 0, kAnimIdPoolSplashS);
    t[kStageAnimPoolSplashL] = anim("stage/pool_splash_l.bga", 0, 0, 17, 0, 0, kAnimIdPoolSplashL);
    // The shadow hole's animations, played by the generator.
    t[kStageAnimGeneAppear] = anim("stage/gene_appear.bga", 0, 0, 18, 0, 0, 400);
    t[kStageAnimGeneLoop] = anim("stage/gene_loop.bga", 0, 0, 19, 0, 0, 401);
    t[kStageAnimGeneDisappear] = anim("stage/gene_disappear.bga", 0, 0, 20, 0, 0, 402);
    t[kStageAnimGeneCall] = anim("stage/gene_call.bga", 0, 0, 21, 0, 0, 399);
    t[kStageAnimGeneGameOver] = anim("stage/gene_gameover.bga", 0, 0, 22, 0, 0, BGA_GAMEOVER_GENERATOR);
    // The actor test room's idol, played once by the gate.
    t[kStageAnimTestIdol] = anim("stage/test_idol.bga", 0, 0, 23, 0, 0, kAnimIdTestIdol);
    // The capsules' lights, played by the boss-wave controller.
    t[kStageAnimCapsuleOn] = anim("stage/capsule_on.bga", 0, 0, 24, 0, 0, BGA_CAPSULE_LIGHT_ON);
    t[kStageAnimCapsuleLoop] = anim("stage/capsule_loop.bga", 0, 0, 25, 0, 0, BGA_CAPSULE_LIGHT_LOOP);
    // The demonstration road's scripts, played or posed by them.
    t[kStageAnimSt13cGate] = anim("stage/e3_st13c_gate.bga", 0, 0, 26, 0, 0, ANIM_ST13C_GATE);
    t[kStageAnimSt09aBridge] = anim("stage/e3_st09a_bridge.bga", 0, 0, 27, 0, 0, ANIM_ST09A_BRIDGE);
    t[kStageAnimSt05bBallA] = anim("stage/e3_st04a_ball_a.bga", 0, 0, 28, 0, 0, ANIM_ST05B_BALL_A);
    t[kStageAnimSt05bBallB] = anim("stage/e3_st04a_ball_b.bga", 0, 0, 29, 0, 0, ANIM_ST05B_BALL_B);
    t[kStageAnimSt09aElv] = anim("stage/tolv_elv.bga", 0, 0, 30, 0, 0, ANIM_ST09A_ELV);
    t[kStageAnimSt09aSekizo] = anim("stage/tolv_sekizo.bga", 0, 0, 31, 0, 0, ANIM_ST09A_SEKIZO);
    t[kStageAnimSt09aIntro] = anim("stage/tolv_intro.bga", 0, 0, 32, 0, 0, ANIM_ST09A_INTRO);
    // The shadow hall's idol, chain, ambush and floor, each played once by its script.
    t[kStageAnimSt01bSekizo] = anim("stage/st01b_sekizo.bga", 0, 0, 143, 0, 0, 143);
    t[kStageAnimSt01bChain] = anim("stage/st01b_chain.bga", 0, 0, 145, 0, 0, 145);
    t[kStageAnimSt01bEne] = anim("stage/st01b_ene.bga", 0, 0, 146, 0, 0, 146);
    t[kStageAnimSt01bFloor] = anim("stage/st01b_floor.bga", 0, 0, 147, 0, 0, 147);
    // The lift gates' raise and lower.
    t[kStageAnimSt04dDoor1Up] = anim("stage/st04d_door1_up.bga", 0, 0, 200, 0, 0, 200);
    t[kStageAnimSt04dDoor1Down] = anim("stage/st04d_door1_down.bga", 0, 0, 201, 0, 0, 201);
    t[kStageAnimSt04dDoor2Up] = anim("stage/st04d_door2_up.bga", 0, 0, 202, 0, 0, 202);
    t[kStageAnimSt04dDoor2Down] = anim("stage/st04d_door2_down.bga", 0, 0, 203, 0, 0, 203);
    // The lift shaft's lift, its rides' companions and the idol; the sacrifice hall's props, its
    // opening's chain and its story's scenes (first edition), each played or posed by a script.
    if constexpr (!kLater) {
        for (int id = ANIM_ST13A_ELEV; id <= ANIM_ST13A_SEKIZO; id++)
            t[std::size_t(id)] = anim(st13Name("st13a", id).data(), 0, 0, id, 0, 0, id);
        for (int id : st13bHallAnims)
            t[std::size_t(kStageAnimSt13bHallRow + id)] =
                anim(st13Name("st13b", id).data(), 0, 0, kStageAnimSt13bHallRow + id, 0, 0, id);
        for (int id = kStageAnimSt13bOpFirst; id <= kStageAnimSt13bOpLast; id++)
            t[std::size_t(id)] = anim(st13Name("st13b", id).data(), 0, 0, id, 0, 0, id);
        for (int id = ANIM_ST13B_MEET; id <= ANIM_ST13B_AFTER2; id++)
            t[std::size_t(id)] = anim(st13Name("st13b", id).data(), 0, 0, id, 0, 0, id);
    }
    return t;
}

constexpr std::array<ObjTableScene, kObjTableSceneRows> buildScene() {
    std::array<ObjTableScene, kObjTableSceneRows> t{};
    for (ObjTableScene& r : t) r = {MODEL_NONE, 0};
    t[0] = {MODEL_FIXTURE_FIRST + 1, OBJKIND_BGA}; // fxcube
    t[1] = {MODEL_FIXTURE_FIRST + 4, OBJKIND_BGA}; // fxshape
    return t;
}

constexpr std::array<ObjAction, kObjActionRows> buildActions() {
    std::array<ObjAction, kObjActionRows> t{};
    for (ObjAction& r : t) r = {{kStageAnimNone, kStageAnimNone}, 0, 0, 0};
    t[kObjActionTitle].status_data[0] = kStageAnimTitle;
    t[kObjActionSt13b].status_data[0] = kStageAnimSt13bCamera;
    t[kObjActionSt13b].status_data[1] = kStageAnimSt13bLightning;
    t[kObjActionCamRoom].status_data[0] = kStageAnimCamRoomPath;
    t[kObjActionScriptRoom].status_data[0] = kStageAnimScriptRoom;
    t[kObjActionLightningRoom].status_data[0] = kStageAnimLightningRoom;
    t[kObjActionBoxRoom].status_data[0] = kStageAnimBoxBlast;
    t[kObjActionBoxRoom].status_data[1] = kStageAnimBoxBreak;
    t[kObjActionBoxFloorBreak].status_data[0] = kStageAnimBoxFloorBreak;
    t[kObjActionPoolSplash].status_data[0] = kStageAnimPoolSplashS;
    t[kObjActionPoolSplash].status_data[1] = kStageAnimPoolSplashL;
    t[kObjActionGeneratorA].status_data[0] = kStageAnimGeneAppear;
    t[kObjActionGeneratorA].status_data[1] = kStageAnimGeneLoop;
    t[kObjActionGeneratorB].status_data[0] = kStageAnimGeneDisappear;
    t[kObjActionGeneratorB].status_data[1] = kStageAnimGeneCall;
    t[kObjActionGeneratorGameOver].status_data[0] = kStageAnimGeneGameOver;
    t[kObjActionTestIdol].status_data[0] = kStageAnimTestIdol;
    t[kObjActionBossCapsule].status_data[0] = kStageAnimCapsuleOn;
    t[kObjActionBossCapsule].status_data[1] = kStageAnimCapsuleLoop;
    t[kObjActionSt13cGate].status_data[0] = kStageAnimSt13cGate;
    t[kObjActionSt09aBridge].status_data[0] = kStageAnimSt09aBridge;
    t[kObjActionSt05bBall].status_data[0] = kStageAnimSt05bBallA;
    t[kObjActionSt05bBall].status_data[1] = kStageAnimSt05bBallB;
    t[kObjActionSt09aElv].status_data[0] = kStageAnimSt09aElv;
    t[kObjActionSt09aElv].status_data[1] = kStageAnimSt09aSekizo;
    t[kObjActionSt09aIntro].status_data[0] = kStageAnimSt09aIntro;
    t[kObjActionSt01bSekizo].status_data[0] = kStageAnimSt01bSekizo;
    t[kObjActionSt01bFloor].status_data[0] = kStageAnimSt01bChain;
    t[kObjActionSt01bFloor].status_data[1] = kStageAnimSt01bFloor;
    t[kObjActionSt01bEne].status_data[0] = kStageAnimSt01bEne;
    t[kObjActionSt04dDoor1].status_data[0] = kStageAnimSt04dDoor1Up;
    t[kObjActionSt04dDoor1].status_data[1] = kStageAnimSt04dDoor1Down;
    t[kObjActionSt04dDoor2].status_data[0] = kStageAnimSt04dDoor2Up;
    t[kObjActionSt04dDoor2].status_data[1] = kStageAnimSt04dDoor2Down;
    if constexpr (!kLater) {
        t[kObjActionSt13aElev].status_data[0] = ANIM_ST13A_ELEV;
        t[kObjActionSt13aElev].status_data[1] = ANIM_ST13A_ELEV_UP;
        t[kObjActionSt13aElevDown].status_data[0] = ANIM_ST13A_ELEV_DOWN;
        t[kObjActionSt13aSekizo].status_data[0] = ANIM_ST13A_SEKIZO;
        for (int i = 0; i < kObjActionSt13bHallPairs; i++)
            for (int k = 0; k < 2; k++)
                if (2 * i + k < int(std::size(st13bHallAnims)))
                    t[std::size_t(kObjActionSt13bHall + i)].status_data[k] =
                        kStageAnimSt13bHallRow + st13bHallAnims[2 * i + k];
        for (int id = kStageAnimSt13bOpFirst; id <= kStageAnimSt13bOpLast; id++)
            t[std::size_t(kObjActionSt13bOp + (id - kStageAnimSt13bOpFirst) / 2)]
                .status_data[(id - kStageAnimSt13bOpFirst) % 2] = id;
        t[kObjActionSt13bMeet].status_data[0] = ANIM_ST13B_MEET;
        t[kObjActionSt13bMeet].status_data[1] = ANIM_ST13B_MEET2;
        t[kObjActionSt13bBoss].status_data[0] = ANIM_ST13B_BOSS;
        t[kObjActionSt13bAfter].status_data[0] = ANIM_ST13B_AFTER;
        t[kObjActionSt13bAfter].status_data[1] = ANIM_ST13B_AFTER2;
    }
    return t;
}

} // namespace

constinit const std::array<StageAnimationData, kStageAnimRows> stageTable = buildAnims();
constinit const std::array<ObjTableScene, kObjTableSceneRows> objTableScene = buildScene();
constinit const std::array<ObjAction, kObjActionRows> objAction = buildActions();
