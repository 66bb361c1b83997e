// Subtitle records (".jim" files): the bytes a record read puts into a ring slot, checked by the
// texture reader over the record's texture room as the subtitle manager registers it.
#include "formats/jim.hpp"
#include "src/render/tex_kx2.hpp"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    alignas(64) static uint8_t slot[35904];
    std::memset(slot, 0, sizeof slot);
    std::memcpy(slot, data, size < size_t(kJimRecordBytes) ? size : size_t(kJimRecordBytes));
    Kx2File f;
    kx2_Read("jimaku00", slot, size_t(kJimTextureBytes), &f);
    return 0;
}
