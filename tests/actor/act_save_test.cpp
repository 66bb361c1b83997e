// The character packet (golden bytes), exit arrivals with the box's and the girl's offsets, the
// kidnap ending's change and the girl's warp between connected stages.
#include "actor/act_fixture.hpp"
#include "formats/character_packet.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act_save.hpp"
#include "src/object/torch.hpp"
#include "src/object/weapon.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace acttest;

// One call of the objInfoPosNewStageSet hook as the tests compare it. Of the rotation only the y
// part is kept, in radians.
struct SavedPlace {
    int label, kind, stage;
    float pos[3], roty;
};

// The stage layer's saved object table, as far as these services see it.
struct SaveHooksFake {
    // The lists are static because the hooks below capture nothing and have no object to reach.
    // All fakes therefore share them, and only one fake should live at a time.
    static inline std::vector<SavedPlace> moved;
    static inline std::map<std::pair<int, int>, int> stageOf; // (kind, label) -> stage
    static inline std::vector<int> flagsOn;
    static inline int acceptChange = 1, changes = 0;
    // Objects point at these without owning them, so they are kept here until the fake goes.
    // Holding them by unique_ptr keeps their addresses fixed when the vector grows.
    static inline std::vector<std::unique_ptr<Figure>> figures; // the test's display objects
    static inline std::vector<std::unique_ptr<DObj>> dobjs;
    // Static lists outlive the fake of the case before, so each one starts by emptying them. The
    // hooks are reset too, which drops one that a single test had set, such as exitArrival.
    SaveHooksFake() {
        moved.clear(), stageOf.clear(), flagsOn.clear();
        acceptChange = 1, changes = 0;
        actSaveHooks = ActSaveHooks{};
        actSaveHooks.objInfoPosNewStageSet = [](int label, int kind, int stage, const float* p,
                                                const float* r) {
            moved.push_back({label, kind, stage, {p[0], p[1], p[2]}, r[1]});
            // The hook gets the label first, but the key starts with the kind. Storing the new
            // stage lets a later objInfoStage call see the object where it was moved.
            stageOf[{kind, label}] = stage;
        };
        actSaveHooks.objInfoStage = [](int kind, int label) {
            auto it = stageOf.find({kind, label});
            // -1 stands for an object without a saved place.
            return it == stageOf.end() ? -1 : it->second;
        };
        actSaveHooks.requestStageChangeSimple = [](int, float, float) {
            // Counted before the answer, so a refused request shows up as well.
            changes++;
            return acceptChange;
        };
        actSaveHooks.gflagChk = [](int f) {
            for (int x : flagsOn)
                if (x == f) return 1;
            return 0;
        };
    }
    // Leaves the moved list as it is; the next fake's constructor empties it. The tests still copy
    // it into a local inside the run.
    ~SaveHooksFake() {
        actSaveHooks = ActSaveHooks{};
        figures.clear(), dobjs.clear();
    }
};

// A character of `kind` and `label` in `mode` standing at (x, y, z).
GObj* saveCharacter(int kind, int label, int mode, float x = 0, float y = 0, float z = 0) {
    // makeActor gives every kind the boy's class, unlike makeCharacter, which picks the class by
    // kind.
    GObj* g = makeActor(mode, label);
    g->kind = kind;
    Figure* f = SaveHooksFake::figures.emplace_back(std::make_unique<Figure>(g)).get();
    f->d.animation.geoInfo.rootPos[0] = x, f->d.animation.geoInfo.rootPos[1] = y;
    f->d.animation.geoInfo.rootPos[2] = z;
    // Called after kind and the display object are set, in the same order as makeCharacter.
    actInitialize_ext_charcter(g);
    actInitialize_only_charcter(g);
    return g;
}

// An object of a kind with its own extension record (a weapon, a torch, a sofa).
template <typename Ext> GObj* saveObject(int kind, int label, Ext* ext) {
    // The extension record stays the caller's and has to outlive the object. It may be null, but
    // then needs a typed null so that Ext can be deduced, as the sofa below shows.
    GObj* g = isystest::addNamed(char(label));
    g->kind = kind;
    g->label = label;
    DObj* d = SaveHooksFake::dobjs.emplace_back(std::make_unique<DObj>()).get();
    d->extGeo = ext;
    g->d.dobj = d;
    return g;
}

// Returns a copy of the bytes, since the buffer belongs to the module and is used again for the
// next packet.
std::vector<uint8_t> packet() {
    MakeCharacterPacket();
    const uint8_t* p = GetbufpCharacterPacket();
    return {p, p + GetsizeCharacterPacket()};
}

TEST(ActSave, ThePacketHoldsWhatTheBoyCarriesByteForByte) {
    // The packet is 32 bytes in the later layout and 24 in the other, and the three flag bytes
    // move with it, so their offset is asked for instead of written out.
    const int flags = csi_fmt::flagsAt(kLater);
    struct Case {
        const char* name;
        bool boy, girlOnSofa, torchLit, hands;
        // Expected bytes in the order sofa, torch, hand. The packet itself has the hand before the
        // torch, which the checks below take into account.
        int sofaByte, torchByte, handByte;
    };
    // Each flag is raised alone or with others. The last row sets every source but has no boy, and
    // expects no label and no flag at all.
    const Case cases[] = {
        {"alone on the sofa", true, false, false, false, 0, 0, 0},
        {"both on the sofa", true, true, false, false, 1, 0, 0},
        {"a lit torch", true, false, true, false, 0, 1, 0},
        {"hand in hand with every flag set", true, true, true, true, 1, 1, 1},
        {"no boy", false, true, true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> got;
        const int rc = isystest::runMain([&] {
            SaveHooksFake fake;
            Boy_Init();
            static TorchExtGeo torch{};
            static WeaponExtGeo stick{};
            // Being static, the records keep the last case's values, so they are cleared before
            // use.
            torch = TorchExtGeo{};
            torch.lighted = c.torchLit;
            GObj* t = saveObject(OBJKIND_TORCH, 't', &torch);
            static GObj* torches[1];
            torches[0] = t;
            stick = WeaponExtGeo{};
            stick.type = 1; // a stick: it catches fire
            stick.nbTorchs = 1;
            stick.torchGObj = torches;
            GObj* weapon = saveObject(OBJKIND_WEAPON, 47, &stick);
            GObj* sofa = saveObject(OBJKIND_SOFA, 77, static_cast<void*>(nullptr));
            GObj* b = saveCharacter(OBJKIND_BOY, 46, ACTMODE_SOFA);
            GObj* g = saveCharacter(OBJKIND_GIRL, 123, c.girlOnSofa ? ACTMODE_SOFA : ACTMODE_STAND);
            // The torch flag is reached through this pointer: from the boy to his weapon, to its
            // first torch, to that torch's lighted field.
            actWork(b)->weapon_gobj = weapon;
            actWork(b)->sofa_gobj = sofa;
            // The hand flag is set in the girl's work record, not in the boy's.
            actWork(g)->tetsunagi = c.hands;
            // Set on purpose in every case: the expected bytes have no place for it, so any trace
            // of it in the packet fails the comparison.
            boy_save_info.girl_escort_f = 1; // never written
            boyGObj = c.boy ? b : nullptr;
            girlGObj = g;
            got = packet();
            // The objects belong to this run, so the global pointers are cleared before it ends.
            boyGObj = girlGObj = nullptr;
        });
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(int(got.size()), kLater ? 32 : 24);
        // Everything not filled in below has to be zero, so a stray byte anywhere in the packet
        // fails too.
        std::vector<uint8_t> want(got.size(), 0);
        if (kLater) std::memset(want.data() + 20, 0xff, 8); // the later fields' -1
        if (c.boy) {
            // The ids are 32-bit numbers with the low byte first, so labels under 256 need one
            // byte each. Offsets 8 and 16 are those the load test below writes.
            want[8] = 47;  // the weapon's label
            want[16] = 77; // the sofa's label: he sits on it
        }
        want[size_t(flags)] = uint8_t(c.sofaByte);
        want[size_t(flags) + 1] = uint8_t(c.handByte);
        want[size_t(flags) + 2] = uint8_t(c.torchByte);
        EXPECT_EQ(got, want);
    }
}

// Writes straight into the module's own buffer and reads it back, so no object system is needed.
TEST(ActSave, ALoadedPacketTakesBitZeroOfEachFlagByteAndLeavesTheEscort) {
    const int flags = csi_fmt::flagsAt(kLater);
    uint8_t* p = GetbufpCharacterPacket();
    std::memset(p, 0, size_t(GetsizeCharacterPacket()));
    p[0] = 1;
    csi_fmt::putI32(p + 4, 900);
    csi_fmt::putI32(p + 8, 47);
    csi_fmt::putI32(p + 12, 5);
    csi_fmt::putI32(p + 16, 77);
    // Every bit but the lowest is set: a loader that only asked for nonzero would give 1 here,
    // where 0 is expected. The 0x03 in the next byte likewise has to come out as 1, not 3.
    p[flags] = 0xfe;     // bit 0 clear
    p[flags + 1] = 0x03; // bit 0 set
    p[flags + 2] = 0xff; // torch and the escort bit
    boy_save_info = BOY_SAVE_INFO{};
    // The packet has no exit id, so this mark has to survive the load; it would be lost if the
    // loader cleared the whole record first.
    boy_save_info.exit_id = 255;
    ReadCharacterPacket();
    EXPECT_EQ(boy_save_info.weapon_id, 47);
    EXPECT_EQ(boy_save_info.item_id, 5);
    EXPECT_EQ(boy_save_info.sofa_id, 77);
    EXPECT_EQ(boy_save_info.girl_sofa_f, 0u);
    EXPECT_EQ(boy_save_info.tetsunagi_f, 1u);
    EXPECT_EQ(boy_save_info.torch_f, 1u);
    EXPECT_EQ(boy_save_info.girl_escort_f, 0u) << "not read";
    EXPECT_EQ(boy_save_info.exit_id, 255);
    // The number at offset 4 goes to the camera target, not into the boy's record.
    EXPECT_EQ(GetEfStageCameraTargetID(), 900);
    // boy_save_info is global, so the values loaded here are not left for the next test.
    Boy_Init();
}

TEST(ActSave, ExitsPlaceTheBoxAheadAndTheGirlBehindOrAtThePoint) {
    // Row 253 arrives at (0, 0, -1900) facing +z, row 254 at (0, 0, 1900) facing -z.
    struct Case {
        const char* name;
        int exit, kind;
        float escort;
        float x, z;
    };
    // Traced along z: the box on exit 253 lands at -1900 + 250 = -1650, and on 254, facing the
    // other way, at 1900 - 250 = 1650. The girl trails, at -1900 - 300 = -2200. A distance of -1
    // means none and leaves her on the point.
    const Case cases[] = {
        {"the boy", 253, OBJKIND_BOY, -1, 0, -1900},
        {"a box 250 ahead", 253, OBJKIND_WOODBOX01, -1, 0, -1650},
        {"a box ahead facing -z", 254, OBJKIND_WOODBOX01, -1, 0, 1650},
        {"the girl 300 behind", 253, OBJKIND_GIRL, 300, 0, -2200},
        {"the girl without a distance at the point", 253, OBJKIND_GIRL, -1, 0, -1900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SavedPlace> moved;
        int exitNo = -1;
        const int rc = isystest::runMain([&] {
            SaveHooksFake fake;
            // Static so that the hook, which captures nothing, can write to it. It keeps its value
            // between cases and is set back to -1 each time.
            static int seen;
            seen = -1;
            actSaveHooks.exitArrival = [](int exitid, int, int, int) { seen = exitid; };
            GObj* g = saveCharacter(c.kind, 9, ACTMODE_STAND);
            actWork(g)->character_onlyinfo->girl_escort_distance = c.escort;
            ACTGame_StageChangeGObj(g, c.exit);
            moved = SaveHooksFake::moved;
            exitNo = seen;
        });
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0].stage, STAGE_COLLIS_TEST);
        EXPECT_EQ(exitNo, c.exit);
        EXPECT_NEAR(moved[0].pos[0], c.x, 1e-3f);
        EXPECT_NEAR(moved[0].pos[1], 0.0f, 1e-3f);
        EXPECT_NEAR(moved[0].pos[2], c.z, 1e-3f);
        // Facing +z is a yaw of 0 and facing -z is half a turn, whatever the kind of object.
        EXPECT_NEAR(moved[0].roty, c.exit == 254 ? 3.14159265f : 0.0f, 1e-5f);
    }
    // A direct change negates the given point and turns degrees into radians.
    std::vector<SavedPlace> direct;
    isystest::runMain([&] {
        SaveHooksFake fake;
        GObj* g = saveCharacter(OBJKIND_GIRL, 123, ACTMODE_STAND);
        // Each part has its own size and sign, so a swapped or unnegated axis shows: the saved
        // point is (-100, 20, -300).
        const float p[3] = {100, -20, 300};
        ACTGame_StageChangeGObjDirect(g, 99, p, 180.0f);
        direct = SaveHooksFake::moved;
    });
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_EQ(direct[0].stage, 99);
    EXPECT_FLOAT_EQ(direct[0].pos[0], -100.0f);
    EXPECT_FLOAT_EQ(direct[0].pos[1], 20.0f);
    EXPECT_FLOAT_EQ(direct[0].pos[2], -300.0f);
    EXPECT_NEAR(direct[0].roty, 3.14159265f, 1e-5f);
}

// The stage change is asked for once in both rounds. Only an accepted one may mark the boy's
// record, store the camera target 300 and move his saved place.
TEST(ActSave, AKidnapEndingThatIsRefusedChangesNothing) {
    for (int accept : {0, 1}) {
        SCOPED_TRACE(accept);
        int result = -1, changes = 0;
        std::vector<SavedPlace> moved;
        BOY_SAVE_INFO after{};
        const int rc = isystest::runMain([&] {
            SaveHooksFake fake;
            // Set after the fake is made, because its constructor puts the answer back to 1.
            SaveHooksFake::acceptChange = accept;
            Boy_Init();
            boyGObj = saveCharacter(OBJKIND_BOY, 46, ACTMODE_STAND);
            result = RequestStageChangeKidnapEnd(12, 300);
            changes = SaveHooksFake::changes;
            moved = SaveHooksFake::moved;
            after = boy_save_info;
            boyGObj = nullptr;
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(result, accept);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(after.effectiveStageChange.isEffectveStage, accept);
        EXPECT_EQ(after.effectiveStageChange.cameraTargetID, accept ? 300 : 0);
        // The answer doubles as the expected count: no saved place when refused, one when
        // accepted.
        ASSERT_EQ(moved.size(), size_t(accept));
        if (accept) {
            EXPECT_EQ(moved[0].stage, 12);
            // Only the distance matters, not the side, hence the absolute value.
            EXPECT_GE(std::fabs(moved[0].pos[0]), 1000000.0f) << "parked far outside the world";
        }
    }
    // boyGObj is null here, so the request has nobody to move and answers 0.
    Boy_Init();
    int none = -1;
    isystest::runMain([&] {
        SaveHooksFake fake;
        none = RequestStageChangeKidnapEnd(12, 300);
    });
    EXPECT_EQ(none, 0) << "no boy";
}

// Fields are filled by position. The row is 0 when the search finds no zone, and the last four
// count only when placed is true.
struct WarpCase {
    const char* name;
    int out, in;
    float x, y, z; // her root when the stage is left
    int flag;      // a flag set, or 0
    bool escorted; // the boy takes her along
    int debugMode; // the wall-check view's search
    int row;       // warpGirlId afterwards
    bool placed;   // a new saved place on `in`
    float px, py, pz, yaw;
};

TEST(ActSave, TheGirlLeftBehindWarpsByHerZone) {
    // The search and the move are checked apart. The escorted row still expects id 18 but no new
    // place, so being escorted stops the move and not the search. The two rows at (13, -579,
    // -5989) differ only in the flag, which decides between id 4 and none.
    const WarpCase cases[] = {
        {"leaving 11 sends her to 18", 11, 18, 0, 0, 0, 0, false, 0, 18, true, 34, -99, -2755, 0},
        {"or to 27", 11, 27, 0, 0, 0, 0, false, 0, 18, true, -8, -99, -2327, 0},
        {"leaving 12 likewise", 12, 27, 0, 0, 0, 0, false, 0, 19, true, -8, -99, -2327, 0},
        {"escorted she is not moved", 11, 18, 0, 0, 0, 0, true, 0, 18, false, 0, 0, 0, 0},
        {"in the crest zone with its flag", 21, 20, 13, -579, -5989, GFLAG_ST04L_CREST03, false, 0, 4, true,
         -10, -372, -5939, 0},
        {"in the zone without the flag", 21, 20, 13, -579, -5989, 0, false, 0, 0, false, 0, 0, 0, 0},
        {"outside every zone", 8, 6, 0, 0, 0, 0, false, 0, 0, false, 0, 0, 0, 0},
        {"in the zone of stage 8", 8, 6, -3434, -3454, 1815, 0, false, 0, 1, true, 6486, -3491, 2813, 0},
        {"the yaw in degrees", 19, 20, -8, -371, -3337, GFLAG_ST04L_CREST02, false, 0, 7, true, -5.56f, -372,
         -3307, 3.14159265f},
        {"the wall-check view records nothing", 11, 18, 0, 0, 0, 0, false, 1, 5, false, 0, 0, 0, 0},
    };
    for (const WarpCase& c : cases) {
        SCOPED_TRACE(c.name);
        int row = -1;
        std::vector<SavedPlace> moved;
        const int rc = isystest::runMain([&] {
            SaveHooksFake fake;
            if (c.flag) SaveHooksFake::flagsOn.push_back(c.flag);
            // Tells two outcomes apart: 0 afterwards means a search ran and found nothing, while 5
            // means the id was left alone, as the wall-check row expects.
            warpGirlId = 5; // a stale id from an earlier search
            girlGObj = saveCharacter(OBJKIND_GIRL, 123, ACTMODE_STAND, c.x, c.y, c.z);
            // Her saved stage has to be the one being left, or no search takes place.
            SaveHooksFake::stageOf[{OBJKIND_GIRL, 123}] = c.out;
            boy_save_info.girl_escort_f = c.escorted;
            warpGirlOutStage(c.out, c.debugMode);
            // The wall-check view has no arrival, so for that row the id is the result that
            // counts.
            if (!c.debugMode) warpGirlInStage(c.in);
            row = warpGirlId;
            moved = SaveHooksFake::moved;
            girlGObj = nullptr;
            // The flag is global and would make the girl count as escorted in later tests.
            boy_save_info.girl_escort_f = 0;
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(row, c.row);
        ASSERT_EQ(moved.size(), c.placed ? 1u : 0u);
        if (!c.placed) continue;
        EXPECT_EQ(moved[0].label, 123);
        EXPECT_EQ(moved[0].stage, c.in);
        EXPECT_NEAR(moved[0].pos[0], c.px, 1e-3f);
        EXPECT_NEAR(moved[0].pos[1], c.py, 1e-3f);
        EXPECT_NEAR(moved[0].pos[2], c.pz, 1e-3f);
        // The saved yaw is in radians, so the half turn of stage 20's row is expected as
        // 3.14159265.
        EXPECT_NEAR(moved[0].roty, c.yaw, 1e-5f);
    }
    // Her saved place on another stage: no search runs, the stale id stays (and applies later).
    int stale = -1;
    isystest::runMain([&] {
        SaveHooksFake fake;
        warpGirlId = 18;
        girlGObj = saveCharacter(OBJKIND_GIRL, 123, ACTMODE_STAND);
        SaveHooksFake::stageOf[{OBJKIND_GIRL, 123}] = 3;
        warpGirlOutStage(11, 0);
        stale = warpGirlId;
        girlGObj = nullptr;
    });
    EXPECT_EQ(stale, 18);
    // Clears the id, so nothing found in an earlier game or test is applied at the next arrival.
    warpGirlInit();
    EXPECT_EQ(warpGirlId, 0);
}

} // namespace
