// The motion dump of test runs: per frame, every object whose motion state is bound to a slice.
#include "src/debug/debug_tools.hpp"

#include "platform/host.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/motion/cloth.hpp"
#include "src/render/dobj.hpp"
#include "src/render/render_hooks.hpp"

#include <cstdio>

namespace {
std::FILE* motionDumpFile;
bool motionDumpFailed;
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
        const DObj* d = gop->d.dobj;
        if (!d || !d->skelton || d->nbSkeltons <= 0 || !d->matrix) continue;
        const AObj& a = d->animation;
        const MotionStateInfo& s = a.stateInfo;
        if (s.tStart < 0) continue;
        float root[4] = {0, 0, 0, 1};
        if (renderHooks.getRootPositionByDObj) renderHooks.getRootPositionByDObj(root, d);
        std::fprintf(f, "O %d %d %d %.6f %d %d %x %d %.5f %.5f %.5f\n", gop->label, gop->kind, a.shownMotion,
                     double(a.shownFrame), s.rootUpdateMode, a.shownBlend ? 1 : 0, unsigned(s.lastGeoStatus),
                     a.geoInfo.lastNodeID, double(root[0]), double(root[1]), double(root[2]));
        const int n = d->matrixnum < d->nbSkeltons ? d->matrixnum : d->nbSkeltons;
        for (int k = 0; k < n; k++) {
            std::fprintf(f, "N %d", k);
            for (int r = 0; r < 4; r++)
                for (int c = 0; c < 3; c++) std::fprintf(f, " %.5f", double(d->matrix[k][r][c]));
            std::fputc('\n', f);
        }
    }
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
