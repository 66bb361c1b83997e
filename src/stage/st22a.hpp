// The cliff (st22a) and the jetty (st24a, with its cut-scene row): the skippable introduction on
// the cliff under thunder, the scene in which the boy raises the queen's sword over the jetty, and
// the jetty's barrier that stands closed.
#pragma once

#include "src/stage/anim_rows.hpp"

#include <cstdint>

struct GObj;
struct SoundData;

// The stage rows and, in the first edition, their layout blocks and rows.
inline constexpr int kSt22aStage = 31, kSt24aStage = 35, kSt24aDemoStage = 42;
inline constexpr int kSt22aFirstRow = 1620, kSt22aEndRow = 1631, kSt22aIntroRow = 1624;
inline constexpr int kSt24aFirstRow = 1825, kSt24aEndRow = 1841, kSt24aSwordRow = 1830, kSt24aSakuRow = 1833,
                     kSt24aSwordObjRow = 1835, kSt24aDemoSwordRow = 2031;
// Stage animations: the introduction's two, the barrier, the sword scene.
inline constexpr int kAnimSt22aIntro = 643, kAnimSt22aIntro2 = 644, kAnimSt24aSaku = 117,
                     kAnimSt24aSword = 119;
// The rows that name them (through object-action rows at their first animation's number).
inline constexpr ScpAnimRow kSt22aAnimRows[] = {{kSt22aIntroRow, {kAnimSt22aIntro, kAnimSt22aIntro2}},
                                                {kSt24aSakuRow, {kAnimSt24aSaku, -1}},
                                                {kSt24aSwordRow, {kAnimSt24aSword, -1}},
                                                {kSt24aDemoSwordRow, {kAnimSt24aSword, -1}}};
// Tracks: the thunder, the sword scene; the scene's opening sound.
inline constexpr int kSt22aTrackThunder = 87, kSt24aTrackSword = 36, kSt24aSeSword = 1285;
// The boy's motions: the introduction's two, the stand.
inline constexpr int kSt22aMotIntro = 398, kSt22aMotIntro2 = 399, kSt22aMotStand = 0;
// Places: the boy on the cliff, after the first camera cut, the point he faces; the call-camera
// targets; the boy on the jetty and the point he faces.
inline constexpr float kSt22aBoy[3] = {-808.0f, 148.0f, -1053.0f},
                       kSt22aBoy2[3] = {-707.0f, 148.0f, -1112.0f},
                       kSt22aFace[3] = {-2000.0f, 0.0f, -1129.0f},
                       kSt22aCallTarget[3] = {7000.0f, 280.0f, 4938.0f};
inline constexpr float kSt24aCallTarget[3] = {363.0f, 1307.0f, -3297.0f},
                       kSt24aBoy[3] = {1685.0f, -1080.0f, -550.0f},
                       kSt24aFace[3] = {1685.0f, -1080.0f, -1000.0f};
inline constexpr float kSt24aSwordRadius = 300.0f;
inline constexpr int kSt24aQueensSword = 5, kSt24aSwordWait = 60, kSt24aRaiseWait = 300;
// Fades: to black at once, in after the first wait, out and in on a skip.
inline constexpr float kSt22aFadeBlack = 255.0f, kSt22aFadeIn = 6.0f, kSt22aSkipOut = 16.0f,
                       kSt22aSkipIn = 3.0f;

extern SoundData* lightning;
extern SoundData* sword;

void actSt22aIntro(GObj* gop);
void actSt22aIntroChk(GObj* gop);
void actSt22aIntroSub(GObj* gop);
// The introduction's first wait in 60-Hz frames: ten times the running frame rate.
int st22aIntroWait();
void actSt24aSword(GObj* gop);
void actSt24aSwordChk(GObj* gop);
void actSt24aSaku(GObj* gop);
