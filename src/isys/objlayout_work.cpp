/*
 * Holds the writable layout rows, refills them from the constant table and bounds-checks row
 * lookups.
 */
#include "src/isys/objlayout_table.hpp"

#include <cstddef>

std::array<ObjLayout, kObjLayoutRows> objLayoutWork = objLayout;

void objLayoutInitWork() {
    objLayoutWork = objLayout;
}

ObjLayout* objLayoutRow(int id) {
    return id >= 0 && id < kObjLayoutRows ? &objLayoutWork[std::size_t(id)] : nullptr;
}
