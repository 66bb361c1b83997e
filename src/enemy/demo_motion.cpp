// The demo-motion puppet.
#include "qr_ids.hpp"
#include "src/enemy/enemy.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/motion/motion_hand.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_pose.hpp"
#include "src/render/dobj.hpp"

// Prepares and steps a figure that the motion state machine plays. Set-up needs a DObj with a
// skeleton, selects level 0 from that skeleton and leaves the object inactive. The frame step runs
// the hands first and then the orient machine.
void HotInitDemoMotionGeo(GObj* gop) {
    DObj* d = gop->d.dobj;
    if (!d || !d->skelton || d->nbSkeltons <= 0) return;
    InitMotionOrient(gop, MOTORI_DEMO_FIRST, MOTORI_DEMO_END, -1, -1, MOT_DEMO_STAND);
    const MotionLodTarget lod = {
        d->animation.blendlessNodeFlag, d->skelton, d->nbSkeltons, nullptr, nullptr, nullptr};
    SetLodLevel(lod, 0);
    gop->active = 0;
}

void* InitDemoMotionGeo(GObj* gop, SObjSimpleSetting*) {
    HotInitDemoMotionGeo(gop);
    return nullptr;
}

void DemoMotionGeo(GObj* gop) {
    DObj* d = gop->d.dobj;
    // A negative start time skips the whole frame, before a flag, hand or orient step is touched.
    if (!d || d->animation.stateInfo.tStart < 0) return;
    // The look-at and chest turn stay off; the hands take the targets their requests give.
    d->animation.geoInfo.lookAtEnable = 0;
    d->animation.geoInfo.turnChestEnable = 0;
    HandManager(gop);
    ExecMotionOrient(gop);
}
