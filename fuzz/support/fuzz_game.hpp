// What the fuzz targets put around a reader: a fresh kernel with the main-memory partitions
// (and the renderer, when asked), or a disc directory with the disc manager running on it.
// A run that does not end (a hang, a deadlock) aborts, so that libFuzzer reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Every target's LLVMFuzzerInitialize is the one in fuzz_game.cpp: the program's console lines
// go to /dev/null (libFuzzer reports on stderr), the options are a headless run's, and the
// common microprograms are registered.

// Runs fn as a program thread after the partitions are made and, with `render`, the
// renderer has started (an empty texture list, the stage partition chosen).
void fuzzInGame(void (*fn)(), bool render);

// One frame boundary as the scheduler runs it (drawing done, swap): sends and clears the
// display lists that a reader's work filled.
void fuzzFrame();
// Drops what the display lists hold without drawing it (a frame's post effects cost far more
// than the readers that do not draw).
void fuzzDropLists();

// Writes `files` (path from the disc's root, bytes) into a fresh disc directory, mounts it,
// starts the disc manager (which reads the data archive, if any) and runs fn above it.
using FuzzDiscFiles = std::vector<std::pair<std::string, std::string>>;
void fuzzOnDisc(const FuzzDiscFiles& files, void (*fn)(), bool render);

// The sound manager the game has, over a sound driver whose voices are all silent and whose
// transfers are done as soon as waited for: fuzzSoundBind once per process (false when the
// sequencer's remote does not bind), fuzzSoundStart in the run before the members load.
bool fuzzSoundBind();
void fuzzSoundStart();

// The program's directory on the disc ("RTA40582" or "YEBDEMO").
const char* fuzzProgramDir();
