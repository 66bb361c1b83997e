/*
 * Decides for each ambient sound request whether it is heard, how loud and from where, using the
 * camera, the wind and the stage flags. A stageSE callback fills the request and returns 1 for a
 * sound placed at a point, -1 for one without a position, or 0 for silence. Inputs come through
 * the stageSeSources table, the wind is looked up once a frame and shared, and results pass
 * through traced(), which logs a row only when its line changes. Requests carry state between
 * calls: river fades count down from the volume already there, and some callbacks leave the height
 * as it stands.
 */
#include "src/stage/stage_sound.hpp"
#include "src/stage/stage_sound_local.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/wind.hpp"
#include "src/object/torch.hpp"
#include "src/object/weapon.hpp"
#include "src/render/dobj.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/stgmgr.hpp"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

const float* cameraPos() {
    return GetCameraPos();
}

int moviePlaying() {
    return mpegPlay;
}

float regularizedWind(const float* point) {
    // Copied into an aligned four-float vector with w 1, so the caller needs to supply only three
    // floats.
    alignas(16) quvZoq0FVECTOR p = {point[0], point[1], point[2], 1.0f};
    return GetRegularizedWindSpeed(p);
}

} // namespace

// The callbacks read their inputs through these pointers, so a source can be swapped; a null entry
// falls back to a fixed value in the helpers below.
StageSeSources stageSeSources = {cameraPos, regularizedWind, GetCameraGroupCurrent};
// Starts invalid, so the first callback computes the wind even if the frame counter still matches
// the stored 0.
StageSeWind stageSeWind = {0, 0.0f, false};
// Read only in the later edition; while it is 0 a river that should fade keeps its volume.
float riverSeFadeStep = 0.0f;

// Linear rise from 0 at a to 1 at b, clamped outside; a must be below b, since equal bounds would
// divide 0 by 0 at v == a. Callbacks use 1 - ramp for a fall. Example: ramp(-275, -1300, 750) =
// 1025 / 2050 = 0.5.
float ramp(float v, float a, float b) {
    if (v < a) return 0.0f;
    if (v > b) return 1.0f;
    return (v - a) / (b - a);
}

namespace {

// ---- the frame's inputs ----

const float* camera() {
    static const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float* c = stageSeSources.camera ? stageSeSources.camera() : nullptr;
    return c ? c : origin;
}

// The wind factor: computed by the first callback of a frame, at the camera.
float frameWind() {
    // Keyed on the frame counter: later callbacks of the same frame reuse the stored value, even
    // if the camera has moved since.
    if (!stageSeWind.valid || stageSeWind.frame != GlobalTimer) {
        const float s = stageSeSources.wind ? stageSeSources.wind(camera()) : 1.0f;
        // The later edition squeezes the wind into the upper half: 0 gives 0.5, 0.4 gives 0.7, 1
        // stays 1.
        stageSeWind = {GlobalTimer, kLater ? 0.5f + 0.5f * s : s, true};
    }
    return stageSeWind.w;
}

// Without a source the group is -1, which matches neither of the groups the callbacks test for.
int cameraGroup() {
    return stageSeSources.cameraGroup ? stageSeSources.cameraGroup() : -1;
}

// A flag the edition lacks counts as clear.
bool flag(int num) {
    return num != kIdAbsent && gflagChk(num) != 0;
}

// ---- the trace ----

// The last line of each row ("amb" when it changes).
char lastLine[kSeEnvRows][64];

// Hands ret back unchanged, so callbacks can return through it. The row number is the request's
// offset in seEnv; a request with no table row, or one outside the table, is not logged.
int traced(SoundReqData* r, int ret) {
    if (!r->seEnv) return ret;
    const long row = r->seEnv - seEnv.data();
    if (row < 0 || row >= kSeEnvRows) return ret;
    char line[64];
    // Adding 0.0 turns a negative zero into a plain one, so the two don't count as different
    // lines.
    if (ret == 1 && r->pos)
        std::snprintf(line, sizeof line, "amb %ld %d %.2f %.0f %.0f %.0f", row, ret, double(r->volumeRate),
                      double(r->pos[0]) + 0.0, double(r->pos[1]) + 0.0, double(r->pos[2]) + 0.0);
    else
        std::snprintf(line, sizeof line, "amb %ld %d %.2f", row, ret, double(r->volumeRate));
    // The comparison is on the printed text, so a volume change too small to alter two decimals
    // logs nothing.
    if (std::strcmp(line, lastLine[row]) != 0) {
        std::memcpy(lastLine[row], line, sizeof line);
        scpTraceLine("%s", line);
    }
    return ret;
}

// ---- writing the request ----

// Writes the position; false for a request without a position buffer.
bool put(SoundReqData* r, float x, float y, float z) {
    if (!r->posBuf) return false;
    r->posBuf[0] = x;
    r->posBuf[1] = y;
    r->posBuf[2] = z;
    r->posBuf[3] = 1.0f;
    return true;
}

// pos = (x, y, z): 1 (-1 when the row keeps no position).
int at(SoundReqData* r, float x, float y, float z) {
    return put(r, x, y, z) ? 1 : -1;
}

// pos x and z, y unchanged.
int atXZ(SoundReqData* r, float x, float z) {
    // Without a buffer the 0 stands in for the height only to make the call; put() then refuses it
    // and the result is -1.
    return at(r, x, r->posBuf ? r->posBuf[1] : 0.0f, z);
}

int volume(SoundReqData* r, float v) {
    r->volumeRate = v;
    return -1;
}

// The fade of a river once its flag is set: positional until the volume reaches 0, then silent.
int fade(SoundReqData* r) {
    const float step = kLater ? riverSeFadeStep : kRiverFadeStep;
    // Starts from the volume the last call left in the request, so a callback must not overwrite
    // volumeRate before coming here. With a step of 0.25, a river at 0.5 goes to 0.25 and then to
    // silence.
    const float v = r->volumeRate - step;
    if (v <= 0.0f) {
        r->volumeRate = 0.0f;
        return 0;
    }
    r->volumeRate = v;
    return 1;
}

// ---- places ----

bool inSt06aInner(const float* c) {
    return c[0] < kSt06aInnerX && c[2] > kSt06aInnerZ;
}

bool inSt08aBoxB(const float* c) {
    return scpTriggerPosBox(c, kSt08aBoxB, kSt08aBoxBHalf) != 0;
}

// The area flag of the 04e rivers (the second crest stage of the right wing reads the other).
int riverFlag() {
    return stage_no == kStageSt04e ? GFLAG_ST04E_WATER : GFLAG_ST05E_WATER;
}

float distSq(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// The point of `n` nearest the camera (the first of equals).
const float* nearest(const float (*p)[3], int n, const float* c) {
    // Needs at least one point. The result points into the caller's array, which must outlive its
    // use.
    const float* best = p[0];
    for (int i = 1; i < n; i++)
        if (distSq(p[i], c) < distSq(best, c)) best = p[i];
    return best;
}

// ---- the torches ----

// The world position of a torch: its display object's matrix, else its root.
void torchPos(GObj* o, float* out) {
    const DObj* d = o->d.dobj;
    // Row 3 of the first matrix holds the translation.
    if (d && d->matrix) {
        for (int i = 0; i < 3; i++) out[i] = d->matrix[0][3][i];
    } else {
        alignas(16) float p[4];
        GetRootPosition(o, p);
        for (int i = 0; i < 3; i++) out[i] = p[i];
    }
}

// The torch of the weapon the boy holds (null: none).
GObj* carriedTorch() {
    ActWork* w = boyGObj ? actWork(boyGObj) : nullptr;
    return w && w->weapon_gobj ? GetTorchGObjOfWeapon(w->weapon_gobj) : nullptr;
}

int taimatsu(SoundReqData* r) {
    r->gyakusideVolumeRate = 0.5f;
    const int sound = r->seEnv ? r->seEnv->sedefIndex : 0;
    // Splits the torches between two pairs of sounds: 404 and 405 take the even-numbered ones, 406
    // and 407 the odd. Any other sound gets -1, which no torch matches, so it stays silent.
    const int parity = sound == 404 || sound == 405 ? 0 : sound == 406 || sound == 407 ? 1 : -1;
    const float* c = camera();
    GObj* held = carriedTorch();
    float best[3] = {}, bestD = 0.0f;
    bool found = false;
    // Every torch counts, lit or not: a torch keeps its sound when another goes out.
    int n = 0;
    // The count advances in the loop header, so skipped torches use up a number too. With torches
    // 0 to 3 and only 0 unlit, the even sounds still follow 2 and the odd ones choose the nearer
    // of 1 and 3.
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_TORCH); o;
         o = isysGObjSearchFromObjKindID_next(o), n++) {
        // The torch in the boy's hand is left out here but still counted, so picking one up
        // doesn't renumber the others.
        if ((n & 1) != parity || o == held || !IsTorchLightOn(o)) continue;
        float p[3];
        torchPos(o, p);
        const float d = distSq(p, c);
        if (!found || d < bestD) {
            std::memcpy(best, p, sizeof best);
            bestD = d;
            found = true;
        }
    }
    if (!found) return 0;
    return at(r, best[0], best[1], best[2]);
}

} // namespace

void stageSeTraceReset() {
    // A logged line is never empty, so after this each row's next result is written again.
    std::memset(lastLine, 0, sizeof lastLine);
}

int stageSEtaimatsu(SoundReqData* r) {
    // The value is dropped here, as in other callbacks that don't scale by wind, but the call
    // still fills the frame's shared value.
    frameWind();
    return traced(r, taimatsu(r));
}

// ---- 02a ----

int stageSE02astrong(SoundReqData* r) {
    static constexpr float kPoints[2][3] = {{-1137, -659, 432}, {-1822, -1071, 2165}};
    r->volumeRate = frameWind();
    const float* p = nearest(kPoints, 2, camera());
    return traced(r, at(r, p[0], p[1], p[2]));
}

int stageSE02ataki(SoundReqData* r) {
    frameWind();
    r->gyakusideVolumeRate = 0.5f;
    if constexpr (kLater) {
        // The later edition's waterfall: a fixed point, silent once the sluice is open.
        if (flag(GFLAG_ST06A_SUIMON)) return traced(r, 0);
        return traced(r, at(r, 785.0f, 1786.0f, 482.0f));
    }
    // The first edition mutes by volume alone: the request stays positional and returns 1, where
    // the later edition returns 0.
    if (flag(GFLAG_ST06A_SUIMON)) r->volumeRate = 0.0f;
    return traced(r, atXZ(r, 785.0f, 482.0f));
}

// ---- 03t ----

int stageSE03tsuiro(SoundReqData* r) {
    frameWind();
    const int g = cameraGroup();
    // Exact complement of the next callback: in camera groups 3 and 9 this one sounds and the
    // other is silent, elsewhere the reverse.
    return traced(r, g == 3 || g == 9 ? -1 : 0);
}

int stageSE03tnotSuiro(SoundReqData* r) {
    frameWind();
    const int g = cameraGroup();
    return traced(r, g == 3 || g == 9 ? 0 : -1);
}

// ---- 04a, 04b, 04e ----

int stageSE04agate(SoundReqData* r) {
    const float w = frameWind(), cz = camera()[2];
    if (cz < -1300.0f || !flag(GFLAG_ST04A_GATEOPEN)) return traced(r, 0);
    // Grows as the camera moves up z: nothing at -1300, half the wind at -275, all of it from 750
    // on.
    return traced(r, volume(r, w * ramp(cz, -1300.0f, 750.0f)));
}

int stageSE04bstrong(SoundReqData* r) {
    return traced(r, volume(r, frameWind()));
}

int stageSE04ewind(SoundReqData* r) {
    frameWind();
    // Full up to z -5770, gone from -4900; halfway, at -5335, it is 0.5.
    return traced(r, volume(r, 1.0f - ramp(camera()[2], -5770.0f, -4900.0f)));
}

int stageSE04eriverDown(SoundReqData* r) {
    frameWind();
    // Cuts off at once when the flag is set, while stageSE04eriver fades out on the same flag.
    if (flag(riverFlag())) return traced(r, 0);
    return traced(r, volume(r, ramp(camera()[2], -5770.0f, -3680.0f)));
}

int stageSE04eriver(SoundReqData* r) {
    frameWind();
    if (flag(riverFlag())) return traced(r, fade(r));
    const float* c = camera();
    // Peaks at z -5500, where both branches give 1: it climbs from 0 at -5750, then falls to 0 at
    // -2000, passing 0.5 at -3750.
    float v = c[2] > -5500.0f ? 1.0f - ramp(c[2], -5500.0f, -2000.0f) : ramp(c[2], -5750.0f, -5500.0f);
    // Below y -1000 the river never drops under half volume, whatever z says.
    if (v < 0.5f && c[1] < -1000.0f) v = 0.5f;
    return traced(r, volume(r, v));
}

// ---- 06a ----

int stageSE06astrong(SoundReqData* r) {
    frameWind();
    const float* c = camera();
    if (inSt06aInner(c)) {
        // Falls as x grows, from 0.3 at -1753 towards 0, with a floor of 0.05 so it never dies out
        // inside. At x -1449 it is 0.5 * 0.3 = 0.15.
        const float v = (1.0f - ramp(c[0], -1753.0f, -1145.0f)) * 0.3f;
        return traced(r, volume(r, v > 0.05f ? v : 0.05f));
    }
    r->volumeRate = 1.0f;
    // The source slides along the plane x = -2400 level with the camera, so only the distance in x
    // counts.
    return traced(r, at(r, -2400.0f, c[1], c[2]));
}

int stageSE06ariver(SoundReqData* r) {
    frameWind();
    if (flag(GFLAG_ST06A_SUIMON)) return traced(r, fade(r));
    const float* c = camera();
    if (inSt06aInner(c)) {
        // Inside, the shutter flag lets through eight times as much: 0.4 against 0.05.
        r->volumeRate = flag(GFLAG_ST06A_SHUTTER) ? 0.4f : 0.05f;
        r->gyakusideVolumeRate = 0.1f;
        return traced(r, at(r, -490.0f, -757.0f, 759.0f));
    }
    r->volumeRate = 0.7f;
    r->angleBack = 0;
    r->gyakusideVolumeRate = 0.75f;
    // Outside, the river is a whole plane at x 740 that follows the camera in y and z, not a
    // single point.
    return traced(r, at(r, 740.0f, c[1], c[2]));
}

int stageSE06abirdIn(SoundReqData* r) {
    frameWind();
    return traced(r, inSt06aInner(camera()) ? -1 : 0);
}

int stageSE06abirdOut(SoundReqData* r) {
    frameWind();
    return traced(r, inSt06aInner(camera()) ? 0 : -1);
}

int stageSE06ataimatsu(SoundReqData* r) {
    frameWind();
    if (!inSt06aInner(camera())) return traced(r, 0);
    return traced(r, taimatsu(r));
}

// ---- 08a, 08b ----

int stageSE08astrong(SoundReqData* r) {
    const float w = frameWind();
    // Paired with the next callback as a crossfade: w here and 1 - w there, both cut to a
    // twentieth inside the box. A wind of 0.7 gives 0.7 and 0.3 outside, 0.035 and 0.015 inside.
    return traced(r, volume(r, inSt08aBoxB(camera()) ? w * 0.05f : w));
}

int stageSE08astrong2(SoundReqData* r) {
    const float w = frameWind();
    return traced(r, volume(r, inSt08aBoxB(camera()) ? (1.0f - w) * 0.05f : 1.0f - w));
}

int stageSE08anoise3(SoundReqData* r) {
    frameWind();
    return traced(r, volume(r, inSt08aBoxB(camera()) ? 0.2f : 1.0f));
}

int stageSE08ataimatsu(SoundReqData* r) {
    frameWind();
    if (!inSt08aBoxB(camera())) return traced(r, 0);
    return traced(r, taimatsu(r));
}

int stageSE08bcrane(SoundReqData* r) {
    r->volumeRate = frameWind();
    return traced(r, at(r, 1148.0f, -4521.0f, 1514.0f));
}

int stageSE08brail(SoundReqData* r) {
    r->volumeRate = frameWind();
    return traced(r, at(r, -114.0f, -3679.0f, 6186.0f));
}

// ---- 09a, 10l, 10r ----

int stageSE09asea(SoundReqData* r) {
    frameWind();
    r->volumeRate = 1.0f;
    return traced(r, at(r, 1800.0f, 585.0f, -5000.0f));
}

int stageSE10lstrong(SoundReqData* r) {
    const float w = frameWind();
    // Fades out with height while stageSE10lstrong2 fades in over the same span. At y 613.5 both
    // stand at half the wind.
    return traced(r, volume(r, (1.0f - ramp(camera()[1], 227.0f, 1000.0f)) * w));
}

int stageSE10lstrong2(SoundReqData* r) {
    const float w = frameWind();
    const float* c = camera();
    const float up = ramp(c[1], 227.0f, 1000.0f);
    // Low down this sound keeps a fifth of the wind instead of vanishing; the later edition's box
    // then halves that floor as well.
    float v = (up > 0.2f ? up : 0.2f) * w;
    if constexpr (kLater)
        if (scpTriggerPosBox(c, kSt10lUpperBox, kSt10lUpperBoxHalf)) v *= 0.5f;
    return traced(r, volume(r, v));
}

int stageSE10rstrong(SoundReqData* r) {
    frameWind();
    return traced(r, volume(r, ramp(camera()[2], -300.0f, 400.0f) * 0.3f));
}

int stageSE10rstrong2(SoundReqData* r) {
    return traced(r, volume(r, frameWind()));
}

// ---- 13a, 13c, 13d ----

int stageSE13arain(SoundReqData* r) {
    frameWind();
    r->gyakusideVolumeRate = 0.5f;
    return traced(r, at(r, 118.0f, -192.0f, -46.0f));
}

int stageSE13cNoise(SoundReqData* r) {
    frameWind();
    return traced(r, at(r, -133.0f, -5698.0f, -966.0f));
}

int stageSE13dterrace(SoundReqData* r) {
    frameWind();
    return traced(r, camera()[1] > -1000.0f ? 0 : -1);
}

int stageSE13dstrong(SoundReqData* r) {
    // Stronger wind makes this one quieter, from 1 at no wind to 0.5 at full. The volume is
    // written even when the height test below silences the row.
    r->volumeRate = 1.0f - frameWind() * 0.5f;
    if (camera()[1] > -1000.0f) return traced(r, 0);
    // Set on every call that sounds, and only after the height test, so a camera above y -1000
    // leaves the reverb alone.
    soundReverbDepthSet(20);
    return traced(r, -1);
}

// ---- 17a, 17b, 18a ----

int stageSE17astrong(SoundReqData* r) {
    return traced(r, volume(r, frameWind()));
}

int stageSE17brain(SoundReqData* r) {
    frameWind();
    return traced(r, volume(r, 1.0f - ramp(camera()[0], -5500.0f, -3800.0f)));
}

int stageSE17bstrong(SoundReqData* r) {
    const float w = frameWind();
    // Follows the same x fade as stageSE17brain, from full at -5500 to none at -3800, but is
    // scaled by the wind too.
    return traced(r, volume(r, (1.0f - ramp(camera()[0], -5500.0f, -3800.0f)) * w));
}

int stageSE17btaki(SoundReqData* r) {
    frameWind();
    return traced(r, atXZ(r, -5136.0f, 1518.0f));
}

int stageSE18awind(SoundReqData* r) {
    frameWind();
    // The factor caps it at 0.7, reached from x 1125 on.
    return traced(r, volume(r, ramp(camera()[0], -1000.0f, 1125.0f) * 0.7f));
}

// ---- 19a, 20a ----

int stageSE19astrong(SoundReqData* r) {
    r->volumeRate = frameWind();
    return traced(r, atXZ(r, 1548.0f, -3296.0f));
}

int stageSE19ataki(SoundReqData* r) {
    frameWind();
    r->gyakusideVolumeRate = 0.8f;
    r->angleBack = 0;
    const float* c = camera();
    // Every fall takes the camera's own height, so the nearest is chosen by ground distance alone
    // and the sound comes from the camera's level.
    const float falls[5][3] = {
        {-1227, c[1], 759}, {-1194, c[1], -208}, {-171, c[1], -1837}, {114, c[1], -1526}, {-987, c[1], -2788},
    };
    const float* p = nearest(falls, 5, c);
    return traced(r, at(r, p[0], p[1], p[2]));
}

int stageSE19arain(SoundReqData* r) {
    frameWind();
    return traced(r, at(r, 3190.0f, 3163.0f, -1332.0f));
}

int stageSE20astrong(SoundReqData* r) {
    r->volumeRate = frameWind();
    return traced(r, at(r, -746.0f, -685.0f, -398.0f));
}

int stageSE20astrong2(SoundReqData* r) {
    return traced(r, volume(r, frameWind()));
}

// ---- 22a, 24a, 47a ----

int stageSE22astrong(SoundReqData* r) {
    return traced(r, volume(r, 1.0f - frameWind() * 0.5f));
}

int stageSE22arain(SoundReqData* r) {
    frameWind();
    const float v = ramp(camera()[2], -8000.0f, -1355.0f);
    // Rises with z from -8000 to -1355 but never goes below 0.3; at -4677.5 the ramp gives 0.5.
    return traced(r, volume(r, v > 0.3f ? v : 0.3f));
}

int stageSE24astrong(SoundReqData* r) {
    return traced(r, volume(r, frameWind()));
}

int stageSE24arain(SoundReqData* r) {
    frameWind();
    r->gyakusideVolumeRate = 0.5f;
    return traced(r, atXZ(r, 1687.0f, -567.0f));
}

int stageSE24ariver(SoundReqData* r) {
    frameWind();
    return traced(r, atXZ(r, 1475.0f, 2353.0f));
}

int stageSE47anoise(SoundReqData* r) {
    frameWind();
    // Loudest at the bottom: full up to y -3422, 0.5 at -1772, gone from -122 up.
    return traced(r, volume(r, 1.0f - ramp(camera()[1], -3422.0f, -122.0f)));
}

// Fills the sound module's hook table, which is separate from stageSeSources: replacing a source
// there leaves these hooks as they are.
void stageSoundHooksInstall() {
    soundHooks.cameraPos = cameraPos;
    soundHooks.cameraOffset = CameraGetOtherObjOffset;
    soundHooks.boyPad = nullptr; // no boy yet
    soundHooks.moviePlaying = moviePlaying;
}
