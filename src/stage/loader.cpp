/*
 * Fills the character and motion tables from members of a pack and links finished rows into
 * display objects. A Read function counts the member, picks its row, reads the bytes into a block
 * or passes over them, then has them checked and stored; its return value is 0 even on refusal, so
 * the outcome shows only in the tables and on the console. Models and collisions go through a
 * temporary buffer, while skeletons and motions are read straight into the block they live in.
 * Init must run before the first load, and the resets drop pointers without freeing blocks.
 */
#include "src/stage/loader.hpp"
#include "src/stage/loader_local.hpp"

#include "qr_config.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/camera/camera_set.hpp"
#include "src/ios/ios_cdvd.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/motion/motion_file.hpp"
#include "src/motion/motion_table.hpp"
#include "src/motion/skb.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/pobj.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/shadow.hpp"
#include "src/render/tex.hpp"

#include <cstdio>
#include <cstring>

// Rows are indexed by model id. Several rows may point at the same skeleton or collision, so a
// block must not be freed on behalf of a single row.
CharTable charTable[kCharTableRows];
// Next id handed to a loaded model or shadow; both kinds draw from this one counter.
int32_t charSerialNo;

void* loaderReadMember(IOSMallocPtn* ptn, IOSCdvdMsg* msg, const char* loader, const char* filename,
                       int32_t size) {
    // The size is tested before allocating, so an empty or oversized member ends up with a null
    // buffer here.
    void* buf = size > 0 && size <= iosMallocLargestFree(ptn) ? iosMalloc(ptn, size) : nullptr;
    // The read is issued even with a null buffer: that passes over the member's bytes, so the pack
    // stays in step for the next member. Callers must therefore not read or consume again after a
    // null result.
    iosCdvdHandlerRead(msg, buf, size);
    if (!buf) std::printf("%s:refused. %s: no buffer for %d bytes\n", loader, filename, size);
    return buf;
}

namespace {

constexpr const char* kRaiseLimit = "commmon/include/charFileNameのMAX_CHARSを増やしてください\n";

struct KindText {
    const char* loader;
    const char* illegal; // printf with id (and name for models)
};
// Indexed by CharFileKind, so the order must stay model, volume, shadow as in the enum.
constexpr KindText kKind[] = {
    {"ReadModelFile", "Illegal Model ID number: %d (\"%s\")\n"},
    {"ReadVolumeModelFile", "Illegal Volume ID number. %d\n"},
    {"ReadShadowModelFile", "Illegal Shadow ID number. %d\n"},
};

// For buffers that live only during one load: the callers free the result with iosFree once the
// data has been taken over.
void* readMember(IOSCdvdMsg* msg, const char* loader, const char* filename, int32_t size) {
    return loaderReadMember(ios_partition_tolv, msg, loader, filename, size);
}

// Shared body of the three model readers. The temporary buffer is freed here whether or not
// charLoadModel accepted the model.
int32_t loadModelMember(CharFileKind kind, IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id,
                        int32_t partition) {
    // Counted before any early return, so refused, empty and already loaded members count as well.
    systemStatus.LOADED_FILES++;
    bool known = id >= 0 && id < kCharTableRows;
    if (size <= 0) {
        // An empty member: refused as any model that does not check.
        if (known && kind != CHAR_SHADOW && !charTable[id].polygon) {
            std::printf("%s:refused. (id:%d)%s: empty\n", kKind[kind].loader, id, filename);
            charTable[id].refused = 1;
        }
        return 0;
    }
    // The id is range-checked first, because the table may only be indexed when `known` holds. A
    // shadow and a model of the same id are separate slots, so having one does not block the
    // other.
    bool loaded = known && (kind == CHAR_SHADOW ? charTable[id].shadow : charTable[id].polygon);
    if (!known || loaded) {
        // The null buffer makes charLoadModel store nothing: it prints the illegal-id lines for an
        // unknown id and returns silently for a loaded one. The read after it then passes over the
        // bytes.
        charLoadModel(kind, filename, nullptr, size, id, partition);
        iosCdvdHandlerRead(msg, nullptr, size);
        return 0;
    }
    void* buf = readMember(msg, kKind[kind].loader, filename, size);
    if (!buf) {
        // The flag speaks of the model file only, so a missing shadow leaves it alone.
        if (kind != CHAR_SHADOW) charTable[id].refused = 1;
        return 0;
    }
    charLoadModel(kind, filename, buf, size, id, partition);
    iosFree(buf);
    return 0;
}

} // namespace

void InitCharFileManager() {
    charSerialNo = 0;
    // Segment 1 marks the empty rows as stage data, so a reset clears them until a common pack's
    // model claims the row; `refused` is left out and becomes 0.
    for (CharTable& c : charTable) c = CharTable{nullptr, nullptr, nullptr, nullptr, 1};
    InitPluralCameraSet();
    InitCameraSetManager();
    loaderResetMembers();
}

// Prepares the table for another stage. Only pointers are dropped here, no block is freed. The
// whole row follows its segment, which charLoadModel sets when it stores a model: a model from
// partition 0 keeps its row's shadow, skeleton and collision too.
void ResetCharFileManager() {
    charSerialNo = 0;
    for (int i = 0; i < kCharTableRows; i++) {
        CharTable& c = charTable[i];
        if (c.segment == 1) {
            c.polygon = c.shadow = nullptr;
            c.skelton = nullptr;
            c.collisionHead = nullptr;
            c.refused = 0;
        } else {
            std::printf("keep common object [%d]%s %p\n", i, c.polygon ? c.polygon->object_name : "",
                        static_cast<void*>(c.polygon));
        }
    }
    InitPluralCameraSet();
    InitCameraSetManager();
    loaderDropStageMembers();
}

// An id outside the table counts as not refused, so callers may ask about any id.
bool charModelRefused(int id) {
    return id >= 0 && id < kCharTableRows && charTable[id].refused;
}

PObj* GetPObjAddress(int id) {
    return id >= 0 && id < kCharTableRows ? charTable[id].polygon : nullptr;
}

// Builds the object from `buf` and stores it in the row. The buffer stays the caller's, and a
// filled slot is never overwritten: the first model of an id wins until a reset.
void charLoadModel(CharFileKind kind, const char* filename, const void* buf, int32_t size, int32_t id,
                   int32_t partition) {
    const KindText& k = kKind[kind];
    if (id < 0 || id >= kCharTableRows) {
        // The name is passed for every kind; printf ignores it where the format has only the id.
        std::printf(k.illegal, id, filename);
        std::printf("%s", kRaiseLimit);
        return;
    }
    CharTable& c = charTable[id];
    if (!buf || (kind == CHAR_SHADOW ? c.shadow : c.polygon)) return; // already loaded: consumed
    // The render heap allocates from a current partition, so it is switched for the build and put
    // back at the end. Any new exit between the two must restore `keep` as well.
    const int keep = malloc_GetPartition();
    // Any nonzero pack partition maps to heap partition 1.
    malloc_SetPartition(partition == 0 ? 0 : 1);
    PObj* o = nullptr;
    if (kind == CHAR_SHADOW)
        o = AllocPObj(buf, size, filename);
    else if constexpr (kLater)
        o = InitPObjById(buf, size, filename, id);
    else {
        const bool row = id < kModelDataRows; // ids past the table have no offset
        o = InitPObj(buf, size, filename, row ? modelData[id].x : 0.0f, row ? modelData[id].y : 0.0f,
                     row ? modelData[id].z : 0.0f);
    }
    if (!o) {
        std::printf("%s:refused. (id:%d)%s: %s\n", k.loader, id, filename, pobj_Refusal());
        if (kind != CHAR_SHADOW) c.refused = 1;
    } else if (kind == CHAR_SHADOW) {
        c.shadow = o;
        // Ids follow load order across both kinds: after a reset a first model gets 0, a shadow
        // loaded next gets 1. A refused file uses up no number.
        o->id = charSerialNo++;
        shadow_MakeObjectData(o);
    } else {
        // Set together with the model, since ResetCharFileManager decides by it whether the row
        // survives.
        c.segment = partition;
        c.polygon = o;
        o->id = charSerialNo++;
        pobj_DropFile(o);
    }
    malloc_SetPartition(keep);
}

namespace {

// The first model row whose file of `field` is `filename`, or -1.
int rowNaming(ModelDataField field, const char* filename) {
    // Both limits are needed because the row number also indexes charTable, which need not be as
    // long as the model data.
    for (int r = 0; r < kModelDataRows && r < kCharTableRows; r++)
        if (std::strcmp(modelDataName(r, field), filename) == 0) return r;
    return -1;
}

// Gives `value` to the entry of every row from `first` on whose file of `field` is `filename`.
template <typename T>
void shareToRows(ModelDataField field, T* CharTable::*slot, int first, const char* filename, T* value) {
    for (int r = first; r < kModelDataRows && r < kCharTableRows; r++)
        if (std::strcmp(modelDataName(r, field), filename) == 0) charTable[r].*slot = value;
}

int skeltonRow(const char* filename) {
    return rowNaming(MD_SKELTON, filename);
}

void shareSkelton(int first, const char* filename, Skelton* s) {
    shareToRows(MD_SKELTON, &CharTable::skelton, first, filename, s);
}

// A render-heap block for a skeleton member of `size` bytes, or null (reported).
Skelton* skeltonBlock(const char* filename, int32_t size, int32_t partition) {
    const int keep = malloc_GetPartition();
    malloc_SetPartition(partition == 0 ? 0 : 1);
    auto* s = size > 0 && size <= malloc_FreeRoom() ? static_cast<Skelton*>(malloctolv(size)) : nullptr;
    malloc_SetPartition(keep);
    if (!s) std::printf("ReadSkeltonFile:refused. %s: no room for %d bytes\n", filename, size);
    return s;
}

// The checked block becomes the skeleton of every row naming the file; a refused one is freed.
void adoptSkelton(int first, const char* filename, Skelton* s, int32_t size) {
    const char* why = nullptr;
    // The check comes before sharing, so no row ever points at a skeleton that failed it.
    // CSVSYSTEM_ReadCharFiles relies on this when it walks to the terminator without a bound.
    if (skb_Check(s, size, &why) < 0) {
        std::printf("ReadSkeltonFile:refused. %s: %s\n", filename, why);
        freetolv(s);
        return;
    }
    shareSkelton(first, filename, s);
}

} // namespace

// The in-memory twin of ReadSkeltonFile: it copies `buf` into a block of its own, so the caller
// keeps the buffer.
void charLoadSkelton(const char* filename, const void* buf, int32_t size, int32_t partition) {
    int first = skeltonRow(filename);
    if (first < 0) {
        std::printf("ReadSkeltonFile:Skelton file is not applied. %s\n", filename);
        return;
    }
    // One file serves many rows, so a repeated member only hands out the existing block again.
    // Testing the first row is enough, as sharing starts there.
    if (charTable[first].skelton) return shareSkelton(first, filename, charTable[first].skelton);
    Skelton* s = skeltonBlock(filename, size, partition);
    if (!s) return;
    std::memcpy(s, buf, size_t(size));
    adoptSkelton(first, filename, s, size);
}

int32_t ReadModelFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t, int32_t,
                      int32_t partition) {
    return loadModelMember(CHAR_MODEL, msg, filename, size, id, partition);
}

int32_t ReadVolumeModelFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t, int32_t,
                            int32_t partition) {
    return loadModelMember(CHAR_VOLUME, msg, filename, size, id, partition);
}

int32_t ReadShadowModelFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t, int32_t,
                            int32_t partition) {
    return loadModelMember(CHAR_SHADOW, msg, filename, size, id, partition);
}

// Reads directly into the final block, which saves the copy that charLoadSkelton makes.
int32_t ReadSkeltonFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t, int32_t, int32_t,
                        int32_t partition) {
    systemStatus.LOADED_FILES++;
    int first = skeltonRow(filename);
    Skelton* s = nullptr;
    if (first < 0)
        std::printf("ReadSkeltonFile:Skelton file is not applied. %s\n", filename);
    else if (charTable[first].skelton)
        shareSkelton(first, filename, charTable[first].skelton);
    else
        s = skeltonBlock(filename, size, partition);
    // Reached on every path: with no row, a loaded skeleton or no room, `s` is null and the bytes
    // are only passed over.
    iosCdvdHandlerRead(msg, s, size);
    if (s) adoptSkelton(first, filename, s, size);
    return 0;
}

namespace {

// Allocator handed to collision_Parse. The comparison comes first, so the cast to int is reached
// only for sizes within the free room.
void* collisionBlock(size_t n) {
    return n <= size_t(malloc_FreeRoom()) ? malloctolv(int(n)) : nullptr;
}

// The row taking the member, or -1 when the member is only consumed.
int collisionTaker(const char* filename) {
    const int first = rowNaming(MD_COLLISION, filename);
    if (first < 0) {
        std::printf("ReadCollisionFile:Collision file is not applied. %s\n", filename);
        return -1;
    }
    // Unlike a skeleton, a loaded collision is not shared again: adoptCollision already gave it to
    // all rows naming the file.
    if (charTable[first].collisionHead) {
        std::printf("ReadCollisionFile:Already loaded. %s\n", filename);
        return -1;
    }
    return first;
}

void adoptCollision(int first, const char* filename, const void* buf, int32_t size, int32_t partition) {
    const int keep = malloc_GetPartition();
    // collisionBlock takes from whichever partition is current, so it must be selected around the
    // parse.
    malloc_SetPartition(partition == 0 ? 0 : 1);
    const char* why = nullptr;
    CollisionHead* h = collision_Parse(buf, size_t(size), collisionBlock, &why);
    malloc_SetPartition(keep);
    if (!h) {
        std::printf("ReadCollisionFile:refused. %s: %s\n", filename, why);
        return;
    }
    shareToRows(MD_COLLISION, &CharTable::collisionHead, first, filename, h);
}

int32_t staticMotionMemorySize, dynamicMotionMemorySize;

// Chooses by the motion's own row, not by the pack: 0 and 4 have partitions of their own and any
// other value uses the third. The id must have passed motionId, as it indexes motionKind
// unchecked.
IOSMallocPtn* motionPartition(int id) {
    const int p = motionKind[size_t(id)].partition;
    return p == 0 ? ios_partition_smotion : p == 4 ? ios_partition_dmotion : ios_partition_s2motion;
}

bool motionId(int32_t id) {
    return id >= 0 && id < kMotionTableRows;
}

// A block of the motion's partition for a member of `size` bytes, or null (reported).
void* motionBlock(const char* filename, int32_t size, int32_t id) {
    IOSMallocPtn* ptn = motionPartition(id);
    void* b = size <= iosMallocLargestFree(ptn) ? iosMalloc(ptn, size) : nullptr;
    if (!b) {
        std::printf("ReadMotionFile:refused. [%d]%s: no room for %d bytes\n", id, filename, size);
        motionRefused[id] = 1;
    }
    return b;
}

// The read block becomes the motion, or is freed with the refusal.
void adoptMotion(const char* filename, void* block, int32_t size, int32_t id, int32_t partition) {
    // On success the block is not freed, because the motion lives in it.
    Motion* m = InitMotionFile(block, size, filename, motionPartition(id));
    if (!m) {
        iosFree(block);
        // A failed check leaves an earlier motion in the table, so the row counts as refused only
        // when it has none.
        if (!motionTable[id]) motionRefused[id] = 1;
        return;
    }
    motionTable[id] = m;
    motionRefused[id] = 0;
    // Accounting goes by the pack's partition, although the block's place came from the motion's
    // row. The console shows the running total: 1572864 bytes print as 1.50MB.
    AddMotionMemorySize(size, partition);
    std::printf("ReadMotionFile:[%d]%s (size:%d): \033[33m%1.2fMB\033[m\n", id, filename, size,
                double(GetMotionMemorySize(partition)) / 1024.0 / 1024.0);
}

} // namespace

void charLoadCollision(const char* filename, const void* buf, int32_t size, int32_t partition) {
    const int first = collisionTaker(filename);
    // The row is looked up before the buffer is tested, so the console names an unknown or
    // repeated file even when there is no data.
    if (first >= 0 && buf && size > 0) adoptCollision(first, filename, buf, size, partition);
}

int32_t ReadCollisionFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t, int32_t, int32_t,
                          int32_t partition) {
    systemStatus.LOADED_FILES++;
    if (size <= 0) return 0;
    const int first = collisionTaker(filename);
    void* buf = first >= 0 ? readMember(msg, "ReadCollisionFile", filename, size) : nullptr;
    // readMember already reads or passes over the bytes when there is a row, so this covers only
    // the other case and the member is read exactly once.
    if (first < 0) iosCdvdHandlerRead(msg, nullptr, size);
    if (!buf) return 0;
    adoptCollision(first, filename, buf, size, partition);
    // The buffer goes back whether or not the parse succeeded, so nothing in the table may point
    // into it.
    iosFree(buf);
    return 0;
}

void InitMotionMemorySize() {
    staticMotionMemorySize = dynamicMotionMemorySize = 0;
}

void AddMotionMemorySize(int32_t bytes, int32_t partition) {
    (partition ? dynamicMotionMemorySize : staticMotionMemorySize) += bytes;
}

int32_t GetMotionMemorySize(int32_t partition) {
    return partition ? dynamicMotionMemorySize : staticMotionMemorySize;
}

// Clears table rows of partition 4 and their refusals, so the next stage can load the same ids
// afresh. The blocks themselves are not freed here.
void ResetDynamicMotionManager() {
    for (int id = 0; id < kMotionTableRows; id++)
        if (motionKind[size_t(id)].partition == 4) motionTable[id] = nullptr, motionRefused[id] = 0;
    dynamicMotionMemorySize = 0;
}

// Same clearing for the rows of one chosen partition, but the byte counters are left as they are.
void ResetStatic2MotionManager(int swapId) {
    for (int id = 0; id < kMotionTableRows; id++)
        if (motionKind[size_t(id)].partition == swapId) motionTable[id] = nullptr, motionRefused[id] = 0;
}

namespace {

// An empty member: refused as a motion that does not check.
void refuseEmptyMotion(const char* filename, int32_t id) {
    // An id without a row is ignored silently, and an empty member does not turn a loaded motion
    // into a refused one.
    if (!motionId(id) || motionTable[id]) return;
    std::printf("ReadMotionFile:refused. [%d]%s: empty\n", id, filename);
    motionRefused[id] = 1;
}

} // namespace

void motionLoad(const char* filename, const void* buf, int32_t size, int32_t id, int32_t partition) {
    if (size <= 0) return refuseEmptyMotion(filename, id);
    if (!motionId(id)) {
        std::printf("ReadMotionFile:refused. [%d]%s: no motion row\n", id, filename);
        return;
    }
    void* b = motionBlock(filename, size, id);
    if (!b) return;
    // The motion keeps using its block, so the caller's bytes are copied into one from the
    // motion's partition.
    std::memcpy(b, buf, size_t(size));
    adoptMotion(filename, b, size, id, partition);
}

int32_t ReadMotionFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t id, int32_t, int32_t,
                       int32_t partition) {
    systemStatus.LOADED_FILES++;
    if (size <= 0) {
        refuseEmptyMotion(filename, id);
        return 0;
    }
    void* b = nullptr;
    if (!motionId(id))
        std::printf("ReadMotionFile:refused. [%d]%s: no motion row\n", id, filename);
    else
        b = motionBlock(filename, size, id);
    // With an id outside the table or no room, `b` is null and the read only passes over the
    // member.
    iosCdvdHandlerRead(msg, b, size);
    if (b) adoptMotion(filename, b, size, id, partition);
    return 0;
}

// Copies the row's pointers, so the object shares the table's data and must be linked again after
// the row changes.
void CSVSYSTEM_ReadCharFiles(DObj* d, int id) {
    if (id < 0 || id >= kCharTableRows) {
        std::printf("Illegal Char ID Number. %d\n", id);
        std::printf("%s", kRaiseLimit);
        debug_assertMessage(QR_MODULE, __LINE__, "Illegal Char ID Number.");
    }
    d->modelDataID = id;
    const CharTable& c = charTable[id];
    d->polygon = c.polygon;
    d->shadow = c.shadow;
    d->skelton = c.skelton;
    d->collisionHead = c.collisionHead;
    // Zeroed first, so an object without a skeleton leaves with no nodes and no shapes.
    d->nbSkeltons = d->nbShapes = 0;
    if (!c.skelton) return;
    // The loader checked that a terminator ends the nodes.
    int n = 0;
    while (c.skelton[n].mirrorNode != -1) n++;
    d->nbSkeltons = n;
    // The terminator is not counted as a node, but its focusLink carries the shape count. With the
    // terminator at index 3, nbSkeltons is 3 and nbShapes is that entry's focusLink; a negative
    // value is reported and becomes 0.
    const int shapes = c.skelton[n].focusLink;
    if (shapes < 0) std::printf("\033[36m シェイプデータの数情報が古いです。%d\033[m\n", shapes);
    d->nbShapes = shapes < 0 ? 0 : shapes;
}

// The setting is replaced before the lights and texture registers are redone, so those two steps
// run with the new one in place.
void stageSettingApply(const void* buf, int32_t size) {
    rzb_SetStageSettingFile(buf, size);
    light_AddLight(nullptr, 0, LIGHT_FLAT);
    tex_RemakeRegistersSampleMin(0);
}

int32_t ReadStageSettingFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t, int32_t, int32_t,
                             int32_t) {
    systemStatus.LOADED_FILES++;
    std::printf("ステージ情報に.ssbファイルを使用します.\n");
    void* buf = size > 0 ? readMember(msg, "ReadStageSettingFile", filename, size) : nullptr;
    // Also runs with a null buffer, when the member is empty or could not be held, so the lights
    // and registers are redone either way.
    stageSettingApply(buf, size);
    if (buf) iosFree(buf);
    return 0;
}
