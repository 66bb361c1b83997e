// The vector-unit-1 microprograms: their kinds, sizes, upload images and entry numbers. Entries
// common to every program (the 2-D register forwarder and the texture-offset store) are
// registered for all programs; the model programs of kinds 1 to 3 add their own entries.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    MC_KIND_NONE = 0,
    MC_KIND_NORMALC = 1,
    MC_KIND_NORMALL = 2,
    MC_KIND_CLUSTER = 3,
    MC_KIND_MESH = 4,
    MC_KIND_PARTICLE = 5,
    MC_KIND_COUNT = 7,
};

// Instructions per program (index = kind); a kind of 0 has no program.
inline constexpr uint32_t kMicroProgramInstructions[MC_KIND_COUNT] = {0, 728, 908, 431, 304, 178, 0};

enum : uint32_t {
    SET_RZREGISTER = 0,
    SET_UVOFFSET = 2,
    SET_FONT_OFFSET = 8,
    START_DEBUG_FONT = 10,
    SPACE_DEBUG_FONT = 12,
};

// Drawing and data entries of the model programs.
enum : uint32_t {
    SET_NORMAL_MATRIX = 16,
    SET_NORMAL_LIGHT = 18,
    BEGIN_NORMAL_C = 32,
    BEGIN_NORMAL_C_NOCLIP = 34,
    BEGIN_SCISSOR_C = 36,
    BEGIN_NORMAL_L = 32,
    BEGIN_NORMAL_L_SPEC = 34,
    BEGIN_SCISSOR_L = 36,
    BEGIN_NORMAL_REF = 38,
    SET_CLUSTER_MATRIX = 16,
    SET_CLUSTER_LIGHT = 18,
    BEGIN_CLUSTER_0 = 20,
    BEGIN_CLUSTER_0_SPEC = 22,
    BEGIN_CLUSTER_1_SPEC = 24,
};

// Entries of the mesh program (kind 4) and the particle program (kind 5).
enum : uint32_t {
    SET_MESH_MATRIX = 16,
    SET_MESH_LIGHT = 18,
    BEGIN_MESH_NOLIGHT = 20,
    BEGIN_MESH_LIGHT = 22,
    BEGIN_MESH_LIGHT_SPEC = 24,
    SET_PARTICLE_MATRIX = 16,
    BEGIN_PARTICLE = 18,
    START_PARTICLE = 20,
};

// Particles a particle packet may carry.
inline constexpr uint32_t kParticleMax = 80;

// Quadword of the common block that holds the texture-coordinate offset.
inline constexpr uint32_t kCommonUvOffsetQw = 2;

// Builds the upload images and registers the C++ entries; safe to call again.
void mcRegisterPrograms();
// The entries of the rigid unlit, rigid lit and skinned programs (mc_model.cpp).
void mcRegisterModelPrograms();
// The mesh program (mc_model.cpp) and the particle program (mc_particle.cpp).
void mcRegisterMeshProgram();
void mcRegisterParticleProgram();
// Upload image of a kind (a DMA chain that returns), null for kinds without a program.
const void* mcProgramImage(uint32_t kind, size_t* qwords = nullptr);
