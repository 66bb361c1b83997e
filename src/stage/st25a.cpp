// The queen's stage (st25a). Every state is a placed object's act start that skips itself once
// its flag is set and otherwise main-jumps into its check loop; the states speak through the
// stage's flags, the voice slots, the end word and `startAttack`.
#include "src/stage/st25a.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/camera/camera_set.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/enemy/generator.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_stream.hpp"
#include "src/render/bga.hpp"
#include "src/render/stage_anim.hpp"
#include "src/render/tex_anim.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/queen.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/skip_scene.hpp"
#include "src/stage/st04a.hpp"
#include "src/stage/stgmgr.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>

// Drives the queen's hall from the boy's arrival to her death, as acts that run side by side and
// hand over through stage flags. A start act sets up its objects, and its check act waits for a
// floor, a flag or a strike before it plays its scene. The talk and the fight start run under
// `scpSkipScene`, and their bodies report the end in `st25aDemoEnd`. A motion stream has to be
// readied with `standbyStream` before `playStream`. The check point act repeats the set-up that a
// restart at the fight needs.
int32_t st25aDemoEnd, startAttack;
// A null slot means not opened yet. The waits in `voiceToSlot` and `playSlot` end as soon as a
// slot is non-null, so a pointer left from an earlier request would be taken for the new stream.
SoundData *mate, *conte12, *conte12b, *sd2, *dead;

namespace {

constexpr int kVibStrike = 16, kVib15 = 15, kVib17 = 17;
constexpr int kMusicFade = 256;
constexpr float kStageFade = 16.0f;

// clang-format off
const ScpTimelineRow kConte11Cues[] = {{10, nullptr, 93, -1}};
const ScpTimelineRow kConte12Cues[] = {
    {1, scpJimakuBegin},
    {341, nullptr, 96, -1}, {521, nullptr, 97, -1}, {801, nullptr, 98, -1}, {1031, nullptr, 99, -1},
    {1301, nullptr, 100, 200}, {1781, nullptr, 104, 200}, {2261, nullptr, 105, 150}, {2561, nullptr, 106, -1},
};
// No begin row here: on a straight run the talk's rows come first and call `scpJimakuBegin`, and
// on a restart `actSt25aCheckPoint` calls it.
const ScpTimelineRow kConte12bCues[] = {{575, nullptr, 109, -1}};
const ScpTimelineRow kConte13Cues[] = {{1, scpJimakuBegin}, {600, nullptr, 110, 400}, {1320, nullptr, 111, 200}};
// clang-format on

GObj* queen() {
    return scpSearchGobj(kSt25aQueenRow);
}

int motionOf(GObj* gop) {
    // The -1 for a missing object or model is in no attack list, so a missing boy never counts as
    // striking.
    return gop && gop->d.dobj ? gop->d.dobj->animation.stateInfo.motionKind : -1;
}

// A stream queued into its slot, then until it is open or the request is gone.
void voiceToSlot(int id, SoundData** slot, int loop, int play) {
    // A refused request returns with the slot untouched. After an accepted one the slot can still
    // be null, if the request went away unopened.
    if (!scpAdpcmPlayRequestFunc(id, slot, 1, loop, play)) return;
    while (!*slot && scpAdpcmPlayRequestNum()) _ACTWait(1);
}
// An opened slot, once filled (or its request gone), played.
void playSlot(SoundData* const* slot) {
    while (!*slot && scpAdpcmPlayRequestNum()) _ACTWait(1);
    if (*slot && (*slot)->adpcm_data) AdpcmPlay((*slot)->adpcm_data);
}

// Blocks the calling act until the stream system reports ready, with no limit on the wait; a
// refused file returns at once.
void standbyStream(const char* file) {
    if (!StandbyStreamMotion(file)) return;
    for (int n = 0; !CheckReadyStreamMotion(); n++) {
        std::printf("Now waiting for standby stream motion system... %d\n", n);
        _ACTWait(1);
    }
}

void playStream() {
    for (GObj* g : {boyGObj, queen()})
        if (g) EntryStreamMotion(g);
    PlayStreamMotion();
}

// Chain a -> b: until a has continued into b (the start of b traced).
void chain(int a, int b) {
    scpUntilAnimChain(a, b);
    scpTraceAnim(b, 1, 0);
}
// Returns when `to` has started, not when it has finished: `chainRun(688, 691)` waits for 688 to
// 689, 689 to 690 and 690 to 691. The ids must be consecutive, and a scene that needs the last
// one's end adds `scpUntilAnimDone`.
void chainRun(int from, int to) {
    for (int a = from; a < to; a++) chain(a, a + 1);
}
void untilAt(int id, int frame) {
    scpUntilPlus1([id, frame] { return scpAnimAt(id, frame); });
}
void untilReached(int id, int frame) {
    scpUntil([id, frame] { return scpAnimAt(id, frame); });
}

// The direction is the target minus the actor's root and is not normalised: a root at (1650, 625,
// 0) facing the origin gives (-1650, -625, 0).
void faceTo(GObj* gop, const float* at) {
    if (!gop) return;
    alignas(16) float p[4], d[4];
    GetRootPosition(gop, p);
    for (int i = 0; i < 3; i++) d[i] = at[i] - p[i];
    d[3] = 0.0f;
    scpPlayMotDir(gop, d);
}

void bothIntoScene() {
    scpPlayStart(boyGObj);
    scpPlayStart(queen());
}

// `startAttack` tells the skip handler that the fight is already on, and the stand flag is what
// `actSt25aQueenDeadChk` needs before a strike can kill her.
void startFight() {
    startAttack = 1;
    QueenStartAttack();
    scpFlagOn(GFLAG_ST25A_QUEEN_STAND);
}

void swordGlowOn() {
    scpLinkBGAtoLayoutedTarget(kSt25aSwordRow, kAnimSt25aSwordGlow);
    scpSetActive(kSt25aSwordRow, 1);
}

// A skip can stop the scene body anywhere from 670 to 680, so the last animation and the boy's
// place are set outright.
void talkSkipped() {
    scpSetAnimation(kAnimConte12Last, 1, SET_FRAME_LAST);
    scpSkipScenePlace(boyGObj, kSt25aTalkBoy);
}

void runJimaku(GObj* gop, const St25aJimaku& j) {
    scpTimeline(gop, j.rows, j.nbRows, j.endTick);
}

} // namespace

const St25aJimaku kSt25aConte11Jimaku = {kConte11Cues, int(std::size(kConte11Cues)), 1500};
const St25aJimaku kSt25aConte12Jimaku = {kConte12Cues, int(std::size(kConte12Cues)), 3000};
const St25aJimaku kSt25aConte12bJimaku = {kConte12bCues, int(std::size(kConte12bCues)), 3100};
const St25aJimaku kSt25aConte13Jimaku = {kConte13Cues, int(std::size(kConte13Cues)), 3100};

bool st25aIsSwordStrike(int weaponKind, int motion) {
    return weaponKind == kSt25aSwordKind &&
           std::find(std::begin(kSt25aSwordAttacks), std::end(kSt25aSwordAttacks), motion) !=
               std::end(kSt25aSwordAttacks);
}

// The motion test comes first, so with no boy the result is false before `scpTriggerBall` is given
// his pointer.
bool st25aBoyStrikes(GObj* gop) {
    return st25aIsSwordStrike(scpGameStat_BoyWeaponkind(), motionOf(boyGObj)) &&
           scpTriggerBall(gop, boyGObj, kSt25aStrikeRadius);
}

// ---- entering the hall and the appearance ------------------------------------------------------

void actSt25aQueenBefore(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    ScpCallCameraSetTarget(kSt25aCallTarget[0], kSt25aCallTarget[1], kSt25aCallTarget[2]);
    if (gflagChk(GFLAG_ST25A_QUEEN_BEFORE)) return;
    scpMainJump(gop, actSt25aQueenBeforeChk);
}

void actSt25aQueenBeforeChk(GObj* gop) {
    SCP_PROCESS(gop);
    mate = nullptr;
    scpUntil([] { return scpTriggerFloorAttr(boyGObj, kSt25aFloorBefore); });
    scpFlagOn(GFLAG_ST25A_QUEEN_BEFORE);
    scpJimakuBegin(gop);
    // Requested early with play 0, so the voice can open while the boy walks on;
    // `actSt25aQueenAppearChk` starts it later through `playSlot`.
    scpAdpcmPlayRequestFunc(kSt25aTrackMate, &mate, 1, 1, 0);
}

void actSt25aQueenAppear(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST25A_QUEEN_APPEAR)) return;
    scpSetActive(kSt25aQueenRow, 0);
    scpMainJump(gop, actSt25aQueenAppearChk);
}

// Needs the arrival flag as well as the floor, because the arrival act nulls `mate` and requests
// the voice played here. The cue ticks count from the subtitle thread's start, which comes at
// least 120 ticks before the scene thread.
void actSt25aQueenAppearChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil(
        [] { return gflagChk(GFLAG_ST25A_QUEEN_BEFORE) && scpTriggerFloorAttr(boyGObj, kSt25aFloorAppear); });
    scpFlagOn(GFLAG_ST25A_QUEEN_APPEAR);
    actCreateSubThread(actConte11Jimaku, IOS_PRI_GOBJPROC_2);
    playSlot(&mate);
    scpBoyOff();
    _ACTWait(120);
    actCreateSubThread(actConte11, IOS_PRI_GOBJPROC_2);
}

void actConte11(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpPlayStart(boyGObj);
    scpAnimPlay(kAnimConte11, 0);
    scpAnimPlay(kAnimSt25aHall, 0);
    scpPlayMot(boyGObj, kSt25aMotBoyAppear);
    scpSetActive(kSt25aQueenRow, 1);
    scpPlayMot(queen(), kSt25aMotQueenAppear);
    st04aScroll(ST04A_SCROLL_FACE1);
    st04aScroll(ST04A_SCROLL_FACE1_00);
    chain(kAnimConte11, kAnimConte11b);
    untilAt(kAnimConte11b, 10);
    st04aScroll(ST04A_SCROLL_FACE2);
    st04aScroll(ST04A_SCROLL_FACE2_00);
    scpPlayMot(queen(), kSt25aMotQueenAppear2);
    scpPlayMot(boyGObj, kSt25aMotBoyStand);
    faceTo(boyGObj, kSt25aBoyFace);
    SetCameraFlag_LwsCutBack();
    scpUntilAnimDone(kAnimConte11b);
    scpPlayEnd(boyGObj);
    // Closes the `scpBoyOff` that `actSt25aQueenAppearChk` made before it started this thread, so
    // an early way out of this act would leave the boy off.
    scpBoyOn();
    scpCutOut();
}

void actConte11Jimaku(GObj* gop) {
    SCP_PROCESS(gop);
    runJimaku(gop, kSt25aConte11Jimaku);
}

// ---- the talk ----------------------------------------------------------------------------------

void actSt25aQueenTalk(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST25A_QUEEN_TALK)) return;
    scpSetActive(kSt25aSwordRow, 0);
    scpMainJump(gop, actSt25aQueenTalkChk);
}

void actSt25aQueenTalkChk(GObj* gop) {
    SCP_PROCESS(gop);
    sd2 = conte12 = nullptr;
    scpUntil(
        [] { return gflagChk(GFLAG_ST25A_QUEEN_APPEAR) && scpTriggerFloorAttr(boyGObj, kSt25aFloorTalk); });
    scpCutIn();
    scpBoyOff();
    scpPlayMot(boyGObj, kSt25aMotBoyStand);
    standbyStream(kSt25aStreamTalk);
    scpFlagOn(GFLAG_ST25A_QUEEN_TALK);
    voiceToSlot(kSt25aTrackConte12, &conte12, 1, 1);
    scpSkipScene(gop, &st25aDemoEnd, {actConte12, actConte12Jimaku, &conte12, nullptr, talkSkipped});
    // Raised after the scene because it releases `actSt25aCheckPointChk`, which readies the
    // fight's stream; the talk must be done with its own by then.
    scpFlagOn(GFLAG_ST25A_CHECKPOINT);
    scpPlayEnd(boyGObj);
    scpBoyOn();
    scpCutOut();
}

void actConte12(GObj* gop) {
    SCP_PROCESS(gop);
    conte12b = nullptr;
    scpSetActive(kSt25aQueenRow, 1);
    bothIntoScene();
    playStream();
    scpAnimPlay(kAnimConte12First, 0);
    chainRun(kAnimConte12First, kAnimConte12Last);
    scpUntilAnimDone(kAnimConte12Last);
    st25aDemoEnd = 1;
    _ACTWait(0);
}

void actConte12Jimaku(GObj* gop) {
    SCP_PROCESS(gop);
    runJimaku(gop, kSt25aConte12Jimaku);
    _ACTWait(0);
}

// ---- the check point and the first strike ------------------------------------------------------

void actSt25aCheckPoint(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    conte12b = nullptr;
    // `scpMainJump` does not return, so everything below runs only when the flag is already set.
    if (!gflagChk(GFLAG_ST25A_CHECKPOINT)) scpMainJump(gop, actSt25aCheckPointChk);
    // A restart from the check point: the hall as the talk left it, the fight start ready.
    scpSetAnimation(kAnimSt25aHall, 0, SET_FRAME_LAST);
    scpSetActive(kSt25aSwordRow, 0);
    st04aScroll(ST04A_SCROLL_FACE2);
    for (int i = 0; i < 2; i++)
        scpPlayPosSet(scpSearchGobj(i ? kSt25aStatue2Row : kSt25aStatue1Row), kSt25aStatuePos[i][0],
                      kSt25aStatuePos[i][1], kSt25aStatuePos[i][2]);
    scpPlayMot(queen(), kSt25aMotQueenAppear);
    standbyStream(kSt25aStreamFight);
    scpAdpcmPlayRequestFunc(kSt25aTrackConte12b, &conte12b, 1, 1, 0);
    // Stands in for the boy's first strike, so a restart goes straight to the fight-start scene.
    // It has to follow `standbyStream`, as that scene calls `playStream` without readying a stream
    // itself.
    scpFlagOn(GFLAG_ST25A_BOY_ATTACK);
    scpJimakuBegin(gop);
}

void actSt25aCheckPointChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return gflagChk(GFLAG_ST25A_CHECKPOINT); });
    standbyStream(kSt25aStreamFight);
    scpAdpcmPlayRequestFunc(kSt25aTrackConte12b, &conte12b, 1, 1, 0);
}

void actSt25aBoyAttack(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt25aBoyAttackChk);
}

void actSt25aBoyAttackChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] { return gflagChk(GFLAG_ST25A_QUEEN_APPEAR) && st25aBoyStrikes(gop); });
    scpFlagOn(GFLAG_ST25A_BOY_ATTACK);
}

// ---- the fight start ---------------------------------------------------------------------------

void actSt25aQueenAttack(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    fightSoundProcessRequestPause();
    scpMainJump(gop, actSt25aQueenAttackChk);
}

void actSt25aQueenAttackChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return gflagChk(GFLAG_ST25A_BOY_ATTACK); });
    st25aQueenAttackScene(gop);
}

void st25aConte12bSkipped() {
    DeleteBoyWeapon();
    for (int id : {kAnimSt25aFx445, kAnimSt25aCrown1, kAnimSt25aFx448, kAnimSt25aFx449})
        scpSetAnimation(id, -1, SET_FRAME_OFF);
    swordGlowOn();
    scpSetAnimation(kAnimConte12bLast, 1, SET_FRAME_LAST);
    scpSkipScenePlace(boyGObj, kSt25aFightBoy);
    // `actConte12b` starts the fight when 687 begins, and a skip can still come while 687 plays;
    // the test keeps `QueenStartAttack` from being called twice.
    if (!startAttack) startFight();
    scpPlayMot(boyGObj, kSt25aMotBoyStand);
}

void st25aQueenAttackScene(GObj* gop) {
    scpFlagOn(GFLAG_STAGE_CHANGE_BOY_NOT_WALK);
    // The strike flag is already down when `CheckPoint()` is called; after a restart
    // `actSt25aCheckPoint` raises it again, once the stream has been readied.
    scpFlagOff(GFLAG_ST25A_BOY_ATTACK);
    CheckPoint();
    scpFlagOff(GFLAG_STAGE_CHANGE_BOY_NOT_WALK);
    scpCutIn();
    scpBoyOff();
    scpPlayMot(boyGObj, kSt25aMotBoyStand);
    bothIntoScene();
    playSlot(&conte12b);
    scpSetActive(kSt25aQueenRow, 1);
    playStream();
    startAttack = 0;
    scpSkipScene(gop, &st25aDemoEnd,
                 {actConte12b, actConte12bJimaku, &conte12b, nullptr, st25aConte12bSkipped});
    // Reached after a full play and after a skip alike, so the queen's motion, place and facing
    // are set here and do not depend on where the stream stopped.
    GObj* q = queen();
    scpPlayMot(q, kSt25aMotQueenStand);
    scpSkipScenePlace(q, kSt25aQueenStand);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    faceTo(q, origin);
    scpPlayEnd(q);
    scpPlayMot(boyGObj, kSt25aMotBoyStand);
    scpPlayEnd(boyGObj);
    scpBoyOn();
    scpCutOut();
    CameraSetCameraSet(kSt25aCameraFight);
    // The music waits until the fight sound, asked to pause in `actSt25aQueenAttack`, is no longer
    // playing. `sd2` keeps the stream so that the death scene can fade it.
    scpUntil([] { return !fightSoundPlayChk(); });
    scpAdpcmPlayRequestFunc(kSt25aTrackFight, &sd2, 1, 0, 1);
    scpSetAnimation(kAnimSt25aFight, -1, SET_FRAME_OFF);
    stage_SetLoopFlag(kAnimSt25aFightLoop, 1);
    scpAnimPlay(kAnimSt25aFightLoop, 0);
}

void actConte12b(GObj* gop) {
    SCP_PROCESS(gop);
    scpAnimPlay(kAnimConte12bFirst, 0);
    chain(681, 682);
    DeleteBoyWeapon();
    SelectBoyCrown(boyGObj, 1);
    scpAnimPlay(kAnimSt25aCrown1, 0);
    scpAnimPlay(kAnimSt25aFx445, 0);
    scpVib(kVib15);
    // The frames belong to 682, so this loop must sit between the chain into 682 and the chain out
    // of it, and the table must ascend: pattern 16 at frame 15, 16 at 30, 17 at 50, 16 at 60.
    for (const St25aRumble& r : kSt25aConte12bRumbles) {
        untilAt(682, r.frame);
        scpVib(r.pattern);
    }
    chain(682, 683);
    swordGlowOn();
    scpSetAnimation(kAnimSt25aCrown1, -1, SET_FRAME_OFF);
    scpAnimPlay(kAnimSt25aFx448, 0);
    chain(683, 684);
    scpAnimPlay(kAnimSt25aFx449, 0);
    chainRun(684, kAnimConte12bLast);
    startFight();
    scpUntilAnimDone(kAnimConte12bLast);
    st25aDemoEnd = 1;
    _ACTWait(0);
}

void actConte12bJimaku(GObj* gop) {
    SCP_PROCESS(gop);
    runJimaku(gop, kSt25aConte12bJimaku);
    _ACTWait(0);
}

// ---- the death ---------------------------------------------------------------------------------

void actSt25aQueenDead(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt25aQueenDeadChk);
}

void actSt25aQueenDeadChk(GObj* gop) {
    SCP_PROCESS(gop);
    dead = nullptr;
    // The same strike test opens the fight and ends it. The stand flag tells them apart:
    // `startFight` raises it, so the opening blow cannot also kill her.
    scpUntil([gop] { return gflagChk(GFLAG_ST25A_QUEEN_STAND) && st25aBoyStrikes(gop); });
    st25aQueenDeadScene(gop);
}

void st25aQueenDeadScene(GObj* gop) {
    (void)gop;
    scpVib(kVibStrike);
    scpCutIn();
    scpBoyOff();
    bothIntoScene();
    standbyStream(kSt25aStreamDead);
    if (sd2) scpAdpcmFadeClose(sd2, kMusicFade);
    scpKillEnemyAll();
    scpFlagOn(GFLAG_END_DEMO);
    scpFlagOn(GFLAG_OP_DEMO04);
    voiceToSlot(kSt25aTrackDead, &dead, 1, 1);
    scpSetActive(kSt25aQueenRow, 1);
    playStream();
    actCreateSubThread(actConte13Jimaku, IOS_PRI_GOBJPROC_2);
    scpAnimPlay(kAnimConte13First, 0);
    scpSetActive(kSt25aStatue1Row, 0);
    scpSetActive(kSt25aStatue2Row, 0);
    chainRun(688, 691);
    GObj* q = queen();
    DObj* d = q ? q->d.dobj : nullptr;
    // Root position scaling is off just for 691: from its start until 692 begins, then on again.
    // Both writes go through `d`, which is null when the queen or her model is missing.
    if (d) d->animation.streamParam.enableRootPosScale = 0;
    chain(691, 692);
    if (d) d->animation.streamParam.enableRootPosScale = 1;
    chainRun(692, 694);
    scpAnimPlay(kAnimSt25aDeathFx, 0);
    scpVib(kVib15);
    DeleteBoyWeapon();
    scpAnimPlay(kAnimSt25aCrown2, 0);
    chainRun(694, 696);
    SelectBoyCrown(boyGObj, 2);
    scpAnimPlay(kAnimSt25aFx446, 0);
    untilReached(696, 15);
    scpVib(kVib17);
    chain(696, 697);
    scpAnimPlay(kAnimSt25aFx447, 0);
    untilReached(697, 10);
    scpVib(kVib15);
    scpSetActive(kSt25aQueenRow, 0);
    // 697 goes straight to 699. The stage's animation rows have no 698, so `chainRun` cannot be
    // used for this step.
    chain(697, kAnimConte13Last);
    scpUntilAnimDone(kAnimConte13Last);
    // The scene ends without `scpBoyOn` or `scpCutOut`: the stage change takes over with the boy
    // still off.
    RequestStageChange(kSt25aExitEnd, boyGObj, nullptr, kStageFade, kStageFade);
}

void actSt25aQueenDeadEvent(GObj* gop) {
    (void)gop;
}

void actConte13Jimaku(GObj* gop) {
    SCP_PROCESS(gop);
    runJimaku(gop, kSt25aConte13Jimaku);
}

// ---- the generators, the sword's glow and the developer test -----------------------------------

void actSt25aGenerator(GObj* gop) {
    Generator_Mask(gop);
}

void BoySekikaTexScroll() {
    tex_SetUVScroll("sekika_boy", 0, 0, 0, 0.01f, 0, 0.5f, 1.0f);
}

void actSwordEff(GObj* gop) {
    SCP_PROCESS(gop);
    scpLinkBGAtoLayoutedTarget(kSt25aJettySwordRow, kAnimSt25aSwordGlow);
}

void actSwordEffXL(GObj* gop) {
    SCP_PROCESS(gop);
    // The weapon is tested once, when the act starts; with any other kind the glow animation is
    // switched off.
    if (scpGameStat_BoyWeaponkind() == kSt25aSwordKind)
        scpLinkBGAtoLayoutedTarget(kSt25aJettySwordRow, kAnimSt25aSwordGlow);
    else
        scpSetAnimation(kAnimSt25aSwordGlow, -1, SET_FRAME_OFF);
}

void actBrelQueenAttack(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actBrelQueenAttackChk);
}

void actBrelQueenAttackChk(GObj* gop) {
    SCP_PROCESS(gop);
    // The wait is the loop's step, so it runs on every pass, whether or not the motion matched.
    // The queen is looked up anew each time, and while she is missing `motionOf` gives -1 and
    // nothing scrolls.
    for (;; _ACTWait(1))
        if (motionOf(scpSearchGobj(kSt25aTestQueenRow)) == kSt25aMotTestQueenBall)
            tex_SetUVScroll("queen_ball_scr", 0, 0, 0.001f, 0.01f, 0.99f, 0.99f, 1.0f);
}
