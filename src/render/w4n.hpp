// Model display entry points; for now the conversion entry of a freshly loaded model.
#pragma once

struct DObj;

// Records d as its model's first display object and builds the model's packets; -1 when the
// model's data refuses the conversion.
int w4n_MakePacket(DObj* d);
