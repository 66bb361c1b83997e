// Scene animations (".bga", identifier "BGA") and camera paths (".cam", identifier "SDF").
// Little-endian; every offset field is a byte offset from the start of the file, 0 = none.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "file records are read in place");

struct BgaFileFrame {
    float First, Last, Step, Counter;
};

struct BgaFileHeader {
    char BgaID[3]; // "BGA"
    uint8_t initBga;
    int32_t groupNo;
    int16_t ObjectNum; // not read: the chain ends with a 0 offset
    int8_t AnimFlag;
    int8_t CameraFlag;
    uint32_t FirstObj;
    uint32_t Parents; // run time
    BgaFileFrame Frame;
    uint32_t localizeInfo; // run time
};
static_assert(sizeof(BgaFileHeader) == 40 && offsetof(BgaFileHeader, FirstObj) == 12 &&
              offsetof(BgaFileHeader, Frame) == 20);

struct BgaFileMotion {
    uint32_t keylist;
    uint32_t keys;
    uint32_t steps; // the last key's frame
    float counter;  // run time
};
static_assert(sizeof(BgaFileMotion) == 16);

struct BgaFileObject {
    uint16_t ObjID;
    int16_t ObjNo;
    char ObjectName[32];
    uint32_t Obj; // the next object
    uint32_t Envelope;
    uint32_t Child, Sibling; // run time
    BgaFileMotion Motion;
    int16_t ParentObj; // -1: a root
    uint16_t pad;
};
static_assert(sizeof(BgaFileObject) == 72 && offsetof(BgaFileObject, Motion) == 52 &&
              offsetof(BgaFileObject, ParentObj) == 68);

struct BgaFileKeyFrame {
    float pos[3], rot[3], scl[3]; // rotations in degrees about x, y, z
    float tens, cont;
    int32_t linear; // the segment ending at this key is linear
    int32_t step;   // the key's frame
};
static_assert(sizeof(BgaFileKeyFrame) == 52);

struct BgaFileEnvelopeKey {
    float value, tens, cont;
    int32_t linear, step;
};
static_assert(sizeof(BgaFileEnvelopeKey) == 20);

struct BgaFileMorphGizmoKey {
    float value[6];
    float tens, cont;
    int32_t linear, step;
};
static_assert(sizeof(BgaFileMorphGizmoKey) == 40);

struct BgaFileEnvelopeHeader {
    uint16_t type;
    uint16_t pad;
    uint32_t data; // 0 ends the list
};
static_assert(sizeof(BgaFileEnvelopeHeader) == 8);

enum : uint16_t {
    ENV_DISSOLVE = 0,
    ENV_ZOOM = 1,
    ENV_INTENSITY = 2,
    ENV_FALLOFF = 3,
    EXT_LIGHT_COLOR = 4,
    EXT_SCALE_MIN_MAX = 5,
    ENV_MORPH_GIZMO = 6,
    EXT_PIVOT = 7,
    EXT_LIGHTNING = 8,
    EXT_LIGHTNING_POINT = 9,
    BGA_ENVELOPE_TYPES = 10,
};

struct BgaFileScaleMinMax {
    float min[3], max[3];
};
static_assert(sizeof(BgaFileScaleMinMax) == 24);

struct BgaFileLightningData {
    int16_t pairId;
    int16_t targetId; // -1 none, 0 enemies, 1 the girl, 2 the queen, 3 the devil girl
    uint8_t color[4];
    float fMin, fMax, dMin, dMax, bMin, bMax, rMax, radius, texLength;
    int16_t targetNode;
    int16_t alphaType; // 0 add, 1 subtract
};
static_assert(sizeof(BgaFileLightningData) == 48);

struct BgaFileLightningTarget {
    int16_t pairId, order;
};
static_assert(sizeof(BgaFileLightningTarget) == 4);

enum : uint16_t {
    ID_OBJECT = 0,
    ID_NULLOBJECT = 1,
    ID_CAMERA = 2,
    ID_ZOOM = 3,
    ID_3D_SPRITE = 4,
    ID_LIGHT = 5,
    ID_STAGE_LIGHT = 6,
    ID_AMBIENT_LIGHT = 7,
    ID_SHADOW_BALL = 8,
    ID_SHADOW_BOX = 9,
    ID_CAMERA_PARENT = 10,
    ID_STAGE_LIGHT_NO_SHADOW = 11,
    ID_KYOMI_NULL = 12,
    ID_PARTICLE = 13,
    ID_LIGHTNING_TARGET = 14,
    ID_LIGHTNING_START = 15,
    ID_LIGHTNING_POINT = 16,
    BGA_OBJECT_TYPES = 17,
};

enum : int8_t { ANIM_OFF = -1, ANIM_STOP = 0, ANIM_RUN = 1 };

struct SdfCameraFileHeader {
    char Id[4]; // "SDF" in the first three bytes
    int32_t Keys;
    float Counter;    // run time
    int32_t AnimFlag; // run time
};
static_assert(sizeof(SdfCameraFileHeader) == 16);

struct SdfCameraFileKey {
    float t; // not read
    float position[3];
    float interest[3];
    float roll;        // degrees
    float fieldOfView; // degrees
};
static_assert(sizeof(SdfCameraFileKey) == 36);
