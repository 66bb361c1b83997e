// Attack packs and hit tests on a fixture of actors with act work and skeletons: the swing's
// identity, the groups, the hollow sphere's bounds, the large enemy's reach, the critical hit,
// the packs that stay unarmed, the mailed damage and HIT_INFO, and the node list's bound.
#include "actor/act_fixture.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/enemy/attack.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/object/weapon.hpp"

#include "formats/skb.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace acttest;

struct P {
    float x, y, z;
};

// A display object with one world matrix per node at the given points, a skeleton whose named
// joints are `joints` (joint, node), and a root.
struct Body {
    DObj d{};
    std::unique_ptr<float[][4][4]> m;
    std::vector<Skelton> skel;
    int8_t focus[kSkeltonFocusLinks];
    Body(GObj* gop, const std::vector<P>& nodes, P root = {0, 0, 0},
         std::vector<std::pair<int, int>> joints = {}) {
        const size_t n = nodes.size();
        m.reset(new float[n ? n : 1][4][4]{});
        for (size_t i = 0; i < n; i++) {
            m[i][3][0] = nodes[i].x, m[i][3][1] = nodes[i].y, m[i][3][2] = nodes[i].z, m[i][3][3] = 1.0f;
            m[i][0][0] = m[i][1][1] = m[i][2][2] = 1.0f;
        }
        skel.resize(n ? n : 1);
        for (int8_t& f : focus) f = -1;
        for (auto [joint, node] : joints) focus[joint] = int8_t(node);
        d.matrix = m.get();
        d.matrixnum = d.nbSkeltons = int32_t(n);
        d.skelton = n ? skel.data() : nullptr;
        d.skelFocus = focus;
        d.animation.stateInfo.tStart = 0;
        d.animation.stateInfo.motionKind = -1;
        d.animation.stateInfo.orient[2] = 1.0f;
        d.animation.geoInfo.rootPos[0] = root.x, d.animation.geoInfo.rootPos[1] = root.y;
        d.animation.geoInfo.rootPos[2] = root.z, d.animation.geoInfo.rootPos[3] = 1.0f;
        gop->d.dobj = &d;
    }
    void play(int motion, bool window) {
        d.animation.stateInfo.motionKind = motion;
        d.animation.stateInfo.motionFlag = window ? 1 : 0;
    }
};

// An actor of `kind` with act work and a character extension.
GObj* character(int kind, char label) {
    GObj* g = makeActor(0, label, nullptr);
    g->kind = kind;
    actInitialize_ext_charcter(g);
    return g;
}

// A held weapon of `type` whose hit segment runs from the grip `base` to the tip `cur`.
struct Weapon {
    GObj* g;
    DObj d{};
    WeaponExtGeo e{};
    Weapon(int type, P base, P cur, P last) {
        g = isystest::addNamed('w');
        g->kind = OBJKIND_WEAPON;
        e.type = type;
        const P* src[3] = {&cur, &last, &base};
        float* dst[3] = {e.cur, e.last, e.base};
        for (int i = 0; i < 3; i++) dst[i][0] = src[i]->x, dst[i][1] = src[i]->y, dst[i][2] = src[i]->z;
        d.extGeo = &e;
        g->d.dobj = &d;
    }
};

int mails(GObj* g, uint32_t mail) {
    return mailCount(g, mail);
}
HIT_INFO& hit(GObj* g) {
    return actWork(g)->hitinfo;
}

TEST(Attack, KindsNamedForTheGroupsAreTheKindTablesRows) {
    EXPECT_STREQ(objKindData[size_t(OBJKIND_QUEEN_BALL)].name, "QUEEN_BALL");
    EXPECT_STREQ(objKindData[size_t(OBJKIND_ATTACKCHECKBOUNDARY)].name, "ATTACKCHECKBOUNDARY");
    EXPECT_EQ(attackData[0].motion, -1);
    EXPECT_EQ(initialData.atid, -1);
    EXPECT_EQ(initialData.atid_equ, -1);
    EXPECT_EQ(initialData.attack_f, 0);
}

struct GroupCase {
    int attacker, target;
    bool same;
};

TEST(Attack, GroupsDecideWhoCanBeHit) {
    const GroupCase cases[] = {
        {OBJKIND_BOY, OBJKIND_ENEMY1, false},
        {OBJKIND_BOY, OBJKIND_BOY, true},
        {OBJKIND_BOY, OBJKIND_GIRL, true},
        {OBJKIND_ENEMY1, OBJKIND_GIRL, true},
        {OBJKIND_ENEMY1, OBJKIND_BOY, false},
        {OBJKIND_ENEMY1, OBJKIND_AP1, true},
        {OBJKIND_TORCH, OBJKIND_GIRL, false},
        {OBJKIND_TORCH, OBJKIND_BOY, false},
        {OBJKIND_TORCH, OBJKIND_TORCH, true},
        {OBJKIND_BOY, OBJKIND_TORCH, true},
        {OBJKIND_BOY, OBJKIND_ATTACKCHECKBOUNDARY, false},
        {OBJKIND_QUEEN_BALL, OBJKIND_BOY, false},
    };
    for (const GroupCase& c : cases) {
        GObj a{}, t{};
        a.kind = c.attacker;
        t.kind = c.target;
        EXPECT_EQ(AttackCheckSameGroup(&a, &t), c.same) << c.attacker << " -> " << c.target;
    }
}

// A swing of the stick (row 1) through an enemy: hit once over two frames, again with a new id;
// the girl in its way is never hit.
TEST(Attack, OneSwingHitsOnceAndTheGirlIsLeftAlone) {
    const int rc = isystest::runMain([] {
        GObj* boy = character(OBJKIND_BOY, 'b');
        Body bb(boy, {{0, 100, 0}}, {0, 0, 0});
        GObj* enemy = character(OBJKIND_ENEMY1, 'e');
        Body eb(enemy, {{0, 100, 60}, {0, 100, 400}}, {0, 0, 100});
        GObj* girl = character(OBJKIND_GIRL, 'g');
        Body gb(girl, {{0, 100, 40}}, {0, 0, 40});
        Weapon stick(WEAPON_STICK, {0, 100, 0}, {0, 100, 80}, {10, 100, 80});
        ActWork* w = actWork(boy);
        w->weapon_gobj = stick.g;
        w->attack_sub_id = 7;
        bb.play(39, true);
        for (int frame = 0; frame < 2; frame++) CommonAttackCenter(boy);
        EXPECT_EQ(mails(enemy, IOS_OM_MAIL_ATTACK_HIT), 1);
        EXPECT_EQ(hit(enemy).other, boy);
        EXPECT_EQ(hit(enemy).id, 7 + 65536);
        EXPECT_EQ(hit(enemy).damage, 30);      // 20 × the stick's 1.5
        EXPECT_EQ(hit(enemy).unable_guard, 1); // the stick's bit
        EXPECT_EQ(hit(enemy).down, 0);
        EXPECT_EQ(actWork(enemy)->character_extinfo->hitinfo.parts[0], 0);
        EXPECT_EQ(actWork(enemy)->character_extinfo->hitinfo.parts[1], kAttackPartsEnd);
        // dir: from the enemy's root to the boy's.
        EXPECT_FLOAT_EQ(hit(enemy).dir[2], -1.0f);
        // atdir: from the last tip to this one.
        EXPECT_FLOAT_EQ(actWork(enemy)->character_extinfo->hitinfo.atdir[0], -1.0f);
        w->attack_sub_id = 8;
        CommonAttackCenter(boy);
        EXPECT_EQ(mails(enemy, IOS_OM_MAIL_ATTACK_HIT), 2);
        EXPECT_EQ(hit(enemy).id, 8 + 65536);
        EXPECT_EQ(girl->mq.current_count, 0);
        EXPECT_EQ(hit(girl).other, nullptr);
        // An object's sphere does hit her.
        GObj* torch = isystest::addNamed('t');
        torch->kind = OBJKIND_TORCH;
        const float at[4] = {0, 100, 40, 1};
        EXPECT_EQ(AttackCenter(torch, -1, at, nullptr, 20.0f), girl);
        EXPECT_EQ(mails(girl, IOS_OM_MAIL_ATTACK_HIT), 1);
        EXPECT_EQ(hit(girl).damage, 10); // no row: 10
        EXPECT_EQ(hit(girl).other, torch);
        // Outside the first frame window, without a weapon, or in another motion: unarmed.
        AttackPack p;
        bb.play(39, false);
        MakeAttackPack_Actor(&p, boy, stick.g);
        EXPECT_EQ(p.attack_f, 0);
        EXPECT_EQ(AttackGenerate(&p), nullptr);
        bb.play(39, true);
        MakeAttackPack_Actor(&p, boy, nullptr);
        EXPECT_EQ(p.attack_f, 0);
        bb.play(5, true);
        MakeAttackPack_Actor(&p, boy, stick.g);
        EXPECT_EQ(p.attack_f, 0);
        EXPECT_EQ(p.atid, -1);
        EXPECT_EQ(p.gop, boy);
        bb.play(46, true); // the third swing knocks down
        w->attack_sub_id = 9;
        MakeAttackPack_Actor(&p, boy, stick.g);
        EXPECT_EQ(p.atid, 4);
        EXPECT_EQ(p.len, 80.0f);
        EXPECT_EQ(p.radius, 20.0f);
        EXPECT_EQ(AttackGenerate(&p), enemy);
        EXPECT_EQ(hit(enemy).down, 1);
    });
    EXPECT_EQ(rc, 0);
}

struct SphereCase {
    const char* name;
    int attacker;
    float range, distance;
    bool touched;
};

// Node radius 30 (a boy); the ball's shell is 100 thick.
TEST(Attack, TheSphereAndTheShellTouchBetweenTheirBounds) {
    const SphereCase cases[] = {
        {"centre", OBJKIND_TORCH, 100, 0, true},
        {"within R: a solid sphere", OBJKIND_TORCH, 100, 10, true},
        {"just inside R + radius", OBJKIND_TORCH, 100, 129.9f, true},
        {"at R + radius", OBJKIND_TORCH, 100, 130, false},
        {"shell: at R + inner", OBJKIND_QUEEN_BALL, 200, 130, true},
        {"shell: inside R + inner", OBJKIND_QUEEN_BALL, 200, 129, false},
        {"shell: 50 from its centre", OBJKIND_QUEEN_BALL, 200, 50, false},
        {"shell: just inside R + radius", OBJKIND_QUEEN_BALL, 200, 229.9f, true},
        {"shell: at R + radius", OBJKIND_QUEEN_BALL, 200, 230, false},
        {"range 0", OBJKIND_TORCH, 0, 0, false},
    };
    for (const SphereCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int rc = isystest::runMain([&] {
            GObj* boy = character(OBJKIND_BOY, 'b');
            Body bb(boy, {{c.distance, 0, 0}});
            GObj* a = isystest::addNamed('a');
            a->kind = c.attacker;
            const float at[4] = {0, 0, 0, 1};
            EXPECT_EQ(AttackCenter(a, ATTACK_ID_BOMB, at, nullptr, c.range) == boy, c.touched);
            if (c.touched) {
                EXPECT_EQ(hit(boy).down, 1); // row 17: knock-down, unguardable
                EXPECT_EQ(hit(boy).unable_guard, 1);
                EXPECT_EQ(hit(boy).damage, 10);
                EXPECT_EQ(hit(boy).id, ATTACK_ID_BOMB);
            }
        });
        EXPECT_EQ(rc, 0);
    }
}

struct ScratchCase {
    const char* name;
    int brainType, mainType;
    bool allDown;
    float distance; // of the target's node from the scratching joint
    bool faceTouched, hit;
    uint32_t mail;
};

// A shadow creature's first scratch (row 14, joint 6, radius 40) at a boy or an enemy of a main
// type; node radius 30.
TEST(Attack, TheScratchReachesFurtherForALargeEnemyAndTheFaceMakesItCritical) {
    const ScratchCase cases[] = {
        {"normal, within 70", 0, 0, false, 69, false, true, IOS_OM_MAIL_ATTACK_HIT},
        {"normal, at 180", 0, 0, false, 180, false, false, 0},
        {"large, at 180", 2, 0, false, 180, false, true, IOS_OM_MAIL_ATTACK_HIT},
        {"large, at 190", 2, 0, false, 190, false, false, 0},
        {"knock-down flag", 0, 0, true, 10, false, true, IOS_OM_MAIL_ATTACK_HIT},
        {"main type 3, face", 0, 3, false, 10, true, true, IOS_OM_MAIL_ATTACK_CRTLHIT},
        {"main type 3, no face", 0, 3, false, 10, false, true, IOS_OM_MAIL_ATTACK_HIT},
        {"main type 0, face", 0, 0, false, 10, true, true, IOS_OM_MAIL_ATTACK_HIT},
    };
    for (const ScratchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int rc = isystest::runMain([&] {
            GObj* enemy = character(OBJKIND_ENEMY1, 'e');
            Body eb(enemy, {{0, 0, 0}, {0, 100, 0}}, {0, 0, 0}, {{SKELFOCUS_jnt_tehdr, 1}});
            CharacterExtInfo* e = actWork(enemy)->character_extinfo;
            e->enemy.brain_type = c.brainType;
            e->enemy.allattack_is_down = c.allDown;
            eb.play(894, true);
            // The target: a boy, or for the critical cases a big enemy whose node 1 is its face.
            const bool boyTarget = c.mainType == 0 && !c.faceTouched;
            GObj* t = character(boyTarget ? OBJKIND_BOY : OBJKIND_ENEMY1, 't');
            GObj* attacker = enemy;
            if (!boyTarget) { // an enemy target needs an attacker of another group
                attacker = isystest::addNamed('x');
                attacker->kind = OBJKIND_TORCH;
            }
            Body tb(t, {{0, 100, c.distance}, {0, 100, c.faceTouched ? c.distance : 1000.0f}}, {0, 0, 0},
                    {{SKELFOCUS_jnt_kao, 1}});
            actWork(t)->character_extinfo->enemy.main_type = c.mainType;
            AttackPack p;
            MakeAttackPack_Actor(&p, enemy, nullptr);
            ASSERT_EQ(p.attack_f, 1);
            EXPECT_EQ(p.atid, 14);
            EXPECT_EQ(p.radius, c.brainType == 2 ? 160.0f : 40.0f);
            EXPECT_EQ(p.base[1], 100.0f);
            p.gop = attacker;
            EXPECT_EQ(AttackGenerate(&p) == t, c.hit);
            EXPECT_EQ(t->mq.current_count, c.hit ? 1 : 0);
            if (c.hit) {
                EXPECT_EQ(t->mq.mail[0].msg, c.mail);
                EXPECT_EQ(hit(t).down, c.allDown ? 1 : 0);
            }
        });
        EXPECT_EQ(rc, 0);
    }
}

TEST(Attack, OnlyActiveActorsThatCanBeHitAreHit) {
    const int rc = isystest::runMain([] {
        GObj* a = isystest::addNamed('a');
        a->kind = OBJKIND_TORCH;
        const float at[4] = {0, 0, 0, 1};
        // An object of the objects' group with act work, an enemy without act work, an invincible
        // one and an inactive one.
        GObj* inorg = character(OBJKIND_TORCH, 'i');
        Body ib(inorg, {{0, 0, 0}});
        GObj* bare = isystest::addNamed('n');
        bare->kind = OBJKIND_ENEMY1;
        Body nb(bare, {{0, 0, 0}});
        GObj* inv = character(OBJKIND_BOY, 'v');
        Body vb(inv, {{0, 0, 0}});
        hit(inv).invincible = 1;
        GObj* off = character(OBJKIND_BOY, 'o');
        Body ob(off, {{0, 0, 0}});
        off->active = 0;
        EXPECT_EQ(AttackCenter(a, -1, at, nullptr, 50.0f), nullptr);
        for (GObj* g : {inorg, bare, inv, off}) EXPECT_EQ(g->mq.current_count, 0) << char(g->label);
        // Without a skeleton the target is one node at its root.
        GObj* plain = character(OBJKIND_BOY, 'p');
        Body pb(plain, {}, {0, 0, 60});
        EXPECT_EQ(AttackCenter(a, -1, at, nullptr, 50.0f), plain);
        EXPECT_EQ(actWork(plain)->character_extinfo->hitinfo.parts[0], 0);
    });
    EXPECT_EQ(rc, 0);
}

TEST(Attack, ALargeSkeletonListsAtMost99Nodes) {
    const int rc = isystest::runMain([] {
        GObj* t = character(OBJKIND_BOY, 't');
        Body tb(t, std::vector<P>(120, P{0, 0, 0}));
        AttackPack p = initialData;
        p.attack_f = 1;
        p.len = p.radius = 10.0f;
        int16_t parts[kAttackParts];
        EXPECT_EQ(AttackCheckHit(&p, t, parts), kAttackParts - 1);
        for (int i = 0; i < kAttackParts - 1; i++) EXPECT_EQ(parts[i], i);
        EXPECT_EQ(parts[kAttackParts - 1], kAttackPartsEnd);
    });
    EXPECT_EQ(rc, 0);
}

// Samples every `radius` along `len` from the base toward the tip: a node beside the tip's end is
// missed when the last sample falls short of it.
TEST(Attack, SamplesRunFromTheBaseEveryRadius) {
    const int rc = isystest::runMain([] {
        GObj* t = character(OBJKIND_BOY, 't');
        Body tb(t, {{0, 0, 95}, {0, 0, 35}, {0, 0, 135}});
        AttackPack p = initialData;
        p.attack_f = 1;
        p.top_now[2] = 100.0f;
        p.len = 100.0f;
        p.radius = 20.0f; // samples at 0, 20, 40, 60, 80
        int16_t parts[kAttackParts];
        EXPECT_EQ(AttackCheckHit(&p, t, parts), 2); // 95 and 35 within 50 of a sample; 135 is 55 from 80
        EXPECT_EQ(parts[0], 0);
        EXPECT_EQ(parts[1], 1);
        EXPECT_EQ(parts[2], kAttackPartsEnd);
    });
    EXPECT_EQ(rc, 0);
}

// Later edition: a guard exempts its target before the geometry; the first edition asks none.
TEST(Attack, TheLaterEditionsGuardExemptsATarget) {
    const int rc = isystest::runMain([] {
        GObj* a = isystest::addNamed('a');
        a->kind = OBJKIND_TORCH;
        GObj* boy = character(OBJKIND_BOY, 'b');
        Body bb(boy, {{0, 0, 0}});
        static int asked;
        asked = 0;
        attackLaterHooks.guardBoy = [](const AttackPack*, GObj* t) {
            return ++asked, t->kind == OBJKIND_BOY;
        };
        const float at[4] = {0, 0, 0, 1};
        GObj* got = AttackCenter(a, -1, at, nullptr, 50.0f);
        attackLaterHooks.guardBoy = nullptr;
        EXPECT_EQ(got, kLater ? nullptr : boy);
        EXPECT_EQ(asked, kLater ? 1 : 0);
    });
    EXPECT_EQ(rc, 0);
}

} // namespace
