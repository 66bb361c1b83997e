// The game save block, the object-information table and the back stage.
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/render/render_hooks.hpp"
#include "src/stage/backstage.hpp"
#include "src/stage/backstage_local.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gamesys_local.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/scene.hpp"
#include "src/stage/stgmgr.hpp"
#include "stage/stage_fixture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Fresh : ::testing::Test {
    void SetUp() override {
        gflagInit();
        // The load test expects this flag on after a load, so it has to start off here.
        gflagOff(GFLAG_LOADED_1ST_STAGE);
        gamesysObjBuffOver = gamesysVersionDiff = 0;
        gamesysTimeCount = 0;
        systemStatus.VSYNC_TIMING = 0;
        // The back stage counts in frames, so the expected numbers below hold for this rate: 1800
        // is 60 seconds and 300 is 10.
        systemStatus.FRAME_STEP = 2; // 30 fps
        stage_no = 12;
        // With this at 0 and no call of girlOn, gamesysGirlStageGet is expected to answer 4.
        girl_stage_no = 0;
        iosMallocInitSystemPartitions();
        isysInitialize();
    }
    // A bare object without a model. Its kind and label are set by hand and it is entered in the
    // kind table as well, since setting the field alone does not put it there.
    GObj* object(int kind, int label) {
        GObj* g = isysGObjAdd(nullptr, 0, 0);
        g->kind = kind;
        g->label = label;
        isysGObjKindTableAdd(g, kind);
        return g;
    }
    // Entry 1 of the table belongs to the girl. Her stage is written straight into it, so no live
    // girl object is needed.
    void girlOn(int stage) {
        gameSysObjInfo[1].layout_id = LAYOUT_GIRL;
        gameSysObjInfo[1].stage_no = uint16_t(stage);
    }
};

TEST_F(Fresh, SectionsLieAtTheirOffsets) {
    std::vector<int> at;
    // Walk the list by hand to see where each section starts.
    GameSysMemory gm{gameSysMainSaveBuff, 0, kGameSysBlockBytes};
    for (int i = 0; i < 6; i++) {
        // The offset is noted before each writer runs and once more after the last, so six
        // sections give seven values.
        at.push_back(gm.offset);
        gameSysMemoryFuncList[i].write_func(&gm, 0);
    }
    at.push_back(gm.offset);
    const gamesys_fmt::Layout L = kGameSysLayout;
    EXPECT_EQ(at, (std::vector<int>{0, L.gflagAt(), L.timeCountAt(), L.generatorAt(), L.characterAt(),
                                    L.backStageAt(), L.end()}));
    if (!kLater) {
        // Plain numbers, so that a wrong layout constant shows even if the writers agree with it.
        // For example the stamp takes 18 bytes, the flags 48 (18 to 66) and the back stage 36
        // (18175 to 18211).
        EXPECT_EQ(at, (std::vector<int>{0, 18, 66, 8290, 18151, 18175, 18211}));
    }
    EXPECT_EQ(std::memcmp(gameSysMainSaveBuff, stamp_str, 18), 0);
    EXPECT_EQ(gamesysObjBuffOver, 0);
}

TEST_F(Fresh, EnemyEntriesAreTakenAndFound) {
    GObj* e = object(OBJKIND_ENEMY1, 300);
    gamesysTimeCount = 77;
    GameSysObjInfo* a = gamesysObjInfoBaseSet(e, 12);
    // Enemy entries begin at 2, so the first enemy recorded in an empty table lands there.
    ASSERT_EQ(a, &gameSysObjInfo[2]);
    EXPECT_EQ(a->time_stamp, 77u);
    EXPECT_EQ(a->stage_no, 12);
    // The same object and stage again must give the entry already taken, not a second one.
    EXPECT_EQ(gamesysObjInfoBaseSet(e, 12), a);
    // All 20 enemy entries of the current stage: no room, nothing overwritten.
    for (int i = 2; i < 22; i++) gameSysObjInfo[i] = {0, 0, uint16_t(400 + i), 12, 0, {}, {}, {}};
    EXPECT_EQ(gamesysObjInfoBaseSet(object(OBJKIND_ENEMY1, 301), 12), nullptr);
    // One of another stage is reused.
    gameSysObjInfo[9].stage_no = 5;
    // Entry 9 is still filled, but it belongs to stage 5. Only entries of the stage passed in, 12,
    // are protected from reuse.
    EXPECT_EQ(gamesysObjInfoBaseSet(object(OBJKIND_ENEMY1, 302), 12), &gameSysObjInfo[9]);
}

TEST_F(Fresh, LockedPositionIsKeptAndGirlStageDefaults) {
    EXPECT_EQ(gamesysGirlStageGet(), 4);
    const float p[3] = {5, 6, 7}, r[3] = {0, 1, 0};
    // This call stores the given position and locks it, so the next gamesysObjInfoBaseSet for the
    // same kind and label must leave it alone.
    GameSysObjInfo* e = gamesysObjInfoPosNewStageSet(900, OBJKIND_SOBJ, 30, p, r);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->stage_no, 30);
    gamesysObjInfoBaseSet(object(OBJKIND_SOBJ, 900), 12);
    EXPECT_EQ(e->restart_pos[1], 6.0f);
    gamesysObjInfoStageInitPosSaveUnlock();
    // Once unlocked, the same call overwrites the stored 6 with the object's own position, which
    // is 0 here. It also shows that the entry is found by kind and label although it was made for
    // stage 30.
    gamesysObjInfoBaseSet(object(OBJKIND_SOBJ, 900), 12);
    EXPECT_EQ(e->restart_pos[1], 0.0f);
}

TEST_F(Fresh, SaveThenLoadRestoresTheTable) {
    gamesysTimeCount = 12345;
    // Each field follows the index with its own factor, so entries that are shifted or swapped on
    // the way through the block do not compare equal.
    for (int i = 0; i < kGameSysObjInfos; i++) {
        GameSysObjInfo& e = gameSysObjInfo[i];
        e.layout_id = uint16_t(i + 1);
        e.stage_no = uint16_t(i % 7);
        e.time_stamp = uint32_t(i * 3);
        e.restart_pos[0] = float(i) * 0.5f;
        e.restart_rot[1] = -float(i);
        e.data[7] = uint8_t(i);
        e.pos_save_lock = i == 1;
    }
    for (int i = 0; i < kGameSysStages; i++) gamesysStageExitTime[i] = uint32_t(i * 11);
    // Copies are taken before the table is reset, as they are the only record of what the load has
    // to bring back.
    std::vector<GameSysObjInfo> keep(gameSysObjInfo, gameSysObjInfo + kGameSysObjInfos);
    std::vector<uint32_t> times(gamesysStageExitTime, gamesysStageExitTime + kGameSysStages);
    gamesysMemorySave(gameSysMemoryFuncList, gameSysMainSaveBuff, 0);
    gamesysObjInfoInit();
    gamesysTimeCount = 1;
    gamesysMemoryLoad(gameSysMemoryFuncList, gameSysMainSaveBuff, 0);
    EXPECT_EQ(gamesysTimeCount, 12345u);
    for (int i = 0; i < kGameSysObjInfos; i++) {
        uint8_t a[64], b[64];
        // Both sides are compared in their encoded 64 bytes, which leaves out any padding of the
        // struct in memory.
        gamesysObjInfoEncode(keep[size_t(i)], a);
        gamesysObjInfoEncode(gameSysObjInfo[i], b);
        EXPECT_EQ(std::memcmp(a, b, 64), 0) << i;
    }
    EXPECT_EQ(std::vector<uint32_t>(gamesysStageExitTime, gamesysStageExitTime + kGameSysStages), times);
    // The flag was off when the block was saved, so the load itself must turn it on after reading
    // the flags.
    EXPECT_TRUE(gflagChk(GFLAG_LOADED_1ST_STAGE));
    EXPECT_EQ(gamesysVersionDiff, 0);
}

TEST_F(Fresh, ForeignStampIsMarkedAndSavedAsZeros) {
    gamesysMemorySave(gameSysMemoryFuncList, gameSysMainSaveBuff, 0);
    // All 18 bytes are filled, so the comparison with the stamp has to be bounded by length and
    // cannot rely on a closing zero.
    std::memset(gameSysMainSaveBuff, 'x', 18); // no terminator
    gamesysMemoryLoad(gameSysMemoryFuncList, gameSysMainSaveBuff, 0);
    EXPECT_EQ(gamesysVersionDiff, 1);
    // While the mark is set, a save writes zeros in place of the stamp.
    gamesysMemorySave(gameSysMemoryFuncList, gameSysMainSaveBuff, 0);
    for (int i = 0; i < 18; i++) EXPECT_EQ(gameSysMainSaveBuff[i], 0);
}

TEST_F(Fresh, TruncatedBlockReadsNothingPastItsEnd) {
    gamesysTimeCount = 99;
    gamesysMemorySave(gameSysMemoryFuncList, gameSysMainSaveBuff, 0);
    // The time count lies before the entries and is still whole. At 64 bytes an entry, 100 bytes
    // hold entry 0 and 36 bytes of entry 1, so entry 5 is far past the cut.
    const int cut = kGameSysLayout.entriesAt() + 100;
    // A separate copy of exactly the cut length, so that reading on would leave the allocation
    // instead of finding the rest of the block.
    std::vector<uint8_t> part(gameSysMainSaveBuff, gameSysMainSaveBuff + cut);
    gameSysObjInfo[5].layout_id = 4242;
    gamesysTimeCount = 3;
    gamesysMemoryLoadBlock(gameSysMemoryFuncList, part.data(), int(part.size()), 0);
    EXPECT_EQ(gamesysTimeCount, 99u);             // fitted
    EXPECT_EQ(gameSysObjInfo[5].layout_id, 4242); // did not fit: untouched
    // 2 reports that the load ran out of block; a save that fits leaves 0.
    EXPECT_EQ(gamesysObjBuffOver, 2);
}

TEST_F(Fresh, LoadedTargetIndexOutOfTableIsRefused) {
    // The edges on both sides: 2 and 21 are the first and last enemy entries, 1 is the girl's and
    // 22 lies just past them. -1 means no target and is valid.
    for (int32_t idx : {-1, 2, 21, 22, 1, -7, 100000}) {
        backStageGirlTargetEnemyInfoIndex = idx;
        gamesysMemorySave(gameSysMemoryFuncList, gameSysMainSaveBuff, 0);
        // 5 is in range but not among the cases, so a load that leaves the index alone fails every
        // one of them.
        backStageGirlTargetEnemyInfoIndex = 5;
        gamesysMemoryLoad(gameSysMemoryFuncList, gameSysMainSaveBuff, 0);
        const bool ok = idx == -1 || (idx >= 2 && idx <= 21);
        EXPECT_EQ(backStageGirlTargetEnemyInfoIndex, ok ? idx : -1) << idx;
    }
}

// Back stage at 30 fps.
TEST_F(Fresh, GirlElsewhereFreesTheTimeLimitPair) {
    girlOn(13);
    object(OBJKIND_ENEMY1, LAYOUT_TIMELIMIT_ENEMY);
    const float p[3] = {};
    gamesysObjInfoPosNewStageSet(LAYOUT_TIMELIMIT_ENEMY, OBJKIND_ENEMY1, 12, p, p);
    backStageChaseCnt = 17;
    backStageProcessOutStage();
    EXPECT_EQ(gamesysObjInfoGet(OBJKIND_ENEMY1, LAYOUT_TIMELIMIT_ENEMY), nullptr);
    // The boy leaves stage 12 while the girl is in 13, so she is not left behind and no chase
    // count is started.
    EXPECT_EQ(backStageChaseCnt, 17);
}

// Bounds for the prisoner count. Equal bounds demand one value, as 300 for stages 18 and 27, while
// 300 to 900 allows 10 to 30 seconds at 30 fps.
struct LeaveCase {
    int stage;
    int minPrisoner, maxPrisoner;
};

TEST_F(Fresh, LeavingTheGirlSetsTheCounts) {
    const LeaveCase cases[] = {
        {6, 300, 1 << 30}, {18, 300, 300}, {27, 300, 300}, {11, 300, 900}, {12, 300, 900}};
    for (const LeaveCase& c : cases) {
        stage_no = c.stage;
        // The girl is put in the stage being left, which is what starts the chase.
        girlOn(c.stage);
        backStageProcessOutStage();
        EXPECT_EQ(backStageGirlMode, BACK_STAGE_GIRL_MODE_CHASE) << c.stage;
        if (c.stage == 6 && !kLater) {
            EXPECT_EQ(backStageChaseCnt, 1800);
        }
        if (kLater) continue;
        EXPECT_GE(backStagePrisonerCnt, c.minPrisoner) << c.stage;
        EXPECT_LE(backStagePrisonerCnt, c.maxPrisoner) << c.stage;
    }
}

TEST_F(Fresh, ChaseEndsInFrameNPlusTwoAndAFullTableKeepsChasing) {
    stage_no = 6;
    girlOn(6);
    backStageProcessOutStage();
    // Set after backStageProcessOutStage, because that call writes its own count (1800 for stage 6
    // in the first edition).
    backStageChaseCnt = 3;
    stage_no = 7;
    current_layout_id = LA_GAME_PLAY;
    int taken = 0;
    // Stops at the first frame in which she is taken. If that never happens within 10 frames,
    // taken stays 0 and the check fails.
    for (int f = 1; f <= 10 && !taken; f++) {
        gamesysBackStageProcess();
        if (backStageGirlMode == BACK_STAGE_GIRL_MODE_PRISONER) taken = f;
    }
    EXPECT_EQ(taken, 5);
    EXPECT_NE(gamesysObjInfoGet(OBJKIND_ENEMY1, LAYOUT_TIMELIMIT_ENEMY), nullptr);
    // All enemy entries of the boy's stage: the kidnapper cannot be recorded.
    gamesysObjInfoInit();
    girlOn(6);
    // The entries carry stage 7, where the boy now is, so none may be reused for the kidnapper.
    for (int i = 2; i < 22; i++) gameSysObjInfo[i] = {0, 0, uint16_t(400 + i), 7, 0, {}, {}, {}};
    backStageGirlMode = BACK_STAGE_GIRL_MODE_CHASE;
    timeLimitTsuresariMode = 1;
    // The count has already run out, so each of the three frames could end the chase, and only the
    // full table prevents it.
    backStageChaseCnt = -1;
    for (int f = 0; f < 3; f++) {
        gamesysBackStageProcess();
        EXPECT_EQ(backStageGirlMode, BACK_STAGE_GIRL_MODE_CHASE);
    }
}

TEST_F(Fresh, SavedObjectIsCreatedOnlyInItsStage) {
    const float p[3] = {};
    gamesysObjInfoPosNewStageSet(LAYOUT_TIMELIMIT_ENEMY, OBJKIND_ENEMY1, 20, p, p);
    EXPECT_EQ(initSceneGObj(12, LAYOUT_TIMELIMIT_ENEMY), nullptr);
    EXPECT_NE(initSceneGObj(20, LAYOUT_TIMELIMIT_ENEMY), nullptr);
}

TEST(GameBlockBoot, CheckpointOnTheTitleIsRestoredAfterARoundTrip) {
    // The two results start at 1, so a run that never reaches frame 200 cannot pass the check for
    // 0.
    uint32_t savedCount = 0, countBeforeLoad = 0, countAfter = 0, titleExitAfter = 1, otherExitAfter = 1;
    uint32_t titleExitSaved = 0;
    stagetest::bootGame(200, [&](int f) {
        if (f == 30) {
            CheckPoint();
            savedCount = gamesysTimeCount;
            titleExitSaved = gamesysStageExitTime[STAGE_E3_TITLE];
            // A stage without a check point of its own (the capsule hall's script takes one).
            stgmgrForceSwitch(STAGE_E3_INST1);
        }
        if (f == 90) {
            // Set before the switch back, so that entering the title loads the saved block.
            systemStatus.ENABLE_MEMORY_LOAD = 1;
            countBeforeLoad = gamesysTimeCount;
            stgmgrForceSwitch(STAGE_E3_TITLE);
        }
        if (f == 200) {
            countAfter = gamesysTimeCount;
            titleExitAfter = gamesysStageExitTime[STAGE_E3_TITLE];
            otherExitAfter = gamesysStageExitTime[STAGE_E3_INST1];
        }
    });
    EXPECT_GT(countBeforeLoad, savedCount);
    // Restored: at most the frames since the load on top of the saved count.
    EXPECT_LE(countAfter, savedCount + 110);
    EXPECT_EQ(titleExitAfter, titleExitSaved);
    // This stage was left only after the check point, so its exit time in the saved block is still
    // 0 and the load brings that back.
    EXPECT_EQ(otherExitAfter, 0u);
    EXPECT_EQ(stage_no, STAGE_E3_TITLE);
}

} // namespace
