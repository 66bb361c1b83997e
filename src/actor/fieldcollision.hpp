// Field collision: the loaded collision files (walls and floors on a 32 x 32 grid of 512-unit
// cells), the per-frame collision-depend list, the clip in its 17 modes, the exit floors, the
// queries over a clip's answer and the debug drawing of the collision.
#pragma once

#include "src/isys/isys_gobj.hpp"
#include "src/math/zoq0.hpp"
#include "src/render/collision_types.hpp"
#include "src/render/dobj.hpp"

#include <cstddef>
#include <cstdint>

// Parses a collision file into one block from `alloc` (null when it cannot give the bytes).
// Null, with the reason in *why, for a malformed file.
CollisionHead* collision_Parse(const void* buf, size_t size, void* (*alloc)(size_t), const char** why);
// The same parse for a file already in memory and for one read by name, into the stage partition;
// null (with a console line) when the file is refused.
CollisionHead* MapCollisionData(const void* chead, size_t size);
int LoadCollision(CollisionHead** addr, const char* path);

using ClipFunc = int (*)(ClipInfo* ci, int mode);
using ClipCheckFunc = int (*)(GObj* gop);
using ClipTypeFunc = int (*)(ClipInfo* cinfo, GObj* gop, int j);

struct ClipFuncType {
    int wall, exception, callBack;
    ClipTypeFunc func;
};

inline constexpr int kCollisionDependMax = 256;

void MakeCollisionDependGObjList();
// Gives the motion code the clips, the attribute compare, the wall plane and the boy (once, at
// start-up).
void FieldCollisionRegisterMotionHooks();
int __ClipWall(ClipInfo* ci, int mode);
int __ClipFloor(ClipInfo* ci, int mode);
void _Clip(ClipInfo* cinfo, int clip_mode);
void makeCollisionBlockTable(ClipInfo* cinfo);
int clip_wall_1(ClipInfo* cinfo, const WallCollision* cl, int reverse, int enableSide);
int clip_floor_1(ClipInfo* cinfo, const FloorCollision* cl, int reverse);
void ClipCollision(ClipInfo* ci);
const WallCollision* ClipWallVector(const quvZoq0FVECTOR src, const quvZoq0FVECTOR dst);
void SetClipCheckCallBackFunc(ClipCheckFunc func);
void GetReflectionElement(ClipInfo* ci, float hRatio, float vRatio);
void MakeExitAttributeIndex();
// 0 and the exit floor's first vertex in pos, or 1 (pos untouched) when no floor has the exit.
int PositionOfExit(float* pos, int exit_attr);

// The later edition's wrappers: one per clip mode, through _ClipWall / _ClipFloor.
int ClipW_Debug(ClipInfo* ci);
int ClipW(ClipInfo* ci);
int ClipWR(ClipInfo* ci);
int ClipW_Field(ClipInfo* ci);
int ClipWE(ClipInfo* ci);
int ClipWE_Field(ClipInfo* ci);
int ClipW_WaveForce(ClipInfo* ci);
int ClipW_FuchiHangWalkStop(ClipInfo* ci);
int ClipW_CallBack(ClipInfo* ci, ClipCheckFunc func);
int ClipW_Field_CallBack(ClipInfo* ci, ClipCheckFunc func);
int ClipW_BoxStop(ClipInfo* ci);
int ClipW_AdjustPos(ClipInfo* ci);
int ClipF(ClipInfo* ci);
int ClipFE(ClipInfo* ci);
int ClipFR(ClipInfo* ci);
int ClipFIH(ClipInfo* ci);
int ClipF_CallBack(ClipInfo* ci, ClipCheckFunc func);

// Queries.
void SetSimplePlane(SimplePlane* plane, float a, float b, float c, float d);
float GetDistanceFromPlane(const SimplePlane* plane, const quvZoq0FVECTOR pos);
float GetYProjectionOfPlane(const SimplePlane* plane, const quvZoq0FVECTOR pos);
float GetYDistanceFromPlane(const SimplePlane* plane, const quvZoq0FVECTOR pos);
int ClipPlane(ClipInfo* ci);
void GetGlobalWallPlane(SimplePlane* plane, const CollisionInfo* colInfo);
void GetWallGlobalInfo(quvZoq0FVECTOR* v, quvZoq0FVECTOR norm, const WallCollision* wcl,
                       const quvZoq0FMATRIX mat);
void GetOrientOfWall(quvZoq0FVECTOR ori, const WallCollision* wcl, const ObjectPointer* objPtr);
uint32_t GetWallAttribute(const ClipInfo* ci);
uint32_t GetFloorAttribute(const ClipInfo* ci);
int CompareAttribute(uint32_t collision_attr, uint32_t specified_attr);
int GetEdgeOfFloor(quvZoq0FVECTOR ori, const FloorCollision* fcl, const quvZoq0FVECTOR src,
                   const quvZoq0FVECTOR dst);
// 1 when p lies inside the floor polygon in plan (an edge counts as inside).
int collision_InsideFloor(const FloorCollision* fcl, const quvZoq0FVECTOR p);

int ChangeFieldCollisionDebugMode(int mode);
int __ClipWallWithDrawRay(ClipInfo* ci, int mode);
int __ClipFloorWithDrawRay(ClipInfo* ci, int mode);
void ClipWallRD(ClipInfo* ci);
void DrawCollision(int z);
void DrawGObjWallCollision(GObj* gop, int zpos);
void DrawGObjFloorCollision(GObj* gop, int zpos);
void DrawCollisionRay(const ClipInfo* ci);
void ResetCollisionPC();
void DispCollisionPC();
void DBG_VECTOR(const quvZoq0FVECTOR v);
