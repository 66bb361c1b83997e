// The scripts' wall queries on a room of the field collision (one wall across z = 0), the boy's
// lift of the girl that hands both the wall found, and the triggers' and the wake boundary's debug
// shapes read back through the line recorder.
#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/motion/motion_field.hpp"
#include "src/render/line.hpp"
#include "src/stage/script.hpp"
#include "support/stdout_capture.hpp"
#include "support/unit_view.hpp"
#include "tests/actor/actor_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A wall room in slot 0 reached through the motion hooks; the boy and the girl in slots 1 and 2,
// each with a work record, when asked for.
struct ScriptWallRoom {
    MotionFieldHooks savedHooks = motionFieldHooks;
    GObj* savedBoy = boyGObj;
    GObj* savedGirl = girlGObj;
    coltest::World world;
    GObj* wall;
    ActWork boyWork{}, girlWork{};

    explicit ScriptWallRoom(bool boy = false, bool girl = false) {
        FieldCollisionRegisterMotionHooks();
        wall = world.place(0, coltest::oneWall());
        boyGObj = boy ? character(1, OBJKIND_BOY, boyWork) : nullptr;
        girlGObj = girl ? character(2, OBJKIND_GIRL, girlWork) : nullptr;
    }
    ~ScriptWallRoom() {
        motionFieldHooks = savedHooks;
        boyGObj = savedBoy;
        girlGObj = savedGirl;
    }
    GObj* character(int slot, int kind, ActWork& w) {
        GObj* g = world.gobj(slot);
        g->kind = kind;
        g->active = 1;
        g->variable = reinterpret_cast<intptr_t>(&w);
        return g;
    }
    static int mails(GObj* to, IOSOMMailMsg msg, GObj* from) {
        int n = 0;
        for (int i = 0; i < to->mq.current_count; i++)
            n += to->mq.mail[i].msg == msg && to->mq.mail[i].from_gop == from;
        return n;
    }
};

TEST(ScriptWall, QueryFindsTheWallOnTheSegmentOnly) {
    const ScriptWallRoom room;
    struct Case {
        float z0, z1;
        bool hit;
        const char* line; // the console line when nothing is hit
    };
    // Onto the wall's face; from behind it (walls are one-sided); a segment that stops short.
    const Case cases[] = {
        {100, -100, true, ""},
        {-100, 100, false,
         "scpGetWallCollision: (0.000, -100.000, -100.000) => (0.000, -100.000, 100.000)\n\t"
         "壁コリジョンが見つかりません。\n"},
        {300, 50, false,
         "scpGetWallCollision: (0.000, -100.000, 300.000) => (0.000, -100.000, 50.000)\n\t"
         "壁コリジョンが見つかりません。\n"},
    };
    for (const Case& c : cases) {
        stdoutCaptureBegin();
        const CollisionInfo* ci = scpGetWallCollision(0, -100, c.z0, 0, -100, c.z1);
        const std::string out = stdoutCaptureEnd();
        ASSERT_NE(ci, nullptr);
        EXPECT_EQ(ci->col != nullptr, c.hit) << c.z0 << " " << c.z1;
        EXPECT_EQ(ci->obj.gObj, c.hit ? room.wall : nullptr);
        EXPECT_EQ(out, c.line);
        // Every query answers in the same record.
        EXPECT_EQ(ci, scpGetWallCollision(0, -100, c.z0, 0, -100, c.z1));
    }
}

TEST(ScriptWall, BoySupportGirlHandsBothTheWallOrNothing) {
    struct Case {
        bool boy, girl;
        float z0, z1; // placement coordinates: negated into the world
        bool hit;
    };
    for (const Case c : {Case{true, true, -100, 100, true}, Case{true, true, 100, -100, false},
                         Case{true, false, -100, 100, true}, Case{false, true, -100, 100, true}}) {
        ScriptWallRoom room(c.boy, c.girl);
        stdoutCaptureBegin();
        _SCPBoySupportGirl(0, 100, c.z0, 0, 100, c.z1);
        const std::string out = stdoutCaptureEnd();
        if (!c.boy || !c.girl) {
            // Nothing happens without both.
            EXPECT_TRUE(out.empty());
            for (GObj* g : {boyGObj, girlGObj}) {
                if (g) {
                    EXPECT_EQ(g->mq.current_count, 0);
                }
            }
            continue;
        }
        const CollisionInfo& cliff = room.boyWork.oriinfo.motColInfo_support_bg.cliff;
        const CollisionInfo& wallRef = room.girlWork.oriinfo.motColInfo_support_bg.wall;
        EXPECT_EQ(cliff.col != nullptr, c.hit);
        EXPECT_EQ(cliff.obj.gObj, c.hit ? room.wall : nullptr);
        EXPECT_EQ(wallRef.col, cliff.col);
        EXPECT_EQ(wallRef.obj.gObj, cliff.obj.gObj);
        EXPECT_EQ(out.empty(), c.hit) << out;
        EXPECT_EQ(ScriptWallRoom::mails(boyGObj, uint32_t(INTR_BOY_SUPPORT_BG_BEGIN), boyGObj), 1);
        EXPECT_EQ(ScriptWallRoom::mails(girlGObj, uint32_t(INTR_GIRL_SUPPORT_BG_BEGIN), boyGObj), 1);
    }
}

// The recorded lines' colour and their farthest point from `at`.
struct ScriptShapeLines {
    int count = 0, red = 0;
    float far = 0.0f, farX = 0.0f;
};
ScriptShapeLines scriptShapeLines(const float* at) {
    ScriptShapeLines s;
    s.count = lineRecordCount();
    for (int n = 0; n < s.count; n++) {
        const LineRecord& l = lineRecordAt(n);
        s.red += l.colA[0] == 255;
        EXPECT_EQ(l.colA[1], 16);
        EXPECT_EQ(l.colA[2], 32);
        EXPECT_EQ(l.colA[3], 128);
        for (const float* p : {l.a, l.b}) {
            const float dx = p[0] - at[0], dy = p[1] - at[1], dz = p[2] - at[2];
            s.far = std::fmax(s.far, std::sqrt(dx * dx + dy * dy + dz * dz));
            s.farX = std::fmax(s.farX, std::fabs(dx));
        }
    }
    return s;
}

TEST(ScriptWall, TriggerShapesDrawnWhileTheFlagIsOn) {
    const UnitView view;
    const int saved = debug_wallcheck_flag;
    const float at[4] = {100, -50, 200, 1};
    struct Case {
        int flag;
        float other; // x of the tested point
        int hit;
    };
    for (const Case c : {Case{0, 110, 1}, Case{1, 110, 1}, Case{1, 130, 0}, Case{1, 125, 0}}) {
        debug_wallcheck_flag = c.flag;
        const float p[4] = {c.other, -50, 200, 1};
        lineRecordStart();
        EXPECT_EQ(scpTriggerPosBall(at, p, 25.0f), c.hit);
        lineRecordStop();
        ScriptShapeLines s = scriptShapeLines(at);
        // A sphere of 16 x 8 segments, two lines each, of the radius, around the first point.
        EXPECT_EQ(s.count, c.flag ? 16 * 8 * 2 : 0) << c.other;
        EXPECT_EQ(s.red, c.hit ? s.count : 0) << c.other;
        if (c.flag) {
            EXPECT_NEAR(s.far, 25.0f, 1e-3f);
        }

        const float width[3] = {25, 10, 10};
        lineRecordStart();
        EXPECT_EQ(scpTriggerPosBox(p, at, width), c.hit);
        lineRecordStop();
        s = scriptShapeLines(at);
        // A box of twelve edges, centred on `center`, half-widths `width`.
        EXPECT_EQ(s.count, c.flag ? 12 : 0) << c.other;
        EXPECT_EQ(s.red, c.hit ? s.count : 0) << c.other;
        if (c.flag) {
            EXPECT_NEAR(s.farX, 25.0f, 1e-3f);
        }
    }
    debug_wallcheck_flag = saved;
}

TEST(ScriptWall, WakeBoundarySphereDrawnInItsOwnColourWhileTheFlagIsOn) {
    const UnitView view;
    const int saved = debug_wallcheck_flag;
    const float at[3] = {300, -20, -150};
    for (const int flag : {0, 1}) {
        debug_wallcheck_flag = flag;
        lineRecordStart();
        EXPECT_EQ(scpWakeupItemWithBoundary(at[0], at[1], at[2], 80.0f), 1);
        lineRecordStop();
        const int n = lineRecordCount();
        EXPECT_EQ(n, flag ? 16 * 8 * 2 : 0);
        float far = 0.0f;
        for (int i = 0; i < n; i++) {
            const LineRecord& l = lineRecordAt(i);
            EXPECT_EQ(l.colA[0], 0);
            EXPECT_EQ(l.colA[1], 32);
            EXPECT_EQ(l.colA[2], 16);
            EXPECT_EQ(l.colA[3], 128);
            for (const float* p : {l.a, l.b})
                far = std::fmax(far,
                                std::sqrt((p[0] - at[0]) * (p[0] - at[0]) + (p[1] - at[1]) * (p[1] - at[1]) +
                                          (p[2] - at[2]) * (p[2] - at[2])));
        }
        if (flag) {
            EXPECT_NEAR(far, 80.0f, 1e-3f);
        }
    }
    debug_wallcheck_flag = saved;
}

} // namespace
