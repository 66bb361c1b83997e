// Sound-effect requests: the 48 slots and their codes, loop rules, stops, 3-D volume and pan
// from the camera, the per-frame refresh, and the stages' ambient sources.
#include "src/debug/debug_module.hpp"
#include "src/sound/sound.hpp"
#include "src/sound/sound_local.hpp"

#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/stage_table.hpp"

#include "platform/mainmem.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

// Plays sound effects and keeps their volume up to date. A request turns an effect number into a
// bank and entry, takes a slot, starts the voice and returns a code that names both the slot and
// its present use. Every frame soundReqTickProc gives back the slots of finished voices and sends
// the others through sound3DParamSet, which derives left and right volumes from the camera, and
// soundSeVolSet, which scales, limits and smooths them for the driver. Ambient sources use the
// same slots with group -1 and are matched against the next stage's table on a stage change.
SoundReqData soundReqData[kSoundReqSlots];
SoundHooks soundHooks;
int32_t debug_seinfo_flag;

namespace {

int seGroupCounter;
// The largest volume change in one refresh. From silence to the full 4096 takes 4 refreshes at
// 1024 and 16 at 256.
constexpr int kVolStep = kLater ? 256 : 1024;

// Only these requests are scaled by soundSeEnvMasterVolRate.
bool isAmbient(const SoundReqData& r) {
    return r.group == -1 && r.seEnv;
}

void defaults(SoundReqData& r) {
    r.attenuator = 1000.0f;
    r.max_volume_range = 500.0f;
    r.volumeLength = 3000.0f;
    r.gyakusideVolumeRate = 0.1f;
    r.enablePan = 1;
    r.angleBack = 1;
    r.max_volume_range_attenuator = 1;
    r.calc3DXZOnly = 0;
    r.muteFlag = 0;
    r.volume_l = r.volume_r = 4096;
}

// Compares the contents and not the addresses, so a source listed in two table rows with equal
// values counts as the same one and can play on.
bool sameEnv(const SeEnv& a, const SeEnv& b) {
    return a.sedefIndex == b.sedefIndex && a.posFunc == b.posFunc && a.volumeRate == b.volumeRate &&
           a.volumeMaxRange == b.volumeMaxRange && a.attenuator == b.attenuator &&
           a.volumeLength == b.volumeLength && a.enable3D == b.enable3D && a.calcXZOnly == b.calcXZOnly &&
           a.enablePan == b.enablePan && a.outType == b.outType;
}

// The slot is in the low 8 bits and its use counter above: counter 3 in slot 5 gives 773. The
// result is never negative, which leaves negative values free for errors.
int codeOf(int slot) {
    return int(soundReqData[slot].code) * 256 + slot;
}

bool shockLoops(int shock) {
    return shock > 0 && shock < kShockListSize && shockList[shock].loop;
}

} // namespace

void soundReqInit() {
    for (SoundReqData& r : soundReqData) {
        // Start-up: a buffer an earlier boot left here was in the heap set up anew since.
        uint16_t code = r.code;
        r = SoundReqData{};
        // The use counter goes on from its old value instead of starting again at zero, where
        // codes handed out early would come round again.
        r.code = code;
        r.req_num = -1;
    }
    req_data_alloc_map = 0;
    seGroupCounter = 0;
}

// Gives the slot back but does not silence the voice. The driver number, definition and shock id
// stay in the slot, so a caller can still stop them. Raising the counter makes old codes fail: 773
// no longer fits once slot 5 has counter 4.
void soundReqRelease(SoundReqData* r) {
    int slot = int(r - soundReqData);
    req_data_alloc_map &= ~(uint64_t(1) << slot);
    if (r->sd) r->sd->req_data_use_map &= ~(uint64_t(1) << slot);
    // The ambient position buffer goes with its request.
    if (r->posBuf && mainMemContains(r->posBuf)) iosFree(r->posBuf);
    r->posBuf = nullptr;
    r->pos = nullptr;
    r->code++;
    r->sd = nullptr;
}

SoundReqData* soundReqFromCode(int code) {
    // Error results of _soundSeDefPlay end here, so callers may hand its result to the stop and
    // set functions unchecked.
    if (code < 0) return nullptr;
    int slot = code & 255;
    if (slot >= kSoundReqSlots) return nullptr;
    SoundReqData& r = soundReqData[slot];
    if (uint16_t(code >> 8) != r.code || r.req_num < 0 || !r.sd) return nullptr;
    return &r;
}

// Follows the effect's kind through seKind to a bank entry. Returns -2 when the number or kind
// leads nowhere, -3 when the bank is not loaded or open, -1 when nothing new was started, and
// otherwise the request code.
int _soundSeDefPlay(int seDefNo, int group, const float* pos, int playMode, const SeEnv* env,
                    SoundReqData** reqpp, float defaultVolumeRate) {
    if (reqpp) *reqpp = nullptr;
    SePosFunc posFunc = env ? env->posFunc : nullptr;
    if (seDefNo <= 0 || seDefNo >= kSeDefRows) return -2;
    const SeDef& def = seDef[seDefNo];
    if (def.kindId <= 0 || def.kindId >= kSeKindRows) return -2;
    int row = seKind[def.kindId];
    if (row <= 0 || row >= kSeListRows) return -2;
    const SeList& li = seList[row];
    SoundData* sd = soundDataAreaSearch(11u * 65536 + li.fileId);
    if (!sd || sd->tym < 0) return -3;
    // Effects from a stage bank must end with the stage. Mode 1 is what sndBgmReadyNextStage stops
    // before it closes those banks.
    if (sd->partition == SOUND_PART_STAGE && playMode == 0) playMode = 1;

    // Mode 1 allows one instance and keeps the one already playing; mode 2 stops all earlier
    // instances and starts afresh.
    if (def.gSongMode == 1 || def.gSongMode == 2) {
        for (int s = 0; s < kSoundReqSlots; s++) {
            SoundReqData& o = soundReqData[s];
            if (!o.sd || o.seDef != &def) continue;
            if (def.gSongMode == 2) {
                _soundSeDefStop(codeOf(s), 1);
                continue;
            }
            // An ambient source with other settings replaces the running one instead of sharing
            // it.
            if (env && reqpp && o.seEnv && !sameEnv(*o.seEnv, *env)) {
                _soundSeDefStop(codeOf(s), 1);
                continue;
            }
            // The result is -1 but the running request is still handed back. soundSeEnvPlay relies
            // on this to take over a sound that survived the stage change.
            if (reqpp) *reqpp = &o;
            return -1;
        }
    }

    int slot = 0;
    while (slot < kSoundReqSlots && (req_data_alloc_map >> slot & 1)) slot++;
    if (slot == kSoundReqSlots) {
        std::printf("se request buff over\n");
        return -1;
    }
    req_data_alloc_map |= uint64_t(1) << slot;
    sd->req_data_use_map |= uint64_t(1) << slot;
    SoundReqData& r = soundReqData[slot];
    r.calc3DFlag = 0;
    r.playMode = uint8_t(playMode);
    r.seDef = &def;
    r.enable3D = def.enable3D;
    // A negative rate asks for the definition's own volume; 0 is a real rate and means silent.
    r.volumeRate = defaultVolumeRate >= 0.0f ? defaultVolumeRate : def.volume;
    // Stored in 16 bits this is -1, which soundSeVolSet reads as nothing sent yet, so the first
    // volume is applied at once without a ramp.
    r.directVol_l = r.directVol_r = int16_t(65535);
    r.group = group;
    defaults(r);
    r.pos = pos;
    r.seEnv = env;
    r.posFunc = posFunc;
    r.shockId = 0;
    int n = SgSePlay(sd->tym, li.bank, li.req);
    r.req_num = int16_t(n);
    // A number with bit 15 set would turn negative in the 16-bit req_num, and _soundSeDefStop uses
    // that bit as a flag. The segment is filled in first so that the release also clears the slot
    // from the bank's map.
    if (n < 0 || (n & 0x8000)) {
        r.sd = sd;
        soundReqRelease(&r);
        r.req_num = -1;
        std::printf("se not open\n");
        return -1;
    }
    if (def.shock && soundHooks.boyPad) {
        if (IOSPad* p = soundHooks.boyPad()) r.shockId = iosPadActRequest(p, def.shock);
    }
    // The scans over the slots pass over those without a segment, so this makes the request
    // visible to them.
    r.sd = sd;
    if (reqpp) *reqpp = &r;
    return codeOf(slot);
}

int soundSeDefPlayWithVolumeRate(int seDefNo, int group, const float* pos, int playMode, float volumeRate) {
    SoundReqData* r = nullptr;
    int code = _soundSeDefPlay(seDefNo, group, pos, playMode, nullptr, &r, volumeRate);
    // Sets the volume right away instead of at the next frame. An instance that was already
    // playing gives a negative code and is left alone.
    if (code >= 0 && r) sound3DParamSet(r);
    return code;
}

int soundSeDefPlay(int seDefNo, int group, const float* pos, int playMode) {
    return soundSeDefPlayWithVolumeRate(seDefNo, group, pos, playMode, -1.0f);
}

void _soundSeDefStop(int code, int release) {
    SoundReqData* r = soundReqFromCode(code);
    if (!r) return;
    // What the stops need is read out before the release, after which the code is no longer valid.
    // Bit 15 in the driver call asks for a stop without the release phase.
    int seq = r->req_num;
    const SeDef* def = r->seDef;
    uint32_t shock = r->shockId;
    soundReqRelease(r);
    SgSeStop(seq | (release ? 0 : 0x8000));
    // The pad shock ends with the sound, except when a sound that does not loop has started a
    // looping shock.
    if (shock && def && (def->loop || !shockLoops(def->shock))) iosPadActStop(shock);
    r->shockId = 0;
}

void soundSeDefStop(int code) {
    _soundSeDefStop(code, 1);
}

void soundSeDefStopNoRelease(int code) {
    _soundSeDefStop(code, 0);
}

void soundSeDefPitchSet(int code, int pitch) {
    if (SoundReqData* r = soundReqFromCode(code)) SgSetSePitchDirect(r->req_num, pitch);
}

float soundSeDefVolumeRateGet(int code) {
    SoundReqData* r = soundReqFromCode(code);
    return r ? r->volumeRate : 0.0f;
}

void soundSeDefVolumeRateSet(int code, float rate) {
    // Only stored here. It is heard the next time soundSeVolSet runs for this request, and then in
    // steps of at most kVolStep.
    if (SoundReqData* r = soundReqFromCode(code)) r->volumeRate = rate;
}

int soundSeGroupGet() {
    // Skips 0, the group that soundDataOpenChk gives to music.
    if (++seGroupCounter == 0) seGroupCounter = 1;
    return seGroupCounter;
}

int soundSeListId(int seDefNo) {
    // A result of 0 means that the number is out of range or no loaded bank offers the kind.
    if (seDefNo < 0 || seDefNo >= kSeDefRows) return 0;
    const int kind = seDef[size_t(seDefNo)].kindId;
    return kind > 0 && kind < kSeKindRows ? seKind[kind] : 0;
}

// Stops only the looping effects of the group, with their release phase; the others run out by
// themselves.
void soundSeGroupStop(int group) {
    for (int s = 0; s < kSoundReqSlots; s++) {
        SoundReqData& r = soundReqData[s];
        if (r.sd && r.sd->sound_type == SOUND_TYPE_SE && r.group == group && r.seDef && r.seDef->loop)
            _soundSeDefStop(codeOf(s), 1);
    }
}

// Unlike the group stop this also takes effects that do not loop, and it cuts them off without a
// release phase.
void soundSePlayModeStop(int playMode) {
    for (int s = 0; s < kSoundReqSlots; s++) {
        SoundReqData& r = soundReqData[s];
        if (r.sd && r.sd->sound_type == SOUND_TYPE_SE && r.playMode == playMode)
            _soundSeDefStop(codeOf(s), 0);
    }
}

// ---- volume ----

void sound3DParamSet(SoundReqData* req) {
    SoundReqData& r = *req;
    // The request lost its position at a stage change and keeps the volume it had.
    if (r.posDropped) return;
    r.volume_l = r.volume_r = 4096;
    if (r.posFunc) {
        // A positive answer means the source has a position to work from, 0 means silent, and a
        // negative one means full volume without distance or pan.
        int audible = r.posFunc(&r);
        if (audible > 0) {
            r.enable3D = 1;
            r.calc3DFlag = 0;
        } else if (audible == 0) {
            r.volume_l = r.volume_r = 0;
            r.enable3D = 0;
        } else {
            r.enable3D = 0;
        }
    }
    // Without a position function or calc3DMode, a positioned sound is worked out once, at its
    // start, and does not follow later movement of source or camera.
    const bool every = r.posFunc || (r.seDef && r.seDef->calc3DMode);
    if (r.calc3DFlag && !every) {
        // Not recomputed: a muted one-shot gets silence sent (later edition).
        if (kLater && r.muteFlag && r.seDef && !r.seDef->loop && r.req_num >= 0)
            SgSetSeVolDirect(r.req_num, 0, 0);
        return;
    }
    const float* cam = soundHooks.cameraPos ? soundHooks.cameraPos() : nullptr;
    // If the position or a camera hook is missing, the volumes stay at the full 4096 set above.
    if (r.enable3D && r.pos && cam && soundHooks.cameraOffset) {
        r.calc3DFlag = 1;
        float p[4] = {r.pos[0], r.pos[1], r.pos[2], r.pos[3]};
        // Taking the camera's height removes the vertical part, so only the distance on the ground
        // counts.
        if (r.calc3DXZOnly) p[1] = cam[1];
        float d = 0;
        int a = 0;
        soundHooks.cameraOffset(p, &d, &a);
        float g;
        // Full volume up to rr, then a falling curve. With the defaults 500, 1000 and 3000, a
        // distance of 750 gives 1 / 1.5, about 0.67, and both formulas give 0.5 at 1000, so there
        // is no jump. At 2000 the gain is about 0.17 and at 3000 it reaches 0. Without the second
        // formula 2000 would give 0.25, and the sound would break off at volumeLength.
        const float rr = r.max_volume_range, t = r.attenuator;
        if (d > r.volumeLength)
            g = 0;
        else if (d < rr)
            g = 1;
        else if (r.max_volume_range_attenuator && d >= t)
            g = 1.0f / (1.0f + (d - t) / (r.volumeLength - t)) - 0.5f;
        else
            g = 1.0f / (1.0f + (d - rr) / (t - rr));
        if (g < 0) g = 0;
        float b = 1, left = 1, right = 1;
        if (r.enablePan) {
            // Sounds lose volume as they turn away from the front: 0.75 is left at 90 degrees and
            // 0.5 straight behind.
            if (r.angleBack) b = 1.0f - float(std::abs(a)) / 360.0f;
            // Angles behind are folded to the front for the pan, so 135 counts as 45. With a
            // far-side rate of 0.1 the far ear then gets 0.55, and at 90 degrees 0.1.
            int fold = std::abs(a) > 90 ? 180 - std::abs(a) : std::abs(a);
            float far = 1.0f - (1.0f - r.gyakusideVolumeRate) * float(fold) / 90.0f;
            if (a < 0)
                right = far;
            else if (a > 0)
                left = far;
        }
        // A source closer than rr at +90 degrees gives 4096 * 0.75 = 3072, so the right side gets
        // 3072 and the left 307.
        int v = int(g * 4096.0f * b);
        r.volume_l = int16_t(int(float(v) * left));
        r.volume_r = int16_t(int(float(v) * right));
    }
    soundSeVolSet(&r);
}

// The order matters: mute and rates first, then the limit of 0 to 4096, then the step from the
// last value sent. Because muting only changes the target, it fades out over several refreshes
// too.
void soundSeVolSet(SoundReqData* req) {
    SoundReqData& r = *req;
    int left = 0, right = 0;
    if (!r.muteFlag) {
        left = int(float(r.volume_l) * r.volumeRate);
        right = int(float(r.volume_r) * r.volumeRate);
    }
    if (isAmbient(r)) {
        left = int(float(left) * soundSeEnvMasterVolRate);
        right = int(float(right) * soundSeEnvMasterVolRate);
    }
    auto limit = [](int v) { return v < 0 ? 0 : v > 4096 ? 4096 : v; };
    left = limit(left);
    right = limit(right);
    auto step = [](int last, int want) {
        if (last == -1) return want; // nothing sent yet (65535)
        if (want > last + kVolStep) return last + kVolStep;
        if (want < last - kVolStep) return last - kVolStep;
        return want;
    };
    left = step(r.directVol_l, left);
    right = step(r.directVol_r, right);
    // The value sent is remembered rather than the target, as the next call steps on from here.
    r.directVol_l = int16_t(left);
    r.directVol_r = int16_t(right);
    if (r.req_num >= 0) SgSetSeVolDirect(r.req_num, left, right);
    // The shock follows the louder side, scaled to 0 to 255: a volume of 2048 gives 127.
    if (r.shockId) iosPadActVolumeSet(r.shockId, int(float(left > right ? left : right) / 4096.0f * 255.0f));
}

// ---- per frame ----

void soundReqTickProc() {
    // Semi-common effects grow upwards towards the stage effects growing downwards. soundBufAlloc
    // does not compare these two marks, so the overlap is shown on screen here.
    if (sb_bottom_adrs_stage_se < sb_free_adrs_semi_common_se)
        debug_Printf(250, 120, 0xff000000, "sound buff over");
    if (debug_seslotdisp_flag == 1) {
        debug_Printf(20, 40, 0xffffffff, "   com %d stage %d semi %d %d\n",
                     int(sb_free_adrs_common - kSbCommonStart),
                     int(kSbStageSeBottom - sb_bottom_adrs_stage_se),
                     int(sb_free_adrs_semi_common_se - sb_free_adrs_common),
                     int(sb_bottom_adrs_stage_se) - int(sb_free_adrs_semi_common_se));
        debug_DispSEInfo();
    }
    const bool paused = systemStatus.GAME_PAUSE != 0;
    for (int s = 0; s < kSoundReqSlots; s++) {
        SoundReqData& r = soundReqData[s];
        if (!r.sd || r.req_num < 0) continue;
        int st = SgGetSlotStatus(1, r.req_num);
        if (st == 0) {
            // The voice has ended by itself, and going through the normal stop frees the slot and
            // ends its pad shock.
            _soundSeDefStop(codeOf(s), 1);
            continue;
        }
        if (st != 2) continue;
        // A pause mutes everything but ambient sources and, in the later edition, group -2. The
        // voices go on running, so they are still there when the pause ends.
        if (r.group == -1 || (kLater && r.group == -2))
            r.muteFlag = 0;
        else
            r.muteFlag = paused ? 1 : 0;
        sound3DParamSet(&r);
    }
}

// ---- ambient sources ----

void soundSeEnvDefaultSet(SoundReqData* req) {
    SoundReqData& r = *req;
    const SeEnv* e = r.seEnv;
    if (!e) return;
    // A zero in the table means not given and selects a default, so a row cannot ask for silence
    // with a rate of 0. This has to run after _soundSeDefPlay, which writes its own defaults into
    // the request.
    r.volumeRate = e->volumeRate != 0 ? e->volumeRate : r.seDef ? r.seDef->volume : 1.0f;
    r.max_volume_range = e->volumeMaxRange != 0 ? e->volumeMaxRange : 500.0f;
    r.attenuator = e->attenuator != 0 ? e->attenuator : 1000.0f;
    r.volumeLength = e->volumeLength != 0 ? e->volumeLength : 3000.0f;
    r.max_volume_range_attenuator = e->outType;
    r.calc3DXZOnly = e->calcXZOnly;
    r.gyakusideVolumeRate = 0.1f;
    r.enablePan = e->enablePan;
}

namespace {

// Position buffers when there is no sound partition (tests).
float posPool[kSoundReqSlots][4];

float* posBufTake(int slot) {
    // Falls back to the slot's fixed entry if the partition has no room as well, so the caller
    // always gets a buffer.
    if (ios_partition_sound && iosMallocFits(ios_partition_sound, 16))
        if (void* p = iosMalloc(ios_partition_sound, 16)) return static_cast<float*>(p);
    return posPool[slot];
}

bool envOfStage(const SeEnv* e, int stage) {
    if (!e || !stageIsRow(stage)) return false;
    const StageData& s = stageData[size_t(stage)];
    // The row number comes from the pointer's distance to the table start, so the pointer must
    // refer to an entry of seEnv.
    long row = e - seEnv.data();
    return s.se_env_file[0] > 0 && row >= s.se_env_file[0] && row <= s.se_env_file[1];
}

} // namespace

void soundSeEnvPlay() {
    if (!stageIsRow(soundStageNo)) return;
    const StageData& s = stageData[size_t(soundStageNo)];
    for (int row = s.se_env_file[0]; row > 0 && row <= s.se_env_file[1] && row < kSeEnvRows; row++) {
        const SeEnv& e = seEnv[row];
        SoundReqData* r = nullptr;
        _soundSeDefPlay(e.sedefIndex, -1, nullptr, 0, &e, &r, -1.0f);
        // The pointer is tested and not the code, because a source that is already playing returns
        // -1 together with its request. Such a request is tied to this stage's row below and
        // follows positions again.
        if (!r) continue;
        r->seEnv = &e;
        r->posFunc = e.posFunc;
        r->posDropped = 0;
        soundSeEnvDefaultSet(r);
        // A source that survived the stage change lost its buffer there and gets a new one here.
        // It is zeroed so that the position never holds leftovers.
        if (e.enable3D && !r->posBuf) {
            r->posBuf = posBufTake(int(r - soundReqData));
            for (int i = 0; i < 4; i++) r->posBuf[i] = 0;
            r->pos = r->posBuf;
        }
    }
}

void soundSeEnvStageChange(bool setChanges, int next_stage) {
    for (int s = 0; s < kSoundReqSlots; s++) {
        SoundReqData& r = soundReqData[s];
        if (!r.sd || r.sd->sound_type != SOUND_TYPE_SE || r.group != -1) continue;
        const bool semi = r.sd->partition == SOUND_PART_SEMI;
        // A source plays on if the next stage lists its table row, unless it comes from a
        // semi-common bank that is about to be replaced.
        if (envOfStage(r.seEnv, next_stage) && (!setChanges || !semi)) continue;
        if (setChanges) {
            _soundSeDefStop(codeOf(s), 0);
        } else {
            const int row = r.seEnv ? r.seEnv->sedefIndex : 0;
            // With the set unchanged the rest fade through their release phase, and these two
            // effects are left playing.
            if (row != kSeDefStart && row != kSeDefVibe) _soundSeDefStop(codeOf(s), 1);
        }
    }
    for (int s = 0; s < kSoundReqSlots; s++) {
        SoundReqData& r = soundReqData[s];
        // Effects in this number range are stopped on every stage change, even if the next stage
        // lists them.
        if (r.sd && r.seEnv && r.seEnv->sedefIndex >= kSeDefTorchFirst &&
            r.seEnv->sedefIndex <= kSeDefTorchLast)
            _soundSeDefStop(codeOf(s), 1);
    }
    // What survives no longer follows a position of the stage being left: it keeps its volume.
    for (SoundReqData& r : soundReqData) {
        if (!r.sd || r.sd->sound_type != SOUND_TYPE_SE) continue;
        if (r.posBuf && mainMemContains(r.posBuf)) iosFree(r.posBuf);
        r.posBuf = nullptr;
        r.pos = nullptr;
        r.posFunc = nullptr;
        r.posDropped = 1;
    }
}

// ---- debug ----

namespace {
int seInfoSlot;
} // namespace

void debug_DispSEInfo() {
    int s = seInfoSlot;
    // Stays on the slot shown last while it is in use, otherwise moves on to the next used one,
    // wrapping round at the end.
    for (int n = 0; n < kSoundReqSlots && !soundReqData[s].sd; n++) s = (s + 1) % kSoundReqSlots;
    const SoundReqData& r = soundReqData[s];
    if (!r.sd || !r.seDef) return;
    seInfoSlot = s;
    debug_Printf(20, 60, 0xffffffff, "req no %d %s %f\n", s, r.seDef->name, double(r.volumeRate));
    const float* cam = soundHooks.cameraPos ? soundHooks.cameraPos() : nullptr;
    // These are offsets from the camera on the ground plane, so the value printed as y is the
    // difference along the third axis.
    float cx = r.pos && cam ? r.pos[0] - cam[0] : 0, cy = r.pos && cam ? r.pos[2] - cam[2] : 0;
    debug_Printf(20, 70, 0xffffffff, "%s%8s = %f\n", " ", "center x", double(cx));
    debug_Printf(20, 80, 0xffffffff, "%s%8s = %f\n", " ", "center y", double(cy));
    debug_Printf(20, 90, 0xffffffff, "%s%8s = %f\n", " ", "max volume range", double(r.max_volume_range));
    debug_Printf(20, 100, 0xffffffff, "%s%8s = %f\n", " ", "attenuator", double(r.attenuator));
    debug_Printf(20, 110, 0xffffffff, "%s%8s = %f\n", " ", "volume length", double(r.volumeLength));
    debug_Printf(20, 120, 0xffffffff, "%s%8s = %d\n", " ", "max volume type",
                 int(r.max_volume_range_attenuator));
    debug_Printf(20, 130, 0xffffffff, "%s%8s = %f\n", " ", "stereo rate", double(r.gyakusideVolumeRate));
}

void debug_req() {
    for (const SoundReqData& r : soundReqData)
        if (r.sd) std::printf("num %d %d\n", r.req_num, r.seDef ? int(r.seDef - seDef.data()) : 0);
}
