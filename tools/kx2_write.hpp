// Writer of KPX2 texture files (".kx2" pack members) of one picture.
#pragma once

#include "formats/kx2.hpp"

#include <cstdint>
#include <string>
#include <vector>

// The user block with the reader's neutral values (texture sampling linear).
KX2_user_space kx2DefaultUser();

struct Kx2Picture {
    uint8_t imageType = KX2_RGB32;
    uint8_t clutType = 0;   // palette entry type (1 to 3) for indexed pictures
    bool clutPlain = false; // palette stored in plain index order (bit 7 of gmode_c)
    uint16_t width = 0, height = 0;
    uint8_t formatId = 0;
    std::vector<std::vector<uint8_t>> levels; // level 0 first
    std::vector<uint8_t> clut;                // palette bytes, 16 or 256 entries
    bool hasUser = false;
    KX2_user_space user = kx2DefaultUser();
};

// Bytes one level needs in its storage type (w x h pixels).
size_t kx2LevelBytes(uint8_t type, int w, int h);
std::string kx2Write(const Kx2Picture& pic);

// A test picture: every level filled from a pattern of the pixel position and the level.
Kx2Picture kx2Pattern(uint8_t type, int w, int h, int levels);

// The first play stage's "user_sample": 64 x 64 of 8-bit indices (4 x 4 blocks of one entry,
// entry x / 4 + 16 (y / 4)), 256 32-bit colours (r i, g 255 - i, b 7 i) kept in index order, and
// a user block without scroll.
Kx2Picture kx2UserSample();
