// Least forms of the mail correction until the characters that need it exist: a queued mail
// passes unchanged, a key asks for its default motion orient with the remembered collision
// records, and movement mails go to the actor itself unchanged.
#include "src/actor/act.hpp"

#include "src/isys/isys_om.hpp"

uint32_t _ACTCorrectMsg(GObj*, uint32_t mail, GObj*) {
    return mail;
}

int32_t ACTGetOrientFromIntrK(GObj* gop, uint32_t mail, MotionColInfo* buffer, int) {
    const ActWork* w = actWork(gop);
    if (buffer && w) *buffer = w->oriinfo.motColInfo_default;
    return mail < uint32_t(kMailOrientRows) ? mail_orient[mail] : 0;
}

int ACTSendMailCorrect(GObj* gop, uint32_t mail) {
    return iosOmSendMail(gop, mail, gop);
}

void ACTDebugMove(GObj*, float) {}
