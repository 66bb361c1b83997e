// The route driver: the --route file's steps, taken in order after each frame's object pass.
#include "src/debug/debug_tools_route.hpp"

#include "platform/host.hpp"
#include "platform/kernel.hpp"
#include "platform/pad.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/motion/motion.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_play.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/object/box.hpp"
#include "src/object/item.hpp"
#include "src/object/objtrigger.hpp"
#include "src/object/rotobject.hpp"
#include "src/object/weapon.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/stage/stgmgr.hpp"
#include "src/stage/yebmisc.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// A variable that a route may set, under the name the route uses for it. The set step keeps the
// row's index and not the pointer.
struct Switch {
    const char* name;
    int32_t* var;
};
const Switch kSwitches[] = {
    {"debug_brain_flag", &debug_brain_flag},
    {"debug_enemy_battle_type", &debug_enemy_battle_type},
    {"debug_enemy_fly_with_girl", &debug_enemy_fly_with_girl},
    {"debug_camera_flag", &debug_camera_flag},
    {"debug_wayline", &debug_wayline},
    {"debug_wallcheck_flag", &debug_wallcheck_flag},
    {"enable_game_pause", &enable_game_pause},
};

// Longer lines are refused as a whole and not cut, since a cut could leave a shorter step that
// still reads as valid.
constexpr size_t kLineMax = 255;
// The hand joint a weapon is held at.
constexpr int kRouteWeaponJoint = 22;

// Base 0 accepts decimal, 0x and leading-zero octal, so 0x10 is 16 and 010 is 8. The whole token
// must be used up, and out is left untouched on failure. The empty string is turned away first
// because strtol would read it as 0 without an error.
bool integer(const std::string& t, long lo, long hi, int32_t* out) {
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(t.c_str(), &end, 0);
    if (errno || !end || *end || v < lo || v > hi) return false;
    *out = int32_t(v);
    return true;
}

bool number(const std::string& t, float* out) {
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(t.c_str(), &end);
    // The range is tested in this negated form so that NaN, for which both comparisons are false,
    // is refused along with infinities and large values.
    if (errno || !end || *end || !(v > -1.0e7f && v < 1.0e7f)) return false;
    *out = v;
    return true;
}

// boy, girl or a layout row.
bool who(const std::string& t, int32_t* out) {
    if (t == "boy")
        *out = kRoutePlaceBoy;
    else if (t == "girl")
        *out = kRoutePlaceGirl;
    else
        return integer(t, 1, kObjLayoutRows - 1, out);
    // Reached only for the two names, whose codes placed later tells apart from layout rows.
    return true;
}

// One line's tokens into a step; false when the line is not a step.
bool step(const std::vector<std::string>& t, RouteStep& s) {
    const std::string& w = t[0];
    const size_t n = t.size();
    struct Wait {
        const char* word;
        RouteOp op;
        long lo, hi;
    };
    // Words that take exactly one whole number, with its allowed range. Both waits and actions are
    // listed; isWait separates them later.
    static const Wait kOne[] = {
        {"stage", ROUTE_STAGE, 0, 9999},
        {"frames", ROUTE_FRAMES, 1, kRouteTimeout},
        {"flag", ROUTE_FLAG, 0, 9999},
        {"noflag", ROUTE_NOFLAG, 0, 9999},
        {"screen", ROUTE_SCREEN, 0, 9999},
        {"lever", ROUTE_LEVER, 1, kObjLayoutRows - 1},
        {"torch", ROUTE_TORCH, 1, kObjLayoutRows - 1},
        {"flagon", ROUTE_FLAGON, 0, 9999},
        {"flagoff", ROUTE_FLAGOFF, 0, 9999},
        {"layout", ROUTE_LAYOUT, 0, TEX_LAYOUT_ROWS - 1},
    };
    for (const Wait& k : kOne)
        if (w == k.word) {
            // The op is stored before the arguments are checked. That does no harm, because
            // routeParse throws the step away when this function returns false.
            s.op = k.op;
            return n == 2 && integer(t[1], k.lo, k.hi, &s.a);
        }
    if (w == "hand") {
        s.op = ROUTE_HAND;
        return n == 1;
    }
    if (w == "kill") {
        s.op = ROUTE_KILL;
        return n == 1;
    }
    if (w == "press") {
        s.op = ROUTE_PRESS;
        // The count is optional and defaults to 1: press 0x40 gives a = 64 and b = 1, while press
        // 0x40 5 gives b = 5.
        s.b = 1;
        return (n == 2 || n == 3) && integer(t[1], 1, 0xFFFF, &s.a) &&
               (n == 2 || integer(t[2], 1, kRouteTimeout, &s.b));
    }
    if (w == "set") {
        s.op = ROUTE_SET;
        // An unknown name gives -1 and refuses the line here, which is why act can index kSwitches
        // without a check.
        return n == 3 && (s.a = routeSwitchIndex(t[1])) >= 0 && integer(t[2], -1000000, 1000000, &s.b);
    }
    if (w == "place") {
        s.op = ROUTE_PLACE;
        return n == 5 && who(t[1], &s.a) && number(t[2], &s.pos[0]) && number(t[3], &s.pos[1]) &&
               number(t[4], &s.pos[2]);
    }
    if (w == "drop") {
        s.op = ROUTE_DROP;
        return n == 5 && integer(t[1], 1, kObjLayoutRows - 1, &s.a) && number(t[2], &s.pos[0]) &&
               number(t[3], &s.pos[1]) && number(t[4], &s.pos[2]);
    }
    if (w == "give") {
        s.op = ROUTE_GIVE;
        return n == 2 && integer(t[1], 1, kObjLayoutRows - 1, &s.a);
    }
    if (w == "camera") {
        s.op = ROUTE_CAMERA;
        return n == 4 && number(t[1], &s.pos[0]) && number(t[2], &s.pos[1]) && number(t[3], &s.pos[2]);
    }
    if (w == "turn") {
        s.op = ROUTE_TURN;
        return n == 3 && integer(t[1], 1, kObjLayoutRows - 1, &s.a) && integer(t[2], -3600, 3600, &s.b);
    }
    if (w == "hit") {
        s.op = ROUTE_HIT;
        return n == 2 && integer(t[1], 1, kObjLayoutRows - 1, &s.a);
    }
    if (w == "explode") {
        s.op = ROUTE_EXPLODE;
        return n == 2 && integer(t[1], 1, kObjLayoutRows - 1, &s.a);
    }
    if (w == "motion") {
        s.op = ROUTE_MOTION;
        return n == 3 && who(t[1], &s.a) && integer(t[2], 0, 9999, &s.b);
    }
    return false;
}

// The driver's whole state: the parsed steps, the index of the current one and the frame counts
// its waits are measured with.
struct Run {
    std::vector<RouteStep> steps;
    size_t at = 0;
    int64_t frame = 0, began = 0; // frames run, and the frame the current step became current
    bool on = false;
};
Run run;

GObj* placed(int who) {
    if (who == kRoutePlaceBoy) return boyGObj;
    if (who == kRoutePlaceGirl) return girlGObj;
    return scpSearchGobj(who);
}

// Whether a wait step holds (the frames step counts its own frames).
bool holds(const RouteStep& s) {
    switch (s.op) {
        // The stage number alone is not enough; the step also waits for loading and the lock to
        // clear, so that later steps find the stage's objects.
        case ROUTE_STAGE: return stage_no == s.a && systemStatus.GAME_LOADING == 0 && lock_execYebMisc == 0;
        // Counted from the frame the step became current: a wait of 5 that begins in frame 10
        // holds in frame 15.
        case ROUTE_FRAMES: return run.frame - run.began >= s.a;
        case ROUTE_FLAG: return gflagChk(s.a) != 0;
        case ROUTE_NOFLAG: return gflagChk(s.a) == 0;
        case ROUTE_SCREEN: return lt_get_current_layout() == s.a;
        case ROUTE_LAYOUT:
            // A screen takes a request once its fade-in is complete.
            if (lt_fade_status() != FADE_IN_COMPLETE) return false;
            // This wait acts as well as tests. It returns true right after the request, so the
            // driver moves on and the request is made once.
            lt_switch_layout(s.a);
            return true;
        default: return true;
    }
}

void act(const RouteStep& s) {
    switch (s.op) {
        case ROUTE_PLACE: {
            GObj* g = placed(s.a);
            // An action that finds no target prints its line number and the route goes on with the
            // next step; the other actions that report a miss do the same.
            if (!g || !g->d.dobj)
                std::printf("route: line %d: nothing to place\n", s.lineNo);
            else
                scpPlayPosSet(g, s.pos[0], s.pos[1], s.pos[2]);
            break;
        }
        case ROUTE_HAND:
            if (boyGObj && girlGObj)
                iosOmSendMail(girlGObj, uint32_t(INTR_HAND_CONNECT), boyGObj);
            else
                std::printf("route: line %d: no boy and girl\n", s.lineNo);
            break;
        case ROUTE_PRESS: padHostRoutePress(uint16_t(s.a), s.b); break;
        case ROUTE_LEVER:
            if (GObj* g = scpSearchGobj(s.a))
                ObjAction_MailCenter(g, 0);
            else
                std::printf("route: line %d: no lever at row %d\n", s.lineNo, s.a);
            break;
        case ROUTE_TORCH: scpTorchLightOn(s.a); break;
        case ROUTE_FLAGON: scpFlagOn(s.a); break;
        case ROUTE_FLAGOFF: scpFlagOff(s.a); break;
        case ROUTE_SET: *kSwitches[s.a].var = s.b; break;
        case ROUTE_KILL: scpKillEnemyAll(); break;
        case ROUTE_GIVE: {
            GObj* weapon = scpSearchGobj(s.a);
            ActWork* w = boyGObj ? actWork(boyGObj) : nullptr;
            // The weapon, its weapon data and the boy's work record must all be there before
            // anything changes, so a failed give leaves no half-made link.
            if (!weapon || !weaponExtGeo(weapon) || !w) {
                std::printf("route: line %d: no boy or no weapon at row %d\n", s.lineNo, s.a);
                break;
            }
            PickupWeapon(weapon, boyGObj, kRouteWeaponJoint);
            // Sets the boy's side of the link, after PickupWeapon has been given the weapon, the
            // boy and the joint.
            w->weapon_gobj = weapon;
            break;
        }
        case ROUTE_DROP: {
            GObj* g = scpSearchGobj(s.a);
            if (!g || !g->d.dobj || !boxExt(g)) {
                std::printf("route: line %d: no box at row %d\n", s.lineNo, s.a);
                break;
            }
            scpPlayPosSet(g, s.pos[0], s.pos[1], s.pos[2]);
            // Follows the position change so that the box starts again from its new place and not
            // from the old one.
            ReInitBoxGeo(g);
            break;
        }
        case ROUTE_MOTION: {
            GObj* g = placed(s.a);
            if (!g || !g->d.dobj)
                std::printf("route: line %d: nothing to move\n", s.lineNo);
            else
                scpPlayMot(g, s.b);
            break;
        }
        case ROUTE_TURN:
            if (GObj* g = scpSearchGobj(s.a); g && rotObjectExtGeo(g))
                TurnRotObject(g, float(s.b));
            else
                std::printf("route: line %d: no turn bar at row %d\n", s.lineNo, s.a);
            break;
        case ROUTE_HIT:
            if (!boyGObj || !HitAttackCheckBoundaryManager(scpSearchGobj(s.a), boyGObj))
                std::printf("route: line %d: no boy or no boundary at row %d\n", s.lineNo, s.a);
            break;
        case ROUTE_EXPLODE: {
            // The fuse at its last frame: the bomb's next step sets it off.
            ItemExtGeo* it = itemExtGeo(scpSearchGobj(s.a));
            // A bomb whose mode is already past the countdown is refused, so this cannot send it
            // back.
            if (it && it->type == kItemTypeBomb && it->bombState.mode <= BOMBMODE_COUNTDOWN) {
                it->bombState.mode = BOMBMODE_COUNTDOWN;
                it->bombState.timer = 1;
            } else {
                std::printf("route: line %d: no bomb at row %d\n", s.lineNo, s.a);
            }
            break;
        }
        case ROUTE_CAMERA: {
            CameraSetMode(CAMMODE_MANUAL);
            CameraSet2* now = GetCurrentCameraSet2();
            CameraSet aim{};
            for (int i = 0; i < 3; i++) aim.camera[i] = s.pos[i];
            // The zeroed target with a w of 1 is the origin, which is what the camera looks at
            // when there is no boy.
            aim.camera[3] = aim.target[3] = 1.0f;
            if (boyGObj && boyGObj->d.dobj) GetRootPosition(boyGObj, aim.target);
            // aim starts zeroed, so the current field of view is carried over; the step gives only
            // a position.
            aim.fov = now->fov;
            ConvertCameraSet(now, &aim);
            break;
        }
        default: break;
    }
}

bool isWait(RouteOp op) {
    // Depends on the order of RouteOp: whatever stands at or before ROUTE_SCREEN counts as a wait.
    // An action placed there would go to holds, which returns true for ops it does not know, and
    // would be passed over without being done.
    return op <= ROUTE_SCREEN || op == ROUTE_LAYOUT;
}

} // namespace

int routeSwitchIndex(const std::string& name) {
    for (size_t i = 0; i < std::size(kSwitches); i++)
        if (name == kSwitches[i].name) return int(i);
    return -1;
}

std::vector<RouteStep> routeParse(const char* data, size_t size) {
    std::vector<RouteStep> out;
    int lineNo = 0;
    for (size_t at = 0; at < size;) {
        const char* nl = static_cast<const char*>(std::memchr(data + at, '\n', size - at));
        const size_t end = nl ? size_t(nl - data) : size;
        std::string_view text(data + at, end - at);
        // Steps over the newline. After a last line without one this goes past size, which ends
        // the loop.
        at = end + 1;
        lineNo++;
        // A line with a zero byte is refused too. strchr also finds the terminator of its search
        // string, so such a byte would otherwise count as a blank between tokens.
        const bool sound = text.size() <= kLineMax && text.find('\0') == std::string_view::npos;
        const std::string_view l = sound ? text.substr(0, text.find('#')) : std::string_view();
        std::vector<std::string> tok;
        // Six tokens are enough: the longest step has five, so a sixth already makes the count
        // wrong and refuses the line.
        for (size_t i = 0; i < l.size() && tok.size() < 6;) {
            while (i < l.size() && std::strchr(" \t\r", l[i])) i++;
            size_t j = i;
            while (j < l.size() && !std::strchr(" \t\r", l[j])) j++;
            if (j > i) tok.emplace_back(l.substr(i, j - i));
            i = j;
        }
        // Blank and comment-only lines pass without a message but still count in lineNo, so
        // reported numbers match the text file.
        if (sound && tok.empty()) continue;
        RouteStep s{};
        s.lineNo = lineNo;
        if (!sound || !step(tok, s)) {
            std::printf("route: line %d refused\n", lineNo);
            // A refused line is left out and the rest of the route is still read.
            continue;
        }
        // Kept for the timeout message, without the comment or the trailing blanks.
        s.line = std::string(l);
        while (!s.line.empty() && std::strchr(" \t\r", s.line.back())) s.line.pop_back();
        out.push_back(std::move(s));
    }
    return out;
}

void routeInit() {
    // Starting from a fresh state leaves the driver off on each early return below.
    run = Run{};
    const std::string& path = hostOptions().route;
    if (path.empty()) return;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::string data;
    bool ok = f != nullptr;
    char buf[4096];
    for (size_t n; ok && (n = std::fread(buf, 1, sizeof buf, f)) > 0;) data.append(buf, n);
    if (f) {
        // fread returns 0 both at the end and on an error; only ferror tells them apart, and it
        // must be asked before the close.
        ok = !std::ferror(f);
        std::fclose(f);
    }
    if (!ok) {
        std::printf("route: cannot read %s\n", path.c_str());
        return;
    }
    run.steps = routeParse(data.data(), data.size());
    run.on = true;
}

void routeFrame() {
    if (!run.on) return;
    run.frame++;
    // Runs as many steps as it can in one frame: actions follow each other at once, and the first
    // wait that does not hold ends the frame's work. With flagon 5 and then frames 10, the flag is
    // set and the count begins in the same frame.
    while (run.at < run.steps.size()) {
        const RouteStep& s = run.steps[run.at];
        if (isWait(s.op)) {
            if (!holds(s)) {
                // Applies to each wait separately, because began moves with every step. The
                // longest frames step allowed equals kRouteTimeout and holds when that count is
                // reached, so it cannot time out.
                if (run.frame - run.began > kRouteTimeout) {
                    std::printf("route: step %d timed out: %s\n", int(run.at) + 1, s.line.c_str());
                    // Flushed first, so that the message is out before the stop is requested.
                    std::fflush(stdout);
                    krnStop(kExitRouteTimeout);
                }
                return;
            }
        } else {
            act(s);
        }
        run.at++;
        run.began = run.frame;
    }
}
