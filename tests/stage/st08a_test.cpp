// The truck hall on a scenario's objects: the crane's lever thrown again during a run, a skipped
// run with the girl staggering, and the stage entry after an odd or even number of runs.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/render/rzb_post.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st08a.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace st08a_test {

using scenario::placeRow;

struct St08aTrace : scenario::ScriptTrace {
    St08aTrace() : scenario::ScriptTrace("st08a_test") {}
    // Both globals are driven by run, so both are put back for the next scenario.
    ~St08aTrace() { GlobalTimer = 0, fadeStatus = 0; }
    // A requested fade is reached a frame later.
    void run(int n) const {
        for (int i = 0; i < n; i++) {
            // Status 1 becomes 3 when the fade is to stay and 0 when it isn't. This is done before
            // the frame runs, so a fade requested during frame 10 still reads 1 for the rest of
            // that frame and is settled as frame 11 begins.
            if (fadeStatus == 1) fadeStatus = fadeContinue ? 3 : 0;
            GlobalTimer = scenario::frame + 1;
            scenario::ScriptTrace::run(1);
        }
    }
};

void st08aReset() {
    // Runs on from the first room's flags into the second's, so it relies on their numbers
    // following each other without a gap.
    for (int f = GFLAG_ST08A_DOOR_UP; f <= GFLAG_ST08B_KUREN_LEFT; f++) gflagOff(f);
    scenario::clearBoxes();
    scpBoyControlReadDisable = 0;
    // Clears the button, so a press meant to skip one run can't reach the next scenario.
    pad[0].press = 0;
}

// The voice's slot filled as the stream process would.
void st08aServeVoice() {
    // Static because the requester keeps the pointer after this function has returned.
    static SoundData st08aStream{};
    // Answers the first slot alone, and does nothing when no request is waiting or the slot has no
    // place to put the stream.
    if (scpAdpcmPlayRequestNum() > 0 && scpAdpcmPlayReqBox[0].soundpp) {
        *scpAdpcmPlayReqBox[0].soundpp = &st08aStream;
        scpAdpcmPlayReqBox[0] = {};
    }
}

TEST(St08bKuren, TheLeverThrownDuringARunDoesNothing) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the truck hall";
    std::vector<std::string> got;
    const int rc = isystest::runMain([&] {
        const St08aTrace trace;
        scenario::begin();
        st08aReset();
        GObj* gop = placeRow(kSt08bKurenRow, OBJKIND_BGA, 0, 0, 0, actSt08bKuren);
        trace.run(3);
        iosOmSendMail(gop, INTR_TRIGGER_LEVER1, gop);
        trace.run(3);
        iosOmSendMail(gop, INTR_TRIGGER_LEVER1, gop); // while the run waits for its voice
        trace.run(3);
        // Comes after the second throw, so that the lever is thrown while the first run is still
        // held up by its voice.
        st08aServeVoice();
        trace.run(30);
        got = trace.keyed({"voice", "flag"});
        st08aReset();
    });
    ASSERT_EQ(rc, 0);
    // One voice and one flag line: the second throw neither starts another run later nor turns the
    // flag back.
    EXPECT_EQ(got, (std::vector<std::string>{"voice 52 0", "flag 71 1"}));
}

TEST(St08bKuren, ASkippedRunPlaysFromSixtyBeforeItsEndTheStaggeringGirlStands) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the truck hall";
    // Out, back, and out with a stream request queued at the press (no skip).
    for (const auto& [back, queued] :
         {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&, &back = back, &queued = queued] {
            const St08aTrace trace;
            scenario::begin();
            st08aReset();
            // With the flag on, the crane is already across, so the lever starts the run back: the
            // animation begins at 511 instead of 0, and the flag is cleared at the end.
            if (back) gflagOn(GFLAG_ST08B_KUREN_LEFT);
            girlGObj = placeRow(kSt08aFirstRow + 2, OBJKIND_GIRL, 0, 0, 0);
            scenario::setFloor(girlGObj, kSt08aGirlFloor);
            GObj* gop = placeRow(kSt08bKurenRow, OBJKIND_BGA, 0, 0, 0, actSt08bKuren);
            trace.run(3);
            iosOmSendMail(gop, INTR_TRIGGER_LEVER1, gop);
            trace.run(3);
            st08aServeVoice();
            // One frame with the voice in place lets the run begin before the button is pressed.
            trace.run(1);
            static SoundData* st08aOther = nullptr;
            // Puts a foreign request into the slot just emptied. It isn't answered, so the queue
            // is still occupied when the button is pressed.
            if (queued) scpAdpcmPlayReqBox[0].soundpp = &st08aOther, scpAdpcmPlayReqBox[0].adpcmFileId = 1;
            pad[0].press = 0x800;
            trace.run(1);
            // The press lasts one frame, as a press flag rather than a held button would.
            pad[0].press = 0;
            trace.run(60);
            got = trace.keyed({"skip", "anim 301", "mot girl", "flag"});
            girlGObj = nullptr;
            st08aReset();
        });
        ASSERT_EQ(rc, 0);
        // The skip restarts the animation 60 before its end: 450 for the run out, which ends at
        // 510, and 960 for the run back. With a request queued there is no skip, no jump and no
        // standing motion for the girl, but the flag is still written.
        const std::vector<std::string> want =
            queued ? std::vector<std::string>{"anim 301 1 0", "flag 71 1"}
            : back ? std::vector<std::string>{"anim 301 1 511", "skip 330", "anim 301 1 960", "mot girl 516",
                                              "flag 71 0"}
                   : std::vector<std::string>{"anim 301 1 0", "skip 330", "anim 301 1 450", "mot girl 516",
                                              "flag 71 1"};
        // The stagger's motions come first; the skip's lines are the rest.
        std::vector<std::string> rest;
        // Motions 675 and 576 are dropped wherever they occur, so their number and timing aren't
        // checked here.
        for (const std::string& l : got)
            if (l != "mot girl 675" && l != "mot girl 576") rest.push_back(l);
        EXPECT_EQ(rest, want) << back << queued;
    }
}

TEST(St08aInit, AfterAnOddNumberOfRunsTheCraneStandsAt510TheOtherCageActive) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the truck hall";
    for (const bool left : {false, true}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const St08aTrace trace;
            scenario::begin();
            st08aReset();
            if (left) gflagOn(GFLAG_ST08B_KUREN_LEFT);
            placeRow(kSt08aCageRightRow, OBJKIND_CAMERADUMMY, 0, 0, 0);
            placeRow(kSt08aCageLeftRow, OBJKIND_CAMERADUMMY, 0, 0, 0);
            // Called directly rather than placed as an object's script. The flag and both cages
            // must be in place first, as it acts on them at once.
            actSt08aInit();
            trace.run(1);
            got = trace.keyed({"anim", "active"});
            st08aReset();
        });
        ASSERT_EQ(rc, 0);
        // 510 is where the run out ends, so the crane is posed as that run left it. One cage row
        // is switched off in each case: 327 with the flag on, 326 with it off.
        EXPECT_EQ(got, left ? (std::vector<std::string>{"anim 301 0 510", "active 327 0"})
                            : (std::vector<std::string>{"anim 301 0 0", "active 326 0"}))
            << left;
    }
}

} // namespace st08a_test
