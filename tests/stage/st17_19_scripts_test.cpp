// The bridge stage's, the graveyard's and the underground's scripts on objects of a scenario run
// frame by frame, their script-trace lines read back with their frames.
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st03t.hpp"
#include "src/stage/st18a.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace st17_19_scripts_test {

struct Line {
    int frame;
    std::string text;
};

struct Trace : scenario::ScriptTrace {
    Trace() : scenario::ScriptTrace("st17_19_scripts_test") {}
    ~Trace() { GlobalTimer = 0; }
    void run(int n) const {
        for (int i = 0; i < n; i++) {
            GlobalTimer = scenario::frame + 1;
            scenario::ScriptTrace::run(1);
        }
    }
    std::vector<Line> lines() const {
        std::vector<Line> v;
        for (auto& [frame, text] : all()) v.push_back({frame, text});
        return v;
    }
};

std::vector<int> framesOf(const std::vector<Line>& v, const std::string& text) {
    std::vector<int> f;
    for (const Line& l : v)
        if (l.text == text) f.push_back(l.frame);
    return f;
}

std::string num(int n) {
    return std::to_string(n);
}

std::string anim(int id, int start, int frame) {
    return "anim " + num(id) + " " + num(start) + " " + num(frame);
}

std::string flag(int f, int on) {
    return "flag " + num(f) + " " + num(on);
}

GObj* placeRow(int label, int kind, float x, float y, float z, GObjFunc script = nullptr) {
    GObj* g = scenario::place(label, kind, x, y, z, script);
    if (g) g->labelType = GOBJLABELTYPE_OBJECT;
    return g;
}

void setFloor(GObj* g, uint32_t attr) {
    g->d.dobj->animation.stateInfo.attributeOfField = attr;
}

// ---- the graveyard -----------------------------------------------------------------------------

TEST(St18aPlates, OneSecondOfWeightPressesAPlateWhateverWeighsIt) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the graveyard";
    struct Case {
        const St18aPlate* plate;
        int row;
        GObjFunc start;
        int kind, fps, occupied; // frames on the plate before it is freed (0: f - 1, 1: f)
    };
    const Case cases[] = {
        {&kSt18aPlateL, kSt18aSwitchLRow, actSt18aSwitchL, OBJKIND_WOODBOX01, 30, 0},
        {&kSt18aPlateL, kSt18aSwitchLRow, actSt18aSwitchL, OBJKIND_WOODBOX01, 30, 1},
        {&kSt18aPlateR, kSt18aSwitchRRow, actSt18aSwitchR, OBJKIND_BOY, 30, 0},
        {&kSt18aPlateR, kSt18aSwitchRRow, actSt18aSwitchR, OBJKIND_BOY, 25, 1},
        {&kSt18aPlateR, kSt18aSwitchRRow, actSt18aSwitchR, OBJKIND_WOODBOX01, 25, 0},
    };
    for (const Case& c : cases) {
        std::vector<Line> got;
        int on = 0, f = 0;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin(c.fps);
            f = st03tFrameRate();
            placeRow(c.row, OBJKIND_CAMERADUMMY, 0, 0, 0, c.start);
            GObj* w = placeRow(kSt18aFirstRow + 10, c.kind, 0, 0, 0);
            trace.run(3);
            setFloor(w, c.plate->floor);
            on = scenario::frame;
            trace.run(c.occupied ? f : f - 1);
            setFloor(w, 0);
            trace.run(40);
            got = trace.lines();
            gflagOff(c.plate->flag);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(f, c.fps);
        const std::vector<int> press = framesOf(got, anim(c.plate->anim, 1, 0));
        if (!c.occupied) {
            EXPECT_TRUE(press.empty()) << c.kind << " at " << c.fps;
            continue;
        }
        ASSERT_EQ(press.size(), 1u) << c.kind;
        // Seen from the frame after the weight came, f tests in a row.
        EXPECT_EQ(press[0], on + f) << c.kind;
        // Freed before it was down: its flag stays clear and it comes back up.
        EXPECT_TRUE(framesOf(got, flag(c.plate->flag, 1)).empty()) << c.kind;
        EXPECT_EQ(framesOf(got, anim(c.plate->anim, 1, kSt18aPlateBack)).size(), 1u) << c.kind;
    }
}

TEST(St18aPlates, ABoxLeftOnThePlateHoldsItDownAndItsFlagSet) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the graveyard";
    std::vector<Line> got;
    int on = 0, f = 0;
    const int rc = isystest::runMain([&] {
        const Trace trace;
        scenario::begin();
        f = st03tFrameRate();
        placeRow(kSt18aSwitchLRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt18aSwitchL);
        GObj* box = placeRow(kSt18aFirstRow + 10, OBJKIND_WOODBOX01, 0, 0, 0);
        trace.run(3);
        setFloor(box, kSt18aFloorL);
        on = scenario::frame;
        trace.run(f + 200);
        got = trace.lines();
        gflagOff(GFLAG_ST18A_SWITCH_L);
    });
    EXPECT_EQ(rc, 0);
    const std::vector<int> set = framesOf(got, flag(GFLAG_ST18A_SWITCH_L, 1));
    ASSERT_EQ(set.size(), 1u);
    EXPECT_GE(set[0], on + f);
    EXPECT_TRUE(framesOf(got, flag(GFLAG_ST18A_SWITCH_L, 0)).empty());
    EXPECT_TRUE(framesOf(got, anim(kAnimSt18aPlateL, 1, kSt18aPlateBack)).empty());
}

TEST(St18aDoor, RisesWithBothPlatesDownAndFallsFifteenFramesAfterEitherIsFreed) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the graveyard";
    for (const int freed : {GFLAG_ST18A_SWITCH_L, GFLAG_ST18A_SWITCH_R}) {
        std::vector<Line> got;
        int off = 0, wait = 0;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            wait = actWaitFrames(15);
            placeRow(kSt18aDoorRow, OBJKIND_BGA, 0, 0, 0, actSt18aDoor);
            trace.run(3);
            gflagOn(GFLAG_ST18A_SWITCH_L);
            gflagOn(GFLAG_ST18A_SWITCH_R);
            trace.run(120);
            gflagOff(freed);
            off = scenario::frame;
            trace.run(wait + 70);
            got = trace.lines();
            for (int g : {GFLAG_ST18A_SWITCH_L, GFLAG_ST18A_SWITCH_R, GFLAG_ST18A_DOOR}) gflagOff(g);
        });
        EXPECT_EQ(rc, 0);
        const std::vector<std::string> order = {"screen " + num(LA_GAME_DEMO),
                                                "enemies sleep",
                                                flag(GFLAG_ST18A_DOOR, 1),
                                                anim(kAnimSt18aDoorUp, 1, 0),
                                                "enemies wake",
                                                "screen " + num(LA_GAME_PLAY),
                                                flag(GFLAG_ST18A_DOOR, 0),
                                                anim(kAnimSt18aDoorDown, 1, 0)};
        std::vector<std::string> seen;
        for (const Line& l : got)
            for (const std::string& o : order)
                if (l.text == o) seen.push_back(o);
        EXPECT_EQ(seen, order) << freed;
        const std::vector<int> down = framesOf(got, flag(GFLAG_ST18A_DOOR, 0));
        ASSERT_EQ(down.size(), 1u) << freed;
        EXPECT_EQ(down[0] - off, 1 + wait) << freed;
        EXPECT_EQ(framesOf(got, anim(kAnimSt18aDoorDown, 1, 0)), down) << freed;
    }
}

TEST(St18aWaves, TheFirstGeneratorCallsFourTimesThenItsPartnerOnce) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the graveyard";
    struct Case {
        int row, partner;
        GObjFunc start;
        int flag, interval, lead; // 60-Hz frames between calls; frames from the flag to the first
    };
    const Case cases[] = {
        {kSt18aEnemy1_1Row, kSt18aGene1Row, actSt18aEnemy1_1, GFLAG_ST18A_ENE, 30, 2},
        {kSt18aEnemy1_2Row, 0, actSt18aEnemy1_2, GFLAG_ST18A_ENE, 30, 1},
        {kSt18aEnemy2_1Row, kSt18aGene2Row, actSt18aEnemy2_1, GFLAG_ST18A_ENE2, 60, 1},
    };
    for (const Case& c : cases) {
        std::vector<Line> got;
        int on = 0, gap = 0;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            gap = actWaitFrames(c.interval);
            placeRow(c.row, OBJKIND_CAMERADUMMY, 0, 0, 0, c.start);
            if (c.partner) placeRow(c.partner, OBJKIND_CAMERADUMMY, 0, 0, 0);
            trace.run(10);
            gflagOn(c.flag);
            on = scenario::frame;
            trace.run(4 * gap + 10);
            got = trace.lines();
            gflagOff(c.flag);
        });
        EXPECT_EQ(rc, 0);
        const std::vector<int> calls = framesOf(got, "gen " + num(c.row) + " call");
        ASSERT_EQ(calls.size(), 4u) << c.row;
        EXPECT_EQ(calls[0] - on, c.lead) << c.row;
        for (int i = 1; i < 4; i++) EXPECT_EQ(calls[i] - calls[i - 1], gap) << c.row;
        EXPECT_EQ(framesOf(got, "gen " + num(c.row) + " unmask").size(), 1u) << c.row;
        if (!c.partner) continue;
        EXPECT_EQ(framesOf(got, "gen " + num(c.partner) + " mask").size(), 1u) << c.row;
        EXPECT_TRUE(framesOf(got, "gen " + num(c.partner) + " unmask").empty()) << c.row;
        EXPECT_EQ(framesOf(got, "gen " + num(c.partner) + " call"), std::vector<int>{calls[3]}) << c.row;
    }
}

TEST(St18aWaves, TheGirlOnTheFirstGroundSetsItOffAndWithoutHerTheWatchWaits) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the graveyard";
    for (const bool girl : {true, false}) {
        std::vector<Line> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            placeRow(kSt18aEneRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt18aEne);
            GObj* g = placeRow(kSt18aFirstRow + 3, girl ? OBJKIND_GIRL : OBJKIND_BOY, 0, 0, 0);
            if (girl) girlGObj = g;
            setFloor(g, kSt18aFloorEne);
            trace.run(10);
            got = trace.lines();
            girlGObj = nullptr;
            for (int f : {GFLAG_ST18A_EVENT, GFLAG_ST18A_ENE}) gflagOff(f);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(framesOf(got, flag(GFLAG_ST18A_EVENT, 1)).size(), girl ? 1u : 0u);
        EXPECT_EQ(framesOf(got, flag(GFLAG_ST18A_ENE, 1)).size(), girl ? 1u : 0u);
    }
}

} // namespace st17_19_scripts_test
