// The movie decoder's libraries are mapped into the process only once a decoder is made.
#include "platform/mpeg.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

bool mpegLoadMapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/" + name) != std::string::npos) return true;
    return false;
}

const char* const kMpegLoadLibs[] = {"libavcodec.so", "libavutil.so", "libswscale.so"};

} // namespace

TEST(MpegLoad, DecoderLibrariesMapOnlyWithTheFirstDecoder) {
    quvMpegInit();
    EXPECT_FALSE(quvMpegDecoderLoaded());
    for (const char* lib : kMpegLoadLibs)
        EXPECT_FALSE(mpegLoadMapped(lib)) << lib << " mapped before any movie";
    QuvMpeg mp;
    ASSERT_EQ(quvMpegCreate(&mp, nullptr, 0), 0);
    EXPECT_TRUE(quvMpegDecoderLoaded());
    for (const char* lib : kMpegLoadLibs)
        EXPECT_TRUE(mpegLoadMapped(lib)) << lib << " not mapped with a decoder";
    EXPECT_EQ(quvMpegDelete(&mp), 0);
    QuvMpeg again; // a second decoder reuses the loaded libraries
    ASSERT_EQ(quvMpegCreate(&again, nullptr, 0), 0);
    EXPECT_EQ(quvMpegDelete(&again), 0);
}
