// Kind BARREL: carryable items. An actor picks one up, carries it, puts it down or throws it;
// loose it falls, bounces, rolls, breaks on hard hits (by its type), floats in water and comes to
// rest on whatever it landed on, riding that object. Type 1 is a bomb: a fuse spark (a TORCH)
// sits on it, and once lit the fuse burns five seconds before the blast.
#pragma once

#include "qr_config.hpp"

#include <array>
#include <cstdint>

struct GObj;
struct SObjSimpleSetting;
struct PlayBgaData;

enum : int { ITEMMODE_STANDBY = 0, ITEMMODE_DEAD = 1 };
enum : int { RELEASE_WITH_PUT = 0, RELEASE_WITH_THROW = 1 };
enum : int { DYN_NORMAL = 0, DYN_FLOATING = 1 };
enum : int {
    BOMBMODE_STANDBY = 0,
    BOMBMODE_COUNTDOWN = 1,
    BOMBMODE_EXPLODE = 2,
    BOMBMODE_ENLARGE = 3,
    BOMBMODE_DEAD = 4,
};
inline constexpr int kItemTypes = 6, kItemTypeBomb = 1;
inline constexpr int kItemNoBga = 771; // no break effect
inline constexpr int kBombBga = 404;   // the explosion
inline constexpr int kItemHitParticle = 10;
// Program sound links.
inline constexpr int kItemSparkStartCue = 42, kItemSparkCue = 43, kItemExplodeCue = 44, kItemWallCue = 32,
                     kItemWallBreakCue = 34, kItemFloorBreakCue = 37, kItemPutCue = 40, kItemBounceCue = 33;

struct ItemKind_s {
    int wallHitBga, floorHitBga, attackHitBga;
    uint32_t deadWithHit : 1;
};
// Constant; rows in sheet/item_data.cpp.
extern const std::array<ItemKind_s, kItemTypes> itemKind;

struct BombState {
    GObj* sparkGObj;
    int timer;
    int mode;
    alignas(16) float ePos[4];
    PlayBgaData* pbd;
    int sparkSE;
};

struct ItemExtGeo {
    int mode;
    int type;
    int aliveFlag;
    int carriedFlag;
    int releaseState;
    GObj* holderGObj;
    alignas(16) float holdQ[4];
    float velMax;
    int velCount;
    BombState bombState;
    int dynMode;
    // Host side: the spin per frame, the water height while floating, the wall and floor
    // attributes last hit.
    alignas(16) float spin[4];
    float waterHeight;
    uint32_t wallAttr, floorAttr;
};

// The record (null for another kind's object or one without a record).
ItemExtGeo* itemExtGeo(const GObj* gObj);

void* InitItemGeo(GObj* gObj, SObjSimpleSetting* geo);
void ItemGeo(GObj* gObj);
void ItemDL(GObj* gObj);

void HoldItem(GObj* gObj, GObj* holder);
void ReleaseItem(GObj* gObj);
void ThrowItem(GObj* gObj, const float* velo);
int CheckCarryableItem(GObj* gObj);
int IsItemHoldable(GObj* gObj);
int IsBombExplode(GObj* gObj);
GObj* GetBombTorchGObj(GObj* gObj);
int ReviveAllCarryableItems();
int ReviveCarryableItemsWithBoundary(const float* center, float rad);
int ReviveAllCarryableItemsWithRandomVelocity(float yRandom, float xzRandom);

// Steps, named for the tests: the carried pose, one frame of free movement, the bomb's fuse and
// blast, and the push out of a wall between holder and item.
void carriedItemGeo(GObj* gObj);
void uncarriedItemGeo(GObj* gObj);
void execBombGeo(GObj* gObj);
void avoidInsideOfWall(GObj* gObj, GObj* holder);
// The fuse's frames at the frame rate (five seconds).
int bombFuseFrames();

// Services of the layers above, registered at start-up: the maker of an object of a kind (the
// bomb's spark) and the clearing of an object's saved info.
struct ItemHooks {
    GObj* (*createLayouted)(int kind, int model, int accessary, SObjSimpleSetting* geo, int label);
    void (*objInfoCls)(int kind, int layoutId);
};
extern ItemHooks itemHooks;
