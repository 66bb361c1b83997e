// Model file reader against the writer: every fixture read back, and damaged files refused with
// their reason and nothing left allocated.
#include "support/stdout_capture.hpp"
#include "src/render/w4n_file_local.hpp"
#include "model_fixture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using ModelFile = ModelTest;

// Gives null for a file the reader accepts and the reason for one it refuses. A refusal that left
// no reason would also come back as null, so the callers' checks demand a reason as well as a
// refusal. An accepted model is freed here, so nothing stays allocated between calls.
const char* readFails(const std::string& f) {
    const char* why = nullptr;
    W4nFile* w = w4n_ReadFile(f.data(), int32_t(f.size()), &why);
    if (w) w4n_FreeFile(w);
    return w ? nullptr : why;
}

// Compares one object of the specification with the one read back. The ASSERT on a count comes
// before the loop that indexes by it; on a mismatch it leaves this helper alone, and the caller
// goes on with the next object.
void expectSame(const W4nObjectSpec& s, const ObjectHeader& h) {
    EXPECT_STREQ(h.objectid, s.name.c_str());
    ASSERT_EQ(h.vertex_num, int(s.vertex.size()));
    for (size_t v = 0; v < s.vertex.size(); v++)
        EXPECT_EQ(std::memcmp(&h.vertex_table[v], &s.vertex[v], 16), 0);
    EXPECT_EQ(h.normal_num, int(s.normal.size()));
    EXPECT_EQ(h.texuv_num, int(s.texuv.size()));
    EXPECT_EQ(h.color_num, int(s.color.size()));
    EXPECT_EQ(h.material_num, int(s.material.size()));
    ASSERT_EQ(h.texture_num, int(s.texture.size()));
    for (size_t t = 0; t < s.texture.size(); t++)
        EXPECT_STREQ(h.texture_table[t].texture_name, s.texture[t].texture_name);
    ASSERT_EQ(h.cluster_num, int(s.cluster.size()));
    for (size_t c = 0; c < s.cluster.size(); c++) {
        EXPECT_EQ(h.cluster_table[c].cluster_no, s.cluster[c].node);
        // The table gives no run length here, so the records are counted up to the first negative
        // vertex index. The count agrees only if the end mark survived directly behind the last
        // record.
        size_t n = 0;
        while (h.cluster_table[c].cluster_ptr[n].vertex_index >= 0) n++;
        EXPECT_EQ(n, s.cluster[c].run.size());
    }
    ASSERT_EQ(h.strip_num, int(s.chain.size()));
    for (size_t c = 0; c < s.chain.size(); c++) {
        ASSERT_EQ(h.strip_table[c].strip_num, int(s.chain[c].size()));
        for (size_t k = 0; k < s.chain[c].size(); k++) {
            const W4nStrip& st = h.strip_table[c].strip[k];
            ASSERT_EQ(st.num, int(s.chain[c][k].size()));
            // The records are compared as raw bytes, 16 for each vertex of the strip, so indices
            // and coordinates are covered together.
            EXPECT_EQ(std::memcmp(st.vertex, s.chain[c][k].data(), 16 * size_t(st.num)), 0);
        }
    }
    EXPECT_EQ(h.polygon_num, int(s.polygon.size()));
    ASSERT_EQ(h.shape_num, int(s.shape.size()));
    // A shape of n records must be followed by an end record with index -1, which is read at
    // position n.
    for (size_t k = 0; k < s.shape.size(); k++) EXPECT_EQ(h.shape_table[k][s.shape[k].size()].index, -1);
    EXPECT_FLOAT_EQ(h.initial_matrix[3][3], 1.0f);
}

TEST_F(ModelFile, EveryFixtureReadsBackAsWritten) {
    run([] {
        for (auto f : {fixtureQuad, fixtureCube, fixtureCubeShadow, fixtureFloor, fixtureSkin, fixtureShape,
                       fixtureLine, fixtureVolume}) {
            W4nModelSpec m = f();
            const std::string bytes = w4nWrite(m);
            const char* why = nullptr;
            W4nFile* w = w4n_ReadFile(bytes.data(), int32_t(bytes.size()), &why);
            ASSERT_NE(w, nullptr) << why;
            EXPECT_EQ(w->clusternum, int(m.clusternum));
            ASSERT_EQ(w->objnum, int(m.object.size()));
            // The objects are reached through the file record, so they are compared before it is
            // freed.
            for (size_t i = 0; i < m.object.size(); i++) expectSame(m.object[i], w->object[i]);
            w4n_FreeFile(w);
        }
    });
}

TEST_F(ModelFile, FilesCutAtEverySectionAreRefused) {
    run([] {
        for (auto f : {fixtureCube, fixtureSkin, fixtureShape, fixtureLine}) {
            std::vector<W4nSection> sec;
            const std::string bytes = w4nWrite(f(), &sec);
            for (const W4nSection& s : sec) {
                // Cut inside the section (its first byte kept), so that it is always short.
                std::string cut = bytes.substr(0, s.offset + 1);
                // Any reason will do, since the check that trips first depends on the section that
                // was cut.
                EXPECT_NE(readFails(cut), nullptr) << s.what;
            }
        }
    });
}

// The cube with one damage applied at a place the writer reports.
struct Damage {
    // Printed with a failing check, to tell the cases apart.
    const char* what;
    // Edits a copy of the good file in place. The section offsets belong to the undamaged layout,
    // so the cases overwrite bytes and move none.
    std::function<void(std::string&, const std::vector<W4nSection>&)> apply;
    // The exact text the reader must give; another refusal fails the case.
    const char* reason;
};

// Finds the file offset of the first section with this name. An unknown name marks the test as
// failed but still returns 0, so the damage then lands at the start of the file.
uint32_t atW4nFile(const std::vector<W4nSection>& sec, const std::string& what) {
    for (const W4nSection& s : sec)
        if (s.what == what) return s.offset;
    ADD_FAILURE() << "no section " << what;
    return 0;
}

// Overwrites four bytes in the host's byte order. The copy works at unaligned offsets and does not
// check the range, so the offset must leave four bytes inside the string.
void poke32(std::string& s, uint32_t off, uint32_t v) {
    std::memcpy(&s[off], &v, 4);
}
// The value is signed because strip lengths are damaged with negative numbers such as -3.
void poke16(std::string& s, uint32_t off, int16_t v) {
    std::memcpy(&s[off], &v, 2);
}

TEST_F(ModelFile, DamagedTablesChainsAndIndicesAreRefused) {
    // In the strip cases, 16 steps over the head of the first strip to its first record, where the
    // vertex index lies at byte 4 and the normal index at byte 6.
    std::vector<Damage> cases = {
        {"object table past the end", [](std::string& s, auto&) { poke32(s, 4, uint32_t(s.size())); },
         "object table out of the file"},
        {"no OBJH", [](std::string& s, auto& sec) { s[atW4nFile(sec, "object 0 header") + 128] = 'X'; },
         kW4nNoObjh},
        {"vertex offset past the end",
         [](std::string& s, auto& sec) {
             // Only 16 bytes, the size of one vertex, lie between this offset and the file size,
             // so the start can look valid while the table does not fit.
             poke32(s, atW4nFile(sec, "object 0 header") + 144, uint32_t(s.size()) - 16);
         },
         "vertex table out of the file"},
        {"negative count",
         [](std::string& s, auto& sec) { poke32(s, atW4nFile(sec, "object 0 header") + 164, 0xffffffffu); },
         "normal table out of the file"},
        {"chain without its end",
         [](std::string& s, auto& sec) {
             // Six strips of one head and four vertices take 6 x 5 x 16 = 480 bytes, so the head
             // that ends the chain lies at byte 480.
             uint32_t c = atW4nFile(sec, "object 0 strip chain 0");
             poke16(s, c + 16 * 6 * 5, 4); // the count-0 head now claims four more records
         },
         "strip past the end of the file"},
        {"negative strip length",
         [](std::string& s, auto& sec) { poke16(s, atW4nFile(sec, "object 0 strip chain 0"), -3); },
         "negative strip length"},
        {"vertex index out of the table",
         [](std::string& s, auto& sec) { poke16(s, atW4nFile(sec, "object 0 strip chain 0") + 16 + 4, 8); },
         "strip index out of its table"},
        {"normal index out of the table",
         [](std::string& s, auto& sec) { poke16(s, atW4nFile(sec, "object 0 strip chain 0") + 16 + 6, 6); },
         "strip index out of its table"},
        {"texture name without room",
         [](std::string& s, auto& sec) { std::memset(&s[atW4nFile(sec, "object 0 textures")], 'a', 40); },
         "texture name too long"},
        {"strip table past the end",
         [](std::string& s, auto& sec) { poke32(s, atW4nFile(sec, "object 0 header") + 256, 0xfffffff0u); },
         "strip table out of the file"},
    };
    run([&] {
        std::vector<W4nSection> sec;
        const std::string good = w4nWrite(fixtureCube(), &sec);
        // The undamaged file must pass first, or the refusals below would prove nothing about the
        // damage.
        ASSERT_EQ(readFails(good), nullptr);
        for (const Damage& d : cases) {
            // A fresh copy for each case keeps the damages from adding up.
            std::string s = good;
            d.apply(s, sec);
            // Measured just before the read: the same figure afterwards shows that the reader gave
            // back what it had allocated before it refused.
            int free0 = iosMallocFreeBytes(ios_partition_tolv);
            EXPECT_STREQ(readFails(s), d.reason) << d.what;
            EXPECT_EQ(iosMallocFreeBytes(ios_partition_tolv), free0) << d.what;
        }
    });
}

TEST_F(ModelFile, ClusterRunsAndShapesMustEndInsideTheFile) {
    struct Case {
        const char* what;
        W4nModelSpec (*make)();
        const char* section;
        // Shape records are 32 bytes apart, so 16 is the index of the first record and 32 + 16
        // that of the second.
        uint32_t field; // byte in the section set to a bad value
        int32_t value;
        const char* reason;
    } cases[] = {
        {"cluster vertex beyond the table", fixtureSkin, "object 0 cluster run 0", 0, 6,
         "cluster vertex out of its table"},
        {"cluster node negative", fixtureSkin, "object 0 cluster table", 4, -1, "negative cluster node"},
        {"cluster run pointer past the end", fixtureSkin, "object 0 cluster table", 0, 0x7ffffff0,
         "cluster run not ended inside the file"},
        {"shape index beyond the table", fixtureShape, "object 0 shape 0", 16, 4,
         "shape index out of its table"},
        {"shape moves a missing normal", fixtureShape, "object 0 shape 0", 32 + 16, 1,
         "shape index out of its table"},
        {"shape record neither position nor normal", fixtureShape, "object 0 shape 0", 12, 0x3f000000,
         "shape index out of its table"},
        {"polygon vertex beyond the table", fixtureLine, "object 0 polygons", 4, 3,
         "polygon index out of its table"},
    };
    run([&] {
        for (const Case& c : cases) {
            std::vector<W4nSection> sec;
            // The cases use different fixtures, so the file and its section list are written anew
            // each time.
            std::string s = w4nWrite(c.make(), &sec);
            poke32(s, atW4nFile(sec, c.section) + c.field, uint32_t(c.value));
            EXPECT_STREQ(readFails(s), c.reason) << c.what;
        }
    });
}

// Seeded byte damage of the cube: every result is a model or a refusal, never a fault.
TEST_F(ModelFile, SeededMutationsOfTheCubeAreReadSafely) {
    run([] {
        loadFixtureTextures();
        const std::string good = w4nWrite(fixtureCube());
        // The fixed seed makes every run damage the same bytes, so a failure can be repeated.
        uint32_t x = 12345;
        // The low bits of this generator repeat after a few steps, the lowest one every second
        // step. Dropping eight of them keeps the remainders below from falling into a short cycle.
        auto next = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
        int refused = 0, built = 0;
        stdoutCaptureBegin();
        for (int i = 0; i < 2000; i++) {
            std::string s = good;
            int n = 1 + int(next() % 4);
            // The value is drawn before the position, because an assignment evaluates its right
            // side first since C++17. Splitting the line in the other order would change the whole
            // sequence of damage.
            for (int k = 0; k < n; k++) s[next() % s.size()] = char(next());
            // About one file in eight is also cut, to any length from 0 to one byte less than the
            // whole.
            if (next() % 8 == 0) s.resize(next() % s.size());
            PObj* o = InitPObj(s.data(), int32_t(s.size()), "fxcube", 0, 0, 0);
            (o ? built : refused)++;
        }
        stdoutCaptureEnd();
        // Each pass adds one to one of the counters, so the sum holds once the loop ends; getting
        // here is the real check.
        EXPECT_EQ(built + refused, 2000);
        EXPECT_GT(refused, 0);
    });
}

} // namespace
