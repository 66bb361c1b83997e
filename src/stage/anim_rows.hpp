// A script row's stage animations: the layout row names them through an object-action row at the
// first one's number (its two statuses: the first and the second, -1 for none).
#pragma once

struct ScpAnimRow {
    int row;
    int anim[2];
};
