// The object layout table (objLayout, rows in sheet/): one row per placed object, in one block of
// rows per stage (the stage row's objrange). The game works on a writable copy made at start-up:
// the scene marks enemies' rows taken (`rock`) and the generators change `dead` and the revive
// fields.
#pragma once

#include "qr_ids.hpp"
#include "src/isys/isys_gobj.hpp"

#include <array>
#include <cstdint>

struct ObjLayout {
    float scl[3];
    float rot[3];      // degrees about x, y, z
    float pos[3];      // stored negated: the object is placed at -pos
    GObjFunc actStart; // overrides the kind's (null: the kind's)
    GObj** gopp;       // receives the created object when not null
    int32_t model_id;
    int32_t accessary_id;
    int32_t objact;
    int32_t commonIntValue;
    int32_t stgMotionID;
    uint16_t actStackSize; // KiB of the main thread's stack (0: 6,144 bytes)
    int16_t revive_count_buf;
    uint16_t parentID; // layout row of the parent (0: none)
    uint8_t obj_kind;
    uint8_t objLightNo : 5;
    int32_t link_number : 5;
    uint32_t revive_count : 5;
    int32_t mother : 4;
    uint32_t priority : 3;
    uint32_t generator_priority : 1;
    uint32_t dead : 1;
    uint32_t generator_start : 1;
    uint32_t brainSet : 1;
    uint32_t rock : 1;
};

inline constexpr int kObjLayoutRows = LAYOUT_ROWS;
// Constant; its rows are in sheet/objlayout_data.cpp.
extern const std::array<ObjLayout, kObjLayoutRows> objLayout;

// The writable copy; objLayoutInitWork copies the table into it (start-up, new game).
extern std::array<ObjLayout, kObjLayoutRows> objLayoutWork;
void objLayoutInitWork();
// Row `id` of the writable copy, or null outside the table.
ObjLayout* objLayoutRow(int id);
