/*
 * Display callbacks that pass their object on to the packet, display and shadow modules; the
 * w4n_DispZOQ1 forms that take a GObj ignore a null one, while the DObj forms pass their argument
 * on untested.
 */
#include "src/render/w4n.hpp"
#include "src/render/w4n_local.hpp"

#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/render/dobj.hpp"
#include "src/render/pac.hpp"
#include "src/render/pobj.hpp"
#include "src/render/regist_packet.hpp"
#include "src/render/shadow.hpp"

uintptr_t killID;

// Links the model back to d before pac_MakePacket runs, and the link stays even if that call
// returns a failure.
int w4n_MakePacket(DObj* d) {
    d->polygon->firstdobj = d;
    return pac_MakePacket(d);
}

void w4n_DispZOQ1(GObj* gop) {
    if (gop) w4n_DispZOQ1DObj(gop->d.dobj);
}

void w4n_DispZOQ1Default(GObj* gop) {
    w4n_DispZOQ1(gop);
}

void w4n_DispZOQ1DObj(DObj* d) {
    reg_DispObj(d);
}

void w4n_DispZOQ1Multi(GObj* gop) {
    if (gop) w4n_DispZOQ1DObjMulti(gop->d.dobj);
}

void w4n_DispZOQ1MultiDefault(GObj* gop) {
    w4n_DispZOQ1Multi(gop);
}

void w4n_DispZOQ1DObjMulti(DObj* d) {
    reg_DispObj(d);
}

// killID keeps the full pointer; the debug line prints it cut to an int.
void w4n_HideDispZOQ1(GObj* value) {
    killID = reinterpret_cast<uintptr_t>(value);
    if (debug_window_flag) debug_Printf(0, 0, 0xcccccc00, "display object = %d", int(killID));
}

void w4n_DispShadowVolume(GObj* gop) {
    shadow_Render(gop);
}

void w4n_SetDefaultEnviroment() {}
