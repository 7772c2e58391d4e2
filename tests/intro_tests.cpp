// The intro as a whole on the headless PC: its start-up order, the frame
// loop's end, the draining of the keys and the farewell screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver/program_state.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "tests/support/show_folder.h"

namespace {

// Runs introMain from start to exit on the headless PC and judges it by exit code, console text,
// video mode and count of frame passes. The fixture resets the program state and powers the
// machine on; a test then queues keys, and may set a frame callback, before it calls run(). The
// first keys answer the setup dialogue and a later one ends the frame loop. Callbacks type keys or
// inspect the picture mid-run, since run() returns only once the program has stopped.
constexpr uint8_t kScanF1 = 0x3B;

class IntroRun : public ::testing::Test {
  protected:
    void SetUp() override
    {
        resetProgramState();
        headless::powerOn();
    }
    // A callback may refer to a local of the test body, as looked below, so it must not outlive
    // the test.
    void TearDown() override { headless::onFrame(nullptr); }

    headless::RunResult run() { return headless::run(introMain); }

    ShowFolder folder;
};

TEST_F(IntroRun, KeyTypedAheadEndsTheShowAfterExactlyOneFrame)
{
    // The space is still waiting when the loop starts, but keys are tested after a frame is shown:
    // one pass, not none.
    headless::typeText("n ");
    const auto result = run();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(headless::framePassesDone(), 1u);
    EXPECT_FALSE(keyPressed()) << "the typed-ahead key was left for the prompt";
}

TEST_F(IntroRun, ShowRunsUntilAKeyAndDrainsBothHalvesOfAnExtendedKey)
{
    headless::typeText("n");
    headless::onFrame([](const headless::Frame& frame) {
        // The key test that ends pass 5 already sees these keys, so the count stays 5. F1 reads as
        // two bytes, 0 then 0x3B, and x follows.
        if (frame.number == 5) {
            headless::typeExtendedKey(kScanF1);
            headless::typeText("x");
        }
    });
    const auto result = run();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(headless::framePassesDone(), 5u);
    EXPECT_FALSE(keyPressed());
    EXPECT_EQ(headless::videoModeNow(), kModeText80x25);
}

// Until the first frame every colour is black but for the two fixed ramps,
// and the screen is already composed under them.
TEST_F(IntroRun, StartUpLeavesTheComposedScreenInBlackWithOnlyTheRampsSet)
{
    headless::PowerOnSettings settings;
    settings.dacWriteEntryAfterModeSet = 77;
    // Power-on removes the frame callback, so it has to come before onFrame.
    headless::powerOn(settings);
    headless::typeText("n ");
    bool looked = false;
    headless::onFrame([&looked](const headless::Frame& frame) {
        if (frame.number != 0) {
            return;
        }
        looked = true;
        EXPECT_EQ(headless::videoModeNow(), kModeGraphics320x200);
        const auto* table = frame.colours;
        for (int entry = 0; entry < 256; ++entry) {
            const bool ramp = (entry >= 90 && entry <= 114) || (entry >= 150 && entry <= 174);
            const bool black = table[entry][0] == 0 && table[entry][1] == 0 && table[entry][2] == 0;
            // This checks both ways: a ramp entry left black fails too.
            EXPECT_EQ(black, !ramp) << "entry " << entry;
        }
        const uint8_t* screen = frame.pixels;
        EXPECT_EQ(screen[320 * 1 + 0], 1);     // the first band row
        EXPECT_EQ(screen[320 * 179 + 30], 0);  // the scroller window
        EXPECT_EQ(screen[320 * 177 + 28], 72); // the window frame
    });
    EXPECT_EQ(run().exitCode, 0);
    // Had the callback never run, its checks would have passed unnoticed.
    EXPECT_TRUE(looked);
}

TEST_F(IntroRun, MissingPictureStopsWithRuntimeError2InGraphicsMode)
{
    folder.remove("intro6.dat");
    // No key to end the show is needed, as the run stops before the first pass.
    headless::typeText("n");
    const auto result = run();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("Runtime error 002 at "), std::string::npos) << result.output;
    EXPECT_EQ(headless::videoModeNow(), kModeGraphics320x200);
    EXPECT_EQ(headless::framePassesDone(), 0u);
}

TEST_F(IntroRun, WithoutACardTheMusicFileNeedNotExist)
{
    folder.remove("music");
    headless::typeText("N ");
    EXPECT_EQ(run().exitCode, 0);
}

TEST_F(IntroRun, WithTheDefaultCardTheShowRunsAndEndsNormally)
{
    headless::typeText("\r\r\r");
    headless::onFrame([](const headless::Frame& frame) {
        if (frame.number == 140) {
            headless::typeText(" ");
        }
    });
    const auto result = run();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(headless::framePassesDone(), 140u);
    EXPECT_NE(result.output.find(" Thanx!"), std::string::npos);
    EXPECT_NE(result.output.find("It is over now!"), std::string::npos);
}

} // namespace
