// Writer of particle-package files (".pef" pack members): the 160-byte package record.
#pragma once

#include "formats/pef.hpp"

#include <string>

std::string pefWrite(const PartEffectPackage& p);

// The sample disc's package: a short burst of 24 particles, each living once.
PartEffectPackage pefSampleBurst();
