// The warehouse: three watchers, one zone each, send the boy through the zone's exit; the first
// to fire wins, the stage-change latch refusing the others.
#include "src/stage/stage_scripts.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/motion/motion.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"

// Each row pairs a box with an exit number, and each exit script polls one row by index, so the
// row order matters. The centres sit 400 apart in z, twice the 200 half size, so neighbouring
// boxes meet edge to edge.
const St13dExitZone st13dExitZones[3] = {
    {{854.0f, -156.0f, 0.0f, 1.0f}, {330.0f, 200.0f, 200.0f, 0.0f}, 2},
    {{854.0f, -156.0f, -400.0f, 1.0f}, {330.0f, 200.0f, 200.0f, 0.0f}, 7},
    {{854.0f, -156.0f, 400.0f, 1.0f}, {330.0f, 200.0f, 200.0f, 0.0f}, 8},
};

// Rows are tried in order and the first hit wins; 0 means no zone, so no row may use exit 0.
int st13dExitAt(const float* root) {
    for (const St13dExitZone& z : st13dExitZones)
        if (scpTriggerPosBox(root, z.centre, z.half)) return z.exit;
    return 0;
}

namespace {

constexpr float kFade = 16.0f;

void watch(const St13dExitZone& z) {
    for (;;) {
        // The boy is looked up afresh each pass; the wait stays outside this test so the loop
        // still yields without him.
        if (boyGObj) {
            float root[4];
            GetRootPosition(boyGObj, root);
            if (scpTriggerPosBox(root, z.centre, z.half)) {
                RequestStageChange(z.exit, boyGObj, nullptr, kFade, kFade);
                return;
            }
        }
        _ACTWait(1);
    }
}

} // namespace

void actSt13dInit() {}

void actSt13dExit(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // This must precede the watch, which returns only after requesting the stage change.
    if (!gflagChk(GFLAG_ST13C_BMG1)) ScpCallCameraOff();
    watch(st13dExitZones[0]);
}

void actSt13dExitR(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    watch(st13dExitZones[1]);
}

void actSt13dExitL(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    watch(st13dExitZones[2]);
}
