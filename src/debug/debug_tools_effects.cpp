// The object trace's line of each screen-effect object: the blur and feedback modes in use,
// whether the sun was computed, its screen position and the motion-blur strength; the dark
// sphere while it runs; each storm's speck count and the specks its last step wrapped.
#include "src/debug/debug_tools.hpp"

#include "platform/host.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/object/gameover.hpp"
#include "src/object/object.hpp"
#include "src/object/storm.hpp"
#include "src/render/dobj.hpp"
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

void traceGameOver(uint32_t frame) {
    const GameOverEffectState g = GetGameOverEffectState();
    if (g.alive)
        traceLine(kTraceObject, frame, "O - GAMEOVER alive=%d s=%.1f hit=%d", int(g.alive), double(g.s),
                  int(g.hit));
    for (GObj* gop = isysGObjGetExist_begin(); gop; gop = isysGObjGetExist_next(gop)) {
        if (gop->kind != OBJKIND_LIGHTBIT || !gop->d.dobj || !gop->d.dobj->extGeo) continue;
        const auto* e = static_cast<const StormExtGeo*>(gop->d.dobj->extGeo);
        traceLine(kTraceObject, frame, "O label=%d LIGHTBIT n=%d wrapped=%d", int(gop->label),
                  int(e->nbParts), e->storm ? int(e->storm->wrapped) : 0);
    }
}

} // namespace

void debugRegisterEffectTrace() {
    traceRegister(kTraceObject, traceGameOver);
    traceRegister(kTraceObject, traceScreenEffects);
}
