// Writer of pack files: a 16-byte header (member count), 548-byte member headers and the
// members' data back to back; ".BIN" plain, ".DF" one raw DEFLATE stream over the whole file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PackMemberHeader {
    uint32_t label;
    uint32_t csvid;
    uint32_t num;
    uint32_t size;
    char name[512];
    uint32_t adddata;
    uint32_t ofs_nouse;
    uint32_t tmp[3];
};
static_assert(sizeof(PackMemberHeader) == 548);

struct PackMember {
    std::string name;
    std::string data;
    uint32_t label = 0, csvid = 0, num = 0;
};

std::string packWrite(const std::vector<PackMember>& members);
// Raw DEFLATE (no zlib or gzip wrapper) of any bytes, deterministic.
std::string packDeflate(const std::string& plain);
std::string packWriteDF(const std::vector<PackMember>& members);
