// The booted lever room: the floor lever's start-up links it to the floor object under it, a
// lever placed with a non-zero common integer is ready at once and never linked, and the winch
// hangs from its platform.
#include "qr_ids.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/object/switch.hpp"
#include "src/render/dobj.hpp"
#include "stage/stage_fixture.hpp"

namespace {

GObj* row(int i) {
    return isysGObjSearchFromObjLayoutID(LAYOUT_LEVER_ROOM + i);
}

const GObj* parentOf(int i) {
    const GObj* g = row(i);
    return g && g->d.dobj ? g->d.dobj->parent.gObj : nullptr;
}

TEST(LeverRoomBoot, StartUpLinksTheLeverToItsFloor) {
    stagetest::startStage = STAGE_OBJ_ROTATE_TEST;
    int firstReady = -1, quickReady = -1;
    bool quickLinked = false, linked = false, winchOnPlatform = false;
    stagetest::bootGame(12, [&](int f) {
        const SwitchExtGeo* s = switchExtGeo(row(2));
        const SwitchExtGeo* q = switchExtGeo(row(10));
        if (!s || !q) return;
        if (firstReady < 0 && s->initOnce) firstReady = f;
        if (quickReady < 0 && q->initOnce) quickReady = f;
        quickLinked |= parentOf(10) != nullptr;
        linked = parentOf(2) == row(1);
        winchOnPlatform = parentOf(8) == row(7);
    });
    EXPECT_GT(firstReady, 1) << "the start-up waits a few frames";
    EXPECT_EQ(quickReady, 1);
    EXPECT_TRUE(linked) << "the floor under the lever belongs to the room object";
    EXPECT_FALSE(quickLinked);
    EXPECT_TRUE(winchOnPlatform);
}

} // namespace
