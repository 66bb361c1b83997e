// The gather effect: each live particle is steered towards the goal (harder while it flies away
// from it), its sideways drift damped as it comes close, and dies when it would reach the goal
// within the frame on a course within 30 degrees of it; dead particles sit at the goal and shrink.
#include "src/object/gather.hpp"

#include "src/object/particle.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

float dot3(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

const float kCos30 = std::cos(0.5236f);

// One particle; true while it lives.
bool gatherStep(PartEffectWork& w, const float* goal, float speed) {
    if (w.liveFlag) {
        float t[3] = {goal[0] - w.pos[0], goal[1] - w.pos[1], goal[2] - w.pos[2]};
        const float dist = std::sqrt(dot3(t, t));
        for (float& c : t) c = dist > 0.0f ? c / dist : 0.0f;
        const float acc = dot3(t, w.vel) < 0.0f ? speed * 1.5f : speed;
        for (int k = 0; k < 3; k++) w.vel[k] += t[k] * acc;
        float a = dot3(t, w.vel);
        float len = std::sqrt(dot3(w.vel, w.vel));
        if (a > 0.0f) {
            float k = dist / (len * 30.0f);
            if (k > 0.98f) k = 0.98f;
            for (int c = 0; c < 3; c++) w.vel[c] = a * t[c] + (w.vel[c] - a * t[c]) * k;
            a = dot3(t, w.vel);
            len = std::sqrt(dot3(w.vel, w.vel));
        }
        if (dist <= len && len > 0.0f && a >= len * kCos30) {
            w.liveFlag = 0;
        } else {
            for (int k = 0; k < 3; k++) w.pos[k] += w.vel[k];
            return true;
        }
    }
    for (int k = 0; k < 3; k++) w.pos[k] = goal[k];
    w.fade = w.fade > 0.02f ? w.fade - 0.02f : 0.0f;
    w.size = w.size > 2.5f ? w.size - 2.5f : 0.0f;
    return false;
}

} // namespace

int GatherEffect_Set(int kind, const float* pos, const float* dir, const float* goal, float speed,
                     void (*call_back)(int id)) {
    const int slot = SetParticleEffectDefault(kind, pos, dir);
    if (slot < 0) return slot;
    DisableParticleEffectGeometryControl(slot);
    PartEffect* pe = GetParticleEffectData(slot);
    std::memcpy(pe->goal, goal, sizeof pe->goal);
    pe->speed = speed;
    pe->exec_func = GatherEffect_Proc;
    pe->call_back = call_back;
    pe->id = slot;
    for (int i = 0; i < pe->nbPolygons; i++) pe->work[i].liveFlag = 1;
    return slot;
}

void GatherEffect_SetGoal(int id, const float* goal) {
    if (PartEffect* pe = id >= 0 ? GetParticleEffectData(id) : nullptr)
        std::memcpy(pe->goal, goal, sizeof pe->goal);
}

int GatherEffect_InqEnd(int id) {
    const PartEffect* pe = id >= 0 ? GetParticleEffectData(id) : nullptr;
    if (!pe) return 1;
    for (int i = 0; i < pe->nbPolygons; i++)
        if (pe->work[i].liveFlag) return 0;
    return 1;
}

int32_t GatherEffect_Proc(PartEffect* pe) {
    bool alive = false;
    for (int i = 0; i < pe->nbPolygons; i++)
        if (gatherStep(pe->work[i], pe->goal, pe->speed)) alive = true;
    if (alive) return 1;
    if (pe->call_back) pe->call_back(pe->id);
    std::printf("gather effect end\n");
    return 0;
}
