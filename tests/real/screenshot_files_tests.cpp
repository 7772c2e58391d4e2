// Screenshot files: the numbers count on past every name that is taken (by
// a file or by a link that leads nowhere), so a screenshot never writes over
// a file or through a link, and each pair is whole.
#include <gtest/gtest.h>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/real/display/screenshot_files.h"

namespace {

namespace fs = std::filesystem;
using real_pc::ShownFrame;

struct Folder {
    fs::path path;
    Folder()
    {
        char name[] = "/tmp/screenshot-files-XXXXXX";
        path = mkdtemp(name);
    }
    ~Folder() { fs::remove_all(path); }
    // A name beginning with '>' is a link to a file of that name that is not
    // there.
    void put(const std::string& name) const
    {
        if (name[0] == '>') {
            fs::create_symlink(path / ("gone-" + name.substr(1)), path / name.substr(1));
            return;
        }
        std::FILE* file = std::fopen((path / name).c_str(), "w");
        std::fputs("taken", file);
        std::fclose(file);
    }
    std::string contents(const std::string& name) const
    {
        std::FILE* file = std::fopen((path / name).c_str(), "r");
        char text[8] = "";
        const size_t length = file != nullptr ? std::fread(text, 1, 5, file) : 0;
        if (file != nullptr) {
            std::fclose(file);
        }
        return std::string(text, length);
    }
};

std::unique_ptr<ShownFrame> graphicsFrame()
{
    auto frame = std::make_unique<ShownFrame>();
    frame->width = 320;
    frame->height = 200;
    return frame;
}

struct TakenCase {
    const char* name;
    std::vector<std::string> taken;
    int expected;
};

class ScreenshotNumbers : public testing::TestWithParam<TakenCase> {};

TEST_P(ScreenshotNumbers, SkipsEveryPairWithAFileTakenAndOverwritesNothing)
{
    const Folder folder;
    for (const std::string& name : GetParam().taken) {
        folder.put(name);
    }
    const auto frame = graphicsFrame();
    EXPECT_EQ(real_pc::writeScreenshotFiles(folder.path.string(), 1, *frame), GetParam().expected);
    for (const std::string& name : GetParam().taken) {
        if (name[0] == '>') {
            EXPECT_TRUE(fs::is_symlink(folder.path / name.substr(1))) << name << " was replaced";
            EXPECT_FALSE(fs::exists(folder.path / ("gone-" + name.substr(1))))
                << name << " was written through";
        } else {
            EXPECT_EQ(folder.contents(name), "taken") << name << " was written over";
        }
    }
    EXPECT_TRUE(fs::exists(folder.path / real_pc::screenshotName(GetParam().expected, false)));
    EXPECT_TRUE(fs::exists(folder.path / real_pc::screenshotName(GetParam().expected, true)));
}

INSTANTIATE_TEST_SUITE_P(
    Taken, ScreenshotNumbers,
    testing::Values(TakenCase{"Nothing", {}, 1},
                    TakenCase{"FirstPair", {"intro-0001.png", "intro-0001-4x3.png"}, 2},
                    TakenCase{"OnlyTheRawOne", {"intro-0001.png"}, 2},
                    TakenCase{"OnlyTheLargeOne", {"intro-0001-4x3.png"}, 2},
                    TakenCase{"AGapIsFilled", {"intro-0001.png", "intro-0003.png"}, 2},
                    TakenCase{"ALinkToNowhere", {">intro-0001.png"}, 2},
                    TakenCase{"ALargeLinkToNowhere", {">intro-0001-4x3.png", "intro-0002.png"}, 3}),
    [](const testing::TestParamInfo<TakenCase>& info) { return std::string(info.param.name); });

struct PngShape {
    png_uint_32 width = 0, height = 0, across = 0, down = 0;
    int colourType = -1;
    png_color entry7{};
};

PngShape shapeOf(const fs::path& path)
{
    PngShape shape;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return shape;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        shape.width = png_get_image_width(png, info);
        shape.height = png_get_image_height(png, info);
        shape.colourType = png_get_color_type(png, info);
        int unit = 0;
        png_get_pHYs(png, info, &shape.across, &shape.down, &unit);
        png_colorp palette = nullptr;
        int entries = 0;
        if (png_get_PLTE(png, info, &palette, &entries) != 0 && entries > 7) {
            shape.entry7 = palette[7];
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return shape;
}

// The text screen is 720x400: each of its pixels 1.35 times as tall as wide
// on the 4:3 screen, so 27 across for 20 down; the graphics screen's 6 for 5.
TEST(ScreenshotFiles, EachScreenKeepsItsShapeAndColours)
{
    const struct {
        int width;
        int height;
        uint32_t across;
        uint32_t down;
    } screens[] = {{320, 200, 6, 5}, {720, 400, 27, 20}};
    for (const auto& screen : screens) {
        const Folder folder;
        auto frame = graphicsFrame();
        frame->width = static_cast<uint16_t>(screen.width);
        frame->height = static_cast<uint16_t>(screen.height);
        frame->colours[7][0] = 42; // light grey's red, widened to 170
        ASSERT_EQ(real_pc::writeScreenshotFiles(folder.path.string(), 1, *frame), 1);
        const PngShape raw = shapeOf(folder.path / "intro-0001.png");
        EXPECT_EQ(raw.width, static_cast<png_uint_32>(screen.width));
        EXPECT_EQ(raw.height, static_cast<png_uint_32>(screen.height));
        EXPECT_EQ(raw.colourType, PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(raw.across * screen.down, screen.across * raw.down) << screen.width;
        EXPECT_EQ(raw.entry7.red, 170);
        const PngShape wide = shapeOf(folder.path / "intro-0001-4x3.png");
        EXPECT_EQ(wide.width, 1600u);
        EXPECT_EQ(wide.height, 1200u);
        EXPECT_EQ(wide.across, wide.down);
    }
}

TEST(ScreenshotFiles, AFolderThatCannotBeWrittenGivesNoNumber)
{
    const auto frame = graphicsFrame();
    EXPECT_EQ(real_pc::writeScreenshotFiles("/nonexistent/folder", 1, *frame), 0);
}

// The folder asked for wins over the current one; one that will not do
// gives way to the pictures folder, never to the current one, which for the
// installed intro is its data folder.
TEST(ScreenshotFiles, TheFolderAskedForComesFirstThenThePicturesFolder)
{
    const Folder asked;
    const Folder pictures;
    const std::string savedPictures =
        std::getenv("XDG_PICTURES_DIR") ? std::getenv("XDG_PICTURES_DIR") : "";
    setenv("XDG_PICTURES_DIR", pictures.path.c_str(), 1);
    const std::vector<std::string> none;
    EXPECT_EQ(real_pc::screenshotFolder(asked.path.string(), none), asked.path.string());
    EXPECT_EQ(real_pc::screenshotFolder("/nonexistent/folder", none), pictures.path.string());
    EXPECT_EQ(real_pc::screenshotFolder("", none), fs::current_path().string());
    // One that looked writable but took no file gives way as well.
    EXPECT_EQ(real_pc::screenshotFolder(asked.path.string(), {asked.path.string()}),
              pictures.path.string());
    EXPECT_EQ(real_pc::screenshotFolder("", {fs::current_path().string()}), pictures.path.string());
    if (savedPictures.empty()) {
        unsetenv("XDG_PICTURES_DIR");
    } else {
        setenv("XDG_PICTURES_DIR", savedPictures.c_str(), 1);
    }
}

} // namespace
