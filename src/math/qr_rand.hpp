// The standard library's rand and srand as our own fixed generator, so that every boot draws
// the same sequence on every host: a 64-bit linear congruential step (multiplier
// 6364136223846793005, increment 1), returning bits 33..63 of the new state.
// Unseeded, the state is 1, as after qr_srand(1).
#pragma once

inline constexpr int QR_RAND_MAX = 0x7fffffff;

// Next value in 0 .. QR_RAND_MAX.
int qr_rand();
void qr_srand(unsigned int seed);
