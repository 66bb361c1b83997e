// Least forms of the enemy services whose subsystems are still to come: the model groups.
#include "src/enemy/enemy.hpp"
#include "src/enemy/enemy_act_local.hpp"
#include "src/enemy/enemy_local.hpp"

#include "src/actor/actor.hpp"

#include "qr_ids.hpp"
#include "src/isys/objlayout_table.hpp"

// Scene start services: the model groups.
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
