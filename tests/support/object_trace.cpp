#include "support/object_trace.hpp"

#include <cstdio>
#include <sstream>

std::vector<TraceFrame> readObjectTrace(const std::string& text) {
    std::vector<TraceFrame> frames;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("F ", 0) == 0) {
            frames.emplace_back();
        } else if (line.rfind("P ", 0) == 0 && !frames.empty()) {
            int n = 0;
            TraceSlot s;
            if (std::sscanf(line.c_str(), "P %d pkg=%d bone=%f live=%d geo=%d at=%f,%f,%f", &n, &s.pkg,
                            &s.bone, &s.live, &s.geo, &s.x, &s.y, &s.z) == 8)
                frames.back().slots[n] = s;
        } else if (line.rfind("O ", 0) == 0 && !frames.empty()) {
            int label = 0, used = 0;
            if (std::sscanf(line.c_str(), "O %d %n", &label, &used) == 1)
                frames.back().objects[label] = line.substr(size_t(used));
        }
    }
    return frames;
}
