// Movie library stand-in: our program-stream demultiplexer and an MPEG-2 picture decoder
// (libavcodec's decoder on one thread with bit-exact flags, libswscale to RGBA32).
//
// Demultiplexer: packs (0xBA), system headers (0xBB), padding (0xBE) and the end code (0xB9)
// are passed over; PES 0xE0-0xEF are stream type 0, channel id & 15; PES 0xBD is type 2, its
// channel the payload's first byte (the payload is handed whole). Every length read is
// bounded by what the ring holds; bytes that do not start a packet, or a packet whose header
// does not fit its length, are skipped with a console line.
//
// Decoder: takes the video elementary stream through quvMpegPutInput (the no-data callback's
// job), returns pictures in display order as 16 x 16 macroblocks of 1,024 bytes (RGBA32, red in
// the low byte, rows of 64 bytes), column by column. 00 00 01 B7 in the input ends the stream:
// the pictures still held come out, then quvMpegGetPicture answers 0.
#pragma once

#include <cstdint>

enum : int { QUV_MPEG_STR_VIDEO = 0, QUV_MPEG_STR_PCM = 2 };
enum : int {
    QUV_MPEG_CB_ERROR = 0,
    QUV_MPEG_CB_NODATA = 1,
    QUV_MPEG_CB_STOPDMA = 2,
    QUV_MPEG_CB_RESTARTDMA = 3,
    QUV_MPEG_CB_TIMESTAMP = 4,
    QUV_MPEG_CB_COUNT = 5,
};
inline constexpr int QUV_MPEG_STREAMS = 8;
inline constexpr int QUV_MPEG_MB_BYTES = 1024;

struct QuvMpeg;
struct QuvMpegImpl;

// A payload handed to a stream callback: up to two pieces (the ring's wrap), time stamps at
// 90 kHz or -1.
struct QuvMpegStrData {
    const uint8_t* p[2];
    int n[2];
    int64_t pts, dts;
};
struct QuvMpegCbData {
    int type;
    const char* message; // error text
    int64_t pts, dts;    // time stamp callback: filled by the callback, -1 for none
    uint64_t pos;        // time stamp callback: input bytes the decoder has taken so far
};
using QuvMpegStrCb = int (*)(QuvMpeg* mp, QuvMpegStrData* s, void* data);
using QuvMpegCb = int (*)(QuvMpeg* mp, QuvMpegCbData* d, void* data);

struct QuvMpeg {
    int width, height; // of the last picture
    int frameCount;    // pictures handed out since create or reset
    int64_t pts, dts;  // of the last picture
    QuvMpegImpl* impl;
};

// Demultiplexer: the stream callback answers non-zero when it took the payload; a refused
// packet ends the pass and is offered again by the next one.
int quvMpegAddStrCallback(QuvMpeg* mp, int type, int ch, QuvMpegStrCb cb, void* data);
// Demultiplexes `count` bytes of a ring of `size` bytes starting at offset `start`; returns the
// bytes consumed (whole units only, up to the first refused packet).
int quvMpegDemuxPssRing(QuvMpeg* mp, const uint8_t* ring, int size, int start, int count);
// True when the last pass ended on a refused packet (rather than on an incomplete one).
int quvMpegDemuxRefused(QuvMpeg* mp);

// Decoder. work/size are the caller's work area (kept, not needed by this decoder).
void quvMpegInit();
// Whether the decoder's libraries are loaded (they are with the first quvMpegCreate).
bool quvMpegDecoderLoaded();
int quvMpegCreate(QuvMpeg* mp, void* work, int size);
int quvMpegDelete(QuvMpeg* mp);
int quvMpegAddCallback(QuvMpeg* mp, int type, QuvMpegCb cb, void* data);
// Hands n bytes of the video stream to the decoder.
void quvMpegPutInput(QuvMpeg* mp, const void* p, int n);
// Bytes handed over and not yet parsed.
int quvMpegPendingInput(QuvMpeg* mp);
// Decodes the next picture into out (at most mbcount macroblocks): 1 a picture, 0 the stream
// has ended, -1 a decode error (the error callback has been told).
int quvMpegGetPicture(QuvMpeg* mp, void* out, int mbcount);
int quvMpegIsEnd(QuvMpeg* mp);
// True when no input is pending and no picture is held back.
int quvMpegIsRefBuffEmpty(QuvMpeg* mp);
void quvMpegReset(QuvMpeg* mp);
