#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/program_state.h"
#include "platform/headless/headless.h"
#include "platform/headless/voice_recorder.h"
#include "platform/pc.h"
#include "sound/voice_driver.h"
#include "tests/support/show_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string kNotEnoughMemory = "Not enough memory to load CT-VOICE.DRV\r\n";

// A driver file whose bytes differ from one offset to the next, so that an
// image read to the wrong place shows.
std::vector<uint8_t> writeDriverFile(uint32_t size)
{
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>((i * 13 + i / 256 + 1) & 0xFF);
    }
    std::ofstream(kVoiceDriverFileName, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    return bytes;
}

// Whether this process still holds the file open, seen from the host.
bool hostHoldsOpen(const fs::path& file)
{
    const fs::path target = fs::canonical(file);
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(fd.path(), error) == target) {
            return true;
        }
    }
    return false;
}

void loaderProgram()
{
    resetVoiceDriver();
    consoleInit();
    loadVoiceDriver();
    stopProgram(0);
}

// The image as the driver would find it, compared byte by byte.
::testing::AssertionResult imageHolds(const std::vector<uint8_t>& file)
{
    const uint32_t image = linearAddress(VoiceDriver.image);
    for (uint32_t i = 0; i < file.size(); ++i) {
        const uint32_t at = image + i;
        const FarPointer address{static_cast<uint16_t>(at >> 4), static_cast<uint16_t>(at & 15)};
        if (memByte(address) != file[i]) {
            return ::testing::AssertionFailure() << "image byte " << i << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

class VoiceDriverLoader : public ::testing::Test {
  protected:
    ShowFolder folder;
};

// The driver file is needed before anything else, even by a user who would
// decline sound: the 'n' typed ahead is never read.
TEST_F(VoiceDriverLoader, UnopenableFileStopsBeforeTheDialogueWithExitCode1)
{
    for (bool directory : {false, true}) {
        SCOPED_TRACE(directory ? "a directory of that name" : "no file");
        folder.remove(kVoiceDriverFileName);
        if (directory) {
            fs::create_directory(kVoiceDriverFileName);
        }
        headless::powerOn();
        headless::typeText("n");
        const headless::RunResult run = headless::run([] {
            resetProgramState();
            introMain();
        });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.output, "Couldn't load CT-VOICE.DRV\r\n");
        EXPECT_TRUE(keyPressed());
        EXPECT_TRUE(headless::driverCalls().empty());
        fs::remove(kVoiceDriverFileName);
    }
}

// The heap hands out memory in 8-byte steps, so the sizes here keep
// size + 16 a multiple of 8 and one byte less really is less.
TEST_F(VoiceDriverLoader, LoadsOnlyWhatFitsBothMemoryAndA16BitBlock)
{
    struct Case {
        const char* name;
        uint32_t fileBytes;
        uint32_t freeBytes;
        bool loads;
    };
    const Case cases[] = {
        {"memory of exactly size + 16", 1000, 1016, true},
        {"one byte less", 1000, 1015, false},
        {"the largest file a 16-bit block holds", 65519, 560 * 1024, true},
        {"one byte more than that", 65520, 560 * 1024, false},
        {"a file whose size + 16 wraps to a small block", 65530, 560 * 1024, false},
        {"a file far over 64 KB", 200000, 560 * 1024, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::powerOn({.freeConventionalBytes = c.freeBytes});
        const std::vector<uint8_t> file = writeDriverFile(c.fileBytes);
        const headless::RunResult run = headless::run(loaderProgram);
        if (c.loads) {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.output, "");
            EXPECT_EQ(VoiceDriver.blockBytes, c.fileBytes + 16);
            EXPECT_TRUE(imageHolds(file));
        } else {
            EXPECT_EQ(run.exitCode, 255);
            EXPECT_EQ(run.output, kNotEnoughMemory);
            EXPECT_FALSE(hostHoldsOpen(kVoiceDriverFileName));
        }
        EXPECT_TRUE(headless::driverCalls().empty());
    }
}

// A host file of 4 GiB or more has no 32-bit size of its own. Sparse, so
// that the test costs no disk: each would pass the size test if its size
// were cut to its low 32 bits.
TEST_F(VoiceDriverLoader, AFileOf4GiBOrMoreIsRefusedLikeAnyOversizedOne)
{
    constexpr uintmax_t k4GiB = uintmax_t{1} << 32;
    for (const uintmax_t bytes : {k4GiB, k4GiB + 16, 2 * k4GiB + 1000}) {
        SCOPED_TRACE(bytes);
        headless::powerOn();
        {
            std::ofstream(kVoiceDriverFileName, std::ios::binary | std::ios::trunc);
        }
        fs::resize_file(kVoiceDriverFileName, bytes);
        const headless::RunResult run = headless::run(loaderProgram);
        EXPECT_EQ(run.exitCode, 255);
        EXPECT_EQ(run.output, kNotEnoughMemory);
        EXPECT_FALSE(hostHoldsOpen(kVoiceDriverFileName));
    }
}

// Whatever the block's 16-byte phase, the image starts on a 16-byte boundary
// 1 to 16 bytes into the block and ends inside it.
TEST_F(VoiceDriverLoader, ImageSitsOnAParagraphInsideItsBlockForEveryPhase)
{
    // An odd size, so that the image's end is as close to the block's as it
    // gets.
    const std::vector<uint8_t> file = writeDriverFile(1001);
    std::set<uint32_t> offsetsSeen;
    for (uint8_t phase = 0; phase < 16; ++phase) {
        SCOPED_TRACE(static_cast<int>(phase));
        headless::powerOn({.heapStartOffset = phase});
        ASSERT_EQ(headless::run(loaderProgram).exitCode, 0);
        const uint32_t block = linearAddress(VoiceDriver.block);
        const uint32_t image = linearAddress(VoiceDriver.image);
        EXPECT_EQ(block % 16, phase);
        EXPECT_EQ(image % 16, 0u);
        EXPECT_EQ(VoiceDriver.image.offset, 0);
        EXPECT_GE(image, block + 1);
        EXPECT_LE(image, block + 16);
        EXPECT_LE(image + file.size(), block + VoiceDriver.blockBytes);
        EXPECT_TRUE(imageHolds(file));
        offsetsSeen.insert(image - block);
    }
    // The phases between them reach every offset from 1 to 16.
    EXPECT_EQ(offsetsSeen.size(), 16u);
}

} // namespace
