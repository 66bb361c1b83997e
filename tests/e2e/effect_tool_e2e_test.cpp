// The particle-package editor from the real program: the debug menu's Effect Tool row in the
// particle room, package 0's VELOCITY raised with Right held 40 frames on the parameter page,
// back to the list and saved with the second controller's Triangle to its file in the host
// directory; the saved record against a run that saves it unedited.
#include "formats/pef.hpp"
#include "menu_input.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using e2emenu::MenuInput;

class EffectToolE2E : public ::testing::Test {
protected:
    void SetUp() override {
        base = std::string(QR_TEST_TMP) + "/effect_tool_" + std::to_string(getpid());
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base);
    }
    void TearDown() override { std::filesystem::remove_all(base); }

    // First controller: the menu's row 8, then Down x 6 (VELOCITY) and Right held `held` frames;
    // second: Circle (parameter page), Cross (back), Triangle (save).
    ProgramRun effToolRun(const std::string& name, int held) {
        MenuInput one;
        one.rest(30).press("0x0100").press("0x4000", 8).press("0x0020").rest(20).press("0x4000", 6);
        one.lines.push_back((held ? "0x2000" : "0") + std::string(" 128 128 128 128 40"));
        one.frames += 40;
        one.rest(40);
        one.write(base + "/pe.txt");
        std::ofstream(base + "/pe2.txt")
            << "0 128 128 128 128 70\n0x0020 128 128 128 128\n0 128 128 128 128 70\n"
               "0x0040 128 128 128 128\n0 128 128 128 128 3\n0x0010 128 128 128 128\n"
               "0 128 128 128 128 5\n";
        std::filesystem::create_directories(base + "/" + name);
        return runProgram(QR_EXE, {"--headless", "--frames", std::to_string(one.frames), "--start-stage",
                                   std::to_string(STAGE_CUBIC), "--input", base + "/pe.txt", "--input2",
                                   base + "/pe2.txt", "--host-dir", base + "/" + name});
    }
    std::string base;
};

TEST_F(EffectToolE2E, VelocityRaisedOnTheParameterPageIsSavedAsTheRecord) {
    const ProgramRun edited = effToolRun("edited", 1), plain = effToolRun("plain", 0);
    ASSERT_EQ(edited.status, 0) << edited.out;
    ASSERT_EQ(plain.status, 0) << plain.out;
    const std::string file = "/object/effect/effect00.pef";
    if constexpr (kFinal) {
        // No debug menu in the final variant.
        EXPECT_FALSE(std::filesystem::exists(base + "/edited" + file));
        return;
    }
    const std::string& out = edited.out;
    EXPECT_NE(out.find("initialize\n"), std::string::npos) << out;
    EXPECT_NE(out.find("==== Save effect ============================================\n"
                       "Save effect file [\033[36mobject/effect/effect00.pef\033[m](COMMON:160bytes) \n"
                       "160 bytes wrote\n"
                       "=============================================================\n"),
              std::string::npos)
        << out;
    const std::string a = fileBytes(base + "/edited" + file), b = fileBytes(base + "/plain" + file);
    ASSERT_EQ(a.size(), size_t(kPefSize));
    ASSERT_EQ(b.size(), size_t(kPefSize));
    PartEffectPackage pa, pb;
    std::memcpy(&pa, a.data(), sizeof pa);
    std::memcpy(&pb, b.data(), sizeof pb);
    EXPECT_EQ(pa.version, kPefVersion);
    // 0.01 on the first frame, then from the key's repeat (its 11th frame held at 30 frames a
    // second; the later edition's 25 a second repeat from the 9th) 0.01 a frame to the 30th and
    // 0.02 to the 40th: 0.41 (0.43).
    const int repeatFrom = kLater ? 9 : 11;
    float raised = 0.0f;
    for (int f = 1; f <= 40; f++)
        if (f == 1 || f >= repeatFrom) raised += f <= 30 ? 0.01f : 0.02f;
    EXPECT_NEAR(pa.vel - pb.vel, raised, 1e-4f);
    pa.vel = pb.vel;
    EXPECT_EQ(std::memcmp(&pa, &pb, sizeof pa), 0) << "only VELOCITY changed";
}

} // namespace
