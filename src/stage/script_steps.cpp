// The stage scripts' steps (script_steps.hpp), each on the service its step names.
#include "src/stage/script_steps.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_jimaku.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/render/bga.hpp"
#include "src/render/stage_anim.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/script.hpp"

namespace {
constexpr uint32_t kPadStart = 0x800;
}

void scpInit(GObj* gop) {
    actInitialize(gop);
    _ACTWait(1);
}

void scpCutIn() {
    scpSwitchLayout(LA_GAME_DEMO);
}

void scpCutOut() {
    scpSwitchLayout(LA_GAME_PLAY);
}

void scpBoyOff() {
    scpBoyControlReadDisable = 1;
}

void scpBoyOn() {
    scpBoyControlReadDisable = 0;
}

void scpAnimPlay(int id, int frame) {
    scpSetAnimation(id, 1, frame);
}

void scpAnimPose(int id, int frame) {
    scpSetAnimation(id, 0, frame);
}

void scpAnimOff(int id) {
    scpSetAnimation(id, -1, SET_FRAME_OFF);
}

int scpAnimDone(int id) {
    return stage_CheckAnimationFinish(id);
}

void scpUntilAnimDone(int id) {
    scpUntilPlus1([id] { return scpAnimDone(id) != 0; });
}

void scpUntilAnimChain(int a, int b) {
    scpUntil([a, b] { return stage_ContinueAnimation(a, b) != 0; });
}

int scpAnimAt(int id, int frame) {
    return stage_CheckAnimationFrame(id, frame, 0) != 0;
}

int scpAnimStop(int id, int frame) {
    return stage_CheckAnimationFrame(id, frame, 1) != 0;
}

int scpSe(int se, const float* at) {
    scpTraceLine("se %d", se);
    return soundSeDefPlay(se, -1, at, 1);
}

void scpSeStop(int code) {
    soundSeDefStop(code);
}

uint32_t scpVib(int pattern) {
    scpTraceLine("vib %d", pattern);
    IOSPad* p = soundHooks.boyPad ? soundHooks.boyPad() : nullptr;
    return p ? iosPadActRequest(p, pattern) : 0;
}

void scpVoice(int id) {
    scpAdpcmPlayRequestFunc(id, nullptr, 1, 1, 1);
}

void scpVoiceToSlot(int id, SoundData** slot) {
    scpAdpcmPlayRequestFunc(id, slot, 1, 1, 1);
    scpUntil([slot] { return *slot != nullptr; });
}

void scpLeverMain(GObj* gop, const ActIntrList2* list) {
    scpBoyOn();
    scpLeverWait(gop, list);
}

void scpLeverSwitch(GObj* gop, GObjFunc action) {
    scpLeverSwitched(gop);
    scpBoyOff();
    scpMainJump(gop, action);
}

int scpStartSkip() {
    return (pad[0].press & kPadStart) && scpAdpcmPlayRequestNum() == 0 ? 1 : 0;
}

int scpWaitEndOrSkip(GObj* gop, const int32_t* endWord) {
    for (;;) {
        if (*endWord) return 0;
        if (scpStartSkip()) {
            scpTraceLine("skip %d", gop ? int(gop->label) : -1);
            return 1;
        }
        _ACTWait(1);
    }
}

void scpEndSide(GObjProcess* p) {
    scpKillProcess(p);
}

void scpJimakuUndisp() {
    jimakuUndisp(&jimaku_msg);
    scpTraceLine("sub -1");
}
