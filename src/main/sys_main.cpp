#include "src/main/sys_main.hpp"

#include <cstdio>

int gameMain(int argc, char** argv) {
    std::printf("main\n");
    return 0;
}
