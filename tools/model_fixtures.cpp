/*
 * Builds small models, textures and collision in memory and returns them as lists of named
 * members, one list per room. quadObject and boxObject make the basic geometry, the fixture
 * functions resize, strip or combine it into model specs, and the writers turn specs into the
 * bytes that the lists carry. A model names its texture without the extension, so a list has to
 * supply a matching .kx2 member for what it draws. Several lists extend another list, and some of
 * that work depends on member order, so adding or moving a member can change other rooms. A model
 * and the collision made for it carry the same number in their members.
 */
#include "tools/model_fixtures.hpp"

#include "tools/cl_rooms.hpp"
#include "tools/golden_write.hpp"
#include "tools/kx2_write.hpp"
#include "tools/skb_write.hpp"

#include <array>
#include <cmath>
#include <utility>

namespace {

// Constructed at program start, so the list functions must not be called from another file's
// static initialiser, which could run before this string exists.
const std::string kDir = "object/sdf/test/";

W4NVECTOR v4(float x, float y, float z, float w = 1.0f) {
    return W4NVECTOR{x, y, z, w};
}

UVDAT uv(float u, float v) {
    return UVDAT{u, v, {0, 0}};
}

// One object: a quad strip of 4 vertices in the xz plane at height y.
W4nObjectSpec quadObject(const std::string& name, float half, float y, const std::string& tex) {
    W4nObjectSpec o;
    o.name = name;
    // The corners run in a zigzag, not round the edge: a strip makes triangles 0 1 2 and 1 2 3,
    // which together cover the quad.
    o.vertex = {v4(-half, y, -half), v4(half, y, -half), v4(-half, y, half), v4(half, y, half)};
    o.texuv = {uv(0, 0), uv(1, 0), uv(0, 1), uv(1, 1)};
    o.material = {w4nMaterial(1.0f, 0, true)};
    o.texture = {w4nTexture(tex)};
    // The arguments are the vertex, normal, texture coordinate, colour, material and texture
    // indices, with -1 where the object has none.
    o.chain = {{{w4nVertex(0, -1, 0, -1, 0, 0), w4nVertex(1, -1, 1, -1, 0, 0), w4nVertex(2, -1, 2, -1, 0, 0),
                 w4nVertex(3, -1, 3, -1, 0, 0)}}};
    return o;
}

// The eight corners of a box, corner k with x at -h when bit 0 is set, y bit 1, z bit 2.
std::vector<W4NVECTOR> boxCorners(float h) {
    std::vector<W4NVECTOR> v;
    for (int k = 0; k < 8; k++) v.push_back(v4(k & 1 ? -h : h, k & 2 ? -h : h, k & 4 ? -h : h));
    return v;
}

// The six faces as strips of four corners (two triangles each).
constexpr int kFace[6][4] = {{0, 2, 4, 6}, {1, 5, 3, 7}, {0, 4, 1, 5},
                             {2, 3, 6, 7}, {0, 1, 2, 3}, {4, 6, 5, 7}};
// Listed in the order of kFace, so face f uses normal f. Face 0 joins corners 0, 2, 4 and 6, whose
// bit 0 is clear, so it lies at x = h and points along +x.
const W4NVECTOR kFaceNormal[6] = {{1, 0, 0, 0},  {-1, 0, 0, 0}, {0, 1, 0, 0},
                                  {0, -1, 0, 0}, {0, 0, 1, 0},  {0, 0, -1, 0}};

// Makes the box that most of the models below start from, and callers rely on its layout: eight
// shared corners, six strips in one chain, and one normal per face when normals is set. An empty
// tex leaves out the texture and sets the texture index to -1, but the material, colour and
// texture coordinates stay.
W4nObjectSpec boxObject(const std::string& name, float h, bool normals, const std::string& tex) {
    W4nObjectSpec o;
    o.name = name;
    o.vertex = boxCorners(h);
    o.texuv = {uv(0, 0), uv(1, 0), uv(0, 1), uv(1, 1)};
    o.color = {RGBA{200, 100, 50, 128}};
    o.material = {w4nMaterial(1.0f, 3, true)};
    if (!tex.empty()) o.texture = {w4nTexture(tex)};
    std::vector<std::vector<STRPDAT>> strips;
    for (int f = 0; f < 6; f++) {
        if (normals) o.normal.push_back(kFaceNormal[f]);
        std::vector<STRPDAT> s;
        for (int i = 0; i < 4; i++) {
            // Only the odd faces, those on the negative sides, refer to colour 0, and they also
            // get back_face 1. Changing o.color afterwards therefore affects three of the six
            // faces.
            STRPDAT r = w4nVertex(kFace[f][i], normals ? f : -1, i, f % 2 ? 0 : -1, 0, tex.empty() ? -1 : 0);
            r.back_face = int16_t(f % 2);
            s.push_back(r);
        }
        strips.push_back(s);
    }
    o.chain = {strips};
    return o;
}

// The byte pattern with every texel opaque (alpha 128): the pattern's own alpha bytes would leave
// the faces' translucent texels out of the depth buffer.
std::string texture(int w) {
    Kx2Picture p = kx2Pattern(KX2_RGB32, w, w, 1);
    // Texels are four bytes with alpha last, so the walk starts at byte 3.
    for (size_t i = 3; i < p.levels[0].size(); i += 4) p.levels[0][i] = 0x80;
    return kx2Write(p);
}

// A picture of one colour at half alpha (64 of 128).
std::string halfAlphaTexture(int w, uint8_t r, uint8_t g, uint8_t b) {
    Kx2Picture p = kx2Pattern(KX2_RGB32, w, w, 1);
    for (size_t i = 0; i + 3 < p.levels[0].size(); i += 4) {
        p.levels[0][i] = r, p.levels[0][i + 1] = g, p.levels[0][i + 2] = b;
        p.levels[0][i + 3] = 64;
    }
    return kx2Write(p);
}

} // namespace

// A square of 100 by 100 centred on the origin, since the argument is half the side.
W4nModelSpec fixtureQuad() {
    return W4nModelSpec{0, {quadObject("quad", 50, 0, "fxquad")}};
}

W4nModelSpec fixtureCube() {
    return W4nModelSpec{0, {boxObject("cube", 40, true, "fxcube")}};
}

// With half size 36 against the cube's 40, each face of the volume lies 4 units inside the
// matching cube face.
W4nModelSpec fixtureCubeShadow() {
    // A little inside the cube, as shadow models are: no volume face lies in the cube's own faces.
    W4nObjectSpec o = boxObject("cube_shadow", 36, false, "");
    // With these lists emptied, the indices boxObject wrote would point at nothing, so the loop
    // below sets them to -1. The texture index is -1 already, because the texture name was empty.
    o.material.clear();
    o.texuv.clear();
    o.color.clear();
    // Every face winds the same way (inward, first triangle): one winding sign for the whole
    // box, so the facing test picks the faces of one side and the volume closes.
    for (auto& s : o.chain[0])
        for (auto& r : s) r.texuv_index = r.color_index = r.material_index = -1, r.back_face = 1;
    return W4nModelSpec{0, {o}};
}

// The floor is 400 by 400 and the walls rise from y 0 to y 100 along z = -200 and x = -200. They
// join the floor's own chain as two more strips, so the whole room stays one object with two
// materials.
W4nModelSpec fixtureFloor() {
    W4nObjectSpec o = quadObject("floor", 200, 0, "fxfloor");
    // Two walls at the far and left sides, of the second material (marked NoShadow).
    o.material.push_back(w4nMaterial(1.0f, 1, false));
    // Taken before the wall corners are added, so it is 4, the floor's vertex count. Wall 0 then
    // uses vertices 4..7 and wall 1 uses 8..11.
    int base = int(o.vertex.size());
    for (W4NVECTOR p : {v4(-200, 0, -200), v4(200, 0, -200), v4(-200, 100, -200), v4(200, 100, -200),
                        v4(-200, 0, 200), v4(-200, 0, -200), v4(-200, 100, 200), v4(-200, 100, -200)})
        o.vertex.push_back(p);
    for (int w = 0; w < 2; w++) {
        std::vector<STRPDAT> s;
        // The texture coordinate index is i, not the vertex index, because both walls reuse the
        // floor's four coordinates.
        for (int i = 0; i < 4; i++) s.push_back(w4nVertex(base + 4 * w + i, -1, i, -1, 1, 0));
        o.chain[0].push_back(s);
    }
    return W4nModelSpec{0, {o}};
}

// A strip of six vertices bent by two nodes. A cluster starts with its node index, and node 0
// appears in two clusters, so vertex 2 takes 0.2 + 0.3 from node 0 and 0.5 from node 1. Its
// weights add up to 1, as they do for the other vertices.
W4nModelSpec fixtureSkin() {
    W4nObjectSpec o;
    o.name = "skin";
    for (int i = 0; i < 6; i++) {
        // Two columns at x -10 and 10 and three rows at y 0, 30 and 60: vertex 5 is at (10, 60).
        o.vertex.push_back(v4(float(i % 2) * 20 - 10, float(i / 2) * 30, 0));
        o.normal.push_back(v4(0, 0, 1, 0));
    }
    o.texuv = {uv(0, 0), uv(1, 0), uv(0, 0.5f), uv(1, 0.5f), uv(0, 1), uv(1, 1)};
    o.material = {w4nMaterial(1.0f, 0, true)};
    o.texture = {w4nTexture("fxskin")};
    // Vertex 2 lies in three clusters (0.2, 0.5, 0.3); the others in one.
    o.cluster = {
        {0, {{0, 1.0f, {0, 0}}, {1, 1.0f, {0, 0}}, {2, 0.2f, {0, 0}}}},
        {1, {{2, 0.5f, {0, 0}}, {3, 1.0f, {0, 0}}, {4, 1.0f, {0, 0}}, {5, 1.0f, {0, 0}}}},
        {0, {{2, 0.3f, {0, 0}}}},
    };
    std::vector<STRPDAT> s;
    for (int i = 0; i < 6; i++) s.push_back(w4nVertex(i, i, i, -1, 0, 0));
    o.chain = {{s}};
    // The 2 is the node count and has to agree with the cluster indices above and with
    // fixtureSkeleton, which has two nodes.
    return W4nModelSpec{2, {o}};
}

// quadObject writes no normals, so one is added here and all four strip vertices are pointed at
// it. The model borrows the fxquad texture and needs no picture of its own.
W4nModelSpec fixtureShape() {
    W4nObjectSpec o = quadObject("shape", 30, 0, "fxquad");
    o.normal = {v4(0, 1, 0, 0)};
    for (auto& r : o.chain[0][0]) r.normal_index = 0;
    o.shape = {{SHAPEDAT{{0, 10, 0, 1}, 0, {0, 0, 0}}, SHAPEDAT{{0, 0, 1, 0}, 0, {0, 0, 0}}}};
    return W4nModelSpec{0, {o}};
}

// This model uses the polygon list and has no strips: a line from vertex 0 to vertex 1, and a
// single point at vertex 2. The count in each entry, 2 and 1, must match the indices given before
// it.
W4nModelSpec fixtureLine() {
    W4nObjectSpec o;
    o.name = "line";
    o.vertex = {v4(0, 0, 0), v4(0, 50, 0), v4(20, 20, 0)};
    o.texuv = {uv(0, 0), uv(1, 1)};
    o.color = {RGBA{255, 255, 255, 128}, RGBA{255, 0, 0, 128}};
    o.material = {w4nMaterial(0.25f, 0, true)};
    o.texture = {w4nTexture("fxquad")};
    POLYDAT line{{0, 1}, {-1, -1}, {0, 1}, {0, 1}, 2, 0, 0, 0};
    POLYDAT point{{2}, {-1}, {-1}, {1}, 1, 0, 0, -1};
    o.polygon = {line, point};
    return W4nModelSpec{0, {o}};
}

// Unlike the cube's shadow, this box keeps its material, its colour and the alternating back_face
// values. Only the texture coordinates go, and their indices with them.
W4nModelSpec fixtureVolume() {
    W4nObjectSpec o = boxObject("volume", 100, false, "");
    o.texuv.clear();
    for (auto& s : o.chain[0])
        for (auto& r : s) r.texuv_index = -1;
    return W4nModelSpec{0, {o}};
}

// An upright square, 120 by 120, in the plane z = 0. All its vertices use colour 0, unlike those
// of a box, and its picture comes from halfAlphaTexture in secondRoomFixtures.
W4nModelSpec fixturePane() {
    W4nObjectSpec o;
    o.name = "pane";
    o.vertex = {v4(-60, -60, 0), v4(60, -60, 0), v4(-60, 60, 0), v4(60, 60, 0)};
    o.texuv = {uv(0, 0), uv(1, 0), uv(0, 1), uv(1, 1)};
    o.color = {RGBA{128, 128, 128, 128}};
    o.material = {w4nMaterial(1.0f, 0, true)};
    o.texture = {w4nTexture("fxpane")};
    std::vector<STRPDAT> s;
    for (int i = 0; i < 4; i++) s.push_back(w4nVertex(i, -1, i, 0, 0, 0));
    o.chain = {{s}};
    return W4nModelSpec{0, {o}};
}

W4nModelSpec fixtureMirror() {
    return W4nModelSpec{0, {boxObject("mirror", 30, true, "fxmirror")}};
}

// The second node is placed at y 30, the height of the middle row of fixtureSkin, so that the
// strip bends at that row.
std::string fixtureSkeleton() {
    return skbWrite({skbNode(0, 0, 0, 1, -1, -1, 0), skbNode(0, 30, 0, -1, -1, 0, 1)}, 0);
}

// fxshape and fxline draw with fxquad.kx2, so they bring no texture. fxskin_b.w4c holds the same
// model as fxskin.w4c under another number. modelFixturesSmall picks from this list by parts of
// the names, so a renamed member can drop out there.
std::vector<FixtureMember> modelFixtures() {
    return {
        {"fxquad.kx2", texture(8), 0},
        {"fxcube.kx2", texture(8), 0},
        {"fxcube_l.kx2", texture(8), 0},
        {"fxfloor.kx2", texture(16), 0},
        {"fxskin.kx2", texture(8), 0},
        {kDir + "fxquad.w4n", w4nWrite(fixtureQuad()), 1440},
        {kDir + "fxcube.w4n", w4nWrite(fixtureCube()), 1441},
        {kDir + "fxcube.w4s", w4nWrite(fixtureCubeShadow()), 1441},
        {kDir + "fxfloor.w4n", w4nWrite(fixtureFloor()), 1442},
        {kDir + "fxskin.skb", fixtureSkeleton(), 1443},
        {kDir + "fxskin.w4c", w4nWrite(fixtureSkin()), 1443},
        {kDir + "fxshape.w4n", w4nWrite(fixtureShape()), 1444},
        {kDir + "fxline.plo", w4nWrite(fixtureLine()), 1445},
        {kDir + "fxvolume.w4u", w4nWrite(fixtureVolume()), 1446},
        {kDir + "fxskin_b.w4c", w4nWrite(fixtureSkin()), 1447},
    };
}

// The three textures must stay ahead of the models: modelFixturesSmall splits this list after the
// third member.
std::vector<FixtureMember> secondRoomFixtures() {
    return {
        {"fxpane.kx2", halfAlphaTexture(8, 120, 200, 255), 0},
        {"fxmirror.kx2", texture(8), 0},
        {"fxmirror_ref.kx2", texture(16), 0},
        {kDir + "fxpane.w4n", w4nWrite(fixturePane()), 1449},
        {kDir + "fxmirror.w4n", w4nWrite(fixtureMirror()), 1450},
    };
}

// Keeps the quad, cube, floor and volume members, textures included, and leaves out the skin,
// shape and line. The match is on any part of the name, so fxcube also takes in fxcube_l.kx2 and
// the cube's .w4s. That makes 9 members, and the second room's 5 bring the list to 14.
std::vector<FixtureMember> modelFixturesSmall() {
    std::vector<FixtureMember> all = modelFixtures(), v;
    for (auto& m : all)
        if (m.name.find("fxquad") != std::string::npos || m.name.find("fxcube") != std::string::npos ||
            m.name.find("fxfloor") != std::string::npos || m.name.find("fxvolume") != std::string::npos)
            v.push_back(m);
    std::vector<FixtureMember> second = secondRoomFixtures();
    // Textures first.
    v.insert(v.begin(), second.begin(), second.begin() + 3);
    // The 3 here and in the insert above is the number of textures at the head of
    // secondRoomFixtures. Adding a texture there means changing both places, or it would land
    // after the models.
    v.insert(v.end(), second.begin() + 3, second.end());
    return v;
}

W4nModelSpec fixtureCollisRoom() {
    return W4nModelSpec{0, {quadObject("collis_room", 2000, 0, "fxfloor")}};
}

// The object takes the given name, which is the only difference between the crown and its two
// broken variants.
W4nModelSpec fixtureBoyCrown(const char* name) {
    return W4nModelSpec{0, {boxObject(name, 5.0f, true, "fxbox")}};
}

// This list is also the base of leverRoomFixtures and wayRoomFixtures, so a member added here
// reaches those rooms too.
std::vector<FixtureMember> collisRoomFixtures() {
    return {
        {"fxfloor.kx2", texture(16), 0},
        {"fxbox.kx2", texture(8), 0},
        {kDir + "collis_room.w4n", w4nWrite(fixtureCollisRoom()), 1448},
        {kDir + "collis_room.cl", clWrite(clRoomActorTest()), 1448},
        // The boy: a box per node, and his crown and its two broken variants as small boxes.
        {"object/sdf/boy/model/boymodel.w4c", w4nWrite(fixtureHumanoidBoxes()), 0},
        {"object/sdf/boy/model/boyaccessory.w4n", w4nWrite(fixtureBoyCrown("boycrown")), 1},
        {"object/sdf/boy/model/boycrown_break.w4n", w4nWrite(fixtureBoyCrown("boycrown_break")), 11},
        {"object/sdf/boy/model/boycrown_break2.w4n", w4nWrite(fixtureBoyCrown("boycrown_break2")), 12},
        // The girl: a box per node under her model's name.
        {"object/sdf/girl/model/girlmodel.w4c",
         w4nWrite(fixtureNodeBoxes("girlmodel", humanoidRestMatrices(), RGBA{230, 230, 210, 128})), 2},
    };
}

W4nModelSpec fixtureHumanoidBoxes() {
    return fixtureNodeBoxes("boymodel", humanoidRestMatrices(), RGBA{200, 100, 50, 128});
}

// Builds one skinned object with a box of half size 4 for each node. boxObject supplies the
// pattern once; its corners and faces are copied out, and every node then adds eight transformed
// corners, a cluster that binds them to it with full weight, and six strips with shifted indices.
// Rest matrix k belongs to node k, so the order of rest must be the skeleton's.
W4nModelSpec fixtureNodeBoxes(const std::string& name,
                              const std::vector<std::array<std::array<float, 4>, 4>>& rest, RGBA color) {
    W4nObjectSpec o = boxObject(name, 4.0f, false, "fxbox");
    // Replaces the box's colour 0, which only the odd faces of each box use.
    o.color = {color};
    // Copied before the lists are cleared, because the loop fills those same lists while it reads
    // the pattern.
    const std::vector<W4NVECTOR> corner = o.vertex;
    const std::vector<std::vector<STRPDAT>> faces = o.chain[0];
    o.vertex.clear();
    o.chain[0].clear();
    for (size_t k = 0; k < rest.size(); k++) {
        // The box around the node's origin, in the rest pose the cluster matrices undo.
        const auto& m = rest[k];
        const int base = int(o.vertex.size());
        W4nClusterSpec c{int32_t(k), {}};
        for (const W4NVECTOR& p : corner) {
            float r[3];
            // Points are row vectors: rows 0 to 2 of the matrix hold the axes and row 3 the
            // translation.
            for (int j = 0; j < 3; j++)
                r[j] =
                    p.x * m[0][size_t(j)] + p.y * m[1][size_t(j)] + p.z * m[2][size_t(j)] + m[3][size_t(j)];
            c.run.push_back(CLSTDAT{int32_t(o.vertex.size()), 1.0f, {0, 0}});
            o.vertex.push_back(v4(r[0], r[1], r[2]));
            // A corner normal points from the box centre through the corner. For (4, 4, 4) the
            // length is about 6.93, so each component is about 0.577.
            const float n = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            o.normal.push_back(v4(p.x / n, p.y / n, p.z / n, 0.0f));
        }
        o.cluster.push_back(c);
        // The strips are copied by value, so the shift below leaves the pattern unchanged for the
        // next node.
        for (std::vector<STRPDAT> f : faces) {
            for (STRPDAT& r : f) {
                // Every node adds eight vertices: corner 6 of node 2 becomes 16 + 6 = 22. The
                // index has 16 bits, so at most 4096 nodes fit.
                r.vertex_index = int16_t(base + r.vertex_index);
                // A normal was pushed with each vertex, so one index serves both.
                r.normal_index = r.vertex_index;
            }
            o.chain[0].push_back(f);
        }
    }
    return W4nModelSpec{uint32_t(rest.size()), {o}};
}

// later changes nothing but the water attribute in the pool's collision; the models are the same
// either way. The pool's box covers x 200..400 and z -300..300 and is 2 units thick around y 0.
std::vector<FixtureMember> charaRoomFixtures(bool later) {
    return {
        {"fxbox.kx2", texture(8), 0},
        {"fxfloor.kx2", texture(16), 0},
        {"object/sdf/boy/model/boymodel.w4c", w4nWrite(fixtureHumanoidBoxes()), 0},
        {kDir + "chara_floor.w4n", w4nWrite(fixtureCharaFloor()), 1470},
        {kDir + "chara_floor.cl", clWrite(clRoomCharaTest(0, false)), 1470},
        // The pit's pool: its water plane at the floor's height and the pit's bottom.
        {kDir + "chara_pool.w4n", w4nWrite(fixtureStretchedBox("chara_pool", 100, 1, 300, 300, 0, 0)), 1463},
        {kDir + "chara_pool.cl", clWrite(clCharaPit(later ? kClCharaWaterAttrLater : kClCharaWaterAttr)),
         1463},
        {kDir + "chain_link.w4n", w4nWrite(fixtureChainLink()), 1476},
    };
}

W4nModelSpec fixtureChainLink() {
    // One small box, drawn under every node matrix of the rope and the hanging chain.
    return W4nModelSpec{0, {boxObject("chain_link", 6.0f, true, "fxbox")}};
}

W4nModelSpec fixtureCharaFloor() {
    // Every floor of the room's collision as a face where the collision has it, the texture once
    // over each; many of them run under and behind the room's camera.
    W4nObjectSpec o;
    o.name = "chara_floor";
    o.material = {w4nMaterial(1.0f, 0, true)};
    o.texture = {w4nTexture("fxfloor")};
    std::vector<std::vector<STRPDAT>> strips;
    // Each floor gets vertices of its own, even where floors touch, because the texture
    // coordinates start again on each one.
    for (const ClFloorSpec& f : clRoomCharaTest().floors) {
        std::vector<STRPDAT> s;
        // Around the polygon 0 1 2 (3) as a strip 0 1 3 2 (or 0 1 2).
        const int order[4] = {0, 1, 3, 2};
        const UVDAT corner[4] = {uv(0, 0), uv(1, 0), uv(0, 1), uv(1, 1)};
        for (size_t i = 0; i < f.v.size(); i++) {
            // A quad's points go round its edge, while a strip needs them in a zigzag: position 2
            // takes point 3 and position 3 takes point 2. A triangle keeps its own order. A floor
            // may have no more than four points, since order and corner have four entries.
            const auto& p = f.v[size_t(f.v.size() == 4 ? order[i] : int(i))];
            const int k = int(o.vertex.size());
            o.vertex.push_back(v4(p[0], p[1], p[2]));
            // Chosen by the position in the strip, not by the polygon point, so the coordinates
            // follow the zigzag as well.
            o.texuv.push_back(corner[i]);
            s.push_back(w4nVertex(k, -1, k, -1, 0, 0));
        }
        strips.push_back(s);
    }
    o.chain = {strips};
    return W4nModelSpec{0, {o}};
}

// Makes 19 separate objects, cloth_link0 to cloth_link18, each a bar 6 by 20 by 6 that starts at
// its own origin.
W4nModelSpec fixtureClothLink() {
    W4nModelSpec m{0, {}};
    for (int i = 0; i < 19; i++) {
        W4nObjectSpec o = boxObject("cloth_link" + std::to_string(i), 1.0f, true, "cloth_link");
        // The corners come in at -1 or 1, so x and z become -3 or 3, and y becomes 0 or 20. The
        // faces keep their directions, so the normals from boxObject still hold.
        for (W4NVECTOR& v : o.vertex) v = v4(v.x * 3.0f, v.y > 0.0f ? 20.0f : 0.0f, v.z * 3.0f);
        o.color = {RGBA{60, 160, 220, 128}};
        m.object.push_back(o);
    }
    return m;
}

std::vector<FixtureMember> clothRoomFixtures() {
    return {
        {"long_sord_cloth.kx2", texture(16), 0},
        {"cloth_link.kx2", texture(8), 0},
        {kDir + "cloth_link.w4n", w4nWrite(fixtureClothLink()), 1478},
    };
}

// Fills the picture with a 4 by 4 grid of equal round spots, each in a cell of 16 by 16 texels.
// The colour is white throughout, and only the alpha shapes the spot.
std::string fixtureParticleTexture() {
    Kx2Picture p = kx2Pattern(KX2_RGB32, 64, 64, 1);
    std::vector<uint8_t>& l = p.levels[0];
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            // The centre lies between texels 7 and 8, so the distance on each axis runs from 0.5
            // to 7.5.
            const float dx = float(x % 16) - 7.5f, dy = float(y % 16) - 7.5f;
            const float r = std::sqrt(dx * dx + dy * dy) / 8.0f;
            // The square makes the spot fade quickly: the four middle texels have r about 0.088
            // and alpha 106, and those on a cell's border come out at 0. Neighbouring spots
            // therefore stay apart. Past r = 1 the square would grow again, hence the test.
            const float a = r < 1.0f ? (1.0f - r) * (1.0f - r) : 0.0f;
            uint8_t* t = &l[size_t(y * 64 + x) * 4];
            t[0] = t[1] = t[2] = 255;
            t[3] = uint8_t(128.0f * a);
        }
    return kx2Write(p);
}

std::vector<FixtureMember> particleRoomFixtures() {
    return {
        {"fxfloor.kx2", texture(16), 0},
        {kDir + "fxfloor.w4n", w4nWrite(fixtureFloor()), 1442},
    };
}

W4nModelSpec fixtureAuraCube() {
    return W4nModelSpec{0, {boxObject("aura_cube", 30.0f, true, "fxaura")}};
}

// texture() returns finished bytes, so the same opaque pattern is built by hand here to set the
// user data before kx2Write. The picture goes to the front of the list, with the other textures.
std::vector<FixtureMember> skyRoomFixtures() {
    Kx2Picture p = kx2Pattern(KX2_RGB32, 8, 8, 1);
    for (size_t i = 3; i < p.levels[0].size(); i += 4) p.levels[0][i] = 0x80;
    p.hasUser = true;
    p.user.texShine = 2;
    std::vector<FixtureMember> v = modelFixturesSmall();
    v.insert(v.begin(), {"fxaura.kx2", kx2Write(p), 0});
    v.push_back({kDir + "aura_cube.w4n", w4nWrite(fixtureAuraCube()), 1482});
    return v;
}

namespace {

// A box of half size h stretched to the given half extents and moved by (x, y, z).
W4nObjectSpec stretchedBox(const std::string& name, float hx, float hy, float hz, float x, float y, float z) {
    // With a starting half size of 1, the factors below are the half extents themselves. They
    // should be positive, since a negative one would mirror the box and leave its normals pointing
    // the wrong way.
    W4nObjectSpec o = boxObject(name, 1.0f, true, "fxbox");
    for (W4NVECTOR& v : o.vertex) v = v4(v.x * hx + x, v.y * hy + y, v.z * hz + z);
    return o;
}

// Shared by the drawn bar and its collision, so that a change to the arm's length or width reaches
// both.
constexpr float kBarArm = 150.0f, kBarHalfWidth = 10.0f, kBarTop = -100.0f;

} // namespace

// Fills y -16..0, so the origin is in the middle of one end face and not at the box's centre.
W4nModelSpec fixtureLeverBase() {
    return W4nModelSpec{0, {stretchedBox("lever_base", 20, 8, 20, 0, -8, 0)}};
}

// Reaches from y -60 to y 0, which puts the origin at one end: a turn about the origin swings the
// stick from there.
W4nModelSpec fixtureLeverStick() {
    return W4nModelSpec{0, {stretchedBox("lever_stick", 4, 30, 4, 0, -30, 0)}};
}

// Two bars crossing at the origin, with length and width swapped between x and z. They are drawn
// 20 thick, y -60..-40, while the collision in clRotBar reaches from -100 to 0.
W4nModelSpec fixtureRotBar() {
    return W4nModelSpec{0,
                        {stretchedBox("bar_x", kBarArm, 10, kBarHalfWidth, 0, -50, 0),
                         stretchedBox("bar_z", kBarHalfWidth, 10, kBarArm, 0, -50, 0)}};
}

ClRoom clRotBar() {
    // Each arm a box of walls facing out, from the hub to its end, 100 high.
    ClRoom r;
    const float w = kBarHalfWidth, a = kBarArm;
    // The first arm covers x 10..150 and z -10..10. The other three are the same arm turned by
    // quarter turns, and each begins at the edge of the hub.
    clAddBox(r, w, -w, a, w, kBarTop, 0, false);
    clAddBox(r, -a, -w, -w, w, kBarTop, 0, false);
    clAddBox(r, -w, w, w, a, kBarTop, 0, false);
    clAddBox(r, -w, -a, w, -w, kBarTop, 0, false);
    return r;
}

std::string fixtureLightningTexture() {
    // 16 across, 16 along: a white core fading to black at both edges, the same on every row.
    Kx2Picture p = kx2Pattern(KX2_RGB32, 16, 16, 1);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Distance from the middle of the picture to the texel's centre, so that both halves
            // match: x 7 and x 8 both give 0.0625.
            const float d = std::fabs(float(x) + 0.5f - 8.0f) / 8.0f;
            const uint8_t v = uint8_t(255.0f * (1.0f - d) * (1.0f - d));
            uint8_t* px = &p.levels[0][size_t(y * 16 + x) * 4];
            // Red and green fade with v while blue stays at 255. At x 7 the texel is (224, 224,
            // 255), at x 0 it is (0, 0, 255), and alpha is 0x80 everywhere.
            px[0] = v, px[1] = v, px[2] = 255, px[3] = 0x80;
        }
    return kx2Write(p);
}

// Each box has its centre at minus its half height, so it ends at y 0, where the floor lies: the
// walls fill y -400..0. To resize a box, change both numbers together.
W4nModelSpec fixtureLightningRoom() {
    W4nModelSpec m{0, {quadObject("lr_floor", 1500, 0, "fxfloor")}};
    // The far and side walls, 400 high, and boxes at several depths.
    m.object.push_back(stretchedBox("lr_wall_far", 1500, 200, 20, 0, -200, 1500));
    m.object.push_back(stretchedBox("lr_wall_left", 20, 200, 1500, -1500, -200, 0));
    m.object.push_back(stretchedBox("lr_wall_right", 20, 200, 1500, 1500, -200, 0));
    m.object.push_back(stretchedBox("lr_box_near", 80, 80, 80, -300, -80, -600));
    m.object.push_back(stretchedBox("lr_box_mid", 100, 100, 100, 400, -100, 300));
    m.object.push_back(stretchedBox("lr_box_far", 150, 150, 150, -500, -150, 1000));
    return m;
}

std::vector<FixtureMember> lightningRoomFixtures() {
    std::vector<FixtureMember> v = modelFixturesSmall();
    // The walls and boxes draw with fxbox, which modelFixturesSmall leaves out; fxfloor, used by
    // the floor, is already in it.
    v.insert(v.begin(), {"fxbox.kx2", texture(8), 0});
    v.insert(v.begin() + 1, {"lightning_test.kx2", fixtureLightningTexture(), 0});
    v.push_back({kDir + "lightning_room.w4n", w4nWrite(fixtureLightningRoom()), 1485});
    return v;
}

// Extends the collision room with the lever, the rotating bar and the cube. Textures go in at the
// front at rising positions, so they keep the order written here and stay ahead of the models.
std::vector<FixtureMember> leverRoomFixtures() {
    std::vector<FixtureMember> v = collisRoomFixtures();
    v.insert(v.begin(), {"fxbox.kx2", texture(8), 0});
    v.insert(v.begin() + 1, {"fxcube.kx2", texture(8), 0});
    v.insert(v.begin() + 2, {"fxcube_l.kx2", texture(8), 0});
    v.push_back({"object/sdf/boy/model/boymodel.w4c", w4nWrite(fixtureHumanoidBoxes()), 0});
    v.push_back({kDir + "fxcube.w4n", w4nWrite(fixtureCube()), 1441});
    v.push_back({kDir + "fxcube.w4s", w4nWrite(fixtureCubeShadow()), 1441});
    v.push_back({kDir + "lever_base.w4n", w4nWrite(fixtureLeverBase()), 1479});
    v.push_back({kDir + "lever_stick.w4n", w4nWrite(fixtureLeverStick()), 1480});
    v.push_back({kDir + "rot_bar.w4n", w4nWrite(fixtureRotBar()), 1481});
    v.push_back({kDir + "rot_bar.cl", clWrite(clRotBar()), 1481});
    return v;
}

// The wall covers x -1600..1000 on a floor that covers -2000..2000, so one can get past it at both
// ends: 400 units are free on one side and 1000 on the other.
W4nModelSpec fixtureWayRoom() {
    return W4nModelSpec{
        0,
        {quadObject("way_room", 2000, 0, "fxfloor"), stretchedBox("way_wall", 1300, 200, 10, -300, -200, 0)}};
}

// Takes edges and turns them into half extents and a centre: x0 -100 and x1 300 give a half extent
// of 200 around 100. The slab fills y to y + 10. The lower bound must come first in each pair, or
// the half extent turns negative.
W4nModelSpec fixtureSlab(const std::string& name, float x0, float x1, float z0, float z1, float y) {
    return W4nModelSpec{
        0, {stretchedBox(name, (x1 - x0) / 2, 5, (z1 - z0) / 2, (x0 + x1) / 2, y + 5, (z0 + z1) / 2)}};
}

std::vector<FixtureMember> wayRoomFixtures() {
    std::vector<FixtureMember> v = collisRoomFixtures();
    v.push_back({kDir + "way_room.w4n", w4nWrite(fixtureWayRoom()), 1467});
    v.push_back({kDir + "way_room.cl", clWrite(clRoomWayTest()), 1467});
    return v;
}

// ---- the fire room ----

namespace {

// A model of one box per part.
W4nModelSpec boxParts(const std::string& name, const std::vector<std::array<float, 6>>& parts) {
    W4nModelSpec m;
    for (size_t i = 0; i < parts.size(); i++) {
        const auto& p = parts[i];
        m.object.push_back(stretchedBox(name + std::to_string(i), p[0], p[1], p[2], p[3], p[4], p[5]));
    }
    return m;
}

} // namespace

// The flat lies at kCageFloor, level with one face of the drawn slab, which is centred at
// kCageFloor + 10 with half thickness 10. Moving one means moving the other.
ClRoom clCageBody() {
    ClRoom r;
    clAddFlat(r, -kCageHalf, -kCageHalf, kCageHalf, kCageHalf, kCageFloor);
    return r;
}

// The box stands wholly inside the flat's area: x -400..-150 of -600..300, and z 60..400 of
// 50..700.
ClRoom clWeaponFloor() {
    ClRoom r;
    clAddFlat(r, -600, 50, 300, 700, 0);
    clAddBox(r, -400, 60, -150, 400, -300, 0, false);
    return r;
}

// Most models here are plain boxes from boxParts and so share fxbox. Torch and candles have their
// centre at minus their half height, which puts the origin at the foot; weapons have it at half
// their length along z, which puts the origin at the grip. The door is centred at kCageFloor / 2
// with the same half height, so it spans the cage from 0 to kCageFloor.
std::vector<FixtureMember> fireRoomFixtures() {
    const float h = kCageHalf;
    return {
        {"fxfloor.kx2", texture(16), 0},
        {"fxbox.kx2", texture(8), 0},
        {kDir + "fxfloor.w4n", w4nWrite(fixtureFloor()), 1442},
        {"object/sdf/boy/model/boymodel.w4c", w4nWrite(fixtureHumanoidBoxes()), 0},
        {kDir + "torch.w4n", w4nWrite(boxParts("torch", {{4, 20, 4, 0, -20, 0}})), 60},
        // The cage: its floor slab and roof (the floor also in its collision), a link, the door.
        {kDir + "cage_body.w4n",
         w4nWrite(boxParts("cage_body", {{h, 10, h, 0, kCageFloor + 10, 0}, {h, 5, h, 0, 5, 0}})), 1495},
        {kDir + "cage_body.cl", clWrite(clCageBody()), 1495},
        {kDir + "cage_door.w4n",
         w4nWrite(boxParts("cage_door", {{h, kCageFloor / 2, 2, 0, kCageFloor / 2, h}})), 1497},
        {kDir + "candle3.w4n",
         w4nWrite(
             boxParts("candle3", {{6, 15, 6, -30, -15, 0}, {6, 15, 6, 0, -15, 0}, {6, 15, 6, 30, -15, 0}})),
         1498},
        {kDir + "candle1.w4n", w4nWrite(boxParts("candle1", {{6, 15, 6, 0, -15, 0}})), 1496},
        // Six leaves round the trunk and the trunk last.
        {kDir + "fire_tree.w4n",
         w4nWrite(boxParts("fire_tree", {{40, 20, 40, -50, -200, 0},
                                         {40, 20, 40, 50, -210, 0},
                                         {40, 20, 40, 0, -230, 40},
                                         {30, 20, 30, -30, -280, -30},
                                         {30, 20, 30, 30, -290, 20},
                                         {30, 20, 30, 0, -330, 0},
                                         {10, 100, 10, 0, -100, 0}})),
         1499},
        // The cube: the cage's carrier and the chandelier.
        {"fxcube.kx2", texture(8), 0},
        {"fxcube_l.kx2", texture(8), 0},
        {kDir + "fxcube.w4n", w4nWrite(fixtureCube()), 1441},
        {kDir + "fxcube.w4s", w4nWrite(fixtureCubeShadow()), 1441},
        // The cage's chain link and the rope's.
        {kDir + "chain_link.w4n", w4nWrite(fixtureChainLink()), 1476},
        // The weapons: the stick (80 along z from the grip), the blade (60), the queen's sword
        // (110), her cloth's link, and the weapon corner's floor and wall (its model a speck under
        // the room's floor: a collision needs the node of a model).
        {kDir + "weapon_stick.w4n", w4nWrite(boxParts("weapon_stick", {{3, 3, 40, 0, 0, 40}})), 1455},
        {kDir + "weapon_blade.w4n", w4nWrite(boxParts("weapon_blade", {{2, 6, 30, 0, 0, 30}})), 1456},
        {kDir + "queens_sword.w4n", w4nWrite(boxParts("queens_sword", {{3, 8, 55, 0, 0, 55}})), 1457},
        {kDir + "sword_link.w4n", w4nWrite(fixtureChainLink()), 9},
        {kDir + "weapon_floor.w4n", w4nWrite(boxParts("weapon_floor", {{1, 1, 1, 0, 50, 0}})), 1458},
        {kDir + "weapon_floor.cl", clWrite(clWeaponFloor()), 1458},
    };
}

// Gives code outside this file a way to stretchedBox, which is local to it.
W4nModelSpec fixtureStretchedBox(const std::string& name, float hx, float hy, float hz, float x, float y,
                                 float z) {
    return W4nModelSpec{0, {stretchedBox(name, hx, hy, hz, x, y, z)}};
}
