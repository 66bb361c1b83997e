// Display object: the link between a game object and its model, skeleton, collision and per-node
// render data. Here are the fields the model code reads and writes; the display-object module
// owns the record and adds the rest.
#pragma once

#include "src/math/zoq0.hpp"

#include <cstdint>

struct CollisionHead;
struct Light;
struct PObj;
struct Skelton;

// Per-object render data of a display object.
struct ObjDat {
    float rotate[4];
    float translate[4];
    float scale[4];
    float dissolvevalue, dissolvescale;
    uint32_t dissolve : 1, cameraparent : 1, sprite3d : 1;
    int32_t sprite_z_rotate;
    float cameraparentpos[4];
};

struct DObj {
    int32_t matrixnum;
    quvZoq0FMATRIX* matrix; // matrixnum node matrices
    CollisionHead* collisionHead;
    int32_t enableCollision, enableCollisionRot, enableCylinder;
    int32_t multiCollision;
    int32_t modelDataID;
    int32_t nbSkeltons;
    Skelton* skelton;
    int32_t nbShapes;
    PObj* polygon;
    PObj* shadow;
    ObjDat* rts;
    Light* light;
};
