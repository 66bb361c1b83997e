// The cage room from the program (--start-stage 4, --route, --game-flags, --script-trace; first
// edition): the first sight of the girl skipped, the lever's lowering (a second pull does nothing),
// the fall's stream opened on the way to the cage, the fall skipped with the girl carried off, the
// room entered again after the kidnap, and the hand scene.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

int cageFirst(const std::string& trace, const std::string& text, int from = 0) {
    for (const TraceLine& l : traceLines(trace))
        if (l.frame >= from && l.text == text) return l.frame;
    return -1;
}

int cageCount(const std::string& trace, const std::string& text) {
    int n = 0;
    for (const TraceLine& l : traceLines(trace)) n += l.text == text;
    return n;
}

std::string cageNum(int n) {
    return std::to_string(n);
}

const std::string kCageIn = "screen " + cageNum(LA_GAME_DEMO), kCageOut = "screen " + cageNum(LA_GAME_PLAY);

// Near the sight's marker, Start once the first subtitle shows; the lever twice; onto the patch
// on the way to the cage, then under it; Start once the fall has begun. The boy's root stands 58
// above the floor at y -100.
const std::string kRoute =
    "set debug_brain_flag 0\nstage " + cageNum(STAGE_ST13C) + "\nframes 5\nplace boy 0 -158 150\nscreen " +
    cageNum(LA_GAME_DEMO) + "\nframes 150\npress 0x800\nscreen " + cageNum(LA_GAME_PLAY) +
    "\nframes 60\nlever " + cageNum(LAYOUT_ST13C_LEVER) + "\nscreen " + cageNum(LA_GAME_DEMO) +
    "\nframes 5\nscreen " + cageNum(LA_GAME_PLAY) + "\nframes 60\nlever " + cageNum(LAYOUT_ST13C_LEVER) +
    "\nframes 10\nplace boy 0 -158 400\nframes 10\nplace boy 0 -158 100\nflag " +
    cageNum(GFLAG_ST13C_BOY_RIDE) + "\nframes 30\npress 0x800\nframes 60\n";

TEST(St13cE2E, TheRoomsScenesSkippedTheLeverOnceAndTheGirlCarriedOffAlikeInTwoRuns) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    const std::string actors = std::string(QR_TEST_TMP) + "/st13c_actors" + std::to_string(getpid());
    const ScriptRun a = runScript("st13c_a", STAGE_ST13C, 800, kRoute, {"--actor-trace", actors}),
                    b = runScript("st13c_b", STAGE_ST13C, 800, kRoute);
    const std::string actorTrace = fileBytes(actors);
    std::filesystem::remove(actors);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    EXPECT_EQ(a.trace, b.trace) << "two runs alike";
    const std::string& t = a.trace;

    // Scene 4: near the marker, then skipped.
    const int sight = cageFirst(t, kCageIn), bmg1 = cageFirst(t, "flag " + cageNum(GFLAG_ST13C_BMG1) + " 1"),
              voice16 = cageFirst(t, "voice " + cageNum(ADPCM_ST13C_BMG) + " 0"),
              sub2 = cageFirst(t, "sub 2"), skip4 = cageFirst(t, "skip " + cageNum(LAYOUT_ST13C_BMG1)),
              hide = cageFirst(t, "sub -1"),
              last = cageFirst(t, "anim " + cageNum(ANIM_ST13C_CONTE04_END) + " 1 -1"),
              out4 = cageFirst(t, kCageOut);
    for (int f : {sight, bmg1, voice16, sub2, skip4, hide, last, out4}) ASSERT_GE(f, 0) << t;
    EXPECT_EQ(bmg1, sight);
    EXPECT_EQ(voice16, sight);
    EXPECT_LT(sub2, skip4);
    EXPECT_GT(hide, skip4);
    EXPECT_EQ(last, hide);
    EXPECT_EQ(out4, last);

    // The lever: once.
    const int in2 = cageFirst(t, kCageIn, out4 + 1),
              down = cageFirst(t, "flag " + cageNum(GFLAG_ST13C_CAGE_DOWN) + " 1"),
              voice17 = cageFirst(t, "voice " + cageNum(ADPCM_ST13C_CAGE_DOWN) + " 0"),
              cage = cageFirst(t, "anim " + cageNum(ANIM_ST13C_CAGE) + " 1 0"),
              lever = cageFirst(t, "anim " + cageNum(ANIM_ST13C_LEVER) + " 1 0"),
              out2 = cageFirst(t, kCageOut, in2 + 1);
    for (int f : {in2, down, voice17, cage, lever, out2}) ASSERT_GE(f, 0) << t;
    for (int f : {down, voice17, cage, lever}) EXPECT_EQ(f, in2);
    EXPECT_GT(out2, in2);
    for (const std::string& once :
         {"start " + cageNum(LAYOUT_ST13C_CAGE_DOWN) + " actSt13cCageDownSwitch",
          "voice " + cageNum(ADPCM_ST13C_CAGE_DOWN) + " 0", "anim " + cageNum(ANIM_ST13C_CAGE) + " 1 0"})
        EXPECT_EQ(cageCount(t, once), 1) << once;

    // The fall: its stream on the way, the scene under the cage, skipped.
    const int voice18 = cageFirst(t, "voice " + cageNum(ADPCM_ST13C_CONTE05) + " 0"),
              in5 = cageFirst(t, kCageIn, out2 + 1),
              fall = cageFirst(t, "flag " + cageNum(GFLAG_ST13C_CAGE_FALL) + " 1"),
              way = cageFirst(t, "way 9 0"),
              ride = cageFirst(t, "flag " + cageNum(GFLAG_ST13C_BOY_RIDE) + " 1"),
              skip5 = cageFirst(t, "skip " + cageNum(LAYOUT_ST13C_CAGE_FALL)),
              sit = cageFirst(t, "flag " + cageNum(GFLAG_ST13C_GIRL_SIT) + " 1"),
              out5 = cageFirst(t, kCageOut, skip5),
              kidnap = cageFirst(t, "flag " + cageNum(GFLAG_ST13C_KIDNAP) + " 1");
    for (int f : {voice18, in5, fall, way, ride, skip5, sit, out5, kidnap}) ASSERT_GE(f, 0) << t;
    EXPECT_GT(voice18, out2);
    EXPECT_GT(in5, voice18);
    EXPECT_GE(fall, in5);
    EXPECT_EQ(way, fall);
    EXPECT_GE(ride, way);
    EXPECT_GT(skip5, ride);
    EXPECT_GT(sit, skip5);
    EXPECT_GT(out5, sit);
    // 30 sixtieths: 15 frames.
    EXPECT_EQ(kidnap, out5 + 15);

    // The shadow creature of the fall carries her off.
    bool carried = false;
    const std::string girl = cageNum(LAYOUT_ST13C_GIRL) + " ";
    for (const TraceLine& l : traceLines(actorTrace))
        if (l.frame >= out5 && l.text.rfind(girl, 0) == 0)
            carried = carried || fieldsOf(l.text)["mode"] == "BECARRY";
    EXPECT_TRUE(carried) << actorTrace.size();
}

TEST(St13cE2E, EnteredAfterTheKidnapTheRoomIsFallenAndTheGirlDropped) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    const ScriptRun r =
        runScript("st13c_again", STAGE_ST13C, 60,
                  "set debug_brain_flag 0\nstage " + cageNum(STAGE_ST13C) + "\nframes 40\n",
                  {"--game-flags", cageNum(GFLAG_ST13C_BMG1) + "," + cageNum(GFLAG_ST13C_CAGE_DOWN) + "," +
                                       cageNum(GFLAG_ST13C_CAGE_FALL) + "," + cageNum(GFLAG_ST13C_BOY_RIDE) +
                                       "," + cageNum(GFLAG_ST13C_KIDNAP)});
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    for (const std::string& l :
         {"anim " + cageNum(ANIM_ST13C_FALL3) + " 0 -1", "active " + cageNum(LAYOUT_ST13C_TORCH) + " 0",
          "flag " + cageNum(GFLAG_ST13C_GIRLCARRYEND) + " 1"})
        EXPECT_GE(cageFirst(r.trace, l), 0) << l << r.trace;
    EXPECT_EQ(cageFirst(r.trace, kCageIn), -1) << r.trace;
}

TEST(St13cE2E, R1NearTheDroppedGirlWalksTheBoyToHerAndJoinsTheirHands) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    // After the kidnap with the creatures dead: the girl dropped and sitting, the boy 250 from her.
    const std::string route =
        "set debug_brain_flag 0\nstage " + cageNum(STAGE_ST13C) +
        "\nframes 30\nkill\nplace girl 0 -158 500\nplace boy 300 -158 300\nframes 30\npress "
        "0x8\nframes 340\n";
    const std::string actors = std::string(QR_TEST_TMP) + "/st13c_hand" + std::to_string(getpid());
    const ScriptRun r = runScript("st13c_hand", STAGE_ST13C, 440, route,
                                  {"--actor-trace", actors, "--game-flags",
                                   cageNum(GFLAG_ST13C_BMG1) + "," + cageNum(GFLAG_ST13C_CAGE_DOWN) + "," +
                                       cageNum(GFLAG_ST13C_CAGE_FALL) + "," + cageNum(GFLAG_ST13C_BOY_RIDE) +
                                       "," + cageNum(GFLAG_ST13C_KIDNAP)});
    const std::string actorTrace = fileBytes(actors);
    std::filesystem::remove(actors);
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    const std::string& t = r.trace;
    const int in = cageFirst(t, kCageIn), off = cageFirst(t, "active " + cageNum(LAYOUT_ST13C_SHADOW) + " 0"),
              flag = cageFirst(t, "flag " + cageNum(GFLAG_ST13C_HAND) + " 1"),
              voice = cageFirst(t, "voice " + cageNum(ADPCM_ST13C_HAND) + " 0"),
              boy = cageFirst(t, "mot boy " + cageNum(MOT_BOY_ST13C_HAND)),
              girl = cageFirst(t, "mot girl " + cageNum(MOT_ST13C_GIRL_HAND)), sub = cageFirst(t, "sub 11"),
              out = cageFirst(t, kCageOut),
              on = cageFirst(t, "active " + cageNum(LAYOUT_ST13C_SHADOW) + " 1");
    for (int f : {in, off, flag, voice, boy, girl, sub, out, on}) ASSERT_GE(f, 0) << t;
    EXPECT_EQ(off, in);
    EXPECT_EQ(flag, in);
    // The walk to her lies between the flag and the voice.
    EXPECT_GT(voice, flag);
    EXPECT_EQ(boy, girl);
    EXPECT_GT(sub, boy);
    // 360 sixtieths after her mail: 180 frames.
    EXPECT_GT(out, boy + 180);
    EXPECT_EQ(on, out);
    // Hand in hand afterwards.
    bool joined = false;
    for (const TraceLine& l : traceLines(actorTrace))
        if (l.frame > out && l.text.rfind(cageNum(LAYOUT_ST13C_BOY) + " ", 0) == 0)
            joined = joined || fieldsOf(l.text)["hand"] == "1";
    EXPECT_TRUE(joined);
}

} // namespace
