#include "platform/timer.hpp"

#include "platform/host.hpp"
#include "platform/kernel.hpp"

#include <chrono>

namespace {

constexpr double kRate[4] = {2500000.0, 156250.0, 9000.0, 260.0};
constexpr uint64_t kTicksPerField = 9000; // base ticks: select 2
constexpr uint64_t kTicksPerSwitch = 64;

struct Timer {
    uint32_t mode = 0;
    uint32_t start = 0; // count at the last set
    uint64_t since = 0; // base ticks at the last set (or mode change)
    bool counting = false;
};
Timer timers[kTimerCount];
uint64_t lastField = ~0ull, switchBase;

// Base ticks (9,000 a sixtieth) since the run started.
uint64_t ticks() {
    if (!hostOptions().headless) {
        using namespace std::chrono;
        static const steady_clock::time_point t0 = steady_clock::now();
        return uint64_t(duration_cast<nanoseconds>(steady_clock::now() - t0).count()) * 540000ull /
               1000000000ull;
    }
    const uint64_t f = krnFieldCount(), s = krnSwitchCount();
    if (f != lastField) lastField = f, switchBase = s;
    uint64_t in = (s - switchBase) * kTicksPerSwitch;
    if (in > kTicksPerField - 1) in = kTicksPerField - 1;
    return f * kTicksPerField + in;
}

bool valid(int t) {
    return t >= 0 && t < kTimerCount;
}

// Brings the count up to now; wraps at 16 bits and flags it.
uint32_t update(Timer& tm) {
    const uint64_t now = ticks();
    if (now < tm.since) tm.since = now; // a new run's clock
    if (!tm.counting) {
        tm.since = now;
        return tm.start;
    }
    const uint64_t n = uint64_t(double(now - tm.since) * kRate[tm.mode & 3] / kRate[2]) + tm.start;
    if (n > 0xffff) tm.mode |= kTimerOverflow;
    return uint32_t(n & 0xffff);
}

} // namespace

uint32_t quvTimerGetCount(int t) {
    return valid(t) ? update(timers[t]) : 0;
}

void quvTimerSetCount(int t, uint32_t count) {
    if (!valid(t)) return;
    timers[t].start = count & 0xffff;
    timers[t].since = ticks();
}

uint32_t quvTimerGetMode(int t) {
    if (!valid(t)) return 0;
    update(timers[t]);
    return timers[t].mode;
}

void quvTimerSetMode(int t, uint32_t mode) {
    if (!valid(t)) return;
    Timer& tm = timers[t];
    tm.start = update(tm);
    tm.since = ticks();
    // Writing the overflow bit clears it.
    tm.mode = mode & ~kTimerOverflow;
    tm.counting = (mode & kTimerCountEnable) != 0;
}

double quvTimerRate(int select) {
    return kRate[select & 3];
}
