/*
 * Builds particle packages in memory and turns one into the bytes of its file. Each sample starts
 * from kPefDefault and overrides just what sets it apart, so a change to that default reaches
 * every field a sample leaves alone. The fire kinds start from the flame instead and so inherit
 * its changes too. In each sample fadeOut stays below lifeSpan.
 */
#include "tools/pef_write.hpp"

#include <cstring>

std::string pefWrite(const PartEffectPackage& p) {
    std::string s(sizeof p, '\0');
    // The record is the struct's own memory, so field order, padding and byte order reach the file
    // as they are. The string can hold zero bytes, so its length must come from size().
    std::memcpy(s.data(), &p, sizeof p);
    return s;
}

PartEffectPackage pefSampleBurst() {
    PartEffectPackage p = kPefDefault;
    // RELEASE makes the particles live once; packages that leave drainType alone, such as the
    // flame, loop.
    p.drainType = PARTEFF_DRAINTYPE_RELEASE;
    p.nbPolygons = 24;
    p.lifeSpan = 30;
    p.fadeOut = 20;
    return p;
}

PartEffectPackage pefSampleSpark() {
    PartEffectPackage p = kPefDefault;
    p.drainType = PARTEFF_DRAINTYPE_RELEASE;
    p.nbPolygons = 30;
    p.birthRate = 30.0f;
    p.vel = 3.0f;
    p.gravityA = 0.0f;
    p.lifeSpan = 60;
    p.fadeBase = 0.8f;
    p.fadeOut = 30;
    p.sizeBase = 20.0f;
    p.sizeGrow = 0.0f;
    p.uBase = 1;
    return p;
}

PartEffectPackage pefSampleFlame() {
    PartEffectPackage p = kPefDefault;
    p.nbPolygons = 40;
    p.vel = 0.6f;
    p.gravityA = -0.06f; // rises
    p.lifeSpan = 40;
    p.fadeBase = 0.7f;
    p.fadeOut = 20;
    p.sizeBase = 36.0f;
    p.sizeGrow = -0.3f;
    p.windEff = 0.0f;
    return p;
}

PartEffectPackage pefSampleDarkBurst() {
    PartEffectPackage p = kPefDefault;
    p.drainType = PARTEFF_DRAINTYPE_RELEASE;
    p.alphaType = PARTEFF_ALPHATYPE_SUB;
    p.nbPolygons = 20;
    p.vel = 1.0f;
    p.gravityA = 0.0f;
    p.lifeSpan = 30;
    p.lifeSpanR = 0.0f;
    p.fadeBase = 1.0f;
    p.fadeBaseR = 0.0f;
    p.fadeOut = 10;
    p.sizeBase = 50.0f;
    p.sizeGrow = 0.0f;
    p.uBase = 2;
    return p;
}

PartEffectPackage pefSampleFall() {
    PartEffectPackage p = kPefDefault;
    p.alphaType = PARTEFF_ALPHATYPE_BLEND;
    p.nbPolygons = 60;
    p.vel = 0.5f;
    p.gravityA = 0.15f; // falls
    p.lifeSpan = 60;
    p.fadeBase = 0.5f;
    p.fadeOut = 20;
    p.sizeBase = 24.0f;
    p.sizeGrow = 0.0f;
    p.vBase = 1;
    return p;
}

// Whatever a case leaves out stays the flame's: the aura keeps lifeSpan 40 and fadeOut 20. A value
// outside the enum returns the plain flame.
PartEffectPackage pefSampleFire(PefFire kind) {
    PartEffectPackage p = pefSampleFlame();
    switch (kind) {
        // fadeOut has to come down with lifeSpan: the flame's 20 would fill the candle's whole
        // life of 20.
        case PefFire::Candle: p.nbPolygons = 16, p.sizeBase = 14.0f, p.lifeSpan = 20, p.fadeOut = 10; break;
        case PefFire::Smoke:
            p.alphaType = PARTEFF_ALPHATYPE_BLEND;
            p.nbPolygons = 20, p.sizeBase = 40.0f, p.sizeGrow = 0.5f, p.lifeSpan = 60, p.fadeBase = 0.3f;
            p.color[0] = p.color[1] = p.color[2] = 60;
            break;
        case PefFire::FireBit:
            p.nbPolygons = 20, p.vel = 2.0f, p.sizeBase = 6.0f, p.sizeGrow = 0.0f, p.lifeSpan = 30;
            break;
        case PefFire::Flash:
            p.nbPolygons = 4, p.vel = 0.0f, p.gravityA = 0.0f, p.sizeBase = 90.0f, p.sizeGrow = 0.0f;
            p.lifeSpan = 8, p.fadeBase = 0.4f, p.fadeOut = 4;
            break;
        case PefFire::BombSpark:
            // The positive gravityA turns the flame's rise into a fall.
            p.nbPolygons = 24, p.vel = 3.0f, p.gravityA = 0.1f, p.sizeBase = 5.0f, p.sizeGrow = 0.0f;
            p.lifeSpan = 12, p.fadeOut = 6, p.uBase = 1;
            break;
        case PefFire::Aura: p.nbPolygons = 30, p.sizeBase = 50.0f, p.vel = 0.3f; break;
        case PefFire::AfterSmoke:
            // The one fire kind that does not loop as the flame does.
            p.drainType = PARTEFF_DRAINTYPE_RELEASE;
            p.alphaType = PARTEFF_ALPHATYPE_BLEND;
            p.nbPolygons = 12, p.sizeBase = 30.0f, p.sizeGrow = 0.6f, p.lifeSpan = 40, p.fadeBase = 0.4f;
            break;
    }
    return p;
}

PartEffectPackage pefSampleBubbles() {
    PartEffectPackage p = kPefDefault;
    p.drainType = PARTEFF_DRAINTYPE_RELEASE;
    p.alphaType = PARTEFF_ALPHATYPE_BLEND;
    p.nbPolygons = 16;
    p.birthRate = 4.0f;
    p.vel = 1.5f;
    p.gravityA = -0.25f; // rises
    p.lifeSpan = 45;
    p.fadeBase = 0.7f;
    p.fadeOut = 15;
    p.sizeBase = 8.0f;
    p.sizeGrow = 0.1f;
    p.color[0] = 160, p.color[1] = 200, p.color[2] = 255;
    p.uBase = 3;
    return p;
}
