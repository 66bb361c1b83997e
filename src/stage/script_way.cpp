// The script library's way walk toward a character: the point `dist` in front of the target
// (its facing turned by `roty` degrees about the vertical), walked along the way graph.
#include "src/stage/script.hpp"

#include "qr_ids.hpp"
#include "src/actor/act_way.hpp"
#include "src/actor/actor.hpp"
#include "src/isys/isys_om.hpp"
#include "src/motion/motion.hpp"

#include <cmath>

void _SCPMoveByWay_ToChar(GObj* gop, GObj* target_gop, float roty, int status, float dist, float goal_dist) {
    ActWork* w = gop ? actWork(gop) : nullptr;
    if (!w || !target_gop || !gop->d.dobj || !target_gop->d.dobj) return;
    alignas(16) float root[4], dir[4], goal[4];
    GetRootPosition(target_gop, root);
    _GetMotionDirection(target_gop, dir);
    const float a = roty * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    goal[0] = root[0] + (dir[0] * c + dir[2] * s) * dist;
    goal[1] = root[1];
    goal[2] = root[2] + (dir[2] * c - dir[0] * s) * dist;
    goal[3] = 1.0f;
    w->scp_way_move_f = 1;
    ACTCharctrl_Lock(gop);
    iosOmSendMail(gop, uint32_t(INTR_ENTER_SCPWAYMOVE), gop);
    ACTWayExec_Position(gop, target_gop, goal, status, goal_dist);
    if (ActWork* after = actWork(gop)) after->scp_way_move_f = 0;
    ACTCharctrl_Unlock(gop);
}
