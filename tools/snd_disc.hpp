// Sound content of the sample disc: the six common effect banks and the title music, as pack
// members (label = segment id, csv = 11 effect banks, 10 music).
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
