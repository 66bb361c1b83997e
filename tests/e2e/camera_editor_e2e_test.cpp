// The camera-set editor from the real program: the debug menu's Camera Editor row in the camera
// test room, group 0 edited on the second controller (centre x raised by 100) and the set saved
// with R3 under the stage's first camera-set name in the host directory; the saved set read
// back against a run that saves it unedited, and the dumped frames showing the highlighted box.
#include "formats/gcm.hpp"
#include "menu_input.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using e2emenu::MenuInput;

struct CamEditorSave {
    ProgramRun program;
    std::string file; // the saved set's path under the host directory, or empty
    std::string bytes;
};

class CameraEditorE2E : public ::testing::Test {
protected:
    void SetUp() override {
        base = std::string(QR_TEST_TMP) + "/camera_editor_" + std::to_string(getpid());
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base);
    }
    void TearDown() override { std::filesystem::remove_all(base); }

    // The menu's Camera Editor row on the first controller; on the second Circle (group edit of
    // group 0), Down (centre x), Right held `held` frames, Triangle (back), R3 (save).
    CamEditorSave camEditorRun(const std::string& name, int held, const std::string& frames) {
        MenuInput one;
        one.rest(30).press("0x0100").press("0x4000", 6).press("0x0020").rest(80);
        one.write(base + "/ed.txt");
        std::ofstream(base + "/ed2.txt")
            << "0 128 128 128 128 70\n0x0020 128 128 128 128\n0 128 128 128 128 2\n"
               "0x4000 128 128 128 128\n0 128 128 128 128 2\n"
            << (held ? "0x2000 128 128 128 128 " + std::to_string(held) + "\n" : "")
            << "0 128 128 128 128 2\n0x0010 128 128 128 128\n0 128 128 128 128 3\n"
               "0x0400 128 128 128 128\n0 128 128 128 128 5\n";
        const std::string host = base + "/" + name;
        std::filesystem::create_directories(host);
        std::vector<std::string> args = {"--headless",
                                         "--frames",
                                         std::to_string(one.frames),
                                         "--start-stage",
                                         std::to_string(STAGE_CAM_ROTATE_TEST),
                                         "--input",
                                         base + "/ed.txt",
                                         "--input2",
                                         base + "/ed2.txt",
                                         "--host-dir",
                                         host};
        if (!frames.empty()) args.insert(args.end(), {"--dump-frames", frames});
        CamEditorSave r;
        r.program = runProgram(QR_EXE, args);
        if (std::filesystem::exists(host + "/yeb2Data"))
            for (const auto& e : std::filesystem::recursive_directory_iterator(host + "/yeb2Data"))
                if (e.is_regular_file()) r.file = e.path().string().substr(host.size() + 1);
        if (!r.file.empty()) r.bytes = fileBytes(host + "/" + r.file);
        return r;
    }
    std::string base;
};

// Pixels with a red tint (the selected box's faces) in a dumped frame.
int camEditorReddish(const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++) {
            const auto c = p.at(x, y);
            n += c[0] > c[1] + 24 && c[0] > c[2] + 24;
        }
    return n;
}

TEST_F(CameraEditorE2E, GroupZeroEditedOnTheSecondControllerIsSavedInTheFileForm) {
    const std::string frames = base + "/frames";
    std::filesystem::create_directories(frames);
    const CamEditorSave edited = camEditorRun("edited", 10, frames);
    const CamEditorSave plain = camEditorRun("plain", 0, "");
    ASSERT_EQ(edited.program.status, 0) << edited.program.out;
    ASSERT_EQ(plain.program.status, 0) << plain.program.out;
    if constexpr (kFinal) {
        // No debug menu in the final variant.
        EXPECT_TRUE(edited.file.empty());
        return;
    }
    ASSERT_FALSE(edited.file.empty()) << edited.program.out;
    EXPECT_EQ(edited.file.rfind("yeb2Data/camdata/", 0), 0u) << edited.file;
    EXPECT_EQ(edited.file, plain.file);
    const std::string& out = edited.program.out;
    const std::string name = edited.file.substr(std::strlen("yeb2Data/"));
    EXPECT_NE(out.find("==== Save camera data start ========================\n\tfilename[" + name +
                       "]\n\t    size[" + std::to_string(edited.bytes.size()) +
                       "]\n==== Save camera data end"),
              std::string::npos)
        << out;

    // The file form: header, groups, pins renumbered group by group.
    ASSERT_GE(edited.bytes.size(), sizeof(CameraDataFileHeader));
    CameraDataFileHeader h;
    std::memcpy(&h, edited.bytes.data(), sizeof h);
    EXPECT_EQ(h.id, kGcmId);
    EXPECT_EQ(h.ver, kGcmVersion);
    ASSERT_GT(h.n_group, 0);
    ASSERT_EQ(edited.bytes.size(),
              sizeof h + size_t(h.n_group) * sizeof(CameraGroupFile) + size_t(h.n_pin) * sizeof(CameraPin));
    int32_t next = 0;
    for (int i = 0; i < h.n_group; i++) {
        CameraGroupFile g;
        std::memcpy(&g, edited.bytes.data() + sizeof h + sizeof g * size_t(i), sizeof g);
        EXPECT_EQ(g.pin_start, next) << i;
        EXPECT_GE(g.pin_end, g.pin_start) << i;
        next = g.pin_end;
    }
    EXPECT_EQ(next, h.n_pin);

    // Against the run that opened group 0's edit without Right: only its stored centre x differs.
    ASSERT_EQ(edited.bytes.size(), plain.bytes.size());
    CameraGroupFile a, b;
    std::memcpy(&a, edited.bytes.data() + sizeof h, sizeof a);
    std::memcpy(&b, plain.bytes.data() + sizeof h, sizeof b);
    EXPECT_FLOAT_EQ(a.center[0], b.center[0] + 100.0f);
    std::string same = edited.bytes;
    std::memcpy(same.data() + sizeof h + offsetof(CameraGroupFile, center), &b.center[0], sizeof(float));
    EXPECT_EQ(same, plain.bytes);

    // The boxes: the selected group's red-tinted faces once the editor runs, none before.
    Picture before, during;
    ASSERT_TRUE(readPng(frameName(frames, 25), before));
    ASSERT_TRUE(readPng(frameName(frames, 65), during));
    EXPECT_GT(camEditorReddish(during), camEditorReddish(before) + 200);
}

} // namespace
