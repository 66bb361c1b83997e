/*
 * Serves disc reads from a host directory. cdvdHostMount gives each listed file a run of sectors,
 * quvCdSearchFile turns a disc name into the first of them, and readSectors maps sector numbers
 * back to a file and offset. Reads finish inside the call that issues them and leave their result
 * in disc.error for quvCdGetError. The sector stream is a read position in the same layout, so
 * quvCdStStart must set it before quvCdStRead can deliver. The host hooks only change fields of
 * the shared disc state, which ready and readFault consult.
 */
#include "platform/cdvd.hpp"

#include "platform/demo.hpp"
#include "platform/host.hpp"
#include "platform/iop.hpp"
#include "platform/kernel.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

struct DiscFile {
    std::string key; // upper-case path with "/" separators
    fs::path host;
    uint32_t lsn;
    uint32_t size;
    uint32_t sectors;
    bool reported; // its read error is on the console
};

struct Disc {
    bool mounted = false;
    std::vector<DiscFile> files; // in lsn order
    std::map<std::string, size_t> byKey;
    // One past the last file's last sector; reads must end at or before it.
    uint32_t endLsn = 0;
    int diskType = CD_TYPE_CD;
    int64_t trayOpenUntil = 0, notReadyUntil = 0; // field counts; -1 for ever
    int failCount = 0, failCode = CD_ERR_READ;
    int streamHeld = -1;
    int trayOpenAtRead = 0; // fields the tray opens for when the next sector read is issued
    int error = CD_ERR_NONE;
    bool streamOn = false;
    uint32_t streamLsn = 0;
    uint32_t streamBufMax = 80;
    std::vector<CdvdHostAccess> log;
};

Disc disc;

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

bool holds(int64_t until) {
    // Negative holds for ever and 0 is off. At field 100, a state set for 5 fields gets 105 and
    // holds for fields 100 to 104.
    return until < 0 || (until > 0 && int64_t(krnFieldCount()) < until);
}
int64_t untilOf(int fields) {
    return fields < 0 ? -1 : fields == 0 ? 0 : int64_t(krnFieldCount()) + fields;
}

bool trayOpen() {
    return holds(disc.trayOpenUntil);
}
bool ready() {
    return disc.mounted && !trayOpen() && !holds(disc.notReadyUntil);
}

void ensureMounted() {
    // A directory already mounted by a direct cdvdHostMount call is kept.
    if (!disc.mounted && !hostOptions().disc.empty()) cdvdHostMount(hostOptions().disc);
}

// The code a read gets from the drive's state now (0: the read may go ahead).
int readFault() {
    if (trayOpen()) return CD_ERR_TRAY_OPEN;
    if (!ready()) return CD_ERR_NOT_READY;
    // Tray and ready state are tested first, so a read they refuse does not use up one of the
    // forced failures.
    if (disc.failCount > 0) {
        disc.failCount--;
        return disc.failCode;
    }
    return CD_ERR_NONE;
}

// Copies whole sectors of the disc image; sectors between files read as zeros. A host file
// that cannot be opened or read in full (removed, cut short, no permission) is a read error,
// as a bad sector would be: the data is never made up.
int readSectors(uint32_t lsn, uint32_t count, uint8_t* dst) {
    // Written as a subtraction because lsn + count could wrap around. With endLsn 100, a read of 3
    // sectors at 98 exceeds the 2 left and is refused.
    if (lsn > disc.endLsn || count > disc.endLsn - lsn) return CD_ERR_RANGE;
    std::ifstream in;
    const DiscFile* open = nullptr;
    for (uint32_t i = 0; i < count; i++) {
        uint8_t* out = dst + size_t(i) * kCdSectorSize;
        std::memset(out, 0, kCdSectorSize);
        uint32_t s = lsn + i;
        // Finds the first file starting after s; the one before it is the candidate. With files at
        // 24 and 27, sector 26 finds 27 and steps back to 24. This needs files in lsn order.
        auto it = std::upper_bound(disc.files.begin(), disc.files.end(), s,
                                   [](uint32_t v, const DiscFile& f) { return v < f.lsn; });
        if (it == disc.files.begin()) continue;
        DiscFile& f = *--it;
        if (s >= f.lsn + f.sectors) continue;
        uint64_t ofs = uint64_t(s - f.lsn) * kCdSectorSize;
        // An empty file still owns one sector, which stays zero.
        if (ofs >= f.size) continue;
        // The host file stays open while consecutive sectors fall in it.
        if (open != &f) {
            in.close();
            in.clear();
            in.open(f.host, std::ios::binary);
            open = &f;
        }
        // The last sector is usually partial: a 5,000-byte file has 904 bytes in its third, and
        // the rest keeps the zeros set above.
        const auto want = std::streamsize(std::min<uint64_t>(kCdSectorSize, f.size - ofs));
        in.seekg(std::streamoff(ofs));
        in.read(reinterpret_cast<char*>(out), want);
        if (!in || in.gcount() != want) {
            if (!f.reported) std::printf("cdvd: cannot read %s\n", f.host.string().c_str());
            f.reported = true;
            return CD_ERR_READ;
        }
    }
    return CD_ERR_NONE;
}

// A failed drive answer: the game waits for the disc and retries.
int failed(int code) {
    if (code) hostWaiting("the disc");
    return code;
}

} // namespace

bool cdvdHostMount(const std::string& dir, uint32_t firstLsn) {
    Disc fresh;
    // The access log outlives a remount, while hooks, error and stream state go back to their
    // defaults.
    fresh.log = std::move(disc.log);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::printf("cdvd: no disc directory %s\n", dir.c_str());
        disc = std::move(fresh);
        return false;
    }
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string leaf = it->path().filename().string();
        if (!leaf.empty() && leaf[0] == '.') {
            if (leaf == ".disctype" && it->is_regular_file()) {
                std::ifstream t(it->path());
                int type = 0;
                if (t >> type) fresh.diskType = type;
            }
            // Without this the walk would still list the files inside a hidden directory.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        DiscFile f{};
        // Lexically: a symbolic link on the disc keeps its own name.
        f.key = upper(it->path().lexically_relative(dir).generic_string());
        f.host = it->path();
        uint64_t size = it->file_size();
        f.size = uint32_t(std::min<uint64_t>(size, 0xffffffffu));
        // Rounds up without overflowing near the 32-bit limit: 2,048 bytes take 1 sector and 2,049
        // take 2. An empty file gets 1, so no two files share an lsn.
        f.sectors = f.size ? (f.size - 1) / kCdSectorSize + 1 : 1;
        fresh.files.push_back(std::move(f));
    }
    // Directory iteration order is unspecified; sorting gives the same names and sizes the same
    // sectors on every mount.
    std::sort(fresh.files.begin(), fresh.files.end(),
              [](const DiscFile& a, const DiscFile& b) { return a.key < b.key; });
    uint32_t lsn = firstLsn;
    for (size_t i = 0; i < fresh.files.size(); i++) {
        fresh.files[i].lsn = lsn;
        lsn += fresh.files[i].sectors;
        // emplace keeps the first entry when two host names differ only in case. The second still
        // takes up sectors but cannot be found by name.
        fresh.byKey.emplace(fresh.files[i].key, i);
    }
    fresh.endLsn = lsn;
    fresh.mounted = true;
    // Replaced in one step, so the old layout stays in use until the new one is complete.
    disc = std::move(fresh);
    return true;
}

void cdvdHostUnmount() {
    auto log = std::move(disc.log);
    disc = Disc{};
    disc.log = std::move(log);
}

void cdvdHostSetDiskType(int type) {
    disc.diskType = type;
}
void cdvdHostSetTrayOpen(int fields) {
    disc.trayOpenUntil = untilOf(fields);
}
void cdvdHostSetTrayOpenAtRead(int fields) {
    disc.trayOpenAtRead = fields;
}

void cdvdHostSetNotReady(int fields) {
    disc.notReadyUntil = untilOf(fields);
}
void cdvdHostFailReads(int count, int code) {
    disc.failCount = count;
    disc.failCode = code;
}
void cdvdHostSetStreamHeld(int sectors) {
    disc.streamHeld = sectors;
}
const std::vector<CdvdHostAccess>& cdvdHostLog() {
    return disc.log;
}
void cdvdHostClearLog() {
    disc.log.clear();
}
bool cdvdHostStreamActive() {
    return disc.streamOn;
}

int quvCdInit(int) {
    ensureMounted();
    disc.error = CD_ERR_NONE;
    return 1;
}

int quvCdMmode(int) {
    return 1;
}

int quvFsReset() {
    quvDemoNoteReset("quvFsReset");
    return 0;
}

int quvCdDiskReady(int mode) {
    ensureMounted();
    // Mode 0 stays here until the drive is ready; any other mode answers from the present state.
    if (mode == 0)
        while (!ready()) {
            hostWaiting("the disc");
            krnPoll();
        }
    return ready() ? CD_READY_COMPLETE : CD_READY_NOTREADY;
}

int quvCdGetDiskType() {
    return ready() ? disc.diskType : 0;
}

int quvCdStatus() {
    return trayOpen() ? CD_STAT_TRAY_OPEN : CD_STAT_PAUSE;
}

int quvCdSearchFile(quvCdlFILE* fp, const char* name) {
    if (!fp || !name || !ready()) return 0;
    // Undo the disc form: leading "\", ";1" suffix, "\" separators.
    std::string n(name);
    // For example "cdrom0:\DATA\A.BIN;1" loses its device, suffix and leading separator and is
    // looked up as "DATA/A.BIN".
    if (n.rfind("disc0:", 0) == 0 || n.rfind("cdrom0:", 0) == 0) n = n.substr(n.find(':') + 1);
    size_t semi = n.rfind(';');
    if (semi != std::string::npos) n.resize(semi);
    std::replace(n.begin(), n.end(), '\\', '/');
    size_t lead = n.find_first_not_of('/');
    n = lead == std::string::npos ? std::string() : n.substr(lead);
    auto it = disc.byKey.find(upper(n));
    if (it == disc.byKey.end()) return 0;
    const DiscFile& f = disc.files[it->second];
    std::memset(fp, 0, sizeof *fp);
    fp->lsn = f.lsn;
    fp->size = f.size;
    std::string leaf = fs::path(f.key).filename().string() + ";1";
    // At most 15 characters are copied; the memset above supplies the terminator when a longer
    // name is cut.
    std::strncpy(fp->name, leaf.c_str(), sizeof fp->name - 1);
    return 1;
}

int quvCdGetError() {
    return disc.error;
}

int quvCdRead(uint32_t lsn, uint32_t sectors, void* buf, const quvCdRMode*) {
    disc.log.push_back({'D', lsn, sectors});
    // Applied before readFault so that this very read meets the open tray, and cleared so that it
    // happens once.
    if (disc.trayOpenAtRead) {
        disc.trayOpenUntil = untilOf(disc.trayOpenAtRead);
        disc.trayOpenAtRead = 0;
    }
    disc.error = readFault();
    // Issued either way; the error shows after the sync.
    if (!disc.error) disc.error = readSectors(lsn, sectors, static_cast<uint8_t*>(buf));
    failed(disc.error);
    // The return value says only that the read was issued; callers learn of a failure from
    // quvCdGetError.
    return 1;
}

int quvCdReadWOXm(uint32_t lsn, uint32_t sectors, uint32_t iopAddr, const quvCdRMode*) {
    disc.log.push_back({'W', lsn, sectors});
    disc.error = readFault();
    if (disc.error) return failed(disc.error), 1;
    uint8_t* dst = iopMemPtr(iopAddr, sectors * kCdSectorSize);
    // A null pointer from iopMemPtr is reported as a range error.
    disc.error = dst ? readSectors(lsn, sectors, dst) : CD_ERR_RANGE;
    failed(disc.error);
    return 1;
}

int quvCdSync(int) {
    // Reads are complete when their call returns, so the drive is never busy.
    return 0;
}

int quvCdStInit(uint32_t bufmax, uint32_t, uintptr_t) {
    disc.streamBufMax = bufmax ? bufmax : 1;
    disc.streamOn = false;
    return 1;
}

int quvCdStStart(uint32_t lsn, const quvCdRMode*) {
    disc.log.push_back({'S', lsn, 0});
    if (!ready()) {
        disc.error = trayOpen() ? CD_ERR_TRAY_OPEN : CD_ERR_NOT_READY;
        return 0;
    }
    disc.error = CD_ERR_NONE;
    disc.streamOn = true;
    disc.streamLsn = lsn;
    return 1;
}

int quvCdStRead(uint32_t sectors, void* buf, uint32_t mode, uint32_t* err) {
    disc.log.push_back({'R', disc.streamLsn, sectors});
    // A stopped stream answers not ready without calling readFault, so forced failures are not
    // used up.
    int code = disc.streamOn ? readFault() : CD_ERR_NOT_READY;
    uint32_t n = sectors;
    // A read that does not wait may deliver less: 100 sectors asked, a buffer of 80 and 10 held
    // give 10.
    if (!code && mode != 0) {
        n = std::min(n, disc.streamBufMax);
        if (disc.streamHeld >= 0) n = std::min<uint32_t>(n, uint32_t(disc.streamHeld));
    }
    if (!code) {
        if (disc.streamLsn >= disc.endLsn)
            n = 0;
        else
            n = std::min(n, disc.endLsn - disc.streamLsn);
        code = readSectors(disc.streamLsn, n, static_cast<uint8_t*>(buf));
        if (code) n = 0;
        // A failed read adds 0, so a retry starts at the same sector.
        disc.streamLsn += n;
        // A waiting read that meets the end of the disc delivers what is there, moves on past it
        // and still reports a range error.
        if (!code && n < sectors && mode == 0) code = CD_ERR_RANGE;
    } else {
        n = 0;
    }
    disc.error = failed(code);
    if (err) *err = uint32_t(code);
    return int(n);
}

int quvCdStStop() {
    disc.streamOn = false;
    return 1;
}
