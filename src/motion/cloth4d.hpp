// Character cloth: pieces of clothing (skirts, ponchos) whose top row is skinned to the owner's
// skeleton; the free points fall under gravity and air resistance, follow the wind, are pulled
// back toward their rest shape, wrap around collision cylinders fixed on joints, keep their
// strands at a width that grows toward the hem, and may be clipped against the floor plane. The
// points are the vertex array of a grid mesh; the world's y axis points down.
#pragma once

#include "src/math/quaternion.hpp"
#include "src/math/zoq0.hpp"
#include "src/render/prim.hpp"
#include "src/render/tex.hpp"

struct GObj;

struct ChainUV {
    float u, v;
};

struct ClusterInfo {
    int id; // joint node index; -1 ends the list
    float weight;
};

struct ChainFixPoint2 {
    float len;                    // link length (scaled by the owner's scale)
    alignas(16) float pos[4];     // rest position of the top point in model space
    alignas(16) float norm[4];    // rest normal
    ClusterInfo cls[2];           // the joints that carry the top point
    const ChainUV* cuv;           // texture coordinates of each point
    alignas(16) float nextDir[4]; // rest offset from the top point to the next point
};

struct ClothGridInfo2 {
    int uGrids; // strands; a looped cloth's last strand duplicates the first
    int vGrids; // points per strand, the skinned top row included
    int loop;
    int color[4];
    const char* texName;
    const ChainFixPoint2* fix; // one record per strand
    float uLen;                // rest distance between neighbouring strands
};

struct CylinderInfo {
    int axis;                  // -1 ends a list
    float min, max, radius;    // along and around the cylinder's axis
    int fixSkelton;            // the named joint it is fixed to
    alignas(16) float offs[4]; // centre in the joint's frame
    float rev;                 // +1 or -1: which way cloth wraps around it
    float _2ColRadInv;         // 1 / (2 radius), filled at creation
};

struct ClothElem2 {
    GObj* target;
    MESHOBJECT* mesh;
    quvZoq0FVECTOR** verts;
    quvZoq0FVECTOR** velos; // between the phases of a step: the previous positions
    quvZoq0FVECTOR** norms;
    TextureData tex;
    const ClothGridInfo2* gridInfo;
    int nbCyls;
    int* cylFixNode;
    quvZoq0FMATRIX* lastCylMat;
    CylinderInfo* cylInfo;
    int counter;   // chooses the order of the width sweeps
    int cylSwitch; // later edition: 0 tests no cylinder
};

// Creation (null when memory runs out); cylinders may be none.
ClothElem2* InitCloth4D(GObj* owner, const ClothGridInfo2* def, const CylinderInfo* cyls);
// One step with gravity g and air resistance r: the edition's own call (in the later edition
// the default form).
void GetCloth4D(ClothElem2* cloth, float g, float r);
// The later edition's step: mode 1 turns the rest directions by q2 seen from q1, row by row; A
// weighs the rest shape, B the wind.
void GetCloth4D(ClothElem2* cloth, int mode, const Quaternion q1, const Quaternion q2, float g, float r,
                float A, float B);
void GetCloth4DDefault(ClothElem2* cloth, float g, float r);
void GetCloth4DWithFactor(ClothElem2* cloth, float g, float r, float A, float B);
void GetCloth4DWithOrient(ClothElem2* cloth, const Quaternion q1, const Quaternion q2, float g, float r);
void DispCloth4D(ClothElem2* cloth, const quvZoq0FMATRIX lc, const quvZoq0FMATRIX nl);
// Every free point below the plane (n . p + w < 0) is put onto it.
void getCloth4D_planeClip(ClothElem2* cloth, const quvZoq0FVECTOR plane);

// Plane tests: where a segment meets a plane; 1 when a point lies in front (> 0); 1 when the
// first point of a segment lies on or in front and the second behind.
void getCrossPoint(quvZoq0FVECTOR result, const quvZoq0FVECTOR segment[2], const quvZoq0FVECTOR plane);
int checkOverThePlane(const quvZoq0FVECTOR point, const quvZoq0FVECTOR plane);
int checkFrontAcross(const quvZoq0FVECTOR segment[2], const quvZoq0FVECTOR plane);
