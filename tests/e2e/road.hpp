// The front end's road runs: the pad scripts and routes of tests/e2e/road, two runs of each on a
// card directory, and the screen trace read as a list of events.
#pragma once

#include "support/run_program.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

inline const std::string kRoad = std::string(QR_SOURCE_ROOT) + "/tests/e2e/road/";

// A trace's lines without their frame numbers.
inline std::vector<std::string> events(const std::string& trace) {
    std::vector<std::string> out;
    std::istringstream in(trace);
    for (std::string l; std::getline(in, l);) {
        const size_t sp = l.find(' ');
        if (sp != std::string::npos) out.push_back(l.substr(sp + 1));
    }
    return out;
}

// Index of the first event at or after `from` that starts with `what`, or -1.
inline int findEvent(const std::vector<std::string>& ev, const std::string& what, int from = 0) {
    for (size_t i = size_t(from < 0 ? 0 : from); i < ev.size(); i++)
        if (ev[i].rfind(what, 0) == 0) return int(i);
    return -1;
}

// Each `what` in order, each after the one before: the index of the last, or -1.
inline int findInOrder(const std::vector<std::string>& ev, const std::vector<std::string>& what,
                       std::string* missing, int from = 0) {
    int at = from;
    for (const std::string& w : what) {
        const int i = findEvent(ev, w, at);
        if (i < 0) {
            *missing = w;
            return -1;
        }
        at = i + 1;
    }
    return at - 1;
}

inline std::string tail(const std::string& s) {
    return s.substr(s.size() > 4000 ? s.size() - 4000 : 0);
}

// The frame number of the first trace line that holds `what`, or -1.
inline int frameOf(const std::string& trace, const std::string& what) {
    const size_t at = trace.find(what);
    if (at == std::string::npos) return -1;
    const size_t line = trace.rfind('\n', at);
    return std::atoi(trace.c_str() + (line == std::string::npos ? 0 : line + 1));
}

inline uint32_t word(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

struct RoadRun {
    ProgramRun run;
    std::string trace, crc, scripts, actor;
};

struct RoadOptions {
    std::string dump;               // the first run's frames go here when given
    bool cardFromScratch = false;   // each run starts from `cardSeed` (or an empty directory)
    std::string cardSeed;           // a card directory copied in before each run
    std::vector<std::string> extra; // further options (--start-stage N, ...)
    bool actorTrace = false;        // also an --actor-trace
};

// Two runs of a road (tests/e2e/road/<road>.txt and .route) on the card directory `card`.
inline void runRoad(const std::string& base, const std::string& card, const std::string& road, int frames,
                    const RoadOptions& o, RoadRun out[2]) {
    namespace fs = std::filesystem;
    for (int k = 0; k < 2; k++) {
        if (o.cardFromScratch) {
            fs::remove_all(card);
            if (!o.cardSeed.empty())
                fs::copy(o.cardSeed, card, fs::copy_options::recursive);
            else
                fs::create_directories(card);
        }
        const std::string name = base + "_" + std::to_string(k);
        const std::string trace = name + ".trace", crc = name + ".crc", scripts = name + ".scripts",
                          actor = name + ".actor";
        std::vector<std::string> args = {"--headless",
                                         "--frames",
                                         std::to_string(frames),
                                         "--card",
                                         card,
                                         "--input",
                                         kRoad + road + ".txt",
                                         "--route",
                                         kRoad + road + ".route",
                                         "--screen-trace",
                                         trace,
                                         "--frame-crc",
                                         crc,
                                         "--script-trace",
                                         scripts};
        if (o.actorTrace) args.insert(args.end(), {"--actor-trace", actor});
        if (k == 0 && !o.dump.empty()) {
            fs::create_directories(o.dump);
            args.insert(args.end(), {"--dump-frames", o.dump});
        }
        args.insert(args.end(), o.extra.begin(), o.extra.end());
        out[k].run = runProgram(QR_EXE, args);
        out[k].trace = fileBytes(trace);
        out[k].crc = fileBytes(crc);
        out[k].scripts = fileBytes(scripts);
        out[k].actor = fileBytes(actor);
        for (const std::string& f : {trace, crc, scripts, actor}) fs::remove(f);
    }
}
