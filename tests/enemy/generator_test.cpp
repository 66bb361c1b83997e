// Shadow holes on a fixture of puppet enemies and a generator in the rows of one stage, frames
// driven by hand (mailbox, then geometry): the call rhythm, the mask, the queen's skip, the
// revive counts, FIN and the disappear, the safe spawn, the mother lookups, the scene returns,
// the saved state and the box test.
#include "actor/act_fixture.hpp"
#include "enemy/enemy_rows_fixture.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/enemy/enemy.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/enemy/generator.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/isys/stage_table.hpp"
#include "src/object/object.hpp"
#include "src/render/stage_anim.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace generator_test {

using namespace acttest;
using namespace enemy_rows;

// Construction clears the stage's layout rows and points the stage-number hook at that stage;
// destruction removes the hooks and initialises the layout work again, because both are global.
// Build the World before placing any object, or the clearing wipes the rows just set up. The
// bodies belong to the base class, so the objects' body pointers are good only as long as the
// World lives.
struct World : Bodies {
    // Rows of the test stage cleared; row 0 of it a generator.
    World() {
        clearStageRows();
        generatorHooks.stageNumber = [] { return testStage(); };
    }
    ~World() {
        generatorHooks = {};
        objLayoutInitWork();
    }
    // Makes an object with a body, labelled by its row and entered in the kind table. The layout
    // row itself is not touched; `generator` and `puppetEnemy` write its kind themselves.
    GObj* object(int kind, int row, float x, float y, float z) {
        GObj* g = isystest::addNamed('o', GOBJ_LINK_0, 0, nullptr);
        g->labelType = GOBJLABELTYPE_OBJECT;
        g->label = row;
        isysGObjKindTableAdd(g, kind);
        g->d.dobj = &body(x, y, z).d;
        return g;
    }
    GObj* generator(int row, int priority = 0, float x = 0, float y = 0, float z = 0) {
        // The row's kind and priority are written before `InitGeneratorGeo` runs, and the object
        // already has its body by then to receive the extension. The setting passed in is zeroed
        // and lives just for that call.
        ObjLayout& l = *objLayoutRow(row);
        l.obj_kind = OBJKIND_GENERATOR;
        l.generator_priority = uint32_t(priority);
        GObj* g = object(OBJKIND_GENERATOR, row, x, y, z);
        SObjSimpleSetting geo{};
        g->d.dobj->extGeo = InitGeneratorGeo(g, &geo);
        return g;
    }
    // An enemy in its hole with `revive` more calls, its parent the generator row.
    GObj* enemy(int row, int revive, int parent = 0) {
        ObjLayout& l = *objLayoutRow(row);
        // A negative count means unlimited calls and is kept in the signed buffer alone. With -1
        // the buffer holds -1 and the unsigned design count 0; with 2 both hold 2.
        l.revive_count_buf = int16_t(revive);
        l.revive_count = uint32_t(revive < 0 ? 0 : revive);
        l.parentID = uint16_t(parent);
        return puppetEnemy(row);
    }
    // One frame of a generator: its mailbox, its geometry, its display.
    static void frame(GObj* g) {
        generatorBeforeFunc(g);
        GeneratorGeo(g);
        GeneratorDL(g);
    }
};

// A read-only view for checks; tests that change a row go through `objLayoutRow`.
const ObjLayout& row(int r) {
    return *objLayoutRow(r);
}

TEST(Generator, FirstCallOpensTheHoleAndIsServedTwoSecondsLater) {
    // Both rates are run because the call interval is counted in frames and does not change with
    // the rate, while the wait after opening is in seconds and does.
    for (int fps : {30, 25}) {
        const int rc = isystest::runMain([&] {
            setFrameRate(fps);
            World w;
            GObj* gen = w.generator(stageRow(0));
            w.enemy(stageRow(1), 2);
            GeneratorExtGeo* g = generatorExtGeo(gen);
            int opened = -1, served = -1;
            // The served frame is expected 2 * fps + 1 after the opening, so 3 * fps leaves fps -
            // 1 frames to spare: 29 at 30 frames a second. A late call then fails the comparison
            // instead of the loop ending first.
            for (int f = 1; f <= kGeneratorCallInterval + 3 * fps && served < 0; f++) {
                World::frame(gen);
                if (opened < 0 && g->main_status == MAIN_STATUS_ON) opened = f;
                // `rock` goes up on the enemy's row when it is let out, which makes it the sign
                // that the call was served.
                if (row(stageRow(1)).rock) served = f;
                if (opened > 0 && f == opened + 1) {
                    EXPECT_EQ(g->anim_status, ANIM_STATUS_APPEAR);
                }
                if (opened > 0 && f == opened + 2) {
                    // The appear's instance ends: the loop starts, and restarts at its own end.
                    g->bga_info[ANIM_STATUS_APPEAR].handle->frame = -1.0f;
                    GeneratorDL(gen);
                    EXPECT_EQ(g->anim_status, ANIM_STATUS_DISPLOOP);
                    EXPECT_EQ(g->bga_info[ANIM_STATUS_DISPLOOP].handle->frame, 0.0f);
                    g->bga_info[ANIM_STATUS_DISPLOOP].handle->frame = -1.0f;
                    GeneratorDL(gen);
                    EXPECT_EQ(g->anim_status, ANIM_STATUS_DISPLOOP);
                    EXPECT_EQ(g->bga_info[ANIM_STATUS_DISPLOOP].handle->frame, 0.0f);
                }
            }
            EXPECT_EQ(opened, kGeneratorCallInterval);
            // At 30 frames a second that is 61 frames after the opening, at 25 it is 51.
            EXPECT_EQ(served, opened + 2 * fps + 1);
            EXPECT_EQ(g->call_status, CALL_STATUS_ENABLE);
            // The enemy started with 2 calls and has used one.
            EXPECT_EQ(row(stageRow(1)).revive_count_buf, 1);
            EXPECT_EQ(row(stageRow(1)).dead, 0u);
            EXPECT_EQ(g->main_status, MAIN_STATUS_ON); // one more call may come
        });
        EXPECT_EQ(rc, 0) << fps;
    }
}

TEST(Generator, MaskKeepsPendingCallsAndGathersNone) {
    struct Case {
        int maskAt; // frame of the mask (0: before the first)
        int pendingAfter;
        bool served;
    };
    // Masked before the first frame, the hole gathers nothing and serves nobody. Masked right
    // after the frame that gathers the call, it still serves it. Both end with no call pending, so
    // `served` is what tells them apart.
    const Case cases[] = {{0, 0, false}, {kGeneratorCallInterval, 0, true}};
    for (const Case& c : cases) {
        const int rc = isystest::runMain([&] {
            setFrameRate(30);
            World w;
            GObj* gen = w.generator(stageRow(0));
            // Unlimited, so the enemy never runs out of calls and the mask alone can stop the hole
            // from gathering.
            w.enemy(stageRow(1), -1);
            const GeneratorExtGeo* g = generatorExtGeo(gen);
            if (c.maskAt == 0) Generator_Mask(gen);
            for (int f = 1; f <= 4 * 30; f++) {
                World::frame(gen);
                if (f == c.maskAt) Generator_Mask(gen);
            }
            EXPECT_EQ(g->call_n, c.pendingAfter);
            EXPECT_EQ(bool(row(stageRow(1)).rock), c.served) << c.maskAt;
            // The timer stands at 0 for as long as the mask is on, so once unmasked the hole
            // starts a full interval: the next frame brings it to 1.
            EXPECT_EQ(g->timer, 0);
            // With the mask on and nothing pending, the hole reports its work as done.
            EXPECT_TRUE(GeneratorWorkEnd(gen));
            Generator_MaskOff(gen);
            World::frame(gen);
            EXPECT_EQ(g->timer, 1);
        });
        EXPECT_EQ(rc, 0);
    }
}

TEST(Generator, QueenSkipsTheFirstCallWait) {
    const int rc = isystest::runMain([&] {
        setFrameRate(30);
        World w;
        GObj* gen = w.generator(stageRow(0));
        w.enemy(stageRow(1), 1);
        // The queen is present simply as an object in the kind table; her layout row stays
        // cleared.
        w.object(OBJKIND_QUEEN, stageRow(2), 0, 0, 0);
        int served = -1;
        // Sixty frames are too few for the ordinary course, where two seconds and a frame pass
        // after the opening alone, so a serving within the loop already means the wait was
        // skipped.
        for (int f = 1; f <= 60 && served < 0; f++) {
            World::frame(gen);
            if (row(stageRow(1)).rock) served = f;
        }
        // The first gathered call, on the first frame past half a second of the hole's life.
        EXPECT_EQ(served, 30 / 2 + 2);
        EXPECT_EQ(generatorExtGeo(gen)->skip_animation_f, 1);
    });
    EXPECT_EQ(rc, 0);
}

TEST(Generator, ReviveCounts) {
    const int rc = isystest::runMain([&] {
        World w;
        GObj* gen = w.generator(stageRow(0));
        GObj* unlimited = w.enemy(stageRow(1), -1);
        GObj* none = w.enemy(stageRow(2), 0);
        const float pos[4] = {1, 2, 3, 1}, ori[4] = {0, 0, 1, 0};
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(CallEnemy(gen, pos, ori, 0), unlimited);
            // Puts the enemy back by hand. While `rock` is set it cannot be called again, as the
            // null result further down shows.
            objLayoutRow(stageRow(1))->rock = 0;
        }
        // Five calls have left the count at -1: unlimited is a state and must not be decremented.
        EXPECT_EQ(row(stageRow(1)).revive_count_buf, -1);
        EXPECT_EQ(row(stageRow(2)).rock, 0u);
        EXPECT_EQ(CallEnemy(gen, pos, ori, 0), unlimited);
        EXPECT_EQ(CallEnemy(gen, pos, ori, 0), nullptr); // the unlimited one is out, the other may not come

        ObjLayout& l = *objLayoutRow(stageRow(2));
        l.revive_count = 2;
        // Four restores against a design count of 2: the buffer goes 0, 1, 2 and then stays there.
        for (int i = 0; i < 4; i++) RestoreReviveCount(none);
        EXPECT_EQ(l.revive_count_buf, 2);
        RestoreReviveCount(unlimited);
        EXPECT_EQ(row(stageRow(1)).revive_count_buf, -1);

        // One byte a row in the save packet: 200 comes back as -56.
        l.revive_count_buf = 200;
        MakeGeneratorPacket();
        // Wiped between writing and reading, so the value checked next can come from the packet
        // alone. As a byte 200 is 0xC8, and read back signed it is 200 - 256 = -56.
        l.revive_count_buf = 0;
        ReadGeneratorPacket();
        EXPECT_EQ(l.revive_count_buf, int16_t(int8_t(uint8_t(200))));
        EXPECT_EQ(l.revive_count_buf, -56);

        // Only enemies are called.
        EXPECT_EQ(DirectCallEnemy(gen, gen, pos, ori, 0), nullptr);
    });
    EXPECT_EQ(rc, 0);
}

TEST(Generator, FinishesWhenNoEnemyNeedsItThenDisappears) {
    const int rc = isystest::runMain([&] {
        setFrameRate(30);
        World w;
        GObj* gen = w.generator(stageRow(0), 1);
        // One call in all: after the first serving the hole has nothing left to offer this enemy.
        w.enemy(stageRow(1), 1);
        GeneratorExtGeo* g = generatorExtGeo(gen);
        int f = 0;
        while (!row(stageRow(1)).rock && f < 200) World::frame(gen), f++;
        ASSERT_TRUE(row(stageRow(1)).rock);
        EXPECT_EQ(g->main_status, MAIN_STATUS_ON); // out in the world: still needed
        // Until `dead` is set the hole stays open even with no calls left, because the enemy is
        // still out. The flag is written by hand, and the very next frame must finish the hole.
        objLayoutRow(stageRow(1))->dead = 1;       // killed, no revive left
        World::frame(gen);
        EXPECT_EQ(g->main_status, MAIN_STATUS_FIN);
        int disappear = -1;
        for (int i = 1; i <= 5 * 30 && disappear < 0; i++) {
            World::frame(gen);
            if (g->anim_status == ANIM_STATUS_DISAPPEAR) disappear = i;
        }
        // Counted from the frame that reached FIN: four seconds and one frame, 121 at this rate.
        // The loop runs to 150, so a late disappear is still measured.
        EXPECT_EQ(disappear, 4 * 30 + 1);
        // Starting the disappear must also stop the loop, in both its flag and its instance, or
        // the two would be drawn together.
        EXPECT_EQ(g->bga_info[ANIM_STATUS_DISPLOOP].effective_f, 0);
        EXPECT_LT(g->bga_info[ANIM_STATUS_DISPLOOP].handle->frame, 0.0f);
        // The disappear's instance ends: nothing more is drawn.
        g->bga_info[ANIM_STATUS_DISAPPEAR].handle->frame = -1.0f;
        GeneratorDL(gen);
        EXPECT_EQ(g->anim_status, ANIM_STATUS_NOTDISP);
        EXPECT_EQ(g->bga_info[ANIM_STATUS_DISAPPEAR].effective_f, 0);
    });
    EXPECT_EQ(rc, 0);
}

TEST(Generator, SafePositionSkipsBoxes) {
    // Row 1505's alternatives are 1505's own (1192, -1195, -956) and none else: boxes at the root
    // move the spawn to it; a box on it too leaves the root.
    const float root[3] = {0, 0, 0};
    // The row's point with the sign of all three coordinates turned.
    const float alt[3] = {-1192.0f, 1195.0f, 956.0f};
    struct Case {
        std::vector<std::array<float, 3>> boxes;
        const float* expect;
    };
    // Sideways, a box 149 away blocks the root and one 151 away does not. In height the distance
    // is taken from 50 below the spawn: boxes at -149 and 49 are 99 from there and block, while
    // -151 is 101 away and 151 is 201 away. In the last row the second box is 10 from the
    // alternative, so both places are taken and the root is used after all.
    const Case cases[] = {
        {{}, root},
        {{{149.0f, 0.0f, 0.0f}}, alt},
        {{{151.0f, 0.0f, 0.0f}}, root},
        {{{0.0f, -151.0f, 0.0f}}, root}, // out of the height band around 50 below the spawn
        {{{0.0f, 151.0f, 0.0f}}, root},
        {{{0.0f, -149.0f, 0.0f}}, alt},
        {{{0.0f, 49.0f, 0.0f}}, alt},
        {{{0.0f, 0.0f, 0.0f}, {alt[0], alt[1], alt[2] + 10.0f}}, root},
    };
    for (const Case& c : cases) {
        const int rc = isystest::runMain([&] {
            World w;
            // Row 1505 is named directly instead of through `stageRow`, because the alternative
            // point belongs to that row. Its generator stands at the origin, the root expected
            // above.
            GObj* gen = w.generator(1505);
            for (const auto& b : c.boxes) w.object(OBJKIND_WOODBOX01, stageRow(3), b[0], b[1], b[2]);
            float p[4];
            GetGeneratorSafePosition(p, gen);
            for (int k = 0; k < 3; k++) EXPECT_FLOAT_EQ(p[k], c.expect[k]) << c.boxes.size() << " " << k;
        });
        EXPECT_EQ(rc, 0);
    }
}

TEST(Generator, MotherLookups) {
    const int rc = isystest::runMain([&] {
        World w;
        // Asked before any generator exists: the time-limit enemy's mother is a fixed row and
        // needs no search.
        EXPECT_EQ(GetMotherGenerator(LAYOUT_TIMELIMIT_ENEMY), LAYOUT_TIMELIMIT_GENERATOR);
        w.generator(stageRow(0));
        w.generator(stageRow(1));
        w.enemy(stageRow(3), 1);
        EXPECT_EQ(GetMotherGenerator(stageRow(3)), -1); // no priority generator
        // Priority decides while no generator shares the enemy's link number; without either, the
        // lookup gives -1.
        objLayoutRow(stageRow(1))->generator_priority = 1;
        EXPECT_EQ(GetMotherGenerator(stageRow(3)), stageRow(1));
        // Once both rows carry link 3, the linked generator wins over row 1, which still has its
        // priority.
        objLayoutRow(stageRow(0))->link_number = 3;
        objLayoutRow(stageRow(3))->link_number = 3;
        EXPECT_EQ(GetMotherGenerator(stageRow(3)), stageRow(0));

        SetMotherGenerator(stageRow(3), stageRow(1));
        // The stored mother is 1 for the stage's row 1 and 0 for its row 0.
        EXPECT_EQ(row(stageRow(3)).mother, 1);
        SetMotherGenerator(stageRow(3), stageRow(0));
        EXPECT_EQ(row(stageRow(3)).mother, 0);
        // The time-limit enemy's mother is fixed, so setting one must leave its field as it was.
        const int before = row(LAYOUT_TIMELIMIT_ENEMY).mother;
        SetMotherGenerator(LAYOUT_TIMELIMIT_ENEMY, stageRow(1));
        EXPECT_EQ(row(LAYOUT_TIMELIMIT_ENEMY).mother, before);
    });
    EXPECT_EQ(rc, 0);
}

TEST(Generator, ReturnToGeneratorKeepsCountsSound) {
    struct Case {
        int buf, designed, start;
        int afterTwo;
    };
    // In the third row two returns add one each: 0, 1, 2. In the second the buffer stays at 2
    // although the design count is 1, so the limit lies above the design count and not at it.
    const Case cases[] = {
        {-1, 0, 1, -1}, // unlimited stays unlimited
        {2, 1, 1, 2},   // a full row rises no further than a new game gives
        {0, 3, 1, 2},
        {1, 1, 0, 1}, // not a start row: the count is left
    };
    for (const Case& c : cases) {
        // No main run is needed: the return works on layout rows alone, and no object is made.
        World w;
        ObjLayout& l = *objLayoutRow(stageRow(2));
        l.obj_kind = OBJKIND_ENEMY1;
        l.revive_count_buf = int16_t(c.buf);
        l.revive_count = uint32_t(c.designed);
        l.generator_start = uint32_t(c.start);
        l.rock = 1;
        ReturnEnemyToGenerator(stageRow(2));
        // Called twice on purpose, to show that repeated returns neither overrun the limit nor
        // turn unlimited into a number.
        ReturnEnemyToGenerator(stageRow(2));
        EXPECT_EQ(l.revive_count_buf, c.afterTwo) << c.buf << " " << c.designed;
        EXPECT_EQ(l.rock, 0u);
        // A start row is left marked dead after the return and any other row is not, while `rock`
        // is cleared for both.
        EXPECT_EQ(l.dead, uint32_t(c.start));
    }
}

TEST(Generator, SavedStateComesBack) {
    // Static, so that the save hook below can return it without capturing anything.
    static uint8_t saved[8];
    const int rc = isystest::runMain([&] {
        World w;
        // The hooks are shared by the whole program, so they are copied here and put back at the
        // end of the run.
        const ObjSaveHooks keep = objSaveHooks;
        objSaveHooks.kindData = [](const SObjInfo*) -> const uint8_t* { return saved; };
        GObj* gen = w.generator(stageRow(0));
        GeneratorExtGeo* g = generatorExtGeo(gen);
        g->main_status = MAIN_STATUS_ON;
        g->call_n = 3;
        // Filled with a value the record does not write: bytes 1 and 3 must turn to 0, while byte
        // 4 must still show 0xee.
        std::memset(saved, 0xee, sizeof saved);
        MemoryGenerator(saved, gen);
        EXPECT_EQ(saved[0], MAIN_STATUS_ON);
        EXPECT_EQ(saved[1], 0);
        EXPECT_EQ(saved[2], 3);
        EXPECT_EQ(saved[3], 0);
        EXPECT_EQ(saved[4], 0xee);

        // A second, fresh hole takes the record, so its status and calls can have come from
        // nowhere else.
        GObj* again = w.generator(stageRow(1));
        // The same buffer under another type. The hook ignores its argument, so the pointer just
        // has to be passed along.
        auto* info = reinterpret_cast<SObjInfo*>(saved);
        RestoreGeneratorExtGeo(again, info);
        GeneratorExtGeo* a = generatorExtGeo(again);
        EXPECT_EQ(a->main_status, MAIN_STATUS_ON);
        EXPECT_EQ(a->call_n, 3);
        EXPECT_EQ(a->call_status, CALL_STATUS_ENABLE);
        // One mailbox pass puts a restored open hole straight into its loop, without playing the
        // appear again, and leaves no message waiting.
        generatorBeforeFunc(again);
        EXPECT_EQ(a->anim_status, ANIM_STATUS_DISPLOOP);
        EXPECT_EQ(again->mq.current_count, 0);

        // A record written by the back stage's kidnap: open, one call.
        SetInfoSpKidnapGenerator(saved);
        GObj* kid = w.generator(stageRow(2));
        RestoreGeneratorExtGeo(kid, info);
        EXPECT_EQ(generatorExtGeo(kid)->main_status, MAIN_STATUS_ON);
        EXPECT_EQ(generatorExtGeo(kid)->call_n, 1);

        // A status no generator writes is refused: the hole stays closed.
        saved[0] = 7;
        GObj* bad = w.generator(stageRow(3));
        RestoreGeneratorExtGeo(bad, info);
        // The rest of the record is discarded with the status: byte 2 still holds a call count
        // from the kidnap record, yet `call_n` must be 0.
        EXPECT_EQ(generatorExtGeo(bad)->main_status, MAIN_STATUS_OFF);
        EXPECT_EQ(generatorExtGeo(bad)->call_n, 0);
        objSaveHooks = keep;
    });
    EXPECT_EQ(rc, 0);
}

TEST(Generator, OpenHoleBlocksABoxPushedOntoIt) {
    struct Case {
        float boxX, boxY;
        int status;
        bool free;
    };
    // The hole is at the origin and the test looks 100 ahead of the box. From -249 it would reach
    // -149 and is stopped; from -251 it would reach -151 and may go. In height an open hole blocks
    // from 50 below to 150 above. Closed or finished holes let the box through even dead centre.
    const Case cases[] = {
        {-100.0f - 149.0f, 0.0f, MAIN_STATUS_ON, false}, {-100.0f - 151.0f, 0.0f, MAIN_STATUS_ON, true},
        {-100.0f, 0.0f, MAIN_STATUS_OFF, true},          {-100.0f, 0.0f, MAIN_STATUS_FIN, true},
        {-100.0f, -49.0f, MAIN_STATUS_ON, false},        {-100.0f, -51.0f, MAIN_STATUS_ON, true},
        {-100.0f, 149.0f, MAIN_STATUS_ON, false},        {-100.0f, 151.0f, MAIN_STATUS_ON, true},
    };
    for (const Case& c : cases) {
        const int rc = isystest::runMain([&] {
            World w;
            GObj* gen = w.generator(stageRow(0));
            generatorExtGeo(gen)->main_status = c.status;
            GObj* box = w.object(OBJKIND_WOODBOX01, stageRow(1), c.boxX, c.boxY, 0);
            // The push is towards +x, so the boxes at negative x are moving at the hole.
            const float east[4] = {1, 0, 0, 0};
            EXPECT_EQ(CheckGeneratorCollision(box, east), c.free)
                << c.boxX << " " << c.boxY << " " << c.status;
        });
        EXPECT_EQ(rc, 0);
    }
}

} // namespace generator_test
