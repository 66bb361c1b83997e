// Pack files: the pack load on the disc manager thread, member dispatch by the
// case-sensitive extension through the loader table, and the loader of unknown members.
#pragma once

#include "formats/pack.hpp"
#include "qr_config.hpp"

#include <array>
#include <cstdint>

struct IOSCdvdMsg;

// A pack-member loader takes exactly `size` bytes through iosCdvdHandlerRead.
using IOSPackLoader = int32_t (*)(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t linenumber,
                                  int32_t csvid, int32_t rowid, int32_t segid);

struct InitFunc {
    char ext[32];
    IOSPackLoader funcname;
};

inline constexpr int kInitFuncRows = kLater ? 26 : 25;
// Rows in sheet/pack_loaders.cpp, made once at start-up.
extern std::array<InitFunc, kInitFuncRows> initFunc;

// Row of an extension (case-sensitive; the part after the last "."), or -1.
int iosPackFindExt(const char* name);

void iosCdvdMgrPackLoad(IOSCdvdMsg* msg);
int32_t temp_loadfunc(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t linenumber, int32_t csvid,
                      int32_t rowid, int32_t segid);
// Stands in for a row's loader until it is built: takes the member and logs it.
int32_t iosPackLoaderPending(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t linenumber,
                             int32_t csvid, int32_t rowid, int32_t segid);
