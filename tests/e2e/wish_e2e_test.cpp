// The wish in the collision test room. (a) Walked head-on into the 50-high step the boy climbs it
// with no button: the climb mail waits in his box, the next frame he is in CLIMB playing the climb,
// and he ends standing on the step 50 higher; there, the call button held, he wishes the call, his
// character and parallel statuses say so and the call overlay plays, and let go the stand comes
// back. (b) Walked into the 100-high ledge nothing climbs without a button; one press of the climb
// button posts the climb in that frame only, and he climbs onto the ledge 100 higher. Each run
// twice, identical.
#include "qr_ids.hpp"
#include "tests/e2e/room_trace.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWishCall = 12;               // the call among the wishes
constexpr int kChrCall = 29, kParCall = 22; // the call without a girl
constexpr int kMotStand = 0, kMotClimb50 = 88, kMotClimb100 = 89, kMotCall = 186;

struct WishLine {
    int frame = 0, mot = -1;
    std::string mode, win, mbox;
    float x = 0, y = 0, z = 0;
    unsigned wish[3] = {}, chr = 0;
    unsigned long long par = 0;
    bool wishes(int n) const { return (wish[n / 32] >> (n % 32)) & 1u; }
    bool holds(const std::string& mail) const {
        std::stringstream s(mbox);
        std::string m;
        while (std::getline(s, m, ','))
            if (m == mail) return true;
        return false;
    }
};

std::vector<WishLine> wishBoyLines(const std::string& trace) {
    const std::string label = " " + std::to_string(LAYOUT_COLLIS_TEST_ROOM + 1) + " ";
    std::vector<WishLine> v;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find(label);
        if (at == std::string::npos || line.find(" wish=") == std::string::npos) continue;
        Fields f = fieldsOf(line.substr(at + label.size()));
        WishLine b;
        b.frame = std::stoi(line.substr(0, at));
        b.mode = f["mode"], b.win = f["win"], b.mbox = f["mbox"];
        b.mot = std::stoi(f["mot"]);
        std::sscanf(f["pos"].c_str(), "%f,%f,%f", &b.x, &b.y, &b.z);
        std::sscanf(f["wish"].c_str(), "%x.%x.%x", &b.wish[0], &b.wish[1], &b.wish[2]);
        b.chr = unsigned(std::stoul(f["chr"], nullptr, 16));
        b.par = std::stoull(f["par"], nullptr, 16);
        v.push_back(b);
    }
    return v;
}

// Runs the room twice on the input; the boy's lines of the first run (the two traces must agree).
std::vector<WishLine> wishRunTwice(const std::string& tag, const char* input, int frames) {
    return wishBoyLines(runTwiceWithActorTrace("wish_e2e_" + tag, STAGE_COLLIS_TEST, input, frames));
}

// The root height of the last standing frame in [from, to).
float standingY(const std::vector<WishLine>& b, int from, int to) {
    float y = NAN;
    for (const WishLine& l : b)
        if (l.frame >= from && l.frame < to && l.mode == "STAND" && l.mot == kMotStand) y = l.y;
    return y;
}

// Rest; run -z and -x toward the step's east face (x -1200); walk -x into it (no button) and let
// go while he climbs or walks on its top; rest on it; hold the call; let go. The runs end short of
// the step at either edition's speed.
const char* const kStepInput = "0 128 128 128 128 40\n"
                               "0 128 128 128 0 125\n"
                               "0 128 128 128 128 20\n"
                               "0 128 128 255 128 100\n"
                               "0 128 128 128 128 20\n"
                               "0 128 128 192 128 150\n"
                               "0 128 128 128 128 40\n"
                               "0x0008 128 128 128 128 45\n"
                               "0 128 128 128 128 75\n";
constexpr int kStepWalk = 305, kStepRest = 455, kWishCallFrom = 495, kCallTo = 540, kStepFrames = 615;

TEST(WishE2E, TheBoyClimbsTheStepWithoutAButtonAndCallsOnIt) {
    const std::vector<WishLine> b = wishRunTwice("step", kStepInput, kStepFrames);
    ASSERT_GT(b.size(), 500u);
    size_t i = 0;
    while (i < b.size() && !(b[i].frame >= kStepWalk && b[i].holds("MOT_CLIMB50"))) i++;
    ASSERT_LT(i + 1, b.size());
    EXPECT_LT(b[i].frame, kStepRest); // while walking, no button pressed
    EXPECT_EQ(b[i].mode, "WALK");
    EXPECT_EQ(b[i + 1].win, "MOT_CLIMB50");
    EXPECT_EQ(b[i + 1].mode, "CLIMB");
    EXPECT_EQ(b[i + 1].mot, kMotClimb50);
    const float before = standingY(b, 0, kStepWalk), after = standingY(b, kStepRest, kWishCallFrom);
    EXPECT_NEAR(after, before - 50.0f, 1.0f) << before << " " << after;
    bool wished = false, statuses = false, overlay = false, back = false;
    for (const WishLine& l : b) {
        if (l.frame >= kWishCallFrom && l.frame < kCallTo) {
            EXPECT_EQ(l.mode, "STAND") << l.frame;
            wished = wished || l.wishes(kWishCall);
            statuses = statuses || ((l.chr >> kChrCall) & 1u && (l.par >> kParCall) & 1u);
            overlay = overlay || l.mot == kMotCall;
        }
        if (l.frame >= kCallTo + 5) {
            EXPECT_FALSE(l.wishes(kWishCall)) << l.frame;
            EXPECT_FALSE((l.chr >> kChrCall) & 1u) << l.frame;
            back = back || l.mot == kMotStand;
        }
    }
    EXPECT_TRUE(wished);
    EXPECT_TRUE(statuses);
    EXPECT_TRUE(overlay);
    EXPECT_TRUE(back);
    EXPECT_EQ(b.back().mot, kMotStand);
}

// Rest; run -z and +x toward the ledge; walk +x into its west face (x 1200) and on against it;
// one press of the climb button still walking; rest.
const char* const kLedgeInput = "0 128 128 128 128 40\n"
                                "0 128 128 128 0 125\n"
                                "0 128 128 128 128 20\n"
                                "0 128 128 0 128 100\n"
                                "0 128 128 128 128 20\n"
                                "0 128 128 64 128 150\n"
                                "0x0010 128 128 64 128 1\n"
                                "0 128 128 64 128 10\n"
                                "0 128 128 128 128 90\n";
constexpr int kLedgeWalk = 305, kPress = 455, kLedgeFrames = 556;

TEST(WishE2E, TheLedgeIsClimbedOnlyOnTheClimbPress) {
    const std::vector<WishLine> b = wishRunTwice("ledge", kLedgeInput, kLedgeFrames);
    ASSERT_GT(b.size(), 500u);
    int atFace = 0, posted = 0;
    size_t press = b.size();
    for (size_t i = 0; i < b.size(); i++) {
        const WishLine& l = b[i];
        if (l.holds("MOT_CLIMB100")) {
            posted++;
            press = i;
        }
        if (l.frame >= kLedgeWalk && l.frame < kPress) {
            EXPECT_NE(l.mode, "CLIMB") << l.frame;
            atFace += l.x > 1150.0f && l.mode == "WALK";
        }
    }
    EXPECT_GE(atFace, 20); // against the face, no climb without the button
    EXPECT_EQ(posted, 1);
    ASSERT_LT(press + 1, b.size());
    EXPECT_EQ(b[press].frame, kPress);
    EXPECT_EQ(b[press + 1].win, "MOT_CLIMB100");
    EXPECT_EQ(b[press + 1].mode, "CLIMB");
    EXPECT_EQ(b[press + 1].mot, kMotClimb100);
    EXPECT_EQ(b.back().mode, "STAND");
    EXPECT_GT(b.back().x, 1200.0f); // on the ledge
    const float before = standingY(b, 0, kLedgeWalk), after = standingY(b, kPress, kLedgeFrames);
    EXPECT_NEAR(after, before - 100.0f, 1.0f) << before << " " << after;
}

} // namespace
