// Memory-card stand-in over host directories: ROOT/port0/ and ROOT/port1/ are the cards (a
// missing port directory is no card), ROOT/portN/card.txt holds the card's type, format state
// and capacity, the card's "/NAME" is the subdirectory NAME. Every starting call does its work
// at once and answers 0 (positive while an earlier operation has not been reported finished);
// quvMcSync reports the operation finished from the first call after a vertical blank.
// Files opened for writing are written to a hidden temporary beside them that close writes out,
// fsyncs and renames over the real name (then fsyncs the directory); readers, listings and the
// free count never see temporaries, and quvMcInit removes those an interrupted run left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Results.
inline constexpr int QUV_MC_OK = 0;
inline constexpr int QUV_MC_NEW_CARD = -1;    // first information after start or a change
inline constexpr int QUV_MC_UNFORMATTED = -2; // the card is not formatted
inline constexpr int QUV_MC_NOT_FOUND = -4;   // exists (mkdir) or not found (open, chdir, delete)
inline constexpr int QUV_MC_FULL = -5;        // no free cluster left for a write
inline constexpr int QUV_MC_HOST_ERROR = -7;  // the host directory could not be used
inline constexpr int QUV_MC_NO_CARD = -10;    // no card in the port

// Open modes.
inline constexpr int QUV_MC_RDONLY = 1, QUV_MC_WRONLY = 2, QUV_MC_RDWR = 3, QUV_MC_CREAT = 0x200;

// Command numbers quvMcSync reports.
enum : int {
    QUV_MC_FUNC_GET_INFO = 1,
    QUV_MC_FUNC_OPEN = 2,
    QUV_MC_FUNC_CLOSE = 3,
    QUV_MC_FUNC_SEEK = 4,
    QUV_MC_FUNC_READ = 5,
    QUV_MC_FUNC_WRITE = 6,
    QUV_MC_FUNC_FLUSH = 10,
    QUV_MC_FUNC_MKDIR = 11,
    QUV_MC_FUNC_CHDIR = 12,
    QUV_MC_FUNC_GET_DIR = 13,
    QUV_MC_FUNC_DELETE = 15,
    QUV_MC_FUNC_FORMAT = 16,
    QUV_MC_FUNC_UNFORMAT = 17,
};

inline constexpr int kQuvMcCardType = 2;    // the card type every card reports
inline constexpr int kQuvMcClusters = 8000; // capacity of a new card, in 1,024-byte clusters
inline constexpr int kQuvMcClusterBytes = 1024;
inline constexpr int kQuvMcNameMax = 31; // bytes of a file or directory name

// One directory entry (64 bytes).
struct quvMcTblGetDir {
    uint8_t _Create[8];
    uint8_t _Modify[8];
    uint32_t FileSizeByte;
    uint16_t AttrFile; // 0x0020 directory, 0x0010 file
    uint16_t Reserve1;
    uint32_t Reserve2;
    uint32_t PdaAplNo;
    char EntryName[32];
};
static_assert(sizeof(quvMcTblGetDir) == 64);

int quvMcInit();
int quvMcGetInfo(int port, int slot, int* type, int* free, int* format);
int quvMcOpen(int port, int slot, const char* name, int mode);
int quvMcClose(int fd);
int quvMcRead(int fd, void* buff, int size);
int quvMcWrite(int fd, const void* buff, int size);
int quvMcSeek(int fd, int offset, int whence); // whence 0 start, 1 current, 2 end
int quvMcFlush(int fd);
int quvMcMkdir(int port, int slot, const char* name);
// `pwd` receives the previous directory (at most pwdSize - 1 bytes).
int quvMcChdir(int port, int slot, const char* path, char* pwd, size_t pwdSize);
int quvMcGetDir(int port, int slot, const char* name, unsigned mode, int maxent, quvMcTblGetDir* table);
int quvMcDelete(int port, int slot, const char* name);
int quvMcFormat(int port, int slot);
int quvMcUnformat(int port, int slot);
// mode 1 asks, 0 waits. 1 (with the command and its result) once the last operation has
// finished, 0 while it runs, -1 when nothing was started.
int quvMcSync(int mode, int* cmd, int* result);

// ---- Host side ----

// The card root: --card, else $XDG_DATA_HOME/qrta/card (~/.local/share/qrta/card). A root that
// does not exist yet gets a formatted card in port 0 at the first card information.
std::string mcHostRoot();
// A valid card name: 1 to 31 bytes of printable ASCII, no separator, wildcard or leading dot.
bool mcHostValidName(const char* name, size_t len);

// Card state as card.txt gives it: "type N", "formatted N", "clusters N" lines (others ignored).
struct McHostCardInfo {
    int type = kQuvMcCardType;
    int formatted = 1;
    int clusters = kQuvMcClusters;
};
McHostCardInfo mcHostParseCardText(const std::string& text);
std::string mcHostCardText(const McHostCardInfo& c);

// Test hooks.
void mcHostMakeCard(int port, bool formatted); // writes ROOT/portN/card.txt
void mcHostSetRemoved(int port, bool removed); // the card seems out (files stay)
void mcHostSetFull(int port, bool full);       // free 0, every write -5
void mcHostFailWriteAt(int nth);               // the nth write call from now fails (-7); 0 off
void mcHostCutAt(int64_t bytes);               // the program "dies" after this many written bytes
                                               // of the next file written: no rename (-1 off)
void mcHostReset();                            // hooks off, no open file, nothing pending
const std::vector<int>& mcHostWriteLog();      // byte counts of the write calls, in order
void mcHostClearWriteLog();
