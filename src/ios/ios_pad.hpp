// Controllers and key input: the controller thread that identifies and reads both ports and
// drives their vibration, the global pad records filled once per frame (ExecKeyInput), logical
// pads read through a key configuration, stick normalisation and the vibration requests.
#pragma once

#include "src/ios/ios_shock.hpp"
#include "src/ios/ios_thread.hpp"

#include <cstdint>

struct IOSPadPacket {
    uint8_t connect; // 0 = valid
    uint8_t length : 4;
    uint8_t id : 4; // terminal id: 4 digital, 7 analog
    uint8_t button0, button1;
    uint8_t analog0, analog1, analog2, analog3; // right x, right y, left x, left y
    uint8_t reserve[24];
};
static_assert(sizeof(IOSPadPacket) == 32);

// Phases of a controller's identification (the numbers are the ones the state machine keeps).
enum : int32_t {
    PAD_PHASE_ERROR = -1,
    PAD_PHASE_IDENTIFY = 0,     // wait for a stable controller and read its type
    PAD_PHASE_DIGITAL = 40,     // digital: can it switch to analog?
    PAD_PHASE_SET_ANALOG = 41,  // ask for the locked analog mode
    PAD_PHASE_WAIT_ANALOG = 42, // wait for that request
    PAD_PHASE_ANALOG = 70,      // analog: does it have pressure mode?
    PAD_PHASE_ENTER_PRESS = 71, // ask for pressure mode
    PAD_PHASE_WAIT_PRESS = 72,  // wait for that request
    PAD_PHASE_ACT_ALIGN = 75,   // set up the actuators
    PAD_PHASE_WAIT_ALIGN = 76,  // wait for that command
    PAD_PHASE_READY = 99,       // identified: read it, watch for a change of type
};

struct IOSPadDev {
    int32_t port, slot, type, buffer_index;
    IOSPadPacket padData[2];
    alignas(16) uint8_t pad_dma_buf[256];
    int32_t last_state, phase, g_error_count, rterm_id;
    uint32_t disconnect_count, connect_error;
    uint8_t act_align[6], act_direct[6];
    PLAYER Player;
    CONTROLER Controler;
    unsigned disconnect_wait : 1;
    unsigned error_wait : 1;
};

struct IOSPadConf {
    uint8_t rstickXIdleMin, rstickXIdleMax, rstickYIdleMin, rstickYIdleMax;
    uint8_t lstickXIdleMin, lstickXIdleMax, lstickYIdleMin, lstickYIdleMax;
    uint8_t rUpIdleMin, rUpIdleMax, rDownIdleMin, rDownIdleMax, rLeftIdleMin, rLeftIdleMax, rRightIdleMin,
        rRightIdleMax;
    uint8_t lUpIdleMin, lUpIdleMax, lDownIdleMin, lDownIdleMax, lLeftIdleMin, lLeftIdleMax, lRightIdleMin,
        lRightIdleMax;
    uint8_t rstickXOn, rstickXOff, rstickYOn, rstickYOff, lstickXOn, lstickXOff, lstickYOn, lstickYOff;
    uint8_t rUpOn, rUpOff, rDownOn, rDownOff, rLeftOn, rLeftOff, rRightOn, rRightOff;
    uint8_t lUpOn, lUpOff, lDownOn, lDownOff, lLeftOn, lLeftOff, lRightOn, lRightOff;
    uint32_t rUpRepStart, rUpRepInterval, rDownRepStart, rDownRepInterval, rLeftRepStart, rLeftRepInterval,
        rRightRepStart, rRightRepInterval;
    uint32_t lUpRepStart, lUpRepInterval, lDownRepStart, lDownRepInterval, lLeftRepStart, lLeftRepInterval,
        lRightRepStart, lRightRepInterval;
    uint32_t l1RepStart, l1RepInterval, l2RepStart, l2RepInterval, r1RepStart, r1RepInterval, r2RepStart,
        r2RepInterval;
    uint32_t startRepStart, startRepInterval, selectRepStart, selectRepInterval, lSRepStart, lSRepInterval,
        rSRepStart, rSRepInterval;
    uint32_t key_config[16]; // entry i: the logical mask that raw bit i produces
};

struct IOSPadStick {
    int32_t x, y, rad;
    float fx, fy, d;
};

struct IOSPadTimer {
    uint32_t lUp, lDown, lLeft, lRight, rUp, rDown, rLeft, rRight, l1, l2, r1, r2, start, select;
};

struct IOSPad {
    IOSPadDev* dev;
    IOSPadConf* padConf;
    uint32_t button, trigger, release, repeat;
    uint32_t _button, _trigger, _release, _repeat;
    IOSPadTimer repeatTimer;
};

struct PadData {
    uint32_t button, press, release, repeat, last;
    uint32_t count[16];
    uint8_t r3h, r3v, l3h, l3v;
};

struct IOSPadActRequest {
    uint32_t id; // 0 = free
    SHOCK_REQUEST_BOX* shockReqBox;
    int32_t voiceNum;
    SHOCK_VOICE_ATTR attr;
    int16_t loopParm, loopCnt;
    uint8_t volume;
};

struct ShockList {
    int32_t fileId;
    int16_t voice, loop;
};

struct IOSPadDevGroup {
    int32_t group, devices;
};

inline constexpr int kPadDeviceGroup = 7;
inline constexpr int kShockListSize = 19;
inline constexpr int kPadActRequestMax = 16;

// Written by src/ios/ios_pad.cpp.
extern PadData pad[16];
// Set once in src/ios/ios_pad.cpp.
extern IOSPadConf* iosPadConfDefault;
// The player's key configuration (the option screen and the card edit it). Set once in
// src/ios/ios_pad.cpp.
extern IOSPadConf* iosPadConfCustom;
// Constant, defined in src/ios/ios_pad.cpp.
extern const ShockList shockList[kShockListSize];

// Start-up (once, from the I/O start-up) and the per-frame step (first in the frame's input).
void InitKeyInput(int arg);
void ExecKeyInput();

int iosPadDevInit(IOSPadDevGroup* list);
int iosPadDevRead();
void iosPadDevManager(void* arg);
void iosPadDevReadFunc();
void controler_stable_check(IOSPadDev* dev);

int iosPadRead(IOSPad* ios_pad);
int iosPadGetStick(IOSPad* ios_pad, IOSPadStick* st, int stick_kind, int max_x, int max_y, int stick_sim);
float iosPadNormalizeStick(IOSPadStick* st);
// World direction of the stick relative to the camera (the WORLD_VIEW matrix); zero before
// the matrix table exists.
void iosPadStickCameraCoord(float* v, const IOSPadStick* st);
int iosPadConnect(IOSPad* ios_pad, int pad_device_group, int pad_num, IOSPadConf* conf);
int iosPadGetPort(int group, int pad_num);
int iosPadGetSlot(int group, int pad_num);
int iosPadGetDevice(int port, int slot);
int iosPadEnableGet();
void iosPadEnable();
void iosPadDisable();
void iosPadDisconWait(int group, int pad_num, int on_off);
void iosPadErrorWait(int group, int pad_num, int on_off);

// Vibration requests; none is started while the player's vibration choice is off (the title and
// the options write it, the card's settings file keeps it).
extern int iosPadActRequestEnable;
void iosPadActInit();
uint32_t iosPadActRequest(IOSPad* pad, int shockNum);
void iosPadActStop(uint32_t id);
void iosPadActStopAll();
void iosPadActVolumeSet(uint32_t id, int volume);
void iosPadActTickProc();
