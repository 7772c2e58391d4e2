// The composed screen: bands, window and frame pixel by pixel, where the
// picture lands, and the stops for a missing, unreadable or short file.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "screen/compose_screen.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A current directory of its own for each test, holding only the picture
// the test puts there.
class PictureFolder : public ScratchFolder {
  public:
    // Binary mode keeps the bytes as given; a text stream may translate line-end values on some
    // platforms and change the file's length.
    void writePicture(const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(path() / "intro6.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // Makes the name exist without being a file that can be read, which must stop the program
    // differently from a missing one.
    void makePictureADirectory() const { fs::create_directory(path() / "intro6.dat"); }
};

void composeProgram()
{
    setVideoMode(kModeGraphics320x200);
    composeScreen();
}

uint8_t pixel(int x, int y)
{
    return headless::frameBuffer()[320 * y + x];
}

// Colours 1..50 repeat from row 1: row 50 gives 50, row 51 gives 1, row 199 gives 49. Row 0
// belongs to no band and is checked separately.
uint8_t bandColour(int y)
{
    return static_cast<uint8_t>((y - 1) % 50 + 1);
}

// The outer box, both ends included, with the window inside it; a caller that wants the frame
// alone must rule out inWindow first.
bool inFrameBox(int x, int y)
{
    return x >= 28 && x <= 292 && y >= 177 && y <= 196;
}

bool inWindow(int x, int y)
{
    return x >= 30 && x <= 290 && y >= 179 && y <= 194;
}

std::vector<uint8_t> blankPicture(std::size_t bytes = 16000)
{
    return std::vector<uint8_t>(bytes, 0);
}

// Rows 50..99 show exactly the band colours: no picture pixel was drawn.
void expectNoPicture()
{
    // A failed ASSERT leaves this function only, so the calling test carries on after it.
    for (int y = 50; y <= 99; ++y) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(pixel(x, y), bandColour(y)) << "(" << x << ", " << y << ")";
        }
    }
}

class ComposeScreenTest : public testing::Test {
  protected:
    void SetUp() override { headless::powerOn(); }

    // Runs on the machine as last powered on, so a test can call powerOn with its own settings
    // before this.
    headless::RunResult compose(const std::vector<uint8_t>& picture)
    {
        folder.writePicture(picture);
        return headless::run(composeProgram);
    }

    PictureFolder folder;
};

struct PixelExample {
    int x;
    int y;
    uint8_t colour;
};

TEST_F(ComposeScreenTest, BandWindowAndFramePixelsHaveTheirColours)
{
    ASSERT_EQ(compose(blankPicture()).exitCode, 0);
    // Colours are literals here, independent of bandColour, so the helper and the screen cannot be
    // wrong in the same way unnoticed.
    const PixelExample examples[] = {
        // bands
        {0, 1, 1},
        {0, 50, 50},
        {0, 51, 1},
        {0, 100, 50},
        {319, 199, 49},
        {8, 0, 0},
        {319, 0, 0},
        // frame: top and bottom rows, the inner rows, the sides winning at
        // the inner corners
        {28, 177, 72},
        {30, 177, 72},
        {292, 177, 66},
        {28, 196, 82},
        {292, 196, 88},
        {30, 178, 71},
        {290, 195, 87},
        {28, 178, 79},
        {29, 179, 78},
        {291, 179, 76},
        {291, 195, 68},
        {28, 195, 86},
        // the window's corners, and the bands just outside the frame
        {30, 179, 0},
        {290, 179, 0},
        {30, 194, 0},
        {290, 194, 0},
        {27, 177, 27},
        {293, 196, 46},
    };
    for (const PixelExample& e : examples) {
        EXPECT_EQ(pixel(e.x, e.y), e.colour) << "(" << e.x << ", " << e.y << ")";
    }
}

TEST_F(ComposeScreenTest, EveryPixelFollowsTheColourMapAndTheLastBandRowLandsUnseen)
{
    ASSERT_EQ(compose(blankPicture()).exitCode, 0);
    std::set<int> frameColours;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const uint8_t p = pixel(x, y);
            // The window is tested before the frame box because it lies inside it; the other way
            // round its zeros would fail the grey range.
            if (inWindow(x, y) || y == 0) {
                ASSERT_EQ(p, 0) << "(" << x << ", " << y << ")";
            } else if (inFrameBox(x, y)) {
                ASSERT_GE(p, 65) << "(" << x << ", " << y << ")";
                ASSERT_LE(p, 89) << "(" << x << ", " << y << ")";
                frameColours.insert(p);
            } else {
                ASSERT_EQ(p, bandColour(y)) << "(" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_EQ(frameColours.size(), 25u) << "every frame grey 65..89 occurs";
    // Offset 64000 is the start of row 200, just below the visible screen: its 320 bytes hold band
    // colour 50, as (200 - 1) % 50 + 1 gives. The rest of the 64 KB stays 0.
    for (int offset = 64000; offset < 65536; ++offset) {
        ASSERT_EQ(headless::frameBuffer()[offset], offset < 64320 ? 50 : 0) << offset;
    }
}

TEST_F(ComposeScreenTest, TopRowKeepsWhatItHeld)
{
    folder.writePicture(blankPicture());
    // The plus turns the lambda into a plain function pointer. The row is filled after the mode is
    // set, so only composeScreen runs between the fill and the check.
    const auto result = headless::run(+[] {
        setVideoMode(kModeGraphics320x200);
        for (uint16_t x = 0; x < 320; ++x) {
            // Values 200..206 lie outside the bands' 1..50 and the frame's 65..89, so a row
            // painted over would show.
            videoMemory(x) = static_cast<uint8_t>(200 + x % 7);
        }
        composeScreen();
    });
    ASSERT_EQ(result.exitCode, 0);
    for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(pixel(x, 0), 200 + x % 7) << "column " << x;
    }
}

// The buffer's address phase is varied: the picture is read through the
// block's own address, whatever its offset.
TEST_F(ComposeScreenTest, PictureBytesLandFromRowFiftyAndZeroBytesLetTheBandsThrough)
{
    for (uint8_t phase : {0, 9}) {
        headless::PowerOnSettings settings;
        settings.heapStartOffset = phase;
        // Powers on again over SetUp's default, since the heap offset is taken from the settings
        // given here.
        headless::powerOn(settings);
        std::vector<uint8_t> picture = blankPicture();
        // The marks sit at the ends of the first row, the start of the second and the very last
        // byte: 15999 = 320 * 49 + 319, which is column 319 of row 99. Their colours are above 50,
        // so none counts as a band pixel below.
        picture[0] = 201;
        picture[319] = 202;
        picture[320] = 203;
        picture[15999] = 204;
        ASSERT_EQ(compose(picture).exitCode, 0);

        const PixelExample marks[] = {{0, 50, 201}, {319, 50, 202}, {0, 51, 203}, {319, 99, 204}};
        for (const PixelExample& e : marks) {
            EXPECT_EQ(pixel(e.x, e.y), e.colour)
                << "(" << e.x << ", " << e.y << ") phase " << int{phase};
        }
        int bandPixels = 0;
        for (int y = 50; y <= 99; ++y) {
            for (int x = 0; x < 320; ++x) {
                bandPixels += pixel(x, y) == bandColour(y);
            }
        }
        EXPECT_EQ(bandPixels, 16000 - 4) << "phase " << int{phase};
    }
}

// Only the first 16,000 bytes of a longer file count.
TEST_F(ComposeScreenTest, AFullPictureCoversRowsFiftyToNinetyNineAndNothingElse)
{
    // The 500 extra bytes must not reach the screen. The first 16,000 run through 1..255 and never
    // hold 0, so no band shows through, and a picture one row off would differ by 65 steps of the
    // cycle.
    std::vector<uint8_t> picture(16500, 0xEE);
    for (int n = 0; n < 16000; ++n) {
        picture[n] = static_cast<uint8_t>(1 + n % 255);
    }
    ASSERT_EQ(compose(picture).exitCode, 0);
    // Stops above row 177, where the frame begins. Outside rows 50..99 n is no picture index and
    // goes unused.
    for (int y = 1; y < 177; ++y) {
        for (int x = 0; x < 320; ++x) {
            const int n = 320 * (y - 50) + x;
            const uint8_t expected = y >= 50 && y <= 99 ? 1 + n % 255 : bandColour(y);
            ASSERT_EQ(pixel(x, y), expected) << "(" << x << ", " << y << ")";
        }
    }
}

TEST_F(ComposeScreenTest, ThePictureBufferIsGivenBack)
{
    const uint32_t freeBefore = memLargestFree();
    ASSERT_EQ(compose(blankPicture()).exitCode, 0);
    EXPECT_EQ(memLargestFree(), freeBefore);
}

struct FailureCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // How intro6.dat is made: -1 missing, -2 a directory, else its size.
    long pictureBytes;
    uint32_t freeConventionalBytes;
    // Also the number expected in the runtime-error line.
    int exitCode;
};

// Not built on ComposeScreenTest, because each case powers on with its own amount of free memory.
class ComposeScreenFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ComposeScreenFailure, StopsWithItsRuntimeErrorAfterBandsAndFrameBeforeThePicture)
{
    const FailureCase& c = GetParam();
    headless::PowerOnSettings settings;
    settings.freeConventionalBytes = c.freeConventionalBytes;
    headless::powerOn(settings);
    PictureFolder folder;
    if (c.pictureBytes == -2) {
        folder.makePictureADirectory();
    } else if (c.pictureBytes >= 0) {
        // The fill is 90, neither 0 nor a band colour, so even a partly drawn short picture would
        // fail expectNoPicture.
        folder.writePicture(std::vector<uint8_t>(static_cast<std::size_t>(c.pictureBytes), 0x5A));
    }

    const headless::RunResult result = headless::run(composeProgram);

    EXPECT_EQ(result.exitCode, c.exitCode);
    // Three digits and the terminating zero: exit code 2 is written as 002.
    char number[4];
    std::snprintf(number, sizeof number, "%03d", c.exitCode);
    // The match covers the whole output, so any further text fails; the address may be any two
    // groups of four hex digits.
    EXPECT_TRUE(std::regex_match(result.output, std::regex(std::string("Runtime error ") + number +
                                                           " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
        << result.output;
    EXPECT_EQ(headless::videoModeNow(), kModeGraphics320x200);
    // First and last band pixels, two frame corners and the window's middle show that all of these
    // were finished before the stop.
    EXPECT_EQ(pixel(0, 1), 1);
    EXPECT_EQ(pixel(319, 199), 49);
    EXPECT_EQ(pixel(28, 177), 72);
    EXPECT_EQ(pixel(28, 195), 86);
    EXPECT_EQ(pixel(160, 186), 0);
    expectNoPicture();
}

// Ample memory in the first four cases leaves the file as the cause; in the last the file is
// complete, but 15,000 free bytes cannot hold 16,000.
INSTANTIATE_TEST_SUITE_P(PictureFile, ComposeScreenFailure,
                         testing::Values(FailureCase{"Missing", -1, 560 * 1024, 2},
                                         FailureCase{"NotReadable", -2, 560 * 1024, 5},
                                         FailureCase{"OneByteShort", 15999, 560 * 1024, 100},
                                         FailureCase{"Empty", 0, 560 * 1024, 100},
                                         FailureCase{"NoMemoryForItsBuffer", 16000, 15000, 203}),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
