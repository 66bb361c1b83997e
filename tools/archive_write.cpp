/*
 * Packs named members into one archive image and unpacks such an image again. Writing takes two
 * passes over the same list: the first computes offsets for the directory, the second pads and
 * appends the data. Both must use the same rounding and order, or the offsets would miss the data.
 */
#include "tools/archive_write.hpp"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kSector = 2048;

// Rounds up to a whole sector: 1 becomes 2048, while 0 and 2048 stay.
size_t alignUp(size_t n) {
    return (n + kSector - 1) / kSector * kSector;
}

} // namespace

std::string archiveWrite(const std::vector<ArchiveMember>& members) {
    const uint32_t count = uint32_t(members.size());
    std::string out(reinterpret_cast<const char*>(&count), kArchiveHeaderBytes);
    size_t at = alignUp(kArchiveHeaderBytes + members.size() * sizeof(ArchiveEntry));
    for (const ArchiveMember& m : members) {
        ArchiveEntry e{};
        // The entry starts zeroed and its last name byte is never written, so the stored name
        // always ends in a zero.
        std::memcpy(e.name, m.name.data(), std::min<size_t>(m.name.size(), sizeof e.name - 1));
        e.offset = int32_t(at);
        e.size = uint32_t(m.data.size());
        out.append(reinterpret_cast<const char*>(&e), sizeof e);
        // A 3,000-byte member at 2048 ends at 5048, so the next starts at 6144.
        at = alignUp(at + m.data.size());
    }
    for (const ArchiveMember& m : members) {
        out.resize(alignUp(out.size()), '\0');
        out += m.data;
    }
    return out;
}

std::vector<ArchiveMember> archiveMembers(const std::string& archive) {
    std::vector<ArchiveMember> members;
    uint32_t count = 0;
    if (archive.size() < sizeof count) return members;
    std::memcpy(&count, archive.data(), sizeof count);
    for (uint64_t i = 0; i < count; i++) {
        const uint64_t at = kArchiveHeaderBytes + i * sizeof(ArchiveEntry);
        if (at + sizeof(ArchiveEntry) > archive.size()) break;
        ArchiveEntry r;
        std::memcpy(&r, archive.data() + at, sizeof r);
        if (uint64_t(r.offset) + r.size > archive.size()) continue;
        members.push_back(
            {std::string(r.name, strnlen(r.name, sizeof r.name)), archive.substr(r.offset, r.size)});
    }
    return members;
}
