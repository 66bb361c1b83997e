// The object trigger table: the mails a thrown lever sends to every object, the object-action
// status the stage starts with, and the mail handling of the simple scripted kinds.
#pragma once

#include "qr_ids.hpp"
#include "src/render/stage_anim_table.hpp"

#include <array>
#include <cstdint>

struct GObj;

struct ObjTriggerDef {
    int32_t mail; // -1: none
};
struct ObjTrigger_s {
    int32_t obj_label; // layout row of the lever
    int32_t trigger;   // row of objTriggerDef
};
using ObjTrigger = ObjTrigger_s;

inline constexpr int kObjTriggerDefs = 11;
inline constexpr int kObjTriggerRows = OBJTRIGGER_ROWS;
// A status not set yet: the initial status is taken.
inline constexpr int32_t kObjActionStatusUnset = 771;

// Constant; rows in sheet/objtrigger_data.cpp.
extern const std::array<ObjTriggerDef, kObjTriggerDefs> objTriggerDef;
// Constant; rows in sheet/objtrigger_data.cpp.
extern const std::array<ObjTrigger, kObjTriggerRows> objTrigger;
// The object-action rows the game works on: a copy of objAction made at every stage start.
// Written by ObjAction_Init and ObjAction_CorrectGeo.
extern std::array<ObjAction, kObjActionRows> objActionWork;

// Every mail sent through the table, for the traces (null: nobody listens).
struct ObjTriggerHooks {
    void (*sent)(GObj* from, int32_t mail);
};
extern ObjTriggerHooks objTriggerHooks;

// Sends the mails of the rows naming gop's label: ofs <= 0 the row's trigger, ofs > 0 only the
// status triggers moved by ofs (none past the table).
void ObjAction_MailCenter(GObj* gop, int ofs);
// The same over rows of the caller's (named for the tests).
void ObjAction_MailCenterRows(GObj* gop, int ofs, const ObjTrigger* rows, int n);
// Sends mail from gop to every object in use, in pool order.
void ObjAction_Mail(GObj* gop, int32_t mail);
// The object-action row of layout row gobj_label: an initial-status row, or a status not set
// yet, takes its first status.
void ObjAction_CorrectGeo(int gobj_label, int set);
// Stage bring-up: the working copy made afresh, then every object in use corrected.
void ObjAction_Init();
