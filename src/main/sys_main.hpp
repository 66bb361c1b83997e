// Start-up, the frame scheduler and the main game loop.
#pragma once

// The program entry of the game (runs as the kernel's entry thread).
int gameMain(int argc, char** argv);
