// The chandelier hall on a scenario's objects: the chandelier's timeline at 30 and 25 frames a
// second, the passage's watcher and the barrel's distance, the girl's walk by her floor and the
// generators' calls.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/object/item.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st07a.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace st07a_test {

using scenario::placeRow;

struct St07aTrace : scenario::TimedScriptTrace {
    St07aTrace() : scenario::TimedScriptTrace("st07a_test") {}
};

void st07aReset() {
    // Depends on the hall's flags being numbered without gaps from the first to the last named
    // here.
    for (int f = GFLAG_ST07A_CHAN_DOWN; f <= GFLAG_ST07A_ENE; f++) gflagOff(f);
    scenario::clearBoxes();
    scpBoyControlReadDisable = 0;
}

TEST(St07aChanEffect, EachEventAtItsTickAtThirtyAndTwentyFiveFramesASecond) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the chandelier hall";
    // Ticks 300, 354 and 628 (vibrations 17, 15, 16): the frame where the 60-Hz clock reaches them.
    for (const auto& [fps, want] :
         {std::pair{30, std::vector<int>{150, 177, 314}}, std::pair{25, std::vector<int>{125, 147, 261}}}) {
        std::vector<int> got;
        const int rc = isystest::runMain([&, &fps = fps] {
            const St07aTrace trace;
            scenario::begin(fps);
            st07aReset();
            placeRow(kSt07aChanRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt07aChanEffect);
            // The last event at 30 frames a second is due 314 frames after the start, so 400
            // covers both rates.
            trace.run(400);
            int start = -1;
            for (const auto& [f, l] : trace.all()) {
                // The start line must come before the first vibration in the trace, as the loop
                // reads it in order and measures each vibration from the start it has already
                // seen.
                if (l == "start 401 actSt07aChanEffect") start = f;
                // rfind with position 0 is a prefix test. The vibration's number is dropped and
                // its distance from the start is kept.
                if (l.rfind("vib ", 0) == 0) got.push_back(f - start);
            }
            st07aReset();
        });
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(got.size(), want.size()) << fps;
        // A tick becomes tick * fps / 60 frames: 354 gives 177 at 30, and 147.5 at 25, listed as
        // 147. The tolerance of one frame absorbs this rounding and the frame in which the script
        // starts.
        for (size_t i = 0; i < want.size(); i++) EXPECT_NEAR(got[i], want[i], 1) << fps << " " << i;
    }
}

// A barrel whose bomb is at its blast, at a distance from the passage's marker; the girl on her
// floor or off it.
TEST(St07aTsuro, ABlastFartherThan200DoesNothingTheGirlWalksOnlyFromHerFloor) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the chandelier hall";
    for (const auto& [dist, onFloor] :
         {std::pair{201.0f, true}, std::pair{199.0f, false}, std::pair{199.0f, true}}) {
        std::vector<std::string> got;
        bool walked = false;
        const int rc = isystest::runMain([&, &dist = dist, &onFloor = onFloor] {
            const St07aTrace trace;
            scenario::begin();
            st07aReset();
            boyGObj = placeRow(kSt07aFirstRow + 1, OBJKIND_BOY, 0, 0, -1500);
            actInitialize(boyGObj);
            girlGObj = placeRow(kSt07aFirstRow + 2, OBJKIND_GIRL, 0, 0, -1400);
            // The floor decides whether she may walk; her position is the same in all three cases.
            scenario::setFloor(girlGObj, onFloor ? kSt07aGirlFloor : 0u);
            ItemExtGeo bomb{};
            bomb.type = kItemTypeBomb;
            // The bomb is put straight into its blast, so no fuse has to burn down. It is a local
            // of this lambda and is unhooked from the barrel before the lambda ends.
            bomb.bombState.mode = BOMBMODE_EXPLODE;
            // The marker is at the origin and the barrel lies on the x axis, so dist is the
            // distance itself: 201 and 199 lie on either side of the limit of 200.
            GObj* barrel = placeRow(kSt07aBarrelRow, OBJKIND_BARREL, dist, 0, 0);
            barrel->d.dobj->extGeo = &bomb;
            placeRow(kSt07aTsuroRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt07aTsuro);
            trace.run(20);
            got = trace.keyed({"flag"});
            // The walk shows in the trace as a line naming the girl's script. A search anywhere in
            // the line finds it, whatever that line begins with.
            for (const auto& [f, l] : trace.all())
                if (l.find("actSt07aGirlWay") != std::string::npos) walked = true;
            barrel->d.dobj->extGeo = nullptr;
            boyGObj = girlGObj = nullptr;
            st07aReset();
        });
        ASSERT_EQ(rc, 0);
        if (dist > 200.0f) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        EXPECT_EQ(got, std::vector<std::string>{"flag " + std::to_string(GFLAG_ST07A_TSURO_DOWN) + " 1"});
        // At 199 the passage comes down whether or not the girl is on her floor; just the walk
        // depends on it.
        EXPECT_EQ(walked, onFloor);
    }
}

TEST(St07aGene, TheFirstUnmasksAndCallsFourTimesTheOthersCallFiveTimesThenUnmask) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the chandelier hall";
    std::vector<std::string> got;
    const int rc = isystest::runMain([&] {
        const St07aTrace trace;
        scenario::begin();
        st07aReset();
        placeRow(kSt07aGene1Row, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt07aGene1);
        placeRow(kSt07aGene2Row, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt07aGene2);
        // Gives both generators time to mask themselves before the flag releases them, hence the
        // leading "mask" in both lists.
        trace.run(5);
        gflagOn(GFLAG_ST07A_ENE);
        trace.run(200);
        got = trace.keyed({"gen"});
        st07aReset();
    });
    ASSERT_EQ(rc, 0);
    std::vector<std::string> one, two;
    // Lines of row 365 go to the first list and all others to the second. "gen 365 " is 8
    // characters, so cutting 8 leaves the action, which requires the other generator's row number
    // to have three digits too.
    for (const std::string& l : got) (l.rfind("gen 365 ", 0) == 0 ? one : two).push_back(l.substr(8));
    EXPECT_EQ(one, (std::vector<std::string>{"mask", "unmask", "call", "call", "call", "call"}));
    // The order is what separates the two kinds: the first generator unmasks before its four
    // calls, the other after its five.
    EXPECT_EQ(two, (std::vector<std::string>{"mask", "call", "call", "call", "call", "call", "unmask"}));
}

} // namespace st07a_test
