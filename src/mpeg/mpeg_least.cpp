// Least working form of the movie player: a movie plays for no time and is never aborted.
#include "src/mpeg/mpeg.hpp"

#include <cstdio>

const MovieFile movieFile[] = {{""}};
const int movieFileCount = 1;

namespace {
int procCalls;
}

void movie_init(const char* fname, int, int, int, int, int, unsigned) {
    std::printf("movie: %s\n", fname ? fname : "");
}

int movie_proc(int (*abort_chk)()) {
    std::printf("= %d =\n", procCalls++);
    (void)abort_chk;
    return 0;
}
