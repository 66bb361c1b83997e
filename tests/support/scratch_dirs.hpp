// A scratch disc and host directory for one test process: the host options point at them from
// `make` until `remove`, which puts the options back and deletes the directories.
#pragma once

#include "platform/host.hpp"

#include <filesystem>
#include <string>
#include <unistd.h>

struct ScratchDirs {
    std::string root;
    HostOptions saved;

    void make(const std::string& name) {
        root = std::string(QR_TEST_TMP) + "/" + name + "_" + std::to_string(getpid());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "/host");
        std::filesystem::create_directories(root + "/disc");
        saved = hostOptions();
        hostOptions().disc = root + "/disc";
        hostOptions().hostDir = root + "/host";
    }
    void remove() {
        hostOptions() = saved;
        std::filesystem::remove_all(root);
    }
};
