// The pipe (st17b): the thunder's stream on every visit and the check point, whose flag is the
// bridge stage's introduction's (the pipe's own is never set, so the point is saved each visit);
// the unbound test entries.
#include "src/stage/st17a.hpp"
#include "src/stage/script_steps.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/stgmgr.hpp"

#include <cmath>

SoundData* lightning2;

namespace {

constexpr int kLinkTestWait = 60;
constexpr float kLinkTestReach = 100.0f;

} // namespace

void actSt17bCheck(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    ScpCallCameraSetTarget(kSt17bCallTarget[0], kSt17bCallTarget[1], kSt17bCallTarget[2]);
    scpAdpcmPlayRequestFunc(kSt17bThunderTrack, &lightning2, 1, 0, 1);
    if (!gflagChk(GFLAG_ST17B_CHECK)) scpMainJump(gop, actSt17bCheckChk);
}

void actSt17bCheckChk(GObj* gop) {
    SCP_PROCESS(gop);
    _ACTWait(1);
    CheckPoint();
    scpFlagOn(GFLAG_ST17A_INTRO);
}

void actSt17bTest(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
}

void actLinkTest(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actLinkTestChk);
}

// A wall probe from the object 100 toward the boy, once a second.
void actLinkTestChk(GObj* gop) {
    SCP_PROCESS(gop);
    for (;;) {
        if (boyGObj && gop && gop->d.dobj && boyGObj->d.dobj) {
            const float* p = gop->d.dobj->animation.geoInfo.rootPos;
            const float* q = boyGObj->d.dobj->animation.geoInfo.rootPos;
            float d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
            const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const float k = len > 0.0f ? kLinkTestReach / len : 0.0f;
            scpGetWallCollision(p[0], p[1], p[2], p[0] + d[0] * k, p[1] + d[1] * k, p[2] + d[2] * k);
        }
        _ACTWait(kLinkTestWait);
    }
}
