/*
 * Interprets a stream of vector-interface codes that vu1ifFeed may receive in pieces of any
 * length. beginCode decodes a code and, when data follows, records what is pending and how much is
 * left; the words after it then go to data memory, micro memory, the rasteriser or the interface
 * registers until that count is zero. A start code swaps the double buffer and calls a registered
 * C++ function, chosen by the program number found in micro memory. The function runs to its end
 * inside the feed call, finds its input through vu1Top and vu1Mem, and can pass packets on with
 * vu1Kick.
 */
#include "platform/vu1.hpp"

#include "platform/rast.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The upper half marks a micro memory word as naming a program; the lower 16 bits carry its
// number, hence the 0xffff limit in vu1BuildImage.
constexpr uint32_t kImageMagic = 0xc0de0000u;

struct Entry {
    uint32_t program, entry;
    Vu1Program fn;
};

// Tells whose data the next word is; None means the next word is a code. None must stay the zero
// value, since a cleared Vu1If starts there.
enum class Pend { None, Unpack, Direct, Mpg, Stmask, Strow, Stcol };

// Everything needed to stop after any word and go on in the next feed call. Buffer addresses are
// in quadwords; dbf says whether tops is base (0) or base + offset (1).
struct Vu1If {
    uint32_t base, offset, tops, top, itop, itops, dbf;
    uint32_t cl = 1, wl = 1, mode, mask, row[4], col[4], mark;
    Pend pend;
    uint32_t left;    // words (unpack, mpg, st*) or quadwords (direct) still expected
    uint32_t qbuf[4]; // direct: partial quadword
    uint32_t qn;
    // unpack
    uint32_t ucmd, uaddr, uindex, unum, ubits, ucomp;
    bool usn, uoverflow, urel;
    uint32_t tfill, topFill; // quadwords written by relative unpacks into the next / running buffer
    uint32_t raw[4], rawN;
    // mpg
    uint32_t maddr, mhalf;
    // program
    uint32_t lastProgram, lastEntry;
    bool haveProgram;
};

Vu1If g_vu1if;
alignas(16) uint32_t g_mem[VU1_MEM_QW * 4];
uint64_t g_micro[VU1_MICRO_INSTR];
std::vector<Entry> g_programs;

// An exact program match wins over a VU1_ANY_PROGRAM entry whatever the order of registration;
// null when neither exists.
Vu1Program findProgram(uint32_t program, uint32_t entry) {
    Vu1Program any = nullptr;
    for (const Entry& e : g_programs) {
        if (e.entry != entry) continue;
        if (e.program == program) return e.fn;
        if (e.program == VU1_ANY_PROGRAM) any = e.fn;
    }
    return any;
}

void startProgram(uint32_t entry, bool resume) {
    Vu1If& v = g_vu1if;
    // The filled buffer goes to the program before the flip picks the next one. With base 0 and
    // offset 512 the first start gets top 0 and leaves tops 512, the second gets top 512 and
    // leaves tops 0. The swap happens even when no program is found below.
    v.top = v.tops;
    v.topFill = v.tfill;
    v.tfill = 0;
    v.itop = v.itops;
    v.dbf ^= 1;
    v.tops = v.base + (v.dbf ? v.offset : 0);
    uint32_t program, at = entry;
    if (resume) {
        if (!v.haveProgram) {
            std::printf("vu1: continue without a started program\n");
            return;
        }
        // A C++ function has no saved program counter, so a continue calls the last started entry
        // again with resume set.
        program = v.lastProgram;
        at = v.lastEntry;
    } else {
        uint64_t w = g_micro[entry % VU1_MICRO_INSTR];
        if ((uint32_t(w) & 0xffff0000u) != kImageMagic) {
            std::printf("vu1: no program at entry %u\n", entry);
            return;
        }
        program = uint32_t(w) & 0xffff;
    }
    Vu1Program fn = findProgram(program, at);
    if (!fn) {
        std::printf("vu1: program %u has no entry %u\n", program, at);
        return;
    }
    // Stored only once a function is found, so a failed start leaves the earlier program in place
    // for a later continue.
    v.lastProgram = program;
    v.lastEntry = at;
    v.haveProgram = true;
    fn(at, resume);
}

// Needs v to be clear above the given bits. For 0xfe and 8 bits: 0xfe ^ 0x80 = 0x7e, and 0x7e -
// 0x80 = -2.
int32_t signExtend(uint32_t v, uint32_t bits) {
    uint32_t m = 1u << (bits - 1);
    return int32_t((v ^ m) - m);
}

void unpackVector(uint32_t raw[4]) {
    Vu1If& v = g_vu1if;
    uint32_t cl = v.cl ? v.cl : 1, wl = v.wl ? v.wl : 1;
    if (wl > cl) wl = cl; // filling writes are not modelled: treated as plain writes
    uint32_t i = v.uindex++;
    // Writes wl quadwords, then skips to the next group of cl: with cl 4 and wl 2, vectors 0 to 3
    // land at offsets 0, 1, 4 and 5.
    uint32_t addr = v.uaddr + (i / wl) * cl + (i % wl);
    if (addr >= VU1_MEM_QW) {
        if (!v.uoverflow)
            std::printf("vu1: unpack past the end of data memory (quadword %u) dropped\n", addr);
        // Limits the message to one per unpack code. Dropped vectors still use up their words, so
        // the stream stays in step.
        v.uoverflow = true;
        return;
    }
    // A high-water mark, not a count of writes: a single vector at tops + 5 gives 6.
    if (v.urel && addr >= v.tops && addr - v.tops + 1 > v.tfill) v.tfill = addr - v.tops + 1;
    uint32_t* q = g_mem + addr * 4;
    uint32_t vl = v.ucmd & 3;
    if (vl == 3) { // 16-bit 5:5:5:1 colour
        uint32_t c = raw[0];
        // Each 5-bit channel moves to the top of a byte, so 31 becomes 248; the single top bit
        // becomes 0 or 128.
        q[0] = (c & 31) << 3, q[1] = ((c >> 5) & 31) << 3, q[2] = ((c >> 10) & 31) << 3,
        q[3] = ((c >> 15) & 1) << 7;
        return;
    }
    uint32_t bits = 32 >> vl;
    uint32_t out[4];
    for (uint32_t k = 0; k < v.ucomp; k++) {
        uint32_t x = raw[k];
        out[k] = (bits == 32 || v.usn) ? x : uint32_t(signExtend(x, bits));
    }
    if (v.ucomp == 1) {
        q[0] = q[1] = q[2] = q[3] = out[0];
    } else {
        // Two- and three-component vectors leave the rest of the quadword as it was.
        for (uint32_t k = 0; k < v.ucomp; k++) q[k] = out[k];
    }
}

// Takes elements from the low bits up. A vector may straddle words, so rawN carries its collected
// elements over to the next call; once unum is zero the remaining bits of the word are padding and
// are skipped.
void unpackWord(uint32_t w) {
    Vu1If& v = g_vu1if;
    uint32_t vl = v.ucmd & 3;
    uint32_t ebits = vl == 3 ? 16 : (32 >> vl);
    uint32_t comps = vl == 3 ? 1 : v.ucomp;
    for (uint32_t sh = 0; sh < 32 && v.unum; sh += ebits) {
        uint32_t e = ebits == 32 ? w : (w >> sh) & ((1u << ebits) - 1);
        v.raw[v.rawN++] = e;
        if (v.rawN == comps) {
            unpackVector(v.raw);
            v.rawN = 0;
            v.unum--;
        }
    }
}

void beginCode(uint32_t code) {
    Vu1If& v = g_vu1if;
    uint32_t cmd = (code >> 24) & 0x7f, num = (code >> 16) & 0xff, imm = code & 0xffff;
    if ((cmd & 0x60) == 0x60) {
        uint32_t vl = cmd & 3, vn = (cmd >> 2) & 3;
        if (vl == 3 && vn != 3) {
            std::printf("vu1: invalid unpack code 0x%08x ignored\n", code);
            return;
        }
        if (cmd & 0x10) std::printf("vu1: masked unpack written unmasked\n");
        v.ucmd = cmd;
        v.unum = num ? num : 256;
        v.ucomp = vn + 1;
        v.usn = (imm >> 14) & 1;
        v.urel = (imm >> 15) & 1;
        // A relative address is fixed here, from the tops in force when the code arrives.
        v.uaddr = (imm & 0x3ff) + (v.urel ? v.tops : 0);
        v.uindex = 0;
        v.uoverflow = false;
        v.rawN = 0;
        uint32_t bits = vl == 3 ? 16 : v.ucomp * (32 >> vl);
        // Rounds up to whole words: three vectors of three 16-bit elements are 144 bits, so 5
        // words.
        v.left = uint32_t((uint64_t(v.unum) * bits + 31) / 32);
        v.pend = Pend::Unpack;
        return;
    }
    switch (cmd) {
        case VU1IF_NOP:
        // Flushes have nothing to wait for, because a started program has returned before the next
        // code is read.
        case VU1IF_FLUSHE:
        case VU1IF_FLUSH:
        case VU1IF_FLUSHA:
        case VU1IF_MSKPATH3: break;
        case VU1IF_STCYCL:
            v.cl = imm & 0xff;
            v.wl = (imm >> 8) & 0xff;
            break;
        case VU1IF_OFFSET:
            v.offset = imm & 0x3ff;
            v.dbf = 0;
            // Restarts the double buffer at base. BASE alone does not move tops, so it has to come
            // before OFFSET to take effect at once.
            v.tops = v.base;
            v.tfill = 0;
            break;
        case VU1IF_BASE: v.base = imm & 0x3ff; break;
        case VU1IF_ITOP: v.itops = imm & 0x3ff; break;
        case VU1IF_STMOD: v.mode = imm & 3; break;
        case VU1IF_MARK: v.mark = imm; break;
        case VU1IF_MSCAL:
        case VU1IF_MSCALF: startProgram(imm, false); break;
        case VU1IF_MSCNT: startProgram(0, true); break;
        case VU1IF_STMASK: v.pend = Pend::Stmask, v.left = 1; break;
        case VU1IF_STROW: v.pend = Pend::Strow, v.left = 4; break;
        case VU1IF_STCOL: v.pend = Pend::Stcol, v.left = 4; break;
        case VU1IF_MPG:
            v.pend = Pend::Mpg;
            v.left = (num ? num : 256) * 2;
            v.maddr = imm;
            v.mhalf = 0;
            break;
        case VU1IF_DIRECT:
        case VU1IF_DIRECTHL:
            v.pend = Pend::Direct;
            v.left = imm ? imm : 65536;
            v.qn = 0;
            break;
        default: std::printf("vu1: unknown code 0x%08x ignored\n", code); break;
    }
}

} // namespace

void vu1RegisterProgram(uint32_t programId, uint32_t entry, Vu1Program fn) {
    for (Entry& e : g_programs)
        if (e.program == programId && e.entry == entry) {
            e.fn = fn;
            return;
        }
    g_programs.push_back({programId, entry, fn});
}

void vu1ClearPrograms() {
    g_programs.clear();
}

// The first two code words ride in the tag's quadword, hence the - 2. For 300 instructions: 2
// blocks, 604 words, 1 + 605 / 4 = 152 quadwords.
size_t vu1ImageQwords(uint32_t instructions) {
    if (instructions == 0) return 1;
    uint32_t blocks = (instructions + 255) / 256;
    size_t words = 2 + size_t(instructions) * 2 + size_t(blocks - 1) * 2; // codes + instructions
    return 1 + (words - 2 + 3) / 4;
}

size_t vu1BuildImage(uint32_t programId, uint32_t instructions, void* out, size_t capacityQw) {
    size_t qw = vu1ImageQwords(instructions);
    if (qw > capacityQw || instructions > VU1_MICRO_INSTR || programId > 0xffff) return 0;
    // The zero fill also pads the last quadword, where zero words read as NOP codes.
    std::vector<uint32_t> w(qw * 4, 0);
    uint64_t tag = uint64_t(qw - 1) | uint64_t(6) << 28; // ret, count = quadwords after the tag
    w[0] = uint32_t(tag);
    w[1] = uint32_t(tag >> 32);
    size_t p = 2;
    for (uint32_t at = 0; at < instructions; at += 256) {
        uint32_t n = instructions - at < 256 ? instructions - at : 256;
        w[p++] = vu1ifCode(VU1IF_NOP, 0, 0);
        // A full block of 256 is stored as 0, which beginCode turns back into 256.
        w[p++] = vu1ifCode(VU1IF_MPG, n & 0xff, at);
        for (uint32_t i = 0; i < n; i++) {
            w[p++] = kImageMagic | programId;
            w[p++] = at + i;
        }
    }
    std::memcpy(out, w.data(), qw * 16);
    return qw;
}

uint32_t* vu1Mem() {
    return g_mem;
}
uint64_t* vu1Micro() {
    return g_micro;
}
uint32_t vu1Top() {
    return g_vu1if.top;
}
uint32_t vu1Tops() {
    return g_vu1if.tops;
}
uint32_t vu1TopFilled() {
    return g_vu1if.topFill;
}
uint32_t vu1Itop() {
    return g_vu1if.itop;
}
uint32_t vu1Base() {
    return g_vu1if.base;
}
uint32_t vu1Offset() {
    return g_vu1if.offset;
}

void vu1Kick(uint32_t qwAddr) {
    uint32_t a = qwAddr;
    for (int packets = 0; packets < int(VU1_MEM_QW); packets++) {
        if (a >= VU1_MEM_QW) {
            std::printf("vu1: kick past the end of data memory (quadword %u) stopped\n", a);
            return;
        }
        const uint32_t* q = g_mem + a * 4;
        uint64_t tag = q[0] | uint64_t(q[1]) << 32;
        uint32_t nloop = tag & 0x7fff, flg = (tag >> 58) & 3, nreg = (tag >> 60) & 15;
        // The four-bit field cannot hold 16, so 0 stands for it.
        if (nreg == 0) nreg = 16;
        bool eop = (tag >> 15) & 1;
        // Quadwords after the tag: 3 loops of 3 registers take 9 when packed, but 5 as a register
        // list, which holds two values a quadword.
        uint32_t data = flg == RAST_FLG_PACKED    ? nloop * nreg
                        : flg == RAST_FLG_REGLIST ? (nloop * nreg + 1) / 2
                                                  : nloop;
        if (a + 1 + data > VU1_MEM_QW) {
            std::printf("vu1: kick packet at quadword %u runs past data memory, stopped\n", a);
            rastResetPath();
            return;
        }
        rastFeed(q, 1 + data);
        a += 1 + data;
        if (eop) return;
    }
}

// Also forgets the last program, so a continue needs a new start first; registered programs stay.
void vu1ifReset() {
    g_vu1if = Vu1If{};
    g_vu1if.cl = g_vu1if.wl = 1;
}

void vu1ifFeed(const uint32_t* words, size_t n) {
    Vu1If& v = g_vu1if;
    size_t i = 0;
    while (i < n) {
        switch (v.pend) {
            case Pend::None: beginCode(words[i++]); break;
            case Pend::Unpack:
                // The fast path needs a vector boundary (rawN 0) and cl equal to wl, which makes
                // the target addresses consecutive.
                if ((v.ucmd & 0xf) == 0xc && v.rawN == 0 && v.cl == v.wl && n - i >= 4) {
                    // Whole V4-32 quadwords to consecutive addresses: copied as they come.
                    uint32_t qw = uint32_t((n - i) / 4);
                    if (qw > v.unum) qw = v.unum;
                    uint32_t addr = v.uaddr + v.uindex;
                    uint32_t fit = addr < VU1_MEM_QW ? VU1_MEM_QW - addr : 0;
                    // Only what fits is copied; quadwords past the end fall through to unpackWord,
                    // which reports and drops them.
                    if (qw > fit) qw = fit;
                    if (qw) {
                        std::memcpy(g_mem + addr * 4, words + i, size_t(qw) * 16);
                        if (v.urel && addr + qw - v.tops > v.tfill) v.tfill = addr + qw - v.tops;
                        v.uindex += qw, v.unum -= qw, v.left -= qw * 4, i += size_t(qw) * 4;
                        if (v.left == 0) v.pend = Pend::None;
                        break;
                    }
                }
                unpackWord(words[i++]);
                if (--v.left == 0) v.pend = Pend::None;
                break;
            case Pend::Direct:
                // The rasteriser gets whole quadwords only. Of 6 words, 4 go straight from the
                // caller's buffer and 2 wait in qbuf for the next call.
                if (v.qn == 0 && n - i >= 4) {
                    size_t qw = (n - i) / 4;
                    if (qw > v.left) qw = v.left;
                    rastFeed(words + i, qw);
                    i += qw * 4;
                    v.left -= uint32_t(qw);
                } else {
                    v.qbuf[v.qn++] = words[i++];
                    if (v.qn == 4) {
                        rastFeed(v.qbuf, 1);
                        v.qn = 0;
                        v.left--;
                    }
                }
                if (v.left == 0) v.pend = Pend::None;
                break;
            case Pend::Mpg: { // every word of the program that has come, in one go
                const size_t e = i + std::min<size_t>(n - i, v.left);
                v.left -= uint32_t(e - i);
                for (; i < e; i++) {
                    uint64_t& ins = g_micro[v.maddr % VU1_MICRO_INSTR];
                    if (v.mhalf == 0)
                        ins = (ins & ~0xffffffffull) | words[i];
                    else
                        ins = (ins & 0xffffffffull) | uint64_t(words[i]) << 32;
                    // The low word comes first, and each half keeps the other, so an instruction
                    // may be split between calls.
                    if (++v.mhalf == 2) v.mhalf = 0, v.maddr++;
                }
                if (v.left == 0) v.pend = Pend::None;
                break;
            }
            case Pend::Stmask: v.mask = words[i++], v.pend = Pend::None; break;
            case Pend::Strow:
            case Pend::Stcol: {
                uint32_t* dst = v.pend == Pend::Strow ? v.row : v.col;
                // left runs from 4 down to 1, so the index runs from 0 up to 3.
                dst[4 - v.left] = words[i++];
                if (--v.left == 0) v.pend = Pend::None;
                break;
            }
        }
    }
}
