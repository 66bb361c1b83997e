// Least working form: no character kinds exist yet, so the character list stays empty.
#include "src/motion/motion.hpp"

GObj* charGObjList[65];
int nbCharGObjLists;

void MakeCharGObjList() {
    nbCharGObjLists = 0;
    charGObjList[0] = nullptr;
}

// Services of the stage layer: no motions stream and no
// wind blows yet.

int32_t motionFrameUpdate;
int32_t debugMoveMode;

void InitStreamMotionManager() {}
void ExecStreamMotionManager() {}
void DeleteStreamMotionManager() {}
void InitWindManager(int) {}
void ExecWindManager() {}
void GetRootPosition(GObj*, float* pos) {
    pos[0] = pos[1] = pos[2] = 0.0f;
    pos[3] = 1.0f;
}
void SetDirectRootPosition(GObj*, const float*) {}
void _GetMotionDirection(GObj*, float* dir) {
    dir[0] = dir[1] = dir[3] = 0.0f;
    dir[2] = 1.0f;
}
void GetRootMatrix(GObj*, float (*m)[4]) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) m[i][j] = i == j ? 1.0f : 0.0f;
}
