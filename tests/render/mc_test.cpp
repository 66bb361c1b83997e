// Microprogram manager: uploads only when a list holds another program; entry choice.
#include "render_fixture.hpp"

#include "qr_config.hpp"
#include "src/render/dl.hpp"
#include "src/render/mc.hpp"
#include "src/render/mc_local.hpp"
#include "platform/vu1.hpp"

namespace {

using MicroCode = RenderTest;

TEST_F(MicroCode, UploadHappensOncePerListAndProgram) {
    run([] {
        mc_TransMicroCode(MC_KIND_NORMALC, 1u << DL_NORMAL);
        mc_TransMicroCode(MC_KIND_NORMALC, 1u << DL_NORMAL);
        EXPECT_EQ(mcTransCounter, 1);
        // A lit model in between: the lit program, then the unlit one again.
        mc_TransMicroCode(MC_KIND_NORMALL, 1u << DL_NORMAL);
        mc_TransMicroCode(MC_KIND_NORMALC, 1u << DL_NORMAL);
        EXPECT_EQ(mcTransCounter, 3);
        // Two lists at once; the current list is the last one served.
        mc_TransMicroCode(MC_KIND_CLUSTER, 1u << 1 | 1u << 4);
        EXPECT_EQ(mcTransCounter, 5);
        EXPECT_EQ(dl_GetPri(), 4);
        // A new frame forgets what every list holds.
        dl_Swap();
        EXPECT_EQ(mcTransCounter, 0);
        for (int32_t s : mcSelected) EXPECT_EQ(s, 0);
    });
}

TEST_F(MicroCode, UploadedProgramRunsTheCommonEntries) {
    run([] {
        mc_TransMicroCode(MC_KIND_MESH, 1u << DL_NORMAL);
        dl_Swap();
        EXPECT_FALSE(dmaLastWalk().error);
        EXPECT_EQ(vu1Base(), 16u);
        EXPECT_EQ(vu1Offset(), 504u);
    });
}

TEST_F(MicroCode, EntryChoice) {
    run([] {
        struct Case {
            int type, light, extra, clip, entry;
        };
        const Case cases[] = {
            {0, 0, 0, 2, 36}, {0, 0, 0, 1, 32}, {0, 0, 0, -1, kLater ? 34 : 32},
            {0, 3, 0, 1, 38}, {0, 1, 0, 2, 36}, {0, 2, 0, 1, 32},
            {0, 1, 1, 1, 34}, {0, 1, 2, 2, 38}, {0, 1, 3, 1, -1},
            {1, 0, 0, 1, 20}, {1, 1, 0, 1, 24}, {1, 1, 1, 1, 22},
            {2, 0, 0, 1, 20}, {2, 1, 0, 1, 24}, {3, 0, 0, 1, 18},
            {4, 0, 0, 1, -1},
        };
        for (const Case& c : cases)
            EXPECT_EQ(mc_SetMicroCode(c.type, c.light, c.extra, c.clip, 0), c.entry)
                << c.type << " " << c.light << " " << c.extra << " " << c.clip;
        debug_specular_flag = 0;
        EXPECT_EQ(mc_SetMicroCode(1, 1, 0, 1, 0), 20);
        EXPECT_EQ(mc_SetMicroCode(2, 1, 0, 1, 0), 22);
        debug_specular_flag = 1;
    });
}

} // namespace
