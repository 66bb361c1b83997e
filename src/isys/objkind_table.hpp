// The object-kind table (objKindData, rows in sheet/): per kind its name, object action, the girl's interest
// and the callbacks that create, move, think, draw, save and restore it.
#pragma once

#include "qr_ids.hpp"
#include "src/isys/isys_gobj.hpp"

#include <array>
#include <cstdint>

struct SObjSimpleSetting {
    float pos[4];    // w = 1
    float angles[4]; // radians about x, y, z
    float scale[4];  // w = 1
    int32_t commonIntValue;
};

struct SObjInfo;

struct ObjKindData {
    char name[32];
    int32_t action;
    float brainTTimer;
    float brainTDownLevel;
    float brainTAddLevel;
    int32_t brainTLevel;
    int32_t (*extGeoRestoreFunc)(GObj*, SObjInfo*);
    int32_t (*geoRestoreFunc)(void*, SObjInfo*);
    int32_t (*memoryFunc)(void*, GObj*);
    GObjFunc actStart;
    GObjInitFlag gObjInitFlag;
    GObjFunc dlFunc;
    GObjFunc colliFunc;
    GObjFunc geoFunc;
    GObjFunc hotGeoInitFunc;
    void* (*geoInitFunc)(GObj*, SObjSimpleSetting*);
    GObjFunc aiFunc;
    GObjFunc beforeFunc;
};

inline constexpr int kObjKindRows = OBJKIND_ROWS;
// Constant; its rows are in sheet/objkind_data.cpp.
extern const std::array<ObjKindData, kObjKindRows> objKindData;
