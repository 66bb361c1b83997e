// Least working form until the controller layer is in: no device, no buttons.
#include "src/ios/ios_pad.hpp"

#include "src/ios/ios_thread.hpp"

#include <cstdio>
#include <cstring>

PadData pad[16];
IOSPadConf* iosPadConfDefault;

namespace {
int ios_pad_enable = 1;
}

void InitKeyInput(int) {
    std::printf("InitKeyInput2() in\n");
    std::printf("PadInit\n");
    std::memset(pad, 0, sizeof pad);
    std::printf("InitKeyInput2() out\n");
    std::printf("signal to main\n");
    iosSemaSignal(&padSema);
}

void ExecKeyInput() {}

int iosPadRead(IOSPad* p) {
    p->button = p->trigger = p->release = p->repeat = 0;
    return 0;
}

int iosPadGetStick(IOSPad*, IOSPadStick* st, int, int, int, int) {
    *st = IOSPadStick{127, 127, 0, 0.0f, 0.0f, 0.0f};
    return 0;
}

int iosPadConnect(IOSPad* p, int, int, IOSPadConf* conf) {
    std::memset(p, 0, sizeof *p);
    p->padConf = conf;
    return 0;
}

int iosPadEnableGet() { return ios_pad_enable; }
void iosPadEnable() { ios_pad_enable = 1; }
void iosPadDisable() { ios_pad_enable = 0; }
