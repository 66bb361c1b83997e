// Loaders of the members the character and motion tables do not hold: vibration sets, camera
// sets, particle packages, stage animations and streamed audio.
#include "src/camera/camera_set.hpp"
#include "src/ios/ios_cdvd.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_shock.hpp"
#include "src/ios/ios_status.hpp"
#include "src/object/particle_package.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/stage_anim.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/loader.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

// The set record sits in the first 32 bytes of the block and the file right behind it; a larger
// record would overwrite the start of the file.
static_assert(sizeof(SHOCK_VOICE_SET) <= size_t(kShockSetHead));

namespace {

// Passes over bytes without storing them; a count of zero or less issues no read, so callers need
// not test it.
void consume(IOSCdvdMsg* msg, int32_t size) {
    if (size > 0) iosCdvdHandlerRead(msg, nullptr, size);
}

// A render-heap block of the pack's partition, or null.
void* renderBlock(int32_t size, int32_t partition) {
    // The heap's current partition is switched only for this allocation and restored on the null
    // path too.
    const int keep = malloc_GetPartition();
    malloc_SetPartition(partition == 0 ? 0 : 1);
    void* b = size > 0 && size <= malloc_FreeRoom() ? malloctolv(size) : nullptr;
    malloc_SetPartition(keep);
    return b;
}

// Must get the same partition value as renderBlock did, since it selects the heap partition by the
// same mapping before freeing.
void freeRenderBlock(void* b, int32_t partition) {
    const int keep = malloc_GetPartition();
    malloc_SetPartition(partition == 0 ? 0 : 1);
    freetolv(b);
    malloc_SetPartition(keep);
}

// The vibration block: the shock partition for a common pack, the render heap for a stage pack.
void* shockBlock(int32_t total, int32_t partition) {
    // Also catches the -1 that ReadShockFile passes for a size too large to hold.
    if (total <= 0) return nullptr;
    if (partition != 0) return renderBlock(total, partition);
    return total <= iosMallocLargestFree(ios_partition_shock) ? iosMalloc(ios_partition_shock, total)
                                                              : nullptr;
}

// Mirrors the choice in shockBlock: the two sources have different free functions, so block and
// partition must stay paired.
void freeShockBlock(void* b, int32_t partition) {
    if (partition != 0)
        freeRenderBlock(b, partition);
    else
        iosFree(b);
}

} // namespace

// Drops the common vibration set as well, which loaderDropStageMembers leaves in place across
// stages.
void loaderResetMembers() {
    ShockVoiceSetCommon = ShockVoiceSetStage = nullptr;
    stage_ClearData();
}

void loaderDropStageMembers() {
    ShockVoiceSetStage = nullptr; // its block went with the stage partition
    stage_ClearData();
}

int32_t ReadShockFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t, int32_t,
                      int32_t partition) {
    systemStatus.LOADED_FILES++;
    // A reference to the global pointer, so the assignments below change the common or the stage
    // set itself.
    SHOCK_VOICE_SET*& slot = partition == 0 ? ShockVoiceSetCommon : ShockVoiceSetStage;
    // An empty member leaves its side without a set, even if one was registered before.
    if (size <= 0) {
        slot = nullptr;
        return 0;
    }
    // The first set stays until a reset clears the pointer; a later file is passed over.
    if (slot) {
        std::printf("ReadShockData:Already loaded. %s\n", filename);
        consume(msg, size);
        return 0;
    }
    // Guards the addition against overflow: a size of 1000 gives 1032, while anything above
    // INT32_MAX - 32 gives -1 and is refused for lack of a block.
    const int32_t total = size > INT32_MAX - kShockSetHead ? -1 : size + kShockSetHead;
    auto* block = static_cast<uint8_t*>(shockBlock(total, partition));
    if (!block) {
        std::printf("ReadShockData:refused. %s: no room for %d bytes\n", filename, size);
        consume(msg, size);
        return 0;
    }
    // The file lands behind the space kept for the record, so both share one block and are
    // released together.
    iosCdvdHandlerRead(msg, block + kShockSetHead, size);
    // Placement new builds the record at the start of the block, so the set's address is also the
    // block's and nothing is allocated separately.
    auto* set = new (block) SHOCK_VOICE_SET{};
    if (Init_ShockVoiceSet(set, block + kShockSetHead, uint32_t(size)) != 0) {
        std::printf("ReadShockData:refused. %s: not a voice set\n", filename);
        freeShockBlock(block, partition);
        return 0;
    }
    // Published only after the set was accepted; a refused file has had its block freed and leaves
    // the pointer null.
    slot = set;
    std::printf("ReadShockData:loaded::[%d]%s  (size:%d)\n", id, filename, size);
    return 0;
}

// The buffer is freed as soon as the set was added, so it serves only for the conversion.
int32_t ReadCamerasetFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t, int32_t,
                          int32_t) {
    systemStatus.LOADED_FILES++;
    if (size <= 0) return 0;
    void* buf = loaderReadMember(ios_partition_vantel, msg, "ReadCamerasetFile", filename, size);
    if (!buf) return 0;
    AddPluralCameraSet(id, buf, size);
    iosFree(buf);
    return 0;
}

int32_t ReadParticleEffectFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t,
                               int32_t, int32_t) {
    systemStatus.LOADED_FILES++;
    if (size <= 0) return 0;
    // The row is checked before the read, so a member without one is passed over without taking a
    // buffer.
    if (!GetParticleEffectPackage(id)) {
        std::printf("ReadParticleEffectFile:refused. [%d]%s: no package row\n", id, filename);
        consume(msg, size);
        return 0;
    }
    void* buf = loaderReadMember(ios_partition_marvolt, msg, "ReadParticleEffectFile", filename, size);
    if (!buf) return 0;
    SetParticleEffectPackage(id, buf, size);
    iosFree(buf);
    return 0;
}

int32_t ReadStageAnimationFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t,
                               int32_t, int32_t partition) {
    systemStatus.LOADED_FILES++;
    // Tested before the size, so a misplaced member is reported even when it is empty.
    if (partition == 0) {
        std::printf("ReadStageAnimationFile:refused. %s: a stage animation in a common pack\n", filename);
        consume(msg, size);
        return 0;
    }
    if (size <= 0) return 0;
    void* block = renderBlock(size, partition);
    if (!block) {
        std::printf("ReadStageAnimationFile:refused. %s: no room for %d bytes\n", filename, size);
        consume(msg, size);
        return 0;
    }
    iosCdvdHandlerRead(msg, block, size);
    // Parsed into records of their own; the bytes go back at once.
    const int kept = stage_ApplyData(filename, block, size);
    freeRenderBlock(block, partition);
    // Zero from stage_ApplyData is the success value here; for any other result this loader prints
    // nothing itself.
    if (kept == 0) std::printf("ReadStageAnimationFile:loaded::[%d]%s (size:%d)\n", id, filename, size);
    return 0;
}

int32_t ReadSoundAdpcmFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
                           int32_t, int32_t partition) {
    systemStatus.LOADED_FILES++;
    if (size <= 0) return 0;
    // The key packs the table id into the upper 16 bits and the member id into the lower: table 10
    // with id 3 gives 655363. The mask keeps a negative id out of the table's half.
    if (soundDataAreaSearch(uint32_t(csv) * 65536 + uint32_t(id & 0xFFFF))) {
        std::printf("ReadAdpcmFile:Already loaded. %s\n", filename);
        consume(msg, size);
        return 0;
    }
    // Only members of the stream table's rows can be played (and ticked).
    if (csv != kAdpcmCsv || !adpcmFileUsable(id, "ReadAdpcmFile") ||
        !soundDataRoom(id, csv, SOUND_TYPE_ADPCM, partition, 0)) {
        std::printf("ReadAdpcmFile:refused. [%d]%s: not a stream of the table (id %d, table %d)\n", id,
                    filename, id, csv);
        consume(msg, size);
        return 0;
    }
    // A member shorter than the stream buffer is kept whole, and the consume below then has
    // nothing left to pass over.
    const int32_t kept = std::min(size, kAdpcmWoxBuffSize);
    void* buf = loaderReadMember(ios_partition_smotion, msg, "ReadAdpcmFile", filename, kept);
    // Must come before the null test: loaderReadMember handles only the first `kept` bytes, buffer
    // or not, and the rest must still be passed over.
    consume(msg, size - kept); // only one ring of it is kept
    if (!buf) return 0;
    std::printf("ReadAdpcmFile:loaded::[%d]%s  (size:%d)\n", id, filename, size);
    const uint32_t wox = AdpcmWoxBuffAlloc();
    // A stream buffer of 0 means none was available, so the data set is not attempted and the
    // refusal below reports it.
    SoundData* sd = wox ? adpcmDataSet(buf, id, csv, partition, kept, wox, 0) : nullptr;
    // Freed on both outcomes and before playback starts, so the stream must not depend on this
    // buffer.
    iosFree(buf);
    if (!sd) {
        std::printf("ReadAdpcmFile:refused. %s: not started\n", filename);
        return 0;
    }
    AdpcmPlay(sd->adpcm_data);
    return 0;
}
