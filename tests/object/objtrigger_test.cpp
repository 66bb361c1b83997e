// The object trigger table: which mails a lever's label sends and to whom, the status offsets,
// and the object-action status set at stage start.
#include "qr_config.hpp"
#include "src/isys/isys_om.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/object/objtrigger.hpp"
#include "tests/object/lever_fixture.hpp"

#include <iterator>

namespace {

const float kAt[3] = {0.0f, 0.0f, 0.0f};

struct ObjTriggerTest : LeverTest {
    void SetUp() override {
        LeverTest::SetUp();
        objLayoutInitWork();
    }
    GObj* obj(int label) { return place(OBJKIND_SOBJ, label, kAt); }
    static std::vector<int> mails(const GObj* g, const GObj* from) {
        std::vector<int> v;
        for (int i = 0; i < g->mq.current_count; i++)
            if (g->mq.mail[i].from_gop == from) v.push_back(int(g->mq.mail[i].msg));
        return v;
    }
};

TEST_F(ObjTriggerTest, ALeverLabelMailsEveryObject) {
    GObj* a = obj(10);
    GObj* lever = obj(kLater ? 12345 : LAYOUT_E3_DOOR_LEVER);
    GObj* b = obj(11);
    ObjAction_MailCenter(lever, -1);
    const std::vector<int> want = kLater ? std::vector<int>{} : std::vector<int>{INTR_TRIGGER_LEVER1};
    for (GObj* g : {a, lever, b}) EXPECT_EQ(mails(g, lever), want);
    ObjAction_MailCenter(lever, 0);
    EXPECT_EQ(mails(a, lever).size(), want.size() * 2);
}

TEST_F(ObjTriggerTest, RowsAndOffsets) {
    if constexpr (kLater) GTEST_SKIP() << "the later rows name no lever yet";
    GObj* a = obj(10);
    struct Case {
        int label, ofs;
        std::vector<int> want;
    };
    const Case cases[] = {
        {1806, -1, {INTR_TRIGGER_LEVER1}},
        {93, 0, {INTR_TRIGGER_LEVER2}},
        {1514, 0, {INTR_TRIGGER_LEVER2}},
        {861, -1, {INTR_TRIGGER_LEVER3}},
        {1513, 1, {}}, // status offsets skip the lever triggers
        {4000 % kObjLayoutRows, 0, {}},
        {7, 0, {}}, // a label without a row
    };
    for (const Case& c : cases) {
        a->mq.current_count = 0;
        GObj* lever = obj(c.label);
        ObjAction_MailCenter(lever, c.ofs);
        EXPECT_EQ(mails(a, lever), c.want) << c.label << " " << c.ofs;
        isysGObjRemove(lever);
    }
}

TEST_F(ObjTriggerTest, TwoRowsSendTwoAndOffsetsStayInsideTheTable) {
    GObj* a = obj(10);
    GObj* lever = obj(500);
    const ObjTrigger rows[] = {{500, 1}, {501, 2}, {500, 6}, {500, 10}, {500, 12}, {-1, 1}};
    struct Case {
        int ofs;
        std::vector<int> want;
    };
    // ofs <= 0: every row as it is (12 is outside the table); ofs 1: the status rows moved by
    // one, 10 + 1 past the 11 mails sends nothing.
    for (const Case& c :
         {Case{-1, {INTR_TRIGGER_LEVER1, INTR_STATUS1_OFF, INTR_STATUS3_OFF}}, Case{1, {INTR_STATUS2_ON}},
          Case{0, {INTR_TRIGGER_LEVER1, INTR_STATUS1_OFF, INTR_STATUS3_OFF}}}) {
        a->mq.current_count = 0;
        ObjAction_MailCenterRows(lever, c.ofs, rows, int(std::size(rows)));
        EXPECT_EQ(mails(a, lever), c.want) << c.ofs;
    }
    a->mq.current_count = 0;
    ObjAction_Mail(lever, -1);
    EXPECT_EQ(a->mq.current_count, 0) << "the none trigger sends nothing";
    GObj* unlabelled = obj(-1);
    ObjAction_MailCenterRows(unlabelled, 0, rows, int(std::size(rows)));
    EXPECT_EQ(a->mq.current_count, 0) << "a row of an unknown lever names no object";
}

TEST_F(ObjTriggerTest, StageStartStatus) {
    const int row = 700; // an object-action row of the test's
    ObjLayout* l = objLayoutRow(20);
    ASSERT_NE(l, nullptr);
    l->objact = row;
    obj(20);
    struct Case {
        int32_t status;
        bool init;
        int32_t want;
    };
    for (const Case c : {Case{kObjActionStatusUnset, false, 0}, Case{kObjActionStatusUnset, true, 0},
                         Case{5, true, 0}, Case{5, false, 5}}) {
        objActionWork = objAction;
        objActionWork[row].status_data[0] = 0;
        objActionWork[row].status_f = c.status;
        objActionWork[row].initstatus_f = c.init;
        ObjAction_CorrectGeo(20, 0);
        EXPECT_EQ(objActionWork[row].status_f, c.want) << c.status << " " << c.init;
    }
    // A negative label, a row without an object action and one outside the table change nothing.
    objActionWork[row].status_f = kObjActionStatusUnset;
    ObjAction_CorrectGeo(-1, 0);
    ObjAction_CorrectGeo(21, 0);
    EXPECT_EQ(objActionWork[row].status_f, kObjActionStatusUnset);
    l->objact = kObjActionRows + 5;
    ObjAction_CorrectGeo(20, 0);
    EXPECT_EQ(objActionWork[row].status_f, kObjActionStatusUnset);
    // The bring-up makes the copy afresh.
    l->objact = row;
    objActionWork[row].status_f = 42;
    ObjAction_Init();
    EXPECT_EQ(objActionWork[row].status_f, objAction[row].status_f);
}

} // namespace
