// The lighting actions light once per entry: a torch put out while the motion's first window
// still holds stays out; a second entry lights it again.
#include "actor/act_fixture.hpp"
#include "src/math/drive.hpp"
#include "src/math/sintable.hpp"
#include "src/object/particle.hpp"
#include "src/object/torch.hpp"
#include "src/stage/csvsystem.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CatchFire, TheTorchIsLitOncePerEntry) {
    systemStatus.VSYNC_TIMING = 0;
    systemStatus.FRAME_STEP = 2;
    const int rc = isystest::runMain([] {
        // The test tables are set before the actor is made and put back after runMain returns, as
        // they outlive this test.
        acttest::useTestTables();
        InitTableSin();
        InitMatrixDrive();
        InitParticleEffects();
        GObj torch;
        std::memset(static_cast<void*>(&torch), 0, sizeof torch);
        // This torch lives on the stack instead of coming from the object pool, so its id, kind
        // and display object are filled in by hand.
        torch.id = reinterpret_cast<uintptr_t>(&torch);
        torch.kind = OBJKIND_TORCH;
        SObjSimpleSetting geo{};
        geo.pos[3] = geo.scale[0] = geo.scale[1] = geo.scale[2] = geo.scale[3] = 1.0f;
        torch.d.dobj = CSVSYSTEM_InitDObj(MODEL_NONE, &geo);
        torch.d.dobj->extGeo = objKindData[OBJKIND_TORCH].geoInitFunc(&torch, &geo);
        ASSERT_EQ(IsTorchLightOn(&torch), 0);
        GObj* gop = acttest::makeActor(ACTMODE_CATCHFIRE_BOMB, 'c', nullptr);
        acttest::Figure fig(gop);
        // With the window open on every frame, only a once-per-entry guard can keep the action
        // from relighting the torch.
        fig.d.animation.stateInfo.motionFlag = 1; // every frame inside the first window
        ActWork* w = actWork(gop);
        w->oriinfo.target_catchfire = &torch;
        w->oriinfo.catchfire_orient[0] = 1.0f;
        // The second pass shows that entering the action again resets that guard.
        for (int entry = 0; entry < 2; entry++) {
            SCOPED_TRACE(entry);
            actChangeActMain(gop, actCommonCatchFireBomb, &w->goppMain);
            iosOmMain();
            EXPECT_EQ(IsTorchLightOn(&torch), 1);
            LightTorchOff(&torch);
            for (int f = 0; f < 5; f++) iosOmMain();
            EXPECT_EQ(IsTorchLightOn(&torch), 0);
            EXPECT_GE(acttest::mailCount(gop, INTR_MOT_STAND), 1);
            // Emptying the mail queue makes the next pass count only its own stand request.
            gop->mq.current_count = 0;
        }
        gop->d.dobj = nullptr;
    });
    // A failed ASSERT inside the lambda leaves only the lambda, so this cleanup still runs.
    acttest::useCompiledTables();
    actMotionRequest = nullptr;
    EXPECT_EQ(rc, 0);
}

} // namespace
