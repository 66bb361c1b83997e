// The girl's attention brain: the table of what interests her, its levels and her tension, the
// choice of the most interesting target and how strongly she wants to go there.
#pragma once

#include "qr_config.hpp"
#include "qr_ids.hpp"

#include <cstdint>

struct GObj;

inline constexpr int kBrainTargets = BRAIN_TARGET_MAX;
enum : int16_t { BRAIN_MODE_NOTHING = 0, BRAIN_MODE_LOOK = 1, BRAIN_MODE_WALK = 2, BRAIN_MODE_RUN = 3 };

struct BrainTarget {
    GObj* target_gop; // none: an empty slot
    float level, max_level, sub_max_level, add_level;
    int32_t timer; // frames until she loses interest, -1 never
    uint8_t look_only_f, view_ignore_f;
    uint8_t mark_f; // later edition: the per-target flag (reset by adding and clearing)
};

struct BrainStatus {
    GObj* gop;
    BrainTarget* spbt; // the boy's slot
    int32_t lock;
    int32_t sp_mode_f, sp_mode_timer;
    float tensionLevel, def_tensionLevel;
    int16_t mode;
    float level;
    int16_t target_index;
    BrainTarget brainTarget[kBrainTargets];
};
extern BrainStatus brainGirl;

// Empties the table (and resets the enemies' brains) at every scene build.
void brainInit();
// A placed object whose layout row has brainSet and whose kind has interest becomes a target.
void brainStatusDefaultSet(BrainStatus* bs, GObj* gop, int objLayoutId);
BrainTarget* brainStatusSet(BrainStatus* bs, GObj* gop, float max_level, float sub_max_level,
                            float add_level);
void brainStatusDel(BrainTarget* bt);
// An object leaves: every slot of it is emptied (slots are not compacted).
void brainStatusDelGop(GObj* gop);
void brainInitGirlSet(GObj* gop, GObj* sp_gop);
void brainLevelProcess(BrainStatus* bs);
// The chosen slot this frame (none when the table is empty).
BrainTarget* brainGetTarget(BrainStatus* bs);
// The chosen slot without choosing again.
BrainTarget* brainCurrentTarget(const BrainStatus* bs);
float brainGetLevel(const BrainStatus* bs, const BrainTarget* bt);
// Later edition: 1 when the target skips the view check or the brain's owner sees its object.
int brainIsTargetVisible(const BrainStatus* bs, const BrainTarget* bt);
void brainClsTargetLevel(BrainStatus* bs);
void GirlBrainClearTarget(GObj* gop, GObj* target);
void brainAddLevel(BrainTarget* bt, float param);
void brainAddLevelGop(GObj* gop, float param);
void brainAddLevelGirl(float param);
void brainSubLevelGop(GObj* gop, float param);
void brainSetLevel(BrainStatus* bs, BrainTarget* bt, float param);
void brainSetLevelGop(GObj* gop, float level, int look_f, int view_f);
bool brainDecTargetTimer(GObj* target_gop);
void brainSetSpMode();
void brainLockGirl();
void brainUnlockGirl();
// The interest object of a stage animation's marker: a placed KYOMI object entered into the
// table (null when it cannot be made).
GObj* CreateKyomiGObj();
// Each frame: the object at pos, its level from param x, looking only when param y or z is at
// least 0.5, and seen without the view check when param z is.
void SetParamKyomiGObj(GObj* gop, const float pos[4], const float param[4]);
// The interest object's geometry step: its level falls by 0.1 a frame, not below 0.
void LwsKyomiGeo(GObj* gObj);
