// The castle gate's scripts on a scenario's objects: the torch stands in any order and a stand
// short of its spot, the gate opening's radius, the fall's weapon animations, the right inner
// gate's exit order, the scenes' subtitle cues at 30 and 25 frames a second and the skippable
// scene's Start with and without a queued voice.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_jimaku.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/render/rzb_post.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/skip_scene.hpp"
#include "src/stage/st04a.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace st04a_test {

using scenario::clearBoxes;
using scenario::placeRow;

void clearFlags() {
    for (int f = GFLAG_ST04A_GATE; f <= GFLAG_ST04A_TORCH_ALL; f++) gflagOff(f);
    for (int f : {GFLAG_ST04R_CREST01_LAST, GFLAG_ST04R_CREST02_LAST, GFLAG_ST04R_CREST02_LAST_URA,
                  GFLAG_ST04R_CREST03_LAST, GFLAG_ST05E_SOLAR_LAST})
        gflagOff(f);
}

// An object of a layout row, found by its row as the stage's objects are.

// Moves a scenario body's root.
void moveTo(GObj* gop, float x, float y, float z) {
    DObj* d = gop->d.dobj;
    d->matrix[0][3][0] = d->animation.geoInfo.rootPos[0] = x;
    d->matrix[0][3][1] = d->animation.geoInfo.rootPos[1] = y;
    d->matrix[0][3][2] = d->animation.geoInfo.rootPos[2] = z;
}

// ---- the torch stands -----------------------------------------------------------------------

struct StandRun {
    std::vector<int> flagFrame; // per stand, -1: never
    int allFrame = -1, pushedLast = -1;
};

// The eight dummies and their stands 60 away; the stands pushed onto their spots in `order`, 20
// frames apart, the stand `short_` (if any) left `gap` from its spot.
StandRun pushStands(const std::vector<int>& order, int short_, float gap) {
    StandRun r;
    r.flagFrame.assign(kSt04aStands, -1);
    const int rc = isystest::runMain([&] {
        scenario::begin();
        clearFlags();
        clearBoxes();
        GObj* stands[kSt04aStands];
        float spot[kSt04aStands][3];
        for (int i = 0; i < kSt04aStands; i++) {
            spot[i][0] = i % 2 ? 275.0f : -275.0f;
            spot[i][1] = -50.0f;
            spot[i][2] = -570.0f - 800.0f * float(i / 2);
            placeRow(kSt04aTorchDummyRow + i, OBJKIND_CAMERADUMMY, spot[i][0], spot[i][1], spot[i][2],
                     actSt04aTorch1);
            stands[i] = placeRow(kSt04aStandRow + i, OBJKIND_WOODBOX01, spot[i][0] * 335.0f / 275.0f,
                                 spot[i][1], spot[i][2]);
        }
        scenario::run(5);
        for (size_t k = 0; k < order.size(); k++) {
            const int i = order[k];
            const float dx = i == short_ ? gap : 0.0f;
            moveTo(stands[i], spot[i][0] + dx, spot[i][1], spot[i][2]);
            r.pushedLast = scenario::frame;
            for (int f = 0; f < 20; f++) {
                scenario::run(1);
                for (int j = 0; j < kSt04aStands; j++)
                    if (r.flagFrame[size_t(j)] < 0 && gflagChk(GFLAG_ST04A_TORCH1 + j))
                        r.flagFrame[size_t(j)] = scenario::frame;
                if (r.allFrame < 0 && gflagChk(GFLAG_ST04A_TORCH_ALL)) r.allFrame = scenario::frame;
            }
        }
        clearFlags();
        clearBoxes();
        scpBoyControlReadDisable = 0;
    });
    EXPECT_EQ(rc, 0);
    return r;
}

TEST(St04aTorchStands, AnyOrderLightsTheHallTheFrameAfterTheEighth) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the castle gate";
    for (const std::vector<int>& order :
         {std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}, std::vector<int>{7, 2, 5, 0, 3, 6, 1, 4}}) {
        const StandRun r = pushStands(order, -1, 0.0f);
        int last = -1;
        for (int i = 0; i < kSt04aStands; i++) {
            ASSERT_GE(r.flagFrame[size_t(i)], 0) << i;
            last = std::max(last, r.flagFrame[size_t(i)]);
        }
        // Each stand's flag after it reached its spot, in the order pushed.
        for (size_t k = 1; k < order.size(); k++)
            EXPECT_GT(r.flagFrame[size_t(order[k])], r.flagFrame[size_t(order[k - 1])]);
        EXPECT_EQ(r.allFrame, last + 1);
    }
}

TEST(St04aTorchStands, AStandShortOfItsSpotDoesNotCount) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the castle gate";
    struct Case {
        float gap;
        bool counts;
    };
    for (const Case& c : {Case{4.9f, true}, Case{5.1f, false}}) {
        const StandRun r = pushStands({0, 1, 2, 3, 4, 5, 6, 7}, 3, c.gap);
        EXPECT_EQ(r.flagFrame[3] >= 0, c.counts) << c.gap;
        EXPECT_EQ(r.allFrame >= 0, c.counts) << c.gap;
    }
}

// A stand lit on an earlier visit (its flag set) and standing on its spot plays its scene no more.
TEST(St04aTorchStands, AStandLitBeforeStaysLit) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the castle gate";
    for (const bool litBefore : {false, true}) {
        std::vector<std::string> anims;
        const int rc = isystest::runMain([&] {
            const scenario::ScriptTrace trace("st04a_lit");
            scenario::begin();
            clearFlags();
            clearBoxes();
            if (litBefore) gflagOn(GFLAG_ST04A_TORCH1);
            placeRow(kSt04aTorchDummyRow, OBJKIND_CAMERADUMMY, -275, -50, -570, actSt04aTorch1);
            placeRow(kSt04aStandRow, OBJKIND_WOODBOX01, -275, -50, -570);
            trace.run(10);
            for (const auto& [frame, text] : trace.lines("anim")) anims.push_back(text);
            clearFlags();
            scpBoyControlReadDisable = 0;
        });
        EXPECT_EQ(rc, 0);
        const std::string stand = std::to_string(kAnimSt04aStand);
        EXPECT_EQ(anims, litBefore ? std::vector<std::string>{"anim " + stand + " 0 -1"}
                                   : std::vector<std::string>{"anim " + stand + " 1 0"})
            << litBefore;
    }
}

// ---- the gate opening's radius --------------------------------------------------------------

TEST(St04aGateOpen, BothWithin200OfTheGateStartTheScene) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the castle gate";
    struct Case {
        float boy, girl;
        bool starts;
    };
    for (const Case& c : {Case{150, 190, true}, Case{210, 150, false}, Case{150, 210, false}}) {
        bool started = false;
        const int rc = isystest::runMain([&] {
            scenario::begin();
            clearFlags();
            clearBoxes();
            scpBoyControlReadDisable = 0;
            scenario::place(kSt04aGateOpenRow, OBJKIND_CAMERADUMMY, 0, -97, 33, actSt04aGateOpen);
            boyGObj = scenario::place(30, OBJKIND_CAMERADUMMY, c.boy, -97, 33);
            girlGObj = scenario::place(31, OBJKIND_CAMERADUMMY, 0, -97, 33 + c.girl);
            scenario::run(10);
            started = scpBoyControlReadDisable == 1;
            boyGObj = girlGObj = nullptr;
            scpBoyControlReadDisable = 0;
            clearBoxes();
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(started, c.starts) << c.boy << " " << c.girl;
    }
}

// ---- the fall and the right inner gate ------------------------------------------------------

TEST(St04aFall, TheWeaponKindChoosesTheAnimation) {
    const std::map<int, int> fall = {{0, 0}, {1, kAnimSt04aFallSword}, {2, 0},
                                     {3, 0}, {4, kAnimSt04aFallStick}, {5, kAnimSt04aFallStick},
                                     {6, 0}};
    for (const auto& [kind, anim] : fall) EXPECT_EQ(st04aFallAnim(kind), anim) << kind;
}

TEST(St04aGateR, TheFirstSetLastFlagInOrderWins) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the castle gate";
    struct Case {
        std::vector<int> flags;
        int exit;
    };
    const Case cases[] = {
        {{}, 0},
        {{GFLAG_ST05E_SOLAR_LAST}, 8},
        {{GFLAG_ST04R_CREST03_LAST, GFLAG_ST05E_SOLAR_LAST}, 7},
        {{GFLAG_ST04R_CREST02_LAST_URA, GFLAG_ST04R_CREST03_LAST}, 9},
        {{GFLAG_ST04R_CREST02_LAST, GFLAG_ST04R_CREST02_LAST_URA}, 6},
        {{GFLAG_ST04R_CREST01_LAST, GFLAG_ST04R_CREST02_LAST, GFLAG_ST05E_SOLAR_LAST}, 5},
    };
    for (const Case& c : cases) {
        int exit = -1;
        const int rc = isystest::runMain([&] {
            clearFlags();
            for (int f : c.flags) gflagOn(f);
            exit = st04aGateRExit();
            clearFlags();
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(exit, c.exit) << c.flags.size();
    }
}

// ---- the subtitle clocks --------------------------------------------------------------------

// A scene's clock with its cue rows (the subtitle manager's start left out: no manager runs here).
const St04aJimaku* clockUnderTest;
std::vector<ScpTimelineRow> cueRows;
std::vector<std::pair<int, int>> jumps; // subtitle, frame
void noteCue(GObj*) {
    jumps.push_back({jimaku_msg.ji.request_id, scenario::frame});
}
void clockProcess(GObj* gop) {
    scpTimeline(gop, cueRows.data(), int(cueRows.size()), clockUnderTest->endTick);
}

TEST(St04aJimaku, CuesAtTheirTicksAt30And25FramesASecond) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the castle gate";
    for (const St04aJimaku* j : {&kSt04aConte06Jimaku, &kSt04aConte09Jimaku, &kSt04aConte09_3Jimaku}) {
        for (const int fps : {30, 25}) {
            jumps.clear();
            const int rc = isystest::runMain([&] {
                scenario::begin(fps);
                clockUnderTest = j;
                cueRows.clear();
                for (int i = 0; i < j->nbRows; i++)
                    if (!j->rows[i].action) {
                        cueRows.push_back(j->rows[i]);
                        cueRows.push_back({j->rows[i].tick, noteCue});
                    }
                GObj* gop = scenario::place(40, OBJKIND_CAMERADUMMY, 0, 0, 0);
                isysGObjProcAdd(gop, clockProcess, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_2);
                scenario::run(j->endTick * fps / 60 + 4);
            });
            EXPECT_EQ(rc, 0);
            // Each cue once, in the frame that covers its tick (tick t in frame t * fps / 60).
            std::vector<std::pair<int, int>> cues;
            for (int i = 0; i < j->nbRows; i++)
                if (j->rows[i].jimaku >= 0) cues.push_back({j->rows[i].jimaku, j->rows[i].tick});
            ASSERT_EQ(jumps.size(), cues.size()) << fps;
            for (size_t i = 0; i < cues.size(); i++) {
                EXPECT_EQ(jumps[i].first, cues[i].first) << fps << " " << i;
                // At 25 a second the clock's float steps (5/12 a frame) drift by up to two frames over the
                // queen's long scene.
                if (fps == 30)
                    EXPECT_EQ(jumps[i].second, cues[i].second * fps / 60) << fps << " cue " << cues[i].first;
                else
                    EXPECT_NEAR(double(jumps[i].second), cues[i].second * fps / 60.0, 2.0)
                        << fps << " cue " << cues[i].first;
            }
        }
    }
}

// ---- the skippable scene --------------------------------------------------------------------

int32_t endWord;
int skippedCalls, sceneFrames;
void sceneSide(GObj*) {
    for (;; _ACTWait(1)) sceneFrames++;
}
void onSkip() {
    skippedCalls++;
}
void sceneMain(GObj* gop) {
    actInitialize(gop);
    _ACTWait(1);
    const int skipped = scpSkipScene(gop, &endWord, {sceneSide, nullptr, nullptr, nullptr, onSkip});
    scenario::note(skipped ? "skip" : "end");
    for (;;) _ACTWait(1);
}

TEST(St04aSkipScene, StartSkipsOnlyWithoutAQueuedVoiceAndEndsTheSideProcess) {
    struct Case {
        uint32_t press;
        int queued, end;
        const char* said;
        int skipped;
    };
    const Case cases[] = {
        {0x800, 0, 0, "skip", 1}, {0x800, 1, 0, nullptr, 0}, {0, 0, 0, nullptr, 0}, {0, 0, 1, "end", 0}};
    for (const Case& c : cases) {
        std::vector<std::string> got;
        int grew = -1;
        const int rc = isystest::runMain([&] {
            scenario::begin();
            clearBoxes();
            skippedCalls = sceneFrames = 0;
            scenario::place(41, OBJKIND_CAMERADUMMY, 0, 0, 0, sceneMain);
            scenario::run(3);
            if (c.queued) scpAdpcmPlayRequestFunc(20, nullptr, 1, 1, 1);
            if (c.end) endWord = 1;
            pad[0].press = c.press;
            scenario::run(1);
            pad[0].press = 0;
            // The fade the skip waits for, done.
            scenario::run(2);
            fadeStatus = FADE_HOLD;
            scenario::run(5);
            const int before = sceneFrames;
            scenario::run(5);
            grew = sceneFrames - before;
            got.clear();
            for (const std::string& l : scenario::log) got.push_back(l.substr(0, l.find('@')));
            clearBoxes();
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(got, c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{}) << c.press;
        EXPECT_EQ(skippedCalls, c.skipped);
        // The scene's side process ends with the scene, and runs on while it waits.
        EXPECT_EQ(grew, c.said ? 0 : 5) << c.press;
    }
}

} // namespace st04a_test
