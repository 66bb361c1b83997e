// The ending's start functions and waits on objects of a scenario run frame by frame, their
// script-trace lines read back (the stages' animations are not loaded: ends pass at once).
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/render/render_hooks.hpp"
#include "src/stage/end_demo.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/stgmgr.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace end_demo_test {

struct EndTrace : scenario::ScriptTrace {
    EndTrace() : scenario::ScriptTrace("end_demo_test") {}
};

void endReset() {
    for (int f = GFLAG_END_DEMO; f <= GFLAG_ST27A_END; f++) gflagOff(f);
    scenario::clearBoxes();
    staffRollStartFlag = 0;
}

bool hasLine(const std::vector<std::string>& v, const std::string& s) {
    for (const std::string& l : v)
        if (l == s) return true;
    return false;
}

// Stage 47's two rows: scene 1 with the ending's flag and its first scene's clear, scene 6 after
// scene 5 and before its own, else nothing scripted.
TEST(EndDemo13b3, TheFlagsChooseTheFirstSceneTheSixthOrNone) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the ending";
    struct Case {
        std::vector<int> flags;
        int scene;
    };
    const Case cases[] = {{{GFLAG_END_DEMO}, 1},
                          {{GFLAG_END_DEMO, GFLAG_END_DEMO_01}, 0},
                          {{GFLAG_END_DEMO, GFLAG_END_DEMO_01, GFLAG_END_DEMO_05}, 6},
                          {{GFLAG_END_DEMO_05, GFLAG_END_DEMO_06}, 0},
                          {{}, 0}};
    for (const Case& c : cases) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const EndTrace trace;
            scenario::begin();
            endReset();
            for (int f : c.flags) gflagOn(f);
            scenario::placeRow(kEndDemo01Row, OBJKIND_BGA, 0, 0, 0, actEndDemo01);
            scenario::placeRow(kEndDemo06Row, OBJKIND_BGA, 0, 0, 0, actEndDemo06);
            trace.run(4);
            got = trace.keyed({"start", "fade"});
            endReset();
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(hasLine(got, "start 2209 actEndDemo01Chk"), c.scene == 1) << c.scene;
        EXPECT_EQ(hasLine(got, "fade out 255"), c.scene == 1) << c.scene;
        EXPECT_EQ(hasLine(got, "start 2219 actEndDemo06Chk"), c.scene == 6) << c.scene;
        EXPECT_EQ(hasLine(got, "start 2219 actConte14_6"), c.scene == 6) << c.scene;
    }
}

// The second staff roll leaves by its exit only once the roll has ended, however long it runs.
TEST(EndStaff2, LeavesOnlyWhenTheRollHasEnded) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the ending";
    std::vector<std::string> during, after;
    const int rc = isystest::runMain([&] {
        const EndTrace trace;
        scenario::begin();
        endReset();
        stage_no = kEndStageStaff2;
        staffRollStartFlag = 1;
        scenario::placeRow(kEndStaff2Row, OBJKIND_BGA, 0, 0, 0, actStaff2RollChk);
        trace.run(300);
        during = trace.keyed({"exit"});
        staffRollStartFlag = 0;
        trace.run(3);
        after = trace.keyed({"exit"});
        endReset();
    });
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(during.empty());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].rfind("exit 1 ", 0), 0u) << after[0];
}

// The last scene starts only once the boy stands on the floor marked 0x1000000 (a floor's mark
// is one value: 0x3000000 is another floor).
TEST(EndSt27aEnd, StartsOnlyOnItsFloor) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the ending";
    struct Case {
        uint32_t floor;
        bool starts;
    };
    for (const Case& c :
         {Case{0, false}, Case{0x2000000, false}, Case{kEndBeachFloor, true}, Case{0x3000000, false}}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const EndTrace trace;
            scenario::begin();
            endReset();
            boyGObj = scenario::placeRow(1961, OBJKIND_BOY, 0, 0, 0);
            actInitialize(boyGObj);
            scenario::setFloor(boyGObj, 0);
            scenario::placeRow(kEndSt27aEndRow, OBJKIND_BGA, 0, 0, 0, actSt27aEnd);
            trace.run(30);
            scenario::setFloor(boyGObj, c.floor);
            trace.run(3);
            got = trace.keyed({"flag", "start"});
            boyGObj = nullptr;
            endReset();
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(hasLine(got, "flag 309 1"), c.starts) << c.floor;
        EXPECT_EQ(hasLine(got, "start 1977 actSt27aEndDemo"), c.starts) << c.floor;
    }
}

} // namespace end_demo_test
