// The birds (kind BIRD): ambient actors that walk, peck, preen and stand, turn away from a walker,
// fly up from a runner, a fall, a sound or a ledge, keep near their take-off point in flight and
// land where they find ground. The brain reads the motion each frame and requests the next one.
#pragma once

#include <cstdint>

struct GObj;
struct PlayBgaData;
struct SObjSimpleSetting;

struct BirdExtGeo {
    alignas(16) float start_pos[4]; // the placed position (the debug reset)
    uint8_t approach_walk;          // a walker came near: the next step turns away
    alignas(16) float approach_pos[4];
    PlayBgaData* feather_anim; // none when idle
};
static_assert(sizeof(BirdExtGeo) <= 64);

struct TransInfo {
    float fw_spd_e, up_spd_e; // targets
    float fw_spd_s, up_spd_s; // at the start of the change
    float fw_spd, up_spd;     // current
    float t, tv;
};

// Declared with the birds; nothing uses it.
struct LightningOrder {
    alignas(16) float pos[4];
    int order;
};

// What the brain process keeps from frame to frame.
struct BirdBrain {
    TransInfo ti;
    int last_motion;
    int last_final;
    int loop;         // completed loops of the motion, from 1
    float turn_rate;  // flight turn, degrees a frame
    float step_angle; // the step's or the peck's turn, degrees a frame
    float avoid_sign; // the side the last wall probes sent it to
    int blocked;
    int far;
    int fly_frames; // frames in the flight, for its new targets every 80
    alignas(16) float takeoff[4];
};

void* InitBirdGeo(GObj* gop, SObjSimpleSetting* setting);
void actBirdStart(GObj* gop);
void BirdGeo(GObj* gop);
void BirdDL(GObj* gop);
void birdBeforeFunc(GObj* gop);
void BirdAI(GObj* gop);

void subBirdBrainMain(GObj* gop);
void subBirdControl(GObj* gop);
void subBirdCollision(GObj* gop);

void trans_bird(GObj* bird, TransInfo* ti);
// Turns src towards dst by at most angle radians (both normalised); opposite directions turn
// about the vertical.
void interp_vector_sa(float out[4], const float src[4], const float dst[4], float angle);
float vector_angle_degree(const float a[4], const float b[4]);
void _ACTSendMailToBirdAll(uint32_t mail, GObj* from);
void Debug_StickControl(GObj* gop);
void Debug_WireString_Bird(const float pos[4], const char* text);

// Steps, named for the tests.
void birdBrainInit(BirdBrain& b);
// One frame of the brain: the wall probes, the motion's case, the water landing.
void birdBrainStep(GObj* gop, BirdBrain& b);
// Turns the motion direction about the vertical by deg degrees (positive towards the bird's +x).
void birdTurn(GObj* gop, float deg);
