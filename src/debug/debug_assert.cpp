#include "src/debug/debug_assert.hpp"

#include "platform/host.hpp"
#include "platform/kernel.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_fault.hpp"
#include "src/debug/debug_report.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

int systemFault;

namespace {

DebugStopMode stopMode = DEBUG_STOP_EXIT;

[[noreturn]] void stop() {
    std::fflush(stdout);
    if (stopMode == DEBUG_STOP_EXIT) {
        hostRunAtEnd();
        std::fflush(stdout);
        std::_Exit(3);
    }
    // The console keeps the report on screen; the reporting thread waits for ever.
    for (;;) SleepThread();
}

[[noreturn]] void report(const char* file, int line, const char* msg) {
    systemFault = 1;
    if constexpr (kFinal) {
        std::fprintf(stderr, "fatal stop at %s:%d%s%s\n", file ? file : "?", line, msg ? ": " : "",
                     msg ? msg : "");
    } else {
        // Headless runs hand the report's frames to the frame output before they end.
        bool again = false;
        const bool drawn = debugAssertScreen(file, line, msg, again);
        if (again && drawn && stopMode == DEBUG_STOP_HALT)
            for (;;) debugAssertRedraw();
        if (stopMode == DEBUG_STOP_EXIT && !again) {
            // Runs that end here leave the report on stderr too.
            std::fprintf(stderr, "ASSERT FROM FILE:\"%s\" LINE:%d\n%s%s", file ? file : "", line,
                         msg ? msg : "", msg ? "\n" : "");
        }
    }
    stop();
}

} // namespace

void debug_SetStopMode(DebugStopMode mode) {
    stopMode = mode;
}

void debug_assert(const char* file, int line) {
    report(file, line, nullptr);
}

void debug_assertMessage(const char* file, int line, const char* msg) {
    report(file, line, msg);
}

void debug_AssertAt(const char* file, int line, const char* fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    report(file, line, buf);
}
