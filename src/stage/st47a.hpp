// The castle entrance (st47a): two lever-driven drawbridge leaves, four stone idol gates (the
// first with its scene, in which the girl is sent ahead to the gate stage), the rope only the
// sword cuts, the barricade an exploding barrel blows away, the exit doors, two generators and a
// row of torches that burn once the gate's torches are lit.
#pragma once

#include "src/stage/anim_rows.hpp"
#include "src/stage/script.hpp"

#include <cstdint>

struct GObj;

// The stage row and, in the first edition, its layout block and rows.
inline constexpr int kSt47aStage = 10;
inline constexpr int kSt47aFirstRow = 415, kSt47aEndRow = 481;
inline constexpr int kSt47aExitDoorRow = 419, kSt47aExitDoor2Row = 420, kSt47aTorchRow = 427,
                     kSt47aTorchFirstRow = 428, kSt47aTorchLastRow = 441, kSt47aRopeObjRow = 442,
                     kSt47aEneRow = 444, kSt47aEnemy1Row = 451, kSt47aEnemy2Row = 452, kSt47aEnemy3Row = 453,
                     kSt47aHane1LeverRow = 460, kSt47aHane2LeverRow = 461, kSt47aSekizo1Row = 462,
                     kSt47aSekizo2Row = 463, kSt47aSekizo3Row = 464, kSt47aSekizo4Row = 465,
                     kSt47aRopeRow = 466, kSt47aRopeNotCutRow = 467, kSt47aBarricadeRow = 468,
                     kSt47aExitRow = 469, kSt47aExit2Row = 470, kSt47aHane1Row = 475, kSt47aHane2Row = 476;
// Sample rows of the block that no script names: the floor, the boy, the girl, the sword, the
// stick, the barrel.
inline constexpr int kSt47aGroundRow = 415, kSt47aBoyRow = 416, kSt47aGirlRow = 417, kSt47aSwordRow = 421,
                     kSt47aStickRow = 422, kSt47aBarrelRow = 423;
// Stage animations.
inline constexpr int kAnimSt47aSekizo1 = 126, kAnimSt47aSekizo2 = 127, kAnimSt47aSekizo3 = 128,
                     kAnimSt47aSekizo4 = 129, kAnimSt47aHane1Down = 130, kAnimSt47aHane1Up = 131,
                     kAnimSt47aHane2Down = 132, kAnimSt47aHane2Up = 133, kAnimSt47aRope = 134,
                     kAnimSt47aRope2 = 135, kAnimSt47aBarricade = 136;
// The rows that name them (through object-action rows at their first animation's number).
inline constexpr ScpAnimRow kSt47aAnimRows[] = {{kSt47aSekizo1Row, {kAnimSt47aSekizo1, -1}},
                                                {kSt47aSekizo2Row, {kAnimSt47aSekizo2, -1}},
                                                {kSt47aSekizo3Row, {kAnimSt47aSekizo3, -1}},
                                                {kSt47aSekizo4Row, {kAnimSt47aSekizo4, -1}},
                                                {kSt47aHane1Row, {kAnimSt47aHane1Down, kAnimSt47aHane1Up}},
                                                {kSt47aHane2Row, {kAnimSt47aHane2Down, kAnimSt47aHane2Up}},
                                                {kSt47aRopeRow, {kAnimSt47aRope, kAnimSt47aRope2}},
                                                {kSt47aBarricadeRow, {kAnimSt47aBarricade, -1}}};
// Way groups across the two leaves.
inline constexpr int kSt47aHane1Way = 33, kSt47aHane2Way = 34;
// Tracks: the idols, leaf down, leaf up.
inline constexpr int kSt47aTrackSekizo = 21, kSt47aTrackHaneDown = 59, kSt47aTrackHaneUp = 60;
// The rope: the sword's kind, the reach, the swings that count, the cut's frames and sounds.
inline constexpr int kSt47aSword = 4;
inline constexpr float kSt47aRopeRadius = 100.0f;
inline constexpr int kSt47aSwings[] = {39, 44, 46, 40, 41, 62};
inline constexpr int kSt47aRopeCutFrom = 65, kSt47aRopeShakeStop = 63, kSt47aSeRopeCut = 1262,
                     kSt47aSeRopeShake = 1236, kSt47aVibRope = 17;
// The barricade: the barrel's kind and the reach of its blast.
inline constexpr int kSt47aBarrelKind = 19;
inline constexpr float kSt47aBarricadeRadius = 500.0f;
// Floors: the wave's; the girl's places when leaf 1 or leaf 2 rises.
inline constexpr uint32_t kSt47aFloorEne = 0x1000000u, kSt47aFloorHane1a = 0x2000000u,
                          kSt47aFloorHane1b = 0x4000000u, kSt47aFloorHane2 = 0x3000000u;
inline constexpr float kSt47aHane1aGoal[3] = {-1076.0f, -1972.0f, 755.0f},
                       kSt47aHane1bGoal[3] = {1028.0f, -1972.0f, 744.0f},
                       kSt47aHane2Goal[3] = {-1031.0f, -1972.0f, -747.0f};
inline constexpr float kSt47aGirlGoalDistance = 100.0f;
// The first idol: the reach, the death fall that holds it, its scene's places and motions.
inline constexpr float kSt47aSekizoRadius = 200.0f;
inline constexpr int kSt47aMotFallDeath = 81, kSt47aGirlStand = 516, kSt47aGirlOpen = 579,
                     kSt47aBoyLook = 252, kSt47aSeSekizo = 1167, kSt47aSekizoOpenFrame = 151;
inline constexpr float kSt47aSekizoGirl[3] = {1750.0f, -272.0f, 0.0f},
                       kSt47aSekizoBoy[3] = {1750.0f, -272.0f, 50.0f},
                       kSt47aCallTarget[3] = {-3000.0f, 272.0f, 0.0f},
                       kSt47aGirlWayGoal[3] = {2266.0f, -272.0f, 0.0f};
// The gate stage the girl is sent ahead to, her place and turn there.
inline constexpr int kSt47aGirlStage = 11;
inline constexpr float kSt47aGirlStageYaw = 180.0f;

extern const ActIntrList2 inter_lever_door1[];
extern const ActIntrList2 inter_lever_door2[];
extern uint32_t sekizo_47a;
extern uint8_t sekizo_47a_vol;

void actSt47aInit();
void actSt47aTorch(GObj* gop);
void actSt47aSekizo1(GObj* gop);
void actSt47aSekizo1Chk(GObj* gop);
// The first idol's test: boy and girl within reach, the boy not in his death fall.
int st47aSekizo1Ready(GObj* gop);
void actSt47aGirlWay(GObj* gop);
void actSt47aSekizo2(GObj* gop);
void actSt47aSekizo3(GObj* gop);
void actSt47aSekizo4(GObj* gop);
void actSt47aHane1(GObj* gop);
void actSt47aHane2(GObj* gop);
void actSt47aHane1Main(GObj* gop);
void actSt47aHane2Main(GObj* gop);
void actSt47aHane1Switch(GObj* gop);
void actSt47aHane2Switch(GObj* gop);
void actSt47aHane1Down(GObj* gop);
void actSt47aHane2Down(GObj* gop);
void actSt47aHane1Up(GObj* gop);
void actSt47aHane2Up(GObj* gop);
void actSt47aHane1_1Girl(GObj* gop);
void actSt47aHane1_2Girl(GObj* gop);
void actSt47aHane2Girl(GObj* gop);
void actSt47aRope(GObj* gop);
void actSt47aRopeChk(GObj* gop);
void actSt47aRopeNotCut(GObj* gop);
void actSt47aRopeNotCutChk(GObj* gop);
void actSt47aRopeNotCutDemo(GObj* gop);
// 1 while the boy swings (one of the rope's motions) within reach of the object.
int st47aRopeSwing(GObj* gop);
void actSt47aBarricade(GObj* gop);
void actSt47aBarricadeChk(GObj* gop);
void actSt47aExit(GObj* gop);
void actSt47aExitChk(GObj* gop);
void actSt47aExit2(GObj* gop);
void actSt47aExit2Chk(GObj* gop);
void actSt47aEne(GObj* gop);
void actSt47aEneChk(GObj* gop);
void actSt47aEnemy1(GObj* gop);
void actSt47aEnemy2(GObj* gop);
void actSt47aSekizo1Event(GObj* gop);
void actSt47aSekizo2Event(GObj* gop);
void actSt47aSekizo3Event(GObj* gop);
void actSt47aSekizo4Event(GObj* gop);
void actSt47aRopeEvent(GObj* gop);
void actSt47aBarricadeEvent(GObj* gop);
