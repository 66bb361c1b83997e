// Model objects: a model file becomes a PObj in the render heap (the loader's partition) with
// copies of its object headers, bounding boxes, its model-table row's rates and its prebuilt
// packets; every display object of the model shares it. Also the model table modelData (rows
// in sheet/model_data.cpp).
#pragma once

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/render/w4n_file.hpp"

#include <array>
#include <cstdint>
#include <type_traits>

struct DObj;

struct PObj {
    char object_name[32];  // base name: no directory, cut at the first "."
    int32_t id;            // serial number given by the loader
    W4nFile* load_address; // the parsed file, until the loader drops it
    DObj* firstdobj;
    uint16_t link_dobjs;
    int16_t object_num;
    int16_t cluster_num;
    uint16_t type : 2; // 0 rigid, 1 skinned, 2 points and lines, 3 lighting type 4
    uint16_t clipType : 4;
    uint16_t alphaFunc : 4;
    uint16_t shadowOff : 1; // later edition: this shadow model casts nothing
    float lightRate, ambientRate, shadowLength;
    ObjectHeader* object_header; // object_num copies of the file's object headers
    float (*Bounding)[8][4];     // object_num boxes
    void* pac;                   // PolygonPacketObject or LinePacketObject array
    float BoundingAll[8][4];
};

inline constexpr int kModelDataRows = MODEL_DATA_ROWS;
inline constexpr int kModelNone = MODEL_NONE; // the id of display objects without a model

// One row of the model table. The first edition keeps the paths in the row; the later edition
// keeps ids into one name list per field (-1 for none). Read names through modelDataName.
template <bool Later, int Bytes> using ModelFileName = std::conditional_t<Later, int16_t, char[Bytes]>;

template <bool Later> struct ModelDataT {
    ModelFileName<Later, 64> polygon;
    ModelFileName<Later, 64> shadow;
    ModelFileName<Later, 48> skelton;
    ModelFileName<Later, 64> collision;
    char commonStr1[32], commonStr2[32];
    float x, y, z;
    float lightRate, ambientRate;
    float shadowLength;
    uint8_t lighting_type : 4;
    uint8_t clipKind : 4;
    uint8_t alphaFunc : 4;
};
using ModelData = ModelDataT<kLater>;

enum ModelDataField : int { MD_POLYGON, MD_SHADOW, MD_SKELTON, MD_COLLISION };

// Constant; its rows are in sheet/model_data.cpp.
extern const std::array<ModelData, kModelDataRows> modelData;
// File name of a field of row `row` ("NULL" for none and for a row outside the table).
const char* modelDataName(int row, ModelDataField field);

// The base name rule of object names: no directory, cut at the first "."; at most n - 1 bytes.
void pobj_BaseName(char* out, int n, const char* path);

// Model objects from a loaded model file buf[0, size). Null when the file is refused (a console
// line names it and the reason; nothing is left allocated).
PObj* AllocPObj(const void* buf, int32_t size, const char* filename);
PObj* InitPObj(const void* buf, int32_t size, const char* filename, float x, float y, float z);
// The later edition's form: the offset comes from row `id` of the model table.
PObj* InitPObjById(const void* buf, int32_t size, const char* filename, int id);
void MakeBoundingBox(PObj* o);
// Finds the model row, makes the first display object and builds the packets; -1 when refused.
int MakePacket(PObj* o);
void FreePObj(PObj* o);
// After conversion: frees the parsed file unless the model keeps it (blend shapes); the object
// headers' table pointers are cleared with it. Shadow models let it go in shadow_MakeObjectData.
void pobj_DropFile(PObj* o);

// A refused model: thrown by the reader and the converter, caught by the model object's entry
// points, which free what the model took.
struct ModelRefused {
    const char* reason;
};
// Reason of the last refused model.
const char* pobj_Refusal();
// Render-heap block for the model being built (freed again if it is refused); a model that
// would not fit is refused with `noRoom` printed.
void* pobj_Take(int size, const char* noRoom);
void pobj_Release(void* p);
