// The generators' save packet: three arrays of one byte per layout row (mother and rock, dead,
// the low byte of the revive count).
#include "qr_ids.hpp"
#include "src/enemy/enemy.hpp"

#include <array>
#include <cstddef>

namespace {

constexpr int kRows = LAYOUT_ROWS;
uint8_t packet[3 * kRows];

std::array<GeneratorRowState, kRows> makeRows() {
    std::array<GeneratorRowState, kRows> t{};
    for (GeneratorRowState& r : t) r = {-1, 0, 0, -1};
    return t;
}
std::array<GeneratorRowState, kRows> rows = makeRows();

} // namespace

GeneratorRowState* generatorRowState(int row) {
    return row >= 0 && row < kRows ? &rows[size_t(row)] : nullptr;
}

void MakeGeneratorPacket() {
    for (int i = 0; i < kRows; i++) {
        const GeneratorRowState& r = rows[size_t(i)];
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
        GeneratorRowState& r = rows[size_t(i)];
        const int m = packet[i] >> 4;
        r.mother = int8_t(m >= 8 ? m - 16 : m); // the field is 4-bit signed
        r.rock = packet[i] & 1;
        r.dead = packet[kRows + i] & 1;
        r.revive_count_buf = int8_t(packet[2 * kRows + i]);
    }
}
