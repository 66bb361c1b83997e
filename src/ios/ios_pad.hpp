// Controllers and key input: the controller thread, logical pads, the global pad records.
#pragma once

#include <cstdint>

struct IOSPadConf;
struct IOSPadDev;

struct IOSPadStick {
    int32_t x, y, rad;
    float fx, fy, d;
};

struct IOSPad {
    IOSPadDev* dev;
    IOSPadConf* padConf;
    uint32_t button, trigger, release, repeat;
    uint32_t _button, _trigger, _release, _repeat;
    uint32_t repeatTimer[14];
};

struct PadData {
    uint32_t button, press, release, repeat, last;
    uint32_t count[16];
    uint8_t r3h, r3v, l3h, l3v;
};

extern PadData pad[16];
extern IOSPadConf* iosPadConfDefault;

void InitKeyInput(int arg);
void ExecKeyInput();
int iosPadRead(IOSPad* ios_pad);
int iosPadGetStick(IOSPad* ios_pad, IOSPadStick* st, int stick_kind, int max_x, int max_y, int stick_sim);
int iosPadConnect(IOSPad* ios_pad, int pad_device_group, int pad_num, IOSPadConf* conf);
int iosPadEnableGet();
void iosPadEnable();
void iosPadDisable();
