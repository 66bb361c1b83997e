/*
 * Works out what becomes of the girl while she is on a stage other than the current one, and where
 * she and the enemies stand afterwards. On leaving a stage, backStageProcessOutStage picks a mode
 * and turns route lengths into two countdowns in frames. backStageProcessMain then runs them down
 * one per call, from chase to prisoner to the request for the kidnap ending. On entering a stage,
 * backStageProcessInStage turns the elapsed time into new positions. They share the globals below
 * and the gameSysObjInfo table, where entry 1 is the girl's and entries 2 to 21 are searched for
 * enemies.
 */
#include "src/stage/backstage.hpp"
#include "src/stage/backstage_local.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_print.hpp"
#include "src/enemy/enemy.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/stage_table.hpp"
#include "src/math/qr_rand.hpp"
#include "src/motion/motion.hpp"
#include "src/render/render_hooks.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gamesys_local.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/scene.hpp"
#include "src/stage/stgmgr.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

// While this is null, backStageProcessInStage may move the girl at random. An enemy it points at
// is put on the way to its generator instead of at a random way point.
GObj* backStageGirlTargetEnemyGop;
int32_t backStageGirlMode;
// Both countdowns are in frames, not seconds, so they depend on sysFrameRate().
int32_t backStageChaseCnt;
int32_t backStagePrisonerCnt;
// An index into gameSysObjInfo, -1 for none. Unlike an address, it still means something after a
// save and load.
int32_t backStageGirlTargetEnemyInfoIndex = -1;
float backStageChaceDist;
float backStagePrisonerDist;
float backStageChaceSec;
float backStagePrisonerSec;
// 1 when the chase comes from the stage's own time limit and not from an enemy near the girl;
// timeLimitGeneratorPos is used only then.
int32_t timeLimitTsuresariMode;
float timeLimitGeneratorPos[4];

namespace {

GameSysObjInfo& girlInfo() {
    return gameSysObjInfo[1];
}

// The answer depends on stage_no at the time of the call: the stage being left in
// backStageProcessOutStage, the current one in the other callers. stage_no is cut to 16 bits
// first, so -1 compares as 65535.
bool girlElsewhere() {
    return girlInfo().stage_no != uint16_t(stage_no);
}

// The pointer must be into gameSysObjInfo; null gives -1, the same "none" the target index uses.
int infoIndex(const GameSysObjInfo* e) {
    return e ? int(e - gameSysObjInfo) : -1;
}

// Goes by live objects: an entry whose label no live object of this kind carries is left as it is.
void freeLiveEntries(int kind, int label) {
    for (GObj* g = isysGObjSearchFromObjKindID_begin(kind); g; g = isysGObjSearchFromObjKindID_next(g))
        if (g->label == label) gamesysObjInfoCls(kind, label);
}

// Random way point within r of the object's root, as its new root.
void placeRandomly(GObj* gop, float r) {
    float pos[4];
    GetRootPosition(gop, pos);
    const int n = WayPointWithRangeFromPos(pos, r, WP_SEARCH_TYPE_NORMAL);
    // With no way point in range the object stays where it is.
    if (n <= 0) return;
    // Scales a 16-bit random number to 0..n-1: with n = 5, 0x8000 gives 2 and 0xffff gives 4, so k
    // never reaches n. The 64-bit product cannot overflow.
    const int k = int((int64_t(n) * (qr_rand() & 0xffff)) >> 16);
    float p[4];
    CopyWpPos(p, k, k);
    SetDirectRootPosition(gop, p);
}

float dist3(const float* a, const float* b) {
    const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return std::sqrt(x * x + y * y + z * z);
}

// -1 passes as "none", so a caller about to index the table must also test for 0 or more.
bool validEnemyIndex(int32_t i) {
    return i == -1 || (i >= 2 && i <= 21);
}

} // namespace

// The countdowns and distances keep their old values; the idle mode is what stops
// backStageProcessMain from using them.
void backStageProcessInit() {
    backStageGirlTargetEnemyGop = nullptr;
    backStageGirlTargetEnemyInfoIndex = -1;
    backStageGirlMode = BACK_STAGE_GIRL_MODE_IDLE;
}

// Call it while stage_no and the live objects are still those of the stage being left, since the
// searches and route lengths below use them.
void backStageProcessOutStage() {
    if (gflagChk(GFLAG_LOADED_1ST_STAGE)) return;
    if (girlElsewhere()) {
        // These labels are the ones backStageProcessMain gives the enemy and generator it makes
        // for a time-limit kidnap.
        freeLiveEntries(OBJKIND_ENEMY1, LAYOUT_TIMELIMIT_ENEMY);
        freeLiveEntries(OBJKIND_GENERATOR, LAYOUT_TIMELIMIT_GENERATOR);
        return;
    }
    const int fps = sysFrameRate();
    std::printf("girl nokori");
    backStageGirlTargetEnemyInfoIndex = -1;
    int held = -1;
    // The first enemy entry on this stage in act mode 4 wins, the mode backStageProcessMain sets
    // on capture. She is then a prisoner already and the chase is skipped.
    for (int i = 2; i <= 21 && held < 0; i++) {
        const GameSysObjInfo& e = gameSysObjInfo[i];
        if (e.layout_id != 0 && e.stage_no == uint16_t(stage_no) && gamesysObjInfoActMode(e) == 4) held = i;
    }
    backStageGirlMode = BACK_STAGE_GIRL_MODE_IDLE;
    timeLimitTsuresariMode = 0;
    if (held >= 0) {
        backStageGirlTargetEnemyInfoIndex = held;
        backStageGirlMode = BACK_STAGE_GIRL_MODE_PRISONER;
    } else if (GObj* enemy = NearestEnemyFromGirl(&backStageChaceDist)) {
        backStageGirlMode = BACK_STAGE_GIRL_MODE_CHASE;
        // The enemy covers 160 units a second: 1600 units give 10 seconds, or 500 frames at 50 a
        // second.
        backStageChaceSec = backStageChaceDist / 160.0f;
        backStageChaseCnt = int32_t(backStageChaceSec * float(fps));
        backStageGirlTargetEnemyInfoIndex =
            infoIndex(gamesysObjInfoPosSetStage(enemy, GetEnemyBrainStatus(enemy), 0, stage_no));
    }
    float girlPos[4] = {0, 0, 0, 1};
    if (girlGObj) GetRootPosition(girlGObj, girlPos);
    float from[4] = {0, 0, 0, 1};
    bool route = false;
    if (backStageGirlMode != BACK_STAGE_GIRL_MODE_IDLE) {
        const int idx = backStageGirlTargetEnemyInfoIndex;
        GObj* gene = idx >= 0 ? isysGObjSearchFromObjLayoutID(
                                    eBrainGetTargetGeneratorFromLabel(gameSysObjInfo[idx].layout_id))
                              : nullptr;
        // Without a generator there is nowhere to carry her, so the kidnap is dropped. The stage's
        // time limit is not tried in its place, as it belongs to the other branch.
        if (!gene) {
            backStageGirlMode = BACK_STAGE_GIRL_MODE_IDLE;
        } else {
            GetRootPosition(gene, from);
            route = true;
        }
    } else if (stageIsRow(stage_no) && stageData[size_t(stage_no)].timeLimitSec != 0) {
        backStageGirlMode = BACK_STAGE_GIRL_MODE_CHASE;
        timeLimitTsuresariMode = 1;
        backStageChaceSec = float(stageData[size_t(stage_no)].timeLimitSec);
        backStageChaseCnt = int32_t(backStageChaceSec * float(fps));
        // The range is large enough to take in a whole stage. If the normal search finds nothing a
        // wider type is tried, and the first point found becomes the generator's place; failing
        // both, the girl's own position does.
        int n = WayPointWithRangeFromPos(girlPos, 10000000.0f, WP_SEARCH_TYPE_NORMAL_ENABLE_FORBID);
        if (n <= 0)
            n = WayPointWithRangeFromPos(girlPos, 10000000.0f,
                                         WP_SEARCH_TYPE_ALWAYS_ENABLE_BRIDGE_ENABLE_FORBID);
        if (n > 0) {
            CopyWpPos(timeLimitGeneratorPos, 0, 0);
        } else {
            std::printf("time limit tsuresari generatorPos not found\n");
            std::memcpy(timeLimitGeneratorPos, girlPos, sizeof girlPos);
        }
        std::memcpy(from, timeLimitGeneratorPos, sizeof from);
        route = true;
    }
    if (route) {
        // The carrying is timed at 100 units a second from the generator to the girl: 1500 units
        // give 15 seconds. backStageProcessInStage uses the same speed to turn the count back into
        // a distance, so change both together.
        backStagePrisonerDist = WayLengthOfPos_Pos(from, girlPos);
        backStagePrisonerSec = backStagePrisonerDist / 100.0f;
        backStagePrisonerCnt = int32_t(backStagePrisonerSec * float(fps));
    }
    // A short route is raised to the least time: 300 units would take 3 seconds but count as 10,
    // or as 30 under a time limit. This also runs when no route was measured.
    if constexpr (kLater) {
        const int least = (timeLimitTsuresariMode ? 30 : 10) * fps;
        if (backStagePrisonerCnt < least) backStagePrisonerCnt = least;
    } else {
        // Here the least is 10 seconds throughout; stages 18 and 27 take exactly that, and stages
        // 11 and 12 at most 30 seconds.
        if (backStagePrisonerCnt < 10 * fps) backStagePrisonerCnt = 10 * fps;
        if (stage_no == 18 || stage_no == 27)
            backStagePrisonerCnt = 10 * fps;
        else if ((stage_no == 11 || stage_no == 12) && backStagePrisonerCnt > 30 * fps)
            backStagePrisonerCnt = 30 * fps;
    }
}

void backStageProcessMain() {
    // Cleared on every call before the early returns, so it stays 1 only while the prisoner branch
    // is reached.
    gamesysAnotherStageTsuresari = 0;
    if (gflagChk(GFLAG_BACKSTAGE_DISABLE) || current_layout_id != LA_GAME_PLAY || !girlElsewhere()) return;
    const int fps = sysFrameRate();
    const GameSysObjInfo& girl = girlInfo();
    if (backStageGirlMode == BACK_STAGE_GIRL_MODE_CHASE) {
        debug_Printf(350, 100, 0xffff00ff, "TSUKAMARI TIME %d", backStageChaseCnt / fps);
        // The test comes before the decrement: a count of 0 still returns once, and the call after
        // that goes on to the capture.
        if (backStageChaseCnt-- >= 0) return;
        backStageGirlMode = BACK_STAGE_GIRL_MODE_PRISONER;
        if (!timeLimitTsuresariMode) {
            if (validEnemyIndex(backStageGirlTargetEnemyInfoIndex) &&
                backStageGirlTargetEnemyInfoIndex >= 0) {
                GameSysObjInfo& e = gameSysObjInfo[backStageGirlTargetEnemyInfoIndex];
                // The enemy's entry takes the girl's restart position, so the two are together
                // from the capture on.
                std::memcpy(e.restart_pos, girl.restart_pos, sizeof e.restart_pos);
                gamesysObjInfoSetActMode(e, 4);
            }
        } else {
            // A time-limit chase has no enemy of its own, so an enemy is entered at the girl's
            // position and a generator at the point chosen on leaving, with 10 taken off its y.
            GameSysObjInfo* enemy = gamesysObjInfoPosNewStageSet(
                LAYOUT_TIMELIMIT_ENEMY, OBJKIND_ENEMY1, girl.stage_no, girl.restart_pos, girl.restart_rot);
            backStageGirlTargetEnemyInfoIndex = infoIndex(enemy);
            const float gpos[3] = {timeLimitGeneratorPos[0], timeLimitGeneratorPos[1] - 10.0f,
                                   timeLimitGeneratorPos[2]};
            float grot[3];
            LayoutRowRotation(LAYOUT_TIMELIMIT_GENERATOR, grot);
            GameSysObjInfo* gene = gamesysObjInfoPosNewStageSet(LAYOUT_TIMELIMIT_GENERATOR, OBJKIND_GENERATOR,
                                                                girl.stage_no, gpos, grot);
            if (enemy && gene) {
                SetInfoSpKidnapGenerator(gene->data);
                SetInfoSpKidnapEnemy(enemy->data);
                gamesysObjInfoSetActMode(*enemy, 4);
            } else {
                std::printf("backstage timeLimit gamesys area error\n");
                // The count is already below zero, so going back to the chase makes the next call
                // try again at once.
                backStageGirlMode = BACK_STAGE_GIRL_MODE_CHASE;
            }
        }
        return;
    }
    if (backStageGirlMode == BACK_STAGE_GIRL_MODE_PRISONER) {
        debug_Printf(350, 100, 0xff000000, "TSURESARI %d", backStagePrisonerCnt / fps);
        gamesysAnotherStageTsuresari = 1;
        if (backStagePrisonerCnt-- >= 0) return;
        const int idx = backStageGirlTargetEnemyInfoIndex;
        const int target = idx >= 2 ? eBrainGetTargetGeneratorFromLabel(gameSysObjInfo[idx].layout_id) : 0;
        RequestStageChangeKidnapEnd(girl.stage_no, target);
    }
}

void backStageProcessInStage(float testRange) {
    const int fps = sysFrameRate();
    const uint32_t exitTime = stageIsRow(stage_no) ? gamesysStageExitTime[stage_no] : 0;
    // The random range grows by 40 units for each whole second away: 1275 frames at 50 a second
    // are 25 seconds, so 1000 units.
    float r = float((gamesysTimeCount - exitTime) / uint32_t(fps)) * 40.0f;
    // A test range other than 0 replaces the computed one and also skips the checks for a missing
    // exit time and the disable flag.
    if (testRange != 0.0f) {
        r = testRange;
        std::printf("%d\n", int(girlInfo().pos_save_lock));
    } else if (exitTime == 0 || gflagChk(GFLAG_BACKSTAGE_DISABLE)) {
        return;
    }
    if (r > 10000000.0f) r = 10000000.0f;
    bool holdGirl = false, holdEnemies = false;
    if constexpr (kLater) {
        holdGirl = gflagChk(GFLAG_BACKSTAGE_HOLD_GIRL) != 0;
        holdEnemies = holdGirl || stage_no == 3 || stage_no == 46 || stage_no == 86;
    }
    // The girl is moved only if she was left on this stage, is not being escorted and no enemy is
    // set as her carrier.
    if (!backStageGirlTargetEnemyGop && !IsGirlEscortedInCurrentStage() &&
        !gflagChk(GFLAG_LOADED_1ST_STAGE) && !girlElsewhere() && girlGObj && !holdGirl)
        placeRandomly(girlGObj, r);
    for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); g;
         g = isysGObjSearchFromObjKindID_next(g)) {
        if (!isEnemyKidnapEnable(g)) continue;
        if (g != backStageGirlTargetEnemyGop) {
            if (!holdEnemies) placeRandomly(g, r);
            continue;
        }
        GObj* gene = isysGObjSearchFromObjLayoutID(eBrainGetTargetGeneratorFromLabel(g->label));
        if (!gene) continue;
        if constexpr (kLater) {
            if (girlGObj) {
                float gp[4];
                GetRootPosition(girlGObj, gp);
                // The route below is measured from the enemy's position, so it is first put where
                // the girl is.
                SetDirectRootPosition(g, gp);
            }
        }
        // Time left becomes distance left, then the share already covered: 500 frames at 50 a
        // second are 1000 units, and of a 2000 unit route that gives 0.5. When the least time
        // makes the distance left longer than the route, the share is 0.
        const float d = backStagePrisonerCnt > 0 ? float(backStagePrisonerCnt) / float(fps) * 100.0f : 0.0f;
        // No route length: the enemy is already at the generator's end of it.
        float f = 1.0f;
        if (backStagePrisonerDist > 0.0f)
            f = d <= backStagePrisonerDist ? (backStagePrisonerDist - d) / backStagePrisonerDist : 0.0f;
        float p[4];
        routeSetPos(g, gene, p, f);
        SetDirectRootPosition(g, p);
    }
}

// Gives the last way point not beyond the share per of the route, with no interpolation. With
// points 0, 100 and 250 along and a target length of 125, the result is the point at 100. pos must
// have room for four floats.
void routeSetPos(GObj* gop, GObj* dest_gop, float* pos, float per) {
    if (kLater && per >= 1.0f) {
        GetRootPosition(dest_gop, pos);
        return;
    }
    // The way point list is read right after this call as the route it measured, so no other way
    // point search may come between.
    const float t = WayLengthOfGObj_GObj(gop, dest_gop) * per;
    const int n = WayPointListNum();
    if (n <= 0) {
        GetRootPosition(gop, pos);
        return;
    }
    float prev[4], cur[4];
    CopyWpPos(prev, 0, 0);
    float sum = 0.0f;
    for (int i = 1; i < n; i++) {
        CopyWpPos(cur, i, i);
        sum += dist3(prev, cur);
        if (sum > t) break;
        std::memcpy(prev, cur, sizeof cur);
    }
    std::memcpy(pos, prev, sizeof prev);
}

// backStageLoad reads these nine words by position, so any change of order or number must be made
// in both. Floats are stored as their bits, without conversion.
void backStageSave(GameSysMemory* gm, int) {
    float fl[4] = {backStageChaceDist, backStagePrisonerDist, backStageChaceSec, backStagePrisonerSec};
    // The first word held an object address; addresses mean nothing in another run.
    gamesysMemoryWriteU32(gm, 0);
    gamesysMemoryWriteU32(gm, uint32_t(backStageGirlMode));
    gamesysMemoryWriteU32(gm, uint32_t(backStageChaseCnt));
    gamesysMemoryWriteU32(gm, uint32_t(backStagePrisonerCnt));
    gamesysMemoryWriteU32(gm, uint32_t(backStageGirlTargetEnemyInfoIndex));
    for (float f : fl) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        gamesysMemoryWriteU32(gm, v);
    }
}

void backStageLoad(GameSysMemory* gm, int) {
    gamesysMemoryReadU32(gm, 0);
    backStageGirlMode = int32_t(gamesysMemoryReadU32(gm, uint32_t(backStageGirlMode)));
    backStageChaseCnt = int32_t(gamesysMemoryReadU32(gm, uint32_t(backStageChaseCnt)));
    backStagePrisonerCnt = int32_t(gamesysMemoryReadU32(gm, uint32_t(backStagePrisonerCnt)));
    const int32_t idx = int32_t(gamesysMemoryReadU32(gm, uint32_t(backStageGirlTargetEnemyInfoIndex)));
    if (!validEnemyIndex(idx)) std::printf("backstage: target entry %d out of range\n", int(idx));
    // An index outside the enemy entries becomes -1, so that a bad save cannot index
    // gameSysObjInfo out of range later.
    backStageGirlTargetEnemyInfoIndex = validEnemyIndex(idx) ? idx : -1;
    float* fl[4] = {&backStageChaceDist, &backStagePrisonerDist, &backStageChaceSec, &backStagePrisonerSec};
    for (float* f : fl) {
        uint32_t v;
        std::memcpy(&v, f, 4);
        v = gamesysMemoryReadU32(gm, v);
        std::memcpy(f, &v, 4);
    }
}

void backStageTsuresariReturn() {}

// Only the count changes; the mode moves on when backStageProcessMain next runs it out, and in the
// other modes this has no effect.
void backStageChaseCntClear() {
    backStageChaseCnt = 0;
}
