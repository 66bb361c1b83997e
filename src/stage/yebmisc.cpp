/*
 * Brings a stage up on its own thread, then runs and draws what goes on behind every frame of it.
 * The bring-up loads the common, motion and stage packs, starts the managers and the stage's
 * objects, and opens the per-frame work in two steps: first lock_execYebMisc, then GAME_LOADING.
 * The per-frame routine tests both, so banners show during a load while the managers wait. Which
 * packs are already in memory is remembered across stages, so a later bring-up reads the common
 * pack no more and the motion pack only when the stage needs another one.
 */
#include "src/debug/debug_module.hpp"
#include "src/stage/yebmisc.hpp"
#include "src/stage/yebmisc_local.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "platform/mainmem.hpp"
#include "src/isys/stage_table.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/camera/camera_set.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_tools.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/enemy/enemy.hpp"
#include "src/enemy/way.hpp"
#include "src/frontend/frontend.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gamesys_local.hpp"
#include "src/ios/ios_cdvd.hpp"
#include "src/ios/ios_cdvd_bg.hpp"
#include "src/ios/ios_jimaku.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/main/sys_demo.hpp"
#include "src/ios/ios_status.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_skeldisp.hpp"
#include "src/motion/motion_table.hpp"
#include "src/motion/wind.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/render/line.hpp"
#include "src/render/tqx.hpp"
#include "src/object/particle_package.hpp"
#include "src/object/effects.hpp"
#include "src/object/object.hpp"
#include "src/render/dl.hpp"
#include "src/render/fog.hpp"
#include "src/render/light.hpp"
#include "src/render/rzb_setting.hpp"
#include "src/render/stage_anim.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/backstage.hpp"
#include "src/stage/loader.hpp"
#include "src/stage/scene.hpp"
#include "src/stage/script.hpp"
#include "src/stage/stgmgr.hpp"

#include <cstdio>

static int32_t LoadFileType = 1;
// While nonzero, ExecYebMisc stops after the banners, the memory bar and the kanban step. The
// bring-up clears it once the stage's objects and managers exist.
int32_t lock_execYebMisc;
static int32_t yebCommonRead;
// -1 until the first motion pack is in, then 1, 2 or 3. It must name the pack really held in the
// s2motion partition, since a match skips the load.
int32_t loadedMotionSwapID = -1;
int32_t yebMotionPackLoads;
// Runs from 0 to 30 while the disc reports an error. It is not reset when the error ends, so the
// next error goes on from the same point of the blink.
static int32_t yebDiskBannerTime;
int32_t yebDiskBannerShown;

namespace {

// Keeps ACTGame_SetActors_Debug to a single run. It stays 1 as long as thisIsYourStartStage is 1,
// so the call can still come on a later stage.
int32_t first_f = 1;
int32_t init;
// Holds the vblank count at the start of loading, then the vblanks the loading took. Unsigned
// subtraction keeps the result right across a wrap of the counter.
uint32_t load_time;
int32_t cameraPosReady;

// Any number but 2 and 3 gives the first pack. The choice of swapId in InitYebMisc follows the
// same rule and has to change along with this one.
const char* motionPackName(int m) {
    if (m == 2) return "MOTION2";
    if (m == 3) return "MOTION3";
    return "MOTION1";
}

// Partition and block links are 32-bit offsets into main memory, with 0 as the end of a list, so
// callers test for 0 before converting.
IOSMallocPtn* ptnAt(uint32_t a) {
    return reinterpret_cast<IOSMallocPtn*>(mainMemBase() + a);
}

IOSMallocMemory* blockAt(uint32_t a) {
    return reinterpret_cast<IOSMallocMemory*>(mainMemBase() + a);
}

// The end offset counts as the last 16-byte unit inside the partition: start 0x1000 and end 0x1ff0
// make 0x1000 bytes.
uint32_t ptnSize(const IOSMallocPtn* p) {
    return p->end - p->start + 16;
}

} // namespace

// Follows each trigger from the motion row to its effect row and on to the particle package.
// Triggers are counted, not packages: two triggers of one looping package add 2.
int yebCheckMotionEffects() {
    int found = 0;
    for (int m = 0; m < kMotionCheckRows; m++) {
        const MotionKind& k = motionKind[size_t(m)];
        for (const MotionFrameId& e : k.effect) {
            // Trigger ids name effect rows; one past the table is no trigger.
            if (uint32_t(e.id) > 65535 || e.id >= kMotionEffKindRows) continue;
            // A negative id has been dropped by now: as unsigned, -1 is 4294967295, well over
            // 65535.
            const MotionEffKind& eff = motionEffKind[size_t(e.id)];
            // The effectID is looked up as a particle package only for rows with bgaFlag 0. Row 19
            // is left out by its number, whatever its package.
            if (eff.bgaFlag != 0 || e.id == 19) continue;
            const PartEffectPackage* p = GetParticleEffectPackage(eff.effectID);
            if (!p || p->drainType != PARTEFF_DRAINTYPE_LOOP) continue;
            std::printf("\"\033[33m%s\033[m\"が呼ぶパーティクル\"\033[33m%s\033[m\"は永久発生です\n",
                        k.motionName, particleEffectFile[eff.effectID].name);
            found++;
        }
    }
    // The closing text says that the motions still run, but that keeping them going eats up
    // memory, and asks for data that does not loop.
    if (found)
        std::printf(
            "\033["
            "36m動作はさせますが続けているとメモリの\n資源を食いつくします\nループではないものにデータを修"
            "正してください\033[m\n");
    return found;
}

// A thread body: the stage number is copied out of arg at once, and the thread destroys itself at
// the end, so new steps belong before that call.
void InitYebMisc(void* arg) {
    const int stage = *static_cast<int32_t*>(arg);
    // A number outside the table borrows row 0 for its names and settings, while the calls below
    // still get the number itself.
    const StageData& row = stageData[size_t(stageIsRow(stage) ? stage : 0)];
    motionFrameUpdate = 1;
    debugMoveMode = 0;
    InitializeStaticBlur();
    InitStreamMotionManager();
    InitSpiderGroupManager();
    // Clearing ENABLE_MEMORY_LOAD makes one request restore once. MEMORY_SAVED stays set, so the
    // same save can be restored again later.
    if (systemStatus.MEMORY_SAVED && systemStatus.ENABLE_MEMORY_LOAD) {
        gamesysMemoryLoad(gameSysMemoryFuncList, gameSysMainSaveBuff, 0);
        systemStatus.ENABLE_MEMORY_LOAD = 0;
    }
    if (thisIsYourStartStage != 1 && first_f) {
        ACTGame_SetActors_Debug(stage, 0);
        first_f = 0;
    }
    light_InitLight();
    InitStageLight(stage);
    enemy_Initialize();
    load_time = uint32_t(vBlankCount);
    if (!init)
        InitCharFileManager();
    else
        ResetCharFileManager();
    init = 1;
    if (!yebCommonRead) {
        iosCdvdLoadPackFile(LoadFileType, GetDataFileName(-1, LoadFileType), 0);
        kanbanInit(0);
        kanbanBootInit();
        yebCommonRead = 1;
    }
    const int m = row.needPackage;
    // Folds all other values into 1 before comparing, so going from needPackage 1 to 0 loads
    // nothing, while going from 2 to 3 swaps the pack.
    const int swapId = (m == 2 || m == 3) ? m : 1;
    if (swapId != loadedMotionSwapID) {
        const char* path = GetDataFileName2(motionPackName(m), LoadFileType);
        if (loadedMotionSwapID != -1) {
            std::printf(
                "\033[33mこのステージは前のステージと異なるモーションセグメントを使用します。\033[m\n");
            // Needs the id of the pack being dropped, so it comes before loadedMotionSwapID is
            // overwritten. The first load has no old pack and skips it.
            ResetStatic2MotionManager(loadedMotionSwapID);
        }
        iosMallocResetPartition(ios_partition_s2motion);
        iosCdvdLoadPackFile(LoadFileType, path, 0);
        loadedMotionSwapID = swapId;
        yebMotionPackLoads++;
    }
    stage_SetLoadStage(stage);
    SetCameraSetStage(stage);
    rzb_SetStageBaseName(row.stageBaseName);
    iosCdvdLoadPackFile(LoadFileType, GetDataFileName(stage, LoadFileType), 1);
    if (stage == STAGE_E3_TITLE) kanbanBootStart();
    load_time = uint32_t(vBlankCount) - load_time;
    InitWayPointSystem();
    fog_MakeFogClut();
    InitParticleEffects();
    InitStageMultiBgaManager();
    InitSceneObjects(stage);
    InitWindManager(stage);
    std::printf("%s\n", row.stageName);
    kanbanInit(stage);
    init_layout_texture(stage);
    yebCheckMotionEffects();
    stage_Init();
    ObjAction_Init();
    InitStageChange();
    // From here the managers may run if the game is not paused. The back stage and sound work
    // still waits for GAME_LOADING, which is cleared after sndInit and the stage's initAct.
    lock_execYebMisc = 0;
    sndInit(stage);
    iosPadActInit();
    if (row.initAct) row.initAct();
    MakeCollisionDependGObjList();
    gamesysObjInfoStageInitPosSaveUnlock();
    systemStatus.GAME_LOADING = 0;
    systemStatus.GAME_PAUSE = 0;
    iosThreadDestroy(nullptr);
}

void ExitYebMisc() {}

void ExecYebMisc() {
    debug_SetBar("YEB", 0x00ff0080, QR_MODULE, __LINE__);
    if (debug_mem_partition_flag == 1) disp_memory_partition();
    if (debug_seslotdisp_flag == 1) debug_SESlotDisp();
    const int disc = iosCdvdDiskStatusGet();
    yebDiskBannerShown = 0;
    if (disc != 0) {
        // One blink lasts 31 frames: the text shows for old values 0 to 14 and is hidden for 15 to
        // 30, after which the counter returns to 0.
        const int old = yebDiskBannerTime++;
        if (old < 15) {
            debug_Printf(250, 100, 0xff000000, "DISK ERROR");
            yebDiskBannerShown = 1;
        }
        if (yebDiskBannerTime >= 31) yebDiskBannerTime = 0;
    }
    if (woxBuffOver) debug_Printf(250, 100, 0xff000000, "WOX BUFF OVER -%d bytes", woxBuffOver);
    if constexpr (!kFinal) {
        if (gamesysVersionDiff) debug_Printf(400, 10, 0xff000000, "LOAD DAT VER ERR");
        if (gamesysObjBuffOver) debug_Printf(300, 10, 0xff000000, "GAME SYS OBJ BUFF OVER");
        if (system_heap_bottom_diff) debug_Printf(300, 10, 0xff000000, "SYSTEM HEAP BTTOM ADDRESS BROKEN");
        if (kernel_stack_over) debug_Printf(300, 18, 0xff000000, "KERNEL STACK OVER");
    }
    if (debug_memory_bar) disp_memory_partition_bar();
    if (!lock_execYebMisc && disc == 0) exec_layout_texture();
    if (kanbanCommonRead && (stage_no == STAGE_LOGO || stage_no == STAGE_E3_TITLE)) kanbanBootMain();
    kanbanExec();
    // The bar is set again on this early way out just as at the end of the function.
    if (lock_execYebMisc) {
        debug_SetBar("YEB", 0x00ff0080, QR_MODULE, __LINE__);
        return;
    }
    if (!systemStatus.GAME_PAUSE) {
        ExecParticleEffects();
        ExecStreamMotionManager();
        ExecWindManager();
        // Copied afresh each unpaused frame, so the pause limit below needs no undoing: a script
        // rate of 0.8 sounds at 0.5 during a pause and returns to 0.8 after it.
        soundSeEnvMasterVolRate = scpSeEnvMasterVolRate;
        ExecSpiderGroupManager();
        ExecGameOverEffect();
    } else if (scpSeEnvMasterVolRate > 0.5f) {
        soundSeEnvMasterVolRate = 0.5f;
    }
    if (!systemStatus.GAME_LOADING) {
        gamesysBackStageProcess();
        if (debug_wallcheck_flag == 1) warpGirlOutStage(stage_no, 1);
        // The environment sounds start on the frame the camera position appears, not on each frame
        // it exists. The old state is stored last, after the comparison.
        const bool ready = GetCameraPos() != nullptr;
        if (ready && !cameraPosReady) soundSeEnvPlay();
        if (ready) soundReqTickProc();
        cameraPosReady = ready;
        fightSoundProcess();
    }
    eBrainProcess();
    sampleModeExec();
    jimakuDisp(&jimaku_msg);
    debug_SetBar("YEB", 0x00ff0080, QR_MODULE, __LINE__);
}

// The wind over a 30 x 20 grid 100 apart: a line from each point to ten times its wind vector.
void DispWindField() {
    static constexpr int32_t kWindLine[4] = {255, 255, 255, 128};
    MatrixDrive_PushMatrix();
    // With a unit matrix on the stack the grid points are drawn as they stand; the pop at the end
    // gives the caller's matrix back.
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, SEMI_SRCADD, 128);
    // Covers x from -1000 to 1900 and z from -1000 to 900, which makes 600 lines.
    for (int i = -10; i < 20; i++)
        for (int j = -10; j < 10; j++) {
            alignas(16) const quvZoq0FVECTOR p = {100.0f * float(i), -10.0f, 100.0f * float(j), 1.0f};
            const float* w = GetWindVector(nullptr, p);
            const float q[3] = {p[0] + 10.0f * w[0], p[1] + 10.0f * w[1], p[2] + 10.0f * w[2]};
            DrawLine(p, q, kWindLine, 0);
        }
    MatrixDrive_PopMatrix();
}

void DispYebMisc(GObj*) {
    stage_DispAnimation();
    DispStageMultiBgaManager();
    DispParticleEffects();
    DispGameOverEffect();
    SetSkeltonDispSwitch(debug_skel_flag);
    SetHitCollisionDisplay(debug_wallcheck_flag, debug_wallcheck_flag);
    // Flag 1 passes 0, a higher flag passes -10, and 0 or less draws nothing.
    if (debug_fieldcollision_flag > 0) DrawCollision(debug_fieldcollision_flag == 1 ? 0 : -10);
    if (debug_skel_flag) DispWindField();
    if (debug_brain_bar_flag) DispAllSpiderGroups();
    light_DispVolume();
}

void disp_memory_partition() {
    debug_Printf(24, 100, 0xffffff00, "partition             total free/all      max free");
    iosMallocCheckLeak(ios_partition_root);
    int y = 112;
    // The link is checked before it is read, so one that points outside main memory ends the list.
    for (uint32_t a = ios_partition_root->child; a != 0 && mainMemContains(ptnAt(a), sizeof(IOSMallocPtn));
         a = ptnAt(a)->next) {
        IOSMallocPtn* p = ptnAt(a);
        iosMallocCheckLeak(p);
        debug_Printf(100, y, 0xffffff00, "%8s%8x: %8x/%8x %x", p->name, a, unsigned(iosMallocFreeBytes(p)),
                     ptnSize(p), unsigned(iosMallocLargestFree(p)));
        y += 8;
    }
}

void disp_memory_partition_bar() {
    if (fbKeep) return;
    IOSMallocPtn* const list[] = {ios_partition_isys, ios_partition_s2motion, ios_partition_smotion,
                                  ios_partition_common};
    int y = 0;
    for (IOSMallocPtn* p : list) {
        // A partition that is not there takes up no row, as y moves on only after a name is
        // printed.
        if (!p) continue;
        // A free link must stay inside its own partition.
        for (uint32_t a = p->next_free; a != 0; a = blockAt(a)->next_free) {
            // Both ends are inclusive, and the whole block header has to lie in main memory before
            // its link is followed.
            if (a < p->start || a > p->end || !mainMemContains(blockAt(a), sizeof(IOSMallocMemory))) {
                char msg[160];
                std::snprintf(
                    msg, sizeof msg,
                    "DISP_MEMORY_PARTITION_BAR():\n\tINVALID MEMORY FREE AREA INDICATED IN PARTITION "
                    "\"%s\"\n\tMALLOCED MEMORY'S NEXT_FREE: %p\n",
                    p->name, static_cast<void*>(mainMemBase() + a));
                debug_assertMessage("stage/yebmisc", __LINE__, msg);
            }
        }
        debug_Printf(2, 20 + y, 0xffffff00, "%10s", p->name);
        y += 18;
    }
}
