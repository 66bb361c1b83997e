// Streamed cut-scene motion: the background reader over a disc file, the per-frame step, the
// record copies across the ring's end, pausing, underruns, the end of the stream and the root
// offset of the streamed pose.
#include "tests/ios/ios_fixture.hpp"
#include "tests/motion/motion_fixture.hpp"

#include "formats/smb.hpp"
#include "src/motion/motion_stream.hpp"
#include "support/stdout_capture.hpp"
#include "tools/smb_write.hpp"

namespace {

using cdvdtest::Disc;

// Both tests' figures and the written records share this node count. A record is then 40 bytes, so
// a frame of two actors is 80. That does not divide an 8,192-byte ring, and records do cross its
// end.
constexpr int kNodes = 3;
// The editions mark the end of a stream with different flag values. The later one gives 1 another
// meaning, a cut, so a stream written with a plain 1 would not end there.
constexpr uint8_t kEndMotionStream = kLater ? kSmbCutEnd : 1;
constexpr int kRecord = smbRecordSize(kNodes, 0);

// Frame f: actor a's root x is 1000 a + f; node 1 turns with f. The end frame has root x -1.
std::string stream(int frames, bool end) {
    std::vector<SmbFrameSpec> v;
    // The loop runs one past the last shown frame: pass f == frames writes the end frame, or
    // leaves early when the file is to have none.
    for (int f = 0; f <= frames; f++) {
        if (f == frames && !end) break;
        SmbFrameSpec fr;
        fr.flag = f == frames ? kEndMotionStream : 0;
        for (int a = 0; a < 2; a++) {
            SmbRecordSpec r;
            r.root = {f == frames ? -1.0f : float(1000 * a + f), 2.0f, 3.0f};
            // The quaternion takes sin and cos of h directly, so node 1 turns by 2h, 0.02 radians
            // a frame about x.
            const float h = 0.01f * float(f);
            r.q = {{0, 0, 0, 1}, {std::sin(h), 0, 0, std::cos(h)}, {0, 0, 0, 1}};
            fr.records.push_back(r);
        }
        v.push_back(fr);
    }
    return smbWrite(v);
}

// The background reader gets its turn in these polls. A test that steps the stream without them
// lets the ring run dry.
void idle(int fields) {
    for (int i = 0; i < fields; i++) krnPoll();
}

// The root x of entry `id`'s current record.
float rootX(int id) {
    uint8_t work[kRecord];
    // The work buffer holds exactly one record, so any other size is turned away before the copy.
    // The -2 cannot be mistaken for a written root x, which is -1 on the end frame and otherwise 0
    // or more.
    if (GetDataSizeOfStreamMotion(id) != kRecord) return -2.0f;
    GetStreamMotionData(work, id);
    SmbRecordHead h;
    std::memcpy(&h, work, sizeof h);
    return h.rootPos[0];
}

struct StreamTest : Disc {
    void TearDown() override {
        // The ring size is a global that tests shrink to 8,192. Restoring it here also covers a
        // test that a fatal assertion cut short.
        streamMotionRingSize = kStreamMotionRingSize;
        Disc::TearDown();
    }
    // Waits at most 200 polls, so a reader that never fills the ring fails the test instead of
    // hanging it. The ASSERT leaves only this helper; the calling test goes on.
    void ready() {
        for (int i = 0; i < 200 && !CheckReadyStreamMotion(); i++) idle(1);
        ASSERT_EQ(CheckReadyStreamMotion(), 1);
    }
};

TEST_F(StreamTest, FramesPlayInOrderAcrossTheRingAndTheEndReleasesTheActors) {
    constexpr int kFrames = 300; // 300 x 80 bytes: three times round a ring of 8 KB
    archive = {{"s.smb", stream(kFrames, true)}};
    writeArchive();
    run([&] {
        streamMotionRingSize = 8192;
        MotionFigure a(kNodes), b(kNodes);
        a.start(0, {});
        b.start(0, {});
        ASSERT_NE(StandbyStreamMotion("demo/s.smb"), nullptr);
        stdoutCaptureBegin();
        // Before any data has arrived the size is 4 and the copy hands out a fixed four-byte
        // record, each with a message. The caller still gets something it can hold, not an error
        // code.
        EXPECT_EQ(GetDataSizeOfStreamMotion(0), 4);
        uint8_t work[4] = {1, 1, 1, 1};
        GetStreamMotionData(work, 0);
        // The expected bytes contain zeros, so the comparison needs the explicit length 4; a
        // string compare would stop at the first byte.
        EXPECT_EQ(std::memcmp(work, "\0\xff\0\0", 4), 0);
        std::string out = stdoutCaptureEnd();
        EXPECT_NE(out.find("データがまだ来ていないのにワークサイズの取得をしようとしました\n"),
                  std::string::npos);
        EXPECT_NE(out.find("データがまだ来ていないのにストリームモーションの取得をしようとしました\n"),
                  std::string::npos);
        ready();
        // Entries are numbered in the order of the calls, and the number picks the actor's record
        // within each frame: a reads the first, b the second. playMode then holds that number.
        EXPECT_EQ(EntryStreamMotion(&a.gobj), 0);
        EXPECT_EQ(EntryStreamMotion(&b.gobj), 1);
        scpSetStreamMotionRootOffset(&b.gobj, 10.0f, 0.0f, 0.0f); // the root at -(x + 10) before the pass
        EXPECT_EQ(a.st().playMode, 0);
        EXPECT_EQ(b.st().playMode, 1);
        PlayStreamMotion();
        int wrapped = 0, frame = 0;
        stdoutCaptureBegin();
        // The bound of 600 game frames ends the loop even if the end frame is never noticed.
        for (int game = 0; game < 2 * kFrames && a.st().playMode >= 0; game++) {
            ExecStreamMotionManager();
            // The step that meets the end frame releases the actors at once, so there is no
            // current record left to compare.
            if (a.st().playMode < 0) break;
            const StreamMotionInfo &e0 = streamMotionInfo(0), &e1 = streamMotionInfo(1);
            // The second actor's record follows the first one's, modulo the ring. With a at 8160,
            // b starts at 8200 - 8192 = 8.
            EXPECT_EQ(e1.ringBufPtr, (e0.ringBufPtr + kRecord) % 8192) << "game frame " << game;
            // Counts game frames in which either record is split. One at 8160 would run to 8200
            // and counts; one ending exactly at 8192 does not.
            wrapped += e0.ringBufPtr + kRecord > 8192 || e1.ringBufPtr + kRecord > 8192;
            EXPECT_EQ(rootX(0), float(frame)) << "game frame " << game;
            EXPECT_EQ(rootX(1), float(1000 + frame));
            // The figures' pass comes after the manager's step, so it poses them from the record
            // just checked.
            a.frames(1);
            b.frames(1);
            EXPECT_NEAR(a.geo().rootPos[0], float(frame), 1e-4f) << "the stream root rule";
            EXPECT_NEAR(b.geo().rootPos[0], float(1000 + frame + 10), 1e-3f) << "offset";
            frame++;
            idle(1);
        }
        out = stdoutCaptureEnd();
        EXPECT_EQ(frame, kFrames) << "every frame once, the end frame never";
        EXPECT_GT(wrapped, 0) << "some record crossed the ring's end";
        EXPECT_NE(out.find("ストリームモーションの終了を検知\n"), std::string::npos);
        EXPECT_EQ(a.st().playMode, -1);
        EXPECT_EQ(b.st().playMode, -1);
        EXPECT_EQ(a.dobj.animation.stateInfo.ikCalcFlag, 1);
        stdoutCaptureBegin();
        // The release only starts the close; its handler needs further polls, which must happen
        // while the disc run is still open.
        idle(3);
        EXPECT_NE(stdoutCaptureEnd().find("delete stream motion manager\n"), std::string::npos)
            << "the close handler frees the buffers";
    });
}

TEST_F(StreamTest, StopFreezesUnderrunHoldsAndAFileWithoutEndEnds) {
    constexpr int kFrames = 200; // 16,000 bytes over an 8 KB ring
    archive = {{"t.smb", stream(kFrames, false)}};
    writeArchive();
    run([&] {
        streamMotionRingSize = 8192;
        MotionFigure a(kNodes), b(kNodes);
        a.start(0, {});
        b.start(0, {});
        stdoutCaptureBegin();
        EXPECT_EQ(StandbyStreamMotion("demo/missing.smb"), nullptr);
        EXPECT_NE(stdoutCaptureEnd().find("StandbyStreamMotion: no stream file demo/missing.smb\n"),
                  std::string::npos);
        // The bare name finds the same kind of archive entry as the demo/ path in the test above,
        // and the failed standby just before does not block this one.
        ASSERT_NE(StandbyStreamMotion("t.smb"), nullptr);
        ready();
        EntryStreamMotion(&a.gobj);
        EntryStreamMotion(&b.gobj);
        PlayStreamMotion();
        ExecStreamMotionManager();
        ExecStreamMotionManager();
        // The first step shows frame 0 and the second frame 1, hence x = 1.
        EXPECT_EQ(rootX(0), 1.0f);
        StopStreamMotion();
        for (int i = 0; i < 3; i++) ExecStreamMotionManager();
        EXPECT_EQ(rootX(0), 1.0f) << "stopped";
        PlayStreamMotion();
        ExecStreamMotionManager();
        EXPECT_EQ(rootX(0), 2.0f) << "resumes with the next frame";
        // No reader passes: the ring runs dry and the frame holds.
        stdoutCaptureBegin();
        float last = 2.0f;
        // A ring of 8,192 bytes has room for 102 whole frames of 80, fewer than the 150 steps
        // taken here.
        for (int i = 0; i < 150; i++) {
            ExecStreamMotionManager();
            const float x = rootX(0);
            EXPECT_TRUE(x == last || x == last + 1.0f) << "no frame skipped";
            last = x;
        }
        std::string out = stdoutCaptureEnd();
        EXPECT_NE(out.find("ストリームモーションのデータ転送が間に合っていません。\n"), std::string::npos);
        // Frame 199 was not reached, so the hold came from the empty ring and not from the end of
        // the file.
        EXPECT_LT(last, float(kFrames - 1));
        stdoutCaptureBegin();
        int guard = 0;
        while (a.st().playMode >= 0 && guard++ < 1000) {
            idle(1);
            ExecStreamMotionManager();
            // Read only while the actor is still entered, so `last` keeps the final frame shown
            // when the loop ends.
            if (a.st().playMode >= 0) last = rootX(0);
        }
        out = stdoutCaptureEnd();
        EXPECT_EQ(last, float(kFrames - 1)) << "the last frame shown, then the end";
        EXPECT_NE(out.find("ストリームモーションの終了を検知\n"), std::string::npos);
        idle(3); // the close handler
    });
}

// Later edition: 3,619 units a game frame at 50 Hz, 2,997 a stream frame; the remainder weighs
// the next record; the cut frame (byte 1 at frame 100) drops it.
TEST_F(StreamTest, LaterAccumulatorPacesTheStreamAndTheCutDropsTheRemainder) {
    if (!kLater) GTEST_SKIP() << "later edition";
    std::string bytes = stream(150, true);
    // Each frame is two records of kRecord bytes and the flag is its first byte, so frame 100
    // starts at 100 x 2 x 40 = 8000.
    bytes[size_t(100 * 2 * kRecord)] = char(kSmbCutNew);
    archive = {{"u.smb", bytes}};
    writeArchive();
    run([&] {
        MotionFigure a(kNodes), b(kNodes);
        a.start(0, {});
        b.start(0, {});
        systemStatus.VSYNC_TIMING = 1;
        ASSERT_NE(StandbyStreamMotion("u.smb"), nullptr);
        ready();
        EntryStreamMotion(&a.gobj);
        EntryStreamMotion(&b.gobj);
        PlayStreamMotion();
        int units = 0, consumed = 0;
        bool cutSeen = false;
        // 110 game frames consume 132 records, short of the 150 written, so the end frame stays
        // out of this test.
        for (int game = 0; game < 110; game++) {
            ExecStreamMotionManager();
            units += 3619;
            // A model of the accumulator. The first game frame takes one record and leaves 622
            // units, a weight of 0.21. By the fifth the sum is 6,107, so two records go and 113
            // units remain.
            const int k = std::max(1, units / 2997);
            units -= k * 2997;
            consumed += k;
            // The frame shown is consumed - 1. Game frame 83 brings consumed to 101 and shows the
            // cut; the 1,299 units left over are dropped, and later weights count from zero.
            if (!cutSeen && consumed - 1 >= 100) {
                cutSeen = true;
                units = 0;
                EXPECT_EQ(streamMotionWeight(), 0.0f) << "no interpolation at the cut";
            } else {
                // At game frame 82, 100 records are consumed and 677 units remain. That would
                // weigh 0.23 toward frame 100, blending across the cut, so 0 is expected.
                const float w = consumed == 100 ? 0.0f : float(units) / 2997.0f; // the next frame is the cut
                EXPECT_NEAR(streamMotionWeight(), w, 1e-5f) << "game frame " << game;
            }
            EXPECT_EQ(rootX(0), float(consumed - 1)) << "game frame " << game;
            idle(1);
        }
        EXPECT_TRUE(cutSeen);
        systemStatus.VSYNC_TIMING = 0;
        // The stream has not ended by itself, so the manager is deleted by hand and polled until
        // its file is closed.
        DeleteStreamMotionManager();
        idle(3);
    });
}

TEST_F(StreamTest, EleventhEntryIsRefusedAndPlayWithoutStreamSaysSo) {
    MotionFigure f(kNodes);
    stdoutCaptureBegin();
    PlayStreamMotion();
    // The same figure fills every entry: an actor already entered is not refused, and only the
    // lack of room gives -1.
    for (int i = 0; i < kStreamMotionEntries; i++) EXPECT_EQ(EntryStreamMotion(&f.gobj), i);
    EXPECT_EQ(EntryStreamMotion(&f.gobj), -1);
    const std::string out = stdoutCaptureEnd();
    EXPECT_NE(out.find("StandbyStreamMotionが呼ばれてません。再生はされませんでした。\n"), std::string::npos);
    EXPECT_NE(out.find("EntryStreamMotion: no room for an eleventh actor\n"), std::string::npos);
    ClearAllStreamMotionEntry();
    EXPECT_EQ(f.st().playMode, -1);
}

TEST(StreamRecord, WrappedRecordDecodesAsAnUnwrappedOneAndOffsetsMoveTheRoot) {
    SmbRecordSpec r;
    r.root = {5.0f, 0.0f, 0.0f};
    // The squares of 0.1, 0.2 and 0.3 sum to 0.14, so the fourth component makes a unit
    // quaternion.
    r.q = {{0.1f, 0.2f, 0.3f, std::sqrt(1 - 0.14f)}, {0, 0.6f, 0, 0.8f}, {0, 0, 0, 1}};
    r.shapes = {50.0f, 0.00001f};
    const std::string rec = smbRecord(r, 0);
    ASSERT_EQ(int(rec.size()), smbRecordSize(3, 2));
    // Through a ring of 64 bytes from position 40: two pieces in, two pieces out.
    uint8_t ring[64] = {};
    int at = 40;
    _transRingBuf(&at, ring, 64, reinterpret_cast<const uint8_t*>(rec.data()), int(rec.size()));
    EXPECT_EQ(at, (40 + int(rec.size())) % 64);
    std::string back(rec.size(), '\0');
    // Position 40 leaves 24 bytes before the ring's end; the rest lies at its start. Joining them
    // by hand checks the write without relying on the stream's own copy.
    std::memcpy(back.data(), ring + 40, 24);
    std::memcpy(back.data() + 24, ring, rec.size() - 24);
    EXPECT_EQ(back, rec);

    MotionFigure f(3);
    MotionRotElem pose[3];
    float root[4];
    ASSERT_EQ(GetStreamMotion(pose, root, reinterpret_cast<const uint8_t*>(back.data()), f.skel.data(), 3),
              1);
    EXPECT_EQ(root[0], -5.0f);
    EXPECT_EQ(pose[0].c, 0);
    MotionRotElem top;
    // The expected top rotation is decoded from the record's packed form, past the 16-byte head,
    // so it carries the same rounding and 1e-6 is enough. Node 1 is compared with the unpacked
    // numbers and needs 2e-3.
    _getS16MotRotElem(&top, reinterpret_cast<const uint8_t*>(rec.data()) + 16);
    alignas(16) float turned[4];
    MultiQuaternion(turned, kMotionHalfTurn, top.q);
    expectSameRotation(pose[0].q, turned, 1e-6f, "the top node turned half");
    expectSameRotation(pose[1].q, std::array<float, 4>{0, 0.6f, 0, 0.8f}.data(), 2e-3f, "node 1");
    float shapes[2] = {-1, -1};
    EXPECT_EQ(GetStreamShapeMotion(shapes, reinterpret_cast<const uint8_t*>(rec.data()), 1), 1);
    EXPECT_EQ(shapes[0], 50.0f);
    EXPECT_EQ(shapes[1], -1.0f) << "at most the object's shapes";
    // A record with more nodes than asked for decodes only those.
    MotionRotElem one[1];
    // The output has room for one element only; the node count passed in, not the record's, limits
    // the writing.
    EXPECT_EQ(GetStreamMotion(one, root, reinterpret_cast<const uint8_t*>(rec.data()), f.skel.data(), 1), 1);
    // No data: identity, zero root, answer 0.
    r.noData = true;
    const std::string none = smbRecord(r, 0);
    EXPECT_EQ(GetStreamMotion(pose, root, reinterpret_cast<const uint8_t*>(none.data()), f.skel.data(), 3),
              0);
    EXPECT_EQ(root[0], 0.0f);
    EXPECT_EQ(pose[1].q[3], 1.0f);
    EXPECT_EQ(GetStreamShapeMotion(shapes, reinterpret_cast<const uint8_t*>(none.data()), 2), 0);
}

} // namespace
