// Raw-DEFLATE decompressor of compressed loads: a resumable zlib inflate fed 32 KiB at a time
// from the request's sector reader, living in the inflate partition for one load.
#pragma once

#include <cstdint>

struct IOSCdvdMsg;

using InflateReadFunc = int32_t (*)(void* buf, int32_t size, void* user_val);

inline constexpr int32_t kInflateInBufSize = 32768;

struct InflateHandler {
    void* user_val;
    InflateReadFunc read_func;
    uint8_t inbuf[kInflateInBufSize + 64];
    int32_t insize;
    int32_t inptr;
    int32_t method; // -1 before the first block
    int32_t eof;    // the stream's last block is decoded
    int32_t error;  // a decoding error was met
    void* strm;     // zlib's state (allocated in the inflate partition)
};

InflateHandler* open_inflate_handler(InflateReadFunc read_func, void* user_val);
void close_inflate_handler(InflateHandler* h);
void inflate_start(InflateHandler* h);
int fill_inbuf(InflateHandler* h);
// Bytes written into buff (at most size), 0 at the end of the stream, negative on an error.
int32_t inflate(InflateHandler* h, void* buff, int32_t size);

int32_t inflate_cd_read_func(void* buf, int32_t size, void* v);
void iosCdvdHandlerReadInflate(IOSCdvdMsg* msg, void* buff, int32_t size);

// Written by src/ios/ios_pack.cpp and src/render/pac.cpp.
extern float inflateSec;
