// Stage animations on the sample disc: the title's and the first play stage's scene animations
// and camera path load without a refusal; a disc whose title animation is cut short prints the
// refusal and the title still comes up.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/run_program.hpp"
#include "tools/archive_write.hpp"
#include "tools/pack_write.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const char* const kProgramDir = kLater ? "YEBDEMO" : "RTA40582";

// The plain bytes of a ".DF" pack (one raw DEFLATE stream).
std::string inflatePack(const std::string& df) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return {};
    std::string out;
    char buf[1 << 16];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(df.data()));
    z.avail_in = uInt(df.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

std::vector<PackMember> packMembers(const std::string& plain) {
    std::vector<PackMember> v;
    PackHeader h;
    std::memcpy(&h, plain.data(), sizeof h);
    // The member headers, then the members' data back to back.
    size_t at = sizeof h + size_t(h.count) * sizeof(IDBUFFER);
    for (uint32_t i = 0; i < h.count; i++) {
        IDBUFFER b;
        std::memcpy(&b, plain.data() + sizeof h + i * sizeof b, sizeof b);
        v.push_back({std::string(b.name, strnlen(b.name, sizeof b.name)), plain.substr(at, b.size), b.label,
                     b.csvid, b.num});
        at += b.size;
    }
    return v;
}

// A copy of the sample disc whose title pack holds its scene animation cut to `keep` bytes.
fs::path discWithShortTitleAnimation(size_t keep) {
    fs::path d = fs::path(QR_TEST_TMP) / "stage_anim" / ("short." + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    fs::copy(QR_DISC, d, fs::copy_options::recursive);
    const fs::path archive = d / kProgramDir / "DFDATAS" / "DATA.DF";
    const std::string bytes = fileBytes(archive.string());
    uint32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    std::vector<ArchiveMember> members;
    for (uint32_t i = 0; i < count; i++) {
        ArchiveEntry r;
        std::memcpy(&r, bytes.data() + kArchiveHeaderBytes + i * sizeof r, sizeof r);
        ArchiveMember m{std::string(r.name, strnlen(r.name, sizeof r.name)), bytes.substr(r.offset, r.size)};
        if (m.name == "STGONLYSAMPLE_E3_TITLE.DF") {
            std::vector<PackMember> pack = packMembers(inflatePack(m.data));
            for (PackMember& p : pack)
                if (p.name == "stage/e3_title.bga") p.data.resize(keep);
            m.data = packWriteDF(pack);
        }
        members.push_back(m);
    }
    std::ofstream(archive, std::ios::binary) << archiveWrite(members);
    return d;
}

ProgramRun runStage(int stage, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--headless", "--frames", "90", "--start-stage", std::to_string(stage)};
    args.insert(args.end(), more.begin(), more.end());
    return runProgram(QR_EXE, args, true);
}

TEST(StageAnimE2E, SampleAnimationsLoadWithoutRefusal) {
    ProgramRun r = runStage(STAGE_E3_TITLE);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("ReadStageAnimationFile:loaded::[0]stage/e3_title.bga (size:"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("bga_InitData"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("this is not bga file."), std::string::npos) << r.out;

    ProgramRun s = runStage(STAGE_E3_ST13B);
    ASSERT_EQ(s.status, 0) << s.out;
    EXPECT_NE(s.out.find("ReadStageAnimationFile:loaded::[0]stage/e3_st13b.cam (size:160)\n"),
              std::string::npos)
        << s.out;
    EXPECT_NE(s.out.find("ReadStageAnimationFile:loaded::[1]stage/e3_st13b.bga (size:"), std::string::npos)
        << s.out;
    EXPECT_EQ(s.out.find("refused"), std::string::npos) << s.out;
}

TEST(StageAnimE2E, ShortTitleAnimationIsRefusedAndTheTitleRunsOn) {
    const fs::path disc = discWithShortTitleAnimation(100);
    ProgramRun r = runStage(STAGE_E3_TITLE, {"--disc", disc.string()});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string line = "bga_InitData: stage/e3_title.bga: refused: an object lies past the end\n";
    const size_t at = r.out.find(line);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ReadStageAnimationFile:loaded::[0]stage/e3_title.bga"), std::string::npos) << r.out;
    // The rest of the pack loads after it and the stage comes up.
    EXPECT_NE(r.out.find("E3_TITLE\n", at), std::string::npos) << r.out;
}

} // namespace
