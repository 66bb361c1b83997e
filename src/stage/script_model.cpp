// The script process model: main jumps through each object's own list, lever waits, the
// timelines of the side processes, and the script trace (process starts and ends, flags, screens,
// stage animations, way groups, objects shown or hidden).
#include "src/stage/script.hpp"

#include "platform/host.hpp"
#include "qr_ids.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/frontend/frontend.hpp"
#include "src/ios/ios_jimaku.hpp"
#include "src/ios/ios_status.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/render/stage_anim.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/stgmgr.hpp"

#include <cstdarg>
#include <cstdio>
#include <exception>

void scpMainJump(GObj* gop, GObjFunc target) {
    if (ActWork* w = actWork(gop)) {
        w->scp_main_jump[0] = {uint16_t(INTR_SCRIPT_MAIN_JUMP), target, nullptr, nullptr};
        w->scp_main_jump[1] = {uint16_t(INTR_END), nullptr, nullptr, nullptr};
        w->intr_override.reduced = w->scp_main_jump;
        ACTSendMailCorrect(gop, uint32_t(INTR_SCRIPT_MAIN_JUMP));
    }
    for (;;) _ACTWait(0);
}

void scpLeverWait(GObj* gop, const ActIntrList2* list) {
    if (ActWork* w = actWork(gop)) w->intr_default.reduced = list;
    for (;;) _ACTWait(1);
}

void scpLeverSwitched(GObj* gop) {
    if (ActWork* w = actWork(gop)) w->intr_default.reduced = nullptr;
}

void scpKillProcess(GObjProcess* p) {
    if (p && isysGObjProcInUse(p) && p->kind == GOBJPROC_EXEC_THREAD) iosThreadSetPri(&p->th, IOS_PRI_KILL);
}

float scpTimelineStep() {
    return float((60 - 10 * systemStatus.VSYNC_TIMING) / systemStatus.FRAME_STEP) / 60.0f;
}

void scpTimeline(GObj* gop, const ScpTimelineRow* rows, int nbRows, int endTick) {
    const float step = scpTimelineStep();
    float t = 0.0f;
    while (t < float(endTick)) {
        const int tick = int(t);
        for (int i = 0; i < nbRows; i++) {
            if (rows[i].tick != tick) continue;
            if (rows[i].action)
                rows[i].action(gop);
            else if (rows[i].jimaku >= 0)
                scpJimakuJump(rows[i].jimaku, rows[i].dispTime);
        }
        t += step;
        if (int(t) == tick)
            t += 1.0f; // the next tick in the same frame
        else
            _ACTWait(1);
    }
}

void scpJimakuBegin(GObj*) {
    jimakuBegin(&jimaku_msg);
}

void scpJimakuJump(int id, int dispTime) {
    jimakuOn = 1;
    jimaku_msg.ji.request_id = id;
    jimaku_msg.ji.request_disp_time = dispTime;
    jimakuJump(&jimaku_msg);
    scpTraceLine("sub %d", id);
}

// ---- the script trace ------------------------------------------------------------------------

namespace {

int rowOf(GObj* gop) {
    return gop ? int(gop->label) : -1;
}

} // namespace

ScpProcessTrace::ScpProcessTrace(GObj* g, const char* f)
    : gop(g), fn(f), uncaught(std::uncaught_exceptions()) {
    if (traceOn(kTraceScript)) traceLine(kTraceScript, uint32_t(GlobalTimer), "start %d %s", rowOf(gop), fn);
}

ScpProcessTrace::~ScpProcessTrace() {
    // A process ended by a jump or a kill unwinds from its wait: it did not return.
    if (std::uncaught_exceptions() > uncaught) return;
    if (traceOn(kTraceScript)) traceLine(kTraceScript, uint32_t(GlobalTimer), "end %d %s", rowOf(gop), fn);
}

void scpTraceAnim(int id, int start, int frame) {
    if (traceOn(kTraceScript))
        traceLine(kTraceScript, uint32_t(GlobalTimer), "anim %d %d %d", id, start, frame);
}

void scpSetAnimation(int id, int start, int frame) {
    scpTraceAnim(id, start, frame);
    stage_SetAnimation(id, start, frame);
}

void scpTraceLine(const char* fmt, ...) {
    if (!traceOn(kTraceScript)) return;
    char line[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    traceLine(kTraceScript, uint32_t(GlobalTimer), "%s", line);
}

void scpTraceWay(int group, int on) {
    if (traceOn(kTraceScript)) traceLine(kTraceScript, uint32_t(GlobalTimer), "way %d %d", group, on ? 1 : 0);
}

void scpTraceActive(int row, int on) {
    if (traceOn(kTraceScript))
        traceLine(kTraceScript, uint32_t(GlobalTimer), "active %d %d", row, on ? 1 : 0);
}

void scpFlagOn(int num) {
    gflagOn(num);
    if (traceOn(kTraceScript)) traceLine(kTraceScript, uint32_t(GlobalTimer), "flag %d 1", num);
}

void scpFlagOff(int num) {
    gflagOff(num);
    if (traceOn(kTraceScript)) traceLine(kTraceScript, uint32_t(GlobalTimer), "flag %d 0", num);
}

void scpSwitchLayout(int layout) {
    lt_switch_layout(layout);
    if (traceOn(kTraceScript)) traceLine(kTraceScript, uint32_t(GlobalTimer), "screen %d", layout);
}

namespace {

int32_t tracedStage = -1;

void traceStage(uint32_t frame) {
    if (stage_no == tracedStage) return;
    tracedStage = stage_no;
    traceLine(kTraceScript, frame, "stage %d", int(stage_no));
}

} // namespace

void scpTraceInit() {
    for (int n : hostOptions().gameFlags) gflagOn(n);
    tracedStage = -1;
    if (traceOn(kTraceScript)) traceRegister(kTraceScript, traceStage);
}
