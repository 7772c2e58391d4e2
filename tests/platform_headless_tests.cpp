// The headless PC's control panel: runs to a stop and the frame written as
// a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <png.h>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "tests/support/eight_bit_components.h"

namespace {

TEST(HeadlessRun, ReportsTheExitCodeOfTheStop)
{
    headless::powerOn();
    // stopProgram ends only the program inside run; control returns here with its code.
    EXPECT_EQ(headless::run([] { stopProgram(7); }).exitCode, 7);
    EXPECT_EQ(headless::run([] {}).exitCode, 0) << "a program that just ends leaves code 0";
    const headless::RunResult result = headless::run([] {
        consoleWrite("bye");
        stopProgram(1);
        consoleWrite("never");
    });
    EXPECT_EQ(result.exitCode, 1);
    // Nothing after the stop may run, so "never" must not be in the output.
    EXPECT_EQ(result.output, "bye");
    EXPECT_FALSE(result.waitedForKeyForever);
}

TEST(HeadlessScreen, TheTextScreenDumpHasTwentyFiveLinesWithoutTrailingSpaces)
{
    headless::powerOn();
    consoleInit();
    consoleWrite("  two words   ");
    consoleGotoXY(80, 24);
    consoleWrite("!");
    const std::string dump = headless::textScreenDump();
    // Row 1, then 22 empty rows, row 24 and an empty row 25 make 25 lines. The 79 spaces stay
    // because a character follows them; only trailing ones go.
    EXPECT_EQ(dump, "  two words\n" + std::string(22, '\n') + std::string(79, ' ') + "!\n\n");
}

// Reads back what writeFramePng wrote.
struct ReadPng {
    // These starting values are what a failed read returns, so the size checks fail too.
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    std::vector<png_color> palette;
    png_uint_32 perUnitX = 0, perUnitY = 0;
    // -1 is none of libpng's units, so a file without a pixel aspect cannot pass for one whose
    // unit is unknown.
    int unit = -1;
    std::vector<uint8_t> pixels;
};

// Reads the whole file through libpng and copies what the test needs into plain vectors, so the
// result outlives libpng's own structures. Failures are added to the running test.
ReadPng readPng(const std::string& path)
{
    ReadPng image;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "no file " << path;
        return image;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here with a nonzero value, so this has to be set
    // before the first call that can fail. The branch then frees libpng's structures and closes
    // the file.
    if (setjmp(png_jmpbuf(png)) != 0) {
        ADD_FAILURE() << "unreadable PNG";
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return image;
    }
    png_init_io(png, file);
    // No transformation is asked for, so the rows hold palette indices as stored, not colours.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_get_IHDR(png, info, &image.width, &image.height, &image.bitDepth, &image.colourType,
                 nullptr, nullptr, nullptr);
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries) != 0) {
        image.palette.assign(palette, palette + entries);
    }
    png_get_pHYs(png, info, &image.perUnitX, &image.perUnitY, &image.unit);
    png_bytepp rows = png_get_rows(png, info);
    for (png_uint_32 y = 0; y < image.height; ++y) {
        // Copies one byte per pixel, which fits the 8-bit palette image the test expects. It must
        // happen before the destroy call, which frees the rows.
        image.pixels.insert(image.pixels.end(), rows[y], rows[y] + image.width);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return image;
}

TEST(HeadlessScreen, TheFramePngHoldsThePixelsTheColourTableAndTheAspect)
{
    headless::powerOn();
    setVideoMode(kModeGraphics320x200);
    // Every 6-bit value once, in the reds of entries 0..63.
    dacSetWriteIndex(0);
    for (int value = 0; value < 64; ++value) {
        dacWrite(static_cast<uint8_t>(value));
        // Green and blue stay at the two ends of the range, to be checked as 255 and 0.
        dacWrite(63);
        dacWrite(0);
    }
    for (int offset = 0; offset < 64000; ++offset) {
        // One pixel across adds 2 or 3 and one row down adds 234 or 235 modulo 256, so
        // neighbouring pixels and rows differ and a shifted or skewed picture is noticed.
        videoMemory(static_cast<uint16_t>(offset)) = static_cast<uint8_t>(offset * 7 / 3);
    }
    videoMemory(64000) = 1; // beyond the screen: not in the picture

    const std::string path =
        (std::filesystem::temp_directory_path() / "headless-frame-test.png").string();
    ASSERT_TRUE(headless::writeFramePng(
        path, headless::Frame{0, headless::frameBuffer(), headless::colourTable()}));
    const ReadPng image = readPng(path);
    // Removed before the checks, so a failing ASSERT leaves no file behind.
    std::filesystem::remove(path);

    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);
    EXPECT_EQ(image.bitDepth, 8);
    EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(image.palette.size(), 256u);
    for (int value = 0; value < 64; ++value) {
        EXPECT_EQ(image.palette[value].red, test_support::kEightBitsOfSixBits[value])
            << "value " << value;
        // Full strength has to come out as 255; shifting 63 left by two would give only 252.
        EXPECT_EQ(image.palette[value].green, 255);
        EXPECT_EQ(image.palette[value].blue, 0);
    }
    // Pixels 1.2 times as tall as wide: 6 per unit across, 5 down.
    EXPECT_EQ(image.perUnitX * 5, image.perUnitY * 6);
    EXPECT_EQ(image.unit, PNG_RESOLUTION_UNKNOWN);
    ASSERT_EQ(image.pixels.size(), 64000u);
    for (size_t offset = 0; offset < image.pixels.size(); ++offset) {
        ASSERT_EQ(image.pixels[offset], headless::frameBuffer()[offset]) << "offset " << offset;
    }
}

TEST(HeadlessScreen, AFramePngThatCannotBeWrittenIsReported)
{
    headless::powerOn();
    // The folder does not exist, so the file cannot be created; the call must answer false and let
    // the program go on.
    EXPECT_FALSE(headless::writeFramePng(
        "/nonexistent-folder/frame.png",
        headless::Frame{0, headless::frameBuffer(), headless::colourTable()}));
}

} // namespace
