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

// A headless run that asks for no picture skips the pixel fill (--no-draw): the log and the traces
// are the same, and most of a run's time is the fill.
std::vector<std::string> withoutPictures(const std::vector<std::string>& args) {
    auto end = std::find(args.begin(), args.end(), "--");
    auto has = [&](const char* opt) { return std::find(args.begin(), end, opt) != end; };
    if (!has("--headless") || has("--frame-crc") || has("--dump-frames") || has("--host-dir") ||
        has("--no-draw"))
        return args;
    std::vector<std::string> out(args.begin(), end);
    out.push_back("--no-draw");
    out.insert(out.end(), end, args.end());
    return out;
}

} // namespace

ProgramRun runProgram(const std::string& exe, const std::vector<std::string>& args, bool withStderr) {
    std::string cmd = quote(exe);
    for (auto& a : withoutPictures(args)) cmd += " " + quote(a);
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

std::string fileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}
