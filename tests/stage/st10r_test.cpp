// The water tower on a scenario's objects: the tower's scene skipped before its voice starts, the
// fence following the lift platform by the lift's flag, and the exit's one request with and without
// the girl on its floor.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/object/item.hpp"
#include "src/render/rzb_post.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st10r.hpp"
#include "src/stage/stgmgr.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace st10r_test {

using scenario::placeRow;

struct St10rTrace : scenario::ScriptTrace {
    St10rTrace() : scenario::ScriptTrace("st10r_test") {}
    ~St10rTrace() { GlobalTimer = 0, fadeStatus = 0; }
    // A requested fade is reached a frame later.
    void run(int n) const {
        for (int i = 0; i < n; i++) {
            if (fadeStatus == 1) fadeStatus = fadeContinue ? 3 : 0;
            GlobalTimer = scenario::frame + 1;
            scenario::ScriptTrace::run(1);
        }
    }
};

// The object moved in x (its matrix and its root, as a body's motion would).
void st10rMoveX(GObj* g, float x) {
    g->d.dobj->matrix[0][3][0] = x;
    g->d.dobj->animation.geoInfo.rootPos[0] = x;
}

void st10rReset() {
    for (int f = GFLAG_ST10R_FLOOR_RIGHT; f <= GFLAG_ST10R_ELV_DOWN; f++) gflagOff(f);
    gflagOff(GFLAG_ST20A_ELV_UP);
    scenario::clearBoxes();
    scpBoyControlReadDisable = 0;
    pad[0].press = 0;
    tower = st10r_floor = nullptr;
}

TEST(St10rTower, ASkipBeforeFrame130FadesOutAStreamThatNeverPlayed) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the water tower";
    std::vector<std::string> got;
    int fade = -1;
    const int rc = isystest::runMain([&] {
        const St10rTrace trace;
        scenario::begin();
        st10rReset();
        static AdpcmData st10rAdpcm{};
        static SoundData st10rStream{};
        st10rStream.adpcm_data = &st10rAdpcm;
        boyGObj = placeRow(kSt10rFirstRow + 1, OBJKIND_BOY, 0, 0, 0);
        placeRow(kSt10rTowerRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt10rTower);
        GObj* barrel = placeRow(kSt10rBarrelRow, OBJKIND_BARREL, 300, 0, 0);
        trace.run(3);
        ItemExtGeo bomb{};
        bomb.type = kItemTypeBomb;
        bomb.bombState.mode = BOMBMODE_EXPLODE;
        barrel->d.dobj->extGeo = &bomb;
        trace.run(3);
        barrel->d.dobj->extGeo = nullptr;
        ASSERT_GT(scpAdpcmPlayRequestNum(), 0);
        EXPECT_EQ(scpAdpcmPlayReqBox[0].playFlag, 0); // held: opened, not started
        *scpAdpcmPlayReqBox[0].soundpp = &st10rStream;
        scpAdpcmPlayReqBox[0] = {};
        // Start held from before the scene process starts (the fixture has no animation 319, so
        // the scene would end at once): the skip comes first.
        pad[0].press = 0x800;
        trace.run(70);
        pad[0].press = 0;
        trace.run(40);
        got = trace.keyed({"skip", "anim 319", "mot boy", "fade", "way", "vib"});
        fade = st10rAdpcm.fadeoutVolume;
        boyGObj = nullptr;
        st10rReset();
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(fade, kSt10rTowerFade);
    // The scene process starts during the fade and is ended before any vibration.
    EXPECT_EQ(got, (std::vector<std::string>{"skip 1465", "fade out 16", "anim 319 1 0", "anim 319 1 -1",
                                             "mot boy 0", "fade in 3", "way 23 1"}));
}

// The boy within 100 of the floor's marker: in motion 96 it holds, in another it falls.
TEST(St10rFloor, TheFloorDoesNotFallUnderTheBoyInMotion96) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the water tower";
    for (const auto& [motion, falls] : {std::pair{kSt10rBoyNoFall, false}, std::pair{0, true}}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&, &motion = motion] {
            const St10rTrace trace;
            scenario::begin();
            st10rReset();
            boyGObj = placeRow(kSt10rFirstRow + 1, OBJKIND_BOY, 50, 0, 0);
            boyGObj->d.dobj->animation.stateInfo.motionKind = motion;
            placeRow(kSt10rFloorRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt10rFloor);
            trace.run(10);
            got = trace.keyed({"flag", "voice"});
            boyGObj = nullptr;
            st10rReset();
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(got,
                  falls ? (std::vector<std::string>{"flag 263 1", "voice 85 0"}) : std::vector<std::string>{})
            << motion;
    }
}

// The lift up here (flag 277 clear, the platform 1453) or down (set, 1451): the fence drops as the
// platform comes within 5, rises as it leaves, flag 269 following.
TEST(St10rFence, TheFenceFollowsThePlatformTheLiftsFlagChoosesWhich) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the water tower";
    for (const bool down : {false, true}) {
        std::vector<std::string> got;
        bool flagCleared = false;
        const int rc = isystest::runMain([&] {
            const St10rTrace trace;
            scenario::begin();
            st10rReset();
            if (down) gflagOn(GFLAG_ST20A_ELV_UP);
            const int liftRow = down ? kSt10rLiftDownRow : kSt10rLiftUpRow;
            GObj* lift = placeRow(liftRow, OBJKIND_SOBJ, 4.0f, 0, 0);
            placeRow(kSt10rFenceRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt10rFence);
            trace.run(5);
            flagCleared = !gflagChk(GFLAG_ST20A_ELV_UP);
            st10rMoveX(lift, 6.0f);
            trace.run(5);
            st10rMoveX(lift, 4.0f);
            trace.run(5);
            got = trace.keyed({"anim 115", "flag 269"});
            st10rReset();
        });
        ASSERT_EQ(rc, 0);
        EXPECT_TRUE(flagCleared) << down;
        const std::vector<std::string> want =
            down ? std::vector<std::string>{"anim 115 0 0", "anim 115 1 0", "flag 269 0", "anim 115 1 31",
                                            "flag 269 1",   "anim 115 1 0", "flag 269 0"}
                 : std::vector<std::string>{"anim 115 0 30", "anim 115 1 31", "flag 269 1", "anim 115 1 0",
                                            "flag 269 0"};
        EXPECT_EQ(got, want) << down;
    }
}

TEST(St10rExit, OneRequestWithOrWithoutTheGirlOnTheLiftsFloor) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the water tower";
    for (const bool girlOn : {false, true}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const St10rTrace trace;
            scenario::begin();
            st10rReset();
            stage_no = kSt10rStage;
            InitStageChange();
            boyGObj = placeRow(kSt10rFirstRow + 1, OBJKIND_BOY, 0, 0, 0);
            girlGObj = placeRow(kSt10rFirstRow + 2, OBJKIND_GIRL, 50, 0, 0);
            if (girlOn) scenario::setFloor(girlGObj, kSt10rExitFloor);
            placeRow(kSt10rExitRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt10rExit);
            trace.run(3);
            scenario::setFloor(boyGObj, kSt10rExitFloor);
            trace.run(3);
            got = trace.keyed({"flag", "exit"});
            InitStageChange();
            stage_no = 0;
            boyGObj = girlGObj = nullptr;
            st10rReset();
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(got, (std::vector<std::string>{"flag 270 1", "flag 277 0", "exit 1 25 1"})) << girlOn;
    }
}

} // namespace st10r_test
