// The camera trace's producer.
#include "src/debug/debug_tools_camera.hpp"

#include "src/camera/camera.hpp"
#include "src/camera/hand_camera.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/render/rzb_view.hpp"

namespace {

// Writes one line of camera state to the camera trace for a frame. The start call registers the
// frame function if the trace is on; that function then gathers the eye, trace state and hand
// offsets and prints them. The label table needs an entry for each mode up to CAMMODE_PATH; other
// modes read FOLLOW.
const char* modeLabel(int mode) {
    static const char* const labels[] = {"NULL", "HANDCAM", "FREECAM", "GAMECAM", "PATHCAM"};
    return mode >= 0 && mode <= CAMMODE_PATH ? labels[mode] : "FOLLOW";
}

// -0.0 prints as 0.0.
double v(float f) {
    return double(f + 0.0f);
}

} // namespace

void debug_CameraTraceFrame(uint32_t frame) {
    const float* eye = GetCameraPos();
    if (!eye) return; // no camera frame yet this stage
    const CameraTraceState t = cameraTraceState();
    // The hand offsets are in radians and are printed in degrees; adding 0.0 removes a negative
    // zero there too.
    constexpr double kDeg = 180.0 / 3.14159265358979;
    traceLine(kTraceCamera, frame,
              "mode=%s grp=%d direct=%d jump=%d eye=%.1f,%.1f,%.1f at=%.1f,%.1f,%.1f want=%.1f,%.1f,%.1f "
              "fov=%.1f hand=%.1f,%.1f zoom=%d ratio=%.2f lv=%d ins=%d",
              modeLabel(t.mode), GetCameraGroupCurrent(), t.direct, int(NonLinearCameraMove), v(eye[0]),
              v(eye[1]), v(eye[2]), v(t.at[0]), v(t.at[1]), v(t.at[2]), v(t.want[0]), v(t.want[1]),
              v(t.want[2]), v(t.fov), double(hCamStatus.rx) * kDeg + 0.0, double(hCamStatus.ry) * kDeg + 0.0,
              int(debug_zoom_per), v(t.zoomRatio), t.level, t.insert);
}

void debug_CameraTraceStart() {
    if (!traceOn(kTraceCamera)) return;
    traceRegister(kTraceCamera, debug_CameraTraceFrame);
}
