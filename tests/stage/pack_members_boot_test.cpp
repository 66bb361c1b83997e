// The booted program on the sample disc: the loading count reaches the pack's member count when
// loading ends, and the title stage's own motion (partition 4) goes at the switch to the first
// play stage while the common pack's motions and the play stage's collision behave by segment.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/camera/camera_set.hpp"
#include "src/ios/ios_shock.hpp"
#include "src/motion/motion_table.hpp"
#include "src/sound/sg.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/snd_adpcm_local.hpp"
#include "src/stage/loader.hpp"
#include "src/stage/loader_local.hpp"
#include "src/stage/stgmgr.hpp"
#include "src/stage/yebmisc.hpp"
#include "stage/stage_fixture.hpp"
#include "tools/disc_layout.hpp"

namespace {

using stagetest::bootGame;
using stagetest::countOf;

constexpr int kUp = 40;
constexpr int kTitleMotion = kLater ? kTitleStageMotionLater : kTitleStageMotion;
// The girl's stand: in the common motion pack, not in the second.
constexpr int kCommonMotion = kLater ? 532 : 516;
constexpr int kPlayCollisionRow = 42;

struct Seen {
    bool motion = false, common = false, collision = false, stageShock = false;
    int cameraSets = -1, streams = -1, rings = -1, streamVoices = -1, stage = -1;
    int32_t loading = -1, loaded = -1, total = -1; // the counts stay as the last pack left them
};

Seen seen() {
    Seen s;
    s.motion = motionTable[kTitleMotion] != nullptr;
    s.common = motionTable[kCommonMotion] != nullptr;
    s.collision = charTable[kPlayCollisionRow].collisionHead != nullptr;
    s.stageShock = ShockVoiceSetStage != nullptr;
    s.cameraSets = TopCameraSetDataOfCurrentStage ? cameraSetNumGroup : 0; // groups of the current set
    s.streams = 0;
    for (const AdpcmData& a : adpcmData) s.streams += a.use;
    s.rings = adpcmWoxBuffSeg[0] + adpcmWoxBuffSeg[1];
    s.streamVoices = 0; // reserved voices the driver still plays from a ring
    for (int v : adpcmMallocSlotCh) s.streamVoices += SgStAdpcmWoxReadAddr(v) != 0;
    s.stage = stage_no;
    s.loading = systemStatus.GAME_LOADING;
    s.loaded = systemStatus.LOADED_FILES;
    s.total = systemStatus.TOTAL_LOAD_FILES;
    return s;
}

TEST(PackMembersBoot, SwitchToThePlayStageAndBackDropsTheStageMotion) {
    stagetest::startStage = STAGE_E3_TITLE;
    Seen title, play, back;
    std::string log = bootGame(3 * kUp, [&](int f) {
        if (f == kUp) {
            title = seen();
            stgmgrForceSwitch(STAGE_E3_ST13B);
        }
        if (f == 2 * kUp) {
            play = seen();
            stgmgrForceSwitch(STAGE_E3_TITLE);
        }
        if (f == 3 * kUp) back = seen();
    });
    EXPECT_EQ(title.stage, STAGE_E3_TITLE);
    EXPECT_TRUE(title.motion && title.common && title.stageShock);
    EXPECT_FALSE(title.collision);
    EXPECT_EQ(title.cameraSets, 1);
    EXPECT_EQ(title.streams, 0); // the title has no stream
    // On the play stage: the title's motion, vibration set and camera set are gone (its own
    // fixed view is the one set), the common motions stay, the stage's own collision and stream
    // are in.
    EXPECT_EQ(play.stage, STAGE_E3_ST13B);
    EXPECT_FALSE(play.motion);
    EXPECT_TRUE(play.common);
    EXPECT_TRUE(play.collision);
    EXPECT_FALSE(play.stageShock);
    EXPECT_EQ(play.cameraSets, 1);
    EXPECT_EQ(play.streams, 1);
    EXPECT_EQ(play.rings, 1);
    EXPECT_EQ(play.streamVoices, 2);
    // Back on the title: its pack brings its motion anew; the play stage's collision is gone.
    EXPECT_EQ(back.stage, STAGE_E3_TITLE);
    EXPECT_TRUE(back.motion && back.common);
    EXPECT_FALSE(back.collision);
    EXPECT_EQ(back.streams, 0); // the play stage's stream closed on leaving it: its ring free,
    EXPECT_EQ(back.rings, 0);   // its voices stopped
    EXPECT_EQ(back.streamVoices, 0);
    const std::string line = "ReadMotionFile:[" + std::to_string(kTitleMotion) + "]";
    EXPECT_EQ(countOf(log, line), 2) << log;
    for (const Seen& s : {title, play, back}) {
        EXPECT_EQ(s.loading, 0);
        EXPECT_GT(s.total, 0);
        EXPECT_EQ(s.loaded, s.total);
    }
}

} // namespace

// A stage of the second motion pack: the first pack's motions go, the second pack's come.
TEST(PackMembersBoot, OtherMotionPackSwapsTheSwapMotions) {
    constexpr int kMotion2Id = kLater ? kMotion2Later : kMotion2;
    bool before1 = false, before2 = true, after1 = true, after2 = false;
    std::string log = bootGame(2 * kUp, [&](int f) {
        if (f == kUp) {
            before1 = motionTable[kCommonMotion] != nullptr;
            before2 = motionTable[kMotion2Id] != nullptr;
            stgmgrForceSwitch(STAGE_ST25A);
        }
        if (f == 2 * kUp) {
            after1 = motionTable[kCommonMotion] != nullptr;
            after2 = motionTable[kMotion2Id] != nullptr;
        }
    });
    EXPECT_TRUE(before1);
    EXPECT_FALSE(before2);
    EXPECT_FALSE(after1);
    EXPECT_TRUE(after2);
    EXPECT_EQ(log.find("temp_loadfunc::"), std::string::npos) << log;
}
