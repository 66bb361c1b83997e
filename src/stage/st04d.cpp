// The second left crest stage's lift gates: each a plate gate of its own row.
#include "src/stage/st04d.hpp"

#include "src/actor/act.hpp"
#include "src/stage/script.hpp"

// clang-format off
const ScpPlateGate kSt04dDoor1 = {
    0x1000000u, 200, 201,
    {-498.0f, -1418.0f, -5663.0f, 1.0f},
    {{-505.0f, -1200.0f, -5671.0f, 1.0f}, {-505.0f, -1447.0f, -5671.0f, 1.0f}},
    actSt04dDoor1UpChk, actSt04dDoor1DownChk, actSt04dDoor1UpEffect, actSt04dDoor1DownEffect,
};
// The two points share x and z and differ in y alone, -1700 against -1955, a travel of 255 units;
// the first gate's is 247. The four functions named here each pass this same row back to the plate
// gate helpers, so a row and its functions must stay paired, or one gate's script would work on
// the other's row.
const ScpPlateGate kSt04dDoor2 = {
    0x2000000u, 202, 203,
    {702.0f, -1886.0f, -5680.0f, 1.0f},
    {{704.0f, -1700.0f, -5679.0f, 1.0f}, {704.0f, -1955.0f, -5679.0f, 1.0f}},
    actSt04dDoor2UpChk, actSt04dDoor2DownChk, actSt04dDoor2UpEffect, actSt04dDoor2DownEffect,
};
// clang-format on

void actSt04dDoor1(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    // The row carries the watches and effects as function pointers, so nothing in this file calls
    // them directly.
    scpPlateGateStart(gop, kSt04dDoor1);
}

void actSt04dDoor1UpChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateRaiseWatch(gop, kSt04dDoor1);
}

void actSt04dDoor1DownChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateLowerWatch(gop, kSt04dDoor1);
}

void actSt04dDoor1UpEffect(GObj* gop) {
    SCP_PROCESS(gop);
    // The two effect functions of a gate differ only in this argument: true for up, false for
    // down.
    scpPlateGateEffect(kSt04dDoor1, true);
}

void actSt04dDoor1DownEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateEffect(kSt04dDoor1, false);
}

void actSt04dDoor1Event(GObj*) {}

void actSt04dDoor2(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    scpPlateGateStart(gop, kSt04dDoor2);
}

void actSt04dDoor2UpChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateRaiseWatch(gop, kSt04dDoor2);
}

void actSt04dDoor2DownChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateLowerWatch(gop, kSt04dDoor2);
}

void actSt04dDoor2UpEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateEffect(kSt04dDoor2, true);
}

void actSt04dDoor2DownEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateEffect(kSt04dDoor2, false);
}

void actSt04dDoor2Event(GObj*) {}
