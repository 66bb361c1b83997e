// Stage switches on the booted program: fades, movie rows, rejected requests, the motion pack,
// the next-stage preload and the check point.
#include "qr_ids.hpp"
#include "src/isys/stage_table.hpp"
#include "src/actor/actor.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/render/rzb_post.hpp"
#include "src/stage/stgmgr.hpp"
#include "src/stage/stgmgr_local.hpp"
#include "src/stage/yebmisc.hpp"
#include "src/stage/yebmisc_local.hpp"
#include "stage/stage_fixture.hpp"

#include <vector>

namespace {

using stagetest::bootGame;
using stagetest::countOf;

// The boot stage is up well before this frame.
constexpr int kUpStgmgr = 30;

// Both have to be 0: the loading state and the lock are separate, and a stage counts as up when
// neither is held.
bool stageUp() {
    return systemStatus.GAME_LOADING == 0 && lock_execYebMisc == 0;
}

TEST(StageSwitch, BootBringsUpTheTitleStage) {
    bool up = false;
    // bootGame calls the lambda with the frame number and returns the log of the whole run. What
    // the lambda reads is kept in locals and checked afterwards.
    std::string log = bootGame(kUpStgmgr, [&](int f) {
        // The later edition's boot stage, its warning, passes into its title at once.
        if (f == kUpStgmgr) up = stageUp() && stage_no == STAGE_E3_TITLE;
    });
    EXPECT_TRUE(up);
    size_t start = log.find("STAGE MANAGER START\n");
    ASSERT_NE(start, std::string::npos);
    // Searched from the manager's start line on, so the stage name has to come after it.
    EXPECT_NE(log.find(std::string(stageData[STAGE_DEMO_TITLE].stageName) + "\n", start), std::string::npos);
    EXPECT_EQ(countOf(log, "try load \\DFDATAS\\COMMON.DF;1"), 1);
}

TEST(StageSwitch, NoFadeInStopsTheFadeOnceTheStageIsUp) {
    // -1 is neither a stage nor a fade seen, so a run that ends before the last frame fails.
    int seen = -1, stage = -1;
    bootGame(kUpStgmgr + 20, [&](int f) {
        // The last argument is the fade in, and 0 means none: 20 frames later the cover must be
        // gone, not still held.
        if (f == kUpStgmgr) stgmgrForceSwitchWithFade(STAGE_E3_INST1, 8.0f, 0.0f);
        if (f == kUpStgmgr + 20) {
            seen = fadeStatus;
            // Stays at -1 if the stage is not up yet, so the one comparison below covers both
            // conditions.
            stage = stageUp() ? stage_no : -1;
        }
    });
    EXPECT_EQ(stage, STAGE_E3_INST1);
    EXPECT_EQ(seen, FADE_OFF);
}

// A fading request for a movie row starts the switch only under full cover; a playable row
// starts it while the fade still runs.
struct CoverCase {
    const char* name;
    int stage;
    bool waitsForCover;
};

// Empty, since it only binds the parameter type that TEST_P needs.
class FadeCover : public ::testing::TestWithParam<CoverCase> {};

TEST_P(FadeCover, SwitchStartsAtTheRightFade) {
    const CoverCase c = GetParam();
    // Gets at most one entry, at the first sign of a switch: a new stage number, or the movie
    // player being initialised, for a movie row.
    std::vector<int> fadeAtSwitch;
    int before = -1, last = -1;
    bootGame(kUpStgmgr + 100, [&](int f) {
        if (f == kUpStgmgr) {
            before = stage_no;
            stgmgrForceSwitchWithFade(c.stage, 8.0f, 4.0f);
        }
        // The fade as it stood in the frame before the switch showed.
        if (f > kUpStgmgr && fadeAtSwitch.empty() && (stage_no != before || mpegInitDone))
            fadeAtSwitch.push_back(last);
        // Stored after the check above, so the check sees the previous frame's fade. Moved ahead
        // of it, it would record the fade of the switch frame itself.
        last = fadeStatus;
    });
    // Entry 0 is read below; the list stays empty if the switch never came.
    ASSERT_FALSE(fadeAtSwitch.empty());
    if (c.waitsForCover)
        EXPECT_EQ(fadeAtSwitch[0], FADE_HOLD);
    else
        EXPECT_NE(fadeAtSwitch[0], FADE_HOLD);
}

INSTANTIATE_TEST_SUITE_P(StageSwitch, FadeCover,
                         ::testing::Values(CoverCase{"movie", STAGE_E3_ADVERTISE, true},
                                           CoverCase{"playable", STAGE_E3_INST1, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(StageSwitch, RequestForNoRowIsRejectedAndTheGameGoesOn) {
    int lock = -1, stage = -1, loading = -1, frames = 0;
    std::string log = bootGame(kUpStgmgr + 40, [&](int f) {
        frames = f;
        // Seven rows past the end of the table, so there is no stage to load.
        if (f == kUpStgmgr) stgmgrForceSwitchWithFade(kStageDataRows + 7, 255.0f, 16.0f);
        if (f == kUpStgmgr + 40) {
            lock = lock_execYebMisc;
            stage = stage_no;
            loading = systemStatus.GAME_LOADING;
        }
    });
    EXPECT_NE(log.find("out of stage " + std::to_string(kStageDataRows + 7) + "\n"), std::string::npos);
    // The callback was still being called in the last frame, so the rejected request did not end
    // the run.
    EXPECT_GE(frames, kUpStgmgr + 40);
    // The rejection must leave neither the lock nor the loading state behind, or later requests
    // would wait.
    EXPECT_EQ(lock, 0);
    EXPECT_EQ(loading, 0);
    EXPECT_EQ(stage, STAGE_E3_TITLE);
}

TEST(StageSwitch, RequestsPostedTogetherAreEachServed) {
    int stage = -1;
    std::string log = bootGame(kUpStgmgr + 80, [&](int f) {
        if (f == kUpStgmgr) {
            // Both go out in the same frame, before the first can have been served.
            stgmgrForceSwitch(STAGE_E3_INST1);
            stgmgrForceSwitch(STAGE_E3_ST13B);
        }
        if (f == kUpStgmgr + 80 && stageUp()) stage = stage_no;
    });
    size_t first = log.find(std::string(stageData[STAGE_E3_INST1].stageName) + "\n");
    ASSERT_NE(first, std::string::npos);
    // The search begins at the first stage's name, so the second must be logged after it: the
    // requests are served in order and neither is dropped.
    EXPECT_NE(log.find(std::string(stageData[STAGE_E3_ST13B].stageName) + "\n", first), std::string::npos);
    EXPECT_EQ(stage, STAGE_E3_ST13B);
}

// The motion pack is loaded only when a stage needs another one.
struct MotionCase {
    const char* name;
    int stage;
    // Counted from the boot, whose own load is the first: 1 means the switch loaded nothing, 2
    // that it loaded one pack.
    int loadsAfter;
};

class MotionPack : public ::testing::TestWithParam<MotionCase> {};

TEST_P(MotionPack, LoadedOnlyWhenTheNeedChanges) {
    const MotionCase c = GetParam();
    int before = -1, after = -1, swap = -1;
    bootGame(kUpStgmgr + 40, [&](int f) {
        if (f == kUpStgmgr) {
            // Read ahead of the request, so it holds the boot's load alone.
            before = yebMotionPackLoads;
            stgmgrForceSwitch(c.stage);
        }
        if (f == kUpStgmgr + 40) {
            after = yebMotionPackLoads;
            swap = loadedMotionSwapID;
        }
    });
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, c.loadsAfter);
    // Holds for stages that loaded nothing too: the pack already in memory must be the one they
    // need.
    EXPECT_EQ(swap, stageData[size_t(c.stage)].needPackage);
}

INSTANTIATE_TEST_SUITE_P(StageSwitch, MotionPack,
                         ::testing::Values(MotionCase{"sameNeed", STAGE_E3_INST1, 1},
                                           MotionCase{"sameNeedOtherArea", STAGE_ST13B, 1},
                                           MotionCase{"otherNeed", STAGE_ST25A, 2}),
                         [](const auto& i) { return std::string(i.param.name); });

// Preload: the exits the collision would report are put in place once the stage is up.
struct PreloadCase {
    const char* name;
    std::vector<int> next; // next stage per collected exit, all at the same distance
    int expectStage;       // 0: nothing preloaded
};

class Preload : public ::testing::TestWithParam<PreloadCase> {};

TEST_P(Preload, PicksTheTargetOnceAndNeverAMovie) {
    const PreloadCase c = GetParam();
    // Static, so it is zeroed and stays valid while boyGObj points at it over many frames.
    static GObj boy;
    int preloaded = -1;
    std::string log = bootGame(kUpStgmgr + 120, [&](int f) {
        if (f == kUpStgmgr) {
            boyGObj = &boy;
            for (size_t i = 0; i < c.next.size(); i++) {
                stageExitData[i].nextStageNo = c.next[i];
                // Puts the exits at one point, so distance cannot decide between them and the
                // choice falls to the stages' rows.
                for (float& v : stageExitData[i].pos) v = 3.0f;
            }
            stageExitDataCnt = int32_t(c.next.size());
        }
        if (f == kUpStgmgr + 120) {
            preloaded = stagePreLoadStageNo;
            // Taken back before the test ends, as the global would otherwise keep pointing at this
            // test's object.
            boyGObj = nullptr;
        }
    });
    EXPECT_EQ(preloaded, c.expectStage);
    if (c.expectStage) {
        // The exits stay in place for 120 frames, yet the stage may be preloaded only once.
        EXPECT_EQ(countOf(log, "preload \\"), 1);
        EXPECT_NE(log.find(stageData[size_t(c.expectStage)].datafilename), std::string::npos);
        EXPECT_NE(log.find("move 2048 total 2048 reset 0\n"), std::string::npos);
    } else {
        EXPECT_EQ(countOf(log, "preload \\"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    StageSwitch, Preload,
    ::testing::Values(PreloadCase{"lowerAttributeWins", {STAGE_E3_INST1, STAGE_E3_ST13B}, STAGE_E3_INST1},
                      PreloadCase{"movieNever", {STAGE_E3_ADVERTISE}, 0}, PreloadCase{"noExits", {}, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(CheckPointTest, SavingDisabledChangesNothing) {
    // Starts from a zeroed status, so MEMORY_SAVED is known to be 0 before the first call.
    systemStatus = {};
    systemStatus.ENABLE_MEMORY_SAVE = 0;
    CheckPoint();
    EXPECT_EQ(systemStatus.MEMORY_SAVED, 0);
    // The same call with saving on sets the mark, which shows that the switch, and nothing else,
    // held it back before.
    systemStatus.ENABLE_MEMORY_SAVE = 1;
    CheckPoint();
    EXPECT_EQ(systemStatus.MEMORY_SAVED, 1);
}

} // namespace
