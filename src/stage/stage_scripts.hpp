// The castle's stage scripts on the demonstration's road: the warehouse's exit watchers, the
// windmill's bridge, lift, idol and introduction, the cage room's idol gate with its subtitle
// and the gate hall's ball view. Their states follow the step helpers (script_steps.hpp).
#pragma once

#include "src/actor/act.hpp"

struct GObj;
struct SoundData;

// ---- the warehouse (st13d.cpp) ----
// A watcher's zone: the boy's root strictly inside centre +- half sends him through `exit`.
struct St13dExitZone {
    float centre[4];
    float half[4];
    int exit;
};
// The zones of actSt13dExit, actSt13dExitR and actSt13dExitL, in that order.
extern const St13dExitZone st13dExitZones[3];
// The exit of the first zone holding the point, or 0.
int st13dExitAt(const float* root);
void actSt13dInit();
void actSt13dExit(GObj* gop);
void actSt13dExitL(GObj* gop);
void actSt13dExitR(GObj* gop);

// ---- the windmill (st09a.cpp) ----
extern SoundData* st09a_brg;
extern const ActIntrList2 inter_lever_bridge[];
extern const ActIntrList2 inter_lever_9a_elv[];
void actSt09aInit();
void actSt09aBrg(GObj* gop);
void actSt09aBrgMain(GObj* gop);
void actSt09aBrgSwitch(GObj* gop);
void actSt09aBrgDown(GObj* gop);
void actSt09aSekizo(GObj* gop);
void actSt09aElv(GObj* gop);
void actSt09aElvMain(GObj* gop);
void actSt09aElvSwitch(GObj* gop);
void actSt09aElvDown(GObj* gop);
void actSt09aElvUp(GObj* gop);
void actSt09aIntro(GObj* gop);
void actSt09aIntroChk(GObj* gop);

// ---- the cage room's idol (st13c.cpp) ----
void actSt13cSekizo(GObj* gop);
void actSt13cSekizoJimaku(GObj* gop);
void actSt13cSekizoJimakuChk(GObj* gop);
void actSt13cSekizoJimakuEff(GObj* gop);

// ---- the right symmetry hall's views (st05b.cpp) ----
void actSt05bBallXL(GObj* gop);
