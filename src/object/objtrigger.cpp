/*
 * Sends the mails tied to an object's layout row to the whole object pool, and keeps the stage's
 * working copy of the object-action rows. A center call picks the trigger rows that name the
 * object's label, turns each into a mail and hands it to ObjAction_Mail. ObjAction_Init has to run
 * before objActionWork is used in a stage.
 */
#include "src/object/objtrigger.hpp"

#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_om.hpp"
#include "src/isys/objlayout_table.hpp"

#include <cstddef>

std::array<ObjAction, kObjActionRows> objActionWork;
ObjTriggerHooks objTriggerHooks;

namespace {

constexpr int kFirstStatusTrigger = 5;

} // namespace

void ObjAction_Mail(GObj* gop, int32_t mail) {
    if (mail < 0) return; // the "none" trigger
    for (int i = 0; i < isys_max_gobj; i++) {
        GObj* to = &isys_gobj[i];
        if (isysGObjInUse(to)) iosOmSendMail(to, IOSOMMailMsg(mail), gop);
    }
    if (objTriggerHooks.sent) objTriggerHooks.sent(gop, mail);
}

void ObjAction_MailCenter(GObj* gop, int ofs) {
    ObjAction_MailCenterRows(gop, ofs, objTrigger.data(), kObjTriggerRows);
}

void ObjAction_MailCenterRows(GObj* gop, int ofs, const ObjTrigger* rows, int n) {
    if (!gop || !rows) return;
    for (int k = 0; k < n; k++) {
        const ObjTrigger& r = rows[k];
        // Rows whose lever is not known yet name no object.
        if (r.obj_label < 0 || r.obj_label != gop->label) continue;
        int i = r.trigger;
        // With ofs 2, trigger 6 sends definition 8, trigger 4 is skipped, and trigger 9 becomes 11
        // and falls to the range check below.
        if (ofs > 0) {
            if (i < kFirstStatusTrigger) continue;
            i += ofs;
        }
        // A trigger moved past the table sends nothing.
        if (i < 0 || i >= kObjTriggerDefs) continue;
        ObjAction_Mail(gop, objTriggerDef[std::size_t(i)].mail);
    }
}

void ObjAction_CorrectGeo(int gobj_label, int) {
    if (gobj_label < 0) return;
    const ObjLayout* l = objLayoutRow(gobj_label);
    // A row naming no object action, or one outside the table, is left alone.
    if (!l || l->objact <= 0 || l->objact >= kObjActionRows) return;
    ObjAction& a = objActionWork[std::size_t(l->objact)];
    // Forcing the unset value makes the next line take status_data[0] even over a status already
    // present.
    if (a.initstatus_f) a.status_f = kObjActionStatusUnset;
    if (a.status_f == kObjActionStatusUnset) a.status_f = a.status_data[0];
}

void ObjAction_Init() {
    objActionWork = objAction;
    for (GObj* gop = isysGObjGetExist_begin(); gop; gop = isysGObjGetExist_next(gop))
        ObjAction_CorrectGeo(gop->label, 0);
}
