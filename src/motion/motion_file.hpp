// Motion files (".mob"): the checked reader. A loaded motion is a `Motion` record over the kept
// file bytes whose every offset was checked against the file size; the decoder then reads
// only through its resolved pointers. A file that fails a check is refused whole.
#pragma once

#include <cstddef>
#include <cstdint>

struct IOSMallocPtn;

inline constexpr int kMotionMaxNodes = 256;
inline constexpr int kMotionMaxShapes = 256;

// One node of a motion: its format byte and, for formats 1 to 6, the checked places of its
// record and of its per-frame c and z arrays (null where the format has none).
struct MotionNode {
    uint8_t format;
    const uint8_t* rec;
    const uint8_t* c;
    const uint8_t* z;
};

struct ShapeAnime {
    int32_t nbShapes;
    const uint8_t* const* shapeDatas; // nbShapes entries, each nbFrames floats or null
};

struct Motion {
    int32_t nbFrames;           // at least 2
    const uint8_t* rootPos;     // nbFrames MobRootPos
    const uint8_t* formatID;    // nbNodes bytes
    const MotionNode* nodeList; // nbNodes entries
    int32_t nbNodes;
    const ShapeAnime* shapeAnime; // null without a shape animation
    uint32_t formatOffset;        // the header's format-id offset (beyond 16: facial data)
    const uint8_t* data;          // the kept file
    int32_t size;
};

struct MotionFileInfo {
    int32_t nbNodes;
    int32_t nbShapes;
};

// Checks the file; -1 with *why set when it is refused, else 0 with the counts.
int motionFileCheck(const void* data, int32_t size, MotionFileInfo* info, const char** why);
// Bytes of the record built over a checked file.
size_t motionRecordBytes(const MotionFileInfo& info);
// Builds the record in `room` (motionRecordBytes, 16-byte aligned) over the checked file kept at
// `data`; a node of a format outside 1 to 6 is reported on the console and kept undecodable.
Motion* motionRecordBuild(void* room, const void* data, int32_t size, const MotionFileInfo& info);

// The loader's step: the file read into `data` becomes a motion whose record is allocated from
// `ptn`; null (with a console line naming the file and the reason) when it is refused.
Motion* InitMotionFile(const void* data, int32_t size, const char* filename, IOSMallocPtn* ptn);

// 0 when the motion's file carries a shape animation, -1 otherwise.
int CheckMotionIncludeFacialData(const Motion* mot);
