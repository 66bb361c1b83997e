// Writer of the data archive DFDATAS/DATA.DF: an entry count, 40-byte directory records and
// the members' data, each starting on a 2,048-byte sector.
#pragma once

#include "formats/archive.hpp"

#include <cstdint>
#include <string>
#include <vector>

struct ArchiveMember {
    std::string name; // at most 31 bytes are kept
    std::string data;
};

std::string archiveWrite(const std::vector<ArchiveMember>& members);
// The members of an archive that archiveWrite made, in directory order; entries reaching past
// the bytes are left out.
std::vector<ArchiveMember> archiveMembers(const std::string& archive);
