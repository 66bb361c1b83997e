#include "tools/archive_write.hpp"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kSector = 2048;

void put32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) out[at + i] = char((v >> (8 * i)) & 0xff);
}

size_t alignUp(size_t n) {
    return (n + kSector - 1) / kSector * kSector;
}

} // namespace

std::string archiveWrite(const std::vector<ArchiveMember>& members) {
    std::string out(4 + members.size() * sizeof(ArchiveRecord), '\0');
    put32(out, 0, uint32_t(members.size()));
    size_t at = alignUp(out.size());
    for (size_t i = 0; i < members.size(); i++) {
        size_t rec = 4 + i * sizeof(ArchiveRecord);
        const std::string& n = members[i].name;
        std::memcpy(&out[rec], n.data(), std::min<size_t>(n.size(), 31));
        put32(out, rec + 32, uint32_t(at));
        put32(out, rec + 36, uint32_t(members[i].data.size()));
        out.resize(at, '\0');
        out += members[i].data;
        at = alignUp(out.size());
    }
    return out;
}
