// DOS files in the current directory: what opens, the error numbers of what
// does not, and reads into conventional memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// A fresh, empty current directory for each test.
class DosFiles : public ::testing::Test {
  protected:
    // The power-on gives each test a DOS with no files open before the new folder becomes current.
    void SetUp() override
    {
        headless::powerOn();
        folder_.emplace();
    }
    void TearDown() override
    {
        // This has to come before the folder goes, so that it is not removed under open files.
        headless::powerOn(); // closes what a test left open
        folder_.reset();
    }

    static void makeFile(const std::string& name, const std::string& bytes)
    {
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before a test opens it.
        std::ofstream(name, std::ios::binary) << bytes;
    }

    // EXPECT_TRUE is used because gtest's ASSERT macros cannot return from a function that has a
    // result.
    static FarPointer block(uint16_t size)
    {
        FarPointer address;
        EXPECT_TRUE(memAllocate(size, &address));
        return address;
    }

  private:
    // The optional lets the folder be created in SetUp, after the power-on, and destroyed in
    // TearDown rather than with the fixture.
    std::optional<ScratchFolder> folder_;
};

TEST_F(DosFiles, NamesThatCannotBeOpenedGiveTheirDosErrors)
{
    fs::create_directory("folder");
    fs::create_symlink("gone", "dangling");
    struct Case {
        const char* name;
        uint16_t error;
    };
    // 2 is file not found, 3 path not found and 5 access denied. A name with a separator gives 3
    // whether it is a slash or a backslash, even when the folder exists; a link to nothing counts
    // as a missing file.
    const Case cases[] = {
        {"missing", 2}, {"", 2},          {"dangling", 2},   {"folder", 5},
        {"a/b", 3},     {"folder\\x", 3}, {"../missing", 3},
    };
    for (const Case& c : cases) {
        DosFile file;
        EXPECT_EQ(dosOpen(c.name, &file), c.error) << "\"" << c.name << "\"";
    }
}

TEST_F(DosFiles, AFileThatMayNotBeReadIsAccessDenied)
{
    // Permission bits do not stop the superuser, so the open would succeed and the test would fail
    // for no fault of the platform.
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads every file";
    }
    makeFile("locked", "x");
    fs::permissions("locked", fs::perms::none);
    DosFile file;
    EXPECT_EQ(dosOpen("locked", &file), 5);
}

TEST_F(DosFiles, AReadOnlyFileOpensAndReadsWhole)
{
    makeFile("intro6.dat", "picture");
    // With no write permission, an open that asked for write access would be refused.
    fs::permissions("intro6.dat", fs::perms::owner_read | fs::perms::group_read);
    DosFile file;
    ASSERT_EQ(dosOpen("intro6.dat", &file), 0);
    uint32_t size = 0;
    ASSERT_EQ(dosFileSize(file, &size), 0);
    EXPECT_EQ(size, 7u);

    const FarPointer destination = block(7);
    uint16_t bytesRead = 0;
    ASSERT_EQ(dosRead(file, destination, 7, &bytesRead), 0);
    EXPECT_EQ(bytesRead, 7);
    const uint32_t start = linearAddress(destination);
    std::string landed;
    for (uint32_t i = 0; i < 7; ++i) {
        // Each byte gets its own normalised address, with the paragraph in the segment and the
        // remainder below 16 in the offset: linear 0x12345 is 1234:0005. The offset thus cannot
        // overflow while stepping through the block.
        const FarPointer at{static_cast<uint16_t>((start + i) >> 4),
                            static_cast<uint16_t>((start + i) & 15)};
        landed += static_cast<char>(memByte(at));
    }
    EXPECT_EQ(landed, "picture");
    EXPECT_EQ(dosClose(file), 0);
}

TEST_F(DosFiles, AReadPastTheEndGivesTheBytesThereAreThenNone)
{
    makeFile("short", "0123456789");
    DosFile file;
    ASSERT_EQ(dosOpen("short", &file), 0);
    const FarPointer destination = block(16);
    // Starts at a count the read cannot give, so a call that failed to set it would be seen.
    uint16_t bytesRead = 99;
    ASSERT_EQ(dosRead(file, destination, 16, &bytesRead), 0);
    // Asking for more than is left is no error: the call returns 0 and the count tells how much
    // came. The next read goes on from the end and gets a count of 0.
    EXPECT_EQ(bytesRead, 10);
    ASSERT_EQ(dosRead(file, destination, 16, &bytesRead), 0);
    EXPECT_EQ(bytesRead, 0);
}

TEST_F(DosFiles, FifteenFilesMayBeOpenAtOnce)
{
    makeFile("data", "d");
    DosFile files[15];
    for (DosFile& file : files) {
        ASSERT_EQ(dosOpen("data", &file), 0);
    }
    DosFile oneMore;
    // 4 is DOS's error for too many open files. The limit counts opens, not names, as all fifteen
    // are of one file.
    EXPECT_EQ(dosOpen("data", &oneMore), 4);
    ASSERT_EQ(dosClose(files[7]), 0);
    EXPECT_EQ(dosOpen("data", &oneMore), 0);
    // The freed handle is given out again. files[7] still holds its number after the close, which
    // makes the comparison possible.
    EXPECT_EQ(oneMore.handle, files[7].handle);
}

TEST_F(DosFiles, AHandleThatIsNotOpenIsInvalid)
{
    makeFile("data", "d");
    DosFile file;
    ASSERT_EQ(dosOpen("data", &file), 0);
    ASSERT_EQ(dosClose(file), 0);
    uint32_t size = 0;
    uint16_t bytesRead = 0;
    // One handle that was valid until its close and three numbers that were never opened here; 6
    // is invalid handle. The reads name an address in ordinary memory, so the handle is the only
    // thing that can be refused.
    for (DosFile handle : {file, DosFile{-1}, DosFile{0}, DosFile{20}}) {
        EXPECT_EQ(dosClose(handle), 6);
        EXPECT_EQ(dosFileSize(handle, &size), 6);
        EXPECT_EQ(dosRead(handle, FarPointer{0x1000, 0}, 1, &bytesRead), 6);
    }
}

TEST_F(DosFiles, AReadMustLandInConventionalMemory)
{
    makeFile("data", std::string(64, 'm'));
    DosFile file;
    ASSERT_EQ(dosOpen("data", &file), 0);
    uint16_t bytesRead = 0;
    // 9FFF:0000 is the last paragraph of the 640 KB.
    EXPECT_EQ(dosRead(file, FarPointer{0x9FFF, 0}, 17, &bytesRead), 5);
    EXPECT_EQ(dosRead(file, FarPointer{0xA000, 0}, 1, &bytesRead), 5);
    EXPECT_EQ(headless::frameBuffer()[0], 0);
    // Across a segment boundary is fine: DOS moves the bytes linearly.
    ASSERT_EQ(dosRead(file, FarPointer{0x1000, 0xFFFC}, 16, &bytesRead), 0);
    EXPECT_EQ(bytesRead, 16);
    // The read covers linear 0x1FFFC to 0x2000B, so its last byte is at 2000:000B. Wrapping within
    // the segment would have put it at 1000:000B.
    EXPECT_EQ(uint8_t{memByte(FarPointer{0x2000, 0x000B})}, 'm');
}

} // namespace
