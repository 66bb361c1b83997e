// Helpers shared by the enemy brain and the enemy actor.
#pragma once

#include "src/actor/act.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/actor/actor.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_table.hpp"
#include "src/render/dobj.hpp"

#include <cstdint>

#include "src/actor/actor.hpp" // the boy's enemies-must-wait and lift tests
// The generator that made an enemy's layout row (0: none known).
int GetMotherGenerator(int enemy_label);

namespace enemyact {

inline bool exists(GObj* gop) {
    return gop && isysGObjInUse(gop);
}
inline CharacterExtInfo* ext(GObj* gop) {
    ActWork* w = actWork(gop);
    return w ? w->character_extinfo : nullptr;
}
inline bool inMode(GObj* gop, int mode) {
    const ActWork* w = actWork(gop);
    return w && w->mode == uint32_t(mode);
}
inline void self(GObj* gop, int mail) {
    ACTSendMailCorrect(gop, uint32_t(mail));
}
inline void root(GObj* gop, float* out) {
    GetRootPosition(gop, out);
}
inline float dist2(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}
inline float dist2GObj(GObj* a, GObj* b) {
    alignas(16) float p[4], q[4];
    root(a, p);
    root(b, q);
    return dist2(p, q);
}
inline ObjLayout* layoutOf(GObj* gop) {
    return gop && gop->labelType == GOBJLABELTYPE_OBJECT ? objLayoutRow(gop->label) : nullptr;
}
inline const MotionKind* currentMotion(GObj* gop) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    if (!d || d->animation.stateInfo.tStart < 0) return nullptr;
    return motionKindInForce(d->animation.stateInfo.motionKind);
}
// The frames of a second at the running frame rate.
int fps();
// Stops the virtual stick.
inline void stop(ActWork* w) {
    w->Stick.d = 0.0f;
    for (float& f : w->iori) f = 0.0f;
}

} // namespace enemyact
