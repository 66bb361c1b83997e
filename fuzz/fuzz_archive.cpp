// The data archive's directory, read by the disc manager at start-up, and a pack load of its
// first member at the place the directory gives.
#include "fuzz/support/fuzz_game.hpp"
#include "src/ios/ios_cdvd.hpp"
#include "src/ios/ios_cdvd_local.hpp"

#include <string>

namespace {

void body() {
    if (IOSCdvdSrhBuff_cnt == 0) return;
    // The cache holds disc forms ("\DFDATAS\NAME;1"); the load takes the plain path.
    std::string name = iosCdvdSrhBuff[0].name;
    if (name.size() < 3) return;
    name = name.substr(1, name.size() - 3);
    for (char& c : name)
        if (c == '\\') c = '/';
    iosCdvdLoadPackFile(1, name.c_str(), 1);
    fuzzDropLists();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string archive = std::string(fuzzProgramDir()) + "/DFDATAS/DATA.DF";
    fuzzOnDisc({{archive, std::string(reinterpret_cast<const char*>(data), size)}}, body, true);
    return 0;
}
