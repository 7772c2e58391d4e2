// Screenshot files: the numbers count on past every name that is taken, so
// a screenshot never writes over a file, and each pair is whole.
#include <gtest/gtest.h>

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
    void put(const std::string& name) const
    {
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
        EXPECT_EQ(folder.contents(name), "taken") << name << " was written over";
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
                    TakenCase{"AGapIsFilled", {"intro-0001.png", "intro-0003.png"}, 2}),
    [](const testing::TestParamInfo<TakenCase>& info) { return std::string(info.param.name); });

TEST(ScreenshotFiles, AFolderThatCannotBeWrittenGivesNoNumber)
{
    const auto frame = graphicsFrame();
    EXPECT_EQ(real_pc::writeScreenshotFiles("/nonexistent/folder", 1, *frame), 0);
}

} // namespace
