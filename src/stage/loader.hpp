// Pack-member loaders and their registries, reset at every stage change: the character table (per
// model id the model, shadow model, skeleton and collision with their segment), the motion table,
// and the model, skeleton and motion loaders. A member the loader refuses is consumed, named on the console
// with the reason, and leaves the table as it was.
#pragma once

#include "qr_ids.hpp"

#include <cstdint>

struct IOSCdvdMsg;
struct IOSMallocPtn;
struct PObj;
struct Skelton;
struct CollisionHead;

struct CharTable {
    PObj* polygon;
    PObj* shadow;
    Skelton* skelton;
    CollisionHead* collisionHead;
    int32_t segment; // 1 stage data, 0 common data
    int32_t refused; // 1 when this stage's model file was refused (its absence is no program error)
};

inline constexpr int kCharTableRows = CHAR_TABLE_ROWS;

void InitCharFileManager();
void ResetCharFileManager();
void ResetStatic2MotionManager(int swapId);
void ResetDynamicMotionManager();
PObj* GetPObjAddress(int id);
// Whether the model file of entry `id` was refused since the last reset.
bool charModelRefused(int id);

int32_t ReadModelFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
                      int32_t row, int32_t partition);
int32_t ReadVolumeModelFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
                            int32_t row, int32_t partition);
int32_t ReadShadowModelFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
                            int32_t row, int32_t partition);
int32_t ReadSkeltonFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
                        int32_t row, int32_t partition);
int32_t ReadCollisionFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
                          int32_t row, int32_t partition);
// Motions: entry `id` of motionTable, in the partition its motion row names.
int32_t ReadMotionFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
                       int32_t row, int32_t partition);

// Bytes of motion data loaded from common packs (partition 0) and from stage packs.
void InitMotionMemorySize();
void AddMotionMemorySize(int32_t bytes, int32_t partition);
int32_t GetMotionMemorySize(int32_t partition);

// The loaders' work once the member is in memory (the pack loaders read it first); tests call
// them with a buffer.
enum CharFileKind : int { CHAR_MODEL, CHAR_VOLUME, CHAR_SHADOW };
void charLoadModel(CharFileKind kind, const char* filename, const void* buf, int32_t size, int32_t id,
                   int32_t partition);
void charLoadSkelton(const char* filename, const void* buf, int32_t size, int32_t partition);
void charLoadCollision(const char* filename, const void* buf, int32_t size, int32_t partition);
void motionLoad(const char* filename, const void* buf, int32_t size, int32_t id, int32_t partition);

struct DObj;
// Links the model's entry of the character table into a display object: model, shadow,
// skeleton, collision, the node count and the blend-shape count.
void CSVSYSTEM_ReadCharFiles(DObj* d, int id);

// Reads the member into a block of `ptn`; null (the member consumed, a console line naming
// `loader`) when it cannot be held.
void* loaderReadMember(IOSMallocPtn* ptn, IOSCdvdMsg* msg, const char* loader, const char* filename,
                       int32_t size);

// Vibration sets (".svd"): the common or the stage set, the file from byte 17 of its block.
int32_t ReadShockFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
                      int32_t row, int32_t partition);
// Camera sets (".gcm"): converted and registered under the member's number.
int32_t ReadCamerasetFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
                          int32_t row, int32_t partition);
// Particle packages (".pef"): package `id` of the package table.
int32_t ReadParticleEffectFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
                               int32_t row, int32_t partition);
// Stage animations and camera paths (".bga", ".cam"), stage packs only.
int32_t ReadStageAnimationFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
                               int32_t row, int32_t partition);
// Streamed audio (".int"): at most one stream buffer of it kept, the rest consumed.
int32_t ReadSoundAdpcmFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
                           int32_t row, int32_t partition);
// Bytes of the vibration block before the file (the set record).
inline constexpr int32_t kShockSetHead = 32;
// Forgets what the stage pack before brought (the vibration set of the stage, stage camera
// sets, stage animations, streams), before a stage's packs are read.
void loaderDropStageMembers();
// Forgets all of them (the first bring-up of a boot).
void loaderResetMembers();

// Stage-setting member: replaces the stage setting, reloads the flat lights and the texture
// filter registers.
int32_t ReadStageSettingFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
                             int32_t row, int32_t partition);
// Its work once the member is in memory.
void stageSettingApply(const void* buf, int32_t size);

int32_t ReadSoundBdFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
                        int32_t row, int32_t partition);
int32_t ReadSoundHdFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
                        int32_t row, int32_t partition);
int32_t ReadSoundSqFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
                        int32_t row, int32_t partition);
