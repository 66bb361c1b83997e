// Subtitles: the manager thread and the calls of the stage layer.
#pragma once

void jimakuManager(void*);

struct JimakuMsg {
    int id;
};
extern JimakuMsg jimaku_msg;

void jimakuEnd(JimakuMsg* msg);
void jimakuDisp(JimakuMsg* msg);
