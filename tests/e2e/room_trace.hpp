// The sample rooms' runs: the program on a stage row with the object trace and frame checksums,
// the fields of a trace line, and the room script's console lines.
#pragma once

#include "support/run_program.hpp"

#include <unistd.h>

#include <filesystem>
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

struct RoomRun {
    ProgramRun program;
    std::string trace, crc;
};

// `frames` frames headless on `stage`; the trace and checksum files are read and removed.
inline RoomRun runRoom(const std::string& tag, int stage, int frames) {
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string base = std::string(QR_TEST_TMP) + "/" + tag + "_" + std::to_string(getpid());
    RoomRun r;
    r.program =
        runProgram(QR_EXE,
                   {"--headless", "--start-stage", std::to_string(stage), "--frames", std::to_string(frames),
                    "--object-trace", base + ".trace", "--frame-crc", base + ".crc"},
                   true);
    r.trace = fileBytes(base + ".trace");
    r.crc = fileBytes(base + ".crc");
    std::filesystem::remove(base + ".trace");
    std::filesystem::remove(base + ".crc");
    return r;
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
