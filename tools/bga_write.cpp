/*
 * Serialises animation descriptions into byte images whose records refer to each other by offsets
 * from the start of the image, and builds a set of small sample scenes to feed it. A record that
 * points at others is appended first to fix its place, then its targets are appended, and finally
 * it is written again with their offsets filled in. Offset 0 means "none", which is unambiguous
 * because the header sits there. The scene builders only fill in specs, and the camera functions
 * produce plain key lists for a simpler format without offsets.
 */
#include "tools/bga_write.hpp"

#include <algorithm>
#include <cstring>

namespace {

// Writes the bytes of v at a position, growing the image with zeros if needed, so it serves both
// to append and to overwrite. T must be a plain record that can be copied byte by byte.
template <class T> void put(std::string& out, size_t at, const T& v) {
    if (out.size() < at + sizeof v) out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
}

// Returns the offset at which v landed, ready to be stored as a reference in another record.
template <class T> uint32_t append(std::string& out, const T& v) {
    const size_t at = out.size();
    put(out, at, v);
    return uint32_t(at);
}

// Writes a motion header and its keys right behind it, then the header again with the key offset.
// Keys must be in ascending step order, since the last one's step is taken as the length. Without
// keys the header stays at zero counts and offset.
template <class K> uint32_t appendMotion(std::string& out, const std::vector<K>& keys) {
    BgaFileMotion m{};
    m.keys = uint32_t(keys.size());
    m.steps = keys.empty() ? 0 : uint32_t(keys.back().step);
    const uint32_t at = append(out, m);
    if (!keys.empty()) {
        m.keylist = uint32_t(out.size());
        for (const K& k : keys) append(out, k);
        put(out, at, m);
    }
    return at;
}

} // namespace

// One scale is used for all three axes; callers that need a single axis change scl afterwards.
BgaFileKeyFrame bgaKey(int32_t step, float px, float py, float pz, float rx, float ry, float rz, float s,
                       int32_t linear) {
    return BgaFileKeyFrame{{px, py, pz}, {rx, ry, rz}, {s, s, s}, 0, 0, linear, step};
}

BgaFileEnvelopeKey bgaEnvKey(int32_t step, float value, int32_t linear) {
    return BgaFileEnvelopeKey{value, 0, 0, linear, step};
}

std::string bgaWrite(const BgaSpec& s) {
    // Reserves the header's place. The header itself is written last, because the offset of the
    // first object is known only once that object is appended.
    std::string out(sizeof(BgaFileHeader), '\0');
    BgaFileHeader h{};
    std::memcpy(h.BgaID, "BGA", 3);
    h.groupNo = s.groupNo;
    h.ObjectNum = int16_t(s.objects.size());
    h.AnimFlag = ANIM_OFF;
    h.CameraFlag = s.cameraFlag;
    h.Frame = s.frame;
    // Offset of the previous object's record, 0 while there is none.
    uint32_t prev = 0;
    for (const BgaObjectSpec& o : s.objects) {
        BgaFileObject r{};
        r.ObjID = o.id;
        r.ObjNo = o.no;
        // The record starts zeroed and the last byte is left out of the copy, so a longer name is
        // cut but still terminated.
        std::strncpy(r.ObjectName, o.name.c_str(), sizeof r.ObjectName - 1);
        r.ParentObj = o.parent;
        const uint32_t at = append(out, r);
        // Links the list by patching the previous object. That record has been rewritten in full
        // by the end of its own turn, so nothing overwrites the link later; the last object keeps
        // 0.
        if (prev)
            put(out, prev + offsetof(BgaFileObject, Obj), at);
        else
            h.FirstObj = at;
        prev = at;
        r.Motion.keys = uint32_t(o.keys.size());
        // As in appendMotion, the length is the step of the last key, so keys must be in order.
        r.Motion.steps = o.keys.empty() ? 0 : uint32_t(o.keys.back().step);
        if (!o.keys.empty()) {
            r.Motion.keylist = uint32_t(out.size());
            for (const BgaFileKeyFrame& k : o.keys) append(out, k);
        }
        if (!o.envelopes.empty()) {
            r.Envelope = uint32_t(out.size());
            // The whole table is reserved before any payload is appended, which keeps the headers
            // contiguous. The one extra header stays zero and closes the table: two envelopes take
            // three headers.
            out.resize(out.size() + sizeof(BgaFileEnvelopeHeader) * (o.envelopes.size() + 1));
            for (size_t i = 0; i < o.envelopes.size(); i++) {
                const BgaEnvelopeSpec& e = o.envelopes[i];
                BgaFileEnvelopeHeader eh{e.type, 0, 0};
                // The named types store a single record, except the morph weights, which are a
                // motion with keys of their own kind. Every other type falls to the default and is
                // written as a motion of scalar keys.
                switch (e.type) {
                    // The colour is an array bound by reference, so its four bytes are copied and
                    // not a pointer.
                    case EXT_LIGHT_COLOR: eh.data = append(out, e.color); break;
                    case EXT_SCALE_MIN_MAX: eh.data = append(out, e.scale); break;
                    case ENV_MORPH_GIZMO: eh.data = appendMotion(out, e.morph); break;
                    case EXT_PIVOT: eh.data = append(out, e.pivot); break;
                    case EXT_LIGHTNING: eh.data = append(out, e.lightning); break;
                    case EXT_LIGHTNING_POINT: eh.data = append(out, e.target); break;
                    default: eh.data = appendMotion(out, e.keys); break;
                }
                put(out, r.Envelope + i * sizeof eh, eh);
            }
        }
        // Second write of the object, now with its key list and envelope offsets; until here the
        // image holds only the bare record.
        put(out, at, r);
    }
    put(out, 0, h);
    return out;
}

// The key count in the header is enough to find the keys, which follow directly in the order
// given.
std::string sdfCameraWrite(const std::vector<SdfCameraFileKey>& keys) {
    SdfCameraFileHeader h{{'S', 'D', 'F', 0}, int32_t(keys.size()), 0, -1};
    std::string out;
    append(out, h);
    for (const SdfCameraFileKey& k : keys) append(out, k);
    return out;
}

// A scene with one object of each of several kinds, all animated motions ending at step 60 to
// match the frame record. The camera's pitch of -26.565 degrees follows from its place at (0,
// -1200, 2400): the tangent is 1200 / 2400 = 0.5, which aims it at the origin.
BgaSpec bgaTitle() {
    BgaSpec s;
    s.cameraFlag = 1;
    s.frame = {0, 60, 1, 0};
    // A null root turning the cube a quarter and back: two Hermite keys, a linear return.
    BgaObjectSpec root{ID_NULLOBJECT, 0, "title_root", -1, {}, {}};
    root.keys = {bgaKey(0, 0, 0, 0, 0, 0, 0), bgaKey(30, 0, 0, 0, 0, 90, 0),
                 bgaKey(60, 0, 0, 0, 0, 0, 0, 1, 1)};
    s.objects.push_back(root);
    // Parent 0 is the root's number, so the cube hangs from the turning null; the other objects
    // have parent -1.
    BgaObjectSpec cube{ID_OBJECT, 1, "fxcube", 0, {bgaKey(0, 0, 0, 0, 0, 0, 0)}, {}};
    s.objects.push_back(cube);
    // The shape strip, bent by its morph weights and back.
    BgaObjectSpec shape{ID_OBJECT, 2, "fxshape", -1, {bgaKey(0, 120, 0, 0, 0, 0, 0)}, {}};
    BgaEnvelopeSpec morph;
    morph.type = ENV_MORPH_GIZMO;
    // Only the first of the six weights moves, from 0 to 1 at step 30 and back to 0 at step 60.
    morph.morph = {BgaFileMorphGizmoKey{{0, 0, 0, 0, 0, 0}, 0, 0, 0, 0},
                   BgaFileMorphGizmoKey{{1, 0, 0, 0, 0, 0}, 0, 0, 0, 30},
                   BgaFileMorphGizmoKey{{0, 0, 0, 0, 0, 0}, 0, 0, 1, 60}};
    shape.envelopes.push_back(morph);
    s.objects.push_back(shape);
    // A warm stage light over the scene, dimming and back.
    BgaObjectSpec light{ID_STAGE_LIGHT, 3, "title_light", -1, {bgaKey(0, 0, -300, 200, 0, 0, 0)}, {}};
    BgaEnvelopeSpec color;
    color.type = EXT_LIGHT_COLOR;
    const uint8_t warm[4] = {255, 224, 192, 0};
    // The colour member is an array and cannot be assigned from a list, hence the copy.
    std::copy(warm, warm + 4, color.color);
    BgaEnvelopeSpec intensity;
    intensity.type = ENV_INTENSITY;
    // Full intensity at both ends and half at step 30, so the animation can repeat without a jump.
    intensity.keys = {bgaEnvKey(0, 1.0f), bgaEnvKey(30, 0.5f), bgaEnvKey(60, 1.0f, 1)};
    light.envelopes = {color, intensity};
    s.objects.push_back(light);
    // A shadow box under the cube.
    BgaObjectSpec box{ID_SHADOW_BOX, 4, "title_shadow", -1, {bgaKey(0, 0, 40, 0, 0, 0, 0, 2)}, {}};
    BgaEnvelopeSpec mm;
    mm.type = EXT_SCALE_MIN_MAX;
    mm.scale = {{0.01f, 0.01f, 0.01f}, {0.02f, 0.02f, 0.02f}};
    BgaEnvelopeSpec shade;
    shade.type = EXT_LIGHT_COLOR;
    const uint8_t grey[4] = {64, 64, 64, 0};
    std::copy(grey, grey + 4, shade.color);
    box.envelopes = {shade, mm};
    s.objects.push_back(box);
    // The camera, standing at the title's fixed view and looking at the origin.
    s.objects.push_back(
        {ID_CAMERA, 5, "title_camera", -1, {bgaKey(0, 0, -1200, 2400, -26.565f, 180, 0)}, {}});
    return s;
}

// One bolt start and two points. The lightning record and both targets begin with the same number,
// 1, which ties them together; the second number of a target tells the points apart as 1 and 2.
BgaSpec bgaLightning() {
    BgaSpec s;
    s.frame = {0, 30, 1, 0};
    BgaObjectSpec start{ID_LIGHTNING_START, 0, "bolt_start", -1, {bgaKey(0, 0, -200, 0, 0, 0, 0)}, {}};
    BgaEnvelopeSpec data;
    data.type = EXT_LIGHTNING;
    data.lightning = {1, -1, {160, 192, 255, 128}, 1, 4, 2, 8, 1, 3, 30, 4, 64, 0, 0};
    start.envelopes.push_back(data);
    s.objects.push_back(start);
    for (int16_t i = 0; i < 2; i++) {
        BgaObjectSpec p{ID_LIGHTNING_POINT,
                        int16_t(1 + i),
                        "bolt_point",
                        -1,
                        {bgaKey(0, 100.0f * float(i + 1), -100, 0, 0, 0, 0)},
                        {}};
        BgaEnvelopeSpec t;
        t.type = EXT_LIGHTNING_POINT;
        t.target = {1, int16_t(i + 1)};
        p.envelopes.push_back(t);
        s.objects.push_back(p);
    }
    return s;
}

// Two bolts mirrored in x, each a start with two points that share its pair number. Object numbers
// are 3 * pair and the two after it, so the pairs take 3 to 5 and 6 to 8 without overlap.
BgaSpec bgaLightningRoom() {
    BgaSpec s;
    s.groupNo = 11;
    s.frame = {0, 60, 1, 0};
    for (int16_t pair = 1; pair <= 2; pair++) {
        const float side = pair == 1 ? -1.0f : 1.0f;
        BgaObjectSpec start{ID_LIGHTNING_START,
                            int16_t(3 * pair),
                            "bolt_start",
                            -1,
                            {bgaKey(0, 900.0f * side, -450, 1000, 0, 0, 0, 1.0f)},
                            {}};
        // Set after bgaKey because only the x scale carries this value; y and z keep the 1.0
        // passed above.
        start.keys[0].scl[0] = pair == 1 ? 2.25f : 0.0f; // the seed
        BgaEnvelopeSpec data;
        data.type = EXT_LIGHTNING;
        data.lightning = {pair, -1, {60, 90, 255, 128}, 20, 40, 5, 15, 5, 20, 60, 36, 100, 0, 0};
        start.envelopes.push_back(data);
        s.objects.push_back(start);
        for (int16_t i = 0; i < 2; i++) {
            // The points step from the start towards the middle: for the second pair, from (900,
            // -450, 1000) to (600, -250, 600) and then (300, -100, 300).
            const float x = (600.0f - 300.0f * float(i)) * side, y = -250.0f + 150.0f * float(i),
                        z = 600.0f - 300.0f * float(i);
            BgaObjectSpec p{ID_LIGHTNING_POINT,
                            int16_t(3 * pair + 1 + i),
                            "bolt_point",
                            -1,
                            {bgaKey(0, x, y, z, 0, 0, 0)},
                            {}};
            BgaEnvelopeSpec t;
            t.type = EXT_LIGHTNING_POINT;
            t.target = {pair, int16_t(i + 1)};
            p.envelopes.push_back(t);
            s.objects.push_back(p);
        }
    }
    return s;
}

// A group of one still null object: an animation that only runs its frames.
BgaSpec bgaHeldNull(int group, float frames, const char* name) {
    BgaSpec s;
    s.groupNo = group;
    s.frame = {0, frames, 1, 0};
    // The single key at step 0 gives the motion a length of 0, so the duration comes from the
    // frame record alone.
    s.objects.push_back({ID_NULLOBJECT, 0, name, -1, {bgaKey(0, 0, 0, 0, 0, 0, 0)}, {}});
    return s;
}

// The scene also carries an interest marker at (-400, 0, 200), in front of the girl: its level
// (scale x) is 3 from the scene's second frame to its 56th, 0 before and after; seen only.
BgaSpec bgaScriptRoom() {
    BgaSpec s = bgaHeldNull(9, 60, "script_room");
    // Builds keys at a fixed place, with the linear flag set and every scale 0, then puts the
    // level into scale x.
    const auto key = [](int32_t step, float level) {
        BgaFileKeyFrame k = bgaKey(step, -400, 0, 200, 0, 0, 0, 0, 1);
        k.scl[0] = level;
        return k;
    };
    // Neighbouring keys at 0 and 1 and at 56 and 57 confine each change of level to one step. The
    // last key repeats 0 at step 60 so that the motion lasts as long as the scene.
    s.objects.push_back({ID_KYOMI_NULL,
                         1,
                         "script_room_kyomi",
                         -1,
                         {key(0, 0), key(1, 3), key(56, 3), key(57, 0), key(60, 0)},
                         {}});
    return s;
}

BgaSpec bgaTestIdol() {
    return bgaHeldNull(23, 200, "test_idol");
}

BgaSpec bgaBoxBlast() {
    return bgaHeldNull(13, 20, "box_blast");
}

BgaSpec bgaBoxBreak() {
    return bgaHeldNull(14, 12, "box_break");
}

BgaSpec bgaBoxFloorBreak() {
    return bgaHeldNull(15, 12, "box_floor_break");
}

BgaSpec bgaPoolSplash(bool large) {
    return large ? bgaHeldNull(17, 24, "pool_splash_l") : bgaHeldNull(16, 16, "pool_splash_s");
}

// k must be from 0 to 4, as it indexes both tables. It also picks the group, 18 to 22: k = 3 gives
// group 21, "gene_call", with 16 frames. The neighbouring builders use 17 and 23, so this range
// has no room to grow.
BgaSpec bgaGenerator(int k) {
    static const char* const names[5] = {"gene_appear", "gene_loop", "gene_disappear", "gene_call",
                                         "gene_gameover"};
    static const float frames[5] = {20, 30, 20, 16, 24};
    return bgaHeldNull(18 + k, frames[k], names[k]);
}

BgaSpec bgaCapsuleLight(bool loop) {
    return loop ? bgaHeldNull(25, 30, "capsule_loop") : bgaHeldNull(24, 20, "capsule_on");
}

std::vector<SdfCameraFileKey> sdfCameraSample() {
    std::vector<SdfCameraFileKey> v;
    // A pan along x past the room at the default view's height and distance, looking the same
    // way; 47.27 degrees give the rasteriser's focus of 512.
    for (int i = 0; i < 4; i++) {
        // x runs through -150, -50, 50 and 150. Eye and target share it, so the viewing direction
        // stays the same along the pan.
        const float x = -150.0f + 100.0f * float(i);
        v.push_back({float(i), {x, -300, -900}, {x, 0, 0}, 0, 47.27f});
    }
    return v;
}

// Unlike the sample pan, this path turns the view: the eye swings round from x = -2500 to 0 while
// the target stays at z = 500 for two keys and then moves to 800 and 1000.
std::vector<SdfCameraFileKey> sdfCameraRoom() {
    // 1024 / 448 x 224 = 512: a field of view of 47.27 degrees gives the projection 512.
    return {{0, {-2500, -900, 500}, {0, 0, 500}, 0, 47.27f},
            {1, {-2000, -900, 2000}, {0, 0, 500}, 0, 47.27f},
            {2, {-1000, -800, 2600}, {0, 0, 800}, 0, 47.27f},
            {3, {0, -700, 2700}, {0, 0, 1000}, 0, 47.27f}};
}
