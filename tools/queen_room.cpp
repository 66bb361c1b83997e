/*
 * Assembles the queen's stage members in memory, each a name, its bytes and a label. Files of one
 * object share a label: the skeleton with its model, the barrier's model with its collision.
 */
#include "tools/queen_room.hpp"

#include "tools/cl_write.hpp"
#include "tools/golden_write.hpp"
#include "tools/kx2_write.hpp"
#include "tools/motion_gen.hpp"
#include "tools/w4n_write.hpp"

std::vector<FixtureMember> queenRoomFixtures() {
    Kx2Picture scroll = kx2Pattern(KX2_RGB32, 8, 8, 1);
    scroll.hasUser = true;
    W4nModelSpec ball = fixtureStretchedBox("queen_ball", 100, 100, 100, 0, 0, 0);
    // Taken by reference so that the ball itself changes; the name is that of the picture member
    // below without its extension.
    for (W4nObjectSpec& o : ball.object)
        for (TEXDAT& t : o.texture) t = w4nTexture("queen_ball_scr");
    ClRoom barrier;
    // Up is negative y: the box reaches from 0 to -600.
    clAddBox(barrier, -300, -300, 300, 300, -600, 0, false);
    return {
        {"object/sdf/queen/model/queenmodel.skb", humanoidSkb(), kModelQueen},
        {"object/sdf/queen/model/queenmodel.w4c",
         w4nWrite(fixtureNodeBoxes("queenmodel", humanoidRestMatrices(), RGBA{70, 40, 90, 128})),
         kModelQueen},
        {"queen_ball_scr.kx2", kx2Write(scroll), 0},
        {"object/sdf/test/queen_ball.w4n", w4nWrite(ball), kModelQueenBall},
        {"object/sdf/test/Sphere04.w4n", w4nWrite(fixtureStretchedBox("Sphere04", 5, 5, 5, 0, -300, 0)),
         kModelQueenBarrier},
        {"object/sdf/test/Sphere04_test.cl", clWrite(barrier), kModelQueenBarrier},
    };
}
