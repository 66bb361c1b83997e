// The sample disc carries a pack for every row of the stage table (movie rows name none), and
// no stage pack the table does not name: stage select can enter each row.
#include "formats/archive.hpp"
#include "src/isys/stage_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::string upper(std::string s) {
    // std::toupper is undefined for negative values other than EOF, hence the cast to unsigned
    // char first.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> archiveNames(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    // A missing or short file gives an empty list, which the caller's checks turn into a failure.
    if (b.size() < kArchiveHeaderBytes) return names;
    uint32_t n = 0;
    std::memcpy(&n, b.data(), 4);
    // The count comes from the file itself, so the loop also stops at the last entry that fits
    // completely in the bytes read.
    for (uint32_t i = 0; i < n && kArchiveHeaderBytes + (i + 1) * sizeof(ArchiveEntry) <= b.size(); i++) {
        ArchiveEntry e;
        std::memcpy(&e, b.data() + kArchiveHeaderBytes + i * sizeof(ArchiveEntry), sizeof e);
        // Forces an end on a name that fills its field, so that building the string stops there.
        e.name[31] = 0;
        names.push_back(upper(e.name));
    }
    return names;
}

TEST(StageDiscPacks, TheDiscsPackListIsTheStageTablesNames) {
    std::string archive;
    for (const auto& p : std::filesystem::recursive_directory_iterator(QR_TEST_DISC))
        if (upper(p.path().filename().string()) == "DATA.DF") archive = p.path().string();
    ASSERT_FALSE(archive.empty()) << QR_TEST_DISC;
    std::set<std::string> onDisc;
    // Keeps names such as STG12.DF and cuts the extension, which gives STG12, the form the table
    // uses.
    for (const std::string& n : archiveNames(archive))
        if (n.rfind("STG", 0) == 0 && n.size() > 3 && n.substr(n.size() - 3) == ".DF")
            onDisc.insert(n.substr(0, n.size() - 3));
    std::set<std::string> named;
    int movies = 0;
    for (const StageData& s : stageData) {
        if (std::strcmp(s.datafilename, "#REF!") == 0) {
            movies++;
            continue;
        }
        named.insert(upper(s.datafilename));
    }
    // Two empty sets would compare equal, so these bounds make sure that the table really supplied
    // names.
    EXPECT_GT(movies, 0);
    EXPECT_GT(named.size(), 90u);
    EXPECT_EQ(onDisc, named);
}

} // namespace
