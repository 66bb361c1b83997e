// Fatal reports, for program errors only: a bad file or other outside input gets a console line
// and a safe state instead. Each prints "ASSERT FROM FILE:\"%s\" LINE:%d" with the module name
// (QR_MODULE, "render/tex") and stops the program (see debug_report.hpp for how).
#pragma once

#include "src/debug/debug_module.hpp"

// A failed check with no more to say.
[[noreturn]] void debug_assert(const char* file, int line);
// A failed check and the line that explains it.
[[noreturn]] void debug_assertMessage(const char* file, int line, const char* msg);
// A failed check and a formatted explanation; debug_Assert(fmt, ...) names the caller's source.
[[noreturn]] void debug_AssertAt(const char* file, int line, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
#define debug_Assert(...) debug_AssertAt(QR_MODULE, __LINE__, __VA_ARGS__)
