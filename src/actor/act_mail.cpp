// Scripted objects and small mail services: the reduced switch of scripted objects, the data that
// rides with a mail for one frame, the sound mails to the actors that hear a sound, and the
// parallel-motion tables chosen by an actor's status bits; the mail to a bird.
#include "src/actor/act.hpp"

#include "src/actor/act_local.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/isys_om.hpp"
#include "src/motion/motion.hpp"
#include "src/sound/sound_table.hpp"

#include <cstdio>

// Picks one reaction for a scripted object from its queued mails, and provides the mail services
// around it. BeforeFunc2 matches the queue against the object's reduced lists, empties the queue
// and starts the winning row's processes. Data sent along with a mail is tied to it by its
// position in the receiver's queue, so both have to be cleared together. seMail turns a sound's
// table row into mails for its hearers, and the ActPara functions build a motion table by laying
// chosen columns over one another.
void ObjectBeforeFunc(GObj* gop) {
    BeforeFunc2(gop);
}

// The override list is searched in full before the default one, and within a list the row order
// decides, not the order of arrival. With rows A, B and queued mails B, A, the winner is A.
void BeforeFunc2(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    IOSOMMailQueue& q = gop->mq;
    const ActIntrList2* win = nullptr;
    for (const ActIntrList2* list : {w->intr_override.reduced, w->intr_default.reduced}) {
        // A list ends at INTR_END; a bound keeps a list without its end row inside reason.
        for (int r = 0; list && !win && r < 4096 && list[r].k != uint16_t(INTR_END); r++)
            for (int m = 0; m < q.current_count && m < IOSOM_MAIL_MAX; m++)
                if (q.mail[m].msg == list[r].k) {
                    win = &list[r];
                    break;
                }
        if (win) break;
    }
    // The queue is emptied even when no row matched, so an unanswered mail is not tried again next
    // frame.
    q.current_count = 0;
    if (!win) return;
    w->last_intr = win->k;
    actNoteWinner(gop, win->k);
    // A row without a main or motion function leaves the process in that slot running; the sub
    // function gets a thread of its own and replaces nothing.
    if (win->main_proc) actReplaceProcess(gop, win->main_proc, IOS_PRI_GOBJPROC_0, &w->goppMain);
    if (win->sub_proc) actSubThreadOf(gop, win->sub_proc, IOS_PRI_GOBJPROC_1);
    if (win->motion_proc) actReplaceProcess(gop, win->motion_proc, IOS_PRI_GOBJPROC_2, &w->goppMot);
}

void actDummy(GObj* gop) {
    ActWork* w = actInitialize(gop);
    // The thread sleeps here until it is woken. The slot is cleared before the removal so that it
    // does not keep pointing at a removed process.
    iosThreadSleep();
    // The process ends here, and the record forgets it.
    if (w) w->goppMain = nullptr;
    isysGObjProcRemove(isysGObjProcSelf());
}

// ---- additional data --------------------------------------------------------------------------

void InitMailAdditionalData(GObj* gop, MailAdditionalDataAll* record) {
    ActWork* w = actWork(gop);
    if (!w) debug_assert("src/mail-add-data", 71);
    // A null record is allowed and leaves the object without mail data; the other functions test
    // for that.
    w->mad_all_p = record;
    if (record) record->current_count = 0;
}

int ActSendMail_WithAdditionalData(GObj* receiver, uint32_t mail, GObj* sender, void* data) {
    if (iosOmSendMail(receiver, mail, sender) == -1) return -1;
    ActWork* w = actWork(receiver);
    if (!w) debug_assert("src/mail-add-data", 71);
    MailAdditionalDataAll* a = w->mad_all_p;
    // The mail itself is already queued here, so the call still reports success although the data
    // is dropped.
    if (!a) return 0; // only objects with an extension keep mail data
    if (a->current_count >= kMailAdditionalData) debug_assert("src/mail-add-data", 95);
    // The key is the index of the mail just queued: if it is the third, current_count is 3 and
    // mail_id 2. Only the pointer is stored, so the data must live as long as the entry is read.
    a->mad_one[a->current_count++] = {receiver->mq.current_count - 1, data};
    return 0;
}

void* GetMailAdditionalData(GObj* gop, int position) {
    const ActWork* w = actWork(gop);
    const MailAdditionalDataAll* a = w ? w->mad_all_p : nullptr;
    if (!a) return nullptr;
    for (int i = 0; i < a->current_count && i < kMailAdditionalData; i++)
        if (a->mad_one[i].mail_id == position) return a->mad_one[i].mad_p;
    return nullptr;
}

// Has to go with the emptying of the queue. Otherwise a new mail at position 0 would find the data
// of the old one, since GetMailAdditionalData returns the first match.
void ClearMailAdditionalData(GObj* gop) {
    const ActWork* w = actWork(gop);
    if (w && w->mad_all_p) w->mad_all_p->current_count = 0;
}

// ---- sound mails ------------------------------------------------------------------------------

namespace {
constexpr int kSoundMailTargets = 16;
}

// A full list returns the count unchanged, so the extra object is dropped and the entries already
// there stay valid.
int setMailTarget(GObj* gop, GObj** list, int count) {
    if (count >= kSoundMailTargets) {
        std::printf("seMail: gobj buff over\n");
        return count;
    }
    list[count] = gop;
    return count + 1;
}

void seMail(GObj* sender, int seNo) {
    if (seNo < 0 || seNo >= kSeDefRows) return;
    const SeDef& row = seDef[size_t(seNo)];
    const unsigned t = row.mailTarget;
    if (t == 0) return;
    // Bits 1, 2 and 4 name the boy, the girl and the enemies; 8 names all three groups but leaves
    // out the sender. With 8 and the girl as sender, the boy and the enemies hear it. With 2 alone
    // she receives the mail for her own sound.
    const bool others = (t & 8) != 0;
    GObj* list[kSoundMailTargets];
    int n = 0;
    if ((t & 1) || others)
        if (isysGObjInUse(boyGObj) && !(others && boyGObj == sender)) n = setMailTarget(boyGObj, list, n);
    if ((t & 2) || others)
        if (isysGObjInUse(girlGObj) && !(others && girlGObj == sender)) n = setMailTarget(girlGObj, list, n);
    if ((t & 4) || others)
        for (GObj* e = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); e;
             e = isysGObjSearchFromObjKindID_next(e))
            if (!(others && e == sender)) n = setMailTarget(e, list, n);
    for (int i = 0; i < n; i++) {
        if (row.mailBeforeFunc && !row.mailBeforeFunc(list[i], sender, &row)) continue;
        ACTGame_SendSoundMail(list[i], uint32_t(row.message), sender, row.addinfo, row.reactionGuard);
    }
}

int seMailTargetDistCheck(void* target, void* sender, const SeDef* row) {
    auto* t = static_cast<GObj*>(target);
    auto* s = static_cast<GObj*>(sender);
    if (!row || !isysGObjInUse(t) || !isysGObjInUse(s)) return 0;
    alignas(16) float a[4], b[4];
    GetRootPosition(t, a);
    GetRootPosition(s, b);
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    const float r = float(row->mailBeforeParm0);
    // The limit is strict: with a radius of 500, an offset of (300, 0, 400) gives 250000 on both
    // sides and returns 0.
    return dx * dx + dy * dy + dz * dz < r * r ? 1 : 0;
}

// ---- parallel motions -------------------------------------------------------------------------

namespace {
std::array<int32_t, kParallelMotionRows> defaultParallel;
}

void ActPara_InitSystem() {
    for (int j = 0; j < kParallelMotionRows; j++)
        defaultParallel[size_t(j)] = parallelMotionTbl[size_t(j)][0];
}

const int32_t* ActPara_GetDefTbl() {
    return defaultParallel.data();
}

// Writes only the rows for which a chosen column has a motion, so the caller must fill out
// beforehand. Columns are taken in rising order, and a later one overrides an earlier one.
void ActPara_MakeTbl(int32_t* out, uint64_t bits, int r) {
    for (int s = 0; s < kParallelMotionColumns && s < 64; s++) {
        if (!((bits >> s) & 1u)) continue;
        for (int j = 0; j < kParallelMotionRows; j++) {
            int32_t v = parallelMotionTbl[size_t(j)][size_t(s)];
            // Values above 65535 point into randomMotionKind: 65546 means the run that starts at
            // index 10 and ends at MOTION_NULL. An empty run leaves the row unchanged.
            if (v > 65535) {
                const int first = v - 65536;
                int n = 0;
                while (first + n < kRandomMotionKinds && randomMotionKind[size_t(first + n)] != MOTION_NULL)
                    n++;
                // The double modulo keeps the index in range for a negative r: r = -1 with n = 3
                // gives 2.
                v = n ? randomMotionKind[size_t(first + ((r % n) + n) % n)] : MOTION_NULL;
            }
            if (v != MOTION_NULL) out[j] = v;
        }
    }
}

// Taken as the bits of ActPara_MakeTbl, a set and b zero give 9, which selects columns 0 and 3.
int ActPara_StatusToFlag(int a, int b) {
    return 1 + 8 * (a != 0) + 4 * (b != 0);
}

void ActPara_DebugOut() {}

void _ACTSendMailToBird(GObj* bird, uint32_t mail, GObj* from) {
    iosOmSendMail(bird, mail, from);
}
