// Stage animations as stage content: group switching, chained starts, play instances, pools and
// the stage ring; camera paths and the scene camera; the lightning display.
#include "bga_fixture.hpp"
#include "render_fixture.hpp"
#include "support/stdout_capture.hpp"

#include "qr_config.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/object/effects.hpp"
#include "src/render/bga.hpp"
#include "src/render/bga_local.hpp"
#include "src/render/bga_play.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/pobj.hpp"
#include "src/render/stage_anim.hpp"
#include "src/render/stage_anim_table.hpp"
#include "tools/bga_write.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// Fixture that builds a stage by hand. enter and enterCamera append entries to the global stgBga
// table in call order, and each test then drives those entries through the stage_ functions by
// animation number. Since the table and the play list are globals, all stage content has to be
// entered inside the function given to game, which resets them first.
class StageAnimTest : public RenderTest {
protected:
    // Deques, because stgBga keeps pointers to the elements (&mo.g, &rows.back()). Adding at the
    // end of a deque leaves existing elements in place, while a growing vector would move them and
    // leave earlier entries dangling.
    std::deque<Model> models;
    std::deque<StageAnimationData> rows;
    // Runs f with the matrix stacks and lights set up, at 30 frames a second, no entries.
    void game(std::function<void()> f) {
        run([&] {
            InitMatrixDrive();
            light_InitLight();
            ObjRegisterBgaHooks();
            stgBgas = 0;
            // The play list outlives a run: the ring test ends with an instance still listed. Head
            // and count are cleared together so that pbgacount starts from zero in each test.
            pbgahead = nullptr;
            pbgacount = 0;
            bga_ResetCamera();
            InitStageMultiBgaManager();
            f();
            // The entries point into models and rows, which die with the fixture, so the table
            // must not go on counting them once the run is over.
            stgBgas = 0;
        });
    }
    // Enters a scene animation with number id in group `group`, one object of model "fxcube".
    BgaData* enter(BgaData* bp, int id, int group, int loop) {
        rows.push_back(StageAnimationData{"t.bga", {0, 0}, group, 0, loop, id});
        Model& mo = models.emplace_back("fxcube");
        mo.d.enableCollision = 1;
        StageAnimEntry& e = stgBga[stgBgas++];
        // The slot may still hold the entry of an earlier run, so it is reset before its fields
        // are set.
        e = StageAnimEntry{};
        e.bgaType = BGA_TYPE_BGA;
        e.stgTable = &rows.back();
        e.stgBgaHeader = bp;
        e.loop_anim = loop;
        e.stgGobj[0] = &mo.g;
        e.stgObjs = 1;
        bp->groupNo = group;
        // Parents is a list ended by a null pointer. The entry's stgGobj and stgObjs must be
        // filled before this loop, since they are what the animation objects are bound to.
        for (BgaObject** r = bp->Parents; *r; r++) bga_ApplyDObject(*r, e.stgGobj, e.stgObjs);
        mo.d.objType = 2;
        mo.d.polygon = nullptr; // bound: nothing to draw
        return bp;
    }
    SdfCameraMotion* enterCamera(SdfCameraMotion* c, int id, int loop) {
        rows.push_back(StageAnimationData{"t.cam", {0, 0}, 0, 1, loop, id});
        StageAnimEntry& e = stgBga[stgBgas++];
        e = StageAnimEntry{};
        e.bgaType = BGA_TYPE_SDF;
        e.stgTable = &rows.back();
        e.sdfCamHeader = c;
        e.loop_anim = loop;
        return c;
    }
    // Takes the position in stgBga, not the animation number: the first entered is 0, whatever its
    // id. Valid for entries made by enter; enterCamera sets no object.
    DObj& dobj(int entry) { return *stgBga[entry].stgGobj[0]->d.dobj; }
};

// A one-object animation whose key frames run 0 to last (value x at frame x along x).
BgaData* rampStageAnim(int last) {
    BgaSpec s;
    s.frame = {0, float(last), 1, 0};
    s.objects = {{ID_OBJECT,
                  0,
                  "fxcube",
                  -1,
                  {bgaKey(0, 0, 0, 0, 0, 0, 0), bgaKey(last, float(last), 0, 0, 0, 0, 0, 1, 1)},
                  {}}};
    const std::string f = bgaWrite(s);
    // f is destroyed on return, so the tests depend on the returned data holding no pointers into
    // the file bytes. The same goes for path below.
    return bga_InitData(f.data(), int32_t(f.size()), "t.bga");
}

// Key i lies at time i with the eye at x = 10 * i, y = -100, z = 500, looking at the origin.
// path(100) thus has keys 0 to 99 and ends at x = 990.
SdfCameraMotion* path(int keys, float fov = 45.0f) {
    std::vector<SdfCameraFileKey> v;
    for (int i = 0; i < keys; i++) v.push_back({float(i), {10.0f * float(i), -100, 500}, {0, 0, 0}, 0, fov});
    const std::string f = sdfCameraWrite(v);
    return bga_InitSdfCamera(f.data(), int32_t(f.size()), "t.cam");
}

TEST_F(StageAnimTest, StartingOneOfAGroupSwitchesTheOtherOff) {
    game([&] {
        enter(rampStageAnim(10), 1, 5, 1);
        enter(rampStageAnim(10), 2, 5, 1);
        enter(rampStageAnim(10), 3, 6, 1); // another group
        // Started first, so that its group has to survive all the later switches in group 5 for
        // the last collision check to hold.
        stage_SetAnimation(3, 1, 0);
        stage_SetAnimation(1, 1, 0);
        EXPECT_EQ(dobj(0).enableCollision, 1);
        EXPECT_EQ(dobj(1).enableCollision, 0);
        stage_SetAnimation(2, 1, 0);
        EXPECT_EQ(dobj(0).enableCollision, 0);
        EXPECT_EQ(dobj(1).enableCollision, 1);
        stage_SetAnimation(1, 1, 0);
        EXPECT_EQ(dobj(0).enableCollision, 1) << "and back";
        EXPECT_EQ(dobj(1).enableCollision, 0);
        EXPECT_EQ(dobj(2).enableCollision, 1) << "other groups keep theirs";
        stage_SetAnimation(99, 1, 0); // unknown: ignored
    });
}

TEST_F(StageAnimTest, ContinueAnimationChainsAtTheEnd) {
    game([&] {
        BgaData* a = enter(rampStageAnim(3), 1, 0, 0);
        // In a different group from the first, so the stop seen below comes from the chaining and
        // not from the group switch.
        BgaData* b = enter(rampStageAnim(3), 2, 1, 0);
        stage_SetAnimation(1, 1, 0);
        std::vector<int> got;
        for (int i = 0; i < 4; i++) {
            got.push_back(stage_ContinueAnimation(1, 2));
            // Leaves before another pass can run, because the second animation is expected to be
            // still at frame 0 below.
            if (got.back()) break;
            stage_CalcAnimationNoParent();
        }
        // Passes 1 to 3 run frames 1 to 3; the fourth passes Last (the later edition ends at Last).
        ASSERT_EQ(got, (kLater ? std::vector<int>{0, 0, 0, 1} : std::vector<int>{0, 0, 0, 0}));
        if (!kLater) {
            EXPECT_EQ(stage_ContinueAnimation(1, 2), 1);
        }
        EXPECT_EQ(a->AnimFlag, ANIM_STOP);
        EXPECT_EQ(a->Frame.Counter, 0.0f) << "the first stops at its first frame";
        EXPECT_EQ(b->AnimFlag, ANIM_RUN);
        EXPECT_EQ(b->Frame.Counter, 0.0f);
    });
}

// A number the stage lacks: one console line per number, then the answer of an ended
// animation, so that waits on it end and a chain starts its second.
TEST_F(StageAnimTest, MissingAnimationIsSaidOnceAndCountsAsEnded) {
    game([&] {
        // No other test here uses this number, so no earlier report of it can use up the single
        // console line.
        constexpr int kNone = 4321;
        BgaData* b = enter(rampStageAnim(3), 2, 1, 0);
        stdoutCaptureBegin();
        // Results are stored and checked after the capture ends; a failed expectation prints to
        // stdout and would otherwise land in the captured text.
        const int finish1 = stage_CheckAnimationFinish(kNone), finish2 = stage_CheckAnimationFinish(kNone);
        const int chained = stage_ContinueAnimation(kNone, 2);
        const std::string out = stdoutCaptureEnd();
        EXPECT_EQ(finish1, 1);
        EXPECT_EQ(finish2, 1);
        EXPECT_EQ(chained, 1);
        EXPECT_EQ(b->AnimFlag, ANIM_RUN);
        size_t lines = 0;
        for (size_t at = out.find("illegal Animation No. 4321"); at != std::string::npos;
             at = out.find("illegal Animation No. 4321", at + 1))
            lines++;
        EXPECT_EQ(lines, 1u) << out;
    });
}

TEST_F(StageAnimTest, PlayInstanceEndsWhenItsNextFrameReachesLast) {
    game([&] {
        enter(rampStageAnim(3), 7, 0, 0);
        PlayBgaData* p = stage_MakePlayBgAnimation(7);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(pbgacount, 1);
        // Takes the address of the pointer so that it can clear it when the instance ends. With
        // Last = 3 the frame goes 0 to 1, then 1 to 2, and the third call ends it because 2 + 1
        // reaches 3.
        EXPECT_EQ(stage_DispBgAnimation(&p), 0);
        EXPECT_EQ(p->frame, 1.0f);
        EXPECT_EQ(p->init, 0u);
        EXPECT_EQ(stage_DispBgAnimation(&p), 0);
        EXPECT_EQ(stage_DispBgAnimation(&p), -1) << "frame 2 + 1 reaches Last";
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(pbgacount, 0);
        EXPECT_EQ(pbgahead, nullptr);
        // p is null by now: showing an ended instance again is allowed and gives the same -1.
        EXPECT_EQ(stage_DispBgAnimation(&p), -1);
        EXPECT_EQ(dobj(0).enableCollision, 0) << "a played animation is off again";
        stdoutCaptureBegin();
        EXPECT_EQ(stage_MakePlayBgAnimation(8), nullptr);
        const std::string out = stdoutCaptureEnd();
        EXPECT_NE(out.find("指定したIDが存在しないか、アニメーションが読み込まれていません.\n"),
                  std::string::npos);
    });
}

TEST_F(StageAnimTest, InstanceOfScaleOneKeepsTheScaleBeforeIt) {
    game([&] {
        enter(rampStageAnim(30), 7, 0, 1);
        PlayBgaData* big = stage_MakePlayBgAnimation(7);
        // Both instances play the same entry and so share one object; whatever one display leaves
        // in that object is what the next one starts from.
        PlayBgaData* plain = stage_MakePlayBgAnimation(7);
        ASSERT_TRUE(big && plain);
        EXPECT_EQ(plain->uniqno, big->uniqno + 1);
        big->scale = 2.0f;
        stage_DispBgAnimation(&big);
        EXPECT_EQ(dobj(0).rts[0].scale[0], 2.0f);
        // plain keeps the scale it was made with, and showing it does not write that scale to the
        // object. The 2.0 left by big therefore stays.
        stage_DispBgAnimation(&plain);
        EXPECT_EQ(dobj(0).rts[0].scale[0], 2.0f) << "both shown at 2.0";
        EXPECT_EQ(dobj(0).PBga, plain);
    });
}

TEST_F(StageAnimTest, StageRingWrapsAndPoolsEndByThemselves) {
    game([&] {
        enter(rampStageAnim(3), 7, 0, 0);
        const float pos[4] = {1, 2, 3, 1}, q[4] = {0, 0, 0, 1}, vel[4] = {1, 0, 0, 0};
        // The ring has 30 slots, so 30 entries bring entryPoint round to 0 again.
        for (int i = 0; i < 30; i++) EntryStageMultiBgaManager(7, pos, q);
        EXPECT_EQ(stageMultiBga.entryPoint, 0);
        // Kept to tell the old instance from its replacement. The 31st entry overwrites the slot
        // without ending what was in it.
        PlayBgaData* first = stageMultiBga.bga[0];
        EntryStageMultiBgaManagerSensitive(7, pos, q, vel);
        EXPECT_EQ(stageMultiBga.entryPoint, 1) << "the 31st entry takes slot 0";
        EXPECT_NE(stageMultiBga.bga[0], first);
        EXPECT_EQ(stageMultiBga.bga[0], pbgahead);
        EXPECT_EQ(pbgacount, 31) << "the old instance stays listed";
        DispStageMultiBgaManager();
        EXPECT_EQ(stageMultiBga.bga[0]->pos[0], 2.0f) << "the sensitive entry moves";
        DispStageMultiBgaManager();
        DispStageMultiBgaManager();
        for (PlayBgaData* p : stageMultiBga.bga) EXPECT_EQ(p, nullptr);
        // Three displays end the 30 instances in the ring. The replaced one is no longer in a
        // slot, so these displays do not reach it and it remains as the one listed.
        EXPECT_EQ(pbgacount, 1);

        BgaMultiAnimeState* pool = InitMultiBgaManager(2);
        ASSERT_NE(pool, nullptr);
        // A frame of -1 marks a free pool slot; a slot returns to it when its animation ends, as
        // the frames below show.
        EXPECT_EQ(pool[1].frame, -1.0f);
        EXPECT_EQ(pool[1].kind, -1);
        EntryMultiBgaManagerSensitive(pool, 0, 7, pos, q, vel);
        std::vector<float> frames;
        for (int i = 0; i < 4; i++) {
            DispMultiBgaManager(pool, 2);
            frames.push_back(pool[0].frame);
        }
        EXPECT_EQ(frames, (std::vector<float>{1, 2, -1, -1}));
        // Started at x = 1 with velocity 1: 1 + 3 * 1 = 4, so three of the four displays move it,
        // including the one that ends it.
        EXPECT_EQ(pool[0].pos[0], 4.0f) << "moved by its velocity on each shown frame";
        EXPECT_EQ(pool[1].frame, -1.0f);
    });
}

TEST_F(StageAnimTest, CameraPathFinishesAtKeysAndHoldsItsLastKey) {
    for (int step : {2, 1}) { // 30 and 60 frames a second
        game([&] {
            systemStatus.FRAME_STEP = step;
            // Passes per second: step 2 gives 30, step 1 gives 60. Keys are timed at 30 a second,
            // so 100 keys take 100 * f / 30 passes, that is 100 or 200.
            const float f = 60.0f / float(step);
            SdfCameraMotion* c = enterCamera(path(100), 4, 0);
            ASSERT_NE(c, nullptr);
            stage_SetAnimation(4, 1, 0);
            EXPECT_EQ(bgaCameraSet, 1);
            // Builds the expected matrix independently of the path code: eye at (x, -100, 500),
            // direction from there to the origin, y as up.
            auto view = [](float x, float(*m)[4]) {
                alignas(16) const float eye[4] = {x, -100, 500, 1}, up[4] = {0, 1, 0, 0};
                alignas(16) float dir[4] = {-x, 100, -500, 0};
                _NormalizeVector(dir, dir);
                _SetCameraMatrix(m, eye, dir, up);
            };
            int calls = 0;
            // The limit of 1000 stops the test from hanging if the path does not finish.
            while (!stage_CheckAnimationFinish(4) && calls < 1000) {
                // A pass shows the Counter it starts with and then advances it, so after two
                // passes the view is that of Counter 1: time 0.5, x = 5.
                if (calls == 2 && step == 1) {
                    // Counter 1 at 60 frames a second: halfway from key 0 to key 1.
                    alignas(16) float half[4][4], m[4][4];
                    view(5.0f, half);
                    bga_GetCameraMatrix(m);
                    for (int i = 0; i < 4; i++)
                        for (int j = 0; j < 4; j++) EXPECT_NEAR(m[i][j], half[i][j], 1e-3f) << i << j;
                }
                stage_CalcAnimationNoParent();
                calls++;
            }
            EXPECT_EQ(c->Counter, 100.0f * f / 30.0f);
            EXPECT_EQ(calls, int(100.0f * f / 30.0f));
            alignas(16) float want[4][4];
            // The last pass starts at Counter 99 (time 99) or 199 (time 99.5). The second lies
            // beyond the last key, and both give that key's x = 990.
            view(990.0f, want);
            alignas(16) float got[4][4];
            ASSERT_EQ(bga_GetCameraMatrix(got), 1);
            for (int i = 0; i < 4; i++)
                for (int j = 0; j < 4; j++) EXPECT_NEAR(got[i][j], want[i][j], 1e-3f) << i << j;
            // The next pass ends it: the scene camera is released and the zoom cleared.
            stage_CalcAnimationNoParent();
            EXPECT_EQ(c->AnimFlag, 0);
            EXPECT_EQ(bga_GetCameraMatrix(got), 0);
            EXPECT_EQ(bga_GetZoom(), 0.0f);
            EXPECT_EQ(stage_CheckAnimationFrame(4, 100, 0), 1) << "camera tests are inclusive";
            EXPECT_EQ(stage_CheckAnimationFrameIn(4, 0, 100), 0);
            // An unknown number gives -1 here, whereas stage_CheckAnimationFinish answers 1 for
            // one.
            EXPECT_EQ(stage_CheckAnimationFrame(99, 1, 0), -1);
        });
    }
}

TEST_F(StageAnimTest, FieldOfViewGivesTheZoomAndLoopingPathsRestart) {
    game([&] {
        SdfCameraMotion* c = enterCamera(path(3, 90.0f), 4, 1);
        stage_SetAnimation(4, 1, 0);
        stage_CalcAnimationNoParent();
        EXPECT_NEAR(bga_GetZoom(), 224.0f, 0.05f) << "90 degrees: 224 / tan 45";
        // Four passes in all with three keys: the Counter goes 1, 2, 3, and the fourth starts over
        // from 0 and leaves it at 1.
        for (int i = 0; i < 3; i++) stage_CalcAnimationNoParent();
        EXPECT_EQ(c->Counter, 1.0f) << "a looping path starts again at 0";
        EXPECT_EQ(bgaCameraSet, 1);
        bga_ResetCamera();
        alignas(16) float m[4][4];
        EXPECT_EQ(bga_GetCameraMatrix(m), 0);
    });
}

struct Bolt {
    int n;
    float x[kBgaLightningPoints];
};
// Global because the recorder is a plain function installed as a hook and has no test object to
// write to.
std::vector<Bolt> bolts;
void recordBolt(int n, const LightningOrder* p, const uint8_t*, float, float, float, float, float, float,
                float, float, float, float, int) {
    Bolt b{n, {}};
    // Copies the x values, so the checks do not depend on the caller's points after the display. n
    // may be at most kBgaLightningPoints, the size of x.
    for (int i = 0; i < n; i++) b.x[i] = p[i].pos[0];
    bolts.push_back(b);
}

TEST_F(StageAnimTest, LightningChainsDrawTheirPointsAndSkipOnesWithoutStart) {
    game([&] {
        bolts.clear();
        // Must come after game has registered the usual hooks, or that registration would replace
        // it.
        bgaHooks.drawLightningN = recordBolt;
        BgaFileLightningData data{};
        data.pairId = 1;
        data.targetId = -1;
        BgaFileLightningTarget t{1, 1};
        const float p0[4] = {0, 0, 0, 1}, p1[4] = {5, 0, 0, 1};
        bga_addLightning(ID_LIGHTNING_START, &data, p0, 1, 0, 0);
        // One start and 12 points make 13, more than a chain holds, so the bolt is cut to 10. Its
        // x[0] comes from the start and x[1] from the first of these.
        for (int i = 0; i < 12; i++) bga_addLightning(ID_LIGHTNING_POINT, &t, p1, 1, 0, 0);
        bga_addLightning(ID_LIGHTNING_POINT, &t, p1, 2, 0, 0); // pair 2 has no start
        stdoutCaptureBegin();
        bga_DispLightning();
        const std::string out = stdoutCaptureEnd();
        EXPECT_NE(out.find("Lightning data does not found! maybe, start point < end point.\n"),
                  std::string::npos);
        ASSERT_EQ(bolts.size(), 1u);
        EXPECT_EQ(bolts[0].n, kBgaLightningPoints) << "points past 10 are ignored";
        EXPECT_EQ(bolts[0].x[1], 5.0f);
        if (!kLater) {
            EXPECT_EQ(lightningChainHead, nullptr) << "the chains go after the display";
        }
        // Clears the chains in either edition, as the check above covers just one, and then puts
        // the usual drawing hook back for later tests.
        bga_InitLightning();
        ObjRegisterBgaHooks();
    });
}

TEST_F(StageAnimTest, DebugFontShowsThePathKeyAndTheObjectCount) {
    for (int flag : {0, 1}) {
        game([&] {
            debug_font_flag = flag;
            debugFontLines = 0;
            enterCamera(path(5), 4, 0);
            stage_SetAnimation(4, 1, 0);
            // Each pass adds a line with the key it showed, and nothing here empties the list in
            // between, so two passes leave "0/5" and "1/5".
            stage_CalcAnimationNoParent();
            stage_CalcAnimationNoParent();
            enter(rampStageAnim(10), 5, 1, 1);
            stage_SetAnimation(5, 1, 0);
            stage_DispAnimation();
            std::vector<std::string> at550, at400;
            for (int i = 0; i < debugFontLines; i++) {
                const DebugFontLine& l = debugFontLine[i];
                if (l.x == 550 && l.y == ScreenHeight / 2 - 8) at550.push_back(l.text);
                if (l.x == 400 && l.y == 20) at400.push_back(l.text);
            }
            if (!flag) {
                EXPECT_EQ(debugFontLines, 0);
            } else {
                EXPECT_EQ(at550, (std::vector<std::string>{"0/5", "1/5"}));
                ASSERT_EQ(at400.size(), 1u);
                // Index 1, since the camera was entered first and holds entry 0.
                EXPECT_EQ(at400[0], "O:" + std::to_string(dobj(1).matrixnum));
            }
            // Both are globals; reset so that later tests start with debug text off and an empty
            // list.
            debug_font_flag = 0;
            debugFontLines = 0;
        });
    }
}

} // namespace
