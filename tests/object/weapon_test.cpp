// Weapons: the kinds' torches and trail buffers, a kind outside the table, the grip and its half
// turn at the weapon hand, the hit segment a frame apart, the flight to a spot (its frames, its
// arc and its landing), the fumble table's box test, the swap search, the bounce off a wall, the
// trail (when it is drawn, its 22 vertices and blend) and the insect net's lines.
#include "formats/skb.hpp"
#include "qr_config.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_matrix.hpp"
#include "src/motion/motion_table.hpp"
#include "src/object/torch.hpp"
#include "src/object/weapon.hpp"
#include "src/render/line.hpp"
#include "tests/actor/actor_fixture.hpp"
#include "tests/object/fire_fixture.hpp"
#include "tests/object/object_fixture.hpp"
#include "tests/support/stdout_capture.hpp"
#include "tools/cl_write.hpp"

#include <cmath>
#include <string>

namespace {

// Follows weapons through their whole handling: creation with a torch and trail buffer, pickup by
// a hand, swinging, release, flight, landing and rebound. Tests write the hand's matrices directly
// and then step the weapon, which derives its grip, rotation and hit segment from them. Much
// depends on two successive poses, so several tests step twice before they compare anything.
// Program-wide hooks and motion rows are changed along the way and must be put back, or later
// tests would see them.
const float kWeaponOrigin[3] = {0.0f, 0.0f, 0.0f};

// Compares x, y and z; the fourth component is not looked at.
void expectNear4(const float* a, const float* b, float tol, const std::string& what) {
    for (int k = 0; k < 3; k++) EXPECT_NEAR(a[k], b[k], tol) << what << " axis " << k;
}

// Quaternions equal up to sign.
void expectSameQ(const float* a, const float* b, float tol, const std::string& what) {
    // q and -q are the same rotation, so the dot product of two equal unit quaternions may be 1 or
    // -1; hence the absolute value.
    const float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    EXPECT_NEAR(std::fabs(d), 1.0f, tol) << what;
}

// The maker hook is a plain function without an instance, so it reaches the running fixture
// through the static self.
struct WeaponTest : FireTest {
    static inline WeaponTest* self = nullptr;
    // The maker the weapon asks for its torches: an object of the pool, placed as the scene does.
    static GObj* makeInPool(int kind, int, int, SObjSimpleSetting* geo, int) {
        return self->place(kind, geo->pos, geo->commonIntValue);
    }
    void SetUp() override {
        FireTest::SetUp();
        // Set before the hook goes in, because makeInPool uses self without a test; TearDown
        // undoes the two in the opposite order.
        self = this;
        weaponHooks.createLayouted = makeInPool;
    }
    void TearDown() override {
        weaponHooks.createLayouted = nullptr;
        self = nullptr;
        FireTest::TearDown();
    }
    // The kind travels in the common integer, whose low byte is the kind and whose second byte can
    // light the torch.
    GObj* weapon(int kind, float x = 0.0f, float z = 0.0f) {
        const float p[3] = {x, 0.0f, z};
        return place(OBJKIND_WEAPON, p, kind);
    }
    static WeaponExtGeo& w(GObj* g) { return *weaponExtGeo(g); }
    static MotionGeoInfo& geo(GObj* g) { return g->d.dobj->animation.geoInfo; }
    // A holder of two nodes whose node 1 is the weapon hand (joint 22) and node 0 the other hand
    // (joint 6).
    GObj* holder() {
        GObj* h = place(0, kWeaponOrigin, 0, nullptr, 2);
        // Static because the object keeps pointers to both tables after this function returns.
        // Every holder shares them, and each call fills them in anew.
        static Skelton skel[3];
        static int8_t focus[64];
        for (auto& s : skel) s = Skelton{};
        skel[0].focusLink = 6;
        skel[1].focusLink = kWeaponWeaponHand;
        skel[2].mirrorNode = -1;
        // -1 marks a joint the holder lacks. The two tables run in opposite directions and must
        // agree: focusLink leads from node to joint, focus from joint to node.
        for (auto& f : focus) f = -1;
        focus[6] = 0;
        focus[kWeaponWeaponHand] = 1;
        h->d.dobj->skelton = skel;
        h->d.dobj->nbSkeltons = 2;
        h->d.dobj->skelFocus = focus;
        h->d.dobj->animation.stateInfo.motionKind = -1;
        return h;
    }
    // Node n of the holder at pos, turned by yaw (angle units) about y.
    static void pose(GObj* h, int n, const float pos[3], int yaw) {
        // Writes the node's matrix straight away, with no motion or skeleton pass, so a test knows
        // exactly where the hand is. A yaw of 8192 is 45 degrees.
        alignas(16) float q[4];
        SetIdentityQuaternion(q);
        RotQuaternionY(q, yaw);
        const float p[4] = {pos[0], pos[1], pos[2], 1.0f};
        GetMatrixFromQuaternionPos(h->d.dobj->matrix[n], q, p);
    }
};

TEST_F(WeaponTest, KindsGetTheirTorchesAndTrailBuffers) {
    game([&] {
        struct Case {
            int common, kind, torches, lit; // the second byte lights the torch at its creation
        };
        // 0x101 splits into kind 1 and a lit torch; plain 1 is the same kind with the torch out.
        for (const Case c : {Case{1, 1, 1, 0}, Case{0x101, 1, 1, 1}, Case{2, 2, 0, 0},
                             Case{WEAPON_NET, WEAPON_NET, 0, 0}, Case{0, 0, 0, 0}}) {
            GObj* g = weapon(c.common);
            EXPECT_EQ(CheckWeaponKind(g), c.kind) << c.common;
            EXPECT_EQ(w(g).nbTorchs, c.torches) << c.common;
            EXPECT_NE(w(g).blur, nullptr) << "every weapon has its trail buffer";
            EXPECT_EQ(w(g).connectGeoID, -1);
            if (c.torches == 0) {
                EXPECT_EQ(GetTorchGObjOfWeapon(g), nullptr);
                continue;
            }
            GObj* t = GetTorchGObjOfWeapon(g);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(torchExtGeo(t)->type, TORCH_TYPE_FIRE);
            // The life is kept in frames, so it depends on the frame rate: 450 frames at 30 a
            // second, 375 at 25.
            EXPECT_EQ(torchExtGeo(t)->limit, sysFrameRate() * 15) << "a life of 15 seconds";
            EXPECT_EQ(IsTorchLightOn(t), c.lit);
            EXPECT_EQ(t->d.dobj->parent.gObj, g);
            alignas(16) float at[4];
            GetRootPosition(t, at);
            // The weapon stands unturned at the origin, so the torch's offset along z is also its
            // world position.
            const float tip[3] = {0.0f, 0.0f, 80.0f};
            expectNear4(at, tip, 1e-4f, "the torch at the stick's length");
        }
        // A kind outside the table is bare hands, with a console line.
        stdoutCaptureBegin();
        // The line is printed during creation, so the capture has to be open before this call.
        GObj* odd = weapon(kWeaponKinds + 3);
        const std::string out = stdoutCaptureEnd();
        EXPECT_EQ(CheckWeaponKind(odd), 0);
        EXPECT_NE(out.find("outside the table"), std::string::npos) << out;
    });
}

TEST_F(WeaponTest, TheGripFollowsTheHandAndTurnsHalfAtTheWeaponHand) {
    game([&] {
        struct Case {
            int joint, node;
            bool halfTurn;
        };
        for (const Case c : {Case{kWeaponWeaponHand, 1, true}, Case{6, 0, false}}) {
            GObj* h = holder();
            GObj* g = weapon(2);
            const float at[3] = {100.0f, -50.0f, 20.0f};
            pose(h, c.node, at, 8192);
            PickupWeapon(g, h, c.joint);
            // Pickup links both sides: the weapon knows its holder and node, and the holder's
            // state knows the weapon.
            EXPECT_EQ(w(g).connectGObj, h);
            EXPECT_EQ(w(g).connectGeoID, c.node);
            EXPECT_EQ(h->d.dobj->animation.stateInfo.weaponGObj, g);
            // The grip and rotation are read after a step, since that is where the weapon takes
            // over the hand's pose.
            step(g);
            alignas(16) float grip[4], expectQ[4];
            // The grip's offset in the hand's own space, the same for both hands.
            const float local[4] = {7.0f, -3.0f, 0.0f, 1.0f};
            _ApplyMatrix(grip, h->d.dobj->matrix[c.node], local);
            alignas(16) float root[4];
            GetRootPosition(g, root);
            expectNear4(root, grip, 1e-3f, "grip");
            SetIdentityQuaternion(expectQ);
            RotQuaternionY(expectQ, 8192);
            // 32768 units are 180 degrees, so the weapon hand ends at 8192 + 32768 = 40960 units,
            // or 225 degrees.
            if (c.halfTurn) RotQuaternionY(expectQ, 32768);
            expectSameQ(geo(g).rootQ, expectQ, 1e-4f, "rotation at joint " + std::to_string(c.joint));
            // The hit segment: the tip now, the tip of the last frame's pose, the grip.
            alignas(16) float firstCur[4];
            // Copied now because the next step overwrites cur.
            std::memcpy(firstCur, w(g).cur, sizeof firstCur);
            const float moved[3] = {130.0f, -40.0f, 10.0f};
            pose(h, c.node, moved, 12000);
            step(g);
            expectNear4(w(g).last, firstCur, 5e-2f, "last is the previous cur");
            expectNear4(w(g).base, w(g).gripPoint, 1e-5f, "base is the grip");
            alignas(16) float tip[4], m[4][4];
            // The fourth component is 1 so that the matrix's translation applies to the point.
            const float hit[4] = {0.0f, 0.0f, 80.0f, 1.0f};
            GetMatrixFromQuaternionPos(m, geo(g).rootQ, geo(g).rootPos);
            _ApplyMatrix(tip, m, hit);
            expectNear4(w(g).cur, tip, 1e-3f, "cur is the tip");
            // Release has to clear both ends of the link; a holder still naming the weapon would
            // go on treating it as held.
            ReleaseWeapon(g);
            EXPECT_EQ(w(g).connectGObj, nullptr);
            EXPECT_EQ(w(g).connectGeoID, -1);
            EXPECT_EQ(h->d.dobj->animation.stateInfo.weaponGObj, nullptr);
        }
    });
}

TEST_F(WeaponTest, AFlightToASpotTakesItsFramesAndLandsOnIt) {
    struct Case {
        int vsync;
        float sec;
        int frames;
    };
    // Frames are seconds times rate, truncated: 2 seconds give 50 at 25 a second and 60 at 30, and
    // half a second at 25 gives 12 from 12.5.
    for (const Case c : {Case{1, 2.0f, 50}, Case{0, 2.0f, 60}, Case{1, 0.5f, 12}, Case{0, 0.0f, 0}}) {
        game([&] {
            systemStatus.VSYNC_TIMING = c.vsync;
            systemStatus.FRAME_STEP = 2;
            GObj* g = weapon(2, 10.0f, 20.0f);
            const float target[4] = {300.0f, 120.0f, -200.0f, 1.0f};
            alignas(16) float q[4], spin[4];
            SetIdentityQuaternion(q);
            RotQuaternionY(q, 5000);
            SetIdentityQuaternion(spin);
            RotQuaternionX(spin, 8192);
            // Drops cues from the weapon's creation so that those counted below belong to the
            // flight.
            cues.clear();
            ReleaseWeaponWithFumbleTargetPos(g, target, q, spin, c.sec);
            EXPECT_EQ(cuesOf(g, kWeaponFumbleCue), 1);
            EXPECT_EQ(w(g).nbFrames, c.frames) << c.sec;
            int n = 0;
            const float rate = float(sysFrameRate());
            while (w(g).mode == WEAPONMODE_DYNAMIC_TARGETPOS && n < 1000) {
                // Taken before the step, which places the weapon for the current frame number and
                // then moves that number on.
                const float t = float(w(g).curFrame) / rate;
                step(g);
                n++;
                // The landing step puts the weapon on the target itself, so the arc is not
                // compared for it.
                if (w(g).mode != WEAPONMODE_DYNAMIC_TARGETPOS) break;
                // The arc: the start height, the launch speed and gravity 980.
                EXPECT_NEAR(geo(g).rootPos[1], w(g).startPos[1] + w(g).vVelocity * t + 490.0f * t * t, 1e-3f);
            }
            // The landing step is counted. With 0 seconds the release itself lands the weapon and
            // the loop is never entered.
            EXPECT_EQ(n, c.frames) << "frames of flight at " << rate << " fps";
            EXPECT_EQ(w(g).mode, WEAPONMODE_STATIC);
            // Exact equality holds because the landing copies the target and its rotation instead
            // of computing them.
            for (int k = 0; k < 3; k++) EXPECT_EQ(geo(g).rootPos[k], target[k]) << k;
            for (int k = 0; k < 4; k++) EXPECT_EQ(geo(g).rootQ[k], q[k]) << k;
            EXPECT_EQ(cuesOf(g, kWeaponStickCue), 1);
            if (c.sec > 0.0f) {
                // The arc's formula reaches the target height exactly at the end.
                const float s = c.sec;
                // Up is negative, so the launch speed is negative for a long flight. From height 0
                // to 120 in 2 seconds it is (120 - 1960) / 2 = -920, and -1840 + 1960 gives 120
                // again.
                EXPECT_NEAR(w(g).startPos[1] + w(g).vVelocity * s + 490.0f * s * s, target[1], 1e-2f);
            }
        });
    }
}

TEST_F(WeaponTest, TheFumbleSkipsCandidatesCoveredByBoxes) {
    struct Case {
        float dx0, dx1; // a box this far from candidate 0 / 1 in x and z (0: none)
        bool coverThird;
        int chosen;
        const char* skipped;
    };
    // A box covers a candidate up to and including 50 units away, and 51 is clear. Covered
    // candidates are passed over in order, but the third is the last resort and is taken even
    // under a box, as the final case shows. The quoted lines say that a candidate of point 0
    // overlaps a box.
    const Case cases[] = {
        {0, 0, false, 0, nullptr},
        {50, 0, false, 1, "第0ポイントの第0候補は箱と重なっています"},
        {51, 0, false, 0, nullptr},
        {-50, 51, false, 1, "第0ポイントの第0候補"},
        {50, 50, false, 2, "第0ポイントの第1候補は箱と重なっています"},
        {50, 50, true, 2, "第0ポイントの第1候補"},
    };
    for (const Case& c : cases) {
        game([&] {
            auto box = [&](int cand, float d) {
                const WeaponFumbleSpot& s = weaponFumbleGeo[0][cand];
                const float p[3] = {s.pos[0] + d, 0.0f, s.pos[2] + d};
                // The object is added bare, so its kind, its active flag and its entry in the kind
                // table are filled in here by hand.
                GObj* b = isysGObjAdd(nullptr, 0, 0);
                b->kind = OBJKIND_WOODBOX01;
                b->active = 1;
                isysGObjKindTableAdd(b, OBJKIND_WOODBOX01);
                SObjSimpleSetting geo{};
                for (int k = 0; k < 3; k++) geo.pos[k] = p[k], geo.scale[k] = 1.0f;
                geo.pos[3] = geo.scale[3] = 1.0f;
                b->d.dobj = CSVSYSTEM_InitDObj(MODEL_NONE, &geo);
            };
            if (c.dx0 != 0) box(0, c.dx0);
            if (c.dx1 != 0) box(1, c.dx1);
            if (c.coverThird) box(2, 10);
            GObj* g = weapon(5);
            stdoutCaptureBegin();
            ReleaseWeaponWithFumbleSequential(g);
            const std::string out = stdoutCaptureEnd();
            const WeaponFumbleSpot& s = weaponFumbleGeo[0][c.chosen];
            EXPECT_EQ(w(g).targetPos[0], s.pos[0]);
            EXPECT_EQ(w(g).targetPos[1], -s.pos[1]) << "the table stores y negated";
            EXPECT_EQ(w(g).targetPos[2], s.pos[2]);
            // The sequence counts releases, not candidates: it moves on by one however many were
            // passed over.
            EXPECT_EQ(w(g).sequence, 1);
            EXPECT_EQ(w(g).nbFrames, sysFrameRate() * 2);
            char line[96];
            // The line reads: decided, point 0, candidate %d. The blank after it is part of what
            // is matched.
            std::snprintf(line, sizeof line, "決定: 第0ポイント 第%d候補 ", c.chosen);
            EXPECT_NE(out.find(line), std::string::npos) << out;
            if (c.skipped) {
                EXPECT_NE(out.find(c.skipped), std::string::npos) << out;
            } else {
                EXPECT_EQ(out.find("重なっています"), std::string::npos) << out;
            }
        });
    }
    // The sequence runs through the seven points and wraps.
    game([&] {
        GObj* g = weapon(5);
        for (int i = 0; i < 8; i++) {
            // Read before the release, which uses this point and then moves on. The eighth release
            // uses point 0 again and leaves 1.
            const int point = w(g).sequence;
            ReleaseWeaponWithFumbleSequential(g);
            EXPECT_EQ(point, i % 7);
        }
        EXPECT_EQ(w(g).sequence, 1);
        InitWeaponFumbleSequence(g);
        EXPECT_EQ(w(g).sequence, 0);
    });
}

TEST_F(WeaponTest, TheSwapSearchTakesTheNearestFreeWeapon) {
    game([&] {
        GObj* centre = weapon(2);
        // The three weapons that must be refused, bare hands at 10, a held one at 12 and an
        // inactive one at 14, are all nearer than the right answer at 30. Losing any one of these
        // filters would change the result.
        GObj* bare = weapon(0, 10.0f);
        GObj* held = weapon(2, 12.0f);
        GObj* off = weapon(2, 14.0f);
        GObj* far = weapon(3, 60.0f);
        GObj* near = weapon(4, 0.0f, -30.0f);
        for (GObj* g : {centre, bare, held, off, far, near}) step(g);
        GObj* h = holder();
        const float at[3] = {12.0f, 0.0f, 0.0f};
        // The hand is put where the held weapon lies, so pickup does not carry it out of the
        // search radius.
        pose(h, 0, at, 0);
        PickupWeapon(held, h, 6);
        off->active = 0;
        EXPECT_EQ(CheckSwapableWeapon(centre, 100.0f), near);
        near->active = 0;
        // With the weapon at 30 inactive, the next free one is at 60; the same weapon is refused
        // below, where the radius is exactly 60.
        EXPECT_EQ(CheckSwapableWeapon(centre, 100.0f), far);
        EXPECT_EQ(CheckSwapableWeapon(centre, 60.0f), nullptr) << "strictly within the radius";
        EXPECT_EQ(CheckSwapableWeapon(nullptr, 100.0f), nullptr);
    });
}

TEST_F(WeaponTest, TheTrailIsDrawnWhileSwungInATrailMotion) {
    game([&] {
        // Motion rows of our own: one with the trail bit, one without.
        MotionKind& withBit = const_cast<MotionKind&>(motionKind[1]);
        MotionKind& without = const_cast<MotionKind&>(motionKind[2]);
        // The motion table is shared by the whole program, so the two rows are copied here and put
        // back after the cases.
        const MotionKind keep1 = withBit, keep2 = without;
        withBit.weaponBlur = 1;
        without.weaponBlur = 0;
        struct Case {
            int kind, motion;
            bool held, flying, due;
        };
        // The first case is due, and the next four each take away one condition: the motion's
        // trail bit, the holder, a kind with a trail, and not being in flight.
        for (const Case c :
             {Case{2, 1, true, false, true}, Case{2, 2, true, false, false}, Case{2, 1, false, false, false},
              Case{0, 1, true, false, false}, Case{2, 1, true, true, false}, Case{5, 1, true, false, true}}) {
            GObj* h = holder();
            GObj* g = weapon(c.kind);
            h->d.dobj->animation.stateInfo.motionKind = c.motion;
            const float a[3] = {0.0f, -50.0f, 0.0f}, b[3] = {20.0f, -60.0f, 10.0f};
            pose(h, 1, a, 0);
            if (c.held) PickupWeapon(g, h, kWeaponWeaponHand);
            step(g);
            pose(h, 1, b, 9000);
            // The trail spans two poses, so a second step with the hand moved is needed before
            // there is anything to draw.
            step(g);
            // Set by hand with the holder still attached, so that the mode alone decides the case.
            if (c.flying) w(g).mode = WEAPONMODE_DYNAMIC;
            EXPECT_EQ(weaponTrailDue(g), c.due) << c.kind << " " << c.motion;
            if (!c.due) continue;
            // 22 vertices: pairs of the grip and the point `length` along z, from the last pose to
            // this one.
            const float len = weaponKind[size_t(c.kind)].length;
            EXPECT_EQ(w(g).trailOn, 1);
            alignas(16) float prevQ[4], inv[4], z0[4], z1[4];
            GetInverseQuaternion(inv, w(g).spin);
            // spin is the turn made in the last step, so its inverse applied to the present
            // rotation gives back the rotation one frame ago.
            MultiQuaternion(prevQ, inv, geo(g).rootQ);
            GetZUnitVectorOfQuaternion(z0, prevQ);
            GetZUnitVectorOfQuaternion(z1, geo(g).rootQ);
            float(*v)[4] = w(g).blur;
            alignas(16) float prev[4], tip0[4], tip1[4];
            for (int k = 0; k < 3; k++) {
                // rootVec is the movement of the last step; taking it off gives the grip's
                // previous place.
                prev[k] = geo(g).rootPos[k] - geo(g).rootVec[k];
                tip0[k] = prev[k] + z0[k] * len;
                tip1[k] = geo(g).rootPos[k] + z1[k] * len;
            }
            // Even entries are grips and odd ones tips: 0 and 1 belong to the earlier pose, 20 and
            // 21 to the present one.
            expectNear4(v[0], prev, 1e-3f, "first grip");
            expectNear4(v[1], tip0, 1e-2f, "first tip");
            expectNear4(v[20], geo(g).rootPos, 1e-3f, "last grip");
            expectNear4(v[21], tip1, 1e-2f, "last tip");
            for (int i = 0; i < 11; i++) {
                const float d = std::sqrt((v[2 * i + 1][0] - v[2 * i][0]) * (v[2 * i + 1][0] - v[2 * i][0]) +
                                          (v[2 * i + 1][1] - v[2 * i][1]) * (v[2 * i + 1][1] - v[2 * i][1]) +
                                          (v[2 * i + 1][2] - v[2 * i][2]) * (v[2 * i + 1][2] - v[2 * i][2]));
                // A constant length shows that the rotation is interpolated. Blending the two tips
                // along a straight line would shorten the middle pairs: the hand turns 9000 units,
                // about 49 degrees, which would leave roughly 0.91 of the length halfway.
                EXPECT_NEAR(d, len, 1e-2f) << "pair " << i;
            }
        }
        withBit = keep1;
        without = keep2;
    });
    // The blend by alphaMethod.
    EXPECT_EQ(weaponKind[2].alphaMethod, 0);
    EXPECT_EQ(weaponKind[WEAPON_QUEENS_SWORD].alphaMethod, 1);
    // Kind 0 has no blend, which fits the case above where bare hands draw no trail.
    EXPECT_EQ(weaponKind[0].alphaMethod, -1);
}

TEST_F(WeaponTest, TheNetDrawsItsHandleAndAHoopOfSixteenSegments) {
    game([&] {
        GObj* g = weapon(WEAPON_NET);
        step(g);
        lineRecordStart();
        WeaponDL(g);
        lineRecordStop();
        // One line for the handle and sixteen for the hoop; the handle comes first.
        ASSERT_EQ(lineRecordCount(), 17);
        EXPECT_FLOAT_EQ(lineRecordAt(0).a[2], -50.0f);
        EXPECT_FLOAT_EQ(lineRecordAt(0).b[2], 100.0f);
        for (int i = 1; i < lineRecordCount(); i++) {
            const LineRecord& l = lineRecordAt(i);
            // The hoop lies flat around z = 130 with a radius of 30, so its near edge is at 100,
            // where the handle ends.
            EXPECT_NEAR(std::hypot(l.a[0], l.a[2] - 130.0f), 30.0f, 1e-3f) << i;
            EXPECT_NEAR(l.a[1], 0.0f, 1e-5f);
            EXPECT_EQ(l.colA[0], 128);
            EXPECT_EQ(l.colA[1], 0);
            EXPECT_EQ(l.colA[3], 0);
        }
        EXPECT_NEAR(lineRecordAt(16).b[0], lineRecordAt(1).a[0], 1e-3f) << "the hoop closes";
        EXPECT_NEAR(lineRecordAt(16).b[2], lineRecordAt(1).a[2], 1e-3f);
    });
}

TEST_F(WeaponTest, TorchesOfSticksLightGoOutAndTakeTheChainFlag) {
    game([&] {
        GObj* stick = weapon(1);
        // Kind 2 owns no torch, so the lighting call further down has to cope with a weapon that
        // has none.
        GObj* other = weapon(2);
        GObj* t = GetTorchGObjOfWeapon(stick);
        ASSERT_NE(t, nullptr);
        SetWeaponTorchChainReactionFlagAll(1);
        EXPECT_EQ(torchExtGeo(t)->enableChainReaction, 1);
        cues.clear();
        LightTorchOnOfWeapon(stick);
        LightTorchOnOfWeapon(other);
        EXPECT_EQ(IsTorchLightOn(t), 1);
        EXPECT_EQ(cuesOf(t, kWeaponTorchOnCue), 1);
        // The second cue belongs to the first edition; the later one plays just the one above.
        EXPECT_EQ(cuesOf(t, kWeaponTorchOnCue2), kLater ? 0 : 1);
        LightTorchOffOfWeapon(stick);
        EXPECT_EQ(IsTorchLightOn(t), 0);
        SetWeaponTorchChainReactionFlagAll(0);
        EXPECT_EQ(torchExtGeo(t)->enableChainReaction, 0);
        // The motion layer's hooks answer for the weapon.
        WeaponRegisterMotionHooks();
        EXPECT_EQ(motionSeHooks.checkWeaponKind(stick), 1);
        EXPECT_FLOAT_EQ(motionMatrixHooks.getWeaponWeight(stick), 1500.0f);
        EXPECT_FLOAT_EQ(GetWeaponWeight(nullptr), 0.0f);
        // These hooks are global, so they are taken out again to keep later tests from calling
        // into the weapon code.
        motionSeHooks.checkWeaponKind = nullptr;
        motionSeHooks.lightTorchOffOfWeapon = nullptr;
        motionMatrixHooks.getWeaponWeight = nullptr;
    });
}

// A stick thrown at a wall: the rebound keeps 0.7 of the normal speed, and the hit cue plays only
// when that part exceeds 6.
struct WeaponWallTest : ObjectTest {
    static inline std::vector<std::pair<GObj*, int>> cues;
    void SetUp() override {
        ObjectTest::SetUp();
        cues.clear();
        // This fixture keeps its own log of every sound played, whichever object it comes from;
        // the test picks out the weapon's hit cue.
        motionSeHooks.played = [](GObj* g, int id) { cues.push_back({g, id}); };
    }
    void TearDown() override { motionSeHooks.played = nullptr; }
};

TEST_F(WeaponWallTest, AStickBouncesOffAWallWithSevenTenthsOfItsSpeed) {
    struct Case {
        float speed;
        bool cue;
    };
    // The speeds sit around the cue's limit of 6 after the loss: 10 keeps 7, 8 keeps 5.6 and stays
    // silent, and 8.7 keeps 6.09.
    for (const Case c : {Case{10.0f, true}, Case{8.0f, false}, Case{8.7f, true}}) {
        coltest::World world;
        ClRoom r;
        clAddBox(r, -100, -500, 100, 500, -400, 0, true);
        world.place(0, r);
        cues.clear();
        // Starts half a frame's movement short of the wall at x = 100, so a single step must cross
        // it: at speed 10 it goes from 95 towards 105.
        const float p[3] = {100.0f - c.speed * 0.5f, -200.0f, 0.0f}, s[3] = {1, 1, 1};
        GObj* g = place(OBJKIND_WEAPON, p, s);
        weaponExtGeo(g)->type = WEAPON_STICK;
        auto& gi = g->d.dobj->animation.geoInfo;
        // Lying along z, the balance point 30 ahead of the grip.
        const float vel[4] = {c.speed, 0.0f, 0.0f, 0.0f};
        ReleaseWeaponWithFumble(g, vel, nullptr);
        // Called directly for exactly one frame of movement, so rootVec still holds the rebound
        // speed with nothing after it.
        calcDynamicGeometry(g);
        // A bounce does not end the flight; the stick stays in motion.
        EXPECT_EQ(weaponExtGeo(g)->mode, WEAPONMODE_DYNAMIC);
        EXPECT_NEAR(gi.rootVec[0], -0.7f * c.speed, 1e-3f) << c.speed;
        int hits = 0;
        for (const auto& e : cues) hits += e.first == g && e.second == kWeaponHitCue;
        EXPECT_EQ(hits > 0, c.cue) << c.speed;
    }
}

} // namespace
