// Hot transforms: a matrix applied to a batch of vectors, matrix products, the current matrix.
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/zoq0.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Containers hold the aligned array types through a wrapper (templates drop typedef attributes).
struct alignas(16) Vec {
    quvZoq0FVECTOR v;
};
// The integer counterpart of Vec, for the output of _RotTransCurrentMatrix.
struct alignas(16) IVec {
    quvZoq0IVECTOR v;
};

// A rotation about z with a translation of (1, 2, 3) in the last row. Since 0.8 and 0.6 squared
// add up to 1, it does not scale.
const quvZoq0FMATRIX kM = {{0.8f, 0.6f, 0, 0}, {-0.6f, 0.8f, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};

void BM_ApplyMatrixBatch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Vec> in(n), out(n);
    for (int i = 0; i < n; i++) {
        in[i].v[0] = static_cast<float>(i);
        in[i].v[1] = 1.0f;
        in[i].v[2] = -static_cast<float>(i);
        // With w at 1 the translation row takes part in the result.
        in[i].v[3] = 1.0f;
    }
    for (auto _ : state) {
        for (int i = 0; i < n; i++) quvZoq0ApplyMatrix(out[i].v, kM, in[i].v);
        benchmark::DoNotOptimize(out.data());
    }
    // Makes the report show vectors per second, so that runs with different batch sizes can be
    // compared.
    state.SetItemsProcessed(state.iterations() * n);
}
// At 16 bytes a vector, the input and output arrays take 1 KB each for 64 and 16 KB each for 1024.
BENCHMARK(BM_ApplyMatrixBatch)->Arg(64)->Arg(1024);

void BM_RotTransCurrentMatrixBatch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Vec> in(n);
    std::vector<IVec> out(n);
    for (int i = 0; i < n; i++) {
        in[i].v[0] = static_cast<float>(i % 17);
        in[i].v[1] = static_cast<float>(i % 5);
        in[i].v[2] = 10.0f;
        in[i].v[3] = 1.0f;
    }
    // The third row copies z into w as well, and the last row is zero. Every input has z = 10, so
    // w comes out as 10 and a divide by it never meets zero.
    const quvZoq0FMATRIX persp = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}};
    // The current matrix is global state that each call below reads, so it is set once, ahead of
    // the timing.
    _SetCurrentMatrix(persp);
    float area = 0.0f;
    for (auto _ : state) {
        // Summing the return values keeps each of them in use, so the compiler cannot drop that
        // part of the work.
        for (int i = 0; i < n; i++) area += _RotTransCurrentMatrix(out[i].v, in[i].v);
        benchmark::DoNotOptimize(area);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RotTransCurrentMatrixBatch)->Arg(1024);

void BM_MulMatrix(benchmark::State& state) {
    quvZoq0FMATRIX a, out;
    quvZoq0CopyMatrix(a, kM);
    for (auto _ : state) {
        quvZoq0MulMatrix(out, a, kM);
        benchmark::DoNotOptimize(out);
        // Forces the matrix to be written to memory on each pass, so the unchanged product is not
        // moved out of the loop.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MulMatrix);

void BM_NodeChain(benchmark::State& state) {
    // Per-node work of a skeleton: push, rotate three axes, translate, read, pop.
    InitMatrixDrive();
    quvZoq0FMATRIX out;
    for (auto _ : state) {
        // Push and pop must stay paired, or the matrix stack would change depth with each
        // iteration. The copy is taken before the pop, which brings back the matrix from before
        // the rotations.
        MatrixDrive_PushMatrix();
        MatrixDrive_RotMatrixZ(1200);
        MatrixDrive_RotMatrixY(-3400);
        MatrixDrive_RotMatrixX(560);
        MatrixDrive_TransMatrix(0, 10, 0);
        quvZoq0CopyMatrix(out, MatrixDrive_GetMatrix());
        MatrixDrive_PopMatrix();
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_NodeChain);

void BM_QuaternionToMatrix(benchmark::State& state) {
    InitMatrixDrive();
    Quaternion q;
    // The quaternion is built once, outside the loop, so only its conversion to a matrix is timed.
    SetQuaternionByAxisRotate(q, 7000, 1, 2, 3);
    quvZoq0FMATRIX m;
    for (auto _ : state) {
        GetMatrixFromQuaternion(m, q);
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QuaternionToMatrix);

} // namespace
