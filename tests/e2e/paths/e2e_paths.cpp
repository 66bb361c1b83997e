/*
 * Wraps two build-time macros in functions, so shared callers compile without them.
 */
#include "e2e/paths/e2e_paths.hpp"

const char* qrE2eExe() {
    return QR_E2E_EXE;
}

const char* qrE2eDisc() {
    return QR_E2E_DISC;
}
