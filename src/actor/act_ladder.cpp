// The shared ladder, edge, pipe and water actions, and the hang lists' motion procedures: the
// climbing motions move the body; these measure how far the hands and feet are from the ladder's
// ends and post the mails that end or stop the climb.
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/fieldcollision.hpp"

#include "src/debug/debug_vars.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_om.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_table.hpp"

#include <cstdio>
#include <cstdlib>

// Runs the ladder, edge, cliff, pipe and water actions as loops that never return: they post
// mails, or merely hold their process, until something outside replaces them. Climbing is shared
// between two sides. actCommonLadder measures hands and feet and LadderMeasure turns the distances
// into flags in the character's ladder record; ladderMotion reads those flags and posts the end
// mails. In the other direction ladderMotion writes motmode, from which LadderMeasure knows a
// descent. The remaining actions probe the wall or set a direction before posting.
ActLadderLaterHooks actLadderLaterHooks;

namespace {

constexpr int kNodeHandR = 22, kNodeHandL = 6, kNodeFootR = 52, kNodeFootL = 48, kNodeWaist = 44;
constexpr int kOrientLadderOver = 108;

void self(GObj* gop, int mail) {
    ACTSendMailCorrect(gop, uint32_t(mail));
}

const MotionStateInfo* stateOf(GObj* gop) {
    return gop && gop->d.dobj ? &gop->d.dobj->animation.stateInfo : nullptr;
}

// The result stays squared, so callers must compare it with squared limits: 3600 stands for 60
// units and 6400 for 80.
float distSq(GObj* a, GObj* b) {
    alignas(16) float p[4], q[4];
    GetRootPosition(a, p);
    GetRootPosition(b, q);
    const float x = p[0] - q[0], y = p[1] - q[1], z = p[2] - q[2];
    return x * x + y * y + z * z;
}

bool inLadder(GObj* gop) {
    const ActWork* w = actWork(gop);
    return w && w->mode == uint32_t(ACTMODE_LADDER);
}

// An enemy counts when it is active, is not gop itself and is in ladder mode too. The limit is
// strict, so one exactly 80 units away is not near.
bool enemyOnLadderNear(GObj* gop) {
    for (GObj* e = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); e;
         e = isysGObjSearchFromObjKindID_next(e))
        if (e->active && e != gop && inLadder(e) && distSq(gop, e) < 6400.0f) return true;
    return false;
}

// The wall above the edge rises more than 250: the actor falls at the wall.
void upperWallFall(GObj* gop) {
    const MotionStateInfo* s = stateOf(gop);
    // Heights upward are negative here, hence the sign change: -300 gives 300 and posts the mail,
    // while -250 does not.
    if (s && -s->heightOfUpperWall > 250.0f) iosOmSendMail(gop, IOS_OM_MAIL_FALLDOWN_AT_WALL, gop);
}

[[noreturn]] void waitForEver() {
    for (;;) _ACTWait(1);
}

// The ladder motions: end mails by the limb that reached the end.
[[noreturn]] void ladderMotion(GObj* gop, int motmode, bool up) {
    for (;;) {
        ActWork* w = actWork(gop);
        if (w && w->character_extinfo) {
            w->motmode = uint32_t(motmode);
            const auto& l = w->character_extinfo->ladder;
            const int v = up ? l.climbable_f : l.getoffable_f;
            // LadderMeasure tests the left limb last, so 1 means that only the right one reached
            // the end, and 2 means the left one did, with or without the right. A value of 1 posts
            // both end mails, right first; 2 posts the left one alone.
            if (v == 1) {
                self(gop, INTR_MOT_LADDER_ENDR);
                self(gop, INTR_MOT_LADDER_ENDL);
            } else if (v == 2) {
                self(gop, INTR_MOT_LADDER_ENDL);
            }
        }
        _ACTWait(1);
    }
}

} // namespace

void LadderMeasure(GObj* gop, const LadderDistances& d) {
    ActWork* w = actWork(gop);
    if (!w || !w->character_extinfo) return;
    auto& l = w->character_extinfo->ladder;
    // The flags describe this frame only. They are reset before the tests, because an end reached
    // earlier would otherwise keep ladderMotion posting after the limb has moved away.
    l.climbable_f = l.getoffable_f = 0;
    l.stop_f = 0;
    l.upable_f = l.downable_f = 1;
    // The right hand's field and plane distances must agree within 30 before the top counts as an
    // end to climb off at. With u22 = 8, p22 = 20 and u6 = 25, climbable_f becomes 1; with u6 = 5
    // it becomes 2. If they disagree, as with u22 = 90 and p22 = 35, a hand under 40 from the
    // plane clears upable_f instead.
    if (std::abs(d.u22 - d.p22) < 30) {
        if (d.u22 < 10) l.climbable_f = 1;
        if (d.u6 < 10) l.climbable_f = 2;
    } else if (d.p22 < 40 || d.p6 < 40) {
        l.upable_f = 0;
    }
    // The lower end mirrors this with the feet. f52 = -5 and q52 = 10 are 15 apart, so
    // getoffable_f becomes 1; f52 = -60 and q52 = 35 are 95 apart, so stop_f is set instead.
    if (std::abs(d.f52 - d.q52) < 30) {
        if (d.f52 >= -9) l.getoffable_f = 1;
        if (d.f48 >= -9) l.getoffable_f = 2;
    } else if (d.q52 >= 31 || d.q48 >= 31) {
        l.stop_f = 1;
    }
    // motmode is stored unsigned, so the cast is needed to recognise the -1 that
    // motCommonLadderDown writes. A climb upward ignores stop_f.
    if (int32_t(w->motmode) == -1 && l.stop_f) self(gop, INTR_MOT_LADDER_TO_BELLOW);
    if (gop == boyGObj && isysGObjInUse(girlGObj) && inLadder(girlGObj) && distSq(gop, girlGObj) < 3600.0f)
        self(gop, INTR_MOT_ERRORFALL_IN_LADDER);
    if ((gop == boyGObj || gop == girlGObj) && enemyOnLadderNear(gop))
        self(gop, INTR_MOT_ERRORFALL_IN_LADDER);
}

void actCommonLadder(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w || !w->character_extinfo) waitForEver();
    if (w->oriinfo.ladder_position[3] != 0.0f) w->oriinfo.ladder_position[3] = 0.0f;
    // Clearing the record also covers the wait below: with climbable_f and getoffable_f at 0,
    // ladderMotion finds no end and posts nothing until the first measurement.
    w->character_extinfo->ladder = {};
    if (gop == boyGObj) w->hitinfo.invincible = 1;
    if (w->motori == kOrientLadderOver) {
        for (;;) {
            const MotionStateInfo* s = stateOf(gop);
            const MotionKind* k = s ? motionKindInForce(s->motionKind) : nullptr;
            // Measuring starts once the motion in force is a looping one. The boy may start
            // earlier, as soon as his motion is past frame 40.
            if ((gop == boyGObj && s && s->frame > 40.0f) || (k && k->loopMode == 1)) break;
            _ACTWait(1);
        }
    }
    for (;;) {
        LadderDistances d;
        // The casts cut toward zero, which shifts the limits slightly: a foot at -9.8 becomes -9
        // and still passes the >= -9 test in LadderMeasure.
        d.u22 = int(GetDifferenceFromWallUpperField(gop, kNodeHandR));
        d.u6 = int(GetDifferenceFromWallUpperField(gop, kNodeHandL));
        d.f52 = int(GetDifferenceFromLastField(gop, kNodeFootR));
        d.f48 = int(GetDifferenceFromLastField(gop, kNodeFootL));
        d.p22 = int(GetDifferenceFromWallUpperPlane(gop, kNodeHandR));
        d.p6 = int(GetDifferenceFromWallUpperPlane(gop, kNodeHandL));
        d.q52 = int(GetDifferenceFromWallLowerPlane(gop, kNodeFootR));
        d.q48 = int(GetDifferenceFromWallLowerPlane(gop, kNodeFootL));
        LadderMeasure(gop, d);
        _ACTWait(1);
    }
}

void motCommonLadderUp(GObj* gop) {
    ladderMotion(gop, 1, true);
}

void motCommonLadderDown(GObj* gop) {
    ladderMotion(gop, -1, false);
}

void actCommonLadderBellow(GObj* gop) {
    for (;;) {
        ActWork* w = actWork(gop);
        alignas(16) float a[4], f[4];
        GetSkeltonPosition(a, gop, kNodeWaist);
        actCurrentOrient(gop, f);
        // The probe runs level at waist height, 50 units along the current facing; the facing's
        // vertical part is left out.
        alignas(16) const float b[4] = {a[0] + f[0] * 50.0f, a[1], a[2] + f[2] * 50.0f, 1.0f};
        uint32_t attr = 0;
        CollisionInfo ci = InitialColInfo;
        CharacterOnlyInfo* c = w ? w->character_onlyinfo : nullptr;
        if (ACTCheckCollis_CI(a, b, &attr, &ci) && c) {
            if (CompareAttribute(attr, 0x3000)) {
                // The wall that was hit is kept along with the mail, in a separate field for each
                // of the two transitions.
                self(gop, INTR_MOT_LADDER2EDGE);
                c->colinfo.ladder2edge_wall = ci;
            }
            if (CompareAttribute(attr, 0x400)) {
                self(gop, INTR_MOT_LADDER_FROM_BELLOW);
                c->colinfo.edge2ladder_wall = ci;
            }
        }
        // This goes out every frame, also after a hit, so the loop itself does not choose between
        // falling and moving on.
        self(gop, INTR_MOT_FALLOFF);
        _ACTWait(1);
    }
}

void actCommonLadderBellowHang(GObj* gop) {
    for (;;) {
        if (!CheckWallAttribute(gop, 0x3000) && !CheckWallAttribute(gop, 0x400)) self(gop, INTR_MOT_FALLOFF);
        _ACTWait(1);
    }
}

void actCommonEdge(GObj* gop) {
    for (;;) {
        self(gop, INTR_MOT_LOOP);
        upperWallFall(gop);
        _ACTWait(1);
    }
}

void actCommonEdgeHang(GObj* gop) {
    for (;;) {
        if (!CheckWallAttribute(gop, 0x1000)) self(gop, INTR_MOT_FALLOFF);
        upperWallFall(gop);
        if constexpr (kLater)
            if (actLadderLaterHooks.edgeHangProbe) actLadderLaterHooks.edgeHangProbe(gop);
        _ACTWait(1);
    }
}

void actCommonCliffdown(GObj* gop) {
    for (;;) {
        if (const ActWork* w = actWork(gop)) {
            alignas(16) float o[4] = {w->oriinfo.cliff_orient[0], 0.0f, w->oriinfo.cliff_orient[2], 0.0f};
            // A zero vector holds no heading, so the current direction is then left as it is.
            if (o[0] != 0.0f || o[2] != 0.0f) SetMotionDirection(gop, o);
        }
        self(gop, INTR_MOT_STAND);
        _ACTWait(1);
    }
}

void afterCommonOneWall(GObj*) {}

void actCommonOneWall(GObj* gop) {
    if (ActWork* w = actWork(gop)) w->after_func = afterCommonOneWall;
    waitForEver();
}

void actCommonPPipe(GObj*) {
    waitForEver();
}

void actCommonHandrail(GObj* gop) {
    if constexpr (kLater)
        if (actLadderLaterHooks.handrailStart) actLadderLaterHooks.handrailStart(gop);
    waitForEver();
}

void actCommonShoal(GObj*) {
    std::printf("act main shoal\n");
    waitForEver();
}

void actCommonSwim(GObj*) {
    if (debug_printf_flag) std::printf("enter actCommonSwim\n");
    waitForEver();
}

// Their lines go to the dummy debug output: nothing is shown.
void motCommonHangNone(GObj*) {
    waitForEver();
}

void motCommonHangWall(GObj*) {
    waitForEver();
}

void motCommonHangCliff(GObj*) {
    waitForEver();
}
