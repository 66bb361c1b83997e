// The motion dump of test runs: per frame, every object whose motion state is bound to a slice,
// the debug lines drawn since the last frame's dump, and the ropes and hanging chains (motion -1,
// their node matrices).
#include "src/debug/debug_tools.hpp"

#include "platform/host.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "qr_ids.hpp"
#include "src/object/hang_chain.hpp"
#include "src/object/rope.hpp"
#include "src/motion/cloth.hpp"
#include "src/render/dobj.hpp"
#include "src/render/line.hpp"
#include "src/render/render_hooks.hpp"

#include <cstdio>

namespace {
std::FILE* motionDumpFile;
bool motionDumpFailed;
void dumpNodes(std::FILE* f, const DObj* d, int n) {
    for (int k = 0; k < n; k++) {
        std::fprintf(f, "N %d", k);
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 3; c++) std::fprintf(f, " %.5f", double(d->matrix[k][r][c]));
        std::fputc('\n', f);
    }
}

// A rope (its pin as the root) or a hanging chain (its root; the pendulum's phase as the frame
// and the hold node as the act node).
bool dumpStrand(std::FILE* f, GObj* gop) {
    if (gop->kind != OBJKIND_ROPE && gop->kind != OBJKIND_CHAIN) return false;
    const DObj* d = gop->d.dobj;
    if (!d || !d->extGeo || !d->matrix) return true;
    float root[4] = {0, 0, 0, 1}, phase = 0.0f;
    int hold = -1;
    if (gop->kind == OBJKIND_ROPE) {
        GetRopeNodePosition(gop, 0, root);
    } else {
        const auto* c = static_cast<const ChainExtGeo*>(d->extGeo);
        for (int k = 0; k < 3; k++) root[k] = c->root[k];
        phase = c->pdl.time;
        hold = c->plumb_f ? c->plumb_node_number : -1;
    }
    std::fprintf(f, "O %d %d -1 %.6f 0 0 0 %d %.5f %.5f %.5f\n", gop->label, gop->kind, double(phase), hold,
                 double(root[0]), double(root[1]), double(root[2]));
    dumpNodes(f, d, d->matrixnum);
    return true;
}

} // namespace

void debug_DumpMotion() {
    const std::string& path = hostOptions().dumpMotion;
    if (path.empty() || motionDumpFailed) return;
    if (!motionDumpFile) {
        motionDumpFile = std::fopen(path.c_str(), "w");
        if (!motionDumpFile) {
            motionDumpFailed = true;
            hostOutputFailed("motion", path.c_str());
            return;
        }
    }
    std::FILE* f = motionDumpFile;
    std::fprintf(f, "F %d\n", int(GlobalTimer));
    for (int i = 0; i < isys_max_gobj; i++) {
        const GObj* gop = &isys_gobj[i];
        if (!isysGObjInUse(gop) || gop->labelType != GOBJLABELTYPE_OBJECT) continue;
        if (dumpStrand(f, &isys_gobj[i])) continue;
        const DObj* d = gop->d.dobj;
        if (!d || !d->skelton || d->nbSkeltons <= 0 || !d->matrix) continue;
        const AObj& a = d->animation;
        const MotionStateInfo& s = a.stateInfo;
        // Objects with a motion state, and the skeleton test object's rest pose.
        if (s.tStart < 0 && gop->kind != OBJKIND_SKELTEST) continue;
        float root[4] = {0, 0, 0, 1};
        if (renderHooks.getRootPositionByDObj) renderHooks.getRootPositionByDObj(root, d);
        std::fprintf(f, "O %d %d %d %.6f %d %d %x %d %.5f %.5f %.5f\n", gop->label, gop->kind, a.shownMotion,
                     double(a.shownFrame), s.rootUpdateMode, a.shownBlend ? 1 : 0, unsigned(s.lastGeoStatus),
                     a.geoInfo.lastNodeID, double(root[0]), double(root[1]), double(root[2]));
        dumpNodes(f, d, d->matrixnum < d->nbSkeltons ? d->matrixnum : d->nbSkeltons);
    }
    // The debug lines of the frame (the recorder runs while the dump is written).
    for (int i = 0; i < lineRecordCount(); i++) {
        const LineRecord& l = lineRecordAt(i);
        std::fprintf(f, "L %.4f %.4f %.4f %.4f %.4f %.4f %d %d %d %d %d %d %d %d %d\n", double(l.a[0]),
                     double(l.a[1]), double(l.a[2]), double(l.b[0]), double(l.b[1]), double(l.b[2]),
                     l.colA[0], l.colA[1], l.colA[2], l.colA[3], l.colB[0], l.colB[1], l.colB[2], l.colB[3],
                     l.z);
    }
    if (lineRecordDropped()) std::fprintf(f, "D %d\n", lineRecordDropped());
    lineRecordStart();
    // Every live cloth: "C cloth strands rows", then "P strand row x y z" per point.
    for (int i = 0; i < GetClothRegistryCount(); i++) {
        const ClothRecord* c = GetClothRegistry(i);
        std::fprintf(f, "C %d %d %d\n", i, c->uGrids, c->vGrids);
        for (int u = 0; u < c->uGrids; u++)
            for (int v = 0; v < c->vGrids; v++) {
                const float* p = c->verts[u][v];
                std::fprintf(f, "P %d %d %.4f %.4f %.4f\n", u, v, double(p[0]), double(p[1]), double(p[2]));
            }
    }
    if (std::fflush(f) != 0) {
        motionDumpFailed = true;
        hostOutputFailed("motion", path.c_str());
    }
}
