// The character test room: places the figure and the camera view and starts the room script.
#pragma once

void charaTestPlace();
