// Stage animations as stage content: loaded files bound to their rows, one game object per model
// an animation uses, the two evaluation passes and the display pass, the scripts' requests, play
// instances, per-object pools and the stage ring.
#include "src/render/stage_anim.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/isys/stage_table.hpp"
#include "src/math/quaternion.hpp"
#include "src/render/bga.hpp"
#include "src/render/bga_local.hpp"
#include "src/render/bga_play.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/regist_packet.hpp"
#include "src/render/stage_anim_table.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The first stgBgas entries are live and the rest are stale or empty. An entry's index here is the
// bgaID that stage_MakeGObj takes, which is not the AnimationFileID that scripts use.
StageAnimEntry stgBga[kStageAnimMaxKind];
int32_t stgBgas;
// Head of the play instances, newest first, doubly linked through next and before; pbgacount is
// the length of the list and must change together with it.
PlayBgaData* pbgahead;
int32_t pbgacount;
// Each hook may be null. Without modelRefused or modelLoaded a model counts as usable, and without
// initDObj the game object is made with no display object.
StageAnimHooks stageAnimHooks;

namespace {

// One accepted file. Exactly one of bga and camera is set, since stage_ApplyData makes one kind or
// the other and drops the file when that fails.
struct LoadedFile {
    std::string name;
    int32_t size;
    BgaData* bga;
    SdfCameraMotion* camera;
};
std::vector<LoadedFile> loadedFiles;
// The (animation, model) pairs left out of this stage's animations: their model file was refused.
std::vector<std::pair<int, int>> leftOut;
// The animation numbers asked for that the stage lacks, said once each.
std::vector<int> missingSaid;

// What a stage table row is bound to. Both pointers null means that no file was accepted for the
// row, and stage_Init then skips it.
struct RowBinding {
    BgaData* bga;
    SdfCameraMotion* camera;
};
// Indexed by the same row number as stageTable.
RowBinding rowData[kStageAnimRows];
int32_t bindStage = -1;
int32_t objs; // matrices drawn this frame (debug count)

// Compares the last four characters, case included. The length test comes first so that a shorter
// name is not read from before its start.
bool isCamera(const char* name) {
    const size_t n = std::strlen(name);
    return n >= 4 && std::strcmp(name + n - 4, ".cam") == 0;
}

bool paused() {
    return systemStatus.GAME_PAUSE != 0;
}

// Calls f(row) for every stage-animation row the stage's layout names through its object
// actions, in table order: the `test` range, then `objrange`.
template <class F> void forEachStageRow(F f) {
    // Range ends are exclusive and a negative start is raised to 0, so {-1, 3} visits layout rows
    // 0, 1 and 2. Nothing is filtered for repeats: a row named by two object actions reaches f
    // twice.
    if (!stageIsRow(bindStage)) return;
    const StageData& s = stageData[size_t(bindStage)];
    for (const int32_t* range : {s.test, s.objrange}) {
        for (int i = range[0] < 0 ? 0 : range[0]; i < range[1] && i < kObjLayoutRows; i++) {
            const int act = objLayout[size_t(i)].objact;
            // Action 0 is passed over together with numbers outside the table.
            if (act <= 0 || act >= kObjActionRows) continue;
            for (int32_t r : objAction[size_t(act)].status_data)
                if (r >= 0 && r < kStageAnimNone) f(r);
        }
    }
}

// Gives the first entry with the number, scene or camera, so callers must look at bgaType before
// they touch either header.
StageAnimEntry* findEntry(int id) {
    for (int i = 0; i < stgBgas; i++)
        if (stgBga[i].stgTable->AnimationFileID == id) return &stgBga[i];
    return nullptr;
}
// Like findEntry but skips camera motions, so a non-null result has a usable stgBgaHeader.
StageAnimEntry* findBga(int id) {
    for (int i = 0; i < stgBgas; i++)
        if (stgBga[i].bgaType == BGA_TYPE_BGA && stgBga[i].stgTable->AnimationFileID == id) return &stgBga[i];
    return nullptr;
}

// The flag does double duty: besides collision, it decides whether stage_DispAnimation draws the
// object. Clearing it therefore hides the model too.
void setCollision(StageAnimEntry& e, int on) {
    for (int i = 0; i < e.stgObjs; i++)
        if (DObj* d = e.stgGobj[i]->d.dobj) d->enableCollision = on;
}

// Runs f over the node records of each object of the entry; objects without a model or without
// records are passed over.
template <class F> void forEachNode(StageAnimEntry& e, F f) {
    for (int i = 0; i < e.stgObjs; i++) {
        DObj* d = e.stgGobj[i]->d.dobj;
        if (!d || !d->rts) continue;
        for (int n = 0; n < d->matrixnum; n++) f(d->rts[n]);
    }
}

// The display pass asks for enabled objects only. playAnimation passes false, because it draws on
// the spot whatever the flag says.
void drawObjects(StageAnimEntry& e, bool onlyEnabled) {
    for (int i = 0; i < e.stgObjs; i++) {
        DObj* d = e.stgGobj[i]->d.dobj;
        if (!d || (onlyEnabled && !d->enableCollision)) continue;
        reg_DispObj(d);
        // Counts node matrices rather than objects: a model with 12 nodes adds 12.
        objs += d->matrixnum;
    }
}

// Evaluates one scene animation in a pass.
void calcEntry(StageAnimEntry& e) {
    // The off state is handled before the pause test, so a switched-off animation loses its
    // collision even while the game is paused.
    BgaData* bp = e.stgBgaHeader;
    if (bp->AnimFlag == ANIM_OFF) {
        setCollision(e, 0);
        if constexpr (kLater)
            for (int i = 0; i < e.stgObjs; i++)
                if (DObj* d = e.stgGobj[i]->d.dobj; d && d->matrix && d->matrixnum > 0)
                    d->matrix[0][0][0] = 0.0f;
        return;
    }
    if (paused()) return;
    if (bp->AnimFlag == ANIM_STOP) {
        // A stopped animation with a parent is still evaluated, because the parent's movement has
        // to reach the held pose.
        if constexpr (kLater)
            if (!bp->localizeInfo->parentObjPtr.gObj) return; // keeps its last pose
        bga_CalcAnimation(bp, e.loop_anim, 1);
    } else {
        bga_CalcAnimation(bp, e.loop_anim, 0);
    }
}

} // namespace

// Must come before stage_ApplyData and stage_Init, since both find their rows through this number.
// Nothing is loaded or cleared here.
void stage_SetLoadStage(int stage) {
    bindStage = stage;
}

// Binds one loaded file to a row of the current stage. Returns 0 when bound, and -1 when no row
// names the file or its contents are not accepted.
int stage_ApplyData(const char* name, const void* file, int32_t size) {
    const char* n = name ? name : "";
    int row = -1;
    // The first matching row in table order wins, comparing at most 64 characters; later rows with
    // the same file name stay unbound.
    forEachStageRow([&](int r) {
        if (row < 0 && std::strncmp(stageTable[size_t(r)].AnimationFileName, n, 64) == 0) row = r;
    });
    if (row < 0) {
        // No row names it: refused, and the stage runs without it.
        std::printf("stage_ApplyData:Data is not registered. \n\n%s\n", n);
        return -1;
    }
    LoadedFile d{n, size, nullptr, nullptr};
    // The leading bytes outrank the name: a file called x.cam that starts with BGA is read as a
    // scene animation. The size test keeps the comparison inside the buffer.
    const bool bga = file && size >= 3 && std::memcmp(file, "BGA", 3) == 0;
    if (!bga && isCamera(n))
        d.camera = bga_InitSdfCamera(file, size, n);
    else
        d.bga = bga_InitData(file, size, n);
    if (!d.bga && !d.camera) return -1;
    // Applying the same name again adds a second list entry, while the row is rebound to the newer
    // data.
    loadedFiles.push_back(d);
    rowData[row] = {d.bga, d.camera};
    return 0;
}

// Forgets the stage's content without freeing anything piece by piece. The pointers dropped here
// lead into memory that has already been given up, so none of them may be followed.
void stage_ClearData() {
    loadedFiles.clear();
    for (RowBinding& r : rowData) r = {};
    // Everything below went with the stage partition.
    stgBgas = 0;
    pbgahead = nullptr;
    pbgacount = 0;
    lightningChainHead = nullptr;
    bga_ResetCamera();
    InitStageMultiBgaManager();
}
int stage_DataCount() {
    return int(loadedFiles.size());
}
// The text belongs to the list: the pointer can go stale at the next stage_ApplyData or
// stage_ClearData. size may be null when the caller does not want it.
const char* stage_DataName(int i, int32_t* size) {
    if (i < 0 || size_t(i) >= loadedFiles.size()) return nullptr;
    if (size) *size = loadedFiles[size_t(i)].size;
    return loadedFiles[size_t(i)].name.c_str();
}
// Null has two meanings here: the index is out of range, or the file at that index is a camera
// motion. stage_DataCamera mirrors this for scene files.
BgaData* stage_DataBga(int i) {
    return i < 0 || size_t(i) >= loadedFiles.size() ? nullptr : loadedFiles[size_t(i)].bga;
}
SdfCameraMotion* stage_DataCamera(int i) {
    return i < 0 || size_t(i) >= loadedFiles.size() ? nullptr : loadedFiles[size_t(i)].camera;
}

// Adds the game object for one model to entry bgaID, unless the entry already has it or the model
// was left out. stage_Init calls this once per scene object row, so the same model can arrive many
// times.
void stage_MakeGObj(const ObjTableScene* r, int bgaID) {
    StageAnimEntry& e = stgBga[bgaID];
    for (int i = 0; i < e.stgObjs; i++)
        if (e.loadedID[i] == r->usefile) return; // one object per model and animation
    // A pair that was already left out returns silently, so the console message appears once and
    // not for each row that uses the model.
    for (const auto& [anim, model] : leftOut)
        if (anim == bgaID && model == r->usefile) return;
    if (stageAnimHooks.modelRefused && stageAnimHooks.modelRefused(r->usefile)) {
        // Its objects match no model: bound to nothing, they are neither evaluated nor drawn.
        std::printf("stage_Init: animation %d: model %d was refused: its objects are left out\n",
                    e.stgTable ? int(e.stgTable->AnimationFileID) : -1, r->usefile);
        leftOut.push_back({bgaID, r->usefile});
        return;
    }
    if (stageAnimHooks.modelLoaded && !stageAnimHooks.modelLoaded(r->usefile)) {
        std::printf("stage_Init: animation %d: model %d is not loaded: its objects are left out\n",
                    e.stgTable ? int(e.stgTable->AnimationFileID) : -1, r->usefile);
        leftOut.push_back({bgaID, r->usefile});
        return;
    }
    GObj* gop = isysGObjAdd(nullptr, GOBJ_LINK_0, GOBJ_PRI_0);
    if (!gop) {
        char msg[64];
        std::snprintf(msg, sizeof msg, "stage_MakeGObj:can't alloc gobj %d\n", bgaID);
        debug_assertMessage(QR_MODULE, __LINE__, msg);
    }
    gop->labelType = GOBJLABELTYPE_OBJECT;
    gop->label = 0;
    // loadedID, stgGobj and gobjID are parallel arrays. The three are filled at index stgObjs, and
    // the count goes up at the very end.
    e.loadedID[e.stgObjs] = int16_t(r->usefile);
    isysGObjKindTableAdd(gop, r->obj_kind);
    gop->lighting_type = 0;
    e.stgGobj[e.stgObjs] = gop;
    SObjSimpleSetting geo{};
    // The display object may be null; the loops over an entry's objects test for that before using
    // it.
    DObj* d = stageAnimHooks.initDObj ? stageAnimHooks.initDObj(r->usefile, &geo) : nullptr;
    gop->d.dobj = d;
    if (d) d->enableCollision = 1;
    e.gobjID[e.stgObjs] = r;
    // The message fires as the last slot fills, not past it: if the maximum were 8, the eighth
    // object would raise it. stage_Init tests the same bound again.
    if (++e.stgObjs >= kStageAnimMaxGObj)
        debug_assertMessage(QR_MODULE, __LINE__, "Too much Stage Animation Objects.\n");
}

// Gives every created object of a scene animation one matrix, quaternion and node record per
// object of the file that names its model.
void stage_AllocMatrices(StageAnimEntry& e) {
    // The counts start at zero because bga_ApplyDObject builds them up while the file's
    // null-terminated list of root objects is walked. The allocations below rely on the finished
    // count.
    for (int i = 0; i < e.stgObjs; i++)
        if (DObj* d = e.stgGobj[i]->d.dobj) d->matrixnum = 0;
    for (BgaObject** r = e.stgBgaHeader->Parents; *r; r++) bga_ApplyDObject(*r, e.stgGobj, e.stgObjs);
    e.stgMatrixs = 0;
    for (int i = 0; i < e.stgObjs; i++) {
        DObj* d = e.stgGobj[i]->d.dobj;
        if (!d) continue;
        // Arrays that the display object already holds are released first, since their pointers
        // are about to be replaced.
        if (d->matrix) iosFree(d->matrix);
        if (d->quaternion) iosFree(d->quaternion);
        if (d->rts) iosFree(d->rts);
        // A model that no object of the file names has a count of 0. Its three pointers become
        // null and the node loops do nothing for it.
        const int n = d->matrixnum;
        d->matrix =
            n ? static_cast<float(*)[4][4]>(iosMalloc(ios_partition_tolv, int(sizeof(float[4][4])) * n))
              : nullptr;
        d->quaternion =
            n ? static_cast<float(*)[4]>(iosMalloc(ios_partition_tolv, int(sizeof(float[4])) * n)) : nullptr;
        d->rts = n ? static_cast<ObjDat*>(iosMalloc(ios_partition_tolv, int(sizeof(ObjDat)) * n)) : nullptr;
        if (n && (!d->matrix || !d->quaternion || !d->rts))
            debug_assertMessage(QR_MODULE, __LINE__, "stage_Init: no room for the node matrices\n");
        for (int k = 0; k < n; k++) {
            ObjDat& o = d->rts[k];
            // Zero suits most fields. The ones set afterwards are those where zero would be wrong,
            // such as a scale that would collapse the node to a point.
            std::memset(&o, 0, sizeof o);
            o.cameraparentpos[3] = 1.0f;
            o.dissolvescale = 1.0f;
            o.scale[0] = o.scale[1] = o.scale[2] = 1.0f;
            for (int a = 0; a < 4; a++)
                for (int b = 0; b < 4; b++) d->matrix[k][a][b] = a == b ? 1.0f : 0.0f;
            SetIdentityQuaternion(d->quaternion[k]);
        }
        d->objType = 2; // drawn node by node
        e.stgMatrixs = int16_t(e.stgMatrixs + n);
    }
}

// Builds the stage's entries in a fixed order: tables reset, rows and game objects, node matrices,
// per-kind functions, then the looping animations. Each step uses what the one before it made.
// Returns the number of entries.
int stage_Init() {
    bga_InitLightning();
    // The pairs are keyed by entry index, and the indices are handed out afresh below, so old
    // pairs would exclude the wrong models.
    leftOut.clear();
    missingSaid.clear();
    for (StageAnimEntry& e : stgBga) {
        for (int16_t& l : e.loadedID) l = -1;
        e.stgObjs = 0;
    }
    stgBgas = 0;
    pbgahead = nullptr;
    pbgacount = 0;
    bga_ResetCamera();
    // A row that comes up twice gets two entries sharing one BgaData. This is why some functions
    // below go through all entries with a number instead of stopping at the first.
    forEachStageRow([](int r) {
        const RowBinding& b = rowData[r];
        if (!b.bga && !b.camera) return; // its file is not on this stage's pack
        if (stgBgas >= kStageAnimMaxKind) {
            std::printf("stgBgas が%d有り MAX_ANIM_KIND %dを越えました\n", stgBgas + 1, kStageAnimMaxKind);
            std::printf("1ステージ中の BgAnimation の種類が多すぎます\n");
            debug_assertMessage(QR_MODULE, __LINE__, "stage_Init: too many stage animations\n");
        }
        StageAnimEntry& e = stgBga[stgBgas];
        const StageAnimationData& row = stageTable[size_t(r)];
        e.stgTable = &row;
        e.loop_anim = row.loop_anim;
        e.uniqno = 0;
        e.stgMatrixs = 0;
        // A camera entry returns before any objects are made. Its object count stays at the 0 set
        // above, so object loops pass over it.
        if (b.camera) {
            e.bgaType = BGA_TYPE_SDF;
            e.sdfCamHeader = b.camera;
            e.stgBgaHeader = nullptr;
            stgBgas++;
            return;
        }
        e.bgaType = BGA_TYPE_BGA;
        e.sdfCamHeader = nullptr;
        e.stgBgaHeader = b.bga;
        b.bga->groupNo = row.groupNo;
        // The low byte is kept as a signed value: 1 stays 1, 255 becomes -1, which still counts as
        // set, and 256 becomes 0.
        b.bga->CameraFlag = int8_t(row.camera_path & 0xFF);
        // The index is taken before the count rises, so the objects made below go into this entry.
        const int n = stgBgas++;
        // usefile is a half-open range of scene object rows: {4, 7} offers rows 4, 5 and 6.
        for (int i = row.usefile[0] < 0 ? 0 : row.usefile[0]; i < row.usefile[1] && i < kObjTableSceneRows;
             i++)
            stage_MakeGObj(&objTableScene[size_t(i)], n);
    });
    int most = 0;
    for (int i = 0; i < stgBgas; i++) {
        if (stgBga[i].stgObjs >= kStageAnimMaxGObj) {
            std::printf("stgBgas が%d有り MAX_ANIM_GOBJ %dを越えました\n", stgBga[i].stgObjs,
                        kStageAnimMaxGObj);
            debug_assertMessage(QR_MODULE, __LINE__, "stage_Init: too many objects in one animation\n");
        }
        if (stgBga[i].stgObjs > most) most = stgBga[i].stgObjs;
    }
    std::printf("Max Bga = %d // Max DObj %d\n", stgBgas, most);
    // Runs after all objects exist, and before the kind functions below, which may look at a
    // display object's nodes.
    for (int i = 0; i < stgBgas; i++)
        if (stgBga[i].bgaType == BGA_TYPE_BGA) stage_AllocMatrices(stgBga[i]);
    for (int i = 0; i < stgBgas; i++) {
        StageAnimEntry& e = stgBga[i];
        if (e.bgaType != BGA_TYPE_BGA) continue;
        for (int k = 0; k < e.stgObjs; k++) {
            GObj* gop = e.stgGobj[k];
            // A kind outside the table simply gets no functions; the object is still activated and
            // can be drawn.
            const ObjKindData* kd =
                gop->kind >= 0 && gop->kind < kObjKindRows ? &objKindData[size_t(gop->kind)] : nullptr;
            SObjSimpleSetting geo{{0, 0, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, 1};
            // The result is stored in the display object, so the function is not called for an
            // object that has none.
            if (kd && kd->geoInitFunc && gop->d.dobj) gop->d.dobj->extGeo = kd->geoInitFunc(gop, &geo);
            if (kd && kd->aiFunc) isysGObjProcAdd(gop, kd->aiFunc, GOBJPROC_EXEC_FUNC, IOS_PRI_GOBJPROC_3);
            if (kd && kd->geoFunc) isysGObjProcAdd(gop, kd->geoFunc, GOBJPROC_EXEC_FUNC, IOS_PRI_GOBJPROC_4);
            if (kd && kd->colliFunc)
                isysGObjProcAdd(gop, kd->colliFunc, GOBJPROC_EXEC_FUNC, IOS_PRI_GOBJPROC_5);
            gop->active = 1;
            // Objects start hidden and without collision until stage_SetAnimation turns them on.
            // The looping rows are started just below, and doing that before this loop would lose
            // their flag.
            if (gop->d.dobj) gop->d.dobj->enableCollision = 0;
        }
    }
    for (int i = 0; i < stgBgas; i++)
        if (stgBga[i].loop_anim) stage_SetAnimation(stgBga[i].stgTable->AnimationFileID, 1, 0);
    return stgBgas;
}

// Puts an animation at a frame, with start saying whether it runs. An unknown number is ignored,
// and a camera motion ends here because it has no objects or group.
void stage_SetAnimation(int animKind, int start, int frame) {
    if (debug_printf_flag) std::printf("stage_SetAnimation:%d %d\n", animKind, start);
    StageAnimEntry* e = findEntry(animKind);
    if (!e) return;
    if (e->bgaType == BGA_TYPE_SDF) {
        bga_SetCamFrame(e->sdfCamHeader, frame, start, e->loop_anim);
        return;
    }
    bga_SetFrame(e->stgBgaHeader, frame, start, e->loop_anim);
    // Set whatever start is. If the animation is off, calcEntry clears the flag again in the next
    // evaluation pass.
    setCollision(*e, 1);
    for (int i = 0; i < stgBgas; i++) {
        StageAnimEntry& o = stgBga[i];
        // Scene animations of one group replace each other on screen: if 5 and 6 share a group,
        // starting 6 hides the objects of 5. Only the flag changes, so 5 keeps its AnimFlag. Group
        // 0 is no exception.
        if (&o != e && o.bgaType == BGA_TYPE_BGA && o.stgTable->AnimationFileID != animKind &&
            o.stgBgaHeader->groupNo == e->stgBgaHeader->groupNo)
            setCollision(o, 0);
    }
}

namespace {
// The stage's packs lack the animation: said once per number and stage, then taken as ended, so
// that a script waiting on it goes on.
void missingAnimation(const char* fn, int id) {
    for (int n : missingSaid)
        if (n == id) return;
    missingSaid.push_back(id);
    std::printf("%s:illegal Animation No. %d\n", fn, id);
}

int finished(const StageAnimEntry& e) {
    return e.bgaType == BGA_TYPE_SDF ? bga_CheckSdfCameraFinish(e.sdfCamHeader)
                                     : bga_CheckAnimationFinish(e.stgBgaHeader);
}
} // namespace

// Polled by a caller that chains two animations. Returns 0 while the first is still going; once it
// has finished, or if the stage lacks it, the first is reset, the second started and 1 returned.
int stage_ContinueAnimation(int animKind1, int animKind2) {
    StageAnimEntry* e = findEntry(animKind1);
    if (!e) missingAnimation("stage_ContinueAnimation", animKind1);
    if (e && !finished(*e)) return 0;
    stage_SetAnimation(animKind1, 0, 0);
    stage_SetAnimation(animKind2, 1, 0);
    return 1;
}

// A missing animation counts as finished, unlike the frame checks below, which report it as -1 and
// print nothing.
int stage_CheckAnimationFinish(int animKind) {
    StageAnimEntry* e = findEntry(animKind);
    if (!e) {
        missingAnimation("stage_CheckAnimationFinish", animKind);
        return 1;
    }
    return finished(*e);
}

int stage_CheckAnimationFrame(int animKind, int frm, int animstop) {
    StageAnimEntry* e = findEntry(animKind);
    if (!e) return -1;
    return e->bgaType == BGA_TYPE_SDF ? bga_CheckSdfCameraFrame(e->sdfCamHeader, frm, animstop)
                                      : bga_CheckAnimationFrame(e->stgBgaHeader, frm, animstop);
}

int stage_CheckAnimationFrameIn(int animKind, int frm0, int frm1) {
    StageAnimEntry* e = findEntry(animKind);
    if (!e) return -1;
    return e->bgaType == BGA_TYPE_SDF ? bga_CheckSdfCameraFrameIn(e->sdfCamHeader, frm0, frm1)
                                      : bga_CheckAnimationFrameIn(e->stgBgaHeader, frm0, frm1);
}

// Changes the live entries and not the table row, so the next stage_Init goes back to the row's
// own setting.
void stage_SetLoopFlag(int id, int onoff) {
    for (int i = 0; i < stgBgas; i++)
        if (stgBga[i].stgTable->AnimationFileID == id) stgBga[i].loop_anim = onoff;
}

void stage_SetFrameStep(int id, int step) {
    if (StageAnimEntry* e = findBga(id)) e->stgBgaHeader->Frame.Step = float(step);
}

// Writes the same factor to the three axes of each node. The value stays in the nodes, which all
// instances of this animation share.
void stage_SetScale(int id, float scale) {
    if (StageAnimEntry* e = findBga(id))
        forEachNode(*e, [&](ObjDat& o) { o.scale[0] = o.scale[1] = o.scale[2] = scale; });
}

// A null objPtr detaches the animation. Whether a parent is set also decides which of the two
// evaluation passes handles it.
void stage_SetParentOfGObj(int id, const ObjectPointer* objPtr, int follow) {
    if (StageAnimEntry* e = findBga(id)) {
        e->stgBgaHeader->localizeInfo->parentObjPtr = objPtr ? *objPtr : ObjectPointer{};
        if constexpr (kLater) e->stgBgaHeader->localizeInfo->follow = follow;
    }
}

void stage_SetLocalizeGeometry(int id, const float pos[4], const float q[4]) {
    if (StageAnimEntry* e = findBga(id)) {
        std::memcpy(e->stgBgaHeader->localizeInfo->pos, pos, sizeof(float[4]));
        std::memcpy(e->stgBgaHeader->localizeInfo->q, q, sizeof(float[4]));
    }
}

void stage_CalcAnimationNoParent() {
    if (stgBgas == 0) return;
    // The stage lights add themselves again; the later edition's chains of the last frame go too.
    if (!paused()) light_KillAllFixLight();
    if constexpr (kLater) bga_InitLightning();
    bga_SetUniqAnimationFlag(1);
    for (int i = 0; i < stgBgas; i++) {
        StageAnimEntry& e = stgBga[i];
        if (e.bgaType == BGA_TYPE_SDF) {
            if (e.sdfCamHeader->AnimFlag == 1 && !paused()) bga_CalcSdfCamera(e.sdfCamHeader, e.loop_anim);
            continue;
        }
        const BgaData* bp = e.stgBgaHeader;
        const bool parented = bp->localizeInfo->parentObjPtr.gObj != nullptr;
        if (kLater && bp->CameraFlag && bp->AnimFlag == ANIM_RUN && (debug_font_flag & 1))
            std::printf("\033[32mCamera LWS : %s\033[0m\n", e.stgTable->AnimationFileName);
        // This test and the one in stage_CalcAnimationParent are exact opposites, so an entry
        // whose parent does not change in between is handled by one pass and not by both. In the
        // later edition, camera scenes always belong to this pass, parented or not.
        if (kLater ? (!parented || bp->CameraFlag) : !parented) calcEntry(e);
    }
    bga_SetUniqAnimationFlag(0);
}

// Handles the scenes the other pass left. It clears neither lights nor lightning chains, so it has
// to follow stage_CalcAnimationNoParent within a frame; the other way round, its additions would
// be wiped.
void stage_CalcAnimationParent() {
    if (stgBgas == 0) return;
    bga_SetUniqAnimationFlag(1);
    for (int i = 0; i < stgBgas; i++) {
        StageAnimEntry& e = stgBga[i];
        if (e.bgaType != BGA_TYPE_BGA) continue;
        const BgaData* bp = e.stgBgaHeader;
        const bool parented = bp->localizeInfo->parentObjPtr.gObj != nullptr;
        if (parented && !(kLater && bp->CameraFlag)) calcEntry(e);
    }
    bga_SetUniqAnimationFlag(0);
}

void stage_DispAnimation() {
    for (int i = 0; i < stgBgas; i++) {
        StageAnimEntry& e = stgBga[i];
        if (e.bgaType == BGA_TYPE_BGA && e.stgBgaHeader->AnimFlag != ANIM_OFF) drawObjects(e, true);
    }
    bga_DispLightning();
    if (debug_font_flag & 1) debug_Printf(400, 20, kDebugFontColour, "O:%d", objs);
    // Reset after printing, so the figure also covers what playAnimation drew since the last
    // display pass. stage_DispObjectCount therefore gives 0 right after this call.
    objs = 0;
}

int stage_DispObjectCount() {
    return objs;
}

namespace {
// Plays one frame of an animation at a given place, using the shared BgaData as scratch: place and
// frame are set, the pose is evaluated and drawn, and the animation is switched off again. Many
// instances can thus use one file in the same frame. Returns the frame for the next call, or -1 at
// the end.
float playAnimation(int id, const float pos[4], const float q[4], float frame, const float* dslv) {
    StageAnimEntry* e = findBga(id);
    // With no such scene the frame comes back unchanged, so the caller never sees an end.
    if (!e) return frame;
    BgaData* bp = e->stgBgaHeader;
    std::memcpy(bp->localizeInfo->pos, pos, sizeof(float[4]));
    std::memcpy(bp->localizeInfo->q, q, sizeof(float[4]));
    // The pose is taken at the whole frame, while the returned value builds on the unrounded one:
    // 2.5 is set as 2, and an advance of 1 returns 3.5.
    bga_SetFrame(bp, int(frame), 1, e->loop_anim);
    setCollision(*e, 1);
    bp->AnimFlag = ANIM_RUN;
    float r = frame;
    // During a pause the nodes keep the pose evaluated last, and the same frame is returned so
    // that play resumes where it was.
    if (!paused()) {
        bga_CalcAnimation(bp, e->loop_anim, 0);
        r = frame + bga_FrameOfCounter(bp->Frame.Step);
        // Reaching Last already ends play: with Last 30 and an advance of 1, frame 29 gives 30,
        // which becomes First for a looping animation and -1 otherwise.
        if (r >= bp->Frame.Last) r = e->loop_anim ? bp->Frame.First : -1.0f;
    }
    // Entries sharing the number are drawn and shut off together. Left on, they would be drawn a
    // second time by stage_DispAnimation.
    for (int i = 0; i < stgBgas; i++) {
        StageAnimEntry& o = stgBga[i];
        if (o.bgaType != BGA_TYPE_BGA || o.stgTable->AnimationFileID != id) continue;
        if (dslv) forEachNode(o, [&](ObjDat& n) { n.dissolvescale = *dslv; });
        drawObjects(o, false);
        setCollision(o, 0);
        o.stgBgaHeader->AnimFlag = ANIM_OFF;
    }
    return r;
}
} // namespace

float stage_PlayBgAnimation(int id, const float pos[4], const float q[4], float frame) {
    return playAnimation(id, pos, q, frame, nullptr);
}

float stage_PlayBgAnimationDissolve(int id, const float pos[4], const float q[4], float frame, float dslv) {
    return playAnimation(id, pos, q, frame, &dslv);
}

// Makes a play instance and links it into the list. Null when the number is unknown or memory runs
// out. The instance lives until stage_KillPlayBgAnimation frees it or the stage's memory goes.
PlayBgaData* stage_MakePlayBgAnimation(int animid) {
    StageAnimEntry* e = findEntry(animid);
    if (!e) {
        std::printf("指定したIDが存在しないか、アニメーションが読み込まれていません.\n");
        return nullptr;
    }
    auto* p = static_cast<PlayBgaData*>(iosMalloc(ios_partition_tolv, int(sizeof(PlayBgaData))));
    if (!p) {
        std::printf("ステージセグメントにメモリが確保できません.(ヒープメモリ不足)\n");
        return nullptr;
    }
    // Clearing first also leaves before null, which marks the new head of the list.
    std::memset(static_cast<void*>(p), 0, sizeof *p);
    p->uniqno = e->uniqno++;
    p->frame = e->bgaType == BGA_TYPE_BGA ? e->stgBgaHeader->Frame.First : 0.0f;
    p->animid = int16_t(animid);
    p->init = 1;
    p->dissolve = 1.0f;
    p->scale = 1.0f;
    p->pos[3] = 1.0f;
    SetIdentityQuaternion(p->quat);
    p->next = pbgahead;
    if (pbgahead) pbgahead->before = p;
    pbgahead = p;
    pbgacount++;
    return p;
}

// Takes the address of the caller's pointer so that it can be nulled after the free. Other copies
// of the pointer are left dangling and must be dropped by their holders.
void stage_KillPlayBgAnimation(PlayBgaData** pbd) {
    PlayBgaData* p = pbd ? *pbd : nullptr;
    if (!p) return;
    if (p->before) p->before->next = p->next;
    if (p->next) p->next->before = p->before;
    if (pbgahead == p) pbgahead = p->next;
    pbgacount--;
    iosFree(p);
    *pbd = nullptr;
}

// Draws an instance and moves it on. Returns 0 while it lives or is held, and -1 when there is
// none or it has just ended; in the latter case it is freed and *pbd is null.
int stage_DispBgAnimation(PlayBgaData** pbd) {
    PlayBgaData* p = pbd ? *pbd : nullptr;
    if (!p) return -1;
    if (p->animid == -1) return 0; // all ones: held
    StageAnimEntry* e = findBga(p->animid);
    if (e && p->scale != 1.0f) stage_SetScale(p->animid, p->scale);
    // Set before drawing so that the models point to the instance being shown. Instances share
    // these objects, so the next one drawn overwrites the pointer.
    if (e)
        for (int i = 0; i < e->stgObjs; i++)
            if (DObj* d = e->stgGobj[i]->d.dobj) d->PBga = p;
    const float r = p->dissolve == 1.0f
                        ? stage_PlayBgAnimation(p->animid, p->pos, p->quat, p->frame)
                        : stage_PlayBgAnimationDissolve(p->animid, p->pos, p->quat, p->frame, p->dissolve);
    p->frame = r;
    p->init = 0;
    // An exact comparison is enough, because playAnimation returns the literal -1 at the end.
    if (r == -1.0f) {
        stage_KillPlayBgAnimation(pbd);
        return -1;
    }
    return 0;
}

// Pools.

const BgaMultiAnimeState InitialBgaMultiAnimeState = {-1.0f, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}, -1};

// Gives a pool of idle slots, or null for a count below 1 or when memory is short; dispPool
// accepts the null. The starting frame of -1 is what marks a slot idle.
BgaMultiAnimeState* InitMultiBgaManager(int nbBgas) {
    if (nbBgas <= 0) return nullptr;
    auto* p = static_cast<BgaMultiAnimeState*>(
        iosMalloc(ios_partition_marvolt, int(sizeof(BgaMultiAnimeState)) * nbBgas));
    if (!p) return nullptr;
    for (int i = 0; i < nbBgas; i++) p[i] = InitialBgaMultiAnimeState;
    return p;
}

// Starts an animation in slot i, replacing whatever was there. The index is not checked, and frame
// 0 is what makes the slot live.
void EntryMultiBgaManagerSensitive(BgaMultiAnimeState* pool, int i, int kind, const float pos[4],
                                   const float q[4], const float vel[4]) {
    BgaMultiAnimeState& s = pool[i];
    s.kind = kind;
    std::memcpy(s.pos, pos, sizeof s.pos);
    std::memcpy(s.vel, vel, sizeof s.vel);
    std::memcpy(s.q, q, sizeof s.q);
    s.frame = 0.0f;
}

void EntryMultiBgaManager(BgaMultiAnimeState* pool, int i, int kind, const float pos[4], const float q[4]) {
    static const float zero[4] = {0, 0, 0, 0};
    EntryMultiBgaManagerSensitive(pool, i, kind, pos, q, zero);
}

// For pools shown with DispMultiBgaManagerWithKind, which supplies the number itself and never
// reads the slot's kind.
void EntryMultiBgaManagerNoKind(BgaMultiAnimeState* pool, int i, const float pos[4]) {
    static const float identity[4] = {0, 0, 0, 1};
    EntryMultiBgaManager(pool, i, -1, pos, identity);
}

namespace {
void dispPool(int bgaID, bool withKind, BgaMultiAnimeState* pool, int n) {
    for (int i = 0; pool && i < n; i++) {
        BgaMultiAnimeState& s = pool[i];
        if (s.frame < 0.0f) continue;
        // The next frame is cut to a whole number, so 7.5 is stored as 7. The end value -1
        // survives the cut and parks the slot.
        const float r = float(int(stage_PlayBgAnimation(withKind ? bgaID : s.kind, s.pos, s.q, s.frame)));
        // A paused slot is still drawn, but neither its frame nor its position moves.
        if (paused()) continue;
        s.frame = r;
        // Only slots that carry their own kind drift; a pool shown under one common number stays
        // where it was entered.
        if (!withKind)
            for (int k = 0; k < 3; k++) s.pos[k] += s.vel[k];
    }
}
} // namespace

void DispMultiBgaManager(BgaMultiAnimeState* pool, int n) {
    dispPool(-1, false, pool, n);
}

void DispMultiBgaManagerWithKind(int bgaID, BgaMultiAnimeState* pool, int n) {
    dispPool(bgaID, true, pool, n);
}

// The stage ring.

StageMultiBgaManager stageMultiBga;

// Empties the slots without freeing the instances, so it suits a moment when their memory is gone
// anyway, as in stage_ClearData.
void InitStageMultiBgaManager() {
    for (BgaMultiAnimeState& s : stageMultiBga.bmas) s = InitialBgaMultiAnimeState;
    for (PlayBgaData*& p : stageMultiBga.bga) p = nullptr;
    for (int32_t& f : stageMultiBga.keep) f = 0;
    stageMultiBga.entryPoint = 0;
}

// Starts an effect in the next slot of the ring. The instance is made first, so a failure leaves
// the ring as it was.
void EntryStageMultiBgaManagerSensitive(int kind, const float pos[4], const float q[4], const float vel[4]) {
    PlayBgaData* p = stage_MakePlayBgAnimation(kind);
    if (!p) return;
    const int i = stageMultiBga.entryPoint;
    // An instance still in the slot stays in the instance list, unshown, until the stage ends.
    stageMultiBga.bga[i] = p;
    std::memcpy(p->pos, pos, sizeof p->pos);
    std::memcpy(p->quat, q, sizeof p->quat);
    // The display reads only the velocity from this record; the position that moves is the one in
    // the instance.
    EntryMultiBgaManagerSensitive(stageMultiBga.bmas, i, kind, pos, q, vel);
    stageMultiBga.keep[i] = 0;
    // Wraps to the first slot: in a ring of 4, slot 3 is followed by slot 0.
    stageMultiBga.entryPoint = i + 1 >= kStageMultiBgas ? 0 : i + 1;
}

void EntryStageMultiBgaManager(int kind, const float pos[4], const float q[4]) {
    static const float zero[4] = {0, 0, 0, 0};
    EntryStageMultiBgaManagerSensitive(kind, pos, q, zero);
}

void DispStageMultiBgaManager() {
    for (int i = 0; i < kStageMultiBgas; i++) {
        if (!stageMultiBga.bga[i]) continue;
        // A local copy is passed because stage_DispBgAnimation nulls the pointer it is given when
        // the instance ends; the slot itself is cleared below.
        PlayBgaData* p = stageMultiBga.bga[i];
        const int r = stage_DispBgAnimation(&p);
        if (r == 0) {
            // The move comes after drawing, so the first frame appears exactly at the entry
            // position. With velocity {1, 0, 0}, x grows by 1 per unpaused call.
            if (!paused())
                for (int k = 0; k < 3; k++) stageMultiBga.bga[i]->pos[k] += stageMultiBga.bmas[i].vel[k];
        } else {
            stageMultiBga.bga[i] = nullptr; // the instance is gone
        }
    }
}
