#include "tools/pef_write.hpp"

#include <cstring>

std::string pefWrite(const PartEffectPackage& p) {
    std::string s(sizeof p, '\0');
    std::memcpy(s.data(), &p, sizeof p);
    return s;
}

PartEffectPackage pefSampleBurst() {
    PartEffectPackage p = kPefDefault;
    p.drainType = PARTEFF_DRAINTYPE_RELEASE;
    p.nbPolygons = 24;
    p.lifeSpan = 30;
    p.fadeOut = 20;
    return p;
}
