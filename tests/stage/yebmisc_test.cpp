// Per-frame services on the booted program: the disc banner blinks 15 of every 31 frames of a
// disc error, counted from the error's first frame.
#include "platform/cdvd.hpp"
#include "src/ios/ios_cdvd_bg.hpp"
#include "src/stage/yebmisc.hpp"
#include "src/stage/yebmisc_local.hpp"
#include "qr_config.hpp"
#include "stage/stage_fixture.hpp"
#include "support/disc_watch.hpp"

#include <string>

namespace {

TEST(YebMisc, DiskErrorBannerShowsInFrames1To15And32To40) {
    std::string shown;
    stagetest::bootGame(160, [&](int f) {
        if (kLater && f == 35) discWatchStart();
        if (f == 40) cdvdHostSetTrayOpen(96);
        if (iosCdvdDiskStatusGet() != 0) shown += yebDiskBannerShown ? '#' : '.';
    });
    ASSERT_GE(shown.size(), 40u);
    std::string expect;
    for (size_t k = 0; k < shown.size(); k++) expect += (k % 31) < 15 ? '#' : '.';
    EXPECT_EQ(shown, expect);
    EXPECT_EQ(shown.substr(0, 40), std::string(15, '#') + std::string(16, '.') + std::string(9, '#'));
}

} // namespace
