// Geometry made by code: a 2-D triangle fan, a deformable grid mesh drawn by the mesh program, a
// particle set drawn by the particle program, and debug wire shapes built from 3-D lines.
// Meshes and particle sets keep two packets, one written while the other is drawn. Objects come
// from the stage-side partition; particle sets are freed through the delayed free.
#pragma once

#include "src/math/zoq0.hpp"
#include "src/render/rzb_local.hpp"

#include <cstdint>

inline constexpr int kParticleObjectMax = 80;

struct FANVERTEX {
    int32_t rgba[4];
    float xyzw[4]; // screen coordinates, 2048 the centre
};
static_assert(sizeof(FANVERTEX) == 32);

struct FANOBJECT {
    int32_t fannum;
    int32_t alpha;     // 1 when a vertex alpha is not 128: the fan is blended
    FANVERTEX* packet; // centre, fannum rim vertices, a copy of the first rim vertex
};

struct MESHOBJECT {
    int32_t xnum, ynum;
    int32_t loopx, loopy; // the grid wraps in x or y when normals are made
    alignas(16) quvZoq0FMATRIX rotuv;
    int32_t sc, sn; // vertices per strip (2 xnum), strips (ynum - 1)
    int32_t light;
    uint64_t prim;
    uint32_t color;         // 0xRRGGBBAA
    quvZoq0FVECTOR* vertex; // point (x, y) is entry y * xnum + x
    quvZoq0FVECTOR* normal;
    quvZoq0FVECTOR* st;
    int32_t packet_size; // quadwords of one packet
    uint8_t* packet[2];
};

struct alignas(16) PARTICLEDRAWENV {
    uint32_t KruHead[4];
    quvZoq0FMATRIX lsmatrix, vsmatrix;
    uint32_t KruBottom[4];
};
static_assert(sizeof(PARTICLEDRAWENV) == 160);

// One particle as the particle program reads it.
struct alignas(16) PARTICLEPACKET {
    float xyzr[4]; // position and radius
    float uvca[4]; // texture cell, colour (128.0), alpha
};
static_assert(sizeof(PARTICLEPACKET) == 32);

struct alignas(16) PARTICLEOBJECT {
    PARTICLEDRAWENV env[2];
    int32_t envsize; // quadwords of one env
    int32_t format;
    int32_t num;
    float size, uvw, uvh;
    int32_t alpha;
    char texname[32];
    int32_t texno;
    int32_t pacidx;      // packet the next frame draws
    int32_t packet_size; // quadwords of one packet
    uint8_t* packet[2];
    PARTICLEPACKET* pac;  // first particle of the packet to write next
    PARTICLEPACKET* pacb; // and of the other one
};

// Fans.
FANOBJECT* prim_InitFan2D(int num, float size, const float xyz[3], uint32_t ccol, uint32_t scol);
void prim_SetFan2D(FANOBJECT* obj, float size, const float xyz[3], uint32_t ccol, uint32_t scol);
void prim_DispFan2D(const FANOBJECT* obj, int lineflag);

// Meshes. prim_DispMesh3D draws packet `buffer_ID` with the current matrix as local-to-screen;
// lc and nl are the light-colour and light-direction matrices, texNo -1 for none.
MESHOBJECT* prim_InitMesh3D(int xnum, int ynum, int uvrot, uint64_t prim, uint32_t color, int light);
void prim_makePacketMesh3D(MESHOBJECT* obj, uint8_t* packet, int light);
void prim_UpdateMesh3D(MESHOBJECT* obj, int mode, int bufid);
void prim_makeNormal(MESHOBJECT* obj);
void prim_DispMesh3D(MESHOBJECT* obj, const quvZoq0FMATRIX lc, const quvZoq0FMATRIX nl, int texNo);

// Mode bits of prim_UpdateMesh3D.
enum : int {
    MESH_UPDATE_VERTEX = 1,
    MESH_UPDATE_NORMAL = 2,
    MESH_UPDATE_MAKENORMAL = 4, // rebuilds the normals first, then writes them
    MESH_UPDATE_ST = 8,
    MESH_UPDATE_COLOR = 0x10,
};

// Particles. Null for more than 80 particles, a name of 32 characters or more, a texture not
// loaded, or no memory.
PARTICLEOBJECT* prim_InitParticle(int num, float size, float uvw, float uvh, int alpha, const char* texname,
                                  int format);
void prim_DispParticle(PARTICLEOBJECT* obj, const quvZoq0FMATRIX mat);
void prim_DeleteParticle(PARTICLEOBJECT* obj);

// Wire shapes into the open 2-D packet, at the matrix-drive matrix. Angles in 16-bit units.
void drawDisc(float rad, float y, int step, const int32_t col[4], int z);
void prim_DispWireYCylinder(float rad, float min, float max, const int32_t col[4], int thDiv, int z);
void prim_DispWireSphere(float rad, const int32_t color[4], int thDiv, int phiDiv);
void prim_DispWireBox(const float scale[3], const int32_t color[4]);
