// The movie player in a booted program (Select + Start reaches the closing movie): a field at
// which the rasteriser is still busy moves nothing, and the movie goes on after it; the later
// edition gives the sound heap back for the movie and takes it again after it; a disc read error
// ends the movie; a stream that holds nothing for a while lets the sound run dry and the movie
// goes on when it delivers again.
#include "tests/stage/stage_fixture.hpp"

#include "platform/cdvd.hpp"
#include "platform/rz.hpp"
#include "qr_config.hpp"
#include "src/mpeg/mpeg.hpp"
#include "src/sound/sound.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <unistd.h>

namespace {

struct Watch {
    int phase = 0, busyFields = 0;
    MovieDisplayState atBusy{}, afterBusy{};
    int maxShown = 0;
    bool heapDuringMovie = false;
};
Watch g_w;

void onField(void*) {
    MovieDisplayState s = movieDisplayState();
    if (!s.started) return;
    Watch& w = g_w;
    if (soundWoxHeapAddrs) w.heapDuringMovie = true;
    if (w.phase == 0 && s.shown >= 6) {
        rzTestSetBusy(4);
        w.atBusy = s;
        w.phase = 1;
    } else if (w.phase == 1 && ++w.busyFields == 4) {
        w.afterBusy = s;
        w.phase = 2;
    }
    if (s.shown > w.maxShown) w.maxShown = s.shown;
}

// Boots with Select + Start held (the closing movie) and `onField` on every field.
std::string bootToMovie(void (*onField)(void*)) {
    namespace fs = std::filesystem;
    fs::create_directories(QR_TEST_TMP);
    std::string script = std::string(QR_TEST_TMP) + "/movie_boot_" + std::to_string(getpid()) + ".txt";
    std::ofstream(script) << "0 128 128 128 128 100\n0x0900 128 128 128 128\n";
    stagetest::inputScript = script;
    static void (*hook)(void*);
    hook = onField;
    std::string log = stagetest::bootGame(700, [](int frame) {
        if (frame == 1) krnAddFieldHook(hook, nullptr);
    });
    stagetest::inputScript.clear();
    fs::remove(script);
    return log;
}

TEST(MovieBoot, ABusyRasteriserAtAFieldMovesNothing) {
    g_w = Watch{};
    std::string log = bootToMovie(onField);
    ASSERT_NE(log.find("movie 320 x 240\n"), std::string::npos) << log;
    ASSERT_EQ(g_w.phase, 2);
    // Four busy fields: counted, but no picture shown and no field marked as lacking one.
    EXPECT_EQ(g_w.afterBusy.vblankCount, g_w.atBusy.vblankCount + 4);
    EXPECT_EQ(g_w.afterBusy.shown, g_w.atBusy.shown);
    EXPECT_EQ(g_w.afterBusy.frd, g_w.atBusy.frd);
    EXPECT_GT(g_w.maxShown, g_w.afterBusy.shown + 40); // and the movie went on
    EXPECT_NE(log.find("movie end\n"), std::string::npos);
    EXPECT_EQ(g_w.heapDuringMovie, !kLater);
    EXPECT_NE(soundWoxHeapAddrs, 0u); // taken again for the return stage
}

struct Stall {
    int phase = 0, fields = 0, shownAtError = 0, maxShown = 0;
    int shownAtRelease = 0, largestStep = 0, lastSent = 0;
    bool dry = false;
    MovieAudioState atError{};
};
Stall g_s;

void onFieldError(void*) {
    const MovieDisplayState d = movieDisplayState();
    if (!d.started) return;
    Stall& s = g_s;
    if (s.phase == 0 && d.shown >= 6) {
        cdvdHostFailReads(1);
        s.shownAtError = d.shown;
        s.phase = 1;
    }
    if (d.shown > s.maxShown) s.maxShown = d.shown;
}

TEST(MovieBoot, AReadErrorEndsTheMovie) {
    g_s = Stall{};
    std::string log = bootToMovie(onFieldError);
    ASSERT_EQ(g_s.phase, 1) << log;
    const size_t err = log.find("cd read error");
    ASSERT_NE(err, std::string::npos) << log;
    EXPECT_NE(log.find("movie end\n", err), std::string::npos);
    // The read ring held little more than a second of the movie: it did not play on to its end.
    EXPECT_LT(g_s.maxShown, g_s.shownAtError + 60);
    const MovieAudioState a = movieAudioState();
    EXPECT_EQ(a.state, 0); // the audio was reset
    EXPECT_EQ(a.totalBytesSent, 0);
}

void onFieldStall(void*) {
    const MovieDisplayState d = movieDisplayState();
    const MovieAudioState a = movieAudioState();
    if (!d.started) return;
    Stall& s = g_s;
    if (s.phase == 0 && d.shown >= 6) {
        cdvdHostSetStreamHeld(0);
        s.phase = 1;
    } else if (s.phase == 1) {
        // Held until the driver has played past all that was sent, and a second longer.
        if (a.played >= a.totalBytesSent) s.dry = true;
        if ((s.dry && ++s.fields == 60) || d.vblankCount > 1500) {
            cdvdHostSetStreamHeld(-1);
            s.shownAtRelease = d.shown;
            s.lastSent = a.totalBytesSent;
            s.phase = 2;
        }
    } else if (s.phase == 2 && a.state == 2) {
        // After the dry spell the player refills at most one ring a field.
        s.largestStep = std::max(s.largestStep, a.totalBytesSent - s.lastSent);
        s.lastSent = a.totalBytesSent;
    }
    if (d.shown > s.maxShown) s.maxShown = d.shown;
}

TEST(MovieBoot, AStreamThatHoldsNothingLetsTheSoundRunDryAndTheMovieGoesOn) {
    g_s = Stall{};
    std::string log = bootToMovie(onFieldStall);
    cdvdHostSetStreamHeld(-1);
    ASSERT_EQ(g_s.phase, 2) << log;
    EXPECT_TRUE(g_s.dry);
    EXPECT_EQ(log.find("cd read error"), std::string::npos);
    EXPECT_GT(g_s.maxShown, g_s.shownAtRelease + 20) << g_s.shownAtRelease; // the movie went on
    EXPECT_GT(g_s.largestStep, 0);                                          // and its sound with it
    EXPECT_LE(g_s.largestStep, 24576);
    EXPECT_NE(log.find("movie end\n"), std::string::npos);
}

} // namespace
