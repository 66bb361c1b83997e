// The motion dump of a headless run (--dump-motion) and the disc builder's golden poses, as the
// character-room runs read them.
#pragma once

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

struct MotionRow {
    int frame, label, motion, mode, blend;
    float motionFrame;
    int kind = 0, actnode = -1;
    std::array<float, 3> root{};
    std::vector<std::array<float, 12>> nodes; // the node matrices' first three columns
};

// "F frame" starts a frame, "O ..." an object's row, "N node m..." a node of that object.
inline std::vector<MotionRow> readMotionDump(const std::string& text) {
    std::vector<MotionRow> rows;
    std::istringstream in(text);
    std::string tag;
    int frame = -1;
    while (in >> tag) {
        if (tag == "F") {
            in >> frame;
        } else if (tag == "O") {
            MotionRow r{};
            std::string geo;
            in >> r.label >> r.kind >> r.motion >> r.motionFrame >> r.mode >> r.blend >> geo >> r.actnode >>
                r.root[0] >> r.root[1] >> r.root[2];
            r.frame = frame;
            rows.push_back(r);
        } else if (tag == "N") {
            int n;
            std::array<float, 12> m{};
            in >> n;
            for (float& v : m) in >> v;
            if (!rows.empty()) rows.back().nodes.push_back(m);
        } else {
            std::string rest;
            std::getline(in, rest);
        }
    }
    return rows;
}

// "L ..." rows: the debug lines of a frame (ends after the drive matrix, end colours, depth).
struct DumpLine {
    int frame;
    std::array<float, 3> a, b;
    std::array<int, 4> colA, colB;
    int z;
};

inline std::vector<DumpLine> readDumpLines(const std::string& text) {
    std::vector<DumpLine> lines;
    std::istringstream in(text);
    std::string tag;
    int frame = -1;
    while (in >> tag) {
        if (tag == "F") {
            in >> frame;
        } else if (tag == "L") {
            DumpLine l{};
            l.frame = frame;
            for (float& v : l.a) in >> v;
            for (float& v : l.b) in >> v;
            for (int& v : l.colA) in >> v;
            for (int& v : l.colB) in >> v;
            in >> l.z;
            lines.push_back(l);
        } else {
            std::string rest;
            std::getline(in, rest);
        }
    }
    return lines;
}

// (motion, frame, node) -> matrix; streamed actors are motions -1 and -2 by stream frame.
using MotionGolden = std::map<std::tuple<int, int, int>, std::array<float, 12>>;

inline MotionGolden readMotionGolden(const std::string& text) {
    MotionGolden g;
    std::istringstream in(text);
    std::string tag;
    while (in >> tag) {
        int motion, frame, node;
        std::array<float, 12> m{};
        in >> motion >> frame >> node;
        for (float& v : m) in >> v;
        g[{motion, frame, node}] = m;
    }
    return g;
}
