// The debug menu's geometry probes: the box probe draws a translucent box about a point that the
// first pad moves and sizes.
#include "src/debug/debug_tools_menu.hpp"

#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_tools.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/motion/motion.hpp"

namespace {

constexpr uint32_t kCross = 0x0040, kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;
constexpr uint32_t kWhite = 0xffffff00u;
constexpr int kBoxFields = 6;

// The order must match boxValue, since boxField indexes both.
const char* const boxFieldName[kBoxFields] = {"centerX", "centerY", "centerZ",
                                              " widthX", " widthY", " widthZ"};
float boxValue[kBoxFields]; // centre, then the half-widths
int boxField;

} // namespace

int debug_DispBox(int first) {
    if (first) {
        float pos[4] = {0, 0, 0, 1};
        if (boyGObj) GetRootPosition(boyGObj, pos);
        // Half-widths of 100 make the opening box 200 units across on each axis, centred on the
        // boy's root or on the origin without a boy.
        for (int i = 0; i < 3; i++) boxValue[i] = pos[i], boxValue[i + 3] = 100.0f;
        boxField = 0;
    }
    const PadData& p = pad[0];
    // The selection wraps at both ends, from field 5 down to 0 and from 0 up to 5.
    if (p.repeat & kDown) boxField = boxField + 1 < kBoxFields ? boxField + 1 : 0;
    if (p.repeat & kUp) boxField = boxField > 0 ? boxField - 1 : kBoxFields - 1;
    // One step is 100 units for the centre and the half-widths alike, so a widening step adds 200
    // to the box's full width.
    if (p.repeat & kRight) boxValue[boxField] += 100.0f;
    if (p.repeat & kLeft) boxValue[boxField] -= 100.0f;
    for (int k = 0; k < kBoxFields; k++)
        debug_Printf(10, 80 + 10 * k, kWhite, k == boxField ? ">>%8s = %d\n" : "  %8s = %d\n",
                     boxFieldName[k], int(boxValue[k]));
    CameraSetMode(CAMMODE_MANUAL);
    // The centre is a point and has a w of 1; the half-widths are lengths and have 0.
    const float centre[4] = {boxValue[0], boxValue[1], boxValue[2], 1.0f},
                half[4] = {boxValue[3], boxValue[4], boxValue[5], 0.0f};
    DebugDispBox(centre, half);
    if (debug_font_flag & 1) {
        debug_Printf(10, 150, kWhite, "[%s] %4d %4d %4d", "center", int(boxValue[0]), int(boxValue[1]),
                     int(boxValue[2]));
        debug_Printf(10, 160, kWhite, "[%s] %4d %4d %4d", " width", int(boxValue[3]), int(boxValue[4]),
                     int(boxValue[5]));
    }
    // The page asks to close only after drawing, so the box is still shown in its last frame.
    return (p.press & kCross) ? -1 : 0;
}
