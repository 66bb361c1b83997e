// Golden node matrices of the character test room's figure: for every whole frame of the demo
// stand, walk and run rows, the matrices of the humanoid's nodes decoded from the motion files
// the disc carries and posed by plain forward kinematics at the figure's placement (root at
// (0, -60, 0), facing +z, scale 1; the root track is not applied, as in root update mode 19).
// The fourth demo row is played directly: its root follows the track, turned half about y.
#pragma once

#include <array>
#include <string>
#include <vector>

// Writes DIR/chara_test_golden.txt: lines "G motion frame node" and 12 floats (%.5f: the three
// axis rows and the translation). Returns 0, or 1 with a line on stderr.
int goldenWrite(const std::string& dir, bool later);

// The humanoid's rest pose as the game makes its inverse bind matrices: per node, the rows of
// the node's matrix walked from identity (the local rest rotation and position, then the
// parent's).
std::vector<std::array<std::array<float, 4>, 4>> humanoidRestMatrices();
