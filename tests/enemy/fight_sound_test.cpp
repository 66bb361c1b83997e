// The battle music against the disc manager and our sound driver, with the caught test driven by
// the girl-on-another-stage hook; the enemy-control turn with a scripted draw.
#include "tests/ios/ios_fixture.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/math/matrix.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace cdvdtest;

namespace fight_sound_test {

// Read by the hook installed in `SetUp`, which answers 1 while it is true. Flipping it between
// frames starts or ends the fight for the music.
bool caught;

// The base class prepares the disc first, since the archive is written on top of it. The music's
// state is global and outlives a test, so phase, parameters and request are put back by hand.
struct FightSound : Disc {
    void SetUp() override {
        Disc::SetUp();
        // Two streams of 300 * 2048 = 614400 bytes each. The list has to be filled before
        // `writeArchive` runs.
        archive = {{"battle.int", bytes(300 * 2048, 3)}, {"m97.int", bytes(300 * 2048, 3)}};
        writeArchive();
        caught = false;
        boyGObj = girlGObj = nullptr;
        fightSoundParm = FightSoundParm{};
        fightSoundProcessPhase = FIGHT_SOUND_PHASE_MAIN;
        // Requested last, on clean parameters and the main phase, so a pause asked for by an
        // earlier test cannot keep the music shut here.
        fightSoundProcessRequestStart();
        fightSoundHooks.anotherStageTsuresari = [] { return caught ? 1 : 0; };
    }
    void TearDown() override {
        // Removed before the base class tears down, so later tests do not go on reading `caught`.
        fightSoundHooks.anotherStageTsuresari = nullptr;
        Disc::TearDown();
    }
};

SoundData* battleStream() {
    // The search key holds the sound area in the upper 16 bits and the stream number in the lower
    // ones. The result is null while no stream is open, so callers search afresh instead of
    // keeping the pointer across frames.
    return soundDataAreaSearch(uint32_t(kAdpcmCsv) * 65536u + uint32_t(FIGHT_SOUND_STREAM));
}

// One game frame: the battle music, then the sound manager's wake-up and the disc manager's pass.
void frame() {
    fightSoundProcess();
    sndManagerTick();
    krnPoll();
}

TEST_F(FightSound, TheCarriedOffGirlHoldsTheMusicAtFullVolume) {
    run([] {
        caught = true;
        frame();
        EXPECT_EQ(fightSoundProcessPhase, FIGHT_SOUND_OPEN_WAIT);
        EXPECT_EQ(fightSoundPlayChk(), 1) << "an open under way counts";
        // Bounds the wait below to 30 frames: an open that never completes fails the assertion
        // instead of hanging the test.
        int f = 0;
        while (!battleStream() && f++ < 30) frame();
        ASSERT_NE(battleStream(), nullptr);
        EXPECT_EQ(AdpcmVolumeGet(battleStream()), 0) << "it starts silent";
        // One sample a frame, taken after the frame. Each must be one step above the last or
        // already at the maximum, so a jump or a dip during the rise fails.
        std::vector<int> vols;
        for (int i = 0; i < 100; i++) {
            frame();
            vols.push_back(fightSoundParm.vol);
        }
        EXPECT_EQ(girlTsukamariMode, 1);
        for (size_t i = 1; i < vols.size(); i++)
            EXPECT_TRUE(vols[i] == vols[i - 1] + kFightSoundVolStep || vols[i] == kFightSoundVolMax) << i;
        EXPECT_EQ(fightSoundParm.vol, kFightSoundVolMax);
        // The module's own volume and the driver's are compared separately, since the first could
        // rise without being passed on.
        EXPECT_EQ(AdpcmVolumeGet(battleStream()), kFightSoundVolMax);
    });
}

TEST_F(FightSound, AnOpenCompletingAfterTheFightIsClosedUnheard) {
    run([] {
        caught = true;
        frame();
        // The fight ends after one frame, while the open is still under way, so the stream arrives
        // with nobody left to want it.
        caught = false;
        ASSERT_EQ(fightSoundProcessPhase, FIGHT_SOUND_OPEN_WAIT);
        fightSoundClose(); // an open under way is not a stream: nothing to close
        EXPECT_EQ(fightSoundProcessPhase, FIGHT_SOUND_OPEN_WAIT);
        int f = 0, heard = 0;
        while (fightSoundProcessPhase == FIGHT_SOUND_OPEN_WAIT && f++ < 30) frame();
        // The stream is examined before each frame is run, so the moment right after the wait ends
        // is covered too. Four frames are allowed for the close.
        for (int i = 0; i < 4; i++) {
            if (SoundData* sd = battleStream()) heard += AdpcmVolumeGet(sd) != 0;
            frame();
        }
        EXPECT_EQ(heard, 0);
        EXPECT_EQ(battleStream(), nullptr);
        EXPECT_EQ(fightSoundPlayChk(), 0);
        EXPECT_EQ(fightSoundProcessPhase, FIGHT_SOUND_PHASE_MAIN);
        EXPECT_EQ(girlTsukamariMode, 0);
    });
}

TEST_F(FightSound, APauseSilencesAndClosesWithin65FramesAndKeepsItShut) {
    run([] {
        caught = true;
        // Enough frames to open the stream and finish the rise. The assertion below makes sure the
        // fade is timed from full volume.
        for (int i = 0; i < 120; i++) frame();
        ASSERT_EQ(fightSoundParm.vol, kFightSoundVolMax);
        // `caught` stays true from here to the end, so the pause alone must silence the music and
        // keep it shut.
        fightSoundProcessRequestPause();
        EXPECT_EQ(fightSoundProcessRequestStatus(), FIGHT_SOUND_REQUEST_PAUSE);
        int frames = 0;
        // The limit of 200 lets a stream that never closes fail the check of 65 instead of looping
        // forever.
        while (fightSoundPlayChk() && frames < 200) {
            frame();
            frames++;
        }
        EXPECT_LE(frames, 65);
        EXPECT_EQ(battleStream(), nullptr);
        for (int i = 0; i < 10; i++) frame();
        EXPECT_EQ(fightSoundPlayChk(), 0) << "not opened again while paused";
        // The girl is still caught, so lifting the pause is enough for the next frame to start a
        // new open.
        fightSoundProcessRequestStart();
        frame();
        EXPECT_EQ(fightSoundProcessPhase, FIGHT_SOUND_OPEN_WAIT);
    });
}

float scripted[10];
int drawn;
float draw() {
    // Wraps after ten draws, so the eleventh repeats the first. Set `drawn` to 0 before counting
    // on a particular entry.
    return scripted[drawn++ % 10];
}

TEST(EnemyCtrl, TheTurnGoesToTheFirstAskerOrToOneOfTheFirstTenListed) {
    InitEnemyCtrlGeo(nullptr, nullptr);
    EXPECT_EQ(enemyCtrl.select_id, -1);
    EnemyCtrlBeforeFunc(nullptr);
    EXPECT_EQ(enemyCtrl.select_id, -1) << "no askers";
    EXPECT_TRUE(IsSelectID_EnemyCtrl(7)) << "the first asker takes it at once";
    EXPECT_TRUE(IsSelectID_EnemyCtrl(7));
    EXPECT_FALSE(IsSelectID_EnemyCtrl(8));
    // Three askers listed, the draws 0.0, 0.1, ..., 0.9: entry 0 four times, 1 and 2 three times.
    for (int i = 0; i < 10; i++) scripted[i] = float(i) / 10.0f + 0.01f;
    drawn = 0;
    enemyCtrlRandom = draw;
    std::array<int, 3> chosen{};
    for (int i = 0; i < 10; i++) {
        // An id none of the three holds: each is refused and so goes on the list. With -1 here the
        // first asker would take the turn at once.
        enemyCtrl.select_id = 99;
        enemyCtrl.n_list = 0;
        for (int id : {11, 12, 13}) EXPECT_FALSE(IsSelectID_EnemyCtrl(id));
        EnemyCtrlBeforeFunc(nullptr);
        // Asserted because the id, less 11, indexes `chosen` on the next line.
        ASSERT_GE(enemyCtrl.select_id, 11);
        chosen[size_t(enemyCtrl.select_id - 11)]++;
        EXPECT_EQ(enemyCtrl.n_list, 0);
    }
    EXPECT_EQ(chosen, (std::array<int, 3>{4, 3, 3}));
    // Beyond 100 askers nobody is recorded; only the first ten can be drawn.
    enemyCtrl.select_id = 1;
    enemyCtrl.n_list = 0;
    // 150 askers, ids 100 to 249, all refused because the turn belongs to 1.
    for (int id = 100; id < 250; id++) IsSelectID_EnemyCtrl(id);
    EXPECT_EQ(enemyCtrl.n_list, kEnemyCtrlList);
    // The highest draw reaches the tenth entry, id 100 + 9 = 109, although the list holds far
    // more.
    scripted[0] = 0.99f;
    drawn = 0;
    EnemyCtrlBeforeFunc(nullptr);
    EXPECT_EQ(enemyCtrl.select_id, 109);
    // The draw is a global pointer; without this line later code would go on reading the script.
    enemyCtrlRandom = _GetRandom;
}

} // namespace fight_sound_test
