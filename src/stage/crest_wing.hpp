// The crest wings' machinery: each wing is a set of tables (a row per crest, ball, torch, view,
// rope, bridge, tile, ...) and its scripts call these steps with their rows. A row names the
// states it jumps to, so that the act framework's main jumps stay the wing's own functions.
#pragma once

#include "src/actor/act.hpp"
#include "src/isys/isys_gobj.hpp"

#include <cstdint>

struct SoundData;

// A crest: both torches lit and the ball's flag set light it in a scene.
struct CrestWingCrest {
    int flag;     // the crest's flag (held at its end at the start when set)
    int torch[2]; // its torch objects
    int ballFlag; // the ball that brings the torches out
    int voice;    // the voice stream, queued into `slot` (segment, loop 1, play 1)
    SoundData** slot;
    int segment;
    int anim, extraAnim; // the scene's animations (-1: none)
    int preFlag;         // set before the voice (-1: none)
    bool pauseMusic;     // the fight music paused until silent instead of the enemies asleep
    int setFlags[2];     // set once the voice is open (-1: none)
    void (*finish)(const CrestWingCrest&); // the crest's own end of the scene
    GObjFunc watch;
};

// A turning ball: its lever turns it and brings out its two torches.
struct CrestWingBall {
    int flag, anim;
    int torch[2];
    const ActIntrList2* levers;
    GObjFunc main, turn;
    bool longWait;   // a wait of six times the frame rate before the enemies wake
    bool sleepFirst; // the enemies asleep before the flag is set
};

// A torch: lit at the start when one of its flags is set, else watched until the boy lights it.
struct CrestWingTorch {
    int flags[2]; // -1: none
    int torch;
    int setFlag; // set by the watch (-1: no watch)
    GObjFunc watch;
};

// A rope on an attack-check boundary manager, cut by a sword-type blow.
struct CrestWingRope {
    int flag, anim, manager;
    GObjFunc watch;
};

// A bridge that drops once both its ropes are cut, and its way script.
struct CrestWingBridge {
    int flag;
    int ropes[2];
    int anim;
    SoundData** slot;
    GObjFunc watch;
};
struct CrestWingBridgeWay {
    int startFlag; // set: nothing to do
    int waits[2];  // the flags the group waits for (-1: none)
    int group;
    GObjFunc watch;
};

// A pattern tile that rises with both on its floor.
struct CrestWingTile {
    int flag, anim;
    uint32_t floor;
    int group; // switched on once it has risen (-1: none)
    GObjFunc watch;
};

// The gondola: down to frame `stop` on one ride, on to its end (back up) on the next.
struct CrestWingGondola {
    int flag, anim;
    uint32_t floor;
    bool revive;                // the items riding on it woken at each ride's start
    float downPos[3], upPos[3]; // their points (world) for the ride down / up
    GObjFunc ride, off;
};

// The stair that rises with both on it.
struct CrestWingStair {
    int flag;
    int field; // the girl's force field, inactive once it has risen
    int offAnim, anim, anim2;
    int voice;
    float boy[3], girl[3], face[3];
    bool sleepEnemies; // all enemies asleep once the flag is set (and not woken)
    int releaseFlag;   // set at the end (-1: none)
    GObjFunc watch;
};

// The wing's vibration: its request and volume words.
struct CrestWingVib {
    uint32_t* id;
    uint8_t* volume;
};

inline constexpr int kCrestWingVoiceBall = 75, kCrestWingVoiceBridge = 79;
inline constexpr int kCrestWingVibCrest = 10, kCrestWingVibFrom = 30, kCrestWingVibTo = 190;
inline constexpr int kCrestWingVibBridge = 16, kCrestWingVibBridgeAt = 120, kCrestWingVibStair = 17,
                     kCrestWingVibStair2 = 9, kCrestWingVibStair2At = 140, kCrestWingVolume = 128;
inline constexpr int kCrestWingGondolaStop = 200, kCrestWingSeGondolaMove = 1266,
                     kCrestWingSeGondolaStop = 1267, kCrestWingSeTile = 1277, kCrestWingTileRisen = 30;
inline constexpr float kCrestWingReviveRadius = 200.0f;
inline constexpr uint32_t kCrestWingStairFloor = 0xb000000u;

// Holds `anim` at its end when `flag` is set, else at 0.
void crestWingPose(int anim, int flag);
// The wing's queue of a voice into a slot, waited for.
void crestWingVoice(int id, SoundData** slot, int segment, int play = 1);
// Vibration `pattern` from frame a to frame b of `anim`, then the animation's end and a frame.
void crestWingVibBetween(const CrestWingVib& v, int pattern, int anim, int a, int b);

void crestWingCrestStart(GObj* gop, const CrestWingCrest& c);
void crestWingCrestScene(const CrestWingCrest& c, const CrestWingVib& v);

void crestWingBallStart(GObj* gop, const CrestWingBall& b);
void crestWingBallTurn(const CrestWingBall& b);
// A ball's view: its animation by its flag, the torches hidden while it has not turned.
void crestWingBallView(const CrestWingBall& b, const int (&torches)[2]);

void crestWingTorchStart(GObj* gop, const CrestWingTorch& t);
void crestWingTorchWatch(const CrestWingTorch& t);

void crestWingRopeStart(GObj* gop, const CrestWingRope& r);
void crestWingRopeWatch(GObj* gop, const CrestWingRope& r);

// A barricade on an attack-check boundary manager, broken in a scene by a sword-type blow (other
// blows only repel the boy); it starts as a rope does (crestWingRopeStart).
using CrestWingBarricade = CrestWingRope;
inline constexpr int kCrestWingSeBarricadeFall = 1275, kCrestWingSeBarricadeStop = 1276,
                     kCrestWingBarricadeFall = 180;
void crestWingBarricadeWatch(const CrestWingBarricade& b);

void crestWingBridgeStart(GObj* gop, const CrestWingBridge& b);
void crestWingBridgeScene(const CrestWingBridge& b);
void crestWingBridgeWayStart(GObj* gop, const CrestWingBridgeWay& w);
void crestWingBridgeWayWatch(const CrestWingBridgeWay& w);

void crestWingTileStart(GObj* gop, const CrestWingTile& t);
void crestWingTileWatch(const CrestWingTile& t);

void crestWingGondolaStart(GObj* gop, const CrestWingGondola& g);
[[noreturn]] void crestWingGondolaRide(GObj* gop, const CrestWingGondola& g);
[[noreturn]] void crestWingGondolaOff(GObj* gop, const CrestWingGondola& g);

void crestWingStairStart(GObj* gop, const CrestWingStair& s);
void crestWingStairScene(const CrestWingStair& s, const CrestWingVib& v);

// A way group switched (traced).
void crestWingWay(int group, int on);

// The stage set-up's views: the tiles by their flags (the last with its way group when asked), the
// bridges by theirs (with their ways' groups when asked), the portcullis down while `down` is set
// and `up` clear.
void crestWingTilesPose(const CrestWingTile (&tiles)[7], bool withWay);
void crestWingBridgesPose(const CrestWingBridge (&bridges)[2], const CrestWingBridgeWay (&ways)[2],
                          bool withWays);
void crestWingDoorPose(int anim, int down, int up);

// The idol's watch: boy and girl both within reach of it and both on its floor.
inline constexpr float kCrestWingIdolRadius = 200.0f;
inline constexpr uint32_t kCrestWingIdolFloor = 0x8000000u;
int crestWingIdolReady(GObj* gop);

// The wait for a slot's stream: the request queued once more when it was dropped unserved.
void crestWingSlotWait(int id, SoundData** slot, int segment, int play);

// A wing's scripts over its tables, `W` the wing's part of the names (act<W>..., k<W>...).
#define CREST_WING_BALL(W, n)                                                                                \
    void act##W##C##n##Ball(GObj* gop) {                                                                     \
        SCP_PROCESS(gop);                                                                                    \
        actInitialize(gop);                                                                                  \
        crestWingBallStart(gop, k##W##Balls[n - 1]);                                                         \
    }                                                                                                        \
    void act##W##C##n##BallMain(GObj* gop) {                                                                 \
        SCP_PROCESS(gop);                                                                                    \
        scpLeverMain(gop, k##W##Balls[n - 1].levers);                                                        \
    }                                                                                                        \
    void act##W##C##n##BallSwitch(GObj* gop) {                                                               \
        SCP_PROCESS(gop);                                                                                    \
        scpLeverSwitch(gop, k##W##Balls[n - 1].turn);                                                        \
    }                                                                                                        \
    void act##W##C##n##BallTurn(GObj* gop) {                                                                 \
        SCP_PROCESS(gop);                                                                                    \
        crestWingBallTurn(k##W##Balls[n - 1]);                                                               \
    }
#define CREST_WING_BALL_VIEW(W, n)                                                                           \
    void act##W##C##n##BallXL(GObj* gop) {                                                                   \
        SCP_PROCESS(gop);                                                                                    \
        crestWingBallView(k##W##Balls[n - 1], {k##W##TorchObj##n##_1XL, k##W##TorchObj##n##_2XL});           \
    }
#define CREST_WING_BALLS(W)                                                                                  \
    CREST_WING_BALL(W, 1)                                                                                    \
    CREST_WING_BALL(W, 2)                                                                                    \
    CREST_WING_BALL(W, 3)                                                                                    \
    CREST_WING_BALL_VIEW(W, 2)                                                                               \
    CREST_WING_BALL_VIEW(W, 3)

#define CREST_WING_TORCH(W, name, i)                                                                         \
    void act##W##Torch##name(GObj* gop) {                                                                    \
        SCP_PROCESS(gop);                                                                                    \
        actInitialize(gop);                                                                                  \
        crestWingTorchStart(gop, k##W##Torches[i]);                                                          \
    }
#define CREST_WING_TORCH_WATCH(W, name, i)                                                                   \
    CREST_WING_TORCH(W, name, i)                                                                             \
    void act##W##Torch##name##Chk(GObj* gop) {                                                               \
        SCP_PROCESS(gop);                                                                                    \
        crestWingTorchWatch(k##W##Torches[i]);                                                               \
    }
#define CREST_WING_TORCHES(W)                                                                                \
    CREST_WING_TORCH_WATCH(W, 1_1, 0)                                                                        \
    CREST_WING_TORCH_WATCH(W, 1_2, 1)                                                                        \
    CREST_WING_TORCH_WATCH(W, 2_1, 2)                                                                        \
    CREST_WING_TORCH_WATCH(W, 2_2, 3)                                                                        \
    CREST_WING_TORCH_WATCH(W, 3_1, 4)                                                                        \
    CREST_WING_TORCH_WATCH(W, 3_2, 5)                                                                        \
    CREST_WING_TORCH_WATCH(W, 2_1XL, 6)                                                                      \
    CREST_WING_TORCH_WATCH(W, 2_2XL, 7)                                                                      \
    CREST_WING_TORCH(W, 3_1XL, 8)                                                                            \
    CREST_WING_TORCH(W, 3_2XL, 9)

#define CREST_WING_ROPE(W, n)                                                                                \
    void act##W##Rope##n(GObj* gop) {                                                                        \
        SCP_PROCESS(gop);                                                                                    \
        actInitialize(gop);                                                                                  \
        crestWingRopeStart(gop, k##W##RopeRows[n - 1]);                                                      \
    }                                                                                                        \
    void act##W##Rope##n##Chk(GObj* gop) {                                                                   \
        SCP_PROCESS(gop);                                                                                    \
        crestWingRopeWatch(gop, k##W##RopeRows[n - 1]);                                                      \
    }                                                                                                        \
    void act##W##Rope##n##Event(GObj*) {}
#define CREST_WING_ROPES(W)                                                                                  \
    CREST_WING_ROPE(W, 1)                                                                                    \
    CREST_WING_ROPE(W, 2)                                                                                    \
    CREST_WING_ROPE(W, 3)                                                                                    \
    CREST_WING_ROPE(W, 4)

#define CREST_WING_BRIDGE(W, n)                                                                              \
    void act##W##Brg##n(GObj* gop) {                                                                         \
        SCP_PROCESS(gop);                                                                                    \
        actInitialize(gop);                                                                                  \
        crestWingBridgeStart(gop, k##W##Bridges[n - 1]);                                                     \
    }                                                                                                        \
    void act##W##Brg##n##Chk(GObj* gop) {                                                                    \
        SCP_PROCESS(gop);                                                                                    \
        crestWingBridgeScene(k##W##Bridges[n - 1]);                                                          \
    }                                                                                                        \
    void act##W##Brg##n##Way(GObj* gop) {                                                                    \
        SCP_PROCESS(gop);                                                                                    \
        actInitialize(gop);                                                                                  \
        crestWingBridgeWayStart(gop, k##W##BridgeWays[n - 1]);                                               \
    }                                                                                                        \
    void act##W##Brg##n##WayChk(GObj* gop) {                                                                 \
        SCP_PROCESS(gop);                                                                                    \
        crestWingBridgeWayWatch(k##W##BridgeWays[n - 1]);                                                    \
    }                                                                                                        \
    void act##W##Brg##n##Event(GObj*) {}
#define CREST_WING_BRIDGES(W)                                                                                \
    CREST_WING_BRIDGE(W, 1)                                                                                  \
    CREST_WING_BRIDGE(W, 2)

#define CREST_WING_TILE(W, n)                                                                                \
    void act##W##Monyou0##n(GObj* gop) {                                                                     \
        SCP_PROCESS(gop);                                                                                    \
        actInitialize(gop);                                                                                  \
        crestWingTileStart(gop, k##W##TileRows[n - 1]);                                                      \
    }                                                                                                        \
    void act##W##Monyou0##n##Chk(GObj* gop) {                                                                \
        SCP_PROCESS(gop);                                                                                    \
        crestWingTileWatch(k##W##TileRows[n - 1]);                                                           \
    }                                                                                                        \
    void act##W##Monyou0##n##Event(GObj*) {}
#define CREST_WING_TILES(W)                                                                                  \
    CREST_WING_TILE(W, 1)                                                                                    \
    CREST_WING_TILE(W, 2)                                                                                    \
    CREST_WING_TILE(W, 3)                                                                                    \
    CREST_WING_TILE(W, 4)                                                                                    \
    CREST_WING_TILE(W, 5)                                                                                    \
    CREST_WING_TILE(W, 6)                                                                                    \
    CREST_WING_TILE(W, 7)

#define CREST_WING_IDOL_GONDOLA(W)                                                                           \
    void act##W##Sekizo(GObj* gop) {                                                                         \
        SCP_PROCESS(gop);                                                                                    \
        actInitialize(gop);                                                                                  \
        scpGirlIdolStart(gop, k##W##Idol);                                                                   \
    }                                                                                                        \
    void act##W##SekizoChk(GObj* gop) {                                                                      \
        SCP_PROCESS(gop);                                                                                    \
        scpGirlIdolScene(gop, k##W##Idol, crestWingIdolReady);                                               \
    }                                                                                                        \
    void act##W##Gondola(GObj* gop) {                                                                        \
        SCP_PROCESS(gop);                                                                                    \
        actInitialize(gop);                                                                                  \
        crestWingGondolaStart(gop, k##W##Gondola);                                                           \
    }                                                                                                        \
    void act##W##GondolaChk(GObj* gop) {                                                                     \
        SCP_PROCESS(gop);                                                                                    \
        crestWingGondolaRide(gop, k##W##Gondola);                                                            \
    }                                                                                                        \
    void act##W##GondolaCharaChk(GObj* gop) {                                                                \
        SCP_PROCESS(gop);                                                                                    \
        crestWingGondolaOff(gop, k##W##Gondola);                                                             \
    }
