/*
 * Polls two controllers on a thread of their own, turns their packets into button masks, edges and
 * stick values, and runs vibration patterns. InitKeyInput starts the thread and opens the ports;
 * after that ExecKeyInput is called once a frame, posts a poll request and fills pad[] from the
 * newest packets in iosPadDev. The thread owns the other half: it reads packets, steps a newly
 * connected pad through its set-up and drives the motors. Vibration requests live in actReqBox,
 * where id 0 marks a free entry, and are advanced at the end of each poll.
 */
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_pad_local.hpp"

#include "platform/pad.hpp"
#include "qr_ids.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/matrix.hpp"
#include "src/math/zoq0.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

IOSPadConf defaultConf() {
    IOSPadConf c{};
    // The timing fields are filled by byte offset: 48 bytes first, then 32 words up to offset 176.
    // Changing the layout of IOSPadConf means changing these offsets too.
    auto* b = reinterpret_cast<uint8_t*>(&c);
    for (int i = 0; i < 24; i += 2) {
        b[i] = 5;
        b[i + 1] = 120;
    }
    for (int i = 24; i < 48; i++) b[i] = 5;
    auto* rep = reinterpret_cast<uint32_t*>(b + 48);
    for (int i = 0; i < 32; i += 2) {
        rep[i] = 30;
        rep[i + 1] = 5;
    }
    // Gives each button its own bit, so the default mapping leaves the raw mask unchanged.
    for (int i = 0; i < 16; i++) c.key_config[i] = 1u << i;
    return c;
}

IOSPadConf padConfDefault = defaultConf();
IOSPadConf padConfCustom = defaultConf();

IOSMsg padDevMgrMsgBuf[8];
bool padDevMgrReady;
// Never 0, since 0 means both a free entry in actReqBox and a refused request.
uint32_t actRequestId = 1;

// Bit positions in the mask rawButtons builds, where button0 is the high byte.
constexpr uint32_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;

uint32_t rawButtons(const IOSPadPacket& p) {
    // A pressed button reads as 0 in the packet, hence the inversion; the mask drops the upper
    // bits that ~ sets. With button0 0xEF and button1 0xFF the result is 0x1000, which is kUp.
    return ~(uint32_t(p.button0) << 8 | p.button1) & 0xFFFF;
}

uint32_t mapButtons(uint32_t raw, const IOSPadConf* conf) {
    uint32_t m = 0;
    for (int i = 0; i < 16; i++)
        if (raw & (1u << i)) m |= conf->key_config[i];
    // The configured masks are combined by OR, so several buttons may share one function and one
    // button may trigger several.
    return m;
}

// While a port is not identified its newest packet reads as nothing pressed.
void idlePacket(IOSPadPacket* p) {
    std::memset(p, 0, sizeof *p);
    p->connect = 0xFF;
    // All ones is nothing pressed, because rawButtons inverts the bits.
    p->button0 = p->button1 = 0xFF;
    // Centre position: 127 is half a unit from 127.5, far inside the dead zone of
    // iosPadNormalizeStick.
    p->analog0 = p->analog1 = p->analog2 = p->analog3 = 127;
}

IOSPadDev* devOf(const IOSPad* p) {
    return p ? p->dev : nullptr;
}

} // namespace

PadData pad[16];
IOSPadDev iosPadDev[2];
IOSPadConf* iosPadConfDefault = &padConfDefault;
IOSPadConf* iosPadConfCustom = &padConfCustom;
static IOSPadDevGroup pad_dev_list[1] = {{kPadDeviceGroup, 2}};
IOSPadActRequest actReqBox[kPadActRequestMax];
// Gates only the plain fields iosPadRead writes; the underscored ones keep the real input.
static int ios_pad_enable = 1;
int iosPadActRequestEnable = 1;
IOSThread th_iosPadDevManager;
static IOSMsgQueue padDevMgrMsgQ;

// Indexed by shockNum. A loop value of 1 plays the voice once, and 0 restarts it until
// iosPadActStop; see iosPadActTickProc.
const ShockList shockList[kShockListSize] = {
    {0, 0, 0},  {1, 0, 1},  {1, 1, 1},  {1, 2, 1},  {1, 11, 0}, {1, 12, 0}, {1, 13, 1},
    {1, 14, 1}, {1, 15, 1}, {1, 16, 0}, {1, 17, 0}, {1, 18, 0}, {1, 19, 1}, {1, 20, 1},
    {1, 21, 1}, {1, 22, 1}, {1, 23, 1}, {1, 24, 1}, {1, 25, 1},
};

// ---- Start-up and the controller thread ----

void InitKeyInput(int) {
    std::printf("InitKeyInput2() in\n");
    std::printf("PadInit\n");
    iosPadDevInit(pad_dev_list);
    for (int p = 0; p < 2; p++) {
        pad[p].button = pad[p].press = pad[p].release = pad[p].repeat = 0;
        std::memset(pad[p].count, 0, sizeof pad[p].count);
    }
    std::printf("InitKeyInput2() out\n");
    std::printf("signal to main\n");
    // Signalled last, so whoever waits on padSema finds the ports opened and the first two pad
    // entries cleared.
    iosSemaSignal(&padSema);
}

int iosPadDevInit(IOSPadDevGroup*) {
    padDevMgrReady = false;
    iosThreadCreateS(&th_iosPadDevManager, 10, iosPadDevManager, nullptr, ios_partition_root, 4096,
                     IOS_PRI_PADDEV);
    // The thread may run before the records below are set up. It touches them only after a
    // message, and iosPadDevRead is what sends one.
    iosThreadStart(&th_iosPadDevManager);
    if (quvPadInit(0) != 1) debug_assert("ios/pad", __LINE__);
    for (int i = 0; i < 2; i++) {
        IOSPadDev* d = &iosPadDev[i];
        std::memset(static_cast<void*>(d), 0, sizeof *d);
        d->port = i;
        d->slot = 0;
        d->phase = PAD_PHASE_IDENTIFY;
        // Makes the first polls run the set-up steps instead of reading packets.
        d->connect_error = 1;
        d->last_state = 0xFFFF;
        d->type = -1;
        // No terminal id has been seen yet.
        d->rterm_id = -1;
        // Both halves start idle, so the first comparison of new against old gives no press or
        // release.
        idlePacket(&d->padData[0]);
        idlePacket(&d->padData[1]);
        Init_Player(&d->Player.ShockRequestBox);
        Init_Controler(&d->Controler);
        if (quvPadPortOpen(d->port, d->slot, d->pad_dma_buf) != 1) debug_assert("ios/pad", __LINE__);
    }
    padConfCustom = padConfDefault;
    return 1;
}

void iosPadDevManager(void*) {
    iosMsgQueueCreate(&padDevMgrMsgQ, padDevMgrMsgBuf, 8);
    // Set once the queue exists; until then iosPadDevRead drops its request instead of sending to
    // an uninitialised queue.
    padDevMgrReady = true;
    for (;;) {
        IOSMsg m = 0;
        if (iosMsgRecv(&padDevMgrMsgQ, &m, IOS_MSG_BLOCK) < 0) continue;
        iosPadDevReadFunc();
    }
}

int iosPadDevRead() {
    // Never blocks the caller. With eight requests already waiting, this one is dropped. The
    // message's value carries nothing; its arrival alone starts a poll.
    if (padDevMgrReady) iosMsgSend(&padDevMgrMsgQ, 0, IOS_MSG_NOBLOCK);
    return 0;
}

// One poll of both pads. A pad still being set up gets an idle packet and one step of
// controler_stable_check; a ready pad gets a real read, and a failed read sends it back to
// identification. The motors are updated either way.
void iosPadDevReadFunc() {
    for (int i = 0; i < 2; i++) {
        IOSPadDev* d = &iosPadDev[i];
        // Switches halves first, so the previous packet survives in the other half for iosPadRead
        // to find edges.
        d->buffer_index ^= 1;
        // Set-up that finished in the last poll takes effect here, so the first real packet is
        // read in this one.
        if (d->phase == PAD_PHASE_READY) d->connect_error = 0;
        if (d->connect_error == 1) {
            idlePacket(&d->padData[d->buffer_index]);
            controler_stable_check(d);
        } else if (quvPadRead(d->port, d->slot, reinterpret_cast<uint8_t*>(&d->padData[d->buffer_index])) ==
                   0) {
            idlePacket(&d->padData[d->buffer_index]);
            d->connect_error = 1;
            d->phase = PAD_PHASE_IDENTIFY;
        }
        PLAYER* pl = &d->Player;
        Shock_Decode(&pl->ShockRequestBox, &pl->shotLevel, &pl->waveLevel);
        bool analog = d->padData[d->buffer_index].id == PAD_TYPE_ANALOG && d->connect_error == 0;
        // The pad's real port is passed only when this poll has an analog packet without an error;
        // otherwise -1.
        Shock_SetMotor(pl->shotLevel, pl->waveLevel, &d->Controler, analog ? d->port : -1, d->slot);
        std::memcpy(d->act_direct, d->Controler.send_buf, 6);
    }
    // Runs after both pads are decoded, so a pattern that ended in this poll can be restarted at
    // once.
    iosPadActTickProc();
}

// Advances the set-up of one pad, at most one request per call, so the thread never waits for the
// pad. A digital pad is switched to analog and identified again; an analog pad then goes through
// pressure mode, if it has it, and actuator alignment to PAD_PHASE_READY. A refused request leaves
// the phase alone and is tried again in the next poll.
void controler_stable_check(IOSPadDev* d) {
    int state = quvPadGetState(d->port, d->slot);
    // Unplugging restarts the sequence whatever step it had reached.
    if (state == PAD_STATE_DISCONN) {
        d->g_error_count = 0;
        d->phase = PAD_PHASE_IDENTIFY;
    }
    bool stable = state == PAD_STATE_STABLE || state == PAD_STATE_FINDCTP1;
    switch (d->phase) {
        case PAD_PHASE_IDENTIFY: {
            if (!stable) break;
            int id = quvPadInfoMode(d->port, d->slot, PAD_MODECURID, 0);
            if (id == 0) break;
            int ext = quvPadInfoMode(d->port, d->slot, PAD_MODECUREXID, 0);
            // The extended id, when there is one, takes precedence over the plain one.
            if (ext >= 1) id = ext;
            // A type that is neither digital nor analog needs no set-up and is ready at once.
            d->phase = id == PAD_TYPE_DIGITAL  ? PAD_PHASE_DIGITAL
                       : id == PAD_TYPE_ANALOG ? PAD_PHASE_ANALOG
                                               : PAD_PHASE_READY;
            break;
        }
        case PAD_PHASE_DIGITAL:
            // With no mode table there is nothing to switch to, so the pad is used in digital
            // mode.
            if (quvPadInfoMode(d->port, d->slot, PAD_MODETABLE, -1) == 0) {
                d->phase = PAD_PHASE_READY;
                break;
            }
            d->phase = PAD_PHASE_SET_ANALOG;
            [[fallthrough]];
        case PAD_PHASE_SET_ANALOG:
            if (quvPadSetMainMode(d->port, d->slot, PAD_MMODE_DUALSHOCK, PAD_MMODE_LOCK) == 1)
                d->phase = PAD_PHASE_WAIT_ANALOG;
            break;
        case PAD_PHASE_WAIT_ANALOG: {
            // Failure repeats the request, completion identifies the pad afresh because its mode
            // has changed, and any other answer waits for the next poll.
            int r = quvPadGetReqState(d->port, d->slot);
            if (r == PAD_RSTAT_FAILED)
                d->phase = PAD_PHASE_SET_ANALOG;
            else if (r == PAD_RSTAT_COMPLETE)
                d->phase = PAD_PHASE_IDENTIFY;
            break;
        }
        case PAD_PHASE_ANALOG:
            d->phase =
                quvPadInfoPressMode(d->port, d->slot) == 1 ? PAD_PHASE_ENTER_PRESS : PAD_PHASE_ACT_ALIGN;
            break;
        case PAD_PHASE_ENTER_PRESS:
            if (quvPadEnterPressMode(d->port, d->slot) == 1) d->phase = PAD_PHASE_WAIT_PRESS;
            break;
        case PAD_PHASE_WAIT_PRESS: {
            int r = quvPadGetReqState(d->port, d->slot);
            if (r == PAD_RSTAT_FAILED)
                d->phase = PAD_PHASE_ENTER_PRESS;
            else if (r == PAD_RSTAT_COMPLETE)
                d->phase = PAD_PHASE_ACT_ALIGN;
            break;
        }
        case PAD_PHASE_ACT_ALIGN:
            // Without actuators there is nothing to align.
            if (quvPadInfoAct(d->port, d->slot, -1, 0) == 0) {
                d->phase = PAD_PHASE_READY;
                break;
            }
            d->act_align[0] = 0;
            d->act_align[1] = 1;
            std::memset(d->act_align + 2, 0xFF, 4);
            if (quvPadSetActAlign(d->port, d->slot, d->act_align)) d->phase = PAD_PHASE_WAIT_ALIGN;
            break;
        case PAD_PHASE_WAIT_ALIGN:
            // Only waits for the command to leave the executing state; its outcome is not
            // examined.
            if (state != PAD_STATE_EXECCMD) d->phase = PAD_PHASE_READY;
            break;
        default:
            if (state == PAD_STATE_ERROR) {
                d->g_error_count++;
                d->phase = PAD_PHASE_ERROR;
            } else if (stable) {
                IOSPadPacket pk;
                if (quvPadRead(d->port, d->slot, reinterpret_cast<uint8_t*>(&pk)) != 0) {
                    int term = pk.id;
                    if (d->rterm_id != -1 && term != d->rterm_id) d->phase = PAD_PHASE_IDENTIFY;
                    d->rterm_id = term;
                    d->type = term;
                }
            }
            break;
    }
    d->last_state = state;
}

// ---- Logical pads ----

int iosPadConnect(IOSPad* p, int, int pad_num, IOSPadConf* conf) {
    // Clears edges and repeat as well, so a pad connected anew each frame starts from zero.
    std::memset(p, 0, sizeof *p);
    // Any other pad number gets no device and reads as idle.
    p->dev = (pad_num == 0 || pad_num == 1) ? &iosPadDev[pad_num] : nullptr;
    // Kept as a pointer, so the configuration must outlive the pad. Null is allowed and means the
    // default one when reading.
    p->padConf = conf;
    return 0;
}

int iosPadRead(IOSPad* p) {
    IOSPadDev* d = devOf(p);
    if (!d || d->connect_error == 1) {
        p->button = p->trigger = p->release = p->repeat = 0;
        p->_button = p->_trigger = p->_release = p->_repeat = 0;
        return 0;
    }
    const IOSPadConf* conf = p->padConf ? p->padConf : iosPadConfDefault;
    uint32_t now = mapButtons(rawButtons(d->padData[d->buffer_index]), conf);
    // Both packets go through the same configuration, so changing it does not create false presses
    // or releases. With before 0x3 and now 0x6, trigger is 0x4 and release is 0x1.
    uint32_t before = mapButtons(rawButtons(d->padData[d->buffer_index ^ 1]), conf);
    p->_button = p->button = now;
    p->_trigger = p->trigger = now & ~before;
    p->_release = p->release = before & ~now;
    p->_repeat = p->repeat;
    if (!ios_pad_enable) p->button = p->trigger = p->release = p->repeat = 0;
    return 0;
}

// Writes the unit direction to fx and fy and returns the deflection from 0 to 1. Lengths up to 48
// count as centred, and 120 or more as full.
float iosPadNormalizeStick(IOSPadStick* st) {
    float vx = float(st->x) - 127.5f, vy = float(st->y) - 127.5f;
    float len = std::sqrt(vx * vx + vy * vy);
    if (len <= 48.0f) {
        st->fx = st->fy = 0.0f;
        return 0.0f;
    }
    st->fx = vx / len;
    st->fy = vy / len;
    int a = std::abs(int(std::atan2(st->fy, st->fx) * 180.0f / 3.14159265f));
    int r = a % 90;
    int off = r < 46 ? r : 90 - r;
    // Diagonals reach further than the axes, so the length is divided by up to 1.2 at 45 degrees.
    // With x and y both 212 the length 119.5 becomes about 99.6, and the result is about 0.72.
    len /= 1.0f + float(off) * 0.2f / 45.0f;
    // The division can pull a length just above the dead zone below it; without this clamp the
    // result would go negative.
    if (len < 48.0f) len = 48.0f;
    return len >= 120.0f ? 1.0f : (len - 48.0f) / 72.0f;
}

int iosPadGetStick(IOSPad* p, IOSPadStick* st, int kind, int, int, int sim) {
    if (kind != 0 && kind != 1) return 0;
    IOSPadDev* d = devOf(p);
    if (!d || d->connect_error == 1) {
        st->d = 0.0f;
        st->x = st->y = 127;
        return 0;
    }
    const IOSPadPacket& pk = d->padData[d->buffer_index];
    if (kind == 1) {
        st->x = pk.analog0;
        st->y = pk.analog1;
        st->d = iosPadNormalizeStick(st);
        return 0;
    }
    // Saved before the packet overwrites it, because the simulated stick moves on from the last
    // position. A caller using sim must therefore pass the same st each time.
    int px = st->x, py = st->y;
    st->x = pk.analog2;
    st->y = pk.analog3;
    st->d = iosPadNormalizeStick(st);
    if (st->d == 0.0f && sim) {
        const IOSPadConf* conf = p->padConf ? p->padConf : iosPadConfDefault;
        uint32_t b = mapButtons(rawButtons(pk), conf);
        int x = px, y = py;
        // Moves halfway to the target on every call: holding right from 127 gives 191, then 223,
        // and letting go eases back to 127. Right wins over left, and up over down.
        x = (b & kRight) ? (x + 255) / 2 : (b & kLeft) ? x / 2 : (x + 127) / 2;
        y = (b & kUp) ? y / 2 : (b & kDown) ? (y + 255) / 2 : (y + 127) / 2;
        st->x = x;
        st->y = y;
        st->d = iosPadNormalizeStick(st);
    }
    return 0;
}

void iosPadStickCameraCoord(float* v, const IOSPadStick* st) {
    // The stick's y grows downwards, so it is negated to make pushing up positive on the z axis.
    quvZoq0FVECTOR in = {st->fx, 0.0f, -st->fy, 0.0f}, out = {0, 0, 0, 0};
    if (matrixptr) {
        quvZoq0FMATRIX t;
        // Transposing a rotation inverts it, so the direction is turned by the inverse of the
        // WORLD_VIEW rotation. Without matrices the output is all zeros.
        quvZoq0TransposeMatrix(t, matrixptr[WORLD_VIEW]);
        quvZoq0ApplyMatrix(out, t, in);
    }
    for (int i = 0; i < 4; i++) v[i] = out[i];
}

int iosPadGetPort(int, int pad_num) {
    return (pad_num == 0 || pad_num == 1) ? iosPadDev[pad_num].port : -1;
}
int iosPadGetSlot(int, int pad_num) {
    return (pad_num == 0 || pad_num == 1) ? iosPadDev[pad_num].slot : -1;
}

int iosPadGetDevice(int port, int slot) {
    for (const IOSPadDev& d : iosPadDev)
        if (d.port == port && d.slot == slot) return d.type;
    return -1;
}

int iosPadEnableGet() {
    return ios_pad_enable;
}
void iosPadEnable() {
    ios_pad_enable = 1;
}
void iosPadDisable() {
    ios_pad_enable = 0;
}
void iosPadDisconWait(int, int, int) {}
void iosPadErrorWait(int, int, int) {}

// ---- The frame's key input ----

void ExecKeyInput() {
    padHostFrame(); // one game frame = one call: the scripted input moves on a line
    iosPadDevRead();
    int fps = 60 - 10 * systemStatus.VSYNC_TIMING;
    int step = systemStatus.FRAME_STEP > 0 ? systemStatus.FRAME_STEP : 1;
    // The repeat delay in game frames, about a third of a second at any rate: 20 frames at 60 per
    // second, 10 when FRAME_STEP is 2.
    float delay = float(fps / step) / 60.0f * 20.0f;
    for (int p = 0; p < 2; p++) {
        PadData& pd = pad[p];
        pd.last = pd.button;
        IOSPad tmp;
        iosPadConnect(&tmp, kPadDeviceGroup, p, iosPadConfDefault);
        iosPadRead(&tmp);
        // Takes the underscored fields, so iosPadDisable does not affect pad[].
        pd.button = tmp._button;
        pd.press = tmp._trigger;
        pd.release = tmp._release;
        pd.repeat = 0;
        IOSPadStick st{};
        iosPadGetStick(&tmp, &st, 1, 0, 0, 0);
        pd.r3h = uint8_t(st.x);
        pd.r3v = uint8_t(st.y);
        st = IOSPadStick{};
        iosPadGetStick(&tmp, &st, 0, 0, 0, 0);
        pd.l3h = uint8_t(st.x);
        pd.l3v = uint8_t(st.y);
        for (int i = 0; i < 16; i++) {
            pd.count[i] = (pd.button & (1u << i)) ? pd.count[i] + 1 : 0;
            // Repeat fires on the first frame held and then on every frame past the delay: with a
            // delay of 20, on count 1 and from 21 on.
            if (pd.count[i] == 1 || float(pd.count[i]) > delay) pd.repeat |= 1u << i;
        }
    }
}

// ---- Vibration requests ----

void iosPadActInit() {
    std::memset(static_cast<void*>(actReqBox), 0, sizeof actReqBox);
    Init_Shock();
    Shock_SetShockVoiceSet(0, ShockVoiceSetCommon);
    for (IOSPadDev& d : iosPadDev) {
        Init_Controler(&d.Controler);
        Init_Player(&d.Player.ShockRequestBox);
    }
}

// Starts pattern shockNum on the pad's device and returns an id for stopping it or changing its
// volume. Returns 0 when the pad has no device, requests are switched off, the number is out of
// range, no entry is free or the request is refused.
uint32_t iosPadActRequest(IOSPad* p, int shockNum) {
    IOSPadDev* d = devOf(p);
    if (!d || !iosPadActRequestEnable) return 0;
    if (shockNum < 0 || shockNum >= kShockListSize) {
        std::printf("iosPadActRequest: no pattern %d\n", shockNum);
        return 0;
    }
    IOSPadActRequest* slot = nullptr;
    for (IOSPadActRequest& r : actReqBox)
        if (r.id == 0) {
            slot = &r;
            break;
        }
    if (!slot) return 0;
    const ShockList& row = shockList[shockNum];
    slot->voiceNum = row.voice;
    slot->loopParm = row.loop;
    slot->loopCnt = 0;
    slot->volume = 255;
    slot->attr = SHOCK_VOICE_ATTR{0, 0, 255, 32};
    slot->shockReqBox = &d->Player.ShockRequestBox;
    uint32_t id = actRequestId;
    if (!Shock_Request(slot->shockReqBox, slot->voiceNum, &slot->attr, id, 0)) return 0;
    // Stored only after the request was accepted, so a refusal leaves the entry free.
    slot->id = id;
    // Skips 0 when the counter wraps.
    if (++actRequestId == 0) actRequestId = 1;
    return id;
}

void iosPadActStop(uint32_t id) {
    if (id == 0) return;
    for (IOSPadActRequest& r : actReqBox) {
        if (r.id != id) continue;
        // Cancelled before the entry is released; otherwise the pattern would play on with nothing
        // left to stop it.
        ShockRequestBox_RequestCancel(r.shockReqBox, id);
        r.id = 0;
    }
}

void iosPadActStopAll() {
    for (IOSPadActRequest& r : actReqBox)
        if (r.id) iosPadActStop(r.id);
}

void iosPadActVolumeSet(uint32_t id, int volume) {
    if (id == 0) return;
    for (IOSPadActRequest& r : actReqBox)
        if (r.id == id) {
            // Only stored here; the next iosPadActTickProc applies it to the playing request.
            r.volume = uint8_t(std::clamp(volume, 0, 255));
            break;
        }
}

void iosPadActTickProc() {
    for (IOSPadActRequest& r : actReqBox) {
        if (r.id == 0) continue;
        SHOCK_REQUEST* req = ShockRequestBox_GetRequest(r.shockReqBox, r.id);
        // A request that is gone from the box has finished one pass. With loop 3 it is started
        // again twice and the entry is freed after the third pass.
        if (!req) {
            r.loopCnt++;
            if (r.loopParm != 0 && r.loopCnt >= r.loopParm)
                r.id = 0;
            else
                Shock_Request(r.shockReqBox, r.voiceNum, &r.attr, r.id, 0);
        } else {
            // Scales the voice's own volume by the request's: 128 and 200 give 128 * 200 / 255 =
            // 100. Without a voice, 255 stands for full volume.
            int v = r.volume * (req->voice ? req->voice->volume : 255) / 255;
            req->Decode.volume = uint8_t(std::min(v, 255));
        }
    }
}
