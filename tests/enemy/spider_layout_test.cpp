// Spider layouts and the group manager on fake spider creatures (a position and a dead flag),
// puppet enemies in the rows of one stage and a girl: the fusion of five spiders at the girl,
// the clean-up of the last few, the restore, the living host's count, the 65th layout, the save
// record and the nearest-member search.
#include "actor/act_fixture.hpp"
#include "enemy/enemy_rows_fixture.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/enemy/spider_layout.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/isys/stage_table.hpp"
#include "src/object/object.hpp"
#include "src/object/spider.hpp"
#include "support/stdout_capture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace spider_layout_test {

using namespace acttest;
using namespace enemy_rows;

constexpr float kGirl[3] = {300.0f, 0.0f, -200.0f};
constexpr float kGirlRise = -60.0f; // her root height offset (up is -y): her hips 60 above the floor

struct World : Bodies {
    Character her;
    std::vector<GObj*> spiders; // in the order the layouts made them
    World() {
        clearStageRows();
        InitSpiderGroupManager();
        self() = this;
        spiderHooks.createLayouted = [](int kind, int, SObjSimpleSetting* geo, int) {
            return self()->spider(kind, geo->pos[0], geo->pos[2]);
        };
        setFrameRate(30);
    }
    ~World() {
        spiderHooks = {};
        boyGObj = girlGObj = nullptr;
        dropCharacter(her);
        objLayoutInitWork();
    }
    static World*& self() {
        static World* w;
        return w;
    }
    // A living fake creature of kind AP1.
    GObj* spider(int kind, float x, float z) {
        GObj* g = makeActor(0, 's', nullptr);
        isysGObjKindTableAdd(g, kind);
        g->d.dobj = &body(x, 0, z).d;
        actWork(g)->act_active_f = 1;
        spiders.push_back(g);
        return g;
    }
    // An enemy of the stage's rows; `dead` as its row says.
    GObj* enemy(int row, bool dead) {
        ObjLayout& l = *objLayoutRow(row);
        l.dead = dead;
        l.rock = !dead;
        return puppetEnemy(row);
    }
    // A layout of definition row `def` with `host` as its parent, at the origin.
    GObj* layout(int row, int def, GObj* host) {
        GObj* g = isystest::addNamed('l', GOBJ_LINK_0, 0, nullptr);
        g->labelType = GOBJLABELTYPE_OBJECT;
        g->label = row;
        isysGObjKindTableAdd(g, OBJKIND_SPIDER_LAYOUT);
        g->d.dobj = &body(0, 0, 0).d;
        g->d.dobj->parent = ObjectPointer{host, 0};
        SObjSimpleSetting s{};
        s.pos[3] = 1.0f;
        s.commonIntValue = def;
        g->d.dobj->extGeo = InitSpiderLayoutGeo(g, &s);
        return g;
    }
    void girl() {
        her = makeCharacter('g', OBJKIND_GIRL, ACTMODE_STAND, 0, kGirl[0], kGirl[2]);
        her.fig->d.animation.geoInfo.rootHeightOffset = kGirlRise;
        girlGObj = her.gop;
    }
};

void put(GObj* g, float x, float y, float z) {
    float* r = g->d.dobj->animation.geoInfo.rootPos;
    r[0] = x, r[1] = y, r[2] = z;
}

bool dead(GObj* g) {
    return !actWork(g)->act_active_f;
}

int mails(GObj* g, int mail) {
    return mailCount(g, uint32_t(mail));
}

// Two layouts (definitions 0 and 3: five and three spiders) called to the girl after their
// host died; `atA` and `atB` of their spiders on the floor at her feet (60 below her root, which
// already holds her root height offset), the rest 500 away.
TEST(SpiderLayout, FiveSpidersAtTheGirlReviveTheNextPartner) {
    struct Case {
        int atA, atB;
        bool revived;
    };
    const Case cases[] = {{4, 0, false}, {5, 0, true}, {3, 2, true}, {2, 2, false}};
    for (const Case& c : cases) {
        const int rc = isystest::runMain([&] {
            World w;
            w.girl();
            GObj* p1 = w.enemy(stageRow(1), true);
            GObj* p2 = w.enemy(stageRow(2), true);
            GObj* host = w.enemy(stageRow(3), false);
            GObj* a = w.layout(stageRow(4), 0, host);
            GObj* b = w.layout(stageRow(5), 3, host);
            EntrySpiderGroupManager(a);
            EntrySpiderGroupManager(b);
            EXPECT_EQ(spiderGroupManager.revivableGroup[0].enemy, p1);
            EXPECT_EQ(spiderGroupManager.revivableGroup[1].enemy, p2);
            EXPECT_EQ(p1->active, 0);
            for (GObj* l : {a, b}) {
                slGeo(l)->mode = MODE_NORMAL;
                CallSpidersToReviveEnemy(l);
                EXPECT_EQ(slGeo(l)->mode, MODE_CALLING);
            }
            EXPECT_EQ(spiderGroupManager.reviveTgtGObj, girlGObj);
            const float gx = kGirl[0], gz = kGirl[2];
            for (int i = 0; i < 8; i++) {
                GObj* s = w.spiders[size_t(i)];
                EXPECT_EQ(actWork(s)->look_target_gop, girlGObj);
                EXPECT_EQ(actWork(s)->look_target_level, 1);
                const bool near = i < 5 ? i < c.atA : i - 5 < c.atB;
                put(s, near ? gx + 10.0f * float(i % 3) : gx + 500.0f, 0.0f, gz);
            }
            stdoutCaptureBegin();
            tryToRevive();
            const std::string out = stdoutCaptureEnd();
            int taken = 0, gone = 0;
            for (GObj* l : {a, b})
                for (int i = 0; i < slGeo(l)->nbS; i++) taken += slGeo(l)->gObjs[i] == nullptr;
            for (GObj* s : w.spiders) gone += dead(s);
            EXPECT_EQ(taken, c.revived ? kSpiderFusionCount : 0);
            EXPECT_EQ(gone, taken);
            EXPECT_EQ(spiderGroupManager.reviveCount, int(c.revived));
            EXPECT_EQ(objLayoutRow(stageRow(1))->rock, uint32_t(c.revived));
            EXPECT_EQ(p1->active, int(c.revived));
            EXPECT_EQ(slGeo(a)->revive, int(c.revived));
            EXPECT_EQ(objLayoutRow(stageRow(2))->rock, 0u) << "the second partner stays locked";
            EXPECT_EQ(out.find("SET " + std::to_string(stageRow(4)) + "\n") != std::string::npos, c.revived);
            EXPECT_EQ(out.find("UNLOCK ") != std::string::npos, c.revived);
        });
        EXPECT_EQ(rc, 0) << c.atA << "+" << c.atB;
    }
}

// A layout with a living shadow creature as host: its spiders follow the host while it stands
// by, it enters the manager on the twelfth frame (pairing the stage's first enemy), wakes on the
// next, calls its spiders to the girl once the host is dead; its state is stored every 32nd frame.
// Without a host the definition's girl target falls back to the boy with a line when there is no
// girl.
TEST(SpiderLayout, FollowsItsHostFromStandbyToTheCall) {
    static int stores;
    struct Case {
        int def;
        bool host, girl;
        const char* target; // of the spiders while standing by: host, girl or boy
    };
    const Case cases[] = {
        {0, true, true, "host"}, {1, false, true, "girl"}, {1, false, false, "boy"}, {0, false, true, "boy"}};
    for (const Case& c : cases) {
        const int rc = isystest::runMain([&] {
            World w;
            if (c.girl) w.girl();
            Character boy = makeCharacter('b', OBJKIND_BOY, ACTMODE_STAND, 0, 0, 0);
            boyGObj = boy.gop;
            GObj* partner = w.enemy(stageRow(1), true);
            GObj* host = c.host ? w.enemy(stageRow(3), false) : nullptr;
            GObj* l = w.layout(stageRow(4), c.def, host);
            const ObjSaveHooks keep = objSaveHooks;
            stores = 0;
            objSaveHooks.store = [](GObj*) { stores++; };
            stdoutCaptureBegin();
            for (uint32_t f = 1; f < kSpiderStandbyFrames; f++) SpiderLayoutGeo(l);
            EXPECT_EQ(slGeo(l)->mode, MODE_STANDBY);
            SpiderLayoutGeo(l);
            const std::string out = stdoutCaptureEnd();
            GObj* want = std::string(c.target) == "host"   ? host
                         : std::string(c.target) == "girl" ? girlGObj
                                                           : boyGObj;
            for (GObj* s : w.spiders) EXPECT_EQ(actWork(s)->look_target_gop, want) << c.target;
            EXPECT_EQ(out.find("このステージにヒロインはいません") != std::string::npos,
                      !c.girl && c.def == 1);
            EXPECT_NE(out.find("entry 0\n"), std::string::npos);
            EXPECT_NE(out.find("ID:" + std::to_string(stageRow(1)) + "\n"), std::string::npos) << out;
            EXPECT_EQ(slGeo(l)->mode, MODE_SLEEP);
            EXPECT_EQ(partner->active, 0);
            SpiderLayoutGeo(l);
            // A living host wakes the layout at once; without one it sleeps on.
            EXPECT_EQ(slGeo(l)->mode, c.host ? MODE_NORMAL : MODE_SLEEP);
            EXPECT_EQ(slGeo(l)->wakeFlag, int(c.host));
            if (c.host) {
                objLayoutRow(stageRow(3))->dead = 1;
                SpiderLayoutGeo(l);
                EXPECT_EQ(slGeo(l)->mode, MODE_CALLING);
                EXPECT_EQ(spiderGroupManager.nbReviveEntry, 1);
                for (GObj* s : w.spiders) EXPECT_EQ(actWork(s)->look_target_gop, girlGObj);
            }
            while (slGeo(l)->timer != 0 || stores < 1) SpiderLayoutGeo(l);
            for (int f = 0; f < 2 * kSpiderSaveInterval; f++) SpiderLayoutGeo(l);
            EXPECT_EQ(stores, 3);
            objSaveHooks = keep;
            boyGObj = nullptr;
            dropCharacter(boy);
        });
        EXPECT_EQ(rc, 0) << c.def << " " << c.target;
    }
}

// Woken layouts without a host: while one to four spiders live, the counter runs and on the frame
// past 45 seconds every spider is killed; with none left it stands still.
TEST(SpiderLayout, TheLastFewDieAfterFortyFiveSeconds) {
    struct Case {
        int fps, alive;
        uint32_t killedOn; // 0: never
    };
    const Case cases[] = {{30, 4, 1351}, {25, 4, 1126}, {30, 1, 1351}, {30, 0, 0}, {30, 5, 0}};
    for (const Case& c : cases) {
        const int rc = isystest::runMain([&] {
            World w;
            setFrameRate(c.fps);
            GObj* l = w.layout(stageRow(4), 0, nullptr);
            EntryRevivedSpiderGroupManager(l);
            slGeo(l)->wakeFlag = 1;
            slGeo(l)->mode = MODE_NORMAL;
            for (int i = c.alive; i < 5; i++) actWork(w.spiders[size_t(i)])->act_active_f = 0;
            const int mail = kLater ? INTR_SYSTEM_DIE : INTR_MOT_INSTDEAD;
            uint32_t killedOn = 0;
            for (uint32_t f = 1; f <= 1400 && !killedOn; f++) {
                ExecSpiderGroupManager();
                if (mails(w.spiders[0], mail)) killedOn = f;
            }
            EXPECT_EQ(killedOn, c.killedOn);
            EXPECT_EQ(spiderGroupManager.deathFlag, int(c.killedOn != 0));
            if (c.alive == 0) {
                EXPECT_EQ(spiderGroupManager.deathCounter, 0u);
            }
            for (GObj* s : w.spiders) EXPECT_EQ(mails(s, mail), int(c.killedOn != 0));
        });
        EXPECT_EQ(rc, 0) << c.fps << " " << c.alive;
    }
}

// Restored with three of five living: on waking the last two slots die. A record no layout
// writes is refused with a line.
TEST(SpiderLayout, RestoredLayoutKillsItsLostSlotsOnWaking) {
    static uint8_t saved[kSLMemoryBytes];
    struct Case {
        uint8_t wake, alive, revive;
        bool refused;
    };
    const Case cases[] = {
        {1, 3, 0, false}, {1, 3, 1, false}, {0, 0, 1, false}, {1, 12, 0, true}, {2, 3, 0, true}};
    for (const Case& c : cases) {
        const int rc = isystest::runMain([&] {
            World w;
            GObj* l = w.layout(stageRow(4), 0, nullptr);
            std::memset(saved, 0, sizeof saved);
            saved[0] = c.wake, saved[1] = c.alive, saved[2] = c.revive;
            const ObjSaveHooks keep = objSaveHooks;
            objSaveHooks.kindData = [](const SObjInfo*) -> const uint8_t* { return saved; };
            stdoutCaptureBegin();
            RestoreSpiderLayoutExtGeo(l, reinterpret_cast<SObjInfo*>(saved));
            const std::string out = stdoutCaptureEnd();
            objSaveHooks = keep;
            SLEGeo* s = slGeo(l);
            EXPECT_EQ(out.find("refused") != std::string::npos, c.refused) << out;
            EXPECT_EQ(s->restore, c.refused || !c.wake ? -1 : int(c.alive));
            EXPECT_EQ(s->revive, c.refused ? 0 : int(c.revive));
            s->mode = MODE_SLEEP;
            SpiderLayoutGeo(l);
            const bool woke = !c.refused && c.wake;
            EXPECT_EQ(s->mode, woke ? MODE_NORMAL : MODE_SLEEP);
            for (int i = 0; i < 5; i++)
                EXPECT_EQ(mails(w.spiders[size_t(i)], INTR_MOT_INSTDEAD), int(woke && i >= c.alive)) << i;
        });
        EXPECT_EQ(rc, 0) << int(c.wake) << " " << int(c.alive);
    }
}

// A layout whose host lives reports its full count; once the host is dead, the living members.
TEST(SpiderLayout, LivingHostReportsTheFullCount) {
    const int rc = isystest::runMain([&] {
        World w;
        GObj* host = w.enemy(stageRow(3), false);
        GObj* l = w.layout(stageRow(4), 0, host);
        slGeo(l)->wakeFlag = 1;
        for (int i = 0; i < 2; i++) actWork(w.spiders[size_t(i)])->act_active_f = 0;
        EXPECT_EQ(GetAliveSpiders(l), 5);
        objLayoutRow(stageRow(3))->dead = 1;
        EXPECT_EQ(GetAliveSpiders(l), 3);
        slGeo(l)->wakeFlag = 0;
        EXPECT_EQ(GetAliveSpiders(l), kLater ? -1 : 5) << "asleep";
    });
    EXPECT_EQ(rc, 0);
}

// 64 layouts pair with the stage's first 64 enemies; the 65th is left out with a line.
TEST(SpiderLayout, SixtyFifthLayoutIsRefused) {
    const int rc = isystest::runMain([&] {
        World w;
        for (int i = 0; i <= kSpiderGroupMax; i++) {
            GObj* e = isystest::addNamed('e', GOBJ_LINK_0, 0, nullptr);
            isysGObjKindTableAdd(e, OBJKIND_ENEMY1);
        }
        GObj* l = w.layout(stageRow(4), 3, nullptr);
        stdoutCaptureBegin();
        for (int i = 0; i < kSpiderGroupMax; i++) EntrySpiderGroupManager(l);
        const std::string before = stdoutCaptureEnd();
        EXPECT_EQ(before.find("left out"), std::string::npos);
        stdoutCaptureBegin();
        EntrySpiderGroupManager(l);
        const std::string out = stdoutCaptureEnd();
        EXPECT_NE(out.find("left out of the groups"), std::string::npos) << out;
        EXPECT_EQ(spiderGroupManager.nbSpiderGroups, kSpiderGroupMax);
        EXPECT_EQ(spiderGroupManager.nbRevivableGroups, kSpiderGroupMax);
        EXPECT_EQ(getReviveEnemyGObj(kSpiderGroupMax)->active, 1) << "the 65th enemy is not taken";
    });
    EXPECT_EQ(rc, 0);
}

TEST(SpiderLayout, SaveRecordRoundTrip) {
    struct Case {
        int wake, dead, revive;
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 1}, {1, 5, 1}, {0, 3, 1}};
    for (const Case& c : cases) {
        const int rc = isystest::runMain([&] {
            World w;
            GObj* l = w.layout(stageRow(4), 0, nullptr);
            slGeo(l)->wakeFlag = c.wake;
            slGeo(l)->revive = c.revive;
            for (int i = 0; i < c.dead; i++) actWork(w.spiders[size_t(i)])->act_active_f = 0;
            static uint8_t rec[kSLMemoryBytes];
            std::memset(rec, 0xee, sizeof rec);
            MemorySpiderLayout(rec, l);
            SLMemoryData m{};
            ASSERT_TRUE(slMemoryDecode(rec, m));
            EXPECT_EQ(m.wakeFlag, c.wake);
            EXPECT_EQ(m.nbAlives, c.wake ? 5 - c.dead : 0);
            EXPECT_EQ(m.revive, c.revive);
            for (int i = 3; i < kSLMemoryBytes; i++) EXPECT_EQ(rec[i], 0) << i;
            uint8_t again[kSLMemoryBytes];
            slMemoryEncode(m, again);
            EXPECT_EQ(std::memcmp(rec, again, sizeof again), 0);
        });
        EXPECT_EQ(rc, 0);
    }
}

TEST(SpiderLayout, NearestSearchEmptiesTheDeadSlotsFirst) {
    const int rc = isystest::runMain([&] {
        World w;
        GObj* l = w.layout(stageRow(4), 0, nullptr);
        const float at[4] = {0, 0, 0, 1};
        const float x[5] = {10, 400, 50, 300, 20};
        for (int i = 0; i < 5; i++) put(w.spiders[size_t(i)], x[i], 0, 0);
        actWork(w.spiders[0])->act_active_f = 0;
        actWork(w.spiders[4])->act_active_f = 0;
        float d2 = 1e9f;
        EXPECT_EQ(GetNearestOfLayoutSpiders(&d2, l, at), 2);
        EXPECT_FLOAT_EQ(d2, 50.0f * 50.0f);
        EXPECT_EQ(slGeo(l)->gObjs[0], nullptr);
        EXPECT_EQ(slGeo(l)->gObjs[4], nullptr);
        EXPECT_NE(slGeo(l)->gObjs[1], nullptr);
        d2 = 100.0f;
        EXPECT_EQ(GetNearestOfLayoutSpiders(&d2, l, at), -1) << "none nearer than asked";
        EXPECT_FLOAT_EQ(d2, 100.0f);
    });
    EXPECT_EQ(rc, 0);
}

} // namespace spider_layout_test
