// The cage room's idol gate and its subtitle: the library gate, then way group 2 (behind the
// gate) open exactly when the gate is; the subtitle's timeline once the gate has opened.
#include "src/stage/stage_scripts.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/way.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"

#include <iterator>

namespace {

constexpr int kWayBehindGate = 2;
constexpr int kSubtitleEnd = 500;
constexpr float kGateBoy[3] = {-300.0f, -100.0f, 100.0f}, kGateGirl[3] = {-300.0f, -100.0f, 0.0f};

const ScpTimelineRow kSekizoJimaku[] = {{1, scpJimakuBegin}, {60, nullptr, 19}};

} // namespace

void actSt13cSekizo(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpSekizou(gop, GFLAG_ST13C_SEKIZO, ANIM_ST13C_GATE, 0, ADPCM_ST13C_SEKIZO, kGateBoy[0], kGateBoy[1],
               kGateBoy[2], kGateGirl[0], kGateGirl[1], kGateGirl[2]);
    const int open = gflagChk(GFLAG_ST13C_SEKIZO) ? 1 : 0;
    SetWayGroupActive(kWayBehindGate, open);
    scpTraceWay(kWayBehindGate, open);
}

void actSt13cSekizoJimaku(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST13C_SEKIZO)) scpMainJump(gop, actSt13cSekizoJimakuChk);
}

void actSt13cSekizoJimakuChk(GObj* gop) {
    SCP_PROCESS(gop);
    _ACTWait(1);
    scpUntil([] { return gflagChk(GFLAG_ST13C_SEKIZO); });
    actCreateSubThread(actSt13cSekizoJimakuEff, IOS_PRI_GOBJPROC_2);
}

void actSt13cSekizoJimakuEff(GObj* gop) {
    SCP_PROCESS(gop);
    scpTimeline(gop, kSekizoJimaku, int(std::size(kSekizoJimaku)), kSubtitleEnd);
}
