/*
 * Supplies the collision room's objects (box, lever and sofa) as model and collision files. A
 * model and its collision carry the same number, while the lever's base and stick have a model
 * only.
 */
#include "tools/collis_objects.hpp"

#include "tools/box_room.hpp"
#include "tools/w4n_write.hpp"

#include <string>

namespace {

const std::string kDir = "object/sdf/test/";

} // namespace

ClRoom clLeverPost() {
    ClRoom r;
    clAddBox(r, -20, -20, 20, 20, -80, 0, false, kClLeverWall);
    return r;
}

ClRoom clSofa() {
    ClRoom r;
    // One wall, its outward side toward -z: the seat side, which faces it.
    r.walls.push_back({100, kSofaWallZ, -100, kSofaWallZ, -100, 0, 0});
    return r;
}

std::vector<FixtureMember> collisRoomObjectFixtures() {
    // The collisions have to match the boxes drawn: the post, 40 either way of y -40, spans -80 to
    // 0 like clLeverPost, and the sofa's front face lies on kSofaWallZ.
    return {
        {kDir + "woodbox.w4n", w4nWrite(fixtureStretchedBox("woodbox", 50, 50, 50, 0, 0, 0)), 1490},
        {kDir + "woodbox.cl", clWrite(clBox()), 1490},
        {kDir + "lever_base.w4n", w4nWrite(fixtureLeverBase()), 1479},
        {kDir + "lever_stick.w4n", w4nWrite(fixtureLeverStick()), 1480},
        {kDir + "lever_post.w4n", w4nWrite(fixtureStretchedBox("lever_post", 20, 40, 20, 0, -40, 0)), 1471},
        {kDir + "lever_post.cl", clWrite(clLeverPost()), 1471},
        {kDir + "sofa.w4n", w4nWrite(fixtureStretchedBox("sofa", 100, 50, 20, 0, -50, kSofaWallZ + 20)),
         1472},
        {kDir + "sofa.cl", clWrite(clSofa()), 1472},
    };
}
