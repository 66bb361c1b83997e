// Writer of scene animations (".bga") and camera paths (".cam"), and the sample disc's files.
#pragma once

#include "formats/bga.hpp"

#include <cstdint>
#include <string>
#include <vector>

struct BgaEnvelopeSpec {
    uint16_t type = ENV_DISSOLVE;
    std::vector<BgaFileEnvelopeKey> keys;    // types 0 to 3
    std::vector<BgaFileMorphGizmoKey> morph; // type 6
    uint8_t color[4] = {};                   // type 4
    BgaFileScaleMinMax scale = {};           // type 5
    float pivot[4] = {};                     // type 7
    BgaFileLightningData lightning = {};     // type 8
    BgaFileLightningTarget target = {};      // type 9
};

struct BgaObjectSpec {
    uint16_t id = ID_NULLOBJECT;
    int16_t no = 0;
    std::string name;
    int16_t parent = -1;
    std::vector<BgaFileKeyFrame> keys;
    std::vector<BgaEnvelopeSpec> envelopes;
};

struct BgaSpec {
    int32_t groupNo = 0;
    int8_t cameraFlag = 0;
    BgaFileFrame frame = {0, 0, 1, 0};
    std::vector<BgaObjectSpec> objects; // chained in this order
};

// Objects follow the header in order, each with its keys and envelopes behind it.
std::string bgaWrite(const BgaSpec& s);
std::string sdfCameraWrite(const std::vector<SdfCameraFileKey>& keys);

// A key at a frame with position, rotation (degrees) and scale.
BgaFileKeyFrame bgaKey(int32_t step, float px, float py, float pz, float rx, float ry, float rz,
                       float s = 1.0f, int32_t linear = 0);
BgaFileEnvelopeKey bgaEnvKey(int32_t step, float value, int32_t linear = 0);

// The title's looping animation: a null root turning over the cube, the shape strip bent by a
// morph envelope, a stage light with colour and intensity envelopes, a shadow box and a
// constant camera at the title's fixed view.
BgaSpec bgaTitle();
// The first play stage's: a lightning start and two points of its pair.
BgaSpec bgaLightning();
// The lightning room's: two bolts of three points each over the floor, the left one seeded (the
// start's scale x 2.25), the right one not (scale x 0).
BgaSpec bgaLightningRoom();
// The actor test room's scene animation: 60 frames of a null object standing still.
BgaSpec bgaScriptRoom();
// The actor test room's idol: 200 frames of a still null object.
BgaSpec bgaTestIdol();
// A group of one still null object: an animation that only runs its frames.
BgaSpec bgaHeldNull(int group, float frames, const char* name);
// The box room's bomb blast (20 frames) and barrel break (12 frames): nothing in them.
BgaSpec bgaBoxBlast();
BgaSpec bgaBoxBreak();
// The box room's barrel break on the floor (12 frames): nothing in it.
BgaSpec bgaBoxFloorBreak();
// The water pools' small (animation 392, 16 frames) and large splash (393, 24 frames): nothing in
// them, each in its own group.
BgaSpec bgaPoolSplash(bool large);
// The shadow hole's animations: 0 appear (20 frames), 1 loop (30), 2 disappear (20), 3 call (16),
// 4 game over (24).
BgaSpec bgaGenerator(int k);
// The capsules' lights of the boss-wave controller: coming on (20 frames) and its loop (30), empty.
BgaSpec bgaCapsuleLight(bool loop);
// The first play stage's camera path of 4 keys.
std::vector<SdfCameraFileKey> sdfCameraSample();
// The camera test room's path of 4 keys: from the west round to the south, looking at the middle.
std::vector<SdfCameraFileKey> sdfCameraRoom();
