// The sequencer against a recording fake of the sound driver: every tick call's packets are
// kept, and the status block the fake answers with is the test's to set. Banks and sequences
// are made by the writers in tools/.
#pragma once

#include "src/sound/sg.hpp"
#include "src/sound/sg_local.hpp"
#include "src/sound/sound.hpp"
#include "src/ios/ios_status.hpp"
#include "tools/snd_disc.hpp"
#include "tools/snd_write.hpp"

#include "platform/iop.hpp"
#include "platform/kernel.hpp"

#include "support/stdout_capture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// What is printed during its life, up to text().
struct StdoutCapture {
    bool open = true;
    StdoutCapture() { stdoutCaptureBegin(); }
    ~StdoutCapture() {
        if (open) stdoutCaptureEnd();
    }
    std::string text() {
        open = false;
        return stdoutCaptureEnd();
    }
};

struct FakeDriver {
    static inline std::vector<std::vector<SndPacket>> ticks;
    static inline std::vector<SndInitBlock> inits;
    static inline SndStatusBlock status{};

    static void serve(int function, const void* send, int sendSize, void* recv, int recvSize) {
        if (function == SND_CALL_TICK) {
            const auto* p = static_cast<const SndPacket*>(send);
            ticks.emplace_back(p, p + sendSize / int(sizeof(SndPacket)));
            std::memcpy(recv, &status, size_t(recvSize) < sizeof status ? size_t(recvSize) : sizeof status);
        } else if (function == SND_CALL_INIT) {
            SndInitBlock b{};
            std::memcpy(&b, send, sizeof b);
            inits.push_back(b);
            std::memcpy(recv, send, size_t(recvSize));
        }
    }
};

inline bool operator==(const SndPacket& a, const SndPacket& b) {
    return a.command == b.command && a.a == b.a && a.b == b.b && a.c == b.c;
}
inline std::ostream& operator<<(std::ostream& o, const SndPacket& p) {
    return o << "{" << p.command << ", " << p.a << ", " << p.b << ", " << p.c << "}";
}

struct SgTest : ::testing::Test {
    std::string hd, sq; // the loaded files (live data while open)
    std::vector<std::string> extraSq;

    void SetUp() override {
        FakeDriver::ticks.clear();
        FakeDriver::inits.clear();
        FakeDriver::status = SndStatusBlock{};
        // Every voice sounding unless a test says otherwise: nothing is reclaimed.
        for (int v = 0; v < 48; v++) FakeDriver::status.word[v] = 1000;
        iopRpcRegister(kSndServerId, FakeDriver::serve);
        ASSERT_EQ(SgPelm2RemoteInit(), 0);
        ASSERT_EQ(SgInit(), 1);
    }

    // One tick; its packets.
    std::vector<SndPacket> tick() {
        SgCalledTickProc();
        return FakeDriver::ticks.back();
    }
    static std::vector<uint32_t> commands(const std::vector<SndPacket>& list) {
        std::vector<uint32_t> c;
        for (const SndPacket& p : list) c.push_back(p.command);
        return c;
    }
    // The first packet of a command (and voice or core a), if any.
    static std::optional<SndPacket> find(const std::vector<SndPacket>& list, uint32_t command,
                                         uint32_t a = ~0u) {
        for (const SndPacket& p : list)
            if (p.command == command && (a == ~0u || p.a == a)) return p;
        return std::nullopt;
    }
    static int count(const std::vector<SndPacket>& list, uint32_t command) {
        int n = 0;
        for (const SndPacket& p : list) n += p.command == command;
        return n;
    }

    // A music tone covering every note.
    static SndToneDef tone(uint8_t flags = 0, uint8_t low = 0, uint8_t high = 127) {
        SndToneDef t;
        t.low = low;
        t.high = high;
        t.flags = flags;
        return t;
    }
    // Program 0: one tone; program 1: a hold tone; effect program 0: tones for notes 60.. with
    // the given group and priority, tone 1 holding; one effect group 1 with index 0.
    static SndBankDef bankDef(uint8_t group = 0, uint8_t priority = 0) {
        SndBankDef b;
        b.bodySize = 4096;
        SndProgramDef p;
        p.tones = {tone()};
        b.programs.push_back(p);
        p.tones = {tone(kToneHold)};
        b.programs.push_back(p);
        SndProgramDef e;
        e.lowest = 60;
        SndToneDef t0 = tone(0, group, priority), t1 = tone(kToneHold, group, priority);
        e.tones = {t0, t1};
        b.effectPrograms.push_back(e);
        b.effectChannels = true;
        SndEffectGroupDef g0;
        g0.absent = true;
        SndEffectGroupDef g1;
        g1.events.push_back(SndEvents().seNote(60, 100, 0).wait(10).end().bytes());
        b.effects = {g0, g1};
        std::array<uint8_t, kModWaveBytes> w{};
        for (size_t i = 0; i < w.size(); i++) w[i] = uint8_t(i * 4);
        b.modWaves.push_back(w);
        return b;
    }
    int openBank(const SndBankDef& def) {
        hd = hdWrite(def);
        return SgTymOpenFakeBody(reinterpret_cast<uint8_t*>(hd.data()), uint32_t(hd.size()), 0x10000);
    }
    int openBank() { return openBank(bankDef()); }

    int openSeq(int bank, const SndEvents& ev, SndSequenceDef def = SndSequenceDef()) {
        def.events = ev.bytes();
        sq = sqWrite(def);
        return SgBgmOpen(bank, reinterpret_cast<uint8_t*>(sq.data()), uint32_t(sq.size()));
    }
    // An effect played from event data of its own (group 1 index 0 of a fresh bank).
    int playEffect(const std::string& events, SndBankDef def = bankDef()) {
        def.effects[1].events = {events};
        int bank = openBank(def);
        return SgSePlay(bank, 1, 0);
    }

    static int voicesOf(uint8_t type) {
        int n = 0;
        for (const SgSlotContext& s : sgSlot) n += s.type == type;
        return n;
    }
};

// The sound system over the recording driver: start-up done, the DMA waits answered by a tick
// that reports every transfer finished, a camera at the origin looking along +z (x to the right)
// and the sample disc's six common banks loaded, with the kind table built.
struct SoundTest : SgTest {
    std::vector<PackMember> banks;
    static inline float camera[4] = {0, 0, 0, 1};

    static void poll() {
        FakeDriver::status.word[SND_STATUS_SERIAL] = sgCom.dmaSerial;
        SgCalledTickProc();
    }
    static const float* cameraPos() { return camera; }
    static int cameraOffset(const float* p, float* len, int* deg) {
        const float x = p[0] - camera[0], y = p[1] - camera[1], z = p[2] - camera[2];
        *len = std::sqrt(x * x + y * y + z * z);
        *deg = int(std::lround(std::atan2(x, z) * 180.0 / M_PI));
        if (*deg <= -180) *deg += 360;
        return *deg;
    }

    void SetUp() override {
        SgTest::SetUp();
        soundInit();
        soundDmaWaitPoll = poll;
        soundWoxHeapAddrs = 0x100000;
        soundHooks = SoundHooks{cameraPos, cameraOffset, nullptr, nullptr};
        systemStatus.GAME_PAUSE = 0;
        banks = sndDiscCommonBanks(kSeKindRows);
        for (size_t i = 0; i + 1 < banks.size(); i += 2) {
            PackMember& h = banks[i];
            PackMember& b = banks[i + 1];
            soundHDDataSet(bytes(h.data), int(h.label), 11, SOUND_TYPE_SE, SOUND_PART_COMMON,
                           uint32_t(h.data.size()));
            soundBDDataSet(bytes(b.data), int(b.label), 11, SOUND_TYPE_SE, SOUND_PART_COMMON,
                           uint32_t(b.data.size()));
        }
        soundSeKindBuild();
    }
    void TearDown() override {
        soundDmaWaitPoll = krnPoll;
        soundHooks = SoundHooks{};
        soundInit();
    }
    static uint8_t* bytes(std::string& s) { return reinterpret_cast<uint8_t*>(s.data()); }

    // The seDef row of a name.
    static int row(const char* name) {
        for (int r = 0; r < kSeDefRows; r++)
            if (std::strcmp(seDef[size_t(r)].name, name) == 0) return r;
        ADD_FAILURE() << "no row " << name;
        return 0;
    }
    static SoundReqData* req(int code) { return soundReqFromCode(code); }
};
