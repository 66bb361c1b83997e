// The sample rooms' runs (support/room_run.hpp, run with this edition's program), their object
// traces' frames (support/object_trace.hpp), the fields of a trace line, and the room script's console lines.
#pragma once

#include "support/object_trace.hpp"
#include "support/room_run.hpp"

#include <map>
#include <sstream>
#include <string>
#include <vector>

using Fields = std::map<std::string, std::string>;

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

// `frames` frames headless on `stage`, with the object trace and frame checksums.
inline RoomRun runRoom(const std::string& tag, int stage, int frames) {
    return runRoom(QR_EXE, QR_TEST_TMP, tag, stage, frames, false);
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
