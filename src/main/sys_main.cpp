/*
 * Starts the game, runs its frames and hands control back when the run ends. gameMain installs the
 * hooks between modules, then boot starts an idle thread, which creates the worker threads, and a
 * scheduler thread, which counts vertical blanks. At each frame boundary the scheduler wakes Main,
 * which runs one game frame or a whole movie and then sets cpu_ready. Only that mark lets the
 * scheduler swap pictures and advance GlobalTimer. Hooks and stack guards must be in place before
 * boot. demoEnd wakes the boot thread, which then leaves boot and tears everything down.
 */
#include "src/enemy/enemy_act.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/enemy/generator.hpp"
#include "src/debug/debug_module.hpp"
#include "src/debug/debug_tools_camera.hpp"
#include "src/debug/debug_tools_object.hpp"
#include "src/debug/debug_tools_route.hpp"
#include "src/main/sys_main.hpp"

#include "platform/cdvd.hpp"
#include "platform/demo.hpp"
#include "platform/host.hpp"
#include "platform/iop.hpp"
#include "platform/kernel.hpp"
#include "platform/mainmem.hpp"
#include "platform/rz.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/camera/camera_set.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_fault.hpp"
#include "src/debug/debug_report.hpp"
#include "src/debug/debug_tools.hpp"
#include "src/debug/debug_tools_camedit.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_cdvd.hpp"
#include "src/ios/ios_cdvd_bg.hpp"
#include "src/ios/ios_cdvd_media.hpp"
#include "src/ios/ios_file.hpp"
#include "src/ios/ios_jimaku.hpp"
#include "src/ios/ios_mc.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_om.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_se.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/math/matrix.hpp"
#include "src/math/zoq0.hpp"
#include "src/mpeg/mpeg.hpp"
#include "src/object/box.hpp"
#include "src/object/effects.hpp"
#include "src/object/item.hpp"
#include "src/object/object.hpp"
#include "src/object/pool.hpp"
#include "src/object/spider.hpp"
#include "src/object/weapon.hpp"
#include "src/frontend/frontend.hpp"
#include "src/render/rzb.hpp"
#include "src/render/stage_anim.hpp"
#include "src/enemy/ebrain.hpp"
#include "src/stage/brel_boss.hpp"
#include "src/stage/queen.hpp"
#include "src/stage/csvsystem.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/scene.hpp"
#include "src/stage/backstage.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/loader.hpp"
#include "src/stage/script.hpp"
#include "src/stage/stgmgr.hpp"
#include "src/stage/yebmisc.hpp"

#include <cstdio>
#include <cstring>

void boot();
void idle(void*);
void scheduler(void*);
void Main(void*);
void Emergency_DestroyAllThread();
int movie_abort_check();
void sampleModeStageInit();
void sampleModeNoContTimeOutMain();
void sampleModeDemoEnd();

// Hand-shake between Main and the scheduler: Main sets it to 1 when a frame is complete, and the
// scheduler clears it at the frame boundary before waking Main again.
int32_t cpu_ready;
int32_t bootThreadId;
// Calls of sampleModeExec left without input before the time-out movie is asked for. It may go
// below zero while the request is held back.
int32_t noStickTimeOut;
void (*sysTestFrameHook)();

IOSThread idleThread, schedulerThread, cdvdThread, stgmgrThread, mcThread, jimakuThread, sndThread,
    mainThread;

namespace {

// Vertical blanks counted since the last frame boundary; only the scheduler touches it.
int32_t LocalTimer;

alignas(16) uint8_t idleStack[8192];
alignas(16) uint8_t schedulerStack[4096];
alignas(16) uint8_t cdvdStack[110592];
alignas(16) uint8_t stgmgrStack[8192];
alignas(16) uint8_t mcStack[8192];
alignas(16) uint8_t jimakuStack[8192];
alignas(16) uint8_t sndStack[8192];
alignas(16) uint8_t mainStack[24576];

IOSMsgQueue SchedulerMsgQ;
IOSMsg SchedulerMsgBuf[8];

// Fourteen characters and two zero bytes fill the array, so the 16-byte copies and compares below
// stay inside it.
const char kGuardText[16] = "systemStackEnd";

void writeGuards() {
    std::memcpy(mainMemBase() + kGuardLow, kGuardText, 16);
    std::memcpy(mainMemBase() + kGuardHigh, kGuardText, 16);
}

// Only raises flags and never clears them, so one damaged guard stays reported for the rest of the
// run. The scheduler calls it for each message it receives.
void guardCheck() {
    if (std::memcmp(mainMemBase() + kGuardLow, kGuardText, 16) != 0) system_heap_bottom_diff = 1;
    if (std::memcmp(mainMemBase() + kGuardHigh, kGuardText, 16) != 0) kernel_stack_over = 1;
}

// The launcher's language value gives the later edition's language code.
int languageCode(unsigned v) {
    // Values 0 to 2 map to the next two higher numbers, 2 to 4, but 3 and 4 cross over: 3 gives 6
    // and 4 gives 5. An unknown value falls back to the code of value 0.
    switch (v) {
        case 0: return 2;
        case 1: return 3;
        case 2: return 4;
        case 3: return 6;
        case 4: return 5;
        default: return 2;
    }
}

// Private pad of the demonstration time-out.
IOSPad samplePad;

// The limit is kept in frames, not seconds: a rate of 30 with a limit of 60 seconds would give
// 1800.
void sampleReset() {
    noStickTimeOut = sysFrameRate() * DEMO_TIMEOUT_SECONDS;
}

// Plays the movie whose row is in mpegPlay, then rebuilds the game's drawing state and switches to
// mpegPlayReturnStage. The call blocks Main for the whole movie. If the player is not ready or the
// background disc manager is running it returns with mpegPlay untouched, so Main tries again on
// its next frame.
void moviePath() {
    if (!mpegInitDone || iosCdvdBackGroundMgrRunning) return;
    ios_partition_mpeg = ios_partition_isys;
    int row = mpegPlay;
    const char* name = (row >= 0 && row < movieFileCount) ? movieFile[row].fileName : "";
    int height = 480;
    if constexpr (kLater) height = systemStatus.VSYNC_TIMING ? 576 : 480;
    // The later edition gives the sound heap back for the movie's own audio ring.
    if constexpr (kLater) soundAllocWoxFree();
    movie_init(name, 720, height, 36, 12, soundOutputModeGet() == 1, mpegPlayInitColor);
    // A failed set-up has torn the player down: movie_proc then returns at once.
    int result = movie_proc(movie_abort_check);
    // From here the scheduler goes back to swapping game pictures and Main takes the game branch
    // on its next frame. Left non-zero, the same movie would start again.
    mpegPlay = 0;
    if constexpr (kLater) {
        quvRzSyncV(0);
        // Takes back the sound heap that was released before movie_init; the two calls must stay
        // paired around the movie.
        soundRetakeWoxHeap();
        ACTGame_SetActors_Debug(mpegPlayReturnStage, 1);
        rzb_UpdateRZSystem(1);
        rzb_UpdateRZSystem(1);
        rzb_Init(nullptr);
    } else {
        ACTGame_SetActors_Debug(mpegPlayReturnStage, 1);
        rzb_Init(nullptr);
    }
    stgmgrForceSwitchWithFade(mpegPlayReturnStage, 255.0f, mpegPlayFadeInSpeed);
    if (result == 1) stage_after_skipping_demo = -2;
}

// Freezes or slows the game while the pad button is held. Each sleep lasts until the scheduler's
// next wake-up, so a debug_frame of 3 adds three frame boundaries to every game frame. A negative
// debug_frame does nothing.
void debugHold() {
    if constexpr (kFinal) return;
    if (!(pad[0].button & 0x0004)) return;
    if (debug_frame == 0) {
        while (pad[0].button & 0x0004) {
            iosThreadSleep();
            // The frozen loop has to read the pad itself, because Main's own ExecKeyInput is not
            // reached and the release of the button would go unseen.
            ExecKeyInput();
        }
    } else if (debug_frame > 0) {
        for (int i = 0; i < debug_frame; i++) iosThreadSleep();
    }
}

void bar(const char* name) {
    debug_SetBar(name, 0, QR_MODULE, __LINE__);
}

} // namespace

namespace {
// The title, or the row a test run names with --start-stage.
int firstStage() {
    const int n = hostOptions().startStage;
    if (n < 0) return STAGE_DEMO_TITLE;
    return n < STAGE_DATA_ROWS ? n : STAGE_DEMO_TITLE;
}

// A --start-stage row outside the stage table stops the run before the boot.
void checkStartStage() {
    // A negative number passes here, because firstStage turns it into the title. The highest row
    // accepted is STAGE_DATA_ROWS - 1.
    const int n = hostOptions().startStage;
    if (n < STAGE_DATA_ROWS) return;
    char line[96];
    std::snprintf(line, sizeof line, "--start-stage %d: the stage table has rows 0 to %d", n,
                  STAGE_DATA_ROWS - 1);
    hostOptionRefused(line);
}
} // namespace

// Clamps at both ends: 0 and negative choices become 1, and anything above STAGE_DEBUG_START_MAX
// becomes that maximum.
int sysStartStage(int debugStage) {
    if (debugStage > STAGE_DEBUG_START_MAX) debugStage = STAGE_DEBUG_START_MAX;
    return debugStage < 1 ? 1 : debugStage;
}

namespace {
void printTimers() {
    std::printf("frames: GlobalTimer %d vBlankCount %d\n", GlobalTimer, vBlankCount);
}
} // namespace

int gameMain(int argc, char** argv) {
    checkStartStage();
    objLayoutInitWork();
    ObjRegisterRenderHooks();
    ObjRegisterBgaHooks();
    debug_ObjectTraceStart();
    debug_CameraTraceStart();
    stageAnimHooks.initDObj = CSVSYSTEM_InitDObj;
    stageAnimHooks.modelRefused = charModelRefused;
    stageAnimHooks.modelLoaded = [](int id) { return GetPObjAddress(id) != nullptr; };
    enemyHooks.pObjAddress = GetPObjAddress;
    gamesysRegisterObjectHooks();
    boxHooks.createLayouted = [](int kind, int model, int accessary, SObjSimpleSetting* geo, int label) {
        return CreateLayoutedGObj(kind, model, accessary, 0, geo, label, 7, 0);
    };
    boxHooks.restartPlace = [](const SObjInfo* info, float pos[4], float rot[4]) {
        // The cast is valid only if the SObjInfo passed in is the start of a GameSysObjInfo
        // record. Three components are copied, and the fourth of pos and rot keeps the caller's
        // value.
        const auto* e = reinterpret_cast<const GameSysObjInfo*>(info);
        for (int i = 0; i < 3; i++) pos[i] = e->restart_pos[i], rot[i] = e->restart_rot[i];
    };
    boxHooks.boy = [] { return boyGObj; };
    poolHooks.stageNumber = [] { return int(stage_no); };
    // Several hooks are copied from ones filled in above, here and for restartPlace, weaponHooks
    // and itemHooks. The source must be assigned first, or the copy would take its earlier value.
    generatorHooks.stageNumber = poolHooks.stageNumber;
    generatorHooks.restartPlace = boxHooks.restartPlace;
    BossEnemyFunc = bossEnemyHook;
    queenRegisterHooks();
    kidnapHooks.gflagOn = gflagOn;
    kidnapHooks.preloadSaveStage = [] { stgmgrNextStagePreLoadForceStageSet(gFlagSaveStage); };
    kidnapHooks.backStageReturn = backStageTsuresariReturn;
    weaponHooks.createLayouted = boxHooks.createLayouted;
    // Differs from the box version in two arguments: it has no accessory to pass on, and the last
    // argument is 1 instead of 0.
    spiderHooks.createLayouted = [](int kind, int model, SObjSimpleSetting* geo, int label) {
        return CreateLayoutedGObj(kind, model, ACCESSARY_NONE, 0, geo, label, 7, 1);
    };
    itemHooks.createLayouted = boxHooks.createLayouted;
    itemHooks.objInfoCls = gamesysObjInfoCls;
    WeaponRegisterMotionHooks();
    frontendRegisterRenderHooks();
    jimakuCaptionInit();
    iosMcSoundHooks = {soundOutputModeGet, soundOutputModeSet};
    debugRegisterRenderHooks();
    debugRegisterDrawHooks();
    cameraEditorInit = InitCameraEditor;
    debugFaultHooks = {&db,
                       [] { rzb_Init(nullptr); },
                       rzb_Reduction,
                       Emergency_DestroyAllThread,
                       iosPadEnable,
                       ExecKeyInput,
                       [] { return pad[0].press; },
                       [] { return pad[0].repeat; },
                       nullptr};
    debugRegisterEffectTrace();
    motionRegisterRenderHooks();
    FieldCollisionRegisterMotionHooks();
    PoolRegisterMotionHooks();
    motionSeHooks.checkFloorAttribute = [](GObj* g, uint32_t attr) {
        return CompareAttribute(g->d.dobj->animation.stateInfo.attributeOfField, attr);
    };
    motionSeHooks.checkWallAttribute = [](GObj* g, uint32_t attr) {
        return CompareAttribute(g->d.dobj->animation.stateInfo.attributeOfWall, attr);
    };
    actRegisterHooks();
    stageRegisterActorHooks();
    debugRegisterActorTrace();
    debugRegisterWayTrace();
    debugRegisterEnemyTrace();
    motionStageNumber = [] { return int(stage_no); };
    // The option must be applied before the next line, which derives the kernel's field rate from
    // VSYNC_TIMING.
    if (hostOptions().pal) systemStatus.VSYNC_TIMING = 1;
    krnSetFieldRate(systemStatus.VSYNC_TIMING != 0);
    if (hostOptions().stats) hostAtEnd(printTimers);
    uint16_t v[6] = {};
    if constexpr (kLater) {
        quvDemoStart(argc, argv, &v[0], &v[1], &v[2], &v[3], &v[4], nullptr);
        std::printf("l %d a %d pm %d toa %d tot %d\n", v[0], v[1], v[2], v[3], v[4]);
        gameLanguage = languageCode(v[0]);
        std::printf("LANGUAGE %d\n", gameLanguage);
    } else {
        quvDemoStart(argc, argv, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        std::printf("l %d a %d pm %d toa %d tot %d\n", v[0], v[1], v[2], v[3], v[4]);
        std::printf("MEDIA TYpE %d\n", v[5]);
    }
    sampleModeStageInit();
    // The sixth launcher value is only requested in the first edition: zero selects media type 1
    // and anything else type 2. It is stored before boot, so the threads started there find it
    // set.
    if constexpr (!kLater) iosCdvdMediaType = v[5] != 0 ? 2 : 1;
    // The guards must be written before the scheduler exists. Its check runs from the first
    // vertical blank and would otherwise report both as overwritten.
    writeGuards();
    std::printf("main\n");
    ChangeThreadPriority(TH_SELF, IOS_PRI_BOOT);
    // demoEnd wakes this thread by its number, so the number is stored before boot puts the thread
    // to sleep.
    bootThreadId = GetThreadId();
    boot();

    // Woken by demoEnd: tear down and hand control back.
    iosThreadAllQuit(bootThreadId);
    SgQuit();
    SgInit();
    for (int i = 0; i < 10; i++) quvRzSyncV(0);
    quvFsReset();
    quvRzResetPath();
    quvQelp0Reset();
    rzb_InitRZSystem();
    quvDaxExitCmd();
    std::printf("demo end !!!!!!!!!!!!!!!!!!\n");
    quvDemoEnd(kLater ? -1 : 5);
}

// Sets up the base services, starts the idle and scheduler threads and sleeps. It returns only
// when the boot thread is woken, which is how demoEnd reaches the teardown in gameMain.
void boot() {
    std::printf("file init\n");
    file_Init();
    std::printf("iosInit\n");
    iosInitialize();
    gflagInit();
    scpTraceInit();
    routeInit();
    systemStatus.ENABLE_MEMORY_SAVE = 1;
    stage_no = 1;
    CheckPoint();
    iosThreadCreate(&idleThread, 0, idle, nullptr, idleStack, sizeof idleStack, IOS_PRI_APP_MAX);
    iosThreadStart(&idleThread);
    iosThreadCreate(&schedulerThread, 0, scheduler, nullptr, schedulerStack, sizeof schedulerStack,
                    IOS_PRI_SCHEDULER);
    iosThreadStart(&schedulerThread);
    iosThreadSleep();
}

// Does double duty: at its starting priority it creates and starts the six worker threads, then it
// drops to idle priority and spends the rest of the run waiting.
void idle(void*) {
    struct Row {
        IOSThread* t;
        void (*fn)(void*);
        uint8_t* stack;
        int size;
        int pri;
    };
    const Row rows[] = {
        {&cdvdThread, iosCdvdManager, cdvdStack, sizeof cdvdStack, IOS_PRI_APP_HIGH},
        {&stgmgrThread, StageManager, stgmgrStack, sizeof stgmgrStack, IOS_PRI_APP_MAX},
        {&mcThread, iosMcManager, mcStack, sizeof mcStack, IOS_PRI_APP_MAX},
        {&jimakuThread, jimakuManager, jimakuStack, sizeof jimakuStack, IOS_PRI_APP_MAX},
        {&sndThread, sndManager, sndStack, sizeof sndStack, IOS_PRI_SOUND},
        {&mainThread, Main, mainStack, sizeof mainStack, IOS_PRI_APP_MAX},
    };
    for (const Row& r : rows) {
        iosThreadCreate(r.t, 0, r.fn, nullptr, r.stack, r.size, r.pri);
        iosThreadStart(r.t);
    }
    iosThreadSetPri(nullptr, IOS_PRI_IDLE);
    int count = 0, laps = 0;
    for (;;) {
        // One lap is ten million returns from krnIdleWait: the test first succeeds when count
        // reaches 10000000. The count then restarts, so it cannot overflow.
        if (++count > 9999999) {
            count = 0;
            laps++;
            if (debug_printf_flag) std::printf("idle time:%d\n", laps);
        }
        krnIdleWait();
    }
}

// Handles one message per vertical blank. It decides whether the blank ends a frame, then wakes
// the service threads whether it did or not.
void scheduler(void*) {
    if constexpr (kLater) quvRzSyncV(0);
    iosMsgQueueCreate(&SchedulerMsgQ, SchedulerMsgBuf, 8);
    // Makes the vertical-blank interrupt post the value 2, which the loop uses to tell a blank
    // from an unexpected message. An unexpected one checks the guards but counts no blank.
    iosMsgSetEvent(INTC_VBLANK_S, &SchedulerMsgQ, 2);
    for (;;) {
        IOSMsg m = 0;
        iosMsgRecv(&SchedulerMsgQ, &m, IOS_MSG_BLOCK);
        if (m != 2) {
            std::printf("不明なメッセージの着信を確認しました in Scheduler\n");
            guardCheck();
            continue;
        }
        vBlankCount++;
        LocalTimer++;
        // With FRAME_STEP 2, the first blank brings LocalTimer to 1 and is passed over, and the
        // second reaches 2 and ends the frame. While the stage manager frees resources no boundary
        // is taken, but LocalTimer keeps counting, so the first blank afterwards qualifies at
        // once.
        if (LocalTimer >= systemStatus.FRAME_STEP && !stageManagerFreeResourceFlag) {
            bool boundary = true;
            // If Main has not finished, or a movie is playing, the swap and GlobalTimer are
            // skipped, yet the blank still counts as a boundary and Main is woken.
            if (cpu_ready > 0 && mpegPlay == 0) {
                if (rzb_SyncRZSystem()) {
                    boundary = false; // still drawing: test again at the next field
                } else {
                    rzb_UpdateRZSystem();
                    // The game clock stands still only when the game is paused and the disc status
                    // is non-zero; an ordinary pause lets it run.
                    if (!(systemStatus.GAME_PAUSE && iosCdvdDiskStatusGet())) GlobalTimer++;
                    hostFrameShown(uint32_t(GlobalTimer));
                }
            }
            if (boundary) {
                // Cleared before the wake-up, since clearing it later could wipe out the mark of a
                // frame Main had already finished. Cancelling old wake-ups first keeps them from
                // piling up into extra frames.
                cpu_ready = 0;
                iosThreadCancelWakeup(&mainThread);
                if (iosThreadWakeup(&mainThread) < 0) std::printf("メーンスレッドの起動失敗しました\n");
                LocalTimer = 0;
            }
        }
        iosThreadWakeup(&sndThread);
        // A negative id means there is no semaphore to signal.
        if (IosMcLock.id >= 0) iosSemaSignal(&IosMcLock);
        // During a movie the disc thread is left asleep unless the background manager is running.
        if (IosCdvdMgrSleep && (mpegPlay == 0 || iosCdvdBackGroundMgrRunning)) iosThreadWakeup(&cdvdThread);
        if (stgMgrWakeupRequest) iosThreadWakeup(&stgmgrThread);
        guardCheck();
    }
}

// Prepares the run, waits for the pad and stage manager, and then loops for one frame per wake-up.
// The first stage switch is requested before the loop starts.
void Main(void*) {
    std::printf("VSYNC_TIMING    : \033[33m%s\033[m\n", systemStatus.VSYNC_TIMING == 0 ? "NTSC" : "PAL");
    std::printf("FRAME_STEP      : \033[33m%d\033[m\n", systemStatus.FRAME_STEP);
    std::printf("SYSTEM_FRAMERATE: \033[33m%d\033[m\n", sysFrameRate());
    stage_no = 0;
    exit_no = 0;
    interlace = 1;
    NonLinearCameraMove = 0;
    InitCameraSetManager(); // nothing of an earlier boot's camera partition is kept
    systemFault = 0;
    GlobalTimer = 0;
    thisIsYourStartStage = sysStartStage(debug_TryToGetStartStage());
    debug_VariableInit();
    InitDelayFree();
    std::printf("Main() in\n");
    // Two one-time hand-shakes: Main goes no further until both semaphores have been signalled,
    // and then deletes them.
    iosSemaWait(&padSema);
    iosSemaDelete(&padSema);
    iosSemaWait(&stgMgrSema);
    iosSemaDelete(&stgMgrSema);
    thisIsYourStartStage = STAGE_DEMO_TITLE;
    stgmgrForceSwitchWithFade(firstStage(), 255.0f, kLater ? 0.0f : 16.0f);
    iosThreadCancelWakeup(nullptr);
    systemStatus.GAME_PAUSE = 0;
    // The seed is a constant, so the generator is given the same value at every start.
    _InitRandom(1.2345678f);
    rzb_InitRZSystem();
    std::printf("main start\n");

    for (;;) {
        // Drops wake-ups that arrived while the last frame was still running. A frame that overran
        // therefore waits for the next boundary instead of starting at once.
        iosThreadCancelWakeup(nullptr);
        iosThreadSleep();
        bar("");
        if (hostOptions().testAssert > 0 && GlobalTimer == hostOptions().testAssert)
            debug_assertMessage(QR_MODULE, __LINE__, "test assertion");
        if (mpegPlay != 0) {
            moviePath();
        } else {
            debugHold();
            if constexpr (kLater) debug_ResetBar();
            MakeCollisionDependGObjList();
            MakeCharGObjList();
            bar("");
            ExecKeyInput();
            bar("KEY");
            ExecYebMisc();
            // The first edition counts the play time on its play screen.
            if constexpr (kLater) IosMcPreviewInfo.play_frame_count++;
            bar("EYEB");
            // The two animation passes bracket iosOmMain and routeFrame. The lock skips both
            // passes, while the object work between them still runs.
            if (!lock_execYebMisc) stage_CalcAnimationNoParent();
            iosOmMain();
            routeFrame();
            if (!lock_execYebMisc) stage_CalcAnimationParent();
            iosOmCreateDL();
            debug_DumpMotion();
            if constexpr (!kFinal) debug_Menu();
            bar("MENU");
            bar("");
            ExecDelayFree();
            bar("MAINEND");
        }
        traceEndFrame(GlobalTimer);
        if (sysTestFrameHook) sysTestFrameHook();
        // Set after movie turns as well as game frames. It comes last because the scheduler may
        // swap pictures as soon as it sees the mark.
        cpu_ready = 1;
        // After a fault the finished frame is still handed over, then Main parks here. The loop is
        // needed because the scheduler keeps waking this thread.
        if (systemFault) {
            for (;;) iosThreadSleep();
        }
    }
}

// Never returns: the calling thread sleeps in a loop while the boot thread does the teardown.
void demoEnd() {
    WakeupThread(bootThreadId);
    for (;;) iosThreadSleep();
}

void Emergency_DestroyAllThread() {
    // The caller may be one of these threads, so the loop passes over its own id; destroying
    // itself would leave the rest of the list untouched.
    IOSThread* list[] = {&mainThread, &schedulerThread, &mcThread, &cdvdThread, &stgmgrThread, &sndThread};
    int me = GetThreadId();
    for (IOSThread* t : list)
        if (t->th_id != me) iosThreadDestroy(t);
}

// Reads the pad at most once per vertical blank, however often it is called. Of three calls during
// blank 500, the first reads the pad and the other two return 0, so a press is reported once.
int movie_abort_check() {
    static int32_t lastBlank = -1;
    if (vBlankCount == lastBlank) return 0;
    lastBlank = vBlankCount;
    ExecKeyInput();
    return (pad[0].press & 0x0800) ? 1 : 0;
}

void sampleModeStageInit() {
    iosPadConnect(&samplePad, 0, 0, iosPadConfDefault);
    sampleReset();
}

// Any trigger, or either stick past 0.1, restarts the full count; otherwise one call takes one
// off. A disabled pad also restarts it, so time without control is not counted as idle.
void sampleModeNoContTimeOutMain() {
    if (!iosPadEnableGet()) {
        sampleReset();
        return;
    }
    iosPadRead(&samplePad);
    IOSPadStick s0{}, s1{};
    iosPadGetStick(&samplePad, &s0, 0, 2, 2, 0);
    iosPadGetStick(&samplePad, &s1, 1, 2, 2, 0);
    if (samplePad.trigger || s0.d > 0.1f || s1.d > 0.1f)
        sampleReset();
    else
        noStickTimeOut--;
}

void sampleModeExec() {
    sampleModeNoContTimeOutMain();
    // A count of 1800 runs out on idle call 1801, when it reaches -1. During loading or under the
    // lock it goes on falling, and the request is made on the first call after both clear, unless
    // input has restarted the count.
    if (noStickTimeOut < 0 && systemStatus.GAME_LOADING == 0 && lock_execYebMisc == 0) {
        sampleModeDemoEndTimeOut();
        sampleReset();
    }
}

void sampleModeDemoEndTimeOut() {
    demoResetFlag++;
    systemStatus.GAME_PAUSE = 1;
    // Stored before the switch, because moviePath reads it after the movie to choose the next
    // stage.
    mpegPlayReturnStage = STAGE_DEMO_RETURN;
    stgmgrForceSwitchWithFade(STAGE_DEMO_TIMEOUT_MOVIE, 4.0f, 4.0f);
}

// Same steps as the time-out request, but it switches to the movie for a completed demonstration.
void sampleModeDemoEnd() {
    demoResetFlag++;
    systemStatus.GAME_PAUSE = 1;
    mpegPlayReturnStage = STAGE_DEMO_RETURN;
    stgmgrForceSwitchWithFade(STAGE_DEMO_END_MOVIE, 4.0f, 4.0f);
}
