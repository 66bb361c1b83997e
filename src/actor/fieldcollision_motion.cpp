// The field collision and the actors as the motion code sees them.
#include "src/actor/actor.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/actor/fieldcollision_local.hpp"
#include "src/motion/motion_field.hpp"

namespace {

// Routes the motion code's clip requests into the field collision. The two wrappers call through
// _ClipWall and _ClipFloor at call time, so a later change of those pointers also reaches the
// hooks, which FieldCollisionRegisterMotionHooks must fill before motion code uses them.
int clipWall(ClipInfo* ci, int mode) {
    return _ClipWall(ci, mode);
}
int clipFloor(ClipInfo* ci, int mode) {
    return _ClipFloor(ci, mode);
}

} // namespace

void FieldCollisionRegisterMotionHooks() {
    motionFieldHooks.clipWall = clipWall;
    motionFieldHooks.clipFloor = clipFloor;
    motionFieldHooks.compareAttribute = CompareAttribute;
    motionFieldHooks.globalWallPlane = GetGlobalWallPlane;
    motionFieldHooks.boyGObj = [] { return boyGObj; };
    motionFieldHooks.isMustCheckCylinder = ::isMustCheckCylinder;
    motionFieldHooks.drawCollisionRay = DrawCollisionRay;
    motionFieldHooks.drawGObjWallCollision = [](GObj* gop) { DrawGObjWallCollision(gop, 0); };
}
