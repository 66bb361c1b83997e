// The lightning room's script. It counts the frames it is woken and prints "lightning: <step>" as
// each step starts.
#include "src/stage/lightning_room.hpp"

#include "src/ios/ios_status.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/object/gameover.hpp"

#include <cstdio>

namespace {

constexpr int kStart = 60, kPause = 100, kPaused = 30, kReset = 300, kQueen = 320;
constexpr float kPitch = 25.0f;
constexpr float kCentre[4] = {0.0f, 0.0f, 0.0f, 1.0f};

} // namespace

void lightningRoomScript(GObj* gop) {
    // The script must go on being woken while GAME_PAUSE is set, since it clears that itself.
    gop->pause_cancel = 1;
    for (int frame = 1;; frame++) {
        // Sleeping comes before the tests, so frame 1 is the first wake after the start.
        iosThreadSleep();
        if (frame == kStart) {
            std::printf("lightning: sphere\n");
            StartGameOverEffect(kCentre, kPitch);
        } else if (frame == kPause) {
            std::printf("lightning: pause\n");
            systemStatus.GAME_PAUSE = 1;
        } else if (frame == kPause + kPaused) {
            // Frame 130, that is 100 + 30: the pause falls while the effect started at frame 60
            // has not yet been reset.
            std::printf("lightning: resume\n");
            systemStatus.GAME_PAUSE = 0;
        } else if (frame == kReset) {
            std::printf("lightning: reset\n");
            // The reset comes 20 frames ahead of the second effect, which starts at 320.
            ResetGameOverEffect();
        } else if (frame == kQueen) {
            std::printf("lightning: queen\n");
            StartQueenAttackEffect(kCentre, kPitch);
        }
    }
}
