// Motion files: the checked reader refuses broken files whole, keeps what it reads inside the
// file, and reads back exactly what the writer wrote.
#include "tests/motion/motion_fixture.hpp"

#include "formats/mob.hpp"
#include "support/stdout_capture.hpp"
#include "tools/motion_gen.hpp"

#include <cstring>
#include <functional>

namespace {

// Copies the bytes instead of casting the pointer, because the offset may not be aligned. The
// caller must keep at + 4 within the string, as nothing is checked here.
uint32_t word(const std::string& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void setWord(std::string& b, size_t at, uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

// The writer input a loaded motion amounts to, read back through the reader's own accessors.
MobSpec readBack(const Motion* m) {
    MobSpec s;
    for (int f = 0; f < m->nbFrames; f++) {
        float r[4];
        GetMotionRootPos(r, m, f);
        // The accessor gives x and y with the opposite sign to the writer's input, so both are
        // negated again; z passes through unchanged.
        s.root.push_back({-r[0], -r[1], r[2]});
    }
    for (int n = 0; n < m->nbNodes; n++) {
        MobNodeTrack t;
        // The formats from MOB_FORMAT_F16 upwards are the 16-bit ones. The exact layout is not
        // copied, so the writer has to choose it again from the values.
        t.half = m->nodeList[n].format >= MOB_FORMAT_F16;
        for (int f = 0; f < m->nbFrames; f++) {
            MotionRotElem e{};
            _getMotion(&e, m, n, f);
            t.q.push_back({e.q[0], e.q[1], e.q[2], e.q[3]});
            t.c.push_back(uint8_t(e.c));
        }
        s.nodes.push_back(t);
    }
    // CheckMotionIncludeFacialData answers 0 for yes and -1 for no, so it must not be used as a
    // plain truth value.
    s.facial = CheckMotionIncludeFacialData(m) == 0;
    if (m->shapeAnime)
        for (int k = 0; k < m->shapeAnime->nbShapes; k++) {
            std::vector<float> v;
            // A shape without a track is kept as an empty vector, so the shapes after it keep
            // their index. A present track holds one float for each frame.
            if (m->shapeAnime->shapeDatas[k]) {
                v.resize(size_t(m->nbFrames));
                std::memcpy(v.data(), m->shapeAnime->shapeDatas[k], v.size() * 4);
            }
            s.shapes.push_back(v);
        }
    return s;
}

TEST_F(MotionTest, WriterReaderWriterIsIdentical) {
    MobSpec shaped = simpleSpec(6, 3);
    // The tracks have six values to match the six frames, and the empty one in the middle
    // exercises a shape without data.
    shaped.shapes = {{1, 2, 3, 4, 5, 6}, {}, {0, 50, 100, 50, 0, 0}};
    for (const MobSpec& spec :
         {simpleSpec(4, 2), shaped, humanoidMotionSpec(HM_WALK), humanoidMotionSpec(HM_JUMP)}) {
        const std::string first = mobWrite(spec);
        auto l = loadMotion(first);
        ASSERT_NE(l->motion, nullptr) << l->why;
        // Comparing bytes covers the chosen layouts and offsets as well as the decoded values.
        EXPECT_EQ(mobWrite(readBack(l->motion)), first);
    }
}

TEST_F(MotionTest, FormatBytesFollowTheHeaderWithoutShapes) {
    const std::string plain = mobWrite(simpleSpec(3, 2));
    // The word at 8 is the offset of the format bytes. It is 16 when they directly follow the four
    // header words; a file with shapes keeps the shape record's offset at 16, which pushes them
    // further on.
    EXPECT_EQ(word(plain, 8), 16u);
    auto l = loadMotion(plain);
    ASSERT_NE(l->motion, nullptr);
    EXPECT_EQ(CheckMotionIncludeFacialData(l->motion), -1);
    EXPECT_EQ(l->motion->shapeAnime, nullptr);

    MobSpec s = simpleSpec(3, 2);
    s.shapes = {{1, 2, 3}};
    auto f = loadMotion(mobWrite(s));
    ASSERT_NE(f->motion, nullptr);
    EXPECT_GT(word(f->bytes, 8), 16u);
    EXPECT_EQ(CheckMotionIncludeFacialData(f->motion), 0);
    ASSERT_NE(f->motion->shapeAnime, nullptr);
    EXPECT_EQ(f->motion->shapeAnime->nbShapes, 1);
}

TEST_F(MotionTest, EveryLayoutTheWriterChooses) {
    // Constant x y z, only z varying, everything varying; in 32 and 16 bits.
    MobSpec s;
    for (int f = 0; f < 5; f++) s.root.push_back({0, 60, 4.0f * float(f)});
    // Nodes 0 to 2 are the 32-bit tracks and nodes 3 to 5 the 16-bit ones. In each group the first
    // holds still at 30 degrees, the second turns about z alone, and the third turns about a
    // slanted axis so that x, y and z all vary.
    for (bool half : {false, true}) {
        s.nodes.push_back(axisTrack(5, 1, 1, 0, 30, 0, half));
        s.nodes.push_back(axisTrack(5, 0, 0, 1, 0, 10, half));
        s.nodes.push_back(axisTrack(5, 1, 2, 3, 0, 10, half));
    }
    const std::string b = mobWrite(s);
    const int expect[] = {2, 3, 1, 5, 0, 4}; // 16-bit z tracks need a w correction per frame: 4 or 6
    for (int n = 0; n < 6; n++) {
        // Without shapes the format bytes start at 16, one for each node. A 0 in the table marks
        // the node that may have either of two formats.
        const int got = uint8_t(b[16 + size_t(n)]);
        if (expect[n]) {
            EXPECT_EQ(got, expect[n]) << "node " << n;
        } else {
            EXPECT_TRUE(got == 4 || got == 6) << got;
        }
    }
}

TEST_F(MotionTest, HostileFilesAreRefusedWhole) {
    const std::string good = mobWrite(simpleSpec(4, 2));
    MobSpec two = simpleSpec(4, 2);
    // Asks for a layout that carries c values, so that the file has a c array to damage.
    two.nodes[0].format = MOB_FORMAT_F32_C;
    const std::string withC = mobWrite(two);
    MobSpec shaped = simpleSpec(4, 1);
    shaped.shapes = {{1, 2, 3, 4}};
    const std::string facial = mobWrite(shaped);
    struct Case {
        const char* what;
        std::function<std::string()> make;
        const char* why;
    } cases[] = {
        {"a single frame", [] { return mobWrite(simpleSpec(1, 2)); }, "fewer than 2 frames"},
        {"header cut", [&] { return good.substr(0, 12); }, "shorter than its header"},
        {"root track past the end",
         [&] {
             std::string b = good;
             // Only 4 bytes remain after the new offset, less than a single root position needs.
             setWord(b, 4, uint32_t(b.size() - 4));
             return b;
         },
         "root track past the end"},
        {"node past the end",
         [&] {
             std::string b = good;
             // The word at 12 leads to the node list, whose first entry is the offset of node 0's
             // record. Only 2 bytes are left for that record.
             setWord(b, word(b, 12), uint32_t(b.size() - 2));
             return b;
         },
         "node record past the end"},
        {"unended node list",
         [&] {
             // The list is moved onto two words with all bits set, and the file stops right after
             // them, so no end of list is found.
             std::string b = good + std::string(8, '\xff');
             setWord(b, 12, uint32_t(good.size()));
             return b;
         },
         "node list not ended"},
        {"short c array",
         [&] {
             std::string b = withC;
             // Follows header, node list and node record down to the record's first word, the c
             // array offset. One byte is left for four frames.
             setWord(b, word(b, word(b, 12)), uint32_t(b.size() - 1));
             return b;
         },
         "c array past the end"},
        {"shape record past the end",
         [&] {
             std::string b = facial;
             setWord(b, 16, uint32_t(b.size() - 4));
             return b;
         },
         "shape record past the end"},
        {"shape track past the end",
         [&] {
             std::string b = facial;
             // The second word of the shape record leads to the list of track offsets. The first
             // track is then moved to where just 8 of its 16 bytes fit.
             const uint32_t list = word(b, word(b, 16) + 4);
             setWord(b, list, uint32_t(b.size() - 8));
             return b;
         },
         "shape track past the end"},
        {"shape count negative",
         [&] {
             std::string b = facial;
             setWord(b, word(b, 16), uint32_t(-3));
             return b;
         },
         "shape count out of range"},
    };
    for (const Case& c : cases) {
        auto l = loadMotion(c.make());
        EXPECT_EQ(l->motion, nullptr) << c.what;
        // The reason must match too, which shows that the file was refused for the damage made
        // here and not for something met earlier.
        EXPECT_STREQ(l->why, c.why) << c.what;
    }
}

TEST_F(MotionTest, UnknownNodeFormatIsReportedAndDecodesAsIdentity) {
    std::string b = mobWrite(simpleSpec(3, 2));
    // Format bytes start at 16 in a file without shapes, so 17 belongs to node 1. The file still
    // loads, and the bad format is reported both at loading and at decoding.
    b[17] = 9; // node 1
    stdoutCaptureBegin();
    auto l = loadMotion(b);
    std::string out = stdoutCaptureEnd();
    ASSERT_NE(l->motion, nullptr);
    EXPECT_EQ(out, "Invalid node formatID: (9)\nこのMOBファイルは壊れているか、バージョンが古いです。\n");
    // Recognisable starting values tell the two results apart: c must still be 77 afterwards,
    // while q must have been replaced by the identity.
    MotionRotElem e{77, {1, 2, 3, 4}};
    stdoutCaptureBegin();
    _getMotion(&e, l->motion, 1, 0);
    out = stdoutCaptureEnd();
    EXPECT_EQ(out, "Illegal compress formatID(9) appeard... ignore.\n");
    EXPECT_EQ(e.c, 77);
    const float id[4] = {0, 0, 0, 1};
    expectSameRotation(e.q, id, 1e-7f);
}

} // namespace
