// The disc's media type as the launcher reports it (1 or 2), read by the disc manager and the
// sound start-up.
#pragma once

// Written by src/ios/ios_file.cpp and src/main/sys_main.cpp.
extern int iosCdvdMediaType;
