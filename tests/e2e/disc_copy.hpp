// Copies of the sample disc with one member of a pack changed (cut short, damaged): the
// end-to-end runs of a refused member.
#pragma once

#include "qr_config.hpp"
#include "support/run_program.hpp"
#include "tools/archive_write.hpp"
#include "tools/pack_write.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The data archive of a disc directory.
inline std::filesystem::path discArchive(const std::filesystem::path& disc) {
    return disc / (kLater ? "YEBDEMO" : "RTA40582") / "DFDATAS" / "DATA.DF";
}

// The members of pack `pack` (".DF") of the sample disc, in pack order.
inline std::vector<PackMember> sampleDiscPack(const std::string& pack) {
    for (ArchiveMember& m : archiveMembers(fileBytes(discArchive(QR_DISC).string())))
        if (m.name == pack) return packMembersDF(m.data);
    return {};
}

// Under QR_TEST_TMP/<dir>/<tag>.<pid>: the sample disc with `change` applied to the member list
// of pack `pack` (".DF").
template <typename Change>
std::filesystem::path discWithChangedPack(const std::string& dir, const std::string& tag,
                                          const std::string& pack, Change change) {
    namespace fs = std::filesystem;
    fs::path d = fs::path(QR_TEST_TMP) / dir / (tag + "." + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    fs::copy(QR_DISC, d, fs::copy_options::recursive);
    const fs::path archive = discArchive(d);
    std::vector<ArchiveMember> members = archiveMembers(fileBytes(archive.string()));
    for (ArchiveMember& m : members) {
        if (m.name != pack) continue;
        std::vector<PackMember> list = packMembersDF(m.data);
        change(list);
        m.data = packWriteDF(list);
    }
    std::ofstream(archive, std::ios::binary) << archiveWrite(members);
    return d;
}

// The same with `change` applied to the bytes of member `member`.
template <typename Change>
std::filesystem::path discWithChangedMember(const std::string& dir, const std::string& tag,
                                            const std::string& pack, const std::string& member,
                                            Change change) {
    return discWithChangedPack(dir, tag, pack, [&](std::vector<PackMember>& list) {
        for (PackMember& p : list)
            if (p.name == member) change(p.data);
    });
}

// The sample disc, member `member` of pack `pack` (".DF") cut to `keep` bytes.
inline std::filesystem::path discWithShortMember(const std::string& dir, const std::string& pack,
                                                 const std::string& member, size_t keep) {
    return discWithChangedMember(dir, "short", pack, member, [keep](std::string& b) { b.resize(keep); });
}
