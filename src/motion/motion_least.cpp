// Least working form: no character kinds exist yet, so the character list stays empty.
#include "src/motion/motion.hpp"

GObj* charGObjList[65];
int nbCharGObjLists;

void MakeCharGObjList() {
    nbCharGObjLists = 0;
    charGObjList[0] = nullptr;
}

// Services of the stage layer: no motions stream and no wind blows yet.

int32_t motionFrameUpdate;
int32_t debugMoveMode;

void InitStreamMotionManager() {}
void ExecStreamMotionManager() {}
void DeleteStreamMotionManager() {}
void InitWindManager(int) {}
void ExecWindManager() {}
