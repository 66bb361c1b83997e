// The shadow hall (st01b): the stage start poses the floor's animations; the idol opens the gate;
// hanging on the chain lowers the floor; both characters on the lowered floor set off the ambush,
// whose generators call their enemies after their waits.
#include "src/stage/st01b.hpp"
#include "src/stage/script_steps.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/generator.hpp"
#include "src/enemy/spider_layout.hpp"
#include "src/frontend/frontend.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/render/bga.hpp"
#include "src/render/stage_anim.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"

// The hall's events form a chain of flags. The boy hanging on the chain raises GFLAG_ST01B_FLOOR
// and lowers the floor; that flag is one condition of st01bAmbushReady, and the ambush raises
// GFLAG_ST01B_ENE, which releases the six generator scripts. Each of those passes its own row of
// kSt01bWaves to scpGeneratorWave. Both scenes switch to the demo layout and stop reading the
// boy's controls, and must undo both at their end.
SoundData* st01b_floor;
uint32_t st01b_yure;
uint8_t st01b_yure_vol;

namespace {

constexpr int kSeChainFirstRelease = 1270, kSeChainReleaseStop = 1238;
constexpr float kSeChainPos[4] = {-101.0f, -381.0f, -398.0f, 1.0f};
constexpr int kPadPatternFloor = 9;

// Polls once a frame and then waits one frame more, so even an animation that has already finished
// costs a frame.
void waitAnimEnd(int id) {
    while (!stage_CheckAnimationFinish(id)) _ACTWait(1);
    _ACTWait(1);
}

} // namespace

// Runs one generator's whole ambush in the caller's process and returns after the last call. For
// the first row of kSt01bWaves it waits 116 frames after the flag and calls at 116, 176, 236 and
// 296, never unmasking.
void scpGeneratorWave(GObj* gop, const ScpGeneratorWave& wave) {
    const int row = gop ? int(gop->label) : -1;
    scpTraceLine("gen %d mask", row);
    Generator_Mask(gop);
    while (!gflagChk(wave.flag)) _ACTWait(1);
    // A zero wait is skipped and not passed to _ACTWait, so such a row goes on at once. The lead
    // below is treated the same way.
    if (wave.wait) _ACTWait(wave.wait);
    const auto unmask = [&] {
        scpTraceLine("gen %d unmask", row);
        Generator_MaskOff(gop);
    };
    if (wave.unmask == SCP_WAVE_UNMASK_FIRST) unmask();
    if (wave.lead) _ACTWait(wave.lead);
    // The interval lies between calls only, with none before the first or after the last. A row
    // with no calls still masks, waits and unmasks.
    for (int i = 0; i < wave.calls; i++) {
        if (i) _ACTWait(wave.interval);
        scpTraceLine("gen %d call", row);
        Generator_Call(gop);
    }
    if (wave.unmask == SCP_WAVE_UNMASK_AFTER) unmask();
}

// clang-format off
const ScpGeneratorWave kSt01bWaves[6] = {
//   flag               wait calls interval unmask
    {GFLAG_ST01B_ENE,   116, 4,    60,      0},
    {GFLAG_ST01B_ENE,   100, 3,    60,      0},
    {GFLAG_ST01B_ENE,   130, 1,    60,      0},
    {GFLAG_ST01B_ENE,   115, 1,    60,      0},
    {GFLAG_ST01B_ENE,   125, 1,    60,      0},
    {GFLAG_ST01B_ENE,   110, 1,    60,      0},
};
// clang-format on

void actSt01bInit() {
    // The floor and the chain share one flag, so they are posed together. The second argument is 0
    // for a pose; the scenes below pass 1 to play.
    const int frame = gflagChk(GFLAG_ST01B_FLOOR) ? SET_FRAME_LAST : SET_FRAME_FIRST;
    scpSetAnimation(kAnimSt01bFloor, 0, frame);
    scpSetAnimation(kAnimSt01bChain, 0, frame);
}

void actSt01bSekizo(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    _ACTWait(1);
    scpSekizou(gop, GFLAG_ST01B_SEKIZO, kAnimSt01bSekizo, 0, kSt01bSekizoTrack, kSt01bSekizoBoy[0],
               kSt01bSekizoBoy[1], kSt01bSekizoBoy[2], kSt01bSekizoGirl[0], kSt01bSekizoGirl[1],
               kSt01bSekizoGirl[2]);
}

void actSt01bFloor(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (gflagChk(GFLAG_ST01B_FLOOR)) return;
    scpMainJump(gop, actSt01bFloorChk);
}

void actSt01bFloorChk(GObj* gop) {
    SCP_PROCESS(gop);
    while (!boyGObj || !scpIsHangChainOptional(boyGObj, LAYOUT_ST01B_CHAIN)) _ACTWait(1);
    scpSwitchLayout(LA_GAME_DEMO);
    scpBoyControlReadDisable = 1;
    // The flag goes up before the floor moves. From here on st01bAmbushReady depends on where the
    // two characters stand.
    scpFlagOn(GFLAG_ST01B_FLOOR);
    if (girlGObj) scpPlayPosSet(girlGObj, kSt01bFloorGirl[0], kSt01bFloorGirl[1], kSt01bFloorGirl[2]);
    _ACTWait(60);
    // A stream that cannot be had leaves the handle empty: the scene goes on without it.
    if (scpAdpcmPlayRequestFunc(kSt01bFloorTrack, &st01b_floor, 1, 1, 1))
        while (!st01b_floor && scpAdpcmPlayRequestNum()) _ACTWait(1);
    scpSetAnimation(kAnimSt01bChain, 1, SET_FRAME_FIRST);
    // The handle is kept because the release sound is stopped by hand 90 frames later, as the
    // floor starts to move and the second sound takes over.
    const int chain = scpSe(kSeChainFirstRelease, kSeChainPos);
    _ACTWait(90);
    soundSeDefStop(chain);
    scpSe(kSeChainReleaseStop, nullptr);
    scpSetAnimation(kAnimSt01bFloor, 1, SET_FRAME_FIRST);
    st01b_yure = scpVib(kPadPatternFloor);
    st01b_yure_vol = 128;
    if (st01b_yure) iosPadActVolumeSet(st01b_yure, st01b_yure_vol);
    waitAnimEnd(kAnimSt01bFloor);
    // This vibration lasts exactly as long as the descent, so it is stopped after the animation's
    // end. A zero handle means none was started.
    if (st01b_yure) iosPadActStop(st01b_yure);
    st01b_yure = 0;
    scpBoyControlReadDisable = 0;
    scpSwitchLayout(LA_GAME_PLAY);
}

// Both characters must be in place in the same poll. The girl may stand on either floor, but the
// boy on the second one alone does not count.
int st01bAmbushReady() {
    return gflagChk(GFLAG_ST01B_FLOOR) && scpTriggerFloorAttr(boyGObj, kSt01bEneFloor) &&
                   (scpTriggerFloorAttr(girlGObj, kSt01bEneFloor) ||
                    scpTriggerFloorAttr(girlGObj, kSt01bEneFloor2))
               ? 1
               : 0;
}

void actSt01bEne(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (gflagChk(GFLAG_ST01B_EVENT)) return;
    scpMainJump(gop, actSt01bEneChk);
}

void actSt01bEneChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    while (!st01bAmbushReady()) _ACTWait(1);
    scpSwitchLayout(LA_GAME_DEMO);
    scpBoyControlReadDisable = 1;
    _ACTWait(30);
    // GFLAG_ST01B_EVENT keeps the ambush from being watched for again, while GFLAG_ST01B_ENE
    // starts the generators' waits. The shortest is the second row's 100 frames, so no enemy is
    // called before then.
    scpFlagOn(GFLAG_ST01B_EVENT);
    scpFlagOn(GFLAG_ST01B_ENE);
    scpSetAnimation(kAnimSt01bEne, 1, SET_FRAME_FIRST);
    while (!stage_CheckAnimationFrame(kAnimSt01bEne, kSt01bSpiderFrame, 0)) _ACTWait(1);
    _ACTWait(1);
    for (int row : {LAYOUT_ST01B_SPIDER1, LAYOUT_ST01B_SPIDER2}) {
        // A spider row whose layout object is not found is passed over, and the scene goes on
        // without it.
        if (GObj* layout = scpSearchGobj(row)) {
            scpTraceLine("spiders %d", row);
            WakeUpSpidersFromGenerator(layout);
        }
    }
    waitAnimEnd(kAnimSt01bEne);
    scpSwitchLayout(LA_GAME_PLAY);
    scpBoyControlReadDisable = 0;
}

void actSt01bEnemy1(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, kSt01bWaves[0]);
}

void actSt01bEnemy2(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, kSt01bWaves[1]);
}

void actSt01bEnemy3(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, kSt01bWaves[2]);
}

void actSt01bEnemy4(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, kSt01bWaves[3]);
}

void actSt01bEnemy5(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, kSt01bWaves[4]);
}

void actSt01bEnemy6(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, kSt01bWaves[5]);
}

void actSt01bSekizoEvent(GObj*) {}

void actSt01bFloorEvent(GObj*) {}
