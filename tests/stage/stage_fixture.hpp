// Boots the program in this process on the sample disc and calls a hook at the end of every
// frame of Main (frame numbers from 1), for tests of the stage switch and bring-up.
#pragma once

#include "support/stdout_capture.hpp"
#include "platform/host.hpp"
#include "platform/kernel.hpp"
#include "src/camera/camera.hpp"
#include "src/frontend/frontend_kanban.hpp"
#include "src/main/sys_main.hpp"
#include "src/render/light.hpp"
#include "src/render/stage_anim.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace stagetest {

inline std::function<void(int)> onFrame;
inline int frameNo;
inline int startStage = -1;     // the next boot's --start-stage (-1: the title)
inline std::string cardDir;     // the next boot's --card (empty: the default)
inline std::string inputScript; // the next boot's --input (empty: none)
inline std::string screenTrace; // the next boot's --screen-trace (empty: none)

// dumpDir: where the shown frames are written as PNGs (none when empty).
inline std::string bootGame(int frames, std::function<void(int)> hook, const std::string& dumpDir = "") {
    krnReset();
    hostResetRun();
    hostOptions() = HostOptions{};
    hostOptions().headless = true;
    hostOptions().frames = frames + 1; // the hook of the last frame runs too
    hostOptions().disc = QR_TEST_DISC;
    hostOptions().dumpFrames = dumpDir;
    hostOptions().startStage = startStage;
    hostOptions().card = cardDir;
    hostOptions().input = inputScript;
    hostOptions().trace[kTraceScreen] = screenTrace;
    systemStatus.VSYNC_TIMING = 0;
    systemStatus.FRAME_STEP = 2;
    onFrame = std::move(hook);
    frameNo = 0;
    sysTestFrameHook = [] {
        ++frameNo;
        if (onFrame) onFrame(frameNo);
    };
    stdoutCaptureBegin();
    int rc = krnRun(
        [](void*) {
            static char name[] = "qr";
            char* av[] = {name, nullptr};
            gameMain(1, av);
        },
        nullptr, 1, 100000);
    std::string log = stdoutCaptureEnd();
    EXPECT_EQ(rc, 0);
    return log;
}

// Takes the title's stage animation out of the picture: no entries for the passes and the
// display, and its stage light gone.
inline void clearStageAnimations() {
    stgBgas = 0;
    light_KillAllFixLight();
}

// The title stage's picture as it stands after the boot: the logo's sign board gone at once and
// the brightness the title's script sets once the boot has ended.
inline void endBootLogo() {
    kanbanReqAllDel();
    systemStatus.DISPLAY_BRIGHTNESS = 7;
}

// Holds a view from eye at the point at (world) from now on: the camera object computes nothing
// more, and the projection distance is 512.
inline void holdView(const float* eye, const float* at) {
    CameraSetMode(CAMMODE_NULL);
    CameraSet set{};
    for (int i = 0; i < 3; i++) set.camera[i] = eye[i], set.target[i] = at[i];
    set.camera[3] = set.target[3] = 1.0f;
    set.fov = 63.435f;
    SetWSMatrix(&set);
}

inline int countOf(const std::string& log, const std::string& text) {
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) n++;
    return n;
}

} // namespace stagetest
