// The right symmetry hall's views seen from the neighbouring rooms: of the two ball animations
// the one the right gate's state shows stays.
#include "src/stage/stage_scripts.hpp"

#include "qr_ids.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"

void actSt05bBallXL(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpAnimOff(gflagChk(GFLAG_ST04A_GATE_R) ? ANIM_ST05B_BALL_A : ANIM_ST05B_BALL_B);
}
