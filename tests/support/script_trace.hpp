// The script trace of a scenario (support/script_scenario.hpp): on while it lives, each frame
// closed by the trace's frame end, its lines read back as frame and text.
#pragma once

#include "src/debug/debug_trace.hpp"
#include "src/ios/ios_status.hpp"
#include "support/script_scenario.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace scenario {

struct ScriptTrace {
    std::string path;
    explicit ScriptTrace(const std::string& tag)
        : path(std::string(QR_TEST_TMP) + "/" + tag + "_" + std::to_string(getpid()) + ".txt") {
        std::filesystem::create_directories(QR_TEST_TMP);
        std::filesystem::remove(path);
        traceReset();
        hostOptions().trace[kTraceScript] = path;
    }
    ~ScriptTrace() {
        traceReset();
        hostOptions().trace[kTraceScript].clear();
        std::filesystem::remove(path);
    }
    void run(int n) const {
        for (int i = 0; i < n; i++) {
            scenario::run(1);
            traceEndFrame(uint32_t(scenario::frame));
        }
    }
    // Every line: its frame and text.
    std::vector<std::pair<int, std::string>> all() const {
        std::vector<std::pair<int, std::string>> v;
        std::ifstream in(path);
        for (std::string l; std::getline(in, l);) {
            const size_t sp = l.find(' ');
            if (sp != std::string::npos) v.push_back({std::stoi(l.substr(0, sp)), l.substr(sp + 1)});
        }
        return v;
    }
    // The texts that begin with one of the keys and a space, in order.
    std::vector<std::string> keyed(const std::vector<std::string>& keys) const {
        std::vector<std::string> v;
        for (const auto& [frame, text] : all())
            for (const std::string& k : keys)
                if (text.rfind(k + " ", 0) == 0) v.push_back(text);
        return v;
    }
    // The lines that begin with `key` and a space: their frames and texts.
    std::vector<std::pair<int, std::string>> lines(const std::string& key) const {
        std::vector<std::pair<int, std::string>> v;
        for (auto& [frame, t] : all())
            if (t.rfind(key + " ", 0) == 0) v.push_back({frame, t});
        return v;
    }
};

// A script trace whose global timer follows the scenario's frames, so that the scripts' clocks and
// the trace's frames do; the timer is 0 again when it ends.
struct TimedScriptTrace : ScriptTrace {
    using ScriptTrace::ScriptTrace;
    ~TimedScriptTrace() { GlobalTimer = 0; }
    void run(int n) const {
        for (int i = 0; i < n; i++) {
            GlobalTimer = scenario::frame + 1;
            ScriptTrace::run(1);
        }
    }
};

} // namespace scenario
