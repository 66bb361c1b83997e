/*
 * Emulates memory cards for two ports on top of host directories. A quvMc request does its host
 * work at once, then parks its command and result through start in the single Pending slot;
 * quvMcSync hands them out once the vertical-blank count has moved on. While a result is parked,
 * further requests return 1 and change nothing. A file opened for writing lives in a hidden
 * temporary until closeFile renames it over the real name, so an interrupted write leaves the old
 * file whole. The mcHost functions prepare cards and inject faults through the same state in
 * svc().
 */
#include "platform/mc.hpp"

#include "platform/host.hpp"
#include "platform/kernel.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kTempPrefix = ".tmp."; // hidden: never a valid card name
// Handles are indexes into Service::files, 0 to 15; opening a file while all are in use answers
// QUV_MC_HOST_ERROR.
constexpr int kFds = 16;

struct Port {
    bool seen = false; // the card information has been given since start or the last change
    // Makes present() answer false while the host directory stays in place.
    bool removed = false;
    // Forces freeClusters to 0 and refuses writes that reach the space check, even those that
    // would not grow the file.
    bool full = false;
    std::vector<std::string> cwd; // components below the card's top
};

// When writing, hostFd refers to temp, and real is touched only by closeFile. When reading, hostFd
// refers to real and temp stays empty.
struct OpenFile {
    bool used = false;
    bool writing = false;
    bool dead = false; // cut: the program "died" while writing; nothing more reaches the host
    int failed = 0;    // first failed write: the file is not put in place, close answers it
    int hostFd = -1;
    int port = 0;
    // Bytes that may still reach the host before the file goes dead; -1 means no limit.
    int64_t cutLeft = -1;
    fs::path real, temp;
};

// The one outstanding request. The result is already final here; field holds the vertical-blank
// count at the time of the request, which quvMcSync compares against.
struct Pending {
    bool active = false;
    int cmd = 0, result = 0;
    uint64_t field = 0;
};

struct Service {
    std::array<Port, 2> ports;
    std::array<OpenFile, kFds> files;
    Pending pending;
    int failWriteAt = 0; // write calls until the failing one (0 off)
    // Byte limit for the next file opened for writing; openFile takes it over and sets this back
    // to -1.
    int64_t cutAt = -1;
    std::vector<int> writeLog;
};

Service& svc() {
    static Service s;
    return s;
}

// Any nonzero port maps to port1, so the port has to be checked before this.
fs::path portDir(int port) {
    return fs::path(mcHostRoot()) / (port ? "port1" : "port0");
}

bool validPort(int port, int slot) {
    return (port == 0 || port == 1) && slot == 0;
}

// Reads the file anew on every call, so a changed card.txt counts from the next request on.
// Without the file the defaults of McHostCardInfo apply, and text past 4096 bytes is ignored.
McHostCardInfo cardInfo(int port) {
    std::ifstream in(portDir(port) / "card.txt", std::ios::binary);
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return mcHostParseCardText(ss.str().substr(0, 4096));
}

// The error code is not looked at because a directory that could not be made shows up as a stream
// that did not open.
bool writeCardText(int port, const McHostCardInfo& c) {
    std::error_code ec;
    fs::create_directories(portDir(port), ec);
    std::ofstream out(portDir(port) / "card.txt", std::ios::binary | std::ios::trunc);
    out << mcHostCardText(c);
    return bool(out);
}

// The port indexes an array of two: run validPort first, as usable and the format calls do.
bool present(int port) {
    std::error_code ec;
    return !svc().ports[size_t(port)].removed && fs::is_directory(portDir(port), ec);
}

// Card check of every operation but the card information: 0, -10 or -2.
int usable(int port, int slot) {
    if (!validPort(port, slot) || !present(port)) return QUV_MC_NO_CARD;
    return cardInfo(port).formatted ? QUV_MC_OK : QUV_MC_UNFORMATTED;
}

// Clusters taken by the card's files and directories (temporaries not counted).
int64_t usedClusters(const fs::path& dir, int depth) {
    int64_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // card.txt is skipped only at the card's top; the same name in a deeper directory is an
        // ordinary file and counts.
        if (!mcHostValidName(name.c_str(), name.size()) || (depth == 0 && name == "card.txt")) continue;
        if (e.is_directory(ec)) {
            n += 1;
            // Bounds the recursion. resolve accepts at most four components, so the program cannot
            // reach anything deeper.
            if (depth < 4) n += usedClusters(e.path(), depth + 1);
        } else if (e.is_regular_file(ec)) {
            // Rounds up to whole clusters: an empty file takes none, one byte takes one, and
            // kQuvMcClusterBytes + 1 bytes take two.
            n += int64_t((e.file_size(ec) + kQuvMcClusterBytes - 1) / kQuvMcClusterBytes);
        }
    }
    return n;
}

int freeClusters(int port) {
    if (svc().ports[size_t(port)].full) return 0;
    const int64_t f = int64_t(cardInfo(port).clusters) - usedClusters(portDir(port), 0);
    // The host directory can hold more than card.txt allows, so the difference is kept from going
    // negative.
    return int(std::max<int64_t>(0, f));
}

// The card path `name` (absolute from "/", else from the current directory) as components;
// false when a component is not a valid card name.
bool resolve(int port, const char* name, std::vector<std::string>& out) {
    if (!name) return false;
    const std::string s(name, strnlen(name, 1024));
    // With the current directory {A}, "../B/./C" starts as {A}, drops A, and ends as {B, C}; "/C"
    // starts empty and gives {C}. An empty name yields the current directory itself.
    out = s.size() && s[0] == '/' ? std::vector<std::string>{} : svc().ports[size_t(port)].cwd;
    size_t at = 0;
    while (at <= s.size()) {
        size_t end = s.find('/', at);
        if (end == std::string::npos) end = s.size();
        const std::string c = s.substr(at, end - at);
        at = end + 1;
        if (c.empty() || c == ".") continue;
        if (c == "..") {
            // ".." at the top stays at the top, so a path cannot climb out of the port's
            // directory.
            if (!out.empty()) out.pop_back();
            continue;
        }
        if (!mcHostValidName(c.c_str(), c.size())) return false;
        out.push_back(c);
    }
    // Depth is checked only on the final result, so a longer path that comes back up through ".."
    // still passes.
    return out.size() <= 4;
}

// Takes only components that resolve accepted: a component starting with "/" would replace the
// whole path in operator/=.
fs::path hostPath(int port, const std::vector<std::string>& comps) {
    fs::path p = portDir(port);
    for (const auto& c : comps) p /= c;
    return p;
}

// Returns 0 when the result was parked and 1 when the slot is taken. Callers test the slot
// themselves first, because their host work is already done by the time this runs.
int start(int cmd, int result) {
    Pending& p = svc().pending;
    if (p.active) return 1;
    p = {true, cmd, result, krnFieldCount()};
    return 0;
}

// Flushing a file does not cover its directory entry, so renames, new directories and removals
// need this to survive a host crash.
bool syncDir(const fs::path& dir) {
    int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (d < 0) return false;
    bool ok = ::fsync(d) == 0;
    ::close(d);
    return ok;
}

// "*" first tries to match nothing, then swallows one character at a time. "A*C" against "ABC": A
// matches, "C" fails on "BC", the star takes B, and "C" matches "C".
bool matches(const char* pat, const char* s) {
    if (*pat == 0) return *s == 0;
    if (*pat == '*') return matches(pat + 1, s) || (*s && matches(pat, s + 1));
    if (*s == 0) return false;
    return (*pat == '?' || *pat == *s) && matches(pat + 1, s + 1);
}

// Removes the temporaries an interrupted run left in `dir` and its directories.
void removeTemporaries(const fs::path& dir, int depth) {
    std::error_code ec;
    // Paths are collected first and removed after the loop, since changing a directory during
    // iteration leaves it open what the iterator still shows. Symbolic links are not followed,
    // which keeps the cleanup inside the card.
    std::vector<fs::path> gone, dirs;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(kTempPrefix, 0) == 0)
            gone.push_back(e.path());
        else if (e.is_directory(ec) && !e.is_symlink(ec) && depth < 4)
            dirs.push_back(e.path());
    }
    for (const auto& p : gone) fs::remove(p, ec);
    for (const auto& d : dirs) removeTemporaries(d, depth + 1);
}

// Drops open files without putting written ones in place; their temporaries stay on the host until
// quvMcInit sweeps them.
void closeAll() {
    for (OpenFile& f : svc().files) {
        if (f.used && f.hostFd >= 0) ::close(f.hostFd);
        f = OpenFile{};
    }
}

// Gives an index into files as the handle, or a QUV_MC_ error code. The entry is filled only after
// the host open succeeded, so a failure uses up no handle.
int openFile(int port, int slot, const char* name, int mode) {
    if (int u = usable(port, slot)) return u;
    std::vector<std::string> comps;
    if (!resolve(port, name, comps) || comps.empty()) return QUV_MC_NOT_FOUND;
    const fs::path real = hostPath(port, comps);
    std::error_code ec;
    // The parent directory must already exist, and a directory cannot be opened as a file.
    if (!fs::is_directory(real.parent_path(), ec) || fs::is_directory(real, ec)) return QUV_MC_NOT_FOUND;
    auto& files = svc().files;
    auto slotIt = std::find_if(files.begin(), files.end(), [](const OpenFile& f) { return !f.used; });
    if (slotIt == files.end()) return QUV_MC_HOST_ERROR;
    OpenFile f;
    f.port = port;
    f.real = real;
    f.writing = (mode & 3) != QUV_MC_RDONLY;
    if (f.writing) {
        if (!(mode & QUV_MC_CREAT) && !fs::is_regular_file(real, ec)) return QUV_MC_NOT_FOUND;
        // The temporary sits beside the real file so that the rename stays within one file system
        // and replaces the old file in one step. It starts empty: after close the file holds only
        // what was written through this handle.
        f.temp = real.parent_path() / (std::string(kTempPrefix) + comps.back());
        f.hostFd = ::open(f.temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        f.cutLeft = svc().cutAt;
        // A limit of 0 means that not a single byte may arrive, so the file is dead from the
        // start.
        f.dead = f.cutLeft == 0;
        svc().cutAt = -1;
    } else {
        if (!fs::is_regular_file(real, ec)) return QUV_MC_NOT_FOUND;
        f.hostFd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (f.hostFd < 0) return QUV_MC_HOST_ERROR;
    f.used = true;
    *slotIt = f;
    return int(slotIt - files.begin());
}

// The pointer refers into the fixed array; closeFile resets the entry behind it.
OpenFile* fileOf(int fd) {
    if (fd < 0 || fd >= kFds || !svc().files[size_t(fd)].used) return nullptr;
    return &svc().files[size_t(fd)];
}

int closeFile(int fd) {
    OpenFile* f = fileOf(fd);
    if (!f) return QUV_MC_NOT_FOUND;
    int r = QUV_MC_OK;
    // A file with a failed write is discarded, and close repeats the first write error, even if
    // later writes went through.
    if (f->writing && f->failed) {
        ::close(f->hostFd);
        std::error_code ec;
        fs::remove(f->temp, ec);
        r = f->failed;
    } else if (f->writing && !f->dead) {
        // The data is flushed before the rename, so that the real name never refers to contents
        // the host has not stored. If only the directory flush fails, the error is reported
        // although the new file is already in place.
        if (::fsync(f->hostFd) != 0) r = QUV_MC_HOST_ERROR;
        if (::close(f->hostFd) != 0) r = QUV_MC_HOST_ERROR;
        if (r == QUV_MC_OK && std::rename(f->temp.c_str(), f->real.c_str()) != 0) r = QUV_MC_HOST_ERROR;
        if (r == QUV_MC_OK && !syncDir(f->real.parent_path())) r = QUV_MC_HOST_ERROR;
        if (r != QUV_MC_OK) {
            std::error_code ec;
            fs::remove(f->temp, ec);
        }
    } else {
        ::close(f->hostFd);
    }
    *f = OpenFile{};
    return r;
}

int writeBytes(OpenFile* f, const void* buff, int size);

int writeFile(int fd, const void* buff, int size) {
    OpenFile* f = fileOf(fd);
    if (!f || !f->writing || size < 0 || (!buff && size)) return QUV_MC_NOT_FOUND;
    // Logged before the dead check and the write itself, so swallowed and failed writes appear
    // too.
    svc().writeLog.push_back(size);
    // A dead file still reports full success: the program must not notice that its bytes are lost.
    // Close then leaves the temporary behind, as a killed process would.
    if (f->dead) return size;
    const int r = writeBytes(f, buff, size);
    if (r < 0 && !f->failed) f->failed = r;
    return r;
}

int writeBytes(OpenFile* f, const void* buff, int size) {
    // Counts down across all files; 1 fails the next write. Writes to dead files return earlier
    // and do not count.
    if (svc().failWriteAt > 0 && --svc().failWriteAt == 0) return QUV_MC_HOST_ERROR;
    const off_t pos = ::lseek(f->hostFd, 0, SEEK_CUR);
    const off_t end = ::lseek(f->hostFd, 0, SEEK_END);
    ::lseek(f->hostFd, pos, SEEK_SET);
    // Only bytes past the current end need space. With the position at 100, the end at 300 and 50
    // bytes to write, 100 + 50 - 300 is negative, so growth is 0.
    const int64_t grow = std::max<int64_t>(0, int64_t(pos) + size - int64_t(end));
    const int64_t clustersNow = (int64_t(end) + kQuvMcClusterBytes - 1) / kQuvMcClusterBytes;
    const int64_t clustersThen = (int64_t(end) + grow + kQuvMcClusterBytes - 1) / kQuvMcClusterBytes;
    // Compares cluster totals, not bytes: filling up the last, partly used cluster needs no free
    // one.
    if (svc().ports[size_t(f->port)].full || clustersThen - clustersNow > freeClusters(f->port))
        return QUV_MC_FULL;
    int n = size;
    // With 10 bytes left, a write of 16 stores 10, kills the file and still answers 16. A write of
    // exactly 10 is stored whole but kills the file too, so it is never put in place.
    if (f->cutLeft >= 0 && n >= f->cutLeft) {
        n = int(f->cutLeft);
        f->dead = true;
    }
    if (f->cutLeft >= 0) f->cutLeft -= n;
    const char* p = static_cast<const char*>(buff);
    // The host may accept fewer bytes than asked, so the rest is offered again.
    for (int done = 0; done < n;) {
        ssize_t w = ::write(f->hostFd, p + done, size_t(n - done));
        if (w <= 0) return QUV_MC_HOST_ERROR;
        done += int(w);
    }
    return size;
}

// Repeats short host reads until the buffer is full or the file ends; a count below size means the
// end was reached.
int readFile(int fd, void* buff, int size) {
    OpenFile* f = fileOf(fd);
    if (!f || size < 0 || (!buff && size)) return QUV_MC_NOT_FOUND;
    int done = 0;
    while (done < size) {
        ssize_t r = ::read(f->hostFd, static_cast<char*>(buff) + done, size_t(size - done));
        if (r < 0) return QUV_MC_HOST_ERROR;
        if (r == 0) break;
        done += int(r);
    }
    return done;
}

int getDir(int port, int slot, const char* name, int maxent, quvMcTblGetDir* table) {
    if (int u = usable(port, slot)) return u;
    if (!name) return QUV_MC_NOT_FOUND;
    const std::string s(name, strnlen(name, 1024));
    const size_t cut = s.rfind('/');
    const std::string pattern = cut == std::string::npos ? s : s.substr(cut + 1);
    std::vector<std::string> comps;
    const std::string dirPart = cut == std::string::npos ? "" : (cut == 0 ? "/" : s.substr(0, cut));
    if (!resolve(port, dirPart.c_str(), comps)) return QUV_MC_NOT_FOUND;
    const fs::path dir = hostPath(port, comps);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return QUV_MC_NOT_FOUND;
    std::vector<std::pair<std::string, fs::directory_entry>> found;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string n = e.path().filename().string();
        // Host names are outside input: only valid card names are listed.
        if (!mcHostValidName(n.c_str(), n.size()) || (comps.empty() && n == "card.txt")) continue;
        if (!e.is_directory(ec) && !e.is_regular_file(ec)) continue;
        if (matches(pattern.c_str(), n.c_str())) found.emplace_back(n, e);
    }
    // Host directory order is unspecified; sorting gives a stable list and decides which entries
    // survive the maxent limit.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int count = 0;
    for (const auto& [n, e] : found) {
        if (count >= maxent || !table) break;
        quvMcTblGetDir& t = table[count++];
        std::memset(&t, 0, sizeof t);
        const bool isDir = e.is_directory(ec);
        t.AttrFile = isDir ? 0x0020 : 0x0010;
        t.FileSizeByte = isDir ? 0 : uint32_t(std::min<uintmax_t>(e.file_size(ec), UINT32_MAX));
        // The name passed mcHostValidName, so it has at most kQuvMcNameMax bytes. The copy brings
        // no terminator; the memset above zeroed the rest.
        std::memcpy(t.EntryName, n.data(), n.size());
    }
    return count;
}

// Spares card.txt at the top, and clears the current directory because the directories it names
// are gone.
bool clearCard(int port) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(portDir(port), ec)) {
        if (e.path().filename() == "card.txt") continue;
        fs::remove_all(e.path(), ec);
        if (ec) return false;
    }
    svc().ports[size_t(port)].cwd.clear();
    return true;
}

} // namespace

// The card option wins, then XDG_DATA_HOME, then HOME, then the working directory; empty variables
// count as unset.
std::string mcHostRoot() {
    const std::string& opt = hostOptions().card;
    if (!opt.empty()) return opt;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/qrta/card";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/qrta/card";
}

// Refusing a leading dot shuts out "..", hidden host files and the temporaries. Refusing "*" and
// "?" keeps names apart from patterns. The unsigned cast makes bytes above 0x7e fail the range
// test whether or not char is signed.
bool mcHostValidName(const char* name, size_t len) {
    if (!name || len == 0 || len > size_t(kQuvMcNameMax) || name[0] == '.') return false;
    for (size_t i = 0; i < len; i++) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x21 || c > 0x7e || c == '/' || c == '\\' || c == '*' || c == '?') return false;
    }
    return true;
}

// Lines that are not a word and a number, and unknown keys, are skipped, so missing entries keep
// their defaults. Values are clamped: "clusters -5" gives 0.
McHostCardInfo mcHostParseCardText(const std::string& text) {
    McHostCardInfo c;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        char key[16] = {};
        long v = 0;
        if (std::sscanf(line.c_str(), "%15s %ld", key, &v) != 2) continue;
        if (!std::strcmp(key, "type"))
            c.type = int(std::clamp(v, 0L, 255L));
        else if (!std::strcmp(key, "formatted"))
            c.formatted = v != 0;
        else if (!std::strcmp(key, "clusters"))
            c.clusters = int(std::clamp(v, 0L, 1L << 24));
    }
    return c;
}

// The keys must match those mcHostParseCardText looks for.
std::string mcHostCardText(const McHostCardInfo& c) {
    return "type " + std::to_string(c.type) + "\nformatted " + std::to_string(c.formatted) + "\nclusters " +
           std::to_string(c.clusters) + "\n";
}

// Works at once and parks nothing; a result still waiting is dropped. Files are closed before the
// sweep removes their temporaries.
int quvMcInit() {
    closeAll();
    Service& s = svc();
    s.pending = {};
    for (int port = 0; port < 2; port++) {
        s.ports[size_t(port)].seen = false;
        s.ports[size_t(port)].cwd.clear();
        std::error_code ec;
        if (fs::is_directory(portDir(port), ec)) removeTemporaries(portDir(port), 0);
    }
    return 0;
}

// The outputs are written during this call, not at quvMcSync, and stay untouched when there is no
// card.
int quvMcGetInfo(int port, int slot, int* type, int* free, int* format) {
    if (svc().pending.active) return 1;
    if (!validPort(port, slot)) return start(QUV_MC_FUNC_GET_INFO, QUV_MC_NO_CARD);
    std::error_code ec;
    // A new card root starts with a formatted card in port 0.
    if (port == 0 && !fs::exists(mcHostRoot(), ec)) writeCardText(0, McHostCardInfo{});
    Port& p = svc().ports[size_t(port)];
    if (!present(port)) {
        p.seen = false;
        return start(QUV_MC_FUNC_GET_INFO, QUV_MC_NO_CARD);
    }
    const McHostCardInfo c = cardInfo(port);
    if (type) *type = c.type;
    if (format) *format = c.formatted;
    if (free) *free = c.formatted ? freeClusters(port) : 0;
    // A formatted card answers QUV_MC_NEW_CARD the first time and QUV_MC_OK after that. An
    // unformatted one also sets seen, so once formatted it answers QUV_MC_OK.
    int r = c.formatted ? (p.seen ? QUV_MC_OK : QUV_MC_NEW_CARD) : QUV_MC_UNFORMATTED;
    p.seen = true;
    return start(QUV_MC_FUNC_GET_INFO, r);
}

int quvMcOpen(int port, int slot, const char* name, int mode) {
    // This test must come before openFile: the argument of start is evaluated first, so a file
    // would be opened and its handle lost.
    if (svc().pending.active) return 1;
    return start(QUV_MC_FUNC_OPEN, openFile(port, slot, name, mode));
}

int quvMcClose(int fd) {
    if (svc().pending.active) return 1;
    return start(QUV_MC_FUNC_CLOSE, closeFile(fd));
}

int quvMcRead(int fd, void* buff, int size) {
    if (svc().pending.active) return 1;
    return start(QUV_MC_FUNC_READ, readFile(fd, buff, size));
}

int quvMcWrite(int fd, const void* buff, int size) {
    if (svc().pending.active) return 1;
    return start(QUV_MC_FUNC_WRITE, writeFile(fd, buff, size));
}

// The result is the new position from the start of the file, capped at INT32_MAX; whence takes 0,
// 1 or 2 for start, current position or end.
int quvMcSeek(int fd, int offset, int whence) {
    if (svc().pending.active) return 1;
    OpenFile* f = fileOf(fd);
    int r = QUV_MC_NOT_FOUND;
    if (f && whence >= 0 && whence <= 2) {
        const off_t at = ::lseek(f->hostFd, offset,
                                 whence == 0   ? SEEK_SET
                                 : whence == 1 ? SEEK_CUR
                                               : SEEK_END);
        r = at < 0 ? QUV_MC_NOT_FOUND : int(std::min<off_t>(at, INT32_MAX));
    }
    return start(QUV_MC_FUNC_SEEK, r);
}

// Only checks the handle; written data is flushed to the host in closeFile.
int quvMcFlush(int fd) {
    if (svc().pending.active) return 1;
    return start(QUV_MC_FUNC_FLUSH, fileOf(fd) ? QUV_MC_OK : QUV_MC_NOT_FOUND);
}

// A name that already exists answers QUV_MC_NOT_FOUND, like a bad path. One free cluster is
// required because usedClusters charges one per directory.
int quvMcMkdir(int port, int slot, const char* name) {
    if (svc().pending.active) return 1;
    int r = usable(port, slot);
    std::vector<std::string> comps;
    if (r == QUV_MC_OK) {
        std::error_code ec;
        if (!resolve(port, name, comps) || comps.empty())
            r = QUV_MC_NOT_FOUND;
        else if (fs::exists(hostPath(port, comps), ec))
            r = QUV_MC_NOT_FOUND;
        else if (!fs::is_directory(hostPath(port, comps).parent_path(), ec))
            r = QUV_MC_NOT_FOUND;
        else if (freeClusters(port) < 1)
            r = QUV_MC_FULL;
        else if (::mkdir(hostPath(port, comps).c_str(), 0755) != 0 ||
                 !syncDir(hostPath(port, comps).parent_path()))
            r = QUV_MC_HOST_ERROR;
    }
    return start(QUV_MC_FUNC_MKDIR, r);
}

int quvMcChdir(int port, int slot, const char* path, char* pwd, size_t pwdSize) {
    if (svc().pending.active) return 1;
    int r = usable(port, slot);
    std::vector<std::string> comps;
    if (r == QUV_MC_OK) {
        std::error_code ec;
        if (!resolve(port, path, comps) || !fs::is_directory(hostPath(port, comps), ec)) {
            r = QUV_MC_NOT_FOUND;
        } else {
            Port& p = svc().ports[size_t(port)];
            std::string old = "/";
            // Reports the directory in force before the change: {A, B} becomes "/A/B", and the top
            // is "/".
            for (size_t i = 0; i < p.cwd.size(); i++) old += (i ? "/" : "") + p.cwd[i];
            if (pwd && pwdSize) std::snprintf(pwd, pwdSize, "%s", old.c_str());
            p.cwd = comps;
        }
    }
    return start(QUV_MC_FUNC_CHDIR, r);
}

// The unnamed argument is ignored, so each call lists from the first entry.
int quvMcGetDir(int port, int slot, const char* name, unsigned, int maxent, quvMcTblGetDir* table) {
    if (svc().pending.active) return 1;
    return start(QUV_MC_FUNC_GET_DIR, getDir(port, slot, name, maxent, table));
}

// An empty path is refused, which protects the card's top. A directory that still has entries
// cannot be removed and gives QUV_MC_HOST_ERROR.
int quvMcDelete(int port, int slot, const char* name) {
    if (svc().pending.active) return 1;
    int r = usable(port, slot);
    std::vector<std::string> comps;
    if (r == QUV_MC_OK) {
        std::error_code ec;
        if (!resolve(port, name, comps) || comps.empty() || !fs::exists(hostPath(port, comps), ec))
            r = QUV_MC_NOT_FOUND;
        else if (!fs::remove(hostPath(port, comps), ec) || !syncDir(hostPath(port, comps).parent_path()))
            r = QUV_MC_HOST_ERROR;
    }
    return start(QUV_MC_FUNC_DELETE, r);
}

int quvMcFormat(int port, int slot) {
    if (svc().pending.active) return 1;
    // usable is not called here because it would turn away the unformatted cards this call is
    // meant for.
    int r = validPort(port, slot) && present(port) ? QUV_MC_OK : QUV_MC_NO_CARD;
    if (r == QUV_MC_OK) {
        // Read first and written back, so the type and cluster count outlive the format.
        McHostCardInfo c = cardInfo(port);
        c.formatted = 1;
        if (!clearCard(port) || !writeCardText(port, c)) r = QUV_MC_HOST_ERROR;
    }
    return start(QUV_MC_FUNC_FORMAT, r);
}

int quvMcUnformat(int port, int slot) {
    if (svc().pending.active) return 1;
    int r = validPort(port, slot) && present(port) ? QUV_MC_OK : QUV_MC_NO_CARD;
    if (r == QUV_MC_OK) {
        McHostCardInfo c = cardInfo(port);
        c.formatted = 0;
        if (!clearCard(port) || !writeCardText(port, c)) r = QUV_MC_HOST_ERROR;
    }
    return start(QUV_MC_FUNC_UNFORMAT, r);
}

// Returns -1 with nothing parked, 0 while waiting and 1 on completion, which frees the slot. A
// request made at count 7 completes once the count is 8; mode 0 polls until then, other modes
// return at once.
int quvMcSync(int mode, int* cmd, int* result) {
    Pending& p = svc().pending;
    if (!p.active) return -1;
    while (krnFieldCount() <= p.field) {
        if (mode != 0) return 0;
        krnPoll();
    }
    p.active = false;
    if (cmd) *cmd = p.cmd;
    if (result) *result = p.result;
    return 1;
}

// Writes only card.txt; files already in the port's directory stay.
void mcHostMakeCard(int port, bool formatted) {
    McHostCardInfo c;
    c.formatted = formatted;
    writeCardText(port, c);
}

void mcHostSetRemoved(int port, bool removed) {
    Port& p = svc().ports[size_t(port & 1)];
    // Only a real change makes the next quvMcGetInfo report a new card.
    if (p.removed != removed) p.seen = false;
    p.removed = removed;
    if (removed) p.cwd.clear();
}

void mcHostSetFull(int port, bool full) {
    svc().ports[size_t(port & 1)].full = full;
}

void mcHostFailWriteAt(int nth) {
    svc().failWriteAt = std::max(0, nth);
}

// Affects the next file opened for writing, not those already open; a negative value turns it off.
void mcHostCutAt(int64_t bytes) {
    svc().cutAt = bytes;
}

// Resets memory only: card directories and leftover temporaries stay on the host.
void mcHostReset() {
    closeAll();
    Service& s = svc();
    s.pending = {};
    s.failWriteAt = 0;
    s.cutAt = -1;
    s.writeLog.clear();
    for (Port& p : s.ports) p = Port{};
}

// Refers to the live log, which grows with later writes.
const std::vector<int>& mcHostWriteLog() {
    return svc().writeLog;
}

void mcHostClearWriteLog() {
    svc().writeLog.clear();
}
