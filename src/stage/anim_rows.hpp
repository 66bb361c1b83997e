// A script row's stage animations: the layout row names them through an object-action row at the
// first one's number (its two statuses: the first and the second, -1 for none).
#pragma once

struct ScpAnimRow {
    int row;
    int anim[2];
};

// A cut-scene stage of the sample: its layout block [first, end), its floor, boy and girl rows (-1:
// none of ours), the first of the consecutive rows that name its animations (two a row through
// object actions, -1: none) and those animations.
struct DemoStage {
    int stage;
    const char* base; // the member names' stage part: "stage/<base>_<id>.bga"
    int first, end, floor, boy, girl, carrier;
    int anims[18];
    int nAnims;
};
