// Object-kind rows. The kinds' callbacks belong to subsystems still to come; until a callback
// exists its cell is null and its name stands in the row's comment (before, geoInit, geo, ai,
// dl, actStart; restore).
#include "src/isys/objkind_table.hpp"

#include "qr_config.hpp"
#include "src/render/w4n.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/brain.hpp"
#include "src/debug/debug_tools_mcoltest.hpp"
#include "src/enemy/enemy.hpp"
#include "src/enemy/enemy_act.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/enemy/generator.hpp"
#include "src/enemy/worm.hpp"
#include "src/motion/motion_skeldisp.hpp"
#include "src/object/cage.hpp"
#include "src/object/box.hpp"
#include "src/object/hang_chain.hpp"
#include "src/object/item.hpp"
#include "src/object/rope.hpp"
#include "src/object/flag.hpp"
#include "src/object/gameover.hpp"
#include "src/object/storm.hpp"
#include "src/object/particle_layout.hpp"
#include "src/object/pool.hpp"
#include "src/object/object.hpp"
#include "src/object/rotobject.hpp"
#include "src/object/spider.hpp"
#include "src/object/switch.hpp"
#include "src/object/torch.hpp"
#include "src/object/tree.hpp"
#include "src/object/weapon.hpp"
#include "src/stage/brel_bird.hpp"
#include "src/stage/brel_boss.hpp"
#include "src/stage/csvsystem.hpp"
#include "src/stage/queen.hpp"

namespace {

constexpr ObjKindData K(const char* name, bool created, int32_t action = 0, float timer = -1.0f,
                        float decay = 0.0f, float add = 0.0f, int32_t level = 0) {
    ObjKindData k{};
    int i = 0;
    for (; name[i] && i < 31; i++) k.name[i] = name[i];
    k.action = action;
    k.brainTTimer = timer;
    k.brainTDownLevel = decay;
    k.brainTAddLevel = add;
    k.brainTLevel = level;
    k.gObjInitFlag = created ? GOBJINIT_TRUE : GOBJINIT_FALSE;
    return k;
}

constexpr bool Y = true, N = false;

// The parent-simple-object kind's geometry callbacks.
constexpr ObjKindData PS(ObjKindData k) {
    k.geoInitFunc = InitParentSimpleObjGeo;
    k.geoFunc = ParentSimpleObjGeo;
    return k;
}
// The interest object: its level fades in its geometry step.
constexpr ObjKindData KY(ObjKindData k) {
    k.geoFunc = LwsKyomiGeo;
    return k;
}
// A kind drawn by a display callback.
constexpr ObjKindData DL(ObjKindData k, GObjFunc dl) {
    k.dlFunc = dl;
    return k;
}
// The skeleton test's geometry callback.
constexpr ObjKindData ST(ObjKindData k) {
    k.geoFunc = SkelTestGeo;
    return k;
}
constexpr GObjFunc Z1 = w4n_DispZOQ1Default, ZM = w4n_DispZOQ1MultiDefault;

// The demo-motion puppet's geometry callbacks.
constexpr ObjKindData DM(ObjKindData k) {
    k.geoInitFunc = InitDemoMotionGeo;
    k.hotGeoInitFunc = HotInitDemoMotionGeo;
    k.geoFunc = DemoMotionGeo;
    return k;
}
// A kind with its own geometry and display callbacks.
constexpr ObjKindData GD(ObjKindData k, void* (*init)(GObj*, SObjSimpleSetting*), GObjFunc geo, GObjFunc dl) {
    k.geoInitFunc = init;
    k.geoFunc = geo;
    k.dlFunc = dl;
    return k;
}
// The enemy bodies' AI callback.
constexpr ObjKindData AI(ObjKindData k) {
    k.aiFunc = EnemyAI;
    return k;
}
// A kind with its creation callback alone.
constexpr ObjKindData GI(ObjKindData k, void* (*init)(GObj*, SObjSimpleSetting*)) {
    k.geoInitFunc = init;
    return k;
}
// The turn bar's save and restore callbacks.
constexpr ObjKindData SV(ObjKindData k) {
    k.memoryFunc = MemoryRotObject;
    k.geoRestoreFunc = RestoreRotObjectGeo;
    k.extGeoRestoreFunc = RestoreRotObjectExtGeo;
    return k;
}
// The box's save and restore callbacks.
constexpr ObjKindData BX(ObjKindData k) {
    k.memoryFunc = BoxMemoryFunc;
    k.geoRestoreFunc = BoxGeoRestore;
    k.extGeoRestoreFunc = BoxExtGeoRestore;
    return k;
}
// The act framework's before-function (characters) or the scripted objects' one.
constexpr ObjKindData BF(ObjKindData k) {
    k.beforeFunc = BeforeFunc;
    return k;
}
constexpr ObjKindData OB(ObjKindData k) {
    k.beforeFunc = ObjectBeforeFunc;
    return k;
}
// A kind with its own before-function.
constexpr ObjKindData QB(ObjKindData k, GObjFunc before) {
    k.beforeFunc = before;
    return k;
}
// A kind with its act start.
constexpr ObjKindData AS(ObjKindData k, GObjFunc start) {
    k.actStart = start;
    return k;
}
// The boy's callbacks.
constexpr ObjKindData BOYK(ObjKindData k) {
    k.geoInitFunc = InitBoyGeo;
    k.geoFunc = BoyGeo;
    k.dlFunc = BoyDL;
    k.actStart = actBoyStart;
    return k;
}
constexpr ObjKindData GIRLK(ObjKindData k) {
    k.geoInitFunc = InitGirlGeo;
    k.geoFunc = GirlGeo;
    k.dlFunc = GirlDL;
    return k;
}
constexpr ObjKindData GIRLA(ObjKindData k) {
    k = GIRLK(k);
    k.aiFunc = GirlAI;
    k.actStart = actGirlStart;
    return k;
}
// The spider creature's callbacks.
constexpr ObjKindData AP1K(ObjKindData k) {
    k.geoInitFunc = InitAP1;
    k.geoFunc = AP1Geo;
    k.dlFunc = AP1DL;
    k.actStart = actAP1Start;
    k.beforeFunc = AP1BeforeFunc;
    return k;
}
// An attack-check boundary's sphere: its callbacks and its before-function.
constexpr ObjKindData ACB(ObjKindData k) {
    k.geoInitFunc = InitAttackCheckBoundaryGeo;
    k.geoFunc = AttackCheckBoundaryGeo;
    k.dlFunc = AttackCheckBoundaryDL;
    k.actStart = actAttackCheckBoundaryStart;
    k.beforeFunc = AttackCheckBoundaryBeforeFunc;
    return k;
}
// The generator's callbacks.
constexpr ObjKindData GEN(ObjKindData k) {
    k.beforeFunc = generatorBeforeFunc;
    k.geoInitFunc = InitGeneratorGeo;
    k.geoFunc = GeneratorGeo;
    k.dlFunc = GeneratorDL;
    k.memoryFunc = MemoryGenerator;
    k.extGeoRestoreFunc = RestoreGeneratorExtGeo;
    k.geoRestoreFunc = RestoreGeneratorGeo;
    return k;
}
// The spider layout's callbacks.
constexpr ObjKindData SL(ObjKindData k) {
    k.geoInitFunc = InitSpiderLayoutGeo;
    k.geoFunc = SpiderLayoutGeo;
    k.memoryFunc = MemorySpiderLayout;
    k.extGeoRestoreFunc = RestoreSpiderLayoutExtGeo;
    k.geoRestoreFunc = RestoreSpiderLayoutGeo;
    return k;
}
// The enemy-control object's callbacks.
constexpr ObjKindData ECK(ObjKindData k) {
    k.geoInitFunc = InitEnemyCtrlGeo;
    k.beforeFunc = EnemyCtrlBeforeFunc;
    return k;
}
// The bird's callbacks (BirdAI is bound to nothing).
constexpr ObjKindData BRD(ObjKindData k) {
    k = AS(GD(k, InitBirdGeo, BirdGeo, BirdDL), actBirdStart);
    k.beforeFunc = birdBeforeFunc;
    return k;
}
// The boss-wave controller's callbacks.
constexpr ObjKindData BC(ObjKindData k) {
    k = AS(GD(k, InitBossCtrlGeo, BossCtrlGeo, BossCtrlDL), actBossCtrlStart);
    k.beforeFunc = bossCtrlBeforeFunc;
    return k;
}
constexpr int32_t act(int32_t first, int32_t later) {
    return kLater ? later : first;
}

// clang-format off
constexpr ObjKindData kFirst[] = {
    K("NULL", N),                                      //  0
    BOYK(BF(K("BOY", Y, 0, -1, 0, 0.005f, 1))),        //  1
    GIRLA(BF(K("GIRL", Y))),                           //  2 BeforeFunc InitGirlGeo GirlGeo GirlAI GirlDL actGirlStart
    GIRLK(K("GIRLDEMOCTRL", Y)),                       //  3 - InitGirlGeo GirlGeo - GirlDL
    AS(AI(BF(GD(K("ENEMY1", Y), InitEnemyGeo, EnemyGeo, EnemyDL))), actEnemyStart), //  4
    AI(ST(GD(K("ENEMY_TEST", Y), InitEnemyGeo, nullptr, DisplayEnemy))), //  5
    DL(DM(K("DEMOMOTCTRL", Y)), Z1),                      //  6 - InitDemoMotionGeo DemoMotionGeo - w4n_DispZOQ1Default; HotInitDemoMotionGeo
    OB(DL(K("SOBJ", Y), Z1)),                          //  7 ObjectBeforeFunc - - - w4n_DispZOQ1Default
    OB(DL(PS(K("PSOBJ", Y)), ParentSimpleObjDL)),      //  8 ObjectBeforeFunc - - - ParentSimpleObjDL
    GD(K("TREE", Y), InitMarvLeafGeo2, MarvLeafGeo2, MarvLeafDL2), //  9
    GD(K("TORCH", Y), InitTorchGeo, TorchGeo, TorchDL), // 10
    K("PARTICLE", Y),                                  // 11
    GD(K("PARTLAYOUT", Y), InitParticleLayoutGeo, ParticleLayoutGeo, ParticleLayoutDL), // 12
    GD(K("LIGHTBIT", Y), InitStormTestGeo, StormTestGeo, StormTestDL), // 13
    GD(K("WEAPON", Y), InitWeaponGeo, WeaponGeo, WeaponDL), // 14
    SL(K("SPIDER_LAYOUT", Y)),                         // 15
    OB(DL(K("SOFA", Y, 0, 8, 1, 0.01f, 2), Z1)),       // 16 ObjectBeforeFunc - - - w4n_DispZOQ1Default
    BX(GD(K("WOODBOX01", Y, 229, -1, 1, 0.01f, 3), InitBoxGeo, BoxGeo, BoxDL)), // 17
    SV(GD(K("ROTOBJECT", Y), InitRotObjectGeo, RotObjectGeo, RotObjectDL)), // 18
    GD(K("BARREL", Y, 230, -1, 1, 0.01f, 1), InitItemGeo, ItemGeo, ItemDL), // 19
    GD(K("ROPE", Y), InitRopeGeo, RopeGeo, RopeDL),    // 20
    GD(K("CHAIN", Y), InitChainGeo, ChainGeo, ChainDL), // 21
    GD(K("FLEVER", Y, 228, -1, 1, 0.01f, 1), InitFloorLeverGeo, FloorLeverGeo, FloorLeverDL), // 22
    GD(K("FLEVER_TRISTATE", Y, 228, -1, 1, 0.01f, 1), InitFloorLeverGeo, FloorLeverTriStateGeo, FloorLeverDL), // 23
    GD(K("WLEVER", Y, 0, -1, 1, 0.01f, 1), InitWallLeverGeo, WallLeverGeo, WallLeverDL), // 24
    GD(K("WLEVER2", Y, 0, -1, 1, 0.01f, 1), InitWallLeverGeo, WallLeverGeo, WallLeverDL), // 25
    K("NONE", Y),                                      // 26
    DL(K("SV", Y), w4n_DispShadowVolume),             // 27 - - - - w4n_DispShadowVolume
    OB(K("CAMERADUMMY", Y)),                           // 28 ObjectBeforeFunc
    K("DUMMY", N),                                     // 29
    AS(OB(K("BGA", Y)), actDummy),                     // 30 ObjectBeforeFunc - - - - actDummy
    GD(K("SEFFECT", Y), InitStaticBlur, StaticBlur, StaticBlurDL), // 31
    BRD(K("BIRD", Y, 0, 60, 2, 0.02f, 3)),             // 32 birdBeforeFunc InitBirdGeo BirdGeo - BirdDL actBirdStart
    GEN(K("GENERATOR", Y)),                            // 33
    GD(K("CANDLE", Y), InitCandleGeo, CandleGeo, CandleDL), // 34
    OB(DL(K("MOBJ", Y), ZM)),                          // 35 ObjectBeforeFunc - - - w4n_DispZOQ1MultiDefault
    OB(GI(DL(K("DEMO_QSWORD", Y), ZM), InitDemoQueensSword)), // 36 ObjectBeforeFunc InitDemoQueensSword - - w4n_DispZOQ1MultiDefault
    OB(GD(K("CHANDELIER", Y), InitChandelierGeo, ChandelierGeo, ChandelierDL)), // 37 ObjectBeforeFunc
    GD(K("WORM", Y), InitWormGeo, WormGeo, WormDL),    // 38
    GD(K("POOL", Y), InitPoolGeo, PoolGeo, PoolDL),    // 39
    GD(K("DARKVOLUME", Y), InitDarkVolumeGeo, DarkVolumeGeo, DarkVolumeDL), // 40
    GD(K("MCOLTEST", Y), InitMoveColTestGeo, MoveColTestGeo, MoveColTestDL), // 41
    OB(GD(K("ROPEFIX", Y), InitRopeFixGeo, RopeFixGeo, RopeFixDL)), // 42 ObjectBeforeFunc
    GD(K("CAGE", Y), InitCageGeo, CageGeo, CageDL),    // 43
    K("DYNAMICMOTIONDATA", N),                         // 44
    GD(K("FLAG", Y), InitFlagGeo, FlagGeo, FlagDL),   // 45 - InitFlagGeo FlagGeo - FlagDL
    AS(QB(GD(K("QUEEN", Y), InitQueenGeo, QueenGeo, QueenDL), queenBeforeFunc), actQueenStart), // 46
    GD(K("QUEENDEMOCTRL", Y), InitQueenGeo, QueenGeo, QueenDL), // 47
    GIRLA(BF(K("DEVIL_GIRL", Y))),                     // 48 BeforeFunc InitGirlGeo GirlGeo GirlAI GirlDL actGirlStart
    OB(DL(ST(K("SKELTEST", Y)), SkelTest)),            // 49 ObjectBeforeFunc - SkelTestGeo - SkelTest
    OB(GD(K("CAGEFIX", Y), InitCageFixGeo, CageFixGeo, CageFixDL)), // 50 ObjectBeforeFunc
    GD(K("CLOTHTEST", Y), InitClothTestGeo, ClothTestGeo, ClothTestDL), // 51 - InitClothTestGeo ClothTestGeo - ClothTestDL
    QB(GD(K("QUEEN_BALL", Y), InitQueenBallGeo, QueenBallGeo, QueenBallDL), queenBallBeforeFunc), // 52
    QB(GD(K("QUEEN_BARRIER", Y), InitQueenBarrierGeo, QueenBarrierGeo, QueenBarrierDL), queenBarrierBeforeFunc), // 53
    K("STAGESETTING", N),                              // 54
    GD(K("GIRLFORCEFIELD", Y), InitGirlForceFieldGeo, GirlForceFieldGeo, GirlForceFieldDL), // 55
    OB(DL(K("INTEREST1", Y, 0, -1, 0, 0.01f, 1), Z1)), // 56 ObjectBeforeFunc - - - w4n_DispZOQ1Default
    OB(DL(K("INTEREST3", Y, 0, -1, 0, 3, 3), Z1)),     // 57 ObjectBeforeFunc - - - w4n_DispZOQ1Default
    OB(DL(K("INTEREST10", Y, 0, -1, 0, 5, 10), Z1)),   // 58 ObjectBeforeFunc - - - w4n_DispZOQ1Default
    KY(K("KYOMI", Y, 0, -1, 0, 0, 10)),                // 59
    AP1K(K("AP1", Y, 0, -1, 0, 0, 10)),                // 60 AP1BeforeFunc InitAP1 AP1Geo - AP1DL actAP1Start
    ACB(K("ATTACKCHECKBOUNDARY", Y, 0, -1, 0, 0, 10)), // 61
    AS(GD(K("ATTACKCHECKBOUNDARYMANAGER", Y, 0, -1, 0, 0, 10), InitAttackCheckBoundaryManagerGeo,
          AttackCheckBoundaryManagerGeo, AttackCheckBoundaryManagerDL), actAttackCheckBoundaryStart), // 62
    BC(K("BOSS_CTRL", Y)),                             // 63
    K("temp", Y),                                      // 64
    ECK(K("ENEMY_CONTROL", Y)),                        // 65
};
// clang-format on
static_assert(sizeof kFirst / sizeof kFirst[0] == 66);

// The later edition: PUDDLE before DARKVOLUME, INTEREST20 after INTEREST10, FLY_INFO and
// WINDMILL_FAN at the end; new object actions of the box, barrel and floor levers.
constexpr std::array<ObjKindData, kObjKindRows> build() {
    std::array<ObjKindData, kObjKindRows> t{};
    int n = 0;
    for (int i = 0; i < 66; i++) {
        if (kLater && i == 40) t[n++] = K("PUDDLE", Y); // InitPuddleGeo PuddleGeo PuddleDL
        if (n < kObjKindRows) t[n++] = kFirst[i];
        if (kLater && i == 58)
            t[n++] = OB(DL(K("INTEREST20", Y, 0, -1, 0, 20, 20), Z1)); // ObjectBeforeFunc w4n_DispZOQ1Default
    }
    if constexpr (kLater) {
        t[n++] = K("FLY_INFO", Y);     // InitFlyInfoGeo FlyInfoDL
        t[n++] = K("WINDMILL_FAN", Y); // InitWindmillFanGeo WindmillFanGeo WindmillFanDL
        t[17].action = act(229, 274);
        t[19].action = act(230, 275);
        t[22].action = t[23].action = act(228, 273);
        t[59].brainTAddLevel = 10; // INTEREST10
    }
    if (n != kObjKindRows) throw "kind table: wrong row count";
    return t;
}

} // namespace

constinit const std::array<ObjKindData, kObjKindRows> objKindData = build();
