// Lights and light volumes: the stage's three parallel lights and point lights in one list,
// ambient boxes and spheres in another; for a model being drawn, the three strongest lights at
// its position, the ambient colour there and the light record the microprograms read. Also the
// strength-weighted light direction that the model's shadow follows.
#pragma once

#include <cstdint>

struct DObj;
struct GObj;

enum : int16_t { LIGHT_FLAT = 0, LIGHT_OBJ = 1, LIGHT_FIXED = 2, LIGHT_FIXED_NS = 3 };
enum : int32_t { AMBIENT_GLOBAL = 0, AMBIENT_BOX = 1, AMBIENT_SPHERE = 2 };

struct LightParam {
    alignas(16) float pos[4];    // point lights
    alignas(16) float vector[4]; // flat lights: the direction, normalised
    alignas(16) float color[4];  // r, g, b in 0 to 1
    float intensity;
    float damp;   // range of a point light
    float effect; // distance factor for the model being lit
    float shine;  // strength for the model being lit
};

struct LightObject {
    LightParam light;
    GObj* lightObj; // carrier of an object light
    int16_t lightType;
    int16_t timeLimit;
    LightObject* before;
    LightObject* next;
};

struct AmbientParam {
    alignas(16) float matrix[4][4]; // placement of the volume
    alignas(16) float color[4];
    alignas(16) float min[4]; // with scale: the inner shape (unit box or ball)
    alignas(16) float max[4]; // with scale: the outer shape
    alignas(16) float scale[4];
    float intensity;
};

struct AmbientObject {
    AmbientParam ambient;
    int32_t ambientType;
    AmbientObject* before;
    AmbientObject* next;
};

// The light record of one display object.
struct Light {
    alignas(16) float vector[4][4]; // light-direction matrix
    alignas(16) float color[4][4];  // light-colour matrix
    alignas(16) float vvector[3][4];
    alignas(16) float vcolor[4][4]; // the three lights' colours, then the ambient
    int32_t id;                     // lighting type: 0 unlit, 2, 4 a volume model
};

// A light record with nothing lit: slots (0, 0, 0, 1).
extern const Light initialLight;

// Written by src/render/light.cpp.
extern int32_t boy, girl;

void light_InitLight();
LightObject* light_AddLight(GObj* o, int n, int type);
void light_killLinkLight(LightObject* e);
void light_KillAllFixLight();
AmbientObject* light_AddAmbientObject(int type);
void light_killLinkAmbient(AmbientObject* e);
void light_KillAllAmbient();
void light_resetFlatLight();
void light_MakeLightMatrix(DObj* d, int node);
void light_getNearLight(DObj* d, int node);
void light_getAmbientLight(DObj* d, int node);

// The display of the lights (bit 0 of debug_ambient_volume: point lights, the boy's three with
// their strengths at x 480) and volumes (bit 1), and the reflection bowl while the tool has it on.
void light_DispVolume();
// The light tool of the stage-setting page: -1 on Select.
int light_Tool(int first);
// A colour from the second controller's right stick: 1 and col (0 to 1) while deflected.
int light_GetColorAnalog(float col[3]);
// Channel k = 255 d max(0, cos(angle - 120 k degrees)) for a deflection d = min(1, length / 127)
// above 0.25 (dy up); 0 without one.
int light_ColorFromStick(float dx, float dy, int out[3]);
// The direction cursor at the camera target, turned 2 degrees a frame by that stick: vec becomes
// its direction; the three flat lights drawn from it.
void light_DrawCursor(float vec[4]);
// The reflection test mesh (light_ref.cpp): made, then drawn in list 4 once a frame.
void ref_init();
void ref_dl();
