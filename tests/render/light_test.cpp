// Lights: strengths of point lights, the three strongest in list order, the flat lights of the
// stage setting, the shadow direction, ambient volumes and the light record.
#include "render_fixture.hpp"
#include "support/stdout_capture.hpp"

#include "src/math/drive.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/light_local.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A lit display object with one node at p.
struct Lit {
    DObj d = initialDObj;
    Light rec = initialLight;
    alignas(16) float m[1][4][4] = {};
    explicit Lit(float x, float y, float z) {
        std::memcpy(m[0], InitialMatrix, sizeof m[0]);
        m[0][3][0] = x, m[0][3][1] = y, m[0][3][2] = z;
        d.matrix = m;
        d.matrixnum = 1;
        rec.id = 2;
        d.light = &rec;
    }
};

LightObject* pointLight(float x, float y, float z, float range, float r, float g, float b,
                        int type = LIGHT_FIXED) {
    LightObject* e = light_AddLight(nullptr, 0, type);
    LightParam& l = e->light;
    l.pos[0] = x, l.pos[1] = y, l.pos[2] = z, l.pos[3] = 1.0f;
    l.damp = range;
    l.color[0] = r, l.color[1] = g, l.color[2] = b, l.color[3] = 1.0f;
    return e;
}

void setFlatColors(float r, float g, float b) {
    for (int k = 0; k < 3; k++) {
        float* c = GlobalStageSetting.ParallelColor[k];
        c[0] = r, c[1] = g, c[2] = b, c[3] = 1.0f;
        float* v = GlobalStageSetting.ParallelVector[k];
        v[0] = 0.0f, v[1] = 2.0f, v[2] = 0.0f, v[3] = 0.0f;
    }
}

int listLength() {
    int n = 0;
    for (LightObject* e = objLightHead; e; e = e->next) n++;
    return n;
}

class Lights : public RenderTest {
protected:
    void run(std::function<void()> f) {
        RenderTest::run([&] {
            InitMatrixDrive();
            light_InitLight();
            f();
        });
    }
};

TEST_F(Lights, PointLightStrengthFollowsItsRange) {
    run([] {
        struct Case {
            float distance, effect, shine;
            bool chosen;
        } cases[] = {
            {250.0f, 0.75f, 0.45f, true},
            {1000.0f, 0.0f, 0.0f, false},
            {1400.0f, 0.0f, 0.0f, false},
        };
        for (const Case& c : cases) {
            light_InitLight();
            LightObject* e = pointLight(c.distance, 0, 0, 1000.0f, 0.9f, 0.6f, 0.3f);
            Lit o(0, 0, 0);
            light_getNearLight(&o.d, 0);
            EXPECT_FLOAT_EQ(e->light.effect, c.effect) << c.distance;
            EXPECT_NEAR(e->light.shine, c.shine, 1e-6f) << c.distance;
            if (c.chosen) {
                // The light stands at +x of the model: its direction points from it to the model.
                EXPECT_FLOAT_EQ(o.rec.vvector[0][0], -1.0f);
                EXPECT_FLOAT_EQ(o.rec.vcolor[0][0], 0.9f * 0.75f);
                EXPECT_FLOAT_EQ(o.rec.vcolor[0][2], 0.3f * 0.75f);
            } else {
                EXPECT_FLOAT_EQ(o.rec.vcolor[0][0], 0.0f) << c.distance;
            }
            EXPECT_FLOAT_EQ(o.rec.vvector[0][3], 0.0f);
            EXPECT_FLOAT_EQ(o.rec.vcolor[0][3], 1.0f);
        }
    });
}

TEST_F(Lights, TheThreeStrongestInListOrder) {
    run([] {
        // Strengths set through the colour (range 1000 at distance 0: effect 1).
        struct Case {
            std::vector<float> shines; // in the order added
            std::vector<float> kept;   // slots 0 to 2
        } cases[] = {
            {{0.2f, 0.8f, 0.5f, 0.6f}, {0.8f, 0.6f, 0.5f}},
            {{0.5f, 0.5f}, {0.5f, 0.5f, 0.0f}},
            {{0.0f, 0.3f}, {0.3f, 0.0f, 0.0f}},
        };
        for (const Case& c : cases) {
            light_InitLight();
            std::vector<LightObject*> added;
            for (float s : c.shines) added.push_back(pointLight(0, 0, 0, 1000.0f, s, s, s));
            Lit o(0, 0, 0);
            light_getNearLight(&o.d, 0);
            for (int j = 0; j < 3; j++) EXPECT_NEAR(o.rec.vcolor[j][0], c.kept[j], 1e-6f) << j;
        }
        // Equal strengths: the earlier in the list (the later added) keeps the first slot.
        light_InitLight();
        pointLight(0, 0, 0, 1000.0f, 0.5f, 0.5f, 0.5f);
        LightObject* later = pointLight(0, 0, 0, 1000.0f, 0.5f, 0.5f, 0.5f);
        boy = 1;
        Lit o(0, 0, 0);
        light_getNearLight(&o.d, 0);
        EXPECT_EQ(boylight[0], later);
        EXPECT_EQ(boylight[2], nullptr);
        EXPECT_FLOAT_EQ(boyshine[2], 0.0f);
        boy = 0;
    });
}

TEST_F(Lights, NothingInRangeLeavesEmptySlotsAndTheAmbient) {
    run([] {
        pointLight(5000, 0, 0, 1000.0f, 1, 1, 1);
        GlobalStageSetting.AmbientColor[0] = 0.25f, GlobalStageSetting.AmbientColor[1] = 0.5f;
        GlobalStageSetting.AmbientColor[2] = 0.75f;
        Lit o(0, 0, 0);
        o.rec.vcolor[1][0] = 7.0f; // stale contents are overwritten
        light_MakeLightMatrix(&o.d, 0);
        for (int j = 0; j < 3; j++) {
            const float empty[4] = {0, 0, 0, 1};
            for (int i = 0; i < 4; i++) {
                EXPECT_FLOAT_EQ(o.rec.vvector[j][i], i == 3 ? 0.0f : empty[i]) << j;
                EXPECT_FLOAT_EQ(o.rec.vcolor[j][i], empty[i]) << j;
            }
        }
        EXPECT_FLOAT_EQ(o.rec.vcolor[3][0], 0.25f);
        EXPECT_FLOAT_EQ(o.rec.vcolor[3][2], 0.75f);
        EXPECT_FLOAT_EQ(o.rec.vcolor[3][3], 1.0f);
    });
}

TEST_F(Lights, FlatLightsComeOnceFromTheStageSetting) {
    run([] {
        setFlatColors(0.3f, 0.6f, 0.9f);
        stdoutCaptureBegin();
        EXPECT_EQ(light_AddLight(nullptr, 0, LIGHT_FLAT), nullptr);
        EXPECT_EQ(stdoutCaptureEnd(), "");
        EXPECT_EQ(FlatLights, 3);
        EXPECT_FLOAT_EQ(FlatLightID[1]->light.vector[1], 1.0f); // normalised
        EXPECT_FLOAT_EQ(FlatLightID[2]->light.shine, 0.6f);
        setFlatColors(0.9f, 0.9f, 0.9f);
        stdoutCaptureBegin();
        EXPECT_EQ(light_AddLight(nullptr, 0, LIGHT_FLAT), nullptr);
        EXPECT_EQ(stdoutCaptureEnd(), "Flat Lights already exist.\n");
        EXPECT_EQ(listLength(), 3);
        // The second call reloads the first three.
        EXPECT_FLOAT_EQ(FlatLightID[0]->light.color[0], 0.9f);
        Lit o(0, 0, 0);
        light_getNearLight(&o.d, 0);
        EXPECT_FLOAT_EQ(o.rec.vvector[0][1], 1.0f);
        EXPECT_FLOAT_EQ(o.rec.vcolor[0][0], 0.9f);
    });
}

TEST_F(Lights, ShadowFollowsFlatAndPointLightsButNotTheUnshadowed) {
    run([] {
        setFlatColors(0.3f, 0.3f, 0.3f); // shine 0.3 each along +y
        light_AddLight(nullptr, 0, LIGHT_FLAT);
        // Type 2 at -x of the model (towards +x, shine 1 at distance 0 within a huge range)
        // and type 3 at +z, which must not count.
        pointLight(-1, 0, 0, 1e9f, 1, 1, 1, LIGHT_FIXED);
        pointLight(0, 0, 1, 1e9f, 1, 1, 1, LIGHT_FIXED_NS);
        Lit o(0, 0, 0);
        light_getNearLight(&o.d, 0);
        // S = 3 x 0.3 (0, 1, 0) + 1 x (1, 0, 0).
        const float n = std::sqrt(0.9f * 0.9f + 1.0f);
        EXPECT_NEAR(o.d.shadowVector[0], 1.0f / n, 1e-5f);
        EXPECT_NEAR(o.d.shadowVector[1], 0.9f / n, 1e-5f);
        EXPECT_NEAR(o.d.shadowVector[2], 0.0f, 1e-6f);
    });
}

TEST_F(Lights, ObjectLightsFollowTheirCarrierAndItsSwitch) {
    run([] {
        motionRegisterRenderHooks();
        DObj carrier = initialDObj;
        carrier.animation.geoInfo.rootPos[0] = 300.0f;
        carrier.animation.geoInfo.rootPos[3] = 1.0f;
        carrier.animation.geoInfo.rootHeightOffset = 0.0f;
        GObj g{};
        g.d.dobj = &carrier;
        EXPECT_EQ(light_AddLight(&g, 0, LIGHT_OBJ), nullptr);
        EXPECT_EQ(light_AddLight(nullptr, 1, LIGHT_OBJ), nullptr);
        EXPECT_EQ(light_AddLight(&g, 5, LIGHT_OBJ), nullptr); // past the table: no light
        LightObject* e = light_AddLight(&g, 2, LIGHT_OBJ);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(carrier.lightID, 2);
        EXPECT_FLOAT_EQ(e->light.color[0], 0.5f);
        EXPECT_FLOAT_EQ(e->light.damp, 750.0f);
        Lit o(0, 0, 0);
        light_getNearLight(&o.d, 0);
        EXPECT_FLOAT_EQ(e->light.pos[0], 300.0f);
        EXPECT_FLOAT_EQ(e->light.effect, 450.0f / 750.0f);
        carrier.lightID = 0; // switched off
        light_getNearLight(&o.d, 0);
        EXPECT_FLOAT_EQ(e->light.shine, 0.0f);
        EXPECT_FLOAT_EQ(o.rec.vcolor[0][0], 0.0f);
        light_killLinkLight(e);
        EXPECT_EQ(objLightHead, nullptr);
    });
}

TEST_F(Lights, FixedLightsGoAllAtOnce) {
    run([] {
        setFlatColors(0.1f, 0.1f, 0.1f);
        light_AddLight(nullptr, 0, LIGHT_FLAT);
        pointLight(0, 0, 0, 10, 1, 1, 1, LIGHT_FIXED);
        LightObject* ns = pointLight(0, 0, 0, 10, 1, 1, 1, LIGHT_FIXED_NS);
        EXPECT_FLOAT_EQ(ns->light.intensity, 1.0f);
        EXPECT_EQ(listLength(), 5);
        light_KillAllFixLight();
        EXPECT_EQ(listLength(), 3);
        EXPECT_EQ(light_AddLight(nullptr, 0, LIGHT_FIXED)->light.damp, 32768.0f);
    });
}

// A unit box (or ball) volume at the origin: inner shape of half-size 1 / inner, outer 1 / outer.
AmbientObject* volume(int type, float inner, float outer, float r, float g, float b, float intensity) {
    AmbientObject* a = light_AddAmbientObject(type);
    AmbientParam& v = a->ambient;
    std::memcpy(v.matrix, InitialMatrix, sizeof v.matrix);
    for (int i = 0; i < 3; i++) {
        v.scale[i] = 1.0f;
        v.min[i] = 1.0f / inner;
        v.max[i] = 1.0f / outer;
    }
    v.color[0] = r, v.color[1] = g, v.color[2] = b, v.color[3] = 1.0f;
    v.intensity = intensity;
    return a;
}

TEST_F(Lights, AmbientVolumes) {
    run([] {
        float* amb = GlobalStageSetting.AmbientColor;
        amb[0] = amb[1] = amb[2] = 0.6f;
        pointLight(0, 0, 0, 1000.0f, 0.5f, 0.5f, 0.5f);
        struct Case {
            const char* what;
            float x;           // model position on x
            bool innerFirst;   // the inner-box volume added first (later in the list)
            float ambient;     // resulting r
            float lightFactor; // e
        } cases[] = {
            // Inside the bright box's inner shape (half-size 100): it wins over the darker rim of
            // the sphere (inner 20, outer 200) visited first.
            {"inner box wins", 50.0f, true, 0.9f, 0.5f},
            // Outside both inner shapes, in both rims: at x 150 the box (inner 100, outer 200)
            // blends t = 0.5 / 0.75 -> 0.7; the sphere (inner 20) t = 6.5 / 6.75 -> 0.585: the
            // darker wins.
            {"darkest rim", 150.0f, true, 0.2f + 0.4f * (6.5f / 6.75f), 0.4f + 0.6f * (6.5f / 6.75f)},
            {"outside all", 500.0f, false, 0.6f, 1.0f},
        };
        for (const Case& c : cases) {
            for (AmbientObject* a = ambientVolumeHead; a;) {
                AmbientObject* n = a->next;
                light_killLinkAmbient(a);
                a = n;
            }
            if (c.innerFirst) volume(AMBIENT_BOX, 100, 200, 0.9f, 0.9f, 0.9f, 0.5f);
            volume(AMBIENT_SPHERE, 20, 200, 0.2f, 0.2f, 0.2f, 0.4f);
            volume(AMBIENT_GLOBAL, 1e6f, 1e6f, 0, 0, 0, 0); // never used for a position
            if (!c.innerFirst) volume(AMBIENT_BOX, 100, 200, 0.9f, 0.9f, 0.9f, 0.5f);
            Lit o(c.x, 0, 0);
            light_getNearLight(&o.d, 0);
            light_getAmbientLight(&o.d, 0);
            EXPECT_NEAR(o.rec.vcolor[3][0], c.ambient, 1e-5f) << c.what;
            const float lightR = 0.5f * (1000.0f - c.x) / 1000.0f;
            EXPECT_NEAR(o.rec.vcolor[0][0], lightR * c.lightFactor, 1e-5f) << c.what;
        }
        light_KillAllAmbient();
        EXPECT_EQ(ambientVolumeHead, nullptr);
    });
}

} // namespace
