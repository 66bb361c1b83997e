// The particle bodies' model data (ours): nine models of 27 skeleton nodes. Each node of a part
// holds four points about its origin in the node's frame, 5 to 9 units out by model; model 2
// has no vertex at node 0; models 4 and 8 have a second part (a wing of two points on each arm
// node, an accessory of three points on the head nodes); in models 7 and 8 every node also
// lists the first point of the node before it, so those vertices belong to two nodes.
#include "src/enemy/enemy_parts.hpp"

#include <array>
#include <vector>

namespace {

constexpr int kN = kEnemySkelNodes;

struct Part {
    std::vector<std::array<float, 4>> vertex;
    std::vector<std::vector<int16_t>> lists;
    std::vector<ESKEL> skel;
    EnemyData data{};
};

struct Model {
    std::array<Part, 2> parts;
    std::array<EnemyData, 2> data{};
};

// Adds `per` points about node j (radius r) and its list; `shared` also lists a vertex of another node.
void addNode(Part& p, int j, int per, float r, int shared = -1) {
    const float at[4][3] = {{r, 0, 0}, {0, r, 0}, {-r, 0, 0}, {0, 0, r}};
    std::vector<int16_t> l;
    for (int k = 0; k < per; k++) {
        l.push_back(int16_t(p.vertex.size()));
        p.vertex.push_back({at[k][0], at[k][1], at[k][2], 1.0f});
    }
    if (shared >= 0) l.push_back(int16_t(shared));
    l.push_back(-1);
    p.lists.push_back(l);
    p.skel.push_back({nullptr, j});
}

void seal(Part& p) {
    for (size_t i = 0; i < p.skel.size(); i++) p.skel[i].vertexno = p.lists[i].data();
    p.data = {p.skel.data(), int32_t(p.skel.size()), reinterpret_cast<const float(*)[4]>(p.vertex.data()),
              int32_t(p.vertex.size())};
}

std::array<Model, kEnemyListRows>& models() {
    static std::array<Model, kEnemyListRows> m = [] {
        std::array<Model, kEnemyListRows> t;
        for (int i = 0; i < kEnemyListRows; i++) {
            Part& body = t[size_t(i)].parts[0];
            const float r = 5.0f + float(i) * 0.5f;
            int first = -1; // the first point of the node before
            for (int j = 0; j < kN; j++) {
                if (i == 2 && j == 0) continue;
                const int own = int(body.vertex.size());
                addNode(body, j, 4, r, (i == 7 || i == 8) ? first : -1);
                first = own;
            }
            Part& extra = t[size_t(i)].parts[1];
            if (i == 4)
                for (int j = 11; j <= 24; j++) addNode(extra, j, 2, r + 6.0f);
            if (i == 8)
                for (int j = 25; j <= 26; j++) addNode(extra, j, 3, r + 3.0f);
            for (Part& p : t[size_t(i)].parts) seal(p);
            t[size_t(i)].data = {t[size_t(i)].parts[0].data, t[size_t(i)].parts[1].data};
        }
        return t;
    }();
    return m;
}

std::array<EnemyList, kEnemyListRows> lists() {
    std::array<EnemyList, kEnemyListRows> l{};
    for (int i = 0; i < kEnemyListRows; i++)
        l[size_t(i)] = {models()[size_t(i)].data.data(), (i == 4 || i == 8) ? 2 : 1};
    return l;
}

} // namespace

const EnemyList enemylist[kEnemyListRows] = {lists()[0], lists()[1], lists()[2], lists()[3], lists()[4],
                                             lists()[5], lists()[6], lists()[7], lists()[8]};
