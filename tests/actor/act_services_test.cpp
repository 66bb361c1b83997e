// The act framework's small services: scripted objects' switch, mail data, sound mails, the
// parallel-motion table, position and facing, position corrections, speed reservations,
// velocity, the cling count and the head target.
#include "actor/act_fixture.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/sintable.hpp"
#include "formats/skb.hpp"
#include "src/sound/sound_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace acttest;

// ---- scripted objects -------------------------------------------------------------------------

std::string ran;
// Each procedure appends its letter once when it starts and then sleeps forever, so `ran` records
// which procedures were started and in what order.
void procA(GObj*) {
    ran += 'A';
    for (;;) iosThreadSleep();
}
void procB(GObj*) {
    ran += 'B';
    for (;;) iosThreadSleep();
}
void procC(GObj*) {
    ran += 'C';
    for (;;) iosThreadSleep();
}

// Both rows carry a main procedure but no sub, so a hit here adds a single letter. The row order
// matters: INTR_STATUS1_ON stands first and beats INTR_STATUS2_ON even when its mail arrives
// second.
const ActIntrList2 kCurrent[] = {{uint16_t(INTR_STATUS1_ON), procA, nullptr, nullptr},
                                 {uint16_t(INTR_STATUS2_ON), procB, nullptr, nullptr},
                                 {uint16_t(INTR_END), nullptr, nullptr, nullptr}};
// The last column holds a second procedure that is started beside the main one, which is why a hit
// on this row leaves "CA", main before sub.
const ActIntrList2 kDefault[] = {{uint16_t(INTR_TRIGGER_LEVER1), procC, nullptr, procA},
                                 {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

// `mails` are posted in the order given, `runs` is the resulting content of `ran`, and `key` is
// the winning list key, or -1 when no row matches any mail.
struct ScriptCase {
    const char* what;
    std::vector<uint32_t> mails;
    const char* runs;
    int64_t key;
};

// Posts each case's mails to a fresh object that has both a current and a default list, runs the
// switch once and compares the winner. A default row counts only if no mail matches the current
// list, so LEVER1 loses to STATUS2 even though it was posted first.
TEST(ActScript, ReducedSwitchFollowsTheCurrentListFirst) {
    const ScriptCase cases[] = {
        {"second row", {INTR_STATUS2_ON}, "B", INTR_STATUS2_ON},
        {"row order", {INTR_STATUS2_ON, INTR_STATUS1_ON}, "A", INTR_STATUS1_ON},
        {"the current list before the default one",
         {INTR_TRIGGER_LEVER1, INTR_STATUS2_ON},
         "B",
         INTR_STATUS2_ON},
        {"the default list: main and sub", {INTR_TRIGGER_LEVER1}, "CA", INTR_TRIGGER_LEVER1},
        {"no key: nothing", {INTR_MOT_STAND}, "", -1},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.what);
        // These start at values no case expects, so a body that never ran cannot pass for a
        // result. They live outside the lambda because the checks are made after runMain has
        // returned.
        int64_t key = -2;
        int pri = -1, left = -1;
        ran.clear();
        const int rc = isystest::runMain([&] {
            GObj* gop = isystest::addNamed('s', GOBJ_LINK_0, 0, ObjectBeforeFunc);
            ActWork* w = actInitialize(gop);
            actSetInterrupt(&w->intr_override, kCurrent);
            actSetInterrupt(&w->intr_default, kDefault);
            for (uint32_t m : c.mails) iosOmSendMail(gop, m, gop);
            BeforeFunc2(gop);
            key = actFrameWinner(gop);
            // The switch must empty the mailbox in every case, also when no mail matched a row;
            // otherwise the old mails would compete again in the next frame.
            left = gop->mq.current_count;
            // goppMain stays null when no row won, so the priority is read only if a process
            // exists.
            pri = w->goppMain ? int(w->goppMain->pri) : -1;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(ran, c.runs);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(left, 0);
        if (c.key >= 0) {
            EXPECT_EQ(pri, IOS_PRI_GOBJPROC_0);
        }
    }
}

// ---- mail data --------------------------------------------------------------------------------

TEST(ActMailData, ItemsAreFoundByMailboxPosition) {
    // Both mails carry the same message, so only their position in the mailbox tells their data
    // apart: position 0 gives &a, position 1 gives &b, and a position without data gives null.
    const int rc = isystest::runMain([] {
        GObj* gop = makeActor(ACTMODE_STAND);
        GObj* plain = makeActor(ACTMODE_STAND, 'p');
        actInitialize_ext_charcter(gop);
        int a = 1, b = 2;
        EXPECT_EQ(ActSendMail_WithAdditionalData(gop, INTR_MOT_WALK, plain, &a), 0);
        EXPECT_EQ(ActSendMail_WithAdditionalData(gop, INTR_MOT_WALK, plain, &b), 0);
        EXPECT_EQ(GetMailAdditionalData(gop, 0), &a);
        EXPECT_EQ(GetMailAdditionalData(gop, 1), &b);
        EXPECT_EQ(GetMailAdditionalData(gop, 2), nullptr);
        while (gop->mq.current_count < IOSOM_MAIL_MAX) iosOmSendMail(gop, INTR_MOT_NULL, plain);
        // With the mailbox full the send fails with -1 and must not record its data either. The
        // count stays at 2, which keeps the data items in step with the mails actually posted.
        EXPECT_EQ(ActSendMail_WithAdditionalData(gop, INTR_MOT_RUN, plain, &a), -1);
        EXPECT_EQ(actWork(gop)->mad_all_p->current_count, 2);
        // The winning mail's data becomes madp; the frame's end forgets it all.
        useTestTables();
        // Setting the count to zero drops the filler mails. The MOT_NULL mail then takes position
        // 0 and has no data, so the WALK mail wins from position 1 and its data has to be looked
        // up there.
        gop->mq.current_count = 0;
        iosOmSendMail(gop, INTR_MOT_NULL, plain);
        ActSendMail_WithAdditionalData(gop, INTR_MOT_WALK, plain, &b);
        void* seen = nullptr;
        // The hook below is a lambda without captures, so it reaches `seen` through a static
        // pointer instead.
        static void** out;
        out = &seen;
        ActWork* w = actWork(gop);
        w->after_force_func = [](GObj* g) { *out = actWork(g)->madp; };
        BeforeFunc(gop);
        // madp and the sender outlive the frame's cleanup, while the list of data items is
        // emptied. The value caught in `seen` shows that madp was already set when the hook ran
        // inside BeforeFunc.
        EXPECT_EQ(w->madp, &b);
        EXPECT_EQ(w->sendmail_gop, plain);
        EXPECT_EQ(w->mad_all_p->current_count, 0);
        EXPECT_EQ(GetMailAdditionalData(gop, 1), nullptr);
        EXPECT_EQ(seen, &b);
    });
    // The tables and the motion request hook are shared by the whole process, so they are put back
    // for the tests that follow.
    useCompiledTables();
    actMotionRequest = nullptr;
    EXPECT_EQ(rc, 0);
}

// ---- sound mails ------------------------------------------------------------------------------

int seRow(const char* name) {
    // A linear search that returns the first row of that name, or -1 if there is none. Cast to
    // size_t, -1 would index far outside seDef, hence the ASSERT_GE in the sound test.
    for (int r = 0; r < kSeDefRows; r++)
        if (std::string(seDef[size_t(r)].name) == name) return r;
    return -1;
}

// `addinfo` is what the girl's act work holds afterwards. It stays 0 when she does not hear the
// sound, but a heard sound may leave 0 as well, as e_appear does.
struct SoundCase {
    const char* row;
    float girlDistance;
    bool heard;
    int addinfo;
};

// The distances come in pairs around a row's range: b_fall_death is heard at 999 but not at 1001,
// obj_land1 at 299 but not at 301. The boy makes the sound and the girl is the only listener set
// up.
TEST(ActSoundMail, RowsMailTheListenersInRange) {
    const SoundCase cases[] = {
        {"null", 10, false, 0},           {"b_turn", 10, false, 0},      {"b_fall_death", 999, true, 182},
        {"b_fall_death", 1001, false, 0}, {"obj_land1", 299, true, 182}, {"obj_land1", 301, false, 0},
        {"e_appear", 500, true, 0},       {"e_death1", 10, false, 0}, // enemies only
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " at " + std::to_string(c.girlDistance));
        const int row = seRow(c.row);
        ASSERT_GE(row, 0);
        // Even the silent rows go through the same distance check, so their silence comes from the
        // row's data and not from a different function.
        EXPECT_EQ(seDef[size_t(row)].mailBeforeFunc, seMailTargetDistCheck);
        int count = -1, addinfo = -1;
        uint32_t msg = 0;
        const int rc = isystest::runMain([&] {
            GObj* girl = makeActor(ACTMODE_STAND, 'g');
            GObj* boy = makeActor(ACTMODE_STAND, 'b');
            Figure fg(girl), fb(boy);
            fg.d.animation.geoInfo.rootPos[0] = c.girlDistance;
            girlGObj = girl;
            seMail(boy, row);
            count = girl->mq.current_count;
            // The slot is read only if a mail arrived, as its content means nothing while the
            // count is 0.
            msg = count ? girl->mq.mail[0].msg : 0;
            addinfo = actWork(girl)->sound.addinfo;
            girlGObj = nullptr;
            // The figures are locals of this lambda, so the objects must let go of them before
            // they go out of scope.
            girl->d.dobj = boy->d.dobj = nullptr;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(count, c.heard ? 1 : 0);
        if (c.heard) {
            EXPECT_EQ(msg, uint32_t(INTR_SOUND_ONEACTION));
        }
        EXPECT_EQ(addinfo, c.addinfo);
    }
    EXPECT_TRUE(seDef[size_t(seRow("b_sword_hit_wood_1"))].reactionGuard);
    EXPECT_FALSE(seDef[size_t(seRow("obj_land1"))].reactionGuard);
}

// ---- parallel motions -------------------------------------------------------------------------

TEST(ActParallel, RandomSetIsChosenByTheRandomValue) {
    // The random set has five motions and the value wraps around: 0 to 4 give 530, 531, 536, 537
    // and 538, then 5 gives 530 again and 6 gives 531.
    const int32_t expect[] = {530, 531, 536, 537, 538, 530, 531};
    for (int r = 0; r < 7; r++) {
        int32_t out[kParallelMotionRows] = {};
        ActPara_MakeTbl(out, (1u << 0) | (1u << 16), r);
        EXPECT_EQ(out[22], expect[r]) << r;
        EXPECT_EQ(out[0], parallelMotionTbl[0][0]); // bit 0: the base motions
        EXPECT_EQ(out[67], -1);
    }
    int32_t out[kParallelMotionRows] = {};
    // The flags are applied from the low bit to the high one. A higher bit overwrites a row only
    // where it has a motion for it, so the lower bit's choice shows through elsewhere.
    ActPara_MakeTbl(out, (1u << 0) | (1u << 2) | (1u << 4), 0);
    EXPECT_EQ(out[2], 4);  // bit 4 after bit 2
    EXPECT_EQ(out[0], 58); // bit 2, bit 4 has none
    EXPECT_EQ(ActPara_StatusToFlag(0, 0), 1);
    // 13 is bits 0, 2 and 3 together (1 + 4 + 8), so one status can select several motion sets at
    // once, with the base set among them.
    EXPECT_EQ(ActPara_StatusToFlag(1, 1), 13);
    ActPara_InitSystem();
    EXPECT_EQ(ActPara_GetDefTbl()[22], parallelMotionTbl[22][0]);
}

// ---- position and facing ----------------------------------------------------------------------

TEST(ActPosition, OtherObjectsShareOneAnswer) {
    // The returned pointer leads to one shared buffer that the next call overwrites. A caller that
    // needs two roots must copy the first, as `first` does here: ra[0] reads 5 and then 7 after
    // the call for b.
    GObj a{}, b{};
    DObj da{}, db{};
    da.animation.geoInfo.rootPos[0] = 5.0f;
    db.animation.geoInfo.rootPos[0] = 7.0f;
    a.d.dobj = &da;
    b.d.dobj = &db;
    const float* ra = test_CURRENTROOT(&a);
    const float first = ra[0];
    const float* rb = test_CURRENTROOT(&b);
    EXPECT_EQ(first, 5.0f);
    EXPECT_EQ(ra, rb);
    EXPECT_EQ(ra[0], 7.0f);
}

// The step per call is the rate times FRAME_STEP: 12 degrees at 30 fps, 6 at 60. A goal of 30 goes
// 12, 24, 30 and takes three calls. A goal of exactly 12 is reached by the first call but reported
// by the second, whereas 11 is less than one step and finishes at once.
struct TurnCase {
    int fps;
    float rate;
    int target; // heading of the goal, degrees
    int calls;  // calls until the result is 1
    int after1; // heading after the first call
};

TEST(ActPosition, SmoothTurnIsBoundedPerFrame) {
    const TurnCase cases[] = {
        {30, 6, 30, 3, 12}, {30, 6, 12, 2, 12}, {30, 6, 11, 1, 11}, {60, 6, 12, 3, 6}, {30, 6, -30, 3, -12}};
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.target) + " at " + std::to_string(c.fps));
        systemStatus.VSYNC_TIMING = 0;
        systemStatus.FRAME_STEP = c.fps == 60 ? 1 : 2;
        GObj g{};
        ActWork w{};
        g.kind = OBJKIND_BOY;
        g.variable = reinterpret_cast<intptr_t>(&w);
        Figure f(&g);
        const float rad = float(c.target) * 3.14159265f / 180.0f;
        // Heading 0 faces +z and grows towards +x, so the sine goes into x and the cosine into z.
        alignas(16) const float goal[4] = {std::sin(rad), 0.0f, std::cos(rad), 0.0f};
        int calls = 0, result = 0;
        // The limit of ten calls makes a turn that never finishes fail the count below instead of
        // hanging the test.
        while (!result && calls < 10) {
            result = SetMotionDirectionSmooze(&g, goal, c.rate);
            if (++calls == 1) {
                const int h = actHeadingDeg(test_CURRENTORIENT(&g));
                EXPECT_NEAR(h, c.after1, 1);
            }
        }
        EXPECT_EQ(calls, c.calls);
        // A negative rate yields 0 even though the figure already faces the goal.
        EXPECT_EQ(SetMotionDirectionSmooze(&g, goal, -1.0f), 0);
    }
    // systemStatus is global, so the two-step setting is put back for later tests.
    systemStatus.FRAME_STEP = 2;
}

// A correction of zero frames is still active after the start and ends with the first continue
// call. The root stays at 0 and is not moved to the goal at 100.
TEST(ActPosition, CorrectionOfZeroFramesEndsAtOnce) {
    const int rc = isystest::runMain([] {
        GObj* gop = makeActor(ACTMODE_STAND);
        actInitialize_ext_charcter(gop);
        Figure f(gop);
        gop->kind = OBJKIND_ENEMY1;
        alignas(16) const float goal[4] = {100, 0, 0, 1};
        StartCorrectPosition(gop, goal, nullptr, 0, 0.0f);
        EXPECT_EQ(IsCorrectPosition(gop), 1);
        ContinueCorrectPosition(gop);
        EXPECT_EQ(IsCorrectPosition(gop), 0);
        EXPECT_EQ(test_CURRENTROOT(gop)[0], 0.0f);
        gop->d.dobj = nullptr;
    });
    EXPECT_EQ(rc, 0);
}

// ---- per-frame services -----------------------------------------------------------------------

TEST(ActGame, SpeedReservationTiesGoToTheLaterCaller) {
    // A reservation replaces the held one if its priority is equal or higher. So 0.7 replaces 0.5
    // at HAND, while 0.9 at the weaker ATTRACT is ignored. ACTGame_BeforeFunc resets speed and
    // priority, so a reservation must be made anew each frame.
    const int rc = isystest::runMain([] {
        GObj* gop = makeActor(ACTMODE_STAND);
        actInitialize_ext_charcter(gop);
        auto& s = actWork(gop)->character_extinfo->motion_status;
        ACTGame_SetMotionPlaySpeedRatio_Reserve(gop, 0.5f, ACT_SetMotionPlaySpeedRatioPriority_HAND);
        ACTGame_SetMotionPlaySpeedRatio_Reserve(gop, 0.7f, ACT_SetMotionPlaySpeedRatioPriority_HAND);
        EXPECT_EQ(s.speed, 0.7f);
        ACTGame_SetMotionPlaySpeedRatio_Reserve(gop, 0.9f, ACT_SetMotionPlaySpeedRatioPriority_ATTRACT);
        EXPECT_EQ(s.speed, 0.7f);
        ACTGame_BeforeFunc(gop);
        EXPECT_EQ(s.speed, 1.0f);
        EXPECT_EQ(s.priority, ACT_SetMotionPlaySpeedRatioPriority_DEFAULT);
    });
    EXPECT_EQ(rc, 0);
}

// Four slow steps in a row are needed: the fourth step of 5 sets IsRunAsWalk, the step of 7 clears
// it, and the next 5 starts counting from one again. The volume checked at the end is the length
// of the last step alone.
TEST(ActGame, SlowRunCountsAsWalkAfterFourFrames) {
    const int rc = isystest::runMain([] {
        GObj* gop = makeActor(ACTMODE_RUN);
        actInitialize_only_charcter(gop);
        Figure f(gop);
        const auto& v = actWork(gop)->character_onlyinfo->moveAsStop;
        f.d.animation.geoInfo.rootPos[2] = 100.0f; // a long first step
        ACTGame_InnerVelocityUpdate(gop);
        const float steps[] = {5, 5, 5, 5, 7, 5};
        const bool walk[] = {false, false, false, true, false, false};
        for (int i = 0; i < 6; i++) {
            f.d.animation.geoInfo.rootPos[2] += steps[i];
            ACTGame_InnerVelocityUpdate(gop);
            EXPECT_EQ(bool(v.IsRunAsWalk), walk[i]) << i;
            EXPECT_FALSE(v.IsRunAsStand);
        }
        EXPECT_NEAR(v.currentVelocityVolume, 5.0f, 1e-4f);
        gop->d.dobj = nullptr;
    });
    EXPECT_EQ(rc, 0);
}

TEST(ActGame, FifthAttackWhileClungShakesTheEnemyOff) {
    const int rc = isystest::runMain([] {
        GObj* boy = makeActor(ACTMODE_ATTACK, 'b');
        GObj* enemy = makeActor(ACTMODE_CLING, 'e');
        actInitialize_ext_charcter(boy);
        actInitialize_ext_charcter(enemy);
        enemy->kind = OBJKIND_ENEMY1;
        isysGObjKindTableAdd(enemy, OBJKIND_ENEMY1);
        // The cling is recorded on the enemy's side, so the boy's count depends on enemies whose
        // cling_target points to him.
        actWork(enemy)->character_extinfo->enemy.cling_target = boy;
        ActWork* w = actWork(boy);
        for (int attack = 1; attack <= 5; attack++) {
            // Each pass stands for a new attack, since the timer is back at 0. The count runs 1,
            // 2, 3, 4, and the fifth attack mails the enemy and sets it back to 0.
            w->mode_timer = 0; // the attack's first frame
            FunctionAboutClingedStatus(boy);
            EXPECT_EQ(enemy->mq.current_count, attack == 5 ? 1 : 0) << attack;
            EXPECT_EQ(w->character_extinfo->clinged.count, attack == 5 ? 0 : attack) << attack;
        }
        EXPECT_EQ(enemy->mq.mail[0].msg, uint32_t(INTR_MOT_CLING_CANCEL_FALL));
        EXPECT_EQ(_ACTCharStatus_Check(boy, 25), 1);
        EXPECT_EQ(_ACTParaStatus_Check(boy, 0), 1);
        // Clung in STAND: wishes other than the attack are dropped and the speed is reserved.
        w->mode = ACTMODE_STAND;
        actOriSet(w->oriwish, ACTORI_attack, true);
        actOriSet(w->oriwish, ACTORI_walk_wall, true);
        FunctionAboutClingedStatus(boy);
        EXPECT_TRUE(actOriFlag(w->oriwish, ACTORI_attack));
        EXPECT_FALSE(actOriFlag(w->oriwish, ACTORI_walk_wall));
        EXPECT_FLOAT_EQ(w->character_extinfo->motion_status.speed, 0.8f);
    });
    EXPECT_EQ(rc, 0);
}

// Both statuses are set at the second call, so that call tests their ranking: status 14 alone aims
// at the chain at -80, and adding status 28 moves the aim to the girl at 50. ACTGame_BeforeFunc
// drops both, which leaves no target.
TEST(ActGame, CallRequestOutranksTheChainForTheBoysHead) {
    const int rc = isystest::runMain([] {
        GObj* boy = makeActor(ACTMODE_STAND, 'b');
        GObj* girl = makeActor(ACTMODE_STAND, 'g');
        GObj* chain = isystest::addNamed('c');
        Figure fb(boy), fg(girl), fc(chain);
        fg.d.animation.geoInfo.rootPos[0] = 50.0f;
        fc.d.animation.geoInfo.rootPos[0] = -80.0f;
        boyGObj = boy;
        girlGObj = girl;
        _ACTCharStatus_Set(boy, 14, 0.0f, chain);
        ACTLookTargetSystem_Exec(boy);
        const MotionGeoInfo& g = fb.d.animation.geoInfo;
        EXPECT_EQ(g.lookAtTargetPos[0], -80.0f); // the chain alone
        EXPECT_EQ(g.lookAtTargetMode, LOOKATMODE_FIX_CHEST);
        _ACTCharStatus_Set(boy, 28, 0.0f, nullptr);
        ACTLookTargetSystem_Exec(boy);
        EXPECT_EQ(g.lookAtTargetPos[0], 50.0f); // the call: the girl
        ACTGame_BeforeFunc(boy);
        ACTLookTargetSystem_Exec(boy);
        EXPECT_EQ(g.lookAtTargetMode, LOOKATMODE_NOTARGET);
        // The global pointers and the figures must be released before the lambda ends, as the
        // figures are its locals.
        boyGObj = girlGObj = nullptr;
        boy->d.dobj = girl->d.dobj = chain->d.dobj = nullptr;
    });
    EXPECT_EQ(rc, 0);
}

TEST(ActGame, LookTargetLevelsAndSoundGuard) {
    GObj g{}, t{};
    ActWork w{};
    g.variable = reinterpret_cast<intptr_t>(&w);
    EXPECT_EQ(_ACTLookTarget_Set(&g, &t, nullptr, 3, 1), 1);
    // Level 2 is below the held level 3, so the request is refused and the target stays &t.
    EXPECT_EQ(_ACTLookTarget_Set(&g, nullptr, nullptr, 2, 1), 0);
    EXPECT_EQ(w.look_target_gop, &t);
    EXPECT_EQ(_ACTLookTarget_Set(&g, nullptr, nullptr, 6, 0), 0);
    EXPECT_EQ(w.look_target_level, 0);
    // A guarded reaction inside the guard time posts nothing but keeps the orient.
    w.sound.reactionGuardTimer = 3;
    ACTGame_SendSoundMail(&g, INTR_SOUND_ONEACTION, &t, 182, 1);
    EXPECT_EQ(g.mq.current_count, 0);
    EXPECT_EQ(w.sound.addinfo, 182);
    // The guard timer is still running, but the last argument is 0 here, so the timer is ignored
    // and the mail is posted.
    ACTGame_SendSoundMail(&g, INTR_SOUND_ONEACTION, &t, 182, 0);
    EXPECT_EQ(g.mq.current_count, 1);
}

// A joint number is first mapped to a node through skelFocus, here 35 to node 1. Matrix row 3 of
// that node gives the position and row 1 the orientation.
TEST(ActGame, NamedJointsReadTheNodeMatrix) {
    GObj g{};
    DObj d{};
    Skelton skel[2]{};
    float m[2][4][4] = {};
    int8_t focus[64];
    // -1 marks a joint the model does not have, so every joint but 35 is missing.
    for (auto& f : focus) f = -1;
    focus[35] = 1;
    m[1][1][0] = 1.0f; // the node's y axis points along +x
    m[1][3][0] = 3.0f, m[1][3][1] = -4.0f, m[1][3][2] = 5.0f;
    d.skelton = skel;
    d.nbSkeltons = 2;
    d.matrix = m;
    d.matrixnum = 2;
    d.skelFocus = focus;
    g.d.dobj = &d;
    float p[4], o[4];
    GetSkeltonPosition(p, &g, 35);
    EXPECT_EQ(p[0], 3.0f);
    EXPECT_EQ(p[1], -4.0f);
    EXPECT_EQ(p[2], 5.0f);
    GetSkeltonOrient(o, &g, 35);
    EXPECT_EQ(o[0], 1.0f);
    // For an enemy the same matrix gives the opposite direction, so x changes from 1 to -1.
    g.kind = OBJKIND_ENEMY1;
    GetSkeltonOrient(o, &g, 35);
    EXPECT_EQ(o[0], -1.0f);
    GetSkeltonPosition(p, &g, 36); // a joint the model lacks: the root
    EXPECT_EQ(p[0], 0.0f);
}

} // namespace
