// The script library and the stage flow on objects of a scenario run frame by frame: the
// voice-stream queue, the idol gate's watch and its spheres, the lifting door's second pull, the calls by
// layout row, the kill-all, the exit requests and the direct stage change.
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/frontend/frontend.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/ios/ios_cdvd_bg.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/isys/stage_table.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/object/spider.hpp"
#include "src/render/line.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/stgmgr.hpp"
#include "src/stage/yebmisc.hpp"
#include "support/script_scenario.hpp"
#include "support/stdout_capture.hpp"
#include "support/unit_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// ---- the voice-stream queue ----------------------------------------------------------------------

TEST(ScriptVoice, ThirdRequestIsRefusedAndItsHandleStaysZero) {
    // The boxes are globals shared with the other tests here, so they are emptied on the way in
    // and again on the way out.
    for (ScpAdpcmPlayReqBox& b : scpAdpcmPlayReqBox) b = {};
    SoundData dummy{};
    // The handles start as non-null, so the check below proves that a request clears its caller's
    // handle, even a refused one.
    SoundData* h[3] = {&dummy, &dummy, &dummy};
    EXPECT_EQ(scpAdpcmPlayRequestFunc(21, &h[0], 1, 1, 1), &scpAdpcmPlayReqBox[0]);
    EXPECT_EQ(scpAdpcmPlayRequestFunc(22, &h[1], 1, 0, 0), &scpAdpcmPlayReqBox[1]);
    EXPECT_EQ(scpAdpcmPlayRequestNum(), 2);
    // Both boxes are taken, so the third request gets null and the count stays 2. A caller has to
    // look at the returned box: the handle is null after an accepted request as well.
    EXPECT_EQ(scpAdpcmPlayRequestFunc(23, &h[2], 1, 0, 1), nullptr);
    for (SoundData* p : h) EXPECT_EQ(p, nullptr);
    EXPECT_EQ(scpAdpcmPlayReqBox[0].adpcmFileId, 21);
    // The box holds the address of the caller's handle, so that variable must live as long as the
    // request does.
    EXPECT_EQ(scpAdpcmPlayReqBox[1].soundpp, &h[1]);
    EXPECT_EQ(scpAdpcmPlayRequestNum(), 2);
    // A freed box 0 is taken before box 1.
    scpAdpcmPlayReqBox[0] = {};
    // A box reset to zeros counts as free, and a request without a handle is accepted.
    EXPECT_EQ(scpAdpcmPlayRequestFunc(24, nullptr, 1, 0, 1), &scpAdpcmPlayReqBox[0]);
    for (ScpAdpcmPlayReqBox& b : scpAdpcmPlayReqBox) b = {};
}

TEST(ScriptVoice, FadeCloseAndCloseCheckOnAStreamAndWithout) {
    AdpcmData a{};
    SoundData sd{};
    sd.adpcm_data = &a;
    IOSCdvdBackGround reader{};
    // The reader pointer is what makes the stream count as open; an empty reader is enough. The
    // fade close stores 32 and leaves the stream open, so the close check still gives 1 until the
    // pointer is gone.
    a.cdvdBp = &reader;
    EXPECT_EQ(scpAdpcmFadeClose(&sd, 32), 1);
    EXPECT_EQ(a.fadeoutVolume, 32);
    EXPECT_EQ(scpAdpcmCloseChk(&sd), 1);
    a.cdvdBp = nullptr;
    EXPECT_EQ(scpAdpcmCloseChk(&sd), 0);
    // A sound without stream data and a null sound are both answered with 0, so a script may call
    // these without checking its handle first.
    SoundData none{};
    EXPECT_EQ(scpAdpcmFadeClose(&none, 32), 0);
    EXPECT_EQ(scpAdpcmFadeClose(nullptr, 32), 0);
    EXPECT_EQ(scpAdpcmCloseChk(nullptr), 0);
}

// At namespace scope because the queue keeps its address and queueOnce, as a plain act function,
// cannot capture a local.
SoundData* handle;
void queueOnce(GObj* gop) {
    actInitialize(gop);
    // The file number is five past the table's rows, yet the request itself is accepted. The bad
    // number comes to light only when the stream process tries to open the file.
    scenario::note("queued " +
                   std::to_string(scpAdpcmPlayRequestFunc(kAdpcmFileRows + 5, &handle, 1, 0, 1) != nullptr));
    for (;;) _ACTWait(1);
}

TEST(ScriptVoice, StreamThatCannotOpenFreesItsBox) {
    std::string out;
    const int rc = isystest::runMain([&] {
        scenario::begin();
        // The stream process is placed first and given a frame, so it is already running when the
        // request arrives.
        scenario::place(3, OBJKIND_NONE, 0, 0, 0, scpSubAdpcmPlay);
        scenario::run(1);
        stdoutCaptureBegin();
        scenario::place(4, OBJKIND_CAMERADUMMY, 0, 0, 0, queueOnce);
        // Placing the object has already run its act up to the first wait, so the request is
        // queued before another frame runs. Two frames later the failed open has printed its line
        // and freed the box.
        EXPECT_EQ(scpAdpcmPlayRequestNum(), 1);
        scenario::run(2);
        out = stdoutCaptureEnd();
        EXPECT_EQ(scpAdpcmPlayRequestNum(), 0);
        EXPECT_EQ(handle, nullptr);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find("AdpcmOpen"), std::string::npos) << out;
}

// ---- the idol gate -------------------------------------------------------------------------------

constexpr int kIdolFlag = GFLAG_TEST_ROOM;
constexpr int kEnemyRow = 20;
// Runs the gate as an object's own act. scpSekizou comes back only when the gate is finished, so
// "returned" in the log marks that moment. The 21 is the voice file that later appears in box 0.
void idol(GObj* gop) {
    actInitialize(gop);
    _ACTWait(1);
    scpSekizou(gop, kIdolFlag, 768, 0, 21, 0, 0, 100, 0, 0, -100);
    scenario::note("returned");
    for (;;) _ACTWait(1);
}

TEST(ScriptIdol, NotOpenedWhileTheBoyFallsToHisDeathThenOpens) {
    const int rc = isystest::runMain([] {
        scenario::begin();
        for (ScpAdpcmPlayReqBox& b : scpAdpcmPlayReqBox) b = {};
        // Play, faded in: the screen table takes a switch only then.
        init_layout_texture(STAGE_E3_ST13B);
        // The limit of 200 turns a fade that does not complete into a failed assertion instead of
        // an endless loop.
        for (int i = 0; i < 200 && lt_fade_status() != FADE_IN_COMPLETE; i++) exec_layout_texture();
        ASSERT_EQ(lt_fade_status(), FADE_IN_COMPLETE);
        // Boy and girl stand 150 away on opposite sides of the idol, both inside its radius of
        // 200, so only the motion kind set below holds the gate back.
        boyGObj = scenario::place(30, OBJKIND_CAMERADUMMY, 0, 0, 150);
        girlGObj = scenario::place(31, OBJKIND_CAMERADUMMY, 0, 0, -150);
        // The enemy stands 5000 away, far outside the idol's radius, and still loses its revivals
        // when the gate opens.
        GObj* enemy = scenario::place(kEnemyRow, OBJKIND_ENEMY1, 5000, 0, 0);
        objLayoutWork[kEnemyRow].revive_count_buf = 3;
        boyGObj->d.dobj->animation.stateInfo.motionKind = 81;
        scenario::place(40, OBJKIND_CAMERADUMMY, 0, 0, 0, idol);
        scenario::run(20);
        // Within 200, but in the death fall: nothing is queued, the screen stays.
        EXPECT_EQ(scpAdpcmPlayRequestNum(), 0);
        EXPECT_EQ(lt_get_current_layout(), LA_GAME_PLAY);
        // Ending the death fall is the only change, and a single frame is enough for the voice
        // request, the switch to the demo screen and the block on the boy's control.
        boyGObj->d.dobj->animation.stateInfo.motionKind = 0;
        scenario::run(1);
        EXPECT_EQ(scpAdpcmPlayRequestNum(), 1);
        EXPECT_EQ(scpAdpcmPlayReqBox[0].adpcmFileId, 21);
        EXPECT_EQ(scpAdpcmPlayReqBox[0].playFlag, 1);
        EXPECT_EQ(lt_get_current_layout(), LA_GAME_DEMO);
        EXPECT_EQ(scpBoyControlReadDisable, 1);
        // 30 ticks later the enemies die for good.
        scenario::run(14);
        // A frame counts two ticks, so 30 ticks are 15 frames: after 14 the revive count is still
        // 3, and the next frame brings it to 0.
        EXPECT_EQ(objLayoutWork[kEnemyRow].revive_count_buf, 3);
        scenario::run(1);
        EXPECT_EQ(objLayoutWork[kEnemyRow].revive_count_buf, 0);
        (void)enemy;
        // The two globals point at objects of this run and must not be left for the next test to
        // find.
        boyGObj = girlGObj = nullptr;
        scpBoyControlReadDisable = 0;
        for (ScpAdpcmPlayReqBox& b : scpAdpcmPlayReqBox) b = {};
    });
    EXPECT_EQ(rc, 0);
}

TEST(ScriptIdol, TheWatchDrawsBothSpheresAtTheIdolWhileTheFlagIsOn) {
    struct Case {
        int flag;
        float girlZ;
        int lines, red;
    };
    // The boy in his death fall keeps the watch going; the girl within 200 or not.
    const Case cases[] = {{0, -150, 0, 0}, {1, -150, 2 * 256, 2 * 256}, {1, -250, 2 * 256, 256}};
    for (const Case& c : cases) {
        int lines = -1, red = -1;
        float far = 0.0f;
        const int rc = isystest::runMain([&] {
            const UnitView view;
            scenario::begin();
            boyGObj = scenario::place(30, OBJKIND_CAMERADUMMY, 0, 0, 150);
            girlGObj = scenario::place(31, OBJKIND_CAMERADUMMY, 0, 0, c.girlZ);
            boyGObj->d.dobj->animation.stateInfo.motionKind = 81;
            scenario::place(40, OBJKIND_CAMERADUMMY, 500, 0, 0, idol);
            // The idol stands at x = 500, so both people are moved there as well. A sphere drawn
            // around the origin would then fail the distance check below.
            boyGObj->d.dobj->animation.geoInfo.rootPos[0] = girlGObj->d.dobj->animation.geoInfo.rootPos[0] =
                500;
            scenario::run(3);
            debug_wallcheck_flag = c.flag;
            // Recording starts after three frames, when the watch is already running, and covers
            // exactly one frame, so the line count is that of a single drawing.
            lineRecordStart();
            scenario::run(1);
            lineRecordStop();
            debug_wallcheck_flag = 0;
            lines = lineRecordCount();
            red = 0;
            for (int i = 0; i < lines; i++) {
                const LineRecord& l = lineRecordAt(i);
                red += l.colA[0] == 255;
                // Keeps the largest distance of a line end from the idol, which must come out as
                // the radius of 200. With no lines it stays 0, so that case skips the check.
                for (const float* p : {l.a, l.b}) far = std::fmax(far, std::hypot(p[0] - 500.0f, p[1], p[2]));
            }
            boyGObj = girlGObj = nullptr;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(lines, c.lines) << c.girlZ;
        EXPECT_EQ(red, c.red) << c.girlZ;
        if (c.lines) {
            EXPECT_NEAR(far, 200.0f, 1e-2f) << c.girlZ;
        }
    }
}

TEST(ScriptIdol, SetFlagOnlyPosesTheLastFrame) {
    const int rc = isystest::runMain([] {
        scenario::begin();
        // With the flag on beforehand the gate has nothing left to wait for. The act's own wait
        // puts the call in frame 1 and it returns in that same frame, hence the single entry
        // "returned@1".
        gflagOn(kIdolFlag);
        scenario::place(40, OBJKIND_CAMERADUMMY, 0, 0, 0, idol);
        scenario::run(3);
        gflagOff(kIdolFlag);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(scenario::log, (std::vector<std::string>{"returned@1"}));
}

// ---- the lifting door ----------------------------------------------------------------------------

void door(GObj* gop) {
    actInitialize(gop);
    ActWork* w = actWork(gop);
    w->actVariable[0].i = kIdolFlag;
    w->actVariable[1].f = 30.0f;
    w->actVariable[2].f = 10.0f;
    w->actVariable[3].p = const_cast<ActIntrList2*>(scpInterDoorUpLever1);
    scpDoorTypeUp(gop);
}

TEST(ScriptDoor, SecondPullWhileMovingDoesNothing) {
    std::vector<float> y;
    const int rc = isystest::runMain([&] {
        scenario::begin();
        gflagOff(kIdolFlag);
        GObj* gop = scenario::place(50, OBJKIND_CAMERADUMMY, 0, 0, 0, door);
        scenario::run(3);
        iosOmSendMail(gop, INTR_TRIGGER_LEVER1, gop);
        scenario::run(2);
        iosOmSendMail(gop, INTR_TRIGGER_LEVER1, gop); // while it rises
        // The second pull is already in the mail queue here. The height is then taken once a frame
        // while the door finishes its way up.
        for (int i = 0; i < 6; i++) {
            scenario::run(1);
            alignas(16) float v[4];
            GetRootMatrixTransOffset(v, gop);
            y.push_back(v[1]);
        }
        // A pull that is acted on switches the flag, as the later one does when it brings it back
        // to 0. The flag is still 1 here, so the pull sent during the rise was dropped.
        EXPECT_EQ(gflagChk(kIdolFlag), 1);
        // Back at its main state: a later pull lowers it again.
        iosOmSendMail(gop, INTR_TRIGGER_LEVER1, gop);
        scenario::run(3);
        EXPECT_EQ(gflagChk(kIdolFlag), 0);
        gflagOff(kIdolFlag);
    });
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(y.size(), 6u);
    EXPECT_EQ(y.back(), -30.0f);
    // Rising means y falls, so a value above the one before it would show the door turning back
    // for the second pull.
    for (size_t i = 1; i < y.size(); i++) EXPECT_LE(y[i], y[i - 1]) << i;
}

// ---- calls by layout row -------------------------------------------------------------------------

TEST(ScriptRows, MissingObjectLines) {
    struct Case {
        const char* call;
        int (*run)();
        const char* line;
    };
    // No object is placed, so row 7 is empty for all five calls. Each must print a line with its
    // text and give 0 instead of stopping. The cage call returns nothing, so its lambda supplies
    // the 0 and only the printed line tests it.
    const Case cases[] = {
        {"torch", [] { return scpIsTorchLightOn(7); }, "(scpIsTorchLightOn)"},
        {"cage",
         [] {
             scpSetCageVelocityFriction(7, 0.5f);
             return 0;
         },
         "(scpSetCageVelocityFriction)"},
        {"turns", [] { return int(scpGetRotObjectRotCount(7)); }, "(scpGetRotObjectRotCount)"},
        {"dir", [] { return scpIsRotObjectZPlusDirInclude(7, 0, 90); }, "(scpGetRotObjectZDirInclude)"},
        {"active", [] { return scpSetActive(7, 1); }, "(scpSetActive 7)"},
    };
    for (const Case& c : cases) {
        std::string out;
        int got = -1;
        const int rc = isystest::runMain([&] {
            scenario::begin();
            stdoutCaptureBegin();
            got = c.run();
            out = stdoutCaptureEnd();
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(got, 0) << c.call;
        EXPECT_NE(out.find(c.line), std::string::npos) << c.call << ": " << out;
    }
}

// ---- the spiders born by a script --------------------------------------------------------------

struct Born {
    int frame;
    SObjSimpleSetting geo;
};
// Filled by the creation hook during the run and read after it, once the scenario is over.
std::vector<Born> born;
void bornThree(GObj* gop) {
    actInitialize(gop);
    // Three spiders about (100, -20, 200) with a spread of 50: x falls in 50 to 150 and z in 150
    // to 250, with the upper ends left out, while y is not scattered.
    scpBornSpider(3, 100.0f, -20.0f, 200.0f, 50.0f);
    scenario::note("born");
    for (;;) _ACTWait(1);
}

TEST(ScriptSpiders, OneCreatureAFrameScatteredAboutThePoint) {
    born.clear();
    const int rc = isystest::runMain([] {
        scenario::begin();
        // The second creation fails: the script goes on with the third.
        spiderHooks.createLayouted = [](int kind, int, SObjSimpleSetting* geo, int) -> GObj* {
            EXPECT_EQ(kind, OBJKIND_AP1);
            born.push_back({scenario::frame, *geo});
            // The entry is added before the size is tested, so a size of 2 means the second
            // creation. The other two get rows 51 and 53.
            return born.size() == 2 ? nullptr
                                    : scenario::place(50 + int(born.size()), OBJKIND_CAMERADUMMY, 0, 0, 0);
        };
        scenario::place(40, OBJKIND_CAMERADUMMY, 0, 0, 0, bornThree);
        scenario::run(6);
        // Puts the hooks back to their default, since they are global and would otherwise catch
        // the creations of later tests.
        spiderHooks = {};
    });
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(born.size(), 3u);
    for (size_t i = 0; i < born.size(); i++) {
        SCOPED_TRACE(i);
        const SObjSimpleSetting& g = born[i].geo;
        if (i > 0) {
            // The frames follow one another without a gap even after the failed second creation,
            // so a null result costs no extra frame and is not tried again.
            EXPECT_EQ(born[i].frame, born[i - 1].frame + 1);
        }
        EXPECT_GE(g.pos[0], 50.0f);
        EXPECT_LT(g.pos[0], 150.0f);
        EXPECT_EQ(g.pos[1], -20.0f);
        EXPECT_GE(g.pos[2], 150.0f);
        EXPECT_LT(g.pos[2], 250.0f);
        EXPECT_GE(g.angles[1], 0.0f);
        // 3.1416 is slightly above pi, which leaves room for an angle rounded up to a full turn.
        EXPECT_LT(g.angles[1], 2.0f * 3.1416f);
        EXPECT_EQ(g.angles[0], 0.0f);
        EXPECT_EQ(g.scale[0], 1.0f);
        EXPECT_EQ(g.scale[2], 1.0f);
        EXPECT_EQ(g.commonIntValue, 1);
    }
    EXPECT_NE(born[0].geo.pos[0], born[1].geo.pos[0]);
    ASSERT_FALSE(scenario::log.empty());
    // Back from the call the frame after the last creation (its wake).
    EXPECT_NE(
        std::find(scenario::log.begin(), scenario::log.end(), "born@" + std::to_string(born[2].frame + 1)),
        scenario::log.end())
        << scenario::log.back();
}

TEST(ScriptRows, TurnBarRangeWrapsWhenStartIsAboveEnd) {
    struct Case {
        int dir, start, end, in;
    };
    // Directions are 16-bit angles with 65536 units to a turn, so 90 degrees are 16384 and 10
    // degrees are 1820 once the fraction is dropped. The range ends are given in whole degrees.
    const int16_t deg90 = 16384, deg10 = 1820;
    // Both ends are left out: 0 and 90 degrees are not in 0..90. With start above end the range
    // runs across 180: for 90..-90, -16383 (just short of -90) is out and -16484 is in. 32767 and
    // -32768 are neighbours at 180, so 170..-170 holds both.
    const Case cases[] = {
        {deg10, 0, 90, 1},
        {deg90, 0, 90, 0},
        {0, 0, 90, 0},
        {-deg10, 0, 90, 0},
        {-deg10, 90, -90, 0},
        {deg10, 90, -90, 0},
        {int16_t(-deg90 + 1), 90, -90, 0},
        {int16_t(-deg90 - 100), 90, -90, 1},
        {32767, 170, -170, 1},
        {-32768, 170, -170, 1},
        {0, 170, -170, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scpAngleInRange(int16_t(c.dir), c.start, c.end), c.in)
            << c.dir << " " << c.start << " " << c.end;
}

// ---- the stage flow ------------------------------------------------------------------------------

TEST(ScriptFlow, DirectChangeParksTheObjectAndMailsItsDelete) {
    const int rc = isystest::runMain([] {
        scenario::begin();
        GObj* gop = scenario::place(60, OBJKIND_CAMERADUMMY, 10, 20, 30);
        const float to[3] = {100, 0, 200};
        // Clears the stage-change state first, so the 0 checked below does not depend on an
        // earlier test.
        InitStageChange();
        RequestStageChangeDirect(gop, STAGE_COLLIS_TEST, to, 90.0f);
        const float* p = gop->d.dobj->animation.geoInfo.rootPos;
        // The object is moved far away within the call, but its removal is only mailed, so it
        // still exists and can be read here.
        EXPECT_EQ(p[0], -1000000.0f);
        EXPECT_EQ(p[1], 0.0f);
        EXPECT_EQ(p[2], 0.0f);
        // The direct change does not set the latch that an exit request sets.
        EXPECT_EQ(stage_change_f, 0);
        bool mailed = false;
        // Looks through the whole queue, so the test does not depend on the slot the mail landed
        // in. The object itself is named as the sender.
        for (const IOSOMMail& m : gop->mq.mail)
            if (m.msg == uint32_t(INTR_SYSTEM_DELETE) && m.from_gop == gop) mailed = true;
        EXPECT_TRUE(mailed);
    });
    EXPECT_EQ(rc, 0);
}

// ---- the daemon ----------------------------------------------------------------------------------

TEST(ScriptDaemon, StepsInOrderThenTheChordInOneFrameOnlyWhenNotLoading) {
    const int rc = isystest::runMain([] {
        scenario::begin();
        // Volume, flag and box 1 are set to values the daemon is expected to change, so that each
        // of its steps leaves a visible mark.
        scpSeEnvMasterVolRate = 0.5f;
        gflagOn(GFLAG_LOADED_1ST_STAGE);
        scpAdpcmPlayReqBox[1] = {5, nullptr, 0, 1, 0};
        const int ends = demoResetFlag;
        scenario::place(3, OBJKIND_NONE, 0, 0, 0, scpDeamon);
        int boxFrame = -1, volFrame = -1, flagFrame = -1;
        for (int f = 1; f <= 8; f++) {
            scenario::run(1);
            // Each variable takes the first frame in which its step shows and keeps it. One that
            // stays at -1 fails the checks below.
            if (boxFrame < 0 && scpAdpcmPlayReqBox[1].adpcmFileId == 0) boxFrame = f;
            if (volFrame < 0 && scpSeEnvMasterVolRate == 1.0f) volFrame = f;
            if (flagFrame < 0 && !gflagChk(GFLAG_LOADED_1ST_STAGE)) flagFrame = f;
        }
        // Started as placed (frame 0), a frame's wait, the stream process (which clears the
        // boxes) with the volume, then the back stage's flag after the waits.
        EXPECT_EQ(boxFrame, 1);
        EXPECT_EQ(volFrame, 1);
        // Only the order is checked here, so the length of the waits before the back stage may
        // change without breaking the test.
        EXPECT_GT(flagFrame, volFrame);
        struct Press {
            uint32_t bits;
            int loading;
        };
        // Select, then Start a frame later; both while loading; both at once.
        const Press presses[] = {{0x0100, 0}, {0x0800, 0}, {0x0900, 1}, {0x0900, 0}};
        std::vector<int> seen;
        for (const Press& p : presses) {
            // The press bits last for one frame only and are cleared after it. Select in one frame
            // and Start in the next therefore never meet, and only the last entry, 0x0900 while
            // not loading, raises demoResetFlag.
            pad[0].press = p.bits;
            systemStatus.GAME_LOADING = p.loading;
            scenario::run(1);
            pad[0].press = 0;
            systemStatus.GAME_LOADING = 0;
            seen.push_back(demoResetFlag - ends);
        }
        EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 1}));
        // demoResetFlag and GAME_PAUSE are globals, so the count goes back to its starting value
        // and no pause outlasts the test.
        demoResetFlag = ends;
        systemStatus.GAME_PAUSE = 0;
    });
    EXPECT_EQ(rc, 0);
}

} // namespace
