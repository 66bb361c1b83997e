/*
 * Gathers trace text in memory during a frame and writes it out in one go at the frame's end.
 * Callers add text through traceLine or tracePrintf, and traceEndFrame lets the producers append
 * theirs before it writes. Each trace index has its own slot of buffered text, producers, file and
 * failure mark. traceOn guards both the adding and the writing, so a trace that is off or has
 * failed buffers nothing more.
 */
#include "src/debug/debug_trace.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Trace {
    std::string pending;
    std::vector<void (*)(uint32_t)> producers;
    std::FILE* file = nullptr;
    bool failed = false;
};

Trace traces[kTraceCount];

bool valid(int t) {
    return t >= 0 && t < kTraceCount;
}

// Formats twice: the first pass only measures, on a copy because a va_list cannot be walked again.
// The buffer grows by one extra byte for vsnprintf's terminator, which is then cut off: for "ab"
// it grows by 3 and ends 2 longer.
void append(Trace& tr, const char* fmt, va_list ap) {
    va_list copy;
    va_copy(copy, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return;
    const size_t at = tr.pending.size();
    tr.pending.resize(at + size_t(n) + 1);
    std::vsnprintf(tr.pending.data() + at, size_t(n) + 1, fmt, ap);
    tr.pending.resize(at + size_t(n));
}

// The mark is set before the report and keeps traceOn false from then on, so the file is not tried
// again until traceReset.
void fail(int t) {
    traces[t].failed = true;
    const std::string what = std::string(hostTraceName(t)) + " trace";
    hostOutputFailed(what.c_str(), hostOptions().trace[t].c_str());
}

} // namespace

bool traceOn(int t) {
    return valid(t) && !hostOptions().trace[t].empty() && !traces[t].failed;
}

void traceLine(int t, uint32_t frame, const char* fmt, ...) {
    if (!traceOn(t)) return;
    Trace& tr = traces[t];
    tr.pending += std::to_string(frame);
    tr.pending += ' ';
    va_list ap;
    va_start(ap, fmt);
    append(tr, fmt, ap);
    va_end(ap);
    tr.pending += '\n';
}

void tracePrintf(int t, const char* fmt, ...) {
    if (!traceOn(t)) return;
    va_list ap;
    va_start(ap, fmt);
    append(traces[t], fmt, ap);
    va_end(ap);
}

// Registration does not depend on traceOn; whether the trace is on is asked at each frame's end.
void traceRegister(int t, void (*producer)(uint32_t)) {
    if (!valid(t) || !producer) return;
    auto& p = traces[t].producers;
    for (auto* q : p)
        if (q == producer) return;
    p.push_back(producer);
}

void traceEndFrame(uint32_t frame) {
    for (int t = 0; t < kTraceCount; t++) {
        if (!traceOn(t)) continue;
        Trace& tr = traces[t];
        // A producer must not register another one for the same trace from here, since push_back
        // may move the vector being walked.
        for (auto* p : tr.producers) p(frame);
        if (!tr.file) {
            tr.file = std::fopen(hostOptions().trace[t].c_str(), "w");
            if (!tr.file) {
                fail(t);
                continue;
            }
        }
        const bool ok = std::fwrite(tr.pending.data(), 1, tr.pending.size(), tr.file) == tr.pending.size();
        tr.pending.clear();
        if (!ok || std::fflush(tr.file) != 0) fail(t);
    }
}

// Buffered text is dropped, not written. The failure mark goes too, so a trace can open again, and
// mode "w" then empties its file.
void traceReset() {
    for (Trace& tr : traces) {
        if (tr.file) std::fclose(tr.file);
        tr = Trace{};
    }
}
