// Least forms until their owners land: the debug free move does nothing (no debug target yet);
// a mail to a bird is posted as a plain mail (the birds' own module is not built).
#include "src/actor/act.hpp"
#include "src/isys/isys_om.hpp"

void ACTDebugMove(GObj*, float) {}

void _ACTSendMailToBird(GObj* bird, uint32_t mail, GObj* from) {
    iosOmSendMail(bird, mail, from);
}
