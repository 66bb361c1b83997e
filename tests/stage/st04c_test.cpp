// The left wing's extras on a scenario's objects: the breakable wall bare-handed and struck with a
// sword, the spider ambush's floor, and the views of the left wing's progress by their flags.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/render/dobj.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st04b.hpp"
#include "src/stage/st04c.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace st04c_test {

// Builds the text of one traced animation request, so anim(5, 0, -1) gives "anim 5 0 -1". The view
// cases compare whole strings, so the spacing and field order must match what the trace writes.
std::string anim(int id, int start, int frame) {
    return "anim " + std::to_string(id) + " " + std::to_string(start) + " " + std::to_string(frame);
}

TEST(St04lWall, BareHandedTheWallStaysASwordOpensItAtOnce) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the left wing";
    // The boundary manager's status each frame: none, a blow without a cut, a cut.
    struct Case {
        int status;
        bool opens;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{kSt04lWallCut, true}}) {
        // These start at the values of a wall that stays shut, so a run that died early would look
        // like a pass for the first two cases; the check on rc rules that out.
        bool open = false, wallActive = true;
        const int rc = isystest::runMain([&] {
            scenario::begin();
            gflagOff(GFLAG_ST04L_DOOR);
            AttackCheckBoundaryManager m{};
            GObj* wall = scenario::place(kSt04lWallRow, OBJKIND_ATTACKCHECKBOUNDARYMANAGER, 0, 0, 0);
            wall->labelType = GOBJLABELTYPE_OBJECT;
            // The manager is a local of this lambda and the wall only borrows its address, which
            // is why the pointer is cleared again before the lambda returns.
            wall->d.dobj->extGeo = &m;
            scenario::place(kSt04lDoorRow, OBJKIND_CAMERADUMMY, 1350, -650, -3345, actSt04lDoor);
            // The script runs five frames with a zero status first, so the blow arrives while it
            // is already watching.
            scenario::run(5);
            m.last_status = c.status;
            scenario::run(2);
            open = gflagChk(GFLAG_ST04L_DOOR) != 0;
            wallActive = wall->active != 0;
            wall->d.dobj->extGeo = nullptr;
            gflagOff(GFLAG_ST04L_DOOR);
            scpBoyControlReadDisable = 0;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(open, c.opens) << c.status;
        EXPECT_EQ(wallActive, !c.opens) << c.status;
    }
}

TEST(St04cAmbush, OnlyTheMarkedFloorSetsItOff) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the left wing";
    for (const auto& [floor, fires] : {std::pair{kSt04cEneFloor, true}, std::pair{0x1000000u, false}}) {
        bool event = false, ene = false;
        // The floor is captured through an initializer because C++17 does not let a lambda capture
        // a structured binding by name.
        const int rc = isystest::runMain([&, &floor = floor] {
            scenario::begin();
            gflagOff(GFLAG_ST04C_EVENT);
            gflagOff(GFLAG_ST04C_ENE);
            girlGObj = scenario::place(31, OBJKIND_CAMERADUMMY, 0, 0, 0);
            scenario::place(kSt04cEneRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt04cEne);
            scenario::run(3);
            girlGObj->d.dobj->animation.stateInfo.attributeOfField = floor;
            scenario::run(4);
            // Both flags are copied out before the cleanup below clears them.
            event = gflagChk(GFLAG_ST04C_EVENT) != 0;
            ene = gflagChk(GFLAG_ST04C_ENE) != 0;
            girlGObj = nullptr;
            gflagOff(GFLAG_ST04C_EVENT);
            gflagOff(GFLAG_ST04C_ENE);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(event, fires) << floor;
        EXPECT_EQ(ene, fires) << floor;
    }
}

TEST(St04bViews, EachViewShowsTheWingsProgress) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the left wing";
    struct Case {
        GObjFunc view;
        int flag; // set for the case (0: none)
        // Expected requests in the order they are made; an empty list means the view must request
        // no animation.
        std::vector<std::string> anims;
    };
    const Case cases[] = {
        {actSt04bCrest01XL, 0, {anim(kAnimSt04bCrest01A, 0, 0), anim(kAnimSt04bCrest01B, 0, 0)}},
        {actSt04bCrest01XL,
         GFLAG_ST04L_CREST01,
         {anim(kAnimSt04bCrest01A, 0, -1), anim(kAnimSt04bCrest01B, 0, -1)}},
        {actSt04bBallXL, 0, {anim(kAnimSt04bBallB, -1, -2)}},
        {actSt04bBallXL, GFLAG_ST04A_GATE_L, {anim(kAnimSt04bBallA, -1, -2)}},
        {actSt04bDoorXL, 0, {anim(kAnimSt04bDoor, 0, 0)}},
        {actSt04bMonyoDoorXL, 0, {anim(kAnimSt04bMonyoDoor, 0, 0)}},
        {actSt04bMonyoDoorXL, GFLAG_ST04L_CREST01, {anim(kAnimSt04bMonyoDoor, 0, -1)}},
        {actSt04bSolarXL, 0, {anim(kAnimSt04bSolarA, -1, -2), anim(kAnimSt04bSolarB, -1, -2)}},
        {actSt04bSolarXL, GFLAG_ST04A_GATE_L, {}},
        {actSt04cSolarXL, 0, {anim(kAnimSt04cSolar, -1, -2)}},
        {actSt04cSolarXL, GFLAG_ST04A_GATE_L, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const scenario::ScriptTrace trace("st04c_views");
            scenario::begin();
            if (c.flag) gflagOn(c.flag);
            // All views are placed on the same row, so only the view function and the flag differ
            // between cases.
            scenario::place(kSt04bBallXLRow, OBJKIND_BGA, 0, 0, 0, c.view);
            trace.run(3);
            got.clear();
            // The frame number is dropped: the content and order of the requests are compared, not
            // their timing.
            for (const auto& [frame, text] : trace.lines("anim")) got.push_back(text);
            // A flag that outlived its case would spoil later ones: GFLAG_ST04A_GATE_L left on by
            // the second ball case would leave the first actSt04bSolarXL case with no animations
            // instead of two.
            if (c.flag) gflagOff(c.flag);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(got, c.anims) << c.flag;
    }
}

} // namespace st04c_test
