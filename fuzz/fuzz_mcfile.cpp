// Memory-card save files as read from the card: byte 0 bit 0 picks the game file (else the
// settings file), bit 1 loads the settings first, bit 2 makes the file the card's card.txt too;
// the rest is the file. The card manager loads
// it from a card directory as the load screen asks, then a save writes it back.
#include "fuzz/support/fuzz_game.hpp"
#include "platform/host.hpp"
#include "platform/kernel.hpp"
#include "src/ios/ios_mc.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gamesys_local.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string input;
uint8_t mode;
IOSThread mcThread;
uint8_t mcStack[65536];
IOSMcMsg msg;

int mcWaker(int) {
    if (IosMcLock.id >= 0) iSignalSema(IosMcLock.id);
    return 0;
}

int32_t post(int32_t cmd) {
    msg.port = 0, msg.slot = 0, msg.fileno = 0;
    msg.func_parm = gameSysMainSaveBuff;
    iosMcPost(&msg, cmd);
    while (!iosMcSync(&msg)) krnPoll();
    return msg.result;
}

void body() {
    iosThreadCreate(&mcThread, 0, iosMcManager, nullptr, mcStack, sizeof mcStack, IOS_PRI_APP_MAX);
    AddIntcHandler(INTC_VBLANK_S, mcWaker, 0);
    iosThreadStart(&mcThread);
    if (mode & 2) post(IOS_MC_CMD_LOAD_PRODUCT);
    if (post((mode & 1) ? IOS_MC_CMD_LOAD_GAME : IOS_MC_CMD_LOAD_PRODUCT) == 0 && (mode & 1))
        gamesysMemoryLoad(gameSysMemoryFuncList, gameSysMainSaveBuff, 0);
    post((mode & 1) ? IOS_MC_CMD_SAVE_GAME : IOS_MC_CMD_SAVE_PRODUCT);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    mode = data[0];
    static const fs::path root = fs::temp_directory_path() / ("qr_fuzz_card_" + std::to_string(getpid()));
    const fs::path dir = root / "port0" / (kLater ? "BEQRTE-00000yeb" : "BIQRTA-40582yeb");
    fs::remove_all(root);
    fs::create_directories(dir);
    if (mode & 4)
        std::ofstream(root / "port0" / "card.txt", std::ios::binary)
            .write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    else
        std::ofstream(root / "port0" / "card.txt") << "type 2\nformatted 1\nclusters 8000\n";
    std::ofstream(dir / ((mode & 1) ? "game.000" : (kLater ? "BEQRTE-00000yeb" : "BIQRTA-40582yeb")),
                  std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    hostOptions().card = root.string();
    mcHostReset();
    fuzzOnDisc({}, body, false);
    return 0;
}
