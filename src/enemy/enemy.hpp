// Enemies and navigation: the services the stage layer calls.
#pragma once

#include "src/enemy/ebrain.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/enemy/spider_layout.hpp"

#include <cstdint>

void enemy_Initialize();

struct GObj;

// Way distances (way_length): lengths along the way graph, -1 when there is no way; the route's
// positions stay in the position table (WayPointListNum entries, CopyWpPos).
enum : int {
    WP_SEARCH_TYPE_NORMAL,
    WP_SEARCH_TYPE_NORMAL_ENABLE_FORBID,
    WP_SEARCH_TYPE_ALWAYS_ENABLE_BRIDGE,
    WP_SEARCH_TYPE_ALWAYS_ENABLE_BRIDGE_ENABLE_FORBID
};
// The kidnapping enemy with the shortest way from the girl; writes its length (1.0e10 for none).
GObj* NearestEnemyFromGirl(float* route_length);
// Whether the enemy can carry the girl off: not of the small class, and in the world.
int isEnemyKidnapEnable(GObj* gop);
// The way points within `range` of `pos` with their way lengths; returns the table's count.
int WayPointWithRangeFromPos(const float* pos, float range, int type);
int WayPointWithRangeFromGObj(GObj* gop, float range);
int WayPointListNum();
// Positions first..last (never past the table's end) into out, four floats each; 1 for first < 0.
int CopyWpPos(float* out, int first, int last);
float WayLengthOfPos_Pos(const float* from, const float* to);
float WayLengthOfGObj_Pos(GObj* gop, const float* pos);
float WayLengthOfGObj_GObj(GObj* from, GObj* to);

// Following the way graph (way_follow): plan with GetWay_begin, then GetWay_next once a frame;
// plan again when wp_goal_flag is set. The later edition's wait flag makes the searches wait.
struct MyWay;
struct WayPoint;
WayPoint* GetWay_begin(const float* target, MyWay* way, const float* own, int wait = 0);
WayPoint* GetWay_beginNoWait(const float* target, MyWay* way, const float* own);
// The point to walk to now, aim_ori toward it; null past an open chain's end or without a plan.
WayPoint* GetWay_next(MyWay* way, const float* own);
// Deletes the way's temporary guide group, if any.
void DeleteGuideWay(MyWay* way);
// The box detour of a step: 1 when a wooden box blocks the point; may make a guide group.
int avoid_obstacle2(const float* own, const float* point, MyWay* way);
// The earlier detour: an ordinary group left, right or over a wooden box; its id or -1.
int avoid_obstacle(const float* own, const float* target, MyWay* way);
// The escape points reachable from origin, nearest by way first: the first n positions into out;
// returns the number found.
int GetNearNigePointN(float (*out)[4], int n, MyWay* way, const float* origin);
// A bridge from a box to a ledge it stands against.
void create_box_bridge(GObj* box);
void BridgeBox();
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
