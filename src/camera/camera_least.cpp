#include "src/camera/camera.hpp"
#include "src/camera/camera_set.hpp"

#include "src/math/matrix.hpp"
#include "src/render/bga.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_view.hpp"

#include <cstdio>

int32_t NonLinearCameraMove;

#include <cmath>

namespace {
bool fixedView; // a view is set (every scene sets one)
bool cameraSet; // SetCameraMatrix has placed the camera
bool sceneZoom; // the projection distance is the scene camera's
bool sceneView; // the view is the scene camera's
alignas(16) quvZoq0FVECTOR scenePos;
alignas(16) quvZoq0FVECTOR fixedPos, fixedDir;
} // namespace

// The view of a stage without a camera of its own: 900 units in front of the origin and 300
// above it (world y points down), looking at the origin.
constexpr float kDefaultEye[4] = {0.0f, -300.0f, -900.0f, 1.0f}, kDefaultTarget[4] = {0.0f, 0.0f, 0.0f, 1.0f};

void camera_SetFixedView(const float* pos, const float* target) {
    if (!pos || !target) pos = kDefaultEye, target = kDefaultTarget;
    fixedView = true;
    cameraSet = false;
    for (int i = 0; i < 3; i++) fixedPos[i] = pos[i], fixedDir[i] = target[i] - pos[i];
    fixedPos[3] = 1.0f;
    fixedDir[3] = 0.0f;
}

// The view's projection distance while no scene camera sets its own.
constexpr float kViewDistance = 512.0f;

void SetCameraMatrix(GObj*) {
    if (!matrixptr) return;
    // A camera animation holds the view while it runs.
    alignas(16) float scene[4][4];
    if (bga_GetCameraMatrix(scene)) {
        cameraSet = sceneView = true;
        _CopyMatrix(matrixptr[WORLD_VIEW], scene);
        alignas(16) float eye[4][4];
        _InversMatrix(eye, scene);
        for (int i = 0; i < 4; i++) scenePos[i] = eye[3][i];
        if (const float zoom = bga_GetZoom(); zoom != 0.0f) {
            rzb_SetViewDistance(zoom);
            sceneZoom = true;
        }
        return;
    }
    if (sceneZoom) {
        rzb_SetViewDistance(kViewDistance);
        sceneZoom = false;
    }
    sceneView = false;
    if (!fixedView) return;
    cameraSet = true;
    // Screen y follows world y (down).
    alignas(16) const quvZoq0FVECTOR down = {0.0f, 1.0f, 0.0f, 0.0f};
    _SetCameraMatrix(matrixptr[WORLD_VIEW], fixedPos, fixedDir, down);
}
float* GetCameraPos() {
    if (!cameraSet) return nullptr;
    return sceneView ? scenePos : fixedPos;
}

int CameraGetOtherObjOffset(const float* pos, float* len, int* deg) {
    const float vx = pos[0] - fixedPos[0], vy = pos[1] - fixedPos[1], vz = pos[2] - fixedPos[2];
    if (len) *len = std::sqrt(vx * vx + vy * vy + vz * vz);
    // The screen's right in the world is down x heading: (dz, 0, -dx).
    const float ahead = vx * fixedDir[0] + vz * fixedDir[2], right = vx * fixedDir[2] - vz * fixedDir[0];
    int a = ahead == 0 && right == 0 ? 0 : int(std::lround(std::atan2(right, ahead) * 180.0 / M_PI));
    if (a <= -180) a += 360;
    if (deg) *deg = a;
    return a;
}

void InitCamera() {
    cameraSet = false;
    CameraSetCameraSet_Default();
}
