// The object trace's line of each screen-effect object: the blur and feedback modes in use,
// whether the sun was computed, its screen position and the motion-blur strength.
#include "src/debug/debug_tools.hpp"

#include "platform/host.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/object/object.hpp"
#include "qr_ids.hpp"

namespace {

void traceScreenEffects(uint32_t frame) {
    for (GObj* gop = isysGObjGetExist_begin(); gop; gop = isysGObjGetExist_next(gop)) {
        if (gop->kind != OBJKIND_SEFFECT) continue;
        const FullScreenEffectState s = GetFullScreenEffectState();
        traceLine(kTraceObject, frame, "O label=%d kind=%d sw=%d feed=%d flare=%d sun2d=%d,%d blur=%d",
                  int(gop->label), int(gop->kind), int(s.sw), int(s.feedBackEffectSW), int(s.flare),
                  int(s.sun2DPos[0]), int(s.sun2DPos[1]), int(s.blur));
    }
}

} // namespace

void debugRegisterEffectTrace() {
    traceRegister(kTraceObject, traceScreenEffects);
}
