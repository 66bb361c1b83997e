// Memory-card stand-in over host directories: card states, results, atomic writes and the
// test hooks. Every call is synced as the manager does (finished from the next vertical blank).
#include "platform/host.hpp"
#include "platform/kernel.hpp"
#include "platform/mc.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Gives each case its own card directory on the host and runs the case body as a kernel thread, so
// the card library's calls can be waited for as in the program. The helpers pair each start of an
// operation with its sync and hand back the operation's result. Other helpers read the host
// directory directly, which checks what is really stored rather than what the library reports.
// SetUp and TearDown reset kernel and card state, so hooks and options do not leak between cases.
struct McCard : ::testing::Test {
    fs::path root;
    // Static because the thread entry is a lambda without captures and gets a null argument; this
    // is its only way to the case body.
    static inline std::function<void()> body;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep cases apart when several test processes run at once.
        root = fs::temp_directory_path() /
               ("qr_mc_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        // A run that died before TearDown may have left a directory of the same name, and its
        // files would change the free counts.
        fs::remove_all(root);
        hostOptions() = HostOptions{};
        hostOptions().card = root.string();
        krnReset();
        mcHostReset();
    }
    void TearDown() override {
        mcHostReset();
        krnReset();
        fs::remove_all(root);
    }
    // Runs `fn` as a program thread (the syncs need vertical blanks).
    void run(std::function<void()> fn) {
        // The bodies capture locals by reference. That holds because krnRun returns only after the
        // body has ended, while the caller's frame is still alive.
        body = std::move(fn);
        // The stop code 0 comes back as krnRun's result, so a run that ends in another way fails
        // here. The assertion leaves only this helper; the calling case goes on after it.
        ASSERT_EQ(krnRun(
                      [](void*) {
                          body();
                          krnStop(0);
                      },
                      nullptr, 1, 100000),
                  0);
    }
    // Finishes one started operation and returns its result. The start must have given 0; then a
    // poll (mode 1) must still say running and a wait (mode 0) must say finished. It works only
    // inside run, where vertical blanks arrive.
    static int done(int started) {
        EXPECT_EQ(started, 0);
        int cmd = 0, result = 0;
        EXPECT_EQ(quvMcSync(1, &cmd, &result), 0); // not before a vertical blank
        EXPECT_EQ(quvMcSync(0, &cmd, &result), 1);
        return result;
    }
    // Returns the card state. The free count is read after the sync, not after the start, and
    // stays 0 if the library writes none; type and format are dropped.
    static int info(int port, int* free = nullptr) {
        int type = 0, f = 0, format = 0;
        int r = done(quvMcGetInfo(port, 0, &type, &f, &format));
        if (free) *free = f;
        return r;
    }
    // Writes `bytes` in pieces, each a separate synced write, so 2,500 bytes go out as 1000, 1000
    // and 500. Returns the open error, else the first write error, else the result of the close.
    static int save(const char* name, const std::string& bytes, int piece = 1000) {
        int fd = done(quvMcOpen(0, 0, name, QUV_MC_RDWR | QUV_MC_CREAT));
        if (fd < 0) return fd;
        int bad = 0;
        for (size_t at = 0; at < bytes.size(); at += size_t(piece)) {
            const int n = int(std::min(bytes.size() - at, size_t(piece)));
            int w = done(quvMcWrite(fd, bytes.data() + at, n));
            // Only the first error is kept. The loop goes on and the close still runs, so the
            // handle is released after a failed write too.
            if (w < 0 && !bad) bad = w;
        }
        int c = done(quvMcClose(fd));
        return bad ? bad : c;
    }
    // An open error comes back as text, such as "error -4", so one comparison covers both content
    // and failure. A failed read gives an empty string, and content past 200,000 bytes is cut off.
    static std::string load(const char* name) {
        int fd = done(quvMcOpen(0, 0, name, QUV_MC_RDONLY));
        if (fd < 0) return "error " + std::to_string(fd);
        std::string s(200000, '\0');
        int n = done(quvMcRead(fd, s.data(), int(s.size())));
        done(quvMcClose(fd));
        s.resize(size_t(std::max(n, 0)));
        return s;
    }
    // Returns the entry count or a negative error; on an error the loop does not run. The table
    // holds 20 entries, so a case must stay within that. Without `names` it only counts.
    static int list(const char* pattern, std::vector<std::string>* names = nullptr) {
        quvMcTblGetDir t[20];
        int n = done(quvMcGetDir(0, 0, pattern, 0, 20, t));
        for (int i = 0; names && i < n; i++) names->push_back(t[i].EntryName);
        return n;
    }
    // Reads port 0's file past the card library. A missing file gives an empty string.
    std::string host(const fs::path& rel) const {
        std::ifstream in(root / "port0" / rel, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    int temporaries() const {
        int n = 0;
        // rfind with position 0 can match only at the start of the name, so this counts names
        // beginning with ".tmp." at any depth.
        for (const auto& e : fs::recursive_directory_iterator(root))
            n += e.path().filename().string().rfind(".tmp.", 0) == 0;
        return n;
    }
};

TEST_F(McCard, FreshRootHasAFormattedCardInPortZeroOnly) {
    run([&] {
        int free = 0;
        // The first query after a reset reports a new card, and only the second one reports OK.
        EXPECT_EQ(info(0, &free), QUV_MC_NEW_CARD);
        EXPECT_EQ(free, kQuvMcClusters);
        EXPECT_EQ(info(0), QUV_MC_OK);
        EXPECT_EQ(info(1), QUV_MC_NO_CARD);
        EXPECT_EQ(done(quvMcOpen(1, 0, "/x", QUV_MC_RDONLY)), QUV_MC_NO_CARD);
        EXPECT_EQ(done(quvMcMkdir(0, 0, "/SAVE")), QUV_MC_OK);
        EXPECT_EQ(done(quvMcMkdir(0, 0, "/SAVE")), QUV_MC_NOT_FOUND);
        char pwd[20] = "?";
        EXPECT_EQ(done(quvMcChdir(0, 0, "/NONE", pwd, sizeof pwd)), QUV_MC_NOT_FOUND);
        EXPECT_EQ(done(quvMcChdir(0, 0, "/SAVE", pwd, sizeof pwd)), QUV_MC_OK);
        // The buffer receives the directory that was current before the change. It is still "/",
        // so the failed change to /NONE moved nothing.
        EXPECT_STREQ(pwd, "/");
        // A relative name lands in the current directory, which the absolute path in the next line
        // proves.
        EXPECT_EQ(save("f", std::string(3000, 'a')), 0);
        EXPECT_EQ(load("/SAVE/f"), std::string(3000, 'a'));
        EXPECT_EQ(load("g"), "error -4");
        info(0, &free);
        EXPECT_EQ(free, kQuvMcClusters - 1 - 3); // the directory and three clusters
        EXPECT_EQ(done(quvMcDelete(0, 0, "f")), 0);
        EXPECT_EQ(done(quvMcDelete(0, 0, "f")), QUV_MC_NOT_FOUND);
    });
    // Checked on the host after the thread has ended: card directories are real directories, and
    // the card's own state is in card.txt beside them.
    EXPECT_TRUE(fs::is_directory(root / "port0" / "SAVE"));
    EXPECT_EQ(mcHostParseCardText(host("card.txt")).formatted, 1);
}

TEST_F(McCard, CardStatesAndHooksGiveTheirResults) {
    run([&] {
        info(0);
        mcHostSetRemoved(0, true);
        EXPECT_EQ(info(0), QUV_MC_NO_CARD);
        mcHostSetRemoved(0, false);
        EXPECT_EQ(info(0), QUV_MC_NEW_CARD); // a change
        EXPECT_EQ(info(0), QUV_MC_OK);
        mcHostSetFull(0, true);
        int free = -1;
        info(0, &free);
        EXPECT_EQ(free, 0);
        // Either the open or a write may report the full card; save passes on whichever comes
        // first.
        EXPECT_EQ(save("/f", "abc"), QUV_MC_FULL);
        mcHostSetFull(0, false);
        EXPECT_EQ(save("/f", "abc"), 0);
        mcHostFailWriteAt(2);
        // The save makes three writes, so a failure set at 2 falls inside it.
        EXPECT_EQ(save("/f", std::string(2500, 'x')), QUV_MC_HOST_ERROR);
        EXPECT_EQ(load("/f"), "abc"); // the failed save left the file as it was
        EXPECT_EQ(done(quvMcUnformat(0, 0)), 0);
        EXPECT_EQ(info(0), QUV_MC_UNFORMATTED);
        EXPECT_EQ(done(quvMcOpen(0, 0, "/f", QUV_MC_RDONLY)), QUV_MC_UNFORMATTED);
        EXPECT_EQ(done(quvMcFormat(0, 0)), 0);
        EXPECT_EQ(load("/f"), "error -4");
        // Busy while an operation has not been reported finished.
        int type, f, format;
        EXPECT_EQ(quvMcGetInfo(0, 0, &type, &f, &format), 0);
        // A start during a running operation returns a positive value and is refused, not queued;
        // the check after the run finds no directory B.
        EXPECT_GT(quvMcMkdir(0, 0, "/B"), 0);
        EXPECT_EQ(quvMcSync(0, nullptr, nullptr), 1);
        // The previous sync has reported the query finished, so nothing is left to wait for.
        EXPECT_EQ(quvMcSync(1, nullptr, nullptr), -1);
    });
    EXPECT_FALSE(fs::exists(root / "port0" / "B"));
}

// A save cut after any number of its bytes (the program dies: no rename) leaves the previous
// file whole; the temporary is never listed or counted and the next start removes it.
TEST_F(McCard, InterruptedSaveKeepsThePreviousFile) {
    const std::string before(2600, 'o'), after(3100, 'n');
    // The cuts fall before the first byte, after one byte, on a piece boundary, inside the third
    // piece, and after all 3,100 bytes, where only the rename is left to do.
    for (int64_t cut : {int64_t(0), int64_t(1), int64_t(1000), int64_t(2999), int64_t(3100)}) {
        SCOPED_TRACE(cut);
        run([&] {
            quvMcInit();
            // Takes the new-card report, so the later queries deal with a settled card.
            info(0);
            EXPECT_EQ(save("/game.000", before), 0);
            int freeBefore = 0;
            info(0, &freeBefore);
            mcHostCutAt(cut);
            save("/game.000", after);
            EXPECT_EQ(temporaries(), 1);
            EXPECT_EQ(load("/game.000"), before);
            std::vector<std::string> names;
            EXPECT_EQ(list("/*", &names), 1);
            EXPECT_EQ(names, std::vector<std::string>{"game.000"});
            int freeAfter = 0;
            info(0, &freeAfter);
            EXPECT_EQ(freeAfter, freeBefore);
            // Stands for the next program start.
            quvMcInit();
            EXPECT_EQ(temporaries(), 0);
            EXPECT_EQ(load("/game.000"), before);
        });
    }
}

// Host names are outside input: only valid card names are listed.
TEST_F(McCard, ListingSkipsNamesThatAreNotCardNames) {
    run([&] {
        info(0);
        done(quvMcMkdir(0, 0, "/D"));
    });
    // The files are planted on the host between two runs, since the library would not create such
    // names. Four are valid; the others have a space, a leading dot, 33 characters or a star.
    for (const char* n : {"game.001", "game.017", "game.1", "icon.sys", "x y", ".hidden",
                          "a23456789012345678901234567890123", "game.0*"})
        std::ofstream(root / "port0" / "D" / n) << "z";
    run([&] {
        std::vector<std::string> names;
        // "game.0*" fits the pattern too but is left out for its name, so three remain.
        EXPECT_EQ(list("/D/game.*", &names), 3);
        EXPECT_EQ(names, (std::vector<std::string>{"game.001", "game.017", "game.1"}));
        names.clear();
        EXPECT_EQ(list("/D/*", &names), 4);
        EXPECT_EQ(load("/D/../D/icon.sys"), "z");
        // The name rule holds for opening as well: the file exists on the host, yet the card does
        // not find it.
        EXPECT_EQ(load("/D/x y"), "error -4");
    });
    EXPECT_FALSE(mcHostValidName("a/b", 3));
    EXPECT_TRUE(mcHostValidName("BIQRTA-40582yeb", 15));
}

TEST(McCardText, ParsesItsLinesAndIgnoresTheRest) {
    McHostCardInfo c = mcHostParseCardText("type 2\nformatted 0\nclusters 99999999999\njunk\n");
    EXPECT_EQ(c.type, 2);
    EXPECT_EQ(c.formatted, 0);
    // 99999999999 does not fit a 32-bit int; the parser limits it to 1 << 24 instead of letting it
    // wrap.
    EXPECT_EQ(c.clusters, 1 << 24);
    // Written out and parsed again, the default card must come back with its values.
    McHostCardInfo d = mcHostParseCardText(mcHostCardText(McHostCardInfo{}));
    EXPECT_EQ(d.clusters, kQuvMcClusters);
    EXPECT_EQ(d.formatted, 1);
}

} // namespace
