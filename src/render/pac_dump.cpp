// Console dumps of model packets and of vector unit 1's data memory. The game calls none of them;
// addresses print as byte offsets into the main-memory arena (or into the data memory).
#include "src/render/pac.hpp"

#include "platform/mainmem.hpp"
#include "platform/vu1.hpp"
#include "src/debug/debug_print.hpp"
#include "src/render/tex.hpp"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kCntCode = 0x17000000;

uint32_t offsetOf(const void* p) {
    return mainMemContains(p) ? mainMemAddr(p) : uint32_t(reinterpret_cast<uintptr_t>(p));
}

// One quadword's line, "" for a mode that prints nothing.
void qwLine(char* out, size_t bytes, uint32_t at, const uint8_t* b, int mode) {
    out[0] = 0;
    size_t n = 0;
    auto add = [&](const char* fmt, auto... v) {
        // snprintf returns the length the full text needed, so n can pass bytes once a line is
        // cut; the test then keeps bytes - n from wrapping to a huge size.
        if (n < bytes) n += size_t(std::snprintf(out + n, bytes - n, fmt, v...));
    };
    if (mode == 0) {
        add("(addr 0x%08x <fl) : ", at);
        for (int i = 0; i < 4; i++) {
            float f;
            std::memcpy(&f, b + i * 4, 4);
            add("%12f ", double(f));
        }
    } else if (mode == 1 || mode == 2 || mode == 4 || mode == 8 || mode == 16) {
        add("(addr 0x%08x <%2d>) : ", at, mode);
        for (int e = 0; e < 16; e += mode) {
            // Bytes go out last to first, so a little-endian value reads as a number: in mode 4
            // the bytes 78 56 34 12 print as 12345678.
            for (int i = mode - 1; i >= 0; i--) add("%02x", b[e + i]);
            add("%s", " ");
        }
    } else {
        return;
    }
    add("%s", "\n");
}

} // namespace

void pac_DispQW(const void* address, int mode) {
    char line[160];
    qwLine(line, sizeof line, offsetOf(address), static_cast<const uint8_t*>(address), mode);
    if (line[0]) std::fputs(line, stdout);
}

void pac_Dump(const void* address, int bytes) {
    const auto* b = static_cast<const uint8_t*>(address);
    // A tail shorter than 16 bytes is left out: 40 bytes print the quadwords at 0 and 16.
    for (int i = 0; i + 16 <= bytes; i += 16) pac_DispQW(b + i, 4);
}

void pac_DumpPacTo(const PolygonPacket* list, PacDumpSink sink) {
    char line[160];
    for (const PolygonPacket* p = list; p; p = p->next) {
        const uint8_t* b = p->polyPac;
        const uint32_t size = p->sizeofPolyPac;
        if (!b || size < 32) continue;
        uint32_t at = 0;
        sink(":::KRUCODE:UNPACK\n");
        while (at + 32 <= size) {
            qwLine(line, sizeof line, offsetOf(b + at), b + at, 4);
            sink(line);
            uint32_t code, tag;
            std::memcpy(&code, b + at + 12, 4);
            std::memcpy(&tag, b + at + 16, 4);
            // Bits 16 to 23 of the header's fourth word count the quadwords that follow it, the
            // tag quadword included.
            const uint32_t qwords = (code >> 16) & 0xff;
            sink(":::TQXTAG:NLOOP=%d(S:%d)\n", int(tag & 0x7fff), int(qwords));
            const char* tex =
                p->texNo >= 0 && p->texNo < tex_GetTextureNum() ? tex_GetTextureName(p->texNo) : "";
            sink(":::PACKET:%s\n", tex ? tex : "");
            // A count of 5 at offset 0 gives end 96, with the quadwords at 16 to 80 printed. A
            // count of 0 is taken as 1, so the tag quadword is still printed and stepped over.
            const uint32_t end = at + 16 + 16 * (qwords ? qwords : 1);
            for (uint32_t q = at + 16; q < end && q + 16 <= size; q += 16) {
                qwLine(line, sizeof line, offsetOf(b + q), b + q, 4);
                sink(line);
            }
            at = end;
            if (at + 16 > size) break;
            uint32_t w0, next;
            std::memcpy(&w0, b + at, 4);
            std::memcpy(&next, b + at + 12, 4);
            // The quadword after a piece doubles as the header of the next: at stays on it, and
            // the next pass reads its fourth word as the code. A zero there, or no room for a tag
            // quadword, ends the packet: with size 112 and at 96, 128 exceeds 112.
            if (w0 != kCntCode || next == 0 || at + 32 > size) {
                sink(":::KRUCODE:CAL/CNT END\n");
                qwLine(line, sizeof line, offsetOf(b + at), b + at, 4);
                sink(line);
                break;
            }
            sink(":::KRUCODE:CAL/CNT-UNPACK\n");
        }
    }
}

void pac_DumpPac(const PolygonPacket* list) {
    pac_DumpPacTo(list, debug_StdPrintfDummy);
}

void pac_DispZoq1Memory(int qwAddress, int count, int mode) {
    const auto* mem = reinterpret_cast<const uint8_t*>(vu1Mem());
    char line[160];
    // The data memory ends at quadword 1,024.
    for (int q = qwAddress < 0 ? 0 : qwAddress; q < qwAddress + count && q < int(VU1_MEM_QW); q++) {
        qwLine(line, sizeof line, uint32_t(q) * 16, mem + size_t(q) * 16, mode);
        if (line[0]) std::fputs(line, stdout);
    }
}
