// The stage table's pack names per edition: the disc builder gives every one a pack, so that
// stage select can enter each row (a test holds the list equal to the table's names).
#pragma once

#include <string>
#include <vector>

std::vector<std::string> stagePackNames(bool later);
