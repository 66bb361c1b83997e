// qr_discbuild --edition first|later|later-final --out DIR [--golden DIR]
#include "tools/disc_layout.hpp"
#include "tools/golden_write.hpp"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    DiscBuildOptions opt;
    std::string golden;
    for (int i = 1; i < argc; i++) {
        // An option needs a value after it; one that comes last falls through to the usage text.
        // When an option is repeated, the last value wins.
        if (!std::strcmp(argv[i], "--edition") && i + 1 < argc)
            opt.edition = argv[++i];
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            opt.out = argv[++i];
        else if (!std::strcmp(argv[i], "--golden") && i + 1 < argc)
            golden = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: qr_discbuild --edition first|later|later-final --out DIR [--golden DIR]\n");
            return 2;
        }
    }
    // Checked before anything is built, so a wrong edition name or a missing output directory ends
    // with 2.
    if (opt.out.empty() ||
        (opt.edition != "first" && opt.edition != "later" && opt.edition != "later-final")) {
        std::fprintf(stderr,
                     "usage: qr_discbuild --edition first|later|later-final --out DIR [--golden DIR]\n");
        return 2;
    }
    // Golden matrices are written only after a successful build; both later editions share the
    // later set.
    if (const int r = discBuild(opt); r != 0) return r;
    return golden.empty() ? 0 : goldenWrite(golden, opt.edition != "first");
}
