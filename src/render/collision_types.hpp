// The records of the field collision that the motion code reads as well: walls and floors of
// a loaded collision file, its cell tables and the clip record of a query.
#pragma once

#include "src/isys/isys_gobj.hpp"
#include "src/math/zoq0.hpp"
#include "src/render/dobj.hpp"

#include <cstdint>

struct WallSinCos {
    float sth, cth;
};

struct WallCollision {
    quvZoq0FVECTOR v[4]; // upper edge v0-v1, lower edge v2-v3 (y down)
    float width;
    int32_t dtheta;
    uint32_t attrib;
    WallSinCos* sc;
};

struct FloorCollision {
    quvZoq0FVECTOR v[4];
    quvZoq0FVECTOR op; // plane normal and the translation weight
    float d;
    int32_t type; // vertices: type + 3
    int16_t cat[4];
    uint32_t attrib;
};

// One cell's record indices (all below the record count).
struct CollisionCell {
    const int16_t* idx;
    int32_t n;
};

struct CollisionHead {
    char id[8];
    int32_t n_wall;
    int32_t n_floor;
    WallCollision* wcl;
    FloorCollision* fcl;
    CollisionCell* wblk; // 1,024 cells, row by row (cz * 32 + cx)
    CollisionCell* fblk;
    quvZoq0FVECTOR ofs; // grid origin (x and z used)
    float range;
    int32_t dtidx[8];
};

enum ClipMode : int {
    CLIPMODE_W_DEBUG,
    CLIPMODE_W,
    CLIPMODE_WR,
    CLIPMODE_W_FIELD,
    CLIPMODE_WE,
    CLIPMODE_WE_FIELD,
    CLIPMODE_W_WAVEFORCE,
    CLIPMODE_W_FUCHIHANGWALKSTOP,
    CLIPMODE_W_CALLBACK,
    CLIPMODE_W_FIELD_CALLBACK,
    CLIPMODE_W_BOXSTOP,
    CLIPMODE_W_ADJUSTPOS,
    CLIPMODE_F,
    CLIPMODE_FE,
    CLIPMODE_FR,
    CLIPMODE_FIH,
    CLIPMODE_F_CALLBACK,
    CLIPMODE_MAX
};

// SimplePlane and CollisionInfo come with the display object's record.

struct ClipInfo {
    quvZoq0FVECTOR src;
    quvZoq0FVECTOR dst;
    quvZoq0FVECTOR clip;
    quvZoq0FVECTOR vert_vec;
    quvZoq0FVECTOR slide_vec;
    quvZoq0FVECTOR refl;
    quvZoq0FVECTOR refl_vec;
    float keep_away;
    CollisionInfo exceptCol;
    ObjectPointer wallObj;
    const WallCollision* wcl;
    ObjectPointer floorObj;
    const FloorCollision* fcl;
    uint32_t attrib;
    SimplePlane plane;
    int32_t src_in_wall;
};

inline constexpr ObjectPointer InitialObjPointer = {nullptr, -1};
inline constexpr CollisionInfo InitialColInfo = {{nullptr, -1}, nullptr};
