// The save screens: the save confirmation, the card check, port and slot choice, the overwrite
// and format confirmations, formatting, the first creation of the save directory, the save with
// its progress bar and the completion; the delete screens.
#include "src/frontend/frontend_save.hpp"

#include "qr_ids.hpp"
#include "src/actor/act_save.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_mc.hpp"
#include "src/frontend/frontend_play.hpp"
#include "src/ios/ios_status.hpp"
#include "src/motion/motion_se.hpp"
#include "src/render/dl.hpp"
#include "src/render/tqx.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/stgmgr.hpp"

#include <cstdio>
#include <cstring>

// Takes a save or delete through small state machines that post a card request in laMcMsg, wait
// for it over several calls, check it and move on. A save passes from the confirmation to the card
// check, to a port choice when both ports hold usable cards, and then to the slot grid. The start
// check after the grid picks overwriting, formatting, first creation or a plain save. Card polling
// and writing share the one request record, so processing screens wait until it is free before
// filling it. The port, the chosen slot and the card status are globals that carry the choice
// between screens.
int32_t bar_block, total_bar_block;
// Value of vyr_card2 when the current screen was entered. Comparing it with the live flag shows
// that a second usable card has come or gone since.
int32_t _ms_vyr_2;

namespace {

constexpr int kStreamSave = 24;
// Bits 0 to 9 set, one for each of the ten game files.
constexpr uint32_t kAllPreviews = 1023;
// Items of the first edition's table.
constexpr int kItemYes23 = 183, kItemNo23 = 184, kItemYes24 = 187, kItemNo24 = 188;
constexpr int kItemReadingA = 37, kItemReadingB = 38, kItemPressBack = 208, kItemToReturn = 209;
constexpr int kItemPortChoice1 = 152;
// Each step is one bar_block increment. First creation counts 1 for the listing, 1 for the product
// block and 10 for the game files, and the save that follows adds 2, giving 14. A plain save has
// just those last 2.
constexpr int kBarSteps = 14, kBarStepsSave = 2;

int32_t barSpinner, barLoadedSeen;
// The grid's card is not formatted: a slot may be taken without previews.
int32_t gridUnformatted;

// Any value other than 1 becomes port 0, so the result can index the two-entry card arrays
// directly.
int port() {
    return current_mc_port == 1 ? 1 : 0;
}

// Ids outside the ten files fall back to slot 0: 9 stays 9, while -1 and 10 both give 0. The
// result can be used as an index or a shift count.
int slotOf(int32_t id) {
    return id >= 0 && id < kMcGameFiles ? id : 0;
}

// The two-port lock's reaction while a confirmation is shown: -1 to stay, else the next screen.
int confirmCardWatch() {
    // Polls without restarting, so the screen must have started the lock on its first call. A
    // second usable card leads to the port choice; losing one matters only if the current port is
    // no longer the one noted in _current_mc_port.
    const int r = _la_set_current_port_lock_2(&laMcMsg, 0);
    if (r == -1) return laLeave(LA_SAVE_CONFIRM_NO_MEMORY_CARD);
    if (r == 1) {
        if (ms->vyr_card2 && !_ms_vyr_2) return laLeave(LA_MC_SAVE_CURRENT_SLOT_SELECT);
        if (!ms->vyr_card2 && _ms_vyr_2 && current_mc_port != _current_mc_port)
            return laLeave(LA_SAVE_GAME_MEMORY_CARD_CHECK);
    }
    return -1;
}

// A finished write's check: the port's error flag and the failure screen, else 0.
int writeFailed() {
    // The check answers 1 for success. The error flag set below stays until phase 0 of a later
    // save to this port clears it.
    if (_la_mcard_error_check(&laMcMsg) == 1) return 0;
    mc_stat[port()].error = 1;
    return 1;
}

// Sets only the common prefix as the name; the file number travels in fileno. Deleting later
// replaces the prefix with the full entry name it found.
void setGameName(IOSMcMsg* mc, int file) {
    mc->port = port(), mc->slot = 0, mc->fileno = file, mc->result = 0;
    std::snprintf(mc->name, sizeof mc->name, "game.");
}

} // namespace

void progressive_bar() {
    // Nothing is drawn without a load total, so the bar's callers can run this on every call.
    if (fbKeep || systemStatus.TOTAL_LOAD_FILES <= 0) return;
    if (systemStatus.LOADED_FILES != barLoadedSeen) {
        // The spinner moves one place when the loaded count changes, however large the change, and
        // wraps from 3 to 0.
        barLoadedSeen = systemStatus.LOADED_FILES;
        barSpinner = (barSpinner + 1) & 3;
    }
    // A total of at least 1 avoids a division by zero, and clamping the count keeps the bar inside
    // its 160 pixels.
    const int32_t total = total_bar_block > 0 ? total_bar_block : 1;
    int32_t done = bar_block < 0 ? 0 : bar_block > total ? total : bar_block;
    // Layout pixels about the centre.
    const RECT outer{-260, 10, 520, 6}, inner{-258, 11, 516, 4};
    // Multiplying before dividing keeps the fraction in integers: 7 of 14 steps gives 160 * 7 / 14
    // = 80 pixels, where 7 / 14 alone would be 0.
    const RECT bar{-80, 12, 160 * done / total, 2};
    tqx_StartPacketPri(DL_FONT);
    tqx_SetZTest(0);
    tqx_SetZWrite(0);
    tqx_SetAlpha(1, SEMI_HALF, 64);
    tqx_SpriteOffset(&outer, uint32_t(-1), nullptr, RGBA{96, 96, 96, 128}, 1);
    tqx_SpriteOffset(&inner, uint32_t(-1), nullptr, RGBA{0, 0, 0, 128}, 1);
    if (bar.w > 0) tqx_SpriteOffset(&bar, uint32_t(-1), nullptr, RGBA{128, 128, 128, 128}, 1);
    tqx_SetAlpha(1, SEMI_ANTI, 128);
    // The spinner: a short upright line at one of four places under the bar.
    const int32_t x = -80 + 40 * barSpinner + 20;
    // Spinner values 0 to 3 give x = -60, -20, 20 and 60, the middles of four 40-pixel cells under
    // the bar.
    const int32_t a[2] = {x, 17}, b[2] = {x, 21};
    tqx_LineOffset(a, b, uint32_t(-1), uint32_t(-1), RGBA{128, 128, 128, 128}, 1);
    tqx_SetZTest(1);
    tqx_SetZWrite(1);
    tqx_EndPacket();
}

int la_mc_confirm_save_file(int first_call_flag, int result) {
    laMcHideMarkers();
    laMcHidePreview();
    if (first_call_flag) {
        systemStatus.GAME_PAUSE = 1;
        // The battle sound is paused only if it is not already, and the flag records that this
        // screen did it. Play restarts the sound on entry only when the flag is set.
        if (fightSoundProcessRequestStatus() == 0) {
            fightSoundProcessRequestPause();
            layout_act_fight_sound_pause = 1;
        }
        frontMusicOpen(kStreamSave);
        CheckPoint();
    }
    // The answer is not read while the music is opening, nor in the call in which the open ends. A
    // failed open also clears the wait, so the screen cannot hang on it.
    if (save_music_wait) {
        frontMusicFinishOpen();
        return -1;
    }
    if (result == kItemYes23) return laLeave(LA_SAVE_GAME_MEMORY_CARD_CHECK);
    if (result == kItemNo23) {
        systemStatus.GAME_PAUSE = 0;
        return laLeave(LA_GAME_PLAY);
    }
    return -1;
}

int la_save_game_memory_card_check(int first_call_flag, int) {
    laMcHidePreview();
    laMcHideMarkers();
    if (first_call_flag) {
        std::printf("save game check port %d\n", current_mc_port);
        // Passing 1 starts a new check. Later calls pass 0 and get 0 while it runs, 1 for success
        // or -1 for failure.
        _la_set_current_port_new(&laMcMsg, 1);
        return -1;
    }
    const int r = _la_set_current_port_new(&laMcMsg, 0);
    if (r == 1) {
        const int unformatted = ms->vyr_card && !ms->format;
        std::printf("sucess :%d %d %d\n", int(ms->exist_data), int(ms->free_area), unformatted);
        if (ms->vyr_card2) return laLeave(LA_MC_SAVE_CURRENT_SLOT_SELECT);
        // Existing data is enough even when space is short, since it can be overwritten. An
        // unformatted card is let through because the format question comes later, in
        // la_save_start_check.
        if (ms->exist_data || ms->free_area || unformatted) return laLeave(LA_MC_SAVE_FILE_SELECT);
        return laLeave(LA_SAVE_CONFIRM_NO_FREE_AREA);
    }
    if (r == -1) {
        std::printf("fail\n");
        // The order matters: a missing card is reported before space is looked at, and two usable
        // cards still give the player a choice. Only a card that is present and lacks space
        // reaches the last line.
        if (!ms->vyr_card) return laLeave(LA_SAVE_CONFIRM_NO_MEMORY_CARD);
        if (ms->vyr_card2) return laLeave(LA_MC_SAVE_CURRENT_SLOT_SELECT);
        if (ms->free_area) return laLeave(LA_SAVE_CONFIRM_NO_MEMORY_CARD);
        return laLeave(LA_SAVE_CONFIRM_NO_FREE_AREA);
    }
    return -1;
}

int la_mc_save_current_slot_select(int, int) {
    if (PSH_WITH_SE_POSITIVE(0)) {
        const int p = lt_current_property_item() == kItemPortChoice1 ? 1 : 0;
        // Item 152 means port 1 and any other item port 0. The override is set along with the
        // current port.
        current_mc_port = override_current_mc_port = p;
        return laLeave(LA_MC_SAVE_FILE_SELECT);
    }
    if (PSH_WITH_SE_NEGATIVE(0)) return laLeave(LA_MC_CONFIRM_SAVE_FILE);
    return -1;
}

int la_save_confirm_no_memory_card(int first_call_flag, int) {
    if (first_call_flag) _la_set_current_port_lock_2(&laMcMsg, 1);
    if (PSH_WITH_SE_POSITIVE(0)) return laLeave(LA_MC_CONFIRM_SAVE_FILE);
    const int r = _la_set_current_port_lock_2(&laMcMsg, 0);
    // Any finished result with a card of this console starts the full check again. Without one,
    // the refresh flag is raised and the screen keeps watching.
    if (r != 0 && ms->vyr_card) return laLeave(LA_SAVE_GAME_MEMORY_CARD_CHECK);
    if (r != 0) port_lock_2_refresh = 1;
    return -1;
}

int la_save_confirm_no_free_area(int first_call_flag, int) {
    if (first_call_flag) _la_set_current_port_lock_2(&laMcMsg, 1);
    if (PSH_WITH_SE_POSITIVE(0)) return laLeave(LA_MC_CONFIRM_SAVE_FILE);
    const int r = _la_set_current_port_lock_2(&laMcMsg, 0);
    // Space becoming available returns to the card check, while a removed card changes the
    // message. A failure with the card still present only raises the refresh flag.
    if (r == 1 && ms->free_area) return laLeave(LA_SAVE_GAME_MEMORY_CARD_CHECK);
    if (r == -1 && ms->vyr_card) port_lock_2_refresh = 1;
    if (r == -1 && !ms->vyr_card) return laLeave(LA_SAVE_CONFIRM_NO_MEMORY_CARD);
    return -1;
}

int la_mc_save_file_select(int first_call_flag, int) {
    if (first_call_flag) {
        // Set for a plain save. la_system_save_processing replaces them with its longer count, and
        // la_save_processing leaves them alone so that it continues whichever count is running.
        total_bar_block = kBarStepsSave, bar_block = 0;
        preview_fix = 0, preview_fix_set = 0, gridUnformatted = 0;
        // Notes the port this grid is for. la_save_start_check compares it with the current port
        // before anything is written.
        _current_mc_port = current_mc_port;
        _ms_vyr_2 = mc_stat[port()].vyr_card2;
        _la_set_current_port_lock_2(&laMcMsg, 1);
    }
    // The reading items and the back prompts are masked in opposition: one pair gets 1 while the
    // other gets 0, and they swap once the previews count as read.
    const int hideReading = preview_fix_set ? 1 : 0;
    lt_mask_property(kItemReadingA, hideReading);
    lt_mask_property(kItemReadingB, hideReading);
    lt_mask_property(kItemPressBack, hideReading ^ 1);
    lt_mask_property(kItemToReturn, hideReading ^ 1);
    if (preview_fix_set && PSH_WITH_SE_NEGATIVE(0)) return laLeave(LA_MC_CONFIRM_SAVE_FILE);
    // A slot is taken only when the previews have been read or the card is unformatted and has
    // none to read, so accept cannot pick a slot whose state is still unknown.
    if ((preview_fix_set || gridUnformatted) && PSH_WITH_SE_POSITIVE(0)) {
        save_select_id = slotOf(current_select_file_num);
        return laLeave(LA_SAVE_START_CHECK);
    }
    const int r = _la_set_current_port_lock_2(&laMcMsg, 0);
    if (r == -1) return laLeave(ms->vyr_card ? LA_SAVE_CONFIRM_NO_FREE_AREA : LA_SAVE_CONFIRM_NO_MEMORY_CARD);
    if (r != 1) return -1;
    if (!preview_fix_set && !gridUnformatted) {
        if (ms->format) {
            std::printf("format 2\n");
            // Only the ten game-file bits are kept. This runs once per visit, because
            // preview_fix_set then blocks the branch until the screen is entered or left.
            preview_fix = int32_t(mc_stat[port()].save_data & kAllPreviews);
            preview_fix_set = 1;
        } else {
            std::printf("unformat 2\n");
            gridUnformatted = 1;
        }
    } else if (ms->vyr_card2 && !_ms_vyr_2) {
        return laLeave(LA_MC_SAVE_CURRENT_SLOT_SELECT);
    }
    return -1;
}

int la_save_start_check(int first_call_flag, int) {
    laMcHidePreview();
    laMcHideMarkers();
    if (first_call_flag) {
        _la_set_current_port_lock_2(&laMcMsg, 1);
        return -1;
    }
    const int r = _la_set_current_port_lock_2(&laMcMsg, 0);
    if (r == 0) return -1;
    // Tested before the other results: if the port moved since the grid, the save stops instead of
    // going to the other card.
    if (current_mc_port != _current_mc_port) return laLeave(LA_SAVE_FAILED);
    if (r == -1) return laLeave(LA_SAVE_GAME_MEMORY_CARD_CHECK);
    if (!ms->format) return laLeave(LA_FORMAT_CONFIRM);
    const int slot = slotOf(save_select_id);
    // The file's presence alone does not ask for an overwrite, since first creation makes all ten
    // files. With save_data 1023 and slot 3, 1023 >> 3 & 1 is 1, so laMcSlotUsed decides.
    if ((ms->save_data >> slot & 1) && laMcSlotUsed(slot)) return laLeave(LA_SAVE_CONFIRM_OVERWRITE);
    // Any game file present means only the chosen slot is written; with none, the whole set is
    // created first.
    if (ms->save_data) {
        std::printf("already exist save data\n");
        return laLeave(LA_SAVE_PROCESSING);
    }
    std::printf("new save. system data making..\n");
    return laLeave(LA_SYSTEM_SAVE_PROCESSING);
}

int la_save_confirm_overwrite(int first_call_flag, int result) {
    if (first_call_flag) {
        _ms_vyr_2 = ms->vyr_card2;
        _la_set_current_port_lock_2(&laMcMsg, 1);
    }
    // Set again on every call, so the grid keeps showing the previews with the chosen slot
    // selected while the question is up.
    preview_fix = kAllPreviews, preview_fix_set = 1;
    current_select_file_num = slotOf(save_select_id);
    if (result == kItemYes24) return laLeave(LA_SAVE_PROCESSING);
    if (result == kItemNo24) return laLeave(LA_MC_SAVE_FILE_SELECT);
    return confirmCardWatch();
}

int la_format_confirm(int first_call_flag, int result) {
    if (first_call_flag) {
        _ms_vyr_2 = ms->vyr_card2;
        _la_set_current_port_lock_2(&laMcMsg, 1);
    }
    // The answer is taken before the card watch, so a card change seen in the same call does not
    // override it.
    if (result == kItemYes24) return laLeave(LA_FORMAT_PROCESSING);
    if (result == kItemNo24) return laLeave(LA_MC_SAVE_FILE_SELECT);
    return confirmCardWatch();
}

// Phase 0 waits for the shared record, 1 waits for the format, 2 checks it and 3 waits once more.
// The default then goes on to create the save files, which a freshly formatted card lacks.
int la_format_processing(int first_call_flag, int) {
    static int phase;
    if (first_call_flag) phase = 0;
    IOSMcMsg* mc = &laMcMsg;
    switch (phase) {
        case 0:
            if (!laMcRequestDone(mc)) return -1;
            mc->port = port(), mc->slot = 0, mc->result = 0;
            laMcPost(mc, iosMcFormat);
            phase = 1;
            return -1;
        case 1:
        case 3:
            if (laMcRequestDone(mc)) phase++;
            return -1;
        case 2:
            if (_la_mcard_error_check(mc) != 1) return laLeave(LA_FORMAT_CONFIRM_FAIL);
            phase = 3;
            return -1;
        default: return laLeave(LA_SYSTEM_SAVE_PROCESSING);
    }
}

// Writes the icons, then the product block, then the game files, each as post, wait and check.
// Phases 7 to 10 repeat for each game file, and a failed check at any point ends in the failure
// screen.
int la_system_save_processing(int first_call_flag, int) {
    static int phase, file;
    if (first_call_flag) phase = 0, total_bar_block = kBarSteps, bar_block = 0;
    progressive_bar();
    IOSMcMsg* mc = &laMcMsg;
    switch (phase) {
        case 0:
            if (!laMcRequestDone(mc)) return -1;
            file = 0;
            setGameName(mc, 0);
            laMcPost(mc, iosMcGetBlockSaveInfo);
            bar_block++;
            mc_stat[port()].error = 0;
            phase = 1;
            return -1;
        case 1:
        case 3:
        case 5:
        case 8:
            // Every waiting phase is followed by the number of its own next step, so one shared
            // increment serves them all.
            if (laMcRequestDone(mc)) phase++;
            return -1;
        case 2:
            laMcPost(mc, iosMcSaveIconBlock);
            phase = 3;
            return -1;
        case 4:
            // The icons are the directory's own files: a failed copy is a failed save too.
            if (writeFailed()) return laLeave(LA_SAVE_FAILED);
            // Every slot's stage is set to -1 before the block is written, so the new block names
            // no stage until a real save fills in its slot.
            for (IOSMcPreviewInfo& p : IosMcProductFile[port()].previewInfo) p.stage_no = uint32_t(-1);
            laMcPost(mc, iosMcSaveProductBlock);
            bar_block++;
            phase = 5;
            return -1;
        case 6:
        case 9:
            if (writeFailed()) return laLeave(LA_SAVE_FAILED);
            phase++;
            return -1;
        case 7:
            mc->fileno = file;
            iosMcSaveGameBlock(mc, gameSysMainSaveBuff);
            // The game block call also takes a buffer, so it cannot go through laMcPost. Marking
            // it as posted by hand lets laMcRequestDone follow it like the others.
            laMcMarkPosted();
            bar_block++;
            phase = 8;
            return -1;
        default:
            // file runs from 0 to 9. After file 9 the increment gives 10, the loop ends, and the
            // chosen slot still gets its real save in the next screen.
            if (++file < kMcGameFiles) {
                phase = 7;
                return -1;
            }
            return laLeave(LA_SAVE_PROCESSING);
    }
}

int la_save_processing(int first_call_flag, int) {
    static int phase;
    static IOSMcPreviewInfo before;
    if (first_call_flag) phase = 0;
    progressive_bar();
    IOSMcMsg* mc = &laMcMsg;
    const int slot = slotOf(save_select_id);
    IOSMcPreviewInfo& entry = IosMcProductFile[port()].previewInfo[slot];
    // The game file goes first and the slot's preview only once it is whole, so that a failed
    // write leaves the slot as it was.
    switch (phase) {
        case 0:
            if (!laMcRequestDone(mc)) return -1;
            setGameName(mc, slot);
            laMcPost(mc, iosMcGetBlockSaveInfo);
            mc_stat[port()].error = 0;
            phase = 1;
            return -1;
        case 1:
            if (laMcRequestDone(mc)) phase = 4;
            return -1;
        case 4:
            CheckPoint();
            mc->fileno = slot;
            iosMcSaveGameBlock(mc, gameSysMainSaveBuff);
            laMcMarkPosted();
            phase = 5;
            return -1;
        case 5:
        case 8:
            if (!laMcRequestDone(mc)) return -1;
            bar_block++;
            phase++;
            return -1;
        case 6:
            if (writeFailed()) return laLeave(LA_SAVE_FAILED);
            // Stage and sofa must be filled in before the copy below, because the copy is what the
            // product block writes for this slot.
            IosMcPreviewInfo.stage_no = uint32_t(gFlagSaveStage);
            IosMcPreviewInfo.sofa_id = uint32_t(GetSaveSofaLayoutID());
            // Kept in a static because the write finishes in a later call. If it fails, the old
            // preview is put back so that memory does not show a save that was never completed.
            before = entry;
            entry = IosMcPreviewInfo;
            laMcPost(mc, iosMcSaveProductBlock);
            phase = 8;
            return -1;
        case 9:
            if (writeFailed()) {
                entry = before;
                return laLeave(LA_SAVE_FAILED);
            }
            phase = 10;
            return -1;
        default: return laLeave(LA_SAVE_CONFIRM_COMPLETE);
    }
}

int la_save_confirm_complete(int first_call_flag, int) {
    if (first_call_flag) {
        current_select_file_num = slotOf(save_select_id);
        preview_info_buff = IosMcPreviewInfo;
        // laLeave cleared the preview state on the way here, so it is set again to show all slots,
        // with the new save selected.
        preview_fix = kAllPreviews, preview_fix_set = 1;
        std::printf("save complete %d %d\n", int32_t(IosMcPreviewInfo.stage_no),
                    int32_t(IosMcPreviewInfo.sofa_id));
    }
    return -1;
}

int la_format_confirm_fail(int, int) {
    return -1;
}

// Returns the id of the selected item, not a screen id, and so does not go through laLeave.
int la_save_confirm_yesno(int, int) {
    if (PSH_WITH_SE_NEGATIVE(0)) return lt_current_property_item();
    return -1;
}

int la_save_confirm_fail(int, int) {
    return -1;
}

// ---- delete -----------------------------------------------------------------------------------

int la_delete_start_check(int first_call_flag, int) {
    if (first_call_flag) {
        _la_set_current_port_2(&laMcMsg, 1);
        return -1;
    }
    const int r = _la_set_current_port_2(&laMcMsg, 0);
    if (r == 1) {
        _current_mc_port = current_mc_port;
        // The confirmation is shown only if the chosen slot has a game file; otherwise there is
        // nothing to delete and the grid returns.
        return laLeave(ms->save_data >> slotOf(save_select_id) & 1 ? LA_DELETE_CONFIRM
                                                                   : LA_MC_SAVE_FILE_SELECT);
    }
    if (r == -1) return laLeave(LA_SAVE_GAME_MEMORY_CARD_CHECK);
    return -1;
}

int la_delete_confirm(int, int result) {
    if (result == kItemYes23) return laLeave(LA_DELETE_PROCESSING);
    if (result == kItemNo23) return laLeave(LA_SAVE_GAME_MEMORY_CARD_CHECK);
    return -1;
}

int la_delete_processing(int first_call_flag, int) {
    static int phase;
    if (first_call_flag) phase = 0;
    IOSMcMsg* mc = &laMcMsg;
    const int slot = slotOf(save_select_id);
    switch (phase) {
        case 0:
            // The slot's name comes from a listing of the port the delete is for.
            if (!laMcRequestDone(mc)) return -1;
            setGameName(mc, slot);
            laMcPost(mc, iosMcGetBlockSaveInfo);
            phase = 1;
            return -1;
        case 1: {
            if (!laMcRequestDone(mc)) return -1;
            if (mc->result < 0) return laLeave(LA_DELETE_CONFIRM_FAIL);
            char want[16];
            std::snprintf(want, sizeof want, "game.%03d", slot);
            // The listing's count is capped at the table size, so the search below never reads
            // past the table.
            const int n = mc->filenum < kIosMcDirEntries ? mc->filenum : kIosMcDirEntries;
            int found = -1;
            for (int i = 0; i < n && found < 0; i++)
                if (strncmp(mc->table[i].EntryName, want, sizeof mc->table[i].EntryName) == 0) found = i;
            // The delete is posted only after an exact match: slot 7 looks for game.007, and
            // without that entry the screen fails without touching the card.
            if (found < 0) return laLeave(LA_DELETE_CONFIRM_FAIL);
            // Entries hold 32 name bytes; the request's name holds 20.
            std::snprintf(mc->name, sizeof mc->name, "%.*s", int(sizeof mc->name - 1),
                          mc->table[found].EntryName);
            laMcPost(mc, iosMcDelete);
            phase = 2;
            return -1;
        }
        case 2:
            if (!laMcRequestDone(mc)) return -1;
            if (_la_mcard_error_check(mc) != 1) return laLeave(LA_DELETE_CONFIRM_FAIL);
            return laLeave(LA_DELETE_CONFIRM_COMPLETE);
        default: return -1;
    }
}

int la_delete_confirm_complete(int, int) {
    // Going back through the card check makes it start afresh, so the status is read again after
    // the delete.
    if (PSH_WITH_SE_NEGATIVE(0)) return laLeave(LA_SAVE_GAME_MEMORY_CARD_CHECK);
    return -1;
}

int la_delete_confirm_fail(int, int) {
    return -1;
}
