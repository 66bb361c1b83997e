#include "src/ios/ios_thread.hpp"
#include "src/stage/stgmgr.hpp"
