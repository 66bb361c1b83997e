// The act framework: the work record of every object that acts by mail, the once-a-frame mode
// switch (BeforeFunc, and BeforeFunc2 of scripted objects), the act processes, the mail data of
// one frame, the sound mails, the parallel-motion tables, and the position, status and per-frame
// services the actions share. The tables it reads are in sheet/act_data.cpp (records below).
#pragma once

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/render/dobj.hpp"

#include <array>
#include <cstdint>

struct GObjProcess;
struct SeDef;
struct WallCollision;

// ---- tables -----------------------------------------------------------------------------------

using ActMailFunc = void (*)(GObj* gop, uint32_t mail, GObj* from);

// Character classes of the act-main columns.
enum : int32_t { ACTLABEL_NONE = -1, ACTLABEL_BOY = 0, ACTLABEL_GIRL = 1, ACTLABEL_ENEMY = 2 };

struct ActModeChar {
    GObjFunc actmain_addr; // null: the class cannot enter the mode
    int32_t hand;
    int32_t intrlist;
};

struct ActMode {
    ActModeChar chardata[3];
    char debugname[32];
    int32_t defmail;
    int32_t intr_list;
    uint32_t enableAutoEscort : 1, orient_lock_f : 1, shutdown_intr : 1, saveinfo_update : 1, tetsunagi : 1,
        turn : 1, chain : 1, hand : 1;
};

struct ActIntrList {
    GObjFunc motion_proc, extra_proc; // null: the old process stays
    ActMailFunc sub_proc, with_proc;
    int16_t k;
    int16_t nextmode; // -1: a blocking row
    uint16_t motori;
    uint8_t chmode_f : 1, uppermode_f : 1;
};

struct ActIntrList2 {
    uint16_t k;
    GObjFunc main_proc, motion_proc, sub_proc;
};

struct GameParam {
    float data;
};

struct ActDataTbl {
    int32_t default_stand, statnd_to_idle, idle_to_idle, idle_start, idle_end;
};

inline constexpr int kActModeRows = ACTMODE_END + 1;
inline constexpr int kActIntrRows = kLater ? 792 : 774;
inline constexpr int kGameParamRows = kLater ? 37 : 32;
inline constexpr int kMailOrientRows = INTR_MOT_NULL + 1;
inline constexpr int kParallelMotionRows = 68, kParallelMotionColumns = 37;
inline constexpr int kRandomMotionKinds = 74;
inline constexpr int kActIntrStartList = 71; // first-edition rows of the lists named by code
inline constexpr int kActIntrDeathList = 0, kActIntrGlobalList = 3;

// Constant; its rows are in sheet/act_data.cpp.
extern const std::array<ActMode, kActModeRows> actModeTbl;
// Constant; its rows are in sheet/act_data.cpp.
extern const std::array<ActIntrList, kActIntrRows> actIntrList;
// The `effective` bit of each interrupt row, rewritten per actor just before its search.
extern std::array<uint8_t, kActIntrRows> actIntrEffective;
// Constant; its rows are in sheet/act_data.cpp.
extern const std::array<GameParam, kGameParamRows> gameParam;
// Constant; its rows are in sheet/act_data.cpp.
extern const std::array<int32_t, kMailOrientRows> mail_orient;
// Constant; its rows are in sheet/act_data.cpp.
extern const std::array<ActDataTbl, 3> actDataTbl;
// Constant; its rows are in sheet/act_data.cpp.
extern const std::array<std::array<int32_t, kParallelMotionColumns>, kParallelMotionRows> parallelMotionTbl;
// Constant; its rows are in sheet/act_data.cpp.
extern const std::array<int32_t, kRandomMotionKinds> randomMotionKind;
// The tables the framework reads; the compiled tables by default (tests put their own).
struct ActTables {
    const ActMode* mode;
    int nbMode;
    const ActIntrList* intr;
    uint8_t* effective;
    int nbIntr;
};
extern ActTables actTables;
void actUseCompiledTables();
// A row of the act-mode table in force (row 0 outside it).
const ActMode& actModeRow(uint32_t mode);
// The rows of the lists named by code: death, global, character and start list.
int actIntrListDeath();
int actIntrListGlobal();
int actIntrListCharacter();
int actIntrListStart();
// A mail's name: actors' mails without "INTR_", the object manager's in full; "?" outside.
const char* actMailName(uint32_t mail);

// ---- records ----------------------------------------------------------------------------------

// 95 possible actions, flag n in word n / 32 at bit n mod 32 (filled by the environment scan).
struct ActOrientFlag {
    uint32_t w[3];
};
enum : int {
    ACTORI_findwall,
    ACTORI_actionwall_find_f,
    ACTORI_actioncliff_find_f,
    ACTORI_actionwall_right,
    ACTORI_actionwall_left,
    ACTORI_idling,
    ACTORI_jump,
    ACTORI_jump_sp_front,
    ACTORI_jump_sp_dirc,
    ACTORI_jump_sp_above,
    ACTORI_attack,
    ACTORI_reattack,
    ACTORI_call,
    ACTORI_hand,
    ACTORI_move,
    ACTORI_dodge_f,
    ACTORI_dodge_b,
    ACTORI_dodge_r,
    ACTORI_dodge_l,
    ACTORI_takeweapon,
    ACTORI_takeweapon_ready,
    ACTORI_rescue,
    ACTORI_support_gb,
    ACTORI_cage_hangable,
    ACTORI_cage_fallable,
    ACTORI_attack_fail,
    ACTORI_attack_rejected,
    ACTORI_jump_fail,
    ACTORI_ready_move_p3,
    ACTORI_ready_move_c1,
    ACTORI_sofa,
    ACTORI_handrail_climb,
    ACTORI_handrail_hang,
    ACTORI_climb_from_hang,
    ACTORI_shoal,
    ACTORI_water,
    ACTORI_water_exit,
    ACTORI_instdead,
    ACTORI_slip,
    ACTORI_slip_r,
    ACTORI_climb_50,
    ACTORI_climb_100,
    ACTORI_climb_200,
    ACTORI_climb_300,
    ACTORI_climb_100_swim,
    ACTORI_climb_box_swim,
    ACTORI_down_50,
    ACTORI_down_100,
    ACTORI_down_200,
    ACTORI_eb_climb_50,
    ACTORI_eb_climb_100,
    ACTORI_eb_climb_200,
    ACTORI_eb_down_50,
    ACTORI_eb_down_100,
    ACTORI_eb_down_200,
    ACTORI_catchfire,
    ACTORI_catchfire_bomb,
    ACTORI_putfire,
    ACTORI_hold_box,
    ACTORI_hold_box_swim,
    ACTORI_hold_bar,
    ACTORI_hold_tlev,
    ACTORI_hold_flev,
    ACTORI_hold_wlev,
    ACTORI_hold_wlev2,
    ACTORI_hold_item,
    ACTORI_release_item,
    ACTORI_hang_hand,
    ACTORI_hang_breast,
    ACTORI_hang_ppipe,
    ACTORI_hang_ppipe2,
    ACTORI_hang_vpipe_wall,
    ACTORI_hang_vpipe_cliff,
    ACTORI_hang_onewall,
    ACTORI_edge,
    ACTORI_ladder_bellow_hang,
    ACTORI_ladder_up,
    ACTORI_ladder_down,
    ACTORI_rope_climb_end,
    ACTORI_rope_swing_front,
    ACTORI_rope_swing_back,
    ACTORI_rope_cliff,
    ACTORI_cliff_hesitate,
    ACTORI_down_cliff,
    ACTORI_walk_wall,
    ACTORI_walk_wall_ad,
    ACTORI_walk_stair,
    ACTORI_pulledup_50,
    ACTORI_pulledup_100,
    ACTORI_pulledup_200,
    ACTORI_pulledup_300,
    ACTORI_pulledup2_50,
    ACTORI_pulledup2_100,
    ACTORI_ditch3mb_ready,
    ACTORI_narrow_cliff,
    ACTORI_FLAGS
};
inline bool actOriFlag(const ActOrientFlag& f, int n) {
    return (f.w[n / 32] >> (n % 32)) & 1u;
}
inline void actOriSet(ActOrientFlag& f, int n, bool on) {
    const uint32_t b = 1u << (n % 32);
    f.w[n / 32] = on ? f.w[n / 32] | b : f.w[n / 32] & ~b;
}

struct ActOrientInfo {
    alignas(16) float wall_orient[4], cliff_orient[4], catchfire_orient[4], putfire_orient[4],
        cliff_position[4], pullup_position[4], ditch_position[4], narrow_position[4], ladder_orient[4],
        sofa_orient[4], ladder_position[4], rope_climbend_orient[4], climb_position[4], lever_position[4],
        sofa_position[4], turn_orient[4], ready_move_goal[4];
    uint32_t wall_attr;
    int32_t cliff_depth;
    float distanceFromActionCliff;
    GObj *wall_gop, *target_box_swim, *target_box, *target_bar, *target_lever, *target_truckfloor,
        *target_human0, *take_weapon, *target_rope, *target_cage, *target_catchfire, *target_putfire,
        *target_sofa;
    MotionColInfo motColInfo_default, motColInfo_support_gb, motColInfo_support_bg;
};

// The attack hit an actor received.
struct HIT_INFO {
    GObj* other;
    alignas(16) float dir[4];
    int32_t damage, id;
    uint8_t down, stone, invincible, unable_guard;
};

// A list slot of the work record: full lists for characters, reduced ones for scripted objects.
union ActIntrRef {
    const ActIntrList* full;
    const ActIntrList2* reduced;
};

// Way-following state (filled by the way graph's following).
struct WayPoint;
struct MyWay {
    GObj* target_gobj;
    alignas(16) float memory_pos[4]; // the plan's target, or the nearest reachable point
    WayPoint* check_wp[3];           // walked to now, last of this group, entry of the next
    WayPoint* arrival_wp;            // last reached or started from
    uint32_t call_time;
    int32_t wplist_direction, wgroup_stat, wgroup_stat2, wpoint_stat;
    uint32_t wp_goal_flag;
    alignas(16) float aim_ori[4];
    int32_t current_gid;
    int32_t guide_pid = -1; // first point of the temporary guide group
    int32_t junction, cannot_reach, cannot_reach_kidnap;
    WayPoint* wp_near_target;
};
// What the way movement tells its actor each frame.
struct WayOut {
    alignas(16) float ori[4];
    int16_t trigger; // 1 following the graph, 2 going straight, 3 restarted
    uint8_t cannot_reach, goal_change;
    float goal_dist_xz, goal_dist_y;
};
struct WaySub {
    WayPoint* belong_wp;
    GObj* target_gop;
    alignas(16) float target_pos[4];
    alignas(16) float ladder_recheck_orient[4];
    int32_t ladder_wait_timer;
    float before_root_y;
    uint32_t root_found_f : 1, direct_f : 1, goal_position_fix_f : 1, ladder_recheck_timer : 4;
    uint32_t begin_pos_is_illegal : 1; // the start is not on a reachable floor
};

struct MailAdditionalDataOne {
    int32_t mail_id; // the mail's position in the receiver's mailbox
    void* mad_p;
};
inline constexpr int kMailAdditionalData = 10;
struct MailAdditionalDataAll {
    int32_t current_count;
    MailAdditionalDataOne mad_one[kMailAdditionalData];
};

struct HandModeControl {
    int32_t mode, priority;
};

struct ActReadyMove {
    alignas(16) float goal_pos[4], orient[4];
    float tolerance;
    int32_t timer, wish;
};

// The target an enemy's brain mode is after.
struct EnemyBrainInfo {
    GObj* target_gop;
};
// A gather effect bringing a big enemy's knocked-off part back.
struct BossEffect {
    alignas(16) float start_pos[4];
    int32_t efid, node_id, timer;
    uint8_t effect_f, active_f;
};

struct CharacterExtInfo {
    MailAdditionalDataAll mad_all;
    struct {
        int32_t priority;
        float speed;
    } motion_status;
    struct {
        int32_t timer, val;
    } random_motion;
    struct {
        alignas(16) float pos_begin[4], dir_begin[4], pos_end[4], dir_end[4];
        int32_t time_max, timer, mode;
        uint32_t flag : 1;
    } motion_correct_info;
    struct {
        int32_t jump_ori;
    } play;
    struct {
        int32_t mode_line, mode_round, count, status, status_timer;
    } lever_gacha;
    struct {
        alignas(16) float atdir[4];
        int16_t parts[100];
        void* guard_effect;
    } hitinfo;
    struct {
        alignas(16) float cliff_position[4];
    } rope;
    struct {
        GObj *target, *before;
    } rope2;
    struct {
        float body_scale;
        int32_t main_type, brain_type, battle_type, motion_type, fix_node, dodge_rate, lift_rate, beslam_mail,
            brainmode_current, brainmode_request, boss_enemy_life;
        uint32_t allattack_is_down : 1, attack_negative : 1, boss_bodylift_rotate_finish : 1;
        EnemyBrainInfo brainInfo_request, brainInfo_current;
        GObj *cling_trygop, *cling_target;
        int32_t brainmain_stagefirst_timer, slowdown_timer;
    } enemy;
    struct {
        GObj* lift_enemy;
    } boy;
    struct {
        alignas(16) float position[4], orient[4];
        int32_t sleep_timer, sleep_time_max, girl_sofa_timer_main, girl_sofa_timer_sleep;
    } sofa;
    struct {
        int32_t count;
    } clinged;
    struct {
        alignas(16) float orient[4];
        uint8_t reverse_f;
    } slip;
    struct {
        int32_t climbable_f, getoffable_f;
        uint32_t upable_f : 1, downable_f : 1, stop_f : 1;
    } ladder;
    struct {
        int32_t count, solid_bga_count, break_bga_count, critical_bga_count, guard_bga_count, sword_bga_count;
    } stone;
    struct {
        int32_t hold_f;
        GObj* box_gop;
        alignas(16) float lwpos[4];
    } waterbox;
    struct {
        GObj* generator;
        alignas(16) float positionBoy[4], positionGirl[4];
    } rescue;
    struct {
        int32_t sound_mode;
    } motion_boxbar;
    HandModeControl handModeControl[2];
    ActReadyMove readymove_pullup300, readymove_climb100;
    struct {
        alignas(16) float orient[4], positionTop[4];
        CollisionInfo colinfo_wall;
        GObj* gop;
    } chainClimbEnd;
    BossEffect bossEffect[5];
};

// The later edition keeps the last ten modes with the frame and the leaving key.
struct ActModeHistoryEntry {
    int32_t mode, timer;
    uint32_t key;
};
inline constexpr int kActModeHistory = 10;

struct CharacterOnlyInfo {
    int32_t parallel_tbl[200];
    float def_baseskelton_interpratio, def_baseskelton_omega_accel_ratio, def_baseskelton_omega_delay_ratio;
    float girl_escort_distance;
    float enemy_disappear_speed;
    alignas(16) float dircjump_orient[4], dircfall_orient[4];
    GObj* look_random_enemy;
    void* bgaHandle_EnemyKidnapEnd;
    int32_t timerEnemyMustWait;
    struct {
        CollisionInfo edge2ladder_wall, ladder2edge_wall;
    } colinfo;
    struct {
        GObj* gop;
    } dangerTarget;
    struct {
        alignas(16) float orient_warn[4];
    } turn;
    struct {
        alignas(16) float beforePosition[4], currentVelocityVector[4];
        float currentVelocityVolume;
        int32_t timerRunAsWalk, timerRunAsStand;
        uint32_t IsRunAsWalk : 1, IsRunAsStand : 1;
    } moveAsStop;
    struct {
        GObj* target_generator;
    } enemyBrain;
    struct {
        alignas(16) float orient[4];
        CollisionInfo wall;
    } hangbefore;
    struct {
        alignas(16) float orient[4];
        int32_t timer;
    } otherstage_girlpinch;
    // Later edition: the facing an ordinary box is pushed and pulled along.
    struct {
        alignas(16) float orient[4];
    } box;
    // Later edition: the mode history and the collision buffer of each accepted request.
    ActModeHistoryEntry modeHistory10[kActModeHistory];
    MotionColInfo acceptedColInfo;
};

// The parallel-motion status: 64 conditions in the later edition, with a mask of those that may
// not be added.
using ActParaStatus = std::conditional_t<kLater, uint64_t, int32_t>;

struct ActWork {
    GObjProcess *goppBrain, *goppMain, *goppMot, *goppExtra;
    int32_t timer;
    GObjFunc after_func, after_force_func;
    uint32_t act_active_f : 1, generate_lock_f : 1, saveinfo_update : 1, tetsunagi : 1, tetsunagi_before : 1,
        enable_connect : 1, wall_f : 1, wall_v_f : 1, pairerror_f : 1, scp_way_move_f : 1, pad_read_f : 1,
        brain_exec_f : 1, orient_lock_f : 1, unable_guard_f : 1, unable_hang_f : 1, pulledup_ready_f : 1,
        stopwall_find_f : 1, wall_find_f : 1, cliff_find_f : 1, becall_f : 1, head_limit_r : 1,
        head_limit_l : 1, want_to_turn_by_limit_attract : 1, want_to_turn_by_limit_danger : 1,
        handmode_want_to_move : 1, brain_wakeup_request_f : 1, brain_sleep_request_f : 1, notclimb_wall_f : 1,
        crash_f : 1, ebrain_reswitch_f : 1, attack_reserve_f : 1, intr_guard_f : 1;
    uint32_t brain_mode_warning : 1, script_parallel_motion : 1, able_request_special_turn : 1,
        fearwall_danger_f : 1, hand_run_f : 1, is_brain_sleep : 1, get_fall_mail : 1, call_camera_f : 1,
        call_camera_postarget_f : 1,
        jump_f : 1; // later edition: set while JUMP runs
    int32_t connect_timer;
    GObj* sendmail_gop;
    void* madp;
    uint32_t mode, motmode;
    int32_t motori, real_motori, sub_motori;
    int32_t actmode_label;
    int32_t mode_timer;
    int32_t attack_lock_timer;
    GObj* src_generator_gop;
    struct {
        int32_t now, before;
        float add_hide, add_esc, add_btl;
        GObj *add_chain, *add_attract, *add_enemy, *add_rand_enemy_noraml, *add_rand_enemy_near, *add_avoid;
    } char_status;
    ActParaStatus parallel_status_now, parallel_status_before;
    ActParaStatus parallel_status_mask; // later edition: conditions that may not be added
    GObj* look_target_gop;
    int32_t look_target_level, look_target_mode;
    alignas(16) float look_target_pos[4];
    ActIntrRef intr_default;  // the character list (fourth list)
    ActIntrRef intr_override; // the current mode's list (third list)
    uint32_t last_intr;
    uint32_t intr_mask, other_mot_f;
    alignas(16) float ori[4], root[4], inner_root[4], iori[4];
    MotionStateInfo* last_msi;
    struct {
        int32_t addinfo;
        uint32_t reactionGuardFlag : 1;
        int16_t reactionGuardTimer;
    } sound;
    struct {
        GObj* gop;
        uint32_t mail;
    } reserve;
    GObj *carrym_gobj, *becarry_gobj, *chase_gobj, *weapon_gobj, *item_gobj, *box_gobj, *bar_gobj, *sofa_gobj;
    struct {
        uint32_t fail : 1;
    } brain;
    struct {
        alignas(16) float direct_position[4];
        GObj *item_gop, *item_gop_reserve, *attack_gop;
    } orientInf;
    struct {
        float hw;
        int32_t attr;
    } debuginfo;
    struct {
        GObj *target, *before;
        alignas(16) float dir_correct[4];
    } rope;
    HIT_INFO hitinfo;
    float life, def_life;
    IOSPadConf PadConf;
    IOSPad Pad;
    IOSPadStick Stick;
    uint32_t on_my_way;
    MyWay my_way;
    WayOut way_out;
    WaySub way_sub;
    int32_t brain_status, save_brain_status, start_brain_status, hide_status, attack_sub_id;
    int32_t mode_history[2];
    // Scratch of the running action: pointer-sized, each read as pointer, int32 or float.
    union ActVariable {
        void* p;
        int32_t i;
        float f;
    } actVariable[10];
    ActOrientFlag orienv, oriwish, orikeep;
    ActOrientInfo oriinfo;
    CharacterExtInfo* character_extinfo;
    MailAdditionalDataAll* mad_all_p;
    CharacterOnlyInfo* character_onlyinfo;
    CollisionInfo* madp_cliffHesiAir;
    ActIntrList2 scp_main_jump[2]; // a script's own main-jump list: the jump row and the end row
};

// The act work of an object, or null.
inline ActWork* actWork(GObj* gop) {
    return gop ? reinterpret_cast<ActWork*>(gop->variable) : nullptr;
}

// ---- the framework ----------------------------------------------------------------------------

ActWork* actInitialize(GObj* gop);
void actInitialize_ext_charcter(GObj* gop);
void actInitialize_only_charcter(GObj* gop);
void actInitialize_geo();
void BeforeFunc(GObj* gop);
void actChangeActMain(GObj* gop, GObjFunc func, GObjProcess** slot);
void actChangeActBrain(GObj* gop, GObjFunc func, GObjProcess** slot);
void actCreateMotionThread(GObjFunc func, uint32_t pri, GObjProcess** slot);
GObjProcess* actCreateSubThread(GObjFunc func, uint32_t pri);
void after_func_exec(GObj* gop, uint32_t before, uint32_t next);
int ACTReserveTarget(GObj* target, GObj* sender, uint32_t mail);
void _ACTWait(int n);
void _ACTRun(int n);
void actSetInterrupt(ActIntrRef* slot, const ActIntrList* list);
void actSetInterrupt(ActIntrRef* slot, const ActIntrList2* list);
void actWaitCondition(uint32_t status, uint32_t cond);
void ConvertStickToAbsCoord(float* out, const IOSPadStick* stick);
void ActSetStartBrainStatus(GObj* gop, int32_t value);
int32_t ActGetStartBrainStatus(GObj* gop);
void ACTDebugMove(GObj* gop, float mode);

// Steps of BeforeFunc, named for the tests.
void ACTRunIntrCorrect(GObj* gop, const ActIntrList* global, const ActIntrList* mode);
void act_check_mail(GObj* gop, const ActIntrList* list);
const ActIntrList* act_check_intr_list(GObj* gop, const ActIntrList* list, IOSOMMail** out);
// The frame count _ACTWait(n) sleeps at the running frame rate (0: for ever, -1: returns at once).
int actWaitFrames(int n);
// The list that starts at a row of actIntrList (null outside).
const ActIntrList* actIntrListAt(int row);
// Later edition: called with the winning key after the winner's procedures (null: nothing).
extern void (*actWinnerHook)(GObj* gop, uint32_t key);
// The key that won in the object's last BeforeFunc this frame, or -1 (for the test traces).
int32_t actFrameWinner(GObj* gop);
// Later edition: conditions that ACTParaStatus may not add (64 bits).
void actParaStatusSetMask(GObj* gop, ActParaStatus mask);

// ---- mail correction (act_correct.cpp) -------------------------------------------------------------

uint32_t _ACTCorrectMsg(GObj* gop, uint32_t mail, GObj* sender);
int32_t ACTGetOrientFromIntrK(GObj* gop, uint32_t mail, MotionColInfo* buffer, int index);
int ACTSendMailCorrect(GObj* gop, uint32_t mail);

// ---- scripted objects and small mail services --------------------------------------------------

void ObjectBeforeFunc(GObj* gop);
void BeforeFunc2(GObj* gop);
void actDummy(GObj* gop);
void InitMailAdditionalData(GObj* gop, MailAdditionalDataAll* record);
int ActSendMail_WithAdditionalData(GObj* receiver, uint32_t mail, GObj* sender, void* data);
void* GetMailAdditionalData(GObj* gop, int position);
void ClearMailAdditionalData(GObj* gop);
void seMail(GObj* sender, int seNo);
int setMailTarget(GObj* gop, GObj** list, int count);
int seMailTargetDistCheck(void* target, void* sender, const SeDef* row);
void ActPara_InitSystem();
const int32_t* ActPara_GetDefTbl();
void ActPara_MakeTbl(int32_t* out, uint64_t bits, int r);
int ActPara_StatusToFlag(int a, int b);
void ActPara_DebugOut();

// ---- position, orientation and motion requests ------------------------------------------------

const float* test_CURRENTROOT(GObj* gop);
const float* test_CURRENTORIENT(GObj* gop);
// The facing test_CURRENTORIENT answers, into the caller's vector, storing nothing.
void actCurrentOrient(GObj* gop, float* out);
int SetMotionDirectionSmooze(GObj* gop, const float* dir, float rate);
void _ACTMotDirSmzDirect(GObj* gop, const float* dir);
void _ACTMotDir_V(GObj* gop, const float* v);
void ACTMotDirToWall(GObj* gop);
void StartCorrectPosition(GObj* gop, const float* pos, const float* dir, int mode, float frames);
void ContinueCorrectPosition(GObj* gop);
int IsCorrectPosition(GObj* gop);
int _ACTMotReqResult(GObj* gop, int orient);
void ControlMotionOrient(int row, int motionKind);
void motCommonNull(GObj* gop);
void extraCommonNull(GObj* gop);
void extraCommonCall(GObj* gop);
void funcCommonWayOn(GObj* gop, uint32_t mail, GObj* from);
void funcCommonBeginReady(GObj* gop, uint32_t mail, GObj* from);
void funcCommonEndReady(GObj* gop, uint32_t mail, GObj* from);
void funcCommonEndExec(GObj* gop, uint32_t mail, GObj* from);
void funcCommonError(GObj* gop, uint32_t mail, GObj* from);
void _ACTDebugPrint(GObj* gop);
// The heading of a horizontal direction in whole degrees: 0 along +z, 90 along +x.
int actHeadingDeg(const float* dir);
// Written by src/actor/act_pos.cpp: the girl was called.
extern int32_t girlcalled;
// The motion request of the framework and of _ACTMotReqResult (tests put a seam here).
extern MotionStateInfo* (*actMotionRequest)(GObj* gop, int orient, const MotionColInfo* colInfo);

// ---- actor status and per-frame services --------------------------------------------------------

enum : int32_t {
    ACT_SetMotionPlaySpeedRatioPriority_DEFAULT,
    ACT_SetMotionPlaySpeedRatioPriority_ATTRACT,
    ACT_SetMotionPlaySpeedRatioPriority_HAND,
    ACT_SetMotionPlaySpeedRatioPriority_HAND2,
    ACT_SetMotionPlaySpeedRatioPriority_ATTURN,
    ACT_SetMotionPlaySpeedRatioPriority_ESCAPE,
    ACT_SetMotionPlaySpeedRatioPriority_CLINGED,
    ACT_SetMotionPlaySpeedRatioPriority_CHAIN,
    ACT_SetMotionPlaySpeedRatioPriority_BOSSSLOW,
    ACT_SetMotionPlaySpeedRatioPriority_BRAINSLEEP,
};

struct LookTargetData {
    int32_t look_target[3];
};
// Constant; its rows are in src/actor/act_game.cpp.
extern const std::array<LookTargetData, 21> lookTargetData;

void ACTParaStatus_Init(GObj* gop);
void ACTParaStatus_Clear(GObj* gop);
void _ACTParaStatus_Set(GObj* gop, int val);
int _ACTParaStatus_Check(GObj* gop, int val);
void ACTParaStatus_Exec(GObj* gop);
void _ACTCharStatus_Init(GObj* gop);
void _ACTCharStatus_Set(GObj* gop, int val, float add, GObj* target);
int _ACTCharStatus_Check(GObj* gop, int val);
void _ACTCharStatus_Clear(GObj* gop);
void _ACTCharStatus_Exec();
void _ACTSetEnemyDisappearSpeed(GObj* gop, float value);
void ACTGame_SetMotionPlaySpeedRatio_Reserve(GObj* gop, float speed, int32_t priority);
void ACTGame_SetMotionPlaySpeedRatio_Clear(GObj* gop);
void ACTGame_SetMotionPlaySpeedRatio_Exec(GObj* gop);
void ACTGame_InnerVelocityUpdate(GObj* gop);
void FunctionAboutClingedStatus(GObj* gop);
void ACTGame_BeforeFunc(GObj* gop);
void ACTLookTarget_Init(GObj* gop);
int _ACTLookTarget_Set(GObj* gop, GObj* target, const float* pos, int level, int mode);
int ACTLookTarget_Exec(GObj* gop);
void ACTLookTargetSystem_Exec(GObj* gop);
int GetTarget(GObj* gop, int id, float* pos, int* mode);
float _ACTGame_GetParamF(int n);
void ACTGame_SendSoundMail(GObj* to, uint32_t mail, GObj* from, int addinfo, int reactionGuard);
int ACTGame_FLAG_LIFEPINCH(GObj* gop);
int ACTGame_GetCurrentCallStatus(GObj* gop);
int ACTGame_CheckPriInputFrame(GObj* gop);
void GetSkeltonPosition(float* out, GObj* gop, int skelton);
void GetSkeltonOrient(float* out, GObj* gop, int skelton);
// Later edition: the girl's own end-of-frame step (none until the girl exists).
extern void (*actGirlBeforeFuncHook)(GObj* gop);

// ---- environment sensing (act_env.cpp) ---------------------------------------------------------

// The scan of one frame: sets the possible actions in `flag` (the actor's orienv) and their
// places in `out` (its oriinfo), from the wall and cliff findings the geometry pass left.
void ACTGetEnvironment(GObj* gop, const float* iori, const float* rori, ActOrientFlag* flag,
                       ActOrientInfo* out);
// The always-possible actions and the call permission.
void ACTSetEnvAllmighty(GObj* gop);
// Scan, always-possible actions, wish and keep of one frame by the act mode, then the cling rule.
void ACTEnvGetTest(GObj* gop, const float* iori);
// The seat point of a sofa into the actor's oriinfo.
void GetSofaPosition(GObj* gop, GObj* sofa);
// The mean of a wall record's four vertices, moved by matrix 0 of wobj when given (w 1).
void GetCollisCenterPositionSimple(float* out, GObj* wobj, const WallCollision* wc);
void DebugActOrientFlag(const ActOrientFlag* p);
// The girl's hands-joined flag (0 without a girl).
int ACTGame_FLAG_ENABLE_CONNECT();

// ---- the wish and the common frame step (act_wish.cpp) -------------------------------------------

// Fills oriwish from the actor's controller record (Pad, Stick) and orienv; iori is its stick
// direction in the world.
void ACTGetWish_FromPad(GObj* gop, const float* iori);
// Posts to gop, in a fixed order, a mail for each action both possible and wished; then the
// petrification, the motion's cliff check and its wall check.
void ActOrientTest(GObj* gop);
// The common frame step of a character (its collision process calls it once a frame).
void ACTGame_CommonLoop(GObj* gop);
// The stick-shake counter of the extension's lever_gacha, one frame.
void ACTGame_StickShake(GObj* gop);
// Later edition: the additions of the wish and the common step (null: none).
struct ActWishLaterHooks {
    void (*wallTests)(GObj* gop, const float* iori); // the two further toward-the-wall tests
    void (*mails)(GObj* gop);                        // the further mails and the sideways ray
    void (*girlStep)(GObj* gop);                     // the girl's own step, first
    int (*callJoins)(GObj* gop);                     // the call's further conditions to join hands
    void (*disconnect)(GObj* gop);                   // the disconnect under its act-work flag
};
extern ActWishLaterHooks actWishLaterHooks;
// Posts a mail to a bird.
void _ACTSendMailToBird(GObj* bird, uint32_t mail, GObj* from);

// ---- actor queries, views, line tests and items (act_view.cpp) ----------------------------------

void _GetRootObjectOrient(float* vec, GObj* gObj);
// Turns q to the heading of -ori (whole degrees) plus ofs_ry about y.
void ActGame_GetOrientQ(float* q, const float* ori, int ofs_ry = 0);
int ACTCheckView(GObj* gop, GObj* target_gop, const float* dst, int deg, float min_r);
int ACTCheckViewCl(GObj* gop, GObj* target_gop, const float* dst, int deg, float min_r);
inline constexpr int kViewPacketMax = 100;
struct ViewPacket {
    GObj* target_gop[kViewPacketMax];
    uint32_t look[kViewPacketMax];
    int32_t n, cur;
};
extern ViewPacket viewPacket;
void ACTGameView_Init();
int ACTGameView_Count();
void ACTGameView_FirstSet(GObj* gop);
void ACTGameView_Add(GObj* gop, GObj* target);
void ACTGameView_Loop(GObj* gop);
uint32_t ACTGameView_Check(GObj* gop, GObj* target);
int _ACTGame_SearchGObj(GObj* gop, GObj* target, float dist, float disty, float deg, float* direction);
GObj* ACTGame_GetNearestGObj(const float* pos, int kind);
int ACTSearchGObj(GObj* gop, float radius, int kind, float maxYaw, GObj** target, float* vector);
int ACTSearchEnemy(GObj* gop, GObj** target, float* vector);
// The objects hit by the last floor test and the last way test.
extern GObj *floorGObj_ACTCheckCollis_WELL, *wallGObj_ACTCheckCollis_WAY;
int ACTCheckCollis_WF(const float* src, const float* dst, GObj* target_gop, float keep_away, float* clip);
int ACTCheckCollis_W(const float* src, const float* dst, GObj* target_gop, float keep_away, float* clip,
                     uint32_t* attrib);
int ACTCheckCollis_CI(const float* src, const float* dst, uint32_t* attrib, CollisionInfo* colinfo);
int ACTCheckCollis_WELL(const float* src, const float* dst, GObj* target_gop, float keep_away, float* clip);
int ACTCheckCollis_WAY(const float* src, const float* dst, GObj* target_gop, float keep_away, float* clip);
void ACTGameCollisionOn(GObj* gop);
void ACTGameCollisionOff(GObj* gop);
void ACTItemWatchMotion(GObj* gop);
void ACTItemForceDrop(GObj* gop);
int ACTGame_CheckItemMotion(GObj* gop);
void ACTGame_ReleaseWeaponWithFumble_WithMail(GObj* gop, uint32_t msg, GObj* from_gop);
GObj* ACTGame_isHangChain(GObj* gop);
void ACTGame_LwsEffectInit(GObj* gop);
void ACTGame_LwsEffect_Guard(GObj* gop);
void ACTGame_LwsEffectProcess(GObj* gop);
void ACTGame_InsertCamera_GirlIsPinch();

// Start-up: the chain, wall-record and sound-mail hooks of the lower layers.
void actRegisterHooks();
