// The object manager: once a frame on the main game thread it runs every running object's
// before-function (list by list), then object by object its processes in priority order
// 19..26; the display pass calls, camera by camera, the display functions of the objects that
// camera draws. Objects send each other mail into 32-mail mailboxes.
#pragma once

#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_gobjproc.hpp"

#include <cstdint>

enum : IOSOMMailMsg {
    IOS_OM_MAIL_REMOVE_GOBJ = 0,
    IOS_OM_MAIL_PAUSE_PROCESS = 1,
    IOS_OM_MAIL_ACTIVE_PROCESS = 2,
    IOS_OM_MAIL_DISP_OFF = 3,
    IOS_OM_MAIL_DISP_ON = 4,
    IOS_OM_MAIL_ROOT_ADJUSTED = 5,
    IOS_OM_MAIL_CYLINDER_COLLIS = 6,
    IOS_OM_MAIL_FALLDOWN = 7,
    IOS_OM_MAIL_CLIFF = 8,
    IOS_OM_MAIL_WALL = 9,
    IOS_OM_MAIL_LANDING_TO_FIELD = 10,
    IOS_OM_MAIL_MOTIONPART_END = 11,
    IOS_OM_MAIL_MOTION_END = 12,
    IOS_OM_MAIL_ATTACK_HIT = 13,
    IOS_OM_MAIL_ATTACK_CRTLHIT = 14,
    IOS_OM_MAIL_I_WANT_TO_TURN_R = 15,
    IOS_OM_MAIL_I_WANT_TO_TURN_L = 16,
    IOS_OM_MAIL_WEAPON_HIT_TO_WALL = 17,
    IOS_OM_MAIL_ENEMY_DEAD = 18,
    IOS_ON_MAIL_ANGLE_CHANGE = 19,
    IOS_OM_MAIL_ROPE_HANGABLE_HAND = 20,
    IOS_OM_MAIL_ROPE_HANGABLE = 21,
    IOS_OM_MAIL_ROPE_TOP = 22,
    IOS_OM_MAIL_ROPE_END = 23,
    IOS_OM_MAIL_FALLDOWN_AT_WALL = 24,
    IOS_OM_MAIL_CANT_HOLD_BOX = 25,
    IOS_OM_MAIL_LANDING_TO_WATER = 26,
    IOS_OM_MAIL_STANDABLE_AT_SWIM = 27,
    IOS_OM_MAIL_STANDABLE_AT_HANG = 28,
    IOS_OM_MAIL_FLY = 29,
    IOS_OM_MAIL_FLY_SHOULDER = 30,
    IOS_OM_MAIL_WAKEUPBRAIN = 31,
    IOS_OM_MAIL_SLEEPBRAIN = 32,
    IOS_OM_MAIL_FIND_UPPERWALL = 33,
    IOS_OM_MAIL_GAMEOVER_STONIZE = 34,
    IOS_OM_MAIL_ENDER = 35,
};

enum : int { IOSOM_EXE_EACH_GOBJ_CONTINUE = 0, IOSOM_EXE_EACH_GOBJ_STOP = 1 };

using IOSOmMailFunc = void (*)(IOSOMMail* mail);
using IOSOmEachFunc = int (*)(GObj* gop, void* arg);

void iosOmInit();
void iosOmMain();
void _iosOmMain();
void iosOmCreateDL();

int iosOmSendMail(GObj* to_gop, IOSOMMailMsg msg, GObj* from_gop);
int iosOmSendMailLink(int link, IOSOMMailMsg msg, GObj* from_gop);
int iosOmExeMail(IOSOmMailFunc func);

void iosOmExeEachGObj(int link, IOSOmEachFunc func, void* arg);
void iosOmExeEachGObjAll(IOSOmEachFunc func, void* arg);
int iosOmReturnExeEachGObj(int link, IOSOmEachFunc func, void* arg, int flag);
GObj* iosOmSearchGObjId(int link, uintptr_t id);
GObj* iosOmSearchGObjIdAll(uintptr_t id);
void iosOmBeforeFuncStandard(GObj* gop);
// The object whose before-function or processes run now (null outside the object pass).
GObj* iosOmCurrentGObj();
