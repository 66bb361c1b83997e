// Pack-member loaders of sound: bank bodies (sound memory), bank headers and sequences (kept
// in main memory by the sound system). Table id 10 is music, 11 effect banks; an effect bank's
// id is its seFile row.
#include "src/stage/loader.hpp"
#include "src/stage/loader_local.hpp"

#include "src/ios/ios_cdvd.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/sound/sound.hpp"

#include <cstdio>

// Owned by loadKept, which frees the previous semi-common header when the next one is loaded.
uint8_t* semi_buf;

namespace {

constexpr int kCsvMusic = 10, kCsvEffects = 11;

// Whether the member may be taken: a known table, an effect id that names a seFile row.
bool soundMemberKnown(IOSCdvdMsg* msg, const char* loader, const char* filename, int32_t size, int32_t id,
                      int32_t csv) {
    // The tests run in order and leave null when the member is fine. Row 0 is not accepted for
    // effects: valid ids run from 1 to kSeFileRows - 1.
    const char* why = csv != kCsvMusic && csv != kCsvEffects                ? "table id is neither 10 nor 11"
                      : csv == kCsvEffects && (id < 1 || id >= kSeFileRows) ? "no seFile row"
                                                                            : nullptr;
    if (!why) return true;
    std::printf("%s:refused. [%d]%s (csv %d): %s\n", loader, id, filename, csv, why);
    // The bytes are passed over here, so callers simply return when they get false.
    iosCdvdHandlerRead(msg, nullptr, size);
    return false;
}

// Like loaderReadMember, but also accepts a null partition, which counts as having no room. The
// member is read or passed over in either case, so callers must not consume it again.
uint8_t* take(IOSMallocPtn* ptn, IOSCdvdMsg* msg, const char* loader, const char* filename, int32_t size) {
    void* buf = ptn && iosMallocFits(ptn, size) ? iosMalloc(ptn, size) : nullptr;
    iosCdvdHandlerRead(msg, buf, size);
    if (!buf) std::printf("%s:refused. %s: no buffer for %d bytes\n", loader, filename, size);
    return static_cast<uint8_t*>(buf);
}

bool semiRow(int32_t id, int32_t csv) {
    // The table id is tested first because soundMemberKnown checks the id against seFile only for
    // effects; a music id must not index it.
    return csv == kCsvEffects && seFile[size_t(id)].semi;
}

// Headers and sequences: kept in main memory and handed to the sound system.
void loadKept(bool header, IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv,
              int32_t partition) {
    const char* loader = header ? "ReadSoundHdFile" : "ReadSoundSqFile";
    systemStatus.LOADED_FILES++;
    if (!soundMemberKnown(msg, loader, filename, size, id, csv) || size <= 0) return;
    // Effect banks are always wanted; music is passed over while sndInitBgmCancelFlag is set.
    const bool keep = csv == kCsvEffects || !sndInitBgmCancelFlag;
    // Only headers get the semi-common treatment; the sequence of such a row goes by the pack's
    // partition.
    const bool semi = header && semiRow(id, csv);
    if (!keep || (semi && soundSeSemiCommonLoadChk() == 1)) {
        iosCdvdHandlerRead(msg, nullptr, size);
        return;
    }
    const int type = csv == kCsvMusic ? SOUND_TYPE_BGM : SOUND_TYPE_SE;
    // Asked before the old semi-common header is freed, so a refusal here leaves that header
    // intact. Zero bytes are requested, as headers and sequences take no sound memory.
    if (!soundDataRoom(id, csv, type, semi ? SOUND_PART_SEMI : partition, 0)) {
        std::printf("%s:refused. [%d]%s: no free sound data segment\n", loader, id, filename);
        iosCdvdHandlerRead(msg, nullptr, size);
        return;
    }
    uint8_t* block;
    if (semi) {
        // The old header goes first, so its room is available to the new one. If the new one
        // cannot be held, semi_buf becomes null and is not freed a second time.
        if (semi_buf) iosFree(semi_buf);
        semi_buf = block = take(ios_partition_sound_semi, msg, loader, filename, size);
        // Replaced so that the registration below uses the same partition as the room check above.
        partition = SOUND_PART_SEMI;
    } else {
        block = take(partition ? ios_partition_sound : ios_partition_smotion, msg, loader, filename, size);
    }
    if (!block) return;
    // The block is handed over and not freed here, unlike the body's buffer in ReadSoundBdFile.
    if (header)
        soundHDDataSet(block, id, csv, type, partition, uint32_t(size));
    else
        soundSQDataSet(block, id, csv, type, partition, uint32_t(size));
    std::printf("%s:loaded::[%d]%s  (size:%d)\n", loader, id, filename, size);
}

} // namespace

int32_t ReadSoundBdFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv, int32_t,
                        int32_t partition) {
    systemStatus.LOADED_FILES++;
    if (!soundMemberKnown(msg, "ReadSoundBdFile", filename, size, id, csv) || size <= 0) return 0;
    const bool semi = semiRow(id, csv);
    // Skipped without a console line: cancelled music, or a semi-common bank reported as already
    // loaded.
    if ((csv == kCsvMusic && sndInitBgmCancelFlag) || (semi && soundSeSemiCommonLoadChk() == 1)) {
        iosCdvdHandlerRead(msg, nullptr, size);
        return 0;
    }
    const int type = csv == kCsvMusic ? SOUND_TYPE_BGM : SOUND_TYPE_SE;
    const int part = semi ? SOUND_PART_SEMI : partition;
    // The real size is passed because the body goes to sound memory; the headers and sequences
    // pass 0.
    if (!soundDataRoom(id, csv, type, part, uint32_t(size))) {
        std::printf("ReadSoundBdFile:refused. [%d]%s: no room in sound memory for %d bytes\n", id, filename,
                    size);
        iosCdvdHandlerRead(msg, nullptr, size);
        return 0;
    }
    // A temporary buffer in main memory: soundBDDataSet takes the body from it and it is freed
    // right after.
    uint8_t* buf = take(ios_partition_tolv, msg, "ReadSoundBdFile", filename, size);
    if (!buf) return 0;
    soundBDDataSet(buf, id, csv, type, part, uint32_t(size));
    iosFree(buf);
    std::printf("ReadSoundBdFile:loaded::[%d]%s  (size:%d)\n", id, filename, size);
    return 0;
}

int32_t ReadSoundHdFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv, int32_t,
                        int32_t partition) {
    loadKept(true, msg, filename, size, id, csv, partition);
    return 0;
}

int32_t ReadSoundSqFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t csv, int32_t,
                        int32_t partition) {
    loadKept(false, msg, filename, size, id, csv, partition);
    return 0;
}
