// The card screens: the per-port, two-port and locked checks, the file grid and its preview, the
// port marker and choice, the yes/no buttons, and the load screens.
#include "src/frontend/frontend_mc.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_local.hpp"
#include "src/frontend/frontend_play.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/motion/motion_se.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/stgmgr.hpp"

#include <cstdio>
#include <cstring>

// Polls the two card ports, keeps the findings as flags per port, and lets the load screens choose
// the next screen from them. Requests run over several frames: post starts one, finished tells
// when it is over, and a single posted flag covers whichever is outstanding. _la_memory_card_check
// is the step machine for one port; the _la_set_current_port functions drive it over one or both
// ports and settle current_mc_port and ms. Each of those needs a restart call first and is then
// polled for 0 (running), 1 or -1. A load goes through a staging buffer and reaches the live save
// data only after its result has passed.
McStat mc_stat[2];
// current_mc_port is the port in use, override_current_mc_port a choice made by the player (-1 for
// none), and _current_mc_port the port as it was when the file list was entered, which is the one
// previews are read from.
int32_t current_mc_port, override_current_mc_port = -1, _current_mc_port;
// Follows current_mc_port: code that changes the port has to move this pointer too, as the port
// functions below do.
McStat* ms = &mc_stat[0];
// The last failing code, folded by checkResult. Each new port check clears it, so it describes the
// check in progress or the last one.
int32_t mc_error;
// One bit per file slot, bit 0 for slot 0: the slots the file list may show.
int32_t preview_fix;
int32_t current_select_file_num, save_select_id;
IOSMcPreviewInfo preview_info_buff;
// Turns the next _la_set_current_port_lock_2 call into a restart, then clears itself.
int32_t port_lock_2_refresh;
IOSMcMsg laMcMsg;

namespace {

constexpr uint32_t kPadUp = 0x1000, kPadDown = 0x4000, kPadLeft = 0x8000, kPadRight = 0x2000;
constexpr uint32_t kPadAcceptOrBack = 0x50;
constexpr int kSeAccept = 91;
// The ten low bits, one for each file slot.
constexpr uint32_t kAllPreviews = 1023;
// Items of the first edition's table.
constexpr int kItemEmptySlot = 17, kItemSlot = 27, kItemReadingA = 37, kItemReadingB = 38;
// Items 41-100: the digits; 101-139: the stage names.
constexpr int kItemColonA = 39, kItemColonB = 40, kItemDigits = 41;
// A stage name's item is the stage number plus 98, so stage 3 maps to item 101 and stage 41 to
// item 139, the last before the end.
constexpr int kItemStageNamesEnd = 140, kStageNameOffset = 98;
constexpr int kStageNameFirst = 3, kStageNameLast = kItemStageNamesEnd - 1 - kStageNameOffset;
constexpr int kItemSofa287 = 137, kItemSofa289 = 138;
constexpr int kItemMarkerPort0 = 140, kItemMarkerPort1 = 141;
constexpr int kItemPortChoice1 = 152;
constexpr int kItemPortA = 160, kItemPortB = 161;
// 99:59:59 is 359999 seconds, the most that six digits can show with two for the hours.
constexpr uint32_t kMaxShownSeconds = 99 * 3600 + 59 * 60 + 59;

// The five flags a load keeps, in order.
constexpr int pushGflagList[] = {GFLAG_DEMO_SKIP_ENABLE, GFLAG_TITLE_DEMO_MODE_MOVIE,
                                 GFLAG_TITLE_DEMO_MODE_REALTIME, GFLAG_TITLE_DEMO_MODE_TITLE,
                                 GFLAG_TITLE_FADED_OUT};

// A request posted by a screen and not yet seen finished.
bool posted;
// The game file as read: applied only once it has passed its check.
uint8_t loadStaging[kGameSysBlockBytes];

bool newPress(uint32_t bits) {
    return pad[0].press & bits;
}

// Every value but 1 becomes 0, which keeps indexing into the two-entry port arrays in range.
int validPort(int port) {
    return port == 1 ? 1 : 0;
}

// The message must be filled in beforehand, and the previous request seen finished: there is one
// flag, so a second post would hide the first one's completion.
void post(IOSMcMsg* mc, void (*fn)(IOSMcMsg*)) {
    fn(mc);
    posted = true;
}

// Whether the screens' last request has finished (traced once when it does).
bool finished(IOSMcMsg* mc) {
    // With nothing outstanding this is true at once, so waiting phases pass straight through.
    if (!posted) return true;
    if (!iosMcSync(mc)) return false;
    posted = false;
    layoutTraceMc(mc->cmd, mc->port, mc->fileno, mc->result);
    return true;
}

// A request's outcome for the checks: 0, or the failing code (-14 for a missing directory,
// which -16, -15 and -4 stand for too).
int32_t checkResult(IOSMcMsg* mc, McStat& s) {
    const int c = _la_mcard_error_check(mc);
    if (c == 1) return 0;
    int32_t code = mc->result;
    // These failures all mean there is no usable save here, and _la_memory_card_check ends
    // normally on the folded code.
    if (code == IOS_MC_RESULT_SUM || code == IOS_MC_RESULT_HANDLER || code == -4) code = IOS_MC_RESULT_NO_DIR;
    mc_error = code;
    // The -2 is the helper's answer for an unknown code, not the result -2, for which the helper
    // returns -1. Both a missing card and an unknown error wipe the card flags.
    if (code == IOS_MC_RESULT_NO_CARD || c == -2) s.exist_card = s.vyr_card = s.exist_data = 0;
    return code;
}

// Reads the port the list was entered with, not current_mc_port. A slot out of range gives slot 0.
const IOSMcPreviewInfo& previewOf(int slot) {
    return IosMcProductFile[validPort(_current_mc_port)]
        .previewInfo[slot < 0 || slot >= kMcGameFiles ? 0 : slot];
}

bool slotUsed(int slot) {
    return int32_t(previewOf(slot).stage_no) != -1;
}

// Repeated adding is used because the remainder of a negative number stays negative in C++. Slot 2
// with step -5 gives -3, which becomes 7.
int wrapSlot(int slot) {
    while (slot < 0) slot += kMcGameFiles;
    while (slot >= kMcGameFiles) slot -= kMcGameFiles;
    return slot;
}

// The range runs from the first colon through the digits to the last stage name, so one call
// blanks the whole preview.
void hidePreview() {
    for (int i = kItemColonA; i < kItemStageNamesEnd; i++) lt_mask_property(i, 1);
}

void hideMarkers() {
    lt_mask_property(kItemMarkerPort0, 1);
    lt_mask_property(kItemMarkerPort1, 1);
}

} // namespace

void laMcPost(IOSMcMsg* mc, void (*fn)(IOSMcMsg*)) {
    post(mc, fn);
}
// For a request started without post, so that finished still waits for it.
void laMcMarkPosted() {
    posted = true;
}
bool laMcRequestDone(IOSMcMsg* mc) {
    return finished(mc);
}
void laMcHidePreview() {
    hidePreview();
}
void laMcHideMarkers() {
    hideMarkers();
}
bool laMcSlotUsed(int slot) {
    return slotUsed(slot);
}

// Free space matters only on a formatted card: one that is short of space still counts if it holds
// data, and an unformatted one counts as it is.
bool laMcUsable(const McStat& s) {
    return s.vyr_card && !(s.format && !s.free_area && !s.exist_data);
}

// Returns 1 for no failure, -1 for a known code and -2 for any other.
int _la_mcard_error_check(IOSMcMsg* mc) {
    const int32_t r = mc->result;
    if (r >= 0) return 1;
    switch (r) {
        case IOS_MC_RESULT_SUM:
            std::printf("segID %d check sum err rom:%d != load:%d\n", mc->seg_id, int(mc->romCheckSum),
                        int(mc->checkSum));
            return -1;
        case IOS_MC_RESULT_HANDLER:
            std::printf("%s handler func ret err code\n", iosMcSegName(mc->seg_id));
            return -1;
        case IOS_MC_RESULT_NO_DIR: std::printf("%.20s Directory not found\n", mc->path); return -1;
        case -10: std::printf("memory over\n"); return -1;
        case IOS_MC_RESULT_NO_CARD: std::printf("not insert memory card %d\n", mc->port); return -1;
        case -4: std::printf("%.20s file not found\n", mc->name); return -1;
        case -2: std::printf("unformatted %d\n", mc->port); return -1;
        default: std::printf("memory card another err %d\n", r); return -2;
    }
}

// Runs one step and returns the phase to pass in next time, until kMcCheckDone. Phases 0 to 3
// query the card, 10 to 13 load the product block, and 20 to 23 fetch the save information.
int _la_memory_card_check(IOSMcMsg* mc, int phase) {
    mc->port = validPort(mc->port);
    McStat& s = mc_stat[mc->port];
    switch (phase) {
        case 0:
            // A restart does not cancel a request under way, so the message must not be refilled
            // until that one is over.
            if (!finished(mc)) return 0;
            // The flags are rebuilt from zero, so while a check is running they may be incomplete;
            // callers wait for the end before relying on them.
            s = McStat{};
            mc->slot = 0, mc->result = 0, mc->fileno = 0, mc->type = 0, mc->free = 0, mc->format = 0;
            post(mc, iosMcGetInfo);
            mc_error = 0;
            return 1;
        case 1:
        case 11:
        // Waiting phases are the ones that end in 1: 11 stays 11 until the request is over, then
        // becomes 12.
        case 21: return finished(mc) ? phase + 1 : phase;
        case 2: return 3;
        case 3:
            // Types 1 and 3 only show that something is inserted; type 2 alone sets vyr_card as
            // well and goes on to the format and space tests.
            if (mc->type == 1 || mc->type == 3) s.exist_card = 1;
            if (mc->type != 2) return kMcCheckDone;
            s.exist_card = s.vyr_card = 1;
            if (!mc->format) return kMcCheckDone;
            s.format = 1;
            s.free_area = mc->free >= kMcFreeClustersMin ? 1 : 0;
            return 10;
        case 10: post(mc, iosMcLoadProductBlock); return 11;
        // Only a code folded to the missing directory ends the check here. Any other failure
        // leaves mc_error set and the phases go on.
        case 12:
        case 22: return checkResult(mc, s) == IOS_MC_RESULT_NO_DIR ? kMcCheckDone : phase + 1;
        case 13: return 20;
        case 20:
            std::snprintf(mc->name, sizeof mc->name, "game.");
            post(mc, iosMcGetBlockSaveInfo);
            return 21;
        case 23:
            if (mc->filenum > kMcGameFiles)
                std::printf("debug_mcLoadMainBlock:既に設定された数以上のデータを保存してる\n");
            // Data counts only when the card holds the full set of files and at least one of the
            // ten slots is marked used.
            if ((mc->BlocksaveInfo & kAllPreviews) && mc->filenum == kMcGameFiles) {
                s.exist_data = 1;
                s.save_data = uint32_t(mc->BlocksaveInfo & 0xFFFFFFFFu);
            }
            return kMcCheckDone;
        default: return kMcCheckDone;
    }
}

// Checks port 0, then port 1, one step per call, and picks the current port. A restart call only
// resets; the first step is taken by the next call.
int _la_set_current_port_2(IOSMcMsg* mc, int restart) {
    static int phase, port, usable0, data0;
    if (restart) {
        phase = 0, port = 0, preview_fix = 0;
        return 0;
    }
    mc->port = port;
    phase = _la_memory_card_check(mc, phase);
    if (phase != kMcCheckDone) return 0;
    phase = 0;
    if (port == 0) {
        // Taken when port 0 is done and used once port 1 finishes, several calls later.
        usable0 = laMcUsable(mc_stat[0]), data0 = mc_stat[0].exist_data;
        port = 1;
        return 0;
    }
    port = 0;
    const bool u0 = usable0, u1 = laMcUsable(mc_stat[1]);
    const bool d1 = mc_stat[1].exist_data;
    if (!u0 && !u1) {
        // Port 0 is given the card flags of both, so a caller testing ms learns of a card in
        // either port. A full card without data in port 1 alone thus leads to the screen for no
        // data, not the one for no card.
        mc_stat[0].exist_card = mc_stat[0].exist_card | mc_stat[1].exist_card;
        mc_stat[0].vyr_card = mc_stat[0].vyr_card | mc_stat[1].vyr_card;
        for (McStat& s : mc_stat) s.vyr_card2 = s.exist_data2 = 0;
        current_mc_port = 0;
        ms = &mc_stat[0];
        return -1;
    }
    if (u0 != u1) {
        const int p = u0 ? 0 : 1;
        if (p == 0) override_current_mc_port = -1;
        current_mc_port = p;
        mc_stat[p].vyr_card2 = mc_stat[p].exist_data2 = 0;
        ms = &mc_stat[p];
        return 1;
    }
    for (McStat& s : mc_stat) {
        s.vyr_card2 = 1;
        s.exist_data2 = data0 && d1 ? 1 : 0;
    }
    // With both ports usable the player's choice comes first, then port 0 if it has data, then
    // port 1. If neither has data, the port stays as it was.
    if (override_current_mc_port >= 0)
        current_mc_port = validPort(override_current_mc_port);
    else if (data0)
        current_mc_port = 0;
    else if (d1)
        current_mc_port = 1;
    ms = &mc_stat[current_mc_port];
    return 1;
}

// Rechecks the current port without ever changing it, so a list on screen cannot jump to the other
// card.
int _la_set_current_port_lock_2(IOSMcMsg* mc, int restart) {
    static int phase;
    if (restart || port_lock_2_refresh) {
        phase = 0, port_lock_2_refresh = 0;
        return 0;
    }
    const int port = validPort(current_mc_port);
    mc->port = port;
    phase = _la_memory_card_check(mc, phase);
    if (phase != kMcCheckDone) return 0;
    phase = 0;
    McStat& s = mc_stat[port];
    // The other port is not polled here; its flags date from the last check that covered it.
    const McStat& other = mc_stat[port ^ 1];
    ms = &s;
    if (laMcUsable(s)) {
        s.vyr_card2 = laMcUsable(other) ? 1 : 0;
        s.exist_data2 = s.vyr_card2 && s.exist_data && other.exist_data ? 1 : 0;
        return 1;
    }
    s.vyr_card2 = s.exist_data2 = 0;
    return -1;
}

// Like _la_set_current_port_2, but it ignores the override and data when choosing: port 0 is taken
// whenever it is usable.
int _la_set_current_port_new(IOSMcMsg* mc, int restart) {
    static int phase, port;
    if (restart) {
        phase = 0, port = 0;
        return 0;
    }
    mc->port = port;
    phase = _la_memory_card_check(mc, phase);
    if (phase != kMcCheckDone) return 0;
    phase = 0;
    if (port == 0) {
        port = 1;
        return 0;
    }
    port = 0;
    const bool u0 = laMcUsable(mc_stat[0]), u1 = laMcUsable(mc_stat[1]);
    const bool both = u0 && u1, data = mc_stat[0].exist_data && mc_stat[1].exist_data;
    for (McStat& s : mc_stat) s.vyr_card2 = both, s.exist_data2 = both && data;
    if (u0 || u1) {
        current_mc_port = u0 ? 0 : 1;
        ms = &mc_stat[current_mc_port];
        return 1;
    }
    // With no usable port, port 1 is chosen only if it alone holds a card.
    current_mc_port = mc_stat[1].exist_card && !mc_stat[0].exist_card ? 1 : 0;
    ms = &mc_stat[current_mc_port];
    return -1;
}

// ---- the grid and the preview ----------------------------------------------------------------

int la_mc_saved_file_select(int item) {
    // An item outside the grid counts as slot 0.
    const int from = item >= kItemSlot && item < kItemSlot + kMcGameFiles ? item - kItemSlot : 0;
    int step = 0;
    if (newPress(kPadUp))
        step = 5;
    else if (newPress(kPadDown))
        step = -5;
    else if (newPress(kPadLeft))
        step = -1;
    else if (newPress(kPadRight))
        step = 1;
    // Without a press a used slot is kept. An unused one falls through and the search runs forward
    // one slot at a time.
    if (step == 0 && slotUsed(from)) return kItemSlot + from;
    int slot = from;
    if (step == 0) step = 1;
    // Ten steps at most: with no used slot the cursor stays where it was.
    for (int n = 0; n < kMcGameFiles; n++) {
        // Repeats the same step past unused slots. From slot 2, up gives 7; if 7 is unused the
        // next step wraps to 12 and back to 2.
        slot = wrapSlot(slot + step);
        if (slotUsed(slot)) return kItemSlot + slot;
    }
    return kItemSlot + from;
}

int la_mc_file_select(int, int) {
    const int item = lt_current_property_item();
    const int slot = item >= kItemSlot && item < kItemSlot + kMcGameFiles ? item - kItemSlot : 0;
    current_select_file_num = slot;
    // Until the slot list has been read, selection is switched off and no result is given.
    if (!preview_fix_set) {
        lt_item_select_disable = 1;
        return -1;
    }
    // Each slot has two items, one for a file and one for an empty slot, and exactly one of the
    // pair is unmasked.
    for (int i = 0; i < kMcGameFiles; i++) {
        const bool shown = (preview_fix >> i & 1) && slotUsed(i);
        lt_mask_property(kItemSlot + i, shown ? 0 : 1);
        lt_mask_property(kItemEmptySlot + i, shown ? 1 : 0);
    }
    preview_info_buff = previewOf(slot);
    // Accept and back both return the slot, so whoever takes the result has to tell the two apart.
    return newPress(kPadAcceptOrBack) ? slot : -1;
}

void _la_set_preview_info() {
    // Everything is hidden first, so the early returns below leave an empty preview and only the
    // items wanted now are unmasked.
    hidePreview();
    const int slot = current_select_file_num;
    if (slot < 0 || slot >= kMcGameFiles || !(preview_fix >> slot & 1)) return;
    preview_info_buff = previewOf(slot);
    const IOSMcPreviewInfo& p = preview_info_buff;
    if (int32_t(p.stage_no) == -1) return;
    // The fallback keeps the division below from a zero frame rate.
    const int fps = sysFrameRate() > 0 ? sysFrameRate() : 30;
    uint32_t secs = p.play_frame_count / uint32_t(fps);
    if (secs > kMaxShownSeconds) secs = kMaxShownSeconds;
    const uint32_t h = secs / 3600, m = secs / 60 % 60, s = secs % 60;
    // 3725 seconds is 1:02:05 and gives the digits 0, 1, 0, 2, 0, 5.
    const uint32_t digits[6] = {h / 10, h % 10, m / 10, m % 10, s / 10, s % 10};
    // Each position has ten items in the order 1 to 9, then 0, which the added 9 accounts for. A 0
    // in the first position is item 41 + 0 + 9 = 50, and a 1 in the second is 41 + 10 + 0 = 51.
    for (int c = 0; c < 6; c++) lt_mask_property(kItemDigits + 10 * c + int((digits[c] + 9) % 10), 0);
    lt_mask_property(kItemColonA, 0);
    lt_mask_property(kItemColonB, 0);
    // The card's stage number is outside input: only the table's 39 names are shown.
    const int32_t stage = int32_t(p.stage_no);
    // These two sofa ids take precedence over the stage number.
    if (p.sofa_id == 287)
        lt_mask_property(kItemSofa287, 0);
    else if (p.sofa_id == 289)
        lt_mask_property(kItemSofa289, 0);
    else if (stage >= kStageNameFirst && stage <= kStageNameLast)
        lt_mask_property(stage + kStageNameOffset, 0);
}

int la_mc_preview_info(int, int) {
    if (preview_fix_set)
        _la_set_preview_info();
    else
        hidePreview();
    return -1;
}

int la_mc_current_slot(int, int) {
    lt_mask_property(current_mc_port == 1 ? kItemMarkerPort0 : kItemMarkerPort1, 1);
    return -1;
}

int la_general_mc_confirm(int, int) {
    if (!newPress(0x40)) return -1;
    ExecuteSEPackage(nullptr, kSeAccept);
    return lt_current_property_item();
}

// ---- the load screens -------------------------------------------------------------------------

int la_load_game_memory_card_check(int first_call_flag, int) {
    hidePreview();
    hideMarkers();
    // The first call only restarts the check; polling starts with the next one.
    if (first_call_flag) {
        _la_set_current_port_2(&laMcMsg, 1);
        return -1;
    }
    const int r = _la_set_current_port_2(&laMcMsg, 0);
    // Data on both cards leads to the port choice, data on the current one to its file list, and
    // none to the message.
    if (r == 1)
        return laLeave(ms->exist_data2  ? LA_MC_LOAD_CURRENT_SLOT_SELECT
                       : ms->exist_data ? LA_MC_LOAD_FILE_SELECT
                                        : LA_LOAD_CONFIRM_NO_DATA);
    if (r == -1) return laLeave(ms->vyr_card ? LA_LOAD_CONFIRM_NO_DATA : LA_LOAD_CONFIRM_NO_MEMORY_CARD);
    // An error that shows up while the check is still running ends the wait early. A missing
    // directory is excluded because it just means there is no data.
    if (mc_error < 0 && mc_error != IOS_MC_RESULT_NO_DIR) return laLeave(LA_LOAD_CONFIRM_NO_MEMORY_CARD);
    return -1;
}

int la_mc_load_current_slot_select(int, int) {
    if (PSH_WITH_SE_POSITIVE(0)) {
        const int port = lt_current_property_item() == kItemPortChoice1 ? 1 : 0;
        // Also stored as the override, so a later two-port check keeps this choice while both
        // cards are usable.
        current_mc_port = override_current_mc_port = port;
        return laLeave(LA_MC_LOAD_FILE_SELECT);
    }
    if (PSH_WITH_SE_NEGATIVE(0)) return laLeave(LA_TITLE_CONTINUE_OR_NEW);
    return -1;
}

int la_mc_load_file_select(int first_call_flag, int result) {
    static int32_t bothAtEntry;
    if (first_call_flag) {
        preview_fix = 0, preview_fix_set = 0;
        _current_mc_port = current_mc_port;
        // Remembered so that a change between one and two cards with data can be noticed while the
        // list is up.
        bothAtEntry = mc_stat[validPort(current_mc_port)].exist_data2;
        _la_set_current_port_lock_2(&laMcMsg, 1);
    }
    // The two reading items and the two port items swap over once the list is ready.
    lt_mask_property(kItemReadingA, preview_fix_set ? 1 : 0);
    lt_mask_property(kItemReadingB, preview_fix_set ? 1 : 0);
    lt_mask_property(kItemPortA, preview_fix_set ? 0 : 1);
    lt_mask_property(kItemPortB, preview_fix_set ? 0 : 1);
    lt_set_item_select_func(la_mc_saved_file_select);
    if (PSH_WITH_SE_NEGATIVE(0)) return laLeave(LA_TITLE_CONTINUE_OR_NEW);
    // The button test stands last, so it is made only when the slot can really be loaded.
    if (preview_fix_set && result >= 0 && result < kMcGameFiles && (preview_fix >> result & 1) &&
        slotUsed(result) && PSH_WITH_SE_POSITIVE(0)) {
        save_select_id = result;
        return laLeave(LA_LOAD_START_CHECK);
    }
    const int r = _la_set_current_port_lock_2(&laMcMsg, 0);
    if (r == 1) {
        if (ms->exist_data2 && !bothAtEntry) {
            std::printf("1 to 2\n");
            return laLeave(LA_MC_LOAD_CURRENT_SLOT_SELECT);
        }
        if (!ms->exist_data2 && bothAtEntry) {
            std::printf("2 to 1\n");
            return laLeave(LA_LOAD_GAME_MEMORY_CARD_CHECK);
        }
        if (!ms->exist_data) return laLeave(LA_LOAD_CONFIRM_NO_DATA);
        // The previews come from the port stored at entry, so the slot bits are published only
        // while the current port is still that one.
        if (current_mc_port == _current_mc_port) {
            preview_fix = int32_t(ms->save_data & kAllPreviews);
            preview_fix_set = 1;
        }
    } else if (r == -1) {
        return laLeave(ms->vyr_card ? LA_LOAD_CONFIRM_NO_DATA : LA_LOAD_CONFIRM_NO_MEMORY_CARD);
    }
    return -1;
}

// Checks the card once more between the choice and the load, since it may have been changed in the
// meantime.
int la_load_start_check(int first_call_flag, int) {
    hidePreview();
    hideMarkers();
    if (first_call_flag) {
        _la_set_current_port_lock_2(&laMcMsg, 1);
        return -1;
    }
    preview_fix = kAllPreviews;
    const int r = _la_set_current_port_lock_2(&laMcMsg, 0);
    if (r == 0) return mc_error < 0 && mc_error != IOS_MC_RESULT_NO_DIR ? laLeave(LA_LOAD_FAILED) : -1;
    if (r == 1 && current_mc_port == _current_mc_port) {
        if (!ms->exist_card || !ms->vyr_card) return laLeave(LA_LOAD_CONFIRM_NO_MEMORY_CARD);
        // The mask keeps the shift below 32, past which it would be undefined.
        if (!(ms->save_data >> (save_select_id & 31) & 1)) return laLeave(LA_LOAD_CONFIRM_NO_DATA);
        preview_fix = kAllPreviews;
        return laLeave(LA_LOAD_PROCESSING);
    }
    // Also taken when the current port is no longer the one the file was chosen on.
    return laLeave(LA_LOAD_FAILED);
}

int la_load_confirm_no_memory_card(int first_call_flag, int) {
    if (first_call_flag) {
        preview_fix_set = 0;
        _la_set_current_port_lock_2(&laMcMsg, 1);
    }
    if (PSH_WITH_SE_POSITIVE(0)) return laLeave(LA_TITLE_NEW_GAME_ONLY);
    const int r = _la_set_current_port_lock_2(&laMcMsg, 0);
    if (r != 0 && ms->vyr_card) return laLeave(LA_LOAD_GAME_MEMORY_CARD_CHECK);
    // The next call is spent on the reset, so the card is polled again from the start for as long
    // as this screen is up.
    if (r != 0) port_lock_2_refresh = 1;
    return -1;
}

int la_load_confirm_no_data(int first_call_flag, int) {
    if (first_call_flag) {
        preview_fix_set = 0;
        _la_set_current_port_lock_2(&laMcMsg, 1);
    }
    if (PSH_WITH_SE_POSITIVE(0)) return laLeave(LA_TITLE_NEW_GAME_ONLY);
    const int r = _la_set_current_port_lock_2(&laMcMsg, 0);
    // Data appearing sends the player back through the full check, while a removed card leads to
    // the other message below.
    if (r == 1 && ms->exist_data) return laLeave(LA_LOAD_GAME_MEMORY_CARD_CHECK);
    if (r == -1 && ms->vyr_card) port_lock_2_refresh = 1;
    if (r == -1 && !ms->vyr_card) return laLeave(LA_LOAD_CONFIRM_NO_MEMORY_CARD);
    return -1;
}

// Loads the chosen file in steps: fetch the save information, load the product block, read the
// game block into staging, apply it, then switch stage. Phase 11 does nothing, which parks the
// machine once a screen change or the stage switch has been asked for.
int la_load_processing(int first_call_flag, int) {
    static int phase;
    std::printf("load processing\n");
    if (first_call_flag) phase = 0;
    IOSMcMsg* mc = &laMcMsg;
    // An index outside the slots falls back to 0 before it is used for shifts and array access.
    const int slot = save_select_id >= 0 && save_select_id < kMcGameFiles ? save_select_id : 0;
    auto failed = [mc] {
        std::printf("through\n");
        std::printf("chk:%d\n", mc->result);
        return laLeave(LA_LOAD_FAILED);
    };
    switch (phase) {
        case 0:
            if (!finished(mc)) return -1;
            mc->port = validPort(current_mc_port), mc->slot = 0, mc->fileno = slot, mc->result = 0;
            std::snprintf(mc->name, sizeof mc->name, "game.");
            post(mc, iosMcGetBlockSaveInfo);
            phase = 1;
            return -1;
        case 1:
        case 5:
        case 8:
            // Moves on to the phase that judges the result: 1 to 2, 5 to 6, 8 to 9.
            if (finished(mc)) phase++;
            return -1;
        case 2:
        case 3: phase++; return -1;
        case 4:
            // The card is asked again, and a slot that is no longer marked used goes back to the
            // card check.
            if (mc->result < 0 || !(mc->BlocksaveInfo >> slot & 1)) {
                phase = 11;
                return laLeave(LA_LOAD_GAME_MEMORY_CARD_CHECK);
            }
            mc->fileno = slot;
            post(mc, iosMcLoadProductBlock);
            phase = 5;
            return -1;
        case 6:
            if (_la_mcard_error_check(mc) != 1) {
                phase = 11;
                return failed();
            }
            mc->fileno = slot;
            // This call takes the buffer as an extra argument and so does not fit post; the flag
            // is set by hand to make finished wait.
            iosMcLoadGameBlock(mc, loadStaging);
            posted = true;
            phase = 8;
            return -1;
        case 9: {
            if (_la_mcard_error_check(mc) != 1) {
                phase = 11;
                return failed();
            }
            int32_t kept[std::size(pushGflagList)];
            // Read before gflagInit and the load, and written back after both, so neither can
            // change these five flags.
            for (size_t i = 0; i < std::size(pushGflagList); i++) kept[i] = gflagChk(pushGflagList[i]);
            gflagInit();
            // The live buffer is first touched here, after the result check, so a failed read
            // leaves the running game's save data as it was.
            std::memcpy(gameSysMainSaveBuff, loadStaging, sizeof loadStaging);
            gamesysMemoryLoad(gameSysMemoryFuncList, gameSysMainSaveBuff, 0);
            for (size_t i = 0; i < std::size(pushGflagList); i++) {
                if (kept[i])
                    gflagOn(pushGflagList[i]);
                else
                    gflagOff(pushGflagList[i]);
            }
            systemStatus.ENABLE_MEMORY_LOAD = 1;
            systemStatus.MEMORY_SAVED = 1;
            phase = 10;
            return -1;
        }
        case 10: {
            IosMcPreviewInfo = IosMcProductFile[validPort(current_mc_port)].previewInfo[slot];
            // Read one phase after the save data was applied, so it is the stage from the loaded
            // file.
            const int stage = gFlagSaveStage;
            std::printf("stage no %d\n", stage);
            seEnvForceClose = 1;
            soundDataSegAllClose(0, SOUND_TYPE_ADPCM);
            stgmgrForceSwitchWithFade(stage, 0.5f, 4.0f);
            ACTGame_SetActors_Debug(stage, 0);
            phase = 11;
            return -1;
        }
        default: return -1;
    }
}

void check_mc_stat() {
    const McStat& s = mc_stat[validPort(current_mc_port)];
    std::printf("port %d exist_card %d vyr_card %d format %d free_area %d exist_data %d\n", current_mc_port,
                int(s.exist_card), int(s.vyr_card), int(s.format), int(s.free_area), int(s.exist_data));
}

void la_TESTFUNCTION() {
    std::printf("sync end\n");
}
