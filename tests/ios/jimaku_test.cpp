// Subtitle manager on a disc with a sample subtitle file: the read-ahead ring, the display time,
// hiding, the end while the manager waits, records past the file's end and texture reuse.
#include "support/stdout_capture.hpp"
#include "tests/ios/ios_fixture.hpp"

#include "formats/jim.hpp"
#include "src/ios/ios_jimaku_local.hpp"
#include "src/ios/ios_status.hpp"
#include "src/render/rzb.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "src/frontend/frontend.hpp"
#include "tools/jim_write.hpp"

#include <cctype>

using namespace cdvdtest;

namespace {

constexpr int kRecords = 6;

IOSThread jimakuTh;
uint8_t jimakuStack[65536];

// What the texture calls saw.
struct Seen {
    std::vector<std::string> names, data; // per registration: name and the record's texture bytes
    int captions = 0, drawn = 0, lastTex = -2;
    std::vector<int> released;
} seen;
int fakeNext;

int fakeRegist(const char* name, const void* buf, int32_t size) {
    seen.names.push_back(name);
    seen.data.emplace_back(static_cast<const char*>(buf), size_t(size));
    return fakeNext++;
}
int fakeFind(const char*) {
    return -1;
}
void fakeRelease(int texno) {
    seen.released.push_back(texno);
}
void fakeCaption(int texno, int draw) {
    seen.captions++;
    seen.drawn += draw;
    seen.lastTex = texno;
}

std::string caption(int n) {
    std::string name = jimakuFileName(gameLanguage, 0);
    std::string prefix = kLater ? name.substr(name.find('_') + 1, 4) + " " : "";
    return prefix + "SUBTITLE " + std::to_string(n);
}

struct Jimaku : Disc {
    void SetUp() override {
        Disc::SetUp();
        std::vector<std::string> caps;
        for (int i = 0; i < kRecords; i++) caps.push_back(caption(i));
        std::string base = jimakuFileName(gameLanguage, 0);
        base = base.substr(base.rfind('/') + 1);
        for (char& c : base) c = char(std::toupper(uint8_t(c)));
        archive = {{base, jimWrite(caps)}};
        writeArchive();
        seen = Seen{};
        fakeNext = 0;
        jimakuTexOps = {fakeRegist, fakeFind, fakeRelease, fakeCaption};
        systemStatus = SystemStatus{};
        systemStatus.FRAME_STEP = 2;
        GlobalTimer = 0;
        jimaku_msg = JimakuMsg{};
    }
    // Starts the manager, then runs fn.
    void go(std::function<void()> fn) {
        static std::function<void()> f;
        f = std::move(fn);
        run([] {
            iosThreadCreate(&jimakuTh, 7, jimakuManager, nullptr, jimakuStack, sizeof jimakuStack,
                            IOS_PRI_APP_MAX);
            iosThreadStart(&jimakuTh);
            f();
        });
    }
};

// One game frame: the timer, the per-frame display call, a vertical blank for the disc thread.
void frames(int n, bool disp = true) {
    for (int i = 0; i < n; i++) {
        GlobalTimer++;
        if (disp) jimakuDisp(&jimaku_msg);
        krnPoll();
    }
}

void jump(int id, int time = -1) {
    jimaku_msg.ji.request_id = id;
    jimaku_msg.ji.request_disp_time = time;
    jimakuOn = 1;
    jimakuJump(&jimaku_msg);
}

// Frames until the request is finished (at most limit).
bool finish(int limit = 60) {
    for (int i = 0; i < limit && !jimaku_msg.done; i++) frames(1);
    return jimaku_msg.done == 1;
}

const JimakuBufInfo& current() {
    return jimaku_buf_info[jimaku_msg.ji.current_jimaku];
}

void begin(int id = 0) {
    jimaku_msg.ji.request_id = id;
    jimakuBegin(&jimaku_msg);
    frames(2);
}

void end() {
    jimakuEnd(&jimaku_msg);
    frames(2);
}

TEST_F(Jimaku, DefaultDisplayTimeIsFourSecondsOfFrames) {
    struct Case {
        int vsync, step, frames;
    } cases[] = {{0, 1, 240}, {1, 2, 100}};
    go([&] {
        for (const Case& c : cases) {
            systemStatus.VSYNC_TIMING = c.vsync;
            systemStatus.FRAME_STEP = c.step;
            begin();
            jump(0);
            ASSERT_TRUE(finish());
            EXPECT_EQ(default_disp_time, c.frames);
            EXPECT_EQ(jimaku_disp, 1);
            const int shownAt = current().count;
            frames(shownAt + c.frames - GlobalTimer);
            EXPECT_EQ(jimaku_disp, 1) << "last frame of " << c.frames;
            frames(1);
            EXPECT_EQ(jimaku_disp, 0) << "frame after " << c.frames;
            end();
        }
        // A display time of its own replaces the default.
        begin();
        jump(1, 30);
        ASSERT_TRUE(finish());
        EXPECT_EQ(default_disp_time, 30);
        end();
    });
}

TEST_F(Jimaku, HandlerReadsTwoAheadAndStopsWhileTheRingIsFull) {
    go([&] {
        cdvdHostClearLog();
        begin(2);
        frames(3);
        EXPECT_EQ(jimaku_msg.ji.request_id, 4); // past both records read ahead
        EXPECT_EQ(jimaku_buf_info[1].jimaku_id, 2);
        EXPECT_EQ(jimaku_buf_info[2].jimaku_id, 3);
        EXPECT_EQ(jimaku_buf_info[1].status, JIMAKU_BUF_STAT_DATA);
        EXPECT_EQ(jimaku_buf_info[2].status, JIMAKU_BUF_STAT_DATA);
        EXPECT_EQ(countKind('D'), 2);
        frames(10);
        EXPECT_EQ(countKind('D'), 2); // ring full: nothing read
        // The script sets the number again before the jump; the prefetch is dropped.
        jump(5);
        ASSERT_TRUE(finish());
        ASSERT_EQ(seen.data.size(), 1u);
        const std::string want = jimCaptionTexture(caption(5));
        EXPECT_EQ(seen.data[0].substr(0, want.size()), want);
        EXPECT_EQ(seen.names[0], "jimaku01.kx2");
        EXPECT_EQ(current().jimaku_id, 5);
    });
}

TEST_F(Jimaku, UndispHidesAtOnceAndTheNextJumpShowsAgain) {
    go([&] {
        begin();
        jump(0);
        ASSERT_TRUE(finish());
        frames(1);
        EXPECT_EQ(seen.drawn, seen.captions);
        EXPECT_GT(seen.drawn, 0);
        jimakuUndisp(&jimaku_msg);
        const int drawn = seen.captions;
        frames(5);
        EXPECT_EQ(seen.captions, drawn);
        EXPECT_EQ(jimakuOn, 0);
        jump(1);
        ASSERT_TRUE(finish());
        frames(1);
        EXPECT_GT(seen.drawn, drawn);
        EXPECT_EQ(seen.lastTex, current().tex_id);
        // The subtitle it replaced had its texture released.
        EXPECT_EQ(seen.released, std::vector<int>{0});
    });
}

TEST_F(Jimaku, EndWhileTheManagerWaitsReturnsAndTheNextBeginIsServed) {
    go([&] {
        begin();
        jump(0);
        frames(20, false); // nobody releases free_wait
        EXPECT_EQ(jimaku_msg.done, 0);
        end();
        EXPECT_EQ(jimaku_msg.done, 1);
        EXPECT_EQ(systemStatus.JIMAKU_MODE, 0);
        EXPECT_EQ(iosCdvdBackGroundMgrEntryNum(), 0);
        begin(3);
        EXPECT_EQ(jimaku_msg.done, 1);
        EXPECT_EQ(systemStatus.JIMAKU_MODE, 1);
        EXPECT_NE(jimaku_msg.ji.bp, nullptr);
        jump(3);
        ASSERT_TRUE(finish());
        EXPECT_EQ(current().jimaku_id, 3);
        EXPECT_EQ(jimaku_disp, 1);
    });
}

TEST_F(Jimaku, RequestsOutsideTheModeAreNotSent) {
    go([&] {
        jump(0);
        jimakuNext(&jimaku_msg);
        frames(3);
        EXPECT_EQ(jimakuMsgQ.current_count, 0);
        EXPECT_EQ(systemStatus.JIMAKU_MODE, 0);
        EXPECT_TRUE(seen.names.empty());
    });
}

// With the renderer's texture calls: a record past the file's end is refused by the texture
// reader and skipped; a long run of subtitles reuses the freed texture entries.
struct JimakuTextures : Jimaku {
    void go(std::function<void()> fn) {
        static std::function<void()> f;
        f = std::move(fn);
        Jimaku::go([] {
            rzb_InitRZSystem();
            jimakuCaptionInit();
            jimakuTexOps.caption = fakeCaption; // no frame swaps here to take the packets
            f();
        });
    }
};

TEST_F(JimakuTextures, RecordPastTheEndIsSkippedWithItsLine) {
    go([&] {
        begin();
        stdoutCaptureBegin();
        jump(kRecords);
        bool done = finish();
        std::string out = stdoutCaptureEnd();
        ASSERT_TRUE(done);
        EXPECT_NE(out.find("jimaku: subtitle 6 is not a texture; skipped\n"), std::string::npos) << out;
        EXPECT_EQ(current().tex_id, -1);
        frames(2);
        EXPECT_EQ(seen.drawn, 0);
        jump(1);
        ASSERT_TRUE(finish());
        EXPECT_GE(current().tex_id, 0);
        EXPECT_EQ(tex_GetTextureNo("jimaku02"), current().tex_id);
    });
}

TEST_F(JimakuTextures, FiveHundredJumpsInOneStageKeepTheTextureListShort) {
    go([&] {
        begin();
        for (int i = 0; i < 500; i++) {
            jump(i % kRecords);
            ASSERT_TRUE(finish()) << "jump " << i;
        }
        EXPECT_EQ(current().jimaku_id, 499 % kRecords);
        EXPECT_LE(texLists, 2); // the one on screen and the one it replaced at most
        EXPECT_GE(tex_GetTextureNo(tex_GetTextureName(current().tex_id)), 0);
    });
}

} // namespace
