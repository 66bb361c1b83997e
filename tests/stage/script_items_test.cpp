// The scripts' item calls on barrels in the object pool: the first exploded bomb of a kind, and
// the items woken within a boundary around a point that is not the origin.
#include "qr_ids.hpp"
#include "src/object/item.hpp"
#include "src/object/torch.hpp"
#include "src/stage/script.hpp"
#include "tests/object/fire_fixture.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ScriptItemsTest : ItemPoolFixture {};

TEST_F(ScriptItemsTest, FirstExplodedBombOfTheKind) {
    struct Case {
        const char* name;
        std::vector<int> exploded; // indices of the three bombs in placing order
        int kind;
        int want; // index, -1 none
    };
    const Case cases[] = {
        {"none", {}, OBJKIND_BARREL, -1},
        {"the second", {1}, OBJKIND_BARREL, 1},
        {"two: the first in the kind list", {2, 1}, OBJKIND_BARREL, 1},
        {"another kind", {0}, OBJKIND_WOODBOX01, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game([&] {
            std::vector<GObj*> bombs;
            for (int i = 0; i < 3; i++) bombs.push_back(barrel(kItemTypeBomb, 100.0f * float(i)));
            for (int i : c.exploded) itemExtGeo(bombs[size_t(i)])->bombState.mode = BOMBMODE_EXPLODE;
            EXPECT_EQ(scpIsBombExplode(c.kind), c.want < 0 ? nullptr : bombs[size_t(c.want)]);
        });
    }
}

TEST_F(ScriptItemsTest, ABurntFuseIsFoundInTheFrameOfItsBlast) {
    game([&] {
        barrel(0, 0.0f);
        GObj* b = barrel(kItemTypeBomb, 200.0f);
        LightTorchOn(GetBombTorchGObj(b));
        int frames = 0;
        while (!scpIsBombExplode(OBJKIND_BARREL) && frames < 1000) {
            ItemGeo(b);
            frames++;
        }
        EXPECT_EQ(scpIsBombExplode(OBJKIND_BARREL), b);
        EXPECT_LT(frames, 1000);
        ItemGeo(b); // the blast: no longer exploding
        EXPECT_EQ(scpIsBombExplode(OBJKIND_BARREL), nullptr);
    });
}

TEST_F(ScriptItemsTest, WakesTheItemsWithinTheBoundaryOfThePoint) {
    struct Case {
        float x, z;
        int woken;
    };
    // Around (500, 0, -300) with radius 200.
    const Case cases[] = {
        {500.0f, -300.0f, 1}, {699.0f, -300.0f, 1}, {701.0f, -300.0f, 0}, {500.0f, -101.0f, 1},
        {500.0f, -99.0f, 0},  {0.0f, 0.0f, 0},      {359.0f, -441.0f, 1}, {358.0f, -442.0f, 0},
    };
    game([&] {
        std::vector<GObj*> items;
        for (const Case& c : cases) items.push_back(barrel(0, c.x, c.z));
        EXPECT_EQ(scpWakeupItemWithBoundary(500.0f, 0.0f, -300.0f, 200.0f), 1);
        for (size_t i = 0; i < items.size(); i++)
            EXPECT_EQ(itemExtGeo(items[i])->aliveFlag, cases[i].woken) << cases[i].x << "," << cases[i].z;
    });
}

} // namespace
