// The booted capsule room (stage 94 of the first edition): its wall lever, bent through the
// lever API by a hand, mails its door trigger to every object once it is thrown; the later
// edition's table names no lever yet, so there it mails nothing.
#include "formats/skb.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/object/objtrigger.hpp"
#include "src/object/switch.hpp"
#include "src/render/dobj.hpp"
#include "stage/stage_fixture.hpp"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// A hand outside the pool: one joint, named joint 22, at a point the test chooses.
struct Hand {
    GObj gop{};
    DObj d{};
    Skelton skel{};
    int8_t focus[kSkeltonFocusLinks];
    alignas(16) float m[1][4][4] = {};
    Hand() {
        std::memset(focus, -1, sizeof focus);
        focus[SKELFOCUS_jnt_temig] = 0;
        for (int i = 0; i < 4; i++) m[0][i][i] = 1.0f;
        d.skelton = &skel;
        d.nbSkeltons = 1;
        d.skelFocus = focus;
        d.matrix = m;
        d.matrixnum = 1;
        gop.d.dobj = &d;
    }
};

std::vector<std::pair<GObj*, int32_t>> sent;

TEST(LeverBoot, TheCapsuleRoomLeverMailsEveryObjectOnceThrown) {
    stagetest::startStage = STAGE_E3_ST13B;
    sent.clear();
    objTriggerHooks.sent = nullptr;
    static Hand hand;
    GObj* lever = nullptr;
    int thrownAt = -1, objects = 0, reached = 0;
    stagetest::bootGame(60, [&](int f) {
        GObj* g = isysGObjSearchFromObjLayoutID(LAYOUT_E3_DOOR_LEVER);
        if (!g || !switchExtGeo(g)) return;
        lever = g;
        if (!objTriggerHooks.sent)
            objTriggerHooks.sent = [](GObj* from, int32_t mail) { sent.push_back({from, mail}); };
        if (f == 20) {
            // 100 along x and 20 down from the root: about 11 degrees, thrown but not held over.
            alignas(16) float root[4];
            GetRootPosition(g, root);
            hand.m[0][3][0] = root[0] + 100.0f, hand.m[0][3][1] = root[1] + 20.0f, hand.m[0][3][2] = root[2];
            SetWallLeverWithNodePoint(g, &hand.gop, SKELFOCUS_jnt_temig);
        }
        if (switchExtGeo(g)->switchState == 1 && thrownAt < 0) {
            thrownAt = f;
            // The frame's mails wait in every mailbox until the next frame's switch.
            for (int i = 0; i < isys_max_gobj; i++) {
                const GObj* o = &isys_gobj[i];
                if (!isysGObjInUse(o)) continue;
                objects++;
                for (int k = 0; k < o->mq.current_count; k++)
                    reached += o->mq.mail[k].from_gop == g && o->mq.mail[k].msg == INTR_TRIGGER_LEVER1;
            }
        }
    });
    objTriggerHooks.sent = nullptr;
    ASSERT_NE(lever, nullptr) << "the lever's row is placed";
    EXPECT_EQ(thrownAt, 21) << "thrown by the next frame's step";
    if constexpr (kLater) {
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(reached, 0);
    } else {
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], (std::pair<GObj*, int32_t>{lever, INTR_TRIGGER_LEVER1}));
        EXPECT_GT(objects, 5);
        EXPECT_EQ(reached, objects);
    }
}

} // namespace
