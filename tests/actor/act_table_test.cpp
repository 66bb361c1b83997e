// The act tables: lists end, modes name list starts, the start list switches without a motion,
// keys stay within the orient table, and the numbers each edition holds.
#include "src/actor/act.hpp"
#include "src/actor/girl_local.hpp"
#include "src/isys/isys_om.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

std::set<int> listStarts() {
    std::set<int> s{0};
    for (int r = 0; r + 1 < kActIntrRows; r++)
        if (actIntrList[size_t(r)].k == INTR_END) s.insert(r + 1);
    return s;
}

TEST(ActTables, ListsEndAndModesNameTheirStarts) {
    EXPECT_EQ(actIntrList[kActIntrRows - 1].k, INTR_END);
    const std::set<int> starts = listStarts();
    EXPECT_EQ(starts.size(), size_t(kLater ? 104 : 100));
    for (int m = 0; m < kActModeRows; m++)
        EXPECT_TRUE(starts.count(actModeTbl[size_t(m)].intr_list)) << actModeTbl[size_t(m)].debugname;
    for (int l : {actIntrListDeath(), actIntrListGlobal(), actIntrListCharacter(), actIntrListStart()})
        EXPECT_TRUE(starts.count(l)) << l;
    EXPECT_STREQ(actModeTbl[0].debugname, "NULL");
    EXPECT_STREQ(actModeTbl[ACTMODE_END].debugname, "END");
    EXPECT_STREQ(actModeTbl[ACTMODE_STAND].debugname, "STAND");
}

TEST(ActTables, StartListSwitchesWithoutMotionAndKeysStayInRange) {
    for (int r = actIntrListStart(); actIntrList[size_t(r)].k != INTR_END; r++)
        EXPECT_TRUE(actIntrList[size_t(r)].chmode_f) << r;
    for (int r = 0; r < kActIntrRows; r++) {
        const ActIntrList& row = actIntrList[size_t(r)];
        if (row.k == INTR_END) continue;
        EXPECT_GE(row.k, 0) << r;
        EXPECT_LT(row.k, INTR_MOT_NULL) << r; // every key has a default orient
        EXPECT_LT(row.nextmode, kActModeRows) << r;
        EXPECT_EQ(bool(actIntrEffective[size_t(r)]), row.nextmode != -1) << r;
        if (row.nextmode == -1) {
            EXPECT_EQ(row.motion_proc, nullptr) << r;
        }
        const int32_t o = mail_orient[size_t(row.k)];
        EXPECT_TRUE(o >= -1 && o < kMotionOriKindRows) << r;
    }
}

// Rows the framework reads by rule: the default mails, the idle procedures of plain rows, the
// blocking and forced rows, and the duplicate key of the girl's HAND list.
TEST(ActTables, RowsTheFrameworkReadsByRule) {
    EXPECT_EQ(actModeTbl[ACTMODE_STAND].defmail, INTR_MOT_STAND);
    EXPECT_EQ(actModeTbl[ACTMODE_REVIVE_AIR].defmail, INTR_MOT_FALLOFF);
    EXPECT_EQ(actModeTbl[ACTMODE_WALK].defmail, INTR_MOT_NULL);
    EXPECT_TRUE(actModeTbl[ACTMODE_DEAD].shutdown_intr);
    EXPECT_TRUE(actModeTbl[ACTMODE_ROPE].chain);
    EXPECT_EQ(actModeTbl[ACTMODE_HAND50].chardata[ACTLABEL_BOY].hand, 1);
    EXPECT_EQ(actModeTbl[ACTMODE_CORNERED].chardata[ACTLABEL_BOY].hand, 2);
    const ActIntrList* g = actIntrListAt(actIntrListGlobal());
    EXPECT_EQ(g[0].k, INTR_MOT_STONEDEAD);
    EXPECT_EQ(g[0].motion_proc, motCommonNull);
    EXPECT_EQ(g[0].extra_proc, extraCommonNull);
    const ActIntrList* hand = actIntrListAt(actModeTbl[ACTMODE_HAND].intr_list);
    int front = 0, left = 0;
    for (const ActIntrList* r = hand; r->k != INTR_END; r++) {
        front += r->k == INTR_MOT_CRASHFRONT;
        left += r->k == INTR_MOT_CRASHLEFT;
    }
    EXPECT_EQ(front, 2); // kept as the table gives it
    EXPECT_EQ(left, 0);
    EXPECT_EQ(mail_orient[INTR_HIT_BOX], -1);
    EXPECT_EQ(mail_orient[INTR_MOT_NULL], 0);
    EXPECT_STREQ(motionOriKind[size_t(mail_orient[INTR_MOT_STAND])].name, "TO STAND");
    EXPECT_STREQ(motionOriKind[size_t(mail_orient[INTR_MOT_TURNR])].name, "TO TURNL");
    EXPECT_STREQ(motionOriKind[size_t(mail_orient[IOS_OM_MAIL_FALLDOWN])].name, "TO FALL");
    EXPECT_STREQ(actMailName(INTR_MOT_STAND), "MOT_STAND");
    EXPECT_STREQ(actMailName(IOS_OM_MAIL_FALLDOWN), "IOS_OM_MAIL_FALLDOWN");
    EXPECT_STREQ(actMailName(INTR_END), "END");
    EXPECT_STREQ(actMailName(100000), "?");
}

struct Anchor {
    const char* what;
    int value, first, later;
};

// The numbers the Parts give for each edition (-1: the first edition's number is only its place
// in the enumeration).
TEST(ActTables, EditionNumbersHold) {
    const Anchor anchors[] = {
        {"HIT_BOX", INTR_HIT_BOX, 36, 36},
        {"SYSTEM_DIE", INTR_SYSTEM_DIE, 38, 38},
        {"FALL_DIE", INTR_FALL_DIE, -1, 44},
        {"PLAY_EXIT", INTR_PLAY_EXIT, 46, 47},
        {"HAND_DISCONNECT", INTR_HAND_DISCONNECT, -1, 62},
        {"HAND_CONNECT", INTR_HAND_CONNECT, -1, 63},
        {"PULLED_GO_ENTER", INTR_PULLED_GO_ENTER, -1, 81},
        {"MOT_ROPE_TURNR", INTR_MOT_ROPE_TURNR, -1, 160},
        {"MOT_ROPEFALL", INTR_MOT_ROPEFALL, 151, 165},
        {"MOT_SURPRISE", INTR_MOT_SURPRISE, -1, 177},
        {"MOT_STAND", INTR_MOT_STAND, -1, 199},
        {"MOT_INSTDEAD", INTR_MOT_INSTDEAD, -1, 223},
        {"FORCE_RESET", INTR_FORCE_RESET, 235, 258},
        {"MOT_RESCUE_DST", INTR_MOT_RESCUE_DST, -1, 349},
        {"MOT_RESCUE_SRC", INTR_MOT_RESCUE_SRC, -1, 350},
        {"TRIGGER_LEVER1", INTR_TRIGGER_LEVER1, 357, 406},
        {"TRIGGER_LEVER4", INTR_TRIGGER_LEVER4, 360, 409},
        {"STATUS3_OFF", INTR_STATUS3_OFF, 366, 415},
        {"MOT_NULL", INTR_MOT_NULL, 369, 418},
        {"END", INTR_END, 377, 429},
        {"SCRIPT_START", INTR_SCRIPT_START, 377, 429},
        {"SCRIPT_MAIN_JUMP", INTR_SCRIPT_MAIN_JUMP, 378, 430},
        {"mode JUMP", ACTMODE_JUMP, 4, 4},
        {"mode LEVER", ACTMODE_LEVER, 53, 53},
        {"mode ROPEJUMP", ACTMODE_ROPEJUMP, 62, 62},
        {"mode PULLUP_READY", ACTMODE_PULLUP_READY, 74, 78},
        {"mode KIDNAP_END", ACTMODE_KIDNAP_END, 99, 103},
        {"mode BECARRY", ACTMODE_BECARRY, 106, 111},
        {"mode END", ACTMODE_END, 115, 119},
        {"mode rows", kActModeRows, 116, 120},
        {"interrupt rows", kActIntrRows, 774, 792},
        {"game parameters", kGameParamRows, 32, 37},
    };
    for (const Anchor& a : anchors)
        if (kLater || a.first >= 0) {
            EXPECT_EQ(a.value, kLater ? a.later : a.first) << a.what;
        }
    // The enumeration itself: consecutive names keep their order in both editions.
    EXPECT_EQ(INTR_HAND_CONNECT, INTR_HAND_DISCONNECT + 1);
    EXPECT_LT(INTR_MOT_RESCUE_READY, INTR_MOT_RESCUE_DST);
    if constexpr (kLater) {
        EXPECT_EQ(INTR_HAND_CONNECT_BHANG, 64);
        EXPECT_EQ(INTR_EXIT_ROPETURNSPECIAL, 172);
        EXPECT_EQ(INTR_MOT_HINT_POINT, 342);
        EXPECT_EQ(INTR_MOT_RESCUE_PULL2, 352);
        EXPECT_EQ(ACTMODE_HINT_POINT, 75);
        EXPECT_EQ(ACTMODE_RESCUE_GIRL_BHANG, 108);
        EXPECT_EQ(ACTMODE_RESCUE_READY, 109);
        EXPECT_EQ(gameParam[0].data, 30.0f);
    }
    // The first edition's rows 19 to 21 (the brain) are the later 24 to 26.
    const int brain = kLater ? 24 : 19;
    EXPECT_EQ(gameParam[size_t(brain)].data, 0.1f);
    EXPECT_EQ(gameParam[size_t(brain + 1)].data, 0.01f);
    EXPECT_EQ(gameParam[size_t(brain + 2)].data, 0.09f);
    EXPECT_EQ(_ACTGame_GetParamF(kLater ? 2 : 1), 1000.0f);
    EXPECT_EQ(_ACTGame_GetParamF(-1), 0.0f);
    EXPECT_EQ(_ACTGame_GetParamF(kGameParamRows), 0.0f);
}

TEST(ActTables, GirlTurnMailsPlayHerHalfTurns) {
    const int turnL = MOT_GIRL_TURN180R + 1;
    // The motion the mail's request shifts to from `from` within her rows (-1: none).
    auto next = [](int from, int mail) {
        const MotionOrient* o =
            GetMotionOrient(MOTORI_GIRL_FIRST, MOTORI_GIRL_END, from, mail_orient[size_t(mail)]);
        return o ? o->next : -1;
    };
    EXPECT_STREQ(motionKind[size_t(turnL)].motionName, "GIRL TURN180(L)");
    for (int turn : {int(MOT_GIRL_TURN180R), turnL}) {
        EXPECT_EQ(motionKind[size_t(turn)].loopMode, 0);
        EXPECT_EQ(motionKind[size_t(turn)].rootUpdateMode, 1);
    }
    // Her turn requests (the brain's, the hurried, the warned and the pulled-up ones) from her stand,
    // walk and run: the two directions play the two turns.
    TurnMail r{TURNMAIL_PRI_ATTRLOOK, TURNMAIL_REQ_R, {}}, l{TURNMAIL_PRI_ATTRLOOK, TURNMAIL_REQ_L, {}};
    TurnMail rStrict{TURNMAIL_PRI_PULLUP, TURNMAIL_REQ_R, {}},
        lStrict{TURNMAIL_PRI_PULLUP, TURNMAIL_REQ_L, {}};
    const int pairs[][2] = {{girlTurnMailOf(r), girlTurnMailOf(l)},
                            {girlTurnMailOf(rStrict), girlTurnMailOf(lStrict)},
                            {INTR_MOT_TURNR_HURRY, INTR_MOT_TURNL_HURRY},
                            {INTR_MOT_TURNR_WARN_HURRY, INTR_MOT_TURNL_WARN_HURRY},
                            {INTR_MOT_TURNR_WARN_NORMAL, INTR_MOT_TURNL_WARN_NORMAL}};
    for (int from : {int(MOT_GIRL_STAND), int(MOT_GIRL_WALKLOOP), int(MOT_GIRL_RUNLOOP)})
        for (const auto& p : pairs) {
            const int a = next(from, p[0]), b = next(from, p[1]);
            EXPECT_TRUE(a == MOT_GIRL_TURN180R || a == turnL) << from << " " << p[0] << " " << a;
            EXPECT_TRUE(b == MOT_GIRL_TURN180R || b == turnL) << from << " " << p[1] << " " << b;
            EXPECT_NE(a, b) << from << " " << p[0];
        }
    // Out of either turn: its ends to the stand, the walk or the run.
    for (int turn : {int(MOT_GIRL_TURN180R), turnL}) {
        for (int mail : {INTR_MOT_TURNEND, INTR_MOT_TURNEND_WARN, INTR_MOT_TURNEND_STRICT})
            EXPECT_EQ(next(turn, mail), MOT_GIRL_STAND) << turn << " " << mail;
        EXPECT_EQ(next(turn, INTR_MOT_TURNEND_WALK), MOT_GIRL_WALKLOOP);
        EXPECT_EQ(next(turn, INTR_MOT_TURNEND_RUN), MOT_GIRL_RUNLOOP);
    }
}

// The idling process rewrites its rows for every actor of a class: no stand, walk, run or turn
// row of the class lies among them, so each still finds its way out after the first idle.
TEST(ActTables, TheIdleRewriteLeavesEachClassItsMovesAndTurns) {
    struct IdleClass {
        int cls, first, end, idle;
        std::vector<int> moves;
    };
    const int en = MOT_ENEMY_STAND; // walk +7, run +9, the turns +20 and +21 in both editions
    const IdleClass classes[] = {
        {0,
         0,
         MOTORI_GIRL_FIRST,
         MOT_BOY_STAND2,
         {MOT_BOY_STAND, MOT_BOY_WALKLOOP, MOT_BOY_RUNSTART, MOT_BOY_RUNLOOP}},
        {1,
         MOTORI_GIRL_FIRST,
         MOTORI_GIRL_END,
         MOT_GIRL_STAND + 1,
         {MOT_GIRL_STAND, MOT_GIRL_WALKLOOP, MOT_GIRL_RUNLOOP, MOT_GIRL_TURN180R, MOT_GIRL_TURN180R + 1}},
        {2, MOTORI_ENEMY_FIRST, MOTORI_ENEMY_END, en + 5, {en, en + 7, en + 9, en + 20, en + 21}},
    };
    for (const IdleClass& c : classes) {
        SCOPED_TRACE(c.cls);
        const ActDataTbl& t = actDataTbl[size_t(c.cls)];
        EXPECT_GE(std::min(t.statnd_to_idle, t.idle_start), c.first);
        EXPECT_LE(t.idle_end, c.end);
        EXPECT_GE(t.idle_to_idle, t.idle_start);
        EXPECT_LT(t.idle_to_idle, t.idle_end);
        std::map<std::pair<int, int>, int> before;
        for (int r = c.first; r < c.end; r++) {
            const MotionOrient& o = motionOrient[size_t(r)];
            if (o.orient < 0 || std::find(c.moves.begin(), c.moves.end(), o.current) == c.moves.end())
                continue;
            before[{o.current, o.orient}] = GetMotionOrient(c.first, c.end, o.current, o.orient)->next;
        }
        EXPECT_GE(before.size(), c.moves.size() * 2);
        SetMotionOrientRow(t.statnd_to_idle, MOTION_KEEP, c.idle);
        SetMotionOrientRow(t.idle_to_idle, MOTION_KEEP, c.idle);
        for (int r = t.idle_start; r < t.idle_end; r++) SetMotionOrientRow(r, c.idle, MOTION_KEEP);
        for (const auto& [key, next] : before) {
            const MotionOrient* o = GetMotionOrient(c.first, c.end, key.first, key.second);
            ASSERT_NE(o, nullptr) << key.first << " " << key.second;
            EXPECT_EQ(o->next, next) << key.first << " " << key.second;
        }
        motionOrientUseCompiledTables();
    }
    // The shadows' rows all fit their slice beside the idle rows and the scripts' row: the last
    // of them (the third rise back to the stand) is there.
    const int thirdRise = en + 122;
    ASSERT_NE(GetMotionOrient(MOTORI_ENEMY_FIRST, MOTORI_ENEMY_END, thirdRise, MOTORI_TO_STAND), nullptr);
    EXPECT_EQ(GetMotionOrient(MOTORI_ENEMY_FIRST, MOTORI_ENEMY_END, thirdRise, MOTORI_TO_STAND)->next, en);
    EXPECT_EQ(motionOrient[MOTORI_SCP_ENEMY].current, MOTION_ALWAYS);
    EXPECT_EQ(motionOrient[MOTORI_SCP_ENEMY].orient, MOTORI_TO_PROGRAM);
}

} // namespace
