// Model files (".w4c .w4n .w4g .plo .w4u .w4s"): a 32-byte file header, a table of object-header
// offsets, 384-byte object headers each with ten (offset, count) table references, and the
// tables. Offsets count from the file start.
#pragma once

#include <cstddef>
#include <cstdint>

struct W4NHEADER {
    uint32_t w4nid;
    uint32_t objh_ptr; // objnum 32-bit offsets of object headers
    uint32_t objnum;
    uint32_t clusternum; // above 0: a skinned model
    uint32_t texh_ptr;   // texnum 32-bit offsets, 0 = none
    uint32_t texnum;
    uint32_t pad[2];
};
static_assert(sizeof(W4NHEADER) == 32);

// One table reference of an object header: offset, record count, padding.
struct W4NTABLE {
    uint32_t offset;
    int32_t num;
    uint32_t pad[2];
};
static_assert(sizeof(W4NTABLE) == 16);

struct OBJECTHEADER {
    char objectid[128];
    char idcord[4]; // "OBJH"
    float normalize;
    uint32_t pad0[2];
    W4NTABLE vertex, normal, texuv, color, material, texture, cluster, strip, polygon, shape;
    float initial_matrix[4][4];
    uint32_t initial_global_matrix;
    uint32_t work1, work2; // zero in the file
    uint32_t pad10;
};
static_assert(sizeof(OBJECTHEADER) == 384);
static_assert(offsetof(OBJECTHEADER, vertex) == 144 && offsetof(OBJECTHEADER, shape) == 288);
static_assert(offsetof(OBJECTHEADER, initial_matrix) == 304 && offsetof(OBJECTHEADER, work1) == 372);

// Positions and normals.
struct W4NVECTOR {
    float x, y, z, w;
};
static_assert(sizeof(W4NVECTOR) == 16);

struct UVDAT {
    float u, v;
    uint32_t pad[2];
};
static_assert(sizeof(UVDAT) == 16);

struct RGBA {
    uint8_t r, g, b, a;
};
static_assert(sizeof(RGBA) == 4);

// Byte 5 (diffuse_color[1]) is the wrap mode, byte 6 (diffuse_color[2]) the shadow flag.
struct MATDAT {
    uint8_t ambient_color[4];
    uint8_t diffuse_color[4];
    uint8_t specular_color[4];
    float transparency;
};
static_assert(sizeof(MATDAT) == 16);

struct TEXDAT {
    char texture_name[128];
    uint32_t texture_address;
    float repeat_flag[2];
    uint32_t pad0;
};
static_assert(sizeof(TEXDAT) == 144);

struct CLSTTBL {
    uint32_t cluster_ptr; // a run of CLSTDAT ended by a negative vertex_index
    int32_t cluster_no;   // skeleton node
    uint32_t pad[2];
};
static_assert(sizeof(CLSTTBL) == 16);

struct CLSTDAT {
    int32_t vertex_index;
    float weight;
    uint32_t pad[2];
};
static_assert(sizeof(CLSTDAT) == 16);

// A strip chain: a head whose back_face holds the vertex count n, n vertex records, the next
// head ..., and a head of count 0.
struct STRPDAT {
    int16_t back_face, connect_type, vertex_index, normal_index, texuv_index, color_index, material_index,
        texture_index;
};
static_assert(sizeof(STRPDAT) == 16);

struct POLYDAT {
    int32_t vertex_index[4], normal_index[4], texuv_index[4], color_index[4];
    int32_t vertex_num; // 1 a point, 2 a line
    int32_t face_normal;
    int32_t material_index, texture_index;
};
static_assert(sizeof(POLYDAT) == 80);

// A blend shape: records up to the one whose index is -1; w 1.0 moves a position, 0.0 a normal.
struct SHAPEDAT {
    float vector[4];
    int32_t index;
    uint32_t pad0[3];
};
static_assert(sizeof(SHAPEDAT) == 32);
