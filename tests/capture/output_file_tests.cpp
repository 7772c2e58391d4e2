// How intro-capture writes a file: under a hidden name that is new and never
// a link planted there, and only put in place when every output is whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/scratch_folder.h"
#include "tools/capture/output_file.h"
#include "tools/capture/temporary_names.h"
#include "tools/capture/unfinished_outputs.h"

namespace fs = std::filesystem;

namespace {

// A missing file reads as the empty string, just like an empty one, so the tests compare with text
// that is never empty.
std::string contentsOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Truncates a file that exists, which is how the second round of a loop gets its old contents
// back. The stream closes with the statement.
void put(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Hidden names are listed too, and the set makes the result independent of the directory's order.
std::set<std::string> entries()
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The letters a planter knows in advance, then the generator's.
int lettersDrawn = 0;
// The counter picks the answer and also records how many names were tried, so a test must set it
// to 0 before use.
std::string plantedFirst()
{
    return lettersDrawn++ == 0 ? "PLANTED000" : "FRESHNAME0";
}
std::string alwaysPlanted()
{
    return "PLANTED000";
}

// Gives each test a folder of its own and undoes the shared state after it. TearDown also runs
// when an ASSERT has cut the test short, and it runs before folder_ is destroyed, so hidden files
// are removed while their folder is still there.
class OutputFileTest : public ::testing::Test {
  protected:
    void TearDown() override
    {
        // Otherwise plantedFirst or alwaysPlanted would go on supplying letters to the tests that
        // follow.
        temporary_names::drawFrom(nullptr);
        unfinished_outputs::removeAll();
    }

    ScratchFolder folder_;
};

TEST_F(OutputFileTest, ALinkPlantedAtTheHiddenNameIsNotWrittenThrough)
{
    put("victim", "old");
    // A hidden name is a dot, the output's name, another dot and the drawn letters.
    fs::create_symlink("victim", ".out.log.PLANTED000");
    lettersDrawn = 0;
    temporary_names::drawFrom(plantedFirst);
    std::string why;
    {
        OutputFile output;
        ASSERT_TRUE(output.open("out.log", why)) << why;
        ASSERT_TRUE(output.write("new", 3, why)) << why;
        ASSERT_TRUE(output.finish(why)) << why;
    }
    ASSERT_TRUE(unfinished_outputs::inPlace(why)) << why;
    // The first draw met the link, the second gave a free name.
    EXPECT_EQ(lettersDrawn, 2);
    EXPECT_EQ(contentsOf("victim"), "old");
    EXPECT_EQ(contentsOf("out.log"), "new");
    EXPECT_TRUE(fs::is_symlink(".out.log.PLANTED000"));
    EXPECT_EQ(fs::read_symlink(".out.log.PLANTED000"), "victim");
}

TEST_F(OutputFileTest, ANameThatIsNeverNewIsRefusedWithoutWritingThroughTheLink)
{
    put("victim", "old");
    fs::create_symlink("victim", ".out.log.PLANTED000");
    temporary_names::drawFrom(alwaysPlanted);
    OutputFile output;
    std::string why;
    // Every draw gives the taken name, so open has to give up in the end rather than retry for
    // ever.
    EXPECT_FALSE(output.open("out.log", why));
    EXPECT_EQ(why, "cannot write out.log: File exists");
    EXPECT_EQ(contentsOf("victim"), "old");
    EXPECT_EQ(entries(), (std::set<std::string>{".out.log.PLANTED000", "victim"}));
}

// Two old files and two new outputs, one whole and one not yet when the
// capture ends: put in place together, or neither.
TEST_F(OutputFileTest, OutputsArePutInPlaceAllTogetherOrNotAtAll)
{
    for (const bool everyOutputWhole : {true, false}) {
        SCOPED_TRACE(everyOutputWhole ? "every output whole" : "one output failed");
        put("a.log", "old a");
        put("b.wav", "old b");
        std::string why;
        OutputFile a;
        OutputFile b;
        ASSERT_TRUE(a.open("a.log", why) && b.open("b.wav", why)) << why;
        ASSERT_TRUE(a.write("new a", 5, why) && a.finish(why)) << why;
        EXPECT_EQ(contentsOf("a.log"), "old a") << "put in place before the other was whole";
        ASSERT_TRUE(b.write("new b", 5, why)) << why;
        if (everyOutputWhole) {
            ASSERT_TRUE(b.finish(why)) << why;
            ASSERT_TRUE(unfinished_outputs::inPlace(why)) << why;
        } else {
            // By now a is finished, yet it must be dropped along with b.
            b.abandon();
            unfinished_outputs::removeAll();
        }
        EXPECT_EQ(contentsOf("a.log"), everyOutputWhole ? "new a" : "old a");
        EXPECT_EQ(contentsOf("b.wav"), everyOutputWhole ? "new b" : "old b");
        EXPECT_EQ(entries(), (std::set<std::string>{"a.log", "b.wav"})) << "a hidden file is left";
    }
}

TEST_F(OutputFileTest, HiddenNamesDifferFromOutputToOutput)
{
    std::set<std::string> drawn;
    for (int i = 0; i < 1000; ++i) {
        const std::string letters = temporary_names::letters();
        ASSERT_EQ(letters.size(), temporary_names::kLetters);
        ASSERT_EQ(letters.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
                  std::string::npos)
            << letters;
        drawn.insert(letters);
    }
    // A set drops repeats, so 1000 entries mean that no two draws were alike.
    EXPECT_EQ(drawn.size(), 1000u);
}

} // namespace
