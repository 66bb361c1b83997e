// Kind PARTLAYOUT: a particle effect placed by a layout row (its common integer the package id).
// The record is the slot of the object's effect, or -1.
#pragma once

struct GObj;
struct SObjSimpleSetting;

void* InitParticleLayoutGeo(GObj* gObj, SObjSimpleSetting* geo);
void ParticleLayoutGeo(GObj* gObj);
void ParticleLayoutDL(GObj* gObj);
void DeleteParticleLayout(GObj* gObj);
// The slot the object's record names (-1 when it has none or the record is missing).
int ParticleLayoutSlot(const GObj* gObj);
