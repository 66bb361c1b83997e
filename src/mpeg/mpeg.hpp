// The movie player.
#pragma once

struct MovieFile {
    char fileName[32];
};

extern const MovieFile movieFile[];
extern const int movieFileCount;

void movie_init(const char* fname, int disp_w, int disp_h, int disp_x, int disp_y, int is_mono,
                unsigned clear_color);
int movie_proc(int (*abort_chk)());
