// The boy and the collision test room's world objects, on one route: placed before the box he
// takes hold of it with the grab button and pushes it toward the south wall: the box moves along z
// alone until it meets the wall and stays; let go, he stands. Placed before the floor lever he
// takes it: the stick turns with his hand and he lets go by himself after 45 frames at 30 a
// second. Placed before the sofa he sits and holds the call button: the girl comes by the sofa
// plan (GIRLREADYMOVE, then SOFA) and once both have sat for 61 frames the save screen is asked
// for, once. Two runs, identical traces.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/object_trace.hpp"
#include "support/run_program.hpp"
#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kBoxLeverSofaBoy = LAYOUT_COLLIS_TEST_ROOM + 1, kBoxLeverSofaGirl = LAYOUT_COLLIS_TEST_ROOM + 2;
constexpr int kBox = LAYOUT_COLLIS_TEST_ROOM + 10, kLever = LAYOUT_COLLIS_TEST_ROOM + 11;
constexpr int kBoxLeverSofaFrames = 1150;

// Placed 100 north of the box (its face at z -1,600): walk to it, grab and push south, let go;
// placed before the lever's post: walk to it and grab once; placed south of the sofa's seat: walk
// to its wall, stand, and hold the call.
std::string route() {
    return "stage " + std::to_string(STAGE_COLLIS_TEST) +
           "\nframes 35\n"
           "place boy -600 0 -1500\n"
           "frames 320\n"
           "place boy 600 0 -1600\n"
           "frames 140\n"
           "place boy 970 0 1300\n";
}

std::string boxLeverSofaInput() {
    return "0 128 128 128 128 60\n"     // rest
           "0 128 128 128 40 40\n"      // to the box
           "0x0020 128 128 128 0 230\n" // hold and push
           "0 128 128 128 128 28\n"     // let go
           "0 128 128 128 40 18\n"      // to the lever
           "0x0020 128 128 128 128 6\n"
           "0 128 128 128 128 116\n"
           "0 128 128 128 220 22\n" // to the sofa's wall
           "0 128 128 128 128 20\n"
           "0x0008 128 128 128 128 " +
           std::to_string(kBoxLeverSofaFrames) + "\n";
}

struct Traces {
    std::string actor, object, screen, out;
};

Traces runOnce(const std::string& base, int n) {
    const std::string a = base + "_" + std::to_string(n) + ".actor",
                      o = base + "_" + std::to_string(n) + ".object",
                      s = base + "_" + std::to_string(n) + ".screen";
    const ProgramRun r =
        runProgram(QR_EXE, {"--headless", "--frames", std::to_string(kBoxLeverSofaFrames), "--start-stage",
                            std::to_string(STAGE_COLLIS_TEST), "--route", base + ".route", "--input",
                            base + ".txt", "--actor-trace", a, "--object-trace", o, "--screen-trace", s});
    EXPECT_EQ(r.status, 0) << r.out;
    Traces run{fileBytes(a), fileBytes(o), fileBytes(s), r.out};
    for (const std::string& f : {a, o, s}) std::filesystem::remove(f);
    return run;
}

struct Pos {
    float x = 0, y = 0, z = 0;
};
Pos posOf(const std::string& v) {
    Pos p;
    std::sscanf(v.c_str(), "%f,%f,%f", &p.x, &p.y, &p.z);
    return p;
}

// The first frame at or after `from` in which the object's mode is `mode` (-1: none).
int firstIn(const std::map<int, PairFields>& t, bool girl, const std::string& mode, int from = 0) {
    for (const auto& [f, p] : t) {
        const Fields& l = girl ? p.b : p.a;
        if (f >= from && l.count("mode") && l.at("mode") == mode) return f;
    }
    return -1;
}
int firstNotIn(const std::map<int, PairFields>& t, const std::string& mode, int from) {
    for (const auto& [f, p] : t)
        if (f >= from && p.a.count("mode") && p.a.at("mode") != mode) return f;
    return -1;
}

TEST(BoxLeverSofaE2E, TheBoyPushesTheBoxPullsTheLeverAndSitsWithTheGirl) {
    const std::string base = std::string(QR_TEST_TMP) + "/box_lever_sofa_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    std::ofstream(base + ".route") << route();
    std::ofstream(base + ".txt") << boxLeverSofaInput();
    const Traces r = runOnce(base, 0), again = runOnce(base, 1);
    std::filesystem::remove(base + ".route");
    std::filesystem::remove(base + ".txt");
    EXPECT_EQ(r.out.find("timed out"), std::string::npos) << r.out;
    EXPECT_EQ(r.actor, again.actor);
    EXPECT_EQ(r.object, again.object);
    EXPECT_EQ(r.screen, again.screen);

    const std::map<int, PairFields> t = pairFieldsOf(r.actor, kBoxLeverSofaBoy, kBoxLeverSofaGirl);
    const std::vector<TraceFrame> o = readObjectTrace(r.object);
    auto boxAt = [&](int f) { return posOf(traceValue(o.at(size_t(f)), kBox, "pos")); };
    ASSERT_GT(o.size(), size_t(kBoxLeverSofaFrames - 10));

    // The box: held, pushed along -z alone to the wall, and left there.
    const int box = firstIn(t, false, "BOX"), boxEnd = firstNotIn(t, "BOX", box);
    ASSERT_GT(box, 0) << r.actor;
    ASSERT_GT(boxEnd, box);
    EXPECT_EQ(t.at(boxEnd).a.at("mode"), "STAND");
    const Pos start = boxAt(box);
    EXPECT_FLOAT_EQ(start.z, -1650.0f);
    float last = start.z;
    for (int f = box; f < boxEnd + 30; f++) {
        const Pos p = boxAt(f);
        EXPECT_FLOAT_EQ(p.x, start.x) << f;
        EXPECT_FLOAT_EQ(p.y, start.y) << f;
        EXPECT_LE(p.z, last) << f;
        last = p.z;
    }
    // It met the wall (its face within 10 of z -2,000) some pushes before the boy let go.
    EXPECT_LE(last, -1940.0f);
    EXPECT_EQ(boxAt(boxEnd - 60).z, last);
    EXPECT_EQ(boxAt(boxEnd + 30).z, last);

    // The lever: taken, the stick bent toward his hand, let go after 45 frames at 30 a second.
    const int lever = firstIn(t, false, "LEVER", boxEnd), leverEnd = firstNotIn(t, "LEVER", lever);
    ASSERT_GT(lever, 0) << r.actor;
    EXPECT_EQ(t.at(leverEnd).a.at("mode"), "STAND");
    const int fps = kLater ? 25 : 30;
    EXPECT_EQ(leverEnd - lever, fps * 90 / 60 + 1);
    EXPECT_EQ(traceValue(o.at(size_t(lever - 1)), kLever, "zr"), "0");
    int bent = 0;
    for (int f = lever; f < leverEnd; f++) bent += traceValue(o.at(size_t(f)), kLever, "zr") != "0";
    EXPECT_GT(bent, (leverEnd - lever) / 2);

    // The sofa: he sits, she comes by the sofa plan and sits; the save screen once, after 61 frames
    // of both seated.
    const int sofa = firstIn(t, false, "SOFA", leverEnd);
    ASSERT_GT(sofa, 0) << r.actor;
    const int ready = firstIn(t, true, "GIRLREADYMOVE", sofa), seated = firstIn(t, true, "SOFA", ready);
    ASSERT_GT(ready, 0);
    ASSERT_GT(seated, ready);
    for (int f = seated; f < seated + 62; f++) {
        EXPECT_EQ(t.at(f).a.at("mode"), "SOFA") << f;
        EXPECT_EQ(t.at(f).b.at("mode"), "SOFA") << f;
    }
    std::vector<int> switches;
    std::istringstream in(r.screen);
    for (std::string l; std::getline(in, l);) {
        int f = 0, from = 0, to = 0;
        if (std::sscanf(l.c_str(), "%d switch %d %d", &f, &from, &to) == 3 && to == 25) switches.push_back(f);
    }
    ASSERT_EQ(switches.size(), 1u) << r.screen;
    EXPECT_GE(switches[0] - seated, 61);
    EXPECT_LE(switches[0] - seated, 62);
}

} // namespace
