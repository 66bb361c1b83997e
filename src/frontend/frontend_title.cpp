// The title menus, the vibration choice, the options, the key configuration and the brightness.
#include "src/frontend/frontend_title.hpp"

#include "qr_ids.hpp"
#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_mc.hpp"
#include "src/frontend/frontend_play.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/motion/motion_se.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"

int32_t key_assign_num[8];

namespace {

// kPadStartOrAccept is the other two masks combined (0x800 | 0x40), so it has to follow a change
// to either.
constexpr uint32_t kPadStart = 0x800, kPadAccept = 0x40, kPadStartOrAccept = 0x840;
constexpr int kSeAccept = 91;
// Items of the first edition's table.
constexpr int kItemContinue = 14, kItemNewGame = 15, kItemNewGameOnly = 16;
constexpr int kItemVibeOn = 8, kItemVibeOff = 9;
constexpr int kItemSoundOutput = 269, kItemStereo = 272, kItemOtherOutput = 273, kItemVibration = 274,
              kItemVibeShownOn = 277, kItemVibeShownOff = 278;
constexpr int kItemKeyLine = 285, kKeyLines = 6, kItemKeyIcon = 291, kKeyIcons = 48, kItemKeyApply = 339,
              kItemKeyDefault = 340;
constexpr int kItemLevel = 344, kLevelMax = 14, kLevelDefault = 7;

// The title screens' card watch: succeeded, and when the screen was entered.
bool titleCheckDone;
int32_t titleShownAt;

// True as soon as one of the given bits is pressed; it does not ask for all of them.
bool newPress(uint32_t bits) {
    return pad[0].press & bits;
}

// Gives -1 for zero and for a value with several bits set, which lets la_key_config use it as its
// test for exactly one button.
int bitIndex(uint32_t bit) {
    for (int b = 0; b < 16; b++)
        if (bit == 1u << b) return b;
    return -1;
}

int orderIndex(uint32_t button) {
    for (int k = 0; k < 8; k++)
        if (sheet_btn_order[k] == button) return k;
    return -1;
}

bool usableWithSaves(int port) {
    return laMcUsable(mc_stat[port]) && mc_stat[port].exist_data;
}

// Shared entry step of both title screens. Clearing titleCheckDone makes hideUntilChecked mask the
// items again on every entry. The port check gets 1 here and 0 in the call that each screen
// function makes afterwards.
void titleFirstCall() {
    titleShownAt = GlobalTimer;
    iosPadEnable();
    isysGObjActiveLink(0, 1);
    systemStatus.GAME_PAUSE = 0;
    gflagOff(GFLAG_TITLE_FADED_OUT);
    if (!gflagChk(GFLAG_TITLE_DEMO_MODE_TITLE)) gflagOn(GFLAG_TITLE_DEMO_MODE_TITLE);
    titleCheckDone = false;
    _la_set_current_port_2(&laMcMsg, 1);
}

// The title's menu items stay hidden, and nothing is selected, until the card watch succeeds.
void hideUntilChecked(int first, int last) {
    // Once the watch has succeeded this only stops setting the masks and the select flag; it does
    // not clear them.
    if (titleCheckDone) return;
    for (int i = first; i <= last; i++) lt_mask_property(i, 1);
    lt_item_select_disable = 1;
}

bool startOrAccept() {
    // A press during the fade-in is dropped without a sound, so the start sound is heard only for
    // a press that counts.
    if (!newPress(kPadStartOrAccept) || lt_fade_status() != FADE_IN_COMPLETE) return false;
    soundSeDefPlay(SE_DEF_TITLE_START, -1, nullptr, 0);
    return true;
}

void showValue(int item, bool shown) {
    lt_default_mask_property(item, shown ? 0 : 1);
    lt_mask_property(item, shown ? 0 : 1);
}

} // namespace

// ---- title --------------------------------------------------------------------------------------

int la_title_continue_or_new(int first_call_flag, int) {
    if (first_call_flag) titleFirstCall();
    // A usable card with a save directory offers continuing; anything else is the new-game title.
    const int r = _la_set_current_port_2(&laMcMsg, 0);
    // Result 0 keeps the screen waiting. Result 1 counts only if one of the two ports has saves;
    // without them it goes to the new-game title like every other nonzero result. The poll goes on
    // after titleCheckDone is set, so a later result can still switch the screen.
    if (r == 1 && (usableWithSaves(0) || usableWithSaves(1)))
        titleCheckDone = true;
    else if (r != 0)
        return laLeave(LA_TITLE_NEW_GAME_ONLY);
    hideUntilChecked(kItemContinue, kItemNewGame);
    if (!titleCheckDone || !startOrAccept()) return -1;
    const int item = lt_current_property_item();
    if (item == kItemContinue) return laLeave(LA_LOAD_GAME_MEMORY_CARD_CHECK);
    if (item == kItemNewGame) return laLeave(LA_VIBE_SELECT);
    return -1;
}

int la_title_new_game_only(int first_call_flag, int) {
    if (first_call_flag) {
        override_current_mc_port = -1;
        titleFirstCall();
    }
    const int r = _la_set_current_port_2(&laMcMsg, 0);
    // The exact counterpart of the test in la_title_continue_or_new: for the same nonzero result
    // and card state only one of the two screens stays, so they do not bounce between each other.
    if (r == 1 && (usableWithSaves(0) || usableWithSaves(1))) return laLeave(LA_TITLE_CONTINUE_OR_NEW);
    if (r != 0) titleCheckDone = true;
    hideUntilChecked(kItemNewGameOnly, kItemNewGameOnly);
    if (titleCheckDone && startOrAccept()) return laLeave(LA_VIBE_SELECT);
    return -1;
}

// ---- vibration choice ---------------------------------------------------------------------------

int la_vibe_select(int, int) {
    if (lt_fade_status() != FADE_IN_COMPLETE) return -1;
    if (newPress(kPadAccept)) {
        soundSeDefPlay(SE_DEF_VIBE_SELECT, -1, nullptr, 0);
        const int item = lt_current_property_item();
        if (item == kItemVibeOn) iosPadActRequestEnable = 1;
        if (item == kItemVibeOff) iosPadActRequestEnable = 0;
        // gflagInit has to come before GFLAG_TITLE_FADED_OUT is raised below, so that the
        // initialisation cannot touch the new flag. The screen then returns -1 and leaves the
        // change of stage to the script.
        gflagInit();
        systemStatus.ENABLE_MEMORY_LOAD = 0;
        // The title stage's script fades out on it.
        scpFlagOn(GFLAG_TITLE_FADED_OUT);
        return -1;
    }
    // Going back needs no card test here, because la_title_continue_or_new passes on to the
    // new-game title by itself when there are no saves.
    if (PSH_WITH_SE_NEGATIVE(0)) return laLeave(LA_TITLE_CONTINUE_OR_NEW);
    return -1;
}

// ---- options ------------------------------------------------------------------------------------

int la_game_option(int, int) {
    if (newPress(kPadAccept)) {
        const int item = lt_current_property_item();
        if (item == kItemSoundOutput) {
            ExecuteSEPackage(nullptr, kSeAccept);
            soundOutputModeSet(soundOutputModeGet() == 0 ? 1 : 0);
        } else if (item == kItemVibration) {
            ExecuteSEPackage(nullptr, kSeAccept);
            iosPadActRequestEnable = iosPadActRequestEnable ? 0 : 1;
        }
    }
    // Both settings are read again after the toggles, so the value shown changes in the same call
    // as the press.
    const bool mode0 = soundOutputModeGet() == 0, vibe = iosPadActRequestEnable != 0;
    showValue(kItemStereo, mode0);
    showValue(kItemOtherOutput, !mode0);
    showValue(kItemVibeShownOn, vibe);
    showValue(kItemVibeShownOff, !vibe);
    return -1;
}

// ---- key configuration --------------------------------------------------------------------------

void keyAssignFromConfig(const uint32_t key_config[16]) {
    // A configuration that names no configurable button leaves its line as it is by default.
    for (int l = 0; l < 8; l++) key_assign_num[l] = l;
    for (int b = 0; b < 16; b++) {
        if (!(config_able & (1u << b))) continue;
        const int line = orderIndex(key_config[b]), k = orderIndex(1u << b);
        if (line >= 0 && k >= 0) key_assign_num[line] = k;
    }
}

void keyAssignToConfig(uint32_t key_config[16]) {
    // Buttons outside config_able map to themselves. The configurable ones start at 0 and are
    // filled in by the lines below.
    for (int b = 0; b < 16; b++) key_config[b] = (config_able & (1u << b)) ? 0 : 1u << b;
    for (int l = 0; l < 8; l++) {
        // An index outside 0 to 7 falls back to the line's own default. The inverse of
        // keyAssignFromConfig: key_assign_num[0] = 3 picks button 0x40, raw is 6, and
        // key_config[6] becomes 0x10.
        const int k = key_assign_num[l] >= 0 && key_assign_num[l] < 8 ? key_assign_num[l] : l;
        const int raw = bitIndex(sheet_btn_order[k]);
        key_config[raw] = sheet_btn_order[l];
    }
}

int la_key_config(int first_call_flag, int) {
    if (first_call_flag) {
        uint32_t identity[16];
        for (int b = 0; b < 16; b++) identity[b] = 1u << b;
        keyAssignFromConfig(iosPadConfCustom ? iosPadConfCustom->key_config : identity);
    }
    const int item = lt_current_property_item();
    const int line = item - kItemKeyLine;
    const uint32_t press = pad[0].press, c = press & config_able;
    // Exactly one configurable button and nothing else: it takes the line; its old line swaps.
    if (line >= 0 && line < kKeyLines && c && c == press && bitIndex(c) >= 0) {
        const int k = orderIndex(c);
        for (int l = 0; l < 8; l++)
            if (key_assign_num[l] == k) key_assign_num[l] = key_assign_num[line];
        key_assign_num[line] = k;
    }
    // Every icon is masked first, then one per line is shown again, so the icon of a button that
    // has moved away disappears.
    for (int i = kItemKeyIcon; i < kItemKeyIcon + kKeyIcons; i++) {
        lt_mask_property(i, 1);
        lt_default_mask_property(i, 1);
    }
    for (int l = 0; l < kKeyLines; l++) lt_mask_property(kItemKeyIcon + 8 * l + key_assign_num[l], 0);
    if (newPress(kPadAccept) && (item == kItemKeyDefault || item == kItemKeyApply)) {
        ExecuteSEPackage(nullptr, kSeAccept);
        // The default item resets only key_assign_num; key_config changes only through the apply
        // item. The icons follow on the next call, as they were already set above.
        if (item == kItemKeyDefault) {
            for (int l = 0; l < 8; l++) key_assign_num[l] = l;
        } else {
            if (iosPadConfCustom) keyAssignToConfig(iosPadConfCustom->key_config);
            for (int l = 0; l < kKeyLines; l++)
                lt_default_mask_property(kItemKeyIcon + 8 * l + key_assign_num[l], 0);
            return laLeave(LA_GAME_OPTION);
        }
    }
    // Leaving with start skips keyAssignToConfig, so key_config keeps what it held and the next
    // first call reloads the lines from it.
    if (newPress(kPadStart)) return laLeave(LA_GAME_PLAY);
    return -1;
}

// ---- brightness ---------------------------------------------------------------------------------

int la_adjust_screen(int, int) {
    int32_t& level = systemStatus.DISPLAY_BRIGHTNESS;
    // The stored level is forced into 0 to 14 before use, so the steps below start in range. As
    // level is a reference, each change takes effect in systemStatus at once and there is no
    // cancel.
    level = level < 0 ? 0 : level > kLevelMax ? kLevelMax : level;
    if (PSH_WITH_SE_LEFT(0) && level > 0) level--;
    if (PSH_WITH_SE_RIGHT(0) && level < kLevelMax) level++;
    if (PSH_WITH_SE_NEGATIVE(0)) level = kLevelDefault;
    // Exactly one of the 15 level items is left visible: level 7 shows item 351.
    for (int i = 0; i <= kLevelMax; i++) lt_mask_property(kItemLevel + i, i == level ? 0 : 1);
    if (PSH_WITH_SE_POSITIVE(0)) return laLeave(LA_GAME_OPTION);
    if (newPress(kPadStart)) return laLeave(LA_GAME_PLAY);
    return -1;
}
