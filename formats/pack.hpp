// Pack files (".BIN" plain, ".DF" one raw DEFLATE stream over the whole file): a 16-byte header
// with the member count, then per member a 548-byte header followed by its data.
#pragma once

#include <cstdint>

struct PackHeader {
    uint32_t count;
    uint8_t reserved[12];
};
static_assert(sizeof(PackHeader) == 16);

struct IDBUFFER {
    uint32_t label;
    uint32_t csvid;
    uint32_t num;
    uint32_t size;
    char name[512];
    uint32_t adddata;
    uint32_t ofs_nouse;
    uint32_t tmp[3];
};
static_assert(sizeof(IDBUFFER) == 548);
