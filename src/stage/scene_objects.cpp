// Scene objects: the objects of a stage's layout rows (and of the saved infos that carry objects
// into it), their parent links, laid-out sub-objects, and the start state of the next stage. The
// collision test room places its room object by hand; the character test room its figure.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/enemy/enemy.hpp"
#include "src/enemy/way.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/isys_om.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/isys/stage_table.hpp"
#include "src/math/qr_rand.hpp"
#include "src/object/pool.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/rzb.hpp"
#include "src/render/w4n.hpp"
#include "src/stage/backstage.hpp"
#include "src/stage/backstage_local.hpp"
#include "src/stage/chara_test.hpp"
#include "src/stage/csvsystem.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gamesys_local.hpp"
#include "src/stage/gobj_create.hpp"
#include "src/stage/loader.hpp"
#include "src/stage/loader_local.hpp"
#include "src/stage/scene.hpp"
#include "src/stage/scene_local.hpp"
#include "src/stage/stgmgr.hpp"

#include <cstdio>
#include <cstring>

float stchg_pos[4], stchg_rot[4];
int32_t stchg_walkwait, stchg_walkfrm, stchg_walkafter;
// With -1 no stage matches, so initSceneGObj leaves the boy at his layout or saved place.
int32_t stchg_stage = -1;
uint8_t stchg_info_f;

namespace {

constexpr float kPi = 3.14159265358979f;

// A room model at the origin without a layout row: one matrix, drawn, its collision switched on.
void placeCollisRoom(int model = MODEL_COLLIS_ROOM) {
    const CharTable& c = charTable[model];
    GObj* gop = CreateGObjByFuncSet(nullptr, nullptr, nullptr, nullptr, nullptr, w4n_DispZOQ1, 0);
    auto* d = static_cast<DObj*>(iosMalloc(ios_partition_tolv, sizeof(DObj)));
    auto* m = static_cast<quvZoq0FMATRIX*>(iosMalloc(ios_partition_tolv, sizeof(quvZoq0FMATRIX)));
    if (!d || !m) return;
    *d = initialDObj;
    quvZoq0UnitMatrix(*m);
    d->matrixnum = 1;
    d->matrix = m;
    d->collisionHead = c.collisionHead;
    d->enableCollision = d->enableCollisionRot = d->enableCylinder = 1;
    d->modelDataID = model;
    d->polygon = c.polygon;
    gop->label = 0;
    gop->d.dobj = d;
}

// Null for a kind past the end of the table; callers must test for it before reading the kind's
// data.
const ObjKindData* kindOf(const ObjLayout& l) {
    return l.obj_kind < kObjKindRows ? &objKindData[l.obj_kind] : nullptr;
}

// The objects of rows [first, end): created, then linked to their parents.
void placeRows(int scn, int first, int end) {
    // The range comes from stage data, so it is clamped to the layout table; an empty or reversed
    // range places nothing.
    if (first < 0) first = 0;
    if (end > kObjLayoutRows) end = kObjLayoutRows;
    // Linking waits for a second pass because a row may name a parent that comes later in the same
    // range. With one pass, row 10 with parent 12 would find no parent and stop the program.
    for (int i = first; i < end; i++) initSceneGObj(scn, i);
    for (int i = first; i < end; i++) initParentLink(i);
}

} // namespace

// Corrects by one turn at most: 270 becomes -90 and -190 becomes 170, but 600 only comes down to
// 240.
float LayoutYAngle(float deg) {
    if (deg > 180.0f) deg -= 360.0f;
    if (deg < -180.0f) deg += 360.0f;
    return deg;
}

// A row that does not exist gives zero angles.
void LayoutRowRotation(int layoutID, float* rot) {
    const ObjLayout* l = objLayoutRow(layoutID);
    for (int i = 0; i < 3; i++) rot[i] = l ? l->rot[i] : 0.0f;
}

void LayoutPlacement(const ObjLayout& l, SObjSimpleSetting* geo) {
    for (int i = 0; i < 3; i++) {
        geo->pos[i] = -l.pos[i];
        geo->scale[i] = l.scl[i];
    }
    geo->pos[3] = geo->scale[3] = 1.0f;
    // The table's angles are in degrees and the setting's in radians. Only y is wrapped first, so
    // 270 there ends as minus half pi, while x and z keep their full value.
    geo->angles[0] = l.rot[0] * kPi / 180.0f;
    geo->angles[1] = LayoutYAngle(l.rot[1]) * kPi / 180.0f;
    geo->angles[2] = l.rot[2] * kPi / 180.0f;
    geo->angles[3] = 0.0f;
    geo->commonIntValue = l.commonIntValue;
}

int GetRealModelId(int sceneID, const ObjLayout& l) {
    // Only enemies on a stage with a table row are drawn at random; everything else keeps the
    // model its row names.
    if (l.obj_kind != OBJKIND_ENEMY1 || !stageIsRow(sceneID)) return l.model_id;
    const StageData& s = stageData[size_t(sceneID)];
    // The row's scale decides the size class, and the class picks which of the stage's four groups
    // to draw from.
    const int type = GetEnemyType(l.scl[0], l.scl[1], l.scl[2]);
    const int group = type == 0   ? s.randomenemy_small
                      : type == 1 ? s.randomenemy_normal
                      : type == 2 ? s.randomenemy_big
                                  : s.randomenemy_boss;
    // Stage rows name groups the table may not have: the first group stands in.
    const EnemyModelGroup& g = enemymodelGroup[group >= 0 && group < enemymodelGroupRows ? group : 0];
    std::printf("敵グループ[%s]からランダム選択\n", g.name);
    const int n = g.end - g.first;
    // An empty group falls back to the row's own model, which also keeps the modulo below from
    // dividing by zero.
    if (n <= 0) return l.model_id;
    // The draw is scaled to a whole number from 0 to 10 and then wrapped into the group: a draw of
    // 7 in a group of 3 takes entry 1.
    const int r = int(float(qr_rand()) / float(QR_RAND_MAX) * 10.0f);
    return enemymodelTable[g.first + r % n];
}

// Works in a fixed order: the saved info decides whether the object belongs here, the placement is
// settled, and then the object, its model, its kind's data and its act are made. Later steps rely
// on earlier ones, so a null return can only come before CreateGObj.
GObj* initSceneGObj(int sceneID, int layoutID) {
    const ObjLayout* l = objLayoutRow(layoutID);
    if (!l) return nullptr;
    const ObjKindData* k = kindOf(*l);
    GameSysObjInfo* info = gamesysObjInfoGet(l->obj_kind, layoutID);
    // The boy and the girl have one saved entry each: one of another row of theirs arriving here
    // takes the place of the stage's own; one naming a row without the character (a table that
    // does not lay it out) gives its place up to the stage's own.
    if (!info && (l->obj_kind == OBJKIND_BOY || l->obj_kind == OBJKIND_GIRL)) {
        GameSysObjInfo& e = gameSysObjInfo[l->obj_kind == OBJKIND_BOY ? 0 : 1];
        const ObjLayout* other = e.layout_id != 0 ? objLayoutRow(e.layout_id) : nullptr;
        if (other && e.stage_no == uint16_t(sceneID)) {
            // The saved row is a valid one for the same character, so this row stands down and the
            // loop over saved infos in InitSceneObjects creates the other one.
            if (other->obj_kind == l->obj_kind) return nullptr;
            // The saved row belongs to another kind, so the entry is wiped and this row goes on as
            // if nothing had been saved.
            e = GameSysObjInfo{};
        }
    }
    if (info) {
        // The object was last saved in another stage, so it must not also appear here.
        if (info->stage_no != uint16_t(sceneID)) return nullptr;
        // Marks the entry as handled; the loop over saved infos in InitSceneObjects skips marked
        // entries and so does not create the object twice.
        info->stage_init_flag = 1;
        const int st = info->stage_no;
        // On a stage of generator type 1 where the girl is not present, enemies, generators and
        // spider layouts forget their saved state and start again from their layout rows.
        if (stageIsRow(st) && stageData[size_t(st)].generator_type == 1 && gamesysGirlStageGet() != st) {
            // The enemy goes back to its generator before its saved entry is cleared below.
            if (l->obj_kind == OBJKIND_ENEMY1) ReturnEnemyToGenerator(layoutID);
            if (l->obj_kind == OBJKIND_SPIDER_LAYOUT || l->obj_kind == OBJKIND_GENERATOR ||
                l->obj_kind == OBJKIND_ENEMY1) {
                gamesysObjInfoCls(l->obj_kind, layoutID);
                // From here on the object counts as unsaved, so no restore step runs and the brain
                // status stays 0.
                info = nullptr;
            }
        }
    }
    if (!k || k->gObjInitFlag == GOBJINIT_FALSE) {
        MakeCollisionDependGObjList();
        return nullptr;
    }
    SObjSimpleSetting geo{};
    LayoutPlacement(*l, &geo);
    int32_t brainStatus = 0;
    if (info) {
        // A kind with its own restore function fills the placement itself and leaves the brain
        // status at 0. Other kinds take the saved position and angles but keep the scale of the
        // layout row.
        if (k->geoRestoreFunc) {
            k->geoRestoreFunc(&geo, reinterpret_cast<SObjInfo*>(info));
        } else {
            for (int i = 0; i < 3; i++)
                geo.pos[i] = info->restart_pos[i], geo.angles[i] = info->restart_rot[i];
            brainStatus = gamesysObjInfoActMode(*info);
        }
    }
    // This comes after the restore so that a pending stage change wins over the boy's saved place.
    // Only the position and the y turn are taken; the stored turn is in degrees.
    if (sceneID == stchg_stage && l->obj_kind == OBJKIND_BOY) {
        for (int i = 0; i < 3; i++) geo.pos[i] = stchg_pos[i];
        geo.angles[1] = stchg_rot[1] * kPi / 180.0f;
    }
    GObj* gop = CreateGObj(k, l->obj_kind, layoutID, l->priority, 0);
    gop->d.dobj = CSVSYSTEM_InitDObj(GetRealModelId(sceneID, *l), &geo);
    if (gop->d.dobj) gop->d.dobj->accessaryID = l->accessary_id;
    light_AddLight(gop, l->objLightNo, LIGHT_OBJ);
    if (k->geoInitFunc && gop->d.dobj) gop->d.dobj->extGeo = k->geoInitFunc(gop, &geo);
    // The row gives the stack in units of 1024 bytes, so 8 means 8192; 0 selects the default size.
    const int stack = l->actStackSize ? int(l->actStackSize) * 1024 : GOBJPROC_STACK_SIZE;
    // The row's own act goes before the kind's. If neither has one, the object gets no process.
    if (GObjFunc act = l->actStart ? l->actStart : k->actStart)
        isysGObjProcAddS(gop, act, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_0, stack);
    if (l->obj_kind == OBJKIND_BOY) boyGObj = gop;
    if (l->obj_kind == OBJKIND_GIRL) girlGObj = gop;
    // Runs after geoInitFunc, so the kind's extended data is already attached to the model when
    // its saved part is put back.
    if (info && k->extGeoRestoreFunc) k->extGeoRestoreFunc(gop, reinterpret_cast<SObjInfo*>(info));
    // Status 4 marks the enemy as the one kept in backStageGirlTargetEnemyGop, which
    // InitSceneObjects clears before any row is placed.
    if (brainStatus == 4) backStageGirlTargetEnemyGop = gop;
    if (l->gopp) *l->gopp = gop;
    brainStatusDefaultSet(&brainGirl, gop, layoutID);
    eBrainStatusSet(gop, l->obj_kind);
    ActSetStartBrainStatus(gop, brainStatus);
    MakeCollisionDependGObjList();
    return gop;
}

void initParentLink(int layoutID) {
    const ObjLayout* l = objLayoutRow(layoutID);
    if (!l) return;
    const ObjKindData* k = kindOf(*l);
    // A parentID of 0 means no parent, and enemies are not linked even when their row names one.
    if (!k || k->gObjInitFlag == GOBJINIT_FALSE || l->parentID == 0 || l->obj_kind == OBJKIND_ENEMY1) return;
    GObj* child = isysGObjSearchFromObjLayoutID(layoutID);
    // A row may have no object here, for instance when its saved info puts it in another stage;
    // that is no error, unlike a missing parent.
    if (!child) return;
    GObj* parent = isysGObjSearchFromObjLayoutID(l->parentID);
    if (!parent) {
        std::printf("\"%s\"の親子関係づけをしようとしましたが、親が見つかりません。\n", k->name);
        debug_assertMessage("stage/scene_objects", __LINE__, "initParentLink: no parent");
    }
    if (parent == child) {
        std::printf("\"%s\"の親子関係づけをしようとしましたが、自分を親にしようとしています。\n", k->name);
        debug_assertMessage("stage/scene_objects", __LINE__, "initParentLink: own parent");
    }
    std::printf("Parentize \"%s\"\n", k->name);
    LinkParentOfDObj(child, ObjectPointer{parent, 0});
}

// Shares the creation steps of initSceneGObj but takes the placement from the caller. It reads no
// saved info, starts no act and sets none of the global object pointers.
GObj* CreateLayoutedGObj(int obj_kind, int model_id, int accessaryID, int lightID, SObjSimpleSetting* geo,
                         int layoutID, uint32_t dl_pri, int actManage) {
    if (obj_kind < 0 || obj_kind >= kObjKindRows) return nullptr;
    const ObjKindData* k = &objKindData[size_t(obj_kind)];
    GObj* gop = CreateGObj(k, obj_kind, layoutID, dl_pri, actManage);
    gop->d.dobj = CSVSYSTEM_InitDObj(model_id, geo);
    if (gop->d.dobj) gop->d.dobj->accessaryID = accessaryID;
    light_AddLight(gop, lightID, LIGHT_OBJ);
    if (k->geoInitFunc && gop->d.dobj) gop->d.dobj->extGeo = k->geoInitFunc(gop, geo);
    return gop;
}

int HotInitSceneObjects() {
    // The next object is looked up from the current one after its hooks have run, so a hook must
    // not remove its own object.
    for (GObj* gop = isysGObjGetExist_begin(); gop; gop = isysGObjGetExist_next(gop)) {
        if (gop->kind < 0 || gop->kind >= kObjKindRows) continue;
        const ObjKindData& k = objKindData[size_t(gop->kind)];
        // The exit mail goes out before the kind's data is set up again; the object is named as
        // its own sender.
        if (k.beforeFunc) iosOmSendMail(gop, INTR_PLAY_EXIT, gop);
        if (k.hotGeoInitFunc) k.hotGeoInitFunc(gop);
    }
    return 1;
}

void initWayData(int sceneID) {
    ExtractWayData(sceneID);
}

void InitSceneObjects(int scn) {
    if constexpr (kLater) rzb_SetZoom(1.0f, 1000.0f);
    ResetGObjProc();
    // Cleared before any row is placed, because initSceneGObj sets them again only if this stage
    // has the characters.
    girlGObj = boyGObj = nullptr;
    boyPad = nullptr;
    gameover_flag = 0;
    brainInit();
    ACTGameView_Init();
    // Must come before the rows are placed: placing sets these flags, and the loop over saved
    // infos below reads them to find what is still left.
    gamesysObjInfoStageInitFlagCls();
    backStageGirlTargetEnemyGop = nullptr;
    fightSoundProcessRequestStart();
    GObj* camera = InitCameraGObjs(scn, 0, 1);
    if (scn == STAGE_COLLIS_TEST || scn == STAGE_CAM_ROTATE_TEST)
        placeCollisRoom();
    else if (scn == STAGE_CHARA_TEST)
        charaTestPlace();
    else if (scn == STAGE_BREL_BIRD)
        placeCollisRoom(MODEL_SAMPLE_FLAT); // the birds' test room: its flat floor
    // The common rows 2 to 5 come before the stage's own block, so a row of the block can name one
    // of them as its parent.
    placeRows(scn, 2, 6);
    // The actor test room's script rows lie outside its block (the test range names them).
    if (scn == STAGE_COLLIS_TEST)
        placeRows(scn, stageData[size_t(scn)].test[0], stageData[size_t(scn)].test[1]);
    if (stageIsRow(scn))
        placeRows(scn, stageData[size_t(scn)].objrange[0], stageData[size_t(scn)].objrange[1]);
    // The birds' test room borrows the spin room's boy at the centre (its block holds the birds).
    if (scn == STAGE_BREL_BIRD) placeRows(scn, LAYOUT_MCOLTEST_ROOM + 2, LAYOUT_MCOLTEST_ROOM + 3);
    // Picks up saved objects whose rows lie outside the ranges placed above, such as one carried
    // in from another stage. Going down from the end leaves the boy's and girl's entries, 0 and 1,
    // for last.
    for (int i = kGameSysObjInfos - 1; i >= 0; i--) {
        const GameSysObjInfo& e = gameSysObjInfo[i];
        if (e.layout_id == 0 || e.stage_init_flag || e.stage_no != uint16_t(scn)) continue;
        // A saved number past the layout table is reported and skipped, so one bad entry does not
        // stop the rest from loading.
        if (e.layout_id >= kObjLayoutRows) {
            std::printf("InitSceneObjects: saved object %d: no such layout row, skipped\n", int(e.layout_id));
            continue;
        }
        initSceneGObj(scn, e.layout_id);
    }
    if (camera) {
        if (isysGObjInUse(girlGObj)) isysGObjMoveAfterGObj(girlGObj, camera);
        if (isysGObjInUse(boyGObj)) isysGObjMoveAfterGObj(boyGObj, camera);
    }
    // Sets the mark in the layout row, not in the object, for every enemy that exists once placing
    // is done.
    for (GObj* gop = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); gop;
         gop = isysGObjSearchFromObjKindID_next(gop))
        if (ObjLayout* l = objLayoutRow(gop->label)) l->rock = 1;
    InitCamera();
    initWayData(scn);
    MakeExitAttributeIndex();
}

// Keeps the entry point and first walk until the next stage is built. The position is used as it
// stands, without the negation layout rows get, and the angles are in degrees.
void MoveNextStage_Set(const float* pos, const float* rot, int wait, int frm, int after, int stage) {
    for (int i = 0; i < 3; i++) stchg_pos[i] = pos[i], stchg_rot[i] = rot[i];
    stchg_walkwait = wait;
    stchg_walkfrm = frm;
    stchg_walkafter = after;
    stchg_stage = stage;
    stchg_info_f = 1;
}

// Position and walk values stay as they were; resetting the stage number is enough to make
// initSceneGObj ignore the stored position.
void MoveNextStage_Clear() {
    stchg_info_f = 0;
    stchg_stage = -1;
}

// The position and direction are not used. Passing -1, 0, -1 keeps the wait and the after value
// and sets the frame count to 0, which makes GetStageStartInfo return 0.
void ChangeStageStartInfo(const float*, const float*, int wait, int frm, int after) {
    if (wait >= 0) stchg_walkwait = wait;
    if (frm >= 0) stchg_walkfrm = frm;
    if (after >= 0) stchg_walkafter = after;
}

// Stores all three values as given, negative ones too, where ChangeStageStartInfo would keep the
// old value. The exit id is not used.
void test_nextstage_firstwalk_set(int, int wait, int frm, int after) {
    stchg_walkwait = wait;
    stchg_walkfrm = frm;
    stchg_walkafter = after;
}

// Leaves the position and direction buffers untouched, so a caller must not expect values in them.
int GetStageStartInfo(GObj*, float*, float*, int* wait, int* frm, int* after) {
    int r = 1;
    if (exit_no == 0) {
        *wait = 1;
        *after = 1;
    } else {
        *wait = stchg_walkwait ? stchg_walkwait : 1;
        *after = stchg_walkafter ? stchg_walkafter : 1;
        // The stored frame count only decides the result: 0 gives 0, anything else 1. Its size
        // does not reach the caller.
        r = stchg_walkfrm == 0 ? 0 : 1;
    }
    *frm = 50;
    return r;
}
