// The spider creature (kind AP1): a small four-legged creature that clings to floors and walls,
// walks on procedurally placed feet, rolls and falls when it loses its footing, rides what it
// lands on, rears up and strikes with its front legs. The body (`spider.cpp`): the record, the
// body modes, the ground fitting, the feet and two-bone legs, the smoothed pose and the display.
// The brain (`spider_brain.cpp`): the act start, the mails, the AI modes, sleep and wake.
#pragma once

#include "src/math/quaternion.hpp"
#include "src/render/dobj.hpp"

#include <cstdint>

struct GObj;
struct SObjSimpleSetting;
struct EnemyEye;

// One row of the spider definitions (sheet/spider_data.cpp).
struct SpiderDef_s {
    float swaySpeed[3];
    int32_t type;
    int32_t nbSpiders;
    int32_t hostTarget;
    float walkSpeed;
    float enableAttack;
};
inline constexpr int kSpiderDefRows = 6;
// Constant; its rows are in sheet/spider_data.cpp.
extern const SpiderDef_s spiderDef[kSpiderDefRows];

enum AP1Mode : int32_t {
    AP1MODE_KEEP = -1,
    AP1MODE_STAND = 0,
    AP1MODE_WALK = 1,
    AP1MODE_ROLLING = 2,
    AP1MODE_ATTACK = 3,
    AP1MODE_DEAD = 4,
    AP1MODE_SLICEDEAD = 4,
    AP1MODE_CLUSHDEAD = 5,
    AP1MODE_TOHEAVEN = 6,
    AP1MODE_SLEEP = 7,
};

enum FootMoveMode : int32_t {
    FOOTMOVEMODE_STANDBY = 0,
    FOOTMOVEMODE_WALK = 1,
    FOOTMOVEMODE_ATTACK = 2,
};

struct FootInfo {
    int32_t moveMode;
    int32_t interp;
    alignas(16) float pos[4];
    alignas(16) float tgt[4];
    alignas(16) float b1Tgt[4];
    alignas(16) float b2Tgt[4];
};

inline constexpr int kAP1Joints = 9;
inline constexpr float kAP1BoneLength = 50.0f;
inline constexpr float kAP1StrikeRadius = 30.0f;
inline constexpr int kAP1StrikeSound = 85;
inline constexpr uint32_t kAP1FallOutAttribute = 0x800;

struct AP1ExtGeo {
    int32_t specType;
    int32_t clusterBody;
    int32_t mode;
    FootInfo footInfo[4];
    CollisionInfo colInfo[2];
    int32_t eyeFrame;
    void* part;
    int32_t matIDTbl[kAP1Joints];
    DObj* legDObj[2];
    EnemyEye* eye[2];
    alignas(16) float walkAccel[4];
    float accelRatio, sideForce, riseRatio;
    alignas(16) Quaternion curRootQ;
    alignas(16) float curRootPos[4];
    alignas(16) float curBodyRegularMatrix[4][4];
    alignas(16) float floorMatrix[4][4];
    int32_t rhythmTimer;
    // Host side: the world root position of the last frame (the fall's ray starts from it), a
    // joint missing from the model (the creature is never woken nor drawn), the later edition's
    // display flag, the attack spheres of the last frame and the last vibration (for the trace).
    alignas(16) float lastRootPos[4];
    int32_t jointMissing;
    int32_t dispFlag;
    int32_t strikeSpheres;
    alignas(16) float lastSphere[4];
    int32_t vibration; // the last pattern asked of the boy's pad, 0 none
};

// The layer above gives the maker of layout objects (the stage's CreateLayoutedGObj).
struct SpiderHooks {
    GObj* (*createLayouted)(int kind, int model, SObjSimpleSetting* geo, int label);
};
extern SpiderHooks spiderHooks;

// ---- body ----
AP1ExtGeo* ap1ExtGeo(const GObj* gop); // null for another kind
// The creature of a placement; `label` names it in the traces.
GObj* MakeAP1GObj(SObjSimpleSetting* layout, int label = -1);
void* InitAP1(GObj* gop, SObjSimpleSetting* setting);
int GetAP1SpecType(GObj* gop);
const char* GetAP1Mode(GObj* gop);
int AP1MotReqForce(GObj* gop, int mode);
int AP1MotReq(GObj* gop, int mode);
int AP1JumpReq(GObj* gop, int mode, const float vel[4]);
int AP1Turn(GObj* gop, int angle);
void yAxisRotFitting(GObj* gop, const float n[4]);
void zAxisRotFitting(GObj* gop, const float d[4]);
void AP1Geo(GObj* gop);
void AP1DL(GObj* gop);
int fitToCol(GObj* gop, int autoFootUpdate);
void updateMatrix(GObj* gop);
void calcSubMission(GObj* gop);
// The spider definition row of a common integer: outside the table row 0, with a console line.
int ap1SpecRow(int commonIntValue);
// The knee's angle (16-bit) of a leg reaching a foot `len` from its hip with two bones of 50.
int ap1KneeAngle(float len);

extern const float baseFootForm[4][4];
extern const float backVel[4];
extern const float vVel[4];

// ---- brain ----
enum AP1AIMode : int32_t {
    AP1AI_KEEP = -1,
    AP1AI_STAND = 0,
    AP1AI_WALK = 1,
    AP1AI_JUMP = 2,
    AP1AI_ATTACK = 3,
    AP1AI_DEAD = 4,
    AP1AI_SLEEP = 5,
};

void actAP1Start(GObj* gop);
void AP1BeforeFunc(GObj* gop);
void subAP1BrainMain(GObj* gop);
void subAP1Control(GObj* gop);
void SleepAP1(GObj* gop);
void WakeUpAP1(GObj* gop);
void SetAP1DeadStatus(GObj* gop);
void SetAP1HostGObj(GObj* gop, GObj* host);
void SetAP1PriorLevel(GObj* gop, int level);
int IsActCharDead(GObj* gop);
const char* GetAP1AIMode(GObj* gop);
void hitProc(GObj* gop);
void hehehe(GObj* gop);
// One pass of the brain's loop body (measure, AI function, fall-out check, timer); 0 once the
// creature is dead (the loop ends).
int ap1BrainStep(GObj* gop);
