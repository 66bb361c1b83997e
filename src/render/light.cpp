/*
 * Keeps the stage's lights and ambient volumes in two doubly linked lists and turns them into the
 * light record of each object drawn. light_MakeLightMatrix drives this: light_getNearLight rates
 * every light at the object's position and fills three slots, light_getAmbientLight adds the
 * ambient colour and dims those slots, and the matrices are built from the result. That order is
 * required, as the second step multiplies what the first wrote. The effect and shine of a light
 * are scratch values for the object lit last. While the object is the boy, the choices are also
 * recorded in the boy globals for the display.
 */
#include "src/render/light.hpp"
#include "src/render/light_local.hpp"

#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/render/dobj.hpp"
#include "src/render/pobj.hpp"
#include "src/render/render_hooks.hpp"
#include "src/render/rzb_view.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

LightObject* objLightHead;
AmbientObject* ambientVolumeHead;
int32_t FlatLights;
// Flat records currently linked; light_killLinkLight clears the slot of the one it removes.
LightObject* FlatLightID[3];
// Static storage for the flat lights, which must never reach iosFree; isFlatRecord recognises them
// by address.
LightObject objLightPararel[3];
// Set anew for each object by light_MakeLightMatrix; they describe the object being lit, not
// whether such a model exists.
int32_t boy, girl;
LightObject* boylight[3];
float boyshine[3];
AmbientObject* boyambient;
int16_t boyLightKind[3] = {-1, -1, -1};
LightParam boyLightCopy[3];
float boyPosition[4], boyAmbientColor[4];
int32_t boyAmbientShown;
// Rows are picked by the carrier's lightID: red, green and blue out of 256, then the range. Row 0
// means no light.
const float objectLight[3][4] = {{0, 0, 0, 0}, {255, 200, 180, 1500}, {128, 100, 90, 750}};

namespace {

constexpr Light makeInitialLight() {
    Light l{};
    for (int j = 0; j < 3; j++) l.vvector[j][3] = 1.0f;
    for (int j = 0; j < 4; j++) l.vcolor[j][3] = 1.0f;
    return l;
}

void set4(float* d, float x, float y, float z, float w) {
    d[0] = x, d[1] = y, d[2] = z, d[3] = w;
}

float rgbMean(const float* c) {
    return (c[0] + c[1] + c[2]) / 3.0f;
}

// New entries go to the front, so walks meet the newest light first; light_getNearLight settles
// equal strengths by that order.
void linkLight(LightObject* e) {
    e->before = nullptr;
    e->next = objLightHead;
    if (objLightHead) objLightHead->before = e;
    objLightHead = e;
}

void unlinkLight(LightObject* e) {
    // The head moves only if e really is the head, so an entry with clear links that is not in the
    // list leaves it intact.
    if (e->before)
        e->before->next = e->next;
    else if (objLightHead == e)
        objLightHead = e->next;
    if (e->next) e->next->before = e->before;
    e->before = e->next = nullptr;
}

bool isFlatRecord(const LightObject* e) {
    return e >= objLightPararel && e < objLightPararel + 3;
}

// Colour and direction of flat light k from the stage setting.
void loadFlat(LightObject* e, int k) {
    LightParam& l = e->light;
    std::memcpy(l.color, GlobalStageSetting.ParallelColor[k], sizeof l.color);
    _NormalizeVector(l.vector, GlobalStageSetting.ParallelVector[k]);
    l.intensity = 1.0f;
    l.damp = 0.0f;
    l.effect = 1.0f;
    // The absolute value lets a negative colour count by its size: a mean of -0.4 ranks like 0.4.
    l.shine = std::fabs(rgbMean(l.color));
}

// Returns a zeroed, unlinked entry with intensity 1. The caller links it, and light_killLinkLight
// later frees it.
LightObject* newEntry(int16_t type) {
    auto* e = static_cast<LightObject*>(iosMalloc(ios_partition_tolv, int(sizeof(LightObject))));
    *e = LightObject{};
    e->lightType = type;
    e->light.intensity = 1.0f;
    return e;
}

// Position of the node drawn: node k for an object drawn node by node, else node 0.
void drawnPosition(float p[4], const DObj* d, int node) {
    // A node outside 0 to matrixnum - 1 falls back to node 0, and an object without matrices uses
    // initialMatrix; row 3 holds the translation.
    const int k = d->objType == 2 && node >= 0 && node < d->matrixnum ? node : 0;
    const float* t = d->matrixnum > 0 && d->matrix ? d->matrix[k][3] : d->initialMatrix[3];
    set4(p, t[0], t[1], t[2], 1.0f);
}

// Unit vector from the light to p.
void towards(float out[4], const float p[4], const float from[4]) {
    alignas(16) float v[4] = {p[0] - from[0], p[1] - from[1], p[2] - from[2], 0.0f};
    _NormalizeVector(out, v);
}

// An installed hook takes precedence; otherwise the animation's root position is used, with the
// height offset added to y.
void carrierPosition(float out[4], const DObj* d) {
    if (renderHooks.getRootPositionByDObj) return renderHooks.getRootPositionByDObj(out, d);
    const MotionGeoInfo& g = d->animation.geoInfo;
    set4(out, g.rootPos[0], g.rootPos[1] + g.rootHeightOffset, g.rootPos[2], 1.0f);
}

// Rewrites effect and shine for a model at p. Flat lights ignore distance; point lights fall off
// linearly to 0 at damp. With range 1500, distance 500, intensity 1 and mean colour 0.827, effect
// is 0.667 and shine about 0.551.
void strength(LightObject* e, const float p[4]) {
    LightParam& l = e->light;
    if (e->lightType == LIGHT_FLAT) {
        l.intensity = 1.0f, l.damp = 0.0f, l.effect = 1.0f;
        l.shine = std::fabs(rgbMean(l.color));
        return;
    }
    if (e->lightType > LIGHT_FIXED_NS) return;
    if (e->lightType == LIGHT_OBJ) {
        const DObj* cd = e->lightObj ? e->lightObj->d.dobj : nullptr;
        // Clearing the carrier's lightID darkens its light without unlinking it.
        if (!cd || cd->lightID == 0) {
            l.effect = l.shine = 0.0f;
            return;
        }
        // The light follows its carrier, so pos has to be refreshed before the distance is taken.
        carrierPosition(l.pos, cd);
    }
    const float dx = p[0] - l.pos[0], dy = p[1] - l.pos[1], dz = p[2] - l.pos[2];
    const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A range of 0 lights nothing (and divides by nothing).
    if (!(l.damp > 0.0f) || dist > l.damp) {
        l.effect = l.shine = 0.0f;
        return;
    }
    l.effect = (l.damp - dist) / l.damp;
    l.shine = std::fabs(l.effect * l.intensity * rgbMean(l.color));
}

bool isBoxInside(const float v[4]) {
    return std::fabs(v[0]) <= 1.0f && std::fabs(v[1]) <= 1.0f && std::fabs(v[2]) <= 1.0f;
}

float len3(const float v[4]) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

} // namespace

// constinit guarantees the value exists before any run-time initialiser, so other static objects
// may copy it.
constinit const Light initialLight = makeInitialLight();

// Forgets both lists without passing their entries to iosFree, so pointers obtained earlier must
// not be given to the kill functions afterwards.
void light_InitLight() {
    objLightHead = nullptr;
    ambientVolumeHead = nullptr;
    FlatLights = 0;
    for (LightObject*& f : FlatLightID) f = nullptr;
    for (int j = 0; j < 3; j++) boylight[j] = nullptr, boyshine[j] = 0.0f, boyLightKind[j] = -1;
    boyambient = nullptr;
    boyAmbientShown = 0;
    // The reflection test mesh went with the stage partition.
    refMesh = nullptr;
}

// Returns the new entry for object and fixed lights, but null for flat ones even when they were
// added; null is therefore not a sign of failure there. n matters only for LIGHT_OBJ.
LightObject* light_AddLight(GObj* o, int n, int type) {
    switch (type) {
        case LIGHT_FLAT:
            // A repeated request refreshes the linked records from the stage setting; linking the
            // same static records twice would corrupt the list.
            if (FlatLights) {
                std::printf("Flat Lights already exist.\n");
                light_resetFlatLight();
                return nullptr;
            }
            for (int k = 0; k < 3; k++) {
                LightObject* e = &objLightPararel[k];
                *e = LightObject{};
                e->lightType = LIGHT_FLAT;
                loadFlat(e, k);
                linkLight(e);
                FlatLightID[k] = e;
            }
            FlatLights = 3;
            return nullptr;
        case LIGHT_OBJ: {
            // A number past the table is no light, as 0 is.
            if (n <= 0 || n >= 3 || !o || !o->d.dobj) return nullptr;
            LightObject* e = newEntry(LIGHT_OBJ);
            e->lightObj = o;
            o->d.dobj->lightID = n;
            LightParam& l = e->light;
            // For n = 1 this gives about 0.996, 0.781 and 0.703, with a range of 1500.
            set4(l.color, objectLight[n][0] / 256.0f, objectLight[n][1] / 256.0f, objectLight[n][2] / 256.0f,
                 1.0f);
            l.damp = objectLight[n][3] > 0.0f ? objectLight[n][3] : 1.0f;
            l.effect = 1.0f;
            // Provisional, as strength replaces it before light_getNearLight ranks the light.
            l.shine = std::fabs(l.color[0] + l.color[1] + l.color[2]);
            linkLight(e);
            return e;
        }
        case LIGHT_FIXED:
        case LIGHT_FIXED_NS: {
            LightObject* e = newEntry(int16_t(type));
            // Only the range and intensity are preset. The colour is still zero, so shine stays 0
            // and the light has no effect until the caller fills in color and pos.
            e->light.damp = 32768.0f;
            linkLight(e);
            return e;
        }
        default:
            std::printf("Added Light is illegal.\n");
            debug_assertMessage(QR_MODULE, __LINE__, "Added Light is illegal.");
    }
}

void light_killLinkLight(LightObject* e) {
    if (!e) {
        std::printf("Light:NULLになってんで\n");
        debug_assertMessage(QR_MODULE, __LINE__, "Light:NULL");
    }
    // Unlinking comes before the free because it reads e's links and repairs its neighbours.
    unlinkLight(e);
    if (isFlatRecord(e)) {
        // The flat lights live in static storage.
        for (LightObject*& f : FlatLightID)
            if (f == e) f = nullptr;
        return;
    }
    iosFree(e);
}

void light_KillAllFixLight() {
    for (LightObject* e = objLightHead; e;) {
        // Taken before the kill, which may free e.
        LightObject* next = e->next;
        if (e->lightType == LIGHT_FIXED || e->lightType == LIGHT_FIXED_NS) light_killLinkLight(e);
        e = next;
    }
}

// The caller must fill in matrix, scale, min and max: with a zero scale every point maps to the
// centre, so a box or sphere would contain everything.
AmbientObject* light_AddAmbientObject(int type) {
    auto* a = static_cast<AmbientObject*>(iosMalloc(ios_partition_tolv, int(sizeof(AmbientObject))));
    *a = AmbientObject{};
    a->ambientType = type;
    a->ambient.intensity = 1.0f;
    a->next = ambientVolumeHead;
    if (ambientVolumeHead) ambientVolumeHead->before = a;
    ambientVolumeHead = a;
    return a;
}

void light_killLinkAmbient(AmbientObject* a) {
    if (!a) {
        std::printf("AmbientVolume:NULLになってんで\n");
        debug_assertMessage(QR_MODULE, __LINE__, "AmbientVolume:NULL");
    }
    if (a->before)
        a->before->next = a->next;
    else if (ambientVolumeHead == a)
        ambientVolumeHead = a->next;
    if (a->next) a->next->before = a->before;
    // The display and light_getAmbientLight read through boyambient, so it must not outlive the
    // entry.
    if (boyambient == a) boyambient = nullptr;
    iosFree(a);
}

void light_KillAllAmbient() {
    for (AmbientObject* a = ambientVolumeHead; a;) {
        AmbientObject* next = a->next;
        if (a->ambientType >= AMBIENT_GLOBAL && a->ambientType <= AMBIENT_SPHERE) light_killLinkAmbient(a);
        a = next;
    }
}

void light_resetFlatLight() {
    for (int k = 0; k < 3; k++) {
        LightObject* e = FlatLightID[k];
        // A slot is null before the flat lights are added and after its light is killed.
        if (!e) continue;
        loadFlat(e, k);
        e->light.shine = rgbMean(e->light.color);
    }
}

// Fills the three slots with the strongest lights at the drawn node and sets shadowVector from all
// contributing lights. An empty list returns at once, leaving the slots and shadowVector as they
// were.
void light_getNearLight(DObj* d, int node) {
    if (!objLightHead || !d->light) return;
    Light& r = *d->light;
    alignas(16) float p[4];
    drawnPosition(p, d, node);
    LightObject* top[3] = {};
    int kept = 0;
    for (LightObject* e = objLightHead; e; e = e->next) {
        strength(e, p);
        const float s = e->light.shine;
        if (s == 0.0f || e->lightType > LIGHT_FIXED_NS) continue;
        // Insertion into a list of three, strongest first. Strengths 0.2, 0.5, 0.3, 0.4 in turn
        // leave 0.5, 0.4, 0.3. The >= keeps the earlier light ahead on a tie.
        int at = 0;
        while (at < kept && top[at]->light.shine >= s) at++;
        if (at >= 3) continue;
        for (int j = (kept < 3 ? kept : 2); j > at; j--) top[j] = top[j - 1];
        top[at] = e;
        if (kept < 3) kept++;
    }
    if (boy) {
        // Cleared here so that light_getAmbientLight, which runs next, shows a volume only if one
        // applies at this position.
        boyambient = nullptr;
        boyAmbientShown = 0;
        std::memcpy(boyPosition, p, sizeof boyPosition);
        for (int j = 0; j < 3; j++) {
            boylight[j] = top[j];
            boyshine[j] = top[j] ? top[j]->light.shine : 0.0f;
            // Fixed lights go and come back every frame: the display keeps copies.
            boyLightKind[j] = top[j] ? top[j]->lightType : int16_t(-1);
            if (top[j]) boyLightCopy[j] = top[j]->light;
        }
    }
    // Sums unit directions weighted by shine over the whole list, not just the top three: (1, 0,
    // 0) at 0.6 and (0, -1, 0) at 0.8 give (0.6, -0.8, 0). LIGHT_FIXED_NS lights may take a slot
    // but never turn the shadow.
    alignas(16) float s[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (LightObject* e = objLightHead; e; e = e->next) {
        const LightParam& l = e->light;
        if (l.shine == 0.0f) continue;
        alignas(16) float v[4];
        if (e->lightType == LIGHT_FLAT)
            std::memcpy(v, l.vector, sizeof v);
        else if (e->lightType == LIGHT_OBJ || e->lightType == LIGHT_FIXED)
            towards(v, p, l.pos);
        else
            continue;
        for (int i = 0; i < 3; i++) s[i] += v[i] * l.shine;
    }
    _NormalizeVector(d->shadowVector, s);
    for (int j = 0; j < 3; j++) {
        float* vv = r.vvector[j];
        float* vc = r.vcolor[j];
        const LightObject* e = top[j];
        if (!e) {
            set4(vv, 0.0f, 0.0f, 0.0f, 1.0f);
            set4(vc, 0.0f, 0.0f, 0.0f, 1.0f);
        } else if (e->lightType == LIGHT_FLAT) {
            _NormalizeVector(vv, e->light.vector);
            std::memcpy(vc, e->light.color, 4 * sizeof(float));
        } else {
            towards(vv, p, e->light.pos);
            // Point lights carry falloff and intensity in the slot colour, since the record has no
            // distance; flat colours go in unchanged.
            const float f = e->light.effect * e->light.intensity;
            set4(vc, e->light.color[0] * f, e->light.color[1] * f, e->light.color[2] * f, 0.0f);
        }
        // Runs for empty slots too, so every direction ends with w 0 and every colour with w 1.
        vv[3] = 0.0f;
        vc[3] = 1.0f;
    }
}

// Starts from the stage's ambient colour. The first volume whose inner shape holds the point wins
// outright; between inner and outer shape the colour is blended, and the darkest blend is kept.
// The factor e then dims the three direct lights.
void light_getAmbientLight(DObj* d, int node) {
    if (!d->light) return;
    Light& r = *d->light;
    const float* amb = GlobalStageSetting.AmbientColor;
    std::memcpy(r.vcolor[3], amb, 4 * sizeof(float));
    r.vcolor[3][3] = 1.0f;
    if (!ambientVolumeHead) return;
    alignas(16) float p[4];
    drawnPosition(p, d, node);
    float e = 1.0f, best = 3.0f;
    const AmbientObject* winner = nullptr;
    for (const AmbientObject* a = ambientVolumeHead; a; a = a->next) {
        if (a->ambientType == AMBIENT_GLOBAL) continue;
        const AmbientParam& v = a->ambient;
        alignas(16) float inv[4][4], q[4], u[4], w[4];
        // Transposing inverts a rotation only if it is free of scaling, so a volume's size belongs
        // in scale, min and max rather than in matrix.
        MatrixDrive_SetTransposeMatrix(inv, v.matrix);
        _ApplyMatrix(q, inv, p);
        for (int i = 0; i < 3; i++) {
            // These factors multiply, so a larger one means a smaller shape: with scale 0.01, min
            // 1 reaches 100 units from the centre and max 0.5 reaches 200.
            u[i] = q[i] * v.scale[i] * v.min[i];
            w[i] = q[i] * v.scale[i] * v.max[i];
        }
        u[3] = w[3] = 0.0f;
        float a0, c0;
        if (a->ambientType == AMBIENT_BOX) {
            if (isBoxInside(u)) {
                winner = a;
                break;
            }
            if (!isBoxInside(w)) continue;
            // The axis furthest outside the inner box decides the blend, and the outer distance is
            // measured on that same axis.
            int ax = 0;
            for (int i = 1; i < 3; i++)
                if (std::fabs(u[i]) > std::fabs(u[ax])) ax = i;
            a0 = std::fabs(u[ax]) - 1.0f;
            c0 = 1.0f - std::fabs(w[ax]);
        } else if (a->ambientType == AMBIENT_SPHERE) {
            const float lu = len3(u), lw = len3(w);
            if (lu <= 1.0f) {
                winner = a;
                break;
            }
            if (lw > 1.0f) continue;
            a0 = lu - 1.0f;
            c0 = 1.0f - lw;
        } else {
            continue;
        }
        // 0 at the inner surface, 1 at the outer. In the example above a point 150 along an axis
        // has u 1.5 and w 0.75, so t = 0.5 / 0.75, about 0.667.
        const float t = a0 + c0 > 0.0f ? a0 / (a0 + c0) : 0.0f;
        float c[3];
        for (int i = 0; i < 3; i++) c[i] = v.color[i] + (amb[i] - v.color[i]) * t;
        const float sum = c[0] + c[1] + c[2];
        // best starts at 3, the sum for white, so a blend that bright or brighter leaves the stage
        // ambient in place.
        if (sum < best) {
            for (int i = 0; i < 3; i++) r.vcolor[3][i] = c[i];
            best = sum;
            // Moves from the volume's intensity to 1 at the outer surface: intensity 0.4 with t
            // 0.667 gives 0.8.
            e = v.intensity + (1.0f - v.intensity) * t;
            boyambient = const_cast<AmbientObject*>(a);
        }
    }
    // Replaces any blend kept from volumes met earlier in the list.
    if (winner) {
        for (int i = 0; i < 3; i++) r.vcolor[3][i] = winner->ambient.color[i];
        e = winner->ambient.intensity;
        boyambient = const_cast<AmbientObject*>(winner);
    }
    if (boy) {
        boyAmbientShown = boyambient != nullptr;
        if (boyambient) std::memcpy(boyAmbientColor, boyambient->ambient.color, sizeof boyAmbientColor);
        if (debug_font_flag & 1)
            debug_Printf(0, 80, 0xccccc80u, "eff:%f amb:%f %f %f\n", double(e), double(r.vcolor[3][0]),
                         double(r.vcolor[3][1]), double(r.vcolor[3][2]));
    }
    // Scales in place, so it relies on light_getNearLight having just rewritten the slots;
    // repeated alone, it would dim them further each time.
    for (int j = 0; j < 3; j++)
        for (int i = 0; i < 3; i++) r.vcolor[j][i] *= e;
    r.vcolor[3][3] = 1.0f;
}

// Entry point for one object. An id of 0 marks it unlit and leaves its record untouched.
void light_MakeLightMatrix(DObj* d, int node) {
    if (!d || !d->light || d->light->id == 0) return;
    const char* name = d->polygon ? d->polygon->object_name : "";
    // Must be set before the two calls below, which test boy to decide whether to record their
    // results.
    boy = std::strcmp(name, "boymodel") == 0;
    girl = std::strcmp(name, "girlmodel") == 0;
    light_getNearLight(d, node);
    light_getAmbientLight(d, node);
    Light& r = *d->light;
    // A display object without a polygon gets rates of 1, leaving its colours as computed.
    const float lr = d->polygon ? d->polygon->lightRate : 1.0f;
    const float ar = d->polygon ? d->polygon->ambientRate : 1.0f;
    for (int j = 0; j < 3; j++)
        for (int i = 0; i < 3; i++) r.vcolor[j][i] *= lr;
    for (int i = 0; i < 3; i++) r.vcolor[3][i] *= ar;
    // Built last, because both matrices take the slot values after all dimming and rate scaling.
    _MakeNormalLightMatrix(r.vector, r.vvector[0], r.vvector[1], r.vvector[2]);
    _MakeLightColorMatrix(r.color, r.vcolor[0], r.vcolor[1], r.vcolor[2], r.vcolor[3]);
}
