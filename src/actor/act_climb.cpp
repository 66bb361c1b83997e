// The shared climb action: the climbing motion moves the body; the mode asks to stand every
// frame, which its list grants once the motion lets go.
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"

void actCommonClimb(GObj* gop) {
    for (;;) {
        ACTSendMailCorrect(gop, uint32_t(INTR_MOT_STAND));
        _ACTWait(1);
    }
}
