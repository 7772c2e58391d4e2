#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/program_state.h"
#include "platform/headless/headless.h"
#include "platform/headless/voice_recorder.h"
#include "platform/pc.h"
#include "sound/music.h"
#include "sound/voice_driver.h"
#include "tests/support/show_folder.h"

namespace {

constexpr uint32_t kBlock0 = MusicBlockSizes[0];
constexpr uint32_t kBlock1 = MusicBlockSizes[1];
constexpr uint32_t kAllBlocks = MusicBlockSizes[0] + MusicBlockSizes[1] + MusicBlockSizes[2];

bool sameAddress(FarPointer a, FarPointer b)
{
    return a.segment == b.segment && a.offset == b.offset;
}

bool allocated(FarPointer block)
{
    return !sameAddress(block, FarPointer{});
}

// A music file whose bytes differ from one offset to the next, so that a
// block read from the wrong place shows.
std::vector<uint8_t> writePatternMusic(uint32_t size)
{
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
    }
    std::ofstream("music", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    return bytes;
}

uint32_t fileBytes(const char* name)
{
    return static_cast<uint32_t>(std::filesystem::file_size(name));
}

uint32_t freeBeforeMusic = 0;
uint32_t freeAfterStop = 0;

// The sound part of the start-up with the card at its defaults.
void startProgram()
{
    resetVoiceDriver();
    resetMusic();
    consoleInit();
    loadVoiceDriver();
    resetSequence();
    driverSetBasePort(0x220);
    driverSetIrq(7);
    freeBeforeMusic = memLargestFree();
    startMusic();
}

void startMusicProgram()
{
    startProgram();
    stopProgram(0);
}

void startAndStopProgram()
{
    startProgram();
    stopMusic();
    freeAfterStop = memLargestFree();
    stopProgram(0);
}

std::vector<uint16_t> loggedFunctions()
{
    std::vector<uint16_t> functions;
    for (const headless::DriverCallRecord& call : headless::driverCalls()) {
        functions.push_back(call.function);
    }
    return functions;
}

bool isRuntimeError(const headless::RunResult& run, int number)
{
    const std::string line = "Runtime error " + std::to_string(1000 + number).substr(1) + " at ";
    return run.exitCode == number && run.output.rfind(line, 0) == 0;
}

class Music : public ::testing::Test {
  protected:
    void SetUp() override { headless::powerOn(); }
    ShowFolder folder;
};

TEST_F(Music, StartRegistersTheStatusWordAndPlaysNothingYet)
{
    const headless::RunResult run = headless::run(startMusicProgram);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(loggedFunctions(), (std::vector<uint16_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(headless::driverCalls()[3].axIn, 1);
    EXPECT_TRUE(sameAddress(headless::driverCalls()[4].esDi, dataSegmentAddress(voiceStatus)));
    EXPECT_EQ(sequencePosition, 0);
}

// Each block is exactly its size and holds its part of the file, the three
// back to back from offset 0; bytes beyond them are left alone.
TEST_F(Music, BlocksHoldTheirPartsOfTheFile)
{
    for (uint32_t size : {kAllBlocks, kAllBlocks + 1000}) {
        SCOPED_TRACE(size);
        headless::powerOn();
        const std::vector<uint8_t> file = writePatternMusic(size);
        ASSERT_EQ(headless::run(startMusicProgram).exitCode, 0);
        uint32_t fileOffset = 0;
        for (int block = 0; block < kMusicBlockCount; ++block) {
            SCOPED_TRACE(block);
            const uint32_t start = linearAddress(MusicBlocks[block]);
            for (uint32_t i = 0; i < MusicBlockSizes[block]; ++i) {
                const uint32_t at = start + i;
                const FarPointer address{static_cast<uint16_t>(at >> 4),
                                         static_cast<uint16_t>(at & 15)};
                if (memByte(address) != file[fileOffset + i]) {
                    ADD_FAILURE() << "byte " << i << " differs";
                    break;
                }
            }
            fileOffset += MusicBlockSizes[block];
        }
    }
}

// Each block is allocated right before it is read, so a file that ends
// inside a block stops the program with that block allocated and the next
// not.
TEST_F(Music, ShortFileStopsWithError100AtTheBlockItEndsIn)
{
    const std::pair<uint32_t, int> cases[] = {
        {kAllBlocks - 1, 2},
        {kBlock0 + kBlock1, 2},
        {kBlock0 + kBlock1 - 1, 1},
        {0, 0},
    };
    for (const auto& [size, lastBlock] : cases) {
        SCOPED_TRACE(size);
        headless::powerOn();
        writePatternMusic(size);
        const headless::RunResult run = headless::run(startMusicProgram);
        EXPECT_TRUE(isRuntimeError(run, 100)) << run.output;
        for (int block = 0; block < kMusicBlockCount; ++block) {
            EXPECT_EQ(allocated(MusicBlocks[block]), block <= lastBlock) << "block " << block;
        }
    }
}

TEST_F(Music, MissingFileStopsWithError2AfterTheCardWasStarted)
{
    folder.remove("music");
    const headless::RunResult run = headless::run(startMusicProgram);
    EXPECT_TRUE(isRuntimeError(run, 2)) << run.output;
    EXPECT_EQ(loggedFunctions(), (std::vector<uint16_t>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(allocated(MusicBlocks[0]));
}

// Memory for the driver and block 0 but not for block 1.
TEST_F(Music, BlockThatCannotBeAllocatedStopsWithError203)
{
    const uint32_t driverBlock = fileBytes("CT-VOICE.DRV") + 16;
    headless::powerOn({.freeConventionalBytes = driverBlock + kBlock0 + 64});
    const headless::RunResult run = headless::run(startMusicProgram);
    EXPECT_TRUE(isRuntimeError(run, 203)) << run.output;
    EXPECT_TRUE(allocated(MusicBlocks[0]));
    EXPECT_FALSE(allocated(MusicBlocks[1]));
}

// The card's answer decides before anything else of the music happens: the
// missing file is never looked for.
TEST_F(Music, CardNotReadyStopsWithTheLineAndExitCode1)
{
    folder.remove("music");
    for (uint16_t ax : {0x0001, 0x00FF, 0xFF01}) {
        SCOPED_TRACE(ax);
        headless::powerOn();
        headless::installSoundCard({.initResultAx = ax});
        const headless::RunResult run = headless::run(startMusicProgram);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.output, "Couldn't initialize SoundBlaster, tampio!\r\n");
        EXPECT_EQ(loggedFunctions(), (std::vector<uint16_t>{1, 2, 3}));
    }
}

TEST_F(Music, ReadyAnswerWithAHighByteStartsTheMusic)
{
    headless::installSoundCard({.initResultAx = 0x0100});
    const headless::RunResult run = headless::run(startMusicProgram);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
}

// Freeing with a size other than the one allocated is the heap's runtime
// error, so a clean stop also shows each block went back with its size.
TEST_F(Music, StopSwitchesOffTerminatesAndGivesAllMemoryBack)
{
    const headless::RunResult run = headless::run(startAndStopProgram);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(loggedFunctions(), (std::vector<uint16_t>{1, 2, 3, 4, 5, 4, 9}));
    EXPECT_EQ(headless::driverCalls()[5].axIn, 0);
    EXPECT_EQ(freeAfterStop, freeBeforeMusic);
}

// Block index of a play call, by the address it was given.
int blockPlayed(const headless::DriverCallRecord& call)
{
    for (int block = 0; block < kMusicBlockCount; ++block) {
        if (sameAddress(call.esDi, MusicBlocks[block])) {
            return block;
        }
    }
    return -1;
}

// The whole show with the real music, until the second pass of the play
// order is heard and the first block of a third has started.
TEST_F(Music, PlayOrderLoopsAndEachBlockStartsAtTheTickAfterThePreviousEnds)
{
    constexpr size_t kPlays = 2 * 11 + 1;
    headless::typeText("\r\r\r");
    headless::onFrame([](const headless::Frame& frame) {
        size_t plays = 0;
        for (const headless::DriverCallRecord& call : headless::driverCalls()) {
            plays += call.function == 6 ? 1 : 0;
        }
        // The frame cap only keeps a broken sequencer from running forever.
        if (plays == kPlays || frame.number == 100000) {
            headless::typeText(" ");
        }
    });
    const headless::RunResult run = headless::run([] {
        resetProgramState();
        introMain();
    });
    ASSERT_EQ(run.exitCode, 0);

    std::vector<headless::DriverCallRecord> plays;
    for (const headless::DriverCallRecord& call : headless::driverCalls()) {
        if (call.function == 6) {
            plays.push_back(call);
        }
    }
    const auto& ends = headless::blockEnds();
    ASSERT_EQ(plays.size(), kPlays);
    ASSERT_EQ(ends.size(), kPlays - 1);

    const int expected[kPlays] = {2, 0, 0, 0, 0, 1, 1, 1, 1, 2, 0, //
                                  2, 0, 0, 0, 0, 1, 1, 1, 1, 2, 0, 2};
    // The first tick comes in the first frame, before any pass is done.
    EXPECT_EQ(plays[0].frame, 0u);
    for (size_t k = 0; k < kPlays; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(blockPlayed(plays[k]), expected[k]);
        if (k > 0) {
            // A block ends after it started, and the next starts at the
            // first tick after the end: in the same pass, or in the next
            // when the end came after that pass's tick.
            EXPECT_GE(ends[k - 1].frame, plays[k - 1].frame);
            EXPECT_GE(plays[k].frame, ends[k - 1].frame);
            EXPECT_LE(plays[k].frame, ends[k - 1].frame + 1);
        }
    }
}

} // namespace
