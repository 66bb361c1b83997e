// Stage scripts: no exit requests exist yet; the script daemon places the back stage's objects
// once per stage and watches the Select-and-Start chord that ends the demonstration.
#include "qr_ids.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/main/sys_demo.hpp"
#include "src/stage/backstage.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/yebmisc.hpp"

void InitStageChange() {}

namespace {
int32_t scpBackStagePlaced; // the back stage has placed this stage's objects
}

// The daemon's thread: from the stage's first frame on, the back stage once, then the chord once a
// frame.
void scpDeamon(GObj*) {
    scpBackStagePlaced = 0;
    for (;;) {
        iosThreadSleep();
        if (!scpBackStagePlaced) {
            backStageProcessInStage(0.0f);
            gflagOff(GFLAG_LOADED_1ST_STAGE);
            scpBackStagePlaced = 1;
        }
        if ((pad[0].press & 0x0900) == 0x0900 && systemStatus.GAME_LOADING == 0 && lock_execYebMisc == 0)
            sampleModeDemoEndTimeOut();
    }
}

// The title stage's act: a demonstration that has ended once returns control here.
void actE3Title(GObj*) {
    if (demoResetFlag) demoEnd();
}
