// Spider layouts (kind SPIDER_LAYOUT): an invisible object that owns a swarm of spider creatures,
// keeps them asleep until its host wakes them and, once the shadow creature it accompanies has
// died, calls them to the girl. The spider group manager pairs every layout with a dormant
// shadow creature, fuses five spiders gathered at the girl into the next partner and kills the
// last few spiders when they are left alone for long.
#pragma once

#include <cstdint>

struct GObj;
struct SObjInfo;
struct SObjSimpleSetting;

enum SpiderLayoutMode : int32_t {
    MODE_STANDBY = -1,
    MODE_SLEEP = 0,
    MODE_NORMAL = 1,
    MODE_CALLING = 2,
    MODE_FUSION = 3,
};

struct SLEGeo {
    int32_t mode;
    alignas(16) float callPos[4];
    int32_t nbS;
    GObj** gObjs;
    int32_t wakeFlag;
    uint32_t standbyTimer;
    uint32_t timer;
    int32_t type;
    int32_t restore;
    int32_t revive;
};

// The layout's saved state in the 8 bytes of its object record's kind data.
struct SLMemoryData {
    uint8_t wakeFlag;
    uint8_t nbAlives;
    uint8_t revive;
};
inline constexpr int kSLMemoryBytes = 8;
void slMemoryEncode(const SLMemoryData& m, uint8_t out[kSLMemoryBytes]);
// False for a record no layout writes (a flag above 1, more than nine living members).
bool slMemoryDecode(const uint8_t in[kSLMemoryBytes], SLMemoryData& m);

inline constexpr int kSpiderGroupMax = 64;
inline constexpr int kSpiderFusionCount = 5;
inline constexpr float kSpiderReviveRange2 = 10000.0f; // squared: within 100
inline constexpr int kSpiderReviveInterval = 16;
inline constexpr int kSpiderSaveInterval = 32;
inline constexpr uint32_t kSpiderStandbyFrames = 12;
inline constexpr int kSpiderWakeSound = 87;
inline constexpr int kSpiderReviveSound = 88;       // first edition
inline constexpr int kSpiderReviveSoundLater = 107; // later edition
inline constexpr int kSpiderDeathSeconds = 45;

struct SpiderGroupPair {
    GObj* group;
    GObj* enemy;
};

struct SpiderGroupManager {
    GObj* spiderGroup[kSpiderGroupMax];
    int32_t nbSpiderGroups;
    SpiderGroupPair revivableGroup[kSpiderGroupMax];
    int32_t nbRevivableGroups;
    int32_t reviveCount;
    GObj* reviveEntry[kSpiderGroupMax];
    int32_t nbReviveEntry;
    GObj* reviveTgtGObj;
    uint32_t counter;
    uint32_t deathCounter;
    int32_t deathFlag;
    int32_t selected; // the debug display's selected line
    int32_t entries;  // layouts entered, the running count of the entry lines
};
extern SpiderGroupManager spiderGroupManager;

SLEGeo* slGeo(GObj* layout); // null for another kind

// Kind callbacks.
void* InitSpiderLayoutGeo(GObj* layout, SObjSimpleSetting* setting);
void SpiderLayoutGeo(GObj* layout);
int32_t MemorySpiderLayout(void* dataHeader, GObj* layout);
int32_t RestoreSpiderLayoutGeo(void* geo, SObjInfo* info);
int32_t RestoreSpiderLayoutExtGeo(GObj* layout, SObjInfo* info);

// The layout's host: the parent object of its display object, null for none.
GObj* GetSpiderLayoutHost(GObj* layout);

void WakeUpLayoutedSpiders(GObj* layout);
void WakeUpSpidersFromGenerator(GObj* layout);
void CallSpidersToReviveEnemy(GObj* layout);
int GetAliveSpiders(GObj* layout);
void DeadAllSpiders(GObj* layout);
GObj* DeleteSpiderFromLayoutGroup(GObj* layout, int slot);
void SetSpiderGroupReviveStatus(GObj* layout);
int CheckSpidersInsideOfReviveRange(int* slots, GObj* layout, const float pos[4]);
int GetNearestOfLayoutSpiders(float* dist2, GObj* layout, const float pos[4]);
void getCallPoint(float out[4], GObj* layout);
void DispAllMemberOfSpider(GObj* layout, uint32_t colour);

// The manager.
void InitSpiderGroupManager();
void ExecSpiderGroupManager();
void EntrySpiderGroupManager(GObj* layout);
void EntryRevivedSpiderGroupManager(GObj* layout);
void EntryToSpiderGroupManagerForReviveMaster(GObj* layout, GObj* target);
void DispAllSpiderGroups();
GObj* getReviveEnemyGObj(int n);
// One revival check (the manager runs it every 16th frame).
void tryToRevive();
// The clean-up's limit: 45 seconds of frames.
uint32_t spiderDeathLimit();
