// Stage and exit tables. Rows the game text gives keep their numbers and values; the rest is
// filled so that every row can be entered: pack "STG" + short name, "#REF!" for the movie and
// memory rows. Row 92 (first edition) uses the pack STGONLYSAMPLE_E3_TITLE.
#include "src/isys/stage_table.hpp"

#ifndef QR_STAGE_ROWS_ONLY
#include "src/stage/st01b.hpp"
#include "src/stage/e3_chain.hpp"
#include "src/stage/stage_scripts.hpp"
#endif
#include "src/stage/st04a.hpp"
#include "src/stage/st25a.hpp"
#include "src/stage/st04b.hpp"
#include "src/stage/st04c.hpp"
#include "src/stage/st04d.hpp"
#include "src/stage/st00a.hpp"
#include "src/stage/st02a.hpp"
#include "src/stage/st03t.hpp"
#include "src/stage/st17a.hpp"
#include "src/stage/st18a.hpp"
#include "src/stage/st19a.hpp"
#include "src/stage/st99a.hpp"
#include "src/stage/stage_sound.hpp"
#include "src/stage/st20a.hpp"
#include "src/stage/st22a.hpp"
#include "src/stage/st47a.hpp"
#include "src/stage/st04l.hpp"
#include "src/stage/st04r.hpp"
#include "src/stage/st05b.hpp"
#include "src/stage/end_demo.hpp"
#include "src/stage/op_demo.hpp"
#include "src/stage/st06a.hpp"
#include "src/stage/st07a.hpp"
#include "src/stage/st08a.hpp"
#include "src/stage/st10l.hpp"
#include "src/stage/st10r.hpp"

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

namespace {

enum Ed : uint8_t { B, F, L }; // both editions, first only, later only

struct Entry {
    Ed ed;
    const char* stageName;
    const char* base;
    const char* pack;
    uint8_t movieFirst, movieLater;
    uint8_t need;
    float camSpeed;
    uint8_t boy, girl;
    int16_t exit[15];
};

constexpr float kN = 10.0f; // camera speed of most rows

// Exit rows of the demonstration chain (240 onwards).
// clang-format off
constexpr Entry kRows[] = {
//   ed stageName               base           pack                        movie  need cam boy girl exits
    {B, "dummy",                "NULL",        "STGNULL",                  0, 0,  1, kN, 0, 0, {}},
    {B, "logo",                 "logo",        "STGLOGO",                  0, 0,  1, kN, 0, 0, {}},
    {B, "title",                "title",       "STGTITLE",                 0, 0,  1, kN, 0, 0, {}},
    {B, "st13b (SACRIFICE)",    "st13b",       "STGST13B",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st13c (CAGE)",         "st13c",       "STGST13C",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st13d (WAREHOUSE)",    "st13d",       "STGST13D",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st17a (BRIDGE)",       "yeb_brigde",  "STGST17A",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st00a (PROTO)",        "st00a",       "STGST00A",                 0, 0,  1, kN, 1, 1, {62, 64, 65}},
    {B, "st08a (TRUCK)",        "st08a",       "STGST08A",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st07a (CHANDELIER)",   "st07a",       "STGST07A",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st47a (DRAWBRIDGE)",   "st47a",       "STGST47A",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st04a (GATE_1ST)",     "gate",        "STGST04A",                 0, 0,  1, kN, 1, 1, {92, 0, 93}},
    {B, "st04a (GATE_2ND)",     "gate2",       "STG4A2ND",                 0, 0,  1, kN, 1, 1, {92, 0, 93}},
    {B, "st18a (GRAVE)",        "st18a",       "STGST18A",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st01b (SHADOWS)",      "st01b",       "STGST01B",                 0, 0,  1, kN, 1, 1, {101, 100, 102, 103}},
    {B, "st09a (WINDMILL)",     "st09a",       "STGST09A",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st03t (PLAZA)",        "plaza",       "STGST03T",                 0, 0,  1, kN, 1, 1, {75, 76, 77, 78, 79}},
    {B, "st10l (STONE)",        "st10l",       "STGST10L",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st04b (SYMMETRY_L)",   "symmetry_L",  "STGST04B2",                0, 0,  1, kN, 1, 1, {}},
    {B, "st04c (CREST_L1)",     "st04c",       "STGST04C",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st04d (CREST_L2)",     "st04d",       "STGST04D",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st04e (CREST_L3)",     "st04e",       "STGST04E",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st02a (WATERFALL)",    "st02a",       "STGST02A",                 0, 0,  1, kN, 1, 1, {131, 132, 133, 134}},
    {B, "st06a (SLUICE)",       "st06a",       "STGST06A",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st19a (UNDERGROUND)",  "st19a",       "STGST19A",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st20a (GONDOLA)",      "st20a",       "STGST20A",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st10r (WATERTOWER)",   "st10r",       "STGST10R",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st05b (SYMMETRY_R)",   "st05b",       "STGST05B",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st05c (CREST_R1)",     "st05c",       "STGST05C",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st05d (CREST_R2)",     "st05d",       "STGST05D",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st05e (CREST_R3)",     "st05e",       "STGST05E",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st22a (CLIFF)",        "st22a",       "STGST22A",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st19b (UNDERGROUND2)", "st19b",       "STGST19B",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st17b (PIPE)",         "st17b",       "STGST17B",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st13a (ELEVATOR)",     "st13a",       "STGST13A",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st24a (JETTY)",        "st24a",       "STGST24A",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st24b (JETTY2)",       "st24b",       "STGST24B",                 0, 0,  1, kN, 1, 1, {}},
    {B, "st25a (QUEEN)",        "st25a",       "STGST25A",                 0, 0,  2, kN, 1, 1, {}},
    {B, "st26a (SEA)",          "st26a",       "STGST26A",                 0, 0,  2, kN, 1, 1, {}},
    {B, "st27a (BEACH)",        "st27a",       "STGST27A",                 0, 0,  2, kN, 1, 1, {}},
    {B, "deja",                 "deja",        "STGDEJA",                  0, 0,  1, kN, 1, 1, {}},
    {B, "op2",                  "op2",         "STGOP2",                   0, 0,  1, kN, 1, 1, {}},
    {B, "24a4demo",             "24a4demo",    "STG24A4DEMO",              0, 0,  1, kN, 1, 1, {}},
    {B, "13a4demo",             "13a4demo",    "STG13A4DEMO",              0, 0,  1, kN, 1, 1, {}},
    {B, "13a4demo2",            "13a4demo2",   "STG13A4DEMO2",             0, 0,  1, kN, 1, 1, {}},
    {B, "13b4demo",             "13b4demo",    "STG13B4DEMO",              0, 0,  1, kN, 1, 1, {}},
    {B, "13b4demo2",            "13b4demo2",   "STG13B4DEMO2",             0, 0,  1, kN, 1, 1, {}},
    {B, "13b4demo3",            "13b4demo3",   "STG13B4DEMO3",             0, 0,  1, kN, 1, 1, {}},
    {B, "13c4demo",             "13c4demo",    "STG13C4DEMO",              0, 0,  1, kN, 1, 1, {}},
    {B, "03t4demo",             "03t4demo",    "STG03T4DEMO",              0, 0,  1, kN, 1, 1, {}},
    {F, "04a4demo",             "04a4demo",    "STG04A4DEMO",              0, 0,  1, kN, 1, 1, {}},
    {B, "04b4demo",             "04b4demo",    "STG04B4DEMO",              0, 0,  1, kN, 1, 1, {}},
    {B, "05b4demo",             "05b4demo",    "STG05B4DEMO",              0, 0,  1, kN, 1, 1, {}},
    {B, "07a4demo",             "07a4demo",    "STG07A4DEMO",              0, 0,  1, kN, 1, 1, {}},
    {B, "17a4demo",             "17a4demo",    "STG17A4DEMO",              0, 0,  1, kN, 1, 1, {}},
    {B, "25a4demo",             "25a4demo",    "STG25A4DEMO",              0, 0,  2, kN, 1, 1, {}},
    {B, "26b4demo",             "26b4demo",    "STG26B4DEMO",              0, 0,  2, kN, 1, 1, {}},
    {B, "26b4demo2",            "26b4demo2",   "STG26B4DEMO2",             0, 0,  2, kN, 1, 1, {}},
    {B, "memory",               "memory",      "#REF!",                    1, 1,  1, kN, 0, 0, {}},
    {L, "memoryPAL",            "memoryPAL",   "#REF!",                    0, 2,  1, kN, 0, 0, {}},
    {L, "memoryPAL576",         "memoryPAL576","#REF!",                    0, 3,  1, kN, 0, 0, {}},
    {B, "STAFF1 (st13b)",       "staff1",      "STGSTAFF1",                0, 0,  1, kN, 0, 0, {}},
    {F, "STAFF2 (st13c)",       "staff2",      "STGSTAFF2",                0, 0,  1, kN, 0, 0, {}},
    {L, "STAFF2 (st04a)",       "staff2",      "STGSTAFF2",                0, 0,  1, kN, 0, 0, {}},
    {L, "STAFF3 (st13c)",       "staff3",      "STGSTAFF3",                0, 0,  1, kN, 0, 0, {}},
    {B, "END",                  "end",         "STGEND",                   0, 0,  1, kN, 0, 0, {}},
    {F, "TEMP",                 "temp",        "STGNOCD_TEMP",             0, 0,  1, kN, 1, 1, {}},
    {L, "TEMP",                 "temp",        "STGNOCD_TEMP",             0, 0,  1, kN, 1, 1, {}},
    {F, "COLLIS_TEST",          "collis_test", "STGNOCD_COLLIS_TEST",      0, 0,  1, kN, 0, 0, {253, 254}},
    {L, "COLLIS_TEST",          "collis_test", "STGNOCD_VEMO4",            0, 0,  1, kN, 0, 0, {253, 254}},
    {B, "cubic",                "cubic",       "STGNOCD_CUBIC",            0, 0,  1, kN, 1, 1, {}},
    {B, "athletic",             "athletic",    "STGNOCD_ATHLETIC",         0, 0,  1, kN, 1, 1, {}},
    {B, "athletic2",            "athletic2",   "STGNOCD_ATHLETIC2",        0, 0,  1, kN, 1, 1, {}},
    {B, "spec",                 "spec",        "STGNOCD_SPEC",             0, 0,  1, kN, 1, 1, {}},
    {B, "vemo",                 "vemo",        "STGNOCD_VEMO",             0, 0,  1, kN, 1, 1, {}},
    {B, "vemo2",                "vemo2",       "STGNOCD_VEMO2",            0, 0,  1, kN, 1, 1, {}},
    {B, "vemo3",                "vemo3",       "STGNOCD_VEMO3",            0, 0,  1, kN, 1, 1, {}},
    {B, "obj_rotate_test",      "obj_rotate_test", "STGNOCD_OBJ_ROTATE_TEST", 0, 0, 1, kN, 1, 1, {}},
    {B, "cam_rotate_test",      "cam_rotate_test", "STGNOCD_CAM_ROTATE_TEST", 0, 0, 1, 12, 1, 1, {}},
    {B, "SKY",                  "sky",         "STGNOCD_SKY",              0, 0,  1, kN, 1, 1, {}},
    {B, "DARK_SKY",             "dark_sky",    "STGNOCD_DARK_SKY",         0, 0,  1, kN, 1, 1, {}},
    {B, "LIGHTNING",            "lightning",   "STGNOCD_LIGHTNING",        0, 0,  1, kN, 1, 1, {}},
    {B, "HOME",                 "home",        "STGNOCD_HOME",             0, 0,  1, kN, 1, 1, {}},
    {B, "CHARA_TEST",           "chara_test",  "STGNOCD_CHARA_TEST",       0, 0,  1, kN, 1, 1, {}},
    {B, "dresk",                "dresk",       "STGNOCD_DRESK",            0, 0,  1, kN, 1, 1, {}},
    {B, "korvelan",             "korvelan",    "STGNOCD_KORVELAN",         0, 0,  1, kN, 1, 1, {}},
    {B, "tolv",                 "tolv",        "STGNOCD_TOLV",             0, 0,  1, kN, 1, 1, {}},
    {B, "bastrim",              "bastrim",     "STGNOCD_BASTRIM",          0, 0,  1, kN, 1, 1, {}},
    {B, "brel_bird",            "brel_bird",   "STGNOCD_BREL_BIRD",        0, 0,  1, kN, 1, 1, {}},
    {B, "brel_queen",           "brel_queen",  "STGNOCD_BREL_QUEEN",       0, 0,  1, kN, 1, 1, {}},
    {B, "brel_boss",            "brel_boss",   "STGNOCD_BREL_BOSS",        0, 0,  1, kN, 1, 1, {}},
    {L, "brel_st03t",           "brel_st03t",  "STGNOCD_BREL_ST03T",       0, 0,  1, kN, 1, 1, {}},
    {B, "boss_test",            "boss_test",   "STGNOCD_BOSS_TEST",        0, 0,  1, kN, 1, 1, {}},
    {B, "CLOTHTEST",            "clothtest",   "STGNOCD_CLOTHTEST",        0, 0,  1, kN, 1, 1, {}},
    {B, "KALV",                 "kalv",        "STGNOCD_KALV",             0, 0,  1, kN, 1, 1, {}},
    {B, "8a_TEST",              "8a_test",     "STGNOCD_8A_TEST",          0, 0,  1, kN, 1, 1, {}},
    {B, "SPIDER",               "spider",      "STGNOCD_SPIDER",           0, 0,  1, kN, 1, 1, {}},
    {B, "WAY_TEST",             "way_test",    "STGNOCD_WAY_TEST",         0, 0,  1, kN, 1, 1, {}},
    {B, "E3_WARNING",           "e3_warning",  "STGONLYSAMPLE_WARNING",    0, 0,  1, kN, 1, 0, {240}},
    {B, "E3_TITLE",             "e3_title",    "STGONLYSAMPLE_E3_TITLE",   0, 0,  1, kN, 1, 0, {241}},
    {B, "E3_INST1",             "e3_inst1",    "STGONLYSAMPLE_INST1",      0, 0,  1, kN, 1, 0, {242}},
    {B, "E3_st13b",             "e3_st13b",    "STGONLYSAMPLE_ST13B",      0, 0,  1, kN, 1, 0, {243}},
    {B, "E3_st13d",             "e3_st13d",    "STGONLYSAMPLE_ST13D",      0, 0,  1, kN, 1, 0, {244, 245, 0, 0, 0, 0, 246, 247}},
    {B, "E3_st13c",             "e3_st13c",    "STGONLYSAMPLE_ST13C",      0, 0,  1, kN, 1, 1, {0, 248}},
    {B, "E3_st01b",             "e3_st01b",    "STGONLYSAMPLE_ST01B",      0, 0,  1, kN, 1, 1, {249, 250}},
    {B, "E3_st09a",             "e3_st09a",    "STGONLYSAMPLE_ST09A",      0, 0,  1, kN, 1, 1, {251, 252}},
    {B, "E3_st04a",             "e3_st04a",    "STGONLYSAMPLE_ST04A",      0, 0,  1, kN, 1, 1, {}},
    {B, "E3_ADVERTISE1",        "e3_advertise1", "#REF!",                  2, 4,  1, kN, 0, 0, {}},
    {B, "E3_END_MOVIE",         "e3_end_movie",  "#REF!",                  3, 5,  1, kN, 0, 0, {}},
    {B, "E3_BADEND_MOVIE",      "e3_badend_movie", "#REF!",                4, 6,  1, kN, 0, 0, {}},
};
// clang-format on

constexpr void copyName(char (&dst)[32], const char* src) {
    int i = 0;
    for (; src[i] && i < 31; i++) dst[i] = src[i];
    for (; i < 32; i++) dst[i] = 0;
}

constexpr StageData makeRow(const Entry& e) {
    StageData s{};
    copyName(s.tmp_camera_name, e.base);
    copyName(s.stageName, e.stageName);
    copyName(s.stageBaseName, e.base);
    copyName(s.datafilename, e.pack);
    for (int i = 0; i < 15; i++) s.exit[i] = e.exit[i];
    // Colours 0 to 255 (the stage start scales them by 1/128).
    s.lightdir[1] = -1.0f;
    s.lightcol[0] = s.lightcol[1] = s.lightcol[2] = 128.0f;
    s.ambientcol[0] = s.ambientcol[1] = s.ambientcol[2] = 32.0f;
    s.randomenemy_boss = s.randomenemy_big = s.randomenemy_small = s.randomenemy_normal = 1;
    s.randomenemy_later = kLater ? 86 : 0;
    s.needPackage = e.need;
    s.camera_range = kLater ? 1500.0f : 0.0f;
    s.camera_speed = e.camSpeed;
    s.camera_set[0] = CAMSET_NULL; // the empty set's number, for stages without a set of their own
    s.camera_set[1] = CAMSET_NULL + 1;
    s.shadowalpha = 128;
    s.movieStage = kLater ? e.movieLater : e.movieFirst;
    s.ok_boy = e.boy;
    s.ok_girl = e.girl;
    return s;
}

// Seconds a girl left behind is safe: rows 6 to 30 (0 elsewhere).
constexpr unsigned timeLimitOf(int row) {
    if (row < 6 || row > 30) return 0;
    if (row == 18 || row == 27) return 10;
    if (!kLater) return row == 11 ? 10 : 60;
    if (row == 17) return 300;                         // stone
    if (row == 6 || row == 11 || row == 12) return 30; // bridge, gate
    if (row == 23) return 120;                         // sluice
    return 60;
}

// The light of a stage: direction, light, ambient and background colours, fog (type, colour,
// offset, near, far).
struct StageLight {
    float dir[3], light[3], ambient[3], bg[3], fog[8];
};

constexpr void setLight(StageData& s, const StageLight& l) {
    for (int i = 0; i < 3; i++) {
        s.lightdir[i] = l.dir[i];
        s.lightcol[i] = l.light[i];
        s.ambientcol[i] = l.ambient[i];
        s.bgcolor[i] = l.bg[i];
    }
    for (int i = 0; i < 8; i++) s.fogparam[i] = l.fog[i];
}

// clang-format off
constexpr StageLight kTitleLight = {{-0.3f, -1.0f, -0.5f}, {176, 160, 144}, {40, 36, 48}, {24, 40, 72},
                                    {1, 24, 40, 72, 128, 0, 800, 6000}};
constexpr StageLight kSt13bLight = {{0.5f, -1.0f, 0.2f}, {120, 128, 150}, {24, 24, 32}, {8, 8, 16},
                                    {1, 8, 8, 16, 128, 32, 241, 250}};
// clang-format on

constexpr std::array<StageData, kStageDataRows> build() {
    std::array<StageData, kStageDataRows> t{};
    int n = 0;
    for (const Entry& e : kRows) {
        if (e.ed == (kLater ? F : L)) continue;
        if (n < kStageDataRows) {
            t[n] = makeRow(e);
            t[n].timeLimitSec = timeLimitOf(n) & 0x1ff;
            // Every stage binds the textures of screens 0 to 60 (the menu textures are common).
            t[n].texrange[0] = 0;
            t[n].texrange[1] = 60;
        }
        n++;
    }
    setLight(t[STAGE_E3_TITLE], kTitleLight);
    setLight(t[STAGE_E3_ST13B], kSt13bLight);
    // The chain's layout blocks (first row, end row); the later edition's first stage, the warning,
    // shows the title's room too.
    constexpr int32_t kBlocks[9][2] = {{2731, 2734}, {2720, 2731}, {2734, 2752}, {2752, 2791}, {2791, 2823},
                                       {2823, 2900}, {2900, 2933}, {2933, 2959}, {2980, 3000}};
    for (int i = 0; i < 9; i++) {
        t[STAGE_E3_WARNING + i].objrange[0] = kBlocks[i][0];
        t[STAGE_E3_WARNING + i].objrange[1] = kBlocks[i][1];
    }
    if constexpr (kLater) t[STAGE_E3_WARNING].objrange[0] = LAYOUT_TITLE_ROOM;
    // The character test room's block of layout rows.
    t[STAGE_COLLIS_TEST].objrange[0] = LAYOUT_COLLIS_TEST_ROOM;
    t[STAGE_COLLIS_TEST].objrange[1] = LAYOUT_COLLIS_TEST_ROOM + 40;
    t[STAGE_COLLIS_TEST].wg_start = 5; // the way sheet's group row 5
    t[STAGE_COLLIS_TEST].wg_end = 6;
    // The actor test room's script rows (placed with the room): their animations bind through the test range.
    t[STAGE_COLLIS_TEST].test[0] = LAYOUT_SCRIPT_TEST_ROOM;
    t[STAGE_COLLIS_TEST].test[1] = LAYOUT_TEST_ROOM_IDOL + 1;
    t[STAGE_CAM_ROTATE_TEST].objrange[0] = LAYOUT_CAM_TEST_ROOM;
    t[STAGE_CAM_ROTATE_TEST].objrange[1] = LAYOUT_CAM_TEST_WORM + 1;
    t[STAGE_CHARA_TEST].objrange[0] = LAYOUT_CHARA_TEST_ROOM;
    t[STAGE_CHARA_TEST].objrange[1] = LAYOUT_CHARA_TEST_ROOM + 3;
    // Sound: the title's music and reverb; the stages' ambient sources.
    t[STAGE_E3_TITLE].sound = 1;
    t[STAGE_E3_TITLE].reverb = 30;
    for (const StageSeEnvRange& r : stageSeEnvRanges) {
        t[std::size_t(r.stage)].se_env_file[0] = r.first;
        t[std::size_t(r.stage)].se_env_file[1] = r.last;
    }
    t[STAGE_E3_ST13B].adpcm = 5; // its stream, a member of its pack
    // Camera sets: the title's, the camera test room's two (the first its default).
    t[STAGE_E3_TITLE].camera_set[0] = CAMSET_E3_TITLE;
    t[STAGE_E3_TITLE].camera_set[1] = CAMSET_E3_TITLE + 1;
    t[STAGE_CAM_ROTATE_TEST].camera_set[0] = CAMSET_CAM_ROTATE_A;
    t[STAGE_CAM_ROTATE_TEST].camera_set[1] = CAMSET_CAM_ROTATE_B + 1;
    // The sample rooms' fixed views (the other sample stages' view is the set under CAMSET_NULL).
    for (const auto& [stage, set] :
         {std::pair{STAGE_COLLIS_TEST, CAMSET_SAMPLE_COLLIS}, std::pair{STAGE_CUBIC, CAMSET_SAMPLE_CUBIC},
          std::pair{STAGE_CHARA_TEST, CAMSET_SAMPLE_CHARA}, std::pair{STAGE_CLOTHTEST, CAMSET_SAMPLE_CLOTH},
          std::pair{STAGE_SKY, CAMSET_SAMPLE_SKY}}) {
        t[stage].camera_set[0] = set;
        t[stage].camera_set[1] = set + 1;
    }
    // The cloth test room: a wind from the left along +x, and its layout block.
    {
        StageData& c = t[STAGE_CLOTHTEST];
        c.windSrcPos[0] = -500.0f, c.windSrcPos[1] = -200.0f, c.windSrcPos[2] = 0.0f;
        c.windSrcDir[0] = 1.0f, c.windSrcDir[1] = 0.0f, c.windSrcDir[2] = 0.0f;
        c.windLevel = 3.0f;
        c.windLevelRatio = 0.5f;
        c.objrange[0] = LAYOUT_CLOTHTEST_ROOM;
        c.objrange[1] = LAYOUT_CLOTHTEST_ROOM + 6;
    }
    // The lever room's layout block.
    t[STAGE_OBJ_ROTATE_TEST].objrange[0] = LAYOUT_LEVER_ROOM;
    t[STAGE_OBJ_ROTATE_TEST].objrange[1] = LAYOUT_LEVER_ROOM + 11;
    // The particle room's layout block.
    t[STAGE_CUBIC].objrange[0] = LAYOUT_PARTICLE_ROOM;
    t[STAGE_CUBIC].objrange[1] = LAYOUT_PARTICLE_ROOM + 7;
    // The sky room's block of layout rows.
    t[STAGE_SKY].objrange[0] = LAYOUT_SKY_ROOM;
    t[STAGE_SKY].objrange[1] = LAYOUT_SKY_ROOM + 5;
    // The lightning room's fixed view and layout block.
    t[STAGE_LIGHTNING].camera_set[0] = CAMSET_SAMPLE_LIGHTNING;
    t[STAGE_LIGHTNING].camera_set[1] = CAMSET_SAMPLE_LIGHTNING + 1;
    t[STAGE_LIGHTNING].objrange[0] = LAYOUT_LIGHTNING_ROOM;
    t[STAGE_LIGHTNING].objrange[1] = LAYOUT_LIGHTNING_ROOM + 3;
    // The spider room's fixed view and layout block.
    t[STAGE_SPIDER].camera_set[0] = CAMSET_SAMPLE_SPIDER;
    t[STAGE_SPIDER].camera_set[1] = CAMSET_SAMPLE_SPIDER + 1;
    t[STAGE_SPIDER].objrange[0] = LAYOUT_SPIDER_ROOM;
    t[STAGE_SPIDER].objrange[1] = LAYOUT_SPIDER_ROOM + 11;
    // The moving collision test room's layout block.
    t[STAGE_VEMO2].objrange[0] = LAYOUT_MCOLTEST_ROOM;
    t[STAGE_VEMO2].objrange[1] = LAYOUT_MCOLTEST_ROOM + 3;
    // The birds' test room: its three birds; the boy of the stage's own, no girl.
    t[STAGE_BREL_BIRD].objrange[0] = LAYOUT_BIRD_ROOM;
    t[STAGE_BREL_BIRD].objrange[1] = LAYOUT_BIRD_ROOM + 3;
    t[STAGE_BREL_BIRD].ok_girl = 0;
    // The queen's test stage: the queen, her barrier and ball, two statues, the sword, the boy,
    // the floor, six generators and two creatures; no boy or girl of the stage's own.
    t[STAGE_BREL_QUEEN].objrange[0] = LAYOUT_QUEEN_TEST;
    t[STAGE_BREL_QUEEN].objrange[1] = LAYOUT_QUEEN_TEST + 17;
    t[STAGE_BREL_QUEEN].ok_boy = t[STAGE_BREL_QUEEN].ok_girl = 0;
    // The way test room, the enemy room and the generator room: the way sheet's group rows 0-4,
    // their layout blocks and views; no boy or girl of the stages' own.
    for (const auto& [stage, first, rows, set] :
         {std::tuple{STAGE_WAY_TEST, LAYOUT_WAY_TEST_ROOM, 13, CAMSET_SAMPLE_WAY},
          std::tuple{STAGE_ATHLETIC, LAYOUT_ENEMY_ROOM, 7, CAMSET_SAMPLE_ENEMY},
          std::tuple{STAGE_ATHLETIC2, LAYOUT_GENERATOR_ROOM, 7, CAMSET_SAMPLE_ENEMY},
          std::tuple{STAGE_BREL_BOSS, LAYOUT_BOSS_ROOM, 10, CAMSET_SAMPLE_ENEMY}}) {
        StageData& w = t[stage];
        w.wg_start = 0;
        w.wg_end = 5;
        w.objrange[0] = first;
        w.objrange[1] = first + rows;
        w.camera_set[0] = set;
        w.camera_set[1] = set + 1;
        w.ok_boy = w.ok_girl = 0;
    }
    // The fire room: its fixed view, a light wind from the left along +x and its layout block.
    {
        StageData& v = t[STAGE_TEST_VEMO];
        v.camera_set[0] = CAMSET_SAMPLE_FIRE;
        v.camera_set[1] = CAMSET_SAMPLE_FIRE + 1;
        v.windSrcPos[0] = -800.0f, v.windSrcPos[1] = -500.0f, v.windSrcPos[2] = 0.0f;
        v.windSrcDir[0] = 1.0f, v.windSrcDir[1] = 0.0f, v.windSrcDir[2] = 0.0f;
        v.windLevel = 1.0f;
        v.windLevelRatio = 0.5f;
        v.objrange[0] = LAYOUT_FIRE_ROOM;
        v.objrange[1] = LAYOUT_FIRE_ROOM + 16;
    }
    // The box room: its fixed view and its layout block.
    t[STAGE_SPEC].camera_set[0] = CAMSET_SAMPLE_SPEC;
    t[STAGE_SPEC].camera_set[1] = CAMSET_SAMPLE_SPEC + 1;
    t[STAGE_SPEC].objrange[0] = LAYOUT_BOX_ROOM;
    t[STAGE_SPEC].objrange[1] = LAYOUT_BOX_ROOM + 14;
    // The castle stages with scripts of the demonstration's road: the warehouse's and the windmill's
    // blocks and entry functions, the developer test row's block; the cage room's way groups.
    t[STAGE_ST13D].objrange[0] = 190;
    t[STAGE_ST13D].objrange[1] = 200;
    t[STAGE_ST09A].objrange[0] = 812;
    t[STAGE_ST09A].objrange[1] = 840;
    t[STAGE_TOLV].objrange[0] = 3050;
    t[STAGE_TOLV].objrange[1] = 3060;
#ifndef QR_STAGE_ROWS_ONLY
    t[STAGE_ST13D].initAct = actSt13dInit;
    if constexpr (!kLater) t[STAGE_ST09A].initAct = t[STAGE_E3_ST09A].initAct = actSt09aInit;
    // The chain's jail and shadow hall (first edition).
    if constexpr (!kLater) {
        t[STAGE_E3_ST13C].initAct = actE3St13cInit;
        t[STAGE_E3_ST01B].initAct = actE3St01bInit;
    }
#endif
    // The chain's jail: its groups 0 to 9.
    t[STAGE_E3_ST13C].wg_start = 12;
    t[STAGE_E3_ST13C].wg_end = 22;
    // The chain's windmill: its group 0 from the idol.
    t[STAGE_E3_ST09A].wg_start = 22;
    t[STAGE_E3_ST09A].wg_end = 23;
    // The cage room (first edition): its block, way groups and stage start and end.
    if constexpr (!kLater) {
        t[STAGE_ST13C].objrange[0] = LAYOUT_ST13C_FIRST;
        t[STAGE_ST13C].objrange[1] = LAYOUT_ST13C_END;
        t[STAGE_ST13C].wg_start = 9;
        t[STAGE_ST13C].wg_end = 12;
#ifndef QR_STAGE_ROWS_ONLY
        t[STAGE_ST13C].initAct = actSt13cInit;
        t[STAGE_ST13C].endAct = actSt13cEnd;
#endif
    }
    // The shadow hall's layout block and stage start (the later edition's are renumbered).
    if constexpr (!kLater) {
        t[STAGE_ST01B].objrange[0] = LAYOUT_ST01B_FIRST;
        t[STAGE_ST01B].objrange[1] = LAYOUT_ST01B_ENE + 1;
#ifndef QR_STAGE_ROWS_ONLY
        t[STAGE_ST01B].initAct = actSt01bInit;
#endif
    }
    // The castle gate's two visits and the inner gates of the two cut-scene stages.
    if constexpr (!kLater) {
        t[kSt04aStage1st].objrange[0] = kSt04aFirstRow;
        t[kSt04aStage1st].objrange[1] = kSt04aEndRow;
        t[kSt04aStage2nd].objrange[0] = kSt04a2ndFirstRow;
        t[kSt04aStage2nd].objrange[1] = kSt04a2ndEndRow;
        t[kSt04aStageDemoL].objrange[0] = kSt04aDemoLGateLRow;
        t[kSt04aStageDemoL].objrange[1] = kSt04aDemoLGateRRow + 1;
        t[kSt04aStageDemoR].objrange[0] = kSt04aDemoRGateLRow;
        t[kSt04aStageDemoR].objrange[1] = kSt04aDemoRGateRRow + 1;
        t[kSt04cStage].objrange[0] = kSt04cFirstRow;
        t[kSt04cStage].objrange[1] = kSt04cEndRow;
        t[kSt04eStage].objrange[0] = kSt04eFirstRow;
        t[kSt04eStage].objrange[1] = kSt04eEndRow;
    }
    // The left symmetry room's and the second left crest stage's layout blocks.
    if constexpr (!kLater) {
        t[kSt04bStage].objrange[0] = kSt04bFirstRow;
        t[kSt04bStage].objrange[1] = kSt04bEndRow;
        t[kSt04dStage].objrange[0] = kSt04dFirstRow;
        t[kSt04dStage].objrange[1] = kSt04dEndRow;
    }
    // The first castle room's, the plaza's and the waterfall hall's layout blocks and stage starts.
    if constexpr (!kLater) {
        for (const auto& [stage, first, end] : {std::tuple{kSt00aStage, kSt00aFirstRow, kSt00aEndRow},
                                                std::tuple{kSt03tStage, kSt03tFirstRow, kSt03tEndRow},
                                                std::tuple{kSt02aStage, kSt02aFirstRow, kSt02aEndRow}}) {
            t[std::size_t(stage)].objrange[0] = first;
            t[std::size_t(stage)].objrange[1] = end;
        }
#ifndef QR_STAGE_ROWS_ONLY
        t[kSt00aStage].initAct = actSt00aInit;
        t[kSt03tStage].initAct = actSt03tInit;
        t[kSt02aStage].initAct = actSt02aInit;
#endif
    }
    // The bridge stage and the pipe, the graveyard and the two underground rows (first edition):
    // their layout blocks.
    if constexpr (!kLater) {
        for (const auto& [stage, first, end] : {std::tuple{kSt17aStage, kSt17aFirstRow, kSt17aEndRow},
                                                std::tuple{kSt17bStage, kSt17bFirstRow, kSt17bEndRow},
                                                std::tuple{kSt18aStage, kSt18aFirstRow, kSt18aEndRow},
                                                std::tuple{kSt19aStage, kSt19aFirstRow, kSt19aEndRow},
                                                std::tuple{kSt19bStage, kSt19bFirstRow, kSt19bEndRow}}) {
            t[std::size_t(stage)].objrange[0] = first;
            t[std::size_t(stage)].objrange[1] = end;
        }
    }
    // The lift shaft and the sacrifice hall (first edition): their blocks and script exits; the
    // playable hall and the title share the door's rows; the opening names the hall's props
    // through the story hall's rows (its test range).
    if constexpr (!kLater) {
        for (const auto& [stage, first, end] :
             {std::tuple{STAGE_ST13A, LAYOUT_ST13A_FIRST, LAYOUT_ST13A_END},
              std::tuple{STAGE_TITLE, LAYOUT_ST13B_LEVER, LAYOUT_ST13B_DOOR + 1},
              std::tuple{STAGE_ST13B, LAYOUT_ST13B_LEVER, LAYOUT_ST13B_DOOR + 1},
              std::tuple{STAGE_13B4DEMO, LAYOUT_13B4DEMO_FIRST, LAYOUT_13B4DEMO_END},
              std::tuple{STAGE_13B4DEMO2, LAYOUT_13B4DEMO2_FIRST, LAYOUT_13B4DEMO2_END}}) {
            t[stage].objrange[0] = first;
            t[stage].objrange[1] = end;
        }
        t[STAGE_13B4DEMO].test[0] = LAYOUT_13B4DEMO2_FIRST + 2;
        t[STAGE_13B4DEMO].test[1] = LAYOUT_13B4DEMO2_FIRST + 24;
        t[STAGE_ST13A].exit[14] = EXIT_ST13A_ELEV;
        t[STAGE_13B4DEMO].exit[3] = EXIT_13B4DEMO_OP;
        t[STAGE_13B4DEMO2].exit[2] = EXIT_13B4DEMO2_ELEV;
    }
    // The test entries' stages (first edition): the beach's wave rows and the stage TEMP's block,
    // its boy without a girl.
    if constexpr (!kLater) {
        t[STAGE_ST27A].objrange[0] = kSt27aFirstRow;
        t[STAGE_ST27A].objrange[1] = kSt27aEndRow;
        t[STAGE_TEMP].objrange[0] = kTempFirstRow;
        t[STAGE_TEMP].objrange[1] = kTempEndRow;
        t[STAGE_TEMP].ok_girl = 0;
    }
    // The gondola stage (first edition): its block, stage start and exit 4.
    if constexpr (!kLater) {
        t[kSt20aStage].objrange[0] = kSt20aFirstRow;
        t[kSt20aStage].objrange[1] = kSt20aEndRow;
        t[kSt20aStage].exit[kSt20aExit - 1] = kSt20aExitData;
#ifndef QR_STAGE_ROWS_ONLY
        t[kSt20aStage].initAct = actSt20aInit;
#endif
    }
    // The cliff's and the jetty's blocks (first edition).
    if constexpr (!kLater) {
        t[kSt22aStage].objrange[0] = kSt22aFirstRow;
        t[kSt22aStage].objrange[1] = kSt22aEndRow;
        t[kSt24aStage].objrange[0] = kSt24aFirstRow;
        t[kSt24aStage].objrange[1] = kSt24aEndRow;
    }
    // The queen's stage's block (first edition).
    if constexpr (!kLater) {
        t[kSt25aStage].objrange[0] = kSt25aFirstRow;
        t[kSt25aStage].objrange[1] = kSt25aEndRow;
    }
    // The castle entrance's block and stage start (first edition).
    if constexpr (!kLater) {
        t[kSt47aStage].objrange[0] = kSt47aFirstRow;
        t[kSt47aStage].objrange[1] = kSt47aEndRow;
#ifndef QR_STAGE_ROWS_ONLY
        t[kSt47aStage].initAct = actSt47aInit;
#endif
    }
    // The left crest wing (first edition): the three stages' starts, the exits their scenes take
    // and the cut-scene stage's sample block before its gates.
    if constexpr (!kLater) {
#ifndef QR_STAGE_ROWS_ONLY
        t[kSt04lStage1].initAct = actSt04cInit;
        t[kSt04lStage2].initAct = actSt04dInit;
        t[kSt04lStage3].initAct = actSt04eInit;
#endif
        t[kSt04lStage1].exit[kSt04lCrestExit - 1] = kSt04lCrestExitRow;
        t[kSt04lStage3].exit[kSt04lSolarExit - 1] = kSt04lSolarExitRow;
        t[kSt04lStageDemo].exit[kSt04lDemoExit - 1] = kSt04lDemoExitRow;
        t[kSt04lStageDemo].objrange[0] = kSt04lDemoFirstRow;
    }
    // The right crest wing (first edition): the three stages' blocks, starts and CREST_R3's end, the
    // exits their scenes take and the cut-scene stage's sample block before its gates.
    if constexpr (!kLater) {
        for (const auto& [stage, first, end] : {std::tuple{kSt04rStage1, kSt04rFirstRow1, kSt04rEndRow1},
                                                std::tuple{kSt04rStage2, kSt04rFirstRow2, kSt04rEndRow2},
                                                std::tuple{kSt04rStage3, kSt04rFirstRow3, kSt04rEndRow3}}) {
            t[std::size_t(stage)].objrange[0] = first;
            t[std::size_t(stage)].objrange[1] = end;
        }
#ifndef QR_STAGE_ROWS_ONLY
        t[kSt04rStage1].initAct = actSt05cInit;
        t[kSt04rStage2].initAct = actSt05dInit;
        t[kSt04rStage3].initAct = actSt05eInit;
        t[kSt04rStage3].endAct = actSt05eEnd;
#endif
        for (int stage : {kSt04rStage1, kSt04rStage2})
            t[std::size_t(stage)].exit[kSt04rSolarExit - 1] = kSt04rSolarExitRow;
        t[kSt04rStage3].exit[kSt04rBeamExit - 1] = kSt04rBeamExitRow;
        t[kSt04rStageDemo].exit[kSt04rDemoExit - 1] = kSt04rDemoExitRow;
        t[kSt04rStageDemo].objrange[0] = kSt04rDemoFirstRow;
    }
    // The right symmetry hall's block (first edition).
    if constexpr (!kLater) {
        t[kSt05bStage].objrange[0] = kSt05bFirstRow;
        t[kSt05bStage].objrange[1] = kSt05bEndRow;
    }
    // The ending's stages (first edition): their blocks and exits; the beach's block takes in the
    // test entries' wave rows.
    if constexpr (!kLater) {
        for (const DemoStage& s : kEndDemoStages) {
            t[std::size_t(s.stage)].objrange[0] = s.first;
            t[std::size_t(s.stage)].objrange[1] = s.end;
        }
        for (const EndDemoExit& e : kEndDemoExits) t[std::size_t(e.stage)].exit[e.exit - 1] = int16_t(e.row);
    }
    // The opening's stages (first edition): their blocks and exits; the title shares the hall's
    // rows, the after-scene's with them.
    if constexpr (!kLater) {
        for (const DemoStage& s : kOpDemoStages) {
            t[std::size_t(s.stage)].objrange[0] = s.first;
            t[std::size_t(s.stage)].objrange[1] = s.end;
        }
        t[STAGE_TITLE].objrange[0] = t[kOpStageHall].objrange[0];
        for (const OpDemoExit& e : kOpDemoExits) t[std::size_t(e.stage)].exit[e.exit - 1] = int16_t(e.row);
    }
    // The sluice room's block, start and exit (first edition).
    if constexpr (!kLater) {
        t[kSt06aStage].objrange[0] = kSt06aFirstRow;
        t[kSt06aStage].objrange[1] = kSt06aEndRow;
#ifndef QR_STAGE_ROWS_ONLY
        t[kSt06aStage].initAct = actSt06aInit;
#endif
        t[kSt06aStage].exit[kSt06aExit - 1] = kSt06aExitRow3;
    }
    // The chandelier hall's block and start (first edition).
    if constexpr (!kLater) {
        t[kSt07aStage].objrange[0] = kSt07aFirstRow;
        t[kSt07aStage].objrange[1] = kSt07aEndRow;
#ifndef QR_STAGE_ROWS_ONLY
        t[kSt07aStage].initAct = actSt07aInit;
#endif
    }
    // The truck hall's block and start (first edition).
    if constexpr (!kLater) {
        t[kSt08aStage].objrange[0] = kSt08aFirstRow;
        t[kSt08aStage].objrange[1] = kSt08aEndRow;
#ifndef QR_STAGE_ROWS_ONLY
        t[kSt08aStage].initAct = actSt08aInit;
#endif
    }
    // The stone hall's block and start (first edition).
    if constexpr (!kLater) {
        t[kSt10lStage].objrange[0] = kSt10lFirstRow;
        t[kSt10lStage].objrange[1] = kSt10lEndRow;
#ifndef QR_STAGE_ROWS_ONLY
        t[kSt10lStage].initAct = actSt10lInit;
#endif
    }
    // The water tower's block, start and exit onto the lift (first edition).
    if constexpr (!kLater) {
        t[kSt10rStage].objrange[0] = kSt10rFirstRow;
        t[kSt10rStage].objrange[1] = kSt10rEndRow;
#ifndef QR_STAGE_ROWS_ONLY
        t[kSt10rStage].initAct = actSt10rInit;
#endif
        t[kSt10rStage].exit[kSt10rExit - 1] = kSt10rExitData;
    }
    // A mismatch leaves the table short: caught at compile time.
    if (n != kStageDataRows) throw "stage table: wrong row count";
    return t;
}

constexpr std::array<StageData, kStageDataRows> kTable = build();
static_assert(kTable[STAGE_E3_TITLE].stageName[3] == 'T', "chain rows at their numbers");
static_assert(kTable[6].timeLimitSec == (kLater ? 30 : 60) && kTable[18].timeLimitSec == 10 &&
              kTable[31].timeLimitSec == 0);
static_assert(kTable[STAGE_COLLIS_TEST].stageName[0] == 'C' && kTable[STAGE_COLLIS_TEST].exit[1] == 254);
static_assert(kTable[STAGE_CAM_ROTATE_TEST].stageName[0] == 'c' &&
              kTable[STAGE_CAM_ROTATE_TEST].stageName[4] == 'r');
static_assert(kTable[STAGE_SKY].stageName[0] == 'S' && kTable[STAGE_SKY].stageName[2] == 'Y' &&
              kTable[STAGE_SKY].stageName[3] == 0);
static_assert(kTable[STAGE_CLOTHTEST].stageName[0] == 'C' && kTable[STAGE_CLOTHTEST].stageName[5] == 'T');
static_assert(kTable[STAGE_DEMO_END_MOVIE].movieStage != 0 &&
              kTable[STAGE_DEMO_TIMEOUT_MOVIE].movieStage != 0);

constexpr ExitData chainExit(int next) {
    ExitData x{};
    x.firstwalk = {0, 30, 0};
    x.next = next;
    return x;
}

constexpr std::array<ExitData, kExitDataRows> buildExits() {
    std::array<ExitData, kExitDataRows> t{};
    constexpr int w = STAGE_E3_WARNING; // the chain's rows are consecutive from the warning
    // clang-format off
    const int next[] = {
        w + 1,  // 240 warning  -> title
        w + 2,  // 241 title    -> instructions
        w + 3,  // 242 instr.   -> st13b
        w + 4,  // 243 st13b    -> st13d
        w + 3,  // 244 st13d 1  -> st13b
        w + 5,  // 245 st13d 2  -> st13c
        w + 5,  // 246 st13d 7  -> st13c
        w + 5,  // 247 st13d 8  -> st13c
        w + 6,  // 248 st13c 2  -> st01b
        w + 5,  // 249 st01b 1  -> st13c
        w + 7,  // 250 st01b 2  -> st09a
        w + 6,  // 251 st09a 1  -> st01b
        w + 8,  // 252 st09a 2  -> st04a
    };
    // clang-format on
    for (int i = 0; i < int(sizeof next / sizeof next[0]); i++) t[240 + i] = chainExit(next[i]);
    t[248].pos[1] = -995.0f; // the shadow hall's arrival on its lowered floor (stored negated)
    // The title registers the boy into the capsule hall and the girl into the jail through these.
    t[EXIT_E3_BOY] = chainExit(STAGE_E3_ST13B);
    t[EXIT_E3_GIRL] = chainExit(STAGE_E3_ST13C);
    // The collision test room's two exit floors lead back into the room, each arriving on the
    // other's floor, facing into the room: exit 1 (+z) at z -1900 facing +z, exit 2 (-z) at z 1900
    // facing -z (positions stored negated).
    // The lift shaft's ride up to the hall, the opening's end in the story hall and the story
    // hall's ride down to the shaft, each arriving at the stage's own start.
    if constexpr (!kLater) {
        t[EXIT_ST13A_ELEV] = chainExit(STAGE_ST13B);
        t[EXIT_13B4DEMO_OP] = chainExit(STAGE_13B4DEMO2);
        t[EXIT_13B4DEMO2_ELEV] = chainExit(STAGE_ST13A);
        t[EXIT_13B4DEMO2_ELEV].pos[0] = 4871.0f;
        t[EXIT_13B4DEMO2_ELEV].pos[1] = 2800.0f;
        t[EXIT_13B4DEMO2_ELEV].pos[2] = -2699.0f;
    }
    // The gondola stage's lift up to the water tower, arriving at its start.
    if constexpr (!kLater) t[kSt20aExitData] = chainExit(kSt20aExitNext);
    // The crest wings' scenes: CREST_L1 to CREST_L3, CREST_L3 to the cut-scene stage, and back from
    // there to CREST_L1; CREST_R1 and R2 to CREST_R3, on to the cut-scene stage and back to CREST_R2;
    // each arriving at the stage's start.
    if constexpr (!kLater) {
        t[kSt04lCrestExitRow] = chainExit(kSt04lStage3);
        t[kSt04lSolarExitRow] = chainExit(kSt04lStageDemo);
        t[kSt04lDemoExitRow] = chainExit(kSt04lStage1);
        t[kSt04rSolarExitRow] = chainExit(kSt04rStage3);
        t[kSt04rBeamExitRow] = chainExit(kSt04rStageDemo);
        t[kSt04rDemoExitRow] = chainExit(kSt04rStage2);
    }
    // The ending's chain and the opening's and the memory scene's exits (rows of ours), each
    // arriving at the next stage's start; a row already taken stops the build.
    const auto ours = [&t](int row, int next) {
        if (t[std::size_t(row)].next != 0) throw "exit table: row taken";
        t[std::size_t(row)] = chainExit(next);
    };
    if constexpr (!kLater) {
        for (const EndDemoExit& e : kEndDemoExits) ours(e.row, e.next);
        for (const OpDemoExit& e : kOpDemoExits) ours(e.row, e.next);
    }
    // The sluice room's exit to the waterfall (a row of ours).
    if constexpr (!kLater) ours(kSt06aExitRow3, kSt06aExitNext);
    // The water tower's exit onto the lift (a row of ours).
    if constexpr (!kLater) ours(kSt10rExitData, kSt10rExitNext);
    t[253] = t[254] = chainExit(STAGE_COLLIS_TEST);
    t[253].pos[2] = 1900.0f;
    t[254].pos[2] = -1900.0f;
    t[254].rot[1] = 180.0f;
    return t;
}

} // namespace

constinit const std::array<StageData, kStageDataRows> stageData = kTable;
constinit const std::array<ExitData, kExitDataRows> exitData = buildExits();
