// The particle packages' names and files, by package id; every file lies in "object/effect/".
// The later edition inserts MOVE_DUST2 as id 18, renames KORVELAN3 and appends eight rows.
#include "src/object/particle_package.hpp"

#include "qr_config.hpp"

#include <array>
#include <utility>

namespace {
// The row index is the package id, so rows may not be reordered. laterRows takes these rows by
// position: a change here also moves its literals 18, 48, 49, 52 and 61.
constexpr ParticleEffectFile kFirst[52] = {
    {"COMMON", "object/effect/effect00.pef"},
    {"ATTACKCOMBO", "object/effect/effect01.pef"},
    {"LANDING", "object/effect/effect02.pef"},
    {"COMMON_S", "object/effect/effect03.pef"},
    {"CANDLE", "object/effect/effect04.pef"},
    {"TORCHFIRE", "object/effect/effect05.pef"},
    {"TORCHSMOKE", "object/effect/effect06.pef"},
    {"SANDSMOKE8", "object/effect/effect07.pef"},
    {"ENEMYHIT", "object/effect/effect09.pef"},
    {"TORCHFIREBIT", "object/effect/effect10.pef"},
    {"ITEMHITTOWALL", "object/effect/effect11.pef"},
    {"EVENT", "object/effect/effect12.pef"},
    {"ENEMYDEAD", "object/effect/effect13.pef"},
    {"HAHEN1", "object/effect/effect14.pef"},
    {"HAHEN2", "object/effect/effect15.pef"},
    {"EVENT2", "object/effect/effect16.pef"},
    {"EVENT3", "object/effect/effect17.pef"},
    {"MOVE_DUST1", "object/effect/move_dust.pef"},
    {"TORCHFLASH", "object/effect/effect18.pef"},
    {"SPARK", "object/effect/effect19.pef"},
    {"BOMBSPARK", "object/effect/effect20.pef"},
    {"WATERFALL_I", "object/effect/waterfall_i.pef"},
    {"QS_AURA", "object/effect/effect22.pef"},
    {"BOY_BLOOD_L", "object/effect/blood_effect.pef"},
    {"STOCK3", "object/effect/effect25.pef"},
    {"STOCK4", "object/effect/effect26.pef"},
    {"STOCK5", "object/effect/effect27.pef"},
    {"STOCK6", "object/effect/effect28.pef"},
    {"WATERFALL_F", "object/effect/waterfall_f.pef"},
    {"WATERFALL_S", "object/effect/wf_particle.pef"},
    {"WATERFALL_17B_S", "object/effect/wf17b_s.pef"},
    {"WATERFALL_17B_F", "object/effect/wf17b_f.pef"},
    {"WATERFALL_19A_S", "object/effect/wf19a_s.pef"},
    {"WATERFALL_19A_S2", "object/effect/wf19a_s2.pef"},
    {"WATERFALL_19A_F", "object/effect/wf19a_f.pef"},
    {"WATERFALL_19A_F2", "object/effect/wf19a_f2.pef"},
    {"WATERFALL_22A_F", "object/effect/wf22a_f.pef"},
    {"EXPLODE_EFFECT1", "object/effect/explode_effect1.pef"},
    {"EXPLODE_EFFECT2", "object/effect/explode_effect2.pef"},
    {"WM_BREAK", "object/effect/wm_break.pef"},
    {"ENEMY_GENE", "object/effect/enemy_gene.pef"},
    {"SPLASH3_EFF", "object/effect/splash3_effect.pef"},
    {"PELNO1", "object/effect/pelno1.pef"},
    {"PELNO2", "object/effect/pelno2.pef"},
    {"PELNO3", "object/effect/pelno3.pef"},
    {"PELNO4", "object/effect/pelno4.pef"},
    {"CHAR_WATERHIT", "object/effect/waterCharHit.pef"},
    {"LANDINGWATER_BUBBLE", "object/effect/marvolt2.pef"},
    {"KORVELAN3", "object/effect/marvolt3.pef"},
    {"KORVELAN4", "object/effect/marvolt4.pef"},
    {"CASTLE_BREAK1", "object/effect/castle_break1.pef"},
    {"CASTLE_BREAK_CHIP1", "object/effect/castle_break_chip1.pef"},
};

// Builds a record from two literals by copying characters, since an array member can't be assigned
// from a pointer. At most 31 characters of the name and 47 of the path are kept; a longer text is
// cut without an error, and what is not written stays zero from the initialisation.
constexpr ParticleEffectFile row(const char* name, const char* file) {
    ParticleEffectFile r{};
    for (int i = 0; name[i] && i < 31; i++) r.name[i] = name[i];
    for (int i = 0; file[i] && i < 47; i++) r.filename[i] = file[i];
    return r;
}

// Kept as plain pointer pairs and turned into records by row(); their order fixes the later ids 53
// to 60.
constexpr std::pair<const char*, const char*> kAppended[8] = {
    {"BOX_LAND", "object/effect/box_land.pef"},
    {"TORCH_AFTER_SMOKE", "object/effect/torchAfterSmoke.pef"},
    {"SPLASH1", "object/effect/splash1.pef"},
    {"SPLASH2", "object/effect/splash2.pef"},
    {"WATERMILL_IN", "object/effect/watermill_in.pef"},
    {"WATERMILL_OUT", "object/effect/watermill_out.pef"},
    {"D14_HIRO", "object/effect/d14_hiro.pef"},
    {"RAIN_RIP", "object/effect/rain_rip.pef"},
};

// The later rows: MOVE_DUST2 inserted as 18, KORVELAN3 (then 49) renamed, eight appended.
constexpr std::array<ParticleEffectFile, 61> laterRows() {
    std::array<ParticleEffectFile, 61> t{};
    // The write position, which runs one ahead of i once the extra row is in; it stands at 53
    // after the loop.
    int n = 0;
    for (int i = 0; i < 52; i++) {
        // Comes before the copy of kFirst[18], so TORCHFLASH moves from 18 to 19 and every later
        // row of kFirst moves up by one.
        if (i == 18) t[n++] = row("MOVE_DUST2", "object/effect/move_dust2.pef");
        t[n++] = kFirst[i];
    }
    // Overwrites the shifted copy of kFirst[48]; only the name changes, the file stays
    // marvolt3.pef.
    t[49] = row("ENEMY_ERASER", kFirst[48].filename);
    // Fills 53 (BOX_LAND) to 60 (RAIN_RIP), which completes the 61 rows.
    for (const auto& [name, file] : kAppended) t[n++] = row(name, file);
    return t;
}
constexpr std::array<ParticleEffectFile, 61> kLaterRows = laterRows();
} // namespace

// A bare pointer carries no length: readers must bound the id by 52 or 61 rows themselves. The
// same id can mean different packages, as 18 is TORCHFLASH in the first edition and MOVE_DUST2 in
// the later one.
const ParticleEffectFile* const particleEffectFile = kLater ? kLaterRows.data() : kFirst;
