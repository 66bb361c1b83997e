#include "src/debug/debug_module.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_memory_local.hpp"

#include "platform/kernel.hpp"
#include "platform/mainmem.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/debug/debug_assert.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef QR_ARENA_GUARD
#include <sanitizer/asan_interface.h>
#endif

IOSMallocPtn* ios_partition_root;
IOSMallocPtn* ios_partition_common;
IOSMallocPtn* ios_partition_smotion;
IOSMallocPtn* ios_partition_s2motion;
IOSMallocPtn* ios_partition_event;
IOSMallocPtn* ios_partition_vantel;
IOSMallocPtn* ios_partition_wimbel;
IOSMallocPtn* ios_partition_sound;
IOSMallocPtn* ios_partition_sound_semi;
IOSMallocPtn* ios_partition_shock;
IOSMallocPtn* ios_partition_zabro;
IOSMallocPtn* ios_partition_dmotion;
IOSMallocPtn* ios_partition_marvolt;
IOSMallocPtn* ios_partition_tolv;
IOSMallocPtn* ios_partition_isys;
IOSMallocPtn* ios_partition_inflate;
IOSMallocPtn* ios_partition_mpeg;
MBlockNode* free_mblock_list;

namespace {

const char kPtnMagic[16] = "<PARTITION>____";
const char kAllocMagic[16] = "<ALLOC>________";
const char kFreeMagic[16] = "<FREE AREA>____";
const char kFreed[16] = " free memory   ";
const char kFreed0[16] = " free memory0  ";
const char kFreed1[16] = " free memory1  ";
const char kFreed2[16] = " free memory2  ";
const char kDeleted[16] = " del partition ";

void setMagic(char* m, const char (&text)[16]) {
    std::memcpy(m, text, 16);
}
bool isMagic(const char* m, const char (&text)[16]) {
    return std::memcmp(m, text, 16) == 0;
}

// Headers are never at address 0, so these do not test for it.
IOSMallocPtn* P(uint32_t a) {
    return reinterpret_cast<IOSMallocPtn*>(mainMemBase() + a);
}
IOSMallocMemory* B(uint32_t a) {
    return reinterpret_cast<IOSMallocMemory*>(mainMemBase() + a);
}
uint32_t A(const void* p) {
    return mainMemAddr(p);
}
char* data(IOSMallocMemory* b) {
    return reinterpret_cast<char*>(b) + sizeof(IOSMallocMemory);
}

// Shared by every partition: the allocator is not re-entrant.
bool mallocBusy;
const char* busyFile;
int busyLine;

[[noreturn]] void fatal(const char* file, int line, const char* msg) {
    debug_assertMessage(file, line, msg);
}

// Quadwords a block of `size` data bytes takes with its header (and guard zone).
int32_t blockQw(uint32_t size) {
    return int32_t((((size + 15) & ~15u) + 64 + kIosMallocGuardBytes) / 16);
}

#ifdef QR_ARENA_GUARD
// Everything of the block's data area behind its first `size` bytes is out of bounds.
void guardBlock(char* data, uint32_t areaBytes, uint32_t size) {
    ASAN_POISON_MEMORY_REGION(data, areaBytes);
    ASAN_UNPOISON_MEMORY_REGION(data, size);
}
void unguard(const void* p, uint32_t bytes) {
    ASAN_UNPOISON_MEMORY_REGION(p, bytes);
}
#else
void guardBlock(char*, uint32_t, uint32_t) {}
void unguard(const void*, uint32_t) {}
#endif

bool validPtn(const IOSMallocPtn* p) {
    return p && mainMemContains(p, sizeof(IOSMallocPtn)) && isMagic(p->magic, kPtnMagic);
}

// A block header address is plausible when the whole header lies in main memory.
bool headerInMemory(uint32_t a) {
    return a >= 16 && a <= kMainMemSize - sizeof(IOSMallocMemory);
}

IOSMallocPtn* makePartition(uint32_t s, uint32_t e) {
    if (e < s || e - s < 160) return nullptr;
    unguard(P(s), e - s); // the blocks that were here are gone
    IOSMallocPtn* p = P(s);
    std::memset(p, 0, sizeof *p);
    setMagic(p->magic, kPtnMagic);
    p->start = s + 80;
    p->end = e;
    p->cur_end = e;
    p->total_qwsize = p->cur_qwsize = int32_t((e - s - 80) / 16);
    IOSMallocMemory* f = B(p->start);
    std::memset(f, 0, sizeof *f);
    setMagic(f->magic, kFreeMagic);
    f->parent_ptn = s;
    f->qwsize = p->total_qwsize - 4;
    p->next_free = p->start;
    return p;
}

void writeCalledBy(IOSMallocMemory* b, const char* file, int line) {
    const char* f = file ? file : "";
    // Keep the last path component: the file name is what the 15 characters can hold.
    if (const char* slash = std::strrchr(f, '/')) f = slash + 1;
    size_t n = std::strlen(f);
    for (int i = 0; i < 15; i++) b->called_by[i] = size_t(i) < n ? f[i] : ' ';
    unsigned v = unsigned(line < 0 ? -line : line) % 10000;
    for (int i = 14; i >= 11; i--) {
        b->called_by[i] = char('0' + v % 10);
        v /= 10;
    }
    b->called_by[15] = 0;
}

[[noreturn]] void brokenList(IOSMallocMemory* prev, IOSMallocMemory* cur, const char* file, int line) {
    std::printf("mem:illegal free area pointer\n");
    char cb[17] = {}, mg[17] = {};
    if (prev) {
        std::memcpy(cb, prev->called_by, 16);
        std::memcpy(mg, prev->magic, 16);
        std::printf("mem: prev block, %08x called at %s\n", A(prev), cb);
        std::printf("mem:prev magic %s\n", mg);
    }
    std::memcpy(cb, cur->called_by, 16);
    std::memcpy(mg, cur->magic, 16);
    std::printf("mem:cur block, %08x called at %s\n", A(cur), cb);
    std::printf("mem:cur magic %s\n", mg);
    if (cur->next && headerInMemory(cur->next)) {
        IOSMallocMemory* nx = B(cur->next);
        std::memcpy(cb, nx->called_by, 16);
        std::memcpy(mg, nx->magic, 16);
        std::printf("mem: next block, %08x called at %s\n", A(nx), cb);
        std::printf("mem:next magic %s\n", mg);
    }
    std::printf("mem:called by %s of line %d\n", file ? file : "", line);
    fatal("ios/memory", __LINE__, "mem:illegal free area pointer");
}

void unlinkFree(IOSMallocPtn* p, IOSMallocMemory* b) {
    if (b->prev_free)
        B(b->prev_free)->next_free = b->next_free;
    else
        p->next_free = b->next_free;
    if (b->next_free) B(b->next_free)->prev_free = b->prev_free;
    b->prev_free = b->next_free = 0;
}

void pushFreeHead(IOSMallocPtn* p, IOSMallocMemory* b) {
    b->prev_free = 0;
    b->next_free = p->next_free;
    if (p->next_free) B(p->next_free)->prev_free = A(b);
    p->next_free = A(b);
}

// Puts `nb` into `old`'s place in the free list.
void replaceFree(IOSMallocPtn* p, IOSMallocMemory* old, IOSMallocMemory* nb) {
    nb->prev_free = old->prev_free;
    nb->next_free = old->next_free;
    if (old->prev_free)
        B(old->prev_free)->next_free = A(nb);
    else
        p->next_free = A(nb);
    if (old->next_free) B(old->next_free)->prev_free = A(nb);
}

// Finds the block header for a pointer returned by the allocator, honouring the "align" text.
IOSMallocMemory* headerOf(void* ptr) {
    char* c = static_cast<char*>(ptr);
    if (mainMemContains(c - 16, 16) && std::memcmp(c - 16, "align", 5) == 0) {
        int d = 0;
        for (int i = 5; i < 10; i++) d = d * 10 + (c[-16 + i] - '0');
        std::memset(c - 16, 0, 16);
        c -= d;
    }
    return reinterpret_cast<IOSMallocMemory*>(c - sizeof(IOSMallocMemory));
}

char* magicText(uint32_t a, char* buf) {
    std::memset(buf, 0, 17);
    if (a && headerInMemory(a)) std::memcpy(buf, B(a)->magic, 16);
    return buf;
}

} // namespace

// ---------------- partitions ----------------

IOSMallocPtn* iosMallocInitPartition(void* start_addr, void* end_addr) {
    uint32_t s = (A(start_addr) + 15) & ~15u;
    uint32_t e = (A(end_addr) + 1) & ~15u;
    return makePartition(s, e);
}

IOSMallocPtn* iosMallocSetPartition(IOSMallocPtn* parent, int size, int align) {
    (void)align;
    if (!validPtn(parent) || size < 0) return nullptr;
    int32_t need = int32_t(((uint32_t(size) + 15) & ~15u) + 144) / 16;
    if (parent->cur_qwsize - 5 < need) return nullptr;
    uint32_t ce = parent->cur_end;
    IOSMallocPtn* c = makePartition(ce - uint32_t(need) * 16, ce);
    if (!c) return nullptr;
    c->parent = A(parent);
    c->next = parent->child;
    parent->n_child++;
    parent->cur_qwsize -= need;
    parent->cur_end = A(c);
    parent->child = A(c);
    if (parent->start && headerInMemory(parent->start)) B(parent->start)->qwsize -= need;
    return c;
}

void iosMallocSetPartitionName(IOSMallocPtn* ptn, const char* name) {
    if (!ptn) return;
    std::memset(ptn->name, 0, 16);
    if (name) std::strncpy(ptn->name, name, 15);
}

IOSMallocPtn* iosMallocResetPartition(IOSMallocPtn* ptn) {
    if (!validPtn(ptn)) return nullptr;
    for (uint32_t a = ptn->start; a && a < ptn->end && headerInMemory(a);) {
        IOSMallocMemory* b = B(a);
        uint32_t nx = b->next;
        setMagic(b->magic, kFreed);
        if (nx <= a) break;
        a = nx;
    }
    char name[16];
    std::memcpy(name, ptn->name, 16);
    uint32_t parent = ptn->parent, next = ptn->next, child = ptn->child;
    IOSMallocPtn* p = makePartition(A(ptn), ptn->end);
    std::memcpy(p->name, name, 16);
    p->parent = parent;
    p->next = next;
    p->child = child;
    p->n_child = 0;
    return p;
}

void iosMallocClearPartition(IOSMallocPtn* mptn) {
    if (!validPtn(mptn) || !mptn->child) return;
    IOSMallocPtn* c = P(mptn->child);
    // Mark the deleted child and everything inside it.
    struct Walk {
        static void del(IOSMallocPtn* p) {
            for (uint32_t k = p->child; k;) {
                IOSMallocPtn* q = P(k);
                k = q->next;
                del(q);
            }
            setMagic(p->magic, kDeleted);
        }
    };
    uint32_t cend = c->end, cnext = c->next;
    int32_t qw = int32_t((c->end - A(c)) / 16);
    unguard(c, c->end - A(c));
    Walk::del(c);
    mptn->child = cnext;
    mptn->cur_end = cend;
    mptn->n_child--;
    mptn->cur_qwsize += qw;
    if (headerInMemory(mptn->start)) B(mptn->start)->qwsize += qw;
}

void iosMallocInitSystemPartitions() {
    uint8_t* mem = mainMemBase();
    ios_partition_root = iosMallocInitPartition(mem + kRootStart, mem + kRootEnd - 1);
    struct Row {
        IOSMallocPtn** handle;
        int size;
        const char* name;
    };
    const Row rows[] = {
        {&ios_partition_common, PTN_SIZE_COMMON, "common"},
        {&ios_partition_smotion, PTN_SIZE_SMOTION, "stat mot"},
        {&ios_partition_s2motion, PTN_SIZE_S2MOTION, "demo mot"},
        {&ios_partition_event, PTN_SIZE_EVENT, "event"},
        {&ios_partition_vantel, PTN_SIZE_VANTEL, "vantel"},
        {&ios_partition_wimbel, PTN_SIZE_WIMBEL, "wimbel"},
        {&ios_partition_sound, PTN_SIZE_SOUND, "sound"},
        {&ios_partition_sound_semi, PTN_SIZE_SOUND_SEMI, nullptr},
        {&ios_partition_shock, PTN_SIZE_SHOCK, "shock"},
        {&ios_partition_zabro, PTN_SIZE_ZABRO, "zabro"},
        {&ios_partition_dmotion, PTN_SIZE_STAGE, "stage"},
    };
    for (const Row& r : rows) {
        *r.handle = iosMallocSetPartition(ios_partition_root, r.size, 16);
        if (r.name) iosMallocSetPartitionName(*r.handle, r.name);
    }
    ios_partition_marvolt = ios_partition_tolv = ios_partition_isys = ios_partition_dmotion;
    ios_partition_inflate = nullptr;
    ios_partition_mpeg = nullptr;
}

IOSMallocPtn* iosMallocPartitionFromId(int id) {
    switch (id) {
        case MEM_PARTITIONID_TOLV: return ios_partition_tolv;
        case MEM_PARTITIONID_MARV: return ios_partition_marvolt;
        case MEM_PARTITIONID_COMMON: return ios_partition_common;
        case MEM_PARTITIONID_SMOTION: return ios_partition_smotion;
        case MEM_PARTITIONID_S2MOTION: return ios_partition_s2motion;
        case MEM_PARTITIONID_DMOTION: return ios_partition_dmotion;
        case MEM_PARTITIONID_ZABRO: return ios_partition_zabro;
        case MEM_PARTITIONID_VANTEL: return ios_partition_vantel;
        case MEM_PARTITIONID_WIMBEL: return ios_partition_wimbel;
        case MEM_PARTITIONID_SOUND: return ios_partition_sound;
        case MEM_PARTITIONID_SOUND_SEMI: return ios_partition_sound_semi;
        case MEM_PARTITIONID_SHOCK: return ios_partition_shock;
        default: return nullptr;
    }
}

// ---------------- blocks ----------------

void* iosMallocDebug(IOSMallocPtn* ptn, int size, const char* file, int line) {
    char msg[256];
    if (mallocBusy) {
        std::snprintf(msg, sizeof msg, "MALLOC: REENTER FOR PARTITION \"%s\" SIZE %d\nBEFORE FILE %s LINE %d",
                      ptn ? ptn->name : "", size, busyFile ? busyFile : "", busyLine);
        fatal(file, line, msg);
    }
    if (!validPtn(ptn)) fatal(file, line, "IOSMALLOC():\nNULL PARTITION POINTER AT MALLOC\n");
    if (size < 0) fatal(file, line, "IOSMALLOC():\nNEGATIVE SIZE\n");
    mallocBusy = true;
    busyFile = file;
    busyLine = line;
    int32_t need = blockQw(uint32_t(size));

    // First fit; the later edition takes the smallest of the first fit and up to ten more.
    IOSMallocMemory* take = nullptr;
    IOSMallocMemory* prev = nullptr;
    int looked = 0;
    for (uint32_t a = ptn->next_free; a;) {
        if (!headerInMemory(a) || (a < ptn->start || a >= ptn->end)) {
            IOSMallocMemory dummy{};
            if (headerInMemory(a)) dummy = *B(a);
            mallocBusy = false;
            brokenList(prev, headerInMemory(a) ? B(a) : &dummy, file, line);
        }
        IOSMallocMemory* b = B(a);
        if (!isMagic(b->magic, kFreeMagic)) {
            mallocBusy = false;
            brokenList(prev, b, file, line);
        }
        if (b->qwsize >= need) {
            if (!take || b->qwsize < take->qwsize) take = b;
            if constexpr (!kLater) break;
            if (++looked > 10) break;
        } else if (take) {
            if (++looked > 10) break;
        }
        prev = b;
        a = b->next_free;
    }
    if (!take) {
        mallocBusy = false;
        if constexpr (kLater) return nullptr;
        std::snprintf(msg, sizeof msg, "MALLOC: NO EMEMORY FOR PARTITION \"%s\"\nSIZE %d BYTES (%1.1fM)\n",
                      ptn->name, size, double(size) / (1024.0 * 1024.0));
        fatal(file, line, msg);
    }
    // Split: the rest becomes a free block right behind the taken one, in its place in the list.
    IOSMallocMemory* nb = B(A(take) + uint32_t(need) * 16);
    std::memset(nb, 0, sizeof *nb);
    setMagic(nb->magic, kFreeMagic);
    nb->qwsize = take->qwsize - need;
    nb->next = take->next;
    nb->prev = A(take);
    nb->parent_ptn = A(ptn);
    if (nb->next) B(nb->next)->prev = A(nb);
    replaceFree(ptn, take, nb);

    setMagic(take->magic, kAllocMagic);
    writeCalledBy(take, file, line);
    take->parent_ptn = A(ptn);
    take->line_number = line;
    take->next = A(nb);
    take->prev_free = take->next_free = 0;
    take->qwsize = need - 4;
    guardBlock(data(take), uint32_t(take->qwsize) * 16, uint32_t(size));
    mallocBusy = false;
    return data(take);
}

void* iosMallocAlignDebug(IOSMallocPtn* ptn, int size, int align, const char* file, int line) {
    if (align <= 16) {
        void* p = iosMallocDebug(ptn, size, file, line);
        if (!p && kLater) {
            char msg[256];
            std::snprintf(msg, sizeof msg,
                          "MALLOC: NO EMEMORY FOR PARTITION \"%s\"\nSIZE %d BYTES (%1.1fM)\n", ptn->name,
                          size, double(size) / (1024.0 * 1024.0));
            fatal(file, line, msg);
        }
        return p;
    }
    int a = (align + 15) & ~15;
    char* p = static_cast<char*>(iosMallocDebug(ptn, size - 16 + a, file, line));
    if (!p) {
        char msg[256];
        std::snprintf(msg, sizeof msg, "MALLOC: NO EMEMORY FOR PARTITION \"%s\"\nSIZE %d BYTES (%1.1fM)\n",
                      ptn->name, size, double(size) / (1024.0 * 1024.0));
        fatal(file, line, msg);
    }
    uint32_t addr = A(p);
    if (addr % uint32_t(a) == 0) return p;
    uint32_t d = uint32_t(a) - addr % uint32_t(a);
    char* q = p + d;
    char text[17];
    std::snprintf(text, sizeof text, "align%05u", d);
    std::memset(q - 16, 0, 16);
    std::memcpy(q - 16, text, 10);
    return q;
}

void* iosFree(void* ptr) {
    if (!ptr) {
        std::printf("null memory pointer\n");
        fatal("ios/memory", __LINE__, "IOSFREE(): NULL MEMORY POINTER\n");
    }
    if (!mainMemContains(ptr) || A(ptr) < sizeof(IOSMallocMemory) + 16)
        fatal("ios/memory", __LINE__, "IOSFREE(): POINTER OUTSIDE MAIN MEMORY\n");
    IOSMallocMemory* b = headerOf(ptr);
    char m0[17], m1[17], m2[17];
    if (!mainMemContains(b, sizeof *b) || !isMagic(b->magic, kAllocMagic)) {
        char msg[256];
        uint32_t pa = mainMemContains(b, sizeof *b) ? b->prev : 0,
                 na = mainMemContains(b, sizeof *b) ? b->next : 0;
        std::snprintf(msg, sizeof msg, "IOSFREE():\n\tPREV MAGIC: %s\n\t CUR MAGIC: %s\n\tNEXT MAGIC: %s\n",
                      magicText(pa, m0), magicText(mainMemContains(b, sizeof *b) ? A(b) : 0, m1),
                      magicText(na, m2));
        fatal("ios/memory", __LINE__, msg);
    }
    IOSMallocPtn* p = P(b->parent_ptn);
    if (!b->next || !headerInMemory(b->next)) fatal("ios/memory", __LINE__, "IOSFREE(): ALLOC NULL\n");
    IOSMallocMemory* nx = B(b->next);
    bool nextFree = isMagic(nx->magic, kFreeMagic);
    if (!nextFree && !isMagic(nx->magic, kAllocMagic))
        fatal("ios/memory", __LINE__, "IOSFREE(): MEMORY LINK MISS\n");
    IOSMallocMemory* pv = (b->prev && headerInMemory(b->prev)) ? B(b->prev) : nullptr;
    bool prevFree = pv && isMagic(pv->magic, kFreeMagic);
    if (pv && !prevFree && !isMagic(pv->magic, kAllocMagic)) fatal("ios/memory", __LINE__, "IOSFREE(): ??\n");

    unguard(data(b), uint32_t(b->qwsize) * 16);
    auto mendAfter = [](IOSMallocMemory* merged) {
        if (merged->next) B(merged->next)->prev = A(merged);
    };
    if (prevFree && nextFree) {
        unlinkFree(p, nx);
        pv->qwsize += 4 + b->qwsize + 4 + nx->qwsize;
        pv->next = nx->next;
        setMagic(nx->magic, kFreed0);
        setMagic(b->magic, kFreed1);
        mendAfter(pv);
    } else if (prevFree) {
        pv->qwsize += 4 + b->qwsize;
        pv->next = b->next;
        setMagic(b->magic, kFreed1);
        mendAfter(pv);
    } else if (nextFree) {
        b->qwsize += 4 + nx->qwsize;
        b->next = nx->next;
        replaceFree(p, nx, b);
        setMagic(nx->magic, kFreed2);
        setMagic(b->magic, kFreeMagic);
        mendAfter(b);
    } else {
        setMagic(b->magic, kFreeMagic);
        pushFreeHead(p, b);
    }
    return ptr;
}

void* iosReallocDebug(void* ptr, int new_size, const char* file, int line) {
    if (!ptr) fatal(file, line, "IOSREALLOC():\nNULL MEMORY POINTER AT MALLOC\n");
    if (!mainMemContains(ptr) || new_size < 0) fatal(file, line, "IOSREALLOC():\nBAD MEMORY POINTER\n");
    // Keep the "align" text: realloc does not move the block.
    char* c = static_cast<char*>(ptr);
    char keep[16];
    bool aligned = mainMemContains(c - 16, 16) && std::memcmp(c - 16, "align", 5) == 0;
    if (aligned) std::memcpy(keep, c - 16, 16);
    IOSMallocMemory* b = headerOf(ptr);
    if (aligned) std::memcpy(c - 16, keep, 16);
    char m0[17], m1[17], m2[17];
    if (!mainMemContains(b, sizeof *b) || !isMagic(b->magic, kAllocMagic)) {
        char msg[256];
        std::snprintf(msg, sizeof msg, "IOSFREE():\n\tPREV MAGIC: %s\n\t CUR MAGIC: %s\n\tNEXT MAGIC: %s\n",
                      magicText(b->prev, m0), magicText(A(b), m1), magicText(b->next, m2));
        fatal(file, line, msg);
    }
    if (!b->next || !headerInMemory(b->next) || !isMagic(B(b->next)->magic, kFreeMagic)) {
        std::printf("mem:realloc; not support yet\n");
        return nullptr;
    }
    IOSMallocMemory* f = B(b->next);
    IOSMallocPtn* p = P(b->parent_ptn);
    // Size in quadwords counted from the block's data start (the aligned pointer may sit later).
    int32_t lead = int32_t((c - data(b)) / 16);
    int32_t want = lead + (new_size + 15) / 16 + kIosMallocGuardBytes / 16;
    int32_t diff = want - b->qwsize; // > 0 grows into the free block
    if (diff > f->qwsize) {
        std::printf("mem:realloc; not enough memory\n");
        return nullptr;
    }
    unguard(data(b), uint32_t(b->qwsize) * 16);
    if (diff == 0) {
        guardBlock(data(b), uint32_t(b->qwsize) * 16, uint32_t(lead * 16 + new_size));
        return ptr;
    }
    IOSMallocMemory saved = *f;
    setMagic(f->magic, kFreed);
    IOSMallocMemory* nf = B(A(f) + uint32_t(diff * 16));
    *nf = saved;
    nf->qwsize = saved.qwsize - diff;
    nf->prev = A(b);
    b->next = A(nf);
    b->qwsize = want;
    if (nf->next) B(nf->next)->prev = A(nf);
    replaceFree(p, &saved, nf);
    guardBlock(data(b), uint32_t(b->qwsize) * 16, uint32_t(lead * 16 + new_size));
    return ptr;
}

void _iosFreeWithFill(void* ptr, const char* filename, int line) {
    FlushCache(0);
    IOSMallocMemory* b = headerOf(ptr);
    // headerOf cleared an "align" text; put the pointer back to the block's data for free.
    char* start = data(b);
    int32_t qw = b->qwsize;
    iosFree(start);
    char* end = start + qw * 16;
    std::printf("IOSFILLFREE %s(%d) %p - %p\n", filename ? filename : "", line, static_cast<void*>(start),
                static_cast<void*>(end));
    for (char* q = start; q + 4 <= end; q += 4) std::memset(q, 0xFF, 4);
    FlushCache(0);
}

void iosMallocCheckLeak(IOSMallocPtn* ptn) {
    if (!validPtn(ptn)) return;
    for (uint32_t a = ptn->start; a && a < ptn->end && headerInMemory(a);) {
        IOSMallocMemory* b = B(a);
        if (!isMagic(b->magic, kAllocMagic) && !isMagic(b->magic, kFreeMagic) && !isMagic(b->magic, kFreed)) {
            std::printf("magic broken :%p\n", static_cast<void*>(b));
            // The block listing goes to the developer trace, which prints nothing.
            return;
        }
        if (b->next <= a) break;
        a = b->next;
    }
}

void iosMallocCheckLeak2(void* load_addr, uint32_t offset) {
    // Lists the blocks of a partition image loaded elsewhere; only the developer trace reads it.
    (void)load_addr;
    (void)offset;
}

IOSMallocMemory* iosMallocBlockHeader(void* ptr) {
    char* c = static_cast<char*>(ptr);
    if (mainMemContains(c - 16, 16) && std::memcmp(c - 16, "align", 5) == 0) {
        int d = 0;
        for (int i = 5; i < 10; i++) d = d * 10 + (c[-16 + i] - '0');
        c -= d;
    }
    return reinterpret_cast<IOSMallocMemory*>(c - sizeof(IOSMallocMemory));
}

int iosMallocFreeBytes(IOSMallocPtn* ptn) {
    int n = 0;
    if (!validPtn(ptn)) return 0;
    for (uint32_t a = ptn->next_free; a && headerInMemory(a); a = B(a)->next_free) n += B(a)->qwsize * 16;
    return n;
}

int iosMallocLargestFree(IOSMallocPtn* ptn) {
    int n = 0;
    if (!validPtn(ptn)) return 0;
    for (uint32_t a = ptn->next_free; a && headerInMemory(a); a = B(a)->next_free)
        if (B(a)->qwsize * 16 > n) n = B(a)->qwsize * 16;
    return n;
}

bool iosMallocFits(IOSMallocPtn* ptn, int64_t size) {
    if (!validPtn(ptn) || size < 0 || size > kMainMemSize) return false;
    const int32_t need = blockQw(uint32_t(size));
    for (uint32_t a = ptn->next_free; a && headerInMemory(a); a = B(a)->next_free)
        if (B(a)->qwsize >= need) return true;
    return false;
}

// ---------------- segment arena ----------------

void init_mblock(MBlockList* list) {
    list->first = nullptr;
    list->allocated = 0;
}

MBlockNode* new_mblock_node(uint32_t n) {
    MBlockNode* node;
    if (n > 8192) {
        node = static_cast<MBlockNode*>(
            iosMallocDebug(ios_partition_inflate, sizeof(MBlockNode), QR_MODULE, __LINE__));
        if (!node) return nullptr;
        node->buffer =
            static_cast<uint8_t*>(iosMallocDebug(ios_partition_inflate, int(n), QR_MODULE, __LINE__));
        if (!node->buffer) {
            iosFree(node);
            return nullptr;
        }
        node->block_size = n;
    } else if (free_mblock_list) {
        node = free_mblock_list;
        free_mblock_list = node->next;
    } else {
        node = static_cast<MBlockNode*>(
            iosMallocDebug(ios_partition_inflate, sizeof(MBlockNode), QR_MODULE, __LINE__));
        if (!node) return nullptr;
        node->buffer =
            static_cast<uint8_t*>(iosMallocDebug(ios_partition_inflate, 8192, QR_MODULE, __LINE__));
        if (!node->buffer) {
            iosFree(node);
            return nullptr;
        }
        node->block_size = 8192;
    }
    node->offset = 0;
    node->next = nullptr;
    return node;
}

void* new_segment(MBlockList* list, uint32_t nbytes) {
    uint32_t n = (nbytes + 7) & ~7u;
    if (n < nbytes) return nullptr;
    MBlockNode* f = list->first;
    if (!f || f->offset > f->block_size || n > f->block_size - f->offset) {
        f = new_mblock_node(n);
        if (!f) return nullptr;
        f->next = list->first;
        list->first = f;
        list->allocated += f->block_size;
    }
    void* p = f->buffer + f->offset;
    f->offset += n;
    return p;
}

char* strdup_mblock(MBlockList* list, const char* str) {
    size_t n = std::strlen(str) + 1;
    char* p = static_cast<char*>(new_segment(list, uint32_t(n)));
    if (p) std::memcpy(p, str, n);
    return p;
}

void reuse_mblock1(MBlockNode* node) {
    if (node->block_size <= 8192) {
        node->offset = 0;
        node->next = free_mblock_list;
        free_mblock_list = node;
    } else {
        // The 16-byte node stays until the partition is reset.
        iosFree(node->buffer);
        node->buffer = nullptr;
    }
}

void reuse_mblock(MBlockList* list) {
    for (MBlockNode* n = list->first; n;) {
        MBlockNode* nx = n->next;
        reuse_mblock1(n);
        n = nx;
    }
    list->first = nullptr;
    list->allocated = 0;
}

// ---------------- delayed free ----------------

namespace {
void* addrList[3][DELAY_FREE_ENTRIES];
int delayBuffer;
int listPtr;
} // namespace

void InitDelayFree() {
    std::memset(addrList, 0, sizeof addrList);
    delayBuffer = 0;
    listPtr = 0;
}

void EntryDelayFree(void* addr) {
    addrList[delayBuffer][listPtr] = addr;
    listPtr++;
    if (listPtr >= DELAY_FREE_ENTRIES) {
        std::printf("\033[33mERROR!!! TOO MANY DELAY FREE LIST ENTRY!!! EXIT...\033[m\n");
        debug_assert("src/delayFreeManager", __LINE__);
    }
}

void ExecDelayFree() {
    int next = (delayBuffer + 2) % 3;
    for (int i = 0; i < DELAY_FREE_ENTRIES && addrList[next][i]; i++) iosFree(addrList[next][i]);
    std::memset(addrList[next], 0, sizeof addrList[next]);
    delayBuffer = next;
    listPtr = 0;
}
