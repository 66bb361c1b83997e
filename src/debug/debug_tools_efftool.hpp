// The particle-package editor ("Effect Tool"): a package of the table run at an emitter the first
// controller's sticks move and turn, its parameters changed live through named rows with ranges,
// the package written back to its host file.
#pragma once

#include "formats/pef.hpp"
#include "qr_config.hpp"

#include <cstdint>

enum ValType : int32_t { VTYPE_I = 0, VTYPE_F = 1, VTYPE_S16 = 2, VTYPE_U16 = 3 };

struct ParamMenu {
    const char* name; // null ends the table
    int32_t offset;   // byte offset in PartEffectPackage
    const char* const* label;
    ValType valType;
    int32_t needReset;
    int32_t start, end; // inclusive, integers also for float rows
};

inline constexpr int kParamMenuRows = kLater ? 33 : 31;
extern const ParamMenu (&pMenu)[kParamMenuRows + 1];

int EffectTool(int first);
int execEffectTool();
void exitEffectTool();
int EditTarget(PartEffectPackage* package);
int editParam(PartEffectPackage* package, int row);
// The row's text: "%-20s:%s", the name and range, then the value.
void _dispParam(const PartEffectPackage* package, int row, int x, int y, uint32_t colour);
void formatParam(char* out, int outBytes, const PartEffectPackage* package, int row);
void moveEffectToolGeometry(const PartEffectPackage* package);
// The right stick's turn: yaw and pitch by 256 x d a frame, the pitch within a quarter turn.
void turnEffectTool(float fx, float fy, float d);
void setQ(float* q);
void dispEffectToolField(const PartEffectPackage* package);
void dispXZYZCircle(int start, int end, int step, float radius);
void dispCircle2(int half, int step, float radius);
int saveEffectData(int package);

// Tool state (tests).
struct EffectToolState {
    int targetID, lastTargetID, effID, paramID, page, started, hold;
    float pos[4];
    int16_t th, phi;
    int dispEffectTool;
};
EffectToolState& effectToolState();
