// The executable's frames on the sample disc: one dump per swap, the first reductions black,
// then the first stage's background colour under the brightness veil over the whole picture; the same
// checksums, dumps and log whatever the number of rasteriser workers.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/isys/stage_table.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(RenderE2e, HeadlessFramesShowBlackThenTheVeiledBackground) {
    const std::string dir = std::string(QR_TEST_TMP) + "/render_e2e_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "120", "--dump-frames", dir});
    ASSERT_EQ(r.status, 0) << r.out;
    // One picture at the video start-up, then one per frame swap.
    EXPECT_TRUE(std::filesystem::exists(frameName(dir, 120)));
    EXPECT_FALSE(std::filesystem::exists(frameName(dir, 122)));
    const std::array<int, 3> black{0, 0, 0};
    for (int n : {0, 1, 2, 60, 120}) {
        Picture p;
        ASSERT_TRUE(readPng(frameName(dir, n), p)) << n;
        ASSERT_EQ(p.w, 512);
        ASSERT_TRUE(p.h == 448 || p.h == 512) << p.h;
        // The first reduction (tint 0) is black. Later pictures are the background (black until
        // the first stage sets its colour, faded in from black) under the brightness veil: white
        // at alpha b, 0 <= b <= 15.
        // (Left of the title's room, which fills the middle of the picture.)
        std::array<int, 3> c = p.at(60, 224);
        if (n < 2) {
            EXPECT_EQ(c, black) << n;
        }
        // Probes stay inside the reduction's scissor. No brighter than the stage's background
        // under the strongest veil (the stage's blur may move it by a level).
        // (The later edition's warning passes into its title at once.)
        const float* bg = stageData[size_t(STAGE_E3_TITLE)].bgcolor;
        for (int i = 0; i < 3; i++) {
            const int d = int(bg[i]);
            EXPECT_LE(c[size_t(i)], (((255 - d) * 15) >> 7) + d + 1)
                << "frame " << n << ": " << c[0] << "," << c[1] << "," << c[2];
        }
        for (auto [x, y] : {std::pair{20, 40}, std::pair{490, 400}, std::pair{256, 100}})
            EXPECT_EQ(p.at(x, y), c) << "frame " << n << " at " << x << "," << y;
    }
}

TEST(RenderE2e, RasteriserWorkersLeaveFramesAndLogUnchanged) {
    const std::string base = std::string(QR_TEST_TMP) + "/render_workers_" + std::to_string(getpid());
    std::string crc0, log0, frames0;
    for (int workers : {0, 1, 2, 4, 7}) {
        const std::string dir = base + "_" + std::to_string(workers), crc = dir + ".crc";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ProgramRun r =
            runProgram(QR_EXE, {"--headless", "--frames", "150", "--raster-workers", std::to_string(workers),
                                "--frame-crc", crc, "--dump-frames", dir});
        ASSERT_EQ(r.status, 0) << r.out;
        std::string frames;
        for (int n : {1, 30, 75, 150}) frames += fileBytes(frameName(dir, n));
        std::string sums = fileBytes(crc);
        std::filesystem::remove_all(dir);
        std::filesystem::remove(crc);
        ASSERT_FALSE(sums.empty());
        if (workers == 0) {
            crc0 = sums, log0 = r.out, frames0 = frames;
            continue;
        }
        EXPECT_EQ(sums, crc0) << workers << " workers";
        EXPECT_EQ(frames, frames0) << workers << " workers";
        EXPECT_EQ(r.out, log0) << workers << " workers";
    }
}

// The test rooms that draw the most (collision, characters, cloth, the first play stage): the
// same checksums at every worker count, the default's included (no option).
TEST(RenderE2e, RasteriserWorkersLeaveRoomChecksumsUnchanged) {
    const std::string base = std::string(QR_TEST_TMP) + "/render_rooms_" + std::to_string(getpid());
    for (int room : {STAGE_COLLIS_TEST, STAGE_CHARA_TEST, STAGE_CLOTHTEST, STAGE_E3_ST13B}) {
        std::string sums0;
        for (const char* workers : {"0", "1", "2", "4", "7", "default"}) {
            const std::string crc = base + ".crc";
            std::vector<std::string> args = {"--headless",         "--frames",    "60", "--start-stage",
                                             std::to_string(room), "--frame-crc", crc};
            if (std::string(workers) != "default") args.insert(args.end(), {"--raster-workers", workers});
            ProgramRun r = std::string(workers) == "default" ? runProgramAsGiven(QR_EXE, args)
                                                             : runProgram(QR_EXE, args);
            ASSERT_EQ(r.status, 0) << room << " " << workers << "\n" << r.out;
            const std::string sums = fileBytes(crc);
            std::filesystem::remove(crc);
            ASSERT_FALSE(sums.empty()) << room;
            if (sums0.empty())
                sums0 = sums;
            else
                EXPECT_EQ(sums, sums0) << "room " << room << ", " << workers << " workers";
        }
    }
}

TEST(RenderE2e, NoDrawKeepsTheLogAndTheTraces) {
    const std::string base = std::string(QR_TEST_TMP) + "/render_nodraw_" + std::to_string(getpid());
    const std::string room = std::to_string(STAGE_COLLIS_TEST);
    // Drawn (a checksum file asks for the pictures) and not drawn, on the game's thread and on two
    // workers: the same log and the same actor trace.
    ProgramRun drawn =
        runProgram(QR_EXE, {"--headless", "--frames", "120", "--start-stage", room, "--frame-crc",
                            base + ".crc", "--actor-trace", base + "_drawn.txt"});
    ASSERT_EQ(drawn.status, 0) << drawn.out;
    const std::string trace = fileBytes(base + "_drawn.txt");
    ASSERT_FALSE(trace.empty());
    for (const char* workers : {"0", "2"}) {
        ProgramRun bare =
            runProgram(QR_EXE, {"--headless", "--no-draw", "--raster-workers", workers, "--frames", "120",
                                "--start-stage", room, "--actor-trace", base + "_bare.txt"});
        ASSERT_EQ(bare.status, 0) << bare.out;
        EXPECT_EQ(bare.out, drawn.out) << workers;
        EXPECT_EQ(fileBytes(base + "_bare.txt"), trace) << workers;
    }
    // Only a headless run without picture outputs takes it.
    const std::string line = "--no-draw needs --headless and no --frame-crc, --dump-frames or --host-dir";
    const std::vector<std::vector<std::string>> refused = {
        {"--no-draw", "--frames", "1"},
        {"--headless", "--no-draw", "--frames", "1", "--frame-crc", base + ".crc"},
        {"--headless", "--no-draw", "--frames", "1", "--dump-frames", std::string(QR_TEST_TMP)},
        {"--headless", "--no-draw", "--frames", "1", "--host-dir", std::string(QR_TEST_TMP)},
    };
    for (const auto& args : refused) {
        ProgramRun r = runProgram(QR_EXE, args, true);
        EXPECT_EQ(r.status, 2) << args[2];
        EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    }
    for (const char* f : {".crc", "_drawn.txt", "_bare.txt"}) std::filesystem::remove(base + f);
}

} // namespace
