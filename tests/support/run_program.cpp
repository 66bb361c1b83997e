#include "run_program.hpp"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// The options a test's headless run gets unless it gives them: no pixel fill where it asks for no
// picture (--no-draw: the log and the traces are the same, and most of a run's time is the fill),
// and drawing on the game's thread (--raster-workers 0: the tests run side by side, and the
// pictures are the same at any worker count).
std::vector<std::string> testDefaults(const std::vector<std::string>& args) {
    auto end = std::find(args.begin(), args.end(), "--");
    auto has = [&](const char* opt) { return std::find(args.begin(), end, opt) != end; };
    if (!has("--headless")) return args;
    std::vector<std::string> out(args.begin(), end);
    if (!has("--frame-crc") && !has("--dump-frames") && !has("--host-dir") && !has("--no-draw"))
        out.push_back("--no-draw");
    if (!has("--raster-workers")) out.insert(out.end(), {"--raster-workers", "0"});
    out.insert(out.end(), end, args.end());
    return out;
}

ProgramRun runCommand(const std::string& exe, const std::vector<std::string>& args, bool withStderr) {
    std::string cmd = quote(exe);
    for (auto& a : args) cmd += " " + quote(a);
    cmd += withStderr ? " 2>&1" : " 2>/dev/null";
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    return r;
}

} // namespace

ProgramRun runProgram(const std::string& exe, const std::vector<std::string>& args, bool withStderr) {
    return runCommand(exe, testDefaults(args), withStderr);
}

ProgramRun runProgramAsGiven(const std::string& exe, const std::vector<std::string>& args, bool withStderr) {
    return runCommand(exe, args, withStderr);
}

std::string fileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}
