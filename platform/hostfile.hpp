// The development host's file interface of the debug tools: paths in the disc device's form
// ("disc0:\" + name + ";1"). A name resolves in the --host-dir directory first, then in the
// disc directory; writing needs --host-dir (without it every open for writing fails, as from a
// disc). A create-and-truncate open writes a temporary beside the name, renamed over it at
// the close only when every write succeeded (the close fails otherwise). A name with a ".." part, an absolute
// one or an empty one is refused.
#pragma once

#include <cstdint>

inline constexpr int QUV_FS_RDONLY = 0x0001, QUV_FS_WRONLY = 0x0002, QUV_FS_CREAT = 0x0200,
                     QUV_FS_TRUNC = 0x0400;

int quvFsOpen(const char* path, int mode); // descriptor, or negative
int quvFsRead(int fd, void* buf, int bytes);
int quvFsWrite(int fd, const void* buf, int bytes);
int quvFsLseek(int fd, int offset, int whence);
int quvFsClose(int fd);
// For tests: the next `count` writes fail.
void quvFsFailWrites(int count);
