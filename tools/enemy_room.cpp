#include "tools/enemy_room.hpp"

#include "tools/golden_write.hpp"
#include "tools/kx2_write.hpp"
#include "tools/motion_gen.hpp"
#include "tools/pef_write.hpp"
#include "tools/skb_write.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

const std::string kEnemyDir = "object/sdf/enemy/model/";

// The new index of each humanoid node, -1 for a dropped one.
std::array<int, kHumanoidNodes> nodeMap() {
    std::array<int, kHumanoidNodes> m{};
    int n = 0;
    for (int i = 0; i < kHumanoidNodes; i++)
        m[size_t(i)] = std::find(std::begin(kEnemyDroppedNodes), std::end(kEnemyDroppedNodes), i) !=
                               std::end(kEnemyDroppedNodes)
                           ? -1
                           : n++;
    return m;
}

int remap(const std::array<int, kHumanoidNodes>& m, int i) {
    return i < 0 || i >= kHumanoidNodes ? -1 : m[size_t(i)];
}

struct Model {
    int id;
    const char* name;
};
// The enemy models of the design table.
constexpr Model kModels[] = {
    {15, "enemy_boy"},       {16, "enemy_umiushi"},    {17, "enemy_tori"},      {18, "enemy_imomushi"},
    {19, "enemy_tyou"},      {20, "enemy_tuno"},       {21, "enemy_hiyoko"},    {22, "enemy_toge"},
    {23, "enemy_bighand"},   {24, "enemy_inu"},        {25, "enemy_yakitori"},  {26, "enemy_tubasa"},
    {27, "enemy_oni"},       {28, "enemy_oni_skirt"},  {29, "enemy_oni_hane"},  {30, "enemy_ushi"},
    {31, "enemy_ushi_hane"}, {32, "enemy_oni_hand10"}, {33, "enemy_oni_hand0"}, {34, "enemy_oni_hone"},
    {37, "enemy_hit07"},
};

// A flat w x w picture of one colour, opaque.
std::string plain(int w, uint8_t r, uint8_t g, uint8_t b) {
    Kx2Picture p = kx2Pattern(KX2_RGB32, w, w, 1);
    for (size_t i = 0; i + 3 < p.levels[0].size(); i += 4)
        p.levels[0][i] = r, p.levels[0][i + 1] = g, p.levels[0][i + 2] = b, p.levels[0][i + 3] = 0x80;
    return kx2Write(p);
}

// The sprite sheet: 2 x 2 cells of 16 x 16 soft discs; the cell at (0.5, 0) (the eyes') a bright
// yellow, the others dark violet shades.
std::string spriteSheet() {
    Kx2Picture p = kx2Pattern(KX2_RGB32, 32, 32, 1);
    const uint8_t tint[4][3] = {{40, 10, 60}, {20, 0, 40}, {255, 240, 120}, {60, 20, 80}};
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            const int cell = (x / 16) * 2 + y / 16;
            const float dx = float(x % 16) - 7.5f, dy = float(y % 16) - 7.5f;
            const float r = (dx * dx + dy * dy) / 64.0f;
            uint8_t* t = &p.levels[0][size_t(y * 32 + x) * 4];
            for (int k = 0; k < 3; k++) t[k] = tint[cell][k];
            t[3] = uint8_t(r < 1.0f ? 128.0f * (1.0f - r) : 0.0f);
        }
    return kx2Write(p);
}

// A flat square of half extent h in the xz plane.
W4nModelSpec quad(const std::string& name, float h, const std::string& tex) {
    W4nModelSpec m = fixtureQuad();
    W4nObjectSpec& o = m.object[0];
    o.name = name;
    for (W4NVECTOR& v : o.vertex) v.x = v.x < 0 ? -h : h, v.z = v.z < 0 ? -h : h;
    o.texture = {w4nTexture(tex)};
    return m;
}

} // namespace

std::vector<Skelton> enemySkeleton() {
    const std::vector<Skelton> h = humanoidSkeleton();
    const auto m = nodeMap();
    std::vector<Skelton> v;
    for (int i = 0; i < kHumanoidNodes; i++) {
        if (m[size_t(i)] < 0) continue;
        Skelton s = h[size_t(i)];
        s.child = remap(m, s.child);
        s.sibling = remap(m, s.sibling);
        s.parent = remap(m, s.parent);
        s.mirrorNode = remap(m, s.mirrorNode);
        v.push_back(s);
    }
    return v;
}

std::string enemyMob(HumanoidMotion m) {
    MobSpec s = humanoidMotionSpec(m);
    for (int i = 1; i >= 0; i--) s.nodes.erase(s.nodes.begin() + kEnemyDroppedNodes[i]);
    return mobWrite(s);
}

// The motion played `times` over as one (a sink longer than the humanoid's motions).
std::string enemyMobRepeated(HumanoidMotion m, int times) {
    MobSpec s = humanoidMotionSpec(m);
    for (int i = 1; i >= 0; i--) s.nodes.erase(s.nodes.begin() + kEnemyDroppedNodes[i]);
    const MobSpec one = s;
    for (int t = 1; t < times; t++) {
        s.root.insert(s.root.end(), one.root.begin(), one.root.end());
        for (size_t n = 0; n < s.nodes.size(); n++) {
            s.nodes[n].q.insert(s.nodes[n].q.end(), one.nodes[n].q.begin(), one.nodes[n].q.end());
            s.nodes[n].c.insert(s.nodes[n].c.end(), one.nodes[n].c.begin(), one.nodes[n].c.end());
        }
    }
    return mobWrite(s);
}

std::string enemyStandMob() {
    return enemyMob(HM_STAND);
}

namespace {

// The enemy motions of the sample disc (first-edition ids; the later edition's slice is 19 on):
// stands, walks and runs with the variants the parallel and random tables pick, the half turns,
// the back steps of the dodge, the look-around and waits, the take-off and flight, the scratches,
// the hit flinches from four sides (and their second forms of the battle statuses), the
// knock-downs and the fall of death; the kidnap's grab, its ends to the carry, the carry stand
// and walk, and the sink (two stands long, past its frame 50); the three rises out of the floor;
// the cage room's scene motions (copies of the stand).
struct EnemyMotion {
    int id;
    HumanoidMotion m;
    int times = 1;
};
constexpr EnemyMotion kEnemyMotions[] = {
    {815, HM_STAND},    {816, HM_JUMP},   {817, HM_STAND2},  {820, HM_STAND2}, {822, HM_WALK},
    {823, HM_WALK},     {824, HM_RUN},    {827, HM_RUN},     {829, HM_STAND2}, {830, HM_STAND2},
    {831, HM_STAND2},   {832, HM_STAND2}, {835, HM_TURN},    {836, HM_TURN_L}, {894, HM_SCRATCH},
    {896, HM_SCRATCH},  {910, HM_JUMP},   {911, HM_JUMP},    {912, HM_JUMP},   {880, HM_LAND},
    {882, HM_LAND},     {884, HM_LAND},   {886, HM_LAND},    {888, HM_FALL},   {889, HM_FALL},
    {881, HM_LAND},     {883, HM_LAND},   {885, HM_LAND},    {887, HM_LAND},   {890, HM_FALL},
    {916, HM_STAND},    {917, HM_WALK},   {925, HM_SCRATCH}, {926, HM_TURN},   {927, HM_TURN},
    {932, HM_STAND, 2}, {935, HM_STAND},  {936, HM_STAND},   {937, HM_STAND},  {945, HM_STAND},
    {946, HM_STAND},    {947, HM_STAND},  {948, HM_STAND},   {949, HM_STAND},
};

} // namespace

std::vector<PackMember> enemyMotionMembers(bool later) {
    std::vector<PackMember> v;
    for (const EnemyMotion& e : kEnemyMotions) {
        const int id = later ? e.id + 19 : e.id;
        char name[64];
        std::snprintf(name, sizeof name, "object/sdf/enemy/motion/mot%04d.mob", id);
        v.push_back({name, enemyMobRepeated(e.m, e.times), uint32_t(id), 0, 0});
    }
    return v;
}

std::vector<FixtureMember> enemyRoomFixtures(bool later) {
    std::vector<FixtureMember> v;
    v.push_back({"enemy_sprite.kx2", spriteSheet(), 0});
    v.push_back({"eye_flare.kx2", plain(8, 255, 250, 160), 0});
    v.push_back({"web_eff.kx2", plain(8, 30, 10, 40), 0});
    v.push_back({kEnemyDir + "skelton.skb", skbWrite(enemySkeleton(), 0), 0});
    // The rest pose's node matrices without the dropped nodes.
    auto rest = humanoidRestMatrices();
    for (int i = 1; i >= 0; i--) rest.erase(rest.begin() + kEnemyDroppedNodes[i]);
    int k = 0;
    for (const Model& m : kModels) {
        const uint8_t r = uint8_t(40 + (k * 53) % 160), g = uint8_t(20 + (k * 31) % 90),
                      b = uint8_t(90 + (k * 71) % 150);
        v.push_back({kEnemyDir + m.name + ".w4c",
                     w4nWrite(fixtureNodeBoxes(m.name, rest, RGBA{r, g, b, 128})), uint32_t(m.id)});
        k++;
    }
    const int eye[3] = {later ? 1322 : 1212, later ? 1323 : 1213, later ? 1324 : 1214};
    const char* eyeName[3] = {"eye_flare", "eye_glow", "eye_model1"};
    for (int i = 0; i < 3; i++)
        v.push_back({std::string("object/sdf/enemy/anim/") + eyeName[i] + ".w4n",
                     w4nWrite(quad(eyeName[i], 3.0f, "eye_flare")), uint32_t(eye[i])});
    v.push_back({"object/sdf/obj_com04/model/web_eff.w4n", w4nWrite(quad("web_eff", 40.0f, "web_eff")),
                 uint32_t(later ? 1295 : 1185)});
    return v;
}
