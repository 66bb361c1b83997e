// A wake-up/sleep round trip between two threads (two context switches).
#include "platform/kernel.hpp"

#include <benchmark/benchmark.h>

namespace {

int partner;
benchmark::State* state;

void partnerBody(void*) {
    for (;;) SleepThread();
}

void driver(void*) {
    ThreadParam p{};
    p.entry = partnerBody;
    p.initPriority = 10; // above the driver: each wake-up switches to it at once
    partner = CreateThread(&p);
    StartThread(partner, nullptr);
    for (auto _ : *state) WakeupThread(partner);
    krnStop(0);
}

void BM_WakeupSleepRoundTrip(benchmark::State& s) {
    krnReset();
    state = &s;
    krnRun(driver, nullptr, 20);
    s.counters["switches_per_iter"] = 2;
}

} // namespace

BENCHMARK(BM_WakeupSleepRoundTrip);
