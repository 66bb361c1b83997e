// Loaders of vibration sets, camera sets, particle packages, stage animations and streams, run
// through a pack load on a test disc: where each member goes, refusals, duplicates, the stream
// limit and the loading count.
#include "support/stdout_capture.hpp"
#include "tests/ios/ios_fixture.hpp"

#include "platform/iop.hpp"
#include "qr_ids.hpp"
#include "src/camera/camera_set.hpp"
#include "tools/gcm_write.hpp"
#include "src/ios/ios_file.hpp"
#include "src/motion/motion_table.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "src/stage/yebmisc.hpp"
#include "src/render/bga.hpp"
#include "tools/bga_write.hpp"
#include "tools/disc_layout.hpp"
#include "tools/kx2_write.hpp"
#include "src/ios/ios_pack.hpp"
#include "src/ios/ios_shock.hpp"
#include "src/ios/ios_status.hpp"
#include "src/object/particle_package.hpp"
#include "src/render/stage_anim.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/snd_adpcm_local.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/loader.hpp"
#include "tools/pef_write.hpp"
#include "tools/svd_write.hpp"

#include <cstring>

using namespace cdvdtest;

namespace {

struct PackMembers : Disc {
    std::string out;

    void SetUp() override {
        Disc::SetUp();
        InitPluralCameraSet();
        loaderResetMembers();
        for (int id = 0; id < kParticleEffectFileRows; id++) SetParticleEffectPackage(id, nullptr, 0);
    }
    // Loads the pack (segment `seg`) and runs `check` while its data is still in memory.
    void load(const std::vector<PackMember>& members, int seg, const std::function<void()>& check) {
        archive.push_back({"P.DF", packWriteDF(members)});
        writeArchive();
        run([&] {
            stdoutCaptureBegin();
            stage_SetLoadStage(STAGE_E3_ST13B); // its layout names the sample animation files
            iosCdvdLoadPackFile(1, GetDataFileName2("P", 1), seg);
            out = stdoutCaptureEnd();
            check();
        });
    }
};

std::string package(int32_t drain, uint32_t particles) {
    PartEffectPackage p = pefSampleBurst();
    p.drainType = drain;
    p.nbPolygons = particles;
    return pefWrite(p);
}

int memberLineCount(const std::string& s, const std::string& what) {
    int n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) n++;
    return n;
}

TEST_F(PackMembers, StagePackMembersReachTheirRegistries) {
    const std::string svd = svdWrite(svdSampleCommon());
    const std::string stream = bytes(size_t(kAdpcmWoxBuffSize) + 5000, 3);
    const std::string bga = bgaWrite(bgaLightning()), cam = sdfCameraWrite(sdfCameraSample());
    const std::vector<PackMember> ms = {
        {"s/a.svd", svd, 0, 0, 0},
        {"s/a.svd", bytes(64, 1), 0, 0, 1}, // a second set: consumed
        {"s/a.gcm", gcmWrite(gcmCamRoomA()), 7, 0, 2},
        {"stage/e3_st13b.bga", bga, 3, 0, 3},
        {"stage/e3_st13b.cam", cam, 4, 0, 4},
        {"s/long.int", stream, 5, 17, 5},
        {"s/long2.int", bytes(100, 6), 5, 17, 6}, // the same stream key: consumed
        {"e/p.pef", package(PARTEFF_DRAINTYPE_RELEASE, 33), 5, 0, 7},
        {"s/b.gcm", bytes(40, 7), 8, 0, 8},              // no camera set: refused
        {"stage/e3_st13b.bga", bytes(1000, 4), 6, 0, 9}, // no scene animation: refused
        {"s/a.bga", bga, 6, 0, 10},                      // no row of the stage names it: refused
    };
    archive.push_back({"e3_1.int", stream}); // the stream's file, which the refill reads on
    load(ms, 1, [&] {
        EXPECT_EQ(systemStatus.LOADED_FILES, int32_t(ms.size()));
        EXPECT_EQ(systemStatus.TOTAL_LOAD_FILES, int32_t(ms.size()));
        // Vibration: the set record, then the file from byte kShockSetHead + 1 of the block.
        ASSERT_NE(ShockVoiceSetStage, nullptr);
        EXPECT_EQ(ShockVoiceSetCommon, nullptr);
        const auto* block = reinterpret_cast<const uint8_t*>(ShockVoiceSetStage);
        EXPECT_EQ(ShockVoiceSetStage->Data, block + kShockSetHead);
        EXPECT_EQ(ShockVoiceSetStage->Size, svd.size());
        EXPECT_EQ(std::memcmp(block + kShockSetHead, svd.data(), svd.size()), 0);
        EXPECT_EQ(memberLineCount(
                      out, "ReadShockData:loaded::[0]s/a.svd  (size:" + std::to_string(svd.size()) + ")\n"),
                  1);
        EXPECT_EQ(memberLineCount(out, "ReadShockData:Already loaded. s/a.svd\n"), 1);
        // Camera sets: converted under their numbers; the one that is no set is refused.
        const CameraSetData* set = GetPluralCameraSet(7);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->header.n_group, 4);
        EXPECT_EQ(set->header.n_pin, 8);
        EXPECT_EQ(GetPluralCameraSet(8), nullptr);
        EXPECT_EQ(memberLineCount(out, "illegal camera data version ["), 1) << out;
        int32_t size = 0;
        // Stage animations and camera paths.
        ASSERT_EQ(stage_DataCount(), 2);
        EXPECT_STREQ(stage_DataName(0, &size), "stage/e3_st13b.bga");
        EXPECT_EQ(size, int32_t(bga.size()));
        ASSERT_NE(stage_DataBga(0), nullptr);
        EXPECT_EQ(stage_DataBga(0)->ObjectNum, 3);
        EXPECT_EQ(stage_DataCamera(0), nullptr);
        EXPECT_STREQ(stage_DataName(1, &size), "stage/e3_st13b.cam");
        ASSERT_NE(stage_DataCamera(1), nullptr);
        EXPECT_EQ(stage_DataCamera(1)->Keys, 4);
        EXPECT_NE(out.find("ReadStageAnimationFile:loaded::[3]stage/e3_st13b.bga (size:" +
                           std::to_string(bga.size()) + ")\n"),
                  std::string::npos);
        EXPECT_EQ(memberLineCount(out, "this is not bga file.\n"), 1) << out;
        EXPECT_EQ(memberLineCount(out, "]stage/e3_st13b.bga (size"), 1) << out;
        EXPECT_EQ(memberLineCount(out, "stage_ApplyData:Data is not registered. \n\ns/a.bga\n"), 1) << out;
        EXPECT_EQ(out.find("]s/a.bga (size"), std::string::npos) << out;
        // The stream keeps one ring of bytes and its disc stream goes on from there; the member
        // after it still arrives whole.
        const SoundData* sd = soundDataAreaSearch(17 * 65536 + 5);
        ASSERT_NE(sd, nullptr);
        ASSERT_NE(sd->adpcm_data, nullptr);
        const AdpcmData* d = sd->adpcm_data;
        EXPECT_EQ(d->raddr, 0u);
        ASSERT_NE(d->cdvdBp, nullptr);
        EXPECT_EQ(d->cdvdBp->read_cnt, kAdpcmWoxBuffSize);
        EXPECT_EQ(std::memcmp(iopMemPtr(d->woxaddr, uint32_t(kAdpcmWoxBuffSize)), stream.data(),
                              size_t(kAdpcmWoxBuffSize)),
                  0);
        EXPECT_NE(
            out.find("ReadAdpcmFile:loaded::[5]s/long.int  (size:" + std::to_string(stream.size()) + ")\n"),
            std::string::npos);
        EXPECT_EQ(memberLineCount(out, "ReadAdpcmFile:Already loaded. s/long2.int\n"), 1);
        ASSERT_NE(GetParticleEffectPackage(5), nullptr);
        EXPECT_EQ(GetParticleEffectPackage(5)->nbPolygons, 33u);
        EXPECT_EQ(GetParticleLoopFlag(5), 0);
        EXPECT_EQ(out.find("pending loader"), std::string::npos) << out;
        EXPECT_EQ(out.find("refused"), std::string::npos) << out;
    });
}

TEST_F(PackMembers, CommonPackRefusesWhatItCannotHoldAndGoesOn) {
    std::string shortPef(8, '\0');
    const uint32_t v10 = 10, loop = PARTEFF_DRAINTYPE_LOOP;
    std::memcpy(shortPef.data(), &v10, 4);
    std::memcpy(shortPef.data() + 4, &loop, 4);
    const std::vector<PackMember> ms = {
        {"c/bad.svd", bytes(6, 1), 0, 0, 0}, // shorter than a set header
        {"c/a.bga", bytes(500, 2), 0, 0, 1}, // stage animations belong to stage packs
        {"c/far.pef", package(0, 9), uint32_t(kParticleEffectFileRows), 0, 2}, // past the package table
        {"c/neg.pef", package(0, 9), uint32_t(-1), 0, 3},
        {"c/old.pef", shortPef, 3, 0, 4},      // an older, shorter package
        {"c/big.pef", bytes(400, 3), 4, 0, 5}, // longer than a package
        {"c/a.svd", svdWrite(svdSampleCommon()), 0, 0, 6},
    };
    load(ms, 0, [&] {
        EXPECT_EQ(systemStatus.LOADED_FILES, int32_t(ms.size()));
        EXPECT_NE(
            out.find(
                "shock: voice set too short (6 bytes)\nReadShockData:refused. c/bad.svd: not a voice set\n"),
            std::string::npos)
            << out;
        EXPECT_NE(out.find("ReadStageAnimationFile:refused. c/a.bga: a stage animation in a common pack\n"),
                  std::string::npos);
        EXPECT_EQ(stage_DataCount(), 0);
        EXPECT_NE(out.find("ReadParticleEffectFile:refused. [" + std::to_string(kParticleEffectFileRows) +
                           "]c/far.pef: no package row\n"),
                  std::string::npos);
        EXPECT_NE(out.find("ReadParticleEffectFile:refused. [-1]c/neg.pef: no package row\n"),
                  std::string::npos);
        // The old package keeps the defaults past its 8 bytes.
        EXPECT_NE(out.find("\033[36mThis is old version(10) file. May be an error occur.\033[m\n"),
                  std::string::npos);
        const PartEffectPackage* old = GetParticleEffectPackage(3);
        EXPECT_EQ(old->version, 10u);
        EXPECT_EQ(old->nbPolygons, kPefDefault.nbPolygons);
        EXPECT_EQ(GetParticleLoopFlag(3), 1);
        EXPECT_EQ(std::memcmp(GetParticleEffectPackage(4), ms[5].data.data(), kPefSize), 0);
        // The good set after the refused one is the common set, in the shock partition.
        ASSERT_NE(ShockVoiceSetCommon, nullptr);
        EXPECT_EQ(ShockVoiceSetStage, nullptr);
        EXPECT_EQ(ShockVoiceSetCommon->voiceN, svdSampleCommon().voices.size());
        EXPECT_EQ(out.find("pending loader"), std::string::npos) << out;
    });
}

TEST_F(PackMembers, StageDropForgetsTheStageMembersOnly) {
    const std::vector<PackMember> ms = {
        {"s/a.svd", svdWrite(svdSampleCommon()), 0, 0, 0},
        {"stage/e3_st13b.bga", bgaWrite(bgaTitle()), 3, 0, 1},
    };
    load(ms, 1, [&] {
        ASSERT_NE(ShockVoiceSetStage, nullptr);
        ASSERT_EQ(stage_DataCount(), 1);
        loaderDropStageMembers();
        EXPECT_EQ(ShockVoiceSetStage, nullptr);
        EXPECT_EQ(stage_DataCount(), 0);
    });
}

// Stream members outside the stream table, or whose file is not on the disc, are consumed with
// a line; the member after them arrives whole and no ring stays taken.
TEST_F(PackMembers, StreamMembersOutsideTheTableAreConsumed) {
    const std::vector<PackMember> ms = {
        {"s/zero.int", bytes(3000, 1), 0, 17, 0},  // row 0 is no stream
        {"s/past.int", bytes(3000, 2), 90, 17, 1}, // past the table
        {"s/neg.int", bytes(3000, 3), uint32_t(-1), 17, 2},
        {"s/csv.int", bytes(3000, 4), 5, 12, 3},    // not the stream table
        {"s/nofile.int", bytes(3000, 5), 6, 17, 4}, // e3_2.int is not on the disc
        {"s/a.gcm", gcmWrite(gcmCamRoomB()), 7, 0, 5},
    };
    load(ms, 1, [&] {
        EXPECT_EQ(systemStatus.LOADED_FILES, int32_t(ms.size()));
        for (const char* line :
             {"ReadAdpcmFile: no stream row 0\nReadAdpcmFile:refused. [0]s/zero.int: not a "
              "stream of the table (id 0, table 17)\n",
              "ReadAdpcmFile:refused. [90]s/past.int: not a stream of the table (id 90, table 17)\n",
              "ReadAdpcmFile:refused. [-1]s/neg.int: not a stream of the table (id -1, table 17)\n",
              "ReadAdpcmFile:refused. [5]s/csv.int: not a stream of the table (id 5, table 12)\n",
              "adpcmDataSet: sound/YEB_ADPCM/e3/e3_2.int is not on the disc\n"
              "ReadAdpcmFile:refused. s/nofile.int: not started\n"})
            EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
        for (const AdpcmData& a : adpcmData) EXPECT_EQ(a.use, 0);
        EXPECT_EQ(adpcmWoxBuffSeg[0] + adpcmWoxBuffSeg[1], 0);
        EXPECT_EQ(adpcmWoxBuff, 0u);
        const CameraSetData* set = GetPluralCameraSet(7);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->header.n_pin, 1);
    });
}

} // namespace

TEST_F(PackMembers, LoadTextureReadsTheDiscFileAndRegistersItsBaseName) {
    const std::string file = kx2Write(kx2Pattern(KX2_RGB32, 16, 16, 1));
    put("TEX/BRICK.KX2", file);
    writeArchive();
    run([&] {
        texLists = 0;
        malloc_SetPartition(1);
        const int no = tex_LoadTexture("tex/brick");
        ASSERT_GE(no, 0);
        EXPECT_STREQ(tex_GetTextureName(no), "brick");
        EXPECT_STREQ(tex_GetTextureData(no)->texture_path, "brick");
        EXPECT_EQ(tex_LoadTexturePart("tex/brick", MEM_PARTITIONID_TOLV), -1); // already registered
    });
}

// The bring-up check names every motion whose effect trigger calls a looping package.
TEST(MotionEffectCheck, LoopingPackageOfATriggerIsNamedOnce) {
    const int motion = kLater ? kTitleStageMotionLater : kTitleStageMotion;
    const int package = motionEffKind[size_t(motionKind[size_t(motion)].effect[0].id)].effectID;
    struct Case {
        int32_t drain;
        int lines;
    } cases[] = {{PARTEFF_DRAINTYPE_LOOP, 1}, {PARTEFF_DRAINTYPE_RELEASE, 0}};
    for (const Case& c : cases) {
        for (int id = 0; id < kParticleEffectFileRows; id++)
            SetParticleEffectPackage(id, ::package(PARTEFF_DRAINTYPE_RELEASE, 1).data(), kPefSize);
        SetParticleEffectPackage(package, ::package(c.drain, 10).data(), kPefSize);
        stdoutCaptureBegin();
        EXPECT_EQ(yebCheckMotionEffects(), c.lines);
        const std::string out = stdoutCaptureEnd();
        const std::string line = std::string("\"\033[33m") + motionKind[size_t(motion)].motionName +
                                 "\033[m\"が呼ぶパーティクル\"\033[33m" + particleEffectFile[package].name +
                                 "\033[m\"は永久発生です\n";
        EXPECT_EQ(memberLineCount(out, line), c.lines) << out;
        EXPECT_EQ(memberLineCount(out, "ループではないものにデータを修正してください"), c.lines) << out;
    }
}
