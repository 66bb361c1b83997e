// Camera sets: conversion of every version, refusals, the registry, the working copy and its
// packing, the group test, and the sample disc's numbers against the sheet.
#include "support/stdout_capture.hpp"

#include "qr_ids.hpp"
#include "src/camera/camera_set.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/stage_table.hpp"
#include "tools/gcm_write.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A fixture that gives each test an empty registry, an empty working copy and the camera test room
// as the current stage. Tests build a file in memory with the sample writer, pass it to the reader
// through `read` or to the registry through AddPluralCameraSet, then check the returned set, the
// globals of the working copy and the printed lines. Those globals outlast a test, so both SetUp
// and TearDown reset them.
struct CameraSetTest : ::testing::Test {
    void SetUp() override {
        iosMallocInitSystemPartitions();
        InitPluralCameraSet();
        InitCameraSetManager();
        // CameraSetCameraSet_Default takes no argument; the stage given here decides which row of
        // the stage table it uses.
        SetCameraSetStage(STAGE_CAM_ROTATE_TEST);
    }
    void TearDown() override { InitCameraSetManager(); }
    // Reads the file, printing into `log`.
    CameraSetData* read(const std::string& file, int stage = STAGE_CAM_ROTATE_TEST) {
        stdoutCaptureBegin();
        // The size goes in beside the pointer, so a shortened string stands for a truncated file
        // and NUL bytes inside the data do no harm.
        CameraSetData* s = ReadCameraSet(file.data(), int32_t(file.size()), stage);
        log = stdoutCaptureEnd();
        return s;
    }
    // Holds the output of the latest `read` alone; check it before reading another file.
    std::string log;
};

// Compares bits and not values, so floats must match exactly: 0.0f and -0.0f would differ.
bool bytesEqual(const void* a, const void* b, size_t n) {
    return std::memcmp(a, b, n) == 0;
}

TEST_F(CameraSetTest, EveryVersionConvertsToVersionThreePins) {
    // The 12 expected below in a version 0 pin's speed_camera is this stage's number, so a changed
    // stage table stops the test here.
    ASSERT_EQ(stageData[STAGE_CAM_ROTATE_TEST].camera_speed, 12.0f);
    // Each version keeps its leading bytes and gets the rest from the table of defaults.
    const struct {
        int32_t ver;
        // The count written in the header. Even with 0 there, eight pins are expected, because the
        // reader counts them from the groups' ranges.
        int32_t nPin;
    } cases[] = {{0, -1}, {1, -1}, {2, -1}, {3, -1}, {3, 0}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.ver) + ", header n_pin " + std::to_string(c.nPin));
        GcmSet src = gcmCamRoomA();
        src.ver = c.ver;
        src.nPin = c.nPin;
        // The file is a temporary that is gone after this line, so the set must own its data and
        // not point into the bytes it was read from.
        CameraSetData* set = read(gcmWrite(src));
        ASSERT_NE(set, nullptr) << log;
        EXPECT_NE(log.find("camera data version = [" + std::to_string(c.ver) + "]\n"), std::string::npos);
        EXPECT_NE(log.find("n_group[4], n_pin[8]\n"), std::string::npos) << log;
        EXPECT_EQ(set->header.id, kGcmId);
        EXPECT_EQ(set->header.ver, 3);
        EXPECT_EQ(set->header.n_group, 4);
        EXPECT_EQ(set->header.n_pin, 8);
        for (int i = 0; i < 4; i++) {
            const CameraGroup& g = set->group[i];
            const CameraGroupFile& f = src.groups[size_t(i)];
            // The 32-byte name and the six floats of the box lie alike in file and memory. The
            // fields after them are compared one by one because the last one, a 32-bit word in the
            // file, is a pointer in memory.
            EXPECT_TRUE(bytesEqual(g.debugname, f.debugname, 32 + 24));
            EXPECT_EQ(g.pin_start, f.pin_start);
            EXPECT_EQ(g.pin_end, f.pin_end);
            EXPECT_EQ(g.type, f.type);
            EXPECT_EQ(g.grpgrp, f.grpgrp);
            // Each group points at the start of the shared pin array, not at its own first pin;
            // pin_start and pin_end are indices into that array.
            EXPECT_EQ(g.pin, set->pin);
        }
        const size_t kept = size_t(kGcmPinSize[c.ver]);
        for (int i = 0; i < 8; i++) {
            const CameraPin& p = set->pin[i];
            const CameraPin& s = src.pins[size_t(i)];
            EXPECT_TRUE(bytesEqual(&p, &s, kept)) << "pin " << i;
            // The three checks add up: a version 0 pin goes through all of them, version 1 through
            // the last two, version 2 through the last, and version 3 through none since it is
            // kept whole.
            if (c.ver == 0) {
                EXPECT_EQ(p.speed_camera, 12.0f);
                EXPECT_EQ(p.speed_target, 10.0f);
            }
            if (c.ver <= 1) {
                EXPECT_EQ(p.hand_camera_limit_p, 120.0f);
                EXPECT_EQ(p.hand_camera_limit_v, 80.0f);
                EXPECT_EQ(p.tmp0, 0);
                EXPECT_EQ(p.tmp1, 0);
            }
            if (c.ver <= 2) {
                for (float v : p.global_offset) EXPECT_EQ(v, 0.0f);
            }
        }
    }
}

// Refused files: a line, no set, whatever the bytes say.
TEST_F(CameraSetTest, BadFilesAreRefusedWithALine) {
    const std::string good = gcmWrite(gcmCamRoomA());
    GcmSet negGroups = gcmCamRoomA(), reversed = gcmCamRoomA(), negStart = gcmCamRoomA(),
           pastPins = gcmCamRoomA(), v4 = gcmCamRoomA(), vNeg = gcmCamRoomA();
    std::string negGroupFile = gcmWrite(negGroups);
    const int32_t minus = -1;
    // The group count is the third header word, at byte 8. It is patched in the written bytes
    // because a vector of groups cannot have a negative size.
    std::memcpy(negGroupFile.data() + 8, &minus, 4);
    reversed.groups[2].pin_start = 3, reversed.groups[2].pin_end = 1;
    negStart.groups[0].pin_start = -1;
    // Ranges 0-1, 1-1, 1-3 and 3-9: eight pins counted, one range reaching a ninth.
    pastPins.groups[3].pin_start = 4, pastPins.groups[3].pin_end = 9;
    v4.ver = 4;
    vNeg.ver = -2;
    const struct {
        const char* name;
        std::string file;
        const char* line;
    } cases[] = {
        {"empty", "", "ReadCameraSet:refused. shorter than its header\n"},
        {"half a header", good.substr(0, 10), "ReadCameraSet:refused. shorter than its header\n"},
        {"negative group count", negGroupFile, "ReadCameraSet:refused. negative group count\n"},
        {"groups cut", good.substr(0, 16 + 76 * 3), "ReadCameraSet:refused. groups past the member's end\n"},
        {"pins cut", good.substr(0, good.size() - 1), "ReadCameraSet:refused. pins past the member's end\n"},
        {"reversed range", gcmWrite(reversed), "ReadCameraSet:refused. a pin range reversed or negative\n"},
        {"negative start", gcmWrite(negStart), "ReadCameraSet:refused. a pin range reversed or negative\n"},
        {"range past the pins", gcmWrite(pastPins), "ReadCameraSet:refused. a pin range past the pins\n"},
        {"version 4", gcmWrite(v4), "illegal camera data version [4]\n"},
        {"version -2", gcmWrite(vNeg), "illegal camera data version [-2]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.file), nullptr);
        // A null result alone would not tell which check refused the file; the printed line does.
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
    // A huge range count is refused by the member's size, not allocated.
    GcmSet huge = gcmCamRoomA();
    // At 92 bytes a pin this count needs far more than 32 bits, so a size worked out in int32_t
    // could wrap and pass the check.
    huge.groups[3].pin_end = 0x7fffffff;
    EXPECT_EQ(read(gcmWrite(huge)), nullptr);
    EXPECT_NE(log.find("pins past the member's end"), std::string::npos) << log;
}

TEST_F(CameraSetTest, RegistryKeepsTenSetsAndFindsTheFirstOfANumber) {
    const std::string a = gcmWrite(gcmCamRoomA()), b = gcmWrite(gcmCamRoomB());
    stdoutCaptureBegin();
    EXPECT_EQ(AddPluralCameraSet(CAMSET_CAM_ROTATE_A, a.data(), int32_t(a.size())), 0);
    EXPECT_EQ(AddPluralCameraSet(CAMSET_CAM_ROTATE_A, b.data(), int32_t(b.size())), 0);
    // Twenty bytes hold the header and four bytes of the first group. The refusal must not use up
    // a slot: two sets are in, and the eight added next still have to fit.
    EXPECT_EQ(AddPluralCameraSet(3, a.data(), 20), -1); // refused: not registered
    for (int i = 0; i < 8; i++) EXPECT_EQ(AddPluralCameraSet(i, b.data(), int32_t(b.size())), 0);
    // The eleventh set. It is refused for want of a slot, though its data is good.
    EXPECT_EQ(AddPluralCameraSet(40, b.data(), int32_t(b.size())), -1);
    const CameraSetData* first = GetPluralCameraSet(CAMSET_CAM_ROTATE_A);
    const CameraSetData* missing = GetPluralCameraSet(CAMSET_NULL);
    const CameraSetData* outside = GetPluralCameraSet(500);
    CameraSetCameraSet(CAMSET_CAM_ROTATE_A);
    // Read before the next call, which empties the working copy again.
    const int groups = cameraSetNumGroup;
    CameraSetCameraSet(CAMSET_NULL);
    const std::string out = stdoutCaptureEnd();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->header.n_group, 4);
    EXPECT_EQ(groups, 4);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(outside, nullptr);
    EXPECT_NE(out.find("１ステージに登録できるカメラセットは、最大[10]個です。\n"), std::string::npos) << out;
    EXPECT_EQ(GetPluralCameraSet(40), nullptr);
    // A number within the list is reported by its file path; 500 lies outside the list, so the
    // number itself is printed.
    EXPECT_NE(out.find("[camdata/NULL.gcm]が見つかりません\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[camera set 500]が見つかりません\n"), std::string::npos) << out;
    // A missing set leaves an empty working copy.
    EXPECT_EQ(TopCameraSetDataOfCurrentStage, nullptr);
    EXPECT_EQ(NumOfGroup, 0);
    EXPECT_EQ(cameraSetNumGroup, 0);
    const float origin[3] = {0, 0, 0};
    EXPECT_EQ(GetCameraGroupFromPosition(origin), -1);
}

TEST_F(CameraSetTest, GroupTestTakesFacesAndTheLowerIndex) {
    const std::string a = gcmWrite(gcmCamRoomA());
    stdoutCaptureBegin();
    AddPluralCameraSet(CAMSET_CAM_ROTATE_A, a.data(), int32_t(a.size()));
    // Looks the set up in the registry, so it has to be added first.
    CameraSetCameraSet_Default(); // the room's row names set A first
    stdoutCaptureEnd();
    ASSERT_EQ(NumOfGroup, 4);
    ASSERT_EQ(TopCameraSetDataOfCurrentStage, GetPluralCameraSet(CAMSET_CAM_ROTATE_A));
    // World points (y down); the boxes' faces meet at z = 1000 and z = 0.
    const struct {
        float p[3];
        // -1 for a point in no box. On a shared face the lower index wins: z = 1000 gives 0 and
        // not 2, z = 0 gives 2 and not 3.
        int group;
    } cases[] = {
        {{0, -100, 1500}, 0},   {{1800, -100, -1800}, 1},  {{0, -100, 500}, 2},
        {{0, -100, -1000}, 3},  {{0, -100, 1000}, 0},      {{0, -100, 0}, 2},
        {{1000, 200, 2000}, 0}, {{-1000, -600, -2000}, 3}, {{1000.1f, 0, 1500}, -1},
        {{0, 201, 1500}, -1},   {{0, -100, 2000.5f}, -1},  {{0, -100, -2400}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetCameraGroupFromPosition(c.p), c.group) << c.p[0] << " " << c.p[1] << " " << c.p[2];
    // Zero groups: every query is -1.
    GcmSet none;
    const std::string empty = gcmWrite(none);
    stdoutCaptureBegin();
    AddPluralCameraSet(1, empty.data(), int32_t(empty.size()));
    CameraSetCameraSet(1);
    const std::string out = stdoutCaptureEnd();
    EXPECT_NE(out.find("n_group[0], n_pin[0]\n"), std::string::npos) << out;
    // A registered set without groups is still the current one, unlike a missing set, which leaves
    // this pointer null.
    ASSERT_NE(TopCameraSetDataOfCurrentStage, nullptr);
    for (const auto& c : cases) EXPECT_EQ(GetCameraGroupFromPosition(c.p), -1);
}

// Ranges 4-7 and 0-3 (end exclusive) pack to 0-3 and 3-6 with their pins in group order, in the
// working copy and in the editor's bytes alike.
TEST_F(CameraSetTest, PackingRenumbersRangesInGroupOrder) {
    std::vector<CameraPin> pins(7);
    // The group field serves as a tag here, so the order after packing shows where each pin came
    // from.
    for (int i = 0; i < 7; i++) pins[size_t(i)].group = 100 + i;
    CameraGroup g[2] = {};
    // With 4-7 here and 0-3 below, pin 3 is in neither range. Tag 103 must therefore vanish, and
    // six of the seven pins remain.
    g[0].pin_start = 4, g[0].pin_end = 7, g[0].pin = pins.data(), g[0].type = 5;
    g[1].pin_start = 0, g[1].pin_end = 3, g[1].pin = pins.data(), g[1].grpgrp = 9;
    ASSERT_EQ(ReflectCameraSetBinary(g, 2), 0);
    ASSERT_EQ(cameraSetNumGroup, 2);
    EXPECT_EQ(cameraSetGroup[0].pin_start, 0);
    EXPECT_EQ(cameraSetGroup[0].pin_end, 3);
    EXPECT_EQ(cameraSetGroup[1].pin_start, 3);
    EXPECT_EQ(cameraSetGroup[1].pin_end, 6);
    EXPECT_EQ(cameraSetGroup[0].type, 5);
    EXPECT_EQ(cameraSetGroup[1].grpgrp, 9);
    const int order[6] = {104, 105, 106, 100, 101, 102};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(cameraSetPin[i].group, order[i]);
        EXPECT_EQ(cameraSetGroup[i / 3].pin, cameraSetPin);
    }
    const int size = GetSizeOfCameraSetBinary(g, 2);
    // 152 bytes of groups and 552 of pins, 704 in all; the 16-byte file header is not counted.
    EXPECT_EQ(size, 2 * 76 + 6 * 92);
    // The filler is not zero, so the zero expected in the pin word below shows that the packer
    // wrote it.
    std::vector<uint8_t> out(size_t(size), 0xee);
    MakeCameraSetBinary(g, 2, out.data());
    CameraGroupFile f[2];
    std::memcpy(f, out.data(), sizeof f);
    EXPECT_EQ(f[0].pin_start, 0);
    EXPECT_EQ(f[0].pin_end, 3);
    EXPECT_EQ(f[1].pin_start, 3);
    EXPECT_EQ(f[1].pin_end, 6);
    EXPECT_EQ(f[0].pin, 0u);
    for (int i = 0; i < 6; i++) {
        CameraPin p;
        std::memcpy(&p, out.data() + 2 * 76 + 92 * i, sizeof p);
        EXPECT_EQ(p.group, order[i]);
    }
    // The working copy made again from itself keeps what it held.
    ASSERT_EQ(ReflectCameraSetBinary(cameraSetGroup, cameraSetNumGroup), 0);
    for (int i = 0; i < 6; i++) EXPECT_EQ(cameraSetPin[i].group, order[i]);
    // A reversed range is refused and leaves no copy.
    g[1].pin_end = -1;
    stdoutCaptureBegin();
    // The good copy from before is dropped as well, so pointers into it must not be kept across a
    // call, even one that fails.
    EXPECT_EQ(ReflectCameraSetBinary(g, 2), -1);
    const std::string outLine = stdoutCaptureEnd();
    EXPECT_NE(outLine.find("ReflectCameraSetBinary: a pin range reversed or negative\n"), std::string::npos);
    EXPECT_EQ(cameraSetNumGroup, 0);
    EXPECT_EQ(cameraSetGroup, nullptr);
}

// Writer, reader and packer give the version-3 file back byte for byte, the header's and the
// groups' pin words aside.
TEST_F(CameraSetTest, VersionThreeFileComesBackFromThePacker) {
    for (const GcmSet& src : {gcmCamRoomA(), gcmSampleTitle()}) {
        const std::string file = gcmWrite(src);
        CameraSetData* set = read(file);
        ASSERT_NE(set, nullptr);
        const int size = GetSizeOfCameraSetBinary(set->group, set->header.n_group);
        ASSERT_EQ(size_t(size) + 16, file.size());
        std::string out(size_t(size), '\xee');
        MakeCameraSetBinary(set->group, set->header.n_group, reinterpret_cast<uint8_t*>(out.data()));
        std::string want = file.substr(16);
        // The pin word is the last four of a group's 76 bytes, at offset 72, and the packer writes
        // it as 0. All else can match because these sets' ranges already run in group order
        // without unused pins; others would be renumbered.
        for (size_t i = 0; i < src.groups.size(); i++) std::memset(want.data() + 76 * i + 72, 0, 4);
        EXPECT_EQ(out, want);
    }
}

TEST(CameraSetSheet, SampleNumbersNameTheListsRows) {
    EXPECT_STREQ(cameraSetList[10].filepath, "camdata/NULL.gcm");
    EXPECT_EQ(CAMSET_NULL, 10);
    EXPECT_EQ(kGcmSetTitle, CAMSET_E3_TITLE);
    EXPECT_EQ(kGcmSetCamRoomA, CAMSET_CAM_ROTATE_A);
    EXPECT_EQ(kGcmSetCamRoomB, CAMSET_CAM_ROTATE_B);
    EXPECT_EQ(stageData[STAGE_E3_TITLE].camera_set[0], CAMSET_E3_TITLE);
    EXPECT_EQ(stageData[STAGE_CAM_ROTATE_TEST].camera_set[0], CAMSET_CAM_ROTATE_A);
    // The second slot holds the set's number plus one, while the first holds the plain number.
    EXPECT_EQ(stageData[STAGE_CAM_ROTATE_TEST].camera_set[1], CAMSET_CAM_ROTATE_B + 1);
    EXPECT_STREQ(stageData[STAGE_CAM_ROTATE_TEST].datafilename, "STGNOCD_CAM_ROTATE_TEST");
    for (const CameraSetListRow& r : cameraSetList) {
        EXPECT_EQ(std::strncmp(r.filepath, "camdata/", 8), 0) << r.filepath;
        const size_t n = strnlen(r.filepath, 32);
        // Stops the test if no terminator lies within 32 bytes, since the next line reads the path
        // as a C string from its end.
        ASSERT_LT(n, 32u);
        EXPECT_STREQ(r.filepath + n - 4, ".gcm");
    }
}

} // namespace
