// Fatal report: prints "ASSERT FROM FILE:\"%s\" LINE:%d" and stops the program.
#pragma once
[[noreturn]] void debug_assert(const char* file, int line);
[[noreturn]] void debug_assertMessage(const char* file, int line, const char* msg);
[[noreturn]] void debug_Assert(const char* fmt, ...);
