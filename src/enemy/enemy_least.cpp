// Least forms of the enemy services whose subsystems are still to come: the spider groups, the
// generators.
#include "src/enemy/enemy.hpp"
#include "src/enemy/enemy_act_local.hpp"
#include "src/enemy/enemy_local.hpp"

#include "src/actor/actor.hpp"

#include "qr_ids.hpp"
#include "src/isys/objlayout_table.hpp"

// Stage services.

void InitSpiderGroupManager() {}
void ExecSpiderGroupManager() {}

void SetInfoSpKidnapGenerator(uint8_t*) {}
void SetInfoSpKidnapEnemy(uint8_t*) {}

// Scene start services: the generators' rows, the model groups.
void ReturnEnemyToGenerator(int layoutID) {
    ObjLayout* l = objLayoutRow(layoutID);
    if (!l) return;
    l->rock = 0;
    if (!l->generator_start) return;
    l->dead = 1;
    if (l->revive_count < 31) l->revive_count = l->revive_count + 1;
}

// No generator has made an enemy yet: none is its mother.
int GetMotherGenerator(int) {
    return 0;
}

int GetEnemyType(float x, float, float) {
    const float limit[] = {0.6f, 1.1f, 2.2f, 9.9f};
    for (int i = 0; i < 4; i++)
        if (x < limit[i]) return i;
    return 3;
}

// One group with an empty range: the layout row's own model stays.
const EnemyModelGroup enemymodelGroup[] = {{"NULL", 0, 0}};
const int enemymodelGroupRows = 1;
const int32_t enemymodelTable[] = {MODEL_NONE};

// No generator makes holes yet: nothing blocks a box.
bool CheckGeneratorCollision(GObj*, const float*) {
    return true;
}
