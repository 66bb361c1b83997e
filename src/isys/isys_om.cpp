/*
 * Drives the game objects each frame and draws them for each camera. _iosOmMain walks the object
 * lists twice, first for the before-functions and then for the processes, and iosOmCreateDL walks
 * the cameras and, for each, the display lists it selects. Both passes set out from the list heads
 * and pick each next entry through helpers that check membership again after a callback. The
 * object pass records its object in isysCurrentGObj, which iosOmExeMail uses to choose the
 * mailbox. iosOmInit has to run first, since it sets up the pools and display lists.
 */
#include "src/isys/isys_om.hpp"
#include "src/isys/isys_om_local.hpp"
#include "src/isys/isys_gobj_local.hpp"

#include "qr_ids.hpp"
#include "src/isys/isys_gobjdl.hpp"
#include "src/isys/isys_gobjdl_local.hpp"
#include "src/ios/ios_status.hpp"

GObj* isysCurrentGObj;
GObjProcess* isysCurrentGObjProcess;

namespace {

bool validLink(int n) {
    return n >= 0 && n < GOBJ_LINK_MAX;
}
// Bit n switches list n on: a mask of 5 (binary 101) enables lists 0 and 2.
bool listOn(int n) {
    return (active_gobj_link >> n) & 1u;
}
// During a game pause only active objects with pause_cancel set keep running.
bool runs(const GObj* gop) {
    return gop->active && (!systemStatus.GAME_PAUSE || gop->pause_cancel);
}

bool inList(const GObj* gop, int n) {
    return isysGObjInUse(gop) && gop->link == n;
}
bool inDl(const GObj* gop, int n) {
    return gop && gop->dl_linked == GOBJ_DL_OBJECT && gop->dl_link == n;
}
bool inCameraDl(const GObj* gop) {
    return gop && gop->dl_linked == GOBJ_DL_CAMERA;
}
bool procOf(const GObjProcess* p, const GObj* gop) {
    return isysGObjProcInUse(p) && p->parent_gobj == gop;
}

// The walks survive callbacks that remove or move the current entry or its successor: the
// successor is taken before the call and checked again after it.
GObj* nextInList(GObj* gop, GObj* saved, int n) {
    // An entry still in the list gives its present successor, which covers changes made by the
    // callback. With A, B, C linked, a callback on A that removes B leads on to C, and one that
    // removes A falls back to the saved B. If both have left the list, the walk ends.
    if (inList(gop, n)) return gop->next;
    return inList(saved, n) ? saved : nullptr;
}

GObj* nextInDl(GObj* gop, GObj* saved, int n) {
    if (inDl(gop, n)) return gop->dl_next;
    return inDl(saved, n) ? saved : nullptr;
}

GObj* nextInCameraDl(GObj* gop, GObj* saved) {
    if (inCameraDl(gop)) return gop->dl_next;
    return inCameraDl(saved) ? saved : nullptr;
}

void runProcess(GObj* gop, GObjProcess* p) {
    isysCurrentGObjProcess = p;
    if (p->kind == GOBJPROC_EXEC_THREAD) {
        // A thread whose priority reads IOS_PRI_KILL is not woken again; its process is unlinked
        // and its thread destroyed here.
        if (iosThreadGetPri(&p->th) == IOS_PRI_KILL)
            isysGObjProcRemove(p);
        else
            iosThreadWakeup(&p->th); // runs its frame's work before this returns
    } else {
        p->func(gop);
    }
    isysCurrentGObjProcess = nullptr;
}

void runProcesses(GObj* gop) {
    // Each priority starts again from the head. An active process added at 22 while 20 is running
    // therefore still gets its turn this frame, while one added at 19 waits for the next.
    for (uint32_t pri = IOS_PRI_GOBJPROC_0; pri <= uint32_t(IOS_PRI_GOBJPROC_7); pri++) {
        // The list is sorted, so the walk for one priority ends at the first higher one.
        for (GObjProcess* p = gop->process_head; p && p->pri <= pri;) {
            GObjProcess* saved = p->proc_next;
            if (p->pri == pri && p->status == GOBJ_STATUS_ACTIVE) {
                runProcess(gop, p);
                // A process may remove its own object, whose process list must not be read after
                // that.
                if (!isysGObjInUse(gop)) return;
            }
            p = procOf(p, gop) ? p->proc_next : (procOf(saved, gop) ? saved : nullptr);
        }
    }
}

} // namespace

void iosOmInit() {
    isysGObjInit(GOBJ_POOL_SIZE);
    isysGObjProcessInit(GOBJPROC_POOL_SIZE);
    isysGObjDlInit();
    isysGObjCameraDlInit();
    isysCurrentGObj = nullptr;
    isysCurrentGObjProcess = nullptr;
}

void iosOmMain() {
    _iosOmMain();
}

void _iosOmMain() {
    // This pass finishes over all lists before any process runs, so a process finds the
    // before-functions of later lists done as well.
    for (int n = 0; n < GOBJ_LINK_MAX; n++) {
        for (GObj* gop = gobj_link_head[n]; gop;) {
            GObj* saved = gop->next;
            isysCurrentGObj = gop;
            // The list mask and pause state are tested per object, so a callback that changes them
            // affects the rest of this same walk.
            if (listOn(n) && runs(gop) && gop->before_func) gop->before_func(gop);
            gop = nextInList(gop, saved, n);
        }
    }
    for (int n = 0; n < GOBJ_LINK_MAX; n++) {
        for (GObj* gop = gobj_link_head[n]; gop;) {
            GObj* saved = gop->next;
            isysCurrentGObj = gop;
            if (listOn(n) && runs(gop)) runProcesses(gop);
            gop = nextInList(gop, saved, n);
        }
    }
}

void iosOmCreateDL() {
    for (GObj* cam = gobj_camera_dl_link_head; cam;) {
        GObj* savedCam = cam->dl_next;
        // Bit 0 of the mask gates the camera's own function alone; the lists below are still drawn
        // when it is clear.
        if ((active_gobj_link & 1u) && cam->display_func) cam->display_func(cam);
        for (int n = 0; n < GOBJ_DL_LINK_MAX; n++) {
            // A list is drawn when both masks have its bit: active 7 with target_link 6 gives
            // lists 1 and 2.
            if (!((active_gobj_link & cam->target_link) >> n & 1u)) continue;
            for (GObj* gop = gobj_dl_link_head[n]; gop;) {
                GObj* saved = gop->dl_next;
                // One shared target_obj bit is enough, as with 3 and 2. The pause state is not
                // consulted, so paused objects stay visible.
                if (gop->active && (gop->target_obj & cam->target_obj) && gop->display_func)
                    gop->display_func(gop);
                gop = nextInDl(gop, saved, n);
            }
        }
        cam = nextInCameraDl(cam, savedCam);
    }
}

int iosOmSendMail(GObj* to_gop, IOSOMMailMsg msg, GObj* from_gop) {
    if (!to_gop) return -1;
    IOSOMMailQueue& mq = to_gop->mq;
    // A full mailbox refuses the new mail and keeps the earlier ones.
    if (mq.current_count < 0 || mq.current_count >= IOSOM_MAIL_MAX) return -1;
    mq.mail[mq.current_count].msg = msg;
    mq.mail[mq.current_count].from_gop = from_gop;
    mq.current_count++;
    return 0;
}

int iosOmSendMailLink(int link, IOSOMMailMsg msg, GObj* from_gop) {
    if (!validLink(link)) return -1;
    int result = 0;
    // One refused mail makes the result -1, but the remaining objects still receive theirs.
    for (GObj* gop = gobj_link_head[link]; gop; gop = gop->next)
        if (iosOmSendMail(gop, msg, from_gop) < 0) result = -1;
    return result;
}

int iosOmExeMail(IOSOmMailFunc func) {
    GObj* gop = isysCurrentGObj;
    if (!isysGObjInUse(gop)) return 0;
    // The count is read again each round, so mail the handler sends to this same object is handled
    // in this call too.
    for (int i = 0; i < gop->mq.current_count && i < IOSOM_MAIL_MAX; i++) {
        // The handler gets a copy, so its changes do not reach the mailbox.
        IOSOMMail mail = gop->mq.mail[i];
        switch (mail.msg) {
            case IOS_OM_MAIL_REMOVE_GOBJ:
                isysGObjRemove(gop);
                return 0; // the rest belongs to an object that is gone
            case IOS_OM_MAIL_PAUSE_PROCESS: isysGObjProcPauseAll(gop); break;
            case IOS_OM_MAIL_ACTIVE_PROCESS: isysGObjProcActiveAll(gop); break;
            case IOS_OM_MAIL_DISP_OFF:
            case IOS_OM_MAIL_DISP_ON: break;
            default:
                if (func) func(&mail);
                break;
        }
    }
    return 0;
}

void iosOmExeEachGObj(int link, IOSOmEachFunc func, void* arg) {
    iosOmReturnExeEachGObj(link, func, arg, IOSOM_EXE_EACH_GOBJ_CONTINUE);
}

void iosOmExeEachGObjAll(IOSOmEachFunc func, void* arg) {
    for (int n = 0; n < GOBJ_LINK_MAX; n++) iosOmExeEachGObj(n, func, arg);
}

int iosOmReturnExeEachGObj(int link, IOSOmEachFunc func, void* arg, int flag) {
    if (!validLink(link) || !func) return 0;
    for (GObj* gop = gobj_link_head[link]; gop;) {
        GObj* saved = gop->next;
        int r = func(gop, arg);
        // With the continue flag, results are ignored and every walk returns 0.
        if (flag == IOSOM_EXE_EACH_GOBJ_STOP && r != 0) return r;
        gop = nextInList(gop, saved, link);
    }
    return 0;
}

GObj* iosOmSearchGObjId(int link, uintptr_t id) {
    if (!validLink(link)) return nullptr;
    for (GObj* gop = gobj_link_head[link]; gop; gop = gop->next)
        if (gop->id == id) return gop;
    return nullptr;
}

GObj* iosOmSearchGObjIdAll(uintptr_t id) {
    for (int n = 0; n < GOBJ_LINK_MAX; n++)
        if (GObj* gop = iosOmSearchGObjId(n, id)) return gop;
    return nullptr;
}

GObj* iosOmCurrentGObj() {
    return isysCurrentGObj;
}

void iosOmBeforeFuncStandard(GObj* gop) {
    (void)gop;
}
