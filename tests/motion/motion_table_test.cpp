// The motion tables: their sizes, the names and rows they must hold, ids that stay in range.
#include "src/motion/motion_table.hpp"

#include "qr_config.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The counts are literals on purpose, so a row lost or doubled in the data shows up here. The
// later edition enlarges three tables; the other four keep their size, though some of their ids
// move.
TEST(MotionTables, Counts) {
    EXPECT_EQ(motionKind.size(), kLater ? 1148u : 1121u);
    EXPECT_EQ(motionOriKind.size(), kLater ? 327u : 282u);
    EXPECT_EQ(motionOrient.size(), kLater ? 2468u : 2102u);
    EXPECT_EQ(parallelMotionOrient.size(), 41u);
    EXPECT_EQ(mirrorMotionTable.size(), 3u);
    EXPECT_EQ(std::size(motionLimitDef), 48u);
    EXPECT_EQ(blendMotionKind.size(), 202u);
    EXPECT_EQ(kMotionTableRows, MOTION_NULL);
}

// Looks up names through the id constants, so a row inserted without moving the constants after it
// is caught.
TEST(MotionTables, NamesAndFiles) {
    struct Case {
        int id;
        const char* name;
    } cases[] = {{MOT_BOY_STAND, "BOY STAND"},
                 {MOT_GIRL_UP50, "GIRL UP50"},
                 {MOTION_KEEP, "KEEP"},
                 {MOTION_ALWAYS, "ALWAYS"},
                 {MOTION_NULL, "NULL"},
                 {MOT_DEMO_FIRST, "D1_C3_SA"},
                 {MOT_BOY_PICKUP_UP50, "BOY PICKUP_UP50"}};
    for (const Case& c : cases) EXPECT_STREQ(motionKind[size_t(c.id)].motionName, c.name) << c.id;
    // Bare row numbers hold for one edition only. They catch what the loop above cannot: constants
    // and rows shifted together.
    if constexpr (!kLater) {
        EXPECT_STREQ(motionKind[566].motionName, "GIRL UP50");
        EXPECT_STREQ(motionKind[1118].motionName, "KEEP");
        // The full-width space here and the trailing space two lines down belong to the names and
        // must survive any tidying of the table.
        EXPECT_STREQ(motionKind[33].motionName, "BOY JUMP2START　FROMEDGE");
        EXPECT_STREQ(motionKind[543].motionName, "GIRL PAIRREADY WALK ");
        EXPECT_STREQ(motionOriKind[224].name, "TO PARALLEL");
    } else {
        // The later edition puts its added kinds in at 224 and pushes TO PARALLEL up by 45, the
        // same 45 by which the table grows from 282 to 327.
        EXPECT_STREQ(motionOriKind[269].name, "TO PARALLEL");
        EXPECT_STREQ(motionOriKind[224].name, "TO LATER0");
    }
    EXPECT_STREQ(motionOriKind[0].name, "TO NONE");
    EXPECT_STREQ(motionOriKind[MOTORI_TO_PARALLEL].name, "TO PARALLEL");
    EXPECT_STREQ(motionOriKind[MOTORI_TO_PLAY7].name, "TO PLAY7");
    EXPECT_STREQ(motionKind[MOT_BOY_WALKLOOP].filename, "object/sdf/boy/motion/mot0003.mob");
    // A row without a motion file holds the text "NULL", not a null pointer.
    EXPECT_STREQ(motionKind[MOTION_KEEP].filename, "NULL");
    const MotionKind& d = motionKind[100];
    EXPECT_EQ(d.partition, 1);
    EXPECT_EQ(d.rootUpdateMode, 1);
    EXPECT_EQ(d.loopMode, 0);
    EXPECT_EQ(d.speedRatio, 1.0f);
    EXPECT_EQ(d.blendMotionID, kBlendMotionNone);
    EXPECT_EQ(d.frameFlagStart, -1);
    EXPECT_EQ(d.mirrorStart, -1);
    EXPECT_EQ(d.keepAway, 5.0f);
    // 0 is a real index into blendMotionKind, so a test for "has a blend" must compare with
    // kBlendMotionNone and not with zero.
    EXPECT_EQ(motionKind[MOT_BOY_BLENDTEST1].blendMotionID, 0);
    EXPECT_EQ(motionKind[MOT_BOY_PICKUP_UP50].blendMotionID, 3);
    EXPECT_EQ(motionKind[MOT_BOY_WALKLOOP].loopMode, 1);
    EXPECT_EQ(motionKind[MOT_DEMO_FIRST].rootUpdateMode, 19);
    EXPECT_EQ(motionKind[MOT_DEMO_FIRST + 3].rootUpdateMode, 6);
}

TEST(MotionTables, GivenRows) {
    // Joins the five fields in the order current, orient, next, delay, interp, so a mismatch
    // prints the whole row.
    auto row = [](int r) {
        const MotionOrient& o = motionOrient[size_t(r)];
        return std::to_string(o.current) + " " + std::to_string(o.orient) + " " + std::to_string(o.next) +
               " " + std::to_string(o.delay) + " " + std::to_string(o.interp);
    };
    // Ids that move between the editions come from their constants; the ones written as numbers
    // are expected to be equal in both.
    const std::string play7 = std::to_string(MOTORI_TO_PLAY7);
    EXPECT_EQ(row(0), "0 " + play7 + " 68 0 0");
    EXPECT_EQ(row(1), "68 " + play7 + " 0 -1 0");
    EXPECT_EQ(row(10), "0 1 " + std::to_string(MOTION_KEEP) + " -1 -1");
    EXPECT_EQ(row(11), "0 12 12 0 6");
    EXPECT_EQ(row(12), "0 7 3 0 10");
    EXPECT_EQ(row(1168), std::to_string(MOTION_ALWAYS) + " 101 95 0 0");
    const std::string keep = std::to_string(MOTION_KEEP);
    // The last row carries -1 as its orient, which is no row of motionOriKind; code that indexes
    // by orient has to handle it first.
    EXPECT_EQ(row(kMotionOrientRows - 1), keep + " -1 " + keep + " -1 -1");
    // Parallel rows 0, 24 and 40; the mirror pairs; the node-blend groups; one limit group.
    const ParallelMotionOrient& p0 = parallelMotionOrient[0];
    EXPECT_EQ(std::to_string(p0.current) + " " + std::to_string(p0.orient) + " " + std::to_string(p0.next) +
                  " " + std::to_string(p0.delay) + " " + std::to_string(p0.interp),
              "3 9 8 0 3");
    // The ids do not move by one fixed amount: 535 becomes 551, 16 higher, while 820 below becomes
    // 839, 19 higher.
    EXPECT_EQ(parallelMotionOrient[24].current, kLater ? 551 : 535);
    EXPECT_EQ(parallelMotionOrient[24].next, kLater ? 669 : 653);
    EXPECT_EQ(parallelMotionOrient[40].current, kLater ? 839 : 820);
    EXPECT_EQ(parallelMotionOrient[40].interp, 15);
    EXPECT_EQ(mirrorMotionTable[2].src, MOT_GIRL_UP50);
    // A dst of -1 means the row names no second motion, unlike row 0, whose dst is the id right
    // after its src.
    EXPECT_EQ(mirrorMotionTable[2].dst, -1);
    EXPECT_EQ(mirrorMotionTable[0].dst, mirrorMotionTable[0].src + 1);
    EXPECT_EQ(blendMotionKind[0].clampFrame, 40);
    EXPECT_EQ(blendMotionKind[1].playSpeed, 0.8f);
    // MOTION_NULL stands between two groups: motions checked above point at rows 0 and 3 as their
    // blend ids.
    EXPECT_EQ(blendMotionKind[2].blendMotion, MOTION_NULL);
    EXPECT_EQ(blendMotionKind[4].blendMotion, MOT_BOY_PICKUP_LOOP);
    EXPECT_EQ(motionLimitDef[3].blendNode, 1);
    EXPECT_EQ(motionLimitDef[3].headOffs, 45.0f);
    EXPECT_EQ(motionLimitDef[8].pos[2].bank, 130.0f);
    EXPECT_EQ(motionLimitDef[47].pos[0].head, -140.0f);
}

TEST(MotionTables, IdsInRange) {
    // Refuses -1, so a field that may hold it has to say so in its own check.
    auto motion = [](int id) { return id >= 0 && id < kMotionKindRows; };
    for (const MotionOrient& o : motionOrient) {
        EXPECT_TRUE(motion(o.current) && motion(o.next));
        EXPECT_TRUE(o.orient >= -1 && o.orient < kMotionOriKindRows);
    }
    // Here orient is checked as a motion id, while in motionOrient it is a row of motionOriKind
    // with -1 allowed. The field has the same name in both tables but not the same range.
    for (const ParallelMotionOrient& o : parallelMotionOrient)
        EXPECT_TRUE(motion(o.current) && motion(o.orient) && motion(o.next));
    for (const MirrorMotionTable& m : mirrorMotionTable)
        EXPECT_TRUE(motion(m.src) && (m.dst == -1 || motion(m.dst)));
    for (const BlendMotionKind& b : blendMotionKind) {
        // MOTION_NULL passes, since it has a row of its own in motionKind.
        EXPECT_TRUE(motion(b.blendMotion));
        EXPECT_TRUE(b.blendNode >= -1 && b.blendNode < 53);
    }
    // Unlike blendMotionKind, a limit row must name a real node; -1 is not accepted.
    for (const MotionLimitDef& l : motionLimitDef) EXPECT_TRUE(l.blendNode >= 0 && l.blendNode < 53);
    for (const MotionKind& k : motionKind) {
        // The 202 is the size of blendMotionKind checked in Counts, so the two numbers have to
        // change together.
        EXPECT_TRUE(k.blendMotionID == kBlendMotionNone || (k.blendMotionID >= 0 && k.blendMotionID < 202));
        EXPECT_NE(k.motionName[0], '\0');
    }
}

} // namespace
