// Least forms of the subtitle calls of the stage layer: no subtitle is shown yet.
#pragma once

struct JimakuMsg {
    int id;
};
extern JimakuMsg jimaku_msg;

void jimakuEnd(JimakuMsg* msg);
void jimakuDisp(JimakuMsg* msg);
