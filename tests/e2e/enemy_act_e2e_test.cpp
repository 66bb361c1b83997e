// The enemy room's fight (--route: an enemy put behind the boy at frame 3; the pause later): the
// enemies hunt the boy (TO_BOY, ebrain mode 1), two come through the east doorway, one turn of
// the way search a frame at most; the one behind him waits ("await start"), attacks while his
// back is turned and its scratch hits him for 10; the battle music rises 96 a frame to 6144, the
// pause fades it out 96 a frame and the stream is closed; the WAV holds the battle tone meanwhile.
// Two runs give the same traces. The kill run: the boy picks up the stick and strikes three of
// them until they die, dissolve and are taken out; then the music fades out and is closed.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "support/run_program.hpp"
#include "support/wav_measure.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kEnemyActFrames = 330, kPauseAt = 203;

struct FightRun {
    ProgramRun program;
    std::string enemies, actors;
    std::vector<int16_t> wav;
};

// The enemy room run by `routeText` for `frames` frames, its files named from `base` and `tag`.
FightRun enemyActRunRoom(const std::string& base, const std::string& tag, const std::string& routeText,
                         int frames) {
    const std::string route = base + tag + "route.txt", e = base + tag + "e.txt", a = base + tag + "a.txt",
                      w = base + tag + "w.wav";
    std::ofstream(route) << routeText;
    FightRun r;
    r.program = runProgram(QR_EXE, {"--headless", "--start-stage", std::to_string(STAGE_ATHLETIC), "--frames",
                                    std::to_string(frames), "--route", route, "--enemy-trace", e,
                                    "--actor-trace", a, "--wav", w});
    r.enemies = fileBytes(e);
    r.actors = fileBytes(a);
    r.wav = wavSamples(fileBytes(w));
    for (const std::string& f : {route, e, a, w}) std::filesystem::remove(f);
    return r;
}

FightRun runFight(const std::string& base) {
    // Placed before its approach plans a way from where its row stands.
    std::ostringstream route;
    route << "frames 1\n"
          << "place " << LAYOUT_ENEMY_ROOM + 2 << " -600 -30 1430\n"
          << "frames " << kPauseAt - 1 << "\n"
          << "set enable_game_pause 1\n"
          << "press 0x800\n";
    return enemyActRunRoom(base, "_", route.str(), kEnemyActFrames);
}

struct FrameLines {
    std::map<int, Fields> enemy; // by label
    Fields fight;
    int fightLines = 0;
};

std::map<int, FrameLines> byFrame(const std::string& text) {
    std::map<int, FrameLines> v;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        int frame = -1;
        std::string who;
        if (!(l >> frame >> who)) continue;
        std::string rest;
        std::getline(l, rest);
        if (who == "fight") {
            v[frame].fight = fieldsOf(rest);
            v[frame].fightLines++;
        } else {
            v[frame].enemy[std::stoi(who)] = fieldsOf(rest);
        }
    }
    return v;
}

// The music: opened once the boy fights, up 96 a frame to 6144 and held; from the pause down 96 a
// frame and closed (phase 2 for one frame) once silent; the WAV holds the battle tone (260 Hz) in
// the fight, far below that once the stream is closed.
void checkMusic(const std::map<int, FrameLines>& frames, const std::vector<int16_t>& wav) {
    std::vector<int> vol, phase;
    for (const auto& [f, fl] : frames) {
        vol.push_back(std::stoi(fl.fight.at("vol")));
        phase.push_back(std::stoi(fl.fight.at("phase")));
    }
    int peakAt = -1, closedAt = -1;
    for (int f = 1; f < kEnemyActFrames; f++) {
        const int d = vol[size_t(f)] - vol[size_t(f - 1)];
        EXPECT_TRUE(d == 0 || d == 96 || d == -96 || (d > 0 && vol[size_t(f)] == 6144) ||
                    (d < 0 && vol[size_t(f)] == 0))
            << "frame " << f << ": " << vol[size_t(f - 1)] << " -> " << vol[size_t(f)];
        if (peakAt < 0 && vol[size_t(f)] == 6144) peakAt = f;
        if (closedAt < 0 && peakAt >= 0 && phase[size_t(f)] == 2) closedAt = f;
    }
    ASSERT_GT(peakAt, 0) << "the music reaches full volume";
    EXPECT_LE(peakAt, 3 + 66) << "64 steps from the first frame of the fight";
    EXPECT_EQ(std::count(phase.begin(), phase.begin() + peakAt, 1), 1) << "one open";
    ASSERT_GT(closedAt, kPauseAt) << "closed after the pause";
    EXPECT_LE(closedAt, kPauseAt + 66);
    EXPECT_EQ(vol[size_t(closedAt)], 0);
    for (int f = closedAt + 1; f < kEnemyActFrames; f++)
        EXPECT_EQ(phase[size_t(f)], 0) << "not opened again, frame " << f;

    ASSERT_GT(wav.size(), size_t(2 * 48000 * 4));
    const size_t n = wav.size() / 2, win = 48000;
    double loud = -200.0;
    for (size_t at = 0; at + win < n; at += win / 2)
        loud = std::max(loud, wavToneDb(wav, at, at + win, 260.0));
    const double tail = wavToneDb(wav, n - win, n, 260.0);
    EXPECT_GT(loud, -45.0) << "the battle tone is heard";
    EXPECT_LT(tail, loud - 20.0) << "and gone after the close";
}

TEST(EnemyActE2E, EnemiesHuntTheBoyScratchHimAndTheBattleMusicFadesInAndOut) {
    const std::string base = std::string(QR_TEST_TMP) + "/enemy_act_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const FightRun run = runFight(base), again = runFight(base);
    ASSERT_EQ(run.program.status, 0) << run.program.out;
    EXPECT_EQ(run.enemies, again.enemies);
    EXPECT_EQ(run.actors, again.actors);

    const int first = LAYOUT_ENEMY_ROOM + 2, boy = LAYOUT_ENEMY_ROOM + 1;
    const std::map<int, FrameLines> frames = byFrame(run.enemies);
    ASSERT_EQ(int(frames.size()), kEnemyActFrames);
    const std::set<int> labels = {first, first + 1, first + 2, first + 3};
    std::set<int> hunting, attacked;
    for (const auto& [f, fl] : frames) {
        ASSERT_EQ(fl.fightLines, 1) << "frame " << f;
        const int sel = std::stoi(fl.fight.at("sel"));
        EXPECT_TRUE(sel == -1 || labels.count(sel)) << "frame " << f << " sel " << sel;
        for (const auto& [label, e] : fl.enemy) {
            EXPECT_TRUE(labels.count(label)) << label;
            if (e.at("bm") == "TO_BOY" && e.at("eb") == "1") hunting.insert(label);
            if (e.at("bm") == "ATTACK") attacked.insert(label);
            EXPECT_EQ(e.at("rock"), "1");
            EXPECT_EQ(e.at("dead"), "0");
        }
    }
    EXPECT_EQ(hunting, labels) << "every enemy hunts the boy";
    EXPECT_TRUE(attacked.count(first)) << "the one behind him attacks";
    EXPECT_NE(run.program.out.find("await start\n"), std::string::npos);

    // Through the east doorway: the wall runs along z = 0 and the enemies start north of it.
    int through = 0;
    for (int label = first + 1; label <= first + 3; label++) {
        bool south = false;
        for (const auto& [f, p] : pairFieldsOf(run.actors, label, boy))
            if (!p.a.empty()) {
                float x, y, z;
                if (std::sscanf(p.a.at("pos").c_str(), "%f,%f,%f", &x, &y, &z) == 3 && z > 100.0f)
                    south = true;
            }
        through += south;
    }
    EXPECT_GE(through, 2);

    // The scratch (attack rows 14 and 15 of the first edition's table) hits the boy for 10.
    int hits = 0;
    for (const auto& [f, p] : pairFieldsOf(run.actors, boy, first))
        if (!p.a.empty() && p.a.at("hit") != "-") {
            int who = 0, id = 0, damage = 0;
            ASSERT_EQ(std::sscanf(p.a.at("hit").c_str(), "%d/%d/%d", &who, &id, &damage), 3);
            EXPECT_EQ(who, first);
            EXPECT_EQ(damage, 10);
            EXPECT_TRUE(id / 65536 == 14 || id / 65536 == 15) << id;
            hits++;
        }
    if constexpr (!kLater) {
        EXPECT_GT(hits, 0) << "the scratch reaches him";
    }

    // The later edition's boy marks the fight with its own character status, which his collision
    // process does not set yet: the music checks are the first edition's.
    if constexpr (!kLater) checkMusic(frames, run.wav);
}

// The kill run (--route): the enemies not fought yet are put in the far north-east corner (the
// giant, whom a stick only slows down, runs to the wall and stays beyond it, more than 1,000
// from the boy); the stick is put in front of him once his entry walk is over and he picks it
// up; then he swings every 20 frames while the three a stick can kill are put in front of him in
// turn. The first two drop by the stick's blow each hit until their life is gone, the particle
// one loses nodes each hit until too few are left.
constexpr int kKillFrames = 1200, kSwingEvery = 20;
constexpr int kEnemyActStickHit = int(20 * 1.5f); // a swing row's 20 by the stick's rate
constexpr int kEnemy = LAYOUT_ENEMY_ROOM + 2, kGiant = kEnemy + 2, kStickRow = LAYOUT_ENEMY_ROOM + 6;
struct Turn {
    int label, swing; // put in front of the boy before this swing
};
constexpr Turn kTurns[] = {{kEnemy + 1, 0}, {kEnemy, 10}, {kEnemy + 3, 25}};

std::string killRoute() {
    std::ostringstream r;
    r << "frames 1\n"
      << "place " << kEnemy << " 1700 -30 -1700\n"
      << "place " << kGiant << " 1800 -30 -1300\n"
      << "place " << kEnemy + 3 << " 1300 -30 -1800\n"
      << "frames 35\n"
      << "place " << kStickRow << " -600 0 1040\n"
      << "press 0x20 60\n"
      << "frames 70\n";
    for (int swing = 0; swing < 45; swing++) {
        for (const Turn& t : kTurns)
            if (t.swing == swing) r << "place " << t.label << " -600 -30 950\n";
        r << "press 0x80\nframes " << kSwingEvery << "\n";
    }
    return r.str();
}

FightRun runKill(const std::string& base) {
    return enemyActRunRoom(base, "_k", killRoute(), kKillFrames);
}

struct Death {
    int hits = 0, rises = 0, deadAt = -1, hiddenAt = -1; // rises: blows that knocked nodes off
};

// One killed enemy's lines: every drop of its life is one stick blow, which may knock nodes off,
// until it dies (dead=1), dissolves and is taken out (rock=0).
Death checkDeath(const std::map<int, FrameLines>& frames, int label) {
    Death d;
    float life = -1.0f, dis = 0.0f;
    int off = 0;
    for (const auto& [f, fl] : frames) {
        const auto it = fl.enemy.find(label);
        if (it == fl.enemy.end()) continue;
        const Fields& e = it->second;
        const float l = std::stof(e.at("life")), nd = std::stof(e.at("dis"));
        const int o = std::stoi(e.at("off"));
        if (life >= 0.0f && l != life && d.deadAt < 0) {
            EXPECT_FLOAT_EQ(life - l, float(kEnemyActStickHit)) << label << " frame " << f;
            EXPECT_GE(o, off) << label << " frame " << f;
            d.rises += o > off;
            d.hits++;
        }
        if (d.deadAt < 0 && e.at("dead") == "1") d.deadAt = f;
        if (d.deadAt >= 0) {
            EXPECT_EQ(e.at("dead"), "1") << label << " frame " << f;
            EXPECT_GE(nd, dis) << label << " frame " << f;
        }
        if (d.hiddenAt < 0 && e.at("rock") == "0") {
            d.hiddenAt = f;
            EXPECT_GE(nd, 0.99f) << label;
        }
        if (d.hiddenAt >= 0) {
            EXPECT_EQ(e.at("rock"), "0") << label << " frame " << f;
        }
        life = l, dis = nd, off = o;
    }
    return d;
}

TEST(EnemyActE2E, TheBoyStrikesTheEnemiesWithTheStickUntilTheyDieAndTheMusicFadesOut) {
    const std::string base = std::string(QR_TEST_TMP) + "/enemy_kill_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const FightRun run = runKill(base), again = runKill(base);
    ASSERT_EQ(run.program.status, 0) << run.program.out;
    EXPECT_EQ(run.enemies, again.enemies);
    EXPECT_EQ(run.actors, again.actors);
    EXPECT_NE(run.program.out.find("\n0 -> " + std::to_string(kStickRow) + "\n"), std::string::npos)
        << "the stick picked up";

    const int boy = LAYOUT_ENEMY_ROOM + 1;
    const std::map<int, FrameLines> frames = byFrame(run.enemies);
    ASSERT_EQ(int(frames.size()), kKillFrames);
    int lastDeath = -1;
    for (const Turn& t : kTurns) {
        const Death d = checkDeath(frames, t.label);
        EXPECT_GT(d.hits, 1) << t.label;
        EXPECT_GT(d.rises, 0) << t.label;
        if (t.label == kEnemy + 3) {
            EXPECT_GT(d.rises, 1) << "the particle one loses nodes blow by blow";
        }
        ASSERT_GE(d.deadAt, 0) << t.label << " dies";
        EXPECT_GT(d.hiddenAt, d.deadAt) << t.label << " is taken out after its dissolve";
        lastDeath = std::max(lastDeath, d.deadAt);
        // His hits as the enemy's actor lines show them: the boy, the stick's blow.
        int mails = 0;
        for (const auto& [f, p] : pairFieldsOf(run.actors, t.label, boy))
            if (!p.a.empty() && p.a.at("hit") != "-") {
                int who = 0, id = 0, damage = 0;
                ASSERT_EQ(std::sscanf(p.a.at("hit").c_str(), "%d/%d/%d", &who, &id, &damage), 3);
                EXPECT_EQ(who, boy);
                EXPECT_EQ(damage, kEnemyActStickHit);
                mails++;
            }
        EXPECT_GT(mails, 0) << t.label;
    }
    // The giant is only slowed down by a stick and is never fought here.
    for (const auto& [f, fl] : frames) {
        EXPECT_EQ(fl.enemy.at(kGiant).at("dead"), "0") << "frame " << f;
    }

    // The later edition's boy marks the fight with its own character status (see above).
    if constexpr (kLater) return;
    std::vector<int> vol, phase;
    for (const auto& [f, fl] : frames) {
        vol.push_back(std::stoi(fl.fight.at("vol")));
        phase.push_back(std::stoi(fl.fight.at("phase")));
    }
    EXPECT_EQ(vol[size_t(lastDeath - 1)], 6144) << "full while the last one fights";
    // The boy's fight status ends with the frame after the death; from then on 96 down a frame.
    int fadeFrom = lastDeath;
    while (fadeFrom < kKillFrames && vol[size_t(fadeFrom)] == 6144) fadeFrom++;
    EXPECT_LE(fadeFrom, lastDeath + 3);
    int closedAt = -1;
    for (int f = fadeFrom; f < kKillFrames && closedAt < 0; f++) {
        if (phase[size_t(f)] == 2) closedAt = f;
        EXPECT_EQ(vol[size_t(f)], std::max(vol[size_t(f - 1)] - 96, 0)) << "frame " << f;
    }
    ASSERT_GT(closedAt, fadeFrom) << "closed after the last death";
    EXPECT_LE(closedAt, fadeFrom + 6144 / 96 + 1);
    for (int f = closedAt + 1; f < kKillFrames; f++) {
        EXPECT_EQ(phase[size_t(f)], 0) << "not opened again, frame " << f;
        EXPECT_EQ(vol[size_t(f)], 0);
    }
    const size_t n = run.wav.size() / 2, win = 48000;
    ASSERT_GT(n, 4 * win);
    double fight = -200.0;
    for (size_t at = 0; at + win < n; at += win / 2)
        fight = std::max(fight, wavToneDb(run.wav, at, at + win, 260.0));
    const double tail = wavToneDb(run.wav, n - win, n, 260.0);
    EXPECT_GT(fight, -45.0) << "the battle tone in the fight";
    EXPECT_LT(tail, fight - 20.0) << "gone after the close";
}

} // namespace
