// The debug menu's memory-card page: the card line of port 0 and its operations, each a chain of
// card requests run a step a frame.
#include "src/debug/debug_tools_menu.hpp"

#include "src/debug/debug_print.hpp"
#include "src/ios/ios_mc.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/stage/gamesys.hpp"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// Runs the memory-card page as nested step machines, polled once a call. debug_MemoryCard asks for
// the card information, waits for it, then draws the status line and either the operation list or
// the operation in progress. An operation issues a request in one step, waits on iosMcSync in the
// next and checks the result in a third, so no call blocks. The page and its operations share the
// record mc; opStep holds the running operation's place and must be 0 when one starts.
constexpr uint32_t kCircle = 0x0020, kCross = 0x0040;
constexpr uint32_t kWhite = 0xffffff00u;
constexpr int kCardTypeOwn = 2, kSlots = 10;

bool pressed(uint32_t b) {
    return (pad[0].press & b) != 0;
}

using McFunc = int (*)(IOSMcMsg* mc, int* step);
// A non-zero return from func ends the operation, whether it succeeded, failed or was cancelled.
struct McMenu {
    const char* Name;
    McFunc func;
};

struct McStatus {
    int32_t code;
    uint32_t colour;
    const char* text;
};
// debug_mcStatusText takes index 2 as its fallback, so a row added before the last one means
// changing that index too.
const McStatus mcStatus[] = {
    {-1, 0x00ffff00u, "Formatted"},
    {-2, 0x00ffff00u, "Unformatted"},
    {0, 0xff222200u, "No card"}, // closing row
};

IOSMcMsg mc;
// Opening the page resets pageStep and opStep but not the cursors, so each list opens again on the
// row last used.
int pageStep, opStep, menuCursor, slotCursor, fileCursor, blinkCounter;
const McMenu* running;

// Bit n of BlocksaveInfo stands for slot n: with the value 5, slots 0 and 2 read SAVED and the
// others NEW.
const char* debug_saveNumFunc(int slot, void* context) {
    const auto* m = static_cast<const IOSMcMsg*>(context);
    return (m->BlocksaveInfo >> slot & 1) ? "SAVED" : "NEW";
}

// The result starts at 0, which debug_mcErrText takes as no error.
void gameName(IOSMcMsg* m) {
    m->port = 0, m->slot = 0, m->result = 0;
    std::snprintf(m->name, sizeof m->name, "game.");
}

// A wait step: on to `next` once the request is done.
void waitFor(IOSMcMsg* m, int* step, int next) {
    // Until the request is done the step stays put, so the same case runs again on the next call.
    if (iosMcSync(m)) *step = next;
}

// A check step: on to `next` when the request succeeded; 1 (finished) once an error is seen off.
int checkThen(IOSMcMsg* m, int* step, int next) {
    // The return is 0 both on success and while the error is still on screen; a caller that must
    // act on success compares *step with `next`.
    const int c = debug_mcRetErrCheck(m);
    if (c == 1) *step = next;
    return c == -1 ? 1 : 0;
}

// The save slots: the chosen slot, -1 on Cross, or -2 while choosing.
int chooseSlot(IOSMcMsg* m) {
    // Slot 0 is a valid answer, so "still choosing" needs a negative value of its own.
    const int r = debug_SelectCsvWindowVal("SAVE NO.", 80, 70, 10, kSlots, &slotCursor, debug_saveNumFunc, m);
    if (r == -1) return -1;
    return r == 1 ? slotCursor : -2;
}

// Steps 0 to 2 fetch the slot flags, 3 picks a slot, 4 reports an empty one, 5 and 6 read the
// product block, 7 and 8 the game block.
int debug_mcLoadMainBlock(IOSMcMsg* m, int* step) {
    switch (*step) {
        case 0:
            gameName(m);
            iosMcGetBlockSaveInfo(m);
            *step = 1;
            return 0;
        case 1: waitFor(m, step, 2); return 0;
        case 2: return checkThen(m, step, 3);
        case 3: {
            const int s = chooseSlot(m);
            if (s == -1) return 1;
            if (s < 0) return 0;
            // A slot whose flag is clear goes to the message step and no read is requested for it.
            if (!(m->BlocksaveInfo >> s & 1)) {
                *step = 4;
                return 0;
            }
            m->fileno = s, m->result = 0;
            iosMcLoadProductBlock(m);
            *step = 5;
            return 0;
        }
        case 4:
            debug_Printf(80, 70, kWhite, "DATA NOT FOUND");
            // The list is drawn again only from the next call, so the press that closes the
            // message is not also taken as a choice.
            if (pressed(kCircle | kCross)) *step = 3;
            return 0;
        case 5:
            debug_Printf(120, 70, kWhite, "load %s", m->name);
            waitFor(m, step, 6);
            return 0;
        case 6:
            if (checkThen(m, step, 7)) return 1;
            // Step 7 is reached only on success. Without this test the read would be requested
            // again on each frame the error is shown.
            if (*step == 7) iosMcLoadGameBlock(m, gameSysMainSaveBuff);
            return 0;
        case 7:
            debug_Printf(120, 70, kWhite, "load %s", m->name);
            waitFor(m, step, 8);
            return 0;
        // Handles step 8. The value 9 only marks success within this call, which then returns 1,
        // so 9 is never dispatched.
        default:
            if (checkThen(m, step, 9)) return 1;
            if (*step != 9) return 0;
            gamesysMemoryLoad(gameSysMemoryFuncList, gameSysMainSaveBuff, 0);
            return 1;
    }
}

// Writes the icon, product and game blocks in that order, each with its own wait and check, so a
// failed block stops the ones after it.
int debug_mcSaveMainBlock(IOSMcMsg* m, int* step) {
    switch (*step) {
        case 0:
            gameName(m);
            iosMcGetBlockSaveInfo(m);
            *step = 1;
            return 0;
        case 1: waitFor(m, step, 2); return 0;
        case 2: return checkThen(m, step, 3);
        case 3: {
            const int s = chooseSlot(m);
            if (s == -1) return 1;
            if (s < 0) return 0;
            m->fileno = s, m->result = 0;
            iosMcSaveIconBlock(m);
            *step = 4;
            return 0;
        }
        // The even steps wait and the odd ones check: 4 leads to 5, 6 to 7 and 8 to 9.
        case 4:
        case 6:
        case 8:
            debug_Printf(120, 70, kWhite, "save %s", m->name);
            waitFor(m, step, *step + 1);
            return 0;
        case 5:
            if (checkThen(m, step, 6)) return 1;
            if (*step == 6) iosMcSaveProductBlock(m);
            return 0;
        case 7:
            if (checkThen(m, step, 8)) return 1;
            if (*step == 8) {
                // The buffer is filled just before its write is requested, after the product block
                // has passed its check.
                gamesysMemorySave(gameSysMemoryFuncList, gameSysMainSaveBuff, 0);
                iosMcSaveGameBlock(m, gameSysMainSaveBuff);
            }
            return 0;
        default: {
            // Success and a dismissed error both finish; 0 keeps the error line on screen.
            const int c = debug_mcRetErrCheck(m);
            return c != 0 ? 1 : 0;
        }
    }
}

// A file of the save directory: its index, -1 when cancelled or failed, -2 while choosing.
int debug_selectFile(IOSMcMsg* m, int* step) {
    // These steps stay below 100, which debug_mcDeleteFile relies on to tell choosing from
    // deleting.
    switch (*step) {
        case 0:
            m->port = 0, m->slot = 0, m->result = 0;
            iosMcChdirProduct(m);
            *step = 1;
            return -2;
        case 1: waitFor(m, step, 2); return -2;
        case 2:
            if (checkThen(m, step, 3)) return -1;
            // The listing is requested once, and only after the directory change has succeeded.
            if (*step == 3) {
                std::snprintf(m->name, sizeof m->name, "*");
                iosMcGetDir(m);
            }
            return -2;
        case 3: waitFor(m, step, 4); return -2;
        case 4:
            if (checkThen(m, step, 5)) return -1;
            if (*step == 5) {
                // The count is held to the table's size because the loop and the list window below
                // index the table by it.
                if (m->filenum > kIosMcDirEntries) m->filenum = kIosMcDirEntries;
                if (m->filenum > 10) debug_StdPrintfDummy("too many files\n");
                if constexpr (kLater)
                    for (int i = 0; i < m->filenum; i++)
                        std::printf("%s %d bytes\n", m->table[i].EntryName, int(m->table[i].FileSizeByte));
            }
            return -2;
        default: {
            const int r =
                debug_SelectCsvWindow("FILE LIST", 80, 70, 10, m->table, int(sizeof(quvMcTblGetDir)),
                                      int(offsetof(quvMcTblGetDir, EntryName)), 0, m->filenum, &fileCursor);
            if (r == -1) return -1;
            // Circle on an empty list also returns 1 and leaves the cursor as it was, so the index
            // is checked before it is handed on.
            if (r == 1 && fileCursor >= 0 && fileCursor < m->filenum) return fileCursor;
            return -2;
        }
    }
}

int debug_mcDeleteFile(IOSMcMsg* m, int* step) {
    // Static because the choice must outlive the call that made it, and m->name holds "*" from the
    // listing by then.
    static char file[sizeof(IOSMcMsg::name)];
    if (*step < 100) {
        const int f = debug_selectFile(m, step);
        if (f == -1) return 1;
        if (f >= 0) {
            // The precision limits how many bytes are read from EntryName, even if no terminator
            // comes within them.
            std::snprintf(file, sizeof file, "%.*s", int(sizeof file - 1), m->table[f].EntryName);
            *step = 100;
        }
        return 0;
    }
    switch (*step) {
        case 100: {
            char q[64];
            std::snprintf(q, sizeof q, "delete %s file", file);
            debug_Printf(80, 70, kWhite, "%s? Yes:O No:X", q);
            // Cross is tested first, so pressing both buttons in one frame cancels.
            if (pressed(kCross)) return 1;
            if (pressed(kCircle)) {
                m->result = 0;
                // Copies the whole array; file is declared with the size of name, so the two
                // lengths match.
                std::memcpy(m->name, file, sizeof m->name);
                iosMcDelete(m);
                *step = 101;
            }
            return 0;
        }
        case 101:
            debug_Printf(120, 70, kWhite, "delete %s", file);
            waitFor(m, step, 102);
            return 0;
        default: return debug_mcRetErrCheck(m) != 0 ? 1 : 0;
    }
}

// Returns -1 when refused, 1 once the request is done and 0 otherwise; debug_MemoryCard ends the
// operation on either non-zero value.
int formatStep(IOSMcMsg* m, int* step, const char* what, const char* doing, void (*call)(IOSMcMsg*)) {
    if (*step == 0) {
        debug_Printf(80, 70, kWhite, "%s? Yes:O No:X", what);
        if (pressed(kCross)) return -1;
        if (pressed(kCircle)) {
            m->port = 0, m->slot = 0, m->result = 0;
            call(m);
            *step = 1;
        }
        return 0;
    }
    // Bit 16 of the counter gives 16 calls with the text and 16 without.
    if (++blinkCounter & 16) debug_Printf(120, 70, kWhite, "%s", doing);
    return iosMcSync(m) ? 1 : 0;
}

int debug_mcFormat(IOSMcMsg* m, int* step) {
    return formatStep(m, step, "format", "now formatting", iosMcFormat);
}

int debug_mcUnformat(IOSMcMsg* m, int* step) {
    return formatStep(m, step, "Unformat", "now unformatting", iosMcUnformat);
}

int debug_mcTest(IOSMcMsg* m, int*) {
    iosMcTest(m);
    return 1;
}

const McMenu mcMenu[] = {
    {"LOAD", debug_mcLoadMainBlock}, {"SAVE", debug_mcSaveMainBlock}, {"DELETE", debug_mcDeleteFile},
    {"FORMAT", debug_mcFormat},      {"UNFORMAT", debug_mcUnformat},  {"TEST", debug_mcTest},
};

} // namespace

// The card type must be kCardTypeOwn for a state to be looked up. With format set and a result not
// below QUV_MC_UNFORMATTED the state is -1, giving "Formatted"; a lower result gives 0, which
// matches neither of the first two rows, so the fallback stays.
const char* debug_mcStatusText(const IOSMcMsg* m, uint32_t* colour) {
    // The record keeps the format state as a flag: -1 formatted, -2 not, for a card that answered.
    const int32_t state = m->result < QUV_MC_UNFORMATTED ? 0 : m->format ? -1 : -2;
    const McStatus* row = &mcStatus[2];
    if (m->type == kCardTypeOwn)
        for (const McStatus& s : mcStatus)
            if (&s != &mcStatus[2] && s.code == state) row = &s;
    if (colour) *colour = row->colour;
    return row->text;
}

// The text lives in one static buffer, so it holds only until the next failed result is formatted.
const char* debug_mcErrText(const IOSMcMsg* m) {
    static char text[128];
    // Folds every non-negative result into the one case that means no error.
    switch (m->result >= 0 ? 1 : m->result) {
        case 1: return nullptr;
        case -16:
            std::snprintf(text, sizeof text, "segID %d check sum err rom:%d != load:%d", int(m->seg_id),
                          int(m->romCheckSum), int(m->checkSum));
            break;
        case -15:
            std::snprintf(text, sizeof text, "%s handler func ret err code", iosMcSegName(m->seg_id));
            break;
        case -14: std::snprintf(text, sizeof text, "%s Directory not found", m->path); break;
        case -10: std::snprintf(text, sizeof text, "memory over"); break;
        case -9:
        case -2:
            std::snprintf(text, sizeof text, "not insert memory card or unformatted %d", int(m->result));
            break;
        case -4: std::snprintf(text, sizeof text, "%s file not found", m->name); break;
        default: std::snprintf(text, sizeof text, "memory card another err %d", int(m->result)); break;
    }
    return text;
}

int debug_mcRetErrCheck(IOSMcMsg* m) {
    const char* t = debug_mcErrText(m);
    if (!t) return 1;
    debug_Printf(80, 70, kWhite, "%s", t);
    return pressed(kCircle | kCross) ? -1 : 0;
}

// Returns 0 while the page runs, 1 when an operation has ended and -1 on Cross. Opening the page
// again with `first` set reads the card information afresh.
int debug_MemoryCard(int first) {
    if (first) pageStep = 0, running = nullptr, opStep = 0;
    switch (pageStep) {
        case 0:
            std::memset(&mc, 0, sizeof mc);
            iosMcGetInfo(&mc);
            pageStep = 1;
            return 0;
        case 1:
            if (iosMcSync(&mc)) pageStep = 2;
            return 0;
        default: break;
    }
    uint32_t colour = 0;
    const char* text = debug_mcStatusText(&mc, &colour);
    debug_Printf(10, 60, colour, "Memory card port 0: %s free:%d Kbytes", text, int(mc.free));
    // While an operation runs it alone reads the buttons, as the list is not drawn.
    if (running) {
        if (!running->func(&mc, &opStep)) return 0;
        running = nullptr, opStep = 0;
        return 1;
    }
    // With such a result no operation is offered and Cross is the only way out. A result equal to
    // QUV_MC_UNFORMATTED still passes, so FORMAT can be reached.
    if (mc.result < QUV_MC_UNFORMATTED) return pressed(kCross) ? -1 : 0;
    const int r =
        debug_SelectCsvWindow("MENU", 10, 68, 10, mcMenu, int(sizeof(McMenu)), int(offsetof(McMenu, Name)), 1,
                              int(sizeof mcMenu / sizeof mcMenu[0]), &menuCursor);
    // The operation starts on the next call, so the Circle that picks FORMAT does not also answer
    // its question.
    if (r == 1) running = &mcMenu[menuCursor], opStep = 0;
    return r == -1 ? -1 : 0;
}
