// Writes the seed inputs of the file readers' fuzz targets (fuzz/README.md): one directory per
// target under --out, each holding small well-formed files made by the format writers. (The
// DMA target's packets are not files: fuzz/dma_seeds_main.cpp writes those.)
#include "formats/snd_protocol.hpp"
#include "tools/mcsave_write.hpp"
#include "tools/archive_write.hpp"
#include "tools/bga_write.hpp"
#include "tools/cl_rooms.hpp"
#include "tools/jim_write.hpp"
#include "tools/kx2_write.hpp"
#include "tools/mob_write.hpp"
#include "tools/smb_write.hpp"
#include "tools/model_fixtures.hpp"
#include "tools/movie_write.hpp"
#include "tools/motion_gen.hpp"
#include "tools/pack_write.hpp"
#include "tools/snd_disc.hpp"
#include "tools/skb_write.hpp"
#include "tools/snd_write.hpp"
#include "tools/ssb_write.hpp"
#include "tools/pef_write.hpp"
#include "tools/gcm_write.hpp"
#include "tools/svd_write.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives one seed to each pixel format, and a second and third to KX2_RGB32: the largest picture,
// and one with user data whose texScrollU is not zero.
std::vector<std::string> textures() {
    Kx2Picture user = kx2Pattern(KX2_RGB32, 16, 16, 3);
    user.hasUser = true;
    user.user.texScrollU = 0.5f;
    return {kx2Write(kx2Pattern(KX2_RGB16, 8, 8, 1)),    kx2Write(kx2Pattern(KX2_RGB24, 16, 8, 1)),
            kx2Write(kx2Pattern(KX2_RGB32, 32, 32, 4)),  kx2Write(user),
            kx2Write(kx2Pattern(KX2_IDTEX4, 16, 16, 1)), kx2Write(kx2Pattern(KX2_IDTEX8, 16, 16, 1))};
}

// The same list feeds both pack forms and, through the packed result, the archive seed. It mixes
// real member formats with plain filler: 3000 and 5000 bytes are not multiples of 16, and "noext"
// has one byte and no extension. The last number of each entry counts up from 0 in list order.
std::vector<PackMember> packMembers() {
    return {{"stage/a.kx2", kx2Write(kx2Pattern(KX2_RGB32, 8, 8, 1)), 1, 2, 0},
            {"stage/b.svd", svdWrite(svdSampleCommon()), 3, 4, 1},
            {"stage/c.ssb", ssbWrite(ssbSample(), false), 5, 6, 2},
            {"stage/d.tst", std::string(3000, 'd'), 7, 8, 3},
            {"noext", "x", 0, 0, 4},
            {"object/effect/effect02.pef", pefWrite(pefSampleBurst()), 2, 0, 5},
            {"stage/e.gcm", gcmWrite(gcmCamRoomB()), 1, 0, 6},
            {"stage/f.bga", bgaWrite(bgaLightning()), 2, 0, 7},
            {"stage/g.cam", sdfCameraWrite(sdfCameraSample()), 3, 0, 8},
            {"stage/h.int", std::string(5000, 'i'), 4, 12, 9}};
}

// One byte of the target's own (the pack form), then the bytes.
std::string tagged(uint8_t first, const std::string& bytes) {
    // What the byte means is up to each target: the fuzz_pack rows pair 1 with packWriteDF and 0
    // with packWrite, while the camera sets put a stage number there. The cast keeps the bit
    // pattern of values above 127, such as 0x81.
    return std::string(1, char(first)) + bytes;
}

std::vector<std::string> models() {
    std::vector<std::string> out;
    // The braced list holds its own copies of the specs and lives until the loop ends, so the
    // reference stays valid.
    for (const W4nModelSpec& m : {fixtureQuad(), fixtureCube(), fixtureSkin(), fixtureShape(), fixtureLine()})
        out.push_back(w4nWrite(m));
    return out;
}

// Every node layout, a shape animation, and two of the humanoid's motions.
std::vector<std::string> motions() {
    MobSpec s;
    // Four frames of root movement; every node track below also has four entries, so a change to
    // this count must be made in both loops.
    for (int f = 0; f < 4; f++) s.root.push_back({float(f), 60, 4.0f * float(f)});
    // One node per layout, so the motion has six nodes with formats 1 to 6.
    for (int fmt = 1; fmt <= 6; fmt++) {
        MobNodeTrack t;
        t.format = fmt;
        for (int f = 0; f < 4; f++) {
            const float h = 0.1f * float(f);
            // The sine and cosine of the same h keep the quaternion at length 1. It is a turn
            // about x by 2h, so each frame adds 0.2 radians.
            t.q.push_back({std::sin(h), 0.0f, 0.0f, std::cos(h)});
            // The values are 0, 60, 120 and 180; from a sixth frame on, 60 * f would pass 255 and
            // wrap.
            t.c.push_back(uint8_t(60 * f));
        }
        s.nodes.push_back(t);
    }
    // Copied only once all six nodes are in, so both motions share the same tracks and differ in
    // the shapes alone.
    MobSpec shaped = s;
    // The first shape track has one value for each of the four frames, the second is empty.
    shaped.shapes = {{0, 50, 100, 0}, {}};
    return {mobWrite(s), mobWrite(shaped), humanoidMob(HM_WALK), humanoidMob(HM_JUMP)};
}

// A 16-bit PCM RIFF file of `frames` frames of a rising ramp.
std::string wavFile(uint16_t channels, uint32_t frames) {
    std::string data;
    for (uint32_t i = 0; i < frames * channels; i++) {
        // The ramp runs over the interleaved samples, not per channel. It stays in range up to i =
        // 885 (32745); the longest file made here ends at 447 * 37 = 16539.
        int16_t v = int16_t(i * 37);
        data.append(reinterpret_cast<const char*>(&v), 2);
    }
    // Both helpers copy the number's bytes as they lie in memory, which is the order RIFF wants on
    // a little-endian host.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t rate = 48000;
    // 36 is what follows the size field before the samples: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header. For 448 mono frames the data is 896 bytes, the RIFF size
    // 932 and the file 940.
    return "RIFF" + u32(uint32_t(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(channels) +
           u32(rate) + u32(rate * channels * 2) + u16(uint16_t(channels * 2)) + u16(16) + "data" +
           u32(uint32_t(data.size())) + data;
}

// The driver's tick input: one byte (bit 0 init first, bit 1 hot), then the packets.
std::string packets(uint8_t first, const std::vector<SndPacket>& list) {
    // The packets go out as raw structs, so these seeds follow the layout of SndPacket and must be
    // written again when it changes.
    return tagged(first,
                  std::string(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(SndPacket)));
}

// Short movies and single packets, the mode byte first.
std::vector<std::string> movies() {
    MovieSpec spec;
    spec.width = 32, spec.height = 32, spec.seconds = 0.1;
    std::vector<uint8_t> movie = movieWriteSample(spec);
    std::string m(movie.begin(), movie.end());
    // In MPEG streams 0xE0 is the first video stream and 0xBD private stream 1, so the two single
    // packs take different ways through a demultiplexer.
    std::vector<uint8_t> v = moviePack(0xE0, std::vector<uint8_t>(100, 7), 9000, 0);
    std::vector<uint8_t> a = moviePack(0xBD, std::vector<uint8_t>(60, 0), -1, 0);
    // A cut from position 0 is harmless for a movie shorter than 6000 bytes: substr then returns
    // all of it.
    return {tagged(0, m), tagged(0x81, m.substr(0, 6000)), tagged(2, std::string(v.begin(), v.end())),
            tagged(0x40, std::string(a.begin(), a.end()))};
}

// The movie library's: the sample movie whole and cut, a small picture buffer, a 45-byte movie
// whose payloads the decoder's parser reads past.
std::vector<std::string> movieLibrary() {
    MovieSpec spec;
    spec.width = 32, spec.height = 32, spec.seconds = 0.1;
    const std::vector<uint8_t> movie = movieWriteSample(spec);
    const std::string m(movie.begin(), movie.end());
    const char* hex =
        "000001e00027816100412a5928a5006100280026a50061a526a559280026a50026a5006100412a280026a526a5";
    std::string shortOne;
    // Takes two digits at a time, so "e0" becomes the byte 224. The test of both characters ends
    // the loop at the terminator and would drop an odd last digit.
    for (const char* h = hex; h[0] && h[1]; h += 2)
        shortOne += char(std::stoi(std::string(h, 2), nullptr, 16));
    return {tagged(0, m), tagged(3, m), tagged(4, m), tagged(1, m.substr(0, 5000)), tagged(0, shortOne)};
}

// Files are named seed0, seed1 and so on by position, so reordering a row changes which file holds
// which case. Existing files of those names are replaced, but higher-numbered ones left by an
// earlier, longer list stay in the directory.
bool writeSeeds(const fs::path& dir, const std::vector<std::string>& seeds) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (size_t i = 0; i < seeds.size(); i++) {
        // Binary mode keeps newline bytes in the seeds from being translated on hosts that do so.
        std::ofstream f(dir / ("seed" + std::to_string(i)), std::ios::binary);
        f << seeds[i];
        // A failed open also leaves the stream in a failed state, so this one test after the write
        // catches it.
        if (!f) return false;
    }
    // An already existing directory does not set ec. This test matters for an empty list, where no
    // file write would show that the directory could not be made.
    return !ec;
}

} // namespace

// Camera sets of every version (the stage byte first: 72 the camera test room of the first
// edition), one whose header lies about its pins, and one cut short.
std::vector<std::string> cameraSets() {
    std::vector<std::string> out = {tagged(72, gcmWrite(gcmCamRoomA())), tagged(72, gcmWrite(gcmCamRoomB())),
                                    tagged(2, gcmWrite(gcmSampleTitle()))};
    for (int32_t ver : {1, 2}) {
        GcmSet s = gcmCamRoomA();
        s.ver = ver;
        // gcmWrite takes any nPin from 0 up as given, so the header says 0 pins while all eight
        // are still written and the groups still point at pins up to 8.
        s.nPin = 0;
        out.push_back(tagged(3, gcmWrite(s)));
    }
    out.push_back(tagged(72, gcmWrite(gcmCamRoomA()).substr(0, 400)));
    return out;
}

// A bank header (size first) and a sequence file, the sequencer target's input.
std::string bankAndSequence(const SndBankDef& bank, const SndEvents& events) {
    const std::string hd = hdWrite(bank);
    SndSequenceDef q;
    q.events = events.bytes();
    const uint32_t n = uint32_t(hd.size());
    // The size is written low byte first, whatever the host: a header of 0x1234 bytes begins 34 12
    // 00 00. It marks where the sequence starts.
    return std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)} + hd + sqWrite(q);
}

std::vector<std::string> soundBanks() {
    SndBankDef b;
    b.bodySize = 4096;
    SndProgramDef p;
    SndToneDef t;
    t.flags = kToneMod | kToneHold;
    p.tones = {t, t};
    p.everyMatch = true;
    b.programs = {p};
    // Copied after p is complete, so the effect program has the same two tones; the effects below
    // play notes 60 and 61, at and just above its lowest.
    SndProgramDef e = p;
    e.lowest = 60;
    b.effectPrograms = {e};
    b.effectChannels = true;
    SndEvents fx;
    // Must be taken before the first event, since seLoop below uses it as the place to go back to.
    uint32_t top = fx.mark();
    fx.seNote(60, 100, 0)
        .seMod(40, 0, 60)
        .seVolFade(1, 20, 0, 60)
        .sePanFade(1, 0, 0, 60)
        .sePorta(1, 24, 0, 60);
    fx.wait(30).seNote(60, 0, 0).wait(2).seLoop(top, 2).wait(1).end();
    // One group with two sequences: the long looping one and a single short note.
    b.effects = {SndEffectGroupDef{false, {fx.bytes(), SndEvents().seNote(61, 90, 0).wait(5).end().bytes()}}};
    b.modWaves = {{}};
    SndEvents music(true);
    music.control(0, 98, 2).control(0, 99, 20).noteOn(0, 60, 100).control(0, 1, 50).control(0, 2, 90);
    // By MIDI numbering, controllers 99 and 98 choose a parameter and 6 enters its value, so 6 has
    // to come after them.
    music.control(0, 99, 127)
        .control(0, 98, 4)
        .control(0, 6, 20)
        .bend(0, 90)
        .control(0, 7, 100)
        .control(0, 10, 30);
    music.wait(40)
        .noteOff(0, 60)
        .control(0, 64, 0)
        .program(0, 0)
        .tempo(90)
        .wait(3)
        .control(0, 99, 30)
        .wait(1)
        .end();
    // The opposite case: one program and no effects, effect programs or modulation waves, with
    // everything else at its default.
    SndBankDef plain;
    plain.programs = {p};
    return {bankAndSequence(b, music), bankAndSequence(plain, SndEvents().noteOn(0, 60, 1).wait(100).end())};
}

// Sound members as the sample disc carries them: the common banks (common pack) and the title
// music (stage pack).
std::vector<std::string> soundPacks() {
    std::vector<PackMember> banks = sndDiscCommonBanks(64), music = sndDiscTitleMusic();
    // Each list is numbered from 0 on its own, because each is written as a separate pack.
    for (size_t i = 0; i < banks.size(); i++) banks[i].num = uint32_t(i);
    for (size_t i = 0; i < music.size(); i++) music[i].num = uint32_t(i);
    return {tagged(1, packWriteDF(banks)), tagged(0, packWriteDF(music))};
}

// Stream files: the sample disc's (cut to a few sectors past one ring) and a short one that
// loops within the ring, by the member and by the open.
std::vector<std::string> streams() {
    // 0x5C000 is 184 sectors of 2048 bytes; with eight more the cut is at 0x60000.
    const std::string disc = sndDiscStream().substr(0, 0x5C000 + 8 * 2048);
    const std::string shortOne = disc.substr(0, 5 * 2048);
    // The last seed stops at byte 3000, inside the second sector.
    return {tagged(0, disc), tagged(1, shortOne), tagged(2, shortOne), tagged(6, disc.substr(0, 3000))};
}

// The exception report's three trace files behind their two lengths: funcA at 0x1000 (a frame
// of 0x20), a leaf at 0x2000, funcC at 0x3000 with its source lines.
std::string traceFiles() {
    // Pairs of a function's address and the offset of its line in the next text. Each line there
    // is 36 bytes with its newline, hence 0, 36 and 72; changing a name's length shifts the
    // offsets after it.
    const uint32_t table[] = {0x1000, 0, 0x2000, 36, 0x3000, 72};
    const std::string t(reinterpret_cast<const char*>(table), sizeof table);
    // The second column is the offset of the function's source: funcC's begins at 0, and funcA's
    // at 81, right after funcC's closing brace; funcB has -1, as it has none. The third is the
    // frame size and the fourth the place of the saved return address, which for funcC match the
    // 16 and 12 in its listing.
    const std::string f = "00001000:0000000081:0020:001c funcA\n00002000:-000000001:ffff:ffff funcB\n"
                          "00003000:0000000000:0010:000c funcC\n";
    const std::string s =
        "int funcC() {\n  3008:  addiu sp,sp,-16\n  300c:  sw ra,12(sp)\n  3010:  jal 1000\n"
        "}\nint funcA() {\n";
    std::string out;
    // Two bytes each, low byte first: 24 gives 18 00 and 108 gives 6c 00. The source text needs no
    // length, being whatever is left.
    for (size_t n : {t.size(), f.size()}) out += char(n & 255), out += char(n >> 8);
    return out + t + f + s;
}

// Returns 2 for wrong arguments, 1 when a seed cannot be written and 0 when all are out.
int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
        std::fprintf(stderr, "usage: %s --out DIR\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[2];
    const std::vector<PackMember> members = packMembers();
    const std::string common = packWriteDF(members);
    // All seeds are built in memory before the first is written. Strings with zero bytes are made
    // with an explicit length or count, since a plain literal would end at its first zero.
    const struct {
        const char* target;
        std::vector<std::string> seeds;
    } rows[] = {
        {"fuzz_kx2", textures()},
        {"fuzz_pack", {tagged(1, common), tagged(0, packWrite(members)), tagged(1, packWriteDF({}))}},
        {"fuzz_archive",
         {archiveWrite({{"COMMON.DF", common}, {"STAGE.DF", packWriteDF({})}}), archiveWrite({})}},
        {"fuzz_svd", {svdWrite(svdSampleCommon())}},
        {"fuzz_pef",
         {tagged(2, pefWrite(pefSampleBurst())), tagged(4, pefWrite(kPefDefault)),
          tagged(52, pefWrite(kPefDefault)), tagged(3, pefWrite(kPefDefault).substr(0, 8))}},
        {"fuzz_ssb",
         {ssbWrite(ssbSample(), false), ssbWrite(ssbSample(), true), ssbWrite(ssbTitle(), false),
          ssbWrite(ssbTitle(), true).substr(0, 100)}},
        {"fuzz_bga",
         {tagged(0, bgaWrite(bgaTitle())), tagged(0, bgaWrite(bgaLightning())),
          tagged(1, sdfCameraWrite(sdfCameraSample())), tagged(0, bgaWrite(bgaTitle()).substr(0, 200))}},
        {"fuzz_pad_script",
         {"0 128 128 128 128 9\n0x0900 128 128 128 128\n", "# comment\n64 0 255 12 200 3\n\nbad line\n"}},
        {"fuzz_route",
         {"stage 63\nframes 10\nplace boy 0 0 1900\nflagon 12\nflag 12\n",
          "# comment\n\nplace girl 10 0 -400\nhand\npress 0x40 3\nscreen 50\nlever 3300\ntorch 3301\nkill\n",
          "set debug_brain_flag 1\nnoflag 7\nflagoff 7\nwalk north\nframes 9999\n",
          "give 1815\nmotion boy 251\nmotion girl 0\nmotion 2092 973\ngive boy\nmotion 0 1\nmotion boy\n",
          "camera 0 -300 -1400\ncamera 1e9 0 0\ncamera 0 0\ncamera 0 0 nan\ncamera -5.5 2 800\n"}},
        {"fuzz_stage_setting_file",
         {ssbWrite(ssbSample(), false), ssbWrite(ssbSample(), true),
          ssbWrite(ssbSample(), false).substr(0, 303), ssbWrite(ssbSample(), true) + std::string(1, '\0'),
          std::string()}},
        {"fuzz_debug_option",
         {"# FrameStep          \n2\n# NTSC/PAL           \n0\n", "# FrameStep          \n0\n\n",
          "#DebugFrameStep\n15\n", "# FrameStep          \n99999999999999\n"}},
        {"fuzz_trace_files", {traceFiles()}},
        {"fuzz_w4n", models()},
        {"fuzz_skb", {fixtureSkeleton(), skbWrite({skbNode(0, 0, 0, -1, -1, -1)}, 1), humanoidSkb()}},
        {"fuzz_collision",
         {clWrite(clRoomActorTest()), clWrite(clRoomSteps()), clWrite(clRoomSpecialWalls())}},
        {"fuzz_mob", motions()},
        {"fuzz_smb", {smbSampleStream(false), smbSampleStream(true), smbSampleStream(false).substr(0, 3000)}},
        {"fuzz_gamesys", {std::string(20480, '\0'), std::string(18, '0'), std::string(100, '\x7f')}},
        {"fuzz_mcfile",
         {std::string(1, '\0') + mcsaveProductFile(false, 5),
          std::string(1, '\0') + mcsaveProductFile(true, 9),
          std::string(1, '\3') + mcsaveWithSum(std::string(20480, '\0')),
          std::string(1, '\1') + mcsaveWithSum(std::string(25588 + 8, '\1')),
          std::string(1, '\4') + "type 2\nformatted 1\nclusters 8000\n"}},
        {"fuzz_jim", {jimWrite({"A"}), jimWrite({"HELLO", "WORLD"})}},
        {"fuzz_spider_layout",
         {std::string("\1\3\0\0\0\0\0\0", 8), std::string("\1\5\1\0\0\0\0\0", 8), std::string(8, '\0')}},
        {"fuzz_way_quickload",
         {std::string("\0\1\2\3\4\5\6\7\10\11\12\13\14\15\16\17", 16), std::string(3, '\x80'),
          std::string(40, '\x7f')}},
        {"fuzz_adpcm_wav", {wavFile(1, 448), wavFile(2, 100)}},
        {"fuzz_sg_bank", soundBanks()},
        {"fuzz_gcm", cameraSets()},
        {"fuzz_vjx", movies()},
        {"fuzz_movie", movieLibrary()},
        {"fuzz_sound_pack", soundPacks()},
        {"fuzz_adpcm_int", streams()},
        {"fuzz_snd_driver",
         {packets(1, {{SND_MASTER_VOLUME, 0, 16383, 0},
                      {SND_WAVE_ADDR, 0, 0x5000, 0},
                      {SND_PITCH, 0, 60, 60},
                      {SND_VOLUME, 0, 0x3fff, 0x3fff},
                      {SND_KEY_ON, 0, 1, 0}}),
          packets(0, {{SND_PCM_INIT, 0, 0, 0}, {SND_PCM_OPEN, 0, 0, 0}, {SND_PCM_PLAY, 0, 0, 0}}),
          packets(3, {{SND_QUIT, 0, 0, 0}})}},
    };
    // Stops at the first target that fails; the directories written before it stay.
    for (const auto& r : rows) {
        if (!writeSeeds(out / r.target, r.seeds)) {
            std::fprintf(stderr, "fuzzseeds: cannot write %s\n", (out / r.target).string().c_str());
            return 1;
        }
    }
    return 0;
}
