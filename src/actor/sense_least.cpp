// Least forms of the services the environment scan and the item watch ask of the world objects,
// the enemies and the stage scripts: no enemy clings, and no stage has a
// placement row. The later edition's ditch probes are the default list and a vertical floor clip.
#include "src/actor/sense_local.hpp"

#include "src/actor/fieldcollision.hpp"
#include "src/actor/fieldcollision_local.hpp"
#include "src/motion/motion.hpp"

const float* ACTEnvCageProbeSet(GObj*) {
    static const float kDefault[3] = {150.0f, 215.0f, 315.0f};
    return kDefault;
}

int ACTEnvProbeFloorAhead(GObj* gop, const float* dir, float dist, float* out) {
    alignas(16) float r[4];
    GetRootPosition(gop, r);
    ClipInfo ci{};
    for (int i = 0; i < 3; i++) ci.src[i] = ci.dst[i] = r[i] + dir[i] * dist;
    ci.src[1] -= 100.0f;
    ci.dst[1] += 100.0f;
    ci.src[3] = ci.dst[3] = 1.0f;
    ci.exceptCol = InitialColInfo;
    _ClipFloor(&ci, CLIPMODE_F);
    if (!ci.fcl) return 0;
    for (int i = 0; i < 4; i++) out[i] = ci.clip[i];
    return 1;
}
