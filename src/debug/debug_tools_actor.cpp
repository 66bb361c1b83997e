// The actor trace of test runs (--actor-trace): after each frame's objects, a line per object
// with an act work, in pool order: its mode, the frames in it, its motion, root and heading,
// the key that won its switch this frame and the mails waiting for the next; a character's line
// also gives its stick's magnitude, its possible actions and its wishes (the three words of orienv
// and oriwish), its character and parallel-motion statuses, the boy's his exit watch; the boy's and
// the girl's lines the pair's hand flag, hers the hand distance while she holds his hand; every
// line ends with the hit it holds (attacker label/id/damage) or -.
#include "src/debug/debug_tools.hpp"

#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/girl_brain.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/motion/motion.hpp"

#include <cstdio>
#include <type_traits>

namespace {

// Appends a mail's name (its number when it has none) at `at` of a buffer of `size` bytes.
int putMail(char* buf, int at, int size, uint32_t mail) {
    if (at >= size) return at;
    const char* n = actMailName(mail);
    const int k = n[0] == '?' ? std::snprintf(buf + at, size_t(size - at), "%u", mail)
                              : std::snprintf(buf + at, size_t(size - at), "%s", n);
    return k > 0 ? at + k : at;
}

// -0.0 prints as 0.0.
double coord(float v) {
    return double(v + 0.0f);
}

void actorTrace(uint32_t frame) {
    for (int i = 0; i < isys_max_gobj; i++) {
        GObj* gop = &isys_gobj[i];
        const ActWork* w = isysGObjInUse(gop) ? actWork(gop) : nullptr;
        if (!w) continue;
        const DObj* d = gop->d.dobj;
        const int mot = d && d->animation.stateInfo.tStart >= 0 ? d->animation.stateInfo.motionKind : -1;
        alignas(16) float root[4], ori[4];
        GetRootPosition(gop, root);
        actCurrentOrient(gop, ori);
        char win[48] = "-", mbox[IOSOM_MAIL_MAX * 40] = "-";
        if (const int32_t key = actFrameWinner(gop); key >= 0)
            putMail(win, 0, int(sizeof win), uint32_t(key));
        int at = 0;
        for (int m = 0; m < gop->mq.current_count && m < IOSOM_MAIL_MAX; m++) {
            if (m && at < int(sizeof mbox) - 1) mbox[at++] = ',';
            at = putMail(mbox, at, int(sizeof mbox), gop->mq.mail[m].msg);
        }
        char tail[192] = "";
        const bool character =
            gop->kind == OBJKIND_BOY || gop->kind == OBJKIND_GIRL || gop->kind == OBJKIND_ENEMY1;
        const ActOrientFlag &e = w->orienv, &h = w->oriwish;
        char exitField[24] = "";
        if (gop == boyGObj) std::snprintf(exitField, sizeof exitField, " exit=%d", boy_save_info.exit_id);
        if (character || gop == boyGObj)
            std::snprintf(
                tail, sizeof tail, " stick=%.2f%s env=%08x.%08x.%08x wish=%08x.%08x.%08x chr=%08x par=%08llx",
                double(w->Stick.d), exitField, e.w[0], e.w[1], e.w[2], h.w[0], h.w[1], h.w[2],
                uint32_t(w->char_status.now),
                static_cast<unsigned long long>(std::make_unsigned_t<ActParaStatus>(w->parallel_status_now)));
        // The pair's hands: the flag on both lines, the hand distance on hers while in HAND.
        char hand[40] = "";
        if (gop == boyGObj || gop == girlGObj) {
            const int k = std::snprintf(hand, sizeof hand, " hand=%d", ACTGame_FLAG_TETSUNAGI());
            if (gop == girlGObj && k > 0) {
                if (w->mode == uint32_t(ACTMODE_HAND))
                    std::snprintf(hand + k, sizeof hand - size_t(k), " hd=%.1f", double(girlHandDistance()));
                else
                    std::snprintf(hand + k, sizeof hand - size_t(k), " hd=-");
            }
        }
        // The girl's brain: mode, chosen target, its level and the attract state.
        char brain[96] = "";
        if (gop == girlGObj) {
            const BrainTarget* t = brainCurrentTarget(&brainGirl);
            char tgt[16] = "-";
            if (t && isysGObjInUse(t->target_gop)) std::snprintf(tgt, sizeof tgt, "%d", t->target_gop->label);
            std::snprintf(brain, sizeof brain, " brain=%s tgt=%s lvl=%.2f att=%s",
                          girlBrainModeName(brain_val.current_gmode), tgt, double(t ? brainGirl.level : 0.0f),
                          girlAttractStateName());
        }
        // An attack-check boundary manager: what its spheres reported last frame.
        char acb[24] = "";
        if (gop->kind == OBJKIND_ATTACKCHECKBOUNDARYMANAGER)
            std::snprintf(acb, sizeof acb, " acb=%d", GetAttackCheckBoundaryManagerStatus(gop));
        char hit[48] = "-";
        if (const GObj* o = w->hitinfo.other)
            std::snprintf(hit, sizeof hit, "%d/%d/%d", isysGObjInUse(o) ? o->label : -1, w->hitinfo.id,
                          w->hitinfo.damage);
        traceLine(kTraceActor, frame,
                  "%d mode=%s mt=%d mot=%d pos=%.1f,%.1f,%.1f yaw=%d win=%s mbox=%s%s%s%s%s hit=%s",
                  gop->label, actModeRow(w->mode).debugname, w->mode_timer, mot, coord(root[0]),
                  coord(root[1]), coord(root[2]), actHeadingDeg(ori), win, mbox, tail, hand, brain, acb, hit);
    }
}

} // namespace

void debugRegisterActorTrace() {
    traceRegister(kTraceActor, actorTrace);
}
