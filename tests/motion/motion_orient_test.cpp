// The motion state machine on an injected slice of six motions.
#include "tests/motion/motion_fixture.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/isys/isys_om.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_table.hpp"
#include "support/stdout_capture.hpp"

#include <unistd.h>

#include <cmath>
#include <cstring>

namespace {

// The request numbers are the ones the injected rows carry in their second column. kStand also
// serves as the request already in force where a test must see it kept or replaced.
constexpr int kReq = 7, kReq2 = 12, kStand = 1;

struct MotionOrientTest : MotionTest {};

// Arguments run: current motion, request, next motion, delay, cross-fade length. The sixth member
// stays 0.
MotionOrient row(int cur, int ori, int next, int delay, int interp) {
    return {cur, ori, next, delay, interp, 0};
}

// A numeric delay is passed only when the frame count exceeds it: delay 3 refuses at frame 3 and
// accepts at frame 4, and delay 0 refuses in frame 0 for the same reason. Each case runs on a
// fresh figure, so no earlier request or frame count carries over.
TEST_F(MotionOrientTest, DelaysDecideWhenARowShifts) {
    struct Case {
        const char* what;
        int delay;
        int framesBefore; // frames run before the request
        bool accepted;
    };
    const Case cases[] = {
        {"delay 0 in the first frame (frame 0)", MOTDELAY_INTERRUPT, 0, false},
        {"delay 0 from the second frame", MOTDELAY_INTERRUPT, 1, true},
        {"delay 3 at frame 3", 3, 3, false},
        {"delay 3 at frame 4", 3, 4, true},
        {"delay -2 switches at once after frame 0", MOTDELAY_WAITLANDING, 1, true},
        {"delay -1 before the end", MOTDELAY_WAITEND, 5, false},
    };
    for (const Case& c : cases) {
        MotionFigure f;
        f.start(0, {row(0, kReq, 1, c.delay, 0)});
        f.frames(c.framesBefore);
        EXPECT_EQ(f.request(kReq), c.accepted) << c.what;
        EXPECT_EQ(f.st().motionKind, c.accepted ? 1 : 0) << c.what;
    }
}

TEST_F(MotionOrientTest, WaitEndShiftsOnlyAtTheEndAndKeepNeverByItself) {
    MotionFigure f(3, 6); // 6 frames: the loop wraps at frame 5
    f.start(0, {row(0, kReq, 1, MOTDELAY_WAITEND, 0), row(1, kStand, MOTION_KEEP, MOTDELAY_WAITEND, 0)});
    EXPECT_FALSE(f.request(kReq));
    // A refused request puts the former request number back, so the test writes the number itself
    // to let the per-frame evaluation find the row.
    f.st().motOrientKind = kReq; // the request stays in force: each frame re-evaluates it
    int changedAt = -1;
    for (int i = 0; i < 8 && changedAt < 0; i++) {
        f.frames(1);
        if (f.st().motionKind == 1) changedAt = i;
    }
    // The wrap raises finalFrameFlag in frame 4's counter; frame 5's evaluation shifts.
    EXPECT_EQ(changedAt, 5);
    EXPECT_TRUE(f.st().status & F_MOT_EB_END);
    // Motion 1's only row for this request is a KEEP row. Twenty frames take the six-frame loop
    // past its end several times, so a shift at any wrap would show.
    f.st().motOrientKind = kStand;
    for (int i = 0; i < 20; i++) {
        f.frames(1);
        EXPECT_EQ(f.st().motionKind, 1) << "KEEP loops on, frame " << i;
    }
}

TEST_F(MotionOrientTest, ExactRowBeatsAlwaysAndTheLastAlwaysWins) {
    MotionFigure f;
    f.start(0, {row(MOTION_ALWAYS, kReq, 2, 0, 0), row(MOTION_ALWAYS, kReq, 3, 0, 0), row(0, kReq, 1, 0, 0),
                row(1, kReq2, 4, 0, 0)});
    // The first two arguments bound the rows searched, then come the current motion and the
    // request. Motion 0 finds its own row (next 1) although two ALWAYS rows stand before it;
    // motion 5 has no row of its own and gets the later ALWAYS row (next 3).
    EXPECT_EQ(GetMotionOrient(0, 4, 0, kReq)->next, 1);
    EXPECT_EQ(GetMotionOrient(0, 4, 5, kReq)->next, 3);
    EXPECT_EQ(GetMotionOrient(0, 4, 5, kReq2), nullptr);
    // Where the capitalised lookup answers null, this one answers a row whose orient is -1, so its
    // result can be read without a null test.
    EXPECT_EQ(getMotionOrient(0, 4, 5, kReq2, "test")->orient, -1);
    EXPECT_EQ(GetMotionOrient(0, 2, 0, kReq)->next, 3) << "the exact row lies outside the slice";
    // The per-frame evaluation never takes an ALWAYS row.
    MotionFigure g;
    g.start(5, {row(MOTION_ALWAYS, kReq, 2, 0, 0)});
    g.frames(2);
    g.st().motOrientKind = kReq;
    g.frames(3);
    EXPECT_EQ(g.st().motionKind, 5);
    // The same ALWAYS row that the frame evaluation passed over is taken at once by an explicit
    // request, which shows that the delay was not what held it back.
    EXPECT_TRUE(g.request(kReq));
    EXPECT_EQ(g.st().motionKind, 2);
}

TEST_F(MotionOrientTest, RefusedRequestLeavesNoTrace) {
    MotionFigure f;
    f.start(0, {row(0, kReq, 1, 5, 0)});
    f.frames(2);
    f.st().motOrientKind = kStand;
    // A copy, not a reference: the checks below compare the live state with the values from before
    // the refused request.
    const MotionStateInfo before = f.st();
    EXPECT_FALSE(f.request(kReq));
    EXPECT_EQ(f.st().motOrientKind, kStand);
    EXPECT_EQ(f.st().motionKind, before.motionKind);
    EXPECT_EQ(f.st().frame, before.frame);
    EXPECT_EQ(f.st().playFrame, before.playFrame);
    EXPECT_FALSE(f.request(99)) << "a request without any row";
    EXPECT_EQ(f.st().motOrientKind, kStand);
}

TEST_F(MotionOrientTest, AcceptedRequestCopiesCollisionOnlyWhenGiven) {
    MotionFigure f;
    f.kinds[1].rootUpdateMode = 7;
    // The rows lead from motion 0 to 1, back to 0 and to 1 again, so the same shift can be made
    // once without a collision record and once with one.
    f.start(0, {row(0, kReq, 1, 0, 0), row(1, kReq2, 0, 0, 0), row(0, kStand, 1, 0, 0)});
    f.frames(2);
    // No record from the caller: nothing is copied (and nothing is read).
    EXPECT_GT(SetMotionRequest(&f.gobj, kReq, nullptr)->shiftMotionOrient, 0);
    EXPECT_EQ(f.geo().currentColInfo.wallEdgeID, -1);
    f.frames(2);
    EXPECT_TRUE(f.request(kReq2));
    f.frames(2);
    MotionColInfo ci{};
    ci.wallEdgeID = 3;
    ci.cliffEdgeID = 4;
    EXPECT_EQ(SetMotionRequest(&f.gobj, kStand, &ci)->playFrame, 0.0f);
    EXPECT_EQ(f.st().motionKind, 1);
    EXPECT_EQ(f.geo().currentColInfo.wallEdgeID, 3);
    EXPECT_EQ(f.geo().currentColInfo.cliffEdgeID, 4);
}

TEST_F(MotionOrientTest, CrossFadeLengthsAndRatios) {
    struct Case {
        int interp, vsync, expectFrames;
    };
    // The expected counts are half the interp value, divided by the 1.2 frame step when vsync is
    // 1, with the fraction dropped: 10 gives 5, 1 gives 0, and 12 at vsync 1 gives 6 / 1.2 = 5.
    for (const Case c : {Case{10, 0, 5}, Case{0, 0, 0}, Case{1, 0, 0}, Case{6, 0, 3}, Case{12, 1, 5}}) {
        MotionFigure f;
        systemStatus.VSYNC_TIMING = c.vsync;
        f.start(0, {row(0, kReq, 1, 0, c.interp)});
        f.frames(3);
        ASSERT_TRUE(f.request(kReq));
        EXPECT_EQ(f.st().blendFrame, c.expectFrames) << c.interp;
        // The fade starts from the pose held at the shift, so it is copied once here and used as
        // the source for all eight frames.
        std::vector<MotionRotElem> source = f.blend;
        int blended = 0;
        for (int i = 0; i < 8; i++) {
            // The pose the new motion gives this frame, then the expected cross-fade of it.
            std::vector<MotionRotElem> work(3), expect(3);
            alignas(16) float rp[4], erp[4];
            // curBlendFrame counts from 1, so a length of 0 never fades and the division by
            // blendFrame is never by zero. A length of 5 gives 0.2, 0.4 and so on up to 1.0, after
            // which the ratio stays 1.
            const bool fading = f.st().blendFrame >= f.st().curBlendFrame;
            const float ratio = fading ? float(f.st().curBlendFrame) / float(f.st().blendFrame) : 1.0f;
            // The expected pose is worked out before frames(1), because the pass poses the current
            // frame and then moves the counter on.
            GetFloatingMotion(work.data(), rp, f.motions[1], f.st().frame, 3, f.blendless.data(),
                              f.skel.data());
            GetBlendedMotion(expect.data(), erp, work.data(), rp, source.data(),
                             f.dobj.animation.blendMotionRootPos, ratio, f.blendless.data(), 3);
            f.frames(1);
            if (fading) {
                blended++;
                // The product reduces to blended / expectFrames: for a length of 3 the ratios are
                // 1/3, 2/3 and 1.
                EXPECT_NEAR(ratio, 0.2f * float(blended) * 5.0f / float(c.expectFrames), 1e-6f);
            }
            for (int n = 0; n < 3; n++)
                expectSameRotation(f.blended[size_t(n)].q, expect[size_t(n)].q, 1e-5f);
        }
        EXPECT_EQ(blended, c.expectFrames) << c.interp;
    }
}

TEST_F(MotionOrientTest, FrameStepFollowsTheFrameRate) {
    struct Case {
        int vsync;
        float step;
    };
    for (const Case c : {Case{0, 1.0f}, Case{1, 1.2f}}) {
        MotionFigure f(3, 30);
        systemStatus.VSYNC_TIMING = c.vsync;
        f.start(0, {});
        f.frames(5);
        // Five passes at step 1.2 reach frame 6.0, while motionDelay counts passes and stays at 5
        // whatever the step.
        EXPECT_NEAR(f.st().frame, 5.0f * c.step, 1e-4f);
        EXPECT_NEAR(f.st().playFrame, 5.0f * c.step, 1e-4f);
        EXPECT_EQ(f.st().motionDelay, 5);
    }
    MotionFigure h(3, 30);
    h.start(0, {});
    h.st().speedRatio = 0.5f;
    h.frames(4);
    EXPECT_NEAR(h.st().frame, 2.0f, 1e-5f);
}

TEST_F(MotionOrientTest, LoopWrapGivesZeroRootMotionAndOneShotHolds) {
    MotionFigure f(3, 6);
    f.start(0, {});
    std::vector<float> dz;
    for (int i = 0; i < 7; i++) {
        f.frames(1);
        dz.push_back(f.geo().rootMotionVec[2]);
    }
    // Frame 0 (start) gives zero; then 4 a frame; the frame after the wrap (4 -> 5 - 5 = 0) zero.
    EXPECT_EQ(dz[0], 0.0f);
    EXPECT_NEAR(dz[1], 4.0f, 1e-4f);
    // At the wrap the root goes from frame 4 back to frame 0. A plain difference would be -16 at 4
    // a frame and would throw the figure backwards, so the pass reports no movement.
    EXPECT_EQ(dz[5], 0.0f);
    EXPECT_NEAR(dz[6], 4.0f, 1e-4f);
    MotionFigure g(3, 6);
    g.kinds[0].loopMode = 0;
    g.start(0, {});
    g.frames(10);
    // Ten passes outrun the motion. Without looping the counter stops at 4, the last frame the
    // loop also shows, and the final flag stays up.
    EXPECT_EQ(g.st().frame, 4.0f);
    EXPECT_EQ(g.st().finalFrameFlag, 1);
}

TEST_F(MotionOrientTest, NoFrameUpdateStillPosesAndMails) {
    MotionFigure f;
    f.kinds[0].frameFlagStart = -1;
    f.start(0, {});
    f.frames(3);
    motionFrameUpdate = 0;
    const float frame = f.st().frame;
    // A flight over a floor at the root lands each frame.
    f.kinds[0].rootUpdateMode = f.st().rootUpdateMode = 12;
    const MotionFieldHooks saved = motionFieldHooks;
    // The stub answers a floor exactly at the ray's start, which makes each pass a landing. The
    // floor is static because ci->fcl still points to it after the call returns.
    motionFieldHooks.clipFloor = [](ClipInfo* ci, int) {
        static FloorCollision floor{};
        std::memcpy(ci->clip, ci->src, sizeof ci->clip);
        ci->fcl = &floor;
        return 1;
    };
    // No unit quaternion has a component of 9, so a value below 1 afterwards proves that the pose
    // was written although the counter stood still.
    f.blended[1].q[0] = 9.0f; // overwritten by the pose of this frame
    // The queue is emptied first, so the count of 2 below means one landing mail for each of the
    // two passes.
    f.gobj.mq.current_count = 0;
    f.frames(2);
    motionFieldHooks = saved;
    EXPECT_EQ(f.st().frame, frame);
    EXPECT_EQ(f.gobj.mq.current_count, 2);
    EXPECT_EQ(f.gobj.mq.mail[0].msg, IOS_OM_MAIL_LANDING_TO_FIELD);
    EXPECT_LT(std::fabs(f.blended[1].q[0]), 1.0f);
}

TEST_F(MotionOrientTest, StateMailsInOrderAndNoneForWallHit) {
    MotionFigure f;
    f.start(0, {});
    f.frames(1); // the first frame only counts the mail delay up
    EXPECT_EQ(f.gobj.mq.current_count, 0);
    // The pass sets the status itself: the mails of a status as it stands.
    f.st().lastGeoStatus = -1 & ~MOTGEOSTAT_WAVEFORCEHIT;
    sendStateMail(&f.gobj);
    const std::vector<uint32_t> expect = {IOS_OM_MAIL_FALLDOWN,
                                          IOS_OM_MAIL_CLIFF,
                                          IOS_OM_MAIL_WALL,
                                          IOS_OM_MAIL_FIND_UPPERWALL,
                                          IOS_OM_MAIL_LANDING_TO_FIELD,
                                          IOS_OM_MAIL_LANDING_TO_WATER,
                                          IOS_OM_MAIL_STANDABLE_AT_SWIM,
                                          IOS_OM_MAIL_I_WANT_TO_TURN_R,
                                          IOS_OM_MAIL_I_WANT_TO_TURN_L};
    // A fatal check, since the loop below indexes the queue by the expected size.
    ASSERT_EQ(f.gobj.mq.current_count, int(expect.size()));
    for (size_t i = 0; i < expect.size(); i++) {
        EXPECT_EQ(f.gobj.mq.mail[i].msg, expect[i]);
        EXPECT_EQ(f.gobj.mq.mail[i].from_gop, &f.gobj);
    }
    f.gobj.mq.current_count = 0;
    f.st().lastGeoStatus = MOTGEOSTAT_WALLHIT;
    sendStateMail(&f.gobj);
    EXPECT_EQ(f.gobj.mq.current_count, 0);
}

// The trigger is judged on the frame before the counter step and motionFlag on the frame after it.
// Frame 2 therefore shows as a pulse at index 2 but as a flag at index 1.
TEST_F(MotionOrientTest, TriggersPulseOncePerPlayAndRearmAtTheLoop) {
    MotionFigure f(3, 6);
    f.kinds[0].frameFlagStart = 1;
    f.kinds[0].frameFlagEnd = 3;
    f.start(0, {});
    std::string pulses, flags;
    for (int i = 0; i < 11; i++) {
        f.frames(1);
        pulses += char('0' + f.st().frameTrigger);
        flags += char('0' + f.st().motionFlag);
    }
    // Frames seen by the trigger: 0 1 2 3 4 0 1 2 3 4 0; the pulse when the frame passes 1.
    EXPECT_EQ(pulses, "00100001000");
    // motionFlag after each counter step (frames 1 2 3 4 0 ...): strictly inside (1, 3) in the
    // first edition, within [1, 3] in the later one.
    EXPECT_EQ(flags, kLater ? "11100111001" : "01000010000");
}

TEST_F(MotionOrientTest, ParallelRowsChain) {
    MotionFigure f(3, 6);
    f.parallel[0] = {0, 2, 1, 0, 3};                // walk aliased to 2: first the transition 1
    f.parallel[1] = {1, 2, 2, MOTDELAY_WAITEND, 0}; // then, at its end, the loop 2
    // As a one-shot, motion 1 comes to an end, which the WAITEND row needs before it leads on to
    // motion 2.
    f.kinds[1].loopMode = 0;
    f.start(0, {});
    f.frames(2);
    static const int32_t src[] = {0, -1}, dst[] = {2, -1};
    // Motion 2 is asked for in place of motion 0, but motion 1 starts, because the parallel row
    // routes the change through the transition.
    EXPECT_EQ(SetParallelMotionTable(&f.gobj, dst, src, 0, 0), 1);
    EXPECT_EQ(f.st().motionKind, 1);
    EXPECT_EQ(f.st().motOrientKind, MOTORI_TO_PARALLEL);
    int reached = -1;
    for (int i = 0; i < 10 && reached < 0; i++) {
        f.frames(1);
        if (f.st().motionKind == 2) reached = i;
    }
    // An index above 2 means that at least four passes went by, so the transition played on
    // instead of being skipped.
    EXPECT_GT(reached, 2);
    // The source stays the motion the change began from, not the transition in between.
    EXPECT_EQ(f.st().srcMotionKind, 0);
}

TEST_F(MotionOrientTest, MirrorOnlyWhileTheWindowSaysSo) {
    for (int state : {0, 1}) {
        MotionFigure f;
        // With a start of -1 there is no mirror window; with 0 the window already covers frame 2,
        // where the request is made.
        f.kinds[0].mirrorStart = state ? 0 : -1;
        f.kinds[0].mirrorArea = 20;
        f.kinds[0].mirrorAreaState = 1;
        f.start(0, {row(0, kReq, 4, 0, 0)});
        f.frames(2);
        EXPECT_EQ(f.st().curMirrorState, state);
        ASSERT_TRUE(f.request(kReq));
        EXPECT_EQ(f.st().motionKind, 4);
        EXPECT_EQ(f.st().mirrorFlag, state) << "mirror {4, -1}: the same motion mirrored";
    }
}

TEST_F(MotionOrientTest, LimitNormalisationIsIdempotent) {
    MotionFigure f(3);
    MotionLimitDef saved[3];
    // The table is global and is sorted in place, so it is saved here and put back at the end for
    // the other tests.
    std::memcpy(saved, motionLimitDef, sizeof saved);
    // Rows in the wrong order: pitch rising, heads falling.
    for (int r = 0; r < 3; r++) {
        // Rows get pitches -10, 0 and 10, and each row gets heads 20, 0 and -20, so both orders
        // must be reversed. blendNode 1 ties the rows to node 1, whose limit pointer is checked
        // below.
        motionLimitDef[r].blendNode = 1;
        for (int c = 0; c < 3; c++)
            motionLimitDef[r].pos[c] = {float(20 - 20 * c), float(-10 + 10 * r), 0.0f};
    }
    SetNodeRotationLimitDataTable(&f.gobj, 0, 3);
    MotionLimitDef once[3];
    std::memcpy(once, motionLimitDef, sizeof once);
    EXPECT_EQ(f.limits[1], &motionLimitDef[0]);
    EXPECT_GE(once[0].pos[1].pitch, once[2].pos[1].pitch);
    EXPECT_LE(once[1].pos[0].head, once[1].pos[2].head);
    SetNodeRotationLimitDataTable(&f.gobj, 0, 3);
    // A byte comparison: a second run that swapped rows or columns back would show here.
    EXPECT_EQ(std::memcmp(once, motionLimitDef, sizeof once), 0);
    std::memcpy(motionLimitDef, saved, sizeof saved);
}

TEST_F(MotionOrientTest, BankClampsAndSmooths) {
    MotionFigure f(3, 40);
    f.start(0, {});
    // A sharp turn at speed: the target is clamped to 6144, k = 0.4 at 30 frames a second.
    f.geo().rootVec[2] = 100.0f;
    int16_t last = 0;
    for (int i = 0; i < 3; i++) {
        // The facing turns by half a radian each frame, enough to keep the target at its clamp.
        const float a = float(i + 1) * 0.5f;
        f.st().orient[0] = std::sin(a);
        f.st().orient[2] = std::cos(a);
        f.frames(1);
        // Both steps drop the fraction, and the order matters for an exact match. From 0 the bank
        // goes to 2457 (2457.6 cut), then 1474 + 2457.6 = 3931, then 2358 + 2457.6 = 4815.
        const int expect = int16_t(int32_t(float(int16_t(int32_t(float(last) * 0.6f))) + 6144.0f * 0.4f));
        EXPECT_EQ(f.geo().rootBank, expect) << i;
        last = f.geo().rootBank;
    }
    // Straight on, the lean decays.
    f.frames(1);
    // The facing did not change, so the target is 0 and only the kept share remains: 4815 becomes
    // 2889.
    EXPECT_EQ(f.geo().rootBank, int16_t(int32_t(float(last) * 0.6f)));
    // Zero directions give no NaN.
    f.st().orient[0] = f.st().orient[2] = 0.0f;
    // Both the present and the former direction are zeroed, so neither has a length to divide by.
    // A NaN in the lean would spread into the node matrices checked below.
    f.st().lastOrient[0] = f.st().lastOrient[2] = 0.0f;
    f.frames(1);
    for (int n = 0; n < 3; n++)
        for (int k = 0; k < 16; k++) EXPECT_FALSE(std::isnan(f.matrices[size_t(n)][size_t(k)]));
}

TEST_F(MotionOrientTest, SoundGroupsAreTakenAtStart) {
    MotionFigure f;
    f.start(0, {});
    EXPECT_GE(f.st().seGroup[0], 0);
    // The two groups must differ, or the figure's two sets of sounds would share one.
    EXPECT_NE(f.st().seGroup[0], f.st().seGroup[1]);
}

// A motion whose file the loader refused plays as the rest pose (one line, no stop); one the
// stage never loaded is a program error and stops with the report naming its source.
TEST_F(MotionOrientTest, RefusedMotionPlaysAsTheRestPose) {
    MotionFigure f;
    f.motions[2] = nullptr;
    // The null motion pointer alone is an error; this flag is what marks it as refused and lets
    // the rest pose stand in.
    motionRefused[2] = 1;
    f.start(2, {});
    stdoutCaptureBegin();
    f.frames(3);
    const std::string out = stdoutCaptureEnd();
    motionRefused[2] = 0;
    const std::string line = "THE MOTION \"TEST2\"(2) WAS REFUSED: IT PLAYS AS THE REST POSE.\n";
    const size_t at = out.find(line);
    EXPECT_NE(at, std::string::npos) << out;
    // The first and the last occurrence coincide, so three passes printed the line once. The check
    // before it is needed because two failed searches would also compare equal.
    EXPECT_EQ(at, out.rfind(line)) << "one line: " << out;
    MotionFigure g;
    g.motions[3] = nullptr;
    g.start(3, {});
    // The death test matches only stderr, so the child first points stdout at it to let the report
    // be seen. The exit happens in the child process, and the test itself runs on.
    EXPECT_EXIT((dup2(2, 1), g.frames(1)), ::testing::ExitedWithCode(3),
                "ASSERT FROM FILE:\"motion/motion_orient\" LINE:[1-9][0-9]*");
}

} // namespace
