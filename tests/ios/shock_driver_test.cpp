// Vibration driver on voice sets written by the disc-builder writer: shot timing and motor
// patterns, wave lines, zero-time keys, loops, the motor model, the pool, hostile files.
#include "src/ios/ios_shock.hpp"
#include "src/ios/ios_shock_local.hpp"
#include "tools/svd_write.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes ints so that backward jumps can be written as negative numbers: -2 is stored as the byte
// 0xFE. Appending one char at a time keeps zero bytes in the string.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += char(v);
    return s;
}

// One voice set loaded in slot 0 and one player with an empty request box. The file bytes stay in
// `data` for as long as the set is used. Init_Shock runs first so that requests from an earlier
// test do not occupy the global pool.
struct Driver {
    std::string data;
    SHOCK_VOICE_SET set{};
    PLAYER player{};

    explicit Driver(const SvdSet& svd) : data(svdWrite(svd)) {
        Init_Shock();
        EXPECT_EQ(Init_ShockVoiceSet(&set, data.data(), uint32_t(data.size())), 0);
        EXPECT_EQ(Shock_SetShockVoiceSet(0, &set), 0);
        Init_Player(&player.ShockRequestBox);
    }
    SHOCK_REQUEST* start(int voice, uint8_t attrVolume = 255, uint8_t attrCycle = 64, uint32_t id = 1) {
        // The first attribute field picks the voice-set slot. By default volume 255 and cycle 64
        // leave the voice's own strength and key times unchanged.
        SHOCK_VOICE_ATTR a{0, 0, attrVolume, attrCycle};
        return Shock_Request(&player.ShockRequestBox, voice, &a, id, 0);
    }
    // Decodes frames until the box is empty (at most `limit`); the per-frame outputs.
    std::vector<std::pair<int, int>> play(int limit = 1000) {
        std::vector<std::pair<int, int>> out;
        while (player.ShockRequestBox.First_request && int(out.size()) < limit) {
            uint8_t m0 = 0, m1 = 0;
            Shock_Decode(&player.ShockRequestBox, &m0, &m1);
            out.emplace_back(m0, m1);
        }
        return out;
    }
};

SvdSet oneVoice(std::string shot, std::string wave, uint8_t volume, uint8_t cycle) {
    SvdSet s;
    // 0xFF in a voice means no pattern of that kind. An empty string keeps this mark, and
    // otherwise the voice points at entry 0, the only one.
    uint8_t sn = 0xFF, wn = 0xFF;
    if (!shot.empty()) {
        s.shots.push_back(shot);
        sn = 0;
    }
    if (!wave.empty()) {
        s.waves.push_back(wave);
        wn = 0;
    }
    s.voices.push_back(SHOCK_VOICE{sn, wn, volume, cycle});
    return s;
}

// In a shot key, bit 0x40 switches the motor on and the low six bits are the time. 0x7F is
// therefore on for 63 frames at cycle 64, 0x50 on for 16, and 0x3F off for 63.
struct ShotCase {
    const char* what;
    int key;
    uint8_t volume;
    uint8_t cycle;
    int frames;
    int onEvery; // 1 always on, n on when frame % n == 0, -n off when frame % n == 0, 0 never
};

class ShockShot : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ShockShot, KeyLengthFollowsTheCycleAndTheMotorPatternTheVolume) {
    const ShotCase& c = GetParam();
    Driver d(oneVoice(bytes({c.key, 0x80}), "", c.volume, c.cycle));
    ASSERT_NE(d.start(0), nullptr);
    auto out = d.play();
    ASSERT_EQ(int(out.size()), c.frames);
    for (int f = 1; f <= c.frames; f++) {
        int m0 = out[f - 1].first;
        // Frames count from 1. With onEvery 9 and 16 frames the motor runs on frame 9 alone; with
        // -3 it rests on frames 3, 6, 9, 12 and 15.
        int expect = c.onEvery == 0   ? 0
                     : c.onEvery == 1 ? 1
                     : c.onEvery > 0  ? (f % c.onEvery == 0)
                                      : (f % -c.onEvery != 0);
        EXPECT_EQ(m0, expect) << "frame " << f;
    }
}

// The cycle scales key time and rounds down: 63 * 32 / 64 gives 31 frames. A key with zero time
// still lasts one frame.
INSTANTIATE_TEST_SUITE_P(Shots, ShockShot,
                         ::testing::Values(ShotCase{"full_cycle64", 0x7F, 255, 64, 63, 1},
                                           ShotCase{"full_cycle32", 0x7F, 255, 32, 31, 1},
                                           ShotCase{"vol70_every2nd", 0x7F, 0x70, 64, 63, 2},
                                           ShotCase{"vol00_every9th", 0x50, 0x00, 64, 16, 9},
                                           ShotCase{"vol80_offEvery3rd", 0x50, 0x80, 64, 16, -3},
                                           ShotCase{"motorBitClear", 0x3F, 255, 64, 63, 0},
                                           ShotCase{"zeroTimeKey", 0x40, 255, 64, 1, 1}),
                         [](const auto& i) { return std::string(i.param.what); });

TEST(ShockDriver, WaveKeyIsAStraightLineFromTheLastLevel) {
    // A wave key is a pair of time and target level, starting from level 0. Four frames to 200
    // rise by 50 each, then two frames to 100 fall by 50 each.
    Driver d(oneVoice("", bytes({4, 200, 2, 100, 0x80, 0}), 255, 64));
    ASSERT_NE(d.start(0), nullptr);
    auto out = d.play();
    std::vector<int> levels;
    for (auto& o : out) levels.push_back(o.second);
    EXPECT_EQ(levels, (std::vector<int>{50, 100, 150, 200, 150, 100}));
}

TEST(ShockDriver, WaveLevelScalesWithVolume) {
    Driver d(oneVoice("", bytes({2, 200, 0x80, 0}), 255, 64));
    ASSERT_NE(d.start(0, 128), nullptr);
    // The voice's 255 and the request's 128 combine to 255 * 128 / 255 = 128. The second frame
    // reaches the key's target, so its level is 200 * 128 / 255 = 100 in whole numbers.
    EXPECT_EQ(d.player.ShockRequestBox.First_request->Decode.volume, 128);
    auto out = d.play();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].second, 200 * 128 / 255);
}

TEST(ShockDriver, ZeroTimeWaveKeysPlayAsOneFrameAtTheirAverage) {
    // Two keys without time share the first frame at (100 + 200) / 2 = 150, and the third key then
    // leads down to 0.
    Driver d(oneVoice("", bytes({0, 100, 0, 200, 2, 0, 0x80, 0}), 255, 64));
    ASSERT_NE(d.start(0), nullptr);
    auto out = d.play();
    std::vector<int> levels;
    for (auto& o : out) levels.push_back(o.second);
    ASSERT_GE(levels.size(), 2u);
    EXPECT_EQ(levels[0], 150);
    EXPECT_EQ(levels.back(), 0);
}

TEST(ShockDriver, LoopCommandsRepeatTheirBody) {
    // shot: counter 2, key on 2 frames, loop back: 3 passes; wave: counter 1, key, loop: 2 passes.
    Driver d(oneVoice(bytes({0x82, 2, 0x42, 0x83, -1, 0x80}), bytes({0xC1, 1, 2, 100, 0xC2, -2, 0x80, 0}),
                      255, 64));
    ASSERT_NE(d.start(0), nullptr);
    auto out = d.play();
    ASSERT_EQ(out.size(), 7u); // the last frame reads the final loop command and the end
    for (int f = 0; f < 6; f++) EXPECT_EQ(out[f].first, 1) << "frame " << f + 1;
    EXPECT_EQ(out[6].first, 0);
}

TEST(ShockDriver, RequestLevelsAddUpAndEndedRequestsReturnToThePool) {
    Driver d(oneVoice("", bytes({1, 200, 0x80, 0}), 255, 64));
    ASSERT_NE(d.start(0, 255, 64, 1), nullptr);
    ASSERT_NE(d.start(0, 255, 64, 2), nullptr);
    uint8_t m0 = 0, m1 = 0;
    Shock_Decode(&d.player.ShockRequestBox, &m0, &m1);
    EXPECT_EQ(m1, 255); // 200 + 200, capped
    // Both one-frame keys end within this single decode, which also unlinks the requests and sets
    // their status back to 0, the mark of a free pool entry.
    EXPECT_EQ(d.player.ShockRequestBox.First_request, nullptr);
    for (const SHOCK_REQUEST& r : ShockRequest) EXPECT_EQ(r.Decode.status, 0);
}

TEST(ShockDriver, PoolOfSixteenAndCancelByIdAndBadVoice) {
    Driver d(oneVoice(bytes({0x7F, 0x80}), "", 255, 64));
    for (int i = 0; i < kShockRequestMax; i++) ASSERT_NE(d.start(0, 255, 64, uint32_t(i + 1)), nullptr);
    EXPECT_EQ(d.start(0, 255, 64, 99), nullptr);
    // Request 99 was refused because the pool was full, so there is nothing to cancel and the
    // result is 0. Cancelling 5 returns 1 and frees the entry that request 17 then takes.
    EXPECT_EQ(ShockRequestBox_RequestCancel(&d.player.ShockRequestBox, 99), 0);
    EXPECT_EQ(ShockRequestBox_RequestCancel(&d.player.ShockRequestBox, 5), 1);
    EXPECT_EQ(ShockRequestBox_GetRequest(&d.player.ShockRequestBox, 5), nullptr);
    EXPECT_NE(d.start(0, 255, 64, 17), nullptr);
    EXPECT_EQ(d.start(1), nullptr);    // voice beyond the set
    SHOCK_VOICE_ATTR a{1, 0, 255, 64}; // empty voice-set slot
    EXPECT_EQ(Shock_Request(&d.player.ShockRequestBox, 0, &a, 1, 0), nullptr);
    EXPECT_EQ(Shock_SetShockVoiceSet(2, &d.set), -1);
    ShockRequestBox_Clear(&d.player.ShockRequestBox);
    EXPECT_EQ(d.player.ShockRequestBox.First_request, nullptr);
}

// The request is accepted even though there is nothing to play. The first decode finds both
// patterns absent and ends it.
TEST(ShockDriver, VoiceWithNeitherShotNorWaveEndsAtItsFirstFrame) {
    Driver d(oneVoice("", "", 255, 64));
    ASSERT_NE(d.start(0), nullptr);
    EXPECT_EQ(d.play().size(), 1u);
}

TEST(ShockDriver, MotorModelDrivesARiseHardAndDecaysToRest) {
    CONTROLER c;
    Init_Controler(&c);
    std::vector<int> suppose;
    for (int f = 0; f < 2; f++) {
        // From rest, the modelled motor speed reaches 63 after one frame and 105 after two,
        // slightly past the requested 100.
        Shock_SetMotor(0, 100, &c, -1, 0);
        suppose.push_back(c.ShockEmulator.suppose);
    }
    EXPECT_EQ(suppose, (std::vector<int>{63, 105}));
    // Starts again from rest so that the sent bytes belong to the first frame of a rise: byte 0
    // carries the on/off motor, and byte 1 gets full drive of 255 although only 100 was asked for.
    Init_Controler(&c);
    Shock_SetMotor(1, 100, &c, -1, 0);
    EXPECT_EQ(c.send_buf[0], 1);
    EXPECT_EQ(c.send_buf[1], 255);
    for (int f = 0; f < 60; f++) Shock_SetMotor(0, 0, &c, -1, 0);
    EXPECT_EQ(c.ShockEmulator.suppose, 0);
    EXPECT_EQ(c.send_buf[1], 0);
}

struct HostileCase {
    const char* what;
    std::string shot, wave;
};

class ShockHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(ShockHostile, PatternEndsWithoutReadingOutsideItsFile) {
    Driver d(oneVoice(GetParam().shot, GetParam().wave, 255, 64));
    ASSERT_NE(d.start(0), nullptr);
    // A pattern caught in a loop would run to the limit of 200 frames. Two frames leave room for
    // one key and the frame that finds the end, and the empty box confirms that the request really
    // finished.
    EXPECT_LE(d.play(200).size(), 2u);
    EXPECT_EQ(d.player.ShockRequestBox.First_request, nullptr);
}

// Several cases loop without using up any frame time. In {0x82, 255, 0x83, -2} the jump lands on
// the counter command again, so the counter is reloaded and no key is ever reached. The decoder
// must end such a pattern within one call, since the frame limit in play() cannot interrupt it.
INSTANTIATE_TEST_SUITE_P(Files, ShockHostile,
                         ::testing::Values(HostileCase{"shotZeroJump", bytes({0x81, 0}), ""},
                                           HostileCase{"shotBackJump", bytes({0x80 | 2, 5, 0x81, -2}), ""},
                                           HostileCase{"shotJumpOut", bytes({0x81, 0x7F}), ""},
                                           HostileCase{"shotJumpBefore", bytes({0x81, -100}), ""},
                                           HostileCase{"shotLoopNoKey", bytes({0x82, 255, 0x83, -2}), ""},
                                           HostileCase{"shotNoEnd", bytes({0x41}), ""},
                                           HostileCase{"shotExtensionLoop", bytes({0xBF, -2}), ""},
                                           HostileCase{"shotCommandAtEnd", bytes({0x81}), ""},
                                           HostileCase{"waveZeroJump", "", bytes({0xC0, 0})},
                                           HostileCase{"waveLoopNoKey", "", bytes({0xC1, 255, 0xC2, -2})},
                                           HostileCase{"waveZeroKeysForEver", "", bytes({0, 10, 0xC0, -2})},
                                           HostileCase{"waveHalfUnit", "", bytes({4})},
                                           HostileCase{"waveNoEnd", "", bytes({1, 50})}),
                         [](const auto& i) { return std::string(i.param.what); });

TEST(ShockDriver, VoiceSetTablesOutsideTheFileAreRejected) {
    std::string good = svdWrite(svdSampleCommon());
    struct Bad {
        const char* what;
        std::string data;
    };
    // Each variant spoils one thing: a header cut to 10 bytes, a voice count of 65535 in bytes 8
    // and 9, a shot table offset moved far out, or a file cut at 40 bytes.
    std::string shortHeader = good.substr(0, 10);
    std::string manyVoices = good;
    manyVoices[8] = char(0xFF);
    manyVoices[9] = char(0xFF);
    std::string farShots = good;
    farShots[2] = char(0xF0);
    std::string truncated = good.substr(0, 40);
    for (const Bad& b : {Bad{"short header", shortHeader}, Bad{"voice count", manyVoices},
                         Bad{"shot table", farShots}, Bad{"truncated", truncated}}) {
        // Left uninitialised, so a voiceN of 0 shows that the failing call itself leaves behind an
        // empty set.
        SHOCK_VOICE_SET set;
        EXPECT_EQ(Init_ShockVoiceSet(&set, b.data.data(), uint32_t(b.data.size())), -1) << b.what;
        EXPECT_EQ(set.voiceN, 0) << b.what;
    }
    // A pattern entry pointing past the end of the file gives a voice without that pattern.
    std::string farPattern = good;
    // Only one pattern's offset becomes 65535 and the tables themselves still fit, so loading
    // succeeds. The fault shows up per voice: the request is granted with a null Shot.
    farPattern[16] = char(0xFF);
    farPattern[17] = char(0xFF);
    Init_Shock();
    SHOCK_VOICE_SET set;
    ASSERT_EQ(Init_ShockVoiceSet(&set, farPattern.data(), uint32_t(farPattern.size())), 0);
    Shock_SetShockVoiceSet(0, &set);
    PLAYER pl;
    Init_Player(&pl.ShockRequestBox);
    SHOCK_VOICE_ATTR a{0, 0, 255, 64};
    SHOCK_REQUEST* r = Shock_Request(&pl.ShockRequestBox, 0, &a, 1, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Decode.Shot, nullptr);
}

} // namespace
