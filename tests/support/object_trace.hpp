// Reads an object trace (--object-trace): per frame its particle slots and its objects' lines.
#pragma once

#include <map>
#include <string>
#include <vector>

struct TraceSlot {
    int pkg = -1, live = 0, geo = 0;
    float bone = 0, x = 0, y = 0, z = 0;
};

struct TraceFrame {
    std::map<int, TraceSlot> slots;     // by slot
    std::map<int, std::string> objects; // label: the line after it
};

// The lines of each frame of an object trace (its "F" line starts a frame; lines before the first
// are left out).
std::vector<std::vector<std::string>> objectTraceFrameLines(const std::string& text);

std::vector<TraceFrame> readObjectTrace(const std::string& text);

// The value of `key=` in the line of the object with `label` ("" when either is missing).
std::string traceValue(const TraceFrame& f, int label, const std::string& key);
