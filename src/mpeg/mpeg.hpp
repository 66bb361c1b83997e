// The movie player: reads a ".vjx" movie from the disc's direct stream, demultiplexes it with
// the platform's movie library, decodes pictures on a video thread into a ring of five frames,
// shows each for two fields from the vertical-blank handler and streams the PCM audio to two
// PCM channels of the sound driver.
#pragma once

#include <cstdint>

struct MovieFile {
    char fileName[32];
};

// Constant, defined in src/mpeg/mpeg.cpp.
extern const MovieFile* const movieFile;
// Constant, defined in src/mpeg/mpeg.cpp.
extern const int movieFileCount;

// 0 when the player is ready; -1 (after movie_end) when it could not be set up.
int movie_init(const char* fname, int disp_w, int disp_h, int disp_x, int disp_y, int is_mono,
               unsigned clear_color);
// Plays the movie to its end: 1 when abort_chk stopped it, else 0 (also at once when
// movie_init failed).
int movie_proc(int (*abort_chk)());
void movie_end();

// ---- pieces shared with the tests ----
// Copies a source of two pieces into a destination of two pieces; 0 (nothing copied) when
// it does not fit, else the bytes copied.
int copy2area(uint8_t* pd0, int d0, uint8_t* pd1, int d1, const uint8_t* ps0, int s0, const uint8_t* ps1,
              int s1);

struct ReadBuf {
    uint8_t* data;
    int size, put, count;
};
void readBufBeginPut(const ReadBuf* rb, uint8_t** ptr, int* free);
int readBufEndPut(ReadBuf* rb, int n);
void readBufBeginGet(const ReadBuf* rb, uint8_t** ptr, int* count);
int readBufEndGet(ReadBuf* rb, int n);

// Audio of the movie: header, data ring, I/O-processor ring.
struct MovieAudioState {
    int state;
    int hdrCount;
    int count;
    int totalBytesSent;
    int64_t totalBytes;
    int64_t played; // bytes the driver has played, as the player last counted them
    int rate, channels;
};
MovieAudioState movieAudioState();
// The audio's packet path alone, on a ring of its own without the driver: the reset empties it;
// a packet is a PCM payload (its 4-byte prefix first) in up to two pieces, as the demultiplexer
// hands it over (1 taken, 0 to be offered again); the peek copies out the oldest bytes held.
void movieAudioTestReset();
int moviePcmPacket(const uint8_t* p0, int n0, const uint8_t* p1, int n1);
int movieAudioPeek(uint8_t* out, int n);
// Display state for the tests: fields counted while no picture was ready, pictures shown.
struct MovieDisplayState {
    int started, frd, shown, vblankCount;
};
MovieDisplayState movieDisplayState();
