/*
 * Keeps torches, bomb sparks and auras burning as sets of particle effects tied to an object.
 * Lighting starts the effects and stores each slot with its serial; later steps touch a slot only
 * while that serial still matches. TorchGeo then ages the flame, moves the effects with the
 * parent, and puts the torch out when its life is over. An unlit torch with the chain flag set
 * catches fire from a burning one close by. The `lighted` field and the object's lightID change
 * together in LightTorchOn and LightTorchOff, so the state should be changed through these.
 */
#include "src/object/torch.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/matrix.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/particle.hpp"
#include "src/render/dobj.hpp"

#include <cstdio>
#include <cstring>

namespace {

// The effect slots start at -1, which ownSlot takes as empty.
constexpr TorchExtGeo kTorchTemplate = {TORCH_TYPE_FIRE, 0, 0, 65536, 0, {-1, -1, -1, -1, -1},
                                        {0, 0, 0, 0, 0}, 0};
constexpr float kIdentityQ[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kChainReactionRadius = 20.0f;

TorchExtGeo* ext(GObj* gObj) {
    return const_cast<TorchExtGeo*>(torchExtGeo(gObj));
}

bool isTorch(const GObj* gObj) {
    return gObj && gObj->kind == OBJKIND_TORCH && gObj->d.dobj && gObj->d.dobj->extGeo;
}

// The slot while it still runs the effect this torch started.
bool ownSlot(const TorchExtGeo* t, int e) {
    return t->effectID[e] >= 0 && ParticleEffectSerial(t->effectID[e]) == t->effectSerial[e];
}

// Another burning bomb spark than gObj.
bool otherSparkBurns(const GObj* gObj) {
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_TORCH); o;
         o = isysGObjSearchFromObjKindID_next(o)) {
        const TorchExtGeo* t = torchExtGeo(o);
        if (o != gObj && t && t->type == TORCH_TYPE_BOMBSPARK && t->lighted) return true;
    }
    return false;
}

float distSq(GObj* a, GObj* b) {
    alignas(16) float pa[4], pb[4];
    GetRootPosition(a, pa);
    GetRootPosition(b, pb);
    const float dx = pa[0] - pb[0], dy = pa[1] - pb[1], dz = pa[2] - pb[2];
    return dx * dx + dy * dy + dz * dz;
}

// The first other active torch within rad (kind-list order) that `take` accepts.
template <class F> GObj* firstTorch(GObj* gObj, float rad, F take) {
    if (!gObj) return nullptr;
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_TORCH); o;
         o = isysGObjSearchFromObjKindID_next(o)) {
        const TorchExtGeo* t = torchExtGeo(o);
        if (o == gObj || !t || !o->active || !take(o, t)) continue;
        if (distSq(gObj, o) < rad * rad) return o;
    }
    return nullptr;
}

// The later edition: the spark of the bomb the girl holds is not lit by a hand-over.
bool girlHoldsBomb(GObj* gObj) {
    GObj* bomb = gObj->d.dobj->parent.gObj;
    return bomb && bomb->d.dobj && girlGObj && bomb->d.dobj->parent.gObj == girlGObj;
}

void setStrength(TorchExtGeo* t, float s) {
    for (int e = 0; e < kTorchEffects; e++)
        if (ownSlot(t, e)) SetParticleEffectStrength(t->effectID[e], s);
}

} // namespace

const TorchExtGeo* torchExtGeo(const GObj* gObj) {
    return isTorch(gObj) ? static_cast<const TorchExtGeo*>(gObj->d.dobj->extGeo) : nullptr;
}

// Gives -1 where a type has no effect in that slot. Types not named here get the full fire set.
int TorchEffectPackage(int type, int effect) {
    switch (type) {
        case TORCH_TYPE_BOMBSPARK:
            return effect == TORCH_FIREBIT ? PARTICLE_BOMBSPARK
                   : effect == TORCH_FLASH ? PARTICLE_TORCHFLASH
                                           : -1;
        case TORCH_TYPE_AURA: return effect == TORCH_FIRE ? PARTICLE_QS_AURA : -1;
        default:
            switch (effect) {
                case TORCH_FIRE: return PARTICLE_TORCHFIRE;
                case TORCH_FIREBIT: return PARTICLE_TORCHFIREBIT;
                case TORCH_SMOKE2: return PARTICLE_TORCHSMOKE2;
                case TORCH_FLASH: return PARTICLE_TORCHFLASH;
                default: return -1;
            }
    }
}

void* InitTorchGeo(GObj* gObj, SObjSimpleSetting* geo) {
    auto* t = static_cast<TorchExtGeo*>(iosMalloc(ios_partition_marvolt, int(sizeof(TorchExtGeo))));
    if (!t) {
        std::printf("InitTorchGeo: no memory for the record\n");
        return nullptr;
    }
    *t = kTorchTemplate;
    DObj* d = gObj->d.dobj;
    std::memcpy(d->initialMatrix, InitialMatrix, sizeof d->initialMatrix);
    // commonIntValue packs two things: bit 0 says whether the torch starts lit and the rest is the
    // type. A value of 5 means type 4, lit.
    t->type = geo->commonIntValue & ~1;
    d->extGeo = t; // LightTorchOn reads the record through the object
    if (geo->commonIntValue & 1)
        LightTorchOn(gObj);
    else
        d->lightID = 0;
    return t;
}

// Does nothing on a burning torch, so repeated calls don't start a second set of effects. A bomb
// spark is refused while another one burns.
void LightTorchOn(GObj* gObj) {
    TorchExtGeo* t = ext(gObj);
    if (!t || t->lighted) return;
    if (t->type == TORCH_TYPE_BOMBSPARK && otherSparkBurns(gObj)) return;
    alignas(16) float root[4];
    GetRootPosition(gObj, root);
    for (int e = 0; e < kTorchEffects; e++) {
        const int pkg = TorchEffectPackage(t->type, e);
        t->effectID[e] = pkg < 0 ? -1 : SetParticleEffectDefault(pkg, root, kIdentityQ);
        // Read straight after the start, while the slot is sure to hold this torch's effect.
        t->effectSerial[e] = ParticleEffectSerial(t->effectID[e]);
    }
    // Life counts from the lighting, so a torch lit again gets its full span.
    t->counter = 0;
    t->lighted = 1;
    gObj->d.dobj->lightID = 1;
}

void LightTorchOff(GObj* gObj) {
    TorchExtGeo* t = ext(gObj);
    if (!t || !t->lighted) return;
    for (int e = 0; e < kTorchEffects; e++) {
        // A slot that ended by itself and was taken by another effect is left running; only the
        // stored number is forgotten.
        if (ownSlot(t, e)) DeleteParticleEffect(t->effectID[e]);
        t->effectID[e] = -1;
    }
    t->lighted = 0;
    t->counter = 0;
    gObj->d.dobj->lightID = 0;
    // The burning sound is stopped before the cue, since stopping afterwards could cut the cue off
    // as well.
    StopSEPackage(gObj);
    ExecuteSEPackage(gObj, kTorchOffCue);
}

void moveTorch(GObj* gObj, const float* pos) {
    TorchExtGeo* t = ext(gObj);
    if (!t) return;
    for (int e = 0; e < kTorchEffects; e++)
        if (ownSlot(t, e)) SetParticleEffectGeometry(t->effectID[e], pos, kIdentityQ);
}

int IsTorchLightOn(GObj* gObj) {
    const TorchExtGeo* t = torchExtGeo(gObj);
    return t ? t->lighted : 0;
}

// Life is compared with the running counter, which is not reset here: a torch at count 100 given a
// life of 50 goes out at its next step. The fade length is stored only with kLater set.
void SetTorchLife(GObj* gObj, int life, int fade) {
    if (TorchExtGeo* t = ext(gObj)) {
        t->limit = life;
        if constexpr (kLater) t->fade = fade;
    }
}

void SetTorchChainReactionFlag(GObj* gObj, int flag) {
    if (TorchExtGeo* t = ext(gObj)) t->enableChainReaction = flag;
}

GObj* CheckTorchChainReaction(GObj* gObj, float rad) {
    return firstTorch(gObj, rad, [](GObj*, const TorchExtGeo* t) { return t->lighted != 0; });
}

// The opposite search, for an unlit torch that could be lit. Sparks that LightTorchOn would refuse
// are passed over, so the caller isn't handed one that stays dark.
GObj* CheckTorchChainReactionReverse(GObj* gObj, float rad) {
    return firstTorch(gObj, rad, [](GObj* o, const TorchExtGeo* t) {
        return !t->lighted && !(t->type == TORCH_TYPE_BOMBSPARK && otherSparkBurns(o));
    });
}

// Stores the root's movement since the previous call, so it should run once per frame; a second
// call with the root unmoved gives zero.
void UpdateRealTimeGeometryValue(GObj* gObj) {
    if (!gObj || !gObj->d.dobj) return;
    MotionGeoInfo& g = gObj->d.dobj->animation.geoInfo;
    alignas(16) float root[4];
    GetRootPosition(gObj, root);
    for (int k = 0; k < 3; k++) g.rootVec[k] = root[k] - g.lastRootPos[k];
    g.rootVec[3] = 0.0f;
    std::memcpy(g.lastRootPos, root, sizeof g.lastRootPos);
}

void TorchGeo(GObj* gObj) {
    TorchExtGeo* t = ext(gObj);
    if (!t) return;
    if (!t->lighted) {
        // The flag is tested first, which spares torches without it the search through the whole
        // list.
        if (!t->enableChainReaction || !CheckTorchChainReaction(gObj, kChainReactionRadius)) return;
        if (kLater && girlHoldsBomb(gObj)) {
            std::printf("ヒロインの爆弾に点火しようとした\n");
            std::printf("点火の例外処理発生\n");
            return;
        }
        LightTorchOn(gObj);
        // Ageing starts with the next step; the lighting step leaves the counter at 0.
        return;
    }
    // The counter stops at kTorchCounterMax instead of overflowing, so a limit at or above that
    // value never puts the torch out.
    if (t->counter < kTorchCounterMax) t->counter++;
    GObj* parent = gObj->d.dobj->parent.gObj;
    // With kLater set, a torch goes out together with a parent that is no longer active.
    if (kLater && parent && !parent->active) {
        LightTorchOff(gObj);
        return;
    }
    // Effects follow the root only on a torch with a parent; a free one leaves them where they
    // were lit.
    if (parent) {
        UpdateRealTimeGeometryValue(gObj);
        alignas(16) float root[4];
        GetRootPosition(gObj, root);
        moveTorch(gObj, root);
    }
    if constexpr (kLater) {
        const int left = t->limit - t->counter;
        // Strength falls in a straight line over the last `fade` steps. With life 100 and fade 20,
        // count 80 is still untouched, 85 gives 0.75 and 100 gives 0.
        if (t->fade > 0 && left >= 0 && left < t->fade) setStrength(t, float(left) / float(t->fade));
        for (int e = 0; e < kTorchEffects; e++)
            if (ownSlot(t, e)) SetParticleEffectPauseFlag(t->effectID[e], gObj->target_obj == 0 ? 1 : 0);
        if (left == 0) {
            alignas(16) float root[4];
            GetRootPosition(gObj, root);
            // The smoke's slot is not stored in the record, so LightTorchOff on the next step
            // doesn't delete it.
            SetParticleEffectDefault(PARTICLE_TORCH_AFTER_SMOKE, root, kIdentityQ);
        }
    }
    // The limit itself still burns: with life 100 the torch goes out at count 101.
    if (t->counter > t->limit) LightTorchOff(gObj);
}

void TorchDL(GObj*) {}
