// The camera-set editor: two edit buffers (reference and working) of 100 groups, each group
// owning a slot of 100 pins, their editing and drawing; the editor's menus, each a thread woken
// once a tool frame from the second controller; the file-form save and the text export.
// Positions in the buffers are in the stored convention (world x, y, z negated).
#pragma once

#include "src/camera/camera_set.hpp"
#include "src/ios/ios_thread.hpp"

#include <cstdint>

inline constexpr int kCameraEditGroups = 100, kCameraEditPins = 100;

struct CameraSetBuffer {
    int32_t n_group;
    CameraGroup* group;                        // kCameraEditGroups records
    CameraPin* pin;                            // kCameraEditGroups slots of kCameraEditPins
    uint8_t use_pin_buffer[kCameraEditGroups]; // 1: the slot is a group's
};

extern CameraSetBuffer* current_camera_set_first;  // reference
extern CameraSetBuffer* current_camera_set_second; // working
extern CameraPin cameraPinDefault;

// Both buffers emptied, then filled with the groups and their pins pin_start .. pin_end - 1.
void ConvertCameraSetBuffer(int n_group, const CameraGroup* groups, const CameraPin* pins);
// Both buffers; the working buffer's new index, or -1.
int CameraEdit_add_box(const CameraGroup* record);
int CameraEdit_add_pin(int g, const CameraPin* record);
void CameraEdit_del_box(int g);
void CameraEdit_del_pin(int g, int k);
void CameraEdit_reset_box(int g);
void CameraEdit_reset_pin(int g, int k);
void CameraEdit_reflect_box(int g);
void CameraEdit_reflect_pin(int g, int k);
void CameraEdit_Reflect();
void CameraEdit_Save(const char* name);
void CameraEdit_Enter();
int CameraEdit_BOX_NUMBER();
int CameraEdit_PIN_NUMBER(int g);
int CameraEdit_PIN_NUMBER_ALL(const CameraGroup* groups, int n);
// Null for a group or pin index outside the buffer.
CameraGroup* CameraEdit_BOX(int g);
CameraPin* CameraEdit_PIN(int g, int k);
CameraGroup* _CameraEdit_BOX(CameraSetBuffer* b, int g);
CameraPin* _CameraEdit_PIN(CameraSetBuffer* b, int g, int k);
int _CameraEdit_add_box(CameraSetBuffer* b, const CameraGroup* record);
int _CameraEdit_add_pin(CameraSetBuffer* b, int g, const CameraPin* record);
void _CameraEdit_del_box(CameraSetBuffer* b, int g);
void _CameraEdit_del_pin(CameraSetBuffer* b, int g, int k);

// Drawing of the working buffer into the debug list, in the stored convention.
void CameraEdit_DispBox(int g, int selected);
void CameraEdit_DispPin(int g, int k);
void CameraEdit_DispBoxType2(int g, int selected);
void CameraEdit_DispBoxType2_Plane(int g, int face);
void CameraEdit_DispPinType2(int g, int k, int highlighted);
void DispCameraGroup(int g, int selected);
void dispCameraGroupType2(int g, int selected);
void dispCameraPinType2(int g, int from, int to, int highlighted);
// Seven lines in the current frame's XZ plane, tip at the origin; depth -1: the nearest.
void drawXZArrow(const int32_t colour[4], int depth, float length);
// Arrows along the axes of the mask's bits 2,000 in front of the camera: masks 1, 2, 4, 5 only.
void DispAxisArrow(int mask, const int32_t colour[4]);

// The editor.
struct MenuHead {
    IOSThread now; // first: a pointer to it designates the menu
    IOSThread* prev;
    int val;
};
inline constexpr int kCameraEditMenuPri = 23, kCameraEditMenuStack = 4096;

int debug_CameraEditor(int first);
void InitCameraEditor();
void EnterMenu(void (*entry)(void*), int value, IOSThread* parent);
void wakeup_cameraedit();
void test_camedit();
void menuGroupSelect(void* head);
void menuGroupEdit(void* head);
void menuPinSelect(void* head);
void menuPinEdit(void* head);
void group_select(void* head);
void menu_2(void* head);
// out = the movement of a stick offset (v, h) from its centre; none inside the dead zone.
void StickToTrans(int v, int h, int vertical, int yaw, float* out, float speed);
// The 16-bit yaw of the view from camera to target (world points).
int cameraEditYaw(const float* camera, const float* target);
void saveEditedDataBinary(const char* name, const CameraGroup* groups, int n);
struct CameraEditRange {
    int first, last;
};
void saveEditedData(CameraEditRange range);

// Editor state for tests.
extern IOSThread* curmenu;
extern int32_t exit_f, print_y, current_group;
// The selected group of the group-select menu, the row of the edit menus, the pin of pin select.
struct CameraEditView {
    int group, row, pin;
};
CameraEditView cameraEditView();
