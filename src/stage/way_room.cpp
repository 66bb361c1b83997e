// The way test room (sample-disc content): its room script names the graph the stage was built
// with once the stage is up ("way_room: groups <n> points <n>"), then switches the east bridge
// (group 2) off at its frame 60 and on again at 600 ("way_room: group 2 off|on").
#include "src/stage/way_room.hpp"

#include "src/camera/camera.hpp"
#include "src/enemy/way.hpp"
#include "src/ios/ios_thread.hpp"

#include <cstdio>

void actWayRoom(GObj*) {
    while (!GetCameraPos()) iosThreadSleep(); // the stage is up
    int points = 0;
    for (WayPoint* p = WayPoint_begin(); p; p = WayPoint_next(p)) points++;
    std::printf("way_room: groups %d points %d\n", n_way_group, points);
    for (int frame = 0;; frame++) {
        if (frame == 60 || frame == 600) {
            SetWayGroupActive(2, frame == 600);
            std::printf("way_room: group 2 %s\n", frame == 600 ? "on" : "off");
        }
        iosThreadSleep();
    }
}
