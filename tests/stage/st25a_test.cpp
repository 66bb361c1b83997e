// The queen's stage's scripts on objects of a scenario run frame by frame, their script-trace
// lines read back (the stage's animations are not loaded: ends pass at once): the strike tests of
// the first strike and the death, the death chain, the check point's restart, the fight-start
// scene's skip with and without a queued stream request and its single start of the fight, the
// subtitle cues at 30 and 25 frames a second, and the rows that name the stage's animations.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera_set.hpp"
#include "src/ios/ios_cdvd_local.hpp"
#include "src/ios/ios_jimaku.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/motion/motion.hpp"
#include "src/object/weapon.hpp"
#include "src/render/stage_anim.hpp"
#include "src/render/stage_anim_table.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st25a.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace st25a_test {

constexpr uint32_t kQueenStartButton = 0x800;

void resetQueenStage() {
    for (int f = GFLAG_ST25A_QUEEN_BEFORE; f <= GFLAG_END_DEMO; f++) gflagOff(f);
    for (int f : {GFLAG_OP_DEMO04, GFLAG_STAGE_CHANGE_BOY_NOT_WALK}) gflagOff(f);
    for (ScpAdpcmPlayReqBox& b : scpAdpcmPlayReqBox) b = {};
    mate = conte12 = conte12b = sd2 = dead = nullptr;
    startAttack = st25aDemoEnd = 0;
    scpBoyControlReadDisable = 0;
    pad[0].press = 0;
}

// The boy by the strike rows: a work record, each motion ended at once, a weapon of `kind` (0:
// none), his current motion `motion`.
struct QueenBoy {
    MotionStateInfo ended{};
    WeaponExtGeo weapon{};
    DObj weaponBody{};
    QueenBoy(float x, int kind, int motion) {
        boyGObj = scenario::place(kSt25aBoyRow, OBJKIND_BOY, x, 650, 0);
        actInitialize(boyGObj);
        ended.finalFrameFlag = 1;
        actWork(boyGObj)->last_msi = &ended;
        boyGObj->d.dobj->animation.stateInfo.motionKind = motion;
        if (kind) {
            GObj* s = scenario::place(kSt25aSwordRow, OBJKIND_WEAPON, x, 650, 0);
            weapon.type = kind;
            weaponBody.extGeo = &weapon;
            s->d.dobj = &weaponBody;
            actWork(boyGObj)->weapon_gobj = s;
        }
    }
    ~QueenBoy() { boyGObj = nullptr; }
};

// The disc's file index and the stage's animations hidden while it lives (what an earlier boot
// left loaded would hold the scenes at their streamed motions' wait and their animations' ends:
// nothing streams or plays here); the camera sets' working copy, in a partition made anew,
// forgotten.
struct QueenNoDisc {
    int savedIndex = IOSCdvdSrhBuff_cnt, savedAnims = stgBgas;
    QueenNoDisc() {
        IOSCdvdSrhBuff_cnt = stgBgas = 0;
        InitCameraSetManager();
    }
    ~QueenNoDisc() {
        IOSCdvdSrhBuff_cnt = savedIndex;
        stgBgas = savedAnims;
    }
};

int queenCount(const std::vector<std::string>& v, const std::string& s) {
    return int(std::count(v.begin(), v.end(), s));
}
std::string queenFlag(int f, int on) {
    return "flag " + std::to_string(f) + " " + std::to_string(on);
}

// ---- the strike tests -----------------------------------------------------------------------

TEST(St25aStrike, OnlyTheSwordsFiveAttacksWithin150Count) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the queen's stage";
    struct Case {
        int kind, motion;
        float away;
        bool strikes;
    };
    const Case cases[] = {
        {5, 51, 100, true},  {5, 52, 100, true},  {5, 53, 100, true},  {5, 54, 100, true},
        {5, 62, 100, true},  {5, 50, 100, false}, {5, 55, 100, false}, {5, 61, 100, false},
        {5, 63, 100, false}, {1, 51, 100, false}, {4, 53, 100, false}, {6, 62, 100, false},
        {0, 51, 100, false}, {5, 51, 160, false},
    };
    // The first strike (gated by the appearance, answered by 292) and the death (gated by the
    // fight, answered by 293).
    struct Row {
        int label;
        GObjFunc act;
        int gate, answer;
    };
    const Row rows[] = {
        {kSt25aBoyAttackRow, actSt25aBoyAttack, GFLAG_ST25A_QUEEN_APPEAR, GFLAG_ST25A_BOY_ATTACK},
        {kSt25aQueenDeadRow, actSt25aQueenDead, GFLAG_ST25A_QUEEN_STAND, GFLAG_END_DEMO}};
    for (const Row& row : rows)
        for (const Case& c : cases)
            for (const bool gated : {true, false}) {
                if (!gated && !c.strikes) continue;
                bool answered = false;
                const int rc = isystest::runMain([&] {
                    const QueenNoDisc noDisc;
                    scenario::begin();
                    resetQueenStage();
                    if (gated) gflagOn(row.gate);
                    const QueenBoy boy(1634.0f + c.away, c.kind, c.motion);
                    scenario::place(row.label, OBJKIND_CAMERADUMMY, 1634, 650, 0, row.act);
                    scenario::run(6);
                    answered = gflagChk(row.answer) != 0;
                    resetQueenStage();
                });
                ASSERT_EQ(rc, 0);
                EXPECT_EQ(answered, c.strikes && gated)
                    << row.label << " kind " << c.kind << " motion " << c.motion << " away " << c.away;
            }
}

TEST(St25aStrike, ThePredicateTakesTheSwordKindAndTheFiveAttacksOnly) {
    for (int kind = 0; kind <= 7; kind++)
        for (int motion = 0; motion < 100; motion++) {
            const bool attack = motion == 51 || motion == 52 || motion == 53 || motion == 54 || motion == 62;
            EXPECT_EQ(st25aIsSwordStrike(kind, motion), kind == 5 && attack) << kind << " " << motion;
        }
}

// ---- the death ------------------------------------------------------------------------------

TEST(St25aDeath, TheChainGoesFrom697To699AndTheStageEnds) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the queen's stage";
    std::vector<std::string> anims, flags;
    bool ended = false;
    const int rc = isystest::runMain([&] {
        const QueenNoDisc noDisc;
        const scenario::ScriptTrace trace("st25a_death");
        scenario::begin();
        resetQueenStage();
        gflagOn(GFLAG_ST25A_QUEEN_STAND);
        const QueenBoy boy(1634.0f, kSt25aSwordKind, 53);
        scenario::place(kSt25aQueenDeadRow, OBJKIND_CAMERADUMMY, 1634, 650, 0, actSt25aQueenDead);
        // No stream process runs here: each request is taken away as it is queued.
        for (int f = 0; f < 40; f++) {
            trace.run(1);
            scenario::clearBoxes();
        }
        for (const auto& [frame, text] : trace.lines("anim")) anims.push_back(text);
        flags = trace.keyed({"flag"});
        for (const auto& [frame, text] : trace.all()) ended |= text == "end 1908 actSt25aQueenDeadChk";
        resetQueenStage();
    });
    ASSERT_EQ(rc, 0);
    const auto at = [&anims](const std::string& s) {
        return std::find(anims.begin(), anims.end(), s) - anims.begin();
    };
    EXPECT_EQ(queenCount(anims, "anim 698 1 0"), 0);
    for (int a = 688; a <= 699; a++) {
        if (a == 698) continue;
        EXPECT_EQ(queenCount(anims, "anim " + std::to_string(a) + " 1 0"), 1) << a;
        if (a > 688) {
            EXPECT_LT(at("anim " + std::to_string(a == 699 ? 697 : a - 1) + " 1 0"),
                      at("anim " + std::to_string(a) + " 1 0"))
                << a;
        }
    }
    // The queen's last effect between 697 and 699.
    EXPECT_LT(at("anim 697 1 0"), at("anim 447 1 0"));
    EXPECT_LT(at("anim 447 1 0"), at("anim 699 1 0"));
    EXPECT_EQ(flags, (std::vector<std::string>{queenFlag(GFLAG_END_DEMO, 1), queenFlag(GFLAG_OP_DEMO04, 1)}));
    EXPECT_TRUE(ended);
}

// ---- the check point ------------------------------------------------------------------------

TEST(St25aCheckPoint, ARestartAfterTheTalkMakesTheFightStartReady) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the queen's stage";
    for (const bool restart : {true, false}) {
        std::vector<std::string> got, later;
        const int rc = isystest::runMain([&] {
            const QueenNoDisc noDisc;
            const scenario::ScriptTrace trace("st25a_check");
            scenario::begin();
            resetQueenStage();
            if (restart) gflagOn(GFLAG_ST25A_CHECKPOINT);
            scenario::place(kSt25aCheckPointRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt25aCheckPoint);
            trace.run(5);
            got = trace.keyed({"flag", "voice"});
            // The talk's end on a first visit: the fight start's voice, no strike flag.
            if (!restart) {
                scpFlagOn(GFLAG_ST25A_CHECKPOINT);
                trace.run(3);
                later = trace.keyed({"flag", "voice"});
            }
            resetQueenStage();
        });
        ASSERT_EQ(rc, 0);
        const std::string voice = "voice " + std::to_string(kSt25aTrackConte12b) + " 0";
        if (restart) {
            EXPECT_EQ(got, (std::vector<std::string>{voice, queenFlag(GFLAG_ST25A_BOY_ATTACK, 1)}));
        } else {
            EXPECT_TRUE(got.empty());
            EXPECT_EQ(later, (std::vector<std::string>{queenFlag(GFLAG_ST25A_CHECKPOINT, 1), voice}));
        }
    }
}

// ---- the fight start ------------------------------------------------------------------------

TEST(St25aFightStart, StartSkipsOnlyWithoutAQueuedRequestAndTheFightStartsOnce) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the queen's stage";
    for (const bool queued : {true, false}) {
        std::vector<std::string> got;
        bool skipped = false, fought = false;
        const int rc = isystest::runMain([&] {
            const QueenNoDisc noDisc;
            const scenario::ScriptTrace trace("st25a_fight");
            scenario::begin();
            resetQueenStage();
            // A voice slot already open (no stream process runs here), and with `queued` a request
            // that stays in its box.
            SoundData opened{};
            conte12b = &opened;
            if (queued) scpAdpcmPlayRequestFunc(20, nullptr, 1, 1, 1);
            gflagOn(GFLAG_ST25A_BOY_ATTACK);
            const QueenBoy boy(0, 0, 0);
            scenario::place(kSt25aQueenAttackRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt25aQueenAttack);
            // Start held from the first frame: the scene's first wait sees it.
            for (int f = 0; f < 12; f++) {
                pad[0].press = kQueenStartButton;
                trace.run(1);
                fadeStatus = FADE_HOLD;
            }
            got = trace.keyed({"flag", "screen"});
            for (const auto& [frame, text] : trace.all()) skipped |= text.rfind("skip ", 0) == 0;
            fought = startAttack != 0;
            resetQueenStage();
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(skipped, !queued);
        EXPECT_TRUE(fought);
        EXPECT_EQ(queenCount(got, queenFlag(GFLAG_ST25A_QUEEN_STAND, 1)), 1) << queued;
        EXPECT_EQ(got,
                  (std::vector<std::string>{
                      queenFlag(GFLAG_STAGE_CHANGE_BOY_NOT_WALK, 1), queenFlag(GFLAG_ST25A_BOY_ATTACK, 0),
                      queenFlag(GFLAG_STAGE_CHANGE_BOY_NOT_WALK, 0), "screen " + std::to_string(LA_GAME_DEMO),
                      queenFlag(GFLAG_ST25A_QUEEN_STAND, 1), "screen " + std::to_string(LA_GAME_PLAY)}))
            << queued;
    }
}

// The skip's end state starts the fight only when the body has not.
TEST(St25aFightStart, TheSkipsEndStateStartsTheFightUnlessTheBodyDid) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the queen's stage";
    for (const int started : {0, 1}) {
        std::vector<std::string> flags, anims;
        const int rc = isystest::runMain([&] {
            const QueenNoDisc noDisc;
            const scenario::ScriptTrace trace("st25a_skip");
            scenario::begin();
            resetQueenStage();
            startAttack = started;
            st25aConte12bSkipped();
            trace.run(1);
            flags = trace.keyed({"flag"});
            anims = trace.keyed({"anim"});
            resetQueenStage();
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(flags, started ? std::vector<std::string>{}
                                 : std::vector<std::string>{queenFlag(GFLAG_ST25A_QUEEN_STAND, 1)});
        EXPECT_EQ(anims, (std::vector<std::string>{"anim 445 -1 -2", "anim 122 -1 -2", "anim 448 -1 -2",
                                                   "anim 449 -1 -2", "anim 687 1 -1"}));
    }
}

// ---- the subtitle timelines -----------------------------------------------------------------

const St25aJimaku* queenClock;
std::vector<ScpTimelineRow> queenCueRows;
std::vector<std::pair<int, int>> queenJumps; // subtitle, frame
void noteQueenCue(GObj*) {
    queenJumps.push_back({jimaku_msg.ji.request_id, scenario::frame});
}
void queenClockProcess(GObj* gop) {
    scpTimeline(gop, queenCueRows.data(), int(queenCueRows.size()), queenClock->endTick);
}

TEST(St25aJimaku, CuesAtTheirTicksAt30And25FramesASecond) {
    for (const St25aJimaku* j :
         {&kSt25aConte11Jimaku, &kSt25aConte12Jimaku, &kSt25aConte12bJimaku, &kSt25aConte13Jimaku}) {
        for (const int fps : {30, 25}) {
            queenJumps.clear();
            const int rc = isystest::runMain([&] {
                scenario::begin(fps);
                queenClock = j;
                queenCueRows.clear();
                for (int i = 0; i < j->nbRows; i++)
                    if (!j->rows[i].action) {
                        queenCueRows.push_back(j->rows[i]);
                        queenCueRows.push_back({j->rows[i].tick, noteQueenCue});
                    }
                GObj* gop = scenario::place(40, OBJKIND_CAMERADUMMY, 0, 0, 0);
                isysGObjProcAdd(gop, queenClockProcess, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_2);
                scenario::run(j->endTick * fps / 60 + 4);
            });
            ASSERT_EQ(rc, 0);
            std::vector<std::pair<int, int>> cues;
            for (int i = 0; i < j->nbRows; i++)
                if (j->rows[i].jimaku >= 0) cues.push_back({j->rows[i].jimaku, j->rows[i].tick});
            ASSERT_EQ(queenJumps.size(), cues.size()) << fps;
            for (size_t i = 0; i < cues.size(); i++) {
                EXPECT_EQ(queenJumps[i].first, cues[i].first) << fps << " " << i;
                // Tick t in the frame that covers it; at 25 a second the clock's float steps drift
                // by up to two frames over the long scenes.
                if (fps == 30)
                    EXPECT_EQ(queenJumps[i].second, cues[i].second * fps / 60) << cues[i].first;
                else
                    EXPECT_NEAR(double(queenJumps[i].second), cues[i].second * fps / 60.0, 2.0)
                        << cues[i].first;
            }
        }
    }
}

// The talk's and the death's timelines begin the subtitle sequence; the appearance's and the
// fight start's use the one begun before them.
TEST(St25aJimaku, OnlyTheTalkAndTheDeathBeginTheSequence) {
    const auto begins = [](const St25aJimaku& j) {
        return j.nbRows > 0 && j.rows[0].tick == 1 && j.rows[0].action == scpJimakuBegin;
    };
    EXPECT_FALSE(begins(kSt25aConte11Jimaku));
    EXPECT_TRUE(begins(kSt25aConte12Jimaku));
    EXPECT_FALSE(begins(kSt25aConte12bJimaku));
    EXPECT_TRUE(begins(kSt25aConte13Jimaku));
}

// ---- the stage's rows -----------------------------------------------------------------------

// Every animation the scripts name is named by a row of the stage's block through its action row,
// and has its file row at its number.
TEST(St25aRows, TheStagesRowsNameEveryAnimationItsScriptsPlay) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the queen's stage";
    std::vector<int> named;
    for (int r = kSt25aFirstRow; r < kSt25aEndRow; r++) {
        const int act = objLayout[size_t(r)].objact;
        if (act <= 0 || act >= kObjActionRows) continue;
        for (int32_t a : objAction[size_t(act)].status_data)
            if (a >= 0 && a < kStageAnimNone) named.push_back(stageTable[size_t(a)].AnimationFileID);
    }
    std::vector<int> want = {kAnimSt25aAppear,
                             kAnimConte11,
                             kAnimConte11b,
                             kAnimSt25aTalk,
                             kAnimSt25aHall,
                             kAnimSt25aCrown1,
                             kAnimSt25aCrown2,
                             kAnimSt25aFight,
                             kAnimSt25aFightLoop,
                             kAnimSt25aDeathFx,
                             kAnimSt25aSwordGlow,
                             445,
                             446,
                             447,
                             448,
                             449,
                             BGA_QUEEN_BALL_BREAK,
                             BGA_QUEEN_AURA_ICON,
                             BGA_QUEEN_AURA_ICON_BOY,
                             BGA_QUEEN_AURA_SWORD,
                             BGA_QUEEN_AURA_SWORD_BOY};
    for (int a = kAnimConte12First; a <= kAnimConte13Last; a++)
        if (a != 698) want.push_back(a);
    for (int a : want) EXPECT_NE(std::find(named.begin(), named.end(), a), named.end()) << a;
}

} // namespace st25a_test
