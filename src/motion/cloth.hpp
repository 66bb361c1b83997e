// Grid cloth: a rectangle of `uGrids` strands of `vGrids` points hanging from its top row (flags,
// banners, the cloth test object). Each step damps and moves the free points, pins the top row
// (and the bottom row of a doubly fixed cloth), keeps neighbouring strands within a width that
// widens toward the bottom, keeps each strand's links within their length, pushes points out of
// the owner's walls and adds the wind with a random flutter. The points are the vertex array of a
// grid mesh; the world's y axis points down.
// Also the registry of live cloths (both kinds) that the motion dump reads.
#pragma once

#include "src/math/zoq0.hpp"
#include "src/motion/chain_types.hpp"
#include "src/render/prim.hpp"
#include "src/render/tex.hpp"

struct GObj;

struct ClothGridInfo {
    int uGrids; // strands; -1 ends a list
    float uLen; // rest distance between neighbouring strands at the top
    int vGrids; // points per strand, the top row included
    int loopFlag;
    ChainSkeltonFixPoint* fixPoint; // one pin record per strand
    const char* texName;            // none: an untextured cloth
    float weight;                   // added to y of every free point each step
};

struct ClothElem {
    MESHOBJECT* mesh;
    quvZoq0FVECTOR** verts; // strand u: vGrids points of the mesh's vertex array
    quvZoq0FVECTOR** velos;
    int** hitPlane; // -1 per point; kept for the record
    int texEnable;
    TextureData tex;
};

struct ClothInfo {
    int nbClothes;
    ClothElem* clothes;
};

// Builds every cloth of a list ended by uGrids -1 (null when memory runs out).
ClothInfo* InitClothes(const ClothGridInfo* gridInfo);
// One step. With an object that has a skeleton each strand's top follows its `skel` joint, else
// the single matrix pins the top row (and, doubly fixed, the bottom row); colCount is not read;
// colObj's walls push the points out.
void GetClothAnimation(quvZoq0FVECTOR** verts, quvZoq0FVECTOR** velos, GObj* obj, const quvZoq0FMATRIX single,
                       const ClothGridInfo* info, int colCount, GObj* colObj, int doubleFix);
// Every free point back on its strand's top point, every velocity zero.
void ResetClothAnimation(quvZoq0FVECTOR** verts, quvZoq0FVECTOR** velos, const ClothGridInfo* info);
void DispClothMesh(ClothElem* cloth, const quvZoq0FMATRIX lc, const quvZoq0FMATRIX nl);
// Debug wireframe of the points (strands, then rows).
void DispMeshWire(quvZoq0FVECTOR** verts, int nbStrands, int nbPoints);

// The registry of live cloths: both creation calls enter theirs; the stage change empties it
// with the stage partitions.
struct ClothRecord {
    quvZoq0FVECTOR** verts;
    int uGrids, vGrids;
};
inline constexpr int kClothRegistryMax = 64;
void ClearClothRegistry();
void EntryClothRegistry(quvZoq0FVECTOR** verts, int uGrids, int vGrids);
int GetClothRegistryCount();
const ClothRecord* GetClothRegistry(int i);
