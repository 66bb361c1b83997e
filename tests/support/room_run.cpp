/*
 * Runs a stage headless, returns its trace and checksums as strings, and averages the brightness
 * of a square of a picture.
 */
#include "support/room_run.hpp"

#include <unistd.h>

#include <filesystem>
#include <vector>

RoomRun runRoom(const std::string& exe, const std::string& tmp, const std::string& tag, int stage, int frames,
                bool pictures) {
    std::filesystem::create_directories(tmp);
    const std::string base = tmp + "/" + tag + "_" + std::to_string(getpid());
    RoomRun r;
    r.dir = base + "_frames";
    std::filesystem::remove_all(r.dir);
    // --frame-crc is given on every run, so runProgram does not add --no-draw and pixels are
    // filled even without pictures.
    std::vector<std::string> args = {"--headless",    "--start-stage",        std::to_string(stage),
                                     "--frames",      std::to_string(frames), "--object-trace",
                                     base + ".trace", "--frame-crc",          base + ".crc"};
    if (pictures) {
        std::filesystem::create_directories(r.dir);
        args.insert(args.end(), {"--dump-frames", r.dir});
    }
    r.program = runProgram(exe, args, true);
    r.trace = fileBytes(base + ".trace");
    r.crc = fileBytes(base + ".crc");
    // Only these two files go; dumped frames stay on disk for the caller.
    std::filesystem::remove(base + ".trace");
    std::filesystem::remove(base + ".crc");
    return r;
}

// The square has 2r + 1 pixels a side, 17 for r = 8, and must lie within the picture.
double meanBrightness(const Picture& p, int x, int y, int r) {
    double sum = 0;
    int n = 0;
    for (int v = y - r; v <= y + r; v++)
        for (int u = x - r; u <= x + r; u++) {
            const auto c = p.at(u, v);
            sum += (c[0] + c[1] + c[2]) / 3.0;
            n++;
        }
    return sum / n;
}
