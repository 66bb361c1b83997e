// Least forms of what the camera asks of the boy, until his module provides them.
#include "src/actor/actor.hpp"
#include "src/camera/camera_boy.hpp"
#include "src/motion/motion.hpp"

void GetBoyRootPositionForCamera(float* out) {
    GetRootPosition(boyGObj, out);
}

int IsAbleBoyControl() {
    return boyGObj ? 1 : 0;
}
