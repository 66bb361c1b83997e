// The characters' idling sub-process, the idle motions by class, and PLAY's act-main (a stage
// script drives the actor).
#include "src/actor/actor.hpp"

#include "qr_config.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/motion/motion_orient.hpp"

#include <cstdio>

namespace {
constexpr int32_t X = MOTION_NULL;
// The shadow creatures' two idles (their slice moves by 19 in the later edition).
constexpr int32_t E0 = kLater ? 839 : 820, E1 = E0 + 1;
// The boy's hand-in-hand idle row, and the last normal one.
constexpr int kIdleHandRow = 9, kIdleNormalEnd = 9;
} // namespace

// Boy, girl, enemy; X: none.
const IdlingDef idlingDef[kIdlingDefRows] = {
    {{{MOT_BOY_STAND}, {MOT_GIRL_STAND + 1}, {E0}}},
    {{{MOT_BOY_STAND}, {MOT_GIRL_STAND + 2}, {E1}}},
    {{{MOT_BOY_STAND}, {MOT_GIRL_STAND + 6}, {X}}},
    {{{MOT_BOY_STAND2}, {MOT_GIRL_STAND + 3}, {X}}},
    {{{2}, {MOT_GIRL_STAND + 4}, {X}}},
    {{{X}, {MOT_GIRL_STAND + 5}, {X}}},
    {{{X}, {MOT_GIRL_STAND + 6}, {X}}},
    {{{X}, {MOT_GIRL_STAND + 7}, {X}}},
    {{{X}, {MOT_GIRL_STAND + 8}, {X}}},
    {{{MOT_BOY_STAND}, {X}, {X}}},
    {{{X}, {X}, {E0}}},
};

namespace {

// Points the idle transitions at an idle motion and its successor.
void setIdle(const ActDataTbl& t, int idle, int next) {
    SetMotionOrientRow(t.statnd_to_idle, MOTION_KEEP, idle);
    SetMotionOrientRow(t.idle_to_idle, MOTION_KEEP, next);
    for (int row = t.idle_start; row < t.idle_end; row++) SetMotionOrientRow(row, idle, MOTION_KEEP);
}

} // namespace

void subCommonIdle(GObj* gop) {
    int c = 0;
    for (;;) {
        _ACTWait(1);
        ActWork* w = actWork(gop);
        const DObj* d = gop->d.dobj;
        if (!w || !d || d->animation.stateInfo.tStart < 0 || w->actmode_label < 0 || w->actmode_label > 2)
            continue;
        if (w->mode != uint32_t(ACTMODE_STAND) && w->mode != uint32_t(ACTMODE_HAND)) {
            c = 0;
            continue;
        }
        if (w->becall_f) {
            ACTSendMailCorrect(gop, uint32_t(INTR_MOT_IDLECANCEL));
            c = 0;
            continue;
        }
        const int cls = w->actmode_label;
        const ActDataTbl& t = actDataTbl[size_t(cls)];
        const bool hand = gop->kind == OBJKIND_BOY && ACTGame_FLAG_TETSUNAGI();
        int first = hand ? kIdleHandRow : 0;
        const int end = hand ? kIdleHandRow + 1 : kIdleNormalEnd;
        // The later edition skips the range's leading rows of the stand itself and then waits
        // 350 frames at 60 a second for each and one more.
        int wait = 3 * sysFrameRate();
        if constexpr (kLater) {
            int n = 0;
            while (first + n < end && idlingDef[first + n].tbl[cls].motion == t.default_stand) n++;
            first += n;
            if (n > 0) wait = 350 * (n + 1) * sysFrameRate() / 60;
        }
        const int kind = d->animation.stateInfo.motionKind;
        if (kind == t.default_stand) {
            c++;
            if (c > wait) {
                const int m = first < end ? idlingDef[first].tbl[cls].motion : X;
                if (m != X) setIdle(t, m, m);
                ACTSendMailCorrect(gop, uint32_t(INTR_MOT_IDLING));
            }
            continue;
        }
        c = 0;
        int row = -1;
        for (int n = first; n < end; n++)
            if (idlingDef[n].tbl[cls].motion == kind) row = n;
        if (row < 0) continue;
        int next = row + 1 < end ? idlingDef[row + 1].tbl[cls].motion : X;
        if (next == X) next = t.default_stand;
        setIdle(t, kind, next);
        ACTSendMailCorrect(gop, uint32_t(INTR_MOT_IDLING));
    }
}

void actCommonPlay(GObj*) {
    if (debug_printf_flag) std::printf("enter actCommonPlay\n");
    _ACTWait(0);
}
