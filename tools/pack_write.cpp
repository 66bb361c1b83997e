/*
 * Writes and reads an archive of named members: a header with the count, a table of fixed-size
 * entries, then the members' data back to back. No offsets are stored, so table and data must keep
 * the same order, and the reader finds each member by adding up the sizes before it. The
 * compressed form is the whole archive as one raw DEFLATE stream.
 */
#include "tools/pack_write.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

std::string packWrite(const std::vector<PackMember>& members) {
    PackHeader ph{};
    ph.count = uint32_t(members.size());
    std::string out(reinterpret_cast<const char*>(&ph), sizeof ph);
    for (const PackMember& m : members) {
        IDBUFFER h{};
        h.label = m.label, h.csvid = m.csvid, h.num = m.num, h.size = uint32_t(m.data.size());
        // Long names are cut; the zeroed entry keeps a final null byte.
        std::memcpy(h.name, m.name.data(), std::min<size_t>(m.name.size(), sizeof h.name - 1));
        out.append(reinterpret_cast<const char*>(&h), sizeof h);
    }
    for (const PackMember& m : members) out += m.data;
    return out;
}

std::string packDeflate(const std::string& plain) {
    z_stream s{};
    // Negative window bits select raw DEFLATE without the zlib header and checksum; packInflate
    // must use the same setting.
    if (deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // With deflateBound's worst-case size, a single Z_FINISH call can complete the stream.
    std::string out(deflateBound(&s, uLong(plain.size())), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    s.avail_in = uInt(plain.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    int r = deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    if (r != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

std::string packWriteDF(const std::vector<PackMember>& members) {
    return packDeflate(packWrite(members));
}

namespace {

// The plain bytes of a raw DEFLATE stream; empty when it does not end.
std::string packInflate(const std::string& df) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return {};
    std::string out;
    char buf[1 << 16];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(df.data()));
    z.avail_in = uInt(df.size());
    int rc = Z_OK;
    // A truncated stream ends the loop with Z_BUF_ERROR, and the partial output is then discarded.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

} // namespace

std::vector<PackMember> packMembersDF(const std::string& df) {
    const std::string plain = packInflate(df);
    std::vector<PackMember> v;
    PackHeader h;
    if (plain.size() < sizeof h) return v;
    std::memcpy(&h, plain.data(), sizeof h);
    size_t at = sizeof h + size_t(h.count) * sizeof(IDBUFFER);
    for (uint32_t i = 0; i < h.count && sizeof h + (i + 1) * sizeof(IDBUFFER) <= plain.size(); i++) {
        IDBUFFER b;
        std::memcpy(&b, plain.data() + sizeof h + i * sizeof b, sizeof b);
        // Subtracting avoids overflow in `at + b.size`. A member that does not fit ends the
        // reading, and those before it are still returned.
        if (at > plain.size() || b.size > plain.size() - at) break;
        v.push_back({std::string(b.name, strnlen(b.name, sizeof b.name)), plain.substr(at, b.size), b.label,
                     b.csvid, b.num});
        at += b.size;
    }
    return v;
}
