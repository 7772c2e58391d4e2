// The frame-loop watch: its rules on a small program of the intro's shape,
// and those rules held against the intro itself, whose own frame counter
// says how many frames it really stepped.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "driver/program_state.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "tests/support/show_folder.h"
#include "tools/frame_loop/frame_loop_watch.h"
#include "vocabulary/frame_state.h"

namespace {

// The frame loop and shutdown as the intro runs them: frames until a key
// waits, then the drain, which tests for keys again.
uint32_t framesShown = 0;

void showUntilAKey()
{
    consoleInit();
    inRetrace(); // a text-mode poll is no part of the show
    setVideoMode(kModeGraphics320x200);
    consoleUseDisplayRom();
    do {
        while (!inRetrace()) {
        }
        ++framesShown;
    } while (!keyPressed());
    do {
        readKey();
    } while (keyPressed());
    setVideoMode(kModeText80x25);
    stopProgram(0);
}

TEST(FrameLoopWatch, FramePassesEndAtTheLoopsKeyTestAndKeysTypedThereEndTheShow)
{
    headless::powerOn();
    std::vector<uint32_t> passes;
    uint32_t framesWhenShowStarted = 99;
    frame_loop::onShowStarts([&] { framesWhenShowStarted = framesShown; });
    frame_loop::onFramePass([&](uint32_t pass) {
        passes.push_back(pass);
        EXPECT_EQ(framesShown, pass);
        if (pass == 3) {
            headless::typeText("ab"); // the drain's key tests are no passes
        }
    });
    framesShown = 0;
    const headless::RunResult result = headless::run(showUntilAKey);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(passes, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(frame_loop::passesDone(), 3u);
    EXPECT_EQ(framesWhenShowStarted, 0u);
    EXPECT_FALSE(keyPressed());
}

TEST(FrameLoopWatch, EachRunCountsItsOwnPassesAndPowerOnRemovesTheObservers)
{
    headless::powerOn();
    int passesSeen = 0;
    frame_loop::onFramePass([&](uint32_t) {
        ++passesSeen;
        headless::typeText(" ");
    });
    framesShown = 0;
    headless::run(showUntilAKey);
    framesShown = 0;
    headless::run(showUntilAKey);
    EXPECT_EQ(frame_loop::passesDone(), 1u);
    EXPECT_EQ(passesSeen, 2);

    headless::powerOn();
    headless::typeText(" ");
    headless::run(showUntilAKey);
    EXPECT_EQ(passesSeen, 2);
}

// If this fails, the intro's frame loop no longer has the shape that
// frame_loop_watch.h describes, and every count of frame passes in the
// tests, intro-capture and the benchmarks is off: mend the watch's rules
// first.
struct LoopCase {
    const char* answers; // the setup dialogue's
    uint32_t passes;
};

class IntroFrameLoop : public ::testing::TestWithParam<LoopCase> {
  protected:
    void SetUp() override
    {
        resetProgramState();
        headless::powerOn();
    }
    ShowFolder folder;
};

TEST_P(IntroFrameLoop, EachCountedPassIsOneFrameStepOfTheIntro)
{
    const LoopCase c = GetParam();
    headless::typeText(c.answers);
    int showStarts = 0;
    frame_loop::onShowStarts([&] {
        ++showStarts;
        EXPECT_EQ(frameCounter, 0) << "the show started after a frame step: the rule of the first "
                                      "retrace poll no longer holds";
    });
    frame_loop::onFramePass([&](uint32_t passes) {
        ASSERT_EQ(frameCounter, static_cast<int16_t>(passes))
            << "pass " << passes << " is not the intro's frame " << passes
            << ": the frame loop changed shape, mend frame_loop_watch.h";
        EXPECT_EQ(headless::videoModeNow(), kModeGraphics320x200);
        if (passes == c.passes) {
            headless::typeText(" ");
        }
    });
    const headless::RunResult result = headless::run(introMain);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(showStarts, 1);
    EXPECT_EQ(frame_loop::passesDone(), c.passes) << "the drain's key tests were counted as passes";
    EXPECT_EQ(frameCounter, static_cast<int16_t>(c.passes));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheCard, IntroFrameLoop,
                         testing::Values(LoopCase{"n", 1}, LoopCase{"n", 37},
                                         LoopCase{"\r\r\r", 200}));

} // namespace
