// A copy of the sample disc whose stage pack has one member cut short: the end-to-end runs of a
// refused member.
#pragma once

#include "qr_config.hpp"
#include "support/run_program.hpp"
#include "tools/archive_write.hpp"
#include "tools/pack_write.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// Under QR_TEST_TMP/<dir>: the sample disc, member `member` of pack `pack` (".DF") cut to `keep`
// bytes.
inline std::filesystem::path discWithShortMember(const std::string& dir, const std::string& pack,
                                                 const std::string& member, size_t keep) {
    namespace fs = std::filesystem;
    fs::path d = fs::path(QR_TEST_TMP) / dir / ("short." + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    fs::copy(QR_DISC, d, fs::copy_options::recursive);
    const fs::path archive = d / (kLater ? "YEBDEMO" : "RTA40582") / "DFDATAS" / "DATA.DF";
    std::vector<ArchiveMember> members = archiveMembers(fileBytes(archive.string()));
    for (ArchiveMember& m : members) {
        if (m.name != pack) continue;
        std::vector<PackMember> list = packMembersDF(m.data);
        for (PackMember& p : list)
            if (p.name == member) p.data.resize(keep);
        m.data = packWriteDF(list);
    }
    std::ofstream(archive, std::ios::binary) << archiveWrite(members);
    return d;
}
