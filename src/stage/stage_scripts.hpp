// The castle's stage scripts on the demonstration's road: the warehouse's exit watchers, the
// windmill's bridge, lift, idol and introduction, the cage room's scripts and the gate hall's
// ball view. Their states follow the step helpers (script_steps.hpp).
#pragma once

#include "src/actor/act.hpp"

#include <cstdint>

struct GObj;
struct ScpTimelineRow;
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

// ---- the cage room (st13c.cpp) ----
// The sample's floor model of the room.
inline constexpr int kSt13cRoomModel = 1475;
// The streams of scene 4, scene 5 (opened ahead, started by the scene) and the hand scene.
extern SoundData* bmg;
extern SoundData* conte05;
extern SoundData* hand;
// 1 once the running scene's body has played to its end (one scene runs at a time).
extern int32_t st13cDemoEnd;
extern const ActIntrList2 inter_lever_13c[];
// A subtitle clock: its rows (beginning with the clock's start) and its end tick.
struct St13cJimaku {
    const ScpTimelineRow* rows;
    int nbRows;
    int endTick;
};
extern const St13cJimaku kSt13cConte04Jimaku, kSt13cConte05Jimaku, kSt13cHandJimaku;
// The cage fall's effect clock (also the demonstration jail's): the boy's ride flag at tick 0,
// the vibrations and particle effects to tick 380.
extern const ScpTimelineRow st13cFallEffectClock[];
extern const int st13cFallEffectClockRows;
inline constexpr int kSt13cFallEffectEnd = 400;
// A link of scene 5: when `from` has finished it is stopped and `to` started, and with it the
// boy's, the girl's and the shadow creature's motions (-1 none) and what `what` names.
enum : uint8_t {
    ST13C_LINK_CAGE_ON = 1,      // the cage's inside active
    ST13C_LINK_TORCH_ON = 2,     // the torch lit
    ST13C_LINK_GIRL_SIT = 4,     // after 300 sixtieths the generator's signal
    ST13C_LINK_SHADOW_START = 8, // the shadow creature taken into the scene
    ST13C_LINK_MUSIC_ON = 16,    // the fight music
};
struct St13cLink {
    int16_t from, to;
    int16_t boy, girl, enemy;
    uint8_t what;
};
extern const St13cLink st13cConte05Links[];
extern const int st13cConte05LinkCount;
void st13cRunLink(const St13cLink& l);
// The hand scene's start: the girl rescued, or all of its seven conditions.
int st13cHandReady();
void actSt13cInit();
void actSt13cEnd();
void actSt13cEnemy(GObj* gop);
void actSt13cEnemyNull(GObj* gop);
void actSt13cBmg1(GObj* gop);
void actSt13cBmg1Chk(GObj* gop);
void actSt13cBmg1Event();
void actSt13cConte04(GObj* gop);
void actSt13cConte04Jimaku(GObj* gop);
void actSt13cCageDown(GObj* gop);
void actSt13cCageDownMain(GObj* gop);
void actSt13cCageDownSwitch(GObj* gop);
void actSt13cCage1stDown(GObj* gop);
void actSt13cCage1stDownDemoCancel(GObj* gop);
void actSt13cCage1stDownDemo(GObj* gop);
void actSt13cSleep(GObj* gop);
void actSt13cSleepChk(GObj* gop);
void actSt13cSleepEvent();
void actSt13cCageFallReady(GObj* gop);
void actSt13cCageFallReadyChk(GObj* gop);
void actSt13cCageFall(GObj* gop);
void actSt13cCageFallChk(GObj* gop);
void actSt13cCageFallEvent();
void actSt13cConte05(GObj* gop);
void actSt13cConte05Jimaku(GObj* gop);
void actSt13cCageFallEffect(GObj* gop);
void actSt13cGirlCarry(GObj* gop);
void actSt13cGirlCarryChk(GObj* gop);
void actSt13cGirlCarryAgainChk(GObj* gop);
void actSt13cRescue(GObj* gop);
void actSt13cRescueChk(GObj* gop);
void actSt13cHand(GObj* gop);
void actSt13cHandChk(GObj* gop);
void actSt13cHandJimaku(GObj* gop);
void actSt13cBuki(GObj* gop);
void actSt13cBukiChk(GObj* gop);
void actSt13cBukiEvent();
void actSt13cSekizo(GObj* gop);
void actSt13cSekizoEvent();
void actSt13cSekizoJimaku(GObj* gop);
void actSt13cSekizoJimakuChk(GObj* gop);
void actSt13cSekizoJimakuEff(GObj* gop);

// ---- the right symmetry hall's views (st05b.cpp) ----
void actSt05bBallXL(GObj* gop);

// ---- the idol raised by the queen's sword (st13a.cpp; the hall's gates too) ----
struct St13Sekizo {
    int flag, anim, adpcm;
    uint32_t* yure; // the rumble's request id
    float boy[3];   // where the boy raises the sword
};
// The start: the gate posed open when its flag is set, else closed and the jump to chk.
void st13SekizoStart(GObj* gop, const St13Sekizo& s, GObjFunc chk);
// The boy within 200 with weapon kind 5 and not in motion 81 (tested in that order).
int st13SekizoReady(GObj* gop);
void st13SekizoChk(GObj* gop, const St13Sekizo& s);
// Rumble 9 at volume 128 (its id in the slot); stopped, traced "vib off 9".
uint32_t st13RumbleOn(uint32_t* slot);
void st13RumbleOff(uint32_t* slot);

// ---- the lift shaft (st13a.cpp) ----
extern SoundData* st13a_up;
extern SoundData* st13a_down;
extern uint32_t st13a_yure;
extern uint32_t sekizo_13a;
extern const ActIntrList2 inter_lever_elev[];
void actSt13aElev(GObj* gop);
void actSt13aElevMain(GObj* gop);
void actSt13aElevSwitch(GObj* gop);
void actSt13aElevUp(GObj* gop);
void actSt13aElevDown(GObj* gop);
void actSt13aElevDownChk(GObj* gop);
void actSt13aSekizo(GObj* gop);
void actSt13aSekizoChk(GObj* gop);
void actSt13aCheck(GObj* gop);
void actSt13aCheckChk(GObj* gop);
void actSt13aExit(GObj* gop);
void actSt13aExitChk(GObj* gop);

// ---- the sacrifice hall (st13b.cpp) ----
extern SoundData* adpcm;
extern SoundData* sd;
extern SoundData* boss;
extern SoundData* st13b_up;
extern SoundData* st13b_down;
extern uint32_t st13b_yure;
extern uint32_t sekizo_13b;
extern uint32_t floorloop;
extern int32_t opDemoEnd;
extern const ActIntrList2 inter_lever_elev2[];
extern const ActIntrList2 inter_lever_13b[];
// A link of the opening: when `from` has finished it is stopped and `to` started, and with it
// the hall's props, the boy's and the figures' motions, a fade-in, the figures switched off
// (with animation 29 posed), a wait, a prop after the wait, the rumble on (1) or off (-1) and
// the vibrations {wait, pattern} in order (offsets as st13b.cpp says; -1 none).
struct St13bVib {
    int16_t wait, pattern;
};
struct St13bLink {
    int16_t from, to;
    int16_t hall[2];
    int16_t boy;
    int16_t figures[3];
    float fadeIn;
    int16_t figuresOn;
    int16_t wait, late, rumble;
    St13bVib vibs[5];
};
extern const St13bLink st13bLinks[];
extern const int st13bLinkCount;
void st13bRunLink(const St13bLink& l);
int st13bBossReady(GObj* gop);
void actSt13b2Generator(GObj* gop);
void actSt13bFloor(GObj* gop);
void actSt13bFloorChk(GObj* gop);
void actSt13bConte02(GObj* gop);
void actSt13bConte02Jimaku(GObj* gop);
void actSt13bSekizo(GObj* gop);
void actSt13bSekizoChk(GObj* gop);
void actSt13bSekizo2(GObj* gop);
void actSt13bSekizo2Chk(GObj* gop);
void actSt13bSekizo2Event();
void actSt13bElevUp(GObj* gop);
void actSt13bElevUpChk(GObj* gop);
void actSt13bElev(GObj* gop);
void actSt13bElevMain(GObj* gop);
void actSt13bElevSwitch(GObj* gop);
void actSt13bElevDown(GObj* gop);
void actSt13bExit(GObj* gop);
void actSt13bExitChk(GObj* gop);
void actSt13bDoor(GObj* gop);
void actSt13bDoorMain(GObj* gop);
void actSt13bDoorSwitch(GObj* gop);
void actSt13bDoorUp(GObj* gop);
void actSt13bStoneGirl(GObj* gop);
void actSt13bMeetAgain(GObj* gop);
void actSt13bMeetAgainChk(GObj* gop);
void actConte10a(GObj* gop);
void actBossTest(GObj* gop);
void actSt13bBoss(GObj* gop);
void actSt13bBossChk(GObj* gop);
void actConte10b(GObj* gop);
void actSt13bBossAfter(GObj* gop);
void actSt13bBossAfterChk(GObj* gop);
void actConte10c(GObj* gop);
