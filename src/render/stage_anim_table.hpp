// The stage-animation tables (rows in sheet/): the animation files a stage can bind, the models
// each animation makes objects for, and the object-action rows that link layout rows to
// animations.
#pragma once

#include "qr_config.hpp"

#include <array>
#include <cstdint>

struct StageAnimationData {
    char AnimationFileName[64]; // as the pack member is named
    int32_t usefile[2];         // rows [first, end) of objTableScene
    int32_t groupNo;            // at most one animation of a group has its objects active
    int32_t camera_path;        // non-zero: the animation drives the scene camera
    int32_t loop_anim;          // loops, and starts with the stage
    int32_t AnimationFileID;    // the number scripts and players name it by
};

struct ObjTableScene {
    int32_t usefile;  // model identifier
    int32_t obj_kind; // object kind
};

struct ObjAction {
    int32_t status_data[2]; // stage-animation rows (kStageAnimNone: none)
    int32_t trigger;
    int32_t status_f;
    uint32_t initstatus_f : 1;
};

inline constexpr int kStageAnimRows = kLater ? 973 : 772;
inline constexpr int kStageAnimNone = kStageAnimRows - 1; // the "NULL" marker row
inline constexpr int kObjTableSceneRows = 1187;
inline constexpr int kObjActionRows = 766;

extern const std::array<StageAnimationData, kStageAnimRows> stageTable;
extern const std::array<ObjTableScene, kObjTableSceneRows> objTableScene;
extern const std::array<ObjAction, kObjActionRows> objAction;

// The sample stages' rows.
inline constexpr int kStageAnimTitle = 0, kStageAnimSt13bCamera = 1, kStageAnimSt13bLightning = 2,
                     kStageAnimCamRoomPath = 3;
inline constexpr int kObjActionTitle = 1, kObjActionSt13b = 2, kObjActionCamRoom = 3;
inline constexpr int kAnimIdTitle = 754, kAnimIdSt13bCamera = 755, kAnimIdSt13bLightning = 769,
                     kAnimIdCamRoomPath = 757;
// The actor test room's scene animation (60 frames, nothing in it).
inline constexpr int kStageAnimScriptRoom = 10, kObjActionScriptRoom = 10, kAnimIdScriptRoom = 768;
// The lightning room's two bolts (a looping animation of 60 frames).
inline constexpr int kStageAnimLightningRoom = 12, kObjActionLightningRoom = 12, kAnimIdLightningRoom = 770;
// The box room's bomb blast (animation 404, 20 frames) and barrel break (407, 12 frames), both
// named by the room script's row and played by the items.
inline constexpr int kStageAnimBoxBlast = 13, kStageAnimBoxBreak = 14, kObjActionBoxRoom = 13;
inline constexpr int kAnimIdBoxBlast = 404, kAnimIdBoxBreak = 407;
// The breakable barrel's floor break (animation 406, 12 frames), named by its own row.
inline constexpr int kStageAnimBoxFloorBreak = 15, kObjActionBoxFloorBreak = 15, kAnimIdBoxFloorBreak = 406;
// The box room's pool splashes: small (animation 392) and large (393), named by the pool's row.
inline constexpr int kStageAnimPoolSplashS = 16, kStageAnimPoolSplashL = 17, kObjActionPoolSplash = 16;
inline constexpr int kAnimIdPoolSplashS = 392, kAnimIdPoolSplashL = 393;
// The generator room's shadow hole: appear, loop, disappear and call effect (animations 400, 401,
// 402 and 399), named by the hole's row and the room's floor row.
inline constexpr int kStageAnimGeneAppear = 18, kStageAnimGeneLoop = 19, kStageAnimGeneDisappear = 20,
                     kStageAnimGeneCall = 21;
inline constexpr int kObjActionGeneratorA = 18, kObjActionGeneratorB = 19;
// The shadow hole's game-over animation (395), named by the generator room's girl row.
inline constexpr int kStageAnimGeneGameOver = 22, kObjActionGeneratorGameOver = 20;
// The actor test room's idol (200 frames, nothing in it), named by the idol's row.
inline constexpr int kStageAnimTestIdol = 23, kObjActionTestIdol = 22, kAnimIdTestIdol = 771;
// The boss-wave controller's capsule lights: the light coming on (441) and its loop (442), both
// empty, named by the controller's row.
inline constexpr int kStageAnimCapsuleOn = 24, kStageAnimCapsuleLoop = 25, kObjActionBossCapsule = 23;
// The demonstration road's stage scripts: the cage room's gate, the windmill's bridge, the gate
// hall's two balls, the test row's lift, idol and introduction.
inline constexpr int kStageAnimSt13cGate = 26, kStageAnimSt09aBridge = 27, kStageAnimSt05bBallA = 28,
                     kStageAnimSt05bBallB = 29, kStageAnimSt09aElv = 30, kStageAnimSt09aSekizo = 31,
                     kStageAnimSt09aIntro = 32;
inline constexpr int kObjActionSt13cGate = 24, kObjActionSt09aBridge = 25, kObjActionSt05bBall = 26,
                     kObjActionSt09aElv = 27, kObjActionSt09aIntro = 28;
// The shadow hall's idol (143, named by its row), the chain's release and the floor's descent
// (145, 147, named by the floor script's row) and the ambush (146, named by the ambush's row): rows
// of the animation table at their ids, object actions at the layout rows.
inline constexpr int kStageAnimSt01bSekizo = 143, kStageAnimSt01bChain = 145, kStageAnimSt01bEne = 146,
                     kStageAnimSt01bFloor = 147;
inline constexpr int kObjActionSt01bSekizo = 744, kObjActionSt01bFloor = 745, kObjActionSt01bEne = 755;
// The lift gates' raise and lower (200, 201 for gate 1, 202, 203 for gate 2), named by the gates'
// rows.
inline constexpr int kStageAnimSt04dDoor1Up = 200, kStageAnimSt04dDoor1Down = 201,
                     kStageAnimSt04dDoor2Up = 202, kStageAnimSt04dDoor2Down = 203;
inline constexpr int kObjActionSt04dDoor1 = 200, kObjActionSt04dDoor2 = 202;
// The first castle room's stair (67, 68, named by the stair's row), doors (69 to 72, by the doors'
// rows) and ambush (142, by its row).
inline constexpr int kStageAnimSt00aStair1 = 67, kStageAnimSt00aStair2 = 68, kStageAnimSt00aDoor1Up = 69,
                     kStageAnimSt00aDoor1Down = 70, kStageAnimSt00aDoor2Up = 71,
                     kStageAnimSt00aDoor2Down = 72, kStageAnimSt00aEne = 142;
inline constexpr int kObjActionSt00aStair = 257, kObjActionSt00aEne = 258, kObjActionSt00aDoor1 = 261,
                     kObjActionSt00aDoor2 = 264;
// The waterfall hall's door (74, 75), fence and hook (76, 78), gondola (77), idol (79) and
// waterfall (321), each named by its script's row through an action row at its first animation.
inline constexpr int kStageAnimSt02aDoorUp = 74, kStageAnimSt02aDoorDown = 75, kStageAnimSt02aFence = 76,
                     kStageAnimSt02aGondola = 77, kStageAnimSt02aTuri = 78, kStageAnimSt02aSekizo = 79,
                     kStageAnimSt02aWaterFall = 321;
inline constexpr int kObjActionSt02aDoor = 74, kObjActionSt02aFence = 76, kObjActionSt02aGondola = 77,
                     kObjActionSt02aSekizo = 79, kObjActionSt02aWaterFall = 321;
// The plaza's plates, fences, idol (61) and ambush (62): action rows at the first animation each
// names.
inline constexpr int kStageAnimSt03tPlateL = 295, kStageAnimSt03tPlateR = 296, kStageAnimSt03tFenceLUp = 297,
                     kStageAnimSt03tFenceLDown = 298, kStageAnimSt03tFenceRUp = 299,
                     kStageAnimSt03tFenceRDown = 300, kStageAnimSt03tSekizo = 61, kStageAnimSt03tEne = 62;
inline constexpr int kObjActionSt03tSwitchL = 295, kObjActionSt03tSwitchR = 296,
                     kObjActionSt03tFenceLDown = 298, kObjActionSt03tFenceRDown = 300,
                     kObjActionSt03tSekizo = 61, kObjActionSt03tEne = 62;
// The birds' feathers (animation 405, at its row), named by the birds' rows.
inline constexpr int kStageAnimBirdFeather = 405, kObjActionBird = 253;
// The queen's ball's shatter (row at its id) and the statues' and the sword's shelters (rows 416,
// 418), named by the queen's, the barrier's and the ball's rows of her test stage.
inline constexpr int kObjActionQueenBall = 379, kObjActionQueenAura = 416, kObjActionQueenSword = 418;
// The test entries (first edition): the beach's wave cycle (156 to 159, rows at their ids, named in
// pairs by the wave's row and the row after it) and the spider test's looping animation (125, named
// by the spider row).
inline constexpr int kObjActionSt27aWaveA = 156, kObjActionSt27aWaveB = 158, kObjActionSpiderTest = 125;
// The lift shaft's lift, its two companions and the idol (138 to 141, rows at their ids; the
// lift and the ride up named by the lift's row, the ride down by its own, the idol by its own).
inline constexpr int kStageAnimSt13aFirst = 138, kObjActionSt13aElev = 138, kObjActionSt13aElevDown = 140,
                     kObjActionSt13aSekizo = 141;
// The sacrifice hall: its props 16 to 36 at rows 700 + id, in pairs from object action 700 (on
// the story row's free layout rows); the opening's chain 474 to 495 at its ids, in pairs from
// object action 474 (on the opening row's block); the story's scenes 645 to 649 at their ids,
// named by the meeting's, the boss's and the aftermath's rows.
inline constexpr int kStageAnimSt13bHallRow = 700, kObjActionSt13bHall = 700, kObjActionSt13bHallPairs = 10;
inline constexpr int kStageAnimSt13bOpFirst = 474, kStageAnimSt13bOpLast = 495, kObjActionSt13bOp = 474;
inline constexpr int kObjActionSt13bMeet = 645, kObjActionSt13bBoss = 647, kObjActionSt13bAfter = 649;
// The bridge stage's idol (63), introduction (64), door (99 opening, 100 closing) and bridge (101
// falling, 102 its companion); the graveyard's plates (91, 92), gate (93 rising, 94 falling) and
// introduction (288); the underground's gears (105, 106), gear scene (107), grille (108), pipe
// (109) and chain (110): rows at their ids, action rows at the first animation each names.
inline constexpr int kObjActionSt17aSekizo = 63, kObjActionSt17aIntro = 64, kObjActionSt17aDoor = 99,
                     kObjActionSt17aHasi = 101;
inline constexpr int kObjActionSt18aPlateL = 91, kObjActionSt18aPlateR = 92, kObjActionSt18aDoor = 93,
                     kObjActionSt18aIntro = 288;
inline constexpr int kObjActionSt19aGear = 105, kObjActionSt19aGearScene = 107, kObjActionSt19aOri = 108,
                     kObjActionSt19aPipe = 109, kObjActionSt19aChain = 110;
// The cage room (first edition): the cage and its chain, the lever, the fall (53 to 57) and the
// scenes 4 and 5 (513 to 535), rows at their ids; object actions from 160 in pairs, on the lever's
// script row (53, 54), the fall's (55, 56), the weapon's (57) and free rows of the block.
inline constexpr int kObjActionSt13cFirst = 160, kObjActionSt13cRows = 15;
inline constexpr int kObjActionSt13cRow[kObjActionSt13cRows] = {138, 130, 137, 107, 108, 109, 110, 111,
                                                                112, 113, 114, 115, 116, 117, 118};
// The demonstration chain (first edition): the title's attract animations (753, 755) and the
// capsule hall's scene end (512) and door (756), rows at their ids, named in pairs by the object
// actions at the first one's number; the props and the scene's chain are the sacrifice hall's
// rows (named by its object actions), bound on the chain's free layout rows.
inline constexpr int kObjActionE3Title = 753, kObjActionE3Capsule = 512;
inline constexpr int kE3HallPropActions[] = {702, 705, 706, 707, 708};
inline constexpr int kE3CapsuleActions[] = {478, 480, 481, 482, 483, 484};
inline constexpr int kE3TitleActionRows[] = {2725, 2726, 2727, 2728, 2730};
inline constexpr int kE3CapsuleActionRows[] = {2769, 2770, 2771, 2772, 2773, 2774,
                                               2775, 2776, 2777, 2778, 2779};
