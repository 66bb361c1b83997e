/*
 * Packs cut-scene motion into a byte stream, record by record, and generates two sample streams
 * from the humanoid motions. Both generators fill frame specs and pass them through smbWrite,
 * which joins the output of smbRecord with nothing in between.
 */
#include "tools/smb_write.hpp"

#include "formats/smb.hpp"
#include "tools/mob_write.hpp"
#include "tools/motion_gen.hpp"

#include <cstring>

namespace {
template <typename T> void append(std::string& b, const T& v) {
    const size_t at = b.size();
    b.resize(at + sizeof v);
    std::memcpy(b.data() + at, &v, sizeof v);
}
} // namespace

std::string smbRecord(const SmbRecordSpec& r, uint8_t flag) {
    // An explicit count wins over the vector's size: missing nodes are written as identity
    // rotations and missing shapes as 0, while surplus ones are dropped. Counts must stay within
    // 255, as the head stores each in one byte.
    const int n = r.nbNodes >= 0 ? r.nbNodes : int(r.q.size());
    const int s = r.nbShapes >= 0 ? r.nbShapes : int(r.shapes.size());
    SmbRecordHead h{
        flag, int8_t(r.noData ? 1 : 0), uint8_t(n), uint8_t(s), {r.root[0], r.root[1], r.root[2]}};
    std::string b;
    append(b, h);
    for (int i = 0; i < n; i++)
        append(b,
               mobF16Element(0, size_t(i) < r.q.size() ? r.q[size_t(i)] : std::array<float, 4>{0, 0, 0, 1}));
    for (int i = 0; i < s; i++) append(b, size_t(i) < r.shapes.size() ? r.shapes[size_t(i)] : 0.0f);
    return b;
}

std::string smbWrite(const std::vector<SmbFrameSpec>& frames) {
    std::string b;
    // The flag exists only in a frame's first record, so a frame with no records writes nothing
    // and its flag is lost.
    for (const SmbFrameSpec& f : frames)
        for (size_t i = 0; i < f.records.size(); i++) b += smbRecord(f.records[i], i == 0 ? f.flag : 0);
    return b;
}

std::vector<SmbFrameSpec> smbSampleFrames(bool later) {
    std::vector<SmbFrameSpec> v;
    const HumanoidMotion kinds[2] = {HM_WALK, HM_RUN};
    // The bound is inclusive: frames 0 to 399 play and frame 400 is the end frame, which still
    // carries full records.
    for (int f = 0; f <= kSmbSampleFrames; f++) {
        SmbFrameSpec fr;
        if (later && f == kSmbSampleFrames / 2) fr.flag = kSmbCutNew;
        if (f == kSmbSampleFrames) fr.flag = later ? kSmbCutEnd : 1;
        for (int a = 0; a < 2; a++) {
            const HumanoidMotion m = kinds[a];
            // A motion with no cycle length counts as one frame long, which keeps the modulo below
            // from dividing by zero.
            const int cycle = humanoidCycle(m) > 0 ? humanoidCycle(m) : 1;
            const HumanoidFrame h = humanoidFrame(m, f % cycle);
            SmbRecordSpec r;
            r.root = h.root;
            r.root[0] += a * kSmbSampleSide;
            r.q.assign(h.q.begin(), h.q.end());
            fr.records.push_back(r);
        }
        v.push_back(fr);
    }
    return v;
}

std::string smbSampleStream(bool later) {
    return smbWrite(smbSampleFrames(later));
}

std::string smbStandStream(int actors, int frames, bool later) {
    std::vector<SmbFrameSpec> v;
    // One pose serves all frames and actors; only the root's x differs, by 0, 80, 160 and so on.
    const HumanoidFrame h = humanoidFrame(HM_STAND, 0);
    for (int f = 0; f <= frames; f++) {
        SmbFrameSpec fr;
        if (f == frames) fr.flag = later ? kSmbCutEnd : 1;
        for (int a = 0; a < actors; a++) {
            SmbRecordSpec r;
            r.root = h.root;
            r.root[0] += float(a) * kSmbSampleSide;
            r.q.assign(h.q.begin(), h.q.end());
            fr.records.push_back(r);
        }
        v.push_back(fr);
    }
    return smbWrite(v);
}
