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
        std::memcpy(h.name, m.name.data(), std::min<size_t>(m.name.size(), sizeof h.name - 1));
        out.append(reinterpret_cast<const char*>(&h), sizeof h);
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
