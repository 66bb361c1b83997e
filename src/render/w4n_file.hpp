// Model files parsed into native records: the reader checks every table against the member size,
// every index against its table and every chain and run for its end inside the file, then copies
// the file into one render-heap block (malloctolv) of native headers and tables. The file itself
// is never used in place.
#pragma once

#include "formats/w4n.hpp"

#include <cstdint>

struct W4nCluster {
    CLSTDAT* cluster_ptr; // run including its terminating record
    int32_t cluster_no;
};

// One strip of a chain: the head's vertex count, the packet offset the converter stores in the
// head (0 until converted) and the strip's vertex records.
struct W4nStrip {
    int32_t num;
    uint32_t packet_offset;
    STRPDAT* vertex;
};

// The strips of one chain, up to its head of count 0.
struct W4nChain {
    W4nStrip* strip;
    int32_t strip_num;
};

// Native object header: the file's header with its table offsets made pointers (null for an
// empty table).
struct ObjectHeader {
    char objectid[128];
    char idcord[4];
    float normalize;
    W4NVECTOR* vertex_table;
    int32_t vertex_num;
    W4NVECTOR* normal_table;
    int32_t normal_num;
    UVDAT* texuv_table;
    int32_t texuv_num;
    RGBA* color_table;
    int32_t color_num;
    MATDAT* material_table;
    int32_t material_num;
    TEXDAT* texture_table;
    int32_t texture_num;
    W4nCluster* cluster_table;
    int32_t cluster_num;
    W4nChain* strip_table;
    int32_t strip_num;
    POLYDAT* polygon_table;
    int32_t polygon_num;
    SHAPEDAT** shape_table; // entries null or a run ending with index -1
    int32_t shape_num;
    float initial_matrix[4][4];
    uint32_t initial_global_matrix;
    W4NVECTOR* work1;
    W4NVECTOR* work2;
};

struct W4nFile {
    int32_t objnum;
    int32_t clusternum;
    ObjectHeader* object;
};

inline constexpr int kTextureNameBytes = 32; // longest texture name a model may give, with its end

// Parses buf[0, size) into one block of the render heap's current partition; null with *reason
// set when the file is refused (nothing is left allocated then).
W4nFile* w4n_ReadFile(const void* buf, int32_t size, const char** reason);
void w4n_FreeFile(W4nFile* file);
