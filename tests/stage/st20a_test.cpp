// The gondola stage's scripts on objects of a scenario run frame by frame, their script-trace
// lines read back (the stage's animations are not loaded: frame tests and ends pass at once).
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/isys/isys_om.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st20a.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace st20a_test {

using scenario::clearBoxes;
using scenario::placeRow;
using scenario::setFloor;

// Filters the script trace by leading word. Frame numbers are dropped, so the tests that use it
// check which lines appear and in what order, not when.
struct Trace : scenario::ScriptTrace {
    Trace() : scenario::ScriptTrace("st20a_test") {}
    // The texts that begin with one of the keys and a space, or are a key.
    std::vector<std::string> keyedOrWhole(const std::vector<std::string>& keys) const {
        // The search is anchored at position 0 and the key is followed by a space, so "flag" takes
        // "flag 270 0" but would not take "flags 1". The whole-text comparison adds lines that are
        // the bare key. Keys must be single different words, or one line could be collected twice.
        std::vector<std::string> v;
        for (const auto& [frame, text] : all())
            for (const std::string& k : keys)
                if (text.rfind(k + " ", 0) == 0 || text == k) v.push_back(text);
        return v;
    }
};

std::string num(int n) {
    return std::to_string(n);
}

// One sound shared by each request that openQueued answers. It has namespace scope because the
// scripts keep its address after openQueued returns.
SoundData opened{};
// Plays the part of the stream process, which does not run here: each box with both a file id and
// a slot gets an open sound written through its slot pointer. The boxes are cleared last, since
// the slot pointers are read from them.
void openQueued() {
    for (ScpAdpcmPlayReqBox& b : scpAdpcmPlayReqBox)
        if (b.adpcmFileId && b.soundpp) *b.soundpp = &opened;
    clearBoxes();
}

// Flags and request boxes are global, so each scenario calls this before it sets its own start
// state and again after its results are read. A new test that depends on another stage flag has to
// add it to this list.
void resetFlags() {
    for (int f : {GFLAG_ST10R_ELV_DOWN, GFLAG_ST20A_BRIDGE, GFLAG_ST20A_GONDOLA_DOWN, GFLAG_ST20A_ELV_UP,
                  GFLAG_ST20A_EVENT, GFLAG_ST20A_ENE, GFLAG_ST20A_FENCE_UP})
        gflagOff(f);
    scpBoyControlReadDisable = 0;
    clearBoxes();
}

TEST(St20aFence, ArrivalByTheWaterTowerBindsTheSecondLiftAnyOtherTheFirst) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    // byTower becomes GFLAG_ST10R_ELV_DOWN; the two lift fields choose between a position at the
    // fence and one several hundred units away.
    struct Case {
        bool byTower;
        bool lift1AtFence, lift2AtFence;
        std::vector<std::string> want;
    };
    // The two pose lines belong to the waiting fence and the other two to its movement. A case
    // where nothing should move therefore ends its list at a pose.
    const std::string pose0 = "anim 115 0 0", pose30 = "anim 115 0 30", drop = "anim 115 1 0",
                      rise = "anim 115 1 31";
    const Case cases[] = {
        // The second lift at the fence: the fence drops.
        {true,
         false,
         true,
         {"way 19 0", "active 1767 0", "active 1768 0", "flag 270 0", pose0, drop, "way 19 1", "flag 280 0"}},
        // The first lift there does not count for it: it waits.
        {true, true, false, {"way 19 0", "active 1767 0", "active 1768 0", "flag 270 0", pose0}},
        // Any other arrival: the first lift; away from the fence the dropped fence rises.
        {false,
         false,
         true,
         {"way 19 1", "active 1769 0", "active 1770 0", pose30, "way 19 0", rise, "flag 280 1"}},
        {false, true, false, {"way 19 1", "active 1769 0", "active 1770 0", pose30}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            resetFlags();
            if (c.byTower) gflagOn(GFLAG_ST10R_ELV_DOWN);
            // The fence is at the origin. The first lift varies along the third axis and the
            // second along the first, 3 units still counting as at the fence. The two b rows stay
            // 700 and 900 away in each case, so they can't be what moves it.
            placeRow(kSt20aLift1Row, OBJKIND_SOBJ, 0, 0, c.lift1AtFence ? 0.0f : 600.0f);
            placeRow(kSt20aLift1bRow, OBJKIND_SOBJ, 0, 0, 700);
            placeRow(kSt20aLift2Row, OBJKIND_SOBJ, c.lift2AtFence ? 3.0f : 800.0f, 0, 0);
            placeRow(kSt20aLift2bRow, OBJKIND_SOBJ, 900, 0, 0);
            placeRow(kSt20aFenceRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt20aFence);
            trace.run(20);
            got = trace.keyedOrWhole({"way", "active", "flag", "anim"});
            resetFlags();
        });
        // Checked before the trace, because a failed run could leave the list empty or short and
        // make the comparison misleading.
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(got, c.want) << c.byTower << c.lift1AtFence << c.lift2AtFence;
    }
}

TEST(St20aExit, TakesTheBoyOnItsFloorWithinReachAndTheGirlOnlyWhenSheStandsThere) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    // Leaving needs both the boy's distance and his floor; the girl's floor only decides whether
    // she comes along, never whether he leaves.
    struct Case {
        float boyAway;
        uint32_t boyFloor, girlFloor;
        bool leaves, girlAlong;
    };
    // The 100 and 500 rows lie on either side of the exit's reach without fixing its exact limit.
    // The third row puts the girl on a different real floor, so having some floor is not enough
    // for her.
    const Case cases[] = {
        {100, kSt20aFloorExit, kSt20aFloorExit, true, true},   {100, kSt20aFloorExit, 0, true, false},
        {100, kSt20aFloorExit, kSt20aFloorEne, true, false},   {100, 0, kSt20aFloorExit, false, false},
        {500, kSt20aFloorExit, kSt20aFloorExit, false, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        bool along = false;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            resetFlags();
            gflagOn(GFLAG_ST10R_ELV_DOWN);
            boyGObj = placeRow(kSt20aFirstRow + 1, OBJKIND_BOY, c.boyAway, 0, 0);
            // She stands 50 units from the exit in each case, which leaves her floor as the only
            // thing that changes the answer.
            girlGObj = placeRow(kSt20aFirstRow + 2, OBJKIND_GIRL, 50, 0, 0);
            setFloor(boyGObj, c.boyFloor);
            setFloor(girlGObj, c.girlFloor);
            placeRow(kSt20aExitRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt20aExit);
            trace.run(10);
            // Compared while girlGObj still points at the placed girl. After the globals are
            // nulled, a null answer would compare equal and pass as taking her along.
            along = st20aExitGirl() == girlGObj;
            got = trace.keyedOrWhole({"flag"});
            boyGObj = girlGObj = nullptr;
            resetFlags();
        });
        ASSERT_EQ(rc, 0);
        const std::vector<std::string> left = {"flag 277 1", "flag 270 0"};
        EXPECT_EQ(got, c.leaves ? left : std::vector<std::string>{}) << c.boyAway << " " << c.boyFloor;
        // Who comes along is only checked when the exit is taken; the girlAlong value of the other
        // rows is not used.
        if (c.leaves) {
            EXPECT_EQ(along, c.girlAlong) << c.girlFloor;
        }
    }
}

TEST(St20aGondola, ItsLeverKeepsEveryEnemyAsleepUntilTheGondolaHasArrived) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    // Both starting ends are run, so each direction is tested once as the first trip and once as
    // the return.
    for (const bool down : {false, true}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            resetFlags();
            if (down) gflagOn(GFLAG_ST20A_GONDOLA_DOWN);
            GObj* g = placeRow(kSt20aGondolaRow, OBJKIND_BGA, 0, 0, 0, actSt20aGondola);
            trace.run(20);
            // Five frames let the script react to the lever and queue its voice, openQueued then
            // answers the request, and thirty more frames cover the rest of the trip. Opening
            // before the request is queued would find nothing to fill.
            iosOmSendMail(g, INTR_TRIGGER_LEVER2, g);
            trace.run(5);
            openQueued();
            trace.run(30);
            // A second pull after the trip starts a second trip the other way.
            iosOmSendMail(g, INTR_TRIGGER_LEVER2, g);
            trace.run(5);
            openQueued();
            trace.run(30);
            got = trace.keyedOrWhole({"enemies", "voice", "anim", "flag", "vib", "screen"});
            resetFlags();
        });
        ASSERT_EQ(rc, 0);
        // The nine lines of one trip in order. Enemies sleep before the voice and movement, and
        // wake only after the closing screen line. Going down gives "anim 113 1 0" and "flag 276
        // 1"; going up gives "anim 113 1 500" and "flag 276 0".
        const auto trip = [](bool goingDown) {
            return std::vector<std::string>{"screen 51",
                                            "enemies sleep",
                                            goingDown ? "voice 62 0" : "voice 63 0",
                                            goingDown ? "anim 113 1 0" : "anim 113 1 500",
                                            goingDown ? "flag 276 1" : "flag 276 0",
                                            "vib 17",
                                            "vib 16",
                                            "screen 50",
                                            "enemies wake"};
        };
        // What the script writes before the first pull: the pose at 0, a second pose at 500 if the
        // gondola starts down, then the normal screen and awake enemies.
        std::vector<std::string> want = {"anim 113 0 0"};
        if (down) want.push_back("anim 113 0 500");
        for (const char* s : {"screen 50", "enemies wake"}) want.push_back(s);
        // The first trip goes to the opposite end and the second returns. With down false the
        // order is trip(true), trip(false), which makes 3 + 9 + 9 = 21 lines; with down true there
        // is one more.
        for (const bool d : {!down, down})
            for (const std::string& s : trip(d)) want.push_back(s);
        EXPECT_EQ(got, want) << down;
    }
}

} // namespace st20a_test
