// State of the character-cloth module that only its own sources and its tests reach.
#pragma once

#include "src/motion/cloth4d.hpp"

// The cap planes of the cylinder under test, in its local frame: (0, -1, 0, min), (0, 1, 0, -max).
extern quvZoq0FVECTOR cloth4dScp[2];
extern float cloth4dCylinderRadiusSquare;

// The sweep of one point from old to new (cylinder-local); 1 and the surface point in h on a
// hit, else -1.
int clipCylinderCollision(const quvZoq0FVECTOR oldPos, const quvZoq0FVECTOR newPos, quvZoq0FVECTOR h);
