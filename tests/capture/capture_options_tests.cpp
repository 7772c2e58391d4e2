// intro-capture's options, each with a value it takes and one it refuses.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "tests/support/scratch_folder.h"
#include "tools/capture/capture_options.h"

namespace {

// Drives each option through parseCommandLine as one row of a table. The loop hands the words to
// parsed; a row with a taken function must be accepted and have its settings approved by it, while
// a row without one must be refused with why somewhere in the message. The words leave out the
// program's name, which parsed adds.
struct Case {
    const char* name;
    std::vector<std::string> words;
    // A value taken: what the settings hold after it. Refused: empty, and
    // a piece of the line that says why.
    std::function<bool(const CaptureSettings&)> taken;
    std::string why = "";
};

CommandLine parsed(const std::vector<std::string>& words, CaptureSettings& settings,
                   std::string& why)
{
    std::vector<std::string> kept = {"intro-capture"};
    kept.insert(kept.end(), words.begin(), words.end());
    // Pointers are taken only once kept is full, since a later insertion could move the strings
    // and leave them dangling. The copies in kept are needed because argv wants writable
    // characters and the words are const.
    std::vector<char*> argv;
    for (std::string& word : kept) {
        argv.push_back(word.data());
    }
    // As in main, a null pointer ends argv but is not counted: for --png frames the count is 3 and
    // argv has 4 entries.
    argv.push_back(nullptr);
    return parseCommandLine(static_cast<int>(kept.size()), argv.data(), settings, why);
}

void putBytes(const char* path, size_t count)
{
    // The temporary stream closes at the end of the statement, so the file is written out before
    // the parser opens it. The --rom-font row compares with these same 0x55 bytes.
    std::ofstream(path, std::ios::binary) << std::string(count, '\x55');
}

TEST(CaptureOptions, EachOptionTakesAGoodValueAndRefusesABadOne)
{
    const ScratchFolder folder;
    putBytes("font.bin", 1024);
    // This file is 24 bytes short, so it fails on its length alone; none.bin is never written, for
    // the row where opening fails.
    putBytes("short.bin", 1000);
    // Values come both as --frames=300 and as a separate word. 4294967296 is 2 to the 32nd, one
    // more than an unsigned 32-bit number holds, and must be refused rather than wrapped to 0.
    const Case cases[] = {
        {"--keys escapes",
         {"--keys", "\\r\\x00\\x3bn"},
         [](const CaptureSettings& s) {
             // The option receives the text \r\x00\x3bn. The \x00 and the \x3b after it join into
             // one key, character 0 with scan code 3Bh, so four written items make three keys.
             return s.keys.size() == 3 && s.keys[0].character == '\r' && s.keys[1].character == 0 &&
                    s.keys[1].scanCode == 0x3B && s.keys[2].character == 'n';
         }},
        {"--keys a bad escape", {"--keys", "\\q"}, nullptr, "an unknown escape"},
        {"--frames",
         {"--frames=300"},
         [](const CaptureSettings& s) { return s.frames == 300 && s.framesGiven; }},
        {"--frames 0", {"--frames", "0"}, nullptr, "--frames needs a frame count of 1 or more"},
        {"--frames past 32 bits", {"--frames", "4294967296"}, nullptr, "--frames needs"},
        {"--png",
         {"--png", "frames"},
         [](const CaptureSettings& s) { return s.pngFolder == "frames"; }},
        {"--png empty", {"--png="}, nullptr, "--png needs a folder"},
        {"--bin", {"--bin", "raw"}, [](const CaptureSettings& s) { return s.binFolder == "raw"; }},
        {"--bin empty", {"--bin", ""}, nullptr, "--bin needs a folder"},
        {"--snap",
         {"--snap", "0,2-3"},
         [](const CaptureSettings& s) {
             // The list 0,2-3 names frame 0 and a range that includes its last frame: 1 falls in
             // the gap and 4 lies just past the end.
             return s.snaps.contains(0) && !s.snaps.contains(1) && s.snaps.contains(3) &&
                    !s.snaps.contains(4);
         }},
        {"--snap backwards", {"--snap", "5-2"}, nullptr, ""},
        {"--video .mkv",
         {"--video", "show.mkv"},
         [](const CaptureSettings& s) {
             return !videoBuiltIn() ||
                    (s.videoPath == "show.mkv" && s.videoKind == VideoKind::lossless);
         }},
        {"--video .avi", {"--video", "show.avi"}, nullptr, "--video"},
        {"--rate",
         {"--rate", "60"},
         [](const CaptureSettings& s) {
             // A rate is held as a fraction, so 60 Hz is 60 refreshes in 1 second.
             return s.rate.refreshes == 60 && s.rate.seconds == 1 && s.rateGiven;
         }},
        {"--rate below 24",
         {"--rate", "23"},
         nullptr,
         "--rate takes vga or a rate in Hz from 24 to 240"},
        {"--rate display", {"--rate", "display"}, nullptr, "not 'display'"},
        {"--scale with an .mp4",
         {"--video", "show.mp4", "--scale", "3"},
         [](const CaptureSettings& s) { return !videoBuiltIn() || s.videoScale == 3; }},
        {"--scale 13",
         {"--video", "show.mp4", "--scale", "13"},
         nullptr,
         videoBuiltIn() ? "--scale needs a whole number from 1 to 12" : "not built in"},
        {"--scale without an .mp4 or a GIF",
         {"--scale", "2"},
         nullptr,
         "--scale is for an .mp4 video, a GIF at 4:3 or PNG frames only"},
        {"--gif at 4:3",
         {"--gif", "show.gif"},
         [](const CaptureSettings& s) {
             return s.gifPath == "show.gif" && s.gifScale == GifFile::kDefaultScale;
         }},
        {"--scale with PNG frames",
         {"--png", "frames", "--scale", "2"},
         [](const CaptureSettings& s) { return s.pngScale == 2 && s.gifScale == 2; }},
        {"--scale with a GIF",
         {"--gif", "show.gif", "--scale", "5"},
         [](const CaptureSettings& s) { return s.gifScale == 5; }},
        {"--no-aspect",
         {"--no-aspect", "--gif", "show.gif"},
         [](const CaptureSettings& s) { return s.gifScale == 0; }},
        {"--no-aspect without a GIF", {"--no-aspect"}, nullptr, "--no-aspect is for a GIF only"},
        {"--no-aspect with a value",
         {"--gif", "show.gif", "--no-aspect=1"},
         nullptr,
         "--no-aspect takes no value"},
        {"--scale with a GIF at 320x200",
         {"--gif", "show.gif", "--no-aspect", "--scale", "3"},
         nullptr,
         "--scale is for an .mp4 video, a GIF at 4:3 or PNG frames only"},
        {"--gif empty", {"--gif="}, nullptr, "--gif needs FILE"},
        {"--rom-font",
         {"--rom-font", "font.bin"},
         [](const CaptureSettings& s) { return s.romFont == std::vector<uint8_t>(1024, 0x55); }},
        {"--rom-font short", {"--rom-font", "short.bin"}, nullptr, "needs a file of 1024 bytes"},
        {"--rom-font missing",
         {"--rom-font", "none.bin"},
         nullptr,
         "--rom-font cannot open none.bin"},
        {"--screen",
         {"--screen", "-"},
         [](const CaptureSettings& s) { return s.screenPath == "-"; }},
        {"--screen empty", {"--screen="}, nullptr, "--screen needs FILE"},
        {"--wav",
         {"--wav", "show.wav"},
         [](const CaptureSettings& s) { return s.wavPath == "show.wav"; }},
        {"--wav without a value", {"--wav"}, nullptr, "--wav needs FILE"},
        {"--log",
         {"--log", "show.log"},
         [](const CaptureSettings& s) { return s.logPath == "show.log"; }},
        {"--log and --wav into one file",
         {"--log", "show.log", "--wav", "./show.log"},
         nullptr,
         "--wav and --log name the same file"},
        {"--data",
         {"--data", "share"},
         [](const CaptureSettings& s) { return s.dataFolder == "share"; }},
        {"--data empty", {"--data="}, nullptr, "--data needs a folder"},
        {"an unknown option", {"--bogus"}, nullptr, "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each row, so a setting left by one row cannot make the next one pass.
        CaptureSettings settings;
        std::string why;
        const CommandLine result = parsed(c.words, settings, why);
        // A nullptr in the row makes an empty std::function, which tests false here.
        if (c.taken) {
            ASSERT_EQ(result, CommandLine::run) << why;
            EXPECT_TRUE(c.taken(settings));
        } else {
            ASSERT_EQ(result, CommandLine::bad);
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
            // An empty piece is found in any string, so this check is what still demands a message
            // when a row names no piece.
            EXPECT_FALSE(why.empty());
        }
    }
}

// A device keeps nothing that two outputs could spoil; a null device of
// the test's own, where it may make one.
TEST(CaptureOptions, ADeviceMayBeNamedByTwoOutputs)
{
    const ScratchFolder folder;
    // Device 1, 3 is the null device on Linux. Making a node usually needs root's rights, hence
    // the skip.
    if (mknod("null", S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
    }
    CaptureSettings settings;
    std::string why;
    // The table refuses show.log and ./show.log as one file; the same double naming must pass when
    // the name is a device.
    EXPECT_EQ(parsed({"--log", "null", "--screen", "./null", "--wav", "null"}, settings, why),
              CommandLine::run)
        << why;
}

TEST(CaptureOptions, HelpWinsOverEverythingAfterIt)
{
    for (const char* help : {"--help", "-h"}) {
        CaptureSettings settings;
        std::string why;
        // On its own --bogus is refused, so getting help here shows that the words after it do not
        // count.
        EXPECT_EQ(parsed({help, "--bogus"}, settings, why), CommandLine::help) << help;
    }
}

} // namespace
