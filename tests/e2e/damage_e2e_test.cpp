// Damaged members on a copy of the sample disc: every run ends with exit status 0 and the
// loader's refusal line, never with a fatal report (status 3). The fixed cases run in the suite;
// DamageE2E.DISABLED_Sweep damages every member of the title's pack, stage 94's pack and the
// common motion pack in a fixed set of ways and prints the count per outcome (scripts/damage.sh).
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "e2e/disc_copy.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A way of damaging a member's bytes.
enum Way { CUT, WORD, FLIP };
struct Damage {
    Way way;
    size_t at;      // CUT: bytes kept; WORD, FLIP: byte offset (a word offset is rounded down to 4)
    uint32_t value; // WORD: the word written; FLIP: the bit flipped (0-7)
};

void damage(std::string& b, const Damage& d) {
    switch (d.way) {
        case CUT: b.resize(d.at < b.size() ? d.at : b.size()); break;
        case WORD:
            if (b.size() >= 4)
                std::memcpy(&b[(d.at < b.size() - 4 ? d.at : b.size() - 4) & ~size_t(3)], &d.value, 4);
            break;
        case FLIP:
            if (!b.empty()) b[d.at % b.size()] = char(uint8_t(b[d.at % b.size()]) ^ (1u << (d.value & 7)));
            break;
    }
}

std::string describe(const Damage& d) {
    char s[64];
    if (d.way == CUT)
        std::snprintf(s, sizeof s, "cut to %zu", d.at);
    else if (d.way == WORD)
        std::snprintf(s, sizeof s, "word 0x%08x at %zu", d.value, d.at & ~size_t(3));
    else
        std::snprintf(s, sizeof s, "bit %u of byte %zu", d.value & 7, d.at);
    return s;
}

const std::string titlePack = "STGONLYSAMPLE_E3_TITLE.DF", roomPack = "STGONLYSAMPLE_ST13B.DF";

struct DamagedRun {
    ProgramRun r;
    std::filesystem::path disc;
};

DamagedRun runDamaged(const std::string& tag, int stage, const std::string& pack, const std::string& member,
                      const Damage& d, int frames) {
    DamagedRun run;
    run.disc = discWithChangedMember("damage", tag, pack, member, [&](std::string& b) { damage(b, d); });
    run.r = runProgram(QR_EXE,
                       {"--headless", "--frames", std::to_string(frames), "--start-stage",
                        std::to_string(stage), "--disc", run.disc.string()},
                       true);
    return run;
}

struct Case {
    const char* what;
    int stage;
    std::string pack;
    const char* member;
    Damage damage;
    const char* refusal;   // a text of the refusal line
    const char* stageLine; // the stage's name line, printed once its packs are in
};

// The reported ones: a model cut to 396 bytes, a texture cut to 64, a motion cut to 1,911 and a
// camera path with a word that is no number, each refused, then the stage runs on.
TEST(DamageE2E, RefusedMemberLeavesTheStageRunning) {
    const int title = STAGE_E3_TITLE, room = STAGE_E3_ST13B;
    const Case cases[] = {
        {"model",
         title,
         titlePack,
         "object/sdf/test/fxcube.w4n",
         {CUT, 396, 0},
         "ReadModelFile:refused.",
         "E3_TITLE\n"},
        {"texture", title, titlePack, "fxcube.kx2", {CUT, 64, 0}, "refused", "E3_TITLE\n"},
        {"motion",
         title,
         titlePack,
         kLater ? "object/sdf/demo/motion/mot0980.mob" : "object/sdf/demo/motion/mot0961.mob",
         {CUT, 1911, 0},
         "ReadMotionFile:refused.",
         "E3_TITLE\n"},
        {"camera path NaN",
         room,
         roomPack,
         "stage/e3_st13b.cam",
         {WORD, 40, 0x7fffffff},
         "bga_InitSdfCamera: stage/e3_st13b.cam: refused",
         "E3_st13b\n"},
        {"camera path -NaN",
         room,
         roomPack,
         "stage/e3_st13b.cam",
         {WORD, 56, 0xffffffff},
         "bga_InitSdfCamera: stage/e3_st13b.cam: refused",
         "E3_st13b\n"},
        {"empty model",
         title,
         titlePack,
         "object/sdf/test/fxshape.w4n",
         {CUT, 0, 0},
         "ReadModelFile:refused.",
         "E3_TITLE\n"},
        {"empty motion",
         title,
         "MOTION1.DF",
         "object/sdf/boy/motion/mot0000.mob",
         {CUT, 0, 0},
         "ReadMotionFile:refused.",
         "E3_TITLE\n"},
        {"room model",
         room,
         roomPack,
         "object/sdf/test/fxcube.w4n",
         {CUT, 396, 0},
         "ReadModelFile:refused.",
         "E3_st13b\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.member + " " + describe(c.damage));
        DamagedRun run = runDamaged("case", c.stage, c.pack, c.member, c.damage, 120);
        EXPECT_EQ(run.r.status, 0) << run.r.out;
        EXPECT_EQ(run.r.out.find("ASSERT FROM FILE"), std::string::npos) << run.r.out;
        const size_t at = run.r.out.find(c.refusal);
        EXPECT_NE(at, std::string::npos) << run.r.out;
        // The rest of the pack loads after it and the stage comes up.
        EXPECT_NE(run.r.out.find(c.stageLine, at == std::string::npos ? 0 : at), std::string::npos)
            << run.r.out;
        std::filesystem::remove_all(run.disc);
    }
}

// A pack whose directory lacks the models the stage's animations name: the animation leaves
// their objects out and the stage runs on, as for a refused model. (The later edition's title
// animation names no model of its pack: there it only has to run on.)
TEST(DamageE2E, MissingModelMembersLeaveTheirObjectsOut) {
    const std::filesystem::path disc =
        discWithChangedPack("damage", "missing", titlePack, [](std::vector<PackMember>& list) {
            std::erase_if(list, [](const PackMember& m) { return m.name.ends_with(".w4n"); });
        });
    const ProgramRun r = runProgram(QR_EXE,
                                    {"--headless", "--frames", "120", "--start-stage",
                                     std::to_string(STAGE_E3_TITLE), "--disc", disc.string()},
                                    true);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("ASSERT FROM FILE"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("E3_TITLE\n"), std::string::npos) << r.out;
    if (!kLater) {
        EXPECT_NE(r.out.find("is not loaded: its objects are left out"), std::string::npos) << r.out;
    }
    std::filesystem::remove_all(disc);
}

// The fixed ways of the sweep over a member of `size` bytes.
std::vector<Damage> waysOf(size_t size) {
    std::vector<Damage> w;
    for (size_t k : {0, 1, 2, 3}) w.push_back({CUT, size * k / 4 + (k ? 3 : 0), 0});
    const uint32_t words[] = {0xffffffffu, 0x7fffffffu, 0x7f7fffffu};
    for (size_t k = 0; k < 3; k++) {
        w.push_back({WORD, size * k / 3 + 4 * k + 8, words[k]});
        w.push_back({FLIP, size * (2 * k + 1) / 6 + 5, uint32_t(k + 3)});
    }
    return w;
}

// The sweep: scripts/damage.sh runs it (QR_DAMAGE_FRAMES frames a run, default 200;
// QR_DAMAGE_JOBS runs at once, default 2).
TEST(DamageE2E, DISABLED_Sweep) {
    struct Target {
        int stage;
        std::string pack;
    };
    const Target targets[] = {
        {STAGE_E3_TITLE, titlePack}, {STAGE_E3_ST13B, roomPack}, {STAGE_E3_TITLE, "MOTION1.DF"}};
    struct Variant {
        int stage;
        std::string pack, member;
        Damage d;
    };
    std::vector<Variant> all;
    for (const Target& t : targets)
        for (const PackMember& m : sampleDiscPack(t.pack))
            for (const Damage& d : waysOf(m.data.size())) all.push_back({t.stage, t.pack, m.name, d});
    const char* f = std::getenv("QR_DAMAGE_FRAMES");
    const char* j = std::getenv("QR_DAMAGE_JOBS");
    const int frames = f ? std::atoi(f) : 200, jobs = j ? std::max(1, std::atoi(j)) : 2;
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::map<std::string, int> outcomes;
    std::vector<std::string> faults;
    auto worker = [&](int n) {
        for (size_t i; (i = next++) < all.size();) {
            const Variant& v = all[i];
            DamagedRun run = runDamaged("sweep" + std::to_string(n), v.stage, v.pack, v.member, v.d, frames);
            const bool refused = run.r.out.find("refused") != std::string::npos ||
                                 run.r.out.find("this is not") != std::string::npos;
            const std::string outcome =
                "status " + std::to_string(run.r.status) + (refused ? ", refusal line" : ", no refusal line");
            std::filesystem::remove_all(run.disc);
            std::lock_guard<std::mutex> g(lock);
            outcomes[outcome]++;
            if (run.r.status != 0 || run.r.out.find("runtime error") != std::string::npos ||
                run.r.out.find("Sanitizer") != std::string::npos)
                faults.push_back(v.pack + " " + v.member + " " + describe(v.d) + ": " + outcome + "\n" +
                                 run.r.out.substr(run.r.out.size() > 600 ? run.r.out.size() - 600 : 0));
        }
    };
    std::vector<std::thread> threads;
    for (int n = 0; n < jobs; n++) threads.emplace_back(worker, n);
    for (std::thread& t : threads) t.join();
    std::printf("damage sweep: %zu variants, %d frames each\n", all.size(), frames);
    for (const auto& [outcome, n] : outcomes) std::printf("  %s: %d\n", outcome.c_str(), n);
    for (const std::string& s : faults) ADD_FAILURE() << s;
}

} // namespace
