// Writer of the memory-card save files: data followed by the sum of its bytes (fuzz seeds,
// tests).
#pragma once

#include <cstdint>
#include <string>

// `data` followed by its little-endian u32 sum.
std::string mcsaveWithSum(const std::string& data);
// A settings file of the edition's layout: every preview entry, brightness, sound mode,
// vibration and the key configuration set from `seed`.
std::string mcsaveProductFile(bool later, uint32_t seed);
