// The shadow hall's ambush watch on a scenario's boy and girl: the lowered floor's flag, the
// boy's floor, the girl's two floors and a stage without her.
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/st01b.hpp"
#include "support/script_scenario.hpp"

#include <gtest/gtest.h>

namespace {

TEST(St01bAmbush, NeedsTheFloorDownTheBoyOnTheMainFloorAndTheGirlOnEither) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the hall";
    struct Case {
        int floorDown;
        uint32_t boy, girl;
        int ready;
        bool noGirl = false;
    };
    const Case cases[] = {
        {0, kSt01bEneFloor, kSt01bEneFloor, 0},  // before the floor is down
        {1, kSt01bEneFloor, kSt01bEneFloor, 1},  // both on the main floor
        {1, kSt01bEneFloor, kSt01bEneFloor2, 1}, // the girl on the secondary floor
        {1, kSt01bEneFloor2, kSt01bEneFloor, 0}, // the boy on the secondary floor
        {1, kSt01bEneFloor, 0, 0},               // the girl elsewhere
        {1, 0, kSt01bEneFloor, 0},               // the boy elsewhere
        {1, kSt01bEneFloor, 0, 0, true},         // no girl on the stage
    };
    for (const Case& c : cases) {
        int ready = -1;
        const int rc = isystest::runMain([&] {
            scenario::begin();
            if (c.floorDown) gflagOn(GFLAG_ST01B_FLOOR);
            boyGObj = scenario::place(30, OBJKIND_CAMERADUMMY, 0, 0, 0);
            girlGObj = scenario::place(31, OBJKIND_CAMERADUMMY, 0, 0, 100);
            boyGObj->d.dobj->animation.stateInfo.attributeOfField = c.boy;
            girlGObj->d.dobj->animation.stateInfo.attributeOfField = c.girl;
            if (c.noGirl) girlGObj = nullptr;
            ready = st01bAmbushReady();
            boyGObj = girlGObj = nullptr;
            gflagOff(GFLAG_ST01B_FLOOR);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(ready, c.ready) << c.floorDown << " " << c.boy << " " << c.girl;
    }
}

} // namespace
