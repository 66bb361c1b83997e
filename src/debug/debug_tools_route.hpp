// The route driver (--route FILE): a run driven by steps, one a line, taken in order after each
// frame's object pass. Wait steps hold the next step until their condition holds; a step that
// waits more than kRouteTimeout frames ends the run with exit status 6.
#pragma once

#include "platform/host.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum RouteOp : int32_t {
    ROUTE_STAGE,   // stage N: the stage is current and loaded
    ROUTE_FRAMES,  // frames N
    ROUTE_FLAG,    // flag F: set
    ROUTE_NOFLAG,  // noflag F: clear
    ROUTE_SCREEN,  // screen ID: the screen asked for last
    ROUTE_PLACE,   // place boy|girl|ROW X Y Z
    ROUTE_HAND,    // hand: the boy takes the girl's hand
    ROUTE_PRESS,   // press BITS [N]: newly pressed on controller 0 for N frames
    ROUTE_LEVER,   // lever ROW: the lever's trigger mails
    ROUTE_TORCH,   // torch ROW: lit
    ROUTE_FLAGON,  // flagon F
    ROUTE_FLAGOFF, // flagoff F
    ROUTE_SET,     // set NAME V: a debug switch
    ROUTE_LAYOUT,  // layout ID: switch to the screen once the current one takes a request
    ROUTE_KILL,    // kill: every shadow creature and spider dies
    ROUTE_GIVE,    // give ROW: the boy takes the row's weapon
    ROUTE_MOTION,  // motion boy|girl|ROW N: the scripted motion N
    ROUTE_DROP,    // drop ROW X Y Z: the row's box put there and settled on the floor under it
    ROUTE_CAMERA,  // camera X Y Z: the manual debug camera at the point, looking at the boy
    ROUTE_TURN,    // turn ROW DEG: the row's turn bar turned through its turn step
    ROUTE_HIT,     // hit ROW: the boy's blow on the row's attack-check boundary
    ROUTE_EXPLODE, // explode ROW: the row's bomb item explodes through its bomb's own step
};
inline constexpr int kRoutePlaceBoy = -1, kRoutePlaceGirl = -2;
inline constexpr int kRouteTimeout = 3600;
inline constexpr int kExitRouteTimeout = kExitRoute;

struct RouteStep {
    RouteOp op;
    int32_t a = 0, b = 0; // number, row (or kRoutePlace...), bits and count, switch index and value
    float pos[3] = {0.0f, 0.0f, 0.0f};
    int32_t lineNo = 0;
    std::string line;
};

// Reads a route: a bad line is refused with a console line naming its number and left out.
std::vector<RouteStep> routeParse(const char* data, size_t size);
// Boot: reads the --route file (when named).
void routeInit();
// After each frame's object pass: runs the steps due.
void routeFrame();
// The debug switches `set` knows.
int routeSwitchIndex(const std::string& name);
