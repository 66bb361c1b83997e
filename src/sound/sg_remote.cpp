// The sequencer's remote calls to the sound driver: one client bound to the "pelm" server.
#include "src/sound/sg.hpp"
#include "src/sound/sg_local.hpp"

#include "platform/iop.hpp"
#include "platform/kernel.hpp"

namespace {
QuvDaxRpcClient sgClient;
} // namespace

SgWox2JxContext sgWox2Jx;

int SgPelm2RemoteInit() {
    FlushCache(0);
    quvDaxInitRpc();
    for (;;) {
        if (quvDaxRpcBind(&sgClient, kSndServerId) < 0) return -1;
        if (sgClient.serve) return 0;
        krnPoll();
    }
}

int _SgPelm2Remote(int function, int mode, const void* send, void* recv, int sendSize, int recvSize) {
    return quvDaxRpcCall(&sgClient, function, mode, send, sendSize, recv, recvSize);
}

int SgPelm2RemoteSync() {
    return sgCom.ready ? quvDaxRpcCheck(&sgClient) : 0;
}
