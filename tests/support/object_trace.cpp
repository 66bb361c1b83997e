/*
 * Splits a trace into frames and parses their lines into particle slots and object texts, which
 * stay whole until traceValue picks a field from one.
 */
#include "support/object_trace.hpp"

#include <cstdio>
#include <sstream>

std::vector<std::vector<std::string>> objectTraceFrameLines(const std::string& text) {
    std::vector<std::vector<std::string>> frames;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("F ", 0) == 0)
            frames.emplace_back();
        else if (!frames.empty())
            frames.back().push_back(line);
    }
    return frames;
}

std::vector<TraceFrame> readObjectTrace(const std::string& text) {
    std::vector<TraceFrame> frames;
    for (const auto& lines : objectTraceFrameLines(text)) {
        TraceFrame& f = frames.emplace_back();
        for (const std::string& line : lines) {
            // %n is not counted as a conversion, so an O line returns 1; "O 12 door x=3" sets used
            // to 5 and keeps "door x=3".
            int n = 0, label = 0, used = 0;
            TraceSlot s;
            if (std::sscanf(line.c_str(), "P %d pkg=%d bone=%f live=%d geo=%d at=%f,%f,%f", &n, &s.pkg,
                            &s.bone, &s.live, &s.geo, &s.x, &s.y, &s.z) == 8)
                f.slots[n] = s;
            else if (std::sscanf(line.c_str(), "O %d %n", &label, &used) == 1)
                f.objects[label] = line.substr(size_t(used));
        }
    }
    return frames;
}

std::string traceValue(const TraceFrame& f, int label, const std::string& key) {
    auto it = f.objects.find(label);
    if (it == f.objects.end()) return "";
    // The leading space keeps x from matching inside max=.
    const size_t at = it->second.find(" " + key + "=");
    if (at == std::string::npos) return "";
    // For the last field find gives npos, and substr then runs to the end of the text.
    const size_t from = at + key.size() + 2;
    return it->second.substr(from, it->second.find(' ', from) - from);
}
