// The boy's save information, the character packet and the pair's arrival in the next stage.
#include "src/actor/act_save.hpp"

#include "formats/character_packet.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/boy_local.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/stage_table.hpp"
#include "src/object/torch.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

// Moves the boy's state across a stage change along two paths. One is a byte packet:
// MakeCharacterPacket refreshes boy_save_info from the live actors and serialises it into csi_buf,
// and ReadCharacterPacket decodes that buffer back into boy_save_info without touching an actor.
// The other is the saved place: an exit row or a direct position is turned into a world position
// and radians, then handed to the stage layer through moveSavedPlace. The hooks are tested before
// use, so an unset one skips its step or makes the request fail.
ActSaveHooks actSaveHooks;

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr int kPacketBytes = csi_fmt::bytes(kLater);
// The debug placement's list: the boy, the girl and the stick by their layout labels.
constexpr int kBoyLabel = 46, kGirlLabel = 123, kStickLabel = 47;
constexpr float kBoxAhead = 250.0f;

uint8_t csi_buf[kPacketBytes];

// The packet's initial value: all zero; the later edition's two fields of its own -1.
void initialPacket(uint8_t* p) {
    std::memset(p, 0, kPacketBytes);
    if constexpr (kLater) {
        csi_fmt::putI32(p + csi_fmt::kLaterFieldA, -1);
        csi_fmt::putI32(p + csi_fmt::kLaterFieldB, -1);
    }
}

bool inMode(GObj* gop, int mode) {
    const ActWork* w = isysGObjInUse(gop) ? actWork(gop) : nullptr;
    return w && w->mode == uint32_t(mode);
}

// Label 0 stands for no object, and the debug placement relies on this when it tests weapon_id and
// item_id.
int labelOf(const GObj* gop) {
    return gop ? int(gop->label) : 0;
}

void moveSavedPlace(int label, int kind, int stage, const float* pos, const float* rot) {
    if (actSaveHooks.objInfoPosNewStageSet) actSaveHooks.objInfoPosNewStageSet(label, kind, stage, pos, rot);
}

// (0, 0, d) turned as an arriving object of yaw `ry` (radians) is turned.
void aheadOf(float ry, float d, float* out) {
    // At ry = 0 and d = 250 this gives (0, 0, 250); at a quarter turn, pi/2, it gives (-250, 0,
    // 0). A negative d lands behind.
    out[0] = d * std::sin(-ry);
    out[1] = 0.0f;
    out[2] = d * std::cos(-ry);
}

} // namespace

uint8_t* GetbufpCharacterPacket() {
    return csi_buf;
}

int GetsizeCharacterPacket() {
    return kPacketBytes;
}

void MakeCharacterPacket() {
    // Resetting first means that without a boy the packet holds its initial value, not the
    // contents of an earlier call.
    initialPacket(csi_buf);
    const ActWork* w = isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
    if (!w) return;
    csi_fmt::Fields f{};
    f.weapon_id = labelOf(w->weapon_gobj);
    f.item_id = labelOf(w->item_gobj);
    // The sofa label is taken only in sofa mode; in other modes the field stays 0 whatever
    // sofa_gobj still points to.
    if (w->mode == uint32_t(ACTMODE_SOFA)) f.sofa_id = labelOf(w->sofa_gobj);
    if (inMode(girlGObj, ACTMODE_SOFA)) f.girl_sofa_f = 1;
    // Has to run before the next two reads, since it recomputes torch_f and tetsunagi_f. The
    // effective-stage fields are not recomputed and go out as last set.
    BoyInfoUpdate_StageChange();
    f.torch_f = uint8_t(boy_save_info.torch_f);
    f.tetsunagi_f = uint8_t(boy_save_info.tetsunagi_f);
    f.isEffectveStage = boy_save_info.effectiveStageChange.isEffectveStage;
    f.cameraTargetID = boy_save_info.effectiveStageChange.cameraTargetID;
    csi_fmt::write(f, csi_buf, kLater);
}

void ReadCharacterPacket() {
    // The bytes must already be in csi_buf, which GetbufpCharacterPacket exposes, and must have
    // the layout kLater selects.
    const csi_fmt::Fields f = csi_fmt::read(csi_buf, kLater);
    boy_save_info.sofa_id = f.sofa_id;
    boy_save_info.weapon_id = f.weapon_id;
    boy_save_info.item_id = f.item_id;
    boy_save_info.girl_sofa_f = f.girl_sofa_f;
    boy_save_info.tetsunagi_f = f.tetsunagi_f;
    boy_save_info.torch_f = f.torch_f;
    boy_save_info.effectiveStageChange.isEffectveStage = f.isEffectveStage;
    boy_save_info.effectiveStageChange.cameraTargetID = f.cameraTargetID;
}

void BoyInfoUpdate_StageChange() {
    const ActWork* w = isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
    // Without a boy, a weapon or a weapon that can burn, torch is null and torch_f is written as
    // 0, so an old 1 does not linger.
    GObj* torch = w && w->weapon_gobj ? ACTGame_isWeaponEnableCatchfire(w->weapon_gobj) : nullptr;
    boy_save_info.torch_f = torch && IsTorchLightOn(torch) ? 1 : 0;
    boy_save_info.tetsunagi_f = ACTGame_FLAG_TETSUNAGI() ? 1 : 0;
}

int IsGirlEscortedInNextStage() {
    return boy_save_info.girl_escort_f;
}

int IsGirlEscortedInCurrentStage() {
    return girl_escort_f;
}

int GetSaveSofaLayoutID() {
    if (!isysGObjInUse(boyGObj) || !isysGObjInUse(girlGObj)) return -1;
    // Both must be sitting; the label then comes from the boy's sofa. No result is -1 here, unlike
    // the 0 used in the packet.
    if (!inMode(boyGObj, ACTMODE_SOFA) || !inMode(girlGObj, ACTMODE_SOFA)) return -1;
    const ActWork* w = actWork(boyGObj);
    return w->sofa_gobj ? int(w->sofa_gobj->label) : -1;
}

int RequestStageChangeKidnapEnd(int gameover_stage, int cameraTargetID) {
    if (!isysGObjInUse(boyGObj) || !actSaveHooks.requestStageChangeSimple) return 0;
    // The request comes first: if it is refused, neither boy_save_info nor the boy's saved place
    // has been changed.
    if (!actSaveHooks.requestStageChangeSimple(gameover_stage, 0.25f, 4.0f)) return 0;
    boy_save_info.effectiveStageChange.isEffectveStage = 1;
    boy_save_info.effectiveStageChange.cameraTargetID = cameraTargetID;
    // Parked far outside the world: the next stage starts without him in view.
    static const float kPark[3] = {-1000000.0f, 0.0f, 0.0f};
    // kPark is in the negated form this call expects, so the saved x becomes +1000000.
    ACTGame_StageChangeGObjDirect(boyGObj, gameover_stage, kPark, 0.0f);
    return 1;
}

int GetEfStageCameraTargetID() {
    // The flag decides whether the id counts; an id left from an earlier change is reported as 0
    // while the flag is clear.
    return boy_save_info.effectiveStageChange.isEffectveStage
               ? boy_save_info.effectiveStageChange.cameraTargetID
               : 0;
}

int IsBackFromEfStage() {
    return boy_save_info.effectiveStageChange.isEffectveStage;
}

void EXITDATA_GetNextPosition(int exitid, float* position, float* rotation) {
    // An exitid outside 0 to kExitDataRows - 1 falls back to row 0, so the table is not read out
    // of bounds.
    const bool row = exitid >= 0 && exitid < kExitDataRows;
    const ExitData& r = exitData[size_t(row ? exitid : 0)];
    if (actSaveHooks.exitArrival)
        actSaveHooks.exitArrival(exitid, r.firstwalk.wait, r.firstwalk.frame, r.firstwalk.after);
    for (int i = 0; i < 3; i++) {
        // A stored x of 100 arrives at -100, and a stored angle of 180 becomes pi.
        position[i] = -r.pos[i];
        rotation[i] = r.rot[i] * kDegToRad;
    }
    // Both output arrays need room for four floats, as the fourth is written too.
    position[3] = 1.0f;
    rotation[3] = 0.0f;
}

void ACTGame_StageChangeGObj(GObj* gop, int exitid) {
    if (!gop) return;
    alignas(16) float pos[4], rot[4];
    EXITDATA_GetNextPosition(exitid, pos, rot);
    float d = 0.0f;
    if (gop->kind == OBJKIND_WOODBOX01) {
        d = kBoxAhead; // the box arrives ahead of the boy
    } else if (gop->kind == OBJKIND_GIRL) {
        const ActWork* w = actWork(gop);
        // A negative distance means none is set, and she then arrives on the exit point itself.
        // With 100 and yaw 0 she is placed 100 lower in z.
        const float dist = w && w->character_onlyinfo ? w->character_onlyinfo->girl_escort_distance : -1.0f;
        if (dist >= 0.0f) d = -dist; // she arrives behind him
    }
    if (d != 0.0f) {
        float off[3];
        aheadOf(rot[1], d, off);
        for (int i = 0; i < 3; i++) pos[i] += off[i];
    }
    // Repeats the row fallback of EXITDATA_GetNextPosition, so that the stage and the position
    // come from the same row.
    const int row = exitid >= 0 && exitid < kExitDataRows ? exitid : 0;
    moveSavedPlace(int(gop->label), gop->kind, exitData[size_t(row)].next, pos, rot);
}

// Works from label and kind alone, so no live object is needed; the box and girl offsets are not
// applied.
void ACTGame_StageChangeGObjID(int layoutID, int kindID, int exitid) {
    alignas(16) float pos[4], rot[4];
    EXITDATA_GetNextPosition(exitid, pos, rot);
    const int row = exitid >= 0 && exitid < kExitDataRows ? exitid : 0;
    moveSavedPlace(layoutID, kindID, exitData[size_t(row)].next, pos, rot);
}

void ACTGame_StageChangeGObjDirect(GObj* gop, int new_stage, const float* new_pos, float new_roty) {
    if (!gop || !new_pos) return;
    const float rot[4] = {0.0f, new_roty * kDegToRad, 0.0f, 0.0f};
    const float pos[4] = {-new_pos[0], -new_pos[1], -new_pos[2], 1.0f};
    moveSavedPlace(int(gop->label), gop->kind, new_stage, pos, rot);
}

void ACTGame_DeleteActorInformation(GObj* gop) {
    // This hook takes kind before label, the reverse of moveSavedPlace.
    if (gop && actStageHooks.objInfoCls) actStageHooks.objInfoCls(gop->kind, int(gop->label));
}

int ACTGame_SetActors_Debug(int stage, int status_f) {
    if (!stageIsRow(stage)) return 0;
    // The first exit into the stage, else row 0.
    int exitid = 0;
    for (int i = 0; i < kExitDataRows; i++)
        if (exitData[size_t(i)].next == stage) {
            exitid = i;
            break;
        }
    if (actSaveHooks.gflagOn) actSaveHooks.gflagOn(GFLAG_LOADED_1ST_STAGE);
    const ActWork* bw = isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
    // Done before the list below, which reads weapon_id and item_id from boy_save_info. Without
    // status_f the ids already there are used.
    if (status_f && bw) {
        SetBoyInfo(bw->weapon_gobj, bw->item_gobj);
        BoyInfoUpdate_StageChange();
    }
    alignas(16) float pos[4], rot[4];
    EXITDATA_GetNextPosition(exitid, pos, rot);
    const StageData& s = stageData[size_t(stage)];
    const struct {
        int label, kind;
        bool ok;
    } list[] = {{kBoyLabel, OBJKIND_BOY, s.ok_boy != 0},
                {kGirlLabel, OBJKIND_GIRL, s.ok_girl != 0},
                {kStickLabel, OBJKIND_WEAPON, s.ok_boy != 0}};
    for (const auto& e : list) {
        if (!e.ok) continue;
        if (e.kind == OBJKIND_WEAPON && boy_save_info.weapon_id) continue; // he has a weapon of his own
        // The range is half open: with 40 to 50, label 46 is inside and label 50 is outside. An
        // object that is inside and has no saved place is left alone.
        const bool outside = e.label < s.objrange[0] || e.label >= s.objrange[1];
        const bool saved = actSaveHooks.objInfoStage && actSaveHooks.objInfoStage(e.kind, e.label) >= 0;
        if (!outside && !saved) continue;
        if (debug_printf_flag)
            std::printf("ACTGame_SetActors_Debug: %d (kind %d) to stage %d (%.1f, %.1f, %.1f)\n", e.label,
                        e.kind, stage, double(pos[0]), double(pos[1]), double(pos[2]));
        moveSavedPlace(e.label, e.kind, stage, pos, rot);
        if (e.kind != OBJKIND_BOY) continue;
        // Weapon and item follow the boy to the same point, and only when he himself was moved.
        if (boy_save_info.weapon_id) moveSavedPlace(boy_save_info.weapon_id, OBJKIND_WEAPON, stage, pos, rot);
        if (boy_save_info.item_id) moveSavedPlace(boy_save_info.item_id, OBJKIND_BARREL, stage, pos, rot);
    }
    return 1;
}
