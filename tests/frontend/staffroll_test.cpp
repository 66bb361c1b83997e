// The staff roll at speed 1 and 2: 1.5 units a frame per unit of speed, a line every 6 units of
// the roll clock, at most 43 lines shown at once at speed 1, and the end only after the last
// line has gone and the plate has faded out.
#include "tests/render/render_fixture.hpp"

#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_staffroll.hpp"
#include "src/render/render_hooks.hpp"

#include <vector>

namespace {

int rollShown() {
    int n = 0;
    for (const StaffRollOutInfo& s : staffRollOutInfo) n += s.name != nullptr;
    return n;
}

class StaffRollTest : public RenderTest {};

TEST_F(StaffRollTest, LinesScrollAndTheRollEndsAfterTheLastLineAndThePlate) {
    struct Case {
        float speed;
        float perFrame;
        int framesPerLine, maxShown;
    };
    for (const Case c : {Case{1.0f, 1.5f, 4, 43}, Case{2.0f, 3.0f, 2, 43}}) {
        SCOPED_TRACE(c.speed);
        run([c] {
            ASSERT_GT(staffRollNameDataNum, 40);
            staffRollStart(255, c.speed);
            EXPECT_EQ(staffRollSpeed, c.perFrame);
            EXPECT_EQ(staffRollStartFlag, 1);
            std::vector<int> issuedAt;
            int maxShown = 0, lastOut = 0, frames = 0, lastLineGone = -1, plateGone = -1;
            float firstY = 0.0f;
            while (staffRollStartFlag && frames < 20000) {
                staffRollMain();
                frame();
                frames++;
                if (staffRollOutNum != lastOut) {
                    issuedAt.push_back(frames);
                    lastOut = staffRollOutNum;
                    if (lastOut == 3) firstY = staffRollOutInfo[1].y;
                }
                const int shown = rollShown();
                if (shown > maxShown) maxShown = shown;
                if (staffRollOutNum == staffRollNameDataNum && shown == 0 && lastLineGone < 0)
                    lastLineGone = frames;
                if (lastLineGone >= 0 && staffRollPlateAlpha == 0 && plateGone < 0) plateGone = frames;
            }
            ASSERT_EQ(staffRollStartFlag, 0);
            ASSERT_EQ(int(issuedAt.size()), staffRollNameDataNum);
            // The clock starts at one step, so the second line comes a step early; then evenly.
            for (size_t k = 2; k < issuedAt.size(); k++)
                EXPECT_EQ(issuedAt[k] - issuedAt[k - 1], c.framesPerLine) << k;
            // The second line moved up while the third waited its turn.
            EXPECT_FLOAT_EQ(firstY, 246.0f - c.perFrame * float(c.framesPerLine));
            EXPECT_EQ(maxShown, c.maxShown);
            // The plate fades out (2 a frame from 255) only after the last line has gone, and the
            // roll stops after that.
            ASSERT_GT(lastLineGone, 0);
            EXPECT_GE(plateGone, lastLineGone + 127);
            EXPECT_GT(frames, plateGone);
            EXPECT_EQ(staffRollCenterOffsetX, 0.0f);
        });
    }
}

} // namespace
