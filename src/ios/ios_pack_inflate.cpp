/*
 * Decompresses a raw DEFLATE stream piece by piece while a pack is being read.
 * iosCdvdHandlerReadInflate asks inflate for a number of plain bytes, inflate refills its input
 * through fill_inbuf, and that calls the read function given at open, such as
 * inflate_cd_read_func. Input left over after one call stays in zlib's state for the next. The
 * handler, zlib's state and zlib's own blocks share one partition that is reset on close, so only
 * one decoder can be open at a time.
 */
#include "src/ios/ios_pack_inflate.hpp"

#include "src/ios/ios_cdvd.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_memory_local.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

float inflateSec;

namespace {

voidpf zAlloc(voidpf, uInt items, uInt size) {
    uint64_t n = uint64_t(items) * size;
    // Returning Z_NULL lets zlib report an out-of-memory error instead of using a bad block.
    if (n == 0 || n > 0x7fffffffu || !iosMallocFits(ios_partition_inflate, int64_t(n))) return Z_NULL;
    return iosMalloc(ios_partition_inflate, int(n));
}

void zFree(voidpf, voidpf p) {
    if (p) iosFree(p);
}

z_stream* zs(InflateHandler* h) {
    return static_cast<z_stream*>(h->strm);
}

} // namespace

void inflate_start(InflateHandler* h) {
    h->insize = h->inptr = 0;
    h->method = -1;
    h->eof = 0;
    h->error = 0;
    if (h->strm) {
        z_stream* s = zs(h);
        s->next_in = Z_NULL;
        s->avail_in = 0;
        inflateReset(s);
    }
}

InflateHandler* open_inflate_handler(InflateReadFunc read_func, void* user_val) {
    ios_partition_inflate = ios_partition_vantel;
    auto* h = static_cast<InflateHandler*>(iosMalloc(ios_partition_inflate, sizeof(InflateHandler)));
    if (!h) return nullptr;
    std::memset(static_cast<void*>(h), 0, sizeof *h);
    auto* s = static_cast<z_stream*>(iosMalloc(ios_partition_inflate, sizeof(z_stream)));
    if (s) {
        std::memset(static_cast<void*>(s), 0, sizeof *s);
        s->zalloc = zAlloc;
        s->zfree = zFree;
        // Negative window bits select raw DEFLATE, with no zlib header or checksum expected.
        if (inflateInit2(s, -MAX_WBITS) != Z_OK) {
            iosFree(s);
            s = nullptr;
        }
    }
    // May be null when the allocation or zlib's set-up failed. The handler is still returned, and
    // inflate then answers -1.
    h->strm = s;
    inflate_start(h);
    h->user_val = user_val;
    if (!read_func) {
        std::printf("read func not entry\n");
        return h;
    }
    h->read_func = read_func;
    return h;
}

void close_inflate_handler(InflateHandler* h) {
    if (!h) return;
    // Has to precede the reset, which also takes the memory holding h, so the caller's pointer is
    // dead afterwards.
    if (h->strm) inflateEnd(zs(h));
    // Every block of the decoder goes with the partition.
    iosMallocResetPartition(ios_partition_inflate);
}

int fill_inbuf(InflateHandler* h) {
    h->insize = 0;
    if (!h->read_func) return -1;
    while (h->insize < kInflateInBufSize) {
        // The source may deliver less than asked, so reads are gathered until the buffer is full
        // or the source gives nothing more.
        int32_t n = h->read_func(h->inbuf + h->insize, kInflateInBufSize - h->insize, h->user_val);
        if (n <= 0) break;
        h->insize += n;
    }
    if (h->insize == 0) return -1;
    h->inptr = 1;
    // The first byte may be 0, so callers test for a negative result to detect the end of input.
    return h->inbuf[0];
}

int32_t inflate(InflateHandler* h, void* buff, int32_t size) {
    if (!h || !h->strm || h->error) return -1;
    if (h->eof || size <= 0) return 0;
    z_stream* s = zs(h);
    s->next_out = static_cast<Bytef*>(buff);
    s->avail_out = uInt(size);
    while (s->avail_out > 0) {
        if (s->avail_in == 0) {
            if (fill_inbuf(h) < 0) break; // input ended before the stream did
            // Starts at the buffer's beginning and not at inptr, because the byte fill_inbuf
            // returned has not been decoded yet.
            s->next_in = h->inbuf;
            s->avail_in = uInt(h->insize);
        }
        // The two-argument call picks zlib's function, not this file's overload.
        int r = ::inflate(s, Z_NO_FLUSH);
        h->method = 0;
        if (r == Z_STREAM_END) {
            h->eof = 1;
            break;
        }
        // Z_BUF_ERROR only means that no progress was possible, so the loop goes on and fetches
        // more input.
        if (r != Z_OK && r != Z_BUF_ERROR) {
            h->error = 1;
            return -1;
        }
    }
    return size - int32_t(s->avail_out);
}

int32_t inflate_cd_read_func(void* buf, int32_t size, void* v) {
    auto* msg = static_cast<IOSCdvdMsg*>(v);
    if (msg->readFault || msg->readSize >= msg->fp.size) return 0;
    // Stops at the end of the compressed file: with size 100000 and 98304 bytes read, a request
    // for 32768 becomes 1696.
    int32_t n = int32_t(std::min<uint32_t>(uint32_t(size), msg->fp.size - msg->readSize));
    iosCdvdHandlerReadNoInflate(msg, buf, n);
    return n;
}

void iosCdvdHandlerReadInflate(IOSCdvdMsg* msg, void* buff, int32_t size) {
    auto* out = static_cast<uint8_t*>(buff);
    int32_t n = 0;
    while (size > 0) {
        n = inflate(msg->decoder, out, size);
        if (n <= 0) break;
        out += n;
        size -= n;
    }
    if (size > 0) {
        // The stream ended or failed short of what was asked: the pack stops here.
        msg->readFault = 1;
        std::printf("iosCdvdHandlerReadInflate size %d\n", msg->readSize);
        if (n < 0) std::printf("Decompression error\n");
    }
}
