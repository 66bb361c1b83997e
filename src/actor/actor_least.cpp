// Least working form of the actor services: there are no actors to place.
#include "src/actor/actor.hpp"

int ACTGame_SetActors_Debug(int, int) {
    return 0;
}

// Stage-switch bookkeeping of the actors.

GObj* boyGObj;
GObj* girlGObj;
IOSPad* boyPad;
int32_t gameover_flag;

void warpGirlOutStage(int, int) {}
void warpGirlInStage(int) {}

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
