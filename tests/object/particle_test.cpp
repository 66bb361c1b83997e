// Particle effects: the slots' start, emission, step and end, the package names, the particle
// layout objects and the gather effect. A fixture view looks along +z from the origin, so an
// emitter at z 500 is on the screen and one at z -500 behind the camera.
#include "../render/model_fixture.hpp"
#include "../render/render_fixture.hpp"
#include "support/stdout_capture.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/object/gather.hpp"
#include "src/object/particle.hpp"
#include "src/object/particle_layout.hpp"
#include "src/object/particle_package.hpp"
#include "src/render/prim.hpp"
#include "src/stage/csvsystem.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tests that need two packages at once also fill kPkg + 1, so both rows must lie inside the
// package table.
constexpr int kPkg = 3; // the package row the tests fill

// The fourth component is 1 so that the translation row of the projection takes effect. With
// fixtureView's matrix the projected w equals z, so it is 500 for this point and -500 for kBehind.
alignas(16) const float kOnScreen[4] = {0.0f, 0.0f, 500.0f, 1.0f};
alignas(16) const float kBehind[4] = {0.0f, 0.0f, -500.0f, 1.0f};

// A projection as the renderer builds it (screen distance 500, centre 2048, depth 1 to 2^29).
void fixtureView() {
    // These terms make the depth after the divide, cz + az / z, equal zmax at the near distance 2
    // and zmin at the far distance 262144, so nearer points get larger depth values.
    const float nearz = 2.0f, farz = 262144.0f, zmin = 1.0f, zmax = 536870880.0f;
    const float az = farz * nearz * (zmax - zmin) / (farz - nearz);
    const float cz = (zmin * farz - zmax * nearz) / (farz - nearz);
    // Vectors multiply from the left, so the third row adds 2048 * z to x and y and copies z into
    // w. A point at x 100, z 500 gives (500 * 100 + 2048 * 500) / 500 = 2148, which is 100 right
    // of the centre.
    const quvZoq0FMATRIX m = {{500, 0, 0, 0}, {0, 500, 0, 0}, {2048, 2048, cz, 1}, {0, 0, az, 0}};
    std::memcpy(matrixptr[WORLD_SCREEN], m, sizeof m);
}

// Fields not set below keep kPefDefault's values, and some expectations lean on them: the cases
// that expect bone to be 1 after one update need the default birth rate. Changing the defaults can
// therefore break tests that never name the field.
PartEffectPackage package(int drain, int n) {
    PartEffectPackage p = kPefDefault;
    p.drainType = drain;
    p.nbPolygons = uint32_t(n);
    p.windEff = 0.0f;
    return p;
}

// Callers often pass a temporary package, so the table has to take over the contents before this
// call returns.
void setPackage(int id, const PartEffectPackage& p) {
    SetParticleEffectPackage(id, &p, int32_t(sizeof p));
}

// Returns the slot index, which the tests use directly on effectTable, or -1 when the start is
// refused.
int start(const float* at = kOnScreen) {
    return SetParticleEffect(kPkg, at, IdentityQuaternion);
}

// Summing the flags gives a count only because liveFlag is 0 or 1.
int liveSlots() {
    int n = 0;
    for (const EffectTable& s : effectTable) n += s.liveFlag;
    return n;
}

// Deletes every effect, a frame's worth of delayed frees at a time (three per effect).
void deleteAll() {
    // Deletion is called for each index whether or not an effect lives there, so deleting an empty
    // slot has to be harmless.
    for (int i = 0; i < kParticleEffectSlots; i++) {
        DeleteParticleEffect(i);
        // Twenty deletions queue up to 60 delayed frees, which are flushed before more are added.
        if (i % 20 == 19) ExecDelayFree();
    }
    // With 128 slots the last flush in the loop comes at index 119. Slots 120 to 127 are still
    // queued then, and these passes release them.
    for (int i = 0; i < 3; i++) ExecDelayFree();
}

// How many values f draws from the game's generator.
int draws(const std::function<void()>& f) {
    // The generator is seeded twice with the same value. The first run records 64 numbers, the
    // second lets f draw, and the number that follows is looked up in the record. If f draws 10
    // values, the next one equals seq[10] and the result is 10. The generator is left advanced,
    // not restored.
    _InitRandom(0.5f);
    std::vector<float> seq(64);
    for (float& v : seq) v = _GetRandom();
    _InitRandom(0.5f);
    f();
    const float next = _GetRandom();
    for (size_t n = 0; n < seq.size(); n++)
        if (seq[n] == next) return int(n);
    // Reached when the next value is not among the recorded ones, as when f draws 64 or more
    // numbers; -1 then fails the caller's comparison.
    return -1;
}

class ParticleTest : public ModelTest {
protected:
    // Sets up what an effect needs before the body runs inside the render fixture. The slots are
    // initialised last, just before f, so the first start in a body gets slot 0.
    void game(std::function<void()> f) {
        run([&] {
            InitMatrixDrive();
            InitDelayFree();
            loadTexture("enemy_tex01");
            fixtureView();
            InitParticleEffects();
            f();
        });
    }
    // An object of kind PARTLAYOUT placed with package `id` at pos.
    GObj* layout(int id, const float* pos) {
        // Builds the object by hand, outside the object pool, and zeroes it so that fields not set
        // here have a known value. The kind's creation callback starts the effect, and its result
        // is kept in the display object's extGeo.
        auto g = std::make_unique<GObj>();
        std::memset(static_cast<void*>(g.get()), 0, sizeof(GObj));
        g->kind = OBJKIND_PARTLAYOUT;
        // Marks the object as shown by a camera; the layout test clears this to see the effect
        // pause.
        g->target_obj = 1;
        SObjSimpleSetting geo{};
        // Copies four components, so pos must point to a full vector including w.
        for (int k = 0; k < 4; k++) geo.pos[k] = pos[k];
        geo.scale[0] = geo.scale[1] = geo.scale[2] = geo.scale[3] = 1.0f;
        // The package id travels in the layout's common integer, which is how a placed object
        // chooses its effect.
        geo.commonIntValue = id;
        g->d.dobj = CSVSYSTEM_InitDObj(MODEL_NONE, &geo);
        g->d.dobj->extGeo = objKindData[OBJKIND_PARTLAYOUT].geoInitFunc(g.get(), &geo);
        objects.push_back(std::move(g));
        return objects.back().get();
    }
    // Owns the placed objects until the fixture is destroyed. Growing the vector moves only the
    // smart pointers, so the raw pointers that layout returned stay valid.
    std::vector<std::unique_ptr<GObj>> objects;
};

// Runs a table of small scenarios in one render session. Each starts with initialised slots and
// ends with deleteAll, which is why the bodies may expect slot numbers counted from 0.
TEST_F(ParticleTest, SlotsStartStepAndEndAsTheirPackagesSay) {
    game([] {
        struct Case {
            const char* what;
            std::function<void()> body;
        };
        const Case cases[] = {
            {"no particles: a once-only effect ends at its first update, a looping one runs empty",
             [] {
                 setPackage(kPkg, package(PARTEFF_DRAINTYPE_RELEASE, 0));
                 const int a = start();
                 ASSERT_EQ(a, 0);
                 setPackage(kPkg + 1, package(PARTEFF_DRAINTYPE_LOOP, 0));
                 const int b = SetParticleEffect(kPkg + 1, kOnScreen, IdentityQuaternion);
                 ASSERT_EQ(b, 1);
                 ExecParticleEffects();
                 EXPECT_EQ(effectTable[a].liveFlag, 0);
                 // The record pointer is cleared along with the flag, so an ended slot does not
                 // keep pointing at a released record.
                 EXPECT_EQ(effectTable[a].data, nullptr);
                 for (int i = 0; i < 3; i++) ExecParticleEffects();
                 EXPECT_EQ(effectTable[b].liveFlag, 1);
             }},
            {"a birth rate of 0.5: none born at the first update, particle 0 at the second",
             [] {
                 PartEffectPackage p = package(PARTEFF_DRAINTYPE_RELEASE, 10);
                 // bone adds up the birth rate at each update, and a particle is born when the sum
                 // reaches the next whole number: 0.5 gives none, 1.0 gives particle 0.
                 p.birthRate = 0.5f;
                 setPackage(kPkg, p);
                 PartEffect* pe = GetParticleEffectData(start());
                 ASSERT_NE(pe, nullptr);
                 ExecParticleEffects();
                 EXPECT_EQ(pe->bone, 0.5f);
                 EXPECT_EQ(pe->object->pac[0].xyzr[3], 0.0f) << "still the unborn placeholder";
                 ExecParticleEffects();
                 EXPECT_EQ(pe->bone, 1.0f);
                 // The fourth component of a drawn particle is its size. It is 0 until birth, so a
                 // particle that is not born yet covers nothing.
                 EXPECT_EQ(pe->object->pac[0].xyzr[3], pe->work[0].size);
                 EXPECT_EQ(pe->object->pacb[0].xyzr[2], 500.0f) << "born at the emitter";
                 EXPECT_EQ(pe->object->pac[1].xyzr[3], 0.0f);
             }},
            {"a looping effect: ages spread over the life span, respawn at the emitter's new place",
             [] {
                 PartEffectPackage p = package(PARTEFF_DRAINTYPE_LOOP, 40);
                 p.lifeSpan = 40;
                 setPackage(kPkg, p);
                 const int s = start();
                 PartEffect* pe = GetParticleEffectData(s);
                 ASSERT_NE(pe, nullptr);
                 // A looping effect counts all 40 particles as born from the start instead of
                 // building up by the birth rate.
                 EXPECT_EQ(pe->bone, 40.0f);
                 // Finds the extremes of the starting lives. A lowest value under 10 and a highest
                 // over 30 show that the lives are spread out; equal lives would make the
                 // particles respawn together.
                 int lo = 1000, hi = -1, youngest = 0;
                 for (int i = 0; i < 40; i++) {
                     const int l = pe->work[i].life;
                     EXPECT_GE(l, 0);
                     EXPECT_LT(l, 40);
                     if (l < lo) lo = l, youngest = i;
                     if (l > hi) hi = l;
                 }
                 EXPECT_LT(lo, 10);
                 EXPECT_GT(hi, 30);
                 alignas(16) const float moved[4] = {100.0f, -50.0f, 600.0f, 1.0f};
                 SetParticleEffectGeometry(s, moved, IdentityQuaternion);
                 // Runs lo + 1 updates. With lo = 2, two updates bring the life to 0 and the third
                 // respawns the particle. That update does not move it yet, so its position equals
                 // the new emitter exactly.
                 for (int f = 0; f <= lo; f++) ExecParticleEffects();
                 for (int k = 0; k < 3; k++) EXPECT_EQ(pe->work[youngest].pos[k], moved[k]) << k;
                 EXPECT_EQ(effectTable[s].liveFlag, 1);
             }},
            {"a level limit steps the effect once in the call and holds every particle",
             [] {
                 PartEffectPackage p = package(PARTEFF_DRAINTYPE_RELEASE, 10);
                 // Pulls the particles towards negative y so that they can reach the level at -3.
                 p.gravityA = -5.0f;
                 setPackage(kPkg, p);
                 const int s = start();
                 PartEffect* pe = GetParticleEffectData(s);
                 SetParticleEffectUpperLimit(s, -3.0f);
                 // No update has run yet, so a bone of 1 proves that setting the limit stepped the
                 // effect itself.
                 EXPECT_EQ(pe->bone, 1.0f);
                 EXPECT_EQ(pe->enableUpperLimit, 1);
                 for (int f = 0; f < 5; f++) ExecParticleEffects();
                 // One step in the limit call and five updates make six births at one per step, so
                 // the first five particles are certainly born.
                 for (int i = 0; i < 5; i++) {
                     EXPECT_GE(pe->work[i].pos[1], -3.0f) << i;
                     // A particle held at the level also loses its vertical speed; otherwise the
                     // speed would keep growing while it rests there.
                     if (pe->work[i].pos[1] == -3.0f) {
                         EXPECT_EQ(pe->work[i].vel[1], 0.0f);
                     }
                 }
             }},
            {"once-only behind the camera: freed at once with clipping, runs without",
             [] {
                 setPackage(kPkg, package(PARTEFF_DRAINTYPE_RELEASE, 10));
                 const int a = start(kBehind), b = start(kBehind);
                 // Only b has clipping turned off, so the two effects differ in nothing else and
                 // the early end of a is due to clipping.
                 SetParticleEffectClipEnableFlag(b, 0);
                 ExecParticleEffects();
                 EXPECT_EQ(effectTable[a].liveFlag, 0);
                 EXPECT_EQ(effectTable[b].liveFlag, 1);
                 EXPECT_EQ(GetParticleEffectData(b)->bone, 1.0f);
                 setPackage(kPkg, package(PARTEFF_DRAINTYPE_LOOP, 10));
                 const int c = start(kBehind);
                 ExecParticleEffects();
                 EXPECT_EQ(effectTable[c].liveFlag, 1) << "a looping one waits off the screen";
             }},
            {"the 129th start is refused and the 128 run on",
             [] {
                 setPackage(kPkg, package(PARTEFF_DRAINTYPE_LOOP, 2));
                 std::vector<PartEffect*> data;
                 for (int i = 0; i < kParticleEffectSlots; i++) {
                     ASSERT_EQ(start(), i);
                     // Remembers each record's address, so the check after the refused start can
                     // show that no running effect was replaced.
                     data.push_back(effectTable[i].data);
                 }
                 stdoutCaptureBegin();
                 EXPECT_EQ(start(), -1);
                 // The refusal is silent; only the return value tells the caller.
                 EXPECT_EQ(stdoutCaptureEnd(), "");
                 for (int i = 0; i < kParticleEffectSlots; i++)
                     EXPECT_EQ(effectTable[i].data, data[size_t(i)]);
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            InitParticleEffects();
            // A failed ASSERT inside a body returns from that lambda only, so deleteAll still runs
            // and the next case starts with free slots.
            c.body();
            deleteAll();
        }
    });
}

// Counts the random numbers taken at emission and at a step. The generator is shared with the
// game, so one draw more or less would shift the values that later users get.
TEST_F(ParticleTest, EmissionAndStepDrawInTheirOrder) {
    game([] {
        struct Case {
            int angle, rotGrow, draws;
        };
        // The rows expect 6 draws with neither angle nor rotation growth, 8 with an angle of 90,
        // and 10 with an angle of 360 and a growth of 5.
        for (const Case& c : {Case{360, 5, 10}, Case{90, 0, 8}, Case{0, 0, 6}}) {
            PartEffectPackage p = package(PARTEFF_DRAINTYPE_RELEASE, 1);
            p.angle = uint16_t(c.angle);
            p.rotGrow = int16_t(c.rotGrow);
            alignas(16) quvZoq0FMATRIX m;
            _UnitMatrix(m);
            // A fresh copy for each row, so enableRot reflects this emission and not the previous
            // one.
            PartEffectWork w = partEffectWorkInitialData;
            EXPECT_EQ(draws([&] { emitParticle(&w, &p, m, 1.0f); }), c.draws) << c.angle << " " << c.rotGrow;
            EXPECT_EQ(w.enableRot, c.rotGrow != 0);
        }
        // Two draws per live particle per update (no respawn: long lives).
        PartEffectPackage p = package(PARTEFF_DRAINTYPE_LOOP, 7);
        p.lifeSpan = 1000;
        p.lifeSpanR = 0.0f;
        setPackage(kPkg, p);
        PartEffect* pe = GetParticleEffectData(start());
        // With 500 updates left no particle respawns during the measured step; a respawn would add
        // its own emission draws to the 7 * 2 = 14 expected.
        for (int i = 0; i < 7; i++) pe->work[i].life = 500;
        EXPECT_EQ(draws([&] { execParticleEffect(pe); }), 14);
    });
}

TEST_F(ParticleTest, AFadeLongerThanTheLifeEndsAtZeroOnTheLastFrame) {
    game([] {
        PartEffectPackage p = package(PARTEFF_DRAINTYPE_RELEASE, 1);
        p.lifeSpan = 10;
        p.lifeSpanR = 0.0f;
        p.fadeBase = 0.8f;
        p.fadeBaseR = 0.0f;
        // The fade takes 20 updates but the particle lives only 10. The fade falls by 0.8 / 20 =
        // 0.04 per update, so it must start at 0.8 * 10 / 20 = 0.4 to reach 0 with the life.
        p.fadeOut = 20;
        p.fadeOutR = 0.0f;
        p.birthRate = 1.0f;
        setPackage(kPkg, p);
        PartEffect* pe = GetParticleEffectData(start());
        ExecParticleEffects(); // born
        // This reference points into the effect's own memory, so it may be read only until the
        // effect ends; after the last update below, the test looks at the slot alone.
        PartEffectWork& w = pe->work[0];
        // The update that bears a particle does not age it.
        EXPECT_EQ(w.life, 10);
        EXPECT_NEAR(w.fade, 0.4f, 1e-6f) << "starts dimmer by the frames it will not live";
        for (int f = 0; f < 10; f++) ExecParticleEffects();
        EXPECT_EQ(w.life, 0);
        // A life of 0 is still a live frame. The next update clears the particle's flag, and the
        // one after that ends the effect.
        EXPECT_EQ(w.liveFlag, 1);
        EXPECT_NEAR(w.fade, 0.0f, 1e-6f);
        ExecParticleEffects();
        EXPECT_EQ(w.liveFlag, 0);
        ExecParticleEffects();
        EXPECT_EQ(effectTable[0].liveFlag, 0) << "all born and dead: the effect ends";
    });
}

TEST_F(ParticleTest, BlendRegisterGeometryLineResetAndRefusals) {
    game([] {
        EXPECT_EQ(particleAlphaRegister(PARTEFF_ALPHATYPE_BLEND), 0x44u);
        EXPECT_EQ(particleAlphaRegister(PARTEFF_ALPHATYPE_ADD), 0x48u);
        EXPECT_EQ(particleAlphaRegister(PARTEFF_ALPHATYPE_SUB), 0x42u);
        // A type outside the known ones falls back to the blend value.
        EXPECT_EQ(particleAlphaRegister(7), 0x44u);

        // Geometry of a freed slot: the cyan line and nothing else.
        setPackage(kPkg, package(PARTEFF_DRAINTYPE_LOOP, 4));
        const int s = start();
        alignas(16) const float there[4] = {5.0f, 6.0f, 7.0f, 1.0f};
        stdoutCaptureBegin();
        SetParticleEffectGeometry(s, there, IdentityQuaternion);
        // A live slot takes the new position without output, so the line expected further down
        // belongs to the freed slot.
        EXPECT_EQ(stdoutCaptureEnd(), "");
        EXPECT_EQ(GetParticleEffectData(s)->drainPos[0], 5.0f);
        DeleteParticleEffect(s);
        stdoutCaptureBegin();
        SetParticleEffectGeometry(s, kOnScreen, IdentityQuaternion);
        EXPECT_EQ(stdoutCaptureEnd(), "\033[36mError!!! Set geometry for release type particle.\033[m\n");

        // A package restart keeps the slot's flags and starts the record afresh.
        const int r = SetParticleEffectActiveSensing(kPkg, there, IdentityQuaternion);
        DisableParticleEffectGeometryControl(r);
        SetParticleEffectClipEnableFlag(r, 0);
        // Gives the record a non-default step function, as the call above does with clipping, so
        // the restart visibly has something to reset.
        GetParticleEffectData(r)->exec_func = GatherEffect_Proc;
        ResetParticleEffectPackages(GetParticleEffectPackage(kPkg));
        EXPECT_EQ(effectTable[r].calcGeoFlag, 0);
        EXPECT_EQ(effectTable[r].activeSenseFlag, 1);
        // Compares addresses: the slot keeps the pointer it was given, so a sensed position must
        // outlive its effect.
        EXPECT_EQ(effectTable[r].activePos, there);
        // Fetched again after the restart, because a pointer taken earlier could refer to the old
        // record.
        const PartEffect* pe = GetParticleEffectData(r);
        ASSERT_NE(pe, nullptr);
        EXPECT_EQ(pe->enableClip, 1);
        EXPECT_EQ(pe->exec_func, nullptr);
        // The restarted record takes its position from the sensed one, although geometry control
        // is off for this slot.
        EXPECT_EQ(pe->drainPos[2], 7.0f);
        DeleteParticleEffect(r);

        // Package ids outside the table take no slot.
        for (int id : {-1, kParticleEffectFileRows, 70})
            EXPECT_EQ(SetParticleEffect(id, kOnScreen, IdentityQuaternion), -1) << id;
        EXPECT_EQ(liveSlots(), 0);
        EXPECT_EQ(kParticleEffectFileRows, kLater ? 61 : 52);
    });
}

// Makes the three allocations of a start fail one after another by swapping in a small memory
// partition, then checks that the earlier ones are given back.
TEST_F(ParticleTest, FailedAllocationsGiveBackWhatTheyTook) {
    game([] {
        // The particle count fixes the sizes quoted below. With 80 particles, 2048 bytes hold the
        // record but not the primitive, and 8192 hold both but not the particles.
        setPackage(kPkg, package(PARTEFF_DRAINTYPE_LOOP, 80));
        IOSMallocPtn* stage = ios_partition_tolv;
        struct Case {
            int bytes;
            const char* line;
        };
        // A record fits in 96 bytes, the primitive needs about 5.5 KiB, the particles 9 KiB.
        for (const Case& c : {Case{64, kLater ? "" : "(PartEffect)"}, Case{2048, "(PARTICLEOFJECT)"},
                              Case{8192, "(PartEffectWork)"}}) {
            SCOPED_TRACE(c.bytes);
            IOSMallocPtn* small = iosMallocSetPartition(stage, c.bytes, 16);
            // Checked before the global partition is swapped, so leaving early here does not leave
            // the game on the small one.
            ASSERT_NE(small, nullptr);
            const int before = iosMallocFreeBytes(small);
            ios_partition_tolv = small;
            stdoutCaptureBegin();
            EXPECT_EQ(start(), -1);
            const std::string out = stdoutCaptureEnd();
            // Releases are delayed, so the free byte count can match the earlier one only after
            // these passes.
            for (int i = 0; i < 3; i++) ExecDelayFree();
            ios_partition_tolv = stage;
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
            EXPECT_EQ(iosMallocFreeBytes(small), before);
            EXPECT_EQ(liveSlots(), 0);
            EXPECT_EQ(effectTable[0].data, nullptr);
        }
    });
}

TEST_F(ParticleTest, PackagesByNameAndTheLaterLevelWords) {
    game([] {
        struct Case {
            const char* name;
            // The expected id in each edition, with -1 where that edition has no such name.
            // WATERFALL_F has a different id in each, so numeric ids cannot be carried from one
            // edition to the other.
            int first, later;
        };
        // The tail of the message saying that no particle effect of that name exists; the other
        // message announces that one was found. The lowercase \"candle\" row shows that the lookup
        // is case-sensitive.
        const std::string missing = "\"という名前のパーティクルエフェクトは存在しません\n";
        for (const Case& c : {Case{"CANDLE", 4, 4}, Case{"candle", -1, -1}, Case{"MOVE_DUST2", -1, 18},
                              Case{"ENEMY_ERASER", -1, 49}, Case{"RAIN_RIP", -1, 60},
                              Case{"KORVELAN3", 48, -1}, Case{"WATERFALL_F", 28, 29}}) {
            stdoutCaptureBegin();
            const int id = GetParticleIDWithName(c.name);
            const std::string out = stdoutCaptureEnd();
            const int want = kLater ? c.later : c.first;
            EXPECT_EQ(id, want) << c.name;
            if (want >= 0)
                EXPECT_EQ(out, std::string("パーティクルエフェクト発見！ \033[36m") + c.name + "\033[m\n");
            else
                EXPECT_EQ(out, std::string("src/particleEffect: \"\033[36m") + c.name + "\033[m" + missing);
        }
        // The constant has to agree with the name lookup above in both editions.
        EXPECT_EQ(PARTICLE_WATERFALL_F, kLater ? 29 : 28);

        // Words 1 and 200 at offsets 148 and 152: the later edition's limit at -200.
        PartEffectPackage p = package(PARTEFF_DRAINTYPE_LOOP, 2);
        uint8_t bytes[kPefSize];
        // The two words are written into a raw byte copy of the package by offset, using memcpy so
        // that alignment does not matter.
        std::memcpy(bytes, &p, sizeof bytes);
        const int32_t on = 1, level = 200;
        std::memcpy(bytes + 148, &on, 4);
        std::memcpy(bytes + 152, &level, 4);
        SetParticleEffectPackage(kPkg, bytes, kPefSize);
        const PartEffect* pe = GetParticleEffectData(start());
        ASSERT_NE(pe, nullptr);
        EXPECT_EQ(pe->enableUpperLimit, kLater ? 1 : 0);
        // The stored level is positive and its sign is flipped on loading, 200 to -200. The first
        // edition ignores both words.
        EXPECT_EQ(pe->upperLimit, kLater ? -200.0f : 0.0f);
    });
}

// Checks that a layout object controls the effect it started and no other, even when its slot has
// been given to a new effect.
TEST_F(ParticleTest, LayoutObjectsOwnTheirEffectUntilItEnds) {
    game([this] {
        setPackage(kPkg, package(PARTEFF_DRAINTYPE_LOOP, 4));
        setPackage(kPkg + 1, package(PARTEFF_DRAINTYPE_RELEASE, 1));
        GObj* loop = layout(kPkg, kOnScreen);
        GObj* none = layout(-1, kOnScreen);
        GObj* outside = layout(70, kOnScreen);
        EXPECT_EQ(ParticleLayoutSlot(loop), 0);
        EXPECT_EQ(GetParticleEffectData(0)->drainPos[2], 500.0f);
        // Both -1 and 70 lie outside the table in either edition, so these objects exist without
        // an effect.
        EXPECT_EQ(ParticleLayoutSlot(none), -1);
        EXPECT_EQ(ParticleLayoutSlot(outside), -1);
        DeleteParticleLayout(none); // nothing to delete
        DeleteParticleLayout(loop);
        EXPECT_EQ(ParticleLayoutSlot(loop), -1);
        EXPECT_EQ(effectTable[0].liveFlag, 0);
        DeleteParticleLayout(loop); // already deleted

        // A once-only effect ends; its slot goes to another owner, whom the delete leaves alone.
        GObj* once = layout(kPkg + 1, kOnScreen);
        ASSERT_EQ(ParticleLayoutSlot(once), 0);
        // The bound of 120 updates keeps the test from hanging if the effect never ends.
        for (int f = 0; f < 120 && effectTable[0].liveFlag; f++) ExecParticleEffects();
        ASSERT_EQ(effectTable[0].liveFlag, 0);
        ASSERT_EQ(start(), 0);
        // The object still remembers slot 0, but the effect there now belongs to the start above.
        // The delete must notice this and only forget the slot.
        DeleteParticleLayout(once);
        EXPECT_EQ(effectTable[0].liveFlag, 1);
        EXPECT_EQ(ParticleLayoutSlot(once), -1);

        // The later edition pauses the effect while no camera shows the object.
        GObj* hidden = layout(kPkg, kOnScreen);
        const int s = ParticleLayoutSlot(hidden);
        hidden->target_obj = 0;
        // Clearing target_obj does nothing by itself; this call carries the object's visibility
        // over to the effect.
        ParticleLayoutGeo(hidden);
        EXPECT_EQ(effectTable[s].pauseFlag, kLater ? 1 : 0);
        const float y = GetParticleEffectData(s)->work[0].pos[1];
        for (int f = 0; f < 3; f++) ExecParticleEffects();
        // In the later edition the height must be unchanged after three updates, in the first it
        // must have changed, so both outcomes are checked.
        EXPECT_EQ(GetParticleEffectData(s)->work[0].pos[1] == y, kLater);
    });
}

TEST_F(ParticleTest, GatherFliesToTheGoalAndReportsTheEnd) {
    game([] {
        // Static, so that the callback can use them without a capture. The start value -2 is
        // neither a slot nor the refusal value -1.
        static int called = -2, calls = 0;
        // An id that names no effect counts as ended, so a caller waiting on a refused start does
        // not wait forever.
        EXPECT_EQ(GatherEffect_InqEnd(-1), 1);
        PartEffectPackage p = package(PARTEFF_DRAINTYPE_RELEASE, 2);
        setPackage(kPkg, p);
        alignas(16) const float goal[4] = {0.0f, 0.0f, 800.0f, 1.0f};
        const int s = GatherEffect_Set(kPkg, kOnScreen, IdentityQuaternion, goal, 0.4f, [](int id) {
            called = id;
            calls++;
        });
        ASSERT_EQ(s, 0);
        // Geometry control is switched off for a gather effect.
        EXPECT_EQ(effectTable[s].calcGeoFlag, 0);
        PartEffect* pe = GetParticleEffectData(s);
        EXPECT_EQ(pe->exec_func, GatherEffect_Proc);
        EXPECT_EQ(GatherEffect_InqEnd(s), 0);
        // Particle 0 flies away from the goal, particle 1 towards it at the same speed: the first
        // is turned 1.5 times harder.
        PartEffectWork& away = pe->work[0];
        PartEffectWork& toward = pe->work[1];
        away.vel[0] = away.vel[1] = 0.0f, away.vel[2] = -1.0f;
        toward.vel[0] = toward.vel[1] = 0.0f, toward.vel[2] = 1.0f;
        // Calls the step directly, so the velocities change by exactly one application of the
        // pull.
        GatherEffect_Proc(pe);
        // The pull of 0.4 is scaled by 1.5 to 0.6 for the particle flying away, giving -0.4; the
        // other simply gains 0.4 and reaches 1.4.
        EXPECT_NEAR(away.vel[2], -1.0f + 0.6f, 1e-6f);
        EXPECT_NEAR(toward.vel[2], 1.0f + 0.4f, 1e-6f);
        // Within reach but more than 30 degrees off its course keeps flying.
        toward.pos[0] = 0.0f, toward.pos[1] = 0.0f, toward.pos[2] = 799.0f;
        // The goal is 1 unit ahead along z while the velocity points sideways and back, about 117
        // degrees off, so being near is not enough to arrive.
        toward.vel[0] = 10.0f, toward.vel[1] = 0.0f, toward.vel[2] = -5.0f;
        GatherEffect_Proc(pe);
        EXPECT_EQ(toward.liveFlag, 1);
        // Both arrive; dead particles shrink at the goal to nothing.
        int frames = 0;
        while (!GatherEffect_InqEnd(s) && frames < 600) {
            ExecParticleEffects();
            frames++;
        }
        EXPECT_LT(frames, 600);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(called, s);
        // The slot is released on that same frame, so pe, away and toward must not be read from
        // here on.
        EXPECT_EQ(effectTable[s].liveFlag, 0) << "the step returned 0 on the frame the last one died";
        // A record on the stack with one dead particle tests the shrinking alone, without a slot
        // or an end callback.
        PartEffectWork w = partEffectWorkInitialData;
        w.liveFlag = 0;
        w.fade = 0.05f;
        w.size = 6.0f;
        PartEffect one{};
        one.work = &w;
        one.nbPolygons = 1;
        std::memcpy(one.goal, goal, sizeof goal);
        stdoutCaptureBegin();
        // The fade drops by 0.02 per call, from 0.05 to 0.03 and 0.01, and then stops at 0 instead
        // of going to -0.01.
        for (float fade : {0.03f, 0.01f, 0.0f}) {
            // With no particle alive each call returns 0 and prints the end line again, hence
            // three lines for three calls.
            EXPECT_EQ(GatherEffect_Proc(&one), 0);
            EXPECT_NEAR(w.fade, fade, 1e-6f);
            EXPECT_EQ(w.pos[2], 800.0f);
        }
        EXPECT_EQ(w.size, 0.0f);
        EXPECT_EQ(stdoutCaptureEnd(), "gather effect end\ngather effect end\ngather effect end\n");
    });
}

} // namespace
