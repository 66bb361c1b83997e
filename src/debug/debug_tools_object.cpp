// The object trace's producer and its per-kind line writers.
#include "src/debug/debug_tools_object.hpp"

#include "qr_ids.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/particle.hpp"
#include "src/object/particle_layout.hpp"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

ObjectTraceWriter writers[kObjKindRows];
std::vector<std::pair<const GObj*, int>> played; // this frame's sound links, in play order

void notePlayed(GObj* gop, int id) {
    played.push_back({gop, id});
}

void partLayoutLine(const GObj* gop, std::string& out) {
    char f[24];
    std::snprintf(f, sizeof f, " slot=%d", ParticleLayoutSlot(gop));
    out += f;
}

void slotLines() {
    for (int i = 0; i < kParticleEffectSlots; i++) {
        const EffectTable& s = effectTable[i];
        if (!s.liveFlag || !s.data) continue;
        const PartEffect* pe = s.data;
        tracePrintf(kTraceObject, "P %d pkg=%d bone=%.1f live=%d geo=%d at=%.1f,%.1f,%.1f\n", i,
                    particleEffectPackageId(pe), double(pe->bone), particleEffectLive(i),
                    s.calcGeoFlag ? 1 : 0, double(pe->drainPos[0] + 0.0f), double(pe->drainPos[1] + 0.0f),
                    double(pe->drainPos[2] + 0.0f));
    }
}

} // namespace

void objectTraceRegisterKind(int kind, ObjectTraceWriter writer) {
    if (kind >= 0 && kind < kObjKindRows) writers[kind] = writer;
}

void debug_ObjectTraceFrame(uint32_t frame) {
    tracePrintf(kTraceObject, "F %u\n", unsigned(frame));
    slotLines();
    for (int i = 0; i < isys_max_gobj; i++) {
        const GObj* gop = &isys_gobj[i];
        if (!isysGObjInUse(gop) || gop->kind < 0 || gop->kind >= kObjKindRows || !writers[gop->kind])
            continue;
        std::string line;
        writers[gop->kind](gop, line);
        std::string se;
        for (const auto& [g, id] : played)
            if (g == gop) {
                if (!se.empty()) se += ',';
                se += std::to_string(id);
            }
        tracePrintf(kTraceObject, "O %d %s%s se=%s\n", gop->label, objKindData[size_t(gop->kind)].name,
                    line.c_str(), se.empty() ? "-" : se.c_str());
    }
    played.clear();
}

void debug_ObjectTraceStart() {
    if (!traceOn(kTraceObject)) return;
    objectTraceRegisterKind(OBJKIND_PARTLAYOUT, partLayoutLine);
    motionSeHooks.played = notePlayed;
    traceRegister(kTraceObject, debug_ObjectTraceFrame);
}
