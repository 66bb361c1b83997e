// The way editor's modes on the way pools: a group left before its first point, a ring closed,
// the last point's deletion, the select list after a deletion, the export's numbering and columns,
// and the file steps that retry while the file does not open.
#include "src/debug/debug_tools_waytool.hpp"

#include "platform/host.hpp"
#include "src/enemy/way.hpp"
#include "support/stdout_capture.hpp"
#include "tests/support/scratch_dirs.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The tests drive the editor's modes one frame at a time: wayToolEnter starts the mode of a menu
// row, and frame gives it one frame's presses. A return of 0 means the mode goes on, while -1 or 1
// means it is finished. Effects are read from the shared pools way_group and way_point and from
// current_select_gid. The cursor must be set before the frame that confirms. These values are
// passed as row numbers, so their order has to match the rows wayToolEnter expects.
enum Row { kCreate, kSelect, kDelete, kInsert, kNige, kPlay, kQuickSave, kQuickLoad, kSaveText };

class WayTool : public ::testing::Test {
protected:
    // The pools, pads, cursor and mode are globals, so each test starts by emptying them and
    // putting the cursor at the origin.
    void SetUp() override {
        InitWayPointSystem();
        wayToolReset();
        way_pad = IOSPad{};
        pad[0] = PadData{};
        setCursor(0, 0);
    }
    void TearDown() override {
        wayToolReset();
        way_pad = IOSPad{};
        pad[0] = PadData{};
        load_save_flag = 0;
    }
    static void setCursor(float x, float z) { d3_cur_pos[0] = x, d3_cur_pos[1] = 0, d3_cur_pos[2] = z; }
    // One frame of the mode with these newly pressed bits.
    static int frame(uint32_t trigger) {
        // The press is taken back after the frame, so it cannot reach a wayToolEnter that follows.
        way_pad.trigger = trigger;
        const int r = wayToolModeFrame();
        way_pad.trigger = 0;
        return r;
    }
    // Fills the pools directly, without the create mode, and returns the new group's id. Points
    // are x and z pairs at height 0, linked in the order given; ring also joins the last to the
    // first.
    static int group(const std::vector<std::array<float, 2>>& pts, bool ring = false) {
        const int g = CreateWayGroup();
        way_group[g].active = 1;
        for (const auto& p : pts) {
            const float pos[4] = {p[0], 0, p[1], 0};
            AddWayPoint(g, CreateWayPoint(pos));
        }
        if (ring) CloseWayGroup(g);
        return g;
    }
};

TEST_F(WayTool, AGroupLeftBeforeItsFirstPointIsGone) {
    group({{0, 0}, {100, 0}});
    stdoutCaptureBegin();
    wayToolEnter(kCreate);
    EXPECT_EQ(frame(0), 0);
    EXPECT_NE(stdoutCaptureEnd().find("search:"), std::string::npos);
    // The first frame has already made an empty group and made it current; its id is kept because
    // the group is about to vanish.
    const int made = current_select_gid;
    EXPECT_EQ(n_way_group, 2);
    EXPECT_EQ(frame(kWayBack), -1);
    EXPECT_EQ(n_way_group, 1);
    EXPECT_FALSE(way_group[made].exist);
    EXPECT_EQ(wayToolState(), 1);
}

TEST_F(WayTool, PointsAtTheCursorCloseIntoARing) {
    stdoutCaptureBegin();
    wayToolEnter(kCreate);
    // This frame without a press makes the group, so current_select_gid is valid only after it.
    frame(0);
    stdoutCaptureEnd();
    const int g = current_select_gid;
    for (float x : {100.0f, 200.0f, 300.0f}) {
        setCursor(x, 50);
        EXPECT_EQ(frame(kWayConfirm), 0);
    }
    EXPECT_EQ(frame(kWayClose), -1);
    EXPECT_EQ(way_group[g].n_point, 3);
    EXPECT_EQ(way_group[g].close, 1);
    // In a ring the last point links back to the first, so a walk along next has to stop at begin,
    // not at null.
    EXPECT_EQ(way_group[g].end->next, way_group[g].begin);
    EXPECT_FLOAT_EQ(way_group[g].end->pos[0], 300.0f);
    EXPECT_FLOAT_EQ(way_group[g].end->pos[3], 0.0f);
}

TEST_F(WayTool, DeletingTheLastPointDeletesTheGroup) {
    // A second group far from every cursor position below, to show that the deletions leave it
    // alone.
    const int keep = group({{500, 500}});
    const int g = group({{0, 0}, {100, 0}});
    current_select_gid = g;
    wayToolEnter(kDelete);
    // The distances are about 42 to (0, 0) and 76 to (100, 0), so only the first point is within
    // 60.
    setCursor(30, 30); // within 60 of the first point only
    EXPECT_EQ(frame(kWayConfirm), 0);
    EXPECT_EQ(way_group[g].n_point, 1);
    EXPECT_TRUE(way_group[g].exist);
    setCursor(400, 0); // nothing in range
    frame(kWayConfirm);
    EXPECT_EQ(way_group[g].n_point, 1);
    // Ten away from the one point left; deleting it empties the group, which goes with it.
    setCursor(100, 10);
    frame(kWayConfirm);
    EXPECT_FALSE(way_group[g].exist);
    EXPECT_TRUE(way_group[keep].exist);
    EXPECT_EQ(n_way_group, 1);
    EXPECT_EQ(frame(kWayBack), -1);
}

TEST_F(WayTool, AfterADeletionTheSelectedRowMakesItsListedGroupCurrent) {
    // The groups have 1, 2 and 3 points, so the count in a row's name tells which group it lists.
    // Deleting b leaves a gap in the ids, after which row numbers and ids no longer agree.
    const int a = group({{0, 0}}), b = group({{100, 0}, {200, 0}}), c = group({{300, 0}, {400, 0}, {500, 0}});
    DeleteWayGroup(b);
    current_select_gid = a;
    wayToolEnter(kSelect);
    frame(0);
    // Rows 0 and 1 list groups a and c.
    EXPECT_NE(std::string(debugWayGroupSelect[1].name).find("( 3)"), std::string::npos)
        << debugWayGroupSelect[1].name;
    pad[0].repeat = 0x4000; // down one row
    frame(0);
    pad[0].repeat = 0;
    EXPECT_EQ(current_select_gid, c) << "the row's group, not the row number";
    // Preselected by the group, not by its id as a row.
    wayToolEnter(kSelect);
    frame(0);
    pad[0].press = 0x20;
    // Confirming without moving must keep c: the list has to open on the row that shows c, or
    // another group would become current.
    EXPECT_EQ(frame(0), -1);
    pad[0].press = 0;
    EXPECT_EQ(current_select_gid, c);
    // Bridges in the list are marked.
    way_group[a].bridge = 1;
    EXPECT_EQ(wayBuildGroupList(), 2);
    // The number in brackets is the point count, and the trailing b marks the bridge.
    EXPECT_EQ(std::string(debugWayGroupSelect[0].name), " 0 ( 1) b");
}

TEST_F(WayTool, TheExportNumbersTheGroupsAndLeavesOutBoxBridges) {
    const int chain = group({{-100.5f, 20}, {300, -40}});
    const int box = group({{0, 0}, {10, 0}});
    // Bridge and variable together make the box bridge that the export skips. It lies between the
    // other two in creation order, so the ring must come out as number 1, with no gap.
    way_group[box].bridge = way_group[box].variable = 1;
    const int ring = group({{1, 2}, {3, 4}, {5, 6}}, true);
    way_point[way_group[ring].begin->my_id].nige = 1;
    way_point[way_group[ring].begin->my_id].range = 75.9f;
    way_point[way_group[chain].begin->my_id].range = 0;
    way_point[way_group[chain].end->my_id].range = 0;
    // Ranges are zeroed so that only the ring's first point has one to show. The loop ends at
    // begin because the ring is closed.
    for (WayPoint* p = WayPointList_begin(ring)->next; p != way_group[ring].begin; p = p->next) p->range = 0;
    std::string text;
    wayExportText(text, "L");
    // Positions are negated and cut to whole numbers, so -100.5 becomes 100 and 300 becomes -300.
    // The last two columns are the range, 75.9 cut to 75, and nige.
    const std::string want = "equn\t\tL_start\n"
                             "\t0\t0\tL_0_start\tL_0_end\t0\t0\t-1\t-1\n"
                             "\t1\t1\tL_1_start\tL_1_end\t1\t0\t-1\t-1\n"
                             "equn\t\tL_end\n"
                             "equn\tL_0_start\n"
                             "\t\t\t100\t0\t-20\t\t0\t0\n"
                             "\t\t\t-300\t0\t40\t\t0\t0\n"
                             "equn\tL_0_end\n"
                             "equn\tL_1_start\n"
                             "\t\t\t-1\t0\t-2\t\t75\t1\n"
                             "\t\t\t-3\t0\t-4\t\t0\t0\n"
                             "\t\t\t-5\t0\t-6\t\t0\t0\n"
                             "equn\tL_1_end\n";
    EXPECT_EQ(text, want);
}

TEST_F(WayTool, FileStepsRetryUntilTheFileOpensAndClearTheFlag) {
    ScratchDirs dirs;
    dirs.make("waytool");
    hostOptions().hostDir.clear(); // no host directory: nothing opens for writing
    for (Row row : {kQuickSave, kSaveText}) {
        wayToolEnter(row);
        for (int f = 0; f < 3; f++) {
            // Set again before each try, because even a failed try must clear it.
            load_save_flag = 1;
            EXPECT_EQ(frame(0), 0) << row;
            EXPECT_EQ(load_save_flag, 0);
            EXPECT_EQ(wayToolState(), 2) << "tried again next frame";
        }
    }
    wayToolEnter(kQuickLoad);
    // The quick load also stays in its step while it has no file to open.
    EXPECT_EQ(frame(0), 0);
    // From here files can be opened, so the same steps now finish: the text export with -1, the
    // quick save and load with 1.
    hostOptions().hostDir = dirs.root + "/host";
    group({{10, 20}});
    wayToolEnter(kSaveText);
    EXPECT_EQ(frame(0), -1);
    std::string text;
    // The label prefix is the file's name without its extension, so the same call gives the text
    // expected in the file.
    wayExportText(text, "way0000");
    std::ifstream f(dirs.root + "/host/way0000.txt");
    std::stringstream got;
    got << f.rdbuf();
    EXPECT_EQ(got.str(), text);
    // The save has to come first, since it writes what the quick load below reads.
    wayToolEnter(kQuickSave);
    EXPECT_EQ(frame(0), 1);
    wayToolEnter(kQuickLoad);
    stdoutCaptureBegin();
    EXPECT_EQ(frame(0), 1);
    const std::string out = stdoutCaptureEnd();
    std::string want;
    // The load prints 32 numbers on one line: 15 times -1, then 0 to 15, then a last -1.
    for (int i = 0; i < 15; i++) want += "-1 ";
    for (int i = 0; i < 16; i++) want += std::to_string(i) + " ";
    want += "-1 \n";
    EXPECT_EQ(out, want);
    EXPECT_EQ(load_save_flag, 0);
    dirs.remove();
}

} // namespace
