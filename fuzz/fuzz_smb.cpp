// Streamed cut-scene motions (".smb"): the stream read from the disc by the background reader
// into a small ring, two actors of 29 nodes entered and played to the end or 300 frames, each
// posed from its record every frame. Input: the file.
#include "fuzz/support/fuzz_game.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_stream.hpp"
#include "src/render/dobj.hpp"
#include "tools/archive_write.hpp"
#include "tools/motion_gen.hpp"

#include "platform/kernel.hpp"

#include <array>
#include <vector>

namespace {

// One actor's whole pose storage. The object record points into this struct's own vectors and
// arrays, so an Actor must stay where it was built: a copy would still point at the first one's
// storage. The skeleton is declared first because the matrix and quaternion counts are taken from
// it.
struct Actor {
    std::vector<Skelton> skel = humanoidSkeleton();
    std::vector<std::array<float, 16>> matrices = std::vector<std::array<float, 16>>(skel.size());
    std::vector<std::array<float, 4>> quats = std::vector<std::array<float, 4>>(skel.size());
    std::array<int8_t, kSkeltonFocusLinks> focus{};
    std::array<float, 4> shapes{};
    DObj dobj = initialDObj;
    GObj gobj{};
    Actor() {
        focus.fill(-1);
        dobj.skelton = skel.data();
        dobj.nbSkeltons = int(skel.size());
        dobj.matrixnum = int(skel.size());
        dobj.matrix = reinterpret_cast<float(*)[4][4]>(matrices.data());
        dobj.quaternion = reinterpret_cast<float(*)[4]>(quats.data());
        dobj.skelFocus = focus.data();
        dobj.nbShapes = int(shapes.size());
        dobj.shapeBlendLevel = shapes.data();
        InitMotionGeoInfo(&dobj.animation.geoInfo, 0, 0, 0, 0, 0, 0);
        InitMotionStateInfo(&dobj.animation.stateInfo);
        gobj.d.dobj = &dobj;
    }
};

void body() {
    streamMotionRingSize = 8192;
    Actor a, b;
    if (StandbyStreamMotion("object/sdf/demo/conte06/d6.smb")) {
        // Gives the background reader at most 20 polls to get ready; the actors are entered even
        // if it is not.
        for (int i = 0; i < 20 && !CheckReadyStreamMotion(); i++) krnPoll();
        EntryStreamMotion(&a.gobj);
        EntryStreamMotion(&b.gobj);
        PlayStreamMotion();
        for (int f = 0; f < 300 && a.dobj.animation.stateInfo.playMode >= 0; f++) {
            ExecStreamMotionManager();
            // The loop's condition tests only the first actor, and before the manager's step, so
            // each actor's play mode is tested again here.
            for (Actor* x : {&a, &b})
                if (x->dobj.animation.stateInfo.playMode >= 0) getStreamMotion(&x->gobj);
            krnPoll();
        }
    }
    // Runs even when standby failed, and while both actors still exist, since the entered objects
    // are locals of this function.
    DeleteStreamMotionManager();
    for (int i = 0; i < 4; i++) krnPoll();
    // The ring size is a global that outlives this run, so the usual value is put back.
    streamMotionRingSize = kStreamMotionRingSize;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    // The member's name matches the last part of the path that the standby call asks for.
    std::vector<ArchiveMember> archive = {{"d6.smb", file}};
    fuzzOnDisc({{std::string(fuzzProgramDir()) + "/DFDATAS/DATA.DF", archiveWrite(archive)}}, body, false);
    return 0;
}
