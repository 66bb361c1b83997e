/*
 * Plays vibration voices frame by frame, producing an on/off value for one motor and a level for
 * the other. A voice set is checked, then registered in a driver slot; a request takes a free pool
 * entry, points it at the voice's two patterns and is linked into a box. A decode pass moves the
 * box's requests on by one frame, mixes their output and gives finished ones back to the pool.
 * Shock_SetMotor then shapes the mixed level with a running estimate of the motor's speed and
 * sends it. Init_Shock must run first, because it sets up the slots and the pool.
 */
#include "src/ios/ios_shock.hpp"
#include "src/ios/ios_shock_local.hpp"

#include "platform/pad.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

SHOCK_DRIVER ShockDriver;
static SHOCK_DRIVER* System_shock_driver;
static SHOCK_VOICE_SET* ShockVoiceSetBuf[2];
SHOCK_REQUEST ShockRequest[kShockRequestMax];
static SHOCK_REQUEST_MEMORY ShockRequestMemory;
SHOCK_VOICE_SET* ShockVoiceSetCommon;
SHOCK_VOICE_SET* ShockVoiceSetStage;

namespace {

// Assembled byte by byte, so the little-endian file data needs neither alignment nor a particular
// host byte order.
uint16_t rd16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t rd32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Pattern data of entry `num` of a table at byte offset `table`, or null when it lies outside.
const uint8_t* patternData(const SHOCK_VOICE_SET* set, uint32_t table, uint16_t n, uint8_t num,
                           uint32_t* size) {
    *size = 0;
    // 0xFF marks a voice that has no pattern of this kind; the decoder then ends that channel on
    // its first frame.
    if (num == 0xFF || num >= n) return nullptr;
    // Table entries are offsets from the start of the table, not of the file. The sum is 64-bit so
    // that a huge offset cannot wrap round and pass the size check.
    uint64_t at = uint64_t(table) + rd32(set->Data + table + 4u * num);
    if (at >= set->Size) return nullptr;
    // Positions are 16-bit on the console; a pattern never needs more.
    *size = uint32_t(std::min<uint64_t>(set->Size - at, 0xFFFF));
    return set->Data + at;
}

void badPattern(const char* what) {
    std::printf("shock: %s pattern runs without a key, stopped\n", what);
}

} // namespace

// ---- Driver and voice sets ----

void Init_ShockDriver(SHOCK_DRIVER* drv) {
    drv->voiceSetMax = 2;
    drv->Voice_set[0] = drv->Voice_set[1] = nullptr;
    drv->Ex_decode = nullptr;
}

// Zeroes the whole pool, so boxes must not still hold requests when this runs: their links would
// lead into entries that now count as free.
void Init_Shock() {
    Init_ShockDriver(&ShockDriver);
    ShockVoiceSetBuf[0] = ShockVoiceSetBuf[1] = nullptr;
    System_shock_driver = &ShockDriver;
    Init_ShockRequestAlloc(&ShockRequestMemory, ShockRequest, kShockRequestMax);
}

// A null set is accepted and empties the slot, which is how ShockDriver_VoiceSet_Remove works.
// Returns the slot number, or -1 when it is out of range.
int ShockDriver_VoiceSet_NumberRegist(SHOCK_DRIVER* drv, int number, SHOCK_VOICE_SET* set) {
    if (number < 0 || number >= drv->voiceSetMax) return -1;
    drv->Voice_set[number] = set;
    return number;
}

int Shock_SetShockVoiceSet(int number, SHOCK_VOICE_SET* set) {
    int r = ShockDriver_VoiceSet_NumberRegist(System_shock_driver ? System_shock_driver : &ShockDriver,
                                              number, set);
    if (r >= 0) ShockVoiceSetBuf[r] = set;
    return r;
}

int ShockDriver_VoiceSet_Regist(SHOCK_DRIVER* drv, SHOCK_VOICE_SET* set) {
    for (int i = 0; i < drv->voiceSetMax; i++)
        if (!drv->Voice_set[i]) return ShockDriver_VoiceSet_NumberRegist(drv, i, set);
    return -1;
}

int ShockDriver_VoiceSet_Remove(SHOCK_DRIVER* drv, int number) {
    return ShockDriver_VoiceSet_NumberRegist(drv, number, nullptr);
}

SHOCK_VOICE_SET* ShockDriver_GetShockVoiceSet(SHOCK_DRIVER* drv, int number) {
    if (!drv || number < 0 || number >= drv->voiceSetMax) return nullptr;
    return drv->Voice_set[number];
}

int ShockDriver_GetShockVoiceMax(SHOCK_DRIVER* drv, int number) {
    SHOCK_VOICE_SET* s = ShockDriver_GetShockVoiceSet(drv, number);
    return s ? s->voiceN : 0;
}

const SHOCK_VOICE* ShockDriver_GetShockVoice(SHOCK_DRIVER* drv, int number, int voiceNum) {
    SHOCK_VOICE_SET* s = ShockDriver_GetShockVoiceSet(drv, number);
    if (!s || voiceNum < 0 || voiceNum >= s->voiceN) return nullptr;
    return reinterpret_cast<const SHOCK_VOICE*>(s->Data + s->Voice + 4u * uint32_t(voiceNum));
}

// The set keeps pointing into `data` without copying it, so the buffer must outlive the set and
// the requests playing from it. Pattern offsets are not checked here but in patternData, when a
// voice is requested.
int Init_ShockVoiceSet(SHOCK_VOICE_SET* set, const void* data, uint32_t size) {
    std::memset(set, 0, sizeof *set);
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p || size < sizeof(SvdFileHeader)) {
        std::printf("shock: voice set too short (%u bytes)\n", size);
        return -1;
    }
    // Every table must lie inside the file.
    auto fits = [size](uint32_t words, uint32_t n) { return uint64_t(words) * 4 + uint64_t(n) * 4 <= size; };
    uint16_t shotN = rd16(p), shotIx = rd16(p + 2), waveN = rd16(p + 4), waveIx = rd16(p + 6);
    uint16_t voiceN = rd16(p + 8), voiceIx = rd16(p + 10);
    if (!fits(shotIx, shotN) || !fits(waveIx, waveN) || !fits(voiceIx, voiceN)) {
        std::printf("shock: voice set tables outside the file (%u bytes)\n", size);
        return -1;
    }
    set->Data = p;
    set->Size = size;
    set->ShotIndex = uint32_t(shotIx) * 4;
    set->WaveIndex = uint32_t(waveIx) * 4;
    set->Voice = uint32_t(voiceIx) * 4;
    set->shotN = shotN;
    set->waveN = waveN;
    set->voiceN = voiceN;
    return 0;
}

// ---- Request pool and boxes ----

void Init_ShockRequestAlloc(SHOCK_REQUEST_MEMORY* mem, SHOCK_REQUEST* block, int max) {
    mem->requestMax = max;
    mem->RequestBlock = block;
    std::memset(static_cast<void*>(block), 0, sizeof(SHOCK_REQUEST) * size_t(max));
}

// Finds a free entry but does not mark it as taken; that happens when Vibration_SetDecodeData sets
// the status. Until then a second call would return the same entry.
SHOCK_REQUEST* Get_ShockRequestStruct(void* arg) {
    auto* mem = static_cast<SHOCK_REQUEST_MEMORY*>(arg);
    for (int i = 0; i < mem->requestMax; i++) {
        SHOCK_REQUEST* r = &mem->RequestBlock[i];
        if (r->Decode.status == 0) return r;
    }
    return nullptr;
}

void Reset_ShockRequestStruct(SHOCK_REQUEST* req, void*) {
    req->Decode.status = 0;
}

// Makes a box refuse requests: ShockRequestBox_Request returns null until another allocator is
// set, as Init_Player does.
SHOCK_REQUEST* dumyAllocFunc(void*) {
    return nullptr;
}

void Init_ShockRequestBox(SHOCK_REQUEST_BOX* box) {
    box->First_request = nullptr;
    box->AllocFunc = dumyAllocFunc;
    box->FreeFunc = Reset_ShockRequestStruct;
    box->Func_arg = nullptr;
}

void Init_Player(SHOCK_REQUEST_BOX* box) {
    box->First_request = nullptr;
    box->AllocFunc = Get_ShockRequestStruct;
    box->FreeFunc = Reset_ShockRequestStruct;
    box->Func_arg = &ShockRequestMemory;
}

// Unlinks the request and then frees it. The head moves only if it really is this request, so one
// that was never linked leaves the list as it was. Both links are cleared, so a caller walking the
// list must read `next` beforehand.
void ShockRequestBox_RequestDirectCancel(SHOCK_REQUEST_BOX* box, SHOCK_REQUEST* req) {
    if (req->back)
        req->back->next = req->next;
    else if (box->First_request == req)
        box->First_request = req->next;
    if (req->next) req->next->back = req->back;
    req->back = req->next = nullptr;
    if (box->FreeFunc)
        box->FreeFunc(req, box->Func_arg);
    else
        req->Decode.status = 0;
}

void ShockRequestBox_Clear(SHOCK_REQUEST_BOX* box) {
    while (box->First_request) ShockRequestBox_RequestDirectCancel(box, box->First_request);
}

void Shock_RequestClear(SHOCK_REQUEST_BOX* box) {
    ShockRequestBox_Clear(box);
}

// Adds at the front, so the newest request comes first. When ids repeat, a lookup or cancel by id
// therefore reaches the newest one only.
void ShockRequestBox_Regst(SHOCK_REQUEST_BOX* box, SHOCK_REQUEST* req) {
    req->back = nullptr;
    req->next = box->First_request;
    if (box->First_request) box->First_request->back = req;
    box->First_request = req;
}

SHOCK_REQUEST* ShockRequestBox_Request(SHOCK_REQUEST_BOX* box, const SHOCK_VOICE_SET* set,
                                       const SHOCK_VOICE* voice, const SHOCK_VOICE_ATTR* attr, uint32_t id,
                                       uint32_t prio) {
    if (!box->AllocFunc) return nullptr;
    SHOCK_REQUEST* r = box->AllocFunc(box->Func_arg);
    if (!r) return nullptr;
    r->prio = prio;
    r->voiceSetNum = attr->voiceSetNum;
    r->id = id;
    // Sets the status bits that take the entry out of the free pool.
    Vibration_SetDecodeData(&r->Decode, set, voice, attr);
    ShockRequestBox_Regst(box, r);
    r->voice = voice;
    return r;
}

SHOCK_REQUEST* Shock_Request(SHOCK_REQUEST_BOX* box, int voiceNum, const SHOCK_VOICE_ATTR* attr, uint32_t id,
                             uint32_t prio) {
    SHOCK_VOICE_SET* set = ShockDriver_GetShockVoiceSet(System_shock_driver, attr->voiceSetNum);
    const SHOCK_VOICE* voice = ShockDriver_GetShockVoice(System_shock_driver, attr->voiceSetNum, voiceNum);
    if (!set || !voice) {
        std::printf("voice error? %d\n", voiceNum);
        return nullptr;
    }
    return ShockRequestBox_Request(box, set, voice, attr, id, prio);
}

SHOCK_REQUEST* ShockRequestBox_GetRequest(SHOCK_REQUEST_BOX* box, uint32_t id) {
    for (SHOCK_REQUEST* r = box->First_request; r; r = r->next)
        if (r->id == id) return r;
    return nullptr;
}

int ShockRequestBox_RequestCancel(SHOCK_REQUEST_BOX* box, uint32_t id) {
    SHOCK_REQUEST* r = ShockRequestBox_GetRequest(box, id);
    if (!r) return 0;
    ShockRequestBox_RequestDirectCancel(box, r);
    return 1;
}

int ShockRequestBox_EndRequestFree(SHOCK_REQUEST_BOX* box) {
    int n = 0;
    for (SHOCK_REQUEST* r = box->First_request; r;) {
        SHOCK_REQUEST* next = r->next;
        if (r->Decode.status == 0) {
            ShockRequestBox_RequestDirectCancel(box, r);
            n++;
        }
        r = next;
    }
    return n;
}

// Requests hold raw pointers into their set's file data, so those using a set have to be cancelled
// before that data is released or overwritten.
int ShockRequestBox_VoiceSetUseRequestFree(SHOCK_REQUEST_BOX* box, int voiceSetNum) {
    int n = 0;
    for (SHOCK_REQUEST* r = box->First_request; r;) {
        SHOCK_REQUEST* next = r->next;
        if (r->voiceSetNum == voiceSetNum) {
            ShockRequestBox_RequestDirectCancel(box, r);
            n++;
        }
        r = next;
    }
    return n;
}

// ---- Decoding ----

void Vibration_SetDecodeData(SHOCK_DECODE* d, const SHOCK_VOICE_SET* set, const SHOCK_VOICE* voice,
                             const SHOCK_VOICE_ATTR* attr) {
    // Zero key times make both decoders fetch their first key on the first frame.
    std::memset(static_cast<void*>(d), 0, sizeof *d);
    d->status = SHOCK_STATUS_SHOT | SHOCK_STATUS_WAVE;
    d->Shot = patternData(set, set->ShotIndex, set->shotN, voice->shotNum, &d->shotSize);
    d->Wave = patternData(set, set->WaveIndex, set->waveN, voice->waveNum, &d->waveSize);
    d->type = attr->type;
    // Volumes multiply as fractions of 255: 200 and 128 give 100. For cycle, 64 is normal speed:
    // 64 and 128 give 128, which doubles the key lengths.
    d->volume = uint8_t(std::min(255, voice->volume * attr->volume / 255));
    d->cycle = uint8_t(std::min(255, voice->cycle * attr->cycle / 64));
}

void Vibration_SetDecodeEnd(SHOCK_DECODE* d, uint8_t channels) {
    d->status &= uint8_t(~channels);
}

int Vibration_ShotDecode(SHOCK_REQUEST* req) {
    SHOCK_DECODE* d = &req->Decode;
    if (!d->Shot) {
        d->status &= uint8_t(~SHOCK_STATUS_SHOT);
        return 0;
    }
    auto at = [d](int32_t pos) -> int {
        return (pos >= 0 && uint32_t(pos) < d->shotSize) ? d->Shot[pos] : -1;
    };
    auto end = [d]() {
        d->status &= uint8_t(~SHOCK_STATUS_SHOT);
        return 0;
    };
    // Runs commands until a key with a length turns up. A key is one byte below 0x80: the low six
    // bits are its frames, bit 6 switches the motor on. 0x80 ends the pattern; other commands take
    // a second byte. The step limit stops a pattern that jumps in circles without reaching a key.
    for (int steps = 0; d->shotKeyTime == 0; steps++) {
        if (steps >= kShockMaxStepsPerFrame) {
            badPattern("shot");
            return end();
        }
        int b = at(d->shotKeyN);
        if (b < 0 || b == 0x80) return end();
        if (b < 0x80) {
            // Unscaled lengths are summed before scaling, so rounding does not build up. At cycle
            // 32, two keys of 3 frames end at frames 1 and 3, half of the full 6.
            d->shotFrameCount += uint32_t(b & 0x3F);
            d->shotBaseFrame = uint32_t(d->shotFrame);
            d->shotKeyFrame = d->shotFrameCount * d->cycle / 64;
            d->shotKeyTime = int32_t(d->shotKeyFrame) - d->shotFrame;
            if (d->shotKeyTime <= 0) { // a key that takes no time lasts one frame
                d->shotKeyFrame = uint32_t(d->shotFrame + 1);
                d->shotKeyTime = 1;
            }
            break;
        }
        int arg = at(d->shotKeyN + 1);
        if (arg < 0) return end();
        int8_t rel = int8_t(arg);
        switch (b & 0x3F) {
            // Jumps count from the command's own first byte, and may go backwards.
            case 1: d->shotKeyN += rel; break;
            case 2:
                d->shotLoop = uint8_t(arg);
                d->shotKeyN += 2;
                break;
            // The count is of repeats, not passes: with 2 set, the body plays once, jumps back
            // twice and so runs three times.
            case 3:
                if (d->shotLoop) {
                    d->shotLoop--;
                    d->shotKeyN += rel;
                } else {
                    d->shotKeyN += 2;
                }
                break;
            // Skips the command and a further `rel` bytes, then passes the new position to the
            // hook if one is set.
            case 63:
                d->shotKeyN += rel + 2;
                if (System_shock_driver && System_shock_driver->Ex_decode && at(d->shotKeyN) >= 0)
                    System_shock_driver->Ex_decode(req, d->Shot + d->shotKeyN);
                break;
            default: return end();
        }
    }
    d->shotFrame++;
    // Needs no bounds check: the position was checked when the key was fetched and stays put until
    // the key ends.
    int key = d->Shot[d->shotKeyN];
    int on = 0;
    if (key & 0x40) {
        // This motor has no levels, so volume becomes a share of frames. From 240 up it is on
        // throughout; at 128 it rests every third frame; at 112 it runs every second frame and at
        // 16 every eighth.
        int h = d->volume >> 4;
        if (d->volume >= 128)
            on = (h == 15) ? 1 : (d->shotFrame % (h - 5) != 0);
        else
            on = (d->shotFrame % (9 - h) == 0);
    }
    if (d->shotFrame >= int32_t(d->shotKeyFrame)) {
        d->shotKeyN++;
        d->shotKeyTime = 0;
        // Looks ahead for the end mark, so the request can be freed in this same frame and not one
        // later.
        if (at(d->shotKeyN) == 0x80) d->status &= uint8_t(~SHOCK_STATUS_SHOT);
    }
    return on;
}

int Vibration_WaveDecode(SHOCK_REQUEST* req) {
    SHOCK_DECODE* d = &req->Decode;
    if (!d->Wave) {
        d->status &= uint8_t(~SHOCK_STATUS_WAVE);
        return 0;
    }
    // Wave keys take two bytes, length and level, so both must lie inside the data.
    auto ok = [d](int32_t pos) { return pos >= 0 && uint32_t(pos) + 2 <= d->waveSize; };
    auto end = [d]() {
        d->status &= uint8_t(~SHOCK_STATUS_WAVE);
        return 0;
    };
    int zeroSum = 0, zeroN = 0;
    for (int steps = 0; d->waveKeyTime == 0; steps++) {
        if (steps >= kShockMaxStepsPerFrame) {
            badPattern("wave");
            return end();
        }
        if (!ok(d->waveKeyN)) return end();
        int b = d->Wave[d->waveKeyN], arg = d->Wave[d->waveKeyN + 1];
        if (b == 0x80) return end();
        if (b < 0x80) {
            uint32_t count = d->waveFrameCount + uint32_t(b & 0x3F);
            uint32_t keyFrame = count * d->cycle / 64;
            int32_t keyTime = int32_t(keyFrame) - d->waveFrame;
            if (keyTime <= 0) { // no time: summed, played as one frame before the next timed key
                d->waveFrameCount = count;
                zeroSum += arg;
                zeroN++;
                d->waveKeyN += 2;
                continue;
            }
            d->waveBaseFrame = uint32_t(d->waveFrame);
            // Keys without time are averaged into a single frame: levels 100 and 200 give one
            // frame at 150. waveFrameCount is left without the timed key's length, because that
            // key will be read and counted again.
            if (zeroN) {
                // Put the timed key back: the one-frame key ends by moving on to it again.
                d->waveKeyN -= 2;
                d->waveKeyLevel = uint8_t(zeroSum / zeroN);
                d->waveKeyFrame = uint32_t(d->waveFrame + 1);
                d->waveKeyTime = 1;
            } else {
                d->waveFrameCount = count;
                d->waveKeyLevel = uint8_t(arg);
                d->waveKeyFrame = keyFrame;
                d->waveKeyTime = keyTime;
            }
            break;
        }
        int8_t rel = int8_t(arg);
        switch (b & 0x3F) {
            // Reached through 0xC0, since 0x80 has already ended the pattern. The command numbers
            // differ from those of the shot pattern.
            case 0: d->waveKeyN += rel; break;
            case 1:
                d->waveLoop = uint8_t(arg);
                d->waveKeyN += 2;
                break;
            case 2:
                if (d->waveLoop) {
                    d->waveLoop--;
                    d->waveKeyN += rel;
                } else {
                    d->waveKeyN += 2;
                }
                break;
            case 63:
                d->waveKeyN += rel + 2;
                if (System_shock_driver && System_shock_driver->Ex_decode && ok(d->waveKeyN))
                    System_shock_driver->Ex_decode(req, d->Wave + d->waveKeyN);
                break;
            default: return end();
        }
    }
    d->waveFrame++;
    // The frame was advanced first, so the ramp ends exactly on the key's level: from 0 to 200
    // over 4 frames gives 50, 100, 150, 200. The two distances add up to waveKeyTime.
    int32_t toEnd = int32_t(d->waveKeyFrame) - d->waveFrame,
            fromBase = d->waveFrame - int32_t(d->waveBaseFrame);
    int level = (d->waveBaseLevel * toEnd + d->waveKeyLevel * fromBase) / d->waveKeyTime;
    level = level * d->volume / 255;
    if (d->waveFrame >= int32_t(d->waveKeyFrame)) {
        d->waveKeyN += 2;
        d->waveKeyTime = 0;
        // The level reached becomes the start of the next ramp, before volume is applied.
        d->waveBaseLevel = d->waveKeyLevel;
        if (ok(d->waveKeyN) && d->Wave[d->waveKeyN] == 0x80) d->status &= uint8_t(~SHOCK_STATUS_WAVE);
    }
    return std::clamp(level, 0, 255);
}

// Each call moves the patterns on, so it must run once per frame for a box. Wave levels add up to
// at most 255, while one active shot is enough to switch its motor on. The result counts the
// requests played, including those that ended in this pass.
int ShockRequestBox_DecodeRequest(SHOCK_REQUEST_BOX* box, uint8_t* motor0, uint8_t* motor1) {
    int n = 0, on = 0, level = 0;
    for (SHOCK_REQUEST* r = box->First_request; r; r = r->next, n++) {
        if (r->Decode.status & SHOCK_STATUS_WAVE) level += Vibration_WaveDecode(r);
        if (r->Decode.status & SHOCK_STATUS_SHOT) on |= Vibration_ShotDecode(r);
    }
    if (motor0) *motor0 = uint8_t(on ? 1 : 0);
    if (motor1) *motor1 = uint8_t(std::min(255, level));
    // Freed after the loop, because unlinking clears the `next` pointer the loop follows.
    ShockRequestBox_EndRequestFree(box);
    return n;
}

void Shock_Decode(SHOCK_REQUEST_BOX* box, uint8_t* motor0, uint8_t* motor1) {
    ShockRequestBox_DecodeRequest(box, motor0, motor1);
}

// ---- Motor output ----

void Init_ShockEmulator(SHOCK_EMULATOR* e) {
    e->suppose = 0;
    e->power = 0;
}

void Init_Controler(CONTROLER* c) {
    Init_ShockEmulator(&c->ShockEmulator);
    std::memset(c->send_buf, 0, sizeof c->send_buf);
}

int ShockEmulator_EmulationShot(int on) {
    return on;
}

// Drives the motor hard at the start of a rise and lets it coast on a fall.
int ShockRevice_Wave(int L, int P) {
    // L is the wanted level and P the estimated motor speed.
    int d = L - P;
    if (d == 0) return L;
    if (d > 0) {
        if (d > 40) return 255;
        int x;
        if (L < 61 && P < 61) {
            if (P < 51) return 255;
            x = (60 - L) * 255 / 100;
        } else {
            // Small rises still get a push: from 100 to 120 sends 127. From 150 to 170 the push
            // would be below the current speed, so 170 is sent unchanged.
            x = d * 255 / 40;
        }
        return P < x ? x : L;
    }
    if (d < -30) return 0;
    // Small falls dip below the target: from 200 to 190 sends 170. From 100 to 90 the value 170
    // would speed the motor up, so 90 is sent.
    int x = d * 255 / 30 + 255;
    return x < P ? x : L;
}

int ShockEmulator_EmulationWave(SHOCK_EMULATOR* e, int level) {
    // Models inertia: drive adds to the stored power, and a quarter is lost per call. From rest,
    // 255 gives an estimate of 63, then 110. Under constant drive it settles close to that level;
    // the cap of 1034 keeps the estimate within 255.
    int power = std::clamp(e->power + level, 0, 1034);
    e->suppose = uint16_t(power * 256 / 1035);
    e->power = int16_t(power * 3 / 4);
    return e->suppose;
}

int Shock_SetMotor(int motor0, int level, CONTROLER* c, int port, int slot) {
    // Shaping uses the estimate from the previous call, and the model is then fed the shaped
    // level, so it follows what the motor really gets. A steady request of 100 from rest sends
    // 255, 235, then 100. This relies on one call per frame.
    int shaped = ShockRevice_Wave(level, c->ShockEmulator.suppose);
    ShockEmulator_EmulationWave(&c->ShockEmulator, shaped);
    c->send_buf[0] = uint8_t(ShockEmulator_EmulationShot(motor0));
    c->send_buf[1] = uint8_t(shaped);
    std::memset(c->send_buf + 2, 0, 4);
    // A negative port sends nothing, but the motor model has still moved on.
    if (port < 0) return 0;
    return quvPadSetActDirect(port, slot, c->send_buf);
}
