// The plaza (st03t): two switch plates that raise their fences, the boxes fallen from the stone
// stage, the pull-up camera, the idol, the girl's path and the ambush with its generator.
#pragma once

#include <cstdint>

struct GObj;

// The stage row and, in the first edition, its layout block and rows.
inline constexpr int kSt03tStage = 16;
inline constexpr int kSt03tFirstRow = 760, kSt03tEndRow = 812;
inline constexpr int kSt03tBox1Row = 772, kSt03tBox2Row = 773, kSt03tBox3Row = 774, kSt03tBox4Row = 775,
                     kSt03tWayRow = 776, kSt03tBoxARow = 777, kSt03tBoxBRow = 778, kSt03tGeneRow = 785,
                     kSt03tGene2Row = 786, kSt03tGirlCamRow = 793, kSt03tSekizoRow = 794,
                     kSt03tSwitchLRow = 795, kSt03tSwitchRRow = 798, kSt03tEneRow = 803;
// The cut-scene stage that reuses the idol, and its idol's row.
inline constexpr int kSt03tDemoStage = 49, kSt03tDemoSekizoRow = 2280;
// Stage animations: the plates, the fences' raise and lower, the idol, the ambush.
inline constexpr int kAnimSt03tPlateL = 295, kAnimSt03tPlateR = 296, kAnimSt03tFenceLUp = 297,
                     kAnimSt03tFenceLDown = 298, kAnimSt03tFenceRUp = 299, kAnimSt03tFenceRDown = 300,
                     kAnimSt03tSekizo = 61, kAnimSt03tEne = 62;
// The plates' frames: pressed down at 45, back up from 46 to 90.
inline constexpr int kSt03tPlateDown = 45, kSt03tPlateBack = 46, kSt03tPlateUp = 90;
// The left fence's sounds at its frames 75 and 90.
inline constexpr int kSt03tFenceLSe = 75, kSt03tFenceLStop = 90;
// Floors: the left and right plates, the girl's path, the ambush.
inline constexpr uint32_t kSt03tFloorL = 0x1000000u, kSt03tFloorR = 0x2000000u, kSt03tFloorWay = 0x3000000u,
                          kSt03tFloorEne = 0x4000000u;
// Way groups: behind the right fence, behind the left fence, the girl's path.
inline constexpr int kSt03tWayR = 5, kSt03tWayL = 7, kSt03tWayGirl = 17;
// The pull-up camera: the boy's waiting motion, the view, the trigger radius.
inline constexpr int kSt03tPullUpMotion = 205, kSt03tPullUpCamSet = 48;
inline constexpr float kSt03tPullUpRadius = 100.0f;
// Where box A comes to rest after its fall (world).
inline constexpr float kSt03tBoxAFallen[3] = {600.0f, -150.0f, 675.0f};
// The idol's track.
inline constexpr int kSt03tSekizoTrack = 21;

// The running frame rate: (60 - 10 * VSYNC_TIMING) / FRAME_STEP.
int st03tFrameRate();
// The press watch's counter after one test: up by one while weighed, else back to 0.
int st03tPressCount(int count, int weighed);

void actSt03tInit();
void actSt03tSwitchL(GObj* gop);
void actSt03tSwitchLChk(GObj* gop);
void actSt03tSwitchLUpChk(GObj* gop);
void actSt03tSwitchR(GObj* gop);
void actSt03tSwitchRChk(GObj* gop);
void actSt03tSwitchRUpChk(GObj* gop);
void actSt03tBoxA(GObj* gop);
void actSt03tBoxB(GObj* gop);
void actSt03tGirlCam(GObj* gop);
void actSt03tGirlCamStartChk(GObj* gop);
void actSt03tGirlCamEndChk(GObj* gop);
void actSt03tGirlCamEvent(GObj* gop);
void actSt03tSekizo(GObj* gop);
void actSt03tSekizoEvent(GObj* gop);
void actSt03tWay(GObj* gop);
void actSt03tWayOnChk(GObj* gop);
void actSt03tWayOffChk(GObj* gop);
void actSt03tEne(GObj* gop);
void actSt03tEneChk(GObj* gop);
void actSt03tGene(GObj* gop);
