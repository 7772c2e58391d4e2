// The whole intro on the headless PC through the frame counter's wrap after
// frame 32767: the show goes on, the frame state keeps to its ranges, and
// the colour table holds what the show leaves in it.
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

#include "driver/program_state.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "tests/support/show_folder.h"
#include "vocabulary/frame_state.h"

namespace {

using Colour = std::array<int, 3>;

Colour colourOf(int entry)
{
    const uint8_t* c = headless::colourTable()[entry];
    return {c[0], c[1], c[2]};
}

constexpr uint32_t kLastFrame = 34000;

// The first frame in which the frame state broke a rule, and which.
struct Fault {
    uint32_t frame = 0;
    std::string what;
};

TEST(WrapRun, TheShowRunsOnPastTheCountersWrapWithItsColoursInPlace)
{
    resetProgramState();
    headless::powerOn();
    ShowFolder folder;
    headless::typeText("n");

    std::array<Colour, 256> atShowStart{};
    Fault fault;
    std::array<Colour, 256> atLastFrame{};
    int16_t counterAfterWrap = 0;
    int16_t limitAfterWrap = 0;
    headless::onFrame([&](const headless::Frame& frame) {
        const uint32_t passes = frame.number;
        if (passes == 0) {
            for (int e = 0; e < 256; ++e) {
                atShowStart[e] = colourOf(e);
            }
            return;
        }
        const bool inRange = barRow >= 1 && barRow <= 28 && barPosition >= 1.0f &&
                             barPosition <= 28.0f && barSize >= 0 && barSize <= 19 &&
                             revealLimit <= 170 && (frameCounter >= 0 || revealLimit >= -999);
        if (!inRange && fault.what.empty()) {
            fault = {passes, "the frame state left its ranges"};
        }
        if (passes > 32768 && barSize != 19 && fault.what.empty()) {
            fault = {passes, "barSize changed while the counter was negative"};
        }
        if (passes == 32768) {
            counterAfterWrap = frameCounter;
            limitAfterWrap = revealLimit;
        }
        if (passes == kLastFrame) {
            for (int e = 0; e < 256; ++e) {
                atLastFrame[e] = colourOf(e);
            }
            headless::typeText(" ");
        }
    });

    const headless::RunResult result = headless::run(introMain);
    headless::onFrame(nullptr);

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(headless::framePassesDone(), kLastFrame);
    EXPECT_EQ(fault.what, "") << "in frame " << fault.frame;
    EXPECT_EQ(counterAfterWrap, -32768);
    EXPECT_EQ(limitAfterWrap, -768);

    // The fixed ramps and the never-animated entries are as start-up left
    // them, although values 271..273 and 348 change every frame.
    for (int e = 90; e < 256; ++e) {
        if (e >= 116 && e <= 120) {
            continue;
        }
        EXPECT_EQ(atLastFrame[e], atShowStart[e]) << "entry " << e;
    }
    EXPECT_EQ(atLastFrame[115], (Colour{0, 0, 0}));
    EXPECT_EQ(atLastFrame[0], (Colour{0, 0, 0}));

    // No blue is revealed after the wrap, so every entry the bars pass keeps
    // the last bar colour it got, all reds over blues in the ratio 3 : 2 : 1.
    for (int e = 1; e <= 47; ++e) {
        const Colour c = atLastFrame[e];
        EXPECT_TRUE(c[0] > 0 && c[0] == 3 * c[2] && c[1] == 2 * c[2]) << "entry " << e;
    }
}

} // namespace
