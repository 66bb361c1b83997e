// The movie player in a booted program (Select + Start reaches the closing movie): a field at
// which the rasteriser is still busy moves nothing, and the movie goes on after it; the later
// edition gives the sound heap back for the movie and takes it again after it.
#include "tests/stage/stage_fixture.hpp"

#include "platform/rz.hpp"
#include "qr_config.hpp"
#include "src/mpeg/mpeg.hpp"
#include "src/sound/sound.hpp"

#include <gtest/gtest.h>

#include <filesystem>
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

TEST(MovieBoot, ABusyRasteriserAtAFieldMovesNothing) {
    namespace fs = std::filesystem;
    fs::create_directories(QR_TEST_TMP);
    std::string script = std::string(QR_TEST_TMP) + "/movie_boot_" + std::to_string(getpid()) + ".txt";
    std::ofstream(script) << "0 128 128 128 128 100\n0x0900 128 128 128 128\n";
    stagetest::inputScript = script;
    g_w = Watch{};
    std::string log = stagetest::bootGame(700, [](int frame) {
        if (frame == 1) krnAddFieldHook(onField, nullptr);
    });
    stagetest::inputScript.clear();
    fs::remove(script);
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

} // namespace
