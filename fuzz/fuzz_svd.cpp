// Vibration voice sets (".svd" members): the reader, and every voice played to its end
// through the shot and wave decoders.
#include "src/ios/ios_shock.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of its own size, so that a read past the file is caught.
    std::string file(reinterpret_cast<const char*>(data), size);
    Init_Shock();
    SHOCK_VOICE_SET set{};
    if (Init_ShockVoiceSet(&set, file.data(), uint32_t(file.size())) != 0) return 0;
    Shock_SetShockVoiceSet(0, &set);
    PLAYER player{};
    Init_Player(&player.ShockRequestBox);
    for (int voice = 0; voice < 64; voice++) {
        SHOCK_VOICE_ATTR attr{0, 0, 255, 64};
        if (!Shock_Request(&player.ShockRequestBox, voice, &attr, 1, 0)) continue;
        for (int frame = 0; frame < 2000 && player.ShockRequestBox.First_request; frame++) {
            uint8_t m0 = 0, m1 = 0;
            Shock_Decode(&player.ShockRequestBox, &m0, &m1);
        }
        Shock_RequestClear(&player.ShockRequestBox);
    }
    Shock_SetShockVoiceSet(0, nullptr);
    return 0;
}
