// Least working form of the actor services: there are no actors to place.
#include "src/actor/actor.hpp"
#include "src/actor/actor_local.hpp"

#include "src/render/render_heap.hpp"

#include <cstring>

int ACTGame_SetActors_Debug(int, int) {
    return 0;
}

StageChangeGObjCall stageChangeGObjLast;
void ACTGame_StageChangeGObj(GObj* gop, int exit) {
    stageChangeGObjLast = {gop, exit, stageChangeGObjLast.count + 1};
}
void BoyInfoUpdate_StageChange() {}

// Later edition: nothing asks the camera for a reset of its kept offset yet.
int ACTGame_BoyCameraResetFlag(GObj*) {
    return 0;
}

// Stage-switch bookkeeping of the actors.

GObj* boyGObj;
GObj* girlGObj;
IOSPad* boyPad;
int32_t gameover_flag;

void warpGirlOutStage(int, int) {}
void warpGirlInStage(int) {}
void warpGirlInit() {}

// Save packet and back-stage services.
namespace {
uint8_t characterPacket[24];
}
int32_t kidnapEndRequestStage = -1, kidnapEndRequestCamera;

void MakeCharacterPacket() {}
uint8_t* GetbufpCharacterPacket() {
    return characterPacket;
}
int GetsizeCharacterPacket() {
    return int(sizeof characterPacket);
}
void ReadCharacterPacket() {}
int IsGirlEscortedInCurrentStage() {
    return 0;
}
void RequestStageChangeKidnapEnd(int gameover_stage, int cameraTargetID) {
    kidnapEndRequestStage = gameover_stage;
    kidnapEndRequestCamera = cameraTargetID;
}

void* CreateKyomiGObj() {
    auto* k = static_cast<KyomiGObj*>(malloctolvstage(int(sizeof(KyomiGObj))));
    if (k) *k = KyomiGObj{{0, 0, 0, 1}, {1, 1, 1, 1}};
    return k;
}

void SetParamKyomiGObj(void* kyomi, const float pos[4], const float scl[4]) {
    auto* k = static_cast<KyomiGObj*>(kyomi);
    if (!k) return;
    std::memcpy(k->pos, pos, sizeof k->pos);
    std::memcpy(k->scl, scl, sizeof k->scl);
}
