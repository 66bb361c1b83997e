// The stages' ambient position callbacks on a request of their own: the camera, the wind and the
// camera group put in by the test, game flags and the stage's torches; the frame's one wind factor
// and the rivers' fade.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/stage_table.hpp"
#include "src/object/torch.hpp"
#include "src/object/weapon.hpp"
#include "src/sound/sound.hpp"
#include "src/sound/sound_table.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/stage_sound.hpp"
#include "src/stage/stage_sound_local.hpp"
#include "src/stage/stgmgr.hpp"
#include "support/script_scenario.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace stage_sound_test {

float testCam[4] = {0, 0, 0, 1};
float testWind = 1.0f;
int testGroup = 0;

// The request of a row playing `sound`, its position buffer at the origin.
struct Req {
    // The request points into this object's own env and buf, so a Req must stay where it was
    // built: a copy would still point at the original.
    SeEnv env{};
    float buf[4] = {0, 0, 0, 1};
    SoundReqData r{};
    // Position and buffer are the same array, which lets a test read in buf what a callback wrote.
    // The volume rates start at values the callbacks are expected to change, such as 0.1 against
    // the 0.5 of the torches.
    explicit Req(int sound = 1303) {
        env.sedefIndex = sound;
        r.seEnv = &env;
        r.posBuf = buf;
        r.pos = buf;
        r.volumeRate = 1.0f;
        r.gyakusideVolumeRate = 0.1f;
        r.angleBack = 1;
    }
};

// The test's camera, wind and group; a new frame for the wind factor.
struct Sources {
    // Copied before the constructor body replaces the global sources, and put back by the
    // destructor, so the test's sources last for one scope.
    StageSeSources saved = stageSeSources;
    Sources(float x, float y, float z, float wind, int group = 0) {
        testCam[0] = x, testCam[1] = y, testCam[2] = z;
        testWind = wind;
        testGroup = group;
        // The lambdas capture nothing and read the test's globals at each call, so a test may
        // change testWind while its Sources is alive.
        stageSeSources = {[]() -> const float* { return testCam; }, [](const float*) { return testWind; },
                          [] { return testGroup; }};
        // The wind factor is kept for the whole frame; without a new frame number a case would be
        // given the factor of the case before it.
        GlobalTimer++;
    }
    ~Sources() { stageSeSources = saved; }
};

// The wind factor of a regularized wind speed.
float wOf(float wind) {
    // In the later edition the speed fills the upper half of the range: 0.4 gives 0.7 and 0 still
    // gives 0.5. In the first one it is the factor itself.
    return kLater ? 0.5f + 0.5f * wind : wind;
}

void setFlags(std::initializer_list<int> on) {
    // Turns these five off before setting the wanted ones, so an empty list is a reset. Ids
    // missing from the edition are skipped here, but the ids in the argument are not checked and
    // must exist.
    for (int f : {int(GFLAG_ST04A_GATEOPEN), int(GFLAG_ST06A_SUIMON), int(GFLAG_ST06A_SHUTTER),
                  int(GFLAG_ST04E_WATER), int(GFLAG_ST05E_WATER)})
        if (f != kIdAbsent) gflagOff(f);
    for (int f : on) gflagOn(f);
}

TEST(StageSeEnv, CallbacksByCameraFlagsAndWind) {
    struct Case {
        const char* what;
        SePosFunc f;
        float cam[3];
        float wind;
        std::vector<int> flags;
        int group;
        // In this table 1 comes with a position written to the buffer, -1 leaves the position
        // unchecked, and 0 leaves both volume and position unchecked.
        int ret;
        float volume; // -1: not checked
        bool pos;
        float at[3];
        bool firstOnly; // reads a flag the later edition renumbers unknown here
    };
    // The room's wind for x = -1600: 0.3 times what the ramp leaves over, but never under 0.05.
    // The inner case at x = 299 expects that floor itself.
    const float inner = std::max(0.05f, (1.0f - ramp(-1600.0f, -1753.0f, -1145.0f)) * 0.3f);
    // Many points sit right at a border. The 04a gate is silent at z -1301, has half the wind
    // factor at -275, midway between -1300 and 750, and all of it at 750. At z 849 the 06a room
    // still holds x 299 but not 300, and z 848 is outside it. Box B of 08a ends before x -650. The
    // 13d height of -1000 is tried from both sides, at -999 and -1001.
    const Case cases[] = {
        {"04a gate below the ramp",
         stageSE04agate,
         {0, 0, -1301},
         0.6f,
         {GFLAG_ST04A_GATEOPEN},
         0,
         0,
         -1,
         false,
         {},
         true},
        {"04a gate at its top",
         stageSE04agate,
         {0, 0, 750},
         0.6f,
         {GFLAG_ST04A_GATEOPEN},
         0,
         -1,
         wOf(0.6f),
         false,
         {},
         true},
        {"04a gate half way",
         stageSE04agate,
         {0, 0, -275},
         0.6f,
         {GFLAG_ST04A_GATEOPEN},
         0,
         -1,
         wOf(0.6f) * 0.5f,
         false,
         {},
         true},
        {"04a gate shut", stageSE04agate, {0, 0, 750}, 0.6f, {}, 0, 0, -1, false, {}, false},
        {"04e wind low", stageSE04ewind, {0, 0, -5770}, 0.3f, {}, 0, -1, 1.0f, false, {}, false},
        {"04e wind high", stageSE04ewind, {0, 0, -4900}, 0.3f, {}, 0, -1, 0.0f, false, {}, false},
        {"06a wind inner east", stageSE06astrong, {299, -500, 849}, 0.3f, {}, 0, -1, 0.05f, false, {}, false},
        {"06a wind inner west",
         stageSE06astrong,
         {-1600, -500, 900},
         0.3f,
         {},
         0,
         -1,
         inner,
         false,
         {},
         false},
        {"06a wind outside",
         stageSE06astrong,
         {300, -500, 849},
         0.3f,
         {},
         0,
         1,
         1.0f,
         true,
         {-2400, -500, 849},
         false},
        {"06a wind outside south",
         stageSE06astrong,
         {0, -500, 848},
         0.3f,
         {},
         0,
         1,
         1.0f,
         true,
         {-2400, -500, 848},
         false},
        {"08a wind in box B",
         stageSE08astrong,
         {-2050, -2005, 3529},
         0.4f,
         {},
         0,
         -1,
         wOf(0.4f) * 0.05f,
         false,
         {},
         false},
        {"08a wind on box B's face",
         stageSE08astrong,
         {-650, -2005, 3529},
         0.4f,
         {},
         0,
         -1,
         wOf(0.4f),
         false,
         {},
         false},
        {"08a second wind in box B",
         stageSE08astrong2,
         {-2050, -2005, 3529},
         0.4f,
         {},
         0,
         -1,
         (1.0f - wOf(0.4f)) * 0.05f,
         false,
         {},
         false},
        {"08a torches outside box B",
         stageSE08ataimatsu,
         {-650, -2005, 3529},
         0.4f,
         {},
         0,
         0,
         -1,
         false,
         {},
         false},
        {"13d terrace above", stageSE13dterrace, {0, -999, 0}, 0.4f, {}, 0, 0, -1, false, {}, false},
        {"13d terrace below", stageSE13dterrace, {0, -1001, 0}, 0.4f, {}, 0, -1, -1, false, {}, false},
        {"13d wind above", stageSE13dstrong, {0, -999, 0}, 0.4f, {}, 0, 0, -1, false, {}, false},
        {"13d wind below",
         stageSE13dstrong,
         {0, -1001, 0},
         0.4f,
         {},
         0,
         -1,
         1.0f - wOf(0.4f) * 0.5f,
         false,
         {},
         false},
        {"19a nearest waterfall",
         stageSE19ataki,
         {100, 50, -1500},
         0.4f,
         {},
         0,
         1,
         -1,
         true,
         {114, 50, -1526},
         false},
        {"19a first waterfall",
         stageSE19ataki,
         {-1300, 7, 900},
         0.4f,
         {},
         0,
         1,
         -1,
         true,
         {-1227, 7, 759},
         false},
        {"02a wind, first point",
         stageSE02astrong,
         {-1100, -600, 400},
         0.7f,
         {},
         0,
         1,
         wOf(0.7f),
         true,
         {-1137, -659, 432},
         false},
        {"02a wind, second point",
         stageSE02astrong,
         {-1800, -1000, 2000},
         0.7f,
         {},
         0,
         1,
         wOf(0.7f),
         true,
         {-1822, -1071, 2165},
         false},
        {"03t waterway in group 3", stageSE03tsuiro, {0, 0, 0}, 1, {}, 3, -1, -1, false, {}, false},
        {"03t waterway in group 9", stageSE03tsuiro, {0, 0, 0}, 1, {}, 9, -1, -1, false, {}, false},
        {"03t waterway in group 4", stageSE03tsuiro, {0, 0, 0}, 1, {}, 4, 0, -1, false, {}, false},
        {"03t outside in group 3", stageSE03tnotSuiro, {0, 0, 0}, 1, {}, 3, 0, -1, false, {}, false},
        {"03t outside in group 9", stageSE03tnotSuiro, {0, 0, 0}, 1, {}, 9, 0, -1, false, {}, false},
        {"03t outside in group 4", stageSE03tnotSuiro, {0, 0, 0}, 1, {}, 4, -1, -1, false, {}, false},
        {"06a river inner, shutter up",
         stageSE06ariver,
         {0, 0, 900},
         1,
         {GFLAG_ST06A_SHUTTER},
         0,
         1,
         0.4f,
         true,
         {-490, -757, 759},
         true},
        {"06a river inner", stageSE06ariver, {0, 0, 900}, 1, {}, 0, 1, 0.05f, true, {-490, -757, 759}, false},
        {"06a river outside",
         stageSE06ariver,
         {500, 20, 100},
         1,
         {},
         0,
         1,
         0.7f,
         true,
         {740, 20, 100},
         false},
        {"09a sea", stageSE09asea, {0, 0, 0}, 1, {}, 0, 1, 1.0f, true, {1800, 585, -5000}, false},
        {"17b waterfall keeps y", stageSE17btaki, {0, 0, 0}, 1, {}, 0, 1, -1, true, {-5136, 0, 1518}, false},
    };
    for (const Case& c : cases) {
        // These rows rest on a flag whose number is not known for the later edition, so they would
        // set the wrong one there.
        if (kLater && c.firstOnly) continue;
        const Sources s(c.cam[0], c.cam[1], c.cam[2], c.wind, c.group);
        // Clears what the previous row set; the flags are global and outlive its Sources.
        setFlags({});
        for (int f : c.flags) gflagOn(f);
        // Zeroed so that a depth of 20 found below can only come from this row's callback.
        soundReverbDepthSet(0);
        Req q;
        EXPECT_EQ(c.f(&q.r), c.ret) << c.what;
        if (c.volume >= 0) {
            EXPECT_NEAR(q.r.volumeRate, c.volume, 1e-5) << c.what;
        }
        // The condition on c.pos leaves the loop without a pass for rows that expect no position.
        for (int i = 0; c.pos && i < 3; i++) EXPECT_FLOAT_EQ(q.buf[i], c.at[i]) << c.what << " " << i;
        // The 13d wind also steers the reverb: 20 where it sounds, 0 where it does not.
        if (c.f == stageSE13dstrong) {
            EXPECT_EQ(soundReverbDepthGet(), c.ret == -1 ? 20 : 0) << c.what;
        }
    }
    setFlags({});
}

TEST(StageSeEnv, OneWindFactorAFrame) {
    const Sources s(0, 0, 0, 0.2f);
    Req a, b;
    // The frame's first callback fixes the factor at that of wind 0.2, and the second has to use
    // the same one.
    stageSE04bstrong(&a.r);
    testWind = 0.9f; // the wind changes between two callbacks of the frame
    stageSE17astrong(&b.r);
    EXPECT_FLOAT_EQ(a.r.volumeRate, wOf(0.2f));
    EXPECT_FLOAT_EQ(b.r.volumeRate, wOf(0.2f));
    // With a new frame the changed wind counts. The request still holds the volume of 0.2, so the
    // exact result also shows that the rate is replaced and not multiplied.
    GlobalTimer++;
    stageSE17astrong(&b.r);
    EXPECT_FLOAT_EQ(b.r.volumeRate, wOf(0.9f));
    EXPECT_EQ(stageSeWind.frame, GlobalTimer);
}

TEST(StageSeEnv, RiversFadeAfterTheirFlagThenStaySilent) {
    // The skip returns from the test at once, so in the later edition nothing below it runs.
    if constexpr (kLater) GTEST_SKIP() << "the later edition fades by riverSeFadeStep";
    // The 04e rivers on their stage read 196, on the right wing's crest stage 197; 06a reads 92.
    struct Case {
        SePosFunc f;
        int stage, flag;
        // False where the flag belongs to the other of the two 04e stages: the river then has to
        // go on sounding.
        bool fades;
    };
    const Case cases[] = {
        {stageSE04eriver, kStageSt04e, GFLAG_ST04E_WATER, true},
        {stageSE04eriver, kStageSt04e, GFLAG_ST05E_WATER, false},
        {stageSE04eriver, kStageSt05e, GFLAG_ST05E_WATER, true},
        {stageSE04eriver, kStageSt05e, GFLAG_ST04E_WATER, false},
        {stageSE06ariver, kStageSt06a, GFLAG_ST06A_SUIMON, true},
    };
    // stage_no is global and is changed by each case, so it is put back at the end.
    const int keep = stage_no;
    for (const Case& c : cases) {
        const Sources s(0, 0, -3000, 1);
        stage_no = c.stage;
        setFlags({c.flag});
        // One request goes through the whole fade, and the next case starts again at 0.99 with a
        // new one.
        Req q;
        if (!c.fades) {
            EXPECT_EQ(c.f(&q.r), -1) << c.stage << " " << c.flag;
            continue;
        }
        EXPECT_EQ(c.f(&q.r), 1);
        // The first call already takes a step: 1.0 - 0.01.
        EXPECT_NEAR(q.r.volumeRate, 0.99, 1e-6);
        // Starts at 1 for the call just made, then counts the calls that still answer 1. The limit
        // of 200 ends the loop if the river never falls silent.
        int updates = 1;
        while (c.f(&q.r) == 1 && updates < 200) updates++;
        // A full volume of 1.0 at 0.01 a call makes 100 calls. One more or less is allowed, as the
        // rounding of 0.01 adds up over the fade.
        EXPECT_NEAR(updates, 100, 1) << c.stage;
        // Further calls must not start the sound again, although the flag is still on.
        for (int i = 0; i < 5; i++) EXPECT_EQ(c.f(&q.r), 0) << "for good";
        EXPECT_EQ(q.r.volumeRate, 0.0f);
    }
    stage_no = keep;
    setFlags({});
}

TEST(StageSeEnv, LaterRiversTakeTheSceneStep) {
    if constexpr (!kLater) GTEST_SKIP() << "the first edition fades by 0.01";
    const Sources s(0, 0, -3000, 1);
    const int keep = stage_no;
    stage_no = kStageSt04e;
    setFlags({GFLAG_ST04E_WATER});
    Req q;
    // A step of 0 holds the volume: the flag alone does not fade the river in this edition.
    riverSeFadeStep = 0.0f;
    EXPECT_EQ(stageSE04eriver(&q.r), 1);
    EXPECT_FLOAT_EQ(q.r.volumeRate, 1.0f);
    // One call at this step gives 1.0 - 0.005 = 0.995.
    riverSeFadeStep = 0.005f;
    stageSE04eriver(&q.r);
    EXPECT_FLOAT_EQ(q.r.volumeRate, 0.995f);
    // Far larger than the volume that is left, so a single call ends the fade and the answer is 0.
    riverSeFadeStep = 1000.0f; // the scene skipped
    EXPECT_EQ(stageSE04eriver(&q.r), 0);
    // The step is a global as well and goes back to 0 for the tests that follow.
    riverSeFadeStep = 0.0f;
    stage_no = keep;
    setFlags({});
}

TEST(StageSeEnv, LaterUpperWindOf10lIsHalvedInItsBox) {
    if constexpr (!kLater) GTEST_SKIP() << "a later revision";
    // Only x differs between the two points. The wind of 1 gives a factor of 1 in this edition, so
    // the 0.5 comes from the box alone.
    for (const auto& [x, half] : {std::pair{141.0f, true}, std::pair{741.0f, false}}) {
        const Sources s(x, 1328, -122, 1);
        Req q;
        EXPECT_EQ(stageSE10lstrong2(&q.r), -1);
        EXPECT_FLOAT_EQ(q.r.volumeRate, half ? 0.5f : 1.0f) << x;
    }
}

// ---- the torches ----

struct Torch {
    // The placed object's extGeo points at this member, so a Torch must outlive the callbacks that
    // look for it and must not be copied. Changing ext.lighted later lights or puts out the placed
    // torch.
    TorchExtGeo ext{};
    GObj* g;
    Torch(int label, float x, float z, bool lit) {
        g = scenario::place(label, OBJKIND_TORCH, x, 0, z);
        ext.lighted = lit ? 1 : 0;
        g->d.dobj->extGeo = &ext;
    }
};

struct TorchAnswer {
    int ret;
    // Distance along x, which is enough because the torches of the tests using it lie on that
    // axis; 0 when the callback gave no position.
    float x;
};

// The answers of a row on 404 and one on 406, the camera at the origin.
std::vector<TorchAnswer> answers(SePosFunc f = stageSEtaimatsu) {
    const Sources s(0, 0, 0, 1);
    std::vector<TorchAnswer> v;
    // Sound 404 goes with the torches of even count, 406 with those of odd count. The count
    // follows the order of the torches and includes those that are out.
    for (int sound : {404, 406}) {
        Req q(sound);
        const int ret = f(&q.r);
        v.push_back({ret, ret == 1 ? q.buf[0] : 0.0f});
        // Checked for each answer, also when no torch sounds: the callback raises the 0.1 set by
        // Req either way.
        EXPECT_FLOAT_EQ(q.r.gyakusideVolumeRate, 0.5f);
    }
    return v;
}

TEST(StageSeEnvTorch, EachParityTakesItsNearestLitTorch) {
    std::vector<TorchAnswer> got;
    const int rc = isystest::runMain([&] {
        scenario::begin();
        // Counts 0 to 3: 0 and 2 even (2 the nearer), 1 odd, 3 odd but out.
        const Torch t0(600, 500, 0, true), t1(601, 300, 0, true), t2(602, 200, 0, true),
            t3(603, 100, 0, false);
        got = answers();
    });
    ASSERT_EQ(rc, 0);
    // The answers are read by index below, so the test stops here if one is missing.
    ASSERT_EQ(got.size(), 2u);
    // Of the even torches at 500 and 200 the nearer wins. Among the odd ones the torch at 100 is
    // out, which leaves the one at 300.
    EXPECT_EQ(got[0].ret, 1);
    EXPECT_FLOAT_EQ(got[0].x, 200);
    EXPECT_EQ(got[1].ret, 1);
    EXPECT_FLOAT_EQ(got[1].x, 300);
}

TEST(StageSeEnvTorch, ATorchOutKeepsTheOthersSoundsAndNoneLitIsSilent) {
    std::vector<TorchAnswer> oneOut, noneLit;
    const int rc = isystest::runMain([&] {
        scenario::begin();
        Torch t0(600, 100, 0, false), t1(601, 300, 0, true);
        oneOut = answers();
        // Puts the second torch out through the shared ext, with both objects still in place.
        t1.ext.lighted = 0;
        noneLit = answers();
    });
    ASSERT_EQ(rc, 0);
    // The lit torch is still the second: it sounds through 406 only.
    EXPECT_EQ(oneOut[0].ret, 0);
    EXPECT_EQ(oneOut[1].ret, 1);
    EXPECT_FLOAT_EQ(oneOut[1].x, 300);
    for (const TorchAnswer& a : noneLit) EXPECT_EQ(a.ret, 0);
}

TEST(StageSeEnvTorch, TheBoysCarriedTorchNeverSounds) {
    std::vector<TorchAnswer> both, alone;
    const int rc = isystest::runMain([&] {
        scenario::begin();
        boyGObj = scenario::place(900, OBJKIND_BOY, 0, 0, 0);
        // Has to come before actWork is used on the boy further down.
        actInitialize(boyGObj);
        // His stick's torch (count 0, the nearest) and a wall torch (count 2).
        Torch carried(601, 10, 0, true), odd(602, 50, 0, true), wall(603, 400, 0, true);
        // The boy's weapon_gobj leads to the stick, and the stick's ext lists the one torch it
        // carries. This chain marks the torch as his.
        GObj* stick = scenario::place(604, OBJKIND_WEAPON, 0, 0, 0);
        WeaponExtGeo w{};
        GObj* torches[1] = {carried.g};
        w.nbTorchs = 1;
        w.torchGObj = torches;
        stick->d.dobj->extGeo = &w;
        actWork(boyGObj)->weapon_gobj = stick;
        both = answers();
        // Now the carried torch is the only lit one of even count, and 404 still has to be silent.
        wall.ext.lighted = 0;
        alone = answers();
        // The weapon's data are locals of this lambda, so the globals that lead to them are
        // cleared before it ends.
        actWork(boyGObj)->weapon_gobj = nullptr;
        boyGObj = nullptr;
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(both[0].ret, 1);
    // 400 is the wall torch; the carried one at 10 would have won by distance.
    EXPECT_FLOAT_EQ(both[0].x, 400);
    EXPECT_EQ(alone[0].ret, 0);
}

TEST(StageSeEnvTorch, RoomTorchesOnlyInTheirRoom) {
    struct Case {
        SePosFunc f;
        float cam[3];
        int ret;
    };
    // The torch stays the same throughout, so the camera alone decides: for each callback one
    // point inside the room and one outside it.
    const Case cases[] = {
        {stageSE06ataimatsu, {0, 0, 900}, 1},
        {stageSE06ataimatsu, {0, 0, 800}, 0},
        {stageSE08ataimatsu, {-2050, -2005, 3529}, 1},
        {stageSE08ataimatsu, {-2050, -2005, 6000}, 0},
    };
    std::vector<int> got;
    const int rc = isystest::runMain([&] {
        scenario::begin();
        const Torch t0(600, 0, 0, true);
        for (const Case& c : cases) {
            const Sources s(c.cam[0], c.cam[1], c.cam[2], 1);
            Req q(405);
            got.push_back(c.f(&q.r));
        }
    });
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); i++) EXPECT_EQ(got[i], cases[i].ret) << i;
}

TEST(StageSeEnvRows, EveryRangeLiesInTheTableAndEveryStageRowNamesIt) {
    // Makes the first range begin at row 1. Each later one has to begin right after its
    // predecessor, so a range ending at 5 is followed by one starting at 6, with no gap or
    // overlap.
    int last = 0;
    for (const StageSeEnvRange& r : stageSeEnvRanges) {
        EXPECT_EQ(r.first, last + 1) << r.stage;
        EXPECT_LE(r.first, r.last);
        EXPECT_LT(r.last, kSeEnvRows);
        last = r.last;
        // The stage's row repeats both ends of its range; changing one table without the other
        // fails here.
        EXPECT_EQ(stageData[size_t(r.stage)].se_env_file[0], r.first) << r.stage;
        EXPECT_EQ(stageData[size_t(r.stage)].se_env_file[1], r.last) << r.stage;
        for (int row = r.first; row <= r.last; row++) {
            // Each row in a range must name a sound, so an unfilled row with index 0 is caught.
            EXPECT_GT(seEnv[size_t(row)].sedefIndex, 0) << row;
            if (row > 1) { // row 1: a plain ambience
                EXPECT_NE(seEnv[size_t(row)].posFunc, nullptr) << row;
            }
            // A looping sound plays once at a time: one row per sound within a stage.
            for (int other = r.first; other < row; other++)
                EXPECT_NE(seEnv[size_t(other)].sedefIndex, seEnv[size_t(row)].sedefIndex) << row;
        }
    }
}

} // namespace stage_sound_test
