#include "src/render/w4n.hpp"

#include "src/render/dobj.hpp"
#include "src/render/pac.hpp"
#include "src/render/pobj.hpp"

int w4n_MakePacket(DObj* d) {
    d->polygon->firstdobj = d;
    return pac_MakePacket(d);
}
