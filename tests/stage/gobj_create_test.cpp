// Object creation from kind rows: processes only for the callbacks a row has, the display link,
// the act-managed thread, the scene list and the camera objects.
#include "isys/isys_fixture.hpp"
#include "src/isys/isys_gobjdl_local.hpp"
#include "qr_config.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/stage/gobj_create.hpp"
#include "src/stage/yebmisc.hpp"

#include <string>

namespace {

// Counts calls of act, so a test can tell a start function that was called from one that was only
// scheduled.
int actRuns;
void cb(GObj*) {}
void act(GObj*) {
    actRuns++;
}

// Lists the priorities in the order of the object's process list, each followed by a space, so one
// comparison covers number, order and priority of the processes.
std::string procPris(GObj* gop) {
    std::string s;
    for (GObjProcess* p = gop->process_head; p; p = p->proc_next) s += std::to_string(p->pri) + " ";
    return s;
}

struct KindCase {
    const char* name;
    bool ai, geo, colli, dl;
    std::string pris;
};

class CreateGObjRows : public ::testing::TestWithParam<KindCase> {};

TEST_P(CreateGObjRows, OnlyTheCallbacksOfTheRowGetProcesses) {
    const KindCase c = GetParam();
    // Zeroed, so a callback that is not assigned below is null, and a null callback must get no
    // process.
    ObjKindData row{};
    row.aiFunc = c.ai ? cb : nullptr;
    row.geoFunc = c.geo ? cb : nullptr;
    row.colliFunc = c.colli ? cb : nullptr;
    row.dlFunc = c.dl ? cb : nullptr;
    int rc = isystest::runMain([&] {
        // Empties the scene list, so that the object created next gets id 0.
        ResetGObjProc();
        GObj* gop = CreateGObj(&row, OBJKIND_SOBJ, 77, 3, 1);
        ASSERT_NE(gop, nullptr);
        EXPECT_EQ(procPris(gop), c.pris);
        // The display callback gets a link and not a process, which is why it never shows in the
        // priorities.
        EXPECT_EQ(gop->dl_linked, c.dl ? GOBJ_DL_OBJECT : GOBJ_DL_NONE);
        EXPECT_EQ(gop->label, 77);
        EXPECT_EQ(gop->kind, OBJKIND_SOBJ);
        EXPECT_EQ(gop->labelType, GOBJLABELTYPE_OBJECT);
        EXPECT_EQ(GetGObjId(gop), 0);
    });
    EXPECT_EQ(rc, 0);
}

// ai runs at 22, geo at 23 and colli at 24. "geoOnly" also has a display callback and still
// expects just "23 ".
INSTANTIATE_TEST_SUITE_P(Create, CreateGObjRows,
                         ::testing::Values(KindCase{"none", false, false, false, false, ""},
                                           KindCase{"geoOnly", false, true, false, true, "23 "},
                                           KindCase{"aiAndColli", true, false, true, false, "22 24 "},
                                           KindCase{"all", true, true, true, true, "22 23 24 "}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Create, ActStartOnlyWhenActManaged) {
    ObjKindData row{};
    row.actStart = act;
    int rc = isystest::runMain([&] {
        actRuns = 0;
        // The last argument is 0 here and 1 below. With 0 the start function is neither given a
        // process nor called directly, hence the check that actRuns is still 0.
        GObj* plain = CreateGObj(&row, OBJKIND_BOY, 1, 0, 0);
        EXPECT_EQ(plain->process_head, nullptr);
        EXPECT_EQ(actRuns, 0);
        GObj* managed = CreateGObj(&row, OBJKIND_BOY, 2, 0, 1);
        ASSERT_NE(managed->process_head, nullptr);
        // The start function runs as a thread of its own, unlike a plain callback.
        EXPECT_EQ(managed->process_head->kind, uint32_t(GOBJPROC_EXEC_THREAD));
        EXPECT_EQ(managed->process_head->pri, uint32_t(IOS_PRI_GOBJPROC_0));
    });
    EXPECT_EQ(rc, 0);
}

TEST(Create, SceneListKeepsTheFirst200AndFindsNoStranger) {
    int rc = isystest::runMain([&] {
        ResetGObjProc();
        GObj* first = nullptr;
        GObj* last = nullptr;
        // Five more than the list holds. Ids run from 0 to 199, and the rest are still created and
        // returned but are not listed, so the last one's id is -1.
        for (int i = 0; i < kGObjListOnSceneMax + 5; i++) {
            last = CreateGObjByFuncSet(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
            if (!first) first = last;
        }
        EXPECT_EQ(GetMaxGObj(), kGObjListOnSceneMax);
        EXPECT_EQ(GetGObjId(first), 0);
        EXPECT_EQ(GetGObjId(last), -1);
        // CreateGObjByFuncSet is given neither kind nor label, and -1 marks both as unset.
        EXPECT_EQ(last->kind, -1);
        EXPECT_EQ(last->label, -1);
    });
    EXPECT_EQ(rc, 0);
}

TEST(Create, CameraObjectsAndTheCameraLink) {
    int rc = isystest::runMain([&] {
        GObj* cam = InitCameraGObjs(0, 0, 1);
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(cam->labelType, GOBJLABELTYPE_CAMERA);
        EXPECT_EQ(cam->display_func, DispYebMisc);
        EXPECT_EQ(cam->dl_linked, GOBJ_DL_OBJECT);
        ASSERT_NE(gobj_camera_dl_link_head, nullptr);
        EXPECT_EQ(gobj_camera_dl_link_head->target_link, 1u);
        // A second argument of 1 creates no object, so callers must expect null.
        EXPECT_EQ(InitCameraGObjs(0, 1, 1), nullptr);
    });
    EXPECT_EQ(rc, 0);
}

TEST(CreateDeath, FullPoolStopsWithAReport) {
    ObjKindData row{};
    EXPECT_EXIT(
        {
            isystest::runMain([&] {
                // The <= asks for one object more than the pool size, so creation must fail at the
                // latest on the last round.
                for (int i = 0; i <= GOBJ_POOL_SIZE; i++) CreateGObj(&row, OBJKIND_SOBJ, i, 0, 0);
            });
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "CreateGObj");
}

// Rows are found by using the kind number as index, so a row added or dropped in the middle would
// shift those after it. The first, last and some middle rows are sampled for that.
TEST(KindTable, RowsAtTheirNumbers) {
    EXPECT_STREQ(objKindData[OBJKIND_BOY].name, "BOY");
    EXPECT_STREQ(objKindData[OBJKIND_BGA].name, "BGA");
    EXPECT_STREQ(objKindData[kObjKindRows - 1].name, kLater ? "WINDMILL_FAN" : "ENEMY_CONTROL");
    EXPECT_EQ(objKindData[17].action, kLater ? 274 : 229);
    EXPECT_EQ(objKindData[29 + 0].gObjInitFlag, GOBJINIT_FALSE);
}

} // namespace
