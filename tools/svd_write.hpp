// Writer of vibration voice-set files (".svd" pack members): a 12-byte header with the counts
// and word positions of the shot, wave and voice tables, the tables, then the pattern bytes.
#pragma once

#include "formats/svd.hpp"

#include <cstdint>
#include <string>
#include <vector>

struct SvdSet {
    std::vector<std::string> shots; // byte streams: keys 0x00-0x7F, commands, 0x80 end
    std::vector<std::string> waves; // 2-byte units: (key, level), commands, (0x80, 0) end
    std::vector<SHOCK_VOICE> voices;
};

std::string svdWrite(const SvdSet& set);

// The common voice set of the sample disc: one voice for every pattern the game names.
SvdSet svdSampleCommon();
