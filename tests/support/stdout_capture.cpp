/*
 * Points the standard output descriptor at a temporary file during a capture, then restores it and
 * reads the file back.
 */
#include "support/stdout_capture.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace {
int savedFd = -1;
std::FILE* sink;
} // namespace

void stdoutCaptureBegin() {
    if (savedFd >= 0) std::abort(); // captures do not nest
    // Text buffered earlier would otherwise be flushed into the capture.
    std::fflush(stdout);
    std::cout.flush();
    sink = std::tmpfile();
    if (!sink) std::abort();
    savedFd = dup(STDOUT_FILENO);
    dup2(fileno(sink), STDOUT_FILENO);
}

std::string stdoutCaptureEnd() {
    // Buffered text must reach the file before the descriptor is switched back.
    std::fflush(stdout);
    std::cout.flush();
    dup2(savedFd, STDOUT_FILENO);
    close(savedFd);
    savedFd = -1;
    std::string out;
    std::rewind(sink);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, sink)) > 0;) out.append(buf, n);
    std::fclose(sink);
    sink = nullptr;
    return out;
}
