// The chandelier hall (st07a): the chandelier's fall with its effect timeline and Start skip, the
// passage's fall on a barrel's blast, the enemy scene, the generators and the idol.
#include "src/stage/st07a.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/brain.hpp"
#include "src/camera/camera.hpp"
#include "src/object/cage.hpp"
#include "src/object/item.hpp"
#include "src/render/bga.hpp"
#include "src/stage/crest_wing.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/girl_idol.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/st01b.hpp"

#include <iterator>

// Runs the hall's events as object processes. The chandelier, passage and enemy entries each read
// a progress flag and, while it is clear, jump to a watcher that waits for its trigger, sets the
// flag and plays the scene. GFLAG_ST07A_TSURO_DOWN, set as the passage falls, is also what the
// enemy scene waits for, and that scene sets the flag the generators' waves carry. The
// chandelier's scene splits into three side processes under one parent, with demoEnd as its end
// signal. actSt07aInit rebuilds the resting state from the same flags.
SoundData* bridge;

namespace {

// The chandelier scene's end word (set by the boy's motion process) and its voice.
int32_t demoEnd;
// Nulled before the voice is requested and tested before the fade, so a skip that finds no stream
// in the slot closes nothing.
SoundData* st07aChanVoice;

constexpr float kSt07aGirlGoal[3] = {-123.0f, -72.0f, -945.0f};
constexpr float kSt07aBoyFaces[4] = {10000.0f, 0.0f, 0.0f, 1.0f};
// The two spots share x and y and differ only in z, -1050 against -950, so the pair stand 100
// units apart.
constexpr float kSt07aBoyAt[3] = {-3300.0f, 977.0f, -1050.0f}, kSt07aGirlAt[3] = {-3300.0f, 977.0f, -950.0f};
constexpr int kSt07aVoiceFade = 128;
constexpr float kSt07aFadeOut = 16.0f, kSt07aFadeIn = 3.0f;

// The two torches change together. They are lit after the chandelier's fall, by actSt07aChanFall
// or by the skip path, and go out again once the passage is down.
void st07aTorches(bool lit) {
    for (int r : {kSt07aTorch1Row, kSt07aTorch2Row}) {
        if (lit)
            scpTorchLightOn(r);
        else
            scpTorchLightOff(r);
    }
}

// Taking the array by reference makes its length part of the type, so no count is passed:
// kSt07aWaysBefore gives N = 2 and kSt07aWaysAfter N = 3.
template <std::size_t N> void st07aWays(const int (&groups)[N], int on) {
    for (int g : groups) crestWingWay(g, on);
}

void st07aUntilDone(int anim) {
    scpUntilPlus1([anim] { return scpAnimDone(anim) != 0; });
}

// The float[4] reference makes the compiler refuse a point that lacks its fourth component.
void st07aEffect(const float (&at)[4], int id) {
    scpEffectStart(at, id);
}

// The effect points (world).
constexpr float kC250[4] = {-1617.0f, -958.0f, -957.15f, 1.0f};
// The digits in a point's name are the timeline row that uses it: kC354a and kC354b both start at
// 354. Move a row and its points' names should move too.
constexpr float kC354a[4] = {-1641.0f, 80.0f, -848.15f, 1.0f}, kC354b[4] = {-1669.0f, 73.0f, -765.15f, 1.0f};
constexpr float kC500a[4] = {-1689.0f, 191.0f, -624.15f, 1.0f},
                kC500b[4] = {-1700.0f, 180.0f, -524.15f, 1.0f},
                kC500c[4] = {-1745.0f, 106.0f, -632.15f, 1.0f};
constexpr float kC598a[4] = {-1352.0f, 1344.0f, -561.15f, 1.0f},
                kC598b[4] = {-1411.0f, 1327.0f, -459.15f, 1.0f};
constexpr float kC628[4] = {-1562.0f, 1630.0f, 451.15f, 1.0f};
constexpr float kT212[4] = {-1793.0f, 132.0f, -942.0f, 1.0f}, kT438[4] = {-2406.0f, 182.0f, -975.0f, 1.0f},
                kT505[4] = {-1005.0f, 1349.0f, -493.0f, 1.0f};
constexpr float kT510a[4] = {-1320.0f, 1346.0f, -806.0f, 1.0f},
                kT510b[4] = {-1885.0f, 1360.0f, -842.0f, 1.0f},
                kT510c[4] = {-1864.0f, 1360.0f, -1106.0f, 1.0f},
                kT510d[4] = {-1327.0f, 1327.0f, -1141.0f, 1.0f};
constexpr float kT560a[4] = {-1223.0f, 1325.0f, -1101.0f, 1.0f},
                kT560b[4] = {-1273.0f, 1325.0f, -873.0f, 1.0f};

void st07aItemsFly() {
    ReviveAllCarryableItemsWithRandomVelocity(-5.0f, 0.0f);
}

// clang-format off
const ScpGeneratorWave kSt07aWaves[3] = {
//   flag             wait calls interval unmask
    {GFLAG_ST07A_ENE, 1,   4,    60,      SCP_WAVE_UNMASK_FIRST},
    {GFLAG_ST07A_ENE, 1,   5,    60,      SCP_WAVE_UNMASK_AFTER},
    {GFLAG_ST07A_ENE, 1,   5,    60,      SCP_WAVE_UNMASK_AFTER},
};
// clang-format on

} // namespace

// clang-format off
const ScpTimelineRow kSt07aChanEffect[] = {
    {250, [](GObj*) { st07aEffect(kC250, 16); st07aEffect(kC250, 11); }},
    {300, [](GObj*) { scpVib(17); }},
    {354, [](GObj*) { st07aEffect(kC354a, 14); st07aEffect(kC354b, 15); scpVib(15); st07aItemsFly(); }},
    {500, [](GObj*) { st07aEffect(kC500a, 16); st07aEffect(kC500b, 15); st07aEffect(kC500c, 14); }},
    {598, [](GObj*) { st07aEffect(kC598a, 15); st07aEffect(kC598b, 14); }},
    {628, [](GObj*) { st07aEffect(kC628, 15); scpVib(16); }},
};
// Counted here because the header declares the array without a bound, so std::size works only
// where the initializer is visible.
const int kSt07aChanEffectRows = int(std::size(kSt07aChanEffect));

// Rows stand in ascending time, and the last, at 560, leaves 40 ticks before kSt07aTsuroEffectEnd
// (600).
const ScpTimelineRow kSt07aTsuroEffect[] = {
    {100, [](GObj*) { scpVib(17); }},
    {180, [](GObj*) { scpVib(17); }},
    {212, [](GObj*) { st07aEffect(kT212, 13); st07aEffect(kT212, 15); }},
    {438, [](GObj*) { st07aEffect(kT438, 13); }},
    {465, [](GObj*) { scpVib(16); }},
    {480, [](GObj*) { scpVib(17); }},
    {505, [](GObj*) { st07aItemsFly(); st07aEffect(kT505, 15); scpVib(15); }},
    {510, [](GObj*) { st07aEffect(kT510a, 11); st07aEffect(kT510b, 15); st07aEffect(kT510c, 15);
                      st07aEffect(kT510d, 11); }},
    {560, [](GObj*) { st07aEffect(kT560a, 15); st07aEffect(kT560b, 15); }},
};
const int kSt07aTsuroEffectRows = int(std::size(kSt07aTsuroEffect));
// clang-format on

void actSt07aInit() {
    // Three resting states come from two flags: chandelier hanging, chandelier down, passage down.
    // The chandelier is tested first, so the passage's flag counts only once the chandelier's is
    // set.
    if (!gflagChk(GFLAG_ST07A_CHAN_DOWN)) {
        st07aWays(kSt07aWaysAfter, 0);
        scpAnimPose(kAnimSt07aChan, SET_FRAME_FIRST);
    } else if (!gflagChk(GFLAG_ST07A_TSURO_DOWN)) {
        st07aWays(kSt07aWaysAfter, 0);
        scpAnimPose(kAnimSt07aChan, SET_FRAME_LAST);
    } else {
        // With the passage down it is the old way groups that close; the later ones are left alone
        // here.
        st07aWays(kSt07aWaysBefore, 0);
        scpAnimPose(kAnimSt07aTsuro, SET_FRAME_LAST);
    }
}

// ---- the chandelier ----------------------------------------------------------------------------

void actSt07aChan(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The lines after this block are for a chandelier already down, so they rely on scpMainJump
    // not coming back here.
    if (!gflagChk(GFLAG_ST07A_CHAN_DOWN)) {
        st07aTorches(false);
        scpMainJump(gop, actSt07aChanChk);
    }
    // The candles belong to the hanging chandelier, so a stage entered after the fall has to
    // remove them itself, as no scene will run to do it.
    DeleteLayoutedCandleParticleEffect();
    if (gflagChk(GFLAG_ST07A_TSURO_DOWN)) st07aTorches(false);
}

void actSt07aChanChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return boyGObj && scpTriggerFloorAttr(boyGObj, kSt07aChanFloor); });
    scpSe(kSt07aSeChan);
    scpCutIn();
    scpBoyOff();
    scpPlayStart(boyGObj);
    // Set before the animation starts, so the flag already stands however the scene ends, played
    // through or skipped.
    scpFlagOn(GFLAG_ST07A_CHAN_DOWN);
    _ACTWait(90);
    st07aChanVoice = nullptr;
    scpVoiceToSlot(kSt07aVoiceChan, &st07aChanVoice);
    GObjProcess* effect = actCreateSubThread(actSt07aChanEffect, IOS_PRI_GOBJPROC_2);
    GObjProcess* mot = actCreateSubThread(actSt07aChanMot, IOS_PRI_GOBJPROC_2);
    GObjProcess* fall = actCreateSubThread(actSt07aChanFall, IOS_PRI_GOBJPROC_2);
    // A static word that keeps its 1 once actSt07aChanMot has set it, so it must be cleared before
    // the wait or the scene would count as over at once.
    demoEnd = 0;
    const int skipped = scpWaitEndOrSkip(gop, &demoEnd);
    if (skipped) {
        if (st07aChanVoice) scpAdpcmFadeClose(st07aChanVoice, kSt07aVoiceFade);
        scpFadeOut(0, 0, 0, kSt07aFadeOut);
        // The forced poses below wait for the fade to finish, so the jump to the end state is not
        // seen.
        scpUntil([] { return !scpFadeChk(); });
    }
    // Both endings stop all three side processes before the boy's motion is touched, since
    // actSt07aChanMot would otherwise go on driving it.
    for (GObjProcess* p : {effect, mot, fall}) scpEndSide(p);
    if (skipped) {
        // The ended processes can no longer finish their work, so the skip path does it for them:
        // the chandelier's last frame, the boy's second fall motion, the candles gone and the
        // torches lit.
        scpSetAnimation(kAnimSt07aChan, 1, SET_FRAME_LAST);
        scpPlayMot(boyGObj, kSt07aBoyFall2);
        DeleteLayoutedCandleParticleEffect();
        _ACTWait(1);
        st07aTorches(true);
        scpFadeIn(kSt07aFadeIn);
    }
    // A writable local copy goes to scpPlayMotDir, and the shared constant stays as it is.
    float faces[4] = {kSt07aBoyFaces[0], kSt07aBoyFaces[1], kSt07aBoyFaces[2], kSt07aBoyFaces[3]};
    scpPlayMotDir(boyGObj, faces);
    scpPlayMot(boyGObj, 0);
    scpPlayEnd(boyGObj);
    scpBoyOn();
    scpCutOut();
}

// The boy's two fall motions, played back to back, set the length of the scene: it ends when the
// second is over, not when the chandelier's animation or the effect timeline is.
void actSt07aChanMot(GObj* gop) {
    SCP_PROCESS(gop);
    for (int m : {kSt07aBoyFall1, kSt07aBoyFall2}) {
        scpPlayMot(boyGObj, m);
        scpPlayWaitMotEnd(boyGObj);
    }
    demoEnd = 1;
    // The parent still holds this process's handle and ends it through scpEndSide, so it waits
    // here instead of returning.
    _ACTWait(0);
}

void actSt07aChanFall(GObj* gop) {
    SCP_PROCESS(gop);
    scpAnimPlay(kAnimSt07aChan, 0);
    st07aUntilDone(kAnimSt07aChan);
    // The candles last until the chandelier's animation is done, and the torches follow 120 ticks
    // later.
    DeleteLayoutedCandleParticleEffect();
    _ACTWait(120);
    st07aTorches(true);
    _ACTWait(0);
}

void actSt07aChanEffect(GObj* gop) {
    SCP_PROCESS(gop);
    // The end at 1600 lies 972 ticks past the last row (628). The parent may end this process
    // sooner, as soon as the boy's motions are over.
    scpTimeline(gop, kSt07aChanEffect, kSt07aChanEffectRows, kSt07aChanEffectEnd);
    _ACTWait(0);
}

// ---- the passage -------------------------------------------------------------------------------

void actSt07aTsuro(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST07A_TSURO_DOWN)) scpMainJump(gop, actSt07aTsuroChk);
}

void actSt07aTsuroChk(GObj* gop) {
    SCP_PROCESS(gop);
    // Both tests are made on each poll: a barrel must be exploding and be within 200 units of this
    // object, so a blast elsewhere in the hall leaves the watcher waiting.
    scpUntil([gop] {
        GObj* barrel = scpIsBombExplode(OBJKIND_BARREL);
        return barrel && scpTriggerBall(gop, barrel, kSt07aTsuroRadius);
    });
    // The girl's floor is tested once, at the blast and before anything moves. If she stands
    // elsewhere, or there is no girl, no walk is started.
    if (girlGObj && scpTriggerFloorAttr(girlGObj, kSt07aGirlFloor))
        actCreateSubThread(actSt07aGirlWay, IOS_PRI_GOBJPROC_2);
    // From here on actSt07aEneChk's first condition holds, even while the passage is still
    // falling.
    scpFlagOn(GFLAG_ST07A_TSURO_DOWN);
    scpCutIn();
    scpBoyOff();
    // Paired with brainUnlockGirl after the animation; a new exit between the two would leave her
    // locked.
    brainLockGirl();
    scpVoiceToSlot(kSt07aVoiceTsuro, &bridge);
    actCreateSubThread(actSt07aTsuroEffect, IOS_PRI_GOBJPROC_2);
    scpAnimPlay(kAnimSt07aTsuro, 0);
    SetCameraFlag_LwsCutBack();
    st07aUntilDone(kAnimSt07aTsuro);
    scpCutOut();
    scpBoyOn();
    brainUnlockGirl();
    // The ways change over only when the fall is done: groups 11 and 12 close, then 13, 14 and 15
    // open.
    st07aWays(kSt07aWaysBefore, 0);
    st07aWays(kSt07aWaysAfter, 1);
    st07aTorches(false);
}

// A process of its own, so the girl's walk and the passage's fall run side by side.
void actSt07aGirlWay(GObj* gop) {
    SCP_PROCESS(gop);
    scpGirlWalk(kSt07aGirlGoal, 100.0f);
}

// No handle to this process is kept, so it simply returns when the timeline reaches 600.
void actSt07aTsuroEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpTimeline(gop, kSt07aTsuroEffect, kSt07aTsuroEffectRows, kSt07aTsuroEffectEnd);
}

// ---- the enemy scene and the generators --------------------------------------------------------

void actSt07aEne(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The scene's static is hidden on entry whether or not the scene has played; only
    // actSt07aEneChk shows it, for the length of the animation.
    scpSetActive(kSt07aSceneRow, 0);
    if (!gflagChk(GFLAG_ST07A_EVENT)) scpMainJump(gop, actSt07aEneChk);
}

void actSt07aEneChk(GObj* gop) {
    SCP_PROCESS(gop);
    // The girl is tested once on entry, and again inside the poll because the pointer may change
    // while waiting.
    if (!girlGObj) _ACTWait(0);
    scpUntil([gop] {
        return gflagChk(GFLAG_ST07A_TSURO_DOWN) && girlGObj && scpTriggerBall(gop, girlGObj, kSt07aEneRadius);
    });
    scpSetActive(kSt07aSceneRow, 1);
    scpCutIn();
    scpBoyOff();
    // Two flags with separate jobs: this one keeps the scene from starting again on a later entry,
    // the next is the one in the generators' wave rows.
    scpFlagOn(GFLAG_ST07A_EVENT);
    scpFlagOn(GFLAG_ST07A_ENE);
    scpAnimPlay(kAnimSt07aEne, 0);
    st07aUntilDone(kAnimSt07aEne);
    scpCutOut();
    scpBoyOn();
    scpSetActive(kSt07aSceneRow, 0);
}

// The three generators differ only in their row of kSt07aWaves: 4 calls for the first and 5 for
// each of the others, 14 in all.
void actSt07aGene1(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpGeneratorWave(gop, kSt07aWaves[0]);
}

void actSt07aGene2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpGeneratorWave(gop, kSt07aWaves[1]);
}

void actSt07aGene3(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpGeneratorWave(gop, kSt07aWaves[2]);
}

// ---- the idol ----------------------------------------------------------------------------------

void actSt07aSekizo(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Unlike the other entries, this one tests no flag itself but hands GFLAG_ST07A_SEKIZO to
    // scpSekizou.
    scpSekizou(gop, GFLAG_ST07A_SEKIZO, kAnimSt07aSekizo, 0, kSt07aVoiceSekizo, kSt07aBoyAt[0],
               kSt07aBoyAt[1], kSt07aBoyAt[2], kSt07aGirlAt[0], kSt07aGirlAt[1], kSt07aGirlAt[2]);
}
