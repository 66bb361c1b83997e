// The left symmetry room's idol on a scenario's objects: the pair within reach sets off the scene,
// the girl walks off and is registered alone for the first crest stage while the boy keeps his
// control; entered again, the idol only stands open.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act_save.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/way.hpp"
#include "src/motion/motion.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st04b.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace st04b_test {

using scenario::placeRow;

struct Trace : scenario::ScriptTrace {
    Trace() : scenario::ScriptTrace("st04b_test") {}
};

// What the direct stage change registered.
struct St04bMove {
    int label = -1, kind = -1, stage = -1;
    std::array<float, 3> pos{};
    float roty = 0.0f;
};
St04bMove st04bMoved;

void st04bRecordMove(int label, int kind, int stage, const float* pos, const float* rot) {
    st04bMoved = {label, kind, stage, {pos[0], pos[1], pos[2]}, rot[1]};
}

// A character of the scenario whose motions end at once.
struct St04bCharacter {
    MotionStateInfo ended{};
    GObj* gop;
    St04bCharacter(int row, int kind, float x, float y, float z) : gop(placeRow(row, kind, x, y, z)) {
        actInitialize(gop);
        ended.finalFrameFlag = 1;
        actWork(gop)->last_msi = &ended;
    }
};

// Ends the motions the scene gave the pair.
void st04bEndMotions() {
    for (GObj* g : {boyGObj, girlGObj})
        if (ActWork* w = g ? actWork(g) : nullptr)
            if (w->last_msi) w->last_msi->finalFrameFlag |= 1;
}

// The scenario has no way points (an earlier test may have left some): the girl's walk has no
// road and ends at once.
void st04bReset() {
    InitWayPointSystem();
    gflagOff(GFLAG_ST04B_SEKIZO);
    gflagOff(GFLAG_ST04L_CREST01);
    scenario::clearBoxes();
    scpBoyControlReadDisable = 0;
    st04bMoved = {};
}

TEST(St04bSekizo, ThePairOpensItTheGirlIsSentAheadAloneTheBoyKeepsControl) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the symmetry room";
    struct Case {
        float girlAway;
        bool opens;
    };
    for (const Case& c : {Case{100, true}, Case{300, false}}) {
        std::vector<std::string> got;
        St04bMove moved;
        int controlOff = -1, girlRowAfter = -1;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            st04bReset();
            const auto hooks = actSaveHooks;
            actSaveHooks.objInfoPosNewStageSet = st04bRecordMove;
            // The idol's object at its row's place, negated.
            const float ix = -10425, iy = -2050, iz = 0;
            const St04bCharacter boy(kSt04bFirstRow + 1, OBJKIND_BOY, ix + 100, iy, iz);
            const St04bCharacter girl(kSt04bFirstRow + 2, OBJKIND_GIRL, ix + c.girlAway, iy, iz);
            boyGObj = boy.gop;
            girlGObj = girl.gop;
            placeRow(kSt04bSekizoRow, OBJKIND_CAMERADUMMY, ix, iy, iz, actSt04bSekizo);
            for (int f = 0; f < 200; f++) {
                st04bEndMotions();
                trace.run(1);
            }
            controlOff = scpBoyControlReadDisable;
            got = trace.keyed({"voice", "screen", "flag", "walk", "vib"});
            moved = st04bMoved;
            girlRowAfter = girl.gop->label;
            actSaveHooks = hooks;
            boyGObj = girlGObj = nullptr;
            st04bReset();
        });
        ASSERT_EQ(rc, 0);
        if (!c.opens) {
            EXPECT_TRUE(got.empty()) << got.front();
            EXPECT_EQ(moved.stage, -1);
            continue;
        }
        const std::vector<std::string> want = {
            "voice 21 0", "screen 51", "flag " + std::to_string(GFLAG_ST04B_SEKIZO) + " 1",
            "vib 9",      "vib off 9", "walk girl -10750 -2122 0",
            "screen 50"};
        EXPECT_EQ(got, want);
        // Registered for the crest stage at the negated place, heading 180; the boy is not moved.
        EXPECT_EQ(moved.label, girlRowAfter);
        EXPECT_EQ(moved.kind, OBJKIND_GIRL);
        EXPECT_EQ(moved.stage, kSt04bGirlStage);
        EXPECT_EQ(moved.pos, (std::array<float, 3>{139.0f, 177.0f, -1670.0f}));
        EXPECT_NEAR(moved.roty, 3.14159265f, 1e-5f);
        EXPECT_EQ(controlOff, 0);
    }
}

TEST(St04bSekizo, EnteredAgainItStandsOpenAndTheCameraTargetOnlyBeforeTheCrest) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the symmetry room";
    for (const bool crest : {false, true}) {
        std::vector<std::string> got;
        int callCamera = -1;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            st04bReset();
            gflagOn(GFLAG_ST04B_SEKIZO);
            if (crest) gflagOn(GFLAG_ST04L_CREST01);
            const St04bCharacter boy(kSt04bFirstRow + 1, OBJKIND_BOY, -10325, -2050, 0);
            const St04bCharacter girl(kSt04bFirstRow + 2, OBJKIND_GIRL, -10325, -2050, 0);
            boyGObj = boy.gop;
            girlGObj = girl.gop;
            placeRow(kSt04bSekizoRow, OBJKIND_CAMERADUMMY, -10425, -2050, 0, actSt04bSekizo);
            trace.run(20);
            got = trace.keyed({"anim", "screen", "flag"});
            callCamera = actWork(boyGObj)->call_camera_postarget_f;
            boyGObj = girlGObj = nullptr;
            st04bReset();
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(got, std::vector<std::string>{"anim 153 0 -1"}) << crest;
        EXPECT_EQ(callCamera, crest ? 0 : 1) << crest;
    }
}

} // namespace st04b_test
