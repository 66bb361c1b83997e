// Least working form of the subtitle manager: no subtitle requests are served yet.
#include "src/ios/ios_jimaku.hpp"

#include "src/ios/ios_thread.hpp"

void jimakuManager(void*) {
    for (;;) iosThreadSleep();
}

// Subtitle calls of the stage layer (declared in ios_jimaku_least.hpp).
#include "src/ios/ios_jimaku_least.hpp"

JimakuMsg jimaku_msg;

void jimakuEnd(JimakuMsg*) {}
void jimakuDisp(JimakuMsg*) {}
