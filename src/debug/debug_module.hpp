// QR_MODULE: the name a fault report or an allocation record gives its source, "<dir>/<file>"
// below src/ (e.g. "render/tex"). The build sets it per source file, so logs hold no host path.
#pragma once

#ifndef QR_MODULE
#define QR_MODULE "host"
#endif
