// The fire room (sample-disc content): torches, bomb sparks, a cage under its carrier, a
// chandelier with a rope, two candle holders and a tree. The room script, woken once a frame,
// sets the two side torches' hand-over flags (frame 0), lights the torch with a life of 450 (10),
// lights spark A (100), tries spark B while A burns (110), puts A out (200) and lights B (210),
// deletes the candles' flames twice (300), slides the cage's carrier 100 along x over 20 frames
// (320), calms the cage (400) and lets the puppet step into the cage (420): it is put above the
// cage's floor, the floor under it is found by a floor clip and, as a character standing there,
// it becomes the floor's child and calls the floor's ride callback every frame. The weapon corner
// runs beside it (weapon_corner.cpp).
#include "src/stage/fire_room.hpp"

#include "qr_ids.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/matrix.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/object/cage.hpp"
#include "src/object/torch.hpp"
#include "src/render/dobj.hpp"
#include "src/stage/weapon_corner.hpp"

#include <cstdio>
#include <cstring>

namespace {

enum Row {
    ROW_TORCH = 2,
    ROW_TORCH_19,
    ROW_TORCH_21,
    ROW_TORCH_LIFE,
    ROW_SPARK_A,
    ROW_SPARK_B,
    ROW_CARRIER,
    ROW_CAGE,
    ROW_PUPPET = 0
};
constexpr int kLife = 450;
constexpr int kSlideStart = 320, kSlideFrames = 20;
constexpr float kSlide = 100.0f;
// Where the puppet is put in the cage: beside its centre, 80 above its floor.
constexpr float kInCage[4] = {40.0f, 400.0f, 0.0f, 1.0f};

GObj* row(int i) {
    return isysGObjSearchFromObjLayoutID(LAYOUT_FIRE_ROOM + i);
}

void slideCarrier(GObj* carrier) {
    if (!carrier) return;
    alignas(16) float p[4];
    GetRootPosition(carrier, p);
    p[0] += kSlide / float(kSlideFrames);
    SetRootPosition(carrier, p);
    UpdateRootMatrix(carrier);
}

// The puppet above the cage's floor; the floor under it, when there is one, becomes its parent.
void stepIn(GObj* puppet, GObj* cage) {
    if (!puppet || !cage || !cage->d.dobj->matrix) return;
    alignas(16) float at[4];
    _ApplyMatrix(at, cage->d.dobj->matrix[0], kInCage);
    SetDirectRootPositionNoFitting(puppet, at);
    ClipInfo ci{};
    ci.exceptCol = InitialColInfo;
    std::memcpy(ci.src, at, sizeof ci.src);
    std::memcpy(ci.dst, at, sizeof ci.dst);
    ci.dst[1] += 200.0f;
    __ClipFloor(&ci, CLIPMODE_F);
    if (!ci.fcl || ci.floorObj.gObj != cage) {
        std::printf("fire_room: no cage floor under the puppet\n");
        return;
    }
    LocalizeGeometry(puppet, ci.floorObj);
    puppet->d.dobj->parent = ci.floorObj;
    std::printf("fire_room: the puppet stands in the cage\n");
}

// A character standing on an object's floor calls the object's ride callback.
void ride(GObj* puppet) {
    DObj* d = puppet ? puppet->d.dobj : nullptr;
    if (!d || !d->parent.gObj || !d->parent.gObj->d.dobj) return;
    if (auto f = d->parent.gObj->d.dobj->animation.colFunc) f(&d->parent, puppet);
}

} // namespace

void actFireRoom(GObj*) {
    iosThreadSleep(); // the first frame: every object of the room has had its first step
    GObj* sparkB = row(ROW_SPARK_B);
    GObj* puppet = row(ROW_PUPPET);
    if (puppet) puppet->active = 1;
    for (int frame = 0;; frame++) {
        weaponCornerStep(frame);
        switch (frame) {
            case 0:
                SetTorchChainReactionFlag(row(ROW_TORCH_19), 1);
                SetTorchChainReactionFlag(row(ROW_TORCH_21), 1);
                break;
            case 10:
                SetTorchLife(row(ROW_TORCH_LIFE), kLife);
                LightTorchOn(row(ROW_TORCH_LIFE));
                break;
            case 100: LightTorchOn(row(ROW_SPARK_A)); break;
            case 110:
                LightTorchOn(sparkB);
                std::printf("fire_room: spark B while A burns: %d\n", IsTorchLightOn(sparkB));
                break;
            case 200: LightTorchOff(row(ROW_SPARK_A)); break;
            case 210: LightTorchOn(sparkB); break;
            case 300:
                DeleteLayoutedCandleParticleEffect();
                DeleteLayoutedCandleParticleEffect();
                break;
            case 400: HotInitCageGeo(row(ROW_CAGE)); break;
            case 420: stepIn(puppet, row(ROW_CAGE)); break;
            default: break;
        }
        if (frame >= kSlideStart && frame < kSlideStart + kSlideFrames) slideCarrier(row(ROW_CARRIER));
        if (frame >= 420) ride(puppet);
        iosThreadSleep(); // the object manager wakes it once a frame
    }
}
