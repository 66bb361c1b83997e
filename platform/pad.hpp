// Controller service stand-in for two ports (slot 0): port state, modes (digital id 4, analog
// id 7), pressure mode, two actuators, and 32-byte packets (byte 0 valid = 0, byte 1 id << 4 |
// length, bytes 2-3 inverted buttons, 4-7 right x, right y, left x, left y, 8-19 pressures).
//
// Sources: scripted input files (--input, port 0; --input2, port 1), else in headless runs a
// controller at rest on port 0; in a window SDL2 game controllers (port 0 and 1) and the keyboard (port 0).
// Commands complete at the next padHostFrame, which the key input calls once per game frame.
#pragma once

#include <cstddef>
#include <cstdint>

enum : int {
    PAD_STATE_DISCONN = 0,
    PAD_STATE_FINDPAD = 1,
    PAD_STATE_FINDCTP1 = 2,
    PAD_STATE_EXECCMD = 5,
    PAD_STATE_STABLE = 6,
    PAD_STATE_ERROR = 7,
};
enum : int { PAD_RSTAT_COMPLETE = 0, PAD_RSTAT_FAILED = 1, PAD_RSTAT_BUSY = 2 };
enum : int { PAD_MODECURID = 1, PAD_MODECUREXID = 2, PAD_MODETABLE = 4 };
enum : int { PAD_MMODE_DIGITAL = 0, PAD_MMODE_DUALSHOCK = 1, PAD_MMODE_LOCK = 3 };
enum : int { PAD_TYPE_DIGITAL = 4, PAD_TYPE_ANALOG = 7 };
inline constexpr int kPadPacketSize = 32;
inline constexpr int kPadDmaBufSize = 256;

int quvPadInit(int mode);                             // 1 on success
int quvPadPortOpen(int port, int slot, void* dmaBuf); // 1 on success
int quvPadRead(int port, int slot, uint8_t* packet);  // bytes read, 0 when nothing
int quvPadGetState(int port, int slot);
int quvPadInfoMode(int port, int slot, int what, int index);
int quvPadSetMainMode(int port, int slot, int mode, int lock); // 1 when sent
int quvPadGetReqState(int port, int slot);
int quvPadInfoPressMode(int port, int slot);                // 1 when offered
int quvPadEnterPressMode(int port, int slot);               // 1 when sent
int quvPadInfoAct(int port, int slot, int actno, int term); // actuators (actno -1)
int quvPadSetActAlign(int port, int slot, const uint8_t* align6);
int quvPadSetActDirect(int port, int slot, const uint8_t* data6);

// ---- Host side ----

// One game frame has begun: the script moves to its next line, commands complete, host
// devices are rescanned.
void padHostFrame();

// Loads a scripted input file for port 0 (see platform/README.md). Returns the number of
// frames it describes, or -1 with a console line when it cannot be read.
int64_t padHostLoadScript(const char* path);
// Parses a script held in memory (`name` for the console lines). A line longer than
// kPadScriptLineMax bytes or holding a NUL byte is a bad line.
inline constexpr size_t kPadScriptLineMax = 255;
int64_t padHostParseScript(const char* name, const char* data, size_t size);
// The same for either port (0 or 1; -1 for another).
int64_t padHostLoadPortScript(int port, const char* path);
int64_t padHostParsePortScript(int port, const char* name, const char* data, size_t size);

// The route driver's buttons (a pressed button is a 1): held on port 0 over its input for
// `frames` frames from the next frame on.
void padHostRoutePress(uint16_t buttons, int64_t frames);

// Tests: forget every port and source; plug or unplug a port's controller; put a port into
// the error state; the last actuator bytes sent to a port (false when none).
void padHostReset();
void padHostSetConnected(int port, bool connected);
void padHostSetError(int port, bool error);
bool padHostActOutput(int port, uint8_t out6[6]);
