// The look of a shadow creature: its eyes (a flare sprite with a point trail, a screen-space
// ribbon over the eye's recent positions), its footprints (a ring of marks on one display object,
// each growing and fading over 30 frames) and the position tables of the particle bodies.
#pragma once

#include "formats/w4n.hpp"

#include <cstdint>

struct DObj;

// A point trail. Step 0 is the newest; ctr[0] this frame's screen centre, ctr[1] last frame's.
struct PointBlur {
    int32_t prior;
    int32_t nbHis;
    float (*ctr)[4];
    int32_t (*vert)[4]; // nbHis x 2 edge vertices: screen x, y with four fraction bits, depth
    RGBA* clr;          // nbHis x 2
    uint8_t baseClr[4];
    float colReduce[4];
    int32_t resetFlag;
    int32_t alphaType;
};
extern const PointBlur InitialPointBlur;

struct EnemyEye {
    int32_t useBlur;
    PointBlur* blur;
    alignas(16) float mat[4][4];
    DObj* blurObj; // the flare: the only one drawn
    DObj* blurObj2;
    DObj* blurObj3;
};

struct EnemyFootPrintElem {
    int32_t frame; // -1 free, else frames since entry
    float scaleGrow;
    alignas(16) float pos[4];
};
extern const EnemyFootPrintElem InitialEnemyFootPrintElem;

struct EnemyFootPrint {
    int32_t nbFP;
    DObj* fpObj; // one node per footprint
    int32_t fpElemPtr;
    EnemyFootPrintElem* efpe;
};
inline constexpr int kFootPrintFrames = 30;

PointBlur* InitPointBlur(int nbHis, int prior, const int color[4], const float colReduce[4]);
void UpdatePointBlur(PointBlur* blur, const float pos[4], float rad);
void DispPointBlur(const PointBlur* blur);
void moveDataElements(PointBlur* blur);

// `type` is not used.
EnemyEye* InitEnemyEye(int nbBlurHis, int type, int prior);
void UpdateEnemyEye(EnemyEye* eye, const float matrix[4][4], float scale);
void DispEnemyEye(EnemyEye* eye);
void ResetEnemyEye(EnemyEye* eye);

EnemyFootPrint* InitEnemyFootPrint(int n);
void EntryEnemyFootPrint(EnemyFootPrint* fp, const float pos[4]);
void ExecEnemyFootPrints(EnemyFootPrint* fp);
void DispEnemyFootPrints(EnemyFootPrint* fp);
// Live footprints (frame >= 0).
int EnemyFootPrintsLive(const EnemyFootPrint* fp);

// The particle bodies' model data: per model its parts, each a vertex array and per-node lists
// of vertex indices (ended by -1). Compiled data in sheet/enemy_model_data.cpp.
struct ESKEL {
    const int16_t* vertexno;
    int32_t skeltonno; // 0..26
};
struct EnemyData {
    const ESKEL* skel;
    int32_t skelnum;
    const float (*vertex)[4];
    int32_t vertexnum;
};
struct EnemyList {
    const EnemyData* enemyData;
    int32_t enemyParts;
};
inline constexpr int kEnemyListRows = 9, kEnemySkelNodes = 27;
// Constant, defined in sheet/enemy_model_data.cpp.
extern const EnemyList enemylist[kEnemyListRows];

extern int EnemyKindNum;
// Builds the position tables from `enemylist` (tolv partition); at every stage bring-up.
void enemy_Initialize();
// A node's sprite positions, ended by a point of w -1; null for a model outside 0..EnemyKindNum-1,
// a node outside 0..26 or a node without vertices.
const float (*enemy_GetPositionTable(int model, int node))[4];
