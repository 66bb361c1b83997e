// The demonstration chain's scripts: the warning, the title with its attract timer, the
// instructions, the capsule hall (scene, skip, lever door), the jail, the shadow hall, the
// windmill idol and the gate scene that ends the demonstration.
#pragma once

#include "src/actor/act.hpp"

#include <cstdint>

struct GObj;
struct GObjProcess;
struct ScpTimelineRow;
struct SoundData;

extern SoundData *e3_4, *e3capsule, *e3conte05, *e3gate1st;
extern GObjProcess* e3capusuleDemoGop;
extern int32_t capsuleCancelEnable;
extern uint32_t sekizo_e3;
extern uint8_t sekizo_e3_vol;
extern const ActIntrList2 inter_lever_e3door[];

// The stage animations the title and the capsule hall pose (the props of the hall).
inline constexpr int kE3TitleAnims[] = {27, 21, 30, 28, 31, 33};
// The capsule scene's chain and the boy's motion with each link (from, to, motion).
struct E3CapsuleLink {
    int32_t from, to, boy;
};
extern const E3CapsuleLink e3CapsuleLinks[];
extern const int e3CapsuleLinkCount;
// The gate's subtitle timeline.
extern const ScpTimelineRow e3GateJimakuRows[];
extern const int e3GateJimakuRowCount;
inline constexpr int kE3GateJimakuEnd = 7300;

void actE3Warning(GObj* gop);
void actE3WarningChk(GObj* gop);
void actE3TitleChk(GObj* gop);
void actE3TitleFrameChk(GObj* gop);
void actE3Inst1(GObj* gop);
void actE3Inst1Chk(GObj* gop);
void actE3Capsule(GObj* gop);
void actE3CapsuleChk(GObj* gop);
void actE3CapsuleDemo(GObj* gop);
void actE3CapsuleDemoCancel(GObj* gop);
void actE3CapsuleDemoEnd(GObj* gop);
void actE3Door(GObj* gop);
void actE3DoorMain(GObj* gop);
void actE3DoorSwitch(GObj* gop);
void actE3DoorUp(GObj* gop);
void actE3St13cInit();
void actE3St13cIntro(GObj* gop);
void actE3St13cIntroChk(GObj* gop);
void actE3CageFallReady(GObj* gop);
void actE3CageFallReadyChk(GObj* gop);
void actE3CageFall(GObj* gop);
void actE3CageFallChk(GObj* gop);
void actE3CageFallDemo(GObj* gop);
void actE3CageFallEffect(GObj* gop);
void actE3St13cGene1(GObj* gop);
void actE3St13cGene2(GObj* gop);
void actE3St01bInit();
void actE3St01bEne(GObj* gop);
void actE3St01bEneChk(GObj* gop);
void actE3St01bGene1(GObj* gop);
void actE3St01bGene2(GObj* gop);
void actE3St01bGene3(GObj* gop);
void actE3Floor(GObj* gop);
void actE3St09aSekizo(GObj* gop);
void actE3St09aSekizoChk(GObj* gop);
void actE3St09aGirlWay(GObj* gop);
// The idol's start test: both within 200 and the boy not in motion 81.
int e3St09aSekizoReady(GObj* gop);
void actE3Gate(GObj* gop);
void actE3GateChk(GObj* gop);
void actE3GateDemo(GObj* gop);
void actE3GateJimaku(GObj* gop);
