// Writer of stage-setting files (".ssb" pack members): the record's first 304 bytes (first
// edition) or all 464 (later edition).
#pragma once

#include "formats/ssb.hpp"

#include <cstdint>
#include <string>

std::string ssbWrite(const StageSetting& r, bool later);

// The sample stage setting: a visible picture (neutral tint, zoom 100, a blue-grey background, no
// motion blur, no feedback).
StageSetting ssbSample();
// The title stage's setting on the sample disc: three flat lights, ambient, background, fog and
// shadow values of its own.
StageSetting ssbTitle();

// A stage row's light: direction, light, ambient and background colours (0 to 255), fog (type,
// colour, offset, near, far).
struct SsbRowLight {
    float dir[3], light[3], ambient[3], bg[3], fog[8];
};
// The setting the stage start makes from a row with this light, with the sample's motion blur
// and feedback effect (none: the picture as drawn).
StageSetting ssbStill(const SsbRowLight& l);
