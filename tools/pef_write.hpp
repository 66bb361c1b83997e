// Writer of particle-package files (".pef" pack members): the 160-byte package record.
#pragma once

#include "formats/pef.hpp"

#include <string>

std::string pefWrite(const PartEffectPackage& p);

// The sample disc's package: a short burst of 24 particles, each living once.
PartEffectPackage pefSampleBurst();

// The particle room's packages (the common pack's rows 0, 5, 10 and 28, 29 in the later edition):
// a once-only spark of 30, a looping additive flame of 40, a once-only subtractive burst of 20
// born one a frame, a looping blended fall of 60.
PartEffectPackage pefSampleSpark();
PartEffectPackage pefSampleFlame();
PartEffectPackage pefSampleDarkBurst();
PartEffectPackage pefSampleFall();

// The fire room's packages, each a variant of the flame: the candle flame (4), the torch's smoke
// (7), fire bits (9) and flash (18), the bomb spark (20), the aura (22) and the later edition's
// after-smoke (54, once only).
enum class PefFire { Candle, Smoke, FireBit, Flash, BombSpark, Aura, AfterSmoke };
PartEffectPackage pefSampleFire(PefFire kind);

// The water pools' package (47): a once-only rise of 16 blended bubbles from a faller's toes,
// which the pool holds under its surface.
PartEffectPackage pefSampleBubbles();
