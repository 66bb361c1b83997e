// Sign boards over the screen table, the boot sequence that shows the logo as a board while the
// first stage finishes loading, the boot screens and the (uncalled) boot card check.
#include "src/frontend/frontend_kanban.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_local.hpp"
#include "src/frontend/frontend_play.hpp"
#include "src/ios/ios_mc.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/qr_rand.hpp"
#include "src/motion/motion_se.hpp"
#include "src/render/dl.hpp"
#include "src/render/rzb_post.hpp"
#include "src/render/tex.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/stgmgr.hpp"

#include <cstdio>

// Keeps a fixed pool of overlay boards, with a doubly linked display list threaded through the
// boxes in ascending priority. kanbanReqAdd claims a free box and links it in. kanbanExec then
// walks the list, and for each board reads keys, advances the fade, and either draws the items or
// unlinks and frees the box. A box counts as free exactly when its tl is null, so owners can watch
// that pointer to learn that a fade has ended. The boot sequence runs on top of this as a step
// machine over Mainphase: kanbanBootInit resets it, kanbanBootStart lets it past its first wait,
// and each kanbanBootMain call advances it.
KanbanReqBox kanbanReqBox[kKanbanReqBoxes];
// The listed box with the lowest pri, drawn first. Null means no board is up, and kanbanExec then
// does nothing.
KanbanReqBox* kanbanDispHead;
// The board that takes pad input. It may still point at a box that has been freed, so check its tl
// before use.
KanbanReqBox* activeItemSelectKanban;
int32_t kanbanCommonRead;
// Set when the logo board has gone in phase 7; la_boot_memory_card_check waits for it.
int32_t kanbanBootEnd;
int32_t Mainphase, Mcphase;

namespace {

constexpr uint32_t kPadUp = 0x1000, kPadDown = 0x4000, kPadLeft = 0x8000, kPadRight = 0x2000;
constexpr uint32_t kPadAccept = 0x40, kPadBack = 0x10;
constexpr int kSeAccept = 91;
constexpr RGBA kBoardStart{128, 128, 128, 0};
constexpr int kLogoPri = 1, kLogoHoldSeconds = 3;
// kBootButtons is also the last screen that kanbanInit binds for stage 0. kBootButtonEnd is the
// button item that ends the card check instead of retrying.
constexpr int kBootButtons = LA_BOOT_CONFIRM_MEMORY_CARD, kBootButtonEnd = 5;
constexpr int kBootFreeClustersMin = 256;

// The alpha last written to the screen trace per box (-1: none yet).
int32_t tracedAlpha[kKanbanReqBoxes];

int32_t kanban_boot_start;
KanbanReqBox* logoBoard;
int32_t holdCounter;
int32_t tracedBootPhase = -1;
// When the logo screen was entered.
int32_t logoShownAt;

// The boot card check's request, port, message and boards.
IOSMcMsg mcard;
// errTexId holds a screen number that is passed to kanbanReqAdd, not a texture number.
int32_t mcPort, errTexId;
KanbanReqBox *mcMessageBoard, *mcButtonBoard;

uint32_t frame() {
    return uint32_t(GlobalTimer);
}

// Valid only for pointers into kanbanReqBox, since it is a plain pointer difference.
int boxIndex(const KanbanReqBox* b) {
    return int(b - kanbanReqBox);
}

// A box with no predecessor moves the head only if it really is the head.
void unlink(KanbanReqBox* b) {
    // The box keeps its own links: a display-list walk that freed it goes on with its next.
    if (b->disp_prev)
        b->disp_prev->disp_next = b->disp_next;
    else if (kanbanDispHead == b)
        kanbanDispHead = b->disp_next;
    if (b->disp_next) b->disp_next->disp_prev = b->disp_prev;
}

void release(KanbanReqBox* b) {
    // A freed box keeps its old links, so unlinking it twice would write stale neighbours into the
    // list. This test makes a second release do nothing.
    if (!b->tl) return;
    // The trace has to come before tl is cleared, because the screen number is derived from it.
    if (traceOn(kTraceScreen)) traceLine(kTraceScreen, frame(), "board- %d", kanbanLayoutId(b->tl));
    unlink(b);
    b->tl = nullptr;
    b->deleteRequest = 0;
}

// One frame of a board's fade: true once it has faded out.
bool fade_exec(KanbanReqBox* b) {
    // The fade is linear over 0 to 127. With a rate of 30 and a fade time of 1 second, the step is
    // 127 / 30, about 4.23 per call, so a new board is fully in after about 30 calls.
    const float t = b->deleteRequest ? b->tl->fadeout_time : b->tl->fadein_time;
    const float frames = t * float(sysFrameRate());
    // A zero or negative time gives the whole range as one step, which also avoids dividing by
    // zero.
    float step = frames > 0.0f ? 127.0f / frames : 127.0f;
    // The quotient is zero only when the frame count is infinite; the board would then never
    // change and a fading one would never be freed.
    if (step == 0.0f) step = 127.0f;
    bool gone = false;
    if (!b->deleteRequest) {
        b->now_fade_value += step;
        if (b->now_fade_value > 127.0f) b->now_fade_value = 127.0f;
    } else {
        b->now_fade_value -= step;
        // The test is strictly below zero, so landing exactly on 0 takes one more call. With a
        // fade-out time of 0, a full board goes from 127 to 0 on the first call and is reported
        // gone on the second.
        if (b->now_fade_value < 0.0f) b->now_fade_value = 0.0f, gone = true;
    }
    // The clamps above keep the value within 0 to 127, so the cast cannot wrap.
    b->rgba.a = uint8_t(b->now_fade_value);
    return gone;
}

// A board's item: a screen item one line lower, in the board's colour, depth test as it is.
void display_texture(const KanbanReqBox* b, int tex) {
    const TexProperty& p = texProperty[size_t(tex)];
    RECT r = layoutItemRect(p);
    r.y += 16;
    const bool masked = p.flags & kItemMask;
    tqx_StartPacketPri(DL_DEBUG);
    if (!masked && p.tolvtex_id >= 0) {
        // The texture transfer is issued between packets, so the open one is ended and a new one
        // started for the sprite. Either way exactly one packet is open below, for the sparkle and
        // the final tqx_EndPacket.
        tqx_EndPacket();
        tex_TransTexture(p.tolvtex_id, DL_DEBUG);
        tqx_StartPacketPri(DL_DEBUG);
        // Half a line is cut from the top while the bottom edge stays put: y 160 with height 320
        // becomes y 168 with height 312, and both end at 480.
        const RECT spr{r.x, r.y + 8, r.w, r.h - 8};
        const RECT uv{p.u * 16 + 8, p.v * 16 + 8, p.uw * 16, p.vh * 16 - 8};
        tqx_SetAlpha(1, SEMI_SRCHALF, 0);
        tqx_SetZWrite(0);
        tqx_SpriteSensitiveOffset(&spr, uint32_t(-101), &uv, b->rgba, 1);
        tqx_SetZWrite(1);
    }
    // The current item sparkles in every state, masked or not, focused or not.
    if (tex == b->tl->current_item && r.w > 0 && r.h > 0) {
        const int32_t n = layoutSparklePoints(p);
        for (int32_t i = 0; i < n; i++) {
            int32_t xy[2];
            // The test for a positive width and height above keeps these remainders from dividing
            // by zero.
            xy[0] = r.x + qr_rand() % r.w;
            xy[1] = r.y + qr_rand() % r.h;
            const uint8_t a = uint8_t(qr_rand() % 127 + 32);
            tqx_PointOffset(xy, 0x800000, RGBA{128, 128, 128, a}, 1);
        }
    }
    tqx_EndPacket();
}

// Rejects the -1 of a screen without a selectable item as well as rows past the table.
bool validItem(int i) {
    return i >= 0 && i < TEX_PROPERTY_ROWS;
}

// The focused board follows the direction links above 0 and reports back before accept.
void readKeys(KanbanReqBox* b) {
    TexLayout& tl = *b->tl;
    const uint32_t press = pad[0].press;
    if (validItem(tl.current_item)) {
        const TexProperty& p = texProperty[size_t(tl.current_item)];
        // One move at most per call, tested in the order up, down, left, right. A pressed
        // direction whose link is 0 or less falls through to the next pressed one.
        if ((press & kPadUp) && p.a0 > 0)
            tl.current_item = p.a0;
        else if ((press & kPadDown) && p.a1 > 0)
            tl.current_item = p.a1;
        else if ((press & kPadLeft) && p.a2 > 0)
            tl.current_item = p.a2;
        else if ((press & kPadRight) && p.a3 > 0)
            tl.current_item = p.a3;
    }
    // Back wins when both buttons are pressed. The cursor has already moved by now, so an accept
    // in the same call refers to the new item.
    b->keyRet = (press & kPadBack) ? 2 : (press & kPadAccept) ? 1 : 0;
    if (b->keyRet && traceOn(kTraceScreen))
        traceLine(kTraceScreen, frame(), "key %d %d", kanbanLayoutId(b->tl), b->keyRet);
}

void display_layout(KanbanReqBox* b) {
    // The key lasts for one pass only, so an owner has to read keyRet before the next kanbanExec.
    b->keyRet = 0;
    // The screens are compared, not the boxes. A focus left on a freed box has a null tl and
    // matches no listed board.
    if (activeItemSelectKanban && activeItemSelectKanban->tl == b->tl) readKeys(b);
    if (fade_exec(b)) {
        release(b);
        return;
    }
    const int i = boxIndex(b);
    // Traces alpha changes only; the -1 stored by kanbanReqAdd makes the first pass count as a
    // change even at alpha 0.
    if (traceOn(kTraceScreen) && tracedAlpha[i] != b->rgba.a) {
        traceLine(kTraceScreen, frame(), "board %d alpha %d", kanbanLayoutId(b->tl), b->rgba.a);
        tracedAlpha[i] = b->rgba.a;
    }
    // The screen's items are the half-open range from property[0] to property[1], clamped to the
    // table so that display_texture can index it unchecked.
    const int first = b->tl->property[0] < 0 ? 0 : b->tl->property[0];
    const int end = b->tl->property[1] > TEX_PROPERTY_ROWS ? TEX_PROPERTY_ROWS : b->tl->property[1];
    for (int t = first; t < end; t++) display_texture(b, t);
}

// Waiting phases call this every time, so a line is written only when the number changes.
void bootPhase(int phase) {
    if (phase == tracedBootPhase) return;
    tracedBootPhase = phase;
    if (traceOn(kTraceScreen)) traceLine(kTraceScreen, frame(), "boot %d", phase);
}

bool newPress(uint32_t bits) {
    return pad[0].press & bits;
}

} // namespace

// The pointer must come from texLayout; null gives -1.
int kanbanLayoutId(const TexLayout* tl) {
    return tl ? int(tl - texLayout.data()) : -1;
}

KanbanReqBox* kanbanReqAdd(int layout, int pri) {
    if (layout < 0 || layout >= TEX_LAYOUT_ROWS) {
        std::printf("board: screen %d is not in the table\n", layout);
        return nullptr;
    }
    KanbanReqBox* b = nullptr;
    for (KanbanReqBox& k : kanbanReqBox)
        if (!k.tl) {
            b = &k;
            break;
        }
    if (!b) {
        std::printf("かんばんクエストボックスオーバー\n");
        return nullptr;
    }
    TexLayout& tl = texLayout[size_t(layout)];
    b->tl = &tl;
    b->pri = pri;
    b->keyRet = 0;
    b->deleteRequest = 0;
    b->now_fade_value = 0.0f;
    b->rgba = kBoardStart;
    // The cursor lives in the shared screen row, not in the box, so adding a screen that is
    // already up also resets the cursor of the earlier board.
    tl.current_item = tl.first_item;
    // The walk passes boxes of equal priority, so equals stay in the order they were added. Adding
    // priority 1 to a list of 1 and 2 places it between them.
    KanbanReqBox* prev = nullptr;
    KanbanReqBox* next = kanbanDispHead;
    while (next && next->pri <= pri) prev = next, next = next->disp_next;
    b->disp_prev = prev, b->disp_next = next;
    if (prev)
        prev->disp_next = b;
    else
        kanbanDispHead = b;
    if (next) next->disp_prev = b;
    // A screen whose first_item is -1 has nothing to select, so it leaves the focus with the board
    // that had it.
    if (tl.first_item != -1) activeItemSelectKanban = b;
    tracedAlpha[boxIndex(b)] = -1;
    if (traceOn(kTraceScreen)) traceLine(kTraceScreen, frame(), "board+ %d %d", layout, pri);
    return b;
}

void kanbanReqDel(KanbanReqBox* box) {
    if (box) release(box);
}

void kanbanReqDelFade(KanbanReqBox* box) {
    // Owners may hold a pointer to a box that has already faded out, so a free box is ignored.
    if (!box || !box->tl) return;
    // Only marks the board. fade_exec counts down from the current alpha, so a board caught
    // halfway through its fade-in leaves from there, and it is freed only while kanbanExec keeps
    // running.
    box->deleteRequest = 1;
    if (activeItemSelectKanban == box) activeItemSelectKanban = nullptr;
}

void kanbanReqAllDel() {
    for (KanbanReqBox& b : kanbanReqBox) release(&b);
    kanbanDispHead = nullptr;
    activeItemSelectKanban = nullptr;
}

// Unlike kanbanReqDelFade this leaves the focus alone, so a focused board still reads keys while
// it fades.
void kanbanReqAllDelFade() {
    for (KanbanReqBox& b : kanbanReqBox)
        if (b.tl) b.deleteRequest = 1;
}

void kanbanInit(int stage) {
    // Other stages only bind their textures and leave the boards that are up untouched.
    if (stage != 0) {
        layoutBindStageTextures(stage);
        return;
    }
    for (int id = 0; id <= kBootButtons; id++)
        init_textures_of_specified_property(texLayout[size_t(id)].property[0],
                                            texLayout[size_t(id)].property[1]);
    // The boxes are wiped without being unlinked, so the head and the focus have to be cleared
    // with them.
    for (KanbanReqBox& b : kanbanReqBox) b = KanbanReqBox{};
    kanbanDispHead = nullptr;
    activeItemSelectKanban = nullptr;
    kanbanCommonRead = 1;
}

void kanbanExec() {
    if (!kanbanDispHead) return;
    // The dimming sprite: the first board's background, unfaded, over the 224 lines.
    layoutBackground(*kanbanDispHead->tl, -112, 224);
    for (KanbanReqBox* b = kanbanDispHead; b;) {
        display_layout(b);
        b = b->disp_next;
    }
}

// ---- the boot sequence ------------------------------------------------------------------------

void kanbanBootInit() {
    Mainphase = 0;
    kanbanBootEnd = 0;
    // The picture is dark until the boot has ended (the title's script and screen 4 set the
    // brightness then); the later edition's sequence is not built, so its start state stays.
    if constexpr (!kLater) {
        systemStatus.DISPLAY_BRIGHTNESS = 0;
        fadeStatus = FADE_OFF;
    }
    // Clears the start request too, so kanbanBootStart has effect only when called after this.
    kanban_boot_start = 0;
    logoBoard = nullptr;
    tracedBootPhase = -1;
}

void kanbanBootStart() {
    kanban_boot_start = 1;
}

void kanbanBootMain() {
    // The later edition's sequence (its own logo screen, hold and order) is not built.
    if constexpr (kLater) return;
    switch (Mainphase) {
        case 0:
            bootPhase(0);
            isysGObjActiveLink(0, 1);
            systemStatus.GAME_PAUSE = 0;
            Mcphase = 0;
            Mainphase = 1;
            [[fallthrough]];
        case 1:
            bootPhase(1);
            // Holds here until kanbanBootStart has been called. Phase 0 falls into this test, so
            // an early start passes through to the logo in one call.
            if (!kanban_boot_start) return;
            Mainphase = 2;
            [[fallthrough]];
        case 2:
            bootPhase(2);
            logoBoard = kanbanReqAdd(LA_MARL_LOGO, kLogoPri);
            Mainphase = 3;
            return;
        case 3:
            bootPhase(3);
            fbKeep = 0;
            // Counted in calls: at a rate of 30 it starts at 90, phase 4 returns 90 times and the
            // next call moves on.
            holdCounter = sysFrameRate() * kLogoHoldSeconds;
            Mainphase = 4;
            [[fallthrough]];
        case 4:
            bootPhase(4);
            if (--holdCounter >= 0) return;
            Mainphase = 5;
            [[fallthrough]];
        case 5:
            bootPhase(5);
            // The logo stays up beyond its hold time for as long as loading lasts.
            if (systemStatus.GAME_LOADING) return;
            Mainphase = 6;
            return;
        case 6:
            bootPhase(6);
            kanbanReqAllDelFade();
            Mainphase = 7;
            return;
        case 7:
            bootPhase(7);
            // A board that could not be added counts as gone.
            if (logoBoard && logoBoard->tl) return;
            // Reached once display_layout has released the faded logo, so kanbanExec must keep
            // running during phase 7.
            kanbanBootEnd = 1;
            if (traceOn(kTraceScreen)) traceLine(kTraceScreen, frame(), "bootend");
            Mainphase = 8;
            return;
        default: bootPhase(8); return;
    }
}

// ---- the boot screens -------------------------------------------------------------------------

int la_marl_logo(int first_call_flag, int) {
    if (first_call_flag) {
        stgmgrNextStagePreLoadForceStageSet(0);
        logoShownAt = GlobalTimer;
        // The pause and the link state set here are the reverse of what phase 0 of kanbanBootMain
        // sets.
        systemStatus.GAME_PAUSE = 1;
        iosPadEnable();
        isysGObjActiveLink(0, 0);
        gflagOff(GFLAG_TITLE_DEMO_FINISH);
        layoutBootFlag = 1;
    }
    return -1;
}

int la_boot_no_memory_card(int, int result) {
    std::printf("no memoca\n");
    return result;
}

int la_boot_no_free_area(int, int result) {
    std::printf("no free\n");
    return result;
}

int la_boot_confirm_memory_card(int, int) {
    if (!newPress(kPadAccept)) return -1;
    ExecuteSEPackage(nullptr, kSeAccept);
    return lt_link_layout(0);
}

int la_boot_memory_card_check(int, int) {
    // Stays until the boot sequence has ended, then raises the brightness that kanbanBootInit may
    // have put at 0.
    if (!kanbanBootEnd) return -1;
    layoutBootFlag = 1;
    systemStatus.DISPLAY_BRIGHTNESS = 7;
    return laLeave(LA_GAME_DEMO);
}

// ---- the boot card check (not called) ---------------------------------------------------------

int kanbanBootMcCheck() {
    // Tries port 0, then port 1, and ends at the first that passes. If neither does, it shows a
    // message with buttons and either retries or gives up. Ending sets Mcphase to -1, so a further
    // call falls to the default and returns 1 again.
    switch (Mcphase) {
        case 0: mcMessageBoard = nullptr; [[fallthrough]];
        case 1:
            errTexId = LA_BOOT_NO_MEMORY_CARD;
            mcPort = 0;
            [[fallthrough]];
        case 2:
            fbKeep = 1;
            mcard.port = mcPort, mcard.slot = 0, mcard.mkdirflag = 0;
            iosMcChdirProduct(&mcard);
            Mcphase = 3;
            [[fallthrough]];
        case 3:
            if (!iosMcSync(&mcard)) return 0;
            Mcphase = 4;
            [[fallthrough]];
        case 4:
            if (mcard.type == 2) {
                // A type 2 card passes if it is unformatted, if the request returned 0, or if it
                // has at least 256 clusters free.
                if (mcard.format == 0 || mcard.result == 0 || mcard.free >= kBootFreeClustersMin) {
                    Mcphase = -1;
                    break;
                }
                // Survives the move to port 1, so a full card in port 0 and nothing in port 1
                // still reports missing space.
                errTexId = LA_BOOT_NO_FREE_AREA;
            }
            if (mcPort == 0) {
                mcPort = 1;
                Mcphase = 2;
                return 0;
            }
            Mcphase = 100;
            return 0;
        case 100:
            mcButtonBoard = kanbanReqAdd(kBootButtons, 2);
            kanbanReqDel(mcMessageBoard);
            // On a retry the old message stays up until this point, where the new one replaces it.
            mcMessageBoard = kanbanReqAdd(errTexId, 1);
            Mcphase = 101;
            return 0;
        case 101:
            if (!mcButtonBoard || !mcButtonBoard->tl) {
                Mcphase = -1; // no board to answer: nothing to wait for
                break;
            }
            if (mcButtonBoard->keyRet != 1) return 0;
            if (mcButtonBoard->tl->current_item == kBootButtonEnd) {
                Mcphase = -1;
                break;
            }
            kanbanReqDel(mcButtonBoard);
            mcButtonBoard = nullptr;
            // Restarts at 1 rather than 0, because phase 0 would drop the pointer to the message
            // board still on screen.
            Mcphase = 1;
            return 0;
        default: break;
    }
    // The check's boards leave with it.
    if (mcButtonBoard) kanbanReqDelFade(mcButtonBoard);
    if (mcMessageBoard) kanbanReqDelFade(mcMessageBoard);
    mcButtonBoard = mcMessageBoard = nullptr;
    fbKeep = 0;
    return 1;
}
