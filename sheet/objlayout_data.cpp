// Object layout rows. Rows the game text gives keep their numbers: the common rows 2 to 5, the
// script rows of the demonstration chain (their act where one exists, else null) and the
// time-limit pair. The sample scenes' rows fill the title's block (its room of floor and walls,
// the lit cube, the skinned strip) and the first play stage's block (a second room with a pane,
// a reflective box and the volume model). Every other row places nothing (kind NULL) and holds the
// table's typical values: priority 7, link number -1, mother -1, revive count 31, no model.
#include "src/isys/objlayout_table.hpp"

#include "qr_config.hpp"
#include "src/object/flag.hpp"
#include "src/render/stage_anim_table.hpp"
#include "src/stage/boss_room.hpp"
#include "src/stage/box_room.hpp"
#include "src/stage/lever_room.hpp"
#include "src/stage/cam_test_room.hpp"
#include "src/stage/fire_room.hpp"
#include "src/stage/particle_room.hpp"
#include "src/stage/e3_chain.hpp"
#include "src/stage/e3_road.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_test_room.hpp"
#include "src/stage/lightning_room.hpp"
#include "src/stage/sky_room.hpp"
#include "src/stage/spider_room.hpp"
#include "src/stage/stage_scripts.hpp"
#include "src/stage/st01b.hpp"
#include "src/stage/st04a.hpp"
#include "src/stage/st04b.hpp"
#include "src/stage/st04c.hpp"
#include "src/stage/st04d.hpp"
#include "src/stage/st00a.hpp"
#include "src/stage/st02a.hpp"
#include "src/stage/st03t.hpp"
#include "src/stage/st04e.hpp"
#include "src/stage/st04l.hpp"
#include "src/stage/st04r.hpp"
#include "src/stage/st05b.hpp"
#include "src/stage/st17a.hpp"
#include "src/stage/st18a.hpp"
#include "src/stage/st19a.hpp"
#include "src/stage/st99a.hpp"
#include "src/stage/st20a.hpp"
#include "src/stage/st22a.hpp"
#include "src/stage/st25a.hpp"
#include "src/stage/st47a.hpp"
#include "src/stage/way_room.hpp"
#include "src/stage/end_demo.hpp"
#include "src/stage/op_demo.hpp"
#include "src/stage/st06a.hpp"
#include "src/stage/st07a.hpp"
#include "src/stage/st08a.hpp"
#include "src/stage/st10l.hpp"
#include "src/stage/st10r.hpp"

#include <cstddef>
#include <iterator>
#include <tuple>
#include <utility>

namespace {

constexpr ObjLayout blank() {
    ObjLayout r{};
    r.scl[0] = r.scl[1] = r.scl[2] = 1.0f;
    r.model_id = MODEL_NONE;
    r.obj_kind = 0;
    r.link_number = -1;
    r.revive_count = 31;
    r.mother = -1;
    r.priority = 7;
    r.revive_count_buf = -1;
    return r;
}

// A row of a kind at a placement (pos as stored: negated), rotation in degrees.
constexpr ObjLayout row(int kind, int model, float px, float py, float pz, float rx = 0, float ry = 0,
                        float rz = 0) {
    ObjLayout r = blank();
    r.obj_kind = uint8_t(kind);
    r.model_id = model;
    r.pos[0] = px, r.pos[1] = py, r.pos[2] = pz;
    r.rot[0] = rx, r.rot[1] = ry, r.rot[2] = rz;
    return r;
}

constexpr ObjLayout scaled(ObjLayout r, float sx, float sy, float sz) {
    r.scl[0] = sx, r.scl[1] = sy, r.scl[2] = sz;
    return r;
}

constexpr ObjLayout script(GObjFunc act) {
    ObjLayout r = row(OBJKIND_BGA, MODEL_NONE, 0, 0, 0);
    r.actStart = act;
    return r;
}

// A script on an invisible marker at a placement (stored negated).
constexpr ObjLayout watcher(GObjFunc act, float px = 0, float py = 0, float pz = 0) {
    ObjLayout r = row(OBJKIND_CAMERADUMMY, MODEL_NONE, px, py, pz);
    r.actStart = act;
    return r;
}

constexpr ObjLayout accessory(ObjLayout r, int id) {
    r.accessary_id = id;
    return r;
}

constexpr ObjLayout common(ObjLayout r, int value) {
    r.commonIntValue = value;
    return r;
}

constexpr ObjLayout lit(ObjLayout r) {
    r.objLightNo = 1;
    return r;
}

constexpr ObjLayout child(ObjLayout r, int parent) {
    r.parentID = uint16_t(parent);
    return r;
}

// Stored positions are negated: a row at (x, y, z) places its object at (-x, -y, -z). The room's
// floor model carries two walls below its plane (world y points down); half a turn about x puts
// them above it, at the far side and the left. The third wall is the quad stood up on the right.
constexpr int SOBJ = OBJKIND_SOBJ;

// The story hall's free rows that name the hall's props (two a row).
constexpr int kSt13bHallRows[] = {2152, 2153, 2154, 2155, 2156, 2162, 2163, 2164, 2172, 2173};

constexpr std::array<ObjLayout, kObjLayoutRows> build() {
    std::array<ObjLayout, kObjLayoutRows> t{};
    for (ObjLayout& r : t) r = blank();
    // The objects of every stage.
    // The way editor's cursor, in every stage.
    t[LAYOUT_WAY_CURSOR] = row(OBJKIND_NONE, MODEL_NONE, 0, 0, 0);
    t[3] = row(OBJKIND_NONE, MODEL_NONE, 0, 0, 0);
    t[3].actStart = scpDeamon;
    t[4] = row(OBJKIND_DUMMY, MODEL_NONE, 0, 0, 0);
    t[5] = row(OBJKIND_ENEMY_CONTROL, MODEL_NONE, 0, 0, 0);
    // The stage animations' interest objects are entered into the girl's attention as this row.
    t[LAYOUT_KYOMI].brainSet = 1;
    // The time-limit pair: a generator and the enemy it calls out.
    t[LAYOUT_TIMELIMIT_GENERATOR] = row(OBJKIND_GENERATOR, MODEL_NONE, 0, 0, 0);
    t[LAYOUT_TIMELIMIT_ENEMY] = child(row(OBJKIND_ENEMY1, MODEL_NONE, 0, 0, 0), LAYOUT_TIMELIMIT_GENERATOR);
    // The demonstration chain's script rows.
    t[LAYOUT_E3_TITLE] = script(actE3Title);
    t[LAYOUT_E3_WARNING] = script(actE3Warning);
    t[LAYOUT_E3_INST1] = script(actE3Inst1);
    t[LAYOUT_E3_CAPSULE] = script(actE3Capsule);
    t[LAYOUT_E3_DOOR] = script(actE3Door);
    t[2827] = t[2828] = script(nullptr);
    t[2911] = script(nullptr);
    t[2951] = script(nullptr);
    for (int r : {2988, 2990, 2992}) t[std::size_t(r)] = script(nullptr);
    // The chain's later stages (first edition): the jail's generators, cage fall (at the cage),
    // cage ready and introduction; the shadow hall's generators and ambush; the windmill idol
    // (between the characters' places); the gate (its centre).
    if constexpr (!kLater) {
        const auto gene = [](GObjFunc act, float x, float y, float z) {
            ObjLayout r = row(OBJKIND_GENERATOR, MODEL_NONE, -x, -y, -z);
            r.actStart = act;
            return r;
        };
        t[2825] = gene(actE3St13cGene1, 300, 100, 300);
        t[2826] = gene(actE3St13cGene2, -300, 100, 300);
        t[2829] = watcher(actE3CageFall, 30, 100, 1);
        t[2830] = script(actE3CageFallReady);
        t[2876] = script(actE3St13cIntro);
        t[2921] = gene(actE3St01bGene1, -215, 995, 180);
        t[2922] = gene(actE3St01bGene2, -220, 995, 192);
        t[2923] = gene(actE3St01bGene3, 200, 995, 180);
        t[2924] = script(actE3St01bEne);
        t[2949] = watcher(actE3St09aSekizo, 1370, 100, -1515);
        t[2986] = watcher(actE3Gate);
    }
    for (int b : {LAYOUT_ST13D_EXIT, LAYOUT_E3_ST13D_EXIT}) {
        t[std::size_t(b)] = watcher(actSt13dExit);
        t[std::size_t(b + 1)] = watcher(actSt13dExitL);
        t[std::size_t(b + 2)] = watcher(actSt13dExitR);
    }
    // The first edition's windmill, cage-room idol and ball-view entries (the later edition's
    // forms are its own stages').
    if constexpr (!kLater) {
        t[LAYOUT_ST13C_SEKIZO] = watcher(actSt13cSekizo);
        t[LAYOUT_ST13C_SEKIZO + 1] = watcher(actSt13cSekizoJimaku);
        t[LAYOUT_E3_ST13C_SEKIZO] = watcher(actSt13cSekizo, 300, 100, 150);
        t[LAYOUT_E3_ST13C_SEKIZO].objact = kObjActionSt13cGate;
        t[LAYOUT_E3_ST13C_SEKIZO + 1] = watcher(actSt13cSekizoJimaku, 300, 100, 150);
        t[LAYOUT_ST09A_SEKIZO] = watcher(actSt09aSekizo);
        t[LAYOUT_ST09A_BRG] = script(actSt09aBrg);
        t[LAYOUT_E3_ST09A_BRG] = script(actSt09aBrg);
        t[LAYOUT_E3_ST09A_BRG].objact = kObjActionSt09aBridge;
        for (int r : {LAYOUT_ST05B_BALL, LAYOUT_ST04B_BALL, LAYOUT_ST04A_BALL, LAYOUT_E3_ST04A_BALL})
            t[std::size_t(r)] = script(actSt05bBallXL);
        t[LAYOUT_E3_ST04A_BALL].objact = kObjActionSt05bBall;
        t[LAYOUT_TOLV_ELV] = script(actSt09aElv);
        t[LAYOUT_TOLV_ELV].objact = kObjActionSt09aElv;
        t[LAYOUT_TOLV_SEKIZO] = watcher(actSt09aSekizo);
        t[LAYOUT_TOLV_INTRO] = script(actSt09aIntro);
        t[LAYOUT_TOLV_INTRO].objact = kObjActionSt09aIntro;
    }
    // The windmill's bridge lever (a trigger row of the lever mail 2), at (0, 0, 300).
    t[LAYOUT_E3_ST09A_LEVER] = accessory(row(OBJKIND_FLEVER, MODEL_NONE, 0, 0, -300), ACCESSARY_FLOOR_LEVER);
    // The sample stages' floors and characters: the boy (and on the cage room's row the girl)
    // where their runs start, each block's floor last.
    for (const auto& [boy, floor, model, x, y, z] :
         {std::tuple{2822, 2821, MODEL_SAMPLE_WAREHOUSE, 450.0f, 0.0f, 0.0f},
          std::tuple{2897, 2899, MODEL_SAMPLE_JAIL, -300.0f, -100.0f, 300.0f},
          std::tuple{2956, 2958, MODEL_SAMPLE_FLAT, 0.0f, 0.0f, 0.0f},
          std::tuple{3058, 3059, MODEL_SAMPLE_FLAT, 0.0f, 0.0f, 0.0f}}) {
        t[std::size_t(boy)] = row(OBJKIND_BOY, 0, -x, -y, -z);
        t[std::size_t(boy)].brainSet = 1;
        t[std::size_t(floor)] = row(SOBJ, model, 0, 0, 0);
    }
    // The jail's girl heads its block: the cage's script looks for her as it starts.
    t[2823] = row(OBJKIND_GIRL, 2, 300, 100, -400);
    // The capsule hall's floor and boy (first edition; free rows of its block; the title's boy of row
    // 46 is not laid out); a taken row stops the build.
    if constexpr (!kLater) {
        for (const auto& [r, o] : {std::pair{2789, row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0)},
                                   std::pair{2790, row(OBJKIND_BOY, 0, 0, 0, 0)}}) {
            if (t[std::size_t(r)].obj_kind != 0 || t[std::size_t(r)].objact != 0)
                throw "layout table: row taken";
            t[std::size_t(r)] = o;
        }
        t[2790].brainSet = 1;
    }
    // The jail's rows naming its animations, and its generators' shadows (first edition); a taken
    // row stops the build.
    if constexpr (!kLater) {
        const auto take = [&t](int r) -> ObjLayout& {
            if (t[std::size_t(r)].obj_kind != 0 || t[std::size_t(r)].objact != 0)
                throw "layout table: row taken";
            return t[std::size_t(r)];
        };
        for (const ScpAnimRow& a : kE3RoadAnimRows) take(a.row).objact = a.anim[0];
        for (const auto& [r, act] : kE3JailActionRows) take(r).objact = act;
        // The shadow hall's floor, its rows naming the chain and floor and the ambush, and a
        // shadow in each generator; its idol on the landing.
        take(2900) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        take(2925).objact = kObjActionSt01bFloor;
        take(2926).objact = kObjActionSt01bEne;
        // The windmill idol names its animation (with the test row's lift).
        if (t[2949].objact != 0) throw "layout table: row taken";
        t[2949].objact = kObjActionSt09aElv;
        // A shadow waiting in its generator, called out by it.
        const auto shade = [&take](int r, float x, float y, float z, int generator) {
            ObjLayout& e = take(r);
            e = child(row(OBJKIND_ENEMY1, MODEL_ENEMY_BOY, x, y, z), generator);
            e.generator_start = 1;
            e.dead = 1;
            e.revive_count = 1;
            e.revive_count_buf = 1;
            e.mother = 0;
        };
        for (int i = 0; i < 3; i++) shade(2927 + i, 200 - 200.0f * float(i), -995, -180, 2921 + i);
        for (int i = 0; i < 4; i++)
            shade(kE3JailEnemyFirst + i, i < 2 ? -300 : 300, 100, -300, i < 2 ? 2825 : 2826);
        // The gate: its floor, the queen's scene object (the queen's figure, at (0, 0, 1500)
        // facing south) and the rows naming the gate's, the scene's and the views' animations.
        take(kE3GateFloorRow) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        take(kE3GateQueenRow) = row(OBJKIND_QUEENDEMOCTRL, 4, 0, 0, -1500, 0, 180, 0);
        for (const auto& [r, act] : kE3GateActionRows) take(r).objact = act;
    }
    // The shadow hall (the later edition's rows are renumbered): the sample's anchor, chain, floor,
    // boy and girl at the block's start, then the scripts' rows at their places; the spider layouts
    // (definitions 0 and 3) are hosted by the two generators.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& { return t[std::size_t(r)]; };
        at(LAYOUT_ST01B_FIRST) = row(OBJKIND_ROPEFIX, MODEL_CHAIN_LINK, 500, -400, -1000);
        at(LAYOUT_ST01B_CHAIN) =
            scaled(row(OBJKIND_CHAIN, MODEL_CHAIN_LINK, 500, -400, -1000, 0, 0, -1), -1, 500, 45);
        at(LAYOUT_ST01B_CHAIN + 1) = row(SOBJ, MODEL_ST01B_ROOM, 0, 0, 0);
        at(LAYOUT_ST01B_CHAIN + 2) = row(OBJKIND_BOY, 0, -200, -995, -1500, 0, 180, 0);
        at(LAYOUT_ST01B_CHAIN + 2).brainSet = 1;
        at(LAYOUT_ST01B_CHAIN + 3) = row(OBJKIND_GIRL, 2, -300, -995, -1500, 0, 180, 0);
        // An enemy in each generator (design 19), the partner its spider layout needs.
        for (int i = 0; i < 2; i++) {
            ObjLayout& e = at(LAYOUT_ST01B_CHAIN + 4 + i);
            e = child(common(row(OBJKIND_ENEMY1, MODEL_ENEMY_BOY, -215, -995, -180), 19),
                      LAYOUT_ST01B_ENEMY1 + i);
            e.generator_start = 1;
            e.dead = 1;
            e.revive_count = 1;
            e.revive_count_buf = 1;
            e.mother = 0;
        }
        at(LAYOUT_ST01B_SEKIZO) = row(OBJKIND_CAMERADUMMY, MODEL_NONE, -1100, -600, 100);
        at(LAYOUT_ST01B_SEKIZO).actStart = actSt01bSekizo;
        at(LAYOUT_ST01B_SEKIZO).objact = kObjActionSt01bSekizo;
        // The demonstration's hall (stage 97) has the same idol.
        at(LAYOUT_E3_ST01B_SEKIZO) = at(LAYOUT_ST01B_SEKIZO);
        at(LAYOUT_ST01B_FLOOR) = row(OBJKIND_CAMERADUMMY, MODEL_NONE, 100, 166, 400);
        at(LAYOUT_ST01B_FLOOR).actStart = actSt01bFloor;
        at(LAYOUT_ST01B_FLOOR).objact = kObjActionSt01bFloor;
        at(LAYOUT_ST01B_SPIDER1) =
            child(row(OBJKIND_SPIDER_LAYOUT, MODEL_NONE, -215, -995, -180), LAYOUT_ST01B_ENEMY1);
        at(LAYOUT_ST01B_SPIDER2) =
            child(common(row(OBJKIND_SPIDER_LAYOUT, MODEL_NONE, -220, -995, -192), 3), LAYOUT_ST01B_ENEMY2);
        at(LAYOUT_ST01B_ENEMY1) = row(OBJKIND_GENERATOR, MODEL_NONE, -215, -995, -180);
        at(LAYOUT_ST01B_ENEMY1).actStart = actSt01bEnemy1;
        at(LAYOUT_ST01B_ENEMY2) = row(OBJKIND_GENERATOR, MODEL_NONE, -220, -995, -192);
        at(LAYOUT_ST01B_ENEMY2).actStart = actSt01bEnemy2;
        at(LAYOUT_ST01B_ENE) = script(actSt01bEne);
        at(LAYOUT_ST01B_ENE).objact = kObjActionSt01bEne;
    }
    // The left symmetry room: the sample's floor, the boy and the girl at the block's start, then
    // the ambush's rows: its watch and the two generators (their enemies are not placed yet).
    if constexpr (!kLater) {
        t[kSt04bFirstRow] = row(SOBJ, kSt04bRoomModel, 0, 0, 0);
        t[kSt04bFirstRow + 1] = row(OBJKIND_BOY, 0, 0, 1745, 3000, 0, 180, 0);
        t[kSt04bFirstRow + 1].brainSet = 1;
        t[kSt04bFirstRow + 2] = row(OBJKIND_GIRL, 2, -300, 1745, 3000, 0, 180, 0);
        t[kSt04bEne1Row] = row(OBJKIND_CAMERADUMMY, MODEL_NONE, 0, 0, 0);
        t[kSt04bEne1Row].actStart = actSt04bEne1;
        t[kSt04bEnemy1Row] = row(OBJKIND_GENERATOR, MODEL_NONE, 1200, 1745, 3900);
        t[kSt04bEnemy1Row].actStart = actSt04bEnemy1;
        t[kSt04bEnemy2Row] = row(OBJKIND_GENERATOR, MODEL_NONE, 1205, 1745, 3902);
        t[kSt04bEnemy2Row].actStart = actSt04bEnemy2;
        t[kSt04bSekizoRow] = watcher(actSt04bSekizo, 10425, 2050, 0);
        t[kSt04bSekizoRow].objact = kAnimSt04bSekizo;
    }
    // The second left crest stage: the sample's floor, the boy south of the plates and a box on
    // gate 2's plate at the block's start, then the lift gates' rows.
    if constexpr (!kLater) {
        t[kSt04dFirstRow] = row(SOBJ, kSt04dRoomModel, 0, 0, 0);
        t[kSt04dFirstRow + 1] = row(OBJKIND_BOY, 0, 0, 1200, 4200, 0, 180, 0);
        t[kSt04dFirstRow + 1].brainSet = 1;
        t[kSt04dFirstRow + 2] = row(OBJKIND_WOODBOX01, MODEL_BOX, -700, 1250, 5200);
        t[kSt04dDoor1Row] = row(OBJKIND_CAMERADUMMY, MODEL_NONE, 493, 1273, 5553);
        t[kSt04dDoor1Row].actStart = actSt04dDoor1;
        t[kSt04dDoor1Row].objact = kObjActionSt04dDoor1;
        t[kSt04dDoor2Row] = row(OBJKIND_CAMERADUMMY, MODEL_NONE, -600, 1773, 5673);
        t[kSt04dDoor2Row].actStart = actSt04dDoor2;
        t[kSt04dDoor2Row].objact = kObjActionSt04dDoor2;
    }
    // The first castle room: the sample's floor, the boy and the girl on rows of the block that no
    // script names, then the scripts' rows at their places (placement coordinates). The spider
    // layouts 248 and 249 are not placed: their generators hold no enemy to be their partner.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& { return t[std::size_t(r)]; };
        at(kSt00aFirstRow + 1) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        at(kSt00aFirstRow + 2) = row(OBJKIND_BOY, 0, 0, -50, -600, 0, 180, 0);
        at(kSt00aFirstRow + 2).brainSet = 1;
        at(kSt00aFirstRow + 4) = row(OBJKIND_GIRL, 2, 200, -50, -600, 0, 180, 0);
        at(kSt00aStairBlockRow) = row(SOBJ, MODEL_NONE, -450, 300, -1300);
        at(kSt00aBoxRow) = row(OBJKIND_WOODBOX01, MODEL_BOX, -450, 50, -1000);
        child(common(row(OBJKIND_SPIDER_LAYOUT, MODEL_NONE, -212, 5, -362), 3), kSt00aEnemy2Row);
        at(kSt00aEnemy1Row) = row(OBJKIND_GENERATOR, MODEL_NONE, -605, 5, -705);
        at(kSt00aEnemy1Row).actStart = actSt00aEnemy1;
        at(kSt00aEnemy2Row) = row(OBJKIND_GENERATOR, MODEL_NONE, -212, 5, -362);
        at(kSt00aEnemy2Row).actStart = actSt00aEnemy2;
        at(kSt00aAtr2Row) = watcher(actSt00aAtr2, -450, -50, -1000);
        at(kSt00aStairRow) = watcher(actSt00aStair, -450, -50, -1000);
        at(kSt00aStairRow).objact = kObjActionSt00aStair;
        at(kSt00aEneRow) = script(actSt00aEne);
        at(kSt00aEneRow).objact = kObjActionSt00aEne;
        at(kSt00aDoor1Row) = watcher(actSt00aDoor1, 0, 72, -45);
        at(kSt00aDoor1Row).objact = kObjActionSt00aDoor1;
        at(kSt00aDoor2Row) = watcher(actSt00aDoor2, 0, 200, -1500);
        at(kSt00aDoor2Row).objact = kObjActionSt00aDoor2;
    }
    // The waterfall hall: the sample's floor, the boy and the girl on rows no script names, then
    // the scripts' rows, the waterfall's object and particle layouts, the boxes and the two levers.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& { return t[std::size_t(r)]; };
        at(kSt02aFirstRow + 1) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        at(kSt02aFirstRow + 2) = row(OBJKIND_BOY, 0, 0, 0, -1500, 0, 180, 0);
        at(kSt02aFirstRow + 2).brainSet = 1;
        at(kSt02aFirstRow + 3) = row(OBJKIND_GIRL, 2, 200, 0, -1500, 0, 180, 0);
        at(kSt02aWaterFallObjRow) = row(SOBJ, MODEL_NONE, -800, 0, -600);
        for (int r = kSt02aPartFirstRow; r < kSt02aPartEndRow; r++)
            at(r) =
                row(OBJKIND_PARTLAYOUT, MODEL_NONE, -800, 100, float(-500 - 20 * (r - kSt02aPartFirstRow)));
        for (const auto& [r, x] : {std::pair{kSt02aBoxWRow, 1200.0f}, std::pair{kSt02aBoxRow, 1400.0f},
                                   std::pair{kSt02aBoxEvent2ObjRow, 1600.0f}})
            at(r) = row(OBJKIND_WOODBOX01, MODEL_BOX, x, 50, -2000);
        at(kSt02aFenceLeverRow) =
            accessory(row(OBJKIND_WLEVER, MODEL_NONE, 1000, 100, -2400), ACCESSARY_WALL_LEVER);
        at(kSt02aGondolaLeverRow) =
            accessory(row(OBJKIND_FLEVER, MODEL_NONE, 800, 0, -2400), ACCESSARY_FLOOR_LEVER);
        at(kSt02aEneRow) = watcher(actSt02aEne);
        at(kSt02aEnemy1Row) = row(OBJKIND_GENERATOR, MODEL_NONE, 1400, -1195, -1200);
        at(kSt02aEnemy1Row).actStart = actSt02aEnemy1;
        at(kSt02aEnemy2Row) = row(OBJKIND_GENERATOR, MODEL_NONE, 720, -1195, -600);
        at(kSt02aEnemy2Row).actStart = actSt02aEnemy2;
        at(kSt02aBoxEvent2Row) = watcher(actSt02aBoxEvent2, 830, 5090, -110);
        at(kSt02aBoxScriptRow) = watcher(actSt02aBox, 830, 5090, -110);
        at(kSt02aDoorRow) = watcher(actSt02aDoor, 1824, 1047, -2351);
        at(kSt02aDoorRow).objact = kObjActionSt02aDoor;
        at(kSt02aFenceRow) = script(actSt02aFence);
        at(kSt02aFenceRow).objact = kObjActionSt02aFence;
        at(kSt02aGondolaRow) = script(actSt02aGondola);
        at(kSt02aGondolaRow).objact = kObjActionSt02aGondola;
        at(kSt02aWaterFallRow) = script(actSt02aWaterFall);
        at(kSt02aWaterFallRow).objact = kObjActionSt02aWaterFall;
        at(kSt02aWayRow) = watcher(actSt02aWay);
        at(kSt02aSekizoRow) = watcher(actSt02aSekizo, -800, -1900, -1250);
        at(kSt02aSekizoRow).objact = kObjActionSt02aSekizo;
    }
    // The plaza (floor at y -250): the sample's floor, the boy and the girl on rows no script names,
    // the four boxes, the two generators, then the scripts' rows; the plates' and fences' lowering
    // animations are named by the rows after the switches'. The cut-scene stage's idol row.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& { return t[std::size_t(r)]; };
        at(kSt03tFirstRow) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        at(kSt03tFirstRow + 1) = row(OBJKIND_BOY, 0, 0, 250, -1500, 0, 180, 0);
        at(kSt03tFirstRow + 1).brainSet = 1;
        at(kSt03tFirstRow + 2) = row(OBJKIND_GIRL, 2, 200, 250, -1500, 0, 180, 0);
        for (const auto& [r, x, z] :
             {std::tuple{kSt03tBox1Row, -600.0f, -775.0f}, std::tuple{kSt03tBox2Row, -1200.0f, -775.0f},
              std::tuple{kSt03tBox3Row, -600.0f, -675.0f}, std::tuple{kSt03tBox4Row, -1200.0f, -675.0f}})
            at(r) = row(OBJKIND_WOODBOX01, MODEL_BOX, x, 300, z);
        at(kSt03tWayRow) = watcher(actSt03tWay);
        at(kSt03tBoxARow) = watcher(actSt03tBoxA);
        at(kSt03tBoxBRow) = watcher(actSt03tBoxB);
        at(kSt03tGeneRow) = row(OBJKIND_GENERATOR, MODEL_NONE, -104, 5, -489);
        at(kSt03tGeneRow).actStart = actSt03tGene;
        at(kSt03tGene2Row) = row(OBJKIND_GENERATOR, MODEL_NONE, -110, 5, -489);
        at(kSt03tGirlCamRow) = watcher(actSt03tGirlCam, -207, 0, -72);
        at(kSt03tSekizoRow) = watcher(actSt03tSekizo, 1000, 350, -700);
        at(kSt03tSekizoRow).objact = kObjActionSt03tSekizo;
        at(kSt03tSwitchLRow) = script(actSt03tSwitchL);
        at(kSt03tSwitchLRow).objact = kObjActionSt03tSwitchL;
        at(kSt03tSwitchLRow + 1) = script(nullptr);
        at(kSt03tSwitchLRow + 1).objact = kObjActionSt03tFenceLDown;
        at(kSt03tSwitchRRow) = script(actSt03tSwitchR);
        at(kSt03tSwitchRRow).objact = kObjActionSt03tSwitchR;
        at(kSt03tSwitchRRow + 1) = script(nullptr);
        at(kSt03tSwitchRRow + 1).objact = kObjActionSt03tFenceRDown;
        at(kSt03tEneRow) = script(actSt03tEne);
        at(kSt03tEneRow).objact = kObjActionSt03tEne;
        at(kSt03tDemoSekizoRow) = watcher(actSt03tSekizo, 1000, 350, -700);
    }
    // The bridge stage (floor at y -2,100; first edition): the sample's floor, the boy, the girl and
    // a box on rows no script names, the intact and the fallen bridge's collision objects, then the
    // scripts' rows (the bridge's with a stack of 12 KiB). The pipe: its floor, the boy, the girl
    // and the check point.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& { return t[std::size_t(r)]; };
        at(kSt17aFirstRow) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        at(kSt17aFirstRow + 1) = row(OBJKIND_BOY, 0, -800, 2100, -1400, 0, 180, 0);
        at(kSt17aFirstRow + 1).brainSet = 1;
        at(kSt17aFirstRow + 2) = row(OBJKIND_GIRL, 2, -600, 2100, -1400, 0, 180, 0);
        at(kSt17aFirstRow + 3) = row(OBJKIND_WOODBOX01, MODEL_BOX, -6000, 2150, -700);
        at(kSt17aHasiObjRow) = row(SOBJ, MODEL_NONE, -4200, 2100, -1100);
        at(kSt17aHasiFallenRow) = row(SOBJ, MODEL_NONE, -4200, 2100, -1100);
        at(kSt17aSekizoRow) = watcher(actSt17aSekizo, -6450, 2100, -600);
        at(kSt17aSekizoRow).objact = kObjActionSt17aSekizo;
        at(kSt17aDoorRow) = watcher(actSt17aDoor, -6646, 2157, -1102);
        at(kSt17aDoorRow).objact = kObjActionSt17aDoor;
        at(kSt17aHasiRow) = script(actSt17aHasi);
        at(kSt17aHasiRow).actStackSize = 12;
        at(kSt17aHasiRow).objact = kObjActionSt17aHasi;
        at(kSt17aIntroRow) = script(actSt17aIntro);
        at(kSt17aIntroRow).objact = kObjActionSt17aIntro;
        at(kSt17bFirstRow) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        at(kSt17bFirstRow + 1) = row(OBJKIND_BOY, 0, 0, 0, 1000, 0, 180, 0);
        at(kSt17bFirstRow + 1).brainSet = 1;
        at(kSt17bFirstRow + 2) = row(OBJKIND_GIRL, 2, -200, 0, 1000, 0, 180, 0);
        at(kSt17bCheckRow) = watcher(actSt17bCheck);
    }
    // The graveyard (floor at y 0): the sample's floor, the boy and the girl on rows no script
    // names, three boxes (703 the one whose floor starts the second wave), the six generators with
    // an enemy each, then the scripts' rows; the gate's row names its two animations, each plate's its own.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& { return t[std::size_t(r)]; };
        at(kSt18aFirstRow) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        at(kSt18aFirstRow + 1) = row(OBJKIND_BOY, 0, 0, 0, 1000, 0, 180, 0);
        at(kSt18aFirstRow + 1).brainSet = 1;
        at(kSt18aFirstRow + 3) = row(OBJKIND_GIRL, 2, -200, 0, 1000, 0, 180, 0);
        for (const auto& [r, x] :
             {std::pair{kSt18aFirstRow + 10, 1500.0f}, std::pair{kSt18aFirstRow + 11, 1000.0f},
              std::pair{kSt18aEne2ObjRow, -1500.0f}})
            at(r) = row(OBJKIND_WOODBOX01, MODEL_BOX, x, 50, 600);
        for (const auto& [r, x] :
             {std::pair{kSt18aEnemy1_1Row, 1500.0f}, std::pair{kSt18aEnemy1_2Row, 1000.0f},
              std::pair{kSt18aGene1Row, 500.0f}, std::pair{kSt18aGene2Row, -500.0f},
              std::pair{kSt18aEnemy2_1Row, -1000.0f}, std::pair{kSt18aEnemy2_2Row, -1500.0f}})
            at(r) = row(OBJKIND_GENERATOR, MODEL_NONE, x, 5, -1500);
        // An enemy in each generator (design 19), rows 682 to 687.
        constexpr int kGenerators[6] = {kSt18aEnemy1_1Row, kSt18aEnemy1_2Row, kSt18aGene1Row,
                                        kSt18aGene2Row,    kSt18aEnemy2_1Row, kSt18aEnemy2_2Row};
        for (int i = 0; i < 6; i++) {
            const ObjLayout& g = at(kGenerators[i]);
            ObjLayout& e = at(kSt18aFirstRow + 4 + i);
            e = child(common(row(OBJKIND_ENEMY1, MODEL_ENEMY_BOY, g.pos[0], 0, g.pos[2]), 19),
                      kGenerators[i]);
            e.generator_start = 1;
            e.dead = 1;
            e.revive_count = 1;
            e.revive_count_buf = 1;
            e.mother = 0;
        }
        at(kSt18aEnemy1_1Row).actStart = actSt18aEnemy1_1;
        at(kSt18aEnemy1_2Row).actStart = actSt18aEnemy1_2;
        at(kSt18aEnemy2_1Row).actStart = actSt18aEnemy2_1;
        at(kSt18aEnemy2_2Row).actStart = actSt18aEnemy2_2;
        at(kSt18aEneRow) = watcher(actSt18aEne, -150, 0, -150);
        at(kSt18aEne2Row) = watcher(actSt18aEne2, -750, 0, -150);
        at(kSt18aIntroRow) = watcher(actSt18aIntro, 0, 0, -1800);
        at(kSt18aIntroRow).objact = kObjActionSt18aIntro;
        at(kSt18aSwitchLRow) = watcher(actSt18aSwitchL, 1050, 0, -150);
        at(kSt18aSwitchLRow).objact = kObjActionSt18aPlateL;
        at(kSt18aSwitchRRow) = watcher(actSt18aSwitchR, 450, 0, -150);
        at(kSt18aSwitchRRow).objact = kObjActionSt18aPlateR;
        at(kSt18aDoorRow) = script(actSt18aDoor);
        at(kSt18aDoorRow).objact = kObjActionSt18aDoor;
    }
    // The underground (floor at y 0; first edition). St19b: the sample's floor, the boy and the
    // girl on rows no script names, the pipe's two collision objects, the running gears' object,
    // the gear (a barrel the boy can carry), the chain let down, the grille's floor lever and the
    // chain's wall lever, then the scripts' rows; a free row names the gear scene's camera. St19a:
    // the floor, the boy and the girl, the grille's and the pipe's views.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& { return t[std::size_t(r)]; };
        for (int first : {kSt19aFirstRow, kSt19bFirstRow}) {
            at(first) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
            at(first + 1) = row(OBJKIND_BOY, 0, 0, 0, 1000, 0, 180, 0);
            at(first + 1).brainSet = 1;
            at(first + 2) = row(OBJKIND_GIRL, 2, -200, 0, 1000, 0, 180, 0);
        }
        at(kSt19aOriXLRow) = script(actSt19aOriXL);
        at(kSt19aOriXLRow).objact = kObjActionSt19aOri;
        at(kSt19aPipeXLRow) = script(actSt19aPipeXL);
        at(kSt19aPipeXLRow).objact = kObjActionSt19aPipe;
        at(kSt19aPipeClosedRow) = row(SOBJ, MODEL_NONE, 0, 0, -1500);
        at(kSt19aPipeOpenRow) = row(SOBJ, MODEL_NONE, 0, 0, -1500);
        at(kSt19aGearRunRow) = row(SOBJ, MODEL_NONE, -1500, 0, -1000);
        at(kSt19aGearRow) = row(OBJKIND_BARREL, MODEL_BARREL, 1500, 21, 1000);
        at(kSt19aChainObjRow) =
            scaled(row(OBJKIND_CHAIN, MODEL_CHAIN_LINK, 1500, 600, -500, 0, 0, -1), -1, 500, 45);
        at(kSt19aOriLeverRow) =
            accessory(row(OBJKIND_FLEVER, MODEL_NONE, 500, 0, 500), ACCESSARY_FLOOR_LEVER);
        at(kSt19aChainLeverRow) =
            accessory(row(OBJKIND_WLEVER, MODEL_NONE, -500, 100, 500), ACCESSARY_WALL_LEVER);
        at(kSt19aHagurumaRow) = watcher(actSt19aHaguruma, -1500, 0, -1000);
        at(kSt19aHagurumaRow).objact = kObjActionSt19aGear;
        at(kSt19aHagurumaRow + 1) = script(nullptr);
        at(kSt19aHagurumaRow + 1).objact = kObjActionSt19aGearScene;
        at(kSt19aOriRow) = script(actSt19aOri);
        at(kSt19aOriRow).objact = kObjActionSt19aOri;
        at(kSt19aPipeRow) = watcher(actSt19aPipe, 0, 0, -1500);
        at(kSt19aPipeRow).objact = kObjActionSt19aPipe;
        at(kSt19aChainRow) = script(actSt19aChain);
        at(kSt19aChainRow).objact = kObjActionSt19aChain;
    }
    // The castle gate, first visit: the sample's floor, the boy and the girl at the block's start,
    // the torch dummies and their stands (boxes 60 outward of them), the hall's ten torches, the
    // queen's scene object and the gate; the queen scene's animations named by rows of no kind.
    // Second visit and the inner gates of the cut-scene stages: their script rows.
    if constexpr (!kLater) {
        t[kSt04aFirstRow] = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        t[kSt04aFirstRow + 1] = row(OBJKIND_BOY, 0, 0, 0, 300, 0, 180, 0);
        t[kSt04aFirstRow + 1].brainSet = 1;
        t[kSt04aFirstRow + 2] = row(OBJKIND_GIRL, 2, -100, 0, 300, 0, 180, 0);
        for (int i = 0; i < kSt04aStands; i++) {
            const float side = i % 2 ? -1.0f : 1.0f, z = 570.0f + 800.0f * float(i / 2);
            ObjLayout& d = t[std::size_t(kSt04aTorchDummyRow + i)];
            d = watcher(actSt04aTorch1, 275.0f * side, 50, z);
            d.objact = kSt04aTorchDummyRow + i;
            t[std::size_t(kSt04aStandRow + i)] = row(OBJKIND_WOODBOX01, MODEL_BOX, 335.0f * side, 50, z);
        }
        for (int i = 0; i < kSt04aTorches; i++)
            t[std::size_t(kSt04aTorchRow + i)] = lit(row(OBJKIND_TORCH, MODEL_TORCH, i % 2 ? -450.0f : 450.0f,
                                                         150, 500.0f + 800.0f * float(i / 2)));
        t[kSt04aQueenRow] = row(OBJKIND_QUEENDEMOCTRL, MODEL_NONE, 0, -2000, 9000);
        t[kSt04aGateRow] = watcher(actSt04aGate, -5, 0, 4050);
        t[kSt04aGateRow].objact = kSt04aGateRow;
        for (int r = 0; r < kSt04aConte06Rows; r++)
            t[std::size_t(kSt04aConte06Row[r])].objact = kSt04aConte06Row[r];
        t[kSt04aTorchXLRow] = script(actSt04aTorchXL);
        t[kSt04aTorchXLRow].objact = kSt04aTorchXLRow;
        t[kSt04aQueen2Row] = row(OBJKIND_QUEENDEMOCTRL, MODEL_NONE, 0, -2000, 9000);
        t[kSt04aGirlSitRow] = watcher(actSt04aGirlSit);
        t[kSt04aGirlSitRow].objact = kSt04aGirlSitRow;
        t[kSt04aGateOpenRow] = watcher(actSt04aGateOpen, 0, 97, -33);
        t[kSt04aGateOpenRow].objact = kSt04aGateOpenRow;
        t[kSt04aGateOpen2ReadyRow] = watcher(actSt04aGateOpen2Ready, 0, 97, -33);
        t[kSt04aGateOpen2Row] = script(actSt04aGateOpen2);
        t[kSt04aGateOpen2Row].objact = kSt04aGateOpen2Row;
        t[kSt04aGateOpen3Row] = watcher(actSt04aGateOpen3, -31, -177, -4600);
        t[kSt04aGateOpen3Row].objact = kSt04aGateOpen3Row;
        for (int r : {kSt04aDemoLGateLRow, kSt04aDemoRGateLRow}) t[std::size_t(r)] = script(actSt04aGateL);
        for (int r : {kSt04aDemoLGateRRow, kSt04aDemoRGateRRow}) t[std::size_t(r)] = script(actSt04aGateR);
    }
    // The left wing's views (in the symmetry room, the gate hall and the trade-show gate stage)
    // and the crest stages' extras: their script rows (the first edition's numbers).
    if constexpr (!kLater) {
        t[kSt04bCrest01XLRow] = script(actSt04bCrest01XL);
        for (int r : {kSt04bBallXLRow, kSt04aBallXLRow, kE3St04aBallXLRow})
            t[std::size_t(r)] = script(actSt04bBallXL);
        t[kSt04bDoorXLRow] = script(actSt04bDoorXL);
        t[kSt04bMonyoDoorXLRow] = script(actSt04bMonyoDoorXL);
        for (int r : {kSt04bSolarXLRow, kSt04aSolarXLRow, kE3St04aSolarXLRow})
            t[std::size_t(r)] = script(actSt04bSolarXL);
        t[kSt04cWaterXLRow] = watcher(actSt04cWaterXL);
        t[kSt04cEneRow] = watcher(actSt04cEne);
        t[kSt04cEnemy1Row] = row(OBJKIND_GENERATOR, MODEL_NONE, 751, 105, 1593);
        t[kSt04cEnemy1Row].actStart = actSt04cEnemy1;
        t[kSt04cEnemy2Row] = row(OBJKIND_GENERATOR, MODEL_NONE, 751, 105, 1593);
        t[kSt04cEnemy2Row].actStart = actSt04cEnemy2;
        t[kSt04lDoorRow] = watcher(actSt04lDoor, -1350, 650, 3345);
        t[kSt04cDoorDownRow] = watcher(actSt04cDoorDown, 0, -177, 1567);
        for (int r : {kSt04cSolarXLRow, kSt04dSolarXLRow, kSt04eSolarXLRow})
            t[std::size_t(r)] = script(actSt04cSolarXL);
        t[kSt04cIntroRow] = watcher(actSt04cIntro, 23, -175, 1548);
        t[kSt04eWaterRow] = script(actSt04eWater);
        t[kSt04eDoor1Row] = script(actSt04dDoor1);
        t[kSt04eDoor1Row].objact = kObjActionSt04dDoor1;
        t[kSt04eDoor2Row] = script(actSt04dDoor2);
        t[kSt04eDoor2Row].objact = kObjActionSt04dDoor2;
    }
    // The test entries' rows (first edition): the beach's wave on its row and the row after it
    // (naming the cycle's last two animations); the stage TEMP's block: its floor, the boy, two
    // unlit wall torches 300 apart and the spider test's marker.
    if constexpr (!kLater) {
        t[LAYOUT_ST27A_WAVE] = script(actSt27aWave);
        t[LAYOUT_ST27A_WAVE].objact = kObjActionSt27aWaveA;
        t[LAYOUT_ST27A_WAVE + 1].objact = kObjActionSt27aWaveB;
        constexpr int f = kTempFirstRow;
        t[f] = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        t[f + 1] = row(OBJKIND_BOY, 0, 0, 0, 300, 0, 180, 0);
        t[f + 1].brainSet = 1;
        t[f + 2] = row(OBJKIND_TORCH, MODEL_TORCH, 150, 150, -400);
        t[f + 3] = row(OBJKIND_TORCH, MODEL_TORCH, -150, 150, -400);
        t[LAYOUT_TEMP_SPIDER] = watcher(actSpider);
        t[LAYOUT_TEMP_SPIDER].objact = kObjActionSpiderTest;
    }
    // The lift shaft (first edition): the lever and the boy on the lift's floor, the check point,
    // the lift's two scripts, the idol with the queen's sword on its floor, the sample's floor.
    if constexpr (!kLater) {
        t[LAYOUT_ST13A_LEVER] =
            accessory(row(OBJKIND_FLEVER, MODEL_NONE, 4600, 2800, -2500), ACCESSARY_FLOOR_LEVER);
        t[LAYOUT_ST13A_CHECK] = watcher(actSt13aCheck);
        t[LAYOUT_ST13A_ELEV] = script(actSt13aElev);
        t[LAYOUT_ST13A_ELEV].objact = kObjActionSt13aElev;
        t[LAYOUT_ST13A_ELEV_DOWN] = script(actSt13aElevDown);
        t[LAYOUT_ST13A_ELEV_DOWN].objact = kObjActionSt13aElevDown;
        t[LAYOUT_ST13A_SEKIZO] = watcher(actSt13aSekizo, 3688, -3527, -2300);
        t[LAYOUT_ST13A_SEKIZO].objact = kObjActionSt13aSekizo;
        t[LAYOUT_ST13A_SWORD] = common(row(OBJKIND_WEAPON, MODEL_QUEENS_SWORD, 3500, -3527, -2700), 5);
        t[LAYOUT_ST13A_BOY] = row(OBJKIND_BOY, 0, 4871, 2800, -2699);
        t[LAYOUT_ST13A_BOY].brainSet = 1;
        t[LAYOUT_ST13A_GROUND] = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
    }
    // The sacrifice hall (first edition). The playable hall and the title share its lever and
    // door (the door's row names the door's and the lift's animations).
    if constexpr (!kLater) {
        t[LAYOUT_ST13B_LEVER] =
            accessory(row(OBJKIND_WLEVER, MODEL_NONE, 3434, 200, 300), ACCESSARY_WALL_LEVER);
        t[LAYOUT_ST13B_DOOR] = script(actSt13bDoor);
        t[LAYOUT_ST13B_DOOR].objact = kObjActionSt13bHall + kObjActionSt13bHallPairs - 1;
        // The opening: its block names the chain's animations two a row; three figures, the
        // floor's script, the boy and the sample's floor.
        for (int r = LAYOUT_13B4DEMO_FIRST; r < LAYOUT_13B4DEMO_END; r++)
            t[std::size_t(r)].objact = kObjActionSt13bOp + (r - LAYOUT_13B4DEMO_FIRST);
        for (int i = 0; i < 3; i++) {
            ObjLayout& f = t[std::size_t(LAYOUT_13B4DEMO_PUPPET + i)];
            f = row(OBJKIND_DEMOMOTCTRL, 0, 300.0f * float(i - 1), 0, -600, 0, 180, 0);
            f.objact = kObjActionSt13bOp + (LAYOUT_13B4DEMO_PUPPET + i - LAYOUT_13B4DEMO_FIRST);
        }
        t[LAYOUT_13B4DEMO_FLOOR] = watcher(actSt13bFloor);
        t[LAYOUT_13B4DEMO_FLOOR].objact = kObjActionSt13bOp + (LAYOUT_13B4DEMO_FLOOR - LAYOUT_13B4DEMO_FIRST);
        t[LAYOUT_13B4DEMO_BOY] = row(OBJKIND_BOY, 0, 0, 0, 0);
        t[LAYOUT_13B4DEMO_BOY].brainSet = 1;
        t[LAYOUT_13B4DEMO_BOY].objact = kObjActionSt13bOp + (LAYOUT_13B4DEMO_BOY - LAYOUT_13B4DEMO_FIRST);
        t[LAYOUT_13B4DEMO_GROUND] = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        t[LAYOUT_13B4DEMO_GROUND].objact =
            kObjActionSt13bOp + (LAYOUT_13B4DEMO_GROUND - LAYOUT_13B4DEMO_FIRST);
        // The story's hall: the stone girl, five masked generators, the door and its lever, the
        // lift's two scripts, the stone girl's script, the two gates, the meeting, the boss and
        // its aftermath (naming their scenes), the boy and the sample's floor; the hall's props
        // on free rows of the block (the opening's stage names them through its test range).
        t[LAYOUT_13B4DEMO2_STONE_GIRL] = row(OBJKIND_DEMOMOTCTRL, 0, 0, 0, -1500);
        for (int i = 0; i < 5; i++) {
            t[std::size_t(LAYOUT_13B4DEMO2_GENERATOR + i)] =
                row(OBJKIND_GENERATOR, MODEL_NONE, 1500.0f - 750.0f * float(i), 0, 1500);
            t[std::size_t(LAYOUT_13B4DEMO2_GENERATOR + i)].actStart = actSt13b2Generator;
        }
        t[LAYOUT_13B4DEMO2_DOOR] = script(actSt13bDoor);
        t[LAYOUT_13B4DEMO2_LEVER] =
            accessory(row(OBJKIND_FLEVER, MODEL_NONE, -1000, 0, 0), ACCESSARY_FLOOR_LEVER);
        t[LAYOUT_13B4DEMO2_ELEV_UP] = watcher(actSt13bElevUp);
        t[LAYOUT_13B4DEMO2_ELEV] = script(actSt13bElev);
        t[LAYOUT_13B4DEMO2_STONE] = watcher(actSt13bStoneGirl);
        t[LAYOUT_13B4DEMO2_SEKIZO] = watcher(actSt13bSekizo, -3085, 1338, 200);
        t[LAYOUT_13B4DEMO2_SEKIZO2] = watcher(actSt13bSekizo2, 1618, -527, 200);
        t[LAYOUT_13B4DEMO2_MEET] = script(actSt13bMeetAgain);
        t[LAYOUT_13B4DEMO2_MEET].objact = kObjActionSt13bMeet;
        t[LAYOUT_13B4DEMO2_BOSS] = watcher(actSt13bBoss, 1886, -651, 4);
        t[LAYOUT_13B4DEMO2_BOSS].objact = kObjActionSt13bBoss;
        t[LAYOUT_13B4DEMO2_BOSS_AFTER] = script(actSt13bBossAfter);
        t[LAYOUT_13B4DEMO2_BOSS_AFTER].objact = kObjActionSt13bAfter;
        t[LAYOUT_13B4DEMO2_BOY] = row(OBJKIND_BOY, 0, 0, 0, 1000);
        t[LAYOUT_13B4DEMO2_BOY].brainSet = 1;
        t[LAYOUT_13B4DEMO2_GROUND] = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        for (int i = 0; i < kObjActionSt13bHallPairs; i++)
            t[std::size_t(kSt13bHallRows[i])].objact = kObjActionSt13bHall + i;
    }
    // The cage room (first edition, block 100-140): the sample's floor, the boy, the cage's inside,
    // the shadow creature of the fall, the girl in the cage, an enemy in each generator; the
    // torch, the lever, the generators, the scripts' markers (the sight 300 from the cage, the
    // fall under it) and the lever's script; free rows of the block name the scenes' animations.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& { return t[std::size_t(r)]; };
        at(LAYOUT_ST13C_GROUND) = row(SOBJ, kSt13cRoomModel, 0, 0, 0);
        at(LAYOUT_ST13C_BOY) = row(OBJKIND_BOY, 0, 0, 100, -900);
        at(LAYOUT_ST13C_BOY).brainSet = 1;
        at(LAYOUT_ST13C_CAGE) = row(SOBJ, MODEL_CHAIN_LINK, 7, 436, -18);
        at(LAYOUT_ST13C_SHADOW) = common(row(OBJKIND_ENEMY1, MODEL_ENEMY_BOY, -150, 100, 150), 19);
        at(LAYOUT_ST13C_GIRL) = row(OBJKIND_GIRL, 2, 7, 5725, -18);
        for (int i = 0; i < 2; i++) {
            ObjLayout& e = at(LAYOUT_ST13C_GENE_ENEMY + i);
            e = child(common(row(OBJKIND_ENEMY1, MODEL_ENEMY_BOY, 600, 100, 600.0f - 1200.0f * float(i)), 19),
                      LAYOUT_ST13C_ENEMY + i);
            e.generator_start = 1;
            e.dead = 1;
            e.revive_count = 1;
            e.revive_count_buf = 1;
            e.mother = 0;
        }
        at(LAYOUT_ST13C_TORCH) = lit(row(OBJKIND_TORCH, MODEL_TORCH, 300, 200, 0));
        at(LAYOUT_ST13C_LEVER) =
            accessory(row(OBJKIND_FLEVER, MODEL_NONE, -400, 100, -600), ACCESSARY_FLOOR_LEVER);
        for (int i = 0; i < 2; i++) {
            at(LAYOUT_ST13C_ENEMY + i) =
                row(OBJKIND_GENERATOR, MODEL_NONE, 600, 100, 600.0f - 1200.0f * float(i));
            at(LAYOUT_ST13C_ENEMY + i).actStart = i ? actSt13cEnemyNull : actSt13cEnemy;
        }
        at(LAYOUT_ST13C_BMG1) = watcher(actSt13cBmg1, 0, 100, -300);
        at(LAYOUT_ST13C_SLEEP) = watcher(actSt13cSleep, 7, 5725, -18);
        at(LAYOUT_ST13C_CAGE_FALL) = watcher(actSt13cCageFall, 7, 100, -18);
        at(LAYOUT_ST13C_CAGE_FALL_READY) = watcher(actSt13cCageFallReady);
        at(LAYOUT_ST13C_HAND) = watcher(actSt13cHand);
        at(LAYOUT_ST13C_GIRL_CARRY) = watcher(actSt13cGirlCarry);
        at(LAYOUT_ST13C_RESCUE) = watcher(actSt13cRescue);
        at(LAYOUT_ST13C_BUKI) = watcher(actSt13cBuki);
        at(LAYOUT_ST13C_CAGE_DOWN) = script(actSt13cCageDown);
        at(LAYOUT_ST13C_CAGE_DOWN).actStackSize = 12;
        for (int i = 0; i < kObjActionSt13cRows; i++)
            at(kObjActionSt13cRow[i]).objact = kObjActionSt13cFirst + i;
    }
    // The title's room.
    constexpr int a = LAYOUT_TITLE_ROOM;
    t[a + 0] = row(SOBJ, MODEL_FIXTURE_FIRST + 2, 0, 0, 0, 180, 0, 0); // floor, far and left walls
    t[a + 1] = scaled(row(SOBJ, MODEL_FIXTURE_FIRST, -200, 50, 0, 0, 0, 90), 1, 1, 4);    // right wall
    t[a + 2] = row(SOBJ, MODEL_FIXTURE_FIRST + 1, 60, 40, 0);                             // the lit cube
    t[a + 3] = scaled(row(SOBJ, MODEL_FIXTURE_FIRST + 3, -90, 0, 0, 180, 0, 0), 2, 2, 2); // skinned strip
    // The first play stage's room: other light and colours from its stage row.
    constexpr int b = LAYOUT_ST13B_ROOM;
    t[b + 0] = row(SOBJ, MODEL_FIXTURE_FIRST + 2, 0, 0, 0, 180, 90, 0);
    t[b + 1] = row(SOBJ, MODEL_FIXTURE_FIRST + 1, -80, 40, 40, 0, 45, 0);
    t[b + 2] = row(SOBJ, MODEL_FX_PANE, 0, 60, 100);
    t[b + 3] = row(SOBJ, MODEL_FX_MIRROR, 90, 40, -40);
    t[b + 4] = row(OBJKIND_SV, MODEL_FIXTURE_FIRST + 6, 0, 100, -100);
    // The character test room: a rope of 20 links of 20 hanging at x -150 from y -400, a rope
    // anchor at x -220, y -320 and under it a hanging chain of 6 nodes (reach from the kind's
    // default, swing cap 45).
    constexpr int c = LAYOUT_CHARA_TEST_ROOM;
    t[c + 0] = scaled(row(OBJKIND_ROPE, MODEL_CHAIN_LINK, 150, 400, 0), 10, 400, 20);
    t[c + 1] = row(OBJKIND_ROPEFIX, MODEL_CHAIN_LINK, 220, 320, 0);
    t[c + 2] = scaled(row(OBJKIND_CHAIN, MODEL_CHAIN_LINK, 220, 320, 0), -1, 300, 45);
    // The cloth test room: the sword's textured cloth (cloth row 0) and the four strips fixed at
    // both ends (rows 14 to 17), drawn with the link model; the cloth test object.
    constexpr int d = LAYOUT_CLOTHTEST_ROOM;
    t[d + 0] = row(OBJKIND_FLAG, MODEL_NONE, 0, 0, 0);
    for (int i = 0; i < 4; i++) {
        t[std::size_t(d + 1 + i)] = row(OBJKIND_FLAG, MODEL_CLOTH_LINK, 0, 0, 0);
        t[std::size_t(d + 1 + i)].commonIntValue = 14 + i;
    }
    t[d + 5] = row(OBJKIND_CLOTHTEST, MODEL_NONE, 0, 0, 0);
    // The particle room: its floor, particle layouts of the flame, the fall, the landing burst, no
    // package and a package outside the table, and its script.
    constexpr int e = LAYOUT_PARTICLE_ROOM;
    constexpr int kPackages[5] = {PARTICLE_TORCHFIRE, PARTICLE_WATERFALL_F, PARTICLE_LANDING, -1, 70};
    constexpr float kPlaces[5][3] = {{250, 10, 0}, {-250, 300, 0}, {0, 50, -200}, {0, 50, 0}, {100, 50, 0}};
    for (int i = 0; i < 5; i++) {
        ObjLayout& r = t[std::size_t(e + i)];
        r = row(OBJKIND_PARTLAYOUT, MODEL_NONE, kPlaces[i][0], kPlaces[i][1], kPlaces[i][2]);
        r.commonIntValue = kPackages[i];
    }
    t[e + 5] = script(actParticleRoom);
    t[e + 6] = scaled(row(SOBJ, MODEL_FIXTURE_FIRST + 2, 0, 0, 0, 180, 0, 0), 2, 1, 2);
    // The lever room: the room script, the collision room's floor and walls, a floor lever and a
    // wall lever, the floor lever's door, a free and a one-way turn bar, a platform with a winch
    // (its limits 0 and 400 from the x and z scale), the hand and a floor lever that skips its
    // start-up. The capsule room's wall lever opens its door through the trigger table.
    constexpr int g = LAYOUT_LEVER_ROOM;
    t[g + 0] = script(actLeverRoom); // first: a bend is judged in the frame it is made
    t[g + 1] = row(SOBJ, MODEL_COLLIS_ROOM, 0, 0, 0);
    t[g + 2] = accessory(row(OBJKIND_FLEVER, MODEL_NONE, 300, 0, 200), ACCESSARY_FLOOR_LEVER);
    t[g + 3] = accessory(row(OBJKIND_WLEVER, MODEL_NONE, -300, 100, 200), ACCESSARY_WALL_LEVER);
    t[g + 4] = scaled(row(SOBJ, MODEL_FIXTURE_FIRST + 1, 300, 40, 500), 1, 1, 0.25f);
    t[g + 5] = row(OBJKIND_ROTOBJECT, MODEL_ROT_BAR, 400, 0, -400);
    t[g + 6] = common(row(OBJKIND_ROTOBJECT, MODEL_ROT_BAR, -400, 0, -400), 2);
    t[g + 7] = row(SOBJ, MODEL_FIXTURE_FIRST + 1, 0, 0, 0);
    t[g + 8] = child(scaled(common(row(OBJKIND_ROTOBJECT, MODEL_ROT_BAR, 0, 0, 0), 3), 0, 1, 400), g + 7);
    t[g + 9] = row(OBJKIND_DEMOMOTCTRL, 0, 0, 0, 400);
    t[g + 10] = common(accessory(row(OBJKIND_FLEVER, MODEL_NONE, 300, 0, -200), ACCESSARY_FLOOR_LEVER), 1);
    t[LAYOUT_E3_DOOR_LEVER] = accessory(row(OBJKIND_WLEVER, MODEL_NONE, 0, 100, 100), ACCESSARY_WALL_LEVER);
    // The box room: the room script, the basin's pool (before the boxes, whose floor probes find its
    // water: a 9 x 9 grid 100 apart around (-1,500, 100, 700), 100 below the floor, its refraction
    // tinted blue, its splash animations), the room, boxes by the wall, at the ledge, at the basin's
    // edge (the script pushes it in) and a spare, a truck on path 2 facing along it with its lever
    // (accessory 15), the puppet.
    constexpr int bx = LAYOUT_BOX_ROOM;
    t[bx + 0] = script(actBoxRoom);
    t[bx + 0].objact = kObjActionBoxRoom; // the items' blast and break animations
    t[bx + 1] =
        common(scaled(row(OBJKIND_POOL, MODEL_BOX_POOL, 1500, -100, -700), 9, 100, 9), int32_t(0x8098c000));
    t[bx + 1].objact = kObjActionPoolSplash;
    t[bx + 2] = row(SOBJ, MODEL_BOX_ROOM, 0, 0, 0);
    t[bx + 3] = row(OBJKIND_WOODBOX01, MODEL_BOX, -800, 50, 400);
    t[bx + 4] = row(OBJKIND_WOODBOX01, MODEL_BOX, -400, 50, -1550);
    t[bx + 5] = row(OBJKIND_WOODBOX01, MODEL_BOX, 1150, 50, -700);
    t[bx + 6] = row(OBJKIND_WOODBOX01, MODEL_BOX, 600, 50, 600);
    t[bx + 7] = common(accessory(row(OBJKIND_WOODBOX01, MODEL_BOX, 150, 50, 0, 0, 90, 0), 15), 2 | 1 << 16);
    t[bx + 8] = row(OBJKIND_DEMOMOTCTRL, 0, 0, 0, 800);
    // The items: a barrel, a breakable barrel, a barrel on the ledge box, a bomb and the puppet
    // that carries and throws them.
    t[bx + 9] = row(OBJKIND_BARREL, MODEL_BARREL, 700, 21, -1100);
    t[bx + 10] = common(row(OBJKIND_BARREL, MODEL_BARREL_BREAKABLE, -900, 21, -1200), 2);
    t[bx + 10].objact = kObjActionBoxFloorBreak; // its floor break animation
    t[bx + 11] = row(OBJKIND_BARREL, MODEL_BARREL, -400, 125, -1550);
    t[bx + 12] = common(row(OBJKIND_BARREL, MODEL_BOMB, 900, 21, 800), 1);
    t[bx + 13] = row(OBJKIND_DEMOMOTCTRL, 0, 700, 0, -1000);
    // The collision test room: a background-animation object (the act framework's least user).
    t[LAYOUT_COLLIS_TEST_ROOM] = row(OBJKIND_BGA, MODEL_NONE, 0, 0, 0);
    // The boy at (0, 0, 1200) facing -z, in the girl's attention.
    t[LAYOUT_COLLIS_TEST_ROOM + 1] = row(OBJKIND_BOY, 0, 0, 0, -1200, 0, 180, 0);
    t[LAYOUT_COLLIS_TEST_ROOM + 1].brainSet = 1;
    // The girl at (0, 0, -400) facing +z.
    t[LAYOUT_COLLIS_TEST_ROOM + 2] = row(OBJKIND_GIRL, 2, 0, 0, 400, 0, 0, 0);
    // A box 100 on a side at (-600, 0, -1,650), a floor lever on its post at (600, 0, -1,700) and
    // a sofa at (1,000, 0, 1,400), its seats on its -z side.
    t[LAYOUT_COLLIS_TEST_ROOM + 10] = row(OBJKIND_WOODBOX01, MODEL_BOX, 600, 50, 1650);
    t[LAYOUT_COLLIS_TEST_ROOM + 11] =
        accessory(row(OBJKIND_FLEVER, MODEL_LEVER_POST, -600, 0, 1700), ACCESSARY_FLOOR_LEVER);
    t[LAYOUT_COLLIS_TEST_ROOM + 12] = row(OBJKIND_SOFA, MODEL_SOFA, -1000, 0, -1400);
    // The anchor 600 above the floor at (0, -600, -1200) and the chain of 500 under it, caught
    // from the ground with a jump (no wall above it, no direction correction).
    t[LAYOUT_COLLIS_TEST_ROOM + 3] = row(OBJKIND_ROPEFIX, MODEL_CHAIN_LINK, 0, 600, 1200);
    t[LAYOUT_COLLIS_TEST_ROOM + 4] =
        scaled(row(OBJKIND_CHAIN, MODEL_CHAIN_LINK, 0, 600, 1200, 0, 0, -1), -1, 500, 45);
    // The actor test room's script: a camera dummy naming the room's scene animation.
    t[LAYOUT_SCRIPT_TEST_ROOM] = row(OBJKIND_CAMERADUMMY, MODEL_NONE, 0, 0, 0);
    t[LAYOUT_SCRIPT_TEST_ROOM].actStart = actScriptTestRoom;
    t[LAYOUT_SCRIPT_TEST_ROOM].objact = kObjActionScriptRoom;
    // Its idol in the north-east (world places; rows store them negated), naming its animation.
    t[LAYOUT_TEST_ROOM_IDOL] =
        row(OBJKIND_CAMERADUMMY, MODEL_NONE, -kTestIdolPos[0], kTestIdolPos[1], -kTestIdolPos[2]);
    t[LAYOUT_TEST_ROOM_IDOL].actStart = actTestRoomIdol;
    t[LAYOUT_TEST_ROOM_IDOL].objact = kObjActionTestIdol;

    // The sky room: the floor with its far wall, a near cube, the cube drawn into the aura's list
    // (its texture shines into list 8) that the room script swings, the sun up and a little right of the
    // view, and the room script.
    constexpr int k = LAYOUT_SKY_ROOM;
    t[k + 0] = row(SOBJ, MODEL_FIXTURE_FIRST + 2, 0, 0, 0, 180, 0, 0);
    t[k + 1] = row(SOBJ, MODEL_FIXTURE_FIRST + 1, 90, 40, 350);
    t[k + 2] = row(SOBJ, MODEL_AURA_CUBE, 0, 60, 100);
    t[k + 3] = row(OBJKIND_SEFFECT, MODEL_NONE, -200, 80, -1000);
    t[k + 4] = script(skyRoomScript);
    // The lightning room: the floor with its walls and boxes, a storm of 100 grey specks (a
    // positive x: the lively kind) and the room script.
    constexpr int lr = LAYOUT_LIGHTNING_ROOM;
    t[lr + 0] = row(SOBJ, MODEL_LIGHTNING_ROOM, 0, 0, 0);
    t[lr + 1] = common(scaled(row(OBJKIND_LIGHTBIT, MODEL_NONE, 100, -200, 0), 100, 100, 100), 100);
    t[lr + 2] = script(lightningRoomScript);
    t[lr + 2].objact = kObjActionLightningRoom;
    // The spider room: the floor with its platform, the slab (its object for the script), the boy
    // at the origin facing +z, and the room script that makes the creatures.
    constexpr int sp = LAYOUT_SPIDER_ROOM;
    t[sp + 0] = row(SOBJ, MODEL_SPIDER_ROOM, 0, 0, 0);
    t[sp + 1] = row(SOBJ, MODEL_SPIDER_SLAB, 600, 0, -600);
    t[sp + 1].gopp = &spiderRoomSlab;
    t[sp + 2] = row(OBJKIND_BOY, 0, 0, 0, 0);
    t[sp + 2].brainSet = 1;
    t[sp + 3] = script(spiderRoomScript);
    // Two sleeping spider layouts (definitions 0 and 3) in a far corner, the two shadow creatures
    // (dead, out of play) that they take as partners, and their host: a third one beside them.
    // The girl stands between the corner and the boy, a stick 50 in front of where his entry walk
    // stops.
    for (int i = 0; i < 2; i++) {
        t[sp + 4 + i] =
            common(row(OBJKIND_ENEMY1, MODEL_ENEMY_BOY, 1300.0f - 200.0f * float(i), 0, 1300), 19);
        t[sp + 4 + i].dead = t[sp + 4 + i].generator_start = 1;
        t[sp + 6 + i] =
            child(common(row(OBJKIND_SPIDER_LAYOUT, MODEL_NONE, 1300.0f - 200.0f * float(i), 0, 1100), 3 * i),
                  sp + 8);
    }
    t[sp + 8] = common(row(OBJKIND_ENEMY1, MODEL_ENEMY_BOY, -900, 0, 1300), 19);
    t[sp + 9] = row(OBJKIND_GIRL, 2, 700, 0, 700);
    t[sp + 10] = common(row(OBJKIND_WEAPON, MODEL_WEAPON_STICK, 0, 0, -158), 1);
    // The camera test room: its script (naming its camera path), the boy (his box model, for the
    // worm's hand) in the south facing north, and a marker cube in the north.
    constexpr int cam = LAYOUT_CAM_TEST_ROOM;
    t[cam + 0] = script(actCamTestRoom);
    t[cam + 0].objact = kObjActionCamRoom;
    t[cam + 1] = row(OBJKIND_BOY, 0, 0, 0, -1500, 0, 180, 0);
    t[cam + 2] = scaled(row(SOBJ, MODEL_FIXTURE_FIRST + 1, 0, 0, 1200), 3, 3, 3);
    // A worm of ten strands of twenty nodes 400 north of the boy, steered by the second controller.
    t[LAYOUT_CAM_TEST_WORM] = row(OBJKIND_WORM, MODEL_WORM_NODE, 0, 0, -1100);
    // The way test room: its script, the room (floor, outer walls and the wall along z = 0), the
    // boy at (-600, 0, 1200) facing -z, the girl (model 2) at (-1600, 0, -1600) and a box.
    constexpr int way = LAYOUT_WAY_TEST_ROOM;
    t[way + 0] = script(actWayRoom);
    t[way + 1] = row(SOBJ, MODEL_WAY_ROOM, 0, 0, 0);
    t[way + 2] = row(OBJKIND_BOY, 0, 600, 0, -1200, 0, 180, 0);
    t[way + 2].brainSet = 1;
    t[way + 3] = row(OBJKIND_GIRL, 2, 1600, 0, 1600);
    // A wooden box on the chain between its points at x 600 and 1200, its sides free.
    t[way + 4] = row(OBJKIND_WOODBOX01, MODEL_BOX, -900, 50, -700);
    // Where the boy's entry walk stops (-600, 0, 1,092): a stick 50 in front of him, a blade
    // (kind 4) 300 behind him and an attack-check boundary 120 east of him (four spheres along
    // z 900..1,300, 100 above the floor).
    t[way + 10] = common(row(OBJKIND_WEAPON, MODEL_WEAPON_STICK, 600, 0, -1040), 1);
    t[way + 11] = common(row(OBJKIND_WEAPON, MODEL_WEAPON_BLADE, 600, 0, -1390), 4);
    t[way + 12] =
        common(row(OBJKIND_ATTACKCHECKBOUNDARYMANAGER, MODEL_NONE, 480, 100, -1100), kClothWayBoundary);
    // The enemy room: the way room's floor and walls, the boy where the way room has him and four
    // enemies without a generator 20 above the floor north of the wall by the east doorway, of
    // designs 21, 19, 22 and the first random range.
    constexpr int en = LAYOUT_ENEMY_ROOM;
    t[en + 0] = row(SOBJ, MODEL_WAY_ROOM, 0, 0, 0);
    t[en + 1] = row(OBJKIND_BOY, 0, 600, 0, -1200, 0, 180, 0);
    t[en + 1].brainSet = 1;
    const int designs[4] = {21, 19, 22, 65536};
    for (int i = 0; i < 4; i++) {
        t[en + 2 + i] =
            common(row(OBJKIND_ENEMY1, MODEL_ENEMY_BOY, -1150.0f - 200.0f * float(i), 20, 300), designs[i]);
    }
    // A stick on the floor 100 east and 100 north of the boy.
    t[en + 6] = common(row(OBJKIND_WEAPON, MODEL_WEAPON_STICK, 500, 0, -1100), 1);
    // The generator room: the way room's floor and walls, the boy where the way room has him with
    // a stick 100 east and 100 north of him, the girl 600 north of him and a shadow hole 500 west
    // of her with two enemies inside it (design 21, one revive each).
    constexpr int gr = LAYOUT_GENERATOR_ROOM;
    t[gr + 0] = row(SOBJ, MODEL_WAY_ROOM, 0, 0, 0);
    t[gr + 0].objact = kObjActionGeneratorB; // the hole's disappear and call effect
    t[gr + 1] = row(OBJKIND_BOY, 0, 600, 0, -1200, 0, 180, 0);
    t[gr + 1].brainSet = 1;
    t[gr + 2] = row(OBJKIND_GIRL, 2, 600, 0, -600);
    t[gr + 2].objact = kObjActionGeneratorGameOver; // the hole's game-over animation
    t[gr + 3] = row(OBJKIND_GENERATOR, MODEL_NONE, 1100, 0, -600);
    t[gr + 3].generator_priority = 1;
    t[gr + 3].objact = kObjActionGeneratorA; // its appear and loop
    for (int i = 0; i < 2; i++) {
        ObjLayout& e = t[gr + 4 + i];
        e = child(common(row(OBJKIND_ENEMY1, MODEL_ENEMY_BOY, 1100, 0, -600), 21), gr + 3);
        e.generator_start = 1;
        e.dead = 1;
        e.revive_count = 1;
        e.revive_count_buf = 1;
        e.mother = 0; // in the hole until called
    }
    t[gr + 6] = common(row(OBJKIND_WEAPON, MODEL_WEAPON_STICK, 500, 0, -1100), 1);
    // The boss-wave test room: the way room's floor and walls, the boy where the way room has
    // him, the controller, two masked shadow holes with two enemies each (design 21, one revive)
    // and the room script that masks them.
    constexpr int br = LAYOUT_BOSS_ROOM;
    t[br + 0] = row(SOBJ, MODEL_WAY_ROOM, 0, 0, 0);
    t[br + 0].objact = kObjActionGeneratorB;
    t[br + 1] = row(OBJKIND_BOY, 0, 600, 0, -1200, 0, 180, 0);
    t[br + 1].brainSet = 1;
    t[br + 2] = row(OBJKIND_BOSS_CTRL, MODEL_NONE, 0, 0, 0);
    t[br + 2].objact = kObjActionBossCapsule;
    for (int g = 0; g < 2; g++) {
        const int at = br + 3 + 3 * g;
        const float x = g == 0 ? 1100.0f : -900.0f;
        t[at] = row(OBJKIND_GENERATOR, MODEL_NONE, x, 0, -600);
        t[at].generator_priority = g == 0;
        t[at].objact = kObjActionGeneratorA;
        for (int i = 1; i <= 2; i++) {
            ObjLayout& e = t[at + i];
            e = child(common(row(OBJKIND_ENEMY1, MODEL_ENEMY_BOY, x, 0, -600), 21), at);
            e.generator_start = 1;
            e.dead = 1;
            e.revive_count = 1;
            e.revive_count_buf = 1;
            e.mother = 0;
        }
    }
    t[br + 9] = script(actBossRoom);
    // The fire room (world places; rows store them negated): the puppet that steps into the cage,
    // the floor, a torch lit at creation at the origin with hand-over torches at x 19 and -21, the
    // torch the script gives a life, two bomb sparks, the cage's carrier with the cage (link 50,
    // chain 200, weight 10) under it, the chandelier with a rope, candle holders of 3 and 1 parts,
    // the tree and the room script.
    constexpr int f = LAYOUT_FIRE_ROOM;
    constexpr int T = OBJKIND_TORCH;
    t[f + 0] = row(OBJKIND_DEMOMOTCTRL, 0, -700, 0, 0);
    t[f + 1] = scaled(row(SOBJ, MODEL_FIXTURE_FIRST + 2, 0, 0, 0, 180, 0, 0), 3, 1, 3);
    t[f + 2] = lit(common(row(T, MODEL_TORCH, 0, 0, 0), 1));
    t[f + 3] = lit(row(T, MODEL_TORCH, -19, 0, 0));
    t[f + 4] = lit(row(T, MODEL_TORCH, 21, 0, 0));
    t[f + 5] = lit(row(T, MODEL_TORCH, -250, 0, 0));
    t[f + 6] = lit(common(row(T, MODEL_TORCH, 250, 0, 0), 2));
    t[f + 7] = lit(common(row(T, MODEL_TORCH, 330, 0, 0), 2));
    t[f + 8] = row(OBJKIND_CAGEFIX, MODEL_FIXTURE_FIRST + 1, -450, 1000, 300);
    t[f + 9] = accessory(scaled(row(OBJKIND_CAGE, MODEL_CAGE_BODY, -450, 1000, 300), 10, 200, 50),
                         ACCESSARY_FIRE_CAGE);
    t[f + 10] = row(OBJKIND_CHANDELIER, MODEL_FIXTURE_FIRST + 1, 450, 900, 300);
    t[f + 11] = scaled(row(OBJKIND_ROPE, MODEL_CHAIN_LINK, 450, 850, 50), 10, 400, 20);
    t[f + 12] = row(OBJKIND_CANDLE, MODEL_CANDLE3, 150, 0, 200);
    t[f + 13] = row(OBJKIND_CANDLE, MODEL_CANDLE1, -150, 0, 200);
    t[f + 14] = row(OBJKIND_TREE, MODEL_FIRE_TREE, 0, 0, 450);
    t[f + 15] = script(actFireRoom); // last: its changes are seen by the objects a frame later
    // The fire room's weapon corner (placed by the room's script; world places, rows store them
    // negated): the puppet that wields the weapons at (0, 0, 250), the stick with a torch in its
    // reach, a plain stick, the queen's sword, the net lying drawn, two boxes beside the first
    // fumble point (50 from its first candidate in x and z, 51 from its second) and the corner's
    // floor and wall.
    constexpr int wp = LAYOUT_WEAPON_ROOM;
    t[wp + 0] = row(SOBJ, MODEL_WEAPON_FLOOR, 0, 0, 0);
    t[wp + 1] = row(OBJKIND_DEMOMOTCTRL, 0, 0, 0, -250);
    t[wp + 2] = common(row(OBJKIND_WEAPON, MODEL_WEAPON_STICK, 0, 0, -250), 1);
    t[wp + 3] = common(row(OBJKIND_WEAPON, MODEL_WEAPON_STICK, -200, 0, -450), 2);
    t[wp + 4] = common(row(OBJKIND_WEAPON, MODEL_QUEENS_SWORD, -100, 0, -500), 5);
    t[wp + 5] = common(row(OBJKIND_WEAPON, MODEL_NONE, -150, 20, -550), kLater ? 7 : 6);
    t[wp + 6] = row(OBJKIND_WOODBOX01, MODEL_BOX, -680, 50, 660);
    t[wp + 7] = row(OBJKIND_WOODBOX01, MODEL_BOX, -681, 50, 971);
    // The stage animations of the two rooms, named through their object actions.
    t[a + 8].objact = kObjActionTitle;
    t[b + 30].objact = kObjActionSt13b;
    // The demonstration chain's title and capsule hall name their animations (first edition).
    if constexpr (!kLater) {
        t[LAYOUT_E3_TITLE].objact = kObjActionE3Title;
        t[LAYOUT_E3_CAPSULE].objact = kObjActionE3Capsule;
        for (int i = 0; i < int(std::size(kE3HallPropActions)); i++) {
            t[std::size_t(kE3TitleActionRows[i])].objact = kE3HallPropActions[i];
            t[std::size_t(kE3CapsuleActionRows[i])].objact = kE3HallPropActions[i];
        }
        for (int i = 0; i < int(std::size(kE3CapsuleActions)); i++)
            t[std::size_t(kE3CapsuleActionRows[std::size(kE3HallPropActions) + i])].objact =
                kE3CapsuleActions[i];
    }
    // The moving collision test room: the collision test room's floor, the sample cube on the
    // moving collision test object 100 above the floor and 300 north of the centre, and the boy
    // at the centre.
    constexpr int mc = LAYOUT_MCOLTEST_ROOM;
    t[mc + 0] = row(SOBJ, MODEL_COLLIS_ROOM, 0, 0, 0);
    t[mc + 1] = row(OBJKIND_MCOLTEST, MODEL_FIXTURE_FIRST + 1, 0, 100, -300);
    t[mc + 2] = row(OBJKIND_BOY, 0, 0, 0, 0);
    t[mc + 2].brainSet = 1;
    // The birds of st00a (rows of its block; our places, on its floor at y 50), and their copies in
    // the birds' test room, beside the boy's run (world places; rows store them negated).
    constexpr float kBirdAt[3][3] = {{-150, 0, 400}, {120, 0, 700}, {-80, 0, 1000}};
    for (int i = 0; i < 3; i++)
        for (int at : {LAYOUT_BIRD_ST00A + i, LAYOUT_BIRD_ROOM + i}) {
            const float y = at == LAYOUT_BIRD_ST00A + i ? 50.0f : kBirdAt[i][1];
            t[size_t(at)] =
                row(OBJKIND_BIRD, MODEL_BIRD, -kBirdAt[i][0], -y, -kBirdAt[i][2], 0, float(90 * i), 0);
            t[size_t(at)].objact = kObjActionBird;
        }
    // The queen's test stage (world places, rows store them negated): the queen scaled 1.5 at
    // (0, 0, 1500) facing south, her barrier and her ball there; two statues south of her, the
    // queen's sword on the floor to the east, the boy in the south, six generators and two
    // creatures in the first one's hole.
    {
        constexpr int q = LAYOUT_QUEEN_TEST;
        const auto w = [](ObjLayout r) {
            for (float& p : r.pos) p = -p;
            return r;
        };
        t[q + 0] = scaled(w(row(OBJKIND_QUEEN, 4, 0, 0, 1500, 0, 180, 0)), 1.5f, 1.5f, 1.5f);
        t[q + 1] = w(row(OBJKIND_QUEEN_BARRIER, 1452, 0, 0, 1500));
        t[q + 2] = w(row(OBJKIND_QUEEN_BALL, 1451, 0, 0, 1500));
        t[q + 0].objact = kObjActionQueenBall;
        t[q + 1].objact = kObjActionQueenAura;
        t[q + 2].objact = kObjActionQueenSword;
        t[q + 3] = w(row(OBJKIND_WOODBOX01, MODEL_BOX, 0, 0, 600));
        t[q + 4] = w(row(OBJKIND_WOODBOX01, MODEL_BOX, -800, 0, 600));
        t[q + 5] = common(w(row(OBJKIND_WEAPON, MODEL_QUEENS_SWORD, 800, 0, 0)), 5);
        t[q + 6] = w(row(OBJKIND_BOY, 0, 0, 0, 400));
        t[q + 6].brainSet = 1;
        t[q + 7] = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        for (int g = 0; g < 6; g++) {
            ObjLayout& r = t[size_t(LAYOUT_QUEEN_GENE_TEST + g)];
            r = w(row(OBJKIND_GENERATOR, MODEL_NONE, -1200.0f + 480.0f * float(g), 0, 1000));
        }
        for (int i = 0; i < 2; i++) {
            ObjLayout& e = t[size_t(LAYOUT_QUEEN_GENE_TEST + 6 + i)];
            e = child(common(w(row(OBJKIND_ENEMY1, MODEL_ENEMY_BOY, -1200, 0, 1000)), 21),
                      LAYOUT_QUEEN_GENE_TEST);
            e.generator_start = 1;
            e.dead = 1;
            e.revive_count = 1;
            e.revive_count_buf = 1;
            e.mother = 0;
        }
    }
    // The gondola stage (first edition; world places, rows store them negated): the sample's floor,
    // the boy and the girl on rows no script names, the two lifts with their companions (the first
    // at the fence), the two levers, the generators, then the scripts' rows.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& { return t[std::size_t(r)]; };
        const auto w = [](ObjLayout r) {
            for (float& p : r.pos) p = -p;
            return r;
        };
        at(kSt20aFirstRow) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        at(kSt20aFirstRow + 1) = w(row(OBJKIND_BOY, 0, 0, 0, -1500));
        at(kSt20aFirstRow + 1).brainSet = 1;
        at(kSt20aFirstRow + 2) = w(row(OBJKIND_GIRL, 2, 200, 0, -1500));
        at(kSt20aLift1Row) = w(row(SOBJ, MODEL_NONE, 0, 0, 2000));
        at(kSt20aLift1bRow) = w(row(SOBJ, MODEL_NONE, 0, 0, 2100));
        at(kSt20aLift2Row) = w(row(SOBJ, MODEL_NONE, 600, 0, 2500));
        at(kSt20aLift2bRow) = w(row(SOBJ, MODEL_NONE, 700, 0, 2500));
        at(kSt20aBridgeLeverRow) =
            accessory(w(row(OBJKIND_FLEVER, MODEL_NONE, 500, 0, -1000)), ACCESSARY_FLOOR_LEVER);
        at(kSt20aGondolaLeverRow) =
            accessory(w(row(OBJKIND_FLEVER, MODEL_NONE, -500, 0, -1000)), ACCESSARY_FLOOR_LEVER);
        for (int r : {kSt20aEnemy1Row, kSt20aEnemy2Row})
            at(r) = w(row(OBJKIND_GENERATOR, MODEL_NONE, -1300, 0, 1300));
        at(kSt20aEnemy1Row).actStart = actSt20aEnemy1;
        at(kSt20aEnemy2Row).actStart = actSt20aEnemy2;
        at(kSt20aEneRow) = watcher(actSt20aEne);
        at(kSt20aExitRow) = w(watcher(actSt20aExit, 1300, 0, 1300));
        at(kSt20aGondolaRow) = script(actSt20aGondola);
        at(kSt20aGondolaRow).actStackSize = kSt20aGondolaStack;
        at(kSt20aBridgeRow) = script(actSt20aBridge);
        at(kSt20aFenceRow) = w(watcher(actSt20aFence, 0, 0, 2000));
        for (const ScpAnimRow& a : kSt20aAnimRows) at(a.row).objact = a.anim[0];
    }
    // The cliff and the jetty (first edition; world places, rows store them negated): the sample's
    // floor and the boy, the introduction's row; the jetty's sword scene, its barrier and a queen's
    // sword by the boy; the cut-scene row's sword scene.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& { return t[std::size_t(r)]; };
        const auto w = [](ObjLayout r) {
            for (float& p : r.pos) p = -p;
            return r;
        };
        at(kSt22aFirstRow) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        at(kSt22aFirstRow + 1) = w(row(OBJKIND_BOY, 0, -808, 148, -1400));
        at(kSt22aFirstRow + 1).brainSet = 1;
        at(kSt22aIntroRow) = watcher(actSt22aIntro);
        at(kSt24aFirstRow) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        at(kSt24aFirstRow + 1) = w(row(OBJKIND_BOY, 0, 1685, -1080, -1500));
        at(kSt24aFirstRow + 1).brainSet = 1;
        at(kSt24aSwordRow) = w(watcher(actSt24aSword, 1685, -1080, -700));
        at(kSt24aSakuRow) = script(actSt24aSaku);
        at(kSt24aSwordObjRow) =
            common(w(row(OBJKIND_WEAPON, MODEL_NONE, 1600, -1080, -1500)), kSt24aQueensSword);
        at(kSt24aDemoSwordRow) = watcher(actSt24aSword);
        for (const ScpAnimRow& a : kSt22aAnimRows) at(a.row).objact = a.anim[0];
    }
    // The queen's stage (first edition; world places, rows store them negated): the queen at her
    // fight place with her barrier and ball, the six generators, her sword, the sample's floor and
    // the boy; the scripts' rows (the sword's glow row names the ball's shatter); the two statues;
    // the rows that name the scenes' animations.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& { return t[std::size_t(r)]; };
        const auto w = [](ObjLayout r) {
            for (float& p : r.pos) p = -p;
            return r;
        };
        const float* q = kSt25aQueenStand;
        at(kSt25aQueenRow) = w(row(OBJKIND_QUEEN, 4, q[0], q[1], q[2], 0, -90, 0));
        at(kSt25aBarrierRow) = w(row(OBJKIND_QUEEN_BARRIER, 1452, q[0], q[1], q[2]));
        at(kSt25aBarrierRow).objact = kSt25aAuraAction;
        at(kSt25aBallRow) = w(row(OBJKIND_QUEEN_BALL, 1451, q[0], q[1], q[2]));
        at(kSt25aBallRow).objact = kSt25aSwordAuraAction;
        for (int g = 0; g < 6; g++) {
            at(kSt25aGeneRow + g) =
                w(row(OBJKIND_GENERATOR, MODEL_NONE, 1200, 650, -500.0f + 200.0f * float(g)));
            at(kSt25aGeneRow + g).actStart = actSt25aGenerator;
        }
        at(kSt25aSwordRow) =
            common(w(row(OBJKIND_WEAPON, MODEL_QUEENS_SWORD, 1000, 650, 300)), kSt25aSwordKind);
        at(kSt25aFloorRow) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        at(kSt25aBoyRow) = w(row(OBJKIND_BOY, 0, 1300, 650, 0, 0, 90, 0));
        at(kSt25aBoyRow).brainSet = 1;
        at(kSt25aBoyAttackRow) = w(watcher(actSt25aBoyAttack, 1634, 650, 0));
        at(kSt25aCheckPointRow) = watcher(actSt25aCheckPoint);
        at(kSt25aQueenBeforeRow) = watcher(actSt25aQueenBefore);
        at(kSt25aQueenAppearRow) = script(actSt25aQueenAppear);
        at(kSt25aQueenTalkRow) = script(actSt25aQueenTalk);
        at(kSt25aQueenAttackRow) = watcher(actSt25aQueenAttack);
        at(kSt25aQueenDeadRow) = w(watcher(actSt25aQueenDead, 1634, 650, 0));
        at(kSt25aSwordEffRow) = script(actSwordEff);
        at(kSt25aSwordEffRow).objact = kObjActionQueenBall;
        for (int i = 0; i < 2; i++) {
            const float* s = kSt25aStatuePos[i];
            at(i ? kSt25aStatue2Row : kSt25aStatue1Row) =
                w(row(OBJKIND_WOODBOX01, MODEL_BOX, s[0], 650, s[2]));
        }
        for (const ScpAnimRow& a : kSt25aAnimRows) at(a.row).objact = a.anim[0];
        at(kSt25aFightLoopRow).objact = kObjActionSpiderTest;
    }
    // The castle entrance (first edition; world places, rows store them negated): the sample's
    // floor, the boy, the girl, the sword, a stick and a barrel on rows no script names; the exit
    // doors, the rope's object, the torches, the generators, the levers, then the scripts' rows.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& { return t[std::size_t(r)]; };
        const auto w = [](ObjLayout r) {
            for (float& p : r.pos) p = -p;
            return r;
        };
        at(kSt47aGroundRow) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        at(kSt47aBoyRow) = w(row(OBJKIND_BOY, 0, 0, 0, -1500));
        at(kSt47aBoyRow).brainSet = 1;
        at(kSt47aGirlRow) = w(row(OBJKIND_GIRL, 2, 200, 0, -1500));
        at(kSt47aSwordRow) = common(w(row(OBJKIND_WEAPON, MODEL_NONE, -200, 0, -1500)), kSt47aSword);
        at(kSt47aStickRow) = common(w(row(OBJKIND_WEAPON, MODEL_NONE, -300, 0, -1500)), 1);
        at(kSt47aBarrelRow) = w(row(OBJKIND_BARREL, MODEL_NONE, 1500, 0, 1500));
        for (int r : {kSt47aExitDoorRow, kSt47aExitDoor2Row})
            at(r) = w(row(SOBJ, MODEL_NONE, -1500, 0, 2500));
        at(kSt47aRopeObjRow) = w(row(SOBJ, MODEL_NONE, 0, 0, 1000));
        for (int r = kSt47aTorchFirstRow; r <= kSt47aTorchLastRow; r++)
            at(r) = lit(w(row(OBJKIND_TORCH, MODEL_TORCH, r % 2 ? -450.0f : 450.0f, -150,
                              float(-1000 + 200 * ((r - kSt47aTorchFirstRow) / 2)))));
        for (int r : {kSt47aEnemy1Row, kSt47aEnemy2Row, kSt47aEnemy3Row})
            at(r) = w(row(OBJKIND_GENERATOR, MODEL_NONE, -1300, 0, 0));
        at(kSt47aEnemy1Row).actStart = actSt47aEnemy1;
        at(kSt47aEnemy2Row).actStart = actSt47aEnemy2;
        at(kSt47aHane1LeverRow) =
            accessory(w(row(OBJKIND_FLEVER, MODEL_NONE, 500, 0, -1000)), ACCESSARY_FLOOR_LEVER);
        at(kSt47aHane2LeverRow) =
            accessory(w(row(OBJKIND_FLEVER, MODEL_NONE, -500, 0, -1000)), ACCESSARY_FLOOR_LEVER);
        at(kSt47aTorchRow) = watcher(actSt47aTorch);
        at(kSt47aEneRow) = watcher(actSt47aEne);
        at(kSt47aSekizo1Row) = w(watcher(actSt47aSekizo1, 1750, 0, -300));
        at(kSt47aSekizo2Row) = w(watcher(actSt47aSekizo2, -2450, 0, -1300));
        at(kSt47aSekizo3Row) = w(watcher(actSt47aSekizo3, 1700, 0, 900));
        at(kSt47aSekizo4Row) = w(watcher(actSt47aSekizo4, 1700, 0, -900));
        at(kSt47aRopeRow) = w(watcher(actSt47aRope, 0, 0, 1000));
        at(kSt47aRopeNotCutRow) = w(watcher(actSt47aRopeNotCut, 0, 0, 1000));
        at(kSt47aBarricadeRow) = w(watcher(actSt47aBarricade, 1500, 0, 1800));
        at(kSt47aExitRow) = watcher(actSt47aExit);
        at(kSt47aExit2Row) = watcher(actSt47aExit2);
        at(kSt47aHane1Row) = script(actSt47aHane1);
        at(kSt47aHane2Row) = script(actSt47aHane2);
        for (const ScpAnimRow& a : kSt47aAnimRows) at(a.row).objact = a.anim[0];
    }
    // The left crest wing (first edition): the sample's floors with the boys and girls of CREST_L1,
    // CREST_L3 and the cut-scene stage, the torches (150 above the floor), the floor levers, the
    // sword, the generators, then the wing's script rows with their animations' action rows.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& { return t[std::size_t(r)]; };
        const auto w = [](ObjLayout r) {
            for (float& p : r.pos) p = -p;
            return r;
        };
        for (int f : {kSt04cFirstRow, kSt04eFirstRow, kSt04lDemoFirstRow}) {
            at(f) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
            at(f + 1) = w(row(OBJKIND_BOY, 0, 0, 0, -1500));
            at(f + 1).brainSet = 1;
            at(f + 2) = w(row(OBJKIND_GIRL, 2, 200, 0, -1500));
        }
        const auto torch = [&](int r, float x, float z) {
            at(r) = lit(w(row(OBJKIND_TORCH, MODEL_TORCH, x, -150, z)));
        };
        for (const auto& [a, b, z] : {std::tuple{kSt04lTorchObj1_1, kSt04lTorchObj1_2, 0.0f},
                                      std::tuple{kSt04lTorchObj2_1XL, kSt04lTorchObj2_2XL, 800.0f},
                                      std::tuple{kSt04lTorchObj2_1, kSt04lTorchObj2_2, 0.0f},
                                      std::tuple{kSt04lTorchObj3_1, kSt04lTorchObj3_2, 800.0f},
                                      std::tuple{kSt04lTorchObj3_1XL, kSt04lTorchObj3_2XL, 0.0f}}) {
            torch(a, -300, z);
            torch(b, 300, z);
        }
        for (const auto& [r, x] : {std::pair{kSt04lC1LeverRow, 600.0f}, std::pair{kSt04lC2LeverRow, 600.0f},
                                   std::pair{kSt04lC3LeverRow, -600.0f}})
            at(r) = accessory(w(row(OBJKIND_FLEVER, MODEL_NONE, x, 0, -1000)), ACCESSARY_FLOOR_LEVER);
        at(kSt04lSwordObj) = common(w(row(OBJKIND_WEAPON, MODEL_NONE, -300, 0, -1500)), kSt04lSwordKind);
        at(kSt04dEnemy1Row) = row(OBJKIND_GENERATOR, MODEL_NONE, 219, -295, 3694);
        at(kSt04dEnemy1Row).actStart = actSt04dEnemy1;
        at(kSt04dEnemy2Row) = row(OBJKIND_GENERATOR, MODEL_NONE, -171, -295, 3635);
        at(kSt04dEnemy2Row).actStart = actSt04dEnemy2;
        at(kSt04dEnemy3Gene) = row(OBJKIND_GENERATOR, MODEL_NONE, 0, -295, 3660);
        // CREST_L1.
        at(kSt04lCrest01Row) = script(actSt04lCrest01);
        for (int r : {kSt04lCrest02aRow, kSt04lCrest02bRow}) at(r) = script(actSt04lCrest02);
        at(kSt04lCrest03Row) = script(actSt04lCrest03);
        for (int r : {kSt04lCrest01XLaRow, kSt04lCrest01XLbRow}) at(r) = script(actSt04lCrest01XL);
        at(kSt04lCrest02XLRow) = script(actSt04lCrest02XL);
        for (int r : {kSt04lCrest03XLaRow, kSt04lCrest03XLbRow}) at(r) = script(actSt04lCrest03XL);
        at(kSt04lC1BallRow) = script(actSt04lC1Ball);
        at(kSt04lC2BallRow) = script(actSt04lC2Ball);
        at(kSt04lC3BallRow) = script(actSt04lC3Ball);
        at(kSt04lC2BallXLRow) = script(actSt04lC2BallXL);
        at(kSt04lC3BallXLRow) = script(actSt04lC3BallXL);
        const std::pair<int, GObjFunc> torches[] = {
            {kSt04lTorch1_1Row, actSt04lTorch1_1},     {kSt04lTorch1_2Row, actSt04lTorch1_2},
            {kSt04lTorch2_1Row, actSt04lTorch2_1},     {kSt04lTorch2_2Row, actSt04lTorch2_2},
            {kSt04lTorch3_1Row, actSt04lTorch3_1},     {kSt04lTorch3_2Row, actSt04lTorch3_2},
            {kSt04lTorch2_1XLRow, actSt04lTorch2_1XL}, {kSt04lTorch2_2XLRow, actSt04lTorch2_2XL},
            {kSt04lTorch3_1XLRow, actSt04lTorch3_1XL}, {kSt04lTorch3_2XLRow, actSt04lTorch3_2XL}};
        for (const auto& [r, act] : torches) at(r) = script(act);
        at(kSt04cDoorInitRow) = script(actSt04cDoorInit);
        at(kSt04eSolarBeamRow) = script(actSt04eSolarBeam);
        at(kSt04lStairRow) = watcher(actSt04lStair, 314, -300, 3907);
        at(kSt04lBrg1Row) = script(actSt04lBrg1);
        at(kSt04lBrg2Row) = script(actSt04lBrg2);
        at(kSt04lBrg1WayRow) = watcher(actSt04lBrg1Way, 90, 1850, 4400);
        at(kSt04lBrg2WayRow) = watcher(actSt04lBrg2Way, 90, 1850, 4400);
        constexpr GObjFunc ropes[kSt04lRopes] = {actSt04lRope1, actSt04lRope2, actSt04lRope3, actSt04lRope4};
        constexpr float ropeAt[kSt04lRopes][3] = {
            {-90, 1850, 5600}, {90, 1850, 5600}, {-90, 1850, 4400}, {90, 1850, 4400}};
        for (int i = 0; i < kSt04lRopes; i++)
            at(kSt04lRope1Row + i) = watcher(ropes[i], ropeAt[i][0], ropeAt[i][1], ropeAt[i][2]);
        at(kSt04lSekizo1Row) = watcher(actSt04lSekizo, 0, 1200, 1600);
        for (int r : {kSt04lSekizo2Row, kSt04lSekizo3Row}) at(r) = watcher(actSt04lSekizo, 0, 1200, 1500);
        at(kSt04lGondolaRow) = script(actSt04lGondola);
        constexpr GObjFunc tiles[kSt04lTiles] = {actSt04lMonyou01, actSt04lMonyou02, actSt04lMonyou03,
                                                 actSt04lMonyou04, actSt04lMonyou05, actSt04lMonyou06,
                                                 actSt04lMonyou07};
        for (int i = 0; i < kSt04lTiles; i++) at(kSt04lMonyou01Row + i) = script(tiles[i]);
        at(kSt04lOriRow) = watcher(actSt04lOri, 0, 50, 3000);
        at(kSt04lOri2Row) = watcher(actSt04lOri2, 900, 250, 3150);
        at(kSt04lSwordRow) = watcher(actSt04lSword);
        for (std::size_t i = 0; i < std::size(kSt04lAnimRows); i++)
            at(kSt04lAnimRows[i].row).objact = kSt04lActionFirst + int(i);
        for (int r : {kSt04aDemoLGateLRow, kSt04aDemoLGateRRow}) at(r).objact = kSt04lDemoAction;
    }
    // The right crest wing (first edition): the sample's floors with the boys and girls of its three
    // stages and the cut-scene stage, the torches, the floor levers, the two statics of CREST_R2,
    // then the wing's script rows with their animations' action rows.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& { return t[std::size_t(r)]; };
        const auto w = [](ObjLayout r) {
            for (float& p : r.pos) p = -p;
            return r;
        };
        for (int f : {kSt04rFirstRow1, kSt04rFirstRow2, kSt04rFirstRow3, kSt04rDemoFirstRow}) {
            at(f) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
            at(f + 1) = w(row(OBJKIND_BOY, 0, 0, 0, -1500));
            at(f + 1).brainSet = 1;
            at(f + 2) = w(row(OBJKIND_GIRL, 2, 200, 0, -1500));
        }
        for (const auto& [a, b, z] : {std::tuple{kSt04rTorchObj1_1, kSt04rTorchObj1_2, 0.0f},
                                      std::tuple{kSt04rTorchObj2_1XL, kSt04rTorchObj2_2XL, 800.0f},
                                      std::tuple{kSt04rTorchObj2_1, kSt04rTorchObj2_2, 0.0f},
                                      std::tuple{kSt04rTorchObj3_1, kSt04rTorchObj3_2, 800.0f},
                                      std::tuple{kSt04rTorchObj3_1XL, kSt04rTorchObj3_2XL, 0.0f}}) {
            at(a) = lit(w(row(OBJKIND_TORCH, MODEL_TORCH, -300, -150, z)));
            at(b) = lit(w(row(OBJKIND_TORCH, MODEL_TORCH, 300, -150, z)));
        }
        for (const auto& [r, x] : {std::pair{kSt04rC1LeverRow, 600.0f}, std::pair{kSt04rC2LeverRow, 600.0f},
                                   std::pair{kSt04rC3LeverRow, -600.0f}})
            at(r) = accessory(w(row(OBJKIND_FLEVER, MODEL_NONE, x, 0, -1000)), ACCESSARY_FLOOR_LEVER);
        for (int r : {kSt04rStatic1, kSt04rStatic2}) at(r) = row(SOBJ, MODEL_NONE, 0, 0, 0);
        at(kSt04rCrest01Row) = script(actSt04rCrest01);
        for (int r : {kSt04rCrest02aRow, kSt04rCrest02bRow}) at(r) = script(actSt04rCrest02);
        at(kSt04rCrest03Row) = script(actSt04rCrest03);
        for (int r : {kSt04rCrest01XLaRow, kSt04rCrest01XLbRow}) at(r) = script(actSt04rCrest01XL);
        at(kSt04rCrest02XLRow) = script(actSt04rCrest02XL);
        for (int r : {kSt04rCrest03XLaRow, kSt04rCrest03XLbRow}) at(r) = script(actSt04rCrest03XL);
        at(kSt04rC1BallRow) = script(actSt04rC1Ball);
        at(kSt04rC2BallRow) = script(actSt04rC2Ball);
        at(kSt04rC3BallRow) = script(actSt04rC3Ball);
        at(kSt04rC2BallXLRow) = script(actSt04rC2BallXL);
        at(kSt04rC3BallXLRow) = script(actSt04rC3BallXL);
        const std::pair<int, GObjFunc> torches[] = {
            {kSt04rTorch1_1Row, actSt04rTorch1_1},     {kSt04rTorch1_2Row, actSt04rTorch1_2},
            {kSt04rTorch2_1Row, actSt04rTorch2_1},     {kSt04rTorch2_2Row, actSt04rTorch2_2},
            {kSt04rTorch3_1Row, actSt04rTorch3_1},     {kSt04rTorch3_2Row, actSt04rTorch3_2},
            {kSt04rTorch2_1XLRow, actSt04rTorch2_1XL}, {kSt04rTorch2_2XLRow, actSt04rTorch2_2XL},
            {kSt04rTorch3_1XLRow, actSt04rTorch3_1XL}, {kSt04rTorch3_2XLRow, actSt04rTorch3_2XL}};
        for (const auto& [r, act] : torches) at(r) = script(act);
        at(kSt05cDoorInitRow) = script(actSt05cDoorInit);
        for (int r : {kSt04rSolarChange1Row, kSt04rSolarChange2Row}) at(r) = script(actSt04rSolarStageChange);
        at(kSt04rSolarBeamRow) = script(actSt04rSolarBeam);
        at(kSt04rStairRow) = watcher(actSt04rStair, -314, -300, 3907);
        at(kSt04rBrg1Row) = script(actSt04rBrg1);
        at(kSt04rBrg2Row) = script(actSt04rBrg2);
        at(kSt04rBrg1WayRow) = watcher(actSt04rBrg1Way, 90, 1850, 4400);
        at(kSt04rBrg2WayRow) = watcher(actSt04rBrg2Way, 90, 1850, 4400);
        constexpr GObjFunc ropes[kSt04rRopes] = {actSt04rRope1, actSt04rRope2, actSt04rRope3, actSt04rRope4};
        constexpr float ropeAt[kSt04rRopes][3] = {
            {-90, 1850, 5600}, {90, 1850, 5600}, {-90, 1850, 4400}, {90, 1850, 4400}};
        for (int i = 0; i < kSt04rRopes; i++)
            at(kSt04rRope1Row + i) = watcher(ropes[i], ropeAt[i][0], ropeAt[i][1], ropeAt[i][2]);
        at(kSt04rSekizo1Row) = watcher(actSt04rSekizo, 0, 1200, 1600);
        at(kSt04rSekizo2Row) = watcher(actSt04rSekizo, 0, 1200, 1500);
        at(kSt04rGondolaRow) = script(actSt04rGondola);
        constexpr GObjFunc tiles[kSt04rTiles] = {actSt04rMonyou01, actSt04rMonyou02, actSt04rMonyou03,
                                                 actSt04rMonyou04, actSt04rMonyou05, actSt04rMonyou06,
                                                 actSt04rMonyou07};
        for (int i = 0; i < kSt04rTiles; i++) at(kSt04rMonyou01Row + i) = script(tiles[i]);
        for (int r : {kSt04rBarricade1Row, kSt04rBarricade2Row, kSt04rBarricade3Row})
            at(r) = watcher(actSt04rBarricade, -500, 1272, 5770);
        for (std::size_t i = 0; i < std::size(kSt04rAnimRows); i++)
            at(kSt04rAnimRows[i].row).objact = kSt04rActionFirst + int(i);
        for (int r : {kSt04aDemoRGateLRow, kSt04aDemoRGateRRow}) at(r).objact = kSt04rDemoAction;
    }
    // The right symmetry hall and the right crest rooms' own rows (first edition): the hall's
    // floor, boy, girl and window torches, its views and idol, and the views seen from the left
    // symmetry room; in CREST_R1 the water view and its row, the barricades' boundary managers
    // (any cloth row gives them a sphere), the wave, the barricades, the falling gate, the solar
    // views, a stick (kind 1) and a sword (kind 4); in CREST_R2 the wave, a box and the
    // pressure-plate gate; in CREST_R3 the sluice's statics, the mirror's turn bars (+z at 0
    // degrees), its watch, the sluice lever and script, and the gate seen from there.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& { return t[std::size_t(r)]; };
        // World positions: stored negated.
        const auto w = [](ObjLayout r) {
            for (float& p : r.pos) p = -p;
            return r;
        };
        at(kSt05bFirstRow) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        at(kSt05bFirstRow + 1) = w(row(OBJKIND_BOY, 0, 10900, -2150, -500));
        at(kSt05bFirstRow + 1).brainSet = 1;
        at(kSt05bFirstRow + 2) = w(row(OBJKIND_GIRL, 2, 10700, -2150, -500));
        at(kSt05bTorch1Row) = lit(w(row(OBJKIND_TORCH, MODEL_TORCH, 10100, -2300, -300)));
        at(kSt05bTorch2Row) = lit(w(row(OBJKIND_TORCH, MODEL_TORCH, 10100, -2300, 300)));
        for (int r : {kSt05bCrest01XLRow, kSt04bCrest01RXLRow}) at(r) = script(actSt05bCrest01XL);
        at(kSt05bDoorXLRow) = script(actSt05bDoorXL);
        at(kSt05bMonyoDoorXLRow) = script(actSt05bMonyoDoorXL);
        at(kSt05bSekizoRow) = w(watcher(actSt05bSekizo, 10400, -2150, -150));
        for (int r : {kSt05bSolarXLRow, kSt04bSolarRXLRow}) at(r) = script(actSt05bSolarXL);
        for (const ScpAnimRow& a : kSt05bAnimRows) at(a.row).objact = a.anim[0];
        at(kSt05cWaterXLRow) = script(actSt05cWaterXL);
        at(kSt05cWaterRow) = row(SOBJ, MODEL_NONE, 0, 0, 0);
        for (int r : {kSt05cDoorBoundaryRow, kSt05cDoor2BoundaryRow})
            at(r) = common(row(OBJKIND_ATTACKCHECKBOUNDARYMANAGER, MODEL_NONE, 0, 0, 0), kClothWayBoundary);
        at(kSt05cEneRow) = watcher(actSt05cEne);
        at(kSt05cEnemy1Row) = w(row(OBJKIND_GENERATOR, MODEL_NONE, 600, 0, 600));
        at(kSt05cEnemy1Row).actStart = actSt05cEnemy1;
        at(kSt05cEnemy2Row) = w(row(OBJKIND_GENERATOR, MODEL_NONE, -600, 0, 600));
        at(kSt05cEnemy2Row).actStart = actSt05cEnemy2;
        at(kSt04rDoorRow) = script(actSt04rDoor);
        at(kSt04rDoor2Row) = script(actSt04rDoor2);
        at(kSt05cDoorDownRow) = w(watcher(actSt05cDoorDown, 0, 84, -1200));
        for (int r : {kSt05cSolarXLRow, kSt05dSolarXLRow, kSt05eSolarXLRow}) at(r) = script(actSt05cSolarXL);
        at(kSt05cStickRow) = common(w(row(OBJKIND_WEAPON, MODEL_WEAPON_STICK, 300, 0, -1700)), 1);
        at(kSt05cSwordRow) = common(w(row(OBJKIND_WEAPON, MODEL_WEAPON_BLADE, 500, 0, -1700)), 4);
        at(kSt05dEneRow) = watcher(actSt05dEne);
        at(kSt05dEnemy1Row) = w(row(OBJKIND_GENERATOR, MODEL_NONE, 600, 0, 600));
        at(kSt05dEnemy1Row).actStart = actSt05dEnemy1;
        for (int r : {kSt05dEnemy2aRow, kSt05dEnemy2bRow}) {
            at(r) = w(row(OBJKIND_GENERATOR, MODEL_NONE, -600, 0, 600));
            at(r).actStart = actSt05dEnemy2;
        }
        at(kSt05dBoxRow) = w(row(OBJKIND_WOODBOX01, MODEL_BOX, 300, 0, -1200));
        for (int r : {kSt05dDoor2Row, kSt05eDoor2Row}) at(r) = w(watcher(actSt05dDoor2, -700, -1773, -5680));
        for (int r : {kSt05eWaterOpenRow, kSt05eWaterShutRow}) at(r) = row(SOBJ, MODEL_NONE, 0, 0, 0);
        for (int r : {kSt05eSolarBarRow, kSt05eSolarBarTurnedRow})
            at(r) = w(row(OBJKIND_ROTOBJECT, MODEL_ROT_BAR, 600, 0, -600));
        at(kSt05eSolarRow) = watcher(actSt05eSolar);
        at(kSt05eLeverRow) =
            accessory(w(row(OBJKIND_FLEVER, MODEL_NONE, -600, 0, -1000)), ACCESSARY_FLOOR_LEVER);
        at(kSt05eWaterRow) = script(actSt05eWater);
        for (const ScpAnimRow& a : kSt05AnimRows) at(a.row).objact = a.anim[0];
    }
    // The ending's and the opening's stages (first edition): each block's floor, boy and girl, the
    // rows that name its animations through object actions, its figures and its scripts; a row
    // already taken stops the build.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& {
            if (t[std::size_t(r)].actStart || t[std::size_t(r)].objact || t[std::size_t(r)].obj_kind)
                throw "ending: layout row taken";
            return t[std::size_t(r)];
        };
        const auto lay = [&at](const auto& stages, int action) {
            for (const DemoStage& s : stages) {
                if (s.floor >= 0) at(s.floor) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
                if (s.boy >= 0) {
                    ObjLayout& boy = at(s.boy);
                    boy = row(OBJKIND_BOY, 0, 0, 0, 0);
                    boy.brainSet = 1;
                }
                if (s.girl >= 0) at(s.girl) = row(OBJKIND_GIRL, 2, -150, 0, 0);
                for (int k = 0; k < (s.nAnims + 1) / 2; k++) at(s.carrier + k).objact = action++;
            }
        };
        lay(kEndDemoStages, kEndDemoActionFirst);
        lay(kOpDemoStages, kOpDemoActionFirst);
        for (int r : {kEndFigure13b3A, kEndFigure13b3B, kEndFigure25a, kEndObject13a2, kEndFigure24b,
                      kEndObjectStaff2, kEndFigureBeach})
            at(r) = row(OBJKIND_DEMOMOTCTRL, 0, 300, 0, -600, 0, 180, 0);
        for (const auto& [r, act] : {std::pair<int, GObjFunc>{kEndDemo01Row, actEndDemo01},
                                     std::pair<int, GObjFunc>{kEndDemo06Row, actEndDemo06},
                                     std::pair<int, GObjFunc>{kEndDemo02Row, actEndDemo02},
                                     std::pair<int, GObjFunc>{kEndDemo03Row, actEndDemo03},
                                     std::pair<int, GObjFunc>{kEndDemo04Row, actEndDemo04},
                                     std::pair<int, GObjFunc>{kEndDemo05Row, actEndDemo05},
                                     std::pair<int, GObjFunc>{kEndDemo07Row, actEndDemo07},
                                     std::pair<int, GObjFunc>{kEndDemo08Row, actEndDemo08},
                                     std::pair<int, GObjFunc>{kEndDemo10Row, actEndDemo10},
                                     std::pair<int, GObjFunc>{kEndDemo11Row, actEndDemo11},
                                     std::pair<int, GObjFunc>{kEndDemo12Row, actEndDemo12},
                                     std::pair<int, GObjFunc>{kEndDemo13Row, actEndDemo13},
                                     std::pair<int, GObjFunc>{kEndStaff1Row, actStaff1},
                                     std::pair<int, GObjFunc>{kEndStaff2Row, actStaff2},
                                     std::pair<int, GObjFunc>{kEndDemo14Row, actEndDemo14},
                                     std::pair<int, GObjFunc>{kEndSt27aEndRow, actSt27aEnd},
                                     std::pair<int, GObjFunc>{kEndLogoRow, actEndLogo}})
            at(r) = script(act);
        // The opening's: the title's six figures, the opening stages' three each, the memory
        // stage's girl and enemy (figures of the sample), the camera dummies and the scripts.
        for (int r : {kOpTitleFigureRow, kOpFigures41Row, kOpFigures42Row, kOpFigures43Row})
            for (int i = 0; i < (r == kOpTitleFigureRow ? 6 : 3); i++)
                at(r + i) = row(OBJKIND_DEMOMOTCTRL, 0, 300.0f * float(i - 1), 0, -600, 0, 180, 0);
        for (int r : {kOpDejaGirlRow, kOpDejaEnemyRow})
            at(r) = row(OBJKIND_DEMOMOTCTRL, 0, 300, 0, -600, 0, 180, 0);
        for (int r : {kOpTitleCameraRow, kOpCamera2Row}) at(r) = watcher(actTitleCamera2);
        for (const auto& [r, act] : {std::pair<int, GObjFunc>{kOpDemo01Row, actOpDemo01},
                                     std::pair<int, GObjFunc>{kOpDemo01_2Row, actOpDemo01_2},
                                     std::pair<int, GObjFunc>{kOpDemo02Row, actOpDemo02},
                                     std::pair<int, GObjFunc>{kOpDemo03Row, actOpDemo03},
                                     std::pair<int, GObjFunc>{kOpDejaRow, actDeja},
                                     std::pair<int, GObjFunc>{kOpDejaAfterRow, actDejaAfter}})
            at(r) = script(act);
    }
    // The sluice room (first edition): the sample's floor, boy and girl, the driven objects, the
    // script rows and the rows that name its animations; a row already taken stops the build.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& {
            if (t[std::size_t(r)].actStart || t[std::size_t(r)].objact || t[std::size_t(r)].obj_kind)
                throw "sluice room: layout row taken";
            return t[std::size_t(r)];
        };
        const auto w = [](ObjLayout r) {
            for (float& p : r.pos) p = -p;
            return r;
        };
        at(kSt06aFirstRow) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        at(kSt06aFirstRow + 1) = w(row(OBJKIND_BOY, 0, 0, 0, -1500));
        t[kSt06aFirstRow + 1].brainSet = 1;
        at(kSt06aFirstRow + 2) = w(row(OBJKIND_GIRL, 2, 200, 0, -1500));
        for (int r : {kSt06aShutterShutRow, kSt06aShutterOpenRow, kSt06aSuimonOpenRow})
            at(r) = row(SOBJ, MODEL_NONE, 0, 0, 0);
        at(kSt06aPoolRow) = common(scaled(w(row(OBJKIND_POOL, MODEL_BOX_POOL, 2800, 0, -2800)), 1, 1, 1),
                                   int32_t(0x8098c000));
        at(kSt06aBarrelRow) = w(row(OBJKIND_BARREL, MODEL_BARREL, -800, 0, 800));
        at(kSt06aWeaponRow) = common(w(row(OBJKIND_WEAPON, MODEL_WEAPON_STICK, -1200, 0, 0)), 1);
        at(kSt06aWoodBoxRow) = w(row(OBJKIND_WOODBOX01, MODEL_BOX, 600, 0, -600));
        at(kSt06aWheelRow) = w(row(OBJKIND_ROTOBJECT, MODEL_ROT_BAR, -1000, 0, -1000));
        at(kSt06aWallBarRow) = w(row(OBJKIND_ROTOBJECT, MODEL_ROT_BAR, 1000, 0, -1000));
        at(kSt06aLeverRow) =
            accessory(w(row(OBJKIND_WLEVER, MODEL_NONE, -300, -100, -1000)), ACCESSARY_WALL_LEVER);
        at(kSt06aForceFieldRow) = w(row(kSt06aForceFieldKind, MODEL_NONE, 2800, 0, 2800));
        for (const auto& [r, act] : {std::pair<int, GObjFunc>{kSt06aSuimonRow, actSt06aSuimon},
                                     std::pair<int, GObjFunc>{kSt06aShutterRow, actSt06aShutter},
                                     std::pair<int, GObjFunc>{kSt06aStatueRow, actSt06aStatue}})
            at(r) = script(act);
        for (const auto& [r, act, x, z] :
             {std::tuple<int, GObjFunc, float, float>{kSt06aWallWayRow, actSt06aWallWay, 0, 0},
              std::tuple<int, GObjFunc, float, float>{kSt06aWallWay2Row, actSt06aWallWay2, 0, 0},
              std::tuple<int, GObjFunc, float, float>{kSt06aExitRow, actSt06aExit, 1800, 1800},
              std::tuple<int, GObjFunc, float, float>{kSt06aBoxRow, actSt06aBox, 1500, 0},
              std::tuple<int, GObjFunc, float, float>{kSt06aBox3Row, actSt06aBox3, -1500, -1500},
              std::tuple<int, GObjFunc, float, float>{kSt06aBox2Row, actSt06aBox2, 0, 1500},
              std::tuple<int, GObjFunc, float, float>{kSt06aBoxEvent2Row, actSt06aBoxEvent2, 0, 0},
              std::tuple<int, GObjFunc, float, float>{kSt06aWayRow, actSt06aWay, 0, 0},
              std::tuple<int, GObjFunc, float, float>{kSt06aDoorRow, actSt06aDoor, -1800, 2200},
              std::tuple<int, GObjFunc, float, float>{kSt06aHeadRow, actSt06aHead, -1200, 0},
              std::tuple<int, GObjFunc, float, float>{kSt06aTreeRow, actSt06aTree, -800, 800}})
            at(r) = w(watcher(act, x, 0, z));
        for (const ScpAnimRow& a : kSt06aAnimRows) t[std::size_t(a.row)].objact = a.anim[0];
    }
    // The chandelier hall (first edition): the sample's floor, boy, girl and bomb barrel, the scene's
    // static, the torches, the generators with a creature each, the script rows and the rows that
    // name its animations; the idol also on the cut-scene stage 53; a row already taken stops the
    // build.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& {
            if (t[std::size_t(r)].actStart || t[std::size_t(r)].objact || t[std::size_t(r)].obj_kind)
                throw "chandelier hall: layout row taken";
            return t[std::size_t(r)];
        };
        const auto w = [](ObjLayout r) {
            for (float& p : r.pos) p = -p;
            return r;
        };
        at(kSt07aFirstRow) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        at(kSt07aFirstRow + 1) = w(row(OBJKIND_BOY, 0, 0, 0, -1500));
        t[kSt07aFirstRow + 1].brainSet = 1;
        at(kSt07aFirstRow + 2) = w(row(OBJKIND_GIRL, 2, 200, 0, -1500));
        at(kSt07aBarrelRow) = common(w(row(OBJKIND_BARREL, MODEL_BOMB, 1000, 0, 1100)), 1);
        at(kSt07aSceneRow) = row(SOBJ, MODEL_NONE, 0, 0, 0);
        at(kSt07aTorch1Row) = lit(w(row(OBJKIND_TORCH, MODEL_TORCH, -300, -150, 0)));
        at(kSt07aTorch2Row) = lit(w(row(OBJKIND_TORCH, MODEL_TORCH, 300, -150, 0)));
        constexpr GObjFunc genes[3] = {actSt07aGene1, actSt07aGene2, actSt07aGene3};
        for (int i = 0; i < 3; i++) {
            at(kSt07aGene1Row + i) =
                w(row(OBJKIND_GENERATOR, MODEL_NONE, -1500.0f + 1500.0f * float(i), 0, -1800));
            t[std::size_t(kSt07aGene1Row + i)].actStart = genes[i];
            at(kSt07aEnemyFirstRow + i) = child(row(OBJKIND_ENEMY1, MODEL_NONE, 0, 0, 0), kSt07aGene1Row + i);
        }
        at(kSt07aChanRow) = script(actSt07aChan);
        at(kSt07aTsuroRow) = w(watcher(actSt07aTsuro, 1000, 0, 1000));
        at(kSt07aEne1Row) = w(watcher(actSt07aEne, 1000, 0, -1000));
        at(kSt07aEne2Row) = w(watcher(actSt07aEne, -1000, 0, -1000));
        at(kSt07aSekizoRow) = w(watcher(actSt07aSekizo, -3300, 977, -1000));
        at(kSt07aDemoSekizoRow) = w(watcher(actSt07aSekizo, -3300, 977, -1000));
        for (const ScpAnimRow& a : kSt07aAnimRows) t[std::size_t(a.row)].objact = a.anim[0];
        t[kSt07aEne2Row].objact = kAnimSt07aEne;
        t[kSt07aDemoSekizoRow].objact = kAnimSt07aSekizo;
    }
    // The truck hall (first edition): the sample's floor, boy and girl, the box, the two cages, the
    // floor levers, the generators with a creature each, the script rows and the rows that name its
    // animations; a row already taken stops the build.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& {
            if (t[std::size_t(r)].actStart || t[std::size_t(r)].objact || t[std::size_t(r)].obj_kind)
                throw "truck hall: layout row taken";
            return t[std::size_t(r)];
        };
        const auto w = [](ObjLayout r) {
            for (float& p : r.pos) p = -p;
            return r;
        };
        at(kSt08aFirstRow) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        at(kSt08aFirstRow + 1) = w(row(OBJKIND_BOY, 0, 0, 0, -1500));
        t[kSt08aFirstRow + 1].brainSet = 1;
        at(kSt08aFirstRow + 2) = w(row(OBJKIND_GIRL, 2, 200, 0, -1500));
        at(kSt08aBoxRow) = w(row(OBJKIND_WOODBOX01, MODEL_BOX, 600, 0, 600));
        for (const auto& [r, x] :
             {std::pair{kSt08aCageRightRow, 1200.0f}, std::pair{kSt08aCageLeftRow, -1200.0f}})
            at(r) = accessory(scaled(w(row(OBJKIND_CAGE, MODEL_CAGE_BODY, x, -1000, 1200)), 10, 200, 50),
                              ACCESSARY_FIRE_CAGE);
        for (const auto& [r, x] : {std::pair{kSt08bLeverRow, 600.0f}, std::pair{kSt08aLeverRow, -600.0f}})
            at(r) = accessory(w(row(OBJKIND_FLEVER, MODEL_NONE, x, 0, -1000)), ACCESSARY_FLOOR_LEVER);
        constexpr int genes[4] = {kSt08aEnemy1Row, kSt08aEnemy2Row, kSt08aEnemy3Row, kSt08aEnemy4Row};
        constexpr GObjFunc genActs[4] = {actSt08aEnemy1, actSt08aEnemy2, actSt08aEnemy3, actSt08aEnemy4};
        for (int i = 0; i < 4; i++) {
            at(genes[i]) = w(row(OBJKIND_GENERATOR, MODEL_NONE, -1500.0f + 1000.0f * float(i), 0, -1800));
            t[std::size_t(genes[i])].actStart = genActs[i];
            at(kSt08aEnemyFirstRow + i) = child(row(OBJKIND_ENEMY1, MODEL_NONE, 0, 0, 0), genes[i]);
        }
        at(kSt08aEne1Row) = watcher(actSt08aEne1);
        at(kSt08aEne2Row) = watcher(actSt08aEne2);
        at(kSt08bKurenRow) = script(actSt08bKuren);
        at(kSt08bDoorRow) = w(watcher(actSt08bDoor, 1800, 0, 2200));
        at(kSt08aDoorRow) = script(actSt08aDoor);
        for (const ScpAnimRow& a : kSt08aAnimRows) t[std::size_t(a.row)].objact = a.anim[0];
    }
    // The stone hall (first edition): the sample's floor at y -72, boy and girl, the gate's statics,
    // the boxes, the levers, the chain, the generators with a creature each, the script rows and the
    // rows that name its animations; a row already taken stops the build.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& {
            if (t[std::size_t(r)].actStart || t[std::size_t(r)].objact || t[std::size_t(r)].obj_kind)
                throw "stone hall: layout row taken";
            return t[std::size_t(r)];
        };
        const auto w = [](ObjLayout r) {
            for (float& p : r.pos) p = -p;
            return r;
        };
        at(kSt10lFirstRow) = w(row(SOBJ, MODEL_SAMPLE_FLAT, 0, -72, 0));
        at(kSt10lFirstRow + 1) = w(row(OBJKIND_BOY, 0, 0, -72, -1500));
        t[kSt10lFirstRow + 1].brainSet = 1;
        at(kSt10lFirstRow + 2) = w(row(OBJKIND_GIRL, 2, 200, -72, -1500));
        at(kSt10lGateXLRow) = watcher(actSt10lGateXL);
        for (int r : {kSt10lGateObj1Row, kSt10lGateObj2Row}) at(r) = row(SOBJ, MODEL_NONE, 0, 0, 0);
        at(kSt10lWoodBoxARow) = w(row(OBJKIND_WOODBOX01, MODEL_BOX, 1200, -72, 0));
        at(kSt10lWoodBoxBRow) = w(row(OBJKIND_WOODBOX01, MODEL_BOX, 1200, -72, 800));
        at(kSt10lBoxARow) = w(watcher(actSt10lBoxA, 1800, -72, 0));
        at(kSt10lBoxBRow) = w(watcher(actSt10lBoxB, 1800, -72, 800));
        at(kSt10lFloorLeverRow) =
            accessory(w(row(OBJKIND_FLEVER, MODEL_NONE, -600, -72, -1000)), ACCESSARY_FLOOR_LEVER);
        at(kSt10lGondolaLeverRow) =
            accessory(w(row(OBJKIND_FLEVER, MODEL_NONE, 600, -72, -1000)), ACCESSARY_FLOOR_LEVER);
        at(kSt10lChainLeverRow) =
            accessory(w(row(OBJKIND_WLEVER, MODEL_NONE, 0, 28, -1900)), ACCESSARY_WALL_LEVER);
        at(kSt10lChainObjRow) =
            scaled(w(row(OBJKIND_CHAIN, MODEL_CHAIN_LINK, 1500, 600, -500, 0, 0, -1)), -1, 500, 45);
        at(kSt10lBoxRow) = watcher(actSt10lBox);
        at(kSt10lTriggerBoxRow) = w(row(OBJKIND_WOODBOX01, MODEL_BOX, -1600, -72, 1200));
        constexpr int genes[3] = {kSt10lEnemy1Row, kSt10lEnemy3_1Row, kSt10lEnemy3_2Row};
        constexpr GObjFunc genActs[3] = {actSt10lEnemy1, actSt10lEnemy3_1, actSt10lEnemy3_2};
        for (int i = 0; i < 3; i++) {
            at(genes[i]) = w(row(OBJKIND_GENERATOR, MODEL_NONE, -1500.0f + 1500.0f * float(i), -72, 1800));
            t[std::size_t(genes[i])].actStart = genActs[i];
            at(kSt10lEnemyFirstRow + i) = child(row(OBJKIND_ENEMY1, MODEL_NONE, 0, 0, 0), genes[i]);
        }
        at(kSt10lEneCam3Row) = script(actSt10lEneCam3);
        at(kSt10lFloorRow) = script(actSt10lFloor);
        at(kSt10lGondolaRow) = script(actSt10lGondola);
        at(kSt10lSekizoRow) = w(watcher(actSt10lSekizo, 0, -72, 1274));
        at(kSt10lChainRow) = script(actSt10lChain);
        for (const ScpAnimRow& a : kSt10lAnimRows) t[std::size_t(a.row)].objact = a.anim[0];
    }
    // The water tower (first edition): the sample's floor, boy and girl, a bomb barrel, the gate's
    // statics, the wheel, the chain and its lever, the cage, the lift platform at both places with
    // their turning parts, the generator with a creature, the script rows and the rows that name its
    // animations; a row already taken stops the build.
    if constexpr (!kLater) {
        const auto at = [&t](int r) -> ObjLayout& {
            if (t[std::size_t(r)].actStart || t[std::size_t(r)].objact || t[std::size_t(r)].obj_kind)
                throw "water tower: layout row taken";
            return t[std::size_t(r)];
        };
        const auto w = [](ObjLayout r) {
            for (float& p : r.pos) p = -p;
            return r;
        };
        at(kSt10rFirstRow) = row(SOBJ, MODEL_SAMPLE_FLAT, 0, 0, 0);
        at(kSt10rFirstRow + 1) = w(row(OBJKIND_BOY, 0, 0, 0, -1500));
        t[kSt10rFirstRow + 1].brainSet = 1;
        at(kSt10rFirstRow + 2) = w(row(OBJKIND_GIRL, 2, 200, 0, -1500));
        at(kSt10rBarrelRow) = common(w(row(OBJKIND_BARREL, MODEL_BOMB, 1000, 0, 1100)), 1);
        for (int r : {kSt10rGateObj1Row, kSt10rGateObj2Row}) at(r) = row(SOBJ, MODEL_NONE, 0, 0, 0);
        at(kSt10rWheelRow) = w(row(OBJKIND_ROTOBJECT, MODEL_ROT_BAR, -1000, 0, -1000));
        at(kSt10rChainObjRow) =
            scaled(w(row(OBJKIND_CHAIN, MODEL_CHAIN_LINK, 1500, 600, -500, 0, 0, -1)), -1, 500, 45);
        at(kSt10rLeverRow) =
            accessory(w(row(OBJKIND_WLEVER, MODEL_NONE, 0, 100, -1900)), ACCESSARY_WALL_LEVER);
        at(kSt10rCageObjRow) =
            accessory(scaled(w(row(OBJKIND_CAGE, MODEL_CAGE_BODY, -1200, -1000, 1200)), 10, 200, 50),
                      ACCESSARY_FIRE_CAGE);
        for (const auto& [r, x] :
             {std::pair{kSt10rLiftDownRow, -1500.0f}, std::pair{kSt10rLiftUpRow, 1500.0f}}) {
            at(r) = w(row(SOBJ, MODEL_NONE, x, 0, 0));
            at(r + 1) = child(row(OBJKIND_ROTOBJECT, MODEL_NONE, 0, 0, 0), r);
        }
        at(kSt10rEneRow) = w(row(OBJKIND_GENERATOR, MODEL_NONE, 0, 0, 1800));
        t[kSt10rEneRow].actStart = actSt10rEne;
        at(kSt10rEnemyRow) = child(row(OBJKIND_ENEMY1, MODEL_NONE, 0, 0, 0), kSt10rEneRow);
        at(kSt10rGateXLRow) = watcher(actSt10rGateXL);
        at(kSt10rSekizoRow) = w(watcher(actSt10rSekizo, 0, 327, 4649));
        at(kSt10rFloorRow) = w(watcher(actSt10rFloor, 1000, 0, -600));
        at(kSt10rCageRow) = script(actSt10rCage);
        at(kSt10rChainRow) = script(actSt10rChain);
        at(kSt10rTowerRow) = w(watcher(actSt10rTower, 1000, 0, 1000));
        at(kSt10rFenceRow) = w(watcher(actSt10rFence, 1500, 0, 0));
        at(kSt10rExitRow) = w(watcher(actSt10rExit, -1600, 0, 2200));
        for (const ScpAnimRow& a : kSt10rAnimRows) t[std::size_t(a.row)].objact = a.anim[0];
        t[kSt10rFenceRow].objact = kAnimSt10rFence;
    }
    return t;
}

} // namespace

constinit const std::array<ObjLayout, kObjLayoutRows> objLayout = build();
