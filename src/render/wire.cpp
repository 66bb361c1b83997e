/*
 * Draws debug text and boxes as line segments. Each glyph is a list of strokes {x0, y0, x1, y1}
 * about its own centre, y up, closed by a row whose first value is kWireEnd; fontData maps a
 * character code to its list. DispWireString centres the text and moves the current matrix along
 * it, and DispWireLetter draws one list inside its own packet, so no other packet may be open at
 * that time. Letters and boxes share the color array, and only strings obey debug_wire_string.
 */
#include "src/render/wire.hpp"
#include "src/render/wire_local.hpp"

#include "src/math/drive.hpp"
#include "src/render/dl.hpp"
#include "src/render/line.hpp"
#include "src/render/tqx.hpp"

#include <cstring>

namespace {

// clang-format off
constexpr float _A[][4] = {
    {-10.0f, -10.0f, 0.0f, 10.0f},
    {0.0f, 10.0f, 10.0f, -10.0f},
    {-7.07f, -4.15f, 7.07f, -4.15f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _B[][4] = {
    {-10.0f, -10.0f, -10.0f, 10.0f},
    {-10.0f, 10.0f, 5.0f, 10.0f},
    {5.0f, 10.0f, 9.0f, 6.0f},
    {9.0f, 6.0f, 9.0f, 4.0f},
    {9.0f, 4.0f, 5.0f, 0.0f},
    {-10.0f, 0.0f, 5.0f, 0.0f},
    {5.0f, 0.0f, 10.0f, -4.0f},
    {10.0f, -4.0f, 10.0f, -6.0f},
    {10.0f, -6.0f, 6.0f, -10.0f},
    {6.0f, -10.0f, -10.0f, -10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
// Open on the right between (10, 7) and (10, -7). _G and _6 begin with their own copies of these
// seven strokes.
constexpr float _C[][4] = {
    {10.0f, 7.0f, 7.0f, 10.0f},
    {7.0f, 10.0f, -7.0f, 10.0f},
    {-7.0f, 10.0f, -10.0f, 7.0f},
    {-10.0f, 7.0f, -10.0f, -7.0f},
    {-10.0f, -7.0f, -7.0f, -10.0f},
    {-7.0f, -10.0f, 7.0f, -10.0f},
    {7.0f, -10.0f, 10.0f, -7.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _D[][4] = {
    {-10.0f, -10.0f, -10.0f, 10.0f},
    {-10.0f, 10.0f, 4.0f, 10.0f},
    {4.0f, 10.0f, 10.0f, 4.0f},
    {10.0f, 4.0f, 10.0f, -4.0f},
    {10.0f, -4.0f, 4.0f, -10.0f},
    {4.0f, -10.0f, -10.0f, -10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _E[][4] = {
    {-10.0f, -10.0f, -10.0f, 10.0f},
    {-10.0f, 10.0f, 10.0f, 10.0f},
    {-10.0f, 0.0f, 6.0f, 0.0f},
    {-10.0f, -10.0f, 10.0f, -10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
// The strokes of _E without the bottom bar.
constexpr float _F[][4] = {
    {-10.0f, -10.0f, -10.0f, 10.0f},
    {-10.0f, 10.0f, 10.0f, 10.0f},
    {-10.0f, 0.0f, 6.0f, 0.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
// The seven strokes of _C, then a spur up to (10, 0) and inward to (2, 0).
constexpr float _G[][4] = {
    {10.0f, 7.0f, 7.0f, 10.0f},
    {7.0f, 10.0f, -7.0f, 10.0f},
    {-7.0f, 10.0f, -10.0f, 7.0f},
    {-10.0f, 7.0f, -10.0f, -7.0f},
    {-10.0f, -7.0f, -7.0f, -10.0f},
    {-7.0f, -10.0f, 7.0f, -10.0f},
    {7.0f, -10.0f, 10.0f, -7.0f},
    {10.0f, -7.0f, 10.0f, 0.0f},
    {10.0f, 0.0f, 2.0f, 0.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _H[][4] = {
    {-10.0f, -10.0f, -10.0f, 10.0f},
    {10.0f, -10.0f, 10.0f, 10.0f},
    {-10.0f, 0.0f, 10.0f, 0.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _I[][4] = {
    {0.0f, -10.0f, 0.0f, 10.0f},
    {-5.0f, 10.0f, 5.0f, 10.0f},
    {-5.0f, -10.0f, 5.0f, -10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _J[][4] = {
    {0.0f, 10.0f, 10.0f, 10.0f},
    {10.0f, 10.0f, 10.0f, -7.0f},
    {10.0f, -7.0f, 7.0f, -10.0f},
    {7.0f, -10.0f, -7.0f, -10.0f},
    {-7.0f, -10.0f, -10.0f, -7.0f},
    {-10.0f, -7.0f, -10.0f, -3.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
// The lower leg starts on the upper arm: the arm rises 12 over 20, so at x = -3.33 it is at -2 +
// 6.67 * 0.6 = 2.
constexpr float _K[][4] = {
    {-10.0f, -10.0f, -10.0f, 10.0f},
    {-10.0f, -2.0f, 10.0f, 10.0f},
    {-3.33f, 2.0f, 10.0f, -10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _L[][4] = {
    {-10.0f, 10.0f, -10.0f, -10.0f},
    {-10.0f, -10.0f, 10.0f, -10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _M[][4] = {
    {-10.0f, -10.0f, -10.0f, 10.0f},
    {-10.0f, 10.0f, 0.0f, -2.0f},
    {0.0f, -2.0f, 10.0f, 10.0f},
    {10.0f, 10.0f, 10.0f, -10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _N[][4] = {
    {-10.0f, -10.0f, -10.0f, 10.0f},
    {-10.0f, 10.0f, 10.0f, -10.0f},
    {10.0f, -10.0f, 10.0f, 10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _O[][4] = {
    {-7.0f, 10.0f, 7.0f, 10.0f},
    {7.0f, 10.0f, 10.0f, 7.0f},
    {10.0f, 7.0f, 10.0f, -7.0f},
    {10.0f, -7.0f, 7.0f, -10.0f},
    {7.0f, -10.0f, -7.0f, -10.0f},
    {-7.0f, -10.0f, -10.0f, -7.0f},
    {-10.0f, -7.0f, -10.0f, 7.0f},
    {-10.0f, 7.0f, -7.0f, 10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _P[][4] = {
    {-10.0f, -10.0f, -10.0f, 10.0f},
    {-10.0f, 10.0f, 6.0f, 10.0f},
    {6.0f, 10.0f, 10.0f, 6.0f},
    {10.0f, 6.0f, 10.0f, 3.0f},
    {10.0f, 3.0f, 6.0f, -1.0f},
    {6.0f, -1.0f, -10.0f, -1.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
// The eight strokes of _O plus a tail from (3, -3) out to the corner (10, -10).
constexpr float _Q[][4] = {
    {-7.0f, 10.0f, 7.0f, 10.0f},
    {7.0f, 10.0f, 10.0f, 7.0f},
    {10.0f, 7.0f, 10.0f, -7.0f},
    {10.0f, -7.0f, 7.0f, -10.0f},
    {7.0f, -10.0f, -7.0f, -10.0f},
    {-7.0f, -10.0f, -10.0f, -7.0f},
    {-10.0f, -7.0f, -10.0f, 7.0f},
    {-10.0f, 7.0f, -7.0f, 10.0f},
    {3.0f, -3.0f, 10.0f, -10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
// The six strokes of _P plus a leg that starts on its lower bar, at (0, -1).
constexpr float _R[][4] = {
    {-10.0f, -10.0f, -10.0f, 10.0f},
    {-10.0f, 10.0f, 6.0f, 10.0f},
    {6.0f, 10.0f, 10.0f, 6.0f},
    {10.0f, 6.0f, 10.0f, 3.0f},
    {10.0f, 3.0f, 6.0f, -1.0f},
    {6.0f, -1.0f, -10.0f, -1.0f},
    {0.0f, -1.0f, 10.0f, -10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
// A half turn of the list gives the same shape, with the middle bar through the origin.
constexpr float _S[][4] = {
    {10.0f, 7.0f, 7.0f, 10.0f},
    {7.0f, 10.0f, -7.0f, 10.0f},
    {-7.0f, 10.0f, -10.0f, 7.0f},
    {-10.0f, 7.0f, -10.0f, 3.0f},
    {-10.0f, 3.0f, -7.0f, 0.0f},
    {-7.0f, 0.0f, 7.0f, 0.0f},
    {7.0f, 0.0f, 10.0f, -3.0f},
    {10.0f, -3.0f, 10.0f, -7.0f},
    {10.0f, -7.0f, 7.0f, -10.0f},
    {7.0f, -10.0f, -7.0f, -10.0f},
    {-7.0f, -10.0f, -10.0f, -7.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _T[][4] = {
    {-10.0f, 10.0f, 10.0f, 10.0f},
    {0.0f, 10.0f, 0.0f, -10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _U[][4] = {
    {-10.0f, 10.0f, -10.0f, -7.0f},
    {-10.0f, -7.0f, -7.0f, -10.0f},
    {-7.0f, -10.0f, 7.0f, -10.0f},
    {7.0f, -10.0f, 10.0f, -7.0f},
    {10.0f, -7.0f, 10.0f, 10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _V[][4] = {
    {-10.0f, 10.0f, 0.0f, -10.0f},
    {0.0f, -10.0f, 10.0f, 10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _W[][4] = {
    {-10.0f, 10.0f, -5.0f, -10.0f},
    {-5.0f, -10.0f, 0.0f, 4.0f},
    {0.0f, 4.0f, 5.0f, -10.0f},
    {5.0f, -10.0f, 10.0f, 10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _X[][4] = {
    {-10.0f, 10.0f, 10.0f, -10.0f},
    {-10.0f, -10.0f, 10.0f, 10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _Y[][4] = {
    {-10.0f, 10.0f, 0.0f, 0.0f},
    {10.0f, 10.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, -10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _Z[][4] = {
    {-10.0f, 10.0f, 10.0f, 10.0f},
    {10.0f, 10.0f, -10.0f, -10.0f},
    {-10.0f, -10.0f, 10.0f, -10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
// Only 14 wide, against 20 for _O, and crossed by a slash, which keeps the two apart.
constexpr float _0[][4] = {
    {-4.0f, 10.0f, 4.0f, 10.0f},
    {4.0f, 10.0f, 7.0f, 7.0f},
    {7.0f, 7.0f, 7.0f, -7.0f},
    {7.0f, -7.0f, 4.0f, -10.0f},
    {4.0f, -10.0f, -4.0f, -10.0f},
    {-4.0f, -10.0f, -7.0f, -7.0f},
    {-7.0f, -7.0f, -7.0f, 7.0f},
    {-7.0f, 7.0f, -4.0f, 10.0f},
    {-7.0f, -7.0f, 7.0f, 7.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _1[][4] = {
    {-4.0f, 6.0f, 0.0f, 10.0f},
    {0.0f, 10.0f, 0.0f, -10.0f},
    {-5.0f, -10.0f, 5.0f, -10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _2[][4] = {
    {-10.0f, 7.0f, -7.0f, 10.0f},
    {-7.0f, 10.0f, 7.0f, 10.0f},
    {7.0f, 10.0f, 10.0f, 7.0f},
    {10.0f, 7.0f, 10.0f, 3.0f},
    {10.0f, 3.0f, -10.0f, -10.0f},
    {-10.0f, -10.0f, 10.0f, -10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _3[][4] = {
    {-10.0f, 7.0f, -7.0f, 10.0f},
    {-7.0f, 10.0f, 7.0f, 10.0f},
    {7.0f, 10.0f, 10.0f, 7.0f},
    {10.0f, 7.0f, 10.0f, 3.0f},
    {10.0f, 3.0f, 7.0f, 0.0f},
    {7.0f, 0.0f, -3.0f, 0.0f},
    {7.0f, 0.0f, 10.0f, -3.0f},
    {10.0f, -3.0f, 10.0f, -7.0f},
    {10.0f, -7.0f, 7.0f, -10.0f},
    {7.0f, -10.0f, -7.0f, -10.0f},
    {-7.0f, -10.0f, -10.0f, -7.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _4[][4] = {
    {4.0f, -10.0f, 4.0f, 10.0f},
    {4.0f, 10.0f, -10.0f, -4.0f},
    {-10.0f, -4.0f, 10.0f, -4.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _5[][4] = {
    {10.0f, 10.0f, -10.0f, 10.0f},
    {-10.0f, 10.0f, -10.0f, 1.0f},
    {-10.0f, 1.0f, 7.0f, 1.0f},
    {7.0f, 1.0f, 10.0f, -2.0f},
    {10.0f, -2.0f, 10.0f, -7.0f},
    {10.0f, -7.0f, 7.0f, -10.0f},
    {7.0f, -10.0f, -7.0f, -10.0f},
    {-7.0f, -10.0f, -10.0f, -7.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _6[][4] = {
    {10.0f, 7.0f, 7.0f, 10.0f},
    {7.0f, 10.0f, -7.0f, 10.0f},
    {-7.0f, 10.0f, -10.0f, 7.0f},
    {-10.0f, 7.0f, -10.0f, -7.0f},
    {-10.0f, -7.0f, -7.0f, -10.0f},
    {-7.0f, -10.0f, 7.0f, -10.0f},
    {7.0f, -10.0f, 10.0f, -7.0f},
    {10.0f, -7.0f, 10.0f, -3.0f},
    {10.0f, -3.0f, 7.0f, 0.0f},
    {7.0f, 0.0f, -10.0f, 0.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _7[][4] = {
    {-10.0f, 10.0f, 10.0f, 10.0f},
    {10.0f, 10.0f, -2.0f, -10.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
// The bar at y = 0 is drawn once and serves both loops: eight strokes make the upper one, seven
// more complete the lower.
constexpr float _8[][4] = {
    {-7.0f, 10.0f, 7.0f, 10.0f},
    {7.0f, 10.0f, 10.0f, 7.0f},
    {10.0f, 7.0f, 10.0f, 3.0f},
    {10.0f, 3.0f, 7.0f, 0.0f},
    {7.0f, 0.0f, -7.0f, 0.0f},
    {-7.0f, 0.0f, -10.0f, 3.0f},
    {-10.0f, 3.0f, -10.0f, 7.0f},
    {-10.0f, 7.0f, -7.0f, 10.0f},
    {7.0f, 0.0f, 10.0f, -3.0f},
    {10.0f, -3.0f, 10.0f, -7.0f},
    {10.0f, -7.0f, 7.0f, -10.0f},
    {7.0f, -10.0f, -7.0f, -10.0f},
    {-7.0f, -10.0f, -10.0f, -7.0f},
    {-10.0f, -7.0f, -10.0f, -3.0f},
    {-10.0f, -3.0f, -7.0f, 0.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
// This is _6 with every sign reversed, row for row, which is a half turn.
constexpr float _9[][4] = {
    {-10.0f, -7.0f, -7.0f, -10.0f},
    {-7.0f, -10.0f, 7.0f, -10.0f},
    {7.0f, -10.0f, 10.0f, -7.0f},
    {10.0f, -7.0f, 10.0f, 7.0f},
    {10.0f, 7.0f, 7.0f, 10.0f},
    {7.0f, 10.0f, -7.0f, 10.0f},
    {-7.0f, 10.0f, -10.0f, 7.0f},
    {-10.0f, 7.0f, -10.0f, 3.0f},
    {-10.0f, 3.0f, -7.0f, 0.0f},
    {-7.0f, 0.0f, 10.0f, 0.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
// The hook stops at -6 and the dot runs from -10 to -15, below the 20-unit box, at the place _DOT
// uses.
constexpr float _QUESTION[][4] = {
    {-10.0f, 7.0f, -7.0f, 10.0f},
    {-7.0f, 10.0f, 7.0f, 10.0f},
    {7.0f, 10.0f, 10.0f, 7.0f},
    {10.0f, 7.0f, 10.0f, 3.0f},
    {10.0f, 3.0f, 0.0f, -3.0f},
    {0.0f, -3.0f, 0.0f, -6.0f},
    {0.0f, -10.0f, 0.0f, -15.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
constexpr float _DOT[][4] = {
    {0.0f, -10.0f, 0.0f, -15.0f},
    {kWireEnd, 0.0f, 0.0f, 0.0f},
};
// clang-format on

} // namespace

// '/', ':' to '>' draw as '?', '@' as 'Q'.
const float (*const fontData[kWireLastCode - kWireFirstCode + 1])[4] = {
    _DOT,      // 46 '.'
    _QUESTION, // 47 '/'
    _0,        // 48 '0'
    _1,        // 49 '1'
    _2,        // 50 '2'
    _3,        // 51 '3'
    _4,        // 52 '4'
    _5,        // 53 '5'
    _6,        // 54 '6'
    _7,        // 55 '7'
    _8,        // 56 '8'
    _9,        // 57 '9'
    _QUESTION, // 58 ':'
    _QUESTION, // 59 ';'
    _QUESTION, // 60 '<'
    _QUESTION, // 61 '='
    _QUESTION, // 62 '>'
    _QUESTION, // 63 '?'
    _Q,        // 64 '@'
    _A,        // 65 'A'
    _B,        // 66 'B'
    _C,        // 67 'C'
    _D,        // 68 'D'
    _E,        // 69 'E'
    _F,        // 70 'F'
    _G,        // 71 'G'
    _H,        // 72 'H'
    _I,        // 73 'I'
    _J,        // 74 'J'
    _K,        // 75 'K'
    _L,        // 76 'L'
    _M,        // 77 'M'
    _N,        // 78 'N'
    _O,        // 79 'O'
    _P,        // 80 'P'
    _Q,        // 81 'Q'
    _R,        // 82 'R'
    _S,        // 83 'S'
    _T,        // 84 'T'
    _U,        // 85 'U'
    _V,        // 86 'V'
    _W,        // 87 'W'
    _X,        // 88 'X'
    _Y,        // 89 'Y'
    _Z,        // 90 'Z'
};

static const int32_t def_color[4] = {128, 200, 255, 128};
// Shared by letters and boxes. A change stays in force for later drawing until the colour is set
// again; the fourth value is not touched by the setters here.
int32_t color[4] = {128, 200, 255, 128};
// Zero at start, so strings stay off until it is set to some other value.
int32_t debug_wire_string;

int WireStringIsOn() {
    return debug_wire_string != 0;
}

// The n letters of 20 units with gaps of 3 are centred by moving to the middle of the first: "ABC"
// gives width 66, a first move of -33 + 10 = -23, and letter centres at -23, 0 and 23. No push
// surrounds the scale and the moves, so they stay in the current matrix on return; a caller that
// needs the old matrix must save it.
void DispWireString(const char* str) {
    if (!debug_wire_string || !str || !*str) return;
    const int n = int(std::strlen(str));
    const int width = n * 20 + (n - 1) * 3;
    MatrixDrive_ScaleMatrix(0.7f, 0.7f, 0.7f);
    // Integer division drops the half: for two letters, width 43 gives -21 + 10 = -11, and the
    // centres fall at -11 and 12.
    MatrixDrive_TransMatrix(float(-width / 2 + 10), 0.0f, 0.0f);
    for (const char* s = str; *s; s++) {
        DispWireLetter(static_cast<unsigned char>(*s));
        // Advances after every character, drawn or not, so a space or an unsupported one leaves a
        // gap of full width.
        MatrixDrive_TransMatrix(23.0f, 0.0f, 0.0f);
    }
}

// Draws nothing for a code outside the fontData range, which the table's entries put at 46 to 90,
// so lower-case letters stay blank. The range test must come before the lookup, which has no check
// of its own. It does not look at debug_wire_string.
void DispWireLetter(int code) {
    if (code == ' ' || code < kWireFirstCode || code > kWireLastCode) return;
    const float(*g)[4] = fontData[code - kWireFirstCode];
    MatrixDrive_PushMatrix();
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, SEMI_SRCADD, 0);
    // Stops at the end row; without one the loop would read past the list. kWireEnd must exceed
    // every x at which a stroke starts, the largest being 10.
    for (; g[0][0] < kWireEnd; g++) {
        // y changes sign because the lists have y up: the tip of _A at y = 10 goes out as -10.
        const float a[3] = {g[0][0], -g[0][1], 0.0f}, b[3] = {g[0][2], -g[0][3], 0.0f};
        DrawLineG(a, color, b, color, -1);
    }
    tqx_EndPacket();
    MatrixDrive_PopMatrix();
}

// Values are stored as given, without a range test, and also colour later boxes. color[3] keeps
// its value.
void ChangeColorWireString(int r, int g, int b) {
    color[0] = r;
    color[1] = g;
    color[2] = b;
}

void DefaultColorWireString() {
    color[0] = def_color[0];
    color[1] = def_color[1];
    color[2] = def_color[2];
}

// Links corner i to (i + 1) % 4, so the last stroke, 3 to 0, closes the outline. Coordinates are
// passed as given, with no sign change of y, and z is 0. Unlike the letters, it sets no blend
// mode, and it ignores debug_wire_string.
void Draw2DBox(float x0, float y0, float x1, float y1) {
    const float p[4][3] = {{x0, y0, 0.0f}, {x0, y1, 0.0f}, {x1, y1, 0.0f}, {x1, y0, 0.0f}};
    tqx_StartPacketPri(DL_DEBUG);
    for (int i = 0; i < 4; i++) DrawLineG(p[i], color, p[(i + 1) % 4], color, -1);
    tqx_EndPacket();
}
