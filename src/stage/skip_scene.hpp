// A scene that Start can skip: its animation chain and subtitles run as two side processes while
// the main process waits for the scene's end word or a skip; a skipped scene is faded out, set
// to its final state and faded in again.
#pragma once

#include "src/actor/act.hpp"

#include <cstdint>

struct GObj;
struct SoundData;

struct ScpSkipScene {
    GObjFunc scene;  // the animation chain: sets *endWord to 1 after its last animation
    GObjFunc jimaku; // the subtitle clock
    SoundData** voice;
    // Once both side processes are started (none: nothing).
    void (*started)();
    // On a skip, after the fade: every animation of the scene at its final state and the
    // characters at their end positions.
    void (*skipped)();
};

// Runs the scene to its end or a skip (answered 1). Either way the streamed motions are released,
// the vibrations stopped and both side processes ended.
int scpSkipScene(GObj* gop, int32_t* endWord, const ScpSkipScene& s);
// Places a character's root at world coordinates (none: nothing).
void scpSkipScenePlace(GObj* gop, const float* pos);
