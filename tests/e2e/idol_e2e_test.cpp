// The actor test room's idol from the program (--route): the girl and the boy placed within 200
// of it, she opens it: the voice queued in box 0 and opened, the cut-scene screen, the flag, the
// play screen; the WAV is silent up to the frame after the request and holds the voice's tone
// from the frame of the open on. The boy then leaves through exit 1 and the room comes up again
// with the idol held at its last frame.
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "src/render/stage_anim_table.hpp"
#include "support/run_program.hpp"
#include "support/wav_measure.hpp"
#include "tools/snd_disc.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kIdolFrames = 300;

using IdolLine = TraceLine;

// The frames of the lines with this text, in order.
std::vector<int> idolFramesOf(const std::vector<IdolLine>& v, const std::string& text) {
    std::vector<int> f;
    for (const IdolLine& l : v)
        if (l.text == text) f.push_back(l.frame);
    return f;
}

struct IdolRun {
    ProgramRun program;
    std::string trace;
    std::vector<int16_t> wav;
};

IdolRun runIdol(const std::string& tag, int frames) {
    const std::string base = std::string(QR_TEST_TMP) + "/idol_e2e_" + tag + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string route = base + ".route", trace = base + ".trace", wav = base + ".wav";
    const std::string stage = std::to_string(STAGE_COLLIS_TEST), flag = std::to_string(GFLAG_TEST_IDOL);
    std::ofstream(route) << "stage " << stage << "\n"
                         << "frames 5\n"
                            "place girl 1700 0 880\n"
                            "place boy 1700 0 1100\n"
                         << "flag " << flag << "\n"
                         << "screen " << LA_GAME_PLAY << "\n"
                         << "frames 5\n"
                            "place boy 0 0 1900\n"
                            "frames 20\n"
                         << "stage " << stage << "\n";
    IdolRun r;
    r.program = runProgram(QR_EXE, {"--headless", "--frames", std::to_string(frames), "--start-stage", stage,
                                    "--route", route, "--script-trace", trace, "--wav", wav});
    r.trace = fileBytes(trace);
    r.wav = wavSamples(fileBytes(wav));
    for (const std::string& f : {route, trace, wav}) std::filesystem::remove(f);
    return r;
}

// The first sample frame at or after `from` where the left channel leaves silence.
size_t onset(const std::vector<int16_t>& lr, size_t from) {
    for (size_t i = from; 2 * i < lr.size(); i++)
        if (std::abs(int(lr[2 * i])) > 1000) return i;
    return lr.size() / 2;
}

TEST(IdolE2e, TheGirlOpensTheIdolWithItsVoiceAndTheRoomComesBackOpened) {
    const IdolRun run = runIdol("full", kIdolFrames);
    ASSERT_EQ(run.program.status, 0) << run.program.out;
    EXPECT_EQ(run.program.out.find("timed out"), std::string::npos) << run.program.out;
    const std::vector<IdolLine> v = traceLines(run.trace);
    const std::string stage = std::to_string(STAGE_COLLIS_TEST), row = std::to_string(LAYOUT_TEST_ROOM_IDOL);
    const std::string anim = "anim " + std::to_string(kAnimIdTestIdol) + " ";
    const std::vector<int> voice = idolFramesOf(v, "voice 21 0"), open = idolFramesOf(v, "open 21 1"),
                           demo = idolFramesOf(v, "screen " + std::to_string(LA_GAME_DEMO)),
                           flag = idolFramesOf(v, "flag " + std::to_string(GFLAG_TEST_IDOL) + " 1"),
                           play = idolFramesOf(v, "screen " + std::to_string(LA_GAME_PLAY)),
                           exits = idolFramesOf(v, "exit 1 " + stage + " 1"),
                           starts = idolFramesOf(v, "start " + row + " actTestRoomIdol"),
                           started = idolFramesOf(v, anim + "1 0"), held = idolFramesOf(v, anim + "0 -1");
    for (const std::vector<int>* once : {&voice, &open, &demo, &flag, &play, &exits, &started})
        ASSERT_EQ(once->size(), 1u) << run.trace;
    // In order: the voice with the cut-scene screen, opened by the stream process in a later
    // frame, the animation after the 30-tick wait, the flag, the play screen, then the exit.
    EXPECT_EQ(demo[0], voice[0]);
    EXPECT_GT(open[0], voice[0]);
    EXPECT_GT(started[0], demo[0]);
    EXPECT_GT(flag[0], started[0]);
    EXPECT_GT(play[0], flag[0]);
    EXPECT_GT(exits[0], play[0]);
    // Entered again: the idol's script starts once more and only holds its last frame.
    ASSERT_EQ(starts.size(), 2u) << run.trace;
    EXPECT_GE(starts[1], exits[0]);
    ASSERT_EQ(held.size(), 1u) << run.trace;
    EXPECT_GE(held[0], starts[1]);

    // The voice: silence up to the frame after the request, its tone from within the frame of
    // the open (one frame of disc reading later). Runs stopped one and two frames after the
    // request give the WAV's length up to those frames.
    const size_t next = runIdol("cut1", voice[0] + 1).wav.size() / 2;
    const size_t second = runIdol("cut2", voice[0] + 2).wav.size() / 2;
    ASSERT_GT(second, next);
    const size_t frame = second - next, s = onset(run.wav, 0);
    EXPECT_GE(s, next);
    EXPECT_LT(s, second + frame);
    const size_t second1 = 48000;
    ASSERT_GT(run.wav.size() / 2, s + frame + second1);
    EXPECT_GT(wavToneDb(run.wav, s + frame, s + frame + second1, kSndDiscIdolHz), -30.0);
    EXPECT_NEAR(wavPeakHz(run.wav, s + frame, s + frame + second1, 300.0, 500.0), kSndDiscIdolHz, 2.0);
}

} // namespace
