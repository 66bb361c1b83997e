// The exception report's trace files (TRTABLE.BIN, TRFILE.TXT, SRCFILE.TXT, host files): the
// table loaded into a small buffer, then the report written with its lookups, stack walk and
// source lines. Input: two 16-bit lengths (the table's, the trace file's), the table, the trace
// file, the source file; the registers and the stack block come from the table's bytes.
#include "platform/host.hpp"
#include "src/debug/debug_fault.hpp"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string& hostDir() {
    static const std::string dir = [] {
        std::string d =
            std::filesystem::temp_directory_path().string() + "/fuzz_trace_files_" + std::to_string(getpid());
        std::filesystem::create_directories(d);
        hostOptions().hostDir = d;
        return d;
    }();
    return dir;
}

void put(const std::string& name, const uint8_t* p, size_t n) {
    std::ofstream f(hostDir() + "/" + name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(p), std::streamsize(n));
}

uint32_t word(const uint8_t* p, size_t n, size_t at) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; k++) v |= uint32_t(at + k < n ? p[at + k] : 0) << (8 * k);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    size_t lt = size_t(data[0]) | size_t(data[1]) << 8, lf = size_t(data[2]) | size_t(data[3]) << 8;
    const uint8_t* rest = data + 4;
    size_t left = size - 4;
    if (lt > left) lt = left;
    if (lf > left - lt) lf = left - lt;
    put("TRTABLE.BIN", rest, lt);
    put("TRFILE.TXT", rest + lt, lf);
    put("SRCFILE.TXT", rest + lt + lf, left - lt - lf);
    static uint8_t table[128];
    static uint8_t stack[64];
    std::memset(stack, 0, sizeof stack);
    std::memcpy(stack, rest, lt < sizeof stack ? lt : sizeof stack);
    const uint32_t epc = word(rest, lt, 0), ra = word(rest, lt, 8), base = word(rest, lt, 16) & ~3u;
    debugExceptionStack = {stack, base, uint32_t(sizeof stack)};
    for (GPRInfo& g : gprInfo) g.value = 0;
    gprInfo[29].value = base;
    gprInfo[31].value = ra;
    debugExceptionInit(table, int(sizeof table));
    initLineTraceTable();
    clearScreen();
    display(int(epc & 15), (epc & 15) << 2, epc, 0, 0);
    return 0;
}
