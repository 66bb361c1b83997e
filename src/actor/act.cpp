// The act framework: the work record, the act processes and the once-a-frame mode switch.
#include "src/actor/act.hpp"

#include "src/actor/act_local.hpp"
#include "src/actor/brain.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/isys_om.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/hang_chain.hpp"
#include "src/motion/motion_table.hpp"

#include <cstdio>

// Turns the mail an object receives into mode changes. Once a frame BeforeFunc corrects the mails
// in the object's queue, matches them against four interrupt lists in priority order, and lets the
// first accepted row pick the next mode, whose act function then replaces the object's main
// process; the queue is emptied at the end. The state lives in the ActWork record that
// actInitialize hangs on the object, so that call must come before the rest has any effect. The
// effective flags beside the interrupt rows are shared by all objects, so ACTRunIntrCorrect must
// run for an object just before its lists are searched.
void (*actWinnerHook)(GObj* gop, uint32_t key);

namespace {

// The winner of each pool entry's last switch, with its frame (for the test traces).
struct FrameWinner {
    int32_t frame = -1;
    int32_t key = -1;
};
// Indexed by the object's place in the pool, not by the object, so a reused place would still hold
// its former owner's entry; actInitialize clears it for that reason.
std::array<FrameWinner, GOBJ_POOL_SIZE> frameWinners;

// Gives -1 for a null object, a pool not yet made, or a pointer outside the pool, and callers test
// for that before indexing. The array size is checked as well as isys_max_gobj, since the pool
// limit is a run-time value.
int poolIndex(const GObj* gop) {
    const long i = isys_gobj && gop ? long(gop - isys_gobj) : -1;
    return i >= 0 && i < isys_max_gobj && i < long(frameWinners.size()) ? int(i) : -1;
}

// The default behind actMotionRequest. A negative tStart marks an object without a motion state;
// the null returned then counts as a refusal in act_check_intr_list.
MotionStateInfo* requestMotion(GObj* gop, int orient, const MotionColInfo* colInfo) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    if (!d || d->animation.stateInfo.tStart < 0) return nullptr; // no motion state: refused
    return SetMotionRequest(gop, orient, colInfo);
}

// Installs the compiled tables on first use unless actTables was filled before, so the order of
// start-up does not matter.
const ActTables& tables() {
    if (!actTables.mode) actUseCompiledTables();
    return actTables;
}

const ActMode& modeRow(uint32_t mode) {
    return actModeRow(mode);
}

// The processes' stack: the layout row's size when it names one.
int actStack(const GObj* gop) {
    // The layout size is in units of 1024 bytes: 4 gives a stack of 4096. A missing row or a size
    // of 0 takes the default.
    const ObjLayout* l = objLayoutRow(gop->label);
    return l && l->actStackSize ? int(l->actStackSize) * 1024 : GOBJPROC_STACK_SIZE;
}

// Adds a thread process at pri, keeps it in the slot and removes what the slot held before
// (the new process first, so that a process replacing itself ends only after its successor runs).
void replaceProcess(GObj* gop, GObjFunc func, uint32_t pri, GObjProcess** slot, int stack) {
    GObjProcess* old = slot ? *slot : nullptr;
    GObjProcess* p = isysGObjProcAddS(gop, func, GOBJPROC_EXEC_THREAD, pri, stack);
    if (slot) *slot = p;
    // The slot may outlive its process. The old one is removed only while it is in use and still
    // belongs to this object; otherwise a record since taken by another object would be ended.
    if (old && old != p && isysGObjProcInUse(old) && old->parent_gobj == gop) isysGObjProcRemove(old);
}

// A sub-thread: removed by the object manager once its function returns.
GObjProcess* subThread(GObj* gop, GObjFunc func, uint32_t pri) {
    if (!gop) return nullptr;
    GObjProcess* p = isysGObjProcAddS(gop, func, GOBJPROC_EXEC_THREAD, pri, GOBJPROC_STACK_SIZE);
    if (p) p->th.kill = 1;
    if (p && debug_printf_flag) {
        std::printf("acst[%p]\n", static_cast<void*>(p));
        std::printf("    [%d]\n", gop->label);
        std::printf("    [%d]\n", gop->kind);
        if (ActWork* w = actWork(gop)) std::printf("lval[%p]\n", static_cast<void*>(w));
    }
    return p;
}

// Stamped with the current frame, so an entry goes stale by itself and needs no clearing each
// frame.
void rememberWinner(GObj* gop, uint32_t key) {
    const int i = poolIndex(gop);
    if (i >= 0) frameWinners[size_t(i)] = {GlobalTimer, int32_t(key)};
}

// Later edition: the last ten modes, with the frame and the key that left each.
void keepModeHistory(ActWork* w, uint32_t key) {
    CharacterOnlyInfo* c = w->character_onlyinfo;
    if (!c) return;
    // Shifts from the oldest end down, so each entry is copied before it is overwritten. Slot 0 is
    // the newest. The call must come before w->mode changes, since the mode stored is the one
    // being left.
    for (int i = kActModeHistory - 1; i > 0; i--) c->modeHistory10[i] = c->modeHistory10[i - 1];
    c->modeHistory10[0] = {int32_t(w->mode), w->timer, key};
}

} // namespace

// Only a process at priority 0 gets the layout row's stack size; the other priorities use the
// default.
void actReplaceProcess(GObj* gop, GObjFunc func, uint32_t pri, GObjProcess** slot) {
    replaceProcess(gop, func, pri, slot, pri == IOS_PRI_GOBJPROC_0 ? actStack(gop) : GOBJPROC_STACK_SIZE);
}

GObjProcess* actSubThreadOf(GObj* gop, GObjFunc func, uint32_t pri) {
    return subThread(gop, func, pri);
}

// Requests from the list search go through this pointer, so another function can stand in for the
// motion side.
MotionStateInfo* (*actMotionRequest)(GObj* gop, int orient, const MotionColInfo* colInfo) = requestMotion;

ActTables actTables;

void actUseCompiledTables() {
    actTables = {actModeTbl.data(), kActModeRows, actIntrList.data(), actIntrEffective.data(), kActIntrRows};
}

// An index outside the table falls back to row 0. The index is unsigned, so -1 arrives as a huge
// number and also gives row 0; callers that must tell the two apart check the range first, as
// BeforeFunc does.
const ActMode& actModeRow(uint32_t mode) {
    const ActTables& t = tables();
    return t.mode[mode < uint32_t(t.nbMode) ? mode : 0];
}

// Null for a row out of range, which the list walkers treat as an empty list.
const ActIntrList* actIntrListAt(int row) {
    const ActTables& t = tables();
    return row >= 0 && row < t.nbIntr ? &t.intr[row] : nullptr;
}

// Answers only for a switch noted in the current frame; an older entry or an object outside the
// pool gives -1.
int32_t actFrameWinner(GObj* gop) {
    const int i = poolIndex(gop);
    return i >= 0 && frameWinners[size_t(i)].frame == GlobalTimer ? frameWinners[size_t(i)].key : -1;
}

void actNoteWinner(GObj* gop, uint32_t key) {
    rememberWinner(gop, key);
}

// Returns null when memory runs out and leaves the object without a new record.
ActWork* actInitialize(GObj* gop) {
    auto* w =
        static_cast<ActWork*>(iosMallocDebug(ios_partition_tolv, int(sizeof(ActWork)), "src/act", __LINE__));
    if (!w) return nullptr;
    *w = ActWork{};
    gop->variable = reinterpret_cast<intptr_t>(w);
    // The calling process is taken as the main one, so this must be called from the object's own
    // act process: the first mode switch removes whatever is kept here.
    w->goppMain = isysGObjProcSelf();
    w->actmode_label = ACTLABEL_NONE;
    w->act_active_f = w->enable_connect = w->pairerror_f = w->pad_read_f = w->brain_exec_f =
        w->call_camera_f = 1;
    w->my_way.guide_pid = -1;
    if (iosPadConfDefault) w->PadConf = *iosPadConfDefault;
    const int i = poolIndex(gop);
    if (i >= 0) frameWinners[size_t(i)] = {};
    return w;
}

void actInitialize_ext_charcter(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) debug_assert("src/mail-add-data", 71);
    auto* e = static_cast<CharacterExtInfo*>(
        iosMallocDebug(ios_partition_tolv, int(sizeof(CharacterExtInfo)), "src/act", __LINE__));
    if (!e) return;
    *e = CharacterExtInfo{};
    e->motion_status.speed = 1.0f;
    // The counters start at -1, apart from the 0 that setMailFlags writes to sword_bga_count when
    // a stone ball break arrives.
    e->stone.solid_bga_count = e->stone.break_bga_count = e->stone.critical_bga_count =
        e->stone.guard_bga_count = e->stone.sword_bga_count = -1;
    w->character_extinfo = e;
    InitMailAdditionalData(gop, &e->mad_all);
}

void actInitialize_only_charcter(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    auto* c = static_cast<CharacterOnlyInfo*>(
        iosMallocDebug(ios_partition_tolv, int(sizeof(CharacterOnlyInfo)), "src/act", __LINE__));
    if (!c) return;
    *c = CharacterOnlyInfo{};
    // Saves the starting ratios that BeforeFunc writes back every frame for the boy. The display
    // object must exist by now, or the record keeps its initial values instead of the model's.
    if (const DObj* d = gop->d.dobj) {
        const MotionGeoInfo& g = d->animation.geoInfo;
        c->def_baseskelton_interpratio = g.baseSkeltonInterpRatio;
        c->def_baseskelton_omega_accel_ratio = g.baseSkeltonOmegaAccelRatio;
        c->def_baseskelton_omega_delay_ratio = g.baseSkeltonOmegaDelayRatio;
    }
    c->girl_escort_distance = -1.0f;
    c->enemy_disappear_speed = 1.0f;
    w->character_onlyinfo = c;
}

void actInitialize_geo() {}

void actChangeActMain(GObj* gop, GObjFunc func, GObjProcess** slot) {
    replaceProcess(gop, func, IOS_PRI_GOBJPROC_0, slot, actStack(gop));
}

// The brain runs as a sub-thread that goes away when its function returns, so the slot can hold a
// finished process. As in replaceProcess, the old one is ended only if it is still in use and
// owned by this object.
void actChangeActBrain(GObj* gop, GObjFunc func, GObjProcess** slot) {
    GObjProcess* old = slot ? *slot : nullptr;
    GObjProcess* p = subThread(gop, func, IOS_PRI_GOBJPROC_1);
    if (slot) *slot = p;
    if (old && old != p && isysGObjProcInUse(old) && old->parent_gobj == gop) isysGObjProcRemove(old);
}

// Works on the object being processed at the moment; outside of any object it does nothing.
void actCreateMotionThread(GObjFunc func, uint32_t pri, GObjProcess** slot) {
    if (GObj* gop = iosOmCurrentGObj()) replaceProcess(gop, func, pri, slot, GOBJPROC_STACK_SIZE);
}

GObjProcess* actCreateSubThread(GObjFunc func, uint32_t pri) {
    return subThread(iosOmCurrentGObj(), func, pri);
}

// Runs the pending after_func once the hand or chain state it belonged to is left. Going from hand
// 2 to hand 2 with the same chain value keeps it waiting; going from 2 to 1 runs it, and so does 0
// to 0 with no chain in either mode.
void after_func_exec(GObj* gop, uint32_t before, uint32_t next) {
    ActWork* w = actWork(gop);
    if (!w || !w->after_func) return;
    const int c = w->actmode_label >= 0 && w->actmode_label < 3 ? w->actmode_label : 0;
    const ActMode& b = modeRow(before);
    const ActMode& n = modeRow(next);
    const int32_t hb = b.chardata[c].hand, hn = n.chardata[c].hand;
    const bool leave = hb != hn || b.chain != n.chain || (hb == 0 && hn == 0 && !b.chain && !n.chain);
    if (!leave) return;
    GObjFunc f = w->after_func;
    // Cleared before the call, so the function may set a new after_func without it being wiped.
    w->after_func = nullptr;
    f(gop);
}

// The first sender wins: while a reservation stands, further calls return 0 and send nothing. It
// makes act_check_intr_list pass over every other mail, and BeforeFunc lifts it at the end of the
// frame.
int ACTReserveTarget(GObj* target, GObj* sender, uint32_t mail) {
    ActWork* w = actWork(target);
    if (!w || w->reserve.gop) return 0;
    w->reserve.gop = target;
    w->reserve.mail = mail;
    iosOmSendMail(target, mail, sender);
    return 1;
}

// Converts 60ths of a second to frames at the current rate: 30 at a rate of 50 gives 25. The
// result 0 is kept for an argument of 0, which _ACTWait takes as forever, so 1 at a rate of 50,
// which divides to 0, is raised to one frame.
int actWaitFrames(int n) {
    if (n == 0) return 0;
    int k = n * sysFrameRate() / 60;
    if (k == 0) k = 1;
    return k < 0 ? -1 : k;
}

void _ACTWait(int n) {
    const int k = actWaitFrames(n);
    if (k < 0) return;
    if (k == 0) {
        // Sleeps until the process itself is removed, for example by a mode switch.
        for (;;) iosThreadSleep();
    }
    for (int i = 0; i < k; i++) iosThreadSleep();
}

// Counts real frames without the rate conversion of _ACTWait. 0 again means forever, and a
// negative count returns at once.
void _ACTRun(int n) {
    if (n == 0) {
        for (;;) iosThreadSleep();
    }
    for (int i = 0; i < n; i++) iosThreadSleep();
}

void actSetInterrupt(ActIntrRef* slot, const ActIntrList* list) {
    if (slot) slot->full = list;
}

void actSetInterrupt(ActIntrRef* slot, const ActIntrList2* list) {
    if (slot) slot->reduced = list;
}

// The status is passed by value, so it is tested just once: either the call returns immediately or
// the thread sleeps until its process is removed.
void actWaitCondition(uint32_t status, uint32_t cond) {
    if (status & cond) return;
    for (;;) iosThreadSleep();
}

void ConvertStickToAbsCoord(float* out, const IOSPadStick* stick) {
    iosPadStickCameraCoord(out, stick);
}

void ActSetStartBrainStatus(GObj* gop, int32_t value) {
    if (ActWork* w = actWork(gop)) w->start_brain_status = value;
}

int32_t ActGetStartBrainStatus(GObj* gop) {
    const ActWork* w = actWork(gop);
    return w ? w->start_brain_status : 0;
}

// ---- the switch -------------------------------------------------------------------------------

namespace {

// The row's index in the whole table also indexes the effective array, so the pointer must come
// from that table, as those from actIntrListAt do.
int rowIndex(const ActIntrList* r) {
    return int(r - tables().intr);
}

// Rows of a list up to its end row (never past the table).
template <class F> void eachRow(const ActIntrList* list, F f) {
    if (!list) return;
    const ActTables& t = tables();
    for (int i = rowIndex(list); i >= 0 && i < t.nbIntr && t.intr[i].k != INTR_END; i++) f(i, t.intr[i]);
}

const MotionKind* currentMotion(GObj* gop) {
    const DObj* d = gop->d.dobj;
    if (!d || d->animation.stateInfo.tStart < 0) return nullptr;
    return motionKindInForce(d->animation.stateInfo.motionKind);
}

// Notes the frame's mails as flags for the act code. BeforeFunc clears these flags at the start of
// each frame, so they tell of the current frame only.
void setMailFlags(ActWork* w, uint32_t msg) {
    switch (msg) {
        case IOS_OM_MAIL_WAKEUPBRAIN: w->brain_wakeup_request_f = 1; break;
        case IOS_OM_MAIL_SLEEPBRAIN: w->brain_sleep_request_f = 1; break;
        case IOS_OM_MAIL_I_WANT_TO_TURN_R: w->head_limit_l = 1; break;
        case IOS_OM_MAIL_I_WANT_TO_TURN_L: w->head_limit_r = 1; break;
        case IOS_OM_MAIL_FALLDOWN: w->get_fall_mail = 1; break;
        default:
            if (msg == uint32_t(INTR_HAND_BECALL)) w->becall_f = 1;
            if (msg == uint32_t(INTR_MOT_CRASH)) w->crash_f = 1;
            if (msg == uint32_t(INTR_STONEBALL_BREAK) && w->character_extinfo)
                w->character_extinfo->stone.sword_bga_count = 0;
            break;
    }
}

} // namespace

// Recomputes which rows may fire for this object. Earlier results cannot be relied on, because the
// flags were last set for whichever object was handled before.
void ACTRunIntrCorrect(GObj* gop, const ActIntrList* global, const ActIntrList* mode) {
    ActWork* w = actWork(gop);
    eachRow(global, [](int i, const ActIntrList&) { tables().effective[i] = 1; });
    // A row of the mode's list with next mode -1 blocks the global rows with the same key: the
    // mode ignores that global reaction and keeps its own row.
    eachRow(mode, [&](int, const ActIntrList& m) {
        if (m.nextmode != -1) return;
        eachRow(global, [&](int g, const ActIntrList& r) {
            if (r.k == m.k) tables().effective[g] = 0;
        });
    });
    const MotionKind* k = currentMotion(gop);
    // The global fall row stays on only while the current motion allows falling; with no motion in
    // force it is off.
    eachRow(global, [&](int g, const ActIntrList& r) {
        if (uint32_t(r.k) == IOS_OM_MAIL_FALLDOWN && r.nextmode == ACTMODE_FALL && !(k && k->fall_f))
            tables().effective[g] = 0;
    });
    if (w && w->mode == uint32_t(ACTMODE_CLIFF_HESITATE))
        eachRow(mode, [&](int i, const ActIntrList& r) {
            // Jumping is open only for the first third of a second of the hesitation. At a rate of
            // 60 the limit is 20, and since the timer is already 1 at the first check after a
            // switch, frames 1 to 19 pass.
            if (r.k == INTR_MOT_JUMP_SP_DIRC && r.nextmode == ACTMODE_JUMP)
                tables().effective[i] = w->mode_timer < sysFrameRate() / 3;
        });
}

// Runs the handlers of matching rows whether or not a row later wins the switch. The queue length
// is read again on each step, so mails a handler posts are seen by the rows still to come.
void act_check_mail(GObj* gop, const ActIntrList* list) {
    ActWork* w = actWork(gop);
    if (!w) return;
    if (!list) {
        if (debug_printf_flag) std::printf("intr list is null\n");
        return;
    }
    IOSOMMailQueue& q = gop->mq;
    bool any = false;
    eachRow(list, [&](int i, const ActIntrList& r) {
        if (!tables().effective[i]) return;
        any = true;
        for (int m = 0; m < q.current_count && m < IOSOM_MAIL_MAX; m++)
            if (r.sub_proc && q.mail[m].msg == uint32_t(r.k))
                r.sub_proc(gop, q.mail[m].msg, q.mail[m].from_gop);
    });
    // A list with no effective row sets no flags. A mail sets its flags even if no row names it.
    if (any)
        for (int m = 0; m < q.current_count && m < IOSOM_MAIL_MAX; m++) setMailFlags(w, q.mail[m].msg);
}

// Rows are the outer loop, so the order of the list is the priority and the order of arrival only
// decides between mails for one row. The search stops at the first winner.
const ActIntrList* act_check_intr_list(GObj* gop, const ActIntrList* list, IOSOMMail** out) {
    ActWork* w = actWork(gop);
    if (!w || !list) return nullptr;
    IOSOMMailQueue& q = gop->mq;
    const ActIntrList* win = nullptr;
    eachRow(list, [&](int i, const ActIntrList& r) {
        if (win || !tables().effective[i]) return;
        for (int m = 0; m < q.current_count && m < IOSOM_MAIL_MAX && !win; m++) {
            IOSOMMail& mail = q.mail[m];
            if (w->reserve.gop && mail.msg != w->reserve.mail) continue;
            if (mail.msg != uint32_t(r.k)) continue;
            MotionColInfo buffer{};
            // The orientation is worked out from this mail and offered to the motion side before
            // the row is known to win, so a losing row may already have made its request.
            const int32_t o = ACTGetOrientFromIntrK(gop, mail.msg, &buffer, m);
            MotionStateInfo* s = actMotionRequest(gop, o, &buffer);
            w->last_msi = s;
            const bool accepted = s && s->shiftMotionOrient != 0;
            if constexpr (kLater)
                if (accepted && w->character_onlyinfo) w->character_onlyinfo->acceptedColInfo = buffer;
            // A refused motion normally loses, and the next mail is tried. It still wins if the
            // row forces the change with chmode_f, or if the object is in mode 0 and the row names
            // anything but mode 0.
            if (!accepted && !r.chmode_f && !(w->mode == 0 && r.nextmode != 0)) continue;
            w->motori = o;
            w->sendmail_gop = mail.from_gop;
            // Looked up by the mail's place in the queue, so mails must not be moved before this
            // point.
            w->madp = GetMailAdditionalData(gop, m);
            if (out) *out = &mail;
            win = &r;
        }
    });
    return win;
}

void BeforeFunc(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return; // the act start has not made the record yet
    // 1. Frame bookkeeping.
    w->madp = nullptr;
    w->sendmail_gop = nullptr;
    // Counted before the lists are checked: a switch sets 0, so the next frame's checks see 1.
    w->mode_timer++;
    w->timer++;
    // Flags that hold for one frame are dropped here, before the mails below can raise them again.
    w->unable_hang_f = w->becall_f = w->head_limit_r = w->head_limit_l = 0;
    w->want_to_turn_by_limit_attract = w->want_to_turn_by_limit_danger = w->handmode_want_to_move = 0;
    w->brain_wakeup_request_f = w->brain_sleep_request_f = w->crash_f = w->attack_reserve_f = 0;
    w->able_request_special_turn = w->get_fall_mail = 0;
    w->char_status.add_rand_enemy_noraml = w->char_status.add_rand_enemy_near = nullptr;
    // 2. The boy's base-skeleton ratios back to their start.
    if (gop->kind == OBJKIND_BOY && w->character_onlyinfo && gop->d.dobj) {
        MotionGeoInfo& g = gop->d.dobj->animation.geoInfo;
        g.baseSkeltonInterpRatio = w->character_onlyinfo->def_baseskelton_interpratio;
        g.baseSkeltonOmegaAccelRatio = w->character_onlyinfo->def_baseskelton_omega_accel_ratio;
        g.baseSkeltonOmegaDelayRatio = w->character_onlyinfo->def_baseskelton_omega_delay_ratio;
    }
    // 3.
    if (w->attack_lock_timer > 0) w->attack_lock_timer--;
    // 4. Death, global, the mode's and the character's lists.
    const ActMode& cur = modeRow(w->mode);
    // The order is the priority: death beats global, global beats the mode's own list, and the
    // character's default list comes last.
    const ActIntrList* lists[4] = {actIntrListAt(actIntrListDeath()), actIntrListAt(actIntrListGlobal()),
                                   w->intr_override.full, w->intr_default.full};
    // 5. The mode's default mail joins the box.
    ACTSendMailCorrect(gop, uint32_t(cur.defmail));
    // 6. Correction; mails it posts join the end and are corrected in the same pass.
    IOSOMMailQueue& q = gop->mq;
    for (int m = 0; m < q.current_count && m < IOSOM_MAIL_MAX; m++)
        q.mail[m].msg = _ACTCorrectMsg(gop, q.mail[m].msg, q.mail[m].from_gop);
    // 7, 8.
    ACTRunIntrCorrect(gop, lists[1], lists[2]);
    // All four lists run their handlers before any winner is sought, including lists that
    // shutdown_intr keeps out of the search.
    for (const ActIntrList* l : lists) act_check_mail(gop, l);
    // 9. The first list with a winner ends the search.
    IOSOMMail* mail = nullptr;
    const ActIntrList* win = nullptr;
    for (int i = 0; i < 4 && !win; i++) {
        // A mode with shutdown_intr ignores the global and the character's lists; death and its
        // own list still work.
        if (cur.shutdown_intr && (i == 1 || i == 3)) continue;
        win = act_check_intr_list(gop, lists[i], &mail);
    }
    // 10.
    if (const DObj* d = gop->d.dobj) w->real_motori = d->animation.stateInfo.motOrientKind;
    // Open only while the motion's frame is below 3, and only for motions that lock orientation
    // early.
    if (const MotionKind* k = currentMotion(gop))
        w->able_request_special_turn =
            k->orientLockEarlyFrame && gop->d.dobj->animation.stateInfo.frame < 3.0f;
    // 11. The winner.
    if (win && mail) {
        // Copied out of the queue, so the calls below get this mail whatever happens to its slot.
        // The message is the corrected one.
        const IOSOMMail m = *mail;
        w->last_intr = uint32_t(win->k);
        rememberWinner(gop, w->last_intr);
        const uint32_t next = uint32_t(win->nextmode);
        const int c = w->actmode_label >= 0 && w->actmode_label < 3 ? w->actmode_label : -1;
        // No function is found for a label outside 0 to 2 or a next mode outside the table. Next
        // mode -1 becomes a huge unsigned number and lands here: the mode stays, while the row's
        // motion, extra and with functions still run.
        GObjFunc f =
            c >= 0 && next < uint32_t(tables().nbMode) ? modeRow(next).chardata[c].actmain_addr : nullptr;
        if (f) {
            // Must run before w->mode changes, as it compares the mode being left with the new
            // one.
            after_func_exec(gop, w->mode, next);
            // Unlike after_func, this runs at every mode change whatever the hand and chain. It is
            // cleared first so that it may set itself again.
            if (GObjFunc force = w->after_force_func) {
                w->after_force_func = nullptr;
                force(gop);
            }
            if constexpr (kLater) keepModeHistory(w, w->last_intr);
            w->mode_timer = 0;
            // The older entry moves before the newer is overwritten: leaving mode 5 with a history
            // of 3, 2 gives 5, 3.
            w->mode_history[1] = w->mode_history[0];
            w->mode_history[0] = int32_t(w->mode);
            w->mode = next;
            const ActMode& n = modeRow(next);
            w->saveinfo_update = n.saveinfo_update;
            w->orient_lock_f = n.orient_lock_f;
            // Takes effect from the next frame, since this frame's lists were gathered above.
            w->intr_override.full = actIntrListAt(n.intr_list);
            w->intr_guard_f = 0;
            actChangeActMain(gop, f, &w->goppMain);
        }
        if (win->motion_proc) {
            // A new motion process starts from step 0, so the step is reset before the process is
            // added.
            w->motmode = 0;
            replaceProcess(gop, win->motion_proc, IOS_PRI_GOBJPROC_2, &w->goppMot, GOBJPROC_STACK_SIZE);
        }
        if (win->extra_proc)
            replaceProcess(gop, win->extra_proc, IOS_PRI_GOBJPROC_3, &w->goppExtra, GOBJPROC_STACK_SIZE);
        if (win->with_proc) win->with_proc(gop, m.msg, m.from_gop);
        if constexpr (kLater)
            if (actWinnerHook) actWinnerHook(gop, w->last_intr);
    }
    // 12. Every mail of the frame is consumed.
    w->sound.reactionGuardFlag = 0;
    w->reserve.gop = nullptr;
    // Mails posted while the lists and the winner ran are dropped too. ACTGame_BeforeFunc comes
    // after the clearing, so what it posts to this object waits for the next frame.
    q.current_count = 0;
    ClearMailAdditionalData(gop);
    ACTGame_BeforeFunc(gop);
}

// ---- start-up ---------------------------------------------------------------------------------

namespace {

// Translates the holder's mode into the chain code's own values, so that code need not know the
// act modes. Other modes, or a holder without a record, read as none.
int chainMode(GObj* holder) {
    const ActWork* w = actWork(holder);
    if (!w) return CHAINACT_NONE;
    switch (int(w->mode)) {
        case ACTMODE_ROPESWING: return CHAINACT_ROPESWING;
        case ACTMODE_ROPETURN: return CHAINACT_ROPETURN;
        case ACTMODE_ROPECLIMBEND1: return CHAINACT_ROPECLIMBEND1;
        case ACTMODE_FALL: return CHAINACT_FALL;
        default: return CHAINACT_NONE;
    }
}

GObj* chainRope(GObj* holder) {
    const ActWork* w = actWork(holder);
    return w ? w->rope.target : nullptr;
}

// Points into the work record itself, so the pointer is good only as long as that record.
MotionColInfo* wallInfo(GObj* gop) {
    ActWork* w = actWork(gop);
    return w ? &w->oriinfo.motColInfo_default : nullptr;
}

} // namespace

// Gives the chain, motion and object modules their way back into act state. Call it before objects
// run, since until then those hooks do not lead here.
void actRegisterHooks() {
    chainActHooks.actMode = chainMode;
    chainActHooks.actRope = chainRope;
    motionFieldHooks.actWallInfo = wallInfo;
    motionSeHooks.seMail = seMail;
    isysGObjRemoveHook = brainStatusDelGop;
}
