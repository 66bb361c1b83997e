// The sample rooms' runs (support/room_run.hpp, run with this edition's program), their object
// traces' frames (support/object_trace.hpp), the fields of a trace line, and the room script's console lines.
#pragma once

#include "support/object_trace.hpp"
#include "support/room_run.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using Fields = std::map<std::string, std::string>;

// A trace line: its frame and the text after it.
struct TraceLine {
    int frame;
    std::string text;
};

inline std::vector<TraceLine> traceLines(const std::string& trace) {
    std::vector<TraceLine> v;
    std::istringstream in(trace);
    for (std::string l; std::getline(in, l);) {
        const size_t sp = l.find(' ');
        if (sp != std::string::npos) v.push_back({std::stoi(l.substr(0, sp)), l.substr(sp + 1)});
    }
    return v;
}

// The key=value words of a trace line.
inline Fields fieldsOf(const std::string& rest) {
    Fields f;
    std::istringstream in(rest);
    std::string w;
    while (in >> w) {
        const size_t eq = w.find('=');
        if (eq != std::string::npos) f[w.substr(0, eq)] = w.substr(eq + 1);
    }
    return f;
}

// The fields of two objects' lines of an actor trace (by label), by frame; a frame without a
// line of one of them leaves its fields empty.
struct PairFields {
    Fields a, b;
};
inline std::map<int, PairFields> pairFieldsOf(const std::string& trace, int labelA, int labelB) {
    const std::string a = " " + std::to_string(labelA) + " ", b = " " + std::to_string(labelB) + " ";
    std::map<int, PairFields> v;
    std::istringstream in(trace);
    std::string s;
    while (std::getline(in, s)) {
        const size_t atA = s.find(a), atB = s.find(b);
        if (atA == std::string::npos && atB == std::string::npos) continue;
        const bool isA = atA != std::string::npos;
        const size_t at = isA ? atA : atB;
        PairFields& fr = v[std::stoi(s.substr(0, at))];
        (isA ? fr.a : fr.b) = fieldsOf(s.substr(at + (isA ? a : b).size()));
    }
    return v;
}

// One object's root (its `pos=`) by frame from an actor trace.
inline std::map<int, std::array<float, 3>> positionsOf(const std::string& trace, int label) {
    std::map<int, std::array<float, 3>> v;
    const std::string name = " " + std::to_string(label) + " ";
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find(name), pos = line.find(" pos=");
        if (at == std::string::npos || pos == std::string::npos) continue;
        std::array<float, 3> p{};
        if (std::sscanf(line.c_str() + pos, " pos=%f,%f,%f", &p[0], &p[1], &p[2]) == 3)
            v[std::stoi(line.substr(0, at))] = p;
    }
    return v;
}

// `frames` frames headless on `stage`, with the object trace and frame checksums.
inline RoomRun runRoom(const std::string& tag, int stage, int frames) {
    return runRoom(QR_EXE, QR_TEST_TMP, tag, stage, frames, false);
}

// Runs `stage` headless `runs` times on the `--input` script and the further options with the
// actor trace; every run must end well and give the same trace, which is returned.
inline std::string runWithActorTrace(const std::string& tag, int stage, const std::string& input, int frames,
                                     const std::vector<std::string>& more, int runs) {
    const std::string base = std::string(QR_TEST_TMP) + "/" + tag + "_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    std::ofstream(base + ".txt") << input;
    std::string first;
    for (int run = 0; run < runs; run++) {
        const std::string trace = base + "_" + std::to_string(run) + ".trace";
        std::vector<std::string> args = {"--headless",
                                         "--frames",
                                         std::to_string(frames),
                                         "--start-stage",
                                         std::to_string(stage),
                                         "--input",
                                         base + ".txt",
                                         "--actor-trace",
                                         trace};
        args.insert(args.end(), more.begin(), more.end());
        ProgramRun r = runProgram(QR_EXE, args);
        EXPECT_EQ(r.status, 0) << r.out;
        const std::string t = fileBytes(trace);
        std::filesystem::remove(trace);
        if (run == 0)
            first = t;
        else
            EXPECT_EQ(first, t);
    }
    std::filesystem::remove(base + ".txt");
    return first;
}

// Runs `stage` twice headless on the `--input` script with the actor trace (and the extra
// options); both runs must end well and give the same trace, which is returned.
inline std::string runTwiceWithActorTrace(const std::string& tag, int stage, const std::string& input,
                                          int frames, const std::vector<std::string>& extra = {}) {
    return runWithActorTrace(tag, stage, input, frames, extra, 2);
}

// The room script's console values after `prefix`, in order.
inline std::vector<std::string> consoleLines(const std::string& out, const std::string& prefix) {
    std::vector<std::string> v;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find(prefix);
        if (at != std::string::npos) v.push_back(line.substr(at + prefix.size()));
    }
    return v;
}

// The first frame at or after `from` at which the object's actor-trace line has x = `x` (-1: none).
inline int atX(const std::string& actors, int label, float x, int from) {
    std::istringstream in(actors);
    const std::string tag = " " + std::to_string(label) + " ";
    for (std::string l; std::getline(in, l);) {
        const size_t sp = l.find(' ');
        if (sp == std::string::npos || l.compare(sp, tag.size(), tag) != 0) continue;
        const int frame = std::stoi(l.substr(0, sp));
        const Fields f = fieldsOf(l.substr(sp + tag.size()));
        if (frame >= from && f.count("pos") && std::stof(f.at("pos")) == x) return frame;
    }
    return -1;
}

// A headless run from `stage` with the route's steps (none when empty), the script trace and the
// extra options: the run and its script trace.
struct ScriptRun {
    ProgramRun program;
    std::string trace;
};
inline ScriptRun runScript(const std::string& tag, int stage, int frames, const std::string& route,
                           std::vector<std::string> extra = {}) {
    const std::string base = std::string(QR_TEST_TMP) + "/" + tag + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string routeFile = base + ".route", trace = base + ".trace";
    std::vector<std::string> args = {
        "--headless",     "--frames", std::to_string(frames), "--start-stage", std::to_string(stage),
        "--script-trace", trace};
    if (!route.empty()) {
        std::ofstream(routeFile) << route;
        args.push_back("--route");
        args.push_back(routeFile);
    }
    for (std::string& a : extra) args.push_back(std::move(a));
    ScriptRun r;
    r.program = runProgram(QR_EXE, args);
    r.trace = fileBytes(trace);
    for (const std::string& f : {routeFile, trace}) std::filesystem::remove(f);
    return r;
}
