// Enemies and navigation: the services the stage layer calls.
#pragma once

#include "src/enemy/ebrain.hpp"
#include "src/enemy/fight_sound.hpp"

#include <cstdint>

void enemy_Initialize();
void InitSpiderGroupManager();
void ExecSpiderGroupManager();

struct GObj;

// Way and enemy queries of the back stage. Least forms: no way point, no route.
GObj* NearestEnemyFromGirl(float* route_length);
// Whether the enemy can carry the girl off: not of the small class, and in the world.
int isEnemyKidnapEnable(GObj* gop);
// Way points within `range` of `pos`; the list found is kept for CopyWpPos. Returns the count.
int WayPointWithRangeFromPos(const float* pos, float range, int type);
int WayPointListNum();
void CopyWpPos(float* out, int index, int offset);
// Route lengths; -1 when there is no route. The route's points stay in the list.
float WayLengthOfPos_Pos(const float* from, const float* to);
float WayLengthOfGObj_GObj(GObj* from, GObj* to);

// Following the way graph (the girl's and the scripts' way movement).
struct MyWay;
// Starts a way from `from` toward `to` into `way`; 0 when there is none.
int GetWay_begin(GObj* gop, MyWay* way, const float* from, const float* to);
// The next step: writes the direction to walk into the way's aim_ori.
void GetWay_next(GObj* gop, MyWay* way);
// Deletes the way's temporary guide group, if any.
void DeleteGuideWay(MyWay* way);
// Up to n escape way points reachable from pos into list (four floats each), nearest first.
int GetNearNigePointN(float (*list)[4], int n, MyWay* way, const float* pos);
void SetInfoSpKidnapGenerator(uint8_t* data);
void SetInfoSpKidnapEnemy(uint8_t* data);

// The generator packet of the save block: per layout row the mother, rock, dead and revive bytes.
void MakeGeneratorPacket();
uint8_t* GetbufpGeneratorPacket();
int GetsizeGeneratorPacket();
void ReadGeneratorPacket();

// The enemy of a layout row goes back into its generator: the row loses rock and, for a
// generator_start row, is dead again with one more revive.
void ReturnEnemyToGenerator(int layoutID);
// The new-game reset of every layout row's revive state.
void Generator_Init();
// The enemy size class of a scale: the first class whose limit (0.6, 1.1, 2.2, 9.9) exceeds x, else 3.
int GetEnemyType(float x, float y, float z);
// The random enemy model choice: 40-byte group rows (name, then first and end index into
// enemymodelTable at its last two words) and the model ids.
struct EnemyModelGroup {
    char name[32];
    int32_t first, end;
};
static_assert(sizeof(EnemyModelGroup) == 40);
// Constant, defined in src/enemy/enemy_least.cpp.
extern const EnemyModelGroup enemymodelGroup[];
// Constant, defined in src/enemy/enemy_least.cpp.
extern const int enemymodelGroupRows;
// Constant, defined in src/enemy/enemy_least.cpp.
extern const int32_t enemymodelTable[];

// The demo-motion puppet (kind DEMOMOTCTRL): a figure played by the motion state machine on its
// own slice; made inactive, the room or stage script activates it.
struct SObjSimpleSetting;
void* InitDemoMotionGeo(GObj* gop, SObjSimpleSetting* geo);
void HotInitDemoMotionGeo(GObj* gop);
void DemoMotionGeo(GObj* gop);

// The box test of the generators: false when a shadow hole blocks the point 100 units ahead of
// a box pushed along `move_orient`.
bool CheckGeneratorCollision(GObj* box_gop, const float move_orient[4]);
