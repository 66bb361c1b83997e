// The executable's first stage lit from its row, then (on the title stage) from its setting
// member; after the fade-in and the boot logo the picture is the row's background under the
// brightness veil.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/isys/stage_table.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The veil: white at alpha b (0 to 15) over the background, as the rasteriser blends.
bool underVeil(const std::array<int, 3>& c, const float bg[3]) {
    for (int b = 0; b <= 15; b++) {
        bool all = true;
        for (int i = 0; i < 3; i++) {
            const int d = int(bg[i]);
            const int want = (((255 - d) * b) >> 7) + d;
            all = all && std::abs(c[size_t(i)] - want) <= 2;
        }
        if (all) return true;
    }
    return false;
}

TEST(StageLightE2E, FirstStageIsLitFromItsRowThenItsSettingFile) {
    const std::string dir = std::string(QR_TEST_TMP) + "/stage_light_e2e_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "200", "--dump-frames", dir});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string table = "ステージ情報にエクセルのデータを使用します.\n";
    const std::string file = "ステージ情報に.ssbファイルを使用します.\n";
    const size_t t = r.out.find(table);
    ASSERT_NE(t, std::string::npos) << r.out;
    // Each edition's first stage (the title, the later edition's warning) has a setting member in
    // its pack, read after the row.
    // The later edition's warning passes into its title at once: the frame shows the title.
    const int stage = STAGE_E3_TITLE;
    const size_t f = r.out.find(file);
    ASSERT_NE(f, std::string::npos) << r.out;
    EXPECT_LT(t, f);
    EXPECT_EQ(r.out.find("correctsize"), std::string::npos);
    EXPECT_NE(r.out.find("Flat Lights already exist.\n", f), std::string::npos);
    // A frame after the fade-in and the boot logo's board: the row's background, everywhere the
    // probes look (around the title's room in the middle of the picture).
    Picture p;
    ASSERT_TRUE(readPng(frameName(dir, 200), p));
    const float* bg = stageData[size_t(stage)].bgcolor;
    for (auto [x, y] : {std::pair{60, 224}, std::pair{20, 40}, std::pair{490, 400}}) {
        const std::array<int, 3> c = p.at(x, y);
        EXPECT_TRUE(underVeil(c, bg)) << x << "," << y << ": " << c[0] << "," << c[1] << "," << c[2];
    }
    std::filesystem::remove_all(dir);
}

} // namespace
