// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/regist_packet.hpp"

extern int32_t force_scissor_off;
extern const RegRzPacket5 SpecularPacket;
extern const RegRzPacket6 ReflectionPacket;
extern const RegRzPacket4 ResetDissolvePacket;
