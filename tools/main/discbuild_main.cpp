// qr_discbuild --edition first|later|later-final --out DIR
#include "tools/disc_layout.hpp"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    DiscBuildOptions opt;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--edition") && i + 1 < argc)
            opt.edition = argv[++i];
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            opt.out = argv[++i];
        else {
            std::fprintf(stderr, "usage: qr_discbuild --edition first|later|later-final --out DIR\n");
            return 2;
        }
    }
    if (opt.out.empty() ||
        (opt.edition != "first" && opt.edition != "later" && opt.edition != "later-final")) {
        std::fprintf(stderr, "usage: qr_discbuild --edition first|later|later-final --out DIR\n");
        return 2;
    }
    return discBuild(opt);
}
