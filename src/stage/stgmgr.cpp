/*
 * Carries out stage switches one at a time. Callers on any thread fill a request record and queue
 * its address; the StageManager loop copies it, starts the fade, stops the preload stream, runs
 * exit_stage and then start_stage_Load_thread, which frees the old stage before bringing up the
 * new one. The loop then sleeps until GAME_LOADING drops. For a playable stage it registers a
 * background stream whose callback reads the pack of the nearest exit's stage, or a forced one,
 * into a fixed buffer. The stage numbers, mpegPlay and the fade variables are shared globals, so
 * the order of these steps matters.
 */
#include "src/stage/stgmgr.hpp"
#include "src/stage/stgmgr_local.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/isys/stage_table.hpp"
#include "src/camera/camera_set.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_stats.hpp"
#include "src/debug/debug_tools.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/enemy/enemy.hpp"
#include "src/frontend/frontend.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gamesys_local.hpp"
#include "src/ios/ios_cdvd.hpp"
#include "src/ios/ios_cdvd_bg.hpp"
#include "src/ios/ios_jimaku.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/drive.hpp"
#include "src/math/sintable.hpp"
#include "src/math/zoq0.hpp"
#include "src/motion/cloth.hpp"
#include "src/motion/motion.hpp"
#include "src/object/effects.hpp"
#include "src/object/object.hpp"
#include "src/render/dl.hpp"
#include "src/render/mc.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_post.hpp"
#include "src/render/rzb_view.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/stage_sound.hpp"
#include "src/stage/backstage.hpp"
#include "src/stage/loader.hpp"
#include "src/stage/scene.hpp"
#include "src/stage/script.hpp"
#include "src/stage/yebmisc.hpp"

#include <cstdio>

static IOSMsgQueue stageMgrMsgQ;
static IOSThread th_InitYebMisc;

int32_t stage_no;
int32_t before_stage_no;
// Set for playable stages only; a movie row changes stage_no but leaves this at the last playable
// stage started.
int32_t current_stage_no;
int32_t exit_no;
int32_t stageManagerFreeResourceFlag;
int32_t stgMgrWakeupRequest;
int32_t mpegPlay;
int32_t mpegInitDone;
int32_t mpegPlayReturnStage;
uint32_t mpegPlayInitColor;
float mpegPlayFadeInSpeed = 128.0f;
int32_t stage_after_skipping_demo;

StageExitData stageExitData[15];
int32_t stageExitDataCnt;
// Stage whose pack was last requested for the buffer; 0 means none, which makes the next choice
// read again.
int32_t stagePreLoadStageNo;
static int32_t stagePreLoadTimer;
// 0 picks the stage behind the exit nearest the boy, 1 takes stagePreLoadModeForceStageNo.
static int32_t stagePreLoadMode;
static int32_t stagePreLoadModeForceStageNo;
static int32_t stagePreLoadModeForceNoCancelFlag;
static IOSCdvdBackGround* stagePreLoadBp;

namespace {

IOSMsg stageMgrMsgBuf[kStageMgrMsgMax];
// One record per queued request and one for the request in work, so that a request posted
// while the manager works is not written over the one it reads.
StageMgrMsg stageMgrMsg[kStageMgrMsgMax + 1];
// Slot the next request is written to. It moves on only after a successful send, so a refused
// request's slot is simply reused.
int stageMgrMsgNext;

alignas(64) uint8_t preLoadBuffer[kStagePreLoadBuffBytes];

bool isMovieRow(int stage) {
    return stageIsRow(stage) && stageData[size_t(stage)].movieStage != 0;
}

// Sleeps one vertical blank at a time while `busy` holds; the scheduler wakes the manager at
// every vertical blank while stgMgrWakeupRequest is set.
template <typename Busy> void sleepWhile(Busy busy) {
    // The flag stays set after the wait; StageManager clears it once its waits are over.
    stgMgrWakeupRequest = 1;
    while (busy()) iosThreadSleep();
}

// Copies the request into the ring and queues the slot's address. With four requests queued in
// slots 0 to 3, the next write goes to slot 4 and disturbs none of them.
void post(const StageMgrMsg& m) {
    StageMgrMsg* slot = &stageMgrMsg[stageMgrMsgNext];
    *slot = m;
    // Raised before the send, so it already holds when the manager can first see the request.
    lock_execYebMisc = 1;
    if (iosMsgSend(&stageMgrMsgQ, reinterpret_cast<IOSMsg>(slot), kLater ? IOS_MSG_BLOCK : IOS_MSG_NOBLOCK) ==
        0)
        stageMgrMsgNext = (stageMgrMsgNext + 1) % (kStageMgrMsgMax + 1);
}

// Rounds up to whole 2048-byte sectors: 0 stays 0, 1 gives 2048, 2049 gives 4096.
uint32_t sectorsRoundUp(uint32_t size) {
    return (size + 2047u) / 2048u * 2048u;
}

} // namespace

// A number that is neither -1 nor a table row is reported and falls back to row 0, so the table is
// never indexed out of range.
const char* GetDataFileName(int stage, int packed) {
    if (stage == -1) return GetDataFileName2("COMMON", packed);
    if (!stageIsRow(stage)) {
        std::printf("out of stage %d\n", stage);
        stage = 0;
    }
    return GetDataFileName2(stageData[size_t(stage)].datafilename, packed);
}

// The zero fade_in_speed is what sends StageManager down its branch that ends with FADE_OFF.
void stgmgrForceSwitch(int stage) {
    StageMgrMsg m{};
    m.cmd = 0;
    m.request_stage = stage;
    m.fade_in_speed = 0.0f;
    post(m);
}

void stgmgrForceSwitchWithFadeColor(int stage, int r, int g, int b, float fade_out_speed,
                                    float fade_in_speed) {
    auto r8 = uint8_t(r), g8 = uint8_t(g), b8 = uint8_t(b);
    // Red sits in the low byte and 0x80 in the top one: 255, 0, 16 packs to 0x801000FF. The casts
    // keep the low eight bits, so 256 becomes 0.
    mpegPlayInitColor = uint32_t(r8) | uint32_t(g8) << 8 | uint32_t(b8) << 16 | 0x80u << 24;
    StageMgrMsg m{};
    m.cmd = 1;
    m.request_stage = stage;
    m.fade_in_speed = fade_in_speed;
    m.fade_out_speed = fade_out_speed;
    m.fadeR = r8;
    m.fadeG = g8;
    m.fadeB = b8;
    post(m);
}

void stgmgrForceSwitchWithFade(int stage, float fade_out_speed, float fade_in_speed) {
    stgmgrForceSwitchWithFadeColor(stage, 0, 0, 0, fade_out_speed, fade_in_speed);
}

// Clears the no-cancel flag as well, so stgmgrNextStagePreLoadForceNoCancel has to be called after
// this. The forced target lasts at most until stgmgrNextStagePreLoadEntry sets the mode back to 0.
void stgmgrNextStagePreLoadForceStageSet(int stage) {
    stagePreLoadMode = 1;
    stagePreLoadModeForceStageNo = stage;
    stagePreLoadModeForceNoCancelFlag = 0;
}

void stgmgrNextStagePreLoadDistBoyMode() {
    stagePreLoadMode = 0;
    stagePreLoadModeForceNoCancelFlag = 0;
}

// A nonzero flag lets the preload start its read even with three or more background entries
// registered.
void stgmgrNextStagePreLoadForceNoCancel(int flag) {
    stagePreLoadModeForceNoCancelFlag = flag;
}

void CheckPoint() {
    if (!systemStatus.ENABLE_MEMORY_SAVE) return;
    gamesysMemorySave(gameSysMemoryFuncList, gameSysMainSaveBuff, 0);
    systemStatus.MEMORY_SAVED = 1;
}

// Must run while stage_no still names the stage being left; start_stage_Load_thread overwrites it.
void exit_stage(int next_stage) {
    gamesysStageExitTimeSet(stage_no);
    warpGirlOutStage(stage_no, 0);
    warpGirlInStage(next_stage);
    backStageProcessOutStage();
    sndBgmReadyNextStage(next_stage, stage_no);
    DeleteStreamMotionManager();
}

// Expects before_stage_no to name the old stage already, since that row's endAct is called.
// Objects are stopped and removed before the partitions are reset, and the sound partition is kept
// while sndInitBgmCancelFlag is set.
void stop_free_resources() {
    graphics_ready = 0;
    for (int n = 0; n < GOBJ_LINK_MAX; n++) isysGObjActiveLink(n, 0);
    if (stageIsRow(before_stage_no) && stageData[size_t(before_stage_no)].endAct)
        stageData[size_t(before_stage_no)].endAct();
    iosThreadCancelWakeup(nullptr);
    isysGObjRemoveAll();
    quvRzSyncPath(0, 0);
    // The lists built so far this frame point into the partitions freed below: the swap must not
    // send them.
    dl_Clear();
    InitDelayFree();
    if (systemStatus.JIMAKU_MODE) {
        jimakuEnd(&jimaku_msg);
        systemStatus.JIMAKU_MODE = 0;
    }
    if (!sndInitBgmCancelFlag) iosMallocResetPartition(ios_partition_sound);
    // The cloths live in the stage's partitions; the camera set's working copy in the camera's.
    ClearClothRegistry();
    ReleaseCameraSetWorkingCopy();
    iosMallocResetPartition(ios_partition_tolv);
    iosMallocResetPartition(ios_partition_marvolt);
    iosMallocResetPartition(ios_partition_dmotion);
    if constexpr (kLater) iosMallocResetPartition(ios_partition_vantel);
    iosMallocResetPartition(ios_partition_isys);
    ResetDynamicMotionManager();
    InitDelayFree();
    // These would otherwise point at removed objects; the preload callback tests boyGObj for null
    // before using it.
    girlGObj = boyGObj = nullptr;
}

void stage_initialize() {
    isysInitialize();
    stageSoundHooksInstall();
    InitTableSin();
    InitMatrixDrive();
    InitGameOverEffect();
    rzb_InitRZSystem();
    w4n_TransMicroProgram();
    debug_Init();
    debugCdvdLoadInfoSegInit(1);
    init_debug_menu();
    EnableIntc(INTC_VBLANK_S);
}

// Shifts the stage numbers first because stop_free_resources reads before_stage_no. The caller
// must have set mpegPlay, which chooses between the movie path and the full bring-up.
void start_stage_Load_thread(int stage) {
    before_stage_no = stage_no;
    stage_no = stage;
    rzb_SetBGColor(&db, 1, 1, 1);
    quvRzSyncPath(0, 0);
    stageManagerFreeResourceFlag = 1;
    stop_free_resources();
    if (mpegPlay != 0) {
        isysInitialize();
        quvRzResetPath();
        quvQelp0Reset();
        quvDmaReset(1);
        mpegInitDone = 1;
        // No bring-up thread runs for a movie, so loading is ended here; otherwise StageManager
        // would sleep on GAME_LOADING.
        systemStatus.GAME_LOADING = 0;
        systemStatus.GAME_PAUSE = 0;
        boyGObj = girlGObj = nullptr;
        stageManagerFreeResourceFlag = 0;
        return;
    }
    stage_initialize();
    stageManagerFreeResourceFlag = 0;
    iosThreadCancelWakeup(nullptr);
    SetMotionBlur(GlobalStageSetting.MotionBlur);
    current_stage_no = stage;
    // The thread gets the address of the global, as the parameter is gone once this function
    // returns.
    iosThreadCreateS(&th_InitYebMisc, 1, InitYebMisc, &stage_no, ios_partition_root, 98304, IOS_PRI_APP_MAX);
    iosThreadStart(&th_InitYebMisc);
    graphics_ready = 1;
}

// Needs the stage loaded, as it asks for exit positions. Exits are numbered from 1 but stored from
// index 0.
void stgmgrNextStagePreLoadEntry(int stage) {
    stageExitDataCnt = 0;
    if (stageIsRow(stage)) {
        const StageData& row = stageData[size_t(stage)];
        for (int n = 1; n <= 15; n++) {
            int ex = row.exit[n - 1];
            if (ex <= 0 || ex >= kExitDataRows) continue;
            StageExitData& e = stageExitData[stageExitDataCnt];
            e.nextStageNo = exitData[size_t(ex)].next;
            // The entry is filled before it is counted; if no position is found, the next exit
            // overwrites it.
            if (PositionOfExit(e.pos, n) == 0) stageExitDataCnt++;
        }
    }
    // The COMMON name is a placeholder: the callback puts the chosen pack's name in before it
    // reads.
    stagePreLoadBp =
        iosCdvdBackGroundMgrAdd("DFDATAS/COMMON.DF", stgmgrNextStagePreLoad, nullptr,
                                stgmgrNextStagePreLoadDiskNotReady, nullptr, nullptr, nullptr, nullptr);
    if (stagePreLoadBp) iosCdvdBackGroundMgrNotDiskReadyPauseSet(stagePreLoadBp, 1);
    stagePreLoadStageNo = 0;
    stagePreLoadSectorCnt = 0;
    stagePreLoadLsn = 0;
    stagePreLoadReadOffset = 0;
    stagePreLoad2ndReadOffset = 0;
    stagePreLoadTimer = 0;
    stagePreLoadMode = 0;
}

// Fifteen calls return at once and the sixteenth chooses a target. A target equal to the last one
// requested is not read again.
int32_t stgmgrNextStagePreLoad(IOSCdvdBackGround* bp, void*) {
    if (stagePreLoadTimer++ < 15) return 0;
    stagePreLoadTimer = 0;
    if (iosCdvdBackGroundMgrEntryNum() >= 3 && !stagePreLoadModeForceNoCancelFlag) return 0;
    // 0 means nothing to read, so a stage without usable exits preloads nothing and row 0 is never
    // read ahead.
    int target = 0;
    if (stagePreLoadMode == 1) {
        target = stagePreLoadModeForceStageNo;
    } else if (stagePreLoadMode == 0) {
        if (!boyGObj) return 0;
        float boy[4];
        GetRootPosition(boyGObj, boy);
        float best = 0.0f;
        for (int i = 0; i < stageExitDataCnt; i++) {
            StageExitData& e = stageExitData[i];
            float dx = e.pos[0] - boy[0], dy = e.pos[1] - boy[1], dz = e.pos[2] - boy[2];
            // The squared distance is enough for comparing. With the boy at the origin, exits at
            // (3,4,0) and (0,0,6) give 25 and 36, so the first wins; a tie keeps the earlier exit.
            e.dist = dx * dx + dy * dy + dz * dz;
            if (i == 0 || e.dist < best) {
                best = e.dist;
                target = e.nextStageNo;
            }
        }
    }
    // Only a playable row with a pack is read ahead.
    if (target == 0 || target == stagePreLoadStageNo || !stageIsRow(target) || isMovieRow(target)) return 0;
    char* name = bp->fileName;
    std::snprintf(name, sizeof bp->fileName - 4, "%s", GetDataFileName(target, 1));
    iosCdvdChgFileName(name);
    uint32_t size = 0;
    uint32_t lsn = iosCdvdGetFileLsn(name, &size);
    bp->lsn = int32_t(lsn);
    stagePreLoadLsn = int32_t(lsn);
    uint32_t total = sectorsRoundUp(size);
    // Only the start of a large pack fits. 3000000 bytes round up to 3000320, of which 2097152
    // (1024 sectors) are read and 903168 are left over.
    uint32_t move = total < uint32_t(kStagePreLoadBuffBytes) ? total : uint32_t(kStagePreLoadBuffBytes);
    std::printf("preload %s move %d total %d reset %d\n", name, int(move), int(total), int(total - move));
    bp->read_cnt = 0;
    iosCdvdBackGroundRead(bp, stagePreLoadBuff, int32_t(move));
    std::printf("done");
    stagePreLoadStageNo = target;
    stagePreLoadSectorCnt = int32_t(move / 2048u);
    return 0;
}

// Forgets the requested stage so that the same target is read again once calls resume, after a
// full new count of the timer.
void stgmgrNextStagePreLoadDiskNotReady(IOSCdvdBackGround*, void*, int) {
    stagePreLoadStageNo = 0;
    stagePreLoadTimer = 0;
    stagePreLoadLsn = 0;
}

void StageManager(void*) {
    iosMsgQueueCreate(&stageMgrMsgQ, stageMgrMsgBuf, kStageMgrMsgMax);
    stagePreLoadBuff = preLoadBuffer;
    iosSemaWait(&cdSema);
    iosSemaDelete(&cdSema);
    // Signalled once the queue and the preload buffer are set up, so a thread waiting on it can
    // post straight away.
    iosSemaSignal(&stgMgrSema);
    std::printf("STAGE MANAGER START\n");
    for (;;) {
        IOSMsg m = 0;
        iosMsgRecv(&stageMgrMsgQ, &m, IOS_MSG_BLOCK);
        if (!m) continue;
        const StageMgrMsg req = *reinterpret_cast<const StageMgrMsg*>(m);
        mpegPlayFadeInSpeed = 128.0f;
        fadeSpeed = 0.0f;
        if (req.cmd != 0 && req.cmd != 1) {
            std::printf("StageManager:unknown msg\n");
            continue;
        }
        const int stage = req.request_stage;
        const bool row = stageIsRow(stage);
        const bool movie = isMovieRow(stage);
        if (req.cmd == 1) {
            fadeStatus = FADE_START;
            fadeSpeed = req.fade_out_speed;
            fadeColor = RGBA{req.fadeR, req.fadeG, req.fadeB, 0};
            fadeContinue = 1;
            fbKeep = 1;
            if (movie) {
                mpegPlayFadeInSpeed = req.fade_in_speed;
                // A movie waits for the full fade before sound and stage are torn down; a playable
                // stage is left while the fade still runs.
                sleepWhile([] { return fadeStatus != FADE_HOLD; });
            }
        }
        if (movie) {
            mpegInitDone = 0;
            fightSoundClose();
            soundDataSegAllClose(0, 2);
        }
        if (stagePreLoadBp) iosCdvdBackGroundMgrDelete(stagePreLoadBp);
        // Cleared so that the next switch does not delete the same stream twice.
        stagePreLoadBp = nullptr;
        if (row) {
            exit_stage(stage);
            lt_switch_layout(LAYOUT_LOADING);
            systemStatus.GAME_LOADING = 1;
            systemStatus.GAME_PAUSE = 1;
            // The stream's deletion must finish before start_stage_Load_thread frees the old
            // stage.
            sleepWhile([] { return iosCdvdBackGroundMgrDeleteRequestGet() != 0; });
            stgMgrWakeupRequest = 0;
            mpegPlay = int32_t(stageData[size_t(stage)].movieStage);
            start_stage_Load_thread(stage);
        } else {
            // Nothing is brought up for it: the old stage goes on and its services resume.
            std::printf("out of stage %d\n", stage);
            lock_execYebMisc = 0;
        }
        // The fade-in speed decides here, not the command: a fading switch with speed 0 also ends
        // with the fade turned off.
        if (req.fade_in_speed != 0.0f) {
            sleepWhile([] { return systemStatus.GAME_LOADING != 0; });
            if (row && mpegPlay == 0) stgmgrNextStagePreLoadEntry(stage);
            fadeContinue = 0;
            // Fading in uses the negated speed, so a request of 4 runs at -4.
            fadeSpeed = -req.fade_in_speed;
            fadeStatus = FADE_START;
            fbKeep = 0;
            stgMgrWakeupRequest = 0;
        } else {
            fadeStatus = FADE_OFF;
            sleepWhile([] { return systemStatus.GAME_LOADING != 0; });
            if (row && mpegPlay == 0) stgmgrNextStagePreLoadEntry(stage);
            fbKeep = 0;
            stgMgrWakeupRequest = 0;
        }
    }
}
