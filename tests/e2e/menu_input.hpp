// A scripted controller input for the menu runs: 9 rest frames, then each press for one frame
// with a rest frame after it.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace e2emenu {

inline constexpr const char* kMenuRest = "0 128 128 128 128";

struct MenuInput {
    std::vector<std::string> lines{"0 128 128 128 128 9"};
    int frames = 9; // the frames the script covers
    MenuInput& press(const char* bits, int times = 1) {
        for (int i = 0; i < times; i++)
            lines.push_back(std::string(bits) + " 128 128 128 128"), lines.push_back(kMenuRest);
        frames += 2 * times;
        return *this;
    }
    MenuInput& rest(int n) {
        lines.push_back(std::string(kMenuRest) + " " + std::to_string(n));
        frames += n;
        return *this;
    }
    void write(const std::string& path) const {
        std::ofstream f(path);
        for (const std::string& l : lines) f << l << "\n";
    }
};

} // namespace e2emenu
