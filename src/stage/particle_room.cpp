// The particle room (sample-disc content): a floor seen from a fixed view, particle layout rows
// (a flame, a fall, a once-only burst, a row with no package and one with a package outside the
// table) and the room script, a thread that walks a table of steps by game frame: a subtractive
// burst, a flame following a point moved 5 a frame, a gather from the left to the right, the
// first layout row's effect deleted, a level limit on the following flame, and the slots filled
// until a start is refused, then freed a few a frame. Steps are only ever appended.
#include "src/stage/particle_room.hpp"

#include "qr_ids.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/quaternion.hpp"
#include "src/object/gather.hpp"
#include "src/object/particle.hpp"
#include "src/object/particle_layout.hpp"

#include <cstdio>
#include <vector>

namespace {

struct Step {
    int frame;
    int step;
};

constexpr Step kSteps[] = {{30, 30}, {40, 40}, {120, 120}, {200, 200}, {220, 220}, {240, 240}};

constexpr int kFollowFrames = 60;
constexpr float kFollowStep = 5.0f;

alignas(16) float followPos[4];
alignas(16) Quaternion followQ;
int followSlot = -1, followLeft;
// The fill's slots, deleted a few a frame: each deletion queues three delayed frees.
std::vector<int> filled;
constexpr size_t kDeletesPerFrame = 8;

void gathered(int slot) {
    std::printf("particle_room: gathered %d\n", slot);
}

// Every start goes to the stage's particle partition, so that only the slots limit the fill.
int start(int id, const float* pos) {
    return SetParticleEffect(id, pos, IdentityQuaternion, ios_partition_tolv);
}

void runStep(int step) {
    std::printf("particle_room: %d\n", step);
    switch (step) {
        case 30: {
            static const float at[4] = {-100.0f, -40.0f, 150.0f, 1.0f};
            std::printf("particle_room: burst %d\n", start(PARTICLE_ITEMHITTOWALL, at));
            break;
        }
        case 40: {
            followPos[0] = -150.0f, followPos[1] = -150.0f, followPos[2] = 0.0f, followPos[3] = 1.0f;
            for (int k = 0; k < 4; k++) followQ[k] = IdentityQuaternion[k];
            followSlot = SetParticleEffectActiveSensing(PARTICLE_TORCHFIRE, followPos, followQ);
            followLeft = kFollowFrames;
            std::printf("particle_room: flame %d\n", followSlot);
            break;
        }
        case 120: {
            static const float from[4] = {-300.0f, -100.0f, 0.0f, 1.0f},
                               to[4] = {300.0f, -100.0f, 0.0f, 1.0f};
            std::printf("particle_room: gather %d\n",
                        GatherEffect_Set(PARTICLE_COMMON, from, IdentityQuaternion, to, 0.4f, gathered));
            break;
        }
        case 200: DeleteParticleLayout(isysGObjSearchFromObjLayoutID(LAYOUT_PARTICLE_ROOM)); break;
        case 220: SetParticleEffectUpperLimit(followSlot, -180.0f); break;
        case 240: {
            static const float at[4] = {0.0f, -200.0f, 0.0f, 1.0f};
            for (int s; (s = start(PARTICLE_TORCHFIRE, at)) >= 0;) filled.push_back(s);
            std::printf("particle_room: filled %d\n", int(filled.size()));
            break;
        }
        default: break;
    }
}

} // namespace

void actParticleRoom(GObj*) {
    followSlot = -1;
    followLeft = 0;
    filled.clear();
    int frame = 0;
    size_t next = 0;
    for (;;) {
        iosThreadSleep(); // the object manager wakes it once a frame
        frame++;
        if (followLeft > 0) {
            followPos[0] += kFollowStep;
            followLeft--;
        }
        for (size_t n = 0; n < kDeletesPerFrame && !filled.empty(); n++) {
            DeleteParticleEffect(filled.back());
            filled.pop_back();
        }
        for (; next < sizeof kSteps / sizeof kSteps[0] && kSteps[next].frame <= frame; next++)
            runStep(kSteps[next].step);
    }
}
