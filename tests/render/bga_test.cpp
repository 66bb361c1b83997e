// Scene animations and camera paths: the reader against the writer's files and hostile ones,
// binding, key evaluation, counters, frame tests, particles and lightning chains.
#include "bga_fixture.hpp"
#include "model_fixture.hpp"
#include "render_fixture.hpp"
#include "support/stdout_capture.hpp"

#include "qr_config.hpp"
#include "src/math/drive.hpp"
#include "src/object/effects.hpp"
#include "src/render/bga.hpp"
#include "src/render/bga_local.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/pobj.hpp"
#include "tools/bga_write.hpp"
#include "tools/pef_write.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the animation reader, evaluator and binder through files made in memory by the bga_write
// tools. A typical test builds a BgaSpec, writes it to a string, has parse turn it into a BgaData
// tree, binds the roots with bga_ApplyDObject, sets AnimFlag or calls bga_SetFrame, then steps
// with bga_CalcAnimation and reads the results out of a Model's matrices or a bound object. Those
// calls rely on shared global stacks, light lists and effect tables, so such test bodies run
// inside game(), which sets them up first.
class BgaTest : public RenderTest {
protected:
    // Runs f with the matrix and quaternion stacks and the light lists set up, at 30 frames a second.
    void game(std::function<void()> f) {
        run([&] {
            InitMatrixDrive();
            light_InitLight();
            ObjRegisterBgaHooks();
            // The particle texture and a once-only landing package: the effects really start.
            InitParticleEffects();
            malloc_SetPartition(1);
            loadTexture("enemy_tex01");
            // The package is handed over as a pointer and a size. The string stays in scope until
            // f returns, so its bytes remain valid for the whole test body.
            const std::string landing = pefWrite(pefSampleBurst());
            SetParticleEffectPackage(PARTICLE_LANDING, landing.data(), int32_t(landing.size()));
            f();
        });
    }
};

// Callers often pass the temporary returned by bgaWrite, which is destroyed at the end of the
// calling statement. They go on reading the returned tree, so nothing in it may point back into
// the file's bytes.
BgaData* parse(const std::string& file, const char* name = "t.bga") {
    return bga_InitData(file.data(), int32_t(file.size()), name);
}

// Offset of object i along the chain of a written file.
uint32_t objectAt(const std::string& file, int i) {
    // Headers and objects are copied out with memcpy because an offset into a string promises no
    // alignment. There is no bounds check, so i must be below the object count and the chain must
    // still be intact; i = 0 gives FirstObj itself.
    BgaFileHeader h;
    std::memcpy(&h, file.data(), sizeof h);
    uint32_t at = h.FirstObj;
    for (; i > 0; i--) {
        BgaFileObject o;
        std::memcpy(&o, file.data() + at, sizeof o);
        at = o.Obj;
    }
    return at;
}

// T decides how many bytes are overwritten, which is why callers name uint16_t, int16_t or
// uint32_t outright. The caller must keep at + sizeof v inside the file.
template <class T> void poke(std::string& file, size_t at, T v) {
    std::memcpy(file.data() + at, &v, sizeof v);
}

// Only component 0 carries a value; the others stay zero. The linear flag belongs to the interval
// that ends at this key, so setting it on the second key makes the stretch from the first to the
// second a straight line.
BgaKey key(int32_t step, float value, int32_t linear = 0, float tens = 0.0f) {
    BgaKey k{};
    k.v[0] = value;
    k.tens = tens;
    k.linear = linear;
    k.step = step;
    return k;
}

struct KeyCase {
    const char* what;
    std::vector<BgaKey> keys;
    int vsync; // 1: 50 Hz
    float counter;
    float want;
};

// Each row gives a key list, a counter and the expected component 0. Between keys 0 and 10 at
// counter 4 the straight line gives 4, while the Hermite curve without tension gives 3.52 + 2.88 -
// 1.92 = 4.48, so the two paths can be told apart.
TEST_F(BgaTest, KeysEvaluateByInterval) {
    // The counter is converted to 30 frames a second before the keys are looked up: 10 frames at
    // 25 a second last 0.4 s, which is frame 12. The kLater branch uses its own factor and gives
    // about 12.075, a gap far wider than the 1e-4 tolerance. The matching row has value equal to
    // frame, so the converted counter can be read off directly.
    const float at25 = kLater ? 10.0f * 1.20754087f : 12.0f; // a counter of 10 at 25 frames a second
    const std::vector<KeyCase> cases = {
        {"one key at the start", {key(0, 5)}, 0, 0, 5},
        {"one key later on", {key(0, 5)}, 0, 77, 5},
        {"linear second key", {key(0, 0), key(10, 10, 1)}, 0, 4, 4},
        // u = 0.4: h2 = 0.352, h3 = 0.144, h4 = -0.096, both end tangents 2 d = 20.
        {"Hermite, end tangents 2 d",
         {key(0, 0), key(10, 10)},
         0,
         4,
         0.352f * 10 + 0.144f * 20 - 0.096f * 20},
        // With tension 0.5 both tangents are 2 (1 - 0.5) d = 10.
        {"Hermite, end tangents 2 (1 - T) d",
         {key(0, 0, 0, 0.5f), key(10, 10, 0, 0.5f)},
         0,
         4,
         0.352f * 10 + 0.144f * 10 - 0.096f * 10},
        {"at the last key's frame", {key(0, 0), key(10, 10), key(20, 3)}, 0, 20, 3},
        {"at a middle key", {key(0, 0), key(10, 10), key(20, 3)}, 0, 10, 10},
        {"counter 10 at 25 frames a second", {key(0, 0), key(30, 30, 1)}, 1, 10, at25},
    };
    game([&] {
        for (const KeyCase& c : cases) {
            systemStatus.VSYNC_TIMING = c.vsync;
            // BgaMotion takes a pointer to mutable keys and the case table is const, so each case
            // works on a copy that outlives the call.
            std::vector<BgaKey> keys = c.keys;
            BgaMotion m{keys.data(), uint32_t(keys.size()), uint32_t(keys.back().step), c.counter};
            // No case expects -1, so a call that returned 1 without writing v would still fail.
            // There is room for one float only, so the evaluator must write a single component.
            float v = -1;
            ASSERT_EQ(bga_GetExtMotion(&m, &v), 1) << c.what;
            EXPECT_NEAR(v, c.want, 1e-4f) << c.what;
        }
        // The timing setting is global. It goes back to 0 because the last case left it at 50 Hz.
        systemStatus.VSYNC_TIMING = 0;
        BgaMotion none{nullptr, 0, 0, 3};
        float v = 9;
        EXPECT_EQ(bga_GetExtMotion(&none, &v), 0);
        EXPECT_EQ(v, 9) << "no keys: the value is left alone";
    });
}

TEST_F(BgaTest, AnglesAndMorphWeights) {
    // A full turn is 65536 units, so 90 degrees is 65536 / 4 = 16384. Half a turn is 32768, one
    // more than a signed 16-bit value can hold, and wraps to the negative end.
    EXPECT_EQ(bga_Angle(90.0f), 16384);
    EXPECT_EQ(bga_Angle(-90.0f), -16384);
    EXPECT_EQ(bga_Angle(180.0f), -32768); // truncated to signed 16 bits
    // Converting NaN to an integer is undefined in C++, so it needs a fixed result of its own.
    EXPECT_EQ(bga_Angle(NAN), 0);
    game([] {
        BgaSpec s;
        BgaObjectSpec o{ID_OBJECT, 0, "fxshape", -1, {bgaKey(0, 0, 0, 0, 0, 0, 0)}, {}};
        BgaEnvelopeSpec e;
        e.type = ENV_MORPH_GIZMO;
        e.morph = {BgaFileMorphGizmoKey{{1, -1, 2, 0, 0, 0}, 0, 0, 0, 0},
                   BgaFileMorphGizmoKey{{0, 0, 0, 0, 0, 0}, 0, 0, 0, 10}};
        o.envelopes.push_back(e);
        s.objects.push_back(o);
        BgaData* d = parse(bgaWrite(s));
        ASSERT_NE(d, nullptr);
        const BgaKey* k = d->FirstObj->Envelope[0].motion.keylist;
        // Sum of magnitudes 4: each v becomes |v / 4| v; a key of zeros stays zero.
        const float want[6] = {0.25f, -0.25f, 1.0f, 0, 0, 0};
        // Weight 2 becomes |2 / 4| * 2 = 1 and weight -1 becomes |-1 / 4| * -1 = -0.25, so the
        // sign survives the scaling.
        for (int i = 0; i < 6; i++) EXPECT_FLOAT_EQ(k[0].v[i], want[i]) << i;
        // A key of zeros has a magnitude sum of 0. Dividing by it would give NaN, which compares
        // unequal to 0 and would fail here.
        for (int i = 0; i < 6; i++) EXPECT_EQ(k[1].v[i], 0.0f) << i;
    });
}

TEST_F(BgaTest, SampleFilesRoundTrip) {
    game([] {
        stdoutCaptureBegin();
        BgaData* d = parse(bgaWrite(bgaTitle()), "title.bga");
        const std::string out = stdoutCaptureEnd();
        // A well-formed file must load without a single console line; the mended files further
        // down are reported there.
        EXPECT_EQ(out, "");
        ASSERT_NE(d, nullptr);
        const BgaSpec spec = bgaTitle();
        EXPECT_EQ(d->ObjectNum, int(spec.objects.size()));
        EXPECT_EQ(d->AnimFlag, ANIM_OFF);
        EXPECT_EQ(d->CameraFlag, 1);
        EXPECT_EQ(d->Frame.Last, spec.frame.Last);
        int i = 0;
        // The next chain has to keep file order, since each object is compared with the spec entry
        // of the same index. The count is checked after the loop, so a chain that ends early is
        // caught too.
        for (const BgaObject* o = d->FirstObj; o; o = o->next, i++) {
            const BgaObjectSpec& w = spec.objects[size_t(i)];
            EXPECT_STREQ(o->ObjectName, w.name.c_str());
            EXPECT_EQ(o->ObjID, w.id);
            ASSERT_EQ(o->Motion.keys, w.keys.size());
            for (size_t k = 0; k < w.keys.size(); k++) {
                EXPECT_EQ(o->Motion.keylist[k].step, w.keys[k].step);
                // Rotation follows position in v, so the second angle, rot[1], is found at v[4].
                EXPECT_EQ(o->Motion.keylist[k].v[4], w.keys[k].rot[1]);
                EXPECT_EQ(o->Motion.keylist[k].linear, w.keys[k].linear);
            }
            EXPECT_EQ(o->EnvelopeNum, int(w.envelopes.size()));
        }
        EXPECT_EQ(i, int(spec.objects.size()));
        // The cube hangs under the root; every other object is a root, in file order.
        EXPECT_STREQ(d->Parents[0]->ObjectName, "title_root");
        EXPECT_STREQ(d->Parents[0]->Child->ObjectName, "fxcube");
        EXPECT_STREQ(d->Parents[1]->ObjectName, "fxshape");
        // The sample has six objects and the cube is a child, which leaves five roots at 0 to 4.
        // The null after them is what loops over Parents stop on.
        EXPECT_EQ(d->Parents[5], nullptr);
        EXPECT_EQ(d->localizeInfo->parentObjPtr.matID, -1);

        const std::vector<SdfCameraFileKey> keys = sdfCameraSample();
        const std::string cam = sdfCameraWrite(keys);
        SdfCameraMotion* c = bga_InitSdfCamera(cam.data(), int32_t(cam.size()), "a.cam");
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->Keys, 4);
        EXPECT_EQ(c->AnimFlag, -1);
        EXPECT_EQ(c->Key[2].position[0], keys[2].position[0]);
        EXPECT_EQ(c->Key[3].fieldOfView, keys[3].fieldOfView);
    });
}

// spoil damages a private copy of a good file. refused says whether the loader must return null or
// mend the file and go on, and line is a fragment that must appear in the console output.
struct HostileCase {
    const char* what;
    std::function<void(std::string&)> spoil;
    bool refused;
    const char* line;
};

TEST_F(BgaTest, HostileFilesAreRefusedOrMended) {
    const std::string good = bgaWrite(bgaTitle());
    const uint32_t cube = objectAt(good, 1), last = objectAt(good, 5);
    // The large numbers aim at 32-bit arithmetic: 0x7FFFFFF0 plus the size of an object exceeds
    // the signed range, and 0x10000000 keys times the size of a key does not fit 32 bits. A bounds
    // check that wrapped would let them through. The lambdas capture cube and last by reference,
    // so the table must not outlive this test.
    const std::vector<HostileCase> cases = {
        {"wrong identifier", [](std::string& f) { f[2] = 'X'; }, true, "this is not bga file.\n"},
        {"shorter than its header", [](std::string& f) { f.resize(30); }, true, "this is not bga file.\n"},
        {"cut inside the objects", [](std::string& f) { f.resize(f.size() - 10); }, true,
         "lies past the end"},
        {"first object past the end", [](std::string& f) { poke<uint32_t>(f, 12, 0x7FFFFFF0u); }, true,
         "an object lies past the end"},
        {"key count past the end",
         [&](std::string& f) { poke<uint32_t>(f, cube + offsetof(BgaFileObject, Motion.keys), 0x10000000u); },
         true, "a key list lies past the end"},
        {"keys without a list",
         [&](std::string& f) { poke<uint32_t>(f, cube + offsetof(BgaFileObject, Motion.keylist), 0u); }, true,
         "a key list lies past the end"},
        {"envelope type 10",
         [&](std::string& f) {
             // Object 3 is the stage light. Its Envelope field is the offset of its envelope list,
             // and the list begins with the 16-bit type that gets overwritten.
             BgaFileObject o;
             std::memcpy(&o, f.data() + objectAt(f, 3), sizeof o);
             poke<uint16_t>(f, o.Envelope, 10);
         },
         true, "Illegal Envelope Type : "},
        {"envelope list past the end",
         [&](std::string& f) {
             poke<uint32_t>(f, objectAt(f, 3) + offsetof(BgaFileObject, Envelope), 0x7FFFFFF0u);
         },
         true, "an envelope list runs past the end"},
        {"a cycle in the chain",
         [&](std::string& f) { poke<uint32_t>(f, last + offsetof(BgaFileObject, Obj), cube); }, false,
         "the object chain returns to offset"},
        {"an orphan",
         [&](std::string& f) { poke<int16_t>(f, cube + offsetof(BgaFileObject, ParentObj), 77); }, false,
         "names no parent 77; it becomes a root"},
        {"its own parent",
         [&](std::string& f) { poke<int16_t>(f, cube + offsetof(BgaFileObject, ParentObj), 1); }, false,
         "is its own ancestor; it becomes a root"},
    };
    game([&] {
        for (const HostileCase& c : cases) {
            std::string f = good;
            c.spoil(f);
            // A std::string keeps a terminator after its contents and may have spare capacity, so
            // a read just past the end could go unnoticed there.
            std::vector<char> exact(f.begin(), f.end()); // a block of the file's own size
            stdoutCaptureBegin();
            BgaData* d = bga_InitData(exact.data(), int32_t(exact.size()), "bad.bga");
            const std::string out = stdoutCaptureEnd();
            EXPECT_EQ(d == nullptr, c.refused) << c.what;
            EXPECT_NE(out.find(c.line), std::string::npos) << c.what << ": " << out;
            if (c.refused) {
                // A refusal is reported exactly once: one newline means the loader stopped at the
                // first fault rather than printing a line for each later one.
                EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.what << ": " << out;
            } else if (d) {
                // The mended tree still evaluates.
                d->AnimFlag = ANIM_RUN;
                // 0 means the frame was evaluated; an animation that is off returns -1, which is
                // why the flag is set to run first. For the cyclic file this also shows that the
                // chain now ends.
                EXPECT_EQ(bga_CalcAnimation(d, 1, 0), 0) << c.what;
            }
        }
        // A chain of parents deeper than the matrix stacks allow.
        BgaSpec deep;
        // The loop includes kBgaMaxDepth, so it builds one object more than the limit, each the
        // child of the one before and the first a root with parent -1. Dropping the last object
        // leaves a chain of exactly kBgaMaxDepth, which must load.
        for (int i = 0; i <= kBgaMaxDepth; i++)
            deep.objects.push_back({ID_NULLOBJECT, int16_t(i), "n", int16_t(i - 1), {}, {}});
        stdoutCaptureBegin();
        EXPECT_EQ(parse(bgaWrite(deep), "deep.bga"), nullptr);
        EXPECT_EQ(stdoutCaptureEnd(), "bga_InitData: deep.bga: refused: the object tree is too deep\n");
        deep.objects.pop_back();
        EXPECT_NE(parse(bgaWrite(deep), "deep.bga"), nullptr);
        // Camera paths.
        std::string cam = sdfCameraWrite(sdfCameraSample());
        stdoutCaptureBegin();
        // One byte short is enough to cut into the last key. The next call passes the full size
        // but a wrong identifier, so the single capture holds both messages in that order.
        EXPECT_EQ(bga_InitSdfCamera(cam.data(), int32_t(cam.size()) - 1, "c.cam"), nullptr);
        cam[0] = 'X';
        EXPECT_EQ(bga_InitSdfCamera(cam.data(), int32_t(cam.size()), "c.cam"), nullptr);
        const std::string out = stdoutCaptureEnd();
        EXPECT_EQ(
            out,
            "bga_InitSdfCamera: c.cam: refused: the keys run past the end\nthis is not sdf camera file.\n");
    });
}

TEST_F(BgaTest, BindingTakesSlotsInFileOrder) {
    game([] {
        BgaSpec s;
        s.objects = {
            {ID_NULLOBJECT, 0, "root", -1, {}, {}},
            {ID_OBJECT, 1, "fxcube", 0, {bgaKey(0, 10, 0, 0, 0, 0, 0)}, {}},
            {ID_OBJECT, 2, "fxcube", 0, {bgaKey(0, 20, 0, 0, 0, 0, 0)}, {}},
            {ID_PARTICLE, 3, "NO SUCH PACKAGE", 0, {}, {}},
            {ID_PARTICLE, 4, "LANDING", -1, {}, {}},
        };
        BgaData* d = parse(bgaWrite(s));
        ASSERT_NE(d, nullptr);
        BgaObject* root = d->Parents[0];
        ASSERT_NE(root->Child, nullptr);
        // Before binding, ObjNo is the object's number from the file. Binding replaces it with the
        // matrix slot taken in the model, which is why the same two cubes read 1 and 2 here but 0
        // and 1 further down.
        EXPECT_EQ(root->Child->ObjNo, 1);
        EXPECT_EQ(root->Child->Sibling->ObjNo, 2);
        EXPECT_EQ(root->Child->Sibling->Sibling->ObjNo, 3);
        EXPECT_EQ(root->Child->Sibling->Sibling->Sibling, nullptr);
        EXPECT_EQ(bga_CountModelUses(d, "fxcube"), 2);

        Model cube("fxcube"), other("fxquad");
        // The quad comes first in the list, so a binder that went by position instead of object
        // name would pick the wrong model.
        GObj* dopp[2] = {&other.g, &cube.g};
        for (BgaObject** r = d->Parents; *r; r++) bga_ApplyDObject(*r, dopp, 2);
        BgaObject* a = root->Child;
        BgaObject* b = a->Sibling;
        EXPECT_EQ(a->Obj, &cube.d);
        EXPECT_EQ(b->Obj, &cube.d);
        EXPECT_EQ(a->ObjNo, 0);
        EXPECT_EQ(b->ObjNo, 1);
        // Each bound object takes the next free slot and raises matrixnum by one. The Model
        // fixture starts at 0 and has room for four slots.
        EXPECT_EQ(cube.d.matrixnum, 2);
        EXPECT_EQ(other.d.matrixnum, 0);
        EXPECT_EQ(b->Sibling->Obj, nullptr) << "an unknown particle name binds nothing";
        auto* po = static_cast<ParticleObject*>(d->Parents[1]->Obj);
        ASSERT_NE(po, nullptr);
        EXPECT_EQ(po->particleID, 2u);

        // Each slot gets its own object's transform; the null root without keys adds nothing.
        d->AnimFlag = ANIM_RUN;
        stdoutCaptureBegin();
        bga_CalcAnimation(d, 1, 0);
        stdoutCaptureEnd();
        // Row 3 of a slot's matrix holds the translation, so [slot][3][0] is x. Values of 10 and
        // 20 show that two objects sharing one model do not overwrite each other.
        EXPECT_FLOAT_EQ(cube.m[0][3][0], 10.0f);
        EXPECT_FLOAT_EQ(cube.m[1][3][0], 20.0f);
        EXPECT_FLOAT_EQ(cube.m[0][0][0], 1.0f);
    });
}

// A one-object animation whose key frames run 0 to last (value x at frame x along x).
BgaData* ramp(int last, int first = 0, uint16_t type = ID_OBJECT) {
    BgaSpec s;
    // first only sets where playback may begin. The keys still start at frame 0, so ramp(20, 5)
    // shows x = 5 on its first frame.
    s.frame = {float(first), float(last), 1, 0};
    s.objects = {{type,
                  0,
                  "fxcube",
                  -1,
                  {bgaKey(0, 0, 0, 0, 0, 0, 0), bgaKey(last, float(last), 0, 0, 0, 0, 0, 1, 1)},
                  {}}};
    return parse(bgaWrite(s));
}

TEST_F(BgaTest, CountersEndOrLoop) {
    game([] {
        Model cube("fxcube");
        GObj* dopp[1] = {&cube.g};
        for (int loop = 0; loop < 2; loop++) {
            BgaData* d = ramp(3);
            ASSERT_NE(d, nullptr);
            d->CameraFlag = 1;
            // The same model is bound again on the second pass. Without this reset the object
            // would take slot 1, while the checks read slot 0.
            cube.d.matrixnum = 0;
            bga_ApplyDObject(d->Parents[0], dopp, 1);
            bga_SetFrame(d, SET_FRAME_FIRST, 1, loop);
            EXPECT_EQ(bgaCameraSet, 1);
            // With Last at 3 and a step of one frame, three calls bring the counter to 3 and the
            // fourth carries it past the end. That call decides between restarting at 0 and
            // stopping at 3.
            for (int i = 0; i < 4; i++) bga_CalcAnimation(d, loop, 0);
            if (loop) {
                EXPECT_EQ(d->AnimFlag, ANIM_RUN);
                EXPECT_EQ(d->Frame.Counter, 0.0f) << "a looping animation restarts at 0";
                EXPECT_EQ(bgaCameraSet, 1);
            } else {
                EXPECT_EQ(d->AnimFlag, ANIM_STOP);
                EXPECT_EQ(d->Frame.Counter, 3.0f) << "a non-looping one ends at Last";
                EXPECT_EQ(bgaCameraSet, 0) << "and releases the scene camera";
                EXPECT_EQ(bga_CheckAnimationFinish(d), 1);
                EXPECT_FLOAT_EQ(cube.m[0][3][0], 3.0f) << "the object holds its last frame";
            }
        }
    });
}

TEST_F(BgaTest, SetFrameJumpsAndFrameTests) {
    game([] {
        Model cube("fxcube");
        GObj* dopp[1] = {&cube.g};
        BgaData* d = ramp(20, 5);
        ASSERT_NE(d, nullptr);
        bga_ApplyDObject(d->Parents[0], dopp, 1);
        // A value the ramp cannot produce, so any evaluation by the next call would show.
        cube.m[0][3][0] = -99.0f;
        bga_SetFrame(d, SET_FRAME_OFF, 1, 0);
        EXPECT_EQ(d->AnimFlag, ANIM_OFF);
        EXPECT_EQ(cube.m[0][3][0], -99.0f) << "-2 evaluates nothing";
        EXPECT_EQ(bga_CalcAnimation(d, 0, 0), -1);
        bga_SetFrame(d, 3, 1, 0);
        EXPECT_EQ(d->Frame.Counter, 5.0f) << "a frame below First starts at First";
        // bga_SetFrame evaluates the frame at once: the matrix changes with no call to
        // bga_CalcAnimation in between.
        EXPECT_FLOAT_EQ(cube.m[0][3][0], 5.0f);
        bga_SetFrame(d, 50, 1, 0);
        EXPECT_EQ(d->Frame.Counter, 20.0f) << "and one past Last at Last";
        bga_SetFrame(d, SET_FRAME_LAST, 1, 0);
        EXPECT_EQ(d->Frame.Counter, 20.0f);
        bga_SetFrame(d, 10, 1, 0);
        EXPECT_FLOAT_EQ(cube.m[0][3][0], 10.0f);
        // Frame tests: strict in the first edition, from the frame on in the later one.
        EXPECT_EQ(bga_CheckAnimationFrame(d, 10, 0), kLater ? 1 : 0);
        EXPECT_EQ(bga_CheckAnimationFrame(d, 9, 0), 1);
        EXPECT_EQ(bga_CheckAnimationFrameIn(d, 9, 11), 1);
        // The counter stands at 10, so a lower bound of 10 counts as inside only where the
        // comparison includes the frame itself. A lower bound of 9 passes either way.
        EXPECT_EQ(bga_CheckAnimationFrameIn(d, 10, 11), kLater ? 1 : 0);
        EXPECT_EQ(bga_CheckAnimationFinish(d), 0);
        // A third argument of 1 stops the animation when the test succeeds. The finish test then
        // reports 1 with the counter still at 10 of 20, so it follows the flag, and the check that
        // expects 0 has to come before this line.
        EXPECT_EQ(bga_CheckAnimationFrame(d, 9, 1), 1);
        EXPECT_EQ(d->AnimFlag, ANIM_STOP) << "animstop stops it";
        EXPECT_EQ(bga_CheckAnimationFinish(d), 1);
    });
}

TEST_F(BgaTest, ParticleEmitsOncePerRunningFrame) {
    game([] {
        BgaSpec s;
        s.frame = {0, 3, 1, 0};
        const float third = 1.0f / 3.0f;
        s.objects = {{ID_PARTICLE,
                      0,
                      "LANDING",
                      -1,
                      {bgaKey(0, 0, 0, 0, 0, 0, 0, 0), bgaKey(1, 0, 0, 0, 0, 0, 0, third, 1),
                       bgaKey(3, 0, 0, 0, 0, 0, 0, third, 1)},
                      {}}};
        BgaData* d = parse(bgaWrite(s));
        ASSERT_NE(d, nullptr);
        // Particles bind by package name, not to a model, so an empty model list is enough.
        bga_ApplyDObject(d->Parents[0], nullptr, 0);
        ASSERT_NE(d->Parents[0]->Obj, nullptr);
        bga_SetUniqAnimationFlag(1);
        d->AnimFlag = ANIM_RUN;
        std::vector<int> emitted;
        for (int i = 0; i < 4; i++) {
            bga_CalcAnimation(d, 0, 0);
            // Started effects stay live during these few frames, so the sum is a running total.
            // Frame 0 has a key value of 0 and starts nothing; frames 1 to 3 add one effect each,
            // giving 0, 1, 2, 3.
            int live = 0, sensing = 0;
            for (const EffectTable& e : effectTable) {
                live += e.liveFlag;
                sensing += e.activeSenseFlag;
            }
            emitted.push_back(live);
            EXPECT_EQ(sensing, 0);
        }
        EXPECT_EQ(emitted, (std::vector<int>{0, 1, 2, 3}));
    });
}

TEST_F(BgaTest, LightningStartAndPointsMakeOneChain) {
    game([] {
        BgaData* d = parse(bgaWrite(bgaLightning()));
        ASSERT_NE(d, nullptr);
        bga_ApplyDObject(d->Parents[0], nullptr, 0);
        d->AnimFlag = ANIM_RUN;
        bga_CalcAnimation(d, 1, 0);
        LightningChain* c = lightningChainHead;
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->next, nullptr);
        EXPECT_EQ(c->pairID, 1);
        ASSERT_EQ(c->counter, 3);
        ASSERT_NE(c->lightningData, nullptr);
        EXPECT_EQ(c->lightningData->targetId, -1);
        // Entry 0 is the start and entries 1 and 2 are the points, placed by their order numbers.
        // One evaluation of the tree is enough to build the whole chain.
        const float want[3][2] = {{0, -200}, {100, -100}, {200, -100}};
        for (int i = 0; i < 3; i++) {
            EXPECT_FLOAT_EQ(c->orderTable[i].pos[0], want[i][0]) << i;
            EXPECT_FLOAT_EQ(c->orderTable[i].pos[1], want[i][1]) << i;
        }
        EXPECT_EQ(c->orderTable[1].order, 1);
        EXPECT_EQ(c->orderTable[2].order, 2);
        // Emptying the list here lets the next part begin with a new chain instead of adding to
        // the evaluated one.
        bga_InitLightning();
        EXPECT_EQ(lightningChainHead, nullptr);
        // Points past the chain's room are dropped.
        const float p[4] = {0, 0, 0, 1};
        const BgaFileLightningTarget t{7, 0};
        for (int i = 0; i < 15; i++) bga_addLightning(ID_LIGHTNING_POINT, &t, p, 7, 0, 0);
        ASSERT_NE(lightningChainHead, nullptr);
        EXPECT_EQ(lightningChainHead->counter, kBgaLightningPoints);
        // Only points were added this time, and lightningData is filled by a start, so it remains
        // null. Code that reads a chain has to allow for that.
        EXPECT_EQ(lightningChainHead->lightningData, nullptr);
        // The list is global, so it is emptied again before the test ends.
        bga_InitLightning();
    });
}

TEST_F(BgaTest, StageLightAndShadowBoxTakeTheirEnvelopes) {
    game([] {
        BgaData* d = parse(bgaWrite(bgaTitle()));
        ASSERT_NE(d, nullptr);
        for (BgaObject** r = d->Parents; *r; r++) bga_ApplyDObject(*r, nullptr, 0);
        BgaObject* box = d->Parents[3];
        ASSERT_EQ(box->ObjID, ID_SHADOW_BOX);
        // The type behind Obj depends on ObjID, so the cast is valid only after the ID has been
        // checked.
        auto* a = static_cast<AmbientObject*>(box->Obj);
        ASSERT_NE(a, nullptr);
        EXPECT_FLOAT_EQ(a->ambient.color[0], 64.0f / 255.0f);
        EXPECT_FLOAT_EQ(a->ambient.color[3], 1.0f);
        // The bounds are stored as reciprocals: 1 / (0.01 * 50) = 2 for the minimum and 1 / (0.02
        // * 50) = 1 for the maximum. They are already in place after binding, before any frame is
        // set.
        EXPECT_FLOAT_EQ(a->ambient.min[0], 1.0f / (0.01f * 50.0f));
        EXPECT_FLOAT_EQ(a->ambient.max[2], 1.0f / (0.02f * 50.0f));
        // The light's values are read after this call, which evaluates its envelopes at frame 30.
        bga_SetFrame(d, 30, 1, 1);
        BgaObject* light = d->Parents[2];
        auto* l = static_cast<LightObject*>(light->Obj);
        ASSERT_NE(l, nullptr);
        EXPECT_FLOAT_EQ(l->light.intensity, 0.5f);
        EXPECT_FLOAT_EQ(l->light.color[1], 224.0f / 255.0f);
        EXPECT_FLOAT_EQ(l->light.pos[2], 200.0f);
        EXPECT_FLOAT_EQ(a->ambient.scale[0], 0.5f); // 1 / the key's scale 2
    });
}

} // namespace
