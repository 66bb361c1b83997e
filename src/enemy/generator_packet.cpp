// The generators' save packet: three arrays of one byte per layout row (mother and rock, dead,
// the low byte of the revive count). The card keeps the game's own rows; the test rooms' rows past
// them are not saved.
#include "formats/gamesys.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/enemy/enemy.hpp"
#include "src/isys/objlayout_table.hpp"

#include <array>
#include <cstddef>

namespace {

constexpr int kRows = (kLater ? gamesys_fmt::kLater : gamesys_fmt::kFirst).layoutRows;
static_assert(kRows <= kObjLayoutRows);
uint8_t packet[3 * kRows];

} // namespace

void MakeGeneratorPacket() {
    for (int i = 0; i < kRows; i++) {
        const ObjLayout& r = objLayoutWork[size_t(i)];
        packet[i] = uint8_t((uint8_t(r.mother) & 0xf) << 4 | (r.rock & 1));
        packet[kRows + i] = uint8_t(r.dead & 1);
        packet[2 * kRows + i] = uint8_t(r.revive_count_buf);
    }
}

uint8_t* GetbufpGeneratorPacket() {
    return packet;
}

int GetsizeGeneratorPacket() {
    return 3 * kRows;
}

void ReadGeneratorPacket() {
    for (int i = 0; i < kRows; i++) {
        ObjLayout& r = objLayoutWork[size_t(i)];
        const int m = packet[i] >> 4;
        r.mother = m >= 8 ? m - 16 : m; // the field is 4-bit signed
        r.rock = packet[i] & 1;
        r.dead = packet[kRows + i] & 1;
        r.revive_count_buf = int8_t(packet[2 * kRows + i]);
    }
}
