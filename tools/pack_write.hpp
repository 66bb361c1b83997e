// Writer of pack files: a 16-byte header (member count), 548-byte member headers and the
// members' data back to back; ".BIN" plain, ".DF" one raw DEFLATE stream over the whole file.
#pragma once

#include "formats/pack.hpp"

#include <cstdint>
#include <string>
#include <vector>

struct PackMember {
    std::string name;
    std::string data;
    uint32_t label = 0, csvid = 0, num = 0;
};

std::string packWrite(const std::vector<PackMember>& members);
// Raw DEFLATE (no zlib or gzip wrapper) of any bytes, deterministic.
std::string packDeflate(const std::string& plain);
std::string packWriteDF(const std::vector<PackMember>& members);
// The members of a ".DF" pack that packWriteDF made; members reaching past the bytes are left out.
std::vector<PackMember> packMembersDF(const std::string& df);
