// Hostile input at the host boundary: unusable options and files are refused before the boot,
// a headless run that waits for the disc or a module ends, bad scripts and packs get their
// lines and the stage still comes up.
#include "qr_config.hpp"
#include "support/run_program.hpp"
#include "tools/archive_write.hpp"
#include "tools/kx2_write.hpp"
#include "tools/pack_write.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr int kExitUsage = 2, kExitFatal = 3, kExitWaiting = 5;
const char* const kProgramDir = kLater ? "YEBDEMO" : "RTA40582";

fs::path tmpDir(const std::string& name) {
    fs::path d = fs::path(QR_TEST_TMP) / "host_fault" / (name + "." + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// A copy of the sample disc to spoil.
fs::path discCopy(const std::string& name) {
    fs::path d = tmpDir(name);
    fs::copy(QR_DISC, d, fs::copy_options::recursive);
    return d;
}

fs::path archivePath(const fs::path& disc) {
    return disc / kProgramDir / "DFDATAS" / "DATA.DF";
}

// The sample archive's members, with `replace` put in for the member of the same name (and
// the member named `drop` left out).
void rewriteArchive(const fs::path& disc, const ArchiveMember& replace, const std::string& drop = "") {
    std::vector<ArchiveMember> members;
    for (ArchiveMember& m : archiveMembers(fileBytes(archivePath(disc).string()))) {
        if (m.name == drop) continue;
        if (m.name == replace.name) m.data = replace.data;
        members.push_back(m);
    }
    writeFile(archivePath(disc), archiveWrite(members));
}

ProgramRun hostFaultRun(std::vector<std::string> args) {
    args.insert(args.begin(), "--headless");
    return runProgram(QR_EXE, args, true);
}

bool has(const ProgramRun& r, const std::string& text) {
    return r.out.find(text) != std::string::npos;
}

TEST(HostFault, UnusableOptionFilesAreRefusedBeforeTheBoot) {
    fs::path d = tmpDir("options");
    writeFile(d / "plain", "x");
    struct Case {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--disc", (d / "none").string()}, "--disc " + (d / "none").string() + ": not a readable directory"},
        {{"--disc", (d / "plain").string()},
         "--disc " + (d / "plain").string() + ": not a readable directory"},
        {{"--input", (d / "none").string()}, "--input " + (d / "none").string() + ": not a readable file"},
        {{"--input", d.string()}, "--input " + d.string() + ": not a readable file"},
        {{"--dump-frames", (d / "plain" / "x").string()}, "--dump-frames " + (d / "plain" / "x").string()},
        {{"--frame-crc", (d / "none" / "crc").string()}, "--frame-crc " + (d / "none" / "crc").string()},
        {{"--frame-crc", d.string()}, "--frame-crc " + d.string() + ": cannot be created"},
        {{"--wav", (d / "none" / "out.wav").string()}, "--wav " + (d / "none" / "out.wav").string()},
        {{"--card", (d / "plain").string()}, "--card " + (d / "plain").string() + ": not a directory"},
        {{"--actor-trace", d.string()}, "--actor-trace " + d.string() + ": cannot be created"},
        {{"--screen-trace", (d / "none" / "t").string()}, "--screen-trace " + (d / "none" / "t").string()},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--frames", "5"});
        ProgramRun r = hostFaultRun(args);
        EXPECT_EQ(r.status, kExitUsage) << c.line << "\n" << r.out;
        EXPECT_TRUE(has(r, c.line)) << r.out;
        EXPECT_FALSE(has(r, "file init")) << c.line; // refused before the boot
    }
    // A creatable output that is checked is not left behind.
    ProgramRun r = hostFaultRun({"--disc", (d / "none").string(), "--wav", (d / "out.wav").string()});
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_FALSE(fs::exists(d / "out.wav"));
}

uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// The RIFF and data sizes of a WAV the program left behind match what it holds.
void expectWholeWav(const fs::path& path) {
    const std::string w = fileBytes(path.string());
    ASSERT_GE(w.size(), 44u) << path;
    EXPECT_EQ(le32(w, 4), w.size() - 8) << path;
    EXPECT_EQ(le32(w, 40), w.size() - 44) << path;
    EXPECT_EQ((w.size() - 44) % 4, 0u) << path;
}

TEST(HostFault, OutputThatFailsDuringTheRunEndsIt) {
    fs::path d = tmpDir("output_fails");
    struct Case {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--frame-crc", "/dev/full"},
         "frame: cannot write /dev/full (No space left on device); run ended\n"},
        {{"--wav", "/dev/full"}, "audio: cannot write /dev/full (No space left on device); run ended\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--frames", "60", "--wav", (d / "sound.wav").string()});
        if (c.args[0] == "--wav") args.resize(args.size() - 2);
        ProgramRun r = hostFaultRun(args);
        EXPECT_EQ(r.status, kExitUsage) << c.line << r.out;
        EXPECT_TRUE(has(r, c.line)) << r.out;
        // A WAV beside the failing output is closed with its sizes patched.
        if (c.args[0] != "--wav") expectWholeWav(d / "sound.wav");
    }
}

// Runs the program with its output in `log` and calls `midRun` once `marker` exists; the exit status.
int runAndSpoil(const std::vector<std::string>& args, const fs::path& log, const fs::path& marker,
                void (*midRun)()) {
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(QR_EXE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::FILE* f = std::freopen(log.c_str(), "w", stdout);
        if (!f || dup2(fileno(stdout), 2) < 0) _exit(127);
        execv(QR_EXE, argv.data());
        _exit(127);
    }
    int st = 0;
    bool spoilt = false;
    while (waitpid(pid, &st, WNOHANG) == 0) {
        if (!spoilt && fs::exists(marker)) {
            midRun();
            spoilt = true;
        }
        usleep(2000);
    }
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

fs::path g_dumpDir;

// The frame directory stops taking files: read-only, or gone for root (whom the mode does not stop).
void spoilDumpDir() {
    if (geteuid() == 0) // moved away at once: emptying it would race the frames still being written
        fs::rename(g_dumpDir, fs::path(g_dumpDir).concat(".gone"));
    else
        fs::permissions(g_dumpDir, fs::perms::owner_read | fs::perms::owner_exec);
}

TEST(HostFault, FrameDirectoryThatTurnsReadOnlyEndsTheRun) {
    fs::path d = tmpDir("dump_read_only");
    g_dumpDir = d / "frames";
    fs::create_directories(g_dumpDir);
    const fs::path wav = d / "sound.wav", log = d / "log";
    const int status = runAndSpoil(
        {"--headless", "--frames", "3000", "--dump-frames", g_dumpDir.string(), "--wav", wav.string()}, log,
        g_dumpDir / "frame_000005.png", spoilDumpDir);
    const std::string out = fileBytes(log.string());
    EXPECT_EQ(status, kExitUsage) << out;
    EXPECT_NE(out.find("frame: cannot write " + g_dumpDir.string() + "/frame_"), std::string::npos) << out;
    EXPECT_NE(out.find(geteuid() == 0 ? "(No such file or directory); run ended\n"
                                      : "(Permission denied); run ended\n"),
              std::string::npos)
        << out;
    expectWholeWav(wav);
    if (fs::exists(g_dumpDir)) fs::permissions(g_dumpDir, fs::perms::owner_all);
    fs::remove_all(fs::path(g_dumpDir).concat(".gone"));
}

// Without --headless and without a display the run does not fall back to running unseen.
TEST(HostFault, WindowWithoutDisplayIsRefused) {
    ProgramRun r = runProgram(
        "env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", QR_EXE, "--frames", "5"},
        true);
    EXPECT_EQ(r.status, kExitUsage) << r.out;
    EXPECT_TRUE(has(r, "cannot open a window (")) << r.out;
    EXPECT_TRUE(has(r, "); --headless runs without a display\n")) << r.out;
    EXPECT_FALSE(has(r, "file init")) << r.out; // refused before the boot
}

TEST(HostFault, HeadlessRunEndsWhileTheGameWaits) {
    struct Case {
        const char* name;
        void (*spoil)(const fs::path& disc);
        std::string line;   // what the game or the stand-in says
        std::string waited; // what the host's last line names
    } cases[] = {
        {"no reboot image", [](const fs::path& disc) { fs::remove(disc / kProgramDir / "WESKOL71.IMG"); },
         std::string("iop: disc0:\\") + kProgramDir + "\\WESKOL71.IMG;1 is not on the disc; waiting for it",
         "WESKOL71.IMG;1"},
        {"no module", [](const fs::path& disc) { fs::remove(disc / kProgramDir / "ZELTA.QMX"); },
         std::string("iop: disc0:\\") + kProgramDir + "\\ZELTA.QMX;1 is not on the disc; waiting for it",
         "ZELTA.QMX;1"},
    };
    for (const Case& c : cases) {
        fs::path disc = discCopy(std::string("wait_") + c.name);
        c.spoil(disc);
        ProgramRun r = hostFaultRun({"--disc", disc.string(), "--frames", "30"});
        EXPECT_EQ(r.status, kExitWaiting) << c.name << "\n" << r.out;
        EXPECT_TRUE(has(r, c.line)) << c.name << "\n" << r.out;
        EXPECT_TRUE(has(r, "host: no frame shown for 60 fields while the game waited for ")) << r.out;
        EXPECT_TRUE(has(r, c.waited + "; run ended\n")) << r.out;
    }
    // The modules before the missing one are loaded, the missing one and those after are not.
    fs::path disc = discCopy("wait_module_order");
    fs::remove(disc / kProgramDir / "ZELTA.QMX");
    ProgramRun r = hostFaultRun({"--disc", disc.string(), "--frames", "30"});
    EXPECT_TRUE(has(r, "iop: module disc0:\\" + std::string(kProgramDir) + "\\QORBIN.QMX;1\n")) << r.out;
    EXPECT_FALSE(has(r, "iop: module disc0:\\" + std::string(kProgramDir) + "\\ZELTA.QMX;1\n")) << r.out;
    EXPECT_FALSE(has(r, "iop: module disc0:\\" + std::string(kProgramDir) + "\\NIMBOR.QMX;1\n")) << r.out;
}

// A host file that reads short is a disc read error: the disc layer retries, the run ends.
TEST(HostFault, UnreadableHostFileIsAReadErrorNotZeros) {
    // A sysfs file states 4,096 bytes and reads a few: a file cut short, even for root.
    const fs::path shortFile = "/sys/devices/system/cpu/online";
    if (!fs::exists(shortFile) || fs::file_size(shortFile) <= fileBytes(shortFile.string()).size())
        GTEST_SKIP() << "no short-reading file on this host";
    fs::path disc = discCopy("unreadable");
    fs::remove(archivePath(disc));
    fs::create_symlink(shortFile, archivePath(disc));
    ProgramRun r = hostFaultRun({"--disc", disc.string(), "--frames", "30"});
    EXPECT_EQ(r.status, kExitWaiting) << r.out;
    EXPECT_TRUE(has(r, "cdvd: cannot read " + archivePath(disc).string() + "\n")) << r.out;
    EXPECT_TRUE(has(r, "waited for the disc; run ended\n")) << r.out;
    EXPECT_FALSE(has(r, "damaged")) << r.out;
}

TEST(HostFault, ArchiveWithoutCommonPackNamesArchiveAndMember) {
    struct Case {
        const char* name;
        void (*spoil)(const fs::path& disc);
    } cases[] = {
        {"missing", [](const fs::path& disc) { fs::remove(archivePath(disc)); }},
        {"cut short", [](const fs::path& disc) { fs::resize_file(archivePath(disc), 30); }},
        {"no member", [](const fs::path& disc) { rewriteArchive(disc, {}, "COMMON.DF"); }},
    };
    const std::string report =
        std::string("iosCdvdGetFileLsn: \\DFDATAS\\COMMON.DF;1 is not in the archive \\") + kProgramDir +
        "\\DFDATAS\\DATA.DF;1";
    for (const Case& c : cases) {
        fs::path disc = discCopy(std::string("common_") + c.name);
        c.spoil(disc);
        ProgramRun r = hostFaultRun({"--disc", disc.string(), "--frames", "60"});
        EXPECT_EQ(r.status, kExitFatal) << c.name << "\n" << r.out;
        EXPECT_TRUE(has(r, report)) << c.name << "\n" << r.out;
        EXPECT_TRUE(has(r, "ios/cdvd")) << c.name << "\n" << r.out;
    }
}

TEST(HostFault, ScriptWithNulBytesAndLongLinesHasBadLines) {
    fs::path d = tmpDir("script");
    std::string script = std::string("\0 128 128 128 128\n", 19) + std::string(300, ' ') +
                         "0 128 128 128 128\n" + "0 128 128 128 128 9\n";
    writeFile(d / "in.txt", script);
    ProgramRun r = hostFaultRun({"--frames", "20", "--input", (d / "in.txt").string()});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string name = (d / "in.txt").string();
    EXPECT_TRUE(has(r, "pad input: " + name + " line 1: bad line, read as no input\n")) << r.out;
    EXPECT_TRUE(has(r, "pad input: " + name + " line 2: bad line, read as no input\n")) << r.out;
    EXPECT_FALSE(has(r, " line 3: bad line")) << r.out;
}

// Packs a file can make: a texture larger than the partition, more textures than the list
// holds. Each is refused with its line; the first stage still comes up and the run ends well.
TEST(HostFault, HostileTexturePacksAreRefusedAndTheStageComesUp) {
    std::vector<PackMember> huge{{"stage/huge.kx2", std::string(16u << 20, '\0')}};
    std::vector<PackMember> many;
    for (int i = 0; i < 200; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "stage/t%03d.kx2", i);
        many.push_back({name, kx2Write(kx2Pattern(KX2_RGB32, 8, 8, 1))});
    }
    struct Case {
        const char* name;
        std::string pack;
        std::string line;
    } cases[] = {
        {"huge", packWriteDF(huge), "ReadTextureFile: no buffer for stage/huge.kx2 (16777216 bytes)\n"},
        {"many", packWriteDF(many), "texture list full; texture not registered\n"},
    };
    ASSERT_LE(cases[0].pack.size(), 17u << 10);
    for (const Case& c : cases) {
        fs::path disc = discCopy(std::string("pack_") + c.name);
        rewriteArchive(disc, {kLater ? "STGONLYSAMPLE_WARNING.DF" : "STGONLYSAMPLE_E3_TITLE.DF", c.pack});
        ProgramRun r = hostFaultRun({"--disc", disc.string(), "--frames", "60"});
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.out;
        size_t at = r.out.find(c.line);
        EXPECT_NE(at, std::string::npos) << c.name << "\n" << r.out;
        EXPECT_NE(r.out.find(kLater ? "E3_WARNING\n" : "E3_TITLE\n", at), std::string::npos) << c.name << "\n"
                                                                                             << r.out;
    }
}

// A file-size limit the sound output reaches: the write fails, the run ends with the writer's
// line and status 2 (no death by signal).
TEST(HostFault, FileSizeLimitEndsTheRunWithItsLine) {
    const fs::path wav = tmpDir("file_size_limit") / "sound.wav";
    const std::string cmd = "ulimit -f 64; exec \"$0\" --headless --frames 600 --wav \"$1\"";
    ProgramRun r = runProgram("sh", {"-c", cmd, QR_EXE, wav.string()}, true);
    EXPECT_EQ(r.status, kExitUsage) << r.out;
    EXPECT_TRUE(has(r, "audio: cannot write " + wav.string() + " (File too large); run ended\n")) << r.out;
}

} // namespace
