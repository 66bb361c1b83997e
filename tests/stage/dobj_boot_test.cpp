// Display objects on the booted program: after the first stage's bring-up, every sample model
// of its pack gives a display object whose light record the stage's flat lights fill.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/isys/stage_table.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/light_local.hpp"
#include "src/render/pobj.hpp"
#include "src/render/rzb_view.hpp"
#include "src/stage/csvsystem.hpp"
#include "stage/stage_fixture.hpp"
#include "tools/ssb_write.hpp"

#include <cmath>
#include <cstring>

namespace {

TEST(DObjBoot, SampleModelsAreLitByTheStageSetting) {
    int checked = 0;
    stagetest::bootGame(90, [&](int f) {
        if (f != 90) return;
        ASSERT_EQ(FlatLights, 3);
        // The first edition's title pack replaces the row's light with its setting member.
        const StageSetting want = kLater ? GlobalStageSetting : ssbTitle();
        EXPECT_EQ(
            std::memcmp(GlobalStageSetting.ParallelColor, want.ParallelColor, sizeof want.ParallelColor), 0);
        for (int id = 1440; id <= 1447; id++) {
            SObjSimpleSetting g{};
            g.pos[0] = 100.0f, g.pos[3] = 1.0f;
            g.scale[0] = g.scale[1] = g.scale[2] = g.scale[3] = 1.0f;
            DObj* d = CSVSYSTEM_InitDObj(id, &g);
            ASSERT_NE(d->polygon, nullptr) << id;
            ASSERT_NE(d->light, nullptr) << id;
            EXPECT_EQ(d->light->id, int(modelData[size_t(id)].lighting_type)) << id;
            EXPECT_EQ(d->objType, d->polygon->type == 1 ? 1 : 0) << id;
            if (d->light->id == 0) continue;
            light_MakeLightMatrix(d, 0);
            // The strongest flat light is light 0 of the setting (the title's and the rows' alike).
            const float lr = d->polygon->lightRate, ar = d->polygon->ambientRate;
            for (int i = 0; i < 3; i++) {
                EXPECT_NEAR(d->light->vcolor[0][i], want.ParallelColor[0][i] * lr, 1e-5f) << id;
                EXPECT_NEAR(d->light->vcolor[3][i], want.AmbientColor[i] * ar, 1e-5f) << id;
            }
            const float* v = want.ParallelVector[0];
            const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            EXPECT_NEAR(d->light->vvector[0][1], v[1] / n, 1e-5f) << id;
            // Only flat lights: the shadow follows their strength-weighted direction.
            EXPECT_NEAR(std::sqrt(d->shadowVector[0] * d->shadowVector[0] +
                                  d->shadowVector[1] * d->shadowVector[1] +
                                  d->shadowVector[2] * d->shadowVector[2]),
                        1.0f, 1e-5f)
                << id;
            checked++;
        }
    });
    EXPECT_GE(checked, 4);
}

} // namespace
