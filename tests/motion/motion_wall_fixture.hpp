// A pass rig for the collision work of the root update modes: a figure whose pass context is
// loaded by hand (pose, natural node positions, motion row), standing in rooms of the field
// collision (the tools' writer read by the game's reader) reached through the motion hooks.
#pragma once

#include "src/actor/fieldcollision.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_table.hpp"
#include "tests/actor/actor_fixture.hpp"
#include "tests/motion/motion_fixture.hpp"

#include <cstring>
#include <vector>

struct PassRig {
    MotionFieldHooks savedHooks = motionFieldHooks;
    coltest::World world;
    MotionFigure fig;
    std::vector<MotionRotElem> pose;
    alignas(16) float nodePoss[kMotionPassNodes][4]{};
    alignas(16) float blendPoss[kMotionPassNodes][4]{};
    MotionKind kind{};
    GObj* boy = nullptr;

    // `focus` gives each node's named joint; node 0 rests `rest0` above the root's floor.
    explicit PassRig(std::vector<int> focus = {0}, float rest0 = 60.0f) : fig(int(focus.size())) {
        InitTableSin();
        InitMatrixDrive();
        FieldCollisionRegisterMotionHooks();
        static PassRig* current;
        current = this;
        motionFieldHooks.boyGObj = [] { return current->boy; };
        for (size_t i = 0; i < focus.size(); i++) {
            fig.skel[i].focusLink = focus[i];
            if (focus[i] >= 0 && focus[i] < kSkeltonFocusLinks) fig.focus[size_t(focus[i])] = int8_t(i);
        }
        fig.skel[0].pos[1] = -rest0;
        pose.resize(focus.size());
        InitMotionRotElem(pose.data(), int(focus.size()));
        for (MotionRotElem& e : pose) e.c = 255;
        kind.landingEnableFrame = -1.0f;
        for (auto& p : nodePoss) p[3] = 1.0f;
        geo().keepAway = 5.0f;
        load();
    }
    ~PassRig() { motionFieldHooks = savedHooks; }

    MotionGeoInfo& geo() { return fig.geo(); }
    MotionStateInfo& st() { return fig.st(); }

    // The pass context, with the root matrix from rootQ and the motion root given.
    void load(const float motRoot[4] = nullptr, const float motRootVel[4] = nullptr) {
        MotionPassContext& c = motionPass;
        c.motGObj = &fig.gobj;
        c.geoInfo = &geo();
        c.stateInfo = &st();
        c.skelton = fig.skel.data();
        c.nbANodes = int(fig.skel.size());
        c.motKind = &kind;
        c.objKindDataID = -1;
        c.scale = 1.0f;
        c.motion = c.bMotion = pose.data();
        c.quatWorks = nullptr;
        for (int i = 0; i < 4; i++) {
            c.motRoot[i] = motRoot ? motRoot[i] : (i == 3 ? 1.0f : 0.0f);
            c.motRootVel[i] = motRootVel ? motRootVel[i] : 0.0f;
            c.fieldVec[i] = 0.0f;
        }
        alignas(16) float zero[4] = {0, 0, 0, 1}, q[4];
        std::memcpy(q, geo().rootQ, sizeof q);
        GetMatrixFromQuaternionPos(c.rootMatrix, q, zero);
        c.adjustNode = -1;
        c.nodePoss = nodePoss;
        c.blendNodePoss = nodePoss;
        (void)blendPoss;
    }

    // The root at p facing along the yaw of (fx, fz).
    void place(float x, float y, float z, float fx = 0.0f, float fz = 1.0f) {
        const float p[4] = {x, y, z, 1.0f};
        std::memcpy(geo().rootPos, p, sizeof p);
        std::memcpy(geo().lastRootPos, p, sizeof p);
        st().orient[0] = fx, st().orient[1] = 0.0f, st().orient[2] = fz;
        motionYawQuaternion(geo().rootQ, st().orient);
        load(motionPass.motRoot, motionPass.motRootVel);
    }

    int mails(IOSOMMailMsg msg) const {
        int n = 0;
        for (int i = 0; i < fig.gobj.mq.current_count; i++) n += fig.gobj.mq.mail[i].msg == msg;
        return n;
    }
};
