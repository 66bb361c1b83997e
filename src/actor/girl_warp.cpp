// The girl's warp: where a girl left behind turns up in a connected stage the boy enters.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act_save.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/motion/motion.hpp"

#include <cstdio>

// Places the girl in two steps that share warpGirlId. On leaving a stage, warpGirlOutStage
// compares her position with the rows of girlWarpList and keeps the number of the first match, 0
// meaning none. On entering the next stage, warpGirlInStage looks that stage up among the row's
// destinations and passes the stored position and yaw to a save hook, so it depends on the first
// step having run.
int32_t warpGirlId, srhMatch, warpGirlApplied;

namespace {

constexpr int kGirlLabel = 123;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
// Rows 1 to 25 are searched (24 in the later edition); row 0 is the answer when none matched.
constexpr int kLastRow = kLater ? 24 : 25;

// srhParm0 to 2 are the centre and srhParm3 to 5 the half widths. The hook decides when installed;
// otherwise the borders are excluded: with centre 100 and half width 50, a coordinate of 50 fails
// and 51 passes.
bool inBox(const float* root, const GirlWarpList& r) {
    const float c[3] = {r.srhParm0, r.srhParm1, r.srhParm2}, w[3] = {r.srhParm3, r.srhParm4, r.srhParm5};
    if (actSaveHooks.triggerPosBox) return actSaveHooks.triggerPosBox(root, c, w) != 0;
    for (int i = 0; i < 3; i++)
        if (!(c[i] - w[i] < root[i] && root[i] < c[i] + w[i])) return false;
    return true;
}

} // namespace

void warpGirlInit() {
    warpGirlId = 0;
}

void warpGirlOutStage(int out_stage, int debug_disp_mode) {
    // Goes on only if the saved record places the girl in the stage being left; without the hook
    // nothing is searched.
    if (!actSaveHooks.objInfoStage || actSaveHooks.objInfoStage(OBJKIND_GIRL, kGirlLabel) != out_stage)
        return;
    if (!isysGObjInUse(girlGObj)) {
        for (int i = 0; i < 10; i++)
            std::printf("\033[36mwarpGirlOutStage: no girl here; only the debug stage selection comes this "
                        "way\033[0m\n");
        return;
    }
    if constexpr (kLater)
        if (actSaveHooks.warpHeld && actSaveHooks.warpHeld(out_stage)) return;
    // A debug display call runs the same search but leaves the stored result untouched.
    if (!debug_disp_mode) warpGirlId = srhMatch = 0;
    alignas(16) float root[4];
    GetRootPosition(girlGObj, root);
    // The first matching row wins, so order matters: a type 0 row matches without a test and hides
    // later rows for the same stage.
    for (int i = 1; i <= kLastRow; i++) {
        const GirlWarpList& r = girlWarpList[i];
        if (r.srcStage != out_stage) continue;
        bool match = false;
        switch (r.srhType) {
            case 0: match = true; break;
            case 1: match = inBox(root, r); break;
            case 2:
                // Needs both the flag and the box; without the flag hook the row cannot match.
                match = actSaveHooks.gflagChk && actSaveHooks.gflagChk(r.srhParm6) && inBox(root, r);
                break;
            default: debug_assert("src/girl-warp", __LINE__);
        }
        if (!match) continue;
        if (!debug_disp_mode) warpGirlId = i, srhMatch = 1;
        break;
    }
}

void warpGirlInStage(int in_stage) {
    if (IsGirlEscortedInNextStage()) return;
    const GirlWarpList& r = girlWarpList[warpGirlId >= 0 && warpGirlId < kGirlWarpRows ? warpGirlId : 0];
    // Points at a destination's RotY and is read as four consecutive floats, so the yaw, z, y, x
    // layout of the row must not change.
    const float* d = nullptr;
    if (warpGirlId > 0 && r.destStage0No == in_stage)
        d = &r.destStage0RotY;
    else if (warpGirlId > 0 && r.destStage1No == in_stage)
        d = &r.destStage1RotY;
    else if (warpGirlId > 0 && r.destStage2No == in_stage)
        d = &r.destStage2RotY;
    warpGirlApplied = d != nullptr;
    if (!d) return;
    // d: yaw, z, y, x as stored.
    const float pos[4] = {-d[3], -d[2], -d[1], 1.0f}, rot[4] = {0.0f, d[0] * kDegToRad, 0.0f, 0.0f};
    std::printf("girl %p\n", static_cast<void*>(girlGObj));
    if (actSaveHooks.objInfoPosNewStageSet)
        actSaveHooks.objInfoPosNewStageSet(kGirlLabel, OBJKIND_GIRL, in_stage, pos, rot);
}
