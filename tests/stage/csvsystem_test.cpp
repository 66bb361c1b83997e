// Display objects: what a model id and a placement give (nodes, render data, light record,
// motion state, named joints), the rest pose of a skinned model, the character-table link, the
// parent link and the vector objects.
#include "support/stdout_capture.hpp"
#include "tests/render/model_fixture.hpp"

#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/stage/csvsystem.hpp"
#include "src/stage/loader.hpp"
#include "src/stage/loader_local.hpp"
#include "tools/skb_write.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The character-table rows the tests fill themselves. A test that puts no skeleton into the skin
// row relies on finding it empty.
constexpr int kQuadRow = 1440, kSkinRow = 1443;

class DObjTest : public ModelTest {
protected:
    // Hides ModelTest::run and puts the set-up in front of each body. The matrix drive must be
    // ready before display objects are built, and the character table before a body writes its
    // entries.
    void run(std::function<void()> f) {
        ModelTest::run([&] {
            InitMatrixDrive();
            InitCharFileManager();
            loadFixtureTextures();
            f();
        });
    }
};

// Angles are in radians. The fourth component of position and scale is 1, and s scales all three
// axes alike.
SObjSimpleSetting placement(float x, float y, float z, float rx, float ry, float rz, float s = 1.0f) {
    SObjSimpleSetting g{};
    g.pos[0] = x, g.pos[1] = y, g.pos[2] = z, g.pos[3] = 1.0f;
    g.angles[0] = rx, g.angles[1] = ry, g.angles[2] = rz;
    g.scale[0] = g.scale[1] = g.scale[2] = s, g.scale[3] = 1.0f;
    return g;
}

// Skeleton nodes in stage memory, with their terminator.
Skelton* skeleton(std::vector<Skelton> nodes, int shapes) {
    // The list is closed by an extra record, not by a count: mirrorNode -1 marks it, and its
    // focusLink carries the number of shapes. Twenty nodes therefore take 21 records but are
    // counted as 20.
    Skelton end{};
    end.mirrorNode = -1;
    end.focusLink = shapes;
    nodes.push_back(end);
    // Copied out because display objects keep pointing at the nodes, while the vector is gone when
    // this function returns.
    auto* s = static_cast<Skelton*>(iosMalloc(ios_partition_tolv, int(sizeof(Skelton) * nodes.size())));
    std::memcpy(s, nodes.data(), sizeof(Skelton) * nodes.size());
    return s;
}

// A 20-node chain; node k names joint k except joint 7, which no node names.
std::vector<Skelton> chain20() {
    std::vector<Skelton> v;
    // After the position come the child, sibling and parent indices and then the joint. Node 0 has
    // parent -1, node 19 has child -1, and node 7 names joint 60 in place of 7.
    for (int k = 0; k < 20; k++)
        v.push_back(skbNode(0, 10, 0, k + 1 < 20 ? k + 1 : -1, -1, k - 1, k == 7 ? 60 : k));
    return v;
}

// The tolerance leaves room for the rounding that builds up over several single-precision matrix
// products.
void expectMatrixNear(const float a[4][4], const float b[4][4], const char* what, int k) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_NEAR(a[i][j], b[i][j], 2e-3f) << what << " node " << k << " [" << i << "][" << j << "]";
}

TEST_F(DObjTest, NoModelGivesAMotionStateOnly) {
    run([] {
        SObjSimpleSetting g = placement(10, 20, 30, 0, 0.5f, 0);
        DObj* d = CSVSYSTEM_InitDObj(kModelNone, &g);
        EXPECT_EQ(d->modelDataID, kModelNone);
        EXPECT_EQ(d->polygon, nullptr);
        EXPECT_EQ(d->skelton, nullptr);
        EXPECT_EQ(d->collisionHead, nullptr);
        EXPECT_EQ(d->light, nullptr);
        EXPECT_EQ(d->matrix, nullptr);
        EXPECT_EQ(d->matrixnum, 0);
        EXPECT_EQ(d->rts, nullptr);
        EXPECT_EQ(d->initialInverseMatrix, nullptr);
        EXPECT_EQ(d->parent.gObj, nullptr);
        EXPECT_EQ(d->parent.matID, -1);
        EXPECT_EQ(d->accessaryID, -1);
        EXPECT_EQ(d->enableCollision + d->enableCollisionRot + d->enableCylinder, 3);
        const AObj& a = d->animation;
        EXPECT_FLOAT_EQ(a.geoInfo.rootPos[2], 30.0f);
        EXPECT_FLOAT_EQ(a.geoInfo.rootPos[3], 1.0f);
        // Without a skeleton there is no rest height to add, so the floor plane lies at the
        // placement's own y of 20.
        EXPECT_FLOAT_EQ(a.geoInfo.lastPlane.param.d, 20.0f);
        EXPECT_EQ(a.geoInfo.lastNodeID, -1);
        EXPECT_EQ(a.stateInfo.playMode, MOTPLAYMODE_ORIENT);
        EXPECT_EQ(a.stateInfo.tStart, -1);
        EXPECT_EQ(a.blendMotion, nullptr);
        EXPECT_FLOAT_EQ(a.animationConstValue.waterDepthSpeedInverseRatio, 1.0f);
        EXPECT_FLOAT_EQ(a.motionPointer.clip[3], 1.0f);
    });
}

TEST_F(DObjTest, RigidModelWithASkeletonGetsANodeMatrixPerNode) {
    run([] {
        W4nModelSpec spec = fixtureQuad();
        // Three objects against twenty nodes, so that the two counts can't be confused: the
        // matrices must follow the nodes, and the render records the objects.
        spec.object = {spec.object[0], spec.object[0], spec.object[0]};
        spec.object[1].name = "quad1", spec.object[2].name = "quad2";
        PObj* o = buildModel(spec, "fxquad.w4n");
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(o->object_num, 3);
        charTable[kQuadRow].polygon = o;
        // The table entry must be complete before CSVSYSTEM_InitDObj, which takes its model and
        // nodes from there.
        charTable[kQuadRow].skelton = skeleton(chain20(), 0);
        SObjSimpleSetting g = placement(0, 0, 0, 0, 0, 0, 2.0f);
        DObj* d = CSVSYSTEM_InitDObj(kQuadRow, &g);
        EXPECT_EQ(d->nbSkeltons, 20);
        EXPECT_EQ(d->matrixnum, 20);
        EXPECT_EQ(d->objType, 0);
        ASSERT_NE(d->rts, nullptr);
        for (int i = 0; i < 3; i++) {
            EXPECT_FLOAT_EQ(d->rts[i].scale[0], 2.0f);
            EXPECT_FLOAT_EQ(d->rts[i].dissolvescale, 1.0f);
            EXPECT_FLOAT_EQ(d->rts[i].cameraparentpos[3], 1.0f);
        }
        ASSERT_NE(d->skelFocus, nullptr);
        // The lookup goes from joint to node: joint 3 gives node 3, while joints 7 and 52 are
        // named by no node and give -1.
        EXPECT_EQ(d->skelFocus[7], -1);
        EXPECT_EQ(d->skelFocus[3], 3);
        EXPECT_EQ(d->skelFocus[52], -1);
        // Rest height 10 of node 0 at scale 2 raises the floor plane and sets the water ratio.
        EXPECT_FLOAT_EQ(d->animation.geoInfo.lastPlane.param.d, 20.0f);
        // Works out at 1 / (30 * 1.998) = 1 / 59.94, about 0.0167. The 10 is the node's unscaled
        // height, in contrast to the plane above.
        EXPECT_FLOAT_EQ(d->animation.animationConstValue.waterDepthSpeedInverseRatio,
                        1.0f / (3.0f * 10.0f * (6.0f * 0.333f)));
        ASSERT_NE(d->animation.nodeInterp, nullptr);
        // Index 19 is the last node, so these checks also show that the per-node arrays reach to
        // the end of the skeleton.
        EXPECT_FLOAT_EQ(d->animation.nodeInterp[19].ratio, 0.0f);
        EXPECT_FLOAT_EQ(d->animation.blendedMotion[19].q[3], 1.0f);
        EXPECT_EQ(d->animation.nodeLimit[19], nullptr);
        // Facing +z for a placement without a y turn.
        EXPECT_FLOAT_EQ(d->animation.stateInfo.orient[2], 1.0f);
        // The light record starts from the template and takes the model's lighting type.
        ASSERT_NE(d->light, nullptr);
        EXPECT_EQ(d->light->id, modelData[kQuadRow].lighting_type);
        EXPECT_FLOAT_EQ(d->light->vvector[2][3], 1.0f);
        EXPECT_FLOAT_EQ(d->light->vcolor[3][3], 1.0f);
    });
}

TEST_F(DObjTest, SkinnedModelAtRestDrawsAsAuthored) {
    run([] {
        PObj* o = buildModel(fixtureSkin(), "fxskin.w4c");
        ASSERT_NE(o, nullptr);
        charTable[kSkinRow].polygon = o;
        // Nodes turned and placed so that every product matters.
        std::vector<Skelton> nodes = {skbNode(0, 30, 5, 1, -1, -1, 0), skbNode(4, 20, 0, -1, 2, 0, 1),
                                      skbNode(-3, 10, 2, -1, -1, 0, 2)};
        // A sine and cosine of 45 degrees, hence a quarter turn about x. The other two are unit
        // quaternions as well: 0.36 + 0.64 = 1 and 0.0784 + 0.9216 = 1.
        const float r = std::sqrt(0.5f);
        nodes[0].q[0] = r, nodes[0].q[3] = r;
        nodes[1].q[1] = 0.6f, nodes[1].q[3] = 0.8f;
        nodes[2].q[2] = 0.28f, nodes[2].q[3] = 0.96f;
        charTable[kSkinRow].skelton = skeleton(nodes, 0);
        SObjSimpleSetting g = placement(100, -50, 25, 0.3f, 1.2f, -0.4f);
        DObj* d = CSVSYSTEM_InitDObj(kSkinRow, &g);
        ASSERT_EQ(o->type, 1);
        EXPECT_EQ(d->objType, 1);
        ASSERT_EQ(d->matrixnum, 3);
        ASSERT_NE(d->initialInverseMatrix, nullptr);
        // The half turn about x, then the placement.
        alignas(16) float half[4][4], want[4][4];
        // The top of the drive's stack is used as a scratch matrix; push and pop keep what stood
        // there for the code that follows.
        MatrixDrive_PushMatrix();
        std::memcpy(MatrixDrive_GetMatrix(), InitialMatrix, sizeof half);
        // The drive counts 65536 steps to a full turn, so -32768 is half a turn.
        MatrixDrive_RotMatrixX(-32768);
        std::memcpy(half, MatrixDrive_GetMatrix(), sizeof half);
        MatrixDrive_PopMatrix();
        _MulMatrix(want, d->initialMatrix, half);
        // At rest, a node's matrix times its inverse must cancel the node's own pose, so all three
        // nodes give the same result. A turn or offset missing on one side would show as a
        // difference at that node.
        for (int k = 0; k < 3; k++) {
            alignas(16) float skin[4][4];
            _MulMatrix(skin, d->matrix[k], d->initialInverseMatrix[k]);
            expectMatrixNear(skin, want, "skinning", k);
        }
        // The placement: translation row and a y turn of 1.2 radians first about y.
        EXPECT_FLOAT_EQ(d->initialMatrix[3][0], 100.0f);
        EXPECT_FLOAT_EQ(d->initialMatrix[3][1], -50.0f);
        EXPECT_EQ(d->light->id, 2);
        EXPECT_EQ(d->skelFocus[2], 2);
    });
}

TEST_F(DObjTest, CharFilesLinkTheTableEntry) {
    run([] {
        // A positive number in the terminator is the shape count. A negative one is the old
        // format: it counts as 0 shapes and prints the warning with the number in it. Zero gives 0
        // without a warning.
        struct Case {
            int shapes;
            int nbShapes;
            bool oldFormatLine;
        } cases[] = {{4, 4, false}, {-2, 0, true}, {0, 0, false}};
        for (const Case& c : cases) {
            charTable[kQuadRow].skelton = skeleton(chain20(), c.shapes);
            // A fresh copy per case, so that a count left by the case before can't pass for a
            // result.
            DObj d = initialDObj;
            stdoutCaptureBegin();
            CSVSYSTEM_ReadCharFiles(&d, kQuadRow);
            std::string log = stdoutCaptureEnd();
            EXPECT_EQ(d.modelDataID, kQuadRow);
            EXPECT_EQ(d.skelton, charTable[kQuadRow].skelton);
            EXPECT_EQ(d.nbSkeltons, 20);
            EXPECT_EQ(d.nbShapes, c.nbShapes) << c.shapes;
            // Both sides are truth values: the log must be exactly this line in the old-format
            // case and must differ from it in the others.
            EXPECT_EQ(log == "\033[36m シェイプデータの数情報が古いです。-2\033[m\n", c.oldFormatLine) << log;
        }
        // This run has put no skeleton into the skin row, so the link must leave the pointer null
        // and the count 0.
        DObj d = initialDObj;
        CSVSYSTEM_ReadCharFiles(&d, kSkinRow);
        EXPECT_EQ(d.skelton, nullptr);
        EXPECT_EQ(d.nbSkeltons, 0);
    });
}

TEST_F(DObjTest, ParentLinkKeepsTheWorldPosition) {
    run([] {
        SObjSimpleSetting pg = placement(0, 0, 0, 0, 0, 0);
        GObj parent{}, child{};
        parent.d.dobj = CSVSYSTEM_InitDObj(kModelNone, &pg);
        // The parent's node 0: a quarter turn about y and a translation.
        DObj* pd = parent.d.dobj;
        // Static because the parent's display object is given pointers to these arrays below.
        alignas(16) static float node[1][4][4];
        alignas(16) static float nodeQ[1][4];
        MatrixDrive_PushMatrix();
        std::memcpy(MatrixDrive_GetMatrix(), InitialMatrix, sizeof node[0]);
        MatrixDrive_TransMatrix(50, 0, -20);
        MatrixDrive_RotMatrixY(16384);
        std::memcpy(node[0], MatrixDrive_GetMatrix(), sizeof node[0]);
        MatrixDrive_PopMatrix();
        // Derived from the same matrix so that the node's turn and its quaternion agree; the link
        // may need either.
        GetQuaternionFromMatrix(nodeQ[0], node[0]);
        // Installed by hand, since an object without a model has no nodes and matrix index 0 would
        // otherwise lead nowhere.
        pd->matrix = node, pd->quaternion = nodeQ, pd->matrixnum = 1;
        SObjSimpleSetting cg = placement(10, 5, 7, 0, 0, 0);
        child.d.dobj = CSVSYSTEM_InitDObj(kModelNone, &cg);
        alignas(16) float before[4], after[4];
        GetRootPositionByDObj(before, child.d.dobj);
        EXPECT_FLOAT_EQ(before[1], 5.0f);
        LinkParentOfDObj(&child, ObjectPointer{&parent, 0});
        EXPECT_EQ(child.d.dobj->parent.gObj, &parent);
        GetRootPositionByDObj(after, child.d.dobj);
        for (int i = 0; i < 4; i++) EXPECT_NEAR(after[i], before[i], 1e-3f) << i;
        // Shows that the link really rewrote the position relative to the parent's node. A link
        // that changed nothing would also pass the world check above.
        EXPECT_GT(std::fabs(child.d.dobj->animation.geoInfo.rootPos[0] - 10.0f), 1.0f); // local now
        UnlinkParentOfDObj(&child);
        EXPECT_EQ(child.d.dobj->parent.gObj, nullptr);
        EXPECT_EQ(child.d.dobj->parent.matID, -1);
        // Unlinking has to turn the local position back into the world one, which is the child's
        // original placement.
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(child.d.dobj->animation.geoInfo.rootPos[i], cg.pos[i], 1e-3f) << i;
        EXPECT_EQ(InitParentSimpleObjGeo(&child, &cg), nullptr);
    });
}

TEST(VObj, SetVObjRTIgnoresTheRotation) {
    // Called here because this test does not use the fixture, whose run does it for the others.
    InitMatrixDrive();
    const float tv[4] = {3, -4, 5, 0};
    alignas(16) float withRot[4][4], without[4][4];
    const float turn[4] = {1.0f, 2.0f, 3.0f, 0.0f}, none[4] = {0, 0, 0, 0};
    for (const float* rv : {turn, none}) {
        // Leaves a turn in the current matrix, so the result is right only if SetVObjRT replaces
        // it and does not multiply onto it.
        MatrixDrive_RotMatrixY(1234); // whatever stood there before
        SetVObjRT(rv, tv);
        // The first component tells the passes apart: 1 for the turned one and 0 for the plain
        // one, so each fills its own copy.
        std::memcpy(rv[0] != 0.0f ? withRot : without, MatrixDrive_GetMatrix(), sizeof withRot);
    }
    // Compared byte by byte, since an ignored rotation must not leave even a rounding difference.
    EXPECT_EQ(std::memcmp(withRot, without, sizeof withRot), 0);
    EXPECT_FLOAT_EQ(without[3][0], 3.0f);
    EXPECT_FLOAT_EQ(without[3][3], 1.0f);
    EXPECT_FLOAT_EQ(without[0][0], 1.0f);
    EXPECT_FLOAT_EQ(without[1][2], 0.0f);
}

} // namespace
