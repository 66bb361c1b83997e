// Least working form of the subtitle manager: no subtitle requests are served yet.
#include "src/ios/ios_jimaku.hpp"

#include "src/ios/ios_thread.hpp"

void jimakuManager(void*) {
    for (;;) iosThreadSleep();
}

// Subtitle calls of the stage layer.

JimakuMsg jimaku_msg;

void jimakuEnd(JimakuMsg*) {}
void jimakuDisp(JimakuMsg*) {}
