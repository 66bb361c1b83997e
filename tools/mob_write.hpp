// Writer of motion files (".mob"): a root track, one rotation track per node and optional
// shape tracks. Each node is stored as 32-bit or 16-bit floats; the writer picks the smallest
// layout that holds the stored values: x, y, z constant (formats 2, 5), only z varying (3, 6),
// or everything per frame (1, 4). In 16-bit formats the low 7 bits of wFlag correct w:
// round(1000 x (w - w')) within -64..63, w' rebuilt from the stored x, y, z.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct MobNodeTrack {
    bool half = false;                   // 16-bit floats (when the writer chooses)
    std::vector<uint8_t> c;              // per frame
    std::vector<std::array<float, 4>> q; // per frame, x y z w
    int format = 0; // 0: the writer chooses; else that format (2, 3, 5, 6 keep frame 0's constants)
};

struct MobSpec {
    std::vector<std::array<float, 3>> root; // per frame, in the file's axes
    std::vector<MobNodeTrack> nodes;
    bool facial = false;                    // write the shape record (even with no shapes)
    std::vector<std::vector<float>> shapes; // per shape: nbFrames values, or empty for no data
};

std::string mobWrite(const MobSpec& spec);

// The 16-bit float nearest v (magnitudes clamped to 2^-31 .. 2 - 2^-10).
uint16_t mobHalf(float v);
// A rotation as a format-4 element (c, the sign and w correction in wFlag, 16-bit x y z).
struct MobRotF16;
MobRotF16 mobF16Element(uint8_t c, const std::array<float, 4>& q);
// The format the writer gives a node.
int mobFormatOf(const MobNodeTrack& t);
