// The sofa on the front end's road, in the real program: in the collision test room the boy walks
// to the sofa and sits alone; the save point's screen saves onto an empty card (the preview gets no
// sofa: only the pair seated counts), and the load from the title's continue brings the room up
// with him seated on that sofa by his start's sofa mail, the girl standing. Leaving by an exit
// brings him into the room again at the exit's arrival, not onto the sofa. Two runs of each give
// the same traces.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/run_program.hpp"
#include "tests/e2e/road.hpp"
#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSofaRoadBoy = LAYOUT_COLLIS_TEST_ROOM + 1, kSofaRoadGirl = LAYOUT_COLLIS_TEST_ROOM + 2;

std::array<float, 3> sofaRoadPosOf(const Fields& f) {
    std::array<float, 3> p{};
    if (f.count("pos")) std::sscanf(f.at("pos").c_str(), "%f,%f,%f", &p[0], &p[1], &p[2]);
    return p;
}

// The frames of the trace lines that end in `what`.
std::vector<int> sofaRoadFramesOf(const std::string& trace, const std::string& what) {
    std::vector<int> v;
    std::istringstream in(trace);
    for (std::string l; std::getline(in, l);)
        if (l.size() >= what.size() && l.compare(l.size() - what.size(), what.size(), what) == 0)
            v.push_back(std::atoi(l.c_str()));
    return v;
}

// The pair's fields at the first trace frame at or after `from`.
const PairFields* at(const std::map<int, PairFields>& t, int from, int* frame = nullptr) {
    auto it = t.lower_bound(from);
    if (it == t.end()) return nullptr;
    if (frame) *frame = it->first;
    return &it->second;
}

class SofaRoadE2e : public ::testing::Test {
protected:
    void SetUp() override {
        base = std::string(QR_TEST_TMP) + "/sofa_road_" + std::to_string(getpid());
        fs::create_directories(QR_TEST_TMP);
    }
    void TearDown() override {
        for (const char* d : {"_card", "_seed", "_saved"}) fs::remove_all(base + d);
    }
    std::string base;
};

TEST_F(SofaRoadE2e, SavedAloneOnTheSofaTheLoadStartsHimSeatedOnIt) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's card screens are not built";
    const std::string room = std::to_string(STAGE_COLLIS_TEST);
    const std::string seed = base + "_seed", saved = base + "_saved", card = base + "_card";
    fs::create_directories(seed + "/port0");
    std::ofstream(seed + "/port0/card.txt") << "type 2\nformatted 1\nclusters 8000\n";

    RoadRun save[2];
    runRoad(base, card, "sofa_save", 430, {"", true, seed, {"--start-stage", room}, true}, save);
    ASSERT_EQ(save[0].run.status, 0) << tail(save[0].run.out);
    EXPECT_EQ(save[0].run.out.find("timed out"), std::string::npos) << tail(save[0].run.out);
    std::string missing;
    EXPECT_GE(
        findInOrder(events(save[0].trace),
                    {"stage " + room + " 50", "switch 50 25", "switch 25 26", "switch 26 29", "switch 29 30",
                     "switch 30 35", "switch 35 34", "mc 10 0 0 0", "switch 34 37", "switch 37 50"},
                    &missing),
        0)
        << missing << "\n"
        << tail(save[0].trace);
    // Alone on the sofa: the preview's sofa is none, the game's own packet keeps his seat.
    EXPECT_NE(save[0].run.out.find("save complete " + room + " -1\n"), std::string::npos)
        << tail(save[0].run.out);
    const auto t = pairFieldsOf(save[0].actor, kSofaRoadBoy, kSofaRoadGirl);
    const PairFields* asked = at(t, frameOf(save[0].trace, " switch 50 25"));
    ASSERT_NE(asked, nullptr) << tail(save[0].actor);
    EXPECT_EQ(asked->a.at("mode"), "SOFA");
    EXPECT_NE(asked->b.at("mode"), "SOFA");
    const std::array<float, 3> seat = sofaRoadPosOf(asked->a);
    EXPECT_EQ(save[1].run.status, 0);
    EXPECT_EQ(save[0].trace, save[1].trace);
    EXPECT_EQ(save[0].actor, save[1].actor);

    // The load of that save from the title.
    fs::copy(card, saved, fs::copy_options::recursive);
    RoadRun load[2];
    runRoad(base + "_load", card, "sofa_load", 430, {"", true, saved, {"--start-stage", "1"}, true}, load);
    const ProgramRun& l = load[0].run;
    ASSERT_EQ(l.status, 0) << tail(l.out);
    EXPECT_EQ(l.out.find("timed out"), std::string::npos) << tail(l.out);
    const std::vector<std::string> ev = events(load[0].trace);
    const int up = findInOrder(ev,
                               {"stage 1 4", "switch 4 9", "switch 9 17", "switch 17 16", "switch 16 18",
                                "switch 18 22", "mc 11 0 0 0", "stage " + room + " 50"},
                               &missing);
    ASSERT_GE(up, 0) << missing << "\n" << tail(load[0].trace);
    EXPECT_NE(l.out.find("stage no " + room + "\n"), std::string::npos);
    EXPECT_EQ(l.out.find("！！！ソファの壁を見付けることができません！！！"), std::string::npos);
    const auto u = pairFieldsOf(load[0].actor, kSofaRoadBoy, kSofaRoadGirl);
    const std::vector<int> ups = sofaRoadFramesOf(load[0].trace, " stage " + room + " 50");
    ASSERT_EQ(ups.size(), 2u) << tail(load[0].trace);
    const int start = ups[0], again = ups[1];
    // Seated by the start's mail from his first frame on, at the seat he had saved on, until the
    // exit; the girl stands.
    int first = 0;
    const PairFields* s = at(u, start + 1, &first);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->a.at("mode"), "SOFA") << first;
    EXPECT_EQ(s->a.at("win"), "MOT_SOFA_STAGESTART") << first;
    for (auto it = u.find(first); it != u.end() && it->first < again - 2; ++it) {
        EXPECT_EQ(it->second.a.at("mode"), "SOFA") << it->first;
        EXPECT_NE(it->second.b.at("mode"), "SOFA") << it->first;
        if (it->first > first + 10 && it->first < first + 50) {
            const std::array<float, 3> p = sofaRoadPosOf(it->second.a);
            EXPECT_NEAR(p[0], seat[0], 10.0f) << it->first;
            EXPECT_NEAR(p[2], seat[2], 10.0f) << it->first;
        }
    }
    // Through exit 1 into the room again: at its arrival and never on the sofa.
    const PairFields* back = at(u, again + 1, &first);
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(sofaRoadPosOf(back->a)[2], -1900.0f, 1.0f) << first;
    for (auto it = u.find(first); it != u.end(); ++it)
        EXPECT_NE(it->second.a.at("mode"), "SOFA") << it->first;
    EXPECT_EQ(load[1].run.status, 0);
    EXPECT_EQ(load[0].trace, load[1].trace);
    EXPECT_EQ(load[0].actor, load[1].actor);
}

} // namespace
