// Model registration: per object (or node) the matrix, light or skinning packet called from every
// list of a mask, then per strip packet the list choice, texture, material, program start and a
// reference to the prebuilt packet; specular, reflection and dissolve passes; blend shapes
// rewritten into the packet set not in use. Counts the frame's polygons, strips and packets.
#pragma once

#include <cstdint>

struct DObj;
struct LineData;
struct MaterialTable;
struct PolygonPacket;
struct PolygonPacketObject;

// Lists a rigid model may draw into (0, 2, 4, 5, 7, 8, 9) and a skinned one (0, 1, 4, 5, 7, 8, 9).
inline constexpr uint32_t kRigidListMask = 949;
inline constexpr uint32_t kClusterListMask = 947;
// Node matrices vector unit 1 can take in one skinning packet.
inline constexpr int kMaxClusterNodes = 60;

struct alignas(16) RegRzPacket5 {
    uint32_t KruHead[4];
    uint64_t TqxTag[2];
    uint64_t Reg[2][2];
    uint32_t KruTail[4];
};
struct alignas(16) RegRzPacket6 {
    uint32_t KruHead[4];
    uint64_t TqxTag[2];
    uint64_t Reg[3][2];
    uint32_t KruTail[4];
};
struct alignas(16) RegRzPacket4 {
    uint32_t KruHead[4];
    uint64_t TqxTag[2];
    uint64_t Reg[1][2];
    uint32_t KruTail[4];
};
static_assert(sizeof(RegRzPacket5) == 80 && sizeof(RegRzPacket6) == 96 && sizeof(RegRzPacket4) == 64);

// Matrix packets. The builders return 1 when the model (node) is outside the view (nothing built),
// else 0 with the packet called from every list of the mask.
int reg_setNMatrixPacket(DObj* d, int node, uint32_t listMask);
int reg_setMMatrixPacket(DObj* d, int node, uint32_t listMask);
// The later edition's builders: the finished packet, for the caller to call from its lists, or
// null when the model (node) is outside the view; then the light matrices are still made when the
// display object's `culledLight` is set.
uint8_t* reg_setNMatrixPacket(DObj* d, int node);
uint8_t* reg_setMMatrixPacket(DObj* d, int node);
void reg_setCMatrixPacket(DObj* d, uint32_t listMask, float fade);
void reg_setShape(DObj* d, int obj, int bufferFlag, PolygonPacket* set, const MaterialTable* row);

// Drawing.
void reg_DispObj(DObj* d);
void reg_dispNObj(DObj* d);
void reg_dispMObj(DObj* d);
void reg_dispSObj(DObj* d, int node);
void reg_DispObj2(DObj* d, int node);
void reg_dispCObj(DObj* d);
void reg_DispEnemy(DObj* d);
void reg_TestSubRender(DObj* d, int list);
// Point/line models: lines, and points drawn as streaks from their previous screen position (history
// slot h of the line record, -1 for the record's own second vertex; `reset` starts it afresh).
void reg_dispPointLineObj(DObj* d);
void reg_dispPoint(LineData* l, int h, int reset, float f);
void reg_dispLine(const LineData* l, float f);

// Clip kind of a packet: 0 culled, -1 unclipped, 1 clipped, 2 clipped with scissoring.
int reg_clipPacketBoundingBox(const PolygonPacket* p);
void reg_transMaterialPacket(const PolygonPacket* p, const PolygonPacketObject* e);
int reg_setDissolve(int list, float f);
void reg_resetDissolve(int list);
void reg_dispBoxLine(const float box[8][4]);
int reg_TransTexturePacket(int texNo, int list);
int reg_GetShinePri(int shine);
void reg_SetScissorSw(int v);
