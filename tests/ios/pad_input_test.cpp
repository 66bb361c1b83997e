// Key input over the controller thread with scripted controllers: identification, edges,
// repeat timing per frame rate, sticks, key configuration, disable, vibration requests.
#include "platform/host.hpp"
#include "platform/kernel.hpp"
#include "platform/pad.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_pad_local.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/ios/ios_thread_local.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/matrix.hpp"
#include "tools/svd_write.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Lines before this one are rest lines; the controller must be identified by then.
constexpr int kLead = 20;

// krnRun is given a lambda without captures, so runPad parks the test's function here for the main
// thread to call.
std::function<void()> body;

// Writes lead - 1 rest lines, so the first scripted line is line number `lead`: 19 rest lines for
// a lead of 20. A line holds the button mask, right stick x and y, left stick x and y, and
// optionally the number of frames it lasts. The process id in the name keeps test processes
// running side by side from sharing a script.
std::string writeScript(const std::vector<std::string>& lines, int lead) {
    std::string path = std::string(QR_TEST_TMP) + "/pad_input_" + std::to_string(getpid()) + ".txt";
    std::FILE* f = std::fopen(path.c_str(), "w");
    for (int i = 1; i < lead; i++) std::fputs("0x0000 128 128 128 128\n", f);
    for (const std::string& l : lines) std::fprintf(f, "%s\n", l.c_str());
    std::fclose(f);
    return path;
}

// Starts key input on a script (port 0) and runs `fn` as the main thread.
void runPad(const std::vector<std::string>& lines, std::function<void()> fn, int lead = kLead) {
    // The directory has to exist before writeScript opens its file there.
    std::filesystem::create_directories(QR_TEST_TMP);
    // Kernel, pad host and thread table are global, so each run resets them before starting.
    // Otherwise threads and controller state from the previous test would carry over.
    krnReset();
    padHostReset();
    hostOptions().headless = true;
    hostOptions().input = writeScript(lines, lead);
    iosMallocInitSystemPartitions();
    iosMsgInit();
    std::memset(thread_table, 0, sizeof thread_table);
    n_thread = 0;
    body = std::move(fn);
    int rc = krnRun(
        [](void*) {
            iosThreadInit();
            // The semaphore is created before InitKeyInput starts the controller side that uses
            // it.
            iosSemaCreate(&padSema, 0, 1, 1);
            InitKeyInput(0);
            ChangeThreadPriority(TH_SELF, IOS_PRI_APP_MAX);
            iosSemaReferStatus(&padSema);
            // Checked after the priority change and before the body: a count of 1 means that the
            // pad lock is free when the first frame runs.
            EXPECT_EQ(padSema.status.currentCount, 1);
            body();
            // Ends krnRun with the 0 that is checked below. Failed expectations in the body are
            // reported by gtest, not through this code.
            krnStop(0);
        },
        nullptr, IOS_PRI_BOOT, 200000);
    EXPECT_EQ(rc, 0);
    std::filesystem::remove(hostOptions().input);
}

// Runs the lead-in frames; the next ExecKeyInput reads the first scripted line.
void lead() {
    // Makes 19 calls for a kLead of 20, one for each rest line. A failed ASSERT returns only from
    // this helper, so the calling test would still carry on.
    for (int i = 1; i < kLead; i++) ExecKeyInput();
    ASSERT_EQ(iosPadDev[0].connect_error, 0u) << "controller not identified within the lead-in";
}

// Sets the two globals that key repeat timing depends on: vsync 0 stands for NTSC and 1 for PAL in
// the cases below. Tests that check the repeat bit call it before their first frame.
void setRate(int vsync, int step) {
    systemStatus.VSYNC_TIMING = vsync;
    systemStatus.FRAME_STEP = step;
}

TEST(PadInput, StartUpMakesTheControllerThreadAndSignalsTheLock) {
    runPad({}, [] {
        EXPECT_EQ(iosThreadGetPri(&th_iosPadDevManager), IOS_PRI_PADDEV);
        // connect_error starts at 1 and drops to 0 only once the controller is identified, which
        // lead() checks.
        EXPECT_EQ(iosPadDev[0].connect_error, 1u);
        lead();
        EXPECT_EQ(iosPadGetPort(kPadDeviceGroup, 1), 1);
        EXPECT_EQ(iosPadGetSlot(kPadDeviceGroup, 1), 0);
        EXPECT_EQ(iosPadGetDevice(5, 0), -1);
        // Port 1 has no controller: nothing pressed, sticks at 127.
        EXPECT_EQ(iosPadDev[1].connect_error, 1u);
        EXPECT_EQ(pad[1].button, 0u);
        EXPECT_EQ(pad[1].l3h, 127);
        EXPECT_EQ(pad[1].r3v, 127);
    });
}

TEST(PadInput, ScriptLineTenIsTheFirstTheGameSees) {
    // The documented lead-in of the input file format: nine frames to identify a controller.
    runPad(
        {"0x0040 128 128 128 128 2"},
        [] {
            // A lead of 10 puts nine rest lines in the script, so this test counts its frames
            // itself instead of calling lead(), which would run 19.
            for (int f = 1; f <= 9; f++) {
                ExecKeyInput();
                EXPECT_EQ(pad[0].button, 0u) << "frame " << f;
            }
            ExecKeyInput();
            EXPECT_EQ(pad[0].press, 0x0040u);
        },
        10);
}

TEST(PadInput, OneFramePressSetsPressAndRepeatThenReleaseNextFrame) {
    runPad({"0x0040 128 128 128 128", "0x0000 128 128 128 128"}, [] {
        setRate(0, 2);
        lead();
        ExecKeyInput();
        EXPECT_EQ(pad[0].button, 0x0040u);
        EXPECT_EQ(pad[0].press, 0x0040u);
        EXPECT_EQ(pad[0].repeat, 0x0040u);
        EXPECT_EQ(pad[0].release, 0u);
        // On the frame after the press, `last` still holds the old buttons while `button` is
        // empty, and that difference gives `release`. The count for bit 6 (0x0040) falls back to
        // zero at once.
        ExecKeyInput();
        EXPECT_EQ(pad[0].button, 0u);
        EXPECT_EQ(pad[0].press, 0u);
        EXPECT_EQ(pad[0].release, 0x0040u);
        EXPECT_EQ(pad[0].last, 0x0040u);
        EXPECT_EQ(pad[0].count[6], 0u);
    });
}

struct RepeatCase {
    const char* what;
    int vsync, step;
    std::vector<int> firstRepeats; // held frames on which the repeat bit is set, up to 14
};

class PadRepeat : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(PadRepeat, HeldButtonRepeatsOnItsFirstFrameAndAfterTheDelay) {
    // Static so that the lambda, which captures nothing, can still read the case.
    static RepeatCase c;
    c = GetParam();
    runPad({"0x0800 128 128 128 128 14"}, [] {
        setRate(c.vsync, c.step);
        lead();
        std::vector<int> got;
        for (int f = 1; f <= 14; f++) {
            ExecKeyInput();
            // 0x0800 is bit 11, hence count[11]. The count is 1 on the frame of the press and
            // grows by one for each held frame.
            EXPECT_EQ(pad[0].count[11], uint32_t(f));
            if (pad[0].repeat & 0x0800) got.push_back(f);
        }
        EXPECT_EQ(got, c.firstRepeats);
    });
}

// At step 2 the repeat resumes on frame 11 for NTSC and on frame 9 for PAL, then fires every
// frame. At step 1 the delay outlasts the 14 frames watched, so only the press itself sets the
// bit.
INSTANTIATE_TEST_SUITE_P(Rates, PadRepeat,
                         ::testing::Values(RepeatCase{"ntsc_step2", 0, 2, {1, 11, 12, 13, 14}},
                                           RepeatCase{"pal_step2", 1, 2, {1, 9, 10, 11, 12, 13, 14}},
                                           RepeatCase{"ntsc_step1", 0, 1, {1}}),
                         [](const auto& i) { return std::string(i.param.what); });

struct StickCase {
    int x, y;
    float d;
};

class PadStickNormal : public ::testing::TestWithParam<StickCase> {};

TEST_P(PadStickNormal, DeflectionWithDeadZoneAndDiagonalCorrection) {
    IOSPadStick st{};
    st.x = GetParam().x;
    st.y = GetParam().y;
    EXPECT_NEAR(iosPadNormalizeStick(&st), GetParam().d, 0.002f);
    // Inside the dead zone the direction must be exactly zero. Outside it, fx and fy form a unit
    // vector and the strength is returned separately.
    if (GetParam().d == 0.0f) {
        EXPECT_EQ(st.fx, 0.0f);
        EXPECT_EQ(st.fy, 0.0f);
    } else {
        EXPECT_NEAR(std::hypot(st.fx, st.fy), 1.0f, 1e-5f);
    }
}

// Distances count from a centre of 127: x = 175 is 48 away and still gives zero, while 176 is 49
// away and just leaves the dead zone. The corner 0,0 lies about 180 away, yet gives 1.0 just like
// a full push along one axis.
INSTANTIATE_TEST_SUITE_P(Sticks, PadStickNormal,
                         ::testing::Values(StickCase{128, 128, 0.0f}, StickCase{175, 127, 0.0f},
                                           StickCase{176, 127, 0.007f}, StickCase{200, 200, 0.52f},
                                           StickCase{255, 127, 1.0f}, StickCase{0, 0, 1.0f}));

TEST(PadInput, SticksReachTheRecordsAndUnknownKindChangesNothing) {
    runPad({"0x0000 10 20 176 127"}, [] {
        lead();
        ExecKeyInput();
        EXPECT_EQ(pad[0].r3h, 10);
        EXPECT_EQ(pad[0].r3v, 20);
        EXPECT_EQ(pad[0].l3h, 176);
        EXPECT_EQ(pad[0].l3v, 127);
        IOSPad p;
        iosPadConnect(&p, kPadDeviceGroup, 0, iosPadConfDefault);
        // The start values are chosen to be recognisable, so any write by the unknown kind 2 would
        // show.
        IOSPadStick st{1, 2, 3, 0.25f, 0.5f, 0.75f};
        iosPadGetStick(&p, &st, 2, 2, 2, 0);
        EXPECT_EQ(st.x, 1);
        EXPECT_EQ(st.y, 2);
        EXPECT_EQ(st.d, 0.75f);
        // Kind 0 reads the left stick, here 176,127, which gives the same 0.007 as in the table
        // above.
        iosPadGetStick(&p, &st, 0, 2, 2, 0);
        EXPECT_NEAR(st.d, 0.007f, 0.002f);
    });
}

TEST(PadInput, HeldDirectionsDriveTheSimulatedStickHalfwayToTheRim) {
    runPad({"0x2000 128 128 128 128 3", "0x5000 128 128 128 128 2"}, [] {
        lead();
        IOSPad p;
        iosPadConnect(&p, kPadDeviceGroup, 0, iosPadConfDefault);
        // The simulated stick moves on from its previous position, so the same record has to be
        // passed in on each frame.
        IOSPadStick st{127, 127, 0, 0, 0, 0};
        std::vector<int> xs;
        for (int f = 0; f < 3; f++) {
            ExecKeyInput();
            iosPadGetStick(&p, &st, 0, 2, 2, 1);
            xs.push_back(st.x);
        }
        // Each frame covers half the way to 255: (127 + 255) / 2 = 191, then (191 + 255) / 2 =
        // 223, then 239.
        EXPECT_EQ(xs, (std::vector<int>{191, 223, 239}));
        EXPECT_EQ(st.y, 127);
        EXPECT_GT(st.d, 0.0f);
        // Up wins over down; x drifts back towards the centre.
        ExecKeyInput();
        iosPadGetStick(&p, &st, 0, 2, 2, 1);
        // 0x5000 holds up and down together. Up aims at 0, so y becomes 127 / 2 = 63, while x
        // without a direction halves its distance to 127.
        EXPECT_EQ(st.y, 63);
        EXPECT_EQ(st.x, (239 + 127) / 2);
        // Without simulation the resting stick stays put.
        IOSPadStick plain{127, 127, 0, 0, 0, 0};
        iosPadGetStick(&p, &plain, 0, 2, 2, 0);
        EXPECT_EQ(plain.x, 128);
        EXPECT_EQ(plain.d, 0.0f);
    });
}

TEST(PadInput, KeyConfigRemapsAndDisableMasksOnlyTheLogicalPad) {
    runPad({"0x0040 128 128 128 128 2"}, [] {
        lead();
        // Works on a copy, so the shared default configuration stays unchanged for other pads.
        IOSPadConf conf = *iosPadConfDefault;
        // The index is the number of the physical button's bit, and the value is the mask it
        // produces. Bit 6 (0x0040) therefore reads as 0x0820, two logical buttons from one key.
        conf.key_config[6] = 0x0020 | 0x0800; // cross gives circle and start
        IOSPad p;
        iosPadConnect(&p, kPadDeviceGroup, 0, &conf);
        ExecKeyInput();
        iosPadRead(&p);
        EXPECT_EQ(p.button, 0x0820u);
        EXPECT_EQ(p.trigger, 0x0820u);
        iosPadDisable();
        ExecKeyInput();
        iosPadRead(&p);
        EXPECT_EQ(p.button, 0u);
        // Disabling clears `button` but leaves the remapped state in `_button`.
        EXPECT_EQ(p._button, 0x0820u);
        EXPECT_EQ(pad[0].button, 0x0040u); // the global records ignore the disable
        EXPECT_EQ(iosPadEnableGet(), 0);
        // The switch takes no pad argument, so it is turned back on before the test ends.
        iosPadEnable();
    });
}

TEST(PadInput, UnpluggedControllerReadsAsNothingUntilIdentifiedAgain) {
    // The line lasts 100 frames, more than the unplugging and the wait for identification can use
    // up, so the button is still held afterwards. Sticks at 90 can be told apart from the 127 of a
    // missing controller.
    runPad({"0x0040 90 90 90 90 100"}, [] {
        lead();
        ExecKeyInput();
        EXPECT_EQ(pad[0].button, 0x0040u);
        padHostSetConnected(0, false);
        ExecKeyInput();
        EXPECT_EQ(pad[0].button, 0u);
        EXPECT_EQ(pad[0].l3h, 127);
        EXPECT_EQ(iosPadDev[0].connect_error, 1u);
        padHostSetConnected(0, true);
        int frames = 0;
        // The frame limit keeps the test from hanging if the controller is never identified again.
        while (iosPadDev[0].connect_error && frames < kLead) {
            ExecKeyInput();
            frames++;
        }
        ExecKeyInput();
        EXPECT_EQ(pad[0].button, 0x0040u);
        EXPECT_EQ(pad[0].l3h, 90);
    });
}

// The common voice set for the request tests.
std::string svdData;
SHOCK_VOICE_SET svdSet;

// ShockVoiceSetCommon keeps the address of svdSet, so both the set and its file data live at file
// scope rather than in a test. This needs the kernel state made by runPad, so the tests call it
// from inside the body.
void loadCommonVoices() {
    svdData = svdWrite(svdSampleCommon());
    ASSERT_EQ(Init_ShockVoiceSet(&svdSet, svdData.data(), uint32_t(svdData.size())), 0);
    ShockVoiceSetCommon = &svdSet;
    iosPadActInit();
}

TEST(PadInput, RequestIdsCountFromOneAndRefusalsGiveZero) {
    runPad({}, [] {
        lead();
        loadCommonVoices();
        IOSPad p;
        iosPadConnect(&p, kPadDeviceGroup, 0, iosPadConfDefault);
        EXPECT_EQ(iosPadActRequest(&p, 1), 1u);
        EXPECT_EQ(iosPadActRequest(&p, 4), 2u);
        EXPECT_EQ(iosPadActRequest(&p, 2), 3u);
        EXPECT_EQ(iosPadActRequest(nullptr, 1), 0u);
        EXPECT_EQ(iosPadActRequest(&p, kShockListSize), 0u);
        iosPadActRequestEnable = 0;
        EXPECT_EQ(iosPadActRequest(&p, 1), 0u);
        iosPadActRequestEnable = 1;
        // Starts at 3 because the three accepted requests above already hold slots. The refused
        // ones took none, so this loop fills the box exactly.
        for (int i = 3; i < kPadActRequestMax; i++) EXPECT_NE(iosPadActRequest(&p, 1), 0u);
        EXPECT_EQ(iosPadActRequest(&p, 1), 0u); // every slot in use
        iosPadActStopAll();
        // An id of 0 marks a free slot, which is why 0 can also serve as the refusal value.
        for (const IOSPadActRequest& r : actReqBox) EXPECT_EQ(r.id, 0u);
        EXPECT_EQ(p.dev->Player.ShockRequestBox.First_request, nullptr);
    });
}

TEST(PadInput, OneShotPatternFreesItsSlotAndLoopingPatternRunsUntilStopped) {
    runPad({}, [] {
        lead();
        loadCommonVoices();
        IOSPad p;
        iosPadConnect(&p, kPadDeviceGroup, 0, iosPadConfDefault);
        uint32_t once = iosPadActRequest(&p, 1);  // loop 1
        uint32_t loops = iosPadActRequest(&p, 4); // loop 0
        ASSERT_NE(once, 0u);
        ASSERT_NE(loops, 0u);
        bool motorSeen = false;
        for (int f = 0; f < 100; f++) {
            ExecKeyInput();
            uint8_t out[6];
            if (padHostActOutput(0, out) && out[1] > 0) motorSeen = true;
        }
        EXPECT_TRUE(motorSeen);
        // Looks the requests up by id, because a slot is freed when its pattern ends: the one-shot
        // must be gone while the looping one still holds exactly one slot.
        int onceSlots = 0, loopSlots = 0;
        for (const IOSPadActRequest& r : actReqBox) {
            onceSlots += r.id == once;
            loopSlots += r.id == loops;
        }
        EXPECT_EQ(onceSlots, 0);
        EXPECT_EQ(loopSlots, 1);
        // Slot 1 belongs to the second request, and a loop count above 1 shows that its pattern
        // has started over.
        EXPECT_GT(actReqBox[1].loopCnt, 1);
        iosPadActStop(loops);
        EXPECT_EQ(ShockRequestBox_GetRequest(&p.dev->Player.ShockRequestBox, loops), nullptr);
        // The motor model decays to rest once nothing plays.
        for (int f = 0; f < 30; f++) ExecKeyInput();
        uint8_t out[6];
        ASSERT_TRUE(padHostActOutput(0, out));
        EXPECT_EQ(out[1], 0);
        EXPECT_EQ(p.dev->Controler.ShockEmulator.suppose, 0);
    });
}

TEST(PadInput, CameraDirectionIsTheStickInTheViewTurnedBackToTheWorld) {
    static quvZoq0FMATRIX table[MATRIX_MAX];
    // The global matrix pointer is borrowed for this test and has to be put back at the end.
    quvZoq0FMATRIX* saved = matrixptr;
    matrixptr = table;
    // A view turned a quarter turn about y: view axis z is world axis x.
    quvZoq0UnitMatrix(table[WORLD_VIEW]);
    quvZoq0RotMatrixY(table[WORLD_VIEW], table[WORLD_VIEW], 1.5707963f);
    IOSPadStick up{127, 0, 0, 0.0f, -1.0f, 1.0f};
    float v[4];
    iosPadStickCameraCoord(v, &up);
    EXPECT_NEAR(std::hypot(v[0], v[1], v[2]), 1.0f, 1e-5f);
    EXPECT_NEAR(v[1], 0.0f, 1e-5f);
    // Turning back with the view matrix gives the view's forward axis.
    quvZoq0FVECTOR w = {v[0], v[1], v[2], 0}, back;
    quvZoq0ApplyMatrix(back, table[WORLD_VIEW], w);
    EXPECT_NEAR(back[2], 1.0f, 1e-5f);
    // Without a matrix table the call still writes its result. The earlier direction lay along
    // world x, so its components did not add up to zero, and the sum here shows that it was
    // replaced.
    matrixptr = nullptr;
    iosPadStickCameraCoord(v, &up);
    EXPECT_EQ(v[0] + v[1] + v[2], 0.0f);
    matrixptr = saved;
}

} // namespace
