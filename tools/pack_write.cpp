#include "tools/pack_write.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

void append32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out += char((v >> (8 * i)) & 0xff);
}

} // namespace

std::string packWrite(const std::vector<PackMember>& members) {
    std::string out;
    append32(out, uint32_t(members.size()));
    out.append(12, '\0');
    for (const PackMember& m : members) {
        char h[sizeof(PackMemberHeader)] = {};
        auto put = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; i++) h[at + i] = char((v >> (8 * i)) & 0xff);
        };
        put(0, m.label);
        put(4, m.csvid);
        put(8, m.num);
        put(12, uint32_t(m.data.size()));
        std::memcpy(h + 16, m.name.data(), std::min<size_t>(m.name.size(), 511));
        out.append(h, sizeof h);
    }
    for (const PackMember& m : members) out += m.data;
    return out;
}

std::string packDeflate(const std::string& plain) {
    z_stream s{};
    if (deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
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
