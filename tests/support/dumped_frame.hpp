// Reads the frames a headless run dumps with --dump-frames.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    std::array<int, 3> at(int x, int y) const {
        size_t i = (size_t(y) * size_t(w) + size_t(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

bool readPng(const std::string& path, Picture& out);

// The file the run writes for shown frame n in dir.
std::string frameName(const std::string& dir, int n);
