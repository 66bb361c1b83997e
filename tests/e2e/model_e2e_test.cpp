// The executable on its sample disc: the first stage's pack carries the sample models, and their
// loaders convert every one of them (no member of those rows left to a pending loader).
#include "qr_config.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ModelE2E, FirstStageLoadsEverySampleModel) {
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "60"});
    ASSERT_EQ(r.status, 0) << r.out;
    size_t at = r.out.find(kLater ? "try load \\DFDATAS\\STGONLYSAMPLE_WARNING.DF;1\n"
                                  : "try load \\DFDATAS\\STGONLYSAMPLE_E3_TITLE.DF;1\n");
    ASSERT_NE(at, std::string::npos) << r.out;
    for (const char* line : {"search & found object [1440]object/sdf/test/fxquad.w4n clp:1 light:0\n",
                             "search & found object [1441]object/sdf/test/fxcube.w4n clp:1 light:2\n",
                             "search & found object [1442]object/sdf/test/fxfloor.w4n clp:2 light:0\n",
                             "search & found object [1443]object/sdf/test/fxskin.w4c clp:1 light:2\n",
                             "vertex has 3 cluster-weights 0(0.200000) 1(0.500000) 0(0.300000)\n",
                             "search & found object [1444]object/sdf/test/fxshape.w4n clp:1 light:2\n",
                             "search & found object [1445]object/sdf/test/fxline.plo clp:1 light:0\n",
                             "search & found object [1446]object/sdf/test/fxvolume.w4u clp:1 light:4\n",
                             "search & found object [1447]object/sdf/test/fxskin_b.w4c clp:1 light:2\n"}) {
        size_t p = r.out.find(line, at);
        EXPECT_NE(p, std::string::npos) << line << r.out;
        if (p != std::string::npos) at = p;
    }
    // The model and skeleton rows have their loaders now.
    for (size_t p = r.out.find("pending loader::"); p != std::string::npos;
         p = r.out.find("pending loader::", p + 1)) {
        std::string line = r.out.substr(p, r.out.find('\n', p) - p);
        for (const char* ext : {".w4c ", ".w4n ", ".w4g ", ".plo ", ".w4u ", ".w4s ", ".skb "})
            EXPECT_EQ(line.find(ext), std::string::npos) << line;
    }
    EXPECT_EQ(r.out.find(":refused."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Skelton file is not applied"), std::string::npos) << r.out;
}

} // namespace
