// Kind WEAPON: sticks (kind 1 burns at its tip), two blades, the queen's sword and the insect net.
// Held, it follows the holder's hand node and gives the attack tests its swept tip; knocked away
// it flies as a spinning stick that bounces off walls and floors, or along an arc to a landing
// spot of the fumble table; while it swings in a motion with the trail bit it leaves a trail.
// Kind DEMO_QSWORD is the queen's sword of the scripted scenes.
#pragma once

#include "qr_config.hpp"

#include <array>
#include <cstdint>

struct GObj;
struct SObjSimpleSetting;

enum : int { WEAPONMODE_STATIC = 0, WEAPONMODE_DYNAMIC = 1, WEAPONMODE_DYNAMIC_TARGETPOS = 2 };
// The kinds by use; the later edition inserts a second sword row before the net.
enum : int {
    WEAPON_BAREHANDS = 0,
    WEAPON_STICK_TORCH = 1,
    WEAPON_STICK = 2,
    WEAPON_QUEENS_SWORD = 5,
    WEAPON_NET = kLater ? 7 : 6,
};
inline constexpr int kWeaponKinds = kLater ? 10 : 7;
inline constexpr int kWeaponFumblePoints = 7, kWeaponFumbleCandidates = 3;
inline constexpr int kWeaponTrailVertices = 22;
inline constexpr int kWeaponWeaponHand = 22; // the joint whose grip is turned a half turn about y
// Sound links.
inline constexpr int kWeaponTorchOnCue = 57, kWeaponTorchOnCue2 = 58, kWeaponHitCue = 60,
                     kWeaponFumbleCue = 78, kWeaponStickCue = 79;

struct WeaponKind_s {
    float length, center, damageRate;
    int weight, dexterity, alphaMethod;
    uint8_t blurColor[4];
    int orient;
    uint32_t unable_guard : 1;
};
// One landing spot: its position (y stored negated) and yaw, pitch, roll in degrees.
struct WeaponFumbleSpot {
    float pos[3];
    float yaw, pitch, roll;
};
// Constant; rows in sheet/weapon_data.cpp.
extern const std::array<WeaponKind_s, kWeaponKinds> weaponKind;
extern const WeaponFumbleSpot weaponFumbleGeo[kWeaponFumblePoints][kWeaponFumbleCandidates];

struct WeaponExtGeo {
    int type, mode;
    GObj* connectGObj;
    int connectGeoID;
    alignas(16) float gripPoint[4];
    alignas(16) float cur[4], last[4], base[4]; // the hit segment: tip now, tip a frame ago, grip
    int nbTorchs;
    GObj** torchGObj;
    float (*blur)[4];
    GObj* decoClothGObj;
    int nbFrames, curFrame;
    float vVelocity;
    alignas(16) float startPos[4], targetPos[4], targetQ[4];
    int sequence;
    // The per-frame spin (its velocity is the root's rootVec), the wall attribute last hit, the one
    // torch's slot and, later, the trail of this frame and the put-down flag.
    alignas(16) float spin[4];
    uint32_t wallAttr;
    GObj* torchSlot[1];
    int trailOn, putDownFlag;
};

// The record (null for another object or one without a record).
WeaponExtGeo* weaponExtGeo(const GObj* gObj);

void* InitWeaponGeo(GObj* gObj, SObjSimpleSetting* geo);
void* InitDemoQueensSword(GObj* gObj, SObjSimpleSetting* geo);
void initializeQueenzSword(GObj* gObj, int node, SObjSimpleSetting* geo);
void WeaponGeo(GObj* gObj);
void WeaponDL(GObj* gObj);

void PickupWeapon(GObj* gObj, GObj* actor, int skelton);
void ReleaseWeapon(GObj* gObj);
void ReleaseWeaponWithFumble(GObj* gObj, const float* vel, const float* wQ);
void ReleaseWeaponWithFumbleTargetPos(GObj* gObj, const float* pos, const float* q, const float* wQ,
                                      float sec);
void ReleaseWeaponWithFumbleSequential(GObj* gObj);
void InitWeaponFumbleSequence(GObj* gObj);

int CheckWeaponKind(GObj* gObj);
float GetWeaponWeight(GObj* gObj);
int32_t WeaponKindOrient(int kind);
void WeaponCurPos(GObj* gObj, float* cur, float* before, float* base);
int WeaponHitEffect(GObj* gObj, GObj* target);
void ExecWeaponHitReaction(GObj* gObj);
void SetWeaponWallAttribute(GObj* gObj, uint32_t attr);
GObj* CheckSwapableWeapon(GObj* gObj, float radius);
void LightTorchOnOfWeapon(GObj* gObj);
void LightTorchOffOfWeapon(GObj* gObj);
GObj* GetTorchGObjOfWeapon(GObj* gObj);
void SetWeaponTorchChainReactionFlagAll(int flag);
// Later edition: set by the boy's actions when he puts a weapon down (1) or takes one (0).
void SetWeaponPutDownFlag(GObj* gObj, int value);

// Steps, named for the tests: the held pose and hit segment, the free flight, the flight to a
// spot, and the trail of 22 vertices between the last pose and this one.
void weaponHeldGeometry(GObj* gObj);
void calcDynamicGeometry(GObj* gObj);
void calcDynamicPathGeometry(GObj* gObj);
void calcWeaponTrail(GObj* gObj, float length);
// The fumble table's chosen candidate of a point (boxes within 50 in x and z skip one; the third
// is taken when all are covered), with its console lines.
int weaponFumbleCandidate(int point);
// Whether this frame draws the trail.
bool weaponTrailDue(GObj* gObj);

// The enemy bodies' weapon hit test (src/enemy; a least form in weapon_least.cpp until it lands).
bool CheckEnemyHit(GObj* gop, const float* top, const float* lastTop, const float* base);

// Services of the layers above, registered at start-up: the maker of an object of a kind (the
// torches and the sword's cloth), and the sound-link trace.
struct WeaponHooks {
    GObj* (*createLayouted)(int kind, int model, int accessary, SObjSimpleSetting* geo, int label);
};
extern WeaponHooks weaponHooks;
// Puts the weapon's answers into the motion layer's hooks (the arm's weight, the torch-off event).
void WeaponRegisterMotionHooks();
