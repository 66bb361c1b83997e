/*
 * Sways foliage by rebuilding its matrices on each run of a geometry function. An init function
 * allocates a record of random phases; MarvLeafGeo turns the whole root from one phase,
 * MarvLeafGeo2 turns the parts before the last from phases shared in threes, and MarvLeafDL2 draws
 * the result. The phases carry over between calls in the record, so the geometry functions do
 * nothing until one hangs on the object's extGeo.
 */
#include "src/object/tree.hpp"

#include "qr_ids.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/render/dobj.hpp"
#include "src/render/w4n.hpp"

#include <cstdio>
#include <cstring>

namespace {

// With 65536 angle units to a turn, parts swing up to about 4.2 degrees (768) and the root about
// 1.4 (256); a step of 128 repeats after 512 calls.
constexpr int kLeafSway = 768, kRootSway = 256, kRootPhaseStep = 128;

MarvLeafExtGeo* ext(GObj* gObj) {
    return const_cast<MarvLeafExtGeo*>(marvLeafExtGeo(gObj));
}

MarvLeafExtGeo* newRecord(int n) {
    // One phase is the minimum: MarvLeafGeo reads phase[0] and MarvLeafGeo2 falls back to entry
    // nbPhases - 1.
    if (n < 1) n = 1;
    const int size = int(sizeof(MarvLeafExtGeo) + sizeof(int16_t) * size_t(n - 1));
    auto* r = static_cast<MarvLeafExtGeo*>(iosMalloc(ios_partition_marvolt, size));
    if (!r) {
        std::printf("InitMarvLeafGeo: no memory for the record\n");
        return nullptr;
    }
    r->nbPhases = n;
    for (int i = 0; i < n; i++) r->phase[i] = int16_t(int(_GetRandom() * 65536.0f) - 32768);
    return r;
}

// out = base x rotation b about y x rotation a about x.
void swayed(quvZoq0FMATRIX out, const quvZoq0FMATRIX base, int b, int a) {
    MatrixDrive_PushMatrix();
    std::memcpy(MatrixDrive_GetMatrix(), base, sizeof(quvZoq0FMATRIX));
    MatrixDrive_RotMatrixY(b);
    MatrixDrive_RotMatrixX(a);
    std::memcpy(out, MatrixDrive_GetMatrix(), sizeof(quvZoq0FMATRIX));
    MatrixDrive_PopMatrix();
}

} // namespace

const MarvLeafExtGeo* marvLeafExtGeo(const GObj* gObj) {
    if (!gObj || gObj->kind != OBJKIND_TREE || !gObj->d.dobj) return nullptr;
    return static_cast<const MarvLeafExtGeo*>(gObj->d.dobj->extGeo);
}

void* InitMarvLeafGeo(GObj*, SObjSimpleSetting*) {
    return newRecord(1);
}

void MarvLeafGeo(GObj* gObj) {
    MarvLeafExtGeo* r = ext(gObj);
    DObj* d = gObj ? gObj->d.dobj : nullptr;
    // ext() has already tested gObj and its dobj, so d is not null once r is not.
    if (!r || !d->matrix || d->matrixnum < 1) return;
    const int16_t p = r->phase[0];
    swayed(d->matrix[0], d->initialMatrix, int(GetTableSin(p) * float(kRootSway)),
           int(GetTableSin(int16_t(p * 2)) * float(kRootSway)));
    r->phase[0] = int16_t(p + kRootPhaseStep);
}

void* InitMarvLeafGeo2(GObj* gObj, SObjSimpleSetting*) {
    const DObj* d = gObj->d.dobj;
    return newRecord(d->matrixnum); // the model's parts
}

void MarvLeafGeo2(GObj* gObj) {
    MarvLeafExtGeo* r = ext(gObj);
    DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (!r || !d->matrix || d->matrixnum < 1) return;
    const int last = d->matrixnum - 1;
    for (int i = 0; i < last; i++) {
        // Parts 0 to 2 share phase 0, parts 3 to 5 phase 1. Each part advances its phase, so a
        // full group's moves by 3 per call and a lone leftover part's by 1.
        int16_t& ph = r->phase[i / 3 < r->nbPhases ? i / 3 : r->nbPhases - 1];
        const int a = int(GetTableCos(int16_t((ph * 9 + i) * 10)) * float(kLeafSway));
        const int b = int(GetTableSin(int16_t((ph * 6 + i) * 16)) * float(kLeafSway));
        if (d->rts) d->rts[i].rotate[0] = float(a), d->rts[i].rotate[1] = float(b);
        // The part's base matrix is the identity: the model's parts carry their place.
        alignas(16) float part[4][4];
        swayed(part, InitialMatrix, b, a);
        _MulMatrix(d->matrix[i], d->initialMatrix, part);
        ph = int16_t(ph + 1);
    }
    std::memcpy(d->matrix[last], d->initialMatrix, sizeof(quvZoq0FMATRIX));
}

void MarvLeafDL2(GObj* gObj) {
    DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (!d || !d->matrix) return;
    w4n_SetDefaultEnviroment();
    w4n_DispZOQ1DObjMulti(d);
}
