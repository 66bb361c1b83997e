/*
 * Emulates a two-port controller service on top of a script, a controller at rest, or SDL devices
 * and the keyboard. All state sits in the one PadState behind S(): quvPadInit picks the port
 * sources, quvPadPortOpen plugs a controller in, and padHostFrame moves time on. A mode, pressure
 * or alignment request is queued by issue and completed by the next padHostFrame, which also ends
 * the detection phase after plugging in. Reads go from the port's source through currentInput into
 * the packet, and give nothing until the port is open, connected, past detection and free of
 * error.
 */
#include "platform/pad.hpp"

#include "platform/host.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#ifdef QR_HAVE_SDL
#include "platform/sdl_api.hpp"
#endif

namespace {

// Logical button bits as the packet carries them (a pressed button is a 1 before inversion).
enum : uint16_t {
    B_L2 = 0x0001,
    B_R2 = 0x0002,
    B_L1 = 0x0004,
    B_R1 = 0x0008,
    B_TRIANGLE = 0x0010,
    B_CIRCLE = 0x0020,
    B_CROSS = 0x0040,
    B_SQUARE = 0x0080,
    B_SELECT = 0x0100,
    B_L3 = 0x0200,
    B_R3 = 0x0400,
    B_START = 0x0800,
    B_UP = 0x1000,
    B_RIGHT = 0x2000,
    B_DOWN = 0x4000,
    B_LEFT = 0x8000,
};

// Buttons are held uninverted here; quvPadRead inverts them. The defaults are a controller at rest
// with both sticks centred, so Input{} serves wherever there is nothing to report. The script
// parser fills this by position and relies on the field order.
struct Input {
    uint16_t buttons = 0;
    uint8_t rx = 128, ry = 128, lx = 128, ly = 128;
};

struct ScriptLine {
    Input in;
    int64_t count;
};

enum class Src { None, Rest, Script, Host };
enum class Cmd { None, MainMode, PressMode, ActAlign };

// open is the game's side and connected the controller's. plug leaves open, align and act alone,
// so a replugged controller needs no second quvPadPortOpen.
struct Port {
    bool open = false;
    Src src = Src::None;
    bool connected = false;
    bool error = false;
    int id = PAD_TYPE_DIGITAL;
    bool pressure = false;
    int state = PAD_STATE_DISCONN;
    // Set by plug and cleared by the next padHostFrame; until then ready() answers false and the
    // game sees PAD_STATE_FINDPAD.
    bool finding = false;
    Cmd pending = Cmd::None;
    int pendingMode = 0;
    int req = PAD_RSTAT_COMPLETE;
    uint8_t align[6] = {255, 255, 255, 255, 255, 255};
    uint8_t act[6] = {};
    bool actSent = false;
#ifdef QR_HAVE_SDL
    SDL_GameController* gc = nullptr;
    uint8_t rumble[2] = {};
#endif
};

struct Script {
    std::vector<ScriptLine> lines;
    size_t line = 0;
    int64_t left = 0;
};

struct PadState {
    bool inited = false;
    Port port[2];
    Script script[2]; // --input on port 0, --input2 on port 1
    int64_t frame = 0;
    bool sdl = false;
    uint16_t routeButtons = 0; // held over port 0's input by padHostRoutePress
    int64_t routeLeft = 0;
    bool routePending = false; // asked during a frame: held from the next one
};

PadState& S() {
    static PadState s;
    return s;
}

bool validPort(int port, int slot) {
    return port >= 0 && port < 2 && slot == 0;
}

// A controller (re)appears: it announces itself digital, as after power-on.
void plug(Port& p, bool on) {
    // Repeating the current state must change nothing: hostRescan comes here every frame, and a
    // reset each time would throw the controller back to digital and drop its pending command.
    if (p.connected == on) return;
    p.connected = on;
    p.id = PAD_TYPE_DIGITAL;
    p.pressure = false;
    p.pending = Cmd::None;
    p.req = PAD_RSTAT_COMPLETE;
    p.finding = on;
    p.state = on ? PAD_STATE_FINDPAD : PAD_STATE_DISCONN;
}

bool ready(const Port& p) {
    return p.open && p.connected && !p.error && !p.finding;
}

#ifdef QR_HAVE_SDL
uint8_t axisByte(SDL_GameController* gc, SDL_GameControllerAxis a) {
    // Shifts the signed 16-bit axis to 0..65535 and keeps the top byte: -32768 gives 0, 0 gives
    // 128 and 32767 gives 255.
    return uint8_t((int(sdl().GameControllerGetAxis(gc, a)) + 32768) >> 8);
}

// Compares instance ids because device indexes shift as controllers come and go. Without this
// check both ports could open the same controller.
bool gcUsedByOther(const PadState& s, const Port& self, SDL_JoystickID jid) {
    for (const Port& p : s.port)
        if (&p != &self && p.gc && sdl().JoystickInstanceID(sdl().GameControllerGetJoystick(p.gc)) == jid)
            return true;
    return false;
}

void hostRescan(PadState& s) {
    if (s.sdl) sdl().GameControllerUpdate();
    for (int i = 0; i < 2; i++) {
        Port& p = s.port[i];
        if (p.src != Src::Host) continue;
        // A detached controller is closed first, so the search below can give the port another one
        // in the same pass.
        if (p.gc && !sdl().GameControllerGetAttached(p.gc)) {
            sdl().GameControllerClose(p.gc);
            p.gc = nullptr;
        }
        if (!p.gc && s.sdl) {
            for (int j = 0, n = sdl().NumJoysticks(); j < n; j++) {
                if (!sdl().IsGameController(j) || gcUsedByOther(s, p, sdl().JoystickGetDeviceInstanceID(j)))
                    continue;
                p.gc = sdl().GameControllerOpen(j);
                if (p.gc) break;
            }
        }
        // Port 0 always has the keyboard.
        plug(p, i == 0 || p.gc != nullptr);
    }
}

Input hostInput(const PadState& s, int port) {
    Input in;
    const Port& p = s.port[port];
    if (p.gc) {
        static const struct {
            SDL_GameControllerButton b;
            uint16_t bit;
        } map[] = {
            {SDL_CONTROLLER_BUTTON_DPAD_UP, B_UP},      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, B_RIGHT},
            {SDL_CONTROLLER_BUTTON_DPAD_DOWN, B_DOWN},  {SDL_CONTROLLER_BUTTON_DPAD_LEFT, B_LEFT},
            {SDL_CONTROLLER_BUTTON_START, B_START},     {SDL_CONTROLLER_BUTTON_BACK, B_SELECT},
            {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, B_L1}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, B_R1},
            {SDL_CONTROLLER_BUTTON_Y, B_TRIANGLE},      {SDL_CONTROLLER_BUTTON_B, B_CIRCLE},
            {SDL_CONTROLLER_BUTTON_A, B_CROSS},         {SDL_CONTROLLER_BUTTON_X, B_SQUARE},
            {SDL_CONTROLLER_BUTTON_LEFTSTICK, B_L3},    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, B_R3},
        };
        for (const auto& m : map)
            if (sdl().GameControllerGetButton(p.gc, m.b)) in.buttons |= m.bit;
        if (sdl().GameControllerGetAxis(p.gc, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 8000) in.buttons |= B_L2;
        if (sdl().GameControllerGetAxis(p.gc, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 8000) in.buttons |= B_R2;
        in.rx = axisByte(p.gc, SDL_CONTROLLER_AXIS_RIGHTX);
        in.ry = axisByte(p.gc, SDL_CONTROLLER_AXIS_RIGHTY);
        in.lx = axisByte(p.gc, SDL_CONTROLLER_AXIS_LEFTX);
        in.ly = axisByte(p.gc, SDL_CONTROLLER_AXIS_LEFTY);
    }
    if (port == 0) {
        // The keyboard state follows the window's own event pumping.
        int n = 0;
        const Uint8* k = sdlApi() ? sdl().GetKeyboardState(&n) : nullptr;
        auto key = [&](SDL_Scancode sc) { return k && int(sc) < n && k[sc]; };
        static const struct {
            SDL_Scancode sc;
            uint16_t bit;
        } keys[] = {
            {SDL_SCANCODE_UP, B_UP},     {SDL_SCANCODE_RIGHT, B_RIGHT},  {SDL_SCANCODE_DOWN, B_DOWN},
            {SDL_SCANCODE_LEFT, B_LEFT}, {SDL_SCANCODE_RETURN, B_START}, {SDL_SCANCODE_BACKSPACE, B_SELECT},
            {SDL_SCANCODE_Q, B_L1},      {SDL_SCANCODE_E, B_R1},         {SDL_SCANCODE_1, B_L2},
            {SDL_SCANCODE_3, B_R2},      {SDL_SCANCODE_V, B_TRIANGLE},   {SDL_SCANCODE_X, B_CIRCLE},
            {SDL_SCANCODE_Z, B_CROSS},   {SDL_SCANCODE_SPACE, B_CROSS},  {SDL_SCANCODE_C, B_SQUARE},
            {SDL_SCANCODE_F, B_L3},      {SDL_SCANCODE_H, B_R3},
        };
        for (const auto& m : keys)
            if (key(m.sc)) in.buttons |= m.bit;
        auto axis = [&](SDL_Scancode neg, SDL_Scancode pos, uint8_t& v) {
            // Neither or both keys down leaves v as it is, so a controller's stick still counts;
            // one key alone overrides it with full deflection.
            if (key(neg) != key(pos)) v = key(neg) ? 0 : 255;
        };
        axis(SDL_SCANCODE_A, SDL_SCANCODE_D, in.lx);
        axis(SDL_SCANCODE_W, SDL_SCANCODE_S, in.ly);
        axis(SDL_SCANCODE_J, SDL_SCANCODE_L, in.rx);
        axis(SDL_SCANCODE_I, SDL_SCANCODE_K, in.ry);
    }
    return in;
}
#endif

Input sourceInput(const PadState& s, int port) {
    const Port& p = s.port[port];
    switch (p.src) {
        case Src::Script:
            // No line plays before the first padHostFrame, and after the last line the port falls
            // back to rest.
            if (s.frame > 0 && s.script[port].line < s.script[port].lines.size())
                return s.script[port].lines[s.script[port].line].in;
            return Input{};
        case Src::Host:
#ifdef QR_HAVE_SDL
            return hostInput(s, port);
#else
            return Input{};
#endif
        default: return Input{};
    }
}

Input currentInput(const PadState& s, int port) {
    Input in = sourceInput(s, port);
    // Route buttons are added to the source's own: they cannot release a button the source holds,
    // and the sticks stay untouched.
    if (port == 0 && s.routeLeft > 0) in.buttons = uint16_t(in.buttons | s.routeButtons);
    return in;
}

bool parseField(const char* tok, long long lo, long long hi, long long* out) {
    char* end = nullptr;
    // strtoll reports overflow only through errno and does not clear it first. Base 0 takes
    // decimal, 0x hex and leading-zero octal, so 010 reads as 8. Trailing text such as 12x is
    // rejected, and a failure leaves *out untouched.
    errno = 0;
    long long v = std::strtoll(tok, &end, 0);
    if (errno || end == tok || *end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

} // namespace

int64_t padHostParseScript(const char* name, const char* data, size_t size) {
    return padHostParsePortScript(0, name, data, size);
}

// Turns each line into a ScriptLine: buttons, right x, right y, left x, left y and an optional
// frame count. For example, 0x0040 128 128 128 128 30 holds cross for 30 frames and adds 30 to the
// returned total. An earlier script of the port is dropped first, even when the new text is empty.
int64_t padHostParsePortScript(int port, const char* name, const char* data, size_t size) {
    if (port < 0 || port > 1) return -1;
    Script& sc = S().script[port];
    sc = Script{};
    int64_t total = 0;
    int lineNo = 0;
    for (size_t at = 0; at < size;) {
        const char* nl = static_cast<const char*>(std::memchr(data + at, '\n', size - at));
        const size_t end = nl ? size_t(nl - data) : size;
        const std::string_view text(data + at, end - at);
        at = end + 1;
        lineNo++;
        // Measured on the raw line, comment included. NUL must be ruled out because strchr below
        // would match it as a separator.
        const bool sound = text.size() <= kPadScriptLineMax && text.find('\0') == std::string_view::npos;
        const std::string_view l = sound ? text.substr(0, text.find('#')) : std::string_view();
        std::vector<std::string> tok;
        size_t i = 0;
        // A seventh token is enough to show that the line has too many, so splitting stops there.
        while (i < l.size() && tok.size() < 7) {
            while (i < l.size() && std::strchr(" \t\r", l[i])) i++;
            size_t j = i;
            while (j < l.size() && !std::strchr(" \t\r", l[j])) j++;
            if (j > i) tok.emplace_back(l.substr(i, j - i));
            i = j;
        }
        // Blank and comment lines take no frame, while an unsound line, whose token list is empty
        // as well, goes on to be reported.
        if (sound && tok.empty()) continue;
        long long v[6] = {0, 0, 0, 0, 0, 1};
        bool ok = sound && (tok.size() == 5 || tok.size() == 6);
        for (size_t k = 0; ok && k < tok.size(); k++)
            ok = parseField(tok[k].c_str(), k == 5 ? 1 : 0,
                            k == 0   ? 0xFFFF
                            : k == 5 ? 1000000000
                                     : 255,
                            &v[k]);
        // A bad line keeps these defaults: it plays as one frame at rest and counts in the total.
        ScriptLine sl{};
        sl.count = 1;
        if (ok) {
            sl.in = Input{uint16_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3]), uint8_t(v[4])};
            sl.count = v[5];
        } else {
            std::printf("pad input: %s line %d: bad line, read as no input\n", name, lineNo);
        }
        sc.lines.push_back(sl);
        total += sl.count;
    }
    if (!sc.lines.empty()) sc.left = sc.lines[0].count;
    return total;
}

int64_t padHostLoadScript(const char* path) {
    return padHostLoadPortScript(0, path);
}

int64_t padHostLoadPortScript(int port, const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    std::string data;
    bool ok = f != nullptr;
    char buf[4096];
    for (size_t n; ok && (n = std::fread(buf, 1, sizeof buf, f)) > 0;) data.append(buf, n);
    if (f) {
        ok = !std::ferror(f); // a directory opens, but does not read
        std::fclose(f);
    }
    if (!ok) {
        // Clears the port's script, so a failed load does not leave an earlier one playing.
        padHostParsePortScript(port, path, "", 0);
        std::printf("pad input: cannot read %s\n", path);
        return -1;
    }
    return padHostParsePortScript(port, path, data.data(), data.size());
}

int quvPadInit(int) {
    PadState& s = S();
    if (s.inited) return 1;
    // Starts from nothing, so anything set up before the first call, such as by
    // padHostSetConnected, is lost. Later calls return above until padHostReset.
    s = PadState{};
    s.inited = true;
    const HostOptions& o = hostOptions();
    if (!o.input.empty()) {
        // The result is not checked: an unreadable file leaves an empty script, and the port then
        // acts as a connected controller at rest.
        padHostLoadPortScript(0, o.input.c_str());
        s.port[0].src = Src::Script;
    } else if (o.headless) {
        s.port[0].src = Src::Rest;
    }
    if (!o.input2.empty()) {
        padHostLoadPortScript(1, o.input2.c_str());
        s.port[1].src = Src::Script;
    }
    // Host devices are used only in a window and when port 0 has no script; a script on port 1
    // keeps that port away from them.
    if (o.input.empty() && !o.headless) {
        s.port[0].src = Src::Host;
        if (o.input2.empty()) s.port[1].src = Src::Host;
#ifdef QR_HAVE_SDL
        s.sdl = sdlApi() && sdl().InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
#endif
    }
    return 1;
}

int quvPadPortOpen(int port, int slot, void* dmaBuf) {
    PadState& s = S();
    if (!s.inited || !validPort(port, slot) || !dmaBuf) return 0;
    Port& p = s.port[port];
    p.open = true;
#ifdef QR_HAVE_SDL
    if (p.src == Src::Host) {
        hostRescan(s);
        return 1;
    }
#endif
    // A port with no source stays unplugged. In a build without SDL, port 0 still connects as
    // Src::Host and reads as at rest.
    plug(p, p.src == Src::Rest || p.src == Src::Script || (p.src == Src::Host && port == 0));
    return 1;
}

int quvPadRead(int port, int slot, uint8_t* packet) {
    PadState& s = S();
    if (!validPort(port, slot) || !packet || !ready(s.port[port])) return 0;
    const Port& p = s.port[port];
    Input in = currentInput(s, port);
    std::memset(packet, 0, kPadPacketSize);
    // Counts 16-bit units after the first two bytes: 1 for the buttons, 3 with four stick bytes, 9
    // with twelve pressures as well, (2 + 4 + 12) / 2. Byte 1 thus becomes 0x41, 0x73 or 0x79.
    int len = p.id == PAD_TYPE_ANALOG ? (p.pressure ? 9 : 3) : 1;
    packet[0] = 0;
    packet[1] = uint8_t((p.id << 4) | len);
    // The high byte goes first: start alone, 0x0800, gives 0xF7 in byte 2 and 0xFF in byte 3.
    packet[2] = uint8_t(~(in.buttons >> 8));
    packet[3] = uint8_t(~in.buttons);
    if (p.id == PAD_TYPE_ANALOG) {
        packet[4] = in.rx;
        packet[5] = in.ry;
        packet[6] = in.lx;
        packet[7] = in.ly;
    } else {
        packet[4] = packet[5] = packet[6] = packet[7] = 0xFF;
    }
    if (p.pressure) {
        static const uint16_t order[12] = {B_RIGHT, B_LEFT,   B_UP, B_DOWN, B_TRIANGLE, B_CIRCLE,
                                           B_CROSS, B_SQUARE, B_L1, B_R1,   B_L2,       B_R2};
        for (int i = 0; i < 12; i++) packet[8 + i] = (in.buttons & order[i]) ? 255 : 0;
    }
    return kPadPacketSize;
}

int quvPadGetState(int port, int slot) {
    PadState& s = S();
    if (!validPort(port, slot) || !s.port[port].open || !s.port[port].connected) return PAD_STATE_DISCONN;
    if (s.port[port].error) return PAD_STATE_ERROR;
    return s.port[port].state;
}

int quvPadInfoMode(int port, int slot, int what, int index) {
    PadState& s = S();
    if (!validPort(port, slot) || !ready(s.port[port])) return 0;
    const Port& p = s.port[port];
    switch (what) {
        case PAD_MODECURID: return p.id;
        case PAD_MODECUREXID: return 0;
        case PAD_MODETABLE:
            if (index == -1) return 2;
            return index == 0 ? PAD_TYPE_DIGITAL : index == 1 ? PAD_TYPE_ANALOG : 0;
        default: return 0;
    }
}

namespace {
// A port runs one command at a time: a second request is refused with 0 until padHostFrame
// completes the first. Meanwhile the port reports PAD_STATE_EXECCMD and PAD_RSTAT_BUSY, but
// quvPadRead still delivers packets.
int issue(int port, int slot, Cmd c, int mode) {
    PadState& s = S();
    if (!validPort(port, slot) || !ready(s.port[port])) return 0;
    Port& p = s.port[port];
    if (p.pending != Cmd::None) return 0;
    p.pending = c;
    p.pendingMode = mode;
    p.req = PAD_RSTAT_BUSY;
    p.state = PAD_STATE_EXECCMD;
    return 1;
}
} // namespace

int quvPadSetMainMode(int port, int slot, int mode, int) {
    return issue(port, slot, Cmd::MainMode, mode);
}

int quvPadGetReqState(int port, int slot) {
    PadState& s = S();
    if (!validPort(port, slot)) return PAD_RSTAT_FAILED;
    const Port& p = s.port[port];
    // A command caught under way by padHostSetError is reported as failed rather than busy, so a
    // caller polling for the end does not wait on it.
    if (!p.connected || p.error) return p.req == PAD_RSTAT_BUSY ? PAD_RSTAT_FAILED : p.req;
    return p.req;
}

int quvPadInfoPressMode(int port, int slot) {
    PadState& s = S();
    return validPort(port, slot) && ready(s.port[port]) && s.port[port].id == PAD_TYPE_ANALOG ? 1 : 0;
}

int quvPadEnterPressMode(int port, int slot) {
    return issue(port, slot, Cmd::PressMode, 0);
}

int quvPadInfoAct(int port, int slot, int actno, int) {
    PadState& s = S();
    if (!validPort(port, slot) || !ready(s.port[port])) return 0;
    if (actno == -1) return 2;
    return (actno == 0 || actno == 1) ? 1 : 0;
}

int quvPadSetActAlign(int port, int slot, const uint8_t* align6) {
    // issue goes first: it checks port and slot before the index below is used, and a refused
    // request keeps the old alignment.
    if (!align6 || !issue(port, slot, Cmd::ActAlign, 0)) return 0;
    std::memcpy(S().port[port].align, align6, 6);
    return 1;
}

int quvPadSetActDirect(int port, int slot, const uint8_t* data6) {
    PadState& s = S();
    if (!validPort(port, slot) || !data6 || !ready(s.port[port])) return 0;
    Port& p = s.port[port];
    std::memcpy(p.act, data6, 6);
    p.actSent = true;
#ifdef QR_HAVE_SDL
    // Zeros are sent only to stop a motor that was running. Multiplying by 257 stretches a byte to
    // 16 bits, 128 to 32896 and 255 to 65535. Each call lasts 200 ms, so a longer rumble needs
    // repeated calls.
    if (p.gc && (data6[0] || data6[1] || p.rumble[0] || p.rumble[1])) {
        // Motor 0 is the small on/off motor (high frequency), motor 1 the large one.
        sdl().GameControllerRumble(p.gc, Uint16(data6[1] * 257), data6[0] ? 0xFFFF : 0, 200);
        p.rumble[0] = data6[0];
        p.rumble[1] = data6[1];
    }
#endif
    return 1;
}

void padHostFrame() {
    PadState& s = S();
    s.frame++;
    // The first call after a request only clears the flag and counts nothing off. Two frames asked
    // for during frame 10 therefore cover 11 and 12 and end at 13.
    if (s.routeLeft > 0 && s.routePending)
        s.routePending = false;
    else if (s.routeLeft > 0)
        s.routeLeft--;
    // Frame 1 plays the first line without counting it down. A first line of 3 frames plays in
    // frames 1, 2 and 3; frame 4 brings left to 0 and moves on.
    for (Script& sc : s.script)
        if (s.frame > 1 && sc.line < sc.lines.size() && --sc.left <= 0) {
            if (++sc.line < sc.lines.size()) sc.left = sc.lines[sc.line].count;
        }
    for (Port& p : s.port) {
        if (p.finding) {
            p.finding = false;
            p.state = PAD_STATE_STABLE;
        }
        if (p.pending != Cmd::None) {
            if (p.pending == Cmd::MainMode)
                p.id = p.pendingMode == PAD_MMODE_DUALSHOCK ? PAD_TYPE_ANALOG : PAD_TYPE_DIGITAL;
            // The mode is checked at completion, not at the request: on a digital controller the
            // command completes but pressure stays off.
            if (p.pending == Cmd::PressMode) p.pressure = p.id == PAD_TYPE_ANALOG;
            p.pending = Cmd::None;
            p.req = PAD_RSTAT_COMPLETE;
            p.state = PAD_STATE_STABLE;
        }
    }
#ifdef QR_HAVE_SDL
    // Comes after the port loop, so a controller found here shows PAD_STATE_FINDPAD until the next
    // call instead of turning stable at once.
    hostRescan(s);
#endif
}

void padHostRoutePress(uint16_t buttons, int64_t frames) {
    PadState& s = S();
    s.routeButtons = buttons;
    s.routeLeft = frames > 0 ? frames : 0;
    s.routePending = s.routeLeft > 0;
}

void padHostReset() {
#ifdef QR_HAVE_SDL
    // The handles must be closed before the assignment below wipes the only pointers to them.
    for (Port& p : S().port)
        if (p.gc) sdl().GameControllerClose(p.gc);
#endif
    S() = PadState{};
}

void padHostSetConnected(int port, bool connected) {
    if (port < 0 || port > 1) return;
    Port& p = S().port[port];
    // Without a source, a later quvPadPortOpen would unplug the controller again. On a Src::Host
    // port the next hostRescan decides the connection anew.
    if (p.src == Src::None) p.src = Src::Rest;
    plug(p, connected);
}

void padHostSetError(int port, bool error) {
    if (port >= 0 && port < 2) S().port[port].error = error;
}

bool padHostActOutput(int port, uint8_t out6[6]) {
    if (port < 0 || port > 1 || !S().port[port].actSent) return false;
    std::memcpy(out6, S().port[port].act, 6);
    return true;
}
