// The pack of every stage row of each edition (the movie rows name none), in stage-table order.
#include "tools/stage_packs.hpp"

namespace {

// The tags are compared only for equality, so their numeric order does not matter.
enum Ed { B, F, L }; // both editions, the first only, the later only

// One table serves both editions. Its order is the order of the returned list, so a new row
// belongs at its stage's place, not simply at the end, with the tag of the editions that have it.
// The name points to a string literal, which lives as long as the program.
struct Row {
    Ed ed;
    const char* pack;
};

// clang-format off
constexpr Row kRows[] = {
    {B, "STGNULL"},
    {B, "STGLOGO"},
    {B, "STGTITLE"},
    {B, "STGST13B"},
    {B, "STGST13C"},
    {B, "STGST13D"},
    {B, "STGST17A"},
    {B, "STGST00A"},
    {B, "STGST08A"},
    {B, "STGST07A"},
    {B, "STGST47A"},
    {B, "STGST04A"},
    {B, "STG4A2ND"},
    {B, "STGST18A"},
    {B, "STGST01B"},
    {B, "STGST09A"},
    {B, "STGST03T"},
    {B, "STGST10L"},
    {B, "STGST04B2"},
    {B, "STGST04C"},
    {B, "STGST04D"},
    {B, "STGST04E"},
    {B, "STGST02A"},
    {B, "STGST06A"},
    {B, "STGST19A"},
    {B, "STGST20A"},
    {B, "STGST10R"},
    {B, "STGST05B"},
    {B, "STGST05C"},
    {B, "STGST05D"},
    {B, "STGST05E"},
    {B, "STGST22A"},
    {B, "STGST19B"},
    {B, "STGST17B"},
    {B, "STGST13A"},
    {B, "STGST24A"},
    {B, "STGST24B"},
    {B, "STGST25A"},
    {B, "STGST26A"},
    {B, "STGST27A"},
    {B, "STGDEJA"},
    {B, "STGOP2"},
    {B, "STG24A4DEMO"},
    {B, "STG13A4DEMO"},
    {B, "STG13A4DEMO2"},
    {B, "STG13B4DEMO"},
    {B, "STG13B4DEMO2"},
    {B, "STG13B4DEMO3"},
    {B, "STG13C4DEMO"},
    {B, "STG03T4DEMO"},
    {F, "STG04A4DEMO"},
    {B, "STG04B4DEMO"},
    {B, "STG05B4DEMO"},
    {B, "STG07A4DEMO"},
    {B, "STG17A4DEMO"},
    {B, "STG25A4DEMO"},
    {B, "STG26B4DEMO"},
    {B, "STG26B4DEMO2"},
    {B, "STGSTAFF1"},
    {B, "STGSTAFF2"},
    {B, "STGEND"},
    {B, "STGNOCD_TEMP"},
    {F, "STGNOCD_COLLIS_TEST"},
    {B, "STGNOCD_CUBIC"},
    {B, "STGNOCD_ATHLETIC"},
    {B, "STGNOCD_ATHLETIC2"},
    {B, "STGNOCD_SPEC"},
    {B, "STGNOCD_VEMO"},
    {B, "STGNOCD_VEMO2"},
    {B, "STGNOCD_VEMO3"},
    {B, "STGNOCD_OBJ_ROTATE_TEST"},
    {B, "STGNOCD_CAM_ROTATE_TEST"},
    {B, "STGNOCD_SKY"},
    {B, "STGNOCD_DARK_SKY"},
    {B, "STGNOCD_LIGHTNING"},
    {B, "STGNOCD_HOME"},
    {B, "STGNOCD_CHARA_TEST"},
    {B, "STGNOCD_DRESK"},
    {B, "STGNOCD_KORVELAN"},
    {B, "STGNOCD_TOLV"},
    {B, "STGNOCD_BASTRIM"},
    {B, "STGNOCD_BREL_BIRD"},
    {B, "STGNOCD_BREL_QUEEN"},
    {B, "STGNOCD_BREL_BOSS"},
    {B, "STGNOCD_BOSS_TEST"},
    {B, "STGNOCD_CLOTHTEST"},
    {B, "STGNOCD_KALV"},
    {B, "STGNOCD_8A_TEST"},
    {B, "STGNOCD_SPIDER"},
    {B, "STGNOCD_WAY_TEST"},
    {B, "STGONLYSAMPLE_WARNING"},
    {B, "STGONLYSAMPLE_E3_TITLE"},
    {B, "STGONLYSAMPLE_INST1"},
    {B, "STGONLYSAMPLE_ST13B"},
    {B, "STGONLYSAMPLE_ST13D"},
    {B, "STGONLYSAMPLE_ST13C"},
    {B, "STGONLYSAMPLE_ST01B"},
    {B, "STGONLYSAMPLE_ST09A"},
    {B, "STGONLYSAMPLE_ST04A"},
    {L, "STGSTAFF3"},
    {L, "STGNOCD_VEMO4"},
    {L, "STGNOCD_BREL_ST03T"},
};
// clang-format on

} // namespace

// Filters the table in one pass and keeps its order. Both lists begin with STGNULL, but a position
// is not the same stage in both: the later list lacks STG04A4DEMO, so STG04B4DEMO and the rows
// after it move up by one. It also lacks STGNOCD_COLLIS_TEST and ends with three rows of its own,
// which makes it one name longer than the first edition's.
std::vector<std::string> stagePackNames(bool later) {
    std::vector<std::string> v;
    // A shared row passes at once; otherwise the tag must be that of the edition asked for. With
    // later false, an F row is kept and an L row skipped.
    for (const Row& r : kRows)
        if (r.ed == B || r.ed == (later ? L : F)) v.push_back(r.pack);
    return v;
}
