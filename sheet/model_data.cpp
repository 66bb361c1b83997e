// The model table: one row per model id. Rows the game text gives keep their numbers and
// values; rows 11 and 12 (the boy's broken crowns), 50, 562 and 564 (the box room's floating
// collision and truck parts), 60 (the fire room's torch), 9 and 1,455 to 1,458 (the weapons),
// 1,440 to 1,450, 1,463 and 1,464 (the pools), 1,467 (the way test room), 1,470 onwards and the enemy bodies'
// models (15 to 34 and 37 on the enemy skeleton, the eyes' 1,212 to 1,214 and the footprint's 1,185; 1,322 to
// 1,324 and 1,295 in the later edition) are the sample disc's models; every other row is "NULL" (rates 1.0,
// shadow length 250, lighting type 0, clip kind 1). The later edition keeps the row's file names in one list
// per field and the row holds their ids.
#include "src/render/pobj.hpp"

#include "qr_ids.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// One listed model, in the column order of the table below. The rows are filled by position, so a
// new field belongs at the end with a default, as alpha has; otherwise each row would need
// changing.
struct Row {
    // The index into the finished table. The place of a row in the list has no meaning, which is
    // why 1448 can stand after 1450; if an id appeared twice, the later row would replace the
    // earlier one.
    int row;
    // Each name is a path or the text "NULL", not a null pointer, since the names are later
    // measured with strlen and compared with strcmp.
    const char *polygon, *shadow, *skelton, *collision;
    // Copied to the model row unchanged. The queen's rows use light 0 and ambient 255, the girl's
    // 0.25 and 32, and most others 1 and 1.
    float y, lightRate, ambientRate;
    uint8_t lighting, clip;
    uint8_t alpha = 0; // alphaFunc: blending of materials marked transparent
};

// The text that stands for "no file". Both forms of the table give it back for an absent name, so
// callers can compare with one spelling.
constexpr const char* N = "NULL";

// clang-format off
constexpr Row kRows[] = {
//   row   polygon                                        shadow                                   skelton                                 collision                                    y     light  amb  lt clip
    {0,    "object/sdf/boy/model/boymodel.w4c",           "object/sdf/boy/model/boymodel.w4s",     "object/sdf/boy/model/boymodel.skb",    "object/sdf/boy/model/boymodel.cl",          0,    1.0f,  1,   2, 1},
    {1,    "object/sdf/boy/model/boyaccessory.w4n",       N,                                       N,                                      N,                                           0,    1.0f,  1,   2, 1},
    {2,    "object/sdf/girl/model/girlmodel.w4c",         "object/sdf/girl/model/girlmodel.w4s",   "object/sdf/girl/model/girlmodel.skb",  "object/sdf/girl/model/girlmodel.cl",        0,    0.25f, 32,  2, 1},
    {3,    "object/sdf/enemy/model/enemymodel.w4c",       "object/sdf/enemy/model/enemymodel.w4s", "object/sdf/enemy/model/enemymodel.skb", N,                                          0,    1.0f,  1,   2, 1},
    {4,    "object/sdf/queen/model/queenmodel.w4c",       N,                                       "object/sdf/queen/model/queenmodel.skb", N,                                          0,    0.0f,  255, 2, 1},
    {5,    "object/sdf/queen/model/queenmodel_b.w4c",     N,                                       "object/sdf/queen/model/queenmodel.skb", N,                                          0,    0.0f,  255, 2, 1},
    {11,   "object/sdf/boy/model/boycrown_break.w4n",     N,                                       N,                                      N,                                           0,    1.0f,  1,   2, 1},
    {12,   "object/sdf/boy/model/boycrown_break2.w4n",    N,                                       N,                                      N,                                           0,    1.0f,  1,   2, 1},
    {42,   "object/sdf/obj_com01/model/obj_com01.w4n",    N,                                       N,                                      "object/sdf/obj_com01/model/obj_com01.cl",   105,  1.0f,  1,   0, 1},
    {195,  "object/sdf/st13b/model/st13b_volume.w4u",     N,                                       N,                                      N,                                           0,    1.0f,  1,   4, 1},
    {257,  "object/sdf/st17a/model/st17a_volume.w4u",     N,                                       N,                                      N,                                           0,    1.0f,  1,   4, 1},
    {843,  N,                                             N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1434, "object/sdf/st25a/model/st25a_volume.w4u",     N,                                       N,                                      N,                                           0,    1.0f,  1,   4, 1},
    {1435, N,                                             N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1436, N,                                             N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1440, "object/sdf/test/fxquad.w4n",                  N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1441, "object/sdf/test/fxcube.w4n",                  "object/sdf/test/fxcube.w4s",            N,                                      N,                                           0,    1.0f,  1,   2, 1},
    {1442, "object/sdf/test/fxfloor.w4n",                 N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 2},
    {1443, "object/sdf/test/fxskin.w4c",                  N,                                       "object/sdf/test/fxskin.skb",           N,                                           0,    1.0f,  1,   2, 1},
    {1444, "object/sdf/test/fxshape.w4n",                 N,                                       N,                                      N,                                           0,    1.0f,  1,   2, 1},
    {1445, "object/sdf/test/fxline.plo",                  N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1446, "object/sdf/test/fxvolume.w4u",                N,                                       N,                                      N,                                           0,    1.0f,  1,   4, 1},
    {1447, "object/sdf/test/fxskin_b.w4c",                N,                                       "object/sdf/test/fxskin.skb",           N,                                           0,    1.0f,  1,   2, 1},
    {1449, "object/sdf/test/fxpane.w4n",                  N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1, 1},
    {1450, "object/sdf/test/fxmirror.w4n",                N,                                       N,                                      N,                                           0,    1.0f,  1,   2, 1},
    {1448, "object/sdf/test/collis_room.w4n",             N,                                       N,                                      "object/sdf/test/collis_room.cl",            0,    1.0f,  1,   0, 2},
    {1470, "object/sdf/test/chara_floor.w4n",             N,                                       N,                                      "object/sdf/test/chara_floor.cl",            0,    1.0f,  1,   0, 2},
    {1476, "object/sdf/test/chain_link.w4n",              N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1489, "object/sdf/test/worm_node.w4n",               N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1478, "object/sdf/test/cloth_link.w4n",              N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1479, "object/sdf/test/lever_base.w4n",              N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1480, "object/sdf/test/lever_stick.w4n",             N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1481, "object/sdf/test/rot_bar.w4n",                 N,                                       N,                                      "object/sdf/test/rot_bar.cl",                0,    1.0f,  1,   0, 1},
    {1482, "object/sdf/test/aura_cube.w4n",               N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1484, "object/sdf/test/pe_test.w4n",                 N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1485, "object/sdf/test/lightning_room.w4n",          N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    // The demonstration road's sample floors: the warehouse's, the cage room's and a flat one.
    {1459, "object/sdf/test/sample_warehouse.w4n",        N,                                       N,                                      "object/sdf/test/sample_warehouse.cl",       0,    1.0f,  1,   0, 2},
    {1460, "object/sdf/test/sample_jail.w4n",             N,                                       N,                                      "object/sdf/test/sample_jail.cl",            0,    1.0f,  1,   0, 2},
    {1461, "object/sdf/test/sample_flat.w4n",             N,                                       N,                                      "object/sdf/test/sample_flat.cl",            0,    1.0f,  1,   0, 2},
    {1467, "object/sdf/test/way_room.w4n",                N,                                       N,                                      "object/sdf/test/way_room.cl",               0,    1.0f,  1,   0, 2}, // the way test room
    {60,   "object/sdf/test/torch.w4n",                   N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1495, "object/sdf/test/cage_body.w4n",               N,                                       N,                                      "object/sdf/test/cage_body.cl",              0,    1.0f,  1,   0, 1},
    {1496, "object/sdf/test/candle1.w4n",                 N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1497, "object/sdf/test/cage_door.w4n",               N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1498, "object/sdf/test/candle3.w4n",                 N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1499, "object/sdf/test/fire_tree.w4n",               N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    // Weapons: the sticks', the blades' and the sword's models, the sword cloth's link, the fire
    // room's weapon floor and wall.
    {1455, "object/sdf/test/weapon_stick.w4n",            N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1456, "object/sdf/test/weapon_blade.w4n",            N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1457, "object/sdf/test/queens_sword.w4n",            N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1458, "object/sdf/test/weapon_floor.w4n",            N,                                       N,                                      "object/sdf/test/weapon_floor.cl",           0,    1.0f,  1,   0, 1},
    {9,    "object/sdf/test/sword_link.w4n",              N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    // The box room: the box, its floating collision, the truck's wheel, lever and stick, the room.
    {1490, "object/sdf/test/woodbox.w4n",                 N,                                       N,                                      "object/sdf/test/woodbox.cl",                0,    1.0f,  1,   0, 1},
    {50,   N,                                             N,                                       N,                                      "object/sdf/test/woodbox_float.cl",          0,    1.0f,  1,   0, 1},
    // The queen's test stage (ours): her ball and her barrier with its collision.
    {1451, "object/sdf/test/queen_ball.w4n",              N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1452, "object/sdf/test/Sphere04.w4n",                N,                                       N,                                      "object/sdf/test/Sphere04_test.cl",          0,    1.0f,  1,   0, 1},
    {1493, "object/sdf/test/barrel.w4n",                  N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1494, "object/sdf/test/barrel2.w4n",                 N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {74,   "object/sdf/test/bomb.w4n",                    N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {564,  "object/sdf/test/truck_wheel.w4n",             N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {562,  "object/sdf/test/truck_lever.w4n",             N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    {1491, "object/sdf/test/truck_lever_stick.w4n",       N,                                       N,                                      N,                                           0,    1.0f,  1,   0, 1},
    // The collision test room's floor lever post (its walls the lever's) and sofa.
    {1471, "object/sdf/test/lever_post.w4n",              N,                                       N,                                      "object/sdf/test/lever_post.cl",             0,    1.0f,  1,   0, 1},
    {1472, "object/sdf/test/sofa.w4n",                    N,                                       N,                                      "object/sdf/test/sofa.cl",                   0,    1.0f,  1,   0, 1},
    {1492, "object/sdf/test/box_room.w4n",                N,                                       N,                                      "object/sdf/test/box_room.cl",               0,    1.0f,  1,   0, 2},
    // The sample floors of the shadow hall, the lift gates, the left symmetry room and the cage room.
    {1462, "object/sdf/test/st01b_room.w4n",              N,                                       N,                                      "object/sdf/test/st01b_room.cl",             0,    1.0f,  1,   0, 2},
    {1488, "object/sdf/test/st04d_room.w4n",              N,                                       N,                                      "object/sdf/test/st04d_room.cl",             0,    1.0f,  1,   0, 2},
    {1477, "object/sdf/test/st04b_room.w4n",              N,                                       N,                                      "object/sdf/test/st04b_room.cl",             0,    1.0f,  1,   0, 2},
    {1475, "object/sdf/test/st13c_room.w4n",              N,                                       N,                                      "object/sdf/test/st13c_room.cl",             0,    1.0f,  1,   0, 2},
    // The enemy bodies: the design table's models on the shared skeleton, the eyes and the footprint.
    {15,  "object/sdf/enemy/model/enemy_boy.w4c",        N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {16,  "object/sdf/enemy/model/enemy_umiushi.w4c",    N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {17,  "object/sdf/enemy/model/enemy_tori.w4c",       N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {18,  "object/sdf/enemy/model/enemy_imomushi.w4c",   N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {19,  "object/sdf/enemy/model/enemy_tyou.w4c",       N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {20,  "object/sdf/enemy/model/enemy_tuno.w4c",       N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {21,  "object/sdf/enemy/model/enemy_hiyoko.w4c",     N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {22,  "object/sdf/enemy/model/enemy_toge.w4c",       N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {23,  "object/sdf/enemy/model/enemy_bighand.w4c",    N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {24,  "object/sdf/enemy/model/enemy_inu.w4c",        N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {25,  "object/sdf/enemy/model/enemy_yakitori.w4c",   N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {26,  "object/sdf/enemy/model/enemy_tubasa.w4c",     N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {27,  "object/sdf/enemy/model/enemy_oni.w4c",        N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {28,  "object/sdf/enemy/model/enemy_oni_skirt.w4c",  N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {29,  "object/sdf/enemy/model/enemy_oni_hane.w4c",   N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {30,  "object/sdf/enemy/model/enemy_ushi.w4c",       N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {31,  "object/sdf/enemy/model/enemy_ushi_hane.w4c",  N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {32,  "object/sdf/enemy/model/enemy_oni_hand10.w4c", N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {33,  "object/sdf/enemy/model/enemy_oni_hand0.w4c",  N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {34,  "object/sdf/enemy/model/enemy_oni_hone.w4c",   N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {37,  "object/sdf/enemy/model/enemy_hit07.w4c",      N,                                       "object/sdf/enemy/model/skelton.skb",   N,                                           0,    1.0f,  1,   2, 1},
    {MODEL_ENEMY_EYE_FLARE, "object/sdf/enemy/anim/eye_flare.w4n", N, N, N, 0, 1.0f, 1, 0, 1},
    {MODEL_ENEMY_EYE_GLOW, "object/sdf/enemy/anim/eye_glow.w4n", N, N, N, 0, 1.0f, 1, 0, 1},
    {MODEL_ENEMY_EYE_MODEL1, "object/sdf/enemy/anim/eye_model1.w4n", N, N, N, 0, 1.0f, 1, 0, 1},
    {MODEL_ENEMY_FOOTPRINT, "object/sdf/obj_com04/model/web_eff.w4n", N, N, N, 0, 1.0f, 1, 0, 1},
    // The pools of the character room's pit and the box room's basin: a water plane and the bottom.
    {1463, "object/sdf/test/chara_pool.w4n",              N,                                       N,                                      "object/sdf/test/chara_pool.cl",             0,    1.0f,  1,   0, 2},
    {1464, "object/sdf/test/box_pool.w4n",                N,                                       N,                                      "object/sdf/test/box_pool.cl",               0,    1.0f,  1,   0, 2},
    // The spider creature (its definitions' type) on its own skeleton, the spider room and its slab.
    {MODEL_SPIDER, "object/sdf/spider/model/spider.w4c", N, "object/sdf/spider/model/spider.skb", N, 0, 1.0f, 1, 2, 1},
    {MODEL_SPIDER_ROOM, "object/sdf/test/spider_room.w4n", N, N, "object/sdf/test/spider_room.cl", 0, 1.0f, 1, 0, 2},
    // The bird: a few boxes on its small skeleton.
    {MODEL_BIRD, "object/sdf/bird/model/birdmodel.w4c", N, "object/sdf/bird/model/birdmodel.skb", N, 0, 1.0f, 1, 2, 1},
    {MODEL_SPIDER_SLAB, "object/sdf/test/spider_slab.w4n", N, N, "object/sdf/test/spider_slab.cl", 0, 1.0f, 1, 0, 1},
};
// clang-format on

// Rows 1,347 to 1,413 name stage-setting files.
constexpr int kSettingFirst = 1347, kSettingLast = 1413;

// Working copy of a row's four names, kept as text in both editions so that defaults and listed
// rows can be laid over each other before anything is stored in its final form.
struct Names {
    // put takes its limit from these sizes, so a name holds at most 63 characters, or 47 for the
    // skeleton. The longest skeleton path listed, the queen's or the enemy's, has 37.
    char polygon[64], shadow[64], skelton[48], collision[64];
};

// Everything the build produces. In the edition with ids the rows are of no use without the lists,
// so the whole object is kept after the build and the ids are looked up in it.
struct Built {
    // Value-initialised, so fields that neither the defaults nor a listed row set, such as y on an
    // unlisted row, are zero.
    std::array<ModelData, kModelDataRows> rows{};
    std::array<Names, kModelDataRows> names{};
    // Later edition: the name lists, ids in order of first use.
    std::array<std::array<std::string, kModelDataRows>, 4> list;
    // How many entries of each field's list are in use. It has to start at zero, because it is
    // both the search limit and the next free id. A row adds at most one name per field, so a list
    // as long as the table cannot overflow.
    std::array<int, 4> listed{};
};

// Copies a name into a fixed array and cuts it if needed. The array size is deduced from the
// argument, so the same call suits fields of different lengths and cannot be given a wrong limit;
// a plain pointer would not compile as the target.
template <size_t K> void put(char (&out)[K], const char* s) {
    // One place is held back for the terminator. With a 48-byte field, a 34-character path gives
    // 34, while a 60-character one would be cut to 47.
    const size_t n = std::min(std::strlen(s), K - 1);
    std::memmove(out, s, n);
    // memmove copied no terminator. As n is at most K - 1, this write stays inside the array, and
    // an empty name gives an empty string.
    out[n] = 0;
}

// Turns a name into its id within one field's list, adding it on first use. Equal names in a field
// share an id, while the same text in two fields has separate ids, as each field has its own list
// and count.
int16_t listId(Built& b, int field, const char* name) {
    // Compares the text, not the pointer: by now the name has been copied into a Names buffer and
    // no longer has the address of N. The id -1 takes no list entry, and nameOf turns it back into
    // "NULL".
    if (std::strcmp(name, "NULL") == 0) return -1;
    // Searches only the used part; entries beyond the count are empty strings. The linear search
    // is acceptable because it runs only during the single build.
    for (int i = 0; i < b.listed[field]; i++)
        if (b.list[field][i] == name) return int16_t(i);
    // The string keeps its own copy of the text. The entry is written before the count grows, so
    // the id returned below is the index just filled: the first name of a field gets 0, the next
    // new one 1.
    b.list[field][b.listed[field]] = name;
    return int16_t(b.listed[field]++);
}

// The two store overloads let the build loop stay the same for both editions; the type behind
// ModelData picks one, and the other goes unused. This one keeps the names in the row itself, so
// it ignores the lists, and put cuts each name to the size of the row's own field.
[[maybe_unused]] void store(ModelDataT<false>& m, Built&, const Names& n) {
    put(m.polygon, n.polygon), put(m.shadow, n.shadow), put(m.skelton, n.skelton),
        put(m.collision, n.collision);
}
// Stores ids in place of names. The object being built is passed in because calling built() here
// would re-enter the initialisation of its static variable, which has not finished yet.
[[maybe_unused]] void store(ModelDataT<true>& m, Built& t, const Names& n) {
    // The MD_ value chooses the list, and nameOf later indexes the same list with the field it is
    // given, so writer and reader must agree on these values.
    m.polygon = listId(t, MD_POLYGON, n.polygon);
    m.shadow = listId(t, MD_SHADOW, n.shadow);
    m.skelton = listId(t, MD_SKELTON, n.skelton);
    m.collision = listId(t, MD_COLLISION, n.collision);
}

// Declared early because nameOf below needs the lists, while the definition has to come after
// store.
const Built& built();

// Returns a pointer into the row it was given, so the name lives only as long as that row.
// modelDataName passes a row of the global table, which lasts for the whole program.
[[maybe_unused]] const char* nameOf(const ModelDataT<false>& m, int field) {
    // The field is used directly as an index, so the ModelDataField values must be 0 to 3 in this
    // order: polygon, shadow, skeleton, collision. A field added to one overload has to be added
    // to the other too.
    const char* f[4] = {m.polygon, m.shadow, m.skelton, m.collision};
    return f[field];
}
// The counterpart of the listId store: reads the row's id for the field and finds its text in the
// list of that field.
[[maybe_unused]] const char* nameOf(const ModelDataT<true>& m, int field) {
    const int16_t id[4] = {m.polygon, m.shadow, m.skelton, m.collision};
    // The test for a negative id must come first, since -1 is no valid index. The pointer returned
    // stays good, because the lists are not changed after the build and the object that holds them
    // is not freed.
    return id[field] < 0 ? N : built().list[field][id[field]].c_str();
}

// Builds in three passes, and their order matters: defaults for each row, then the listed models
// over them, then the conversion of the finished names into the form the edition keeps.
const Built& built() {
    // Built once, on the heap: the rows and their name lists are large.
    static const Built* b = [] {
        // Never deleted, so references and name pointers taken from it remain valid while the
        // program runs, even during shutdown. The static pointer makes the lambda run on the first
        // call only, and later calls return the same object.
        auto* p = new Built;
        Built& t = *p;
        for (int r = 0; r < kModelDataRows; r++) {
            Names& n = t.names[r];
            // Gives each row the "NULL" text before anything else. Without it an unlisted row
            // would hold empty names, which listId would take for a real file and give an id.
            put(n.polygon, N), put(n.shadow, N), put(n.skelton, N), put(n.collision, N);
            // Both ends are included, so 67 rows receive a setting file. A listed row with an id
            // in this range would replace the name, as the listed rows are applied later.
            if (r >= kSettingFirst && r <= kSettingLast) {
                char s[64];
                // The row number itself is the file number, padded to four digits: row 1347 gives
                // "object/sdf/setting/st1347.ssb", 29 characters, well within the buffer.
                std::snprintf(s, sizeof s, "object/sdf/setting/st%04d.ssb", r);
                put(n.polygon, s);
            }
            ModelData& m = t.rows[r];
            // These defaults cannot be left to the zeroed record, where both rates would be 0.
            // They are the values an unlisted row ends with.
            m.lightRate = m.ambientRate = 1.0f;
            // The listed rows have no column for the shadow length, so this value also stays in
            // force for them.
            m.shadowLength = 250.0f;
            m.clipKind = 1;
        }
        // Lays the listed models over the defaults. The id is used as an index without a check, so
        // each one must lie from 0 to kModelDataRows - 1.
        for (const Row& g : kRows) {
            Names& n = t.names[g.row];
            // All four names are replaced, including those given as N, so a listed row keeps
            // nothing of an earlier name.
            put(n.polygon, g.polygon), put(n.shadow, g.shadow), put(n.skelton, g.skelton),
                put(n.collision, g.collision);
            // Refers to the same row the defaults were written to, so fields not assigned below
            // keep what the first pass gave them.
            ModelData& m = t.rows[g.row];
            m.y = g.y;
            m.lightRate = g.lightRate;
            m.ambientRate = g.ambientRate;
            // Only the low four bits are kept here and in the two lines below, so values must be 0
            // to 15: 4 stays 4, but 18 would become 2. The listed rows use 0, 2 and 4 for the
            // lighting.
            m.lighting_type = g.lighting & 15;
            m.clipKind = g.clip & 15;
            // Zero unless the row gives its last value; row 1449 is the one literal row that sets
            // it to 1.
            m.alphaFunc = g.alpha & 15;
        }
        // Runs last and in row order, so ids follow the row number and not the order of the list
        // above. For skeletons, rows 0, 2, 3 and 4 get ids 0, 1, 2 and 3, row 1 gets -1, and row 5
        // shares id 3 because it names the same file as row 4. Adding a skeleton to a low row
        // therefore shifts the ids of later ones, so an id should not be written down elsewhere as
        // a constant.
        for (int r = 0; r < kModelDataRows; r++) store(t.rows[r], t, t.names[r]);
        return p;
    }();
    return *b;
}

} // namespace

// A copy of the built rows, made during start-up and not at compile time, so initialisers in other
// files must not count on its being filled. The ids in the copy still refer to the lists held by
// built().
const std::array<ModelData, kModelDataRows> modelData = built().rows;

// Gives the name of a row's file in either edition, so callers need not know whether the row holds
// text or an id. The result belongs to the table and must not be freed.
const char* modelDataName(int row, ModelDataField field) {
    // A row outside the table, such as -1, gets the same "NULL" text as a row without a file, so
    // the result is not a null pointer. The field has no such check and must be one of the four.
    if (row < 0 || row >= kModelDataRows) return N;
    return nameOf(modelData[row], field);
}
