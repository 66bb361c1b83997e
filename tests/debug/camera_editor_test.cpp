// The camera-set editor: its two edit buffers (deleting, adding past the limits, pin counts, the
// reset that keeps the working slot, the axis arrows' masks), the menus as threads woken within
// the tool's frame (wraps, the edit rows, the pin's cross, the sticks), the file-form save, the
// text export and the empty groups and pins that draw and edit nothing.
#include "render/prim_fixture.hpp"

#include "qr_ids.hpp"
#include "src/camera/camera.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_tools.hpp"
#include "src/debug/debug_tools_camedit.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/stage_table.hpp"
#include "src/ios/ios_message.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_thread_local.hpp"
#include "src/math/drive.hpp"
#include "src/render/dl.hpp"
#include "src/render/line.hpp"
#include "support/line_view.hpp"
#include "support/stdout_capture.hpp"
#include "tests/support/scratch_dirs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Single bits, so a frame can or them together. The same values serve as a new press and as a held
// button.
constexpr uint32_t kCamEdR2 = 0x0002, kCamEdTriangle = 0x0010, kCamEdCircle = 0x0020, kCamEdSquare = 0x0080,
                   kCamEdL3 = 0x0200, kCamEdR3 = 0x0400, kCamEdUp = 0x1000, kCamEdRight = 0x2000,
                   kCamEdDown = 0x4000;

// The range starts as 0 .. pins, because the value-initialised pin_start stays 0. That is right
// only for a set's first group, so camEdFill, the editor fixture and the range-sum test set their
// own ranges. The width of 300 and the group number 7 reappear in the edit-row and export
// expectations.
CameraGroup camEdGroup(const char* name, float x, int pins) {
    CameraGroup g{};
    std::snprintf(g.debugname, sizeof g.debugname, "%s", name);
    g.center[0] = x, g.center[1] = 200.0f, g.center[2] = -500.0f;
    g.width[0] = g.width[1] = g.width[2] = 300.0f;
    g.pin_end = pins;
    g.grpgrp = 7;
    return g;
}

// The number k identifies the pin later: it is the x of both points, and its parity is the on/off
// state. Pin 3 therefore has camera x 3 and is on, while pin 4 is off.
CameraPin camEdPin(float k) {
    CameraPin p{};
    p.camera[0] = k, p.camera[1] = -300.0f, p.camera[2] = 1000.0f;
    p.target[0] = k, p.target[1] = -100.0f, p.target[2] = 0.0f;
    p.onoff = int32_t(k) % 2;
    p.view = 45.0f;
    return p;
}

// Both buffers filled with groups of these pin counts (pins numbered 0, 1, ... over the set).
void camEdFill(const std::vector<int>& pins) {
    std::vector<CameraGroup> g;
    std::vector<CameraPin> p;
    for (size_t i = 0; i < pins.size(); i++) {
        g.push_back(camEdGroup(("g" + std::to_string(i)).c_str(), 100.0f * float(i), pins[i]));
        // Read before this group's pins are pushed, so the start is the number of pins so far and
        // the end is exclusive. Counts of 1, 2 and 3 give the ranges 0..1, 1..3 and 3..6.
        g.back().pin_start = int(p.size());
        g.back().pin_end = int(p.size()) + pins[i];
        for (int k = 0; k < pins[i]; k++) p.push_back(camEdPin(float(p.size())));
    }
    // The vectors die when this function returns, while the tests go on reading groups and pins
    // through the edit buffers, so nothing may point back into them.
    ConvertCameraSetBuffer(int(g.size()), g.data(), p.data());
}

TEST(CameraEditBuffer, DeletingGroupZeroOfThreeMovesTheOthersWithTheirSlots) {
    camEdFill({1, 2, 3});
    // The slot addresses are noted before the deletion. Afterwards the groups must have moved down
    // one index while each still points at its old pin slot, which shows that the pins themselves
    // were not copied along.
    CameraPin* slot1 = CameraEdit_BOX(1)->pin;
    CameraPin* slot2 = CameraEdit_BOX(2)->pin;
    CameraEdit_del_box(0);
    ASSERT_EQ(CameraEdit_BOX_NUMBER(), 2);
    EXPECT_EQ(current_camera_set_first->n_group, 2);
    EXPECT_STREQ(CameraEdit_BOX(0)->debugname, "g1");
    EXPECT_EQ(CameraEdit_BOX(0)->pin, slot1);
    EXPECT_EQ(CameraEdit_BOX(1)->pin, slot2);
    EXPECT_EQ(CameraEdit_PIN_NUMBER(1), 3);
    EXPECT_EQ(current_camera_set_second->use_pin_buffer[0], 0);
    // The freed slot is the next add's.
    const CameraGroup g = camEdGroup("new", 0, 0);
    EXPECT_EQ(CameraEdit_add_box(&g), 2);
    // Slot 0 was released with the deleted group, so the added group gets the very start of the
    // working pin array although its own index is 2.
    EXPECT_EQ(CameraEdit_BOX(2)->pin, current_camera_set_second->pin);
    EXPECT_EQ(CameraEdit_BOX(5), nullptr) << "indices are checked";
    EXPECT_EQ(CameraEdit_PIN(0, 2), nullptr);
}

TEST(CameraEditBuffer, AddingPastTheLimitsFailsInBothBuffersAndDeletingFromEmptySaysSo) {
    // Every group place is taken, with no pins in use, so the next add can fail on the group limit
    // alone. Both counts must stay at the limit after the refused add.
    camEdFill(std::vector<int>(kCameraEditGroups, 0));
    const CameraGroup g = camEdGroup("over", 0, 0);
    stdoutCaptureBegin();
    EXPECT_EQ(CameraEdit_add_box(&g), -1);
    std::string out = stdoutCaptureEnd();
    EXPECT_EQ(current_camera_set_first->n_group, kCameraEditGroups);
    EXPECT_EQ(current_camera_set_second->n_group, kCameraEditGroups);
    EXPECT_NE(out.find("これ以上追加できません"), std::string::npos);

    // Group 0 is full and group 1 is empty, which shows that the pin limit is counted per group:
    // the same pin is refused with -1 in the first and gets index 0 in the second.
    camEdFill({kCameraEditPins, 0});
    const CameraPin p = camEdPin(1);
    stdoutCaptureBegin();
    EXPECT_EQ(CameraEdit_add_pin(0, &p), -1);
    EXPECT_EQ(CameraEdit_add_pin(1, &p), 0);
    CameraEdit_del_pin(1, 0);
    // The first deletion takes the pin just added. This one finds a count of 0, and must print the
    // message and leave the count at 0 instead of going to -1.
    CameraEdit_del_pin(1, 0);
    out = stdoutCaptureEnd();
    EXPECT_EQ(CameraEdit_PIN_NUMBER(0), kCameraEditPins);
    EXPECT_EQ(CameraEdit_PIN_NUMBER(1), 0);
    EXPECT_NE(out.find("これ以上削除できません"), std::string::npos);
    camEdFill({});
    stdoutCaptureBegin();
    CameraEdit_del_box(0);
    EXPECT_NE(stdoutCaptureEnd().find("これ以上削除できません"), std::string::npos);
}

TEST(CameraEditBuffer, PinNumberAllSumsTheRanges) {
    CameraGroup g[3] = {camEdGroup("a", 0, 2), camEdGroup("b", 0, 5), camEdGroup("c", 0, 0)};
    // The second group needs its start moved as well, since the helper leaves it at 0. The sum is
    // then (2 - 0) + (7 - 2) + (0 - 0) = 7.
    g[1].pin_start = 2, g[1].pin_end = 7;
    EXPECT_EQ(CameraEdit_PIN_NUMBER_ALL(g, 3), 7);
    EXPECT_EQ(CameraEdit_PIN_NUMBER_ALL(g, 0), 0);
    EXPECT_EQ(CameraEdit_PIN_NUMBER_ALL(g, -1), 0);
}

TEST(CameraEditBuffer, ResetRestoresTheReferenceButKeepsTheWorkingSlot) {
    camEdFill({2, 1});
    CameraGroup* w = CameraEdit_BOX(1);
    CameraPin* slot = w->pin;
    // The changes go to the working copy alone. The values expected back come from the fill: group
    // 1 was made with center x 100 and width 300, and its first pin is number 2 of the set, hence
    // camera x 2.
    w->center[0] = 999.0f, w->width[2] = 1.0f;
    CameraEdit_PIN(1, 0)->camera[0] = -5.0f;
    CameraEdit_reset_box(1);
    EXPECT_EQ(CameraEdit_BOX(1)->pin, slot);
    // The two buffers must not share pins. If a reset copied the group's pin pointer along with
    // its other fields, later edits of the working pins would change the reference too.
    EXPECT_NE(slot, current_camera_set_first->group[1].pin);
    EXPECT_FLOAT_EQ(CameraEdit_BOX(1)->center[0], 100.0f);
    EXPECT_FLOAT_EQ(CameraEdit_BOX(1)->width[2], 300.0f);
    EXPECT_FLOAT_EQ(CameraEdit_PIN(1, 0)->camera[0], 2.0f);
    // And the other way: the working group into the reference.
    w->center[1] = 42.0f;
    CameraEdit_reflect_box(1);
    EXPECT_FLOAT_EQ(current_camera_set_first->group[1].center[1], 42.0f);
    // The same rule in the other direction: reflecting must leave the reference group pointing at
    // its own pins and not at the working slot.
    EXPECT_NE(current_camera_set_first->group[1].pin, slot);
}

// The editor's tool frames on the renderer, from a thread below the menus' priority.
class CameraEditor : public PrimTest {
protected:
    void editor(const std::vector<int>& pins, std::function<void()> f) {
        static std::function<void()> body;
        static std::vector<int> groups;
        // Kept in statics because the lambda handed to scene captures nothing. A stored body may
        // hold references to locals of a finished test, which is harmless as long as it is
        // replaced here before the scene runs it.
        body = std::move(f);
        groups = pins;
        scene([] {
            iosMsgInit();
            // The table and the count are cleared before iosThreadInit, so threads left over from
            // an earlier scene are not seen in this one.
            std::memset(thread_table, 0, sizeof thread_table);
            n_thread = 0;
            iosThreadInit();
            ChangeThreadPriority(TH_SELF, 27);
            lineViewMatrices();
            debugRegisterDrawHooks();
            InitMatrixDrive();
            // The lines are only recorded: no glyphs of an earlier run's font.
            const DebugFontHooks fontHooks = debugFontHooks;
            const int32_t fontFlag = debug_font_flag;
            debugFontHooks = {};
            // Cleared before InitCameraEditor, which releases the current menu's thread. After the
            // thread table was wiped, an old pointer would no longer name a live thread.
            curmenu = nullptr;
            InitCameraEditor();
            InitCameraSetManager(); // a working copy of an earlier run's partitions is forgotten
            setGroups.clear();
            setPins.clear();
            for (size_t i = 0; i < groups.size(); i++) {
                setGroups.push_back(camEdGroup(("g" + std::to_string(i)).c_str(), 100.0f * float(i), 0));
                setGroups.back().pin_start = int(setPins.size());
                for (int k = 0; k < groups[i]; k++) setPins.push_back(camEdPin(float(setPins.size())));
                setGroups.back().pin_end = int(setPins.size());
            }
            set.header = {kGcmId, kGcmVersion, int(groups.size()), int(setPins.size())};
            // The pointers are taken after the last push_back, since a growing vector may move its
            // elements.
            set.group = setGroups.data();
            set.pin = setPins.data();
            TopCameraSetDataOfCurrentStage = &set;
            body();
            // Run again after the body so that a menu thread still current at its end is released
            // while this scene's thread table is valid.
            InitCameraEditor();
            InitCameraSetManager();
            InitCamera(); // the view and mode the menus set are the next test's no more
            debugFontHooks = fontHooks;
            debug_font_flag = fontFlag;
            TopCameraSetDataOfCurrentStage = nullptr;
            pad[1] = PadData{};
        });
    }
    // One tool frame with these new presses, held buttons and sticks (r3h, r3v, l3h, l3v).
    static int frame(uint32_t press, uint32_t held = 0,
                     std::array<uint8_t, 4> sticks = {128, 128, 128, 128}) {
        pad[1] = PadData{};
        pad[1].press = press;
        // A new press also counts as held, as on a real pad, so rows that react to held buttons
        // see the first frame too.
        pad[1].button = held | press;
        pad[1].r3h = sticks[0], pad[1].r3v = sticks[1], pad[1].l3h = sticks[2], pad[1].l3v = sticks[3];
        // Set to zero before the tool runs, so printed() returns the lines of this frame and none
        // from the frame before.
        debugFontLines = 0;
        dl_Clear(); // each tool frame into fresh lists
        // Noted right after the lists are cleared. If the packet pointer still equals it after the
        // tool ran, the frame has drawn nothing.
        clearedAt = PacketBuffer.ptr;
        const int r = debug_CameraEditor(0);
        pad[1] = PadData{};
        return r;
    }
    static std::vector<std::string> printed() {
        std::vector<std::string> v;
        // Bounded by the array size as well as the count, so a count beyond the array cannot read
        // past its end.
        for (int i = 0; i < debugFontLines && i < kDebugFontLines; i++) v.push_back(debugFontLine[i].text);
        return v;
    }
    static inline const uint8_t* clearedAt = nullptr;
    static inline CameraSetData set{};
    static inline std::vector<CameraGroup> setGroups;
    static inline std::vector<CameraPin> setPins;
};

TEST_F(CameraEditor, AxisArrowsDrawOnlyForMasksOneTwoFourAndFive) {
    scene([] {
        lineViewMatrices();
        InitMatrixDrive();
        const int32_t col[4] = {255, 255, 255, 128};
        for (const int mask : {1, 2, 4, 5, 0, 3, 6, 7}) {
            const auto lines = recordedLines([&] { DispAxisArrow(mask, col); });
            // One arrow is 7 lines and mask 5 draws two of them, 14 in all. Masks are not treated
            // as free combinations of bits: 3, 6 and 7 draw nothing, just like 0.
            const size_t want = mask == 5 ? 14u : mask == 1 || mask == 2 || mask == 4 ? 7u : 0u;
            EXPECT_EQ(lines.size(), want) << "mask " << mask;
        }
    });
}

TEST_F(CameraEditor, TheMenusWrapWithinTheToolsFrameAndLeaveOnTriangle) {
    editor({2, 0, 3}, [] {
        EXPECT_EQ(frame(0), 0);
        EXPECT_EQ(cameraEditView().group, 0);
        EXPECT_EQ(frame(kCamEdUp), 0);
        EXPECT_EQ(cameraEditView().group, 2) << "up from the first group selects the last";
        auto lines = printed();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2], ">> g2");
        EXPECT_EQ(lines[0], "   g0");
        frame(kCamEdDown);
        EXPECT_EQ(cameraEditView().group, 0);
        // Pin select on group 2 (the set's pins 2 .. 4 as 0 .. 2): down from the last selects the first.
        frame(kCamEdUp);
        frame(kCamEdSquare);
        frame(0);
        EXPECT_EQ(cameraEditView().pin, 0);
        frame(kCamEdDown);
        frame(kCamEdDown);
        EXPECT_EQ(cameraEditView().pin, 2);
        lines = printed();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2], ">>OFF 2");
        EXPECT_EQ(lines[1], "  ON  1");
        frame(kCamEdDown);
        EXPECT_EQ(cameraEditView().pin, 0);
        // Back, then leave: the leave request is seen in the same tool frame.
        frame(kCamEdTriangle);
        frame(0);
        const int partitionFree = iosMallocFreeBytes(ios_partition_vantel);
        EXPECT_EQ(frame(kCamEdTriangle), -1);
        EXPECT_NE(curmenu, nullptr) << "the group-select thread stays current";
        InitCameraEditor();
        EXPECT_EQ(curmenu, nullptr);
        EXPECT_GT(iosMallocFreeBytes(ios_partition_vantel), partitionFree) << "its block and stack freed";
    });
}

TEST_F(CameraEditor, GroupEditRowsWrapAndWriteWholeNumbersBack) {
    editor({1}, [] {
        frame(0);
        CameraEdit_BOX(0)->center[0] = 12.7f;
        frame(kCamEdCircle);
        frame(0);
        EXPECT_EQ(cameraEditView().row, 0);
        EXPECT_FLOAT_EQ(CameraEdit_BOX(0)->center[0], 12.0f) << "toward zero once the menu ran";
        frame(kCamEdUp);
        // Seven rows, 0 to 6, so up from row 0 wraps to 6.
        EXPECT_EQ(cameraEditView().row, 6) << "from group to width-z";
        frame(kCamEdDown);
        EXPECT_EQ(cameraEditView().row, 0);
        // The group row acts once a press; center-x every frame held.
        frame(kCamEdRight);
        frame(0, kCamEdRight);
        EXPECT_EQ(CameraEdit_BOX(0)->grpgrp, 8);
        frame(kCamEdDown);
        // Three held frames add 10 each to the truncated 12, giving 42. On the group row above,
        // the held frame after the press added nothing, so 7 became 8 and stayed there.
        for (int i = 0; i < 3; i++) frame(0, kCamEdRight);
        EXPECT_FLOAT_EQ(CameraEdit_BOX(0)->center[0], 42.0f);
        const auto lines = printed();
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[1], ">>center-x = 42\n");
        EXPECT_EQ(lines[0], "     group = 8\n");
        EXPECT_FLOAT_EQ(current_camera_set_first->group[0].center[0], 0.0f) << "the reference is untouched";
    });
}

TEST_F(CameraEditor, ThePinsCrossIsRedOrItsFalloffInBlue) {
    struct Case {
        float falloff;
        int32_t colour[3];
        float half;
    };
    static const Case kCases[] = {{0.0f, {255, 0, 0}, 100.0f}, {250.0f, {0, 0, 255}, 250.0f}};
    editor({1}, [] {
        debug_bar_flag = 1;
        frame(0);
        frame(kCamEdSquare);
        for (const Case& c : kCases) {
            CameraEdit_PIN(0, 0)->falloff = c.falloff;
            const auto lines = recordedLines([] { frame(0); });
            int cross = 0;
            for (const LineRecord& l : lines) {
                // The frame also records lines that do not belong to the cross, and the colour is
                // what tells them apart.
                if (l.colA[0] != c.colour[0] || l.colA[1] != c.colour[1] || l.colA[2] != c.colour[2])
                    continue;
                float len = 0.0f;
                for (int k = 0; k < 3; k++) len += (l.a[k] - l.b[k]) * (l.a[k] - l.b[k]);
                // A line runs from one tip through the centre to the other, so its length is twice
                // the half: 200 without a falloff, 500 for a falloff of 250.
                EXPECT_NEAR(std::sqrt(len), 2.0f * c.half, 1e-3f);
                cross++;
            }
            EXPECT_EQ(cross, 3) << c.falloff;
        }
        debug_bar_flag = 0;
    });
}

TEST(CameraEditStick, DeadZoneSpeedAndVerticalMode) {
    struct Case {
        int v, h, vertical;
        float len, y;
    };
    // The dead zone ends between 49 and 50. Beyond it the length is the given speed of 20 whatever
    // the deflection, the same for 50 and for -60. In vertical mode the sideways value is ignored.
    const Case cases[] = {
        {49, 49, 0, 0, 0}, {50, 0, 0, 20, 0},  {0, -60, 0, 20, 0},
        {0, 60, 1, 0, 0},  {50, 0, 1, 20, 20}, {-50, 0, 1, 20, -20},
    };
    for (const Case& c : cases) {
        float out[3];
        StickToTrans(c.v, c.h, c.vertical, 4096, out, 20.0f);
        EXPECT_NEAR(std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]), c.len, 1e-3f)
            << c.v << "," << c.h;
        EXPECT_FLOAT_EQ(out[1], c.y);
    }
}

TEST_F(CameraEditor, PinEditSticksMoveTheStoredPoints) {
    editor({1}, [] {
        frame(0);
        frame(kCamEdSquare);
        frame(0);
        frame(kCamEdCircle);
        frame(0);
        CameraPin* p = CameraEdit_PIN(0, 0);
        ASSERT_NE(p, nullptr);
        const float y = p->camera[1], x = p->camera[0], z = p->camera[2];
        // The stick rests at 128, so 178 is 50 away, the smallest deflection that counts, and 78
        // is the same distance the other way. The 177 used further down is 49 away and must move
        // nothing.
        frame(0, kCamEdR2, {128, 178, 128, 128});
        EXPECT_FLOAT_EQ(p->camera[1], y - 20.0f) << "vertical mode: stored y by -20";
        frame(0, kCamEdR2, {128, 78, 128, 128});
        EXPECT_FLOAT_EQ(p->camera[1], y);
        frame(0, kCamEdR2, {250, 128, 128, 128});
        EXPECT_FLOAT_EQ(p->camera[0], x) << "sideways in vertical mode moves nothing";
        frame(0, 0, {177, 177, 128, 128});
        EXPECT_FLOAT_EQ(p->camera[0], x);
        EXPECT_FLOAT_EQ(p->camera[2], z);
        frame(0, 0, {128, 178, 128, 128});
        const float dx = p->camera[0] - x, dz = p->camera[2] - z;
        // Just the length of the horizontal step is checked, so the test does not depend on which
        // way the view faces.
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 20.0f, 1e-3f);
        const float target = p->target[1];
        frame(0, kCamEdR2, {128, 128, 128, 178});
        EXPECT_FLOAT_EQ(p->target[1], target - 20.0f) << "the left stick moves the target";
    });
}

TEST_F(CameraEditor, NoGroupsDrawAndEditNothingAndR3SavesSixteenBytes) {
    ScratchDirs camEdEmptyDirs;
    camEdEmptyDirs.make("camedit_empty");
    // Static so that the body can use it without a capture.
    static std::string camEdEmptyHost;
    camEdEmptyHost = camEdEmptyDirs.root + "/host";
    editor({}, [] {
        hostOptions().hostDir = camEdEmptyHost;
        const int stage = GetCameraSetStage();
        SetCameraSetStage(STAGE_CAM_ROTATE_TEST);
        for (const uint32_t k : {0u, kCamEdUp, kCamEdDown, kCamEdCircle, kCamEdSquare}) {
            EXPECT_EQ(frame(k), 0);
            EXPECT_TRUE(printed().empty());
            EXPECT_EQ(cameraEditView().group, 0);
            EXPECT_EQ(PacketBuffer.ptr, clearedAt) << "nothing drawn";
        }
        frame(kCamEdUp);
        EXPECT_EQ(cameraEditView().group, 0) << "no wrap to -1";
        stdoutCaptureBegin();
        frame(kCamEdR3);
        stdoutCaptureEnd();
        // The save takes its file name from the selected stage's camera set, so the test looks the
        // path up in the same tables.
        const int set = stageData[size_t(STAGE_CAM_ROTATE_TEST)].camera_set[0];
        std::ifstream f(camEdEmptyHost + "/yeb2Data/" + cameraSetList[size_t(set)].filepath,
                        std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(f)), {});
        // The header alone: four 32-bit values holding the id, the version, the group count and
        // the pin count.
        ASSERT_EQ(bytes.size(), 16u);
        int32_t h[4];
        std::memcpy(h, bytes.data(), 16);
        EXPECT_EQ(h[0], kGcmId);
        EXPECT_EQ(h[1], kGcmVersion);
        EXPECT_EQ(h[2], 0);
        EXPECT_EQ(h[3], 0);
        SetCameraSetStage(stage);
    });
    camEdEmptyDirs.remove();
}

TEST_F(CameraEditor, AGroupWithoutPinsListsAndOpensNothing) {
    editor({0}, [] {
        frame(0);
        frame(kCamEdSquare);
        frame(0);
        frame(kCamEdDown);
        EXPECT_TRUE(printed().empty()) << "a group without pins lists none";
        frame(kCamEdCircle);
        frame(0);
        EXPECT_TRUE(printed().empty()) << "and opens no pin edit";
        // The result 0 means that triangle went back from pin select to group select. Leaving the
        // tool itself would return -1.
        EXPECT_EQ(frame(kCamEdTriangle), 0);
        frame(0);
        frame(0);
        EXPECT_EQ(printed().size(), 1u) << "back in group select";
    });
}

TEST_F(CameraEditor, SavesTheFileFormOverALargerFileAndExportsTheText) {
    ScratchDirs camEdDirs;
    camEdDirs.make("camedit");
    static std::string camEdHost;
    camEdHost = camEdDirs.root + "/host";
    editor({2, 1}, [&] {
        hostOptions().hostDir = camEdHost;
        frame(0);
        stdoutCaptureBegin();
        saveEditedDataBinary("big.gcm", current_camera_set_second->group, 2);
        const std::string out = stdoutCaptureEnd();
        EXPECT_NE(
            out.find("==== Save camera data start ========================\n\tfilename[big.gcm]\n\t    size["
                     "444]\n==== Save camera data end =========================="),
            std::string::npos)
            << out;
        std::ifstream f(camEdDirs.root + "/host/yeb2Data/big.gcm", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), {});
        // A 16-byte header, two group records of 76 bytes and three pin records of 92 make 444,
        // the size printed on the console.
        ASSERT_EQ(bytes.size(), 16u + 2 * 76 + 3 * 92);
        int32_t h[4];
        std::memcpy(h, bytes.data(), 16);
        EXPECT_EQ(h[0], 0x1234);
        EXPECT_EQ(h[1], 3);
        EXPECT_EQ(h[2], 2);
        EXPECT_EQ(h[3], 3);
        CameraGroupFile g1;
        // Skips the header and the first record. In the file the ranges are packed, so group 1's
        // single pin is 2..3, right behind group 0's 0..2, wherever its slot lies in the working
        // buffer.
        std::memcpy(&g1, bytes.data() + 16 + 76, sizeof g1);
        EXPECT_EQ(g1.pin_start, 2);
        EXPECT_EQ(g1.pin_end, 3);
        // An empty buffer over it: 16 bytes, no old tail.
        stdoutCaptureBegin();
        saveEditedDataBinary("big.gcm", current_camera_set_second->group, 0);
        stdoutCaptureEnd();
        std::ifstream e(camEdDirs.root + "/host/yeb2Data/big.gcm", std::ios::binary);
        const std::string empty((std::istreambuf_iterator<char>(e)), {});
        ASSERT_EQ(empty.size(), 16u);
        std::memcpy(h, empty.data(), 16);
        EXPECT_EQ(h[2], 0);
        EXPECT_EQ(h[3], 0);

        // The export on L3: the group records first, then the pin blocks in the same order.
        stdoutCaptureBegin();
        frame(kCamEdL3);
        stdoutCaptureEnd();
        std::ifstream t(camEdDirs.root + "/host/a.txt");
        const std::string text((std::istreambuf_iterator<char>(t)), {});
        // A group row holds the group number, center and width; a pin row holds a mark, the view
        // angle, the camera point and the target point. The mark follows the on/off state: pins 0
        // and 2 share one, pin 1 has the other.
        EXPECT_EQ(text, "group[g0]\n7\t\t0\t200\t-500\t\t\t300\t300\t300\n"
                        "group[g1]\n7\t\t100\t200\t-500\t\t\t300\t300\t300\n"
                        "group[g0]'s pin\n"
                        "\xa1\xdf\t45\t\t0\t-300\t1000\t\t\t0\t-100\t0\n"
                        "\xa1\xfb\t45\t\t1\t-300\t1000\t\t\t1\t-100\t0\n"
                        "group[g1]'s pin\n"
                        "\xa1\xdf\t45\t\t2\t-300\t1000\t\t\t2\t-100\t0\n");
        // Without a host: the console lines, nothing written, the program runs on.
        hostOptions().hostDir.clear();
        stdoutCaptureBegin();
        frame(kCamEdL3);
        frame(kCamEdR3);
        const std::string failed = stdoutCaptureEnd();
        EXPECT_NE(failed.find("error---cannot open save camera data"), std::string::npos);
        EXPECT_NE(failed.find("Save Camera Data: host file open error.\n"), std::string::npos);
    });
    camEdDirs.remove();
}

} // namespace
