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
// The rows of the stage-animation table the cut-scene stages' animations take, in order (the
// ending's stages', then the opening's): these runs of free rows, in turn.
inline constexpr int kDemoAnimRuns[][2] = {{322, 53}, {406, 39}, {450, 24}, {562, 38}};
constexpr int demoAnimRow(int i) {
    for (const auto& run : kDemoAnimRuns) {
        if (i < run[1]) return run[0] + i;
        i -= run[1];
    }
    throw "cut-scene stages: more animations than rows";
}
