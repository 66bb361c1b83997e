// The screen table's engine: the current screen and its sub-screens, their functions, the fade
// machine, item selection by the pad, and the items' drawing into the debug list.
#include "platform/rast.hpp"
#include "qr_ids.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_local.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/stage_table.hpp"
#include "src/math/qr_rand.hpp"
#include "src/motion/motion_se.hpp"
#include "src/render/dl.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/tex.hpp"
#include "src/render/tqx.hpp"
#include "src/stage/gflag.hpp"

#include <cstdio>
#include <cstring>

// Runs one menu frame for each call of exec_layout_texture: masks are reset, then sub-screen
// functions run from the deepest upwards, each result going to the screen above until the current
// screen receives the last. Screens and items live in shared tables, and status_for_fading decides
// which functions, selections and switches are allowed at the moment. A switch is a request that
// stores its target; texture_fading makes that target current once the fade-out is over.
// init_layout_texture comes first for a stage, because it binds the textures and picks the start
// screen. The trace code reads this state and changes none of it.
int32_t lt_item_select_disable;
// Non-zero makes the STAGE_LOGO start go to LA_TITLE_NEW_GAME_ONLY instead of LA_BOOT_MC_CHECK.
int32_t layoutBootFlag;

namespace {

constexpr uint32_t kPadUp = 0x1000, kPadDown = 0x4000, kPadLeft = 0x8000, kPadRight = 0x2000;
constexpr uint32_t kPadAccept = 0x40, kPadBack = 0x10;
constexpr int kSeAccept = 91, kSeBack = 92;
constexpr int kFadeCancelMax = 256; // items of one chain the fade-cancel marking compares

// Target of the switch under way. It keeps its old value afterwards, so it means something only in
// the fade-out states.
int32_t reserve_layout_id;
// Set just before each screen's function runs, so lt_link_layout answers for that screen's own
// item.
int32_t current_property_item = -1;
int32_t first_call_flag = 1;
int32_t status_for_fading = NO_FADE;
int32_t fade_mode = FADE_MODE_ON;
int (*special_item_select_func)(int);
int32_t counter, counter_max;
// Only the alpha changes, from 0 for unseen to 127 for full; texture_fading sets it and
// display_texture applies it.
RGBA layout_texture_rgba{128, 128, 128, 0};
const RGBA layout_texture_rgba_nofade{128, 128, 128, 127};

// Items drawn by the last run, for the screen trace.
int16_t drawnItems[TEX_PROPERTY_ROWS];
int drawnCount;

bool validLayout(int id) {
    return id >= 0 && id < TEX_LAYOUT_ROWS;
}
bool validItem(int id) {
    return id >= 0 && id < TEX_PROPERTY_ROWS;
}

// The chain below a screen (its sub-screens in order); a loop or a bad id ends it.
int subChain(int layout, int* out) {
    // The count limit is what ends a looped chain: no more than TEX_LAYOUT_ROWS ids are written,
    // which is the size callers must give out.
    int n = 0;
    for (int s = validLayout(layout) ? texLayout[size_t(layout)].sub_layout : -1;
         s != -1 && n < TEX_LAYOUT_ROWS; s = texLayout[size_t(s)].sub_layout) {
        if (!validLayout(s)) {
            std::printf("screen %d: sub-screen %d is not in the table\n", layout, s);
            break;
        }
        out[n++] = s;
    }
    return n;
}

// A screen's item range, clipped to the item table.
void itemRange(int layout, int& first, int& end) {
    const TexLayout& l = texLayout[size_t(layout)];
    first = l.property[0] < 0 ? 0 : l.property[0];
    end = l.property[1] > TEX_PROPERTY_ROWS ? TEX_PROPERTY_ROWS : l.property[1];
}

// Frames of a fade of t seconds; less than a frame is no fade.
int32_t fadeFrames(float t) {
    // The upper bound keeps the cast to int32_t in range, and a NaN fails both comparisons and
    // gives 0. At 60 frames a second, 0.5 gives 30 frames and 0.01 gives 0.
    const float n = t * float(sysFrameRate());
    return n >= 1.0f && n < 1e6f ? int32_t(n) : 0;
}

int collectItems(int layout, int* out) {
    // One place more than a chain can fill, since the screen itself goes in front of its
    // sub-screens.
    int chain[TEX_LAYOUT_ROWS + 1];
    chain[0] = layout;
    const int n = subChain(layout, chain + 1) + 1;
    int k = 0;
    for (int c = 0; c < n; c++) {
        int first = 0, end = 0;
        itemRange(chain[c], first, end);
        for (int i = first; i < end && k < kFadeCancelMax; i++) out[k++] = i;
    }
    return k;
}

// Position and size count as well as the texture area, so the same picture at another place on the
// next screen still fades.
bool sameArt(const TexProperty& a, const TexProperty& b) {
    return a.tex_id == b.tex_id && a.u == b.u && a.v == b.v && a.uw == b.uw && a.vh == b.vh && a.x == b.x &&
           a.y == b.y && a.w == b.w && a.h == b.h;
}

// Marks items that look the same on both screens, so that they stay at full alpha while the rest
// fades out and in. The marks last through the new screen's fade-in, until a later switch
// involving those items clears them.
void display_texture_fade_cancel_chk(int before_layout_id, int next_layout_id) {
    int before[kFadeCancelMax], next[kFadeCancelMax];
    const int nb = collectItems(before_layout_id, before), nn = collectItems(next_layout_id, next);
    // Both lists are cleared before any pair is compared; clearing inside the comparison would
    // wipe marks just set on items that the two screens share.
    for (int i = 0; i < nb; i++) texProperty[size_t(before[i])].flags &= ~kItemFadeCancel;
    for (int i = 0; i < nn; i++) texProperty[size_t(next[i])].flags &= ~kItemFadeCancel;
    for (int i = 0; i < nb; i++)
        for (int j = 0; j < nn; j++)
            if (sameArt(texProperty[size_t(before[i])], texProperty[size_t(next[j])])) {
                texProperty[size_t(before[i])].flags |= kItemFadeCancel;
                texProperty[size_t(next[j])].flags |= kItemFadeCancel;
            }
}

void startSwitch(int id) {
    reserve_layout_id = id;
    display_texture_fade_cancel_chk(current_layout_id, id);
    // With fading off the next texture_fading call swaps the screens at once. Otherwise
    // FADE_OUT_READY lets it load the counter from the outgoing screen's fade-out time.
    status_for_fading = fade_mode == FADE_MODE_OFF ? FADE_OUT_COMPLETE : FADE_OUT_READY;
}

// Puts every sub-screen back to its first item and makes its function see a first call again. The
// top screen is reset by the callers, as its first-call flag is the separate global one.
void enterChain(int layout) {
    int chain[TEX_LAYOUT_ROWS];
    const int n = subChain(layout, chain);
    for (int c = 0; c < n; c++) {
        TexLayout& s = texLayout[size_t(chain[c])];
        s.current_item = s.first_item;
        s.first_call_flag = 1;
    }
}

// Advances the fade by one frame. Here tl is the screen being shown, so it supplies the fade-out
// time, while the incoming screen's fade-in time is looked up at the swap.
void texture_fading(const TexLayout& tl) {
    if (fade_mode == FADE_MODE_ON) {
        if (status_for_fading == NO_FADE && fadeFrames(tl.fadein_time) == 0)
            status_for_fading = FADE_IN_COMPLETE;
        // Without a fade-out time the old picture stays at full alpha for the frame of the swap;
        // FADE_OUT_COMPLETE2 enters the swap below the line that would set alpha to 0.
        if (status_for_fading == FADE_OUT_READY && fadeFrames(tl.fadeout_time) == 0) {
            layout_texture_rgba.a = 127;
            status_for_fading = FADE_OUT_COMPLETE2;
        }
    } else if (fade_mode == FADE_MODE_OFF) {
        if (status_for_fading == NO_FADE || status_for_fading == FADE_IN)
            status_for_fading = FADE_IN_COMPLETE;
    }
    switch (status_for_fading) {
        case NO_FADE:
            counter = counter_max = fadeFrames(tl.fadein_time);
            status_for_fading = FADE_IN;
            [[fallthrough]];
        case FADE_IN:
            // The counter runs down, so alpha rises. Over 30 frames the first gives 127 * 0 / 30 =
            // 0, the second 4 and the last 122; FADE_IN_COMPLETE then sets 127.
            layout_texture_rgba.a =
                counter_max > 0 ? uint8_t(127u * uint32_t(counter_max - counter) / uint32_t(counter_max))
                                : 127;
            if (--counter <= 0) status_for_fading = FADE_IN_COMPLETE;
            break;
        case FADE_IN_COMPLETE: layout_texture_rgba.a = 127; break;
        case FADE_OUT_READY:
            counter = counter_max = fadeFrames(tl.fadeout_time);
            status_for_fading = FADE_OUT;
            break;
        case FADE_OUT:
            // The mirror of the fade-in: over 30 frames alpha goes from 127 * 30 / 30 = 127 down
            // to 4, and FADE_OUT_COMPLETE sets 0 in the next frame.
            layout_texture_rgba.a =
                counter_max > 0 ? uint8_t(127u * uint32_t(counter) / uint32_t(counter_max)) : 0;
            if (--counter <= 0) status_for_fading = FADE_OUT_COMPLETE;
            break;
        case FADE_OUT_COMPLETE: layout_texture_rgba.a = 0; [[fallthrough]];
        case FADE_OUT_COMPLETE2: {
            // A target outside the table falls back to the current screen, which is then entered
            // afresh.
            if (!validLayout(reserve_layout_id)) reserve_layout_id = current_layout_id;
            current_layout_id = reserve_layout_id;
            first_call_flag = 1;
            TexLayout& n = texLayout[size_t(current_layout_id)];
            n.current_item = n.first_item;
            status_for_fading = NO_FADE;
            if (fadeFrames(n.fadein_time) == 0) {
                status_for_fading = FADE_IN_COMPLETE;
                // The new screen is already in FADE_IN_COMPLETE, where links work. Blocking
                // selection for the rest of this frame keeps one button press from acting on it as
                // well.
                lt_item_select_disable = 1;
            }
            enterChain(current_layout_id);
            break;
        }
        default: break;
    }
}

void drawBackground(const TexLayout& tl) {
    layoutBackground(tl, -113, 226);
}

// Draws one item in up to two parts: random points over the selected item, then its textured
// sprite. A masked item, or one without a texture, can still get the points while it is selected.
void display_texture(int ln, int tex) {
    TexProperty& p = texProperty[size_t(tex)];
    const RECT r = layoutItemRect(p);
    const int32_t x16 = r.x, y16 = r.y, width16 = r.w, height16 = r.h;
    // Points appear only when the item can really be chosen: selection is not blocked and the
    // fade-in is over.
    const bool sparkle = tex == texLayout[size_t(ln)].current_item && !lt_item_select_disable &&
                         status_for_fading == FADE_IN_COMPLETE;
    const bool masked = p.flags & kItemMask;
    if ((masked || p.tolvtex_id < 0) && !sparkle) return;
    tqx_StartPacketPri(DL_DEBUG);
    if (sparkle && width16 > 0 && height16 > 0) {
        tqx_SetZTest(0);
        const int32_t n = layoutSparklePoints(p);
        for (int32_t i = 0; i < n; i++) {
            int32_t xy[2];
            xy[0] = x16 + qr_rand() % width16;
            xy[1] = y16 + qr_rand() % height16;
            const uint8_t a = uint8_t(qr_rand() % 127 + 32);
            tqx_PointOffset(xy, 0x800000, RGBA{128, 128, 128, a}, 1);
        }
        tqx_SetZTest(1);
    }
    // An item without its texture (not on the disc) is left undrawn.
    if (!masked && p.tolvtex_id >= 0) {
        // The open packet is closed before the texture transfer goes into the same list, and a new
        // one is started for the sprite.
        tqx_EndPacket();
        tex_TransTexture(p.tolvtex_id, DL_DEBUG);
        tqx_StartPacketPri(DL_DEBUG);
        // Coordinates are in sixteenths, so 8 is half a pixel or texel. Top edge and height change
        // together, which leaves the bottom edge where layoutItemRect put it.
        const RECT spr{x16, y16 + 8, width16, height16 - 8};
        const RECT uv{p.u * 16 + 8, p.v * 16 + 8, p.uw * 16, p.vh * 16 - 8};
        const int32_t* hl = GlobalStageSetting.HighLightColor;
        // The complement in eight bits is 255 minus the value, so a HighLightColor of 127 gives
        // 128 and a higher one darkens the sprite.
        const RGBA c{uint8_t(~hl[0]), uint8_t(~hl[1]), uint8_t(~hl[2]),
                     (p.flags & kItemFadeCancel) ? layout_texture_rgba_nofade.a : layout_texture_rgba.a};
        tqx_SetAlpha(1, SEMI_SRCHALF, 0);
        tqx_SetZTest(0);
        tqx_SetZWrite(0);
        tqx_SpriteSensitiveOffset(&spr, uint32_t(-101), &uv, c, 1);
        tqx_SetZTest(1);
        tqx_SetZWrite(1);
        // The bound matters because screens of one chain may have overlapping item ranges and so
        // draw an item twice in a frame.
        if (drawnCount < TEX_PROPERTY_ROWS) drawnItems[drawnCount++] = int16_t(tex);
    }
    tqx_EndPacket();
}

void drawItems(int layout) {
    int first = 0, end = 0;
    itemRange(layout, first, end);
    for (int i = first; i < end; i++) display_texture(layout, i);
}

// Moves the selection of one screen by the pad, then follows its accept or back link. Links of -1
// lead nowhere, and of several directions pressed together the first in the order up, down, left,
// right wins.
void default_item_select(int ln) {
    TexLayout& l = texLayout[size_t(ln)];
    const int c = l.current_item;
    if (c == -1 || lt_item_select_disable) return;
    if (!validItem(c)) {
        std::printf("screen %d: current item %d is not in the table\n", ln, c);
        l.current_item = -1;
        return;
    }
    const uint32_t press = pad[0].press;
    if (special_item_select_func) {
        int (*f)(int) = special_item_select_func;
        // Cleared before the call, so the function serves for one selection and may install a
        // successor while it runs. Its result is stored unchecked and tested against the table the
        // next time.
        special_item_select_func = nullptr;
        l.current_item = f(c);
    } else {
        const TexProperty& p = texProperty[size_t(c)];
        if ((press & kPadUp) && p.a0 != -1)
            l.current_item = p.a0;
        else if ((press & kPadDown) && p.a1 != -1)
            l.current_item = p.a1;
        else if ((press & kPadLeft) && p.a2 != -1)
            l.current_item = p.a2;
        else if ((press & kPadRight) && p.a3 != -1)
            l.current_item = p.a3;
    }
    // Accept and back follow the links of the item that was current before any move.
    const TexProperty& p = texProperty[size_t(c)];
    if ((press & kPadAccept) && p.a4 != -1 && status_for_fading == FADE_IN_COMPLETE) {
        ExecuteSEPackage(nullptr, kSeAccept);
        lt_switch_layout(p.a4);
        return;
    }
    if ((press & kPadBack) && p.a5 != -1 && status_for_fading == FADE_IN_COMPLETE) {
        ExecuteSEPackage(nullptr, kSeBack);
        lt_switch_layout(p.a5);
    }
}

void display_primary_texture_layout(int layout, int result) {
    TexLayout& tl = texLayout[size_t(layout)];
    drawBackground(tl);
    // Functions rest before the fade-in and during the fade-out. first_call_flag is therefore
    // cleared only after a call was made, and a new screen's function is sure to see it set.
    if (tl.func && (status_for_fading == FADE_IN || status_for_fading == FADE_IN_COMPLETE)) {
        const int r = tl.func(first_call_flag, result);
        // A result of -1 asks for nothing. Others count only once the fade-in is over, but
        // LA_GAME_OVER_CONTINUE gets through during the fade-in too. If the function itself has
        // already started a switch, the status has changed and an ordinary result is dropped.
        if (r != -1 &&
            ((status_for_fading == FADE_IN_COMPLETE && r != current_layout_id) || r == LA_GAME_OVER_CONTINUE))
            lt_switch_layout(r);
        first_call_flag = 0;
    }
    // This may change current_layout_id, yet the items below are still those of the screen this
    // frame began with.
    texture_fading(tl);
    drawItems(layout);
}

} // namespace

// Binds the textures of items first..end - 1 by their file's base name.
void init_textures_of_specified_property(int first, int end) {
    if (first < 0) first = 0;
    if (end > TEX_PROPERTY_ROWS) end = TEX_PROPERTY_ROWS;
    for (int i = first; i < end; i++) {
        TexProperty& p = texProperty[size_t(i)];
        if (p.tex_id < 0 || p.tex_id >= TEX_FILE_ROWS) {
            p.tolvtex_id = -1, p.tolvtex_data = nullptr;
            continue;
        }
        const char* file = texFile[size_t(p.tex_id)];
        const char* slash = std::strrchr(file, '/');
        char name[32]{};
        std::snprintf(name, sizeof name, "%s", slash ? slash + 1 : file);
        if (char* dot = std::strrchr(name, '.')) *dot = 0;
        const int no = tex_GetTextureNo(name);
        TextureData* data = no >= 0 ? tex_GetTextureData(no) : nullptr;
        if (!data) {
            std::printf("no texture loaded.(%s)\n", file);
            p.tolvtex_id = -1, p.tolvtex_data = nullptr;
            continue;
        }
        p.tolvtex_id = no, p.tolvtex_data = data;
        tex_SetSamplingType(data, 1, 1);
    }
}

namespace {

// The screen trace: the stage's start screen, switches, refused requests and the screen's state.
struct TraceState {
    // Starting values that no real frame has, so the first traced frame is written out.
    int32_t screen = -1, status = -1, alpha = -1, item = -2;
    char subs[256] = "", shown[512] = "";
};
TraceState traced;
int32_t pendingStartStage = -1;
int32_t switchFrom = -1, switchTo = -1;
int32_t refusedLog[8], refusedCount;
int32_t tracedPause = -1; // GAME_PAUSE at the last traced frame, -1 before the first
struct McLine {
    int32_t cmd, port, file, result;
};
McLine mcLog[8];
int32_t mcCount;

// Writes runs of consecutive ids as ranges: 3, 4, 5, 9 becomes "3-5,9", and an empty list "-". The
// 16 characters kept in reserve hold the longest entry, so a full buffer ends the text between
// entries.
void rangesText(const int16_t* items, int n, char* out, size_t size) {
    size_t k = 0;
    out[0] = 0;
    for (int i = 0; i < n && k + 16 < size;) {
        int j = i;
        while (j + 1 < n && items[j + 1] == items[j] + 1) j++;
        k += size_t(std::snprintf(out + k, size - k, i ? ",%d" : "%d", items[i]));
        if (j > i) k += size_t(std::snprintf(out + k, size - k, "-%d", items[j]));
        i = j + 1;
    }
    if (!k) std::snprintf(out, size, "-");
}

// Writes the events gathered since the last call first and empties their logs, then the screen's
// state, but only if something in it differs from the last traced frame. A fade gives a line for
// each change of alpha.
void traceScreen(uint32_t frame) {
    if (pendingStartStage >= 0) {
        traceLine(kTraceScreen, frame, "stage %d %d", pendingStartStage, current_layout_id);
        pendingStartStage = -1;
    }
    for (int i = 0; i < refusedCount; i++) traceLine(kTraceScreen, frame, "refused %d", refusedLog[i]);
    refusedCount = 0;
    if (switchFrom >= 0) traceLine(kTraceScreen, frame, "switch %d %d", switchFrom, switchTo);
    switchFrom = -1;
    for (int i = 0; i < mcCount; i++)
        traceLine(kTraceScreen, frame, "mc %d %d %d %d", mcLog[i].cmd, mcLog[i].port, mcLog[i].file,
                  mcLog[i].result);
    mcCount = 0;
    const int32_t paused = systemStatus.GAME_PAUSE ? 1 : 0;
    if (tracedPause != -1 && paused != tracedPause) traceLine(kTraceScreen, frame, "pause %d", paused);
    tracedPause = paused;
    TraceState now;
    now.screen = current_layout_id;
    now.status = status_for_fading;
    now.alpha = layout_texture_rgba.a;
    now.item = validLayout(current_layout_id) ? texLayout[size_t(current_layout_id)].current_item : -1;
    int chain[TEX_LAYOUT_ROWS];
    const int n = subChain(current_layout_id, chain);
    size_t k = 0;
    for (int c = 0; c < n && k + 24 < sizeof now.subs; c++)
        k += size_t(std::snprintf(now.subs + k, sizeof now.subs - k, c ? ",%d:%d" : "%d:%d", chain[c],
                                  texLayout[size_t(chain[c])].current_item));
    if (!k) std::snprintf(now.subs, sizeof now.subs, "-");
    rangesText(drawnItems, drawnCount, now.shown, sizeof now.shown);
    if (now.screen != traced.screen || now.status != traced.status || now.alpha != traced.alpha ||
        now.item != traced.item || std::strcmp(now.subs, traced.subs) || std::strcmp(now.shown, traced.shown))
        traceLine(kTraceScreen, frame, "screen %d fade %d alpha %d item %d sub %s show %s", now.screen,
                  now.status, now.alpha, now.item, now.subs, now.shown);
    traced = now;
}

} // namespace

// Keeps up to 8 entries between two traced frames; further ones are dropped.
void layoutTraceMc(int cmd, int port, int file, int result) {
    if (traceOn(kTraceScreen) && mcCount < int(std::size(mcLog)))
        mcLog[mcCount++] = {cmd, port, file, result};
}

// Accepts a request only when the current screen has finished fading in and the target is another
// screen; LA_GAME_OVER_CONTINUE is accepted in any state. A refused request is not queued, so a
// caller that still wants it must ask again.
void lt_switch_layout(int id) {
    if (!validLayout(id)) {
        std::printf("screen %d is not in the table\n", id);
        return;
    }
    if ((status_for_fading == FADE_IN_COMPLETE && id != current_layout_id) || id == LA_GAME_OVER_CONTINUE) {
        startSwitch(id);
        return;
    }
    if (traceOn(kTraceScreen) && refusedCount < int(std::size(refusedLog))) refusedLog[refusedCount++] = id;
}

int lt_get_current_layout() {
    // Once a switch has begun the target is reported, although the old screen is still drawn. The
    // comparison needs the fade-out states to be numbered from FADE_OUT_READY upwards, above the
    // others.
    const bool switching = status_for_fading >= FADE_OUT_READY && validLayout(reserve_layout_id);
    return switching ? reserve_layout_id : current_layout_id;
}

int lt_fade_status() {
    return status_for_fading;
}
int lt_current_property_item() {
    return current_property_item;
}
int lt_link_layout(int button) {
    if (!validItem(current_property_item)) return -1;
    const TexProperty& p = texProperty[size_t(current_property_item)];
    switch (button) {
        case 0: return p.a4;
        case 1: return p.a5;
        case 2: return p.a6;
        case 3: return p.a7;
        default: return -1;
    }
}
// Changes the mask for the current frame only, as exec_layout_texture reloads it from the default
// mask at its start. A screen function must repeat the call each frame to keep an item hidden.
// Only bit 0 of mask counts.
uint32_t lt_mask_property(int id, int mask) {
    if (!validItem(id)) return 0;
    uint32_t& f = texProperty[size_t(id)].flags;
    f = (f & ~kItemMask) | ((mask & 1) ? kItemMask : 0);
    return f;
}
// Sets the lasting mask, which reaches the drawn flag when the next frame starts.
void lt_default_mask_property(int id, int mask) {
    if (!validItem(id)) return;
    uint32_t& f = texProperty[size_t(id)].flags;
    f = (f & ~kItemMaskDefault) | ((mask & 1) ? kItemMaskDefault : 0);
}
void lt_set_item_select_func(int (*func)(int)) {
    special_item_select_func = func;
}
void lt_set_fade_mode(int mode) {
    fade_mode = mode;
}

namespace {
// Steps through the stage's own screens and wraps at both ends: in a range of 10 to 14, a step of
// 1 from 14 gives 10. The id changes directly, with no fade and no reset of the items.
int stepLayout(int stage, int step) {
    if (stage < 0 || stage >= kStageDataRows) return current_layout_id;
    const int first = stageData[size_t(stage)].texrange[0], last = stageData[size_t(stage)].texrange[1];
    if (!validLayout(first) || !validLayout(last) || first > last) return current_layout_id;
    int id = current_layout_id + step;
    if (id < first) id = last;
    if (id > last) id = first;
    if (id == LA_GAME_OVER_CONTINUE)
        lt_switch_layout(id);
    else
        current_layout_id = id;
    return current_layout_id;
}
} // namespace

int lt_prev_layout(int stage) {
    return stepLayout(stage, -1);
}
int lt_next_layout(int stage) {
    return stepLayout(stage, 1);
}

void exec_layout_texture() {
    if (!validLayout(current_layout_id)) current_layout_id = LA_GAME_PLAY;
    const int32_t from = current_layout_id;
    drawnCount = 0;
    int chain[TEX_LAYOUT_ROWS];
    const int n = subChain(current_layout_id, chain);
    // Must come before any screen function, or the masks that the functions set for this frame
    // would be overwritten.
    auto copyMasks = [](int layout) {
        int first = 0, end = 0;
        itemRange(layout, first, end);
        for (int i = first; i < end; i++) {
            uint32_t& f = texProperty[size_t(i)].flags;
            f = (f & ~kItemMask) | ((f & kItemMaskDefault) ? kItemMask : 0);
        }
    };
    copyMasks(current_layout_id);
    for (int c = 0; c < n; c++) copyMasks(chain[c]);
    int result = -1;
    // Deepest sub-screen first, because each function takes the result of the one below it. A
    // screen without a function, or one resting during a fade, passes -1 on.
    for (int c = n - 1; c >= 0; c--) {
        TexLayout& s = texLayout[size_t(chain[c])];
        current_property_item = s.current_item;
        int r = -1;
        if (s.func && (status_for_fading == FADE_IN || status_for_fading == FADE_IN_COMPLETE)) {
            r = s.func(s.first_call_flag, result);
            s.first_call_flag = 0;
        }
        result = r;
        if (s.current_item != -1 && !lt_item_select_disable) default_item_select(chain[c]);
    }
    const int layout = current_layout_id;
    // Read before the screen function runs, so a screen that starts the frame without an item gets
    // no selection in it.
    const bool selects = texLayout[size_t(layout)].current_item != -1;
    current_property_item = texLayout[size_t(layout)].current_item;
    display_primary_texture_layout(layout, result);
    // Uses current_layout_id again, not layout, since the fade may have put a new screen in place.
    if (selects && !lt_item_select_disable) default_item_select(current_layout_id);
    for (int c = 0; c < n; c++) drawItems(chain[c]);
    // The block lasts to the end of one run; whoever wants it longer must set it again each frame.
    lt_item_select_disable = 0;
    if (current_layout_id != from) {
        switchFrom = from, switchTo = current_layout_id;
    }
}

void layoutBindStageTextures(int stage) {
    if (stage < 0 || stage >= kStageDataRows) return;
    const StageData& row = stageData[size_t(stage)];
    const int first = row.texrange[0] < 0 ? 0 : row.texrange[0];
    const int last = row.texrange[1] >= TEX_LAYOUT_ROWS ? TEX_LAYOUT_ROWS - 1 : row.texrange[1];
    for (int id = first; id <= last; id++)
        init_textures_of_specified_property(texLayout[size_t(id)].property[0],
                                            texLayout[size_t(id)].property[1]);
}

// Enters the stage's first screen without a fade-out. NO_FADE makes the first frame begin that
// screen's own fade-in, and a selection function left from the previous stage is dropped.
void init_layout_texture(int stage) {
    special_item_select_func = nullptr;
    int start = LA_GAME_PLAY;
    if (stage == STAGE_LOGO) {
        gflagInit();
        start = layoutBootFlag ? LA_TITLE_NEW_GAME_ONLY : LA_BOOT_MC_CHECK;
    }
    layoutBindStageTextures(stage);
    current_layout_id = start;
    first_call_flag = 1;
    status_for_fading = NO_FADE;
    TexLayout& l = texLayout[size_t(start)];
    l.current_item = l.first_item;
    current_property_item = l.current_item;
    enterChain(start);
    // Play runs object list 0.
    isysGObjActiveLink(0, 1);
    if (traceOn(kTraceScreen)) {
        traceRegister(kTraceScreen, traceScreen);
        pendingStartStage = stage;
    }
}

void layoutBackground(const TexLayout& tl, int32_t top, int32_t lines) {
    // The colours run from 0 to 1 and become 0 to 255, but alpha is scaled to 127: a bg_a of 0.5
    // gives 63.
    const RGBA c{uint8_t(tl.bg_r * 255.0f), uint8_t(tl.bg_g * 255.0f), uint8_t(tl.bg_b * 255.0f),
                 uint8_t(tl.bg_a * 127.0f)};
    // Blend row 7 leaves the picture as it is at alpha 0: such a sprite is not built.
    if (c.a == 0) return;
    const RECT spr{-320 * 16, top * 16, 640 * 16, lines * 16};
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, SEMI_SRCHALF, 0);
    tqx_SetZTest(0);
    tqx_SetZWrite(0);
    tqx_SpriteSensitiveOffset(&spr, uint32_t(-1), nullptr, c, 1);
    tqx_SetZTest(1);
    tqx_SetZWrite(1);
    tqx_EndPacket();
}

// Gives the rectangle in sixteenths of a pixel from the screen's centre. Height takes 8 per unit,
// not 16, so a 200 by 32 item is 3200 by 256. Centred, its left edge is (10240 - 3200) / 2 - 5120
// = -1600, or 100 pixels left of the middle. A zero w or h takes the texture area's size.
RECT layoutItemRect(const TexProperty& p) {
    const int32_t width16 = (p.w ? p.w : p.uw) * 16, height16 = (p.h ? p.h : p.vh) * 8;
    return RECT{p.centering ? (10240 - width16) / 2 - 5120 : (p.x - 320) * 16, (p.y - 113) * 16, width16,
                height16};
}

// The number grows with the area: 3200 by 256 gives 819200 / 1200 = 682 points. An item without
// area gives 0.
int32_t layoutSparklePoints(const TexProperty& p) {
    const RECT r = layoutItemRect(p);
    return r.w > 0 && r.h > 0 ? r.w * r.h / 1200 : 0;
}

LayoutEngineState layoutEngineState() {
    // The values are matched by position, so their order must follow the fields of
    // LayoutEngineState.
    return {reserve_layout_id, current_property_item, first_call_flag,      status_for_fading, fade_mode,
            counter,           counter_max,           layout_texture_rgba.a};
}

// Hands out the engine's own array, which the next exec_layout_texture fills again from the start.
int layoutDrawnItems(const int16_t** items) {
    *items = drawnItems;
    return drawnCount;
}
