// Sound content of the sample disc: the six common effect banks and the title music, as pack
// members (label = segment id, csv = 11 effect banks, 10 music, 17 streams).
#pragma once

#include "tools/pack_write.hpp"

#include <vector>

// Each bank holds, for every kind k, a 0.2 s 1 kHz one-shot at group k / 128, index k % 128, and
// a looped 300 Hz hold tone at group k / 128 + 16 (the looping kinds).
inline constexpr int kSndDiscHoldGroup = 16;
std::vector<PackMember> sndDiscCommonBanks(int kinds);
// Music 1: A4, E5, A5 one second each and half a second of rest, looped for ever, on a looped
// 440 Hz sine at root note 69.
std::vector<PackMember> sndDiscTitleMusic();

// Stream 5 (the first play stage's): 12 s of ".int" at 44,100 Hz, the left a 440 Hz sine, the
// right a sine of 600 + 50 * s Hz in its second s; it loops from sector 0 to its end.
inline constexpr int kSndDiscStreamId = 5, kSndDiscStreamCsv = 17, kSndDiscStreamRate = 44100;
inline constexpr int kSndDiscStreamSeconds = 12;
inline constexpr double kSndDiscStreamLeftHz = 440, kSndDiscStreamRightHz = 600, kSndDiscStreamStepHz = 50;
inline constexpr const char* kSndDiscStreamName = "sound/YEB_ADPCM/e3/e3_1.int";
std::string sndDiscStream();

// Streams 48 (the game-over music), 24 (the save music) and 4 (the battle music, looping from
// its start: the file ends before its loop sector): 3 s of ".int" at 44,100 Hz, a sine of the
// given pitch on both sides.
inline constexpr int kSndDiscToneSeconds = 3;
inline constexpr double kSndDiscGameOverHz = 330, kSndDiscSaveMusicHz = 520, kSndDiscBattleHz = 260;
inline constexpr const char* kSndDiscBattleName = "sound/YEB_ADPCM/battle.int";
// The later edition's battle music is stream 1: the same tone.
inline constexpr const char* kSndDiscBattleLaterName = "sound/YEB_ADPCM/m97.int";
inline constexpr const char* kSndDiscGameOverName = "sound/YEB_ADPCM/event/37.int";
inline constexpr const char* kSndDiscSaveMusicName = "sound/YEB_ADPCM/event/12.int";
// Stream 21, the actor test room's idol voice: the same form at its own pitch.
inline constexpr double kSndDiscIdolHz = 390;
inline constexpr const char* kSndDiscIdolName = "sound/YEB_ADPCM/event/09.int";
std::string sndDiscToneStream(double hz);
