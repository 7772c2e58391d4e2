// The headless PC's frame events: the frame-pass rule on a small program of
// the intro's shape, and that rule held against the intro itself, whose own
// frame counter says how many frames it really stepped.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "driver/program_state.h"
#include "platform/frame_pass_rule.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "tests/support/show_folder.h"
#include "vocabulary/frame_state.h"

namespace {

// The rule as the DOS and web PCs use it, step by step through one run:
// nothing counts outside mode 13h, the show starts once, and key tests are
// passes until a key has been read in mode 13h.
TEST(FramePassRule, EachEventMeansWhatTheLoopsShapeSays)
{
    using Step = FramePassRule::Step;
    struct Seen {
        ProgramEvent event;
        bool inMode13h;
        Step step;
        uint32_t passesAfter;
    };
    const Seen run[] = {
        {ProgramEvent::retracePoll, false, Step::none, 0}, // the dialogue's text mode
        {ProgramEvent::keyTest, false, Step::none, 0},
        {ProgramEvent::keyRead, false, Step::none, 0},
        {ProgramEvent::keyTest, true, Step::passEnds, 1}, // before the first wait
        {ProgramEvent::retracePoll, true, Step::showStarts, 1},
        {ProgramEvent::retracePoll, true, Step::none, 1},
        {ProgramEvent::keyTest, true, Step::passEnds, 2},
        {ProgramEvent::keyTest, true, Step::passEnds, 3},
        {ProgramEvent::keyRead, true, Step::none, 3}, // shutdown
        {ProgramEvent::keyTest, true, Step::none, 3}, // the drain
        {ProgramEvent::retracePoll, true, Step::none, 3},
    };
    FramePassRule rule;
    int at = 0;
    for (const Seen& seen : run) {
        SCOPED_TRACE(at++);
        EXPECT_EQ(rule.see(seen.event, seen.inMode13h), seen.step);
        EXPECT_EQ(rule.passesDone(), seen.passesAfter);
    }
    EXPECT_TRUE(rule.showStarted());
    EXPECT_TRUE(rule.shutdownBegun());
}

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
    std::vector<uint32_t> frames;
    headless::onFrame([&](const headless::Frame& frame) {
        frames.push_back(frame.number);
        EXPECT_EQ(framesShown, frame.number);
        EXPECT_EQ(frame.pixels, headless::frameBuffer());
        EXPECT_EQ(frame.colours, headless::colourTable());
        if (frame.number == 3) {
            headless::typeText("ab"); // the drain's key tests are no passes
        }
    });
    framesShown = 0;
    const headless::RunResult result = headless::run(showUntilAKey);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(frames, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(headless::framePassesDone(), 3u);
    EXPECT_FALSE(keyPressed());
}

TEST(FrameLoopWatch, EachRunCountsItsOwnPassesAndPowerOnRemovesTheObserver)
{
    headless::powerOn();
    int passesSeen = 0;
    headless::onFrame([&](const headless::Frame& frame) {
        if (frame.number > 0) {
            ++passesSeen;
            headless::typeText(" ");
        }
    });
    framesShown = 0;
    headless::run(showUntilAKey);
    framesShown = 0;
    headless::run(showUntilAKey);
    EXPECT_EQ(headless::framePassesDone(), 1u);
    EXPECT_EQ(passesSeen, 2);

    headless::powerOn();
    headless::typeText(" ");
    headless::run(showUntilAKey);
    EXPECT_EQ(passesSeen, 2);
}

// If this fails, the intro's frame loop no longer has the shape that
// platform/frame_pass_rule.h describes, and every count of frame passes in the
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
    headless::onFrame([&](const headless::Frame& frame) {
        const uint32_t passes = frame.number;
        if (passes == 0) {
            ++showStarts;
            EXPECT_EQ(frameCounter, 0) << "the show started after a frame step: the rule of the "
                                          "first retrace poll no longer holds";
            return;
        }
        ASSERT_EQ(frameCounter, static_cast<int16_t>(passes))
            << "pass " << passes << " is not the intro's frame " << passes
            << ": the frame loop changed shape, mend frame_pass_rule.h";
        EXPECT_EQ(headless::videoModeNow(), kModeGraphics320x200);
        if (passes == c.passes) {
            headless::typeText(" ");
        }
    });
    const headless::RunResult result = headless::run(introMain);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(showStarts, 1);
    EXPECT_EQ(headless::framePassesDone(), c.passes)
        << "the drain's key tests were counted as passes";
    EXPECT_EQ(frameCounter, static_cast<int16_t>(c.passes));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheCard, IntroFrameLoop,
                         testing::Values(LoopCase{"n", 1}, LoopCase{"n", 37},
                                         LoopCase{"\r\r\r", 200}));

} // namespace
