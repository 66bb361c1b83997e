// The executable and sample disc of the edition an end-to-end binary runs: objects that several
// editions share name them through these (QR_EXE and QR_DISC), one small object per edition
// answers.
#pragma once

const char* qrE2eExe();
const char* qrE2eDisc();
