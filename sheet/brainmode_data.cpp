// The enemies' brain-mode table and the size-class table of their start.
#include "qr_ids.hpp"
#include "src/enemy/ebrain.hpp"
#include "src/enemy/enemy_act.hpp"
#include "src/motion/motion_geometry.hpp"

// clang-format off
const BRAINMODE_DATA brainmode_tbl[BRAINMODE_DEF_NUMBER] = {
//   mes           pri  func                       bgstat playback sleep save_status
    {"START",      0,   subEnemyBrain_Idle,        0,     0,       1,    0},
    {"IDLE",       1,   subEnemyBrain_Idle,        0,     0,       1,    0},
    {"AWAIT",      2,   subEnemyBrain_Await,       2,     2,       1,    1},
    {"TO_BOY",     2,   subEnemyBrain_ToBoy,       2,     2,       1,    1},
    {"TO_GIRL",    2,   subEnemyBrain_ToGirl,      1,     3,       1,    2},
    {"TO_GENE",    2,   subEnemyBrain_ToGenerator, 0,     1,       1,    4},
    {"FIND_GIRL",  2,   subEnemyBrain_FindGirl,    0,     0,       1,    0},
    {"BODYGUARD",  2,   subEnemyBrain_BodyGuard,   0,     4,       1,    5},
    {"CLING",      3,   subEnemyBrain_Cling,       0,     0,       1,    0},
    {"ATTACK",     3,   subEnemyBrain_Attack,      0,     0,       1,    0},
    {"SHOULDER",   3,   subEnemyBrain_Shoulder,    0,     3,       1,    2},
    {"PICKUP",     3,   subEnemyBrain_Pickup,      0,     1,       1,    4},
    {"BODYSLAM",   3,   subEnemyBrain_Bodyslam,    0,     0,       1,    0},
    {"IRREGULAR",  4,   subEnemyBrain_Irregular,   0,     0,       1,    0},
};

// The row number is the size class, and brain alone can't stand in for it, since rows 2 and 3 both
// hold ENEMY_BRAIN_L. From row 0 to row 3 dodge falls 90, 50, 25, 0 while lift goes 0, 0, 50, 100,
// so a change to one row should be weighed against its neighbours. fix_node is the katamig joint
// for the first two rows and temig for the last two. Row 3 alone has the INTR_MOT_BESLAM_DEAD
// mail. unable_guard is set at both ends of the table, so it doesn't follow size.
const EnemySizeClassRow enemySizeClassTbl[4] = {
//   brain          motion fix_node               dodge lift beslam_mail           unable_guard
    {ENEMY_BRAIN_S, 30,    SKELFOCUS_jnt_katamig, 90,   0,   INTR_MOT_BESLAM,      1},
    {ENEMY_BRAIN_M, 0,     SKELFOCUS_jnt_katamig, 50,   0,   INTR_MOT_BESLAM,      0},
    {ENEMY_BRAIN_L, 29,    SKELFOCUS_jnt_temig,   25,   50,  INTR_MOT_BESLAM,      0},
    {ENEMY_BRAIN_L, 28,    SKELFOCUS_jnt_temig,   0,    100, INTR_MOT_BESLAM_DEAD, 1},
};
// clang-format on
