// The left wing's extras on a scenario's objects: the breakable wall bare-handed and struck with a
// sword, the spider ambush's floor, and the views of the left wing's progress by their flags.
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/render/dobj.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st04b.hpp"
#include "src/stage/st04c.hpp"
#include "support/script_scenario.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace st04c_test {

// The script trace of a scenario, its lines read back without their frames.
struct ScriptTrace {
    std::string path = std::string(QR_TEST_TMP) + "/st04c_test_" + std::to_string(getpid()) + ".txt";
    ScriptTrace() {
        std::filesystem::create_directories(QR_TEST_TMP);
        std::filesystem::remove(path);
        traceReset();
        hostOptions().trace[kTraceScript] = path;
    }
    ~ScriptTrace() {
        traceReset();
        hostOptions().trace[kTraceScript].clear();
        std::filesystem::remove(path);
    }
    void run(int n) const {
        for (int i = 0; i < n; i++) {
            scenario::run(1);
            traceEndFrame(uint32_t(scenario::frame));
        }
    }
    std::vector<std::string> anims() const {
        std::vector<std::string> v;
        std::ifstream in(path);
        for (std::string l; std::getline(in, l);) {
            const std::string t = l.substr(l.find(' ') + 1);
            if (t.rfind("anim ", 0) == 0) v.push_back(t);
        }
        return v;
    }
};

std::string anim(int id, int start, int frame) {
    return "anim " + std::to_string(id) + " " + std::to_string(start) + " " + std::to_string(frame);
}

TEST(St04lWall, BareHandedTheWallStaysASwordOpensItAtOnce) {
    // The boundary manager's status each frame: none, a blow without a cut, a cut.
    struct Case {
        int status;
        bool opens;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{kSt04lWallCut, true}}) {
        bool open = false, wallActive = true;
        const int rc = isystest::runMain([&] {
            scenario::begin();
            gflagOff(GFLAG_ST04L_DOOR);
            AttackCheckBoundaryManager m{};
            GObj* wall = scenario::place(kSt04lWallRow, OBJKIND_ATTACKCHECKBOUNDARYMANAGER, 0, 0, 0);
            wall->d.dobj->extGeo = &m;
            scenario::place(kSt04lDoorRow, OBJKIND_CAMERADUMMY, 1350, -650, -3345, actSt04lDoor);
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
    for (const auto& [floor, fires] : {std::pair{kSt04cEneFloor, true}, std::pair{0x1000000u, false}}) {
        bool event = false, ene = false;
        const int rc = isystest::runMain([&] {
            scenario::begin();
            gflagOff(GFLAG_ST04C_EVENT);
            gflagOff(GFLAG_ST04C_ENE);
            girlGObj = scenario::place(31, OBJKIND_CAMERADUMMY, 0, 0, 0);
            scenario::place(kSt04cEneRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt04cEne);
            scenario::run(3);
            girlGObj->d.dobj->animation.stateInfo.attributeOfField = floor;
            scenario::run(4);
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
    struct Case {
        GObjFunc view;
        int flag; // set for the case (0: none)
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
            const ScriptTrace trace;
            scenario::begin();
            if (c.flag) gflagOn(c.flag);
            scenario::place(kSt04bBallXLRow, OBJKIND_BGA, 0, 0, 0, c.view);
            trace.run(3);
            got = trace.anims();
            if (c.flag) gflagOff(c.flag);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(got, c.anims) << c.flag;
    }
}

} // namespace st04c_test
