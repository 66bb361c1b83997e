// Stage-animation rows: the sample stages' animations (the title's looping scene, the first
// play stage's camera path and lightning, the camera test room's path), the models their objects are made of,
// and the object-action rows the layout names them by. Every other row is the "NULL" marker (animation
// table), no model (scene-object table) or no animation (object-action table).
#include "src/render/stage_anim_table.hpp"

#include "qr_ids.hpp"
#include "src/stage/st04a.hpp"
#include "src/stage/st04b.hpp"
#include "src/stage/st04l.hpp"
#include "src/stage/st04r.hpp"
#include "src/stage/st05b.hpp"
#include "src/stage/st06a.hpp"
#include "src/stage/st07a.hpp"
#include "src/stage/st08a.hpp"
#include "src/stage/st10l.hpp"
#include "src/stage/st10r.hpp"
#include "src/stage/st20a.hpp"
#include "src/stage/st22a.hpp"
#include "src/stage/st25a.hpp"
#include "src/stage/st47a.hpp"
#include "src/stage/e3_road.hpp"
#include "src/stage/end_demo.hpp"
#include "src/stage/op_demo.hpp"

#include <cstddef>
#include <utility>

#include <cstddef>
#include <iterator>
#include <tuple>

namespace {

// Builds one animation row from its parts. The arguments first and end become usefile, a half-open
// span of scene-object rows: the title passes 0, 2 for rows 0 and 1, and equal values give an
// empty span. The name is copied into the row, so callers may pass a local buffer or a temporary's
// data.
constexpr StageAnimationData anim(const char* name, int32_t first, int32_t end, int32_t group, int32_t camera,
                                  int32_t loop, int32_t id) {
    // Value-initialising zeroes the whole row. The copy below never writes a terminator, so the
    // zeros left after the last character are what end the name.
    StageAnimationData r{};
    // Stops after 63 characters; a longer name is cut short without any error.
    for (int i = 0; name[i] && i < 63; i++) r.AnimationFileName[i] = name[i];
    r.usefile[0] = first;
    r.usefile[1] = end;
    r.groupNo = group;
    r.camera_path = camera;
    r.loop_anim = loop;
    r.AnimationFileID = id;
    return r;
}

// A castle-gate animation: "stage/st04a_<id>.bga", its own group.
constexpr StageAnimationData st04aAnim(int id) {
    // The three zeros are placeholders at indices 12 to 14, overwritten with the hundreds, tens
    // and units of the id. The prefix "stage/st04a_" is exactly 12 characters, so changing it
    // means moving those indices too.
    char name[24] = "stage/st04a_000.bga";
    // Valid for ids 0 to 999 only, since id / 100 must be a single digit. Id 7 gives
    // "stage/st04a_007.bga"; this zero padding is what sets these names apart from those st13Name
    // makes.
    name[12] = char('0' + id / 100);
    name[13] = char('0' + id / 10 % 10);
    name[14] = char('0' + id % 10);
    return anim(name, 0, 0, id, 0, 0, id);
}

// The sacrifice hall's props by number.
constexpr int st13bHallAnims[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                  26, 27, 28, 29, 30, 31, 32, 33, 35, 36};

// The cage room's animations in the order its action rows name them, two a row.
struct St13cAnims {
    // Two slots for each action row: entries 2i and 2i + 1 belong to row i. A slot may hold -1,
    // meaning that the row has no animation there, so readers must test the sign before using an
    // entry as an index.
    int id[2 * kObjActionSt13cRows];
    // Number of slots filled, the -1 pad included. begin and end use it so that a range-for visits
    // just those slots.
    int n;
    constexpr const int* begin() const { return id; }
    constexpr const int* end() const { return id + n; }
};
// Produces the one list that both tables read: buildAnims walks it to fill animation rows, and
// buildActions cuts it into pairs for the action rows. Keeping the order here keeps the two in
// step.
constexpr St13cAnims st13cAnims() {
    St13cAnims a{};
    // Five entries, so the last of them lands in slot 4, the first half of the third action row.
    for (int id : {ANIM_ST13C_CAGE, ANIM_ST13C_LEVER, ANIM_ST13C_FALL1, ANIM_ST13C_FALL2, ANIM_ST13C_FALL3})
        a.id[a.n++] = id;
    // Fills slot 5 so that the scene animations start at slot 6, the beginning of the fourth
    // action row. Without the pad each later animation would move one slot forward and the pairs
    // would be split differently.
    a.id[a.n++] = -1;
    // Takes every id from the first to the last constant, so the ids must be consecutive. If the
    // run outgrows the array, the write past its end is not allowed in constant evaluation and the
    // build stops.
    for (int id = ANIM_ST13C_CONTE04; id <= ANIM_ST13C_CONTE05_END; id++) a.id[a.n++] = id;
    return a;
}

// "stage/<stage>_<id>.bga", the member name of a script stage's animation.
struct AnimName {
    // Zeroed from the start, so the text is terminated wherever writing stops, as long as prefix,
    // stage, id and suffix together stay under 40 characters.
    char s[40]{};
    constexpr const char* data() const { return s; }
};
// Joins "stage/", the stage name, an underscore, the id in decimal without padding, and ".bga";
// "st13a" with 9 would give "stage/st13a_9.bga". The result is returned by value, and callers pass
// its data() to anim within the same expression, while the temporary is still alive.
constexpr AnimName st13Name(const char* stage, int id) {
    AnimName n;
    int k = 0;
    for (const char* p = "stage/"; *p; p++) n.s[k++] = *p;
    for (const char* p = stage; *p; p++) n.s[k++] = *p;
    n.s[k++] = '_';
    char d[8]{};
    int m = 0;
    // Digits come out lowest first: 125 is stored as 5, 2, 1 and the next loop pops them back as
    // 1, 2, 5. The m == 0 test makes id 0 print one digit. A negative id would yield a character
    // that is no digit, so pairs containing -1 are filtered before they get here.
    for (int v = id; v > 0 || m == 0; v /= 10) d[m++] = char('0' + v % 10);
    while (m) n.s[k++] = d[--m];
    for (const char* p = ".bga"; *p; p++) n.s[k++] = *p;
    return n;
}

// Fills the animation table in layers: every row is first marked empty, then the blocks write
// theirs by index. Most blocks simply assign, so a later one would replace an earlier row; the
// blocks that throw do so only for rows already filled when they run, which makes their position
// in the function matter.
constexpr std::array<StageAnimationData, kStageAnimRows> buildAnims() {
    std::array<StageAnimationData, kStageAnimRows> t{};
    // The AnimationFileID of -1 set here is the mark of a free row that the "row taken" checks
    // below compare against, so a real animation must not use -1 as its id.
    for (StageAnimationData& r : t) r = anim("NULL", 0, 0, -1, 0, 0, -1);
    // The title's scene: the cube and the shape strip (scene-object rows 0 and 1).
    t[kStageAnimTitle] = anim("stage/e3_title.bga", 0, 2, 0, 0, 1, kAnimIdTitle);
    // The camera argument is 1 for the two ".cam" rows, this one and the camera test room's, and 0
    // for the ".bga" rows. Set it together with the file type.
    t[kStageAnimSt13bCamera] = anim("stage/e3_st13b.cam", 0, 0, 1, 1, 1, kAnimIdSt13bCamera);
    // The span 2, 2 is empty: it begins just past the title's scene-object rows 0 and 1 and ends
    // at the same place.
    t[kStageAnimSt13bLightning] = anim("stage/e3_st13b.bga", 2, 2, 2, 0, 1, kAnimIdSt13bLightning);
    // The camera test room's path, played once when its script starts it.
    t[kStageAnimCamRoomPath] = anim("stage/cam_rotate.cam", 0, 0, 3, 1, 0, kAnimIdCamRoomPath);
    // The actor test room's scene animation, played once by its script.
    t[kStageAnimScriptRoom] = anim("stage/script_room.bga", 0, 0, 9, 0, 0, kAnimIdScriptRoom);
    // The lightning room's bolts, looping.
    t[kStageAnimLightningRoom] = anim("stage/lightning.bga", 2, 2, 11, 0, 1, kAnimIdLightningRoom);
    // The box room's blast and break, played once by the items.
    t[kStageAnimBoxBlast] = anim("stage/box_blast.bga", 0, 0, 13, 0, 0, kAnimIdBoxBlast);
    t[kStageAnimBoxBreak] = anim("stage/box_break.bga", 0, 0, 14, 0, 0, kAnimIdBoxBreak);
    t[kStageAnimBoxFloorBreak] = anim("stage/box_floor_break.bga", 0, 0, 15, 0, 0, kAnimIdBoxFloorBreak);
    // The pools' splashes, played by the pool.
    t[kStageAnimPoolSplashS] = anim("stage/pool_splash_s.bga", 0, 0, 16, 0, 0, kAnimIdPoolSplashS);
    t[kStageAnimPoolSplashL] = anim("stage/pool_splash_l.bga", 0, 0, 17, 0, 0, kAnimIdPoolSplashL);
    // The shadow hole's animations, played by the generator.
    t[kStageAnimGeneAppear] = anim("stage/gene_appear.bga", 0, 0, 18, 0, 0, 400);
    // Row, group and file id are three separate numbers here. The groups run 18 to 22 in the order
    // written, while the ids are 401 for the loop, 402 for the disappearance and 399 for the call.
    t[kStageAnimGeneLoop] = anim("stage/gene_loop.bga", 0, 0, 19, 0, 0, 401);
    t[kStageAnimGeneDisappear] = anim("stage/gene_disappear.bga", 0, 0, 20, 0, 0, 402);
    t[kStageAnimGeneCall] = anim("stage/gene_call.bga", 0, 0, 21, 0, 0, 399);
    t[kStageAnimGeneGameOver] = anim("stage/gene_gameover.bga", 0, 0, 22, 0, 0, BGA_GAMEOVER_GENERATOR);
    // The actor test room's idol, played once by the gate.
    t[kStageAnimTestIdol] = anim("stage/test_idol.bga", 0, 0, 23, 0, 0, kAnimIdTestIdol);
    // The capsules' lights, played by the boss-wave controller.
    t[kStageAnimCapsuleOn] = anim("stage/capsule_on.bga", 0, 0, 24, 0, 0, BGA_CAPSULE_LIGHT_ON);
    t[kStageAnimCapsuleLoop] = anim("stage/capsule_loop.bga", 0, 0, 25, 0, 0, BGA_CAPSULE_LIGHT_LOOP);
    // The birds' feathers, played by each bird at itself.
    t[kStageAnimBirdFeather] = anim("stage/bird_feather.bga", 0, 0, 405, 0, 0, BGA_BIRD_FEATHER);
    // The queen's ball's shatter and the shelters' animations, at their ids (their groups the first
    // edition's ids).
    for (const auto& [id, name] : {std::pair{BGA_QUEEN_BALL_BREAK, "stage/queen_ball_break.bga"},
                                   std::pair{BGA_QUEEN_AURA_ICON, "stage/queen_aura_icon.bga"},
                                   std::pair{BGA_QUEEN_AURA_ICON_BOY, "stage/queen_aura_icon_boy.bga"},
                                   std::pair{BGA_QUEEN_AURA_SWORD, "stage/queen_aura_sword.bga"},
                                   std::pair{BGA_QUEEN_AURA_SWORD_BOY, "stage/queen_aura_sword_boy.bga"}})
        t[size_t(id)] = anim(name, 0, 0, kLater ? id - 100 : id, 0, 0, id);
    // The demonstration road's scripts, played or posed by them.
    t[kStageAnimSt13cGate] = anim("stage/e3_st13c_gate.bga", 0, 0, 26, 0, 0, ANIM_ST13C_GATE);
    // These seven road rows, from the gate to the intro, take groups 26 to 32 in order. The group
    // is not derived from the row or the id, so a new row needs a number not yet used by another.
    t[kStageAnimSt09aBridge] = anim("stage/e3_st09a_bridge.bga", 0, 0, 27, 0, 0, ANIM_ST09A_BRIDGE);
    t[kStageAnimSt05bBallA] = anim("stage/e3_st04a_ball_a.bga", 0, 0, 28, 0, 0, ANIM_ST05B_BALL_A);
    t[kStageAnimSt05bBallB] = anim("stage/e3_st04a_ball_b.bga", 0, 0, 29, 0, 0, ANIM_ST05B_BALL_B);
    t[kStageAnimSt09aElv] = anim("stage/tolv_elv.bga", 0, 0, 30, 0, 0, ANIM_ST09A_ELV);
    t[kStageAnimSt09aSekizo] = anim("stage/tolv_sekizo.bga", 0, 0, 31, 0, 0, ANIM_ST09A_SEKIZO);
    t[kStageAnimSt09aIntro] = anim("stage/tolv_intro.bga", 0, 0, 32, 0, 0, ANIM_ST09A_INTRO);
    // The shadow hall's idol, chain, ambush and floor, each played once by its script.
    t[kStageAnimSt01bSekizo] = anim("stage/st01b_sekizo.bga", 0, 0, 143, 0, 0, 143);
    // From here on many rows use one number as both group and file id, as with 145 here.
    t[kStageAnimSt01bChain] = anim("stage/st01b_chain.bga", 0, 0, 145, 0, 0, 145);
    t[kStageAnimSt01bEne] = anim("stage/st01b_ene.bga", 0, 0, 146, 0, 0, 146);
    t[kStageAnimSt01bFloor] = anim("stage/st01b_floor.bga", 0, 0, 147, 0, 0, 147);
    // The lift gates' raise and lower.
    t[kStageAnimSt04dDoor1Up] = anim("stage/st04d_door1_up.bga", 0, 0, 200, 0, 0, 200);
    t[kStageAnimSt04dDoor1Down] = anim("stage/st04d_door1_down.bga", 0, 0, 201, 0, 0, 201);
    t[kStageAnimSt04dDoor2Up] = anim("stage/st04d_door2_up.bga", 0, 0, 202, 0, 0, 202);
    t[kStageAnimSt04dDoor2Down] = anim("stage/st04d_door2_down.bga", 0, 0, 203, 0, 0, 203);
    // The first castle room's and the waterfall hall's animations, at their ids.
    for (const auto& [row, name] : {std::pair{kStageAnimSt00aStair1, "stage/st00a_stair1.bga"},
                                    std::pair{kStageAnimSt00aStair2, "stage/st00a_stair2.bga"},
                                    std::pair{kStageAnimSt00aDoor1Up, "stage/st00a_door1_up.bga"},
                                    std::pair{kStageAnimSt00aDoor1Down, "stage/st00a_door1_down.bga"},
                                    std::pair{kStageAnimSt00aDoor2Up, "stage/st00a_door2_up.bga"},
                                    std::pair{kStageAnimSt00aDoor2Down, "stage/st00a_door2_down.bga"},
                                    std::pair{kStageAnimSt00aEne, "stage/st00a_ene.bga"},
                                    std::pair{kStageAnimSt02aDoorUp, "stage/st02a_door_up.bga"},
                                    std::pair{kStageAnimSt02aDoorDown, "stage/st02a_door_down.bga"},
                                    std::pair{kStageAnimSt02aFence, "stage/st02a_fence.bga"},
                                    std::pair{kStageAnimSt02aGondola, "stage/st02a_gondola.bga"},
                                    std::pair{kStageAnimSt02aTuri, "stage/st02a_turi.bga"},
                                    std::pair{kStageAnimSt02aSekizo, "stage/st02a_sekizo.bga"},
                                    std::pair{kStageAnimSt02aWaterFall, "stage/st02a_waterfall.bga"},
                                    std::pair{kStageAnimSt03tPlateL, "stage/st03t_plate_l.bga"},
                                    std::pair{kStageAnimSt03tPlateR, "stage/st03t_plate_r.bga"},
                                    std::pair{kStageAnimSt03tFenceLUp, "stage/st03t_fence_l_up.bga"},
                                    std::pair{kStageAnimSt03tFenceLDown, "stage/st03t_fence_l_down.bga"},
                                    std::pair{kStageAnimSt03tFenceRUp, "stage/st03t_fence_r_up.bga"},
                                    std::pair{kStageAnimSt03tFenceRDown, "stage/st03t_fence_r_down.bga"},
                                    std::pair{kStageAnimSt03tSekizo, "stage/st03t_sekizo.bga"},
                                    std::pair{kStageAnimSt03tEne, "stage/st03t_ene.bga"}})
        t[size_t(row)] = anim(name, 0, 0, row, 0, 0, row);
    // The bridge stage's, the graveyard's and the underground's animations (first edition), at
    // their ids, each played or posed by a script.
    if constexpr (!kLater) {
        // These file names carry words instead of numbers, so each is spelled out beside its id.
        // That id serves as row, group and file id at once. The same literal numbers appear again
        // in buildActions, and a change here has to be repeated there.
        for (const auto& [id, name] :
             {std::pair{63, "stage/st17a_sekizo.bga"}, std::pair{64, "stage/st17a_intro.bga"},
              std::pair{99, "stage/st17a_door_up.bga"}, std::pair{100, "stage/st17a_door_down.bga"},
              std::pair{101, "stage/st17a_hasi.bga"}, std::pair{102, "stage/st17a_hasi2.bga"},
              std::pair{91, "stage/st18a_switch_l.bga"}, std::pair{92, "stage/st18a_switch_r.bga"},
              std::pair{93, "stage/st18a_door_up.bga"}, std::pair{94, "stage/st18a_door_down.bga"},
              std::pair{288, "stage/st18a_intro.bga"}, std::pair{105, "stage/st19a_haguruma1.bga"},
              std::pair{106, "stage/st19a_haguruma2.bga"}, std::pair{107, "stage/st19a_haguruma_cam.bga"},
              std::pair{108, "stage/st19a_ori.bga"}, std::pair{109, "stage/st19a_pipe.bga"},
              std::pair{110, "stage/st19a_chain.bga"}})
            t[size_t(id)] = anim(name, 0, 0, id, 0, 0, id);
    }
    // The beach's waves and the spider test's animation, at their ids (first edition).
    if constexpr (!kLater) {
        // Four consecutive ids. buildActions pairs the first two in one action row and the last
        // two in another, using the same offsets from the first constant.
        for (int i = 0; i < 4; i++)
            t[std::size_t(ANIM_ST27A_WAVE_FIRST + i)] =
                anim(st13Name("st27a", ANIM_ST27A_WAVE_FIRST + i).data(), 0, 0, ANIM_ST27A_WAVE_FIRST + i, 0,
                     0, ANIM_ST27A_WAVE_FIRST + i);
        // The file is named after "temp", not after a stage. The queen's stage lists this id too,
        // and its loop further down skips it so that this name is not replaced.
        t[std::size_t(ANIM_SPIDER_TEST)] =
            anim(st13Name("temp", ANIM_SPIDER_TEST).data(), 0, 0, ANIM_SPIDER_TEST, 0, 0, ANIM_SPIDER_TEST);
    }
    // The castle gate's animations, each played or posed by its scripts (first edition).
    if constexpr (!kLater)
        for (const auto& [first, last] : kStageAnimSt04aRanges)
            for (int id = first; id <= last; id++) t[std::size_t(id)] = st04aAnim(id);
    // The lift shaft's lift, its rides' companions and the idol; the sacrifice hall's props, its
    // opening's chain and its story's scenes (first edition), each played or posed by a script.
    if constexpr (!kLater) {
        // Relies on the ids from the lift to the idol being consecutive: a number added between
        // the two constants gets a row and a file name here without further code.
        for (int id = ANIM_ST13A_ELEV; id <= ANIM_ST13A_SEKIZO; id++)
            t[std::size_t(id)] = anim(st13Name("st13a", id).data(), 0, 0, id, 0, 0, id);
        // The row and the group are shifted by the hall's base, while the file name and the file
        // id keep the bare number. Prop 16 sits at row kStageAnimSt13bHallRow + 16 but is
        // "stage/st13b_16.bga" with id 16. Number 34 is not in the list, so its shifted row is not
        // written here.
        for (int id : st13bHallAnims)
            t[std::size_t(kStageAnimSt13bHallRow + id)] =
                anim(st13Name("st13b", id).data(), 0, 0, kStageAnimSt13bHallRow + id, 0, 0, id);
        // Unlike the hall's props, the opening's animations are not shifted: the number is row,
        // group and file id together.
        for (int id = kStageAnimSt13bOpFirst; id <= kStageAnimSt13bOpLast; id++)
            t[std::size_t(id)] = anim(st13Name("st13b", id).data(), 0, 0, id, 0, 0, id);
        for (int id = ANIM_ST13B_MEET; id <= ANIM_ST13B_AFTER2; id++)
            t[std::size_t(id)] = anim(st13Name("st13b", id).data(), 0, 0, id, 0, 0, id);
    }
    // The demonstration chain's title and capsule hall (first edition), rows at their ids.
    if constexpr (!kLater) {
        for (int id : {ANIM_E3_TITLE_IN, ANIM_E3_TITLE_OUT, ANIM_E3_CAPSULE_END, ANIM_E3_DOOR}) {
            // Reaching a throw during constant evaluation makes the initializer of stageTable
            // invalid, so a clash shows up as a compile error and not at run time.
            if (t[std::size_t(id)].AnimationFileID != -1) throw "stage animations: chain row taken";
            t[std::size_t(id)] = anim(st13Name("e3", id).data(), 0, 0, id, 0, 0, id);
        }
    }
    // The demonstration road's own animations (first edition), rows at their ids.
    if constexpr (!kLater)
        for (const ScpAnimRow& a : kE3RoadAnimRows)
            for (int id : a.anim) {
                // A negative entry means that the pair has no animation in that slot; it must be
                // skipped before it is used as an index.
                if (id < 0) continue;
                // This also rejects an id listed twice among the road's own rows, because the
                // first use has already replaced the -1.
                if (t[std::size_t(id)].AnimationFileID != -1) throw "stage animations: road row taken";
                t[std::size_t(id)] = anim(st13Name("e3", id).data(), 0, 0, id, 0, 0, id);
            }
    // The cage room's cage, lever and fall, and its two scenes (first edition).
    if constexpr (!kLater) {
        // The list contains the -1 pad that keeps the scene's pairs aligned, hence the sign test.
        for (int id : st13cAnims())
            if (id >= 0) t[std::size_t(id)] = anim(st13Name("st13c", id).data(), 0, 0, id, 0, 0, id);
    }
    // The script stages' animations of the entrance, the gondola, the cliff and the jetty (first
    // edition), at their ids.
    if constexpr (!kLater) {
        // The loops from here to the end of this block assign without a taken check. An id that
        // appears in two pairs of one stage is written twice with the same contents, which changes
        // nothing.
        for (const ScpAnimRow& a : kSt20aAnimRows)
            for (int id : a.anim)
                if (id >= 0) t[std::size_t(id)] = anim(st13Name("st20a", id).data(), 0, 0, id, 0, 0, id);
        for (const ScpAnimRow& a : kSt47aAnimRows)
            for (int id : a.anim)
                if (id >= 0) t[std::size_t(id)] = anim(st13Name("st47a", id).data(), 0, 0, id, 0, 0, id);
        for (const ScpAnimRow& a : kSt04lAnimRows)
            for (int id : a.anim)
                if (id >= 0) t[std::size_t(id)] = anim(st13Name("st04l", id).data(), 0, 0, id, 0, 0, id);
        for (const ScpAnimRow& a : kSt04rAnimRows)
            for (int id : a.anim)
                if (id >= 0) t[std::size_t(id)] = anim(st13Name("st04r", id).data(), 0, 0, id, 0, 0, id);
        t[kAnimSt04bSekizo] =
            anim(st13Name("st04b", kAnimSt04bSekizo).data(), 0, 0, kAnimSt04bSekizo, 0, 0, kAnimSt04bSekizo);
        for (const ScpAnimRow& a : kSt05bAnimRows)
            for (int id : a.anim)
                if (id >= 0) t[std::size_t(id)] = anim(st13Name("st05b", id).data(), 0, 0, id, 0, 0, id);
        // This stage's rows take their file names from the "st04r" prefix, the same one as the
        // jetty rows above, so the prefix does not tell which list an id came from.
        for (const ScpAnimRow& a : kSt05AnimRows)
            for (int id : a.anim)
                if (id >= 0) t[std::size_t(id)] = anim(st13Name("st04r", id).data(), 0, 0, id, 0, 0, id);
        // One list, two prefixes: the two intro ids are named "st22a" and all the others "st24a".
        // A new animation added to the list gets "st24a" unless the condition is extended.
        for (const ScpAnimRow& a : kSt22aAnimRows)
            for (int id : a.anim)
                if (id >= 0)
                    t[std::size_t(id)] =
                        anim(st13Name(id == kAnimSt22aIntro || id == kAnimSt22aIntro2 ? "st22a" : "st24a", id)
                                 .data(),
                             0, 0, id, 0, 0, id);
    }
    // The queen's stage's animations, "stage/st25a_<id>.bga" at their ids (the fight's loop 125 and
    // the ball's shatter 379 are rows of their own already).
    if constexpr (!kLater)
        for (const ScpAnimRow& a : kSt25aAnimRows)
            for (int id : a.anim)
                if (id >= 0 && id != ANIM_SPIDER_TEST && id != BGA_QUEEN_BALL_BREAK)
                    t[std::size_t(id)] = anim(st13Name("st25a", id).data(), 0, 0, id, 0, 0, id);
    // The ending's and the opening's animations (first edition): their stages' in table order on
    // their rows, each its own group, named "stage/<stage>_<id>.bga"; a row already taken stops the build.
    if constexpr (!kLater) {
        // Here k picks the animation within the stage and at is the table row. The row number also
        // becomes the group, while the file name and the file id come from the stage's own number,
        // so the two stay distinct.
        const auto put = [&t](const DemoStage& s, int k, int at) {
            StageAnimationData& r = t[std::size_t(at)];
            if (r.AnimationFileID != -1) throw "cut-scene stages: animation row taken";
            r = anim(st13Name(s.base, s.anims[k]).data(), 0, 0, at, 0, 0, s.anims[k]);
        };
        // One counter runs through both lists without being reset. With ending stages of 3 and 2
        // animations, the ending takes demoAnimRow(0) to demoAnimRow(4) and the opening starts at
        // demoAnimRow(5). buildActions counts the same way, so adding an animation or reordering
        // the stages moves the rows in both tables together.
        int i = 0;
        for (const DemoStage& s : kEndDemoStages)
            for (int k = 0; k < s.nAnims; k++) put(s, k, demoAnimRow(i++));
        for (const DemoStage& s : kOpDemoStages)
            for (int k = 0; k < s.nAnims; k++) put(s, k, demoAnimRow(i++));
    }
    // The sluice room's, the chandelier hall's and the truck hall's animations (first edition), at
    // their ids; a row already taken stops the build.
    if constexpr (!kLater) {
        // Runs after every other block, so its taken check covers all the rows filled before it as
        // well as clashes among these five lists.
        const auto put = [&t](const char* stage, const ScpAnimRow& a) {
            for (int id : a.anim) {
                // Two kinds of entry are passed over: empty slots, and the one id whose row
                // belongs to another stage, which the taken check would otherwise report.
                if (id < 0 || id == kAnimSt06aStatueGlow) continue; // the left wing's row, shared
                if (t[std::size_t(id)].AnimationFileID != -1) throw "script stages: animation row taken";
                t[std::size_t(id)] = anim(st13Name(stage, id).data(), 0, 0, id, 0, 0, id);
            }
        };
        for (const ScpAnimRow& a : kSt06aAnimRows) put("st06a", a);
        for (const ScpAnimRow& a : kSt07aAnimRows) put("st07a", a);
        for (const ScpAnimRow& a : kSt08aAnimRows) put("st08a", a);
        for (const ScpAnimRow& a : kSt10lAnimRows) put("st10l", a);
        for (const ScpAnimRow& a : kSt10rAnimRows) put("st10r", a);
    }
    return t;
}

// Fills the scene-object table, with the unused rows holding no model. Rows 0 and 1 must stay the
// title's two objects, because its animation row names them by the span 0, 2.
constexpr std::array<ObjTableScene, kObjTableSceneRows> buildScene() {
    std::array<ObjTableScene, kObjTableSceneRows> t{};
    for (ObjTableScene& r : t) r = {MODEL_NONE, 0};
    t[0] = {MODEL_FIXTURE_FIRST + 1, OBJKIND_BGA}; // fxcube
    t[1] = {MODEL_FIXTURE_FIRST + 4, OBJKIND_BGA}; // fxshape
    return t;
}

// Fills the action table. Each row has two slots holding row numbers of stageTable, not file ids;
// where an animation sits at its own id the two are equal. Slots that no block sets keep
// kStageAnimNone.
constexpr std::array<ObjAction, kObjActionRows> buildActions() {
    std::array<ObjAction, kObjActionRows> t{};
    for (ObjAction& r : t) r = {{kStageAnimNone, kStageAnimNone}, 0, 0, 0};
    t[kObjActionTitle].status_data[0] = kStageAnimTitle;
    t[kObjActionSt13b].status_data[0] = kStageAnimSt13bCamera;
    // The camera path and the lightning share one action row, so naming that row gives both.
    t[kObjActionSt13b].status_data[1] = kStageAnimSt13bLightning;
    t[kObjActionCamRoom].status_data[0] = kStageAnimCamRoomPath;
    t[kObjActionScriptRoom].status_data[0] = kStageAnimScriptRoom;
    t[kObjActionLightningRoom].status_data[0] = kStageAnimLightningRoom;
    t[kObjActionBoxRoom].status_data[0] = kStageAnimBoxBlast;
    t[kObjActionBoxRoom].status_data[1] = kStageAnimBoxBreak;
    t[kObjActionBoxFloorBreak].status_data[0] = kStageAnimBoxFloorBreak;
    t[kObjActionPoolSplash].status_data[0] = kStageAnimPoolSplashS;
    t[kObjActionPoolSplash].status_data[1] = kStageAnimPoolSplashL;
    t[kObjActionGeneratorA].status_data[0] = kStageAnimGeneAppear;
    t[kObjActionGeneratorA].status_data[1] = kStageAnimGeneLoop;
    t[kObjActionGeneratorB].status_data[0] = kStageAnimGeneDisappear;
    t[kObjActionGeneratorB].status_data[1] = kStageAnimGeneCall;
    t[kObjActionGeneratorGameOver].status_data[0] = kStageAnimGeneGameOver;
    t[kObjActionTestIdol].status_data[0] = kStageAnimTestIdol;
    t[kObjActionBossCapsule].status_data[0] = kStageAnimCapsuleOn;
    t[kObjActionBossCapsule].status_data[1] = kStageAnimCapsuleLoop;
    t[kObjActionBird].status_data[0] = kStageAnimBirdFeather;
    // The BGA_ constants can be stored directly because buildAnims places these animations at the
    // rows of the same number.
    t[kObjActionQueenBall].status_data[0] = BGA_QUEEN_BALL_BREAK;
    t[kObjActionQueenAura].status_data[0] = BGA_QUEEN_AURA_ICON;
    t[kObjActionQueenAura].status_data[1] = BGA_QUEEN_AURA_ICON_BOY;
    t[kObjActionQueenSword].status_data[0] = BGA_QUEEN_AURA_SWORD;
    t[kObjActionQueenSword].status_data[1] = BGA_QUEEN_AURA_SWORD_BOY;
    if constexpr (!kLater) {
        t[kObjActionSt27aWaveA].status_data[0] = ANIM_ST27A_WAVE_FIRST;
        t[kObjActionSt27aWaveA].status_data[1] = ANIM_ST27A_WAVE_FIRST + 1;
        t[kObjActionSt27aWaveB].status_data[0] = ANIM_ST27A_WAVE_FIRST + 2;
        t[kObjActionSt27aWaveB].status_data[1] = ANIM_ST27A_WAVE_FIRST + 3;
        t[kObjActionSpiderTest].status_data[0] = ANIM_SPIDER_TEST;
    }
    t[kObjActionSt13cGate].status_data[0] = kStageAnimSt13cGate;
    t[kObjActionSt09aBridge].status_data[0] = kStageAnimSt09aBridge;
    t[kObjActionSt05bBall].status_data[0] = kStageAnimSt05bBallA;
    t[kObjActionSt05bBall].status_data[1] = kStageAnimSt05bBallB;
    t[kObjActionSt09aElv].status_data[0] = kStageAnimSt09aElv;
    t[kObjActionSt09aElv].status_data[1] = kStageAnimSt09aSekizo;
    t[kObjActionSt09aIntro].status_data[0] = kStageAnimSt09aIntro;
    t[kObjActionSt01bSekizo].status_data[0] = kStageAnimSt01bSekizo;
    t[kObjActionSt01bFloor].status_data[0] = kStageAnimSt01bChain;
    // The chain and the floor share a row although they are built from separate constants; the
    // ambush has a row to itself.
    t[kObjActionSt01bFloor].status_data[1] = kStageAnimSt01bFloor;
    t[kObjActionSt01bEne].status_data[0] = kStageAnimSt01bEne;
    t[kObjActionSt04dDoor1].status_data[0] = kStageAnimSt04dDoor1Up;
    t[kObjActionSt04dDoor1].status_data[1] = kStageAnimSt04dDoor1Down;
    t[kObjActionSt04dDoor2].status_data[0] = kStageAnimSt04dDoor2Up;
    t[kObjActionSt04dDoor2].status_data[1] = kStageAnimSt04dDoor2Down;
    t[kObjActionSt00aStair].status_data[0] = kStageAnimSt00aStair1;
    t[kObjActionSt00aStair].status_data[1] = kStageAnimSt00aStair2;
    t[kObjActionSt00aEne].status_data[0] = kStageAnimSt00aEne;
    t[kObjActionSt00aDoor1].status_data[0] = kStageAnimSt00aDoor1Up;
    t[kObjActionSt00aDoor1].status_data[1] = kStageAnimSt00aDoor1Down;
    t[kObjActionSt00aDoor2].status_data[0] = kStageAnimSt00aDoor2Up;
    t[kObjActionSt00aDoor2].status_data[1] = kStageAnimSt00aDoor2Down;
    t[kObjActionSt02aDoor].status_data[0] = kStageAnimSt02aDoorUp;
    t[kObjActionSt02aDoor].status_data[1] = kStageAnimSt02aDoorDown;
    t[kObjActionSt02aFence].status_data[0] = kStageAnimSt02aFence;
    // The second slot here is not a reverse movement of the first, as it is for the doors, but a
    // different animation.
    t[kObjActionSt02aFence].status_data[1] = kStageAnimSt02aTuri;
    t[kObjActionSt02aGondola].status_data[0] = kStageAnimSt02aGondola;
    t[kObjActionSt02aSekizo].status_data[0] = kStageAnimSt02aSekizo;
    t[kObjActionSt02aWaterFall].status_data[0] = kStageAnimSt02aWaterFall;
    t[kObjActionSt03tSwitchL].status_data[0] = kStageAnimSt03tPlateL;
    // Each switch row pairs its plate with the raising of the fence on its side. The lowering
    // animations have rows of their own below.
    t[kObjActionSt03tSwitchL].status_data[1] = kStageAnimSt03tFenceLUp;
    t[kObjActionSt03tSwitchR].status_data[0] = kStageAnimSt03tPlateR;
    t[kObjActionSt03tSwitchR].status_data[1] = kStageAnimSt03tFenceRUp;
    t[kObjActionSt03tFenceLDown].status_data[0] = kStageAnimSt03tFenceLDown;
    t[kObjActionSt03tFenceRDown].status_data[0] = kStageAnimSt03tFenceRDown;
    t[kObjActionSt03tSekizo].status_data[0] = kStageAnimSt03tSekizo;
    t[kObjActionSt03tEne].status_data[0] = kStageAnimSt03tEne;
    // The bridge stage, the graveyard and the underground (first edition).
    if constexpr (!kLater) {
        // Each entry is an action row and its two animations, with the numbers used in buildAnims.
        // A second value of -1 stands for none.
        for (const auto& [act, first, second] :
             {std::tuple{kObjActionSt17aSekizo, 63, -1}, std::tuple{kObjActionSt17aIntro, 64, -1},
              std::tuple{kObjActionSt17aDoor, 99, 100}, std::tuple{kObjActionSt17aHasi, 101, 102},
              std::tuple{kObjActionSt18aPlateL, 91, -1}, std::tuple{kObjActionSt18aPlateR, 92, -1},
              std::tuple{kObjActionSt18aDoor, 93, 94}, std::tuple{kObjActionSt18aIntro, 288, -1},
              std::tuple{kObjActionSt19aGear, 105, 106}, std::tuple{kObjActionSt19aGearScene, 107, -1},
              std::tuple{kObjActionSt19aOri, 108, -1}, std::tuple{kObjActionSt19aPipe, 109, -1},
              std::tuple{kObjActionSt19aChain, 110, -1}}) {
            t[std::size_t(act)].status_data[0] = first;
            // The test leaves kStageAnimNone in place; storing the -1 would put the list's marker
            // into the table instead of the table's own.
            if (second >= 0) t[std::size_t(act)].status_data[1] = second;
        }
    }
    // The castle gate (first edition): the torch dummies name their stand's animation (the first
    // also the torches' scene), the gate its two; the queen scene's rows two each; the second
    // visit's script rows their gate's.
    if constexpr (!kLater) {
        // Stand i goes to dummy row i, so both the rows and the stand animations must be
        // consecutive for kSt04aStands entries.
        for (int i = 0; i < kSt04aStands; i++)
            t[std::size_t(kSt04aTorchDummyRow + i)].status_data[0] = kAnimSt04aStand + i;
        t[kSt04aTorchDummyRow].status_data[1] = kAnimSt04aTorchAll;
        t[kSt04aGateRow].status_data[0] = kAnimSt04aGate;
        t[kSt04aGateRow].status_data[1] = kAnimSt04aGate2;
        // A flat list of two animations per row. The first two are the face animations and the
        // rest are consecutive ids from kAnimConte06First, so row 0 gets the faces and row 1 gets
        // kAnimConte06First and the one after it.
        int scene[2 * kSt04aConte06Rows] = {kAnimSt04aQueenFace, kAnimSt04aQueenFace2};
        for (int k = 2; k < 2 * kSt04aConte06Rows; k++) scene[k] = kAnimConte06First + k - 2;
        // The target rows are looked up in a list, so they need not be next to each other.
        for (int r = 0; r < kSt04aConte06Rows; r++)
            for (int k = 0; k < 2; k++) t[std::size_t(kSt04aConte06Row[r])].status_data[k] = scene[2 * r + k];
        t[kSt04aTorchXLRow].status_data[0] = kAnimSt04aStandXL;
        // The gate's second animation is named by two action rows, its own and this one. Sharing
        // is fine, as an action slot merely refers to an animation row.
        t[kSt04aGirlSitRow].status_data[0] = kAnimSt04aGate2;
        t[kSt04aGirlSitRow].status_data[1] = kAnimSt04aGate3;
        t[kSt04aGateOpenRow].status_data[0] = kAnimSt04aGateOpen;
        t[kSt04aGateOpenRow].status_data[1] = kAnimSt04aGate4;
        t[kSt04aGateOpen2Row].status_data[0] = kAnimSt04aBridge;
        t[kSt04aGateOpen2Row].status_data[1] = kAnimSt04aBridge2;
        t[kSt04aGateOpen3Row].status_data[0] = kAnimSt04aFallSword;
        t[kSt04aGateOpen3Row].status_data[1] = kAnimSt04aFallStick;
    }
    if constexpr (!kLater) {
        t[kObjActionSt13aElev].status_data[0] = ANIM_ST13A_ELEV;
        t[kObjActionSt13aElev].status_data[1] = ANIM_ST13A_ELEV_UP;
        t[kObjActionSt13aElevDown].status_data[0] = ANIM_ST13A_ELEV_DOWN;
        t[kObjActionSt13aSekizo].status_data[0] = ANIM_ST13A_SEKIZO;
        // Pair i takes props 2i and 2i + 1 of the list: pair 0 is 16 and 17, pair 9 is 35 and 36.
        // The bounds test covers an odd count or spare pairs, whose slots stay empty. The base is
        // added because buildAnims shifted these rows.
        for (int i = 0; i < kObjActionSt13bHallPairs; i++)
            for (int k = 0; k < 2; k++)
                if (2 * i + k < int(std::size(st13bHallAnims)))
                    t[std::size_t(kObjActionSt13bHall + i)].status_data[k] =
                        kStageAnimSt13bHallRow + st13bHallAnims[2 * i + k];
        // The distance from the first id gives the row by halving and the slot by its remainder:
        // distance 5 lands in the third row, second slot.
        for (int id = kStageAnimSt13bOpFirst; id <= kStageAnimSt13bOpLast; id++)
            t[std::size_t(kObjActionSt13bOp + (id - kStageAnimSt13bOpFirst) / 2)]
                .status_data[(id - kStageAnimSt13bOpFirst) % 2] = id;
        t[kObjActionSt13bMeet].status_data[0] = ANIM_ST13B_MEET;
        t[kObjActionSt13bMeet].status_data[1] = ANIM_ST13B_MEET2;
        t[kObjActionSt13bBoss].status_data[0] = ANIM_ST13B_BOSS;
        t[kObjActionSt13bAfter].status_data[0] = ANIM_ST13B_AFTER;
        t[kObjActionSt13bAfter].status_data[1] = ANIM_ST13B_AFTER2;
    }
    if constexpr (!kLater) {
        for (const auto& [act, a, b] : {std::tuple{kObjActionE3Title, ANIM_E3_TITLE_IN, ANIM_E3_TITLE_OUT},
                                        std::tuple{kObjActionE3Capsule, ANIM_E3_CAPSULE_END, ANIM_E3_DOOR}}) {
            // Only the first slot is tested, which is enough to detect an earlier user that filled
            // its row from slot 0.
            if (t[std::size_t(act)].status_data[0] != kStageAnimNone) throw "object actions: chain row taken";
            t[std::size_t(act)].status_data[0] = a;
            t[std::size_t(act)].status_data[1] = b;
        }
    }
    if constexpr (!kLater)
        for (const ScpAnimRow& a : kE3RoadAnimRows) {
            // The action row has the same number as the pair's first animation. That entry must
            // therefore be a real id; only the second may be negative.
            ObjAction& r = t[std::size_t(a.anim[0])];
            if (r.status_data[0] != kStageAnimNone || r.status_data[1] != kStageAnimNone)
                throw "object actions: road row taken";
            // Translates the lists' negative marker into kStageAnimNone.
            for (int k = 0; k < 2; k++) r.status_data[k] = a.anim[k] < 0 ? kStageAnimNone : a.anim[k];
        }
    if constexpr (!kLater) {
        // Uses the same list as buildAnims. The outer test allows a last row with only one entry,
        // and the inner one stops before reading past the filled slots. The third row gets the
        // last fall and nothing else, since its second entry is the pad.
        const St13cAnims a = st13cAnims();
        for (int i = 0; 2 * i < a.n; i++)
            for (int k = 0; k < 2 && 2 * i + k < a.n; k++)
                if (a.id[2 * i + k] >= 0)
                    t[std::size_t(kObjActionSt13cFirst + i)].status_data[k] = a.id[2 * i + k];
    }
    // The entrance's, the gondola's, the cliff's and the jetty's rows, each an action row at its
    // first animation (first edition).
    if constexpr (!kLater) {
        // Writes both slots without a taken check, so it replaces whatever the row held. The row
        // is again the pair's first animation.
        const auto name = [&t](const ScpAnimRow& a) {
            for (int k = 0; k < 2; k++)
                t[std::size_t(a.anim[0])].status_data[k] = a.anim[k] < 0 ? kStageAnimNone : a.anim[k];
        };
        for (const ScpAnimRow& a : kSt20aAnimRows) name(a);
        for (const ScpAnimRow& a : kSt22aAnimRows) name(a);
        for (const ScpAnimRow& a : kSt47aAnimRows) name(a);
        for (const ScpAnimRow& a : kSt25aAnimRows) name(a);
        // The same two aura animations are also named by kObjActionQueenAura; this gives them a
        // second action row.
        t[kSt25aAuraAction].status_data[0] = BGA_QUEEN_AURA_ICON;
        t[kSt25aAuraAction].status_data[1] = BGA_QUEEN_AURA_ICON_BOY;
        t[kSt25aSwordAuraAction].status_data[0] = BGA_QUEEN_AURA_SWORD;
        t[kSt25aSwordAuraAction].status_data[1] = BGA_QUEEN_AURA_SWORD_BOY;
        // The helper reads only the anim pair, so the action row written is the one numbered
        // kAnimSt04bSekizo; the first member plays no part here.
        name({kSt04bSekizoRow, {kAnimSt04bSekizo, -1}});
        for (const ScpAnimRow& a : kSt05bAnimRows) name(a);
        for (const ScpAnimRow& a : kSt05AnimRows) name(a);
        // These rows are placed by their position in the list, counted from kSt04lActionFirst, and
        // not by their first animation. Reordering the list therefore changes which action row
        // names which animation.
        for (std::size_t i = 0; i < std::size(kSt04lAnimRows); i++)
            for (int k = 0; k < 2; k++)
                t[std::size_t(kSt04lActionFirst) + i].status_data[k] =
                    kSt04lAnimRows[i].anim[k] < 0 ? kStageAnimNone : kSt04lAnimRows[i].anim[k];
        t[kSt04lDemoAction].status_data[0] = kAnimSt04aInnerL;
        t[kSt04lDemoAction].status_data[1] = kAnimSt04aInnerR;
        for (std::size_t i = 0; i < std::size(kSt04rAnimRows); i++)
            for (int k = 0; k < 2; k++)
                t[std::size_t(kSt04rActionFirst) + i].status_data[k] =
                    kSt04rAnimRows[i].anim[k] < 0 ? kStageAnimNone : kSt04rAnimRows[i].anim[k];
        // Both wings' demo rows name the same pair of castle-gate animations.
        t[kSt04rDemoAction].status_data[0] = kAnimSt04aInnerL;
        t[kSt04rDemoAction].status_data[1] = kAnimSt04aInnerR;
    }
    // The ending's and the opening's rows: two of a stage's animations an action row, in order.
    if constexpr (!kLater) {
        // Deals out a list of stages two animations per action row. The counter i runs on over the
        // stages, but each stage starts a new row. Stages of 3 and 2 animations give the rows (0,
        // 1), (2, none) and (3, 4), so an odd count costs half a row and shifts the rows that
        // follow.
        const auto name = [&t](const auto& stages, int action, auto animRow) {
            int i = 0;
            for (const DemoStage& s : stages)
                for (int k = 0; k < s.nAnims; k += 2, action++) {
                    ObjAction& r = t[std::size_t(action)];
                    if (r.status_data[0] != kStageAnimNone || r.status_data[1] != kStageAnimNone)
                        throw "cut-scene stages: action row taken";
                    // The animation numbers must be taken in the order buildAnims used, stage by
                    // stage, or the slots would name another stage's animations.
                    r.status_data[0] = animRow(i++);
                    if (k + 1 < s.nAnims) r.status_data[1] = animRow(i++);
                }
        };
        name(kEndDemoStages, kEndDemoActionFirst, demoAnimRow);
        // Counts the ending's animations, because the opening's rows follow directly after them in
        // the animation table. The lambda adds this count to an index that starts again at 0.
        int ending = 0;
        for (const DemoStage& s : kEndDemoStages) ending += s.nAnims;
        name(kOpDemoStages, kOpDemoActionFirst, [ending](int i) { return demoAnimRow(ending + i); });
    }
    // The sluice room's, the chandelier hall's and the truck hall's rows, each an action row at its
    // first animation (first edition); a row already taken stops the build.
    if constexpr (!kLater) {
        // Does the same as the earlier helper but stops the build if either slot is in use.
        // Standing last, it checks against all the rows set above.
        const auto name = [&t](const ScpAnimRow& a) {
            ObjAction& r = t[std::size_t(a.anim[0])];
            if (r.status_data[0] != kStageAnimNone || r.status_data[1] != kStageAnimNone)
                throw "script stages: action row taken";
            for (int k = 0; k < 2; k++) r.status_data[k] = a.anim[k] < 0 ? kStageAnimNone : a.anim[k];
        };
        for (const ScpAnimRow& a : kSt06aAnimRows) name(a);
        for (const ScpAnimRow& a : kSt07aAnimRows) name(a);
        for (const ScpAnimRow& a : kSt08aAnimRows) name(a);
        for (const ScpAnimRow& a : kSt10lAnimRows) name(a);
        for (const ScpAnimRow& a : kSt10rAnimRows) name(a);
    }
    return t;
}

} // namespace

// With constinit the tables are computed by the compiler, so they are ready before any run-time
// initialisation, and a throw or an index out of range in the builders is a build error.
constinit const std::array<StageAnimationData, kStageAnimRows> stageTable = buildAnims();
constinit const std::array<ObjTableScene, kObjTableSceneRows> objTableScene = buildScene();
// Its slots index stageTable, so a row moved there has to be moved here as well; the shared
// constants do this, the literal numbers do not.
constinit const std::array<ObjAction, kObjActionRows> objAction = buildActions();
