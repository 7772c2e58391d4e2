// A long show with sound on the headless PC: 100,000 frames, past the frame
// counter's wrap to -32768 and its return to 0, so that anything that creeps
// (a range, the music's order or its timing, a leak) shows by the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/program_state.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "sound/music.h"
#include "tests/support/show_folder.h"
#include "vocabulary/arithmetic16.h"
#include "vocabulary/frame_state.h"

namespace {

constexpr uint32_t kSoakFrames = 100'000;

struct BlockStart {
    uint32_t frame = 0;
    uint16_t entry = 0;
};

TEST(Soak, AHundredThousandFramesWithSoundKeepTheirRangesAndTheMusicItsBeat)
{
    resetProgramState();
    headless::powerOn();
    ShowFolder folder;
    headless::typeText("\r\r\r");

    std::string fault;
    std::vector<BlockStart> starts;
    uint16_t lastEntry = 0;
    headless::onFrame([&](const headless::Frame& frame) {
        const uint32_t passes = frame.number;
        if (passes == 0) {
            return; // the start-up picture
        }
        auto note = [&](const std::string& what) {
            if (fault.empty()) {
                fault = "frame " + std::to_string(passes) + ": " + what;
            }
        };
        if (frameCounter != wrap16(static_cast<int32_t>(passes % 65536))) {
            note("the counter is " + std::to_string(frameCounter));
        }
        if (barRow < 1 || barRow > 28 || barPosition < 1.0f || barPosition > 29.0f || barSize < 0 ||
            barSize > 19 || revealLimit > 170) {
            note("the frame state left its ranges");
        }
        if (sequencePosition < 1 || sequencePosition > PlaySequence[0]) {
            note("sequence position " + std::to_string(sequencePosition));
        }
        if (sequencePosition != lastEntry) {
            // Entries follow each other, 11 wrapping to 1, one per start.
            const uint16_t expected = lastEntry % PlaySequence[0] + 1;
            if (sequencePosition != expected) {
                note("entry " + std::to_string(sequencePosition) + " after " +
                     std::to_string(lastEntry));
            }
            if (voiceStatus == 0) {
                note("a block started but the status word is 0");
            }
            starts.push_back({passes, sequencePosition});
            lastEntry = sequencePosition;
        }
        if (passes == kSoakFrames) {
            headless::typeText(" ");
        }
    });

    const headless::RunResult result = headless::run(introMain);
    headless::onFrame(nullptr);

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(headless::framePassesDone(), kSoakFrames);
    EXPECT_EQ(fault, "");
    EXPECT_NE(result.terminalOutput.find("It is over now!"), std::string::npos);
    EXPECT_EQ(headless::videoModeNow(), kModeText80x25);

    // Each entry lasts as long at the end as in the first pass: the music
    // neither drifts nor stalls over the wraps. A block ends between two
    // frames, so a start may fall one frame either way.
    const size_t entries = PlaySequence[0];
    ASSERT_GT(starts.size(), 3 * entries) << "too few blocks played";
    const size_t lastPass = (starts.size() - 1) / entries * entries - entries;
    for (size_t i = 0; i < entries; ++i) {
        const int64_t first = int64_t{starts[i + 1].frame} - starts[i].frame;
        const int64_t last = int64_t{starts[lastPass + i + 1].frame} - starts[lastPass + i].frame;
        EXPECT_LE(std::llabs(first - last), 1)
            << "entry " << starts[i].entry << ": " << first << " frames in the first pass, " << last
            << " from frame " << starts[lastPass + i].frame;
    }
    // Blocks play to the last frame: the music did not stop midway.
    EXPECT_GT(starts.back().frame, kSoakFrames - 400);
}

} // namespace
