/*
 * Gives the debug tools up to 32 open host files under device-style names. An open turns the name
 * into a relative path, takes a free slot and returns slot + 1, so 0 is never a descriptor. Reads
 * look in the host directory and then the disc directory, while writes go to the host directory
 * alone. The slot number ties hostFd to pending, which carries the temporary's name and the
 * failure flag from open to close.
 */
#include "platform/hostfile.hpp"

#include "platform/host.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

namespace {

constexpr int kMaxFiles = 32;
// Every entry is spelled out as -1 because 0 is a valid host descriptor and would mark the slot as
// taken.
int hostFd[kMaxFiles] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// A create-and-truncate open writes a temporary beside the name, renamed over it at the close
// only when every write went through; the old file stays otherwise.
struct Pending {
    // Empty names mean the file was opened in place and the close has nothing to rename.
    std::string temp, name;
    bool failed = false;
};
Pending pending[kMaxFiles];
int failWrites;

// "disc0:\a\b.txt;1" to "a/b.txt"; empty when the name may not be used.
std::string hostName(const char* path) {
    std::string s = path;
    const std::string dev = "disc0:";
    if (s.compare(0, dev.size(), dev) == 0) s.erase(0, dev.size());
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, ";1") == 0) s.erase(s.size() - 2);
    for (char& c : s)
        if (c == '\\') c = '/';
    // Only one slash goes, so a name with two leading ones still starts with a slash and is
    // refused next.
    if (!s.empty() && s[0] == '/') s.erase(0, 1); // the device's own root
    if (s.empty() || s[0] == '/' || s.find(':') != std::string::npos) return {};
    size_t at = 0;
    // The <= catches a trailing slash: for "a/" the second round starts at 2, takes an empty part
    // and refuses the name.
    while (at <= s.size()) {
        size_t end = s.find('/', at);
        if (end == std::string::npos) end = s.size();
        const std::string part = s.substr(at, end - at);
        if (part.empty() || part == "." || part == "..") return {};
        at = end + 1;
    }
    return s;
}

} // namespace

int quvFsOpen(const char* path, int mode) {
    if (!path) return -1;
    const std::string name = hostName(path);
    if (name.empty()) {
        std::printf("host file: refused name %s\n", path);
        return -1;
    }
    int slot = 0;
    while (slot < kMaxFiles && hostFd[slot] >= 0) slot++;
    if (slot == kMaxFiles) return -1;
    const std::string& hostDir = hostOptions().hostDir;
    int fd = -1;
    if (mode & QUV_FS_WRONLY) {
        if (hostDir.empty()) return -1;
        const std::filesystem::path p = std::filesystem::path(hostDir) / name;
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
        int flags = O_WRONLY;
        if (mode & QUV_FS_CREAT) flags |= O_CREAT;
        if (mode & QUV_FS_TRUNC) flags |= O_TRUNC;
        pending[slot] = {};
        if ((mode & QUV_FS_CREAT) && (mode & QUV_FS_TRUNC)) {
            std::error_code dirEc;
            // Refused now, because the rename at the close could not replace a directory.
            if (std::filesystem::is_directory(p, dirEc)) return -1;
            pending[slot].name = p.string();
            pending[slot].temp = p.string() + ".tmp";
            fd = open(pending[slot].temp.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0644);
            if (fd < 0) pending[slot] = {};
        } else {
            fd = open(p.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0644);
        }
    } else {
        if (!hostDir.empty())
            fd = open((std::filesystem::path(hostDir) / name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && !hostOptions().disc.empty())
            fd = open((std::filesystem::path(hostOptions().disc) / name).c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return -1;
    struct stat st {};
    // A directory opens read-only without an error, so the type check is what keeps it out.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        if (!pending[slot].temp.empty()) unlink(pending[slot].temp.c_str());
        pending[slot] = {};
        return -1;
    }
    hostFd[slot] = fd;
    return slot + 1;
}

namespace {
int host(int fd) {
    return fd >= 1 && fd <= kMaxFiles ? hostFd[fd - 1] : -1;
}
} // namespace

int quvFsRead(int fd, void* buf, int bytes) {
    const int h = host(fd);
    if (h < 0 || bytes < 0 || !buf) return -1;
    return int(read(h, buf, size_t(bytes)));
}

int quvFsWrite(int fd, const void* buf, int bytes) {
    const int h = host(fd);
    if (h < 0 || bytes < 0 || !buf) return -1;
    Pending& pd = pending[fd - 1];
    // A forced failure also marks the slot, so the close drops the temporary as after a real one.
    if (failWrites > 0) {
        failWrites--;
        pd.failed = true;
        return -1;
    }
    const int n = int(write(h, buf, size_t(bytes)));
    // A short write counts as failed too, though the caller still gets the number written.
    if (n != bytes) pd.failed = true;
    return n;
}

int quvFsLseek(int fd, int offset, int whence) {
    const int h = host(fd);
    if (h < 0) return -1;
    return int(lseek(h, offset, whence));
}

int quvFsClose(int fd) {
    const int h = host(fd);
    if (h < 0) return -1;
    hostFd[fd - 1] = -1;
    // State is moved out first, so the slot is free again whatever the close and rename return.
    Pending pd = std::move(pending[fd - 1]);
    pending[fd - 1] = {};
    int r = close(h);
    if (pd.temp.empty()) return r;
    // The rename is tried only after a good close and no failed write; any failure removes the
    // temporary.
    if (r != 0 || pd.failed || std::rename(pd.temp.c_str(), pd.name.c_str()) != 0) {
        unlink(pd.temp.c_str());
        return -1;
    }
    return 0;
}

void quvFsFailWrites(int count) {
    failWrites = count > 0 ? count : 0;
}
