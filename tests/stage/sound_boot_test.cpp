// Sound on the booted program: the common banks of the sample disc are open and a positional
// effect is panned by the camera once the test has placed it.
#include "src/camera/camera.hpp"
#include "src/sound/sg_local.hpp"
#include "src/sound/sound.hpp"
#include "stage/stage_fixture.hpp"

namespace {

TEST(SoundBoot, PositionalEffectToTheRightOfTheCamera) {
    int checked = 0;
    stagetest::bootGame(90, [&](int f) {
        if (f != 90) return;
        for (int id = 1; id <= 6; id++) {
            const SoundData* sd = soundDataAreaSearch(11u * 65536 + uint32_t(id));
            ASSERT_NE(sd, nullptr) << id;
            EXPECT_GE(sd->tym, 1) << id;
        }
        static const float eye[4] = {0, 0, 0, 1}, ahead[4] = {0, 0, 1, 1};
        ASSERT_NE(GetCameraPos(), nullptr);
        stagetest::holdView(eye, ahead);
        static const float right[4] = {250, 0, 0, 1};
        int code = soundSeDefPlay(389, 0, right, 0); // an object landing: positional
        ASSERT_GE(code, 0);
        const SoundReqData* r = soundReqFromCode(code);
        ASSERT_NE(r, nullptr);
        EXPECT_NEAR(double(r->directVol_r) / r->directVol_l, 10.0, 1.0);
        EXPECT_EQ(sgSeq[r->req_num].volRight, r->directVol_r);
        soundSeDefStopNoRelease(code);
        CameraSetMode(CAMMODE_AUTO);
        checked++;
    });
    EXPECT_EQ(checked, 1);
}

} // namespace
