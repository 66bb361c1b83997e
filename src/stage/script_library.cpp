// The script library: the voice-stream queue and its process, the idol gate, the lifting door,
// the calls on objects by layout row and by kind, the enemy calls and the carried items.
#include "src/stage/script.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/enemy/generator.hpp"
#include "src/frontend/frontend.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_om.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/math/matrix.hpp"
#include "src/math/qr_rand.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/object/cage.hpp"
#include "src/object/item.hpp"
#include "src/object/particle.hpp"
#include "src/object/rotobject.hpp"
#include "src/object/spider.hpp"
#include "src/object/switch.hpp"
#include "src/object/torch.hpp"
#include "src/object/weapon.hpp"
#include "src/render/bga.hpp"
#include "src/render/stage_anim.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/stgmgr.hpp"

#include <cstdio>
#include <numbers>

// ---- the voice-stream queue ------------------------------------------------------------------

ScpAdpcmPlayReqBox scpAdpcmPlayReqBox[kScpAdpcmBoxes];

ScpAdpcmPlayReqBox* scpAdpcmPlayRequestFunc(int adpcmFileId, SoundData** soundpp, int segId, int loop,
                                            int playFlag) {
    // Cleared before the search, so the handle is null even when both boxes are taken, and a
    // caller can poll it until the stream process fills it in.
    if (soundpp) *soundpp = nullptr;
    for (int i = 0; i < kScpAdpcmBoxes; i++) {
        ScpAdpcmPlayReqBox& b = scpAdpcmPlayReqBox[i];
        // The file id doubles as the mark of a used box, so 0 cannot be requested as a file.
        if (b.adpcmFileId) continue;
        // The values follow the field order of the box, where loop comes before segId; the
        // parameters have them the other way round.
        b = {adpcmFileId, soundpp, loop, segId, playFlag};
        scpTraceLine("voice %d %d", adpcmFileId, i);
        return &b;
    }
    scpTraceLine("voice %d -1", adpcmFileId);
    return nullptr;
}

int scpAdpcmPlayRequestNum() {
    int n = 0;
    for (const ScpAdpcmPlayReqBox& b : scpAdpcmPlayReqBox)
        if (b.adpcmFileId) n++;
    return n;
}

void scpSubAdpcmPlay(GObj* gop) {
    SCP_PROCESS(gop);
    // Empties the boxes at start-up, so a request queued before this process first runs is
    // dropped, along with the handle address it carried.
    for (ScpAdpcmPlayReqBox& b : scpAdpcmPlayReqBox) b = {};
    for (;;) {
        // Boxes are served one at a time in array order: while the first is still opening, the
        // second waits.
        for (ScpAdpcmPlayReqBox& b : scpAdpcmPlayReqBox) {
            if (!b.adpcmFileId) continue;
            SoundOpenInfo info{};
            SoundData* sd = nullptr;
            // A non-zero answer means the data is open already, and the polling below is skipped.
            if (soundDataOpen(&info, SOUND_TYPE_ADPCM, b.adpcmFileId, b.segId, b.loop)) {
                sd = info.sd; // already open
            } else {
                int r;
                while ((r = soundDataOpenSync(&info)) == -1) _ACTWait(1);
                if (r) sd = info.sd;
            }
            // After a failed open the handle word is not touched and stays null from the request.
            // The box is freed all the same, so a failure does not block the queue.
            if (sd) {
                if (b.playFlag) AdpcmPlay(sd->adpcm_data);
                if (b.soundpp) *b.soundpp = sd;
            }
            scpTraceLine("open %d %d", b.adpcmFileId, sd ? 1 : 0);
            // Freed last on purpose: during the waits above the box still counts in
            // scpAdpcmPlayRequestNum, and a new request cannot overwrite it.
            b = {};
        }
        _ACTWait(1);
    }
}

int scpAdpcmFadeClose(SoundData* sd, int fade) {
    if (!sd || !sd->adpcm_data) return 0;
    // This only sets the fade amount, so the 1 returned means the fade was accepted, not that the
    // stream has closed. scpAdpcmCloseChk tells when it has left its disc reader.
    sd->adpcm_data->fadeoutVolume = int16_t(fade);
    return 1;
}

int scpAdpcmCloseChk(SoundData* sd) {
    return sd && sd->adpcm_data && sd->adpcm_data->cdvdBp ? 1 : 0;
}

// ---- the idol gate ---------------------------------------------------------------------------

uint32_t sekizo_yure;
uint8_t sekizo_yure_vol;

namespace {

constexpr float kSekizoRadius = 200.0f;
constexpr int kMotionBoyFallDeath = 81, kMotionGirlStand = MOT_GIRL_STAND,
              kMotionGirlIdolOpen = MOT_GIRL_SEKIZO_OPEN;
constexpr int kSeSekizo = 1167, kSeDoorSwitch = 1170, kSeDoorWoodUp = 1171, kSeDoorWoodStop = 1172;
constexpr int kPadPatternSekizo = 9;

const float* rootOf(GObj* gop) {
    return gop && gop->d.dobj ? gop->d.dobj->animation.geoInfo.rootPos : nullptr;
}

// Both within the radius of the idol; each test draws its sphere at the idol.
bool pairWithin(GObj* idol, float r) {
    if (!rootOf(idol) || !rootOf(girlGObj) || !rootOf(boyGObj)) return false;
    // Both tests run before their results are combined; joining the calls with && would skip the
    // boy's test, and its sphere, whenever the girl is out of range.
    const int girl = scpTriggerBall(idol, girlGObj, r);
    const int boy = scpTriggerBall(idol, boyGObj, r);
    return girl && boy;
}

int motionOf(GObj* gop) {
    // The -1 for a missing object lets the gate's loop compare motions without a null test of its
    // own.
    return gop && gop->d.dobj ? gop->d.dobj->animation.stateInfo.motionKind : -1;
}

void turnToward(GObj* gop, GObj* to) {
    const float* p = rootOf(gop);
    const float* q = rootOf(to);
    if (!p || !q) return;
    // The vector runs from gop to the target and is not normalised: from (0, 0, 0) to (100, 0, 50)
    // it is (100, 0, 50), with w 0 as it is a direction.
    float d[4] = {q[0] - p[0], q[1] - p[1], q[2] - p[2], 0.0f};
    scpPlayMotDir(gop, d);
}

} // namespace

void actSubSekizoSe(GObj* gop) {
    SCP_PROCESS(gop);
    const int code = scpSe(kSeSekizo, nullptr);
    // The sound is held for 9.5 seconds counted in frames: a rate of 60 gives 570 frames, 50 gives
    // 475. It runs as its own process so that the gate's script can go on meanwhile.
    _ACTWait(int(float(sysFrameRate()) * 9.5f));
    soundSeDefStop(code);
}

void scpSekizouCheckPoint() {
    if (girlGObj)
        if (const ActWork* w = actWork(girlGObj))
            gamesysObjInfoPosSetStage(girlGObj, w->save_brain_status, 0, stage_no);
    if (boyGObj)
        if (const ActWork* w = actWork(boyGObj))
            gamesysObjInfoPosSetStage(boyGObj, w->save_brain_status, 0, stage_no);
    // The earlier state is remembered so that a flag that was already on stays on; otherwise it is
    // up only across CheckPoint.
    const int was = gflagChk(GFLAG_STAGE_CHANGE_BOY_NOT_WALK);
    gflagOn(GFLAG_STAGE_CHANGE_BOY_NOT_WALK);
    CheckPoint();
    if (!was) gflagOff(GFLAG_STAGE_CHANGE_BOY_NOT_WALK);
}

// Both early returns come before the layout switch and the control lock, so they have nothing to
// undo. Past the waiting loop there is no return until the end, where both are put back; a return
// added in between must restore them too.
void scpSekizou(GObj* gop, int open_flag, int sekizo_anim_open_id, int door_anim_down_id, int open_adpcm_id,
                float boy_x, float boy_y, float boy_z, float girl_x, float girl_y, float girl_z) {
    if (gflagChk(open_flag)) {
        // The gate was opened before: its animation is set at the last frame without being
        // started, and the rest is skipped.
        scpSetAnimation(sekizo_anim_open_id, 0, SET_FRAME_LAST);
        return;
    }
    scpSetAnimation(sekizo_anim_open_id, 0, SET_FRAME_FIRST);
    if (!girlGObj) return;
    for (;;) {
        // A boy who comes within range while in the fall-death motion does not start the scene;
        // the loop goes on polling once a frame.
        if (pairWithin(gop, kSekizoRadius) && motionOf(boyGObj) != kMotionBoyFallDeath) break;
        _ACTWait(1);
    }
    // The checkpoint is taken while open_flag is still clear and before the script moves the pair
    // or takes control from the player.
    scpSekizouCheckPoint();
    scpAdpcmPlayRequestFunc(open_adpcm_id, nullptr, 1, 1, 1);
    scpSwitchLayout(LA_GAME_DEMO);
    scpBoyControlReadDisable = 1;
    _ACTWait(30);
    // The kill deals with the enemies already present, the mask with the generators, both before
    // the girl starts her motions.
    scpKillEnemyAll();
    scpMaskGeneratorAll();
    scpSetAnimation(sekizo_anim_open_id, 1, SET_FRAME_FIRST);
    sekizo_yure = scpVib(kPadPatternSekizo);
    sekizo_yure_vol = 128;
    // A handle of 0 means no vibration was started, so it is tested here and again before the
    // stop.
    if (sekizo_yure) iosPadActVolumeSet(sekizo_yure, sekizo_yure_vol);
    actCreateSubThread(actSubSekizoSe, IOS_PRI_GOBJPROC_2);
    scpPlayStart(girlGObj);
    scpPlayMot(girlGObj, kMotionGirlStand);
    scpPlayPosSet(girlGObj, girl_x, girl_y, girl_z);
    scpPlayPosSet(boyGObj, boy_x, boy_y, boy_z);
    // A frame passes between placing the pair and turning them, because turnToward works from
    // their root positions.
    _ACTWait(1);
    turnToward(girlGObj, gop);
    turnToward(boyGObj, girlGObj);
    scpPlayMot(girlGObj, kMotionGirlIdolOpen);
    scpPlayWaitMotEnd(girlGObj);
    // Set only once the girl's opening motion has ended; from then on a new run of this script
    // takes the early return at the top.
    scpFlagOn(open_flag);
    // An id of 0 means there is no door to move, and its 60 frames of waiting are skipped as well.
    if (door_anim_down_id) {
        static const float kDoorSe[4] = {6646.0f, -2157.0f, 1102.0f, 1.0f};
        scpSetAnimation(door_anim_down_id, 1, SET_FRAME_FIRST);
        scpSe(kSeDoorSwitch, kDoorSe);
        _ACTWait(30);
        const int up = scpSe(kSeDoorWoodUp, kDoorSe);
        _ACTWait(30);
        soundSeDefStop(up);
        scpSe(kSeDoorWoodStop, kDoorSe);
    }
    while (!stage_CheckAnimationFinish(sekizo_anim_open_id)) _ACTWait(1);
    _ACTWait(1);
    if (sekizo_yure) iosPadActStop(sekizo_yure);
    sekizo_yure = 0;
    scpPlayMot(girlGObj, kMotionGirlStand);
    scpPlayEnd(girlGObj);
    scpSwitchLayout(LA_GAME_PLAY);
    scpBoyControlReadDisable = 0;
}

// ---- the lifting door ------------------------------------------------------------------------

namespace {

// The door keeps its settings in the object's work because each scpMainJump replaces the process,
// and local variables do not survive that.
ActWork::ActVariable* doorVars(GObj* gop) {
    ActWork* w = actWork(gop);
    return w ? w->actVariable : nullptr;
}

void debug_StdPrintfDummy(const char*) {}

void doorMove(GObj* gop, const char* what, bool open) {
    ActWork::ActVariable* v = doorVars(gop);
    if (!v) return;
    GObj* target = static_cast<GObj*>(v[6].p);
    // Without a target object the camera is not aimed, and the wait in v[4] is skipped too.
    if (target) {
        Camctrl_SetTarget(target, nullptr, 3);
        if (v[4].i) _ACTWait(v[4].i);
    }
    debug_StdPrintfDummy(what);
    // The flag changes before the door travels, so during the move it already tells the state
    // being moved to.
    if (open)
        scpFlagOn(v[0].i);
    else
        scpFlagOff(v[0].i);
    // The sign picks the direction along axis 1: with a height of 300, opening moves by -300 and
    // closing by 300 at the same speed, so the two cancel out.
    scpTransLinear(gop, open ? -v[1].f : v[1].f, v[2].f, 1);
    if (v[5].i) _ACTWait(v[5].i);
    Camctrl_ExitEveRock();
}

} // namespace

// Start of a ring of states joined by scpMainJump: Main waits for the lever, Switch picks the
// direction, Up or Down moves the door and jumps back to Main. None of them returns normally.
void scpDoorTypeUp(GObj* gop) {
    SCP_PROCESS(gop);
    ActWork::ActVariable* v = doorVars(gop);
    // A door whose flag is already set is raised at once: the height is passed as the speed too,
    // so a move of 300 runs at speed 300 instead of the speed in v[2].
    if (v && gflagChk(v[0].i)) scpTransLinear(gop, -v[1].f, v[1].f, 1);
    scpMainJump(gop, scpDoorTypeUpMain);
}

void scpDoorTypeUpMain(GObj* gop) {
    SCP_PROCESS(gop);
    ActWork::ActVariable* v = doorVars(gop);
    scpLeverWait(gop, v ? static_cast<const ActIntrList2*>(v[3].p) : nullptr);
}

void scpDoorTypeUpSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitched(gop);
    ActWork::ActVariable* v = doorVars(gop);
    // The flag stands for the door's present position, so set leads down and clear leads up. A
    // door without its work data goes up, where doorMove does nothing.
    scpMainJump(gop, v && gflagChk(v[0].i) ? scpDoorTypeUpDown : scpDoorTypeUpUp);
}

void scpDoorTypeUpUp(GObj* gop) {
    SCP_PROCESS(gop);
    doorMove(gop, "start animation up\n", true);
    scpMainJump(gop, scpDoorTypeUpMain);
}

void scpDoorTypeUpDown(GObj* gop) {
    SCP_PROCESS(gop);
    doorMove(gop, "start animation down\n", false);
    scpMainJump(gop, scpDoorTypeUpMain);
}

// The two lists differ only in the lever trigger they answer to; a door uses one of them through
// v[3], and the INTR_END row closes the list.
const ActIntrList2 scpInterDoorUpLever1[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), scpDoorTypeUpSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};
const ActIntrList2 scpInterDoorUpLever2[] = {
    {uint16_t(INTR_TRIGGER_LEVER2), scpDoorTypeUpSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

// ---- objects by layout row and by kind -------------------------------------------------------

void scpTorchLightOn(int layoutID) {
    scpTraceLine("torch %d 1", layoutID);
    if (GObj* g = scpSearchGobj(layoutID)) LightTorchOn(g);
}

void scpTorchLightOff(int layoutID) {
    scpTraceLine("torch %d 0", layoutID);
    if (GObj* g = scpSearchGobj(layoutID)) LightTorchOff(g);
}

// A missing object reads as unlit, so a caller cannot tell the two apart from the answer.
int scpIsTorchLightOn(int layoutID) {
    GObj* g = scpSearchGobj(layoutID);
    if (!g) {
        std::printf("松明オブジェクトが見つかりません。(scpIsTorchLightOn)\n");
        return 0;
    }
    return IsTorchLightOn(g);
}

void scpSetCageVelocityFriction(int layoutID, float friction) {
    GObj* g = scpSearchGobj(layoutID);
    if (!g) {
        std::printf("ぶら下がりオブジェクトが見つかりません。(scpSetCageVelocityFriction)\n");
        return;
    }
    SetCageVelocityFriction(g, friction);
}

float scpGetRotObjectRotCount(int layoutID) {
    GObj* g = scpSearchGobj(layoutID);
    if (!g) {
        std::printf("押し回しオブジェクトが見つかりません。(scpGetRotObjectRotCount)\n");
        return 0.0f;
    }
    return GetRotObjectRotCount(g);
}

int scpAngleInRange(int16_t dir, int start, int end) {
    // Degrees become 16-bit angles, 180 degrees being 32768, so 90 gives 16384 and 180 wraps to
    // -32768. The range 90 to 180 therefore takes the wrapping branch below, as does 170 to -170,
    // which accepts 32000 and -32000. Equal ends match nothing.
    const int16_t s = int16_t(start * 32768 / 180), e = int16_t(end * 32768 / 180);
    if (s > e) return dir > s || dir < e ? 1 : 0;
    return dir > s && dir < e ? 1 : 0;
}

int scpIsRotObjectZPlusDirInclude(int layoutID, int start, int end) {
    GObj* g = scpSearchGobj(layoutID);
    if (!g) {
        std::printf("押し回しオブジェクトが見つかりません。(scpGetRotObjectZDirInclude)\n");
        return 0;
    }
    return scpAngleInRange(GetRotObjectZPlusDirection(g), start, end);
}

int scpIsWallLever2On(GObj* gop) {
    return IsWallLeverStatus(gop);
}

int scpIsHangChain(GObj* gop) {
    return ACTGame_isHangChain(gop) ? 1 : 0;
}

int scpIsHangChainOptional(GObj* gop, int label) {
    GObj* chain = ACTGame_isHangChain(gop);
    return chain && int(chain->label) == label ? 1 : 0;
}

int scpGameStat_BoyWeaponkind() {
    const ActWork* w = boyGObj ? actWork(boyGObj) : nullptr;
    // The answer 0 covers no boy, no work data and no weapon in hand alike.
    return w && w->weapon_gobj ? CheckWeaponKind(w->weapon_gobj) : 0;
}

void scpDispOffAllWithKind(int kind) {
    for (GObj* g = isysGObjSearchFromObjKindID_begin(kind); g; g = isysGObjSearchFromObjKindID_next(g))
        g->target_obj = 0;
}

// Writes all ones rather than the value held before hiding, so an object that had only some bits
// set comes back with every bit set. The active flag is not touched by either call.
void scpDispOnAllWithKind(int kind) {
    for (GObj* g = isysGObjSearchFromObjKindID_begin(kind); g; g = isysGObjSearchFromObjKindID_next(g))
        g->target_obj = ~0u;
}

void scpActivateAllWithKind(int kind) {
    for (GObj* g = isysGObjSearchFromObjKindID_begin(kind); g; g = isysGObjSearchFromObjKindID_next(g))
        g->active = 1;
}

void scpDisActivateAllWithKind(int kind) {
    for (GObj* g = isysGObjSearchFromObjKindID_begin(kind); g; g = isysGObjSearchFromObjKindID_next(g))
        g->active = 0;
}

int scpSetActive(int layoutID, int on) {
    GObj* g = scpSearchGobj(layoutID);
    if (!g) {
        std::printf("オブジェクトが見つかりません。(scpSetActive %d)\n", layoutID);
        return 0;
    }
    g->active = on ? 1 : 0;
    scpTraceActive(layoutID, on);
    return 1;
}

void scpLinkBGAtoLayoutedTarget(int layoutID, int bgaID) {
    GObj* g = scpSearchGobj(layoutID);
    if (!g || !g->d.dobj) return;
    // Links to node 0 of the object; the Skelton form below looks up the node from a skeleton id
    // instead.
    const ObjectPointer op{g, 0};
    stage_SetParentOfGObj(bgaID, &op);
}

void scpLinkBGAtoLayoutedTargetSkelton(int layoutID, int skelID, int bgaID) {
    GObj* g = scpSearchGobj(layoutID);
    if (!g || !g->d.dobj) return;
    const int node = GetSkeltonFocusNode(g, skelID);
    // A negative node means the object has no such focus node; the animation then keeps the parent
    // it had.
    if (node < 0) {
        std::printf("LWSのスケルトンペアレント処理において,ノードが見つかりませんでした\n");
        return;
    }
    const ObjectPointer op{g, node};
    stage_SetParentOfGObj(bgaID, &op);
}

int scpEffectStart(const float* pos, int effect_id) {
    static const float kNoRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    return SetParticleEffect(effect_id, pos, kNoRotation);
}

// ---- enemies ---------------------------------------------------------------------------------

namespace {

void mailKind(int kind, uint32_t mail) {
    for (GObj* g = isysGObjSearchFromObjKindID_begin(kind); g;) {
        // The next object is fetched before the mail goes out, so the walk does not depend on g
        // still being in the list afterwards.
        GObj* next = isysGObjSearchFromObjKindID_next(g);
        iosOmSendMail(g, mail, g);
        g = next;
    }
}

} // namespace

void scpSleepEnemyAll() {
    scpTraceLine("enemies sleep");
    mailKind(OBJKIND_ENEMY1, IOS_OM_MAIL_SLEEPBRAIN);
    mailKind(OBJKIND_AP1, IOS_OM_MAIL_SLEEPBRAIN);
}

void scpWakeupEnemyAll() {
    scpTraceLine("enemies wake");
    mailKind(OBJKIND_ENEMY1, IOS_OM_MAIL_WAKEUPBRAIN);
    mailKind(OBJKIND_AP1, IOS_OM_MAIL_WAKEUPBRAIN);
}

void scpKillEnemyAll() {
    scpTraceLine("enemies kill");
    for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); g;) {
        GObj* next = isysGObjSearchFromObjKindID_next(g);
        iosOmSendMail(g, uint32_t(INTR_SYSTEM_DIE), g);
        // Only labels from 1 to kObjLayoutRows - 1 index a layout row here; an enemy with another
        // label just gets the mail. Clearing the count is what stops the row's revivals, and the
        // AP1 objects below get no such step.
        if (g->label > 0 && g->label < kObjLayoutRows) objLayoutWork[size_t(g->label)].revive_count_buf = 0;
        g = next;
    }
    mailKind(OBJKIND_AP1, uint32_t(INTR_SYSTEM_DIE));
}

void scpMaskGeneratorAll() {
    for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_GENERATOR); g;
         g = isysGObjSearchFromObjKindID_next(g)) {
        scpTraceLine("gen %d mask", int(g->label));
        Generator_Mask(g);
    }
}

// ---- carried items ---------------------------------------------------------------------------

GObj* scpIsBombExplode(int kindID) {
    for (GObj* g = isysGObjSearchFromObjKindID_begin(kindID); g; g = isysGObjSearchFromObjKindID_next(g))
        if (IsBombExplode(g)) return g;
    return nullptr;
}

int scpWakeupItemWithBoundary(float x, float y, float z, float r) {
    static const int32_t kCol[4] = {0, 32, 16, 128};
    const float at[4] = {x, y, z, 1.0f};
    scpDebugSphere(at, r, kCol);
    return ReviveCarryableItemsWithBoundary(at, r);
}

// Waits a frame for each creature, so it must run inside a process and holds the caller for nb
// frames. With nb at 0 or less it returns at once.
void scpBornSpider(int nb, float x, float y, float z, float xzRndHalfWidth) {
    static SObjSimpleSetting geo;
    for (int i = 0; i < nb; i++) {
        // The setting is static and reused, so it is reset each round to keep values of the
        // previous creature out.
        geo = SObjSimpleSetting{};
        const float r1 = _GetRandom(), r2 = _GetRandom();
        // Maps a random value onto an offset around x: with a half width of 50, 0 gives -50, 0.5
        // gives 0 and 1 gives 50. z uses a second value, so the creatures spread over a square.
        geo.pos[0] = x + xzRndHalfWidth * (2.0f * r1 - 1.0f);
        geo.pos[1] = y;
        geo.pos[2] = z + xzRndHalfWidth * (2.0f * r2 - 1.0f);
        geo.pos[3] = 1.0f;
        // Keeps 16 bits of the random number as an angle with 32768 as pi: 16384 becomes pi / 2,
        // and the result stays below 2 pi.
        geo.angles[1] = float(uint16_t(qr_rand() / 16)) * std::numbers::pi_v<float> / 32768.0f;
        geo.scale[0] = geo.scale[1] = geo.scale[2] = geo.scale[3] = 1.0f;
        geo.commonIntValue = 1;
        GObj* g = MakeAP1GObj(&geo);
        _ACTWait(1);
        // Gone within the frame: nothing to wake.
        if (g && isysGObjInUse(g)) WakeUpAP1(g);
    }
}
