// Sound-effect requests: loop rules, slots and codes, 3-D volume and its steps, pause, and the
// ambient sources across a stage change.
#include "sound_fixture.hpp"
#include "src/sound/sound_local.hpp"
#include "src/sound/sg_local.hpp"

#include "qr_ids.hpp"
#include "src/isys/stage_table.hpp"
#include "src/stage/stage_sound.hpp"

namespace {

using SoundSe = SoundTest;

// A stale code resolves to null and counts as not playing. For a live one the answer comes from
// the sequence's effect flag, not from the request slot being taken.
bool playing(int code) {
    SoundReqData* r = soundReqFromCode(code);
    return r && (sgSeq[r->req_num].flags & SG_SEQ_EFFECT);
}

TEST_F(SoundSe, LoopRules) {
    const int torch = row("torch_wall_0"); // rule 1
    // The expected results depend on the rule in the table, so it is checked first, here and for
    // the next sound.
    ASSERT_EQ(seDef[size_t(torch)].gSongMode, 1u);
    int first = soundSeDefPlay(torch, 3, nullptr, 0);
    ASSERT_GE(first, 0);
    // Under rule 1 the newcomer loses: the second request in the same group gets -1 and the first
    // plays on. Rule 2 is the reverse: the newcomer is accepted and the code of the first no
    // longer resolves.
    EXPECT_EQ(soundSeDefPlay(torch, 3, nullptr, 0), -1);
    EXPECT_TRUE(playing(first));

    const int open = row("gondola_s_open"); // rule 2
    ASSERT_EQ(seDef[size_t(open)].gSongMode, 2u);
    int a = soundSeDefPlay(open, 3, nullptr, 0);
    ASSERT_GE(a, 0);
    int b = soundSeDefPlay(open, 3, nullptr, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(soundReqFromCode(a), nullptr) << "the first instance was not stopped";
    EXPECT_TRUE(playing(b));

    const int hit = row("b_stone_hit_w"); // rule 0: any number
    EXPECT_GE(soundSeDefPlay(hit, 3, nullptr, 0), 0);
    EXPECT_GE(soundSeDefPlay(hit, 3, nullptr, 0), 0);
}

TEST_F(SoundSe, Errors) {
    // Row 0 is refused like a negative row, and kSeDefRows is the first row past the end of the
    // table.
    EXPECT_EQ(soundSeDefPlay(0, 0, nullptr, 0), -2);
    EXPECT_EQ(soundSeDefPlay(-5, 0, nullptr, 0), -2);
    EXPECT_EQ(soundSeDefPlay(kSeDefRows, 0, nullptr, 0), -2);
    // A kind whose bank is not loaded.
    soundDataClose(soundDataAreaSearch(11u * 65536 + 1));
    // The row itself is valid here, so the result is -3 and not the -2 of a bad row number.
    EXPECT_EQ(soundSeDefPlay(row("b_turn"), 0, nullptr, 0), -3);
}

TEST_F(SoundSe, FullSlotsAndStaleCodes) {
    const int hit = row("b_stone_hit_w");
    std::vector<int> codes;
    // A rule 0 sound is needed to fill the slots, because the other rules would refuse or replace
    // its repeats.
    for (int i = 0; i < kSoundReqSlots; i++) codes.push_back(soundSeDefPlay(hit, 0, nullptr, 0));
    for (int c : codes) ASSERT_GE(c, 0);
    StdoutCapture out;
    EXPECT_EQ(soundSeDefPlay(hit, 0, nullptr, 0), -1);
    EXPECT_EQ(out.text(), "se request buff over\n");

    soundSeDefStopNoRelease(codes[0]);
    SgCalledTickProc(); // the sequencer frees the stopped sequence
    int again = soundSeDefPlay(hit, 0, nullptr, 0);
    ASSERT_GE(again, 0);
    // Just one slot was freed, so the new request has to take it. The low byte of the code
    // repeats, and the bits above it must differ, or the old code would now control the new sound.
    EXPECT_EQ(again & 255, codes[0] & 255); // the same slot, a new code
    EXPECT_NE(again, codes[0]);
    soundSeDefStop(codes[0]); // stale: nothing happens
    soundSeDefVolumeRateSet(codes[0], 0.25f);
    EXPECT_TRUE(playing(again));
    // The 0.25 sent with the stale code did not reach the slot's new owner. Reading through a
    // stale code gives 0.
    EXPECT_EQ(soundSeDefVolumeRateGet(again), 1.0f);
    EXPECT_EQ(soundSeDefVolumeRateGet(codes[0]), 0.0f);
}

TEST_F(SoundSe, ThreeDimensionalVolume) {
    const int land = 389; // recomputed every frame
    ASSERT_TRUE(seDef[land].calc3DMode && seDef[land].enable3D);
    // Angles are seen from the camera at the origin looking along +z. At x = 250 the near side is
    // 4096 * 0.75 = 3072 and the far side a tenth of that, 307.2, cut to 307.
    struct Case {
        float x, z;
        int left, right;
    } cases[] = {
        {0, 250, 4096, 4096},  // inside max_volume_range
        {0, 1000, 2048, 2048}, // at the attenuator
        {0, 3500, 0, 0},       // beyond volumeLength
        {250, 0, 307, 3072},   // a = 90: far side 0.1, all 0.75
        {-250, 0, 3072, 307},  // a = -90
        {0, -250, 2048, 2048}, // behind: 0.5
    };
    for (const Case& c : cases) {
        float pos[4] = {c.x, 0, c.z, 1};
        int code = soundSeDefPlay(land, 0, pos, 0);
        ASSERT_GE(code, 0);
        SoundReqData* r = req(code);
        EXPECT_EQ(r->volume_l, c.left) << c.x << " " << c.z;
        EXPECT_EQ(r->volume_r, c.right) << c.x << " " << c.z;
        // A new sound starts at its computed volume. The gradual steps apply to later changes.
        EXPECT_EQ(r->directVol_l, c.left); // the first values go out at once
        soundSeDefStopNoRelease(code);
    }
}

TEST_F(SoundSe, VolumeStepsTowardItsTarget) {
    // Starting out of range gives a volume of 0, so the climb below covers the full 4096.
    float pos[4] = {0, 0, 3500, 1};
    int code = soundSeDefPlay(389, 0, pos, 0);
    SoundReqData* r = req(code);
    ASSERT_EQ(r->directVol_l, 0);
    // The request follows the caller's array, so writing to pos moves the source. The array must
    // stay valid while the sound uses it.
    pos[2] = 100;
    // With 4 frames each call adds 1024, so the second gives 2048; with 16 frames each adds 256.
    const int frames = kLater ? 16 : 4;
    for (int f = 1; f <= frames; f++) {
        sound3DParamSet(r);
        EXPECT_EQ(r->directVol_l, 4096 * f / frames) << f;
    }
    EXPECT_EQ(r->directVol_r, 4096);
}

TEST_F(SoundSe, PauseSilencesGroupedSoundsNotAmbience) {
    sndInit(STAGE_E3_ST13B);
    soundSeEnvPlay();
    int ambient = -1;
    // The ambient sound is found by the address of its row, and sd is tested first because a free
    // slot has none.
    for (int s = 0; s < kSoundReqSlots; s++)
        if (soundReqData[s].sd && soundReqData[s].seEnv == &seEnv[1]) ambient = s;
    ASSERT_GE(ambient, 0);
    int grouped = soundSeDefPlay(row("wind1_1"), soundSeGroupGet(), nullptr, 0);
    ASSERT_GE(grouped, 0);
    systemStatus.GAME_PAUSE = 1;
    // Muting is given 20 frames, more than the 16 of the longer volume ramp, before silence is
    // expected.
    for (int f = 0; f < 20; f++) soundReqTickProc();
    EXPECT_EQ(req(grouped)->directVol_l, 0);
    EXPECT_EQ(req(grouped)->muteFlag, 1u);
    EXPECT_EQ(soundReqData[ambient].muteFlag, 0u);
    EXPECT_GT(soundReqData[ambient].directVol_l, 0);
    systemStatus.GAME_PAUSE = 0;
    soundReqTickProc();
    EXPECT_EQ(req(grouped)->muteFlag, 0u);
}

TEST_F(SoundSe, GroupsStopTheirLoopsOnly) {
    int g = soundSeGroupGet();
    // Each call must give a new group number, or stopping one owner's loops would stop another's.
    EXPECT_NE(soundSeGroupGet(), g);
    int loop = soundSeDefPlay(row("wind1_1"), g, nullptr, 0);
    int shot = soundSeDefPlay(row("b_stone_hit_w"), g, nullptr, 0);
    int other = soundSeDefPlay(row("rain_0"), g + 100, nullptr, 0);
    // The one-shot of the same group rings on, and so does the rain started under another group
    // number.
    soundSeGroupStop(g);
    EXPECT_FALSE(playing(loop));
    EXPECT_TRUE(playing(shot));
    EXPECT_TRUE(playing(other));
}

TEST_F(SoundSe, AmbientSourcesAcrossAStageChange) {
    // Rows 1 (ambience) and 2 (torch) of the stage, and rows of no stage: 402 "start" and a
    // rain ambience.
    const SeEnv start = {kSeDefStart, nullptr, 0, 0, 0, 0, 0, 0, 1, 0};
    const SeEnv rain = {row("rain_0"), nullptr, 0, 0, 0, 0, 0, 0, 1, 0};
    // Without a set change the wind and the start sound survive; with one, just the wind does. The
    // torch and the rain are dropped in both cases.
    struct Case {
        bool setChanges;
        bool wind, torch, start, rain; // kept
    } cases[] = {
        {false, true, false, true, false},
        {true, true, false, false, false},
    };
    for (const Case& c : cases) {
        soundInit();
        // The first case has dropped sources, so the banks and hooks are set up again before the
        // second.
        SetUp();
        sndInit(STAGE_E3_ST13B);
        soundSeEnvPlay();
        SoundReqData *rs = nullptr, *rr = nullptr;
        ASSERT_GE(_soundSeDefPlay(start.sedefIndex, -1, nullptr, 0, &start, &rs, -1), 0);
        ASSERT_GE(_soundSeDefPlay(rain.sedefIndex, -1, nullptr, 0, &rain, &rr, -1), 0);
        // Rows are compared by address, which also works for start and rain, rows made here and
        // not part of seEnv.
        auto kept = [](const SeEnv* e) {
            for (const SoundReqData& r : soundReqData)
                if (r.sd && r.seEnv == e) return true;
            return false;
        };
        ASSERT_TRUE(kept(&seEnv[1]) && kept(&seEnv[2]));
        soundSeEnvStageChange(c.setChanges, STAGE_E3_ST13B);
        EXPECT_EQ(kept(&seEnv[1]), c.wind) << c.setChanges;
        EXPECT_EQ(kept(&seEnv[2]), c.torch) << c.setChanges;
        EXPECT_EQ(kept(&start), c.start) << c.setChanges;
        EXPECT_EQ(kept(&rain), c.rain) << c.setChanges;
        // Survivors follow no position of the stage left and keep their volume.
        for (const SoundReqData& r : soundReqData)
            if (r.sd && r.seEnv) {
                // The old stage's positions may not be read after the change, so both pointers
                // must be cleared.
                EXPECT_EQ(r.pos, nullptr);
                EXPECT_EQ(r.posBuf, nullptr);
            }
    }
}

// A source 250 to the right of the camera at the origin.
int toTheRight(SoundReqData* r) {
    const float p[4] = {250.0f, 0.0f, 0.0f, 1.0f};
    // Writes through posBuf, so a request needs a buffer before this is called.
    for (int i = 0; i < 4; i++) r->posBuf[i] = p[i];
    return 1;
}

TEST_F(SoundSe, APositionalSourceToTheRightIsLouderOnTheRight) {
    sndInit(STAGE_E3_ST13B);
    const SeEnv right = {row("torch_wall_0"), toTheRight, 2.0f, 0, 580.0f, 0, 1, 0, 1, 0};
    SoundReqData* torch = nullptr;
    ASSERT_GE(_soundSeDefPlay(right.sedefIndex, -1, nullptr, 0, &right, &torch, -1.0f), 0);
    ASSERT_NE(torch, nullptr);
    soundSeEnvDefaultSet(torch);
    float buf[4] = {};
    torch->posBuf = buf;
    torch->pos = buf;
    soundReqTickProc();
    // To the right the share is 0.75, which the rate of 2.0 lifts to 1.5, above full volume, hence
    // the limit.
    EXPECT_EQ(torch->directVol_r, 4096); // rate 2.0, limited
    EXPECT_GT(torch->directVol_l, 0);
    // The far side gets a tenth of the near side, hence 10. The tolerance covers the rounding to
    // whole volumes.
    EXPECT_NEAR(double(torch->volume_r) / torch->volume_l, 10.0, 1.0);
    // The request outlives this function in a global table while buf does not, so the pointers are
    // cleared before TearDown runs.
    torch->posBuf = nullptr;
    torch->pos = nullptr;
}

} // namespace
