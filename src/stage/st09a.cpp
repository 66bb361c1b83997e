// The windmill: the floor lever lowers the drawbridge with its voice and vibrations; the idol;
// the lift of the developer test row between its two stops; the introduction scene.
#include "src/stage/stage_scripts.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/render/bga.hpp"
#include "src/stage/script_steps.hpp"

// Drives the windmill's drawbridge, its idol, a lift and the introduction scene, each from its own
// entry process. The bridge is lowered once: its lever leads through actSt09aBrgSwitch to
// actSt09aBrgDown, and GFLAG_ST09A_BRIDGE then keeps the lever's process from starting again. The
// lift instead returns to its lever after each ride, with GFLAG_ST09A_ELV_DOWN choosing the next
// direction.
SoundData* st09a_brg;

namespace {

constexpr int kBridgeVibA = 17, kBridgeVibB = 16;
constexpr int kBridgeFrameA = 115, kBridgeFrameB = 165;
// One animation holds both rides: 0 to 210 goes down and 211 to 420 comes back up.
constexpr int kElvStopDown = 210, kElvStartUp = 211, kElvStopUp = 420;
constexpr float kSekizoSe[4] = {1548.0f, -412.0f, -608.0f, 1.0f};
constexpr float kSekizoBoy[3] = {-1350.0f, -100.0f, 1515.0f}, kSekizoGirl[3] = {-1450.0f, -100.0f, 1515.0f};

} // namespace

const ActIntrList2 inter_lever_bridge[] = {
    {uint16_t(INTR_TRIGGER_LEVER2), actSt09aBrgSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};
const ActIntrList2 inter_lever_9a_elv[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), actSt09aElvSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

void actSt09aInit() {
    // Frame 0 is the raised bridge and the last frame the lowered one.
    scpAnimPose(ANIM_ST09A_BRIDGE, gflagChk(GFLAG_ST09A_BRIDGE) ? SET_FRAME_LAST : 0);
}

void actSt09aBrg(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST09A_BRIDGE)) scpMainJump(gop, actSt09aBrgMain);
}

void actSt09aBrgMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverMain(gop, inter_lever_bridge);
}

void actSt09aBrgSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitch(gop, actSt09aBrgDown);
}

void actSt09aBrgDown(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpFlagOn(GFLAG_ST09A_BRIDGE);
    _ACTWait(60);
    scpVoiceToSlot(ADPCM_ST09A_BRIDGE, &st09a_brg);
    scpAnimPlay(ANIM_ST09A_BRIDGE, 0);
    // The two waits run in sequence, so frame A (115) must stay below frame B (165).
    scpUntilPlus1([] { return scpAnimAt(ANIM_ST09A_BRIDGE, kBridgeFrameA); });
    scpVib(kBridgeVibA);
    scpUntilPlus1([] { return scpAnimAt(ANIM_ST09A_BRIDGE, kBridgeFrameB); });
    scpVib(kBridgeVibB);
    scpUntilPlus1([] { return scpAnimDone(ANIM_ST09A_BRIDGE); });
    scpBoyOn();
    scpCutOut();
}

void actSt09aSekizo(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The three sounds start from the same point on each entry, before the idol's own flag is
    // looked at.
    for (int se : {SE_ST09A_SEKIZO_A, SE_ST09A_SEKIZO_B, SE_ST09A_SEKIZO_C}) scpSe(se, kSekizoSe);
    scpSekizou(gop, GFLAG_ST09A_SEKIZO, ANIM_ST09A_SEKIZO, 0, ADPCM_ST09A_SEKIZO, kSekizoBoy[0],
               kSekizoBoy[1], kSekizoBoy[2], kSekizoGirl[0], kSekizoGirl[1], kSekizoGirl[2]);
}

void actSt09aElv(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // A lift at the top is posed at 0, not at 420 where the upward ride stops, so the next ride
    // down starts from the frame already shown.
    scpAnimPose(ANIM_ST09A_ELV, gflagChk(GFLAG_ST09A_ELV_DOWN) ? kElvStopDown : 0);
    scpMainJump(gop, actSt09aElvMain);
}

void actSt09aElvMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverMain(gop, inter_lever_9a_elv);
}

void actSt09aElvSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    // The flag is read at the throw, so the ride always leaves from the stop where the lift
    // stands.
    scpLeverSwitch(gop, gflagChk(GFLAG_ST09A_ELV_DOWN) ? actSt09aElvUp : actSt09aElvDown);
}

void actSt09aElvDown(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpAnimPlay(ANIM_ST09A_ELV, 0);
    // The handle is kept because the sound is stopped by hand when the lift arrives.
    const int h = scpSe(SE_ST09A_ELV);
    scpFlagOn(GFLAG_ST09A_ELV_DOWN);
    scpUntilPlus1([] { return scpAnimStop(ANIM_ST09A_ELV, kElvStopDown); });
    scpSeStop(h);
    scpCutOut();
    // Back to the lever, so the lift can be ridden again; the bridge's process has no such return.
    scpMainJump(gop, actSt09aElvMain);
}

void actSt09aElvUp(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    // The ride starts at 211, one past the lower stop. Starting at 0 would play the descent again.
    scpAnimPlay(ANIM_ST09A_ELV, kElvStartUp);
    const int h = scpSe(SE_ST09A_ELV);
    scpFlagOff(GFLAG_ST09A_ELV_DOWN);
    scpUntilPlus1([] { return scpAnimStop(ANIM_ST09A_ELV, kElvStopUp); });
    scpSeStop(h);
    scpCutOut();
    scpMainJump(gop, actSt09aElvMain);
}

void actSt09aIntro(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST09A_INTRO)) scpMainJump(gop, actSt09aIntroChk);
}

void actSt09aIntroChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    // Set before the scene plays, so it is not shown again on a later entry.
    scpFlagOn(GFLAG_ST09A_INTRO);
    scpBoyOff();
    _ACTWait(1);
    scpAnimPlay(ANIM_ST09A_INTRO, 0);
    scpUntilPlus1([] { return scpAnimDone(ANIM_ST09A_INTRO); });
    scpCutOut();
    scpBoyOn();
}
