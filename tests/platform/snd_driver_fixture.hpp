// A cold-started sound driver with both masters at full scale, and builders of its packets.
#pragma once

#include "platform/iop.hpp"
#include "platform/snd_driver.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

struct SndDriverTest : ::testing::Test {
    SndStatusBlock st{};

    void SetUp() override {
        sndDriverStart();
        tick({{SND_MASTER_VOLUME, 0, 16383, 16383}, {SND_MASTER_VOLUME, 1, 16383, 16383}});
    }

    // One tick call; returns its mix (left, right interleaved).
    std::vector<int16_t> tick(const std::vector<SndPacket>& list) {
        sndDriverServe(SND_CALL_TICK, list.data(), int(list.size() * sizeof(SndPacket)), &st, sizeof st);
        int frames = 0;
        const int16_t* m = sndDriverLastMix(&frames);
        return std::vector<int16_t>(m, m + size_t(frames) * 2);
    }
    std::vector<int16_t> ticks(int n) {
        std::vector<int16_t> all;
        for (int i = 0; i < n; i++) {
            std::vector<int16_t> m = tick({});
            all.insert(all.end(), m.begin(), m.end());
        }
        return all;
    }

    static void toSound(uint32_t addr, const std::string& bytes) {
        std::memcpy(sndDriverMem(addr, uint32_t(bytes.size())), bytes.data(), bytes.size());
    }
    static void toIop(uint32_t addr, const std::string& bytes) {
        std::memcpy(iopMemPtr(addr, uint32_t(bytes.size())), bytes.data(), bytes.size());
    }

    // Voice v playing the waveform at addr: full volume, the given envelope words, root pitch.
    static std::vector<SndPacket> keyOn(uint32_t v, uint32_t addr, uint32_t env1 = 0, uint32_t env2 = 0) {
        return {{SND_PITCH, v, 60u << 24 | 60u << 16 | 64, 4096},
                {SND_VOLUME, v, 0x3FFF, 0x3FFF},
                {SND_WAVE_ADDR, v, addr, 0},
                {SND_ENVELOPE, v, env1, env2},
                {SND_KEY_ON, 0, v < 24 ? 1u << v : 0, v < 24 ? 0 : 1u << (v - 24)}};
    }
    // ADPCM stream open in the sequencer's packing.
    static SndPacket adpcmOpen(uint32_t ch, uint32_t mode, uint32_t woxaddr, uint32_t woxsize,
                               uint32_t sbaddr = 0x1E0000, uint32_t sbsize = 16384) {
        return {SND_ADPCM_OPEN,
                (ch & 255) << 24 | (mode & 0xFF0000) | (sbsize & 0xFF00) | ((sbaddr >> 16) & 0xFF),
                (sbaddr & 0xFFFF) << 16 | ((woxsize >> 8) & 0xFFFF),
                (woxsize & 0xFF) << 24 | (woxaddr & 0xFFFFFF)};
    }
};
