// The cloth records of a motion dump ("C cloth strands rows", "P strand row x y z") by dumped
// frame, and the figure's node matrices ("N node m...") of label 0.
#pragma once

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct DumpedCloth {
    int strands = 0, rows = 0;
    std::vector<std::array<float, 3>> p; // strand * rows + row
    const std::array<float, 3>& at(int u, int v) const { return p[size_t(u * rows + v)]; }
};

struct DumpedFrame {
    std::vector<DumpedCloth> cloths;
    std::map<int, std::array<float, 12>> figure; // node -> rows 0..3, columns 0..2
};

inline std::vector<DumpedFrame> readClothDump(const std::string& text) {
    std::vector<DumpedFrame> frames;
    std::istringstream in(text);
    std::string tag;
    int label = -1;
    while (in >> tag) {
        if (tag == "F") {
            int n;
            in >> n;
            frames.emplace_back();
        } else if (tag == "O") {
            in >> label;
            std::string rest;
            std::getline(in, rest);
        } else if (tag == "N" && !frames.empty()) {
            int n;
            std::array<float, 12> m{};
            in >> n;
            for (float& v : m) in >> v;
            if (label == 0) frames.back().figure[n] = m;
        } else if (tag == "C" && !frames.empty()) {
            int i;
            DumpedCloth c;
            in >> i >> c.strands >> c.rows;
            frames.back().cloths.push_back(c);
        } else if (tag == "P" && !frames.empty() && !frames.back().cloths.empty()) {
            int u, v;
            std::array<float, 3> q{};
            in >> u >> v >> q[0] >> q[1] >> q[2];
            frames.back().cloths.back().p.push_back(q);
        } else {
            std::string rest;
            std::getline(in, rest);
        }
    }
    return frames;
}
