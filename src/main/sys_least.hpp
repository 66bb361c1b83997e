// Entry points of modules that are being built elsewhere right now. sys_least.cpp gives them a
// weak least working form so the program links and runs until the real ones replace them.
#pragma once

void iosCdvdManager(void*);
void file_Init();
int iosCdvdDiskStatusGet();
extern int IosCdvdMgrSleep;
extern int iosCdvdBackGroundMgrRunning;
void iosOmMain();
void iosOmCreateDL();
void eBrainProcess();
void _InitRandom(float seed);
int quvRzSyncV(int mode);
void quvRzResetPath();
