// Streamed cut-scene motion: one ".smb" stream at a time, read in the background by the disc
// service into a ring, one pose record per entered object and frame, one frame per game frame.
// The frame's record positions are set during a game frame; the consume position moves at the
// start of the next manager step, so the reader never overwrites records still being copied.
#pragma once

#include <array>
#include <cstdint>

struct GObj;
struct IOSCdvdBackGround;
struct MotionRotElem;
struct Skelton;

inline constexpr int kStreamMotionEntries = 10;
inline constexpr int kStreamMotionRingSize = 0x28000;
inline constexpr int kStreamMotionReady = 4096;

enum : int32_t { MOTSTREAM_PLAYMODE_STOP = 0, MOTSTREAM_PLAYMODE_PLAY = 1 };
enum : int32_t { MOTSTREAM_READMODE_STANDBY = 0, MOTSTREAM_READMODE_READ = 1 };

struct StreamMotion_s {
    char fileName[48];
};
inline constexpr int kStreamMotionRows = 10;
extern const std::array<StreamMotion_s, kStreamMotionRows> streamMotion;

struct StreamMotionInfo {
    int32_t nbNodes;
    int32_t nbShapes;
    int32_t dataSize;   // -1 until the first frame has been examined
    int32_t ringBufPtr; // -1 until the first frame is available
    GObj* target;
    int32_t nextRingBufPtr;   // later edition: the next frame's record
    void (*endFunc)(GObj* g); // later edition: called when the stream ends and it is released
};

// The ring size of the next StandbyStreamMotion (tests use small rings); at most the full size.
// Written by the tests, the fuzz target and the benchmark.
extern int streamMotionRingSize;

void InitStreamMotionManager();
IOSCdvdBackGround* StandbyStreamMotion(const char* filename);
int CheckReadyStreamMotion();
int EntryStreamMotion(GObj* gObj); // -1: refused
void PlayStreamMotion();
void StopStreamMotion();
void DeleteStreamMotionManager();
void ClearStreamMotionEntry(GObj* gObj);
void ClearAllStreamMotionEntry();
void ExecStreamMotionManager();
int GetDataSizeOfStreamMotion(int id);
void GetStreamMotionData(void* work, int id);
int GetStreamMotion(MotionRotElem* dst, float* rootPos, const uint8_t* data, const Skelton* skelton,
                    int maxNodes);
int GetStreamShapeMotion(float* dst, const uint8_t* data, int maxShapes);
void getStreamMotion(GObj* gObj);
// Later edition: the end of the stream releases the actors but keeps the stream when off.
void SetStreamMotionAutoDelete(int on);
void SetStreamMotionEndFunc(int id, void (*f)(GObj*));
int scpSetStreamMotionRootOffset(GObj* gObj, float x, float y, float z);

// Internal steps, named for the tests and benchmarks.
int _handler(IOSCdvdBackGround* bp, void* arg);
int _closeHander(IOSCdvdBackGround* bp, void* arg);
int _infoUpdate();
void _transRingBuf(int* curPtr, uint8_t* dst, int dstSize, const uint8_t* src, int srcSize);
int streamMotionBuffered();
// Benchmarks: a stream without a disc, its ring filled from `data` (at most the ring less one
// byte) as the reader would, the whole file read.
void streamMotionPrime(const uint8_t* data, int size);
const StreamMotionInfo& streamMotionInfo(int id);
int streamMotionPlayMode();
// Later edition: the weight toward the next frame's record in this game frame.
float streamMotionWeight();
