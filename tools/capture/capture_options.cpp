/*
 * Turns the command line into CaptureSettings, or into a reason for refusing it. One table of
 * options drives both the parser and the help text, so an option added there appears in both. The
 * parser looks each word up in the table and either calls the option's take function or stores a
 * file name through a member pointer. Rules that involve several options are checked only after
 * the last word, so the order of the options does not matter to them. Bad values are reported
 * through the caller's string, and nothing is printed here.
 */
#include "tools/capture/capture_options.h"

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key_script.h"
#include "platform/machine/presenting_schedule.h"
#include "platform/machine/rate_text.h"
#include "tools/capture/output_file.h"

namespace {

// An option takes its value into the settings before the run, or names a
// file that the run writes.
struct Option {
    // Held with its leading dashes and compared whole, so an option cannot be shortened.
    std::string_view name;
    // What the help shows for the value. Empty means that the option takes none, and the parser
    // goes by this too.
    std::string_view argument;
    std::string_view help;
    // False, with the reason, for a bad value.
    bool (*take)(std::string_view value, CaptureSettings& settings, std::string& why);
    // Where the file's name goes.
    std::string CaptureSettings::*file = nullptr;
};

// The script is handed over with its length, because a string_view need not end in a zero byte.
// The settings are touched only once the whole script has been read.
bool takeKeys(std::string_view value, CaptureSettings& settings, std::string& why)
{
    key_script::Keys keys;
    const char* fault = "";
    if (!key_script::readKeys(value.data(), value.size(), keys, fault)) {
        why = fault;
        return false;
    }
    settings.keys.assign(keys.key, keys.key + keys.count);
    return true;
}

bool takeFrames(std::string_view value, CaptureSettings& settings, std::string& why)
{
    // Zero is refused because frame 0 is the start-up picture and the show's end is looked for
    // only from frame 1 on, so a count of 0 would never be reached.
    if (!parseFrameNumber(value, settings.frames) || settings.frames == 0) {
        why = "--frames needs a frame count of 1 or more";
        return false;
    }
    // Lets the caller tell a chosen count from the default: a video without one is given the
    // length of one pass of the music instead.
    settings.framesGiven = true;
    return true;
}

bool takePngFolder(std::string_view value, CaptureSettings& settings, std::string& why)
{
    // An empty path in the settings means that the output is not wanted, so an empty value would
    // otherwise be dropped without a word.
    if (value.empty()) {
        why = "--png needs a folder";
        return false;
    }
    settings.pngFolder = value;
    return true;
}

bool takeBinFolder(std::string_view value, CaptureSettings& settings, std::string& why)
{
    if (value.empty()) {
        why = "--bin needs a folder";
        return false;
    }
    settings.binFolder = value;
    return true;
}

bool takeSnaps(std::string_view value, CaptureSettings& settings, std::string& why)
{
    // The list's own parser supplies the reason for a bad value. The choice also holds for --bin
    // and --gif, whichever comes first on the command line.
    return settings.snaps.parse(value, why);
}

bool takeVideo(std::string_view value, CaptureSettings& settings, std::string& why)
{
    // Asked before the name is looked at, so that a build without video gives that as the reason
    // whatever the file is called.
    if (!videoBuiltIn()) {
        why = "--video is not built in: the ffmpeg libraries were missing when intro-capture was "
              "built";
        return false;
    }
    // The ending of the name chooses the format, and the kind found here later decides whether
    // --scale has any effect on the video.
    if (!videoKindOf(value, settings.videoKind)) {
        why = "--video takes a name ending in .mkv (lossless) or .mp4 (for video sites), not " +
              std::string(value);
        return false;
    }
    settings.videoPath = value;
    return true;
}

// Up to 3840x2880, the largest picture H.264's levels allow at this rate.
constexpr uint32_t kLargestScale = VideoSettings::kLargestScale;

bool takeScale(std::string_view value, CaptureSettings& settings, std::string& why)
{
    uint32_t scale = 0;
    // The message spells out the 12, so it has to change together with kLargestScale.
    if (!parseFrameNumber(value, scale) || scale < 1 || scale > kLargestScale) {
        why = "--scale needs a whole number from 1 to 12";
        return false;
    }
    // All three sizes are set because the outputs asked for may not be known yet: --scale can
    // stand before --video, --gif or --png. The parser checks at the end that at least one of them
    // uses it.
    settings.videoScale = static_cast<int>(scale);
    settings.gifScale = static_cast<int>(scale);
    settings.pngScale = static_cast<int>(scale);
    settings.videoScaleGiven = true;
    return true;
}

bool takeRate(std::string_view value, CaptureSettings& settings, std::string& why)
{
    presenting_schedule::RateSetting setting;
    // A rate that follows the display can be read as text but is refused, since the headless PC
    // has no display to follow.
    if (!rate_text::readRate(value, setting) ||
        setting.choice == presenting_schedule::RateChoice::display) {
        why = "--rate takes vga or a rate in Hz from 24 to 240, not '" + std::string(value) + "'";
        return false;
    }
    settings.rate = presenting_schedule::emulatedRate(setting, {});
    // The GIF needs to know whether a rate was given: without one it is shown at its own fastest
    // rate, not at the default in settings.rate.
    settings.rateGiven = true;
    return true;
}

bool takeGif(std::string_view value, CaptureSettings& settings, std::string& why)
{
    if (value.empty()) {
        why = "--gif needs FILE";
        return false;
    }
    settings.gifPath = value;
    return true;
}

bool takeDataFolder(std::string_view value, CaptureSettings& settings, std::string& why)
{
    // Only the name is kept here. The folder is entered after parsing, and a failure there also
    // ends with the exit code for bad usage.
    if (value.empty()) {
        why = "--data needs a folder";
        return false;
    }
    settings.dataFolder = value;
    return true;
}

bool takeNoAspect(std::string_view, CaptureSettings& settings, std::string&)
{
    // Only a note: the scale itself is set after the last option, because a later --scale would
    // overwrite it here.
    settings.gifAsStored = true;
    return true;
}

// The glyphs a DOS PC's ROM hands out, as CAPTURE.COM saves them.
bool takeRomFont(std::string_view value, CaptureSettings& settings, std::string& why)
{
    // 128 codes of 8 rows, one byte a row: 1024 bytes.
    constexpr size_t kFontBytes = 128 * 8;
    const std::string path(value);
    // Read at once, while the options are parsed and before the data folder is entered, so that a
    // bad font file is refused like any other bad value.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        why = "--rom-font cannot open " + path;
        return false;
    }
    // One byte more than a font has, so that a single read also finds a file that is too long: one
    // of 1025 bytes or more gives 1025, not 1024, and is refused.
    settings.romFont.assign(kFontBytes + 1, 0);
    const size_t size = std::fread(settings.romFont.data(), 1, settings.romFont.size(), file);
    std::fclose(file);
    if (size != kFontBytes) {
        why = "--rom-font needs a file of 1024 bytes, the 8x8 glyphs of codes 0..127: " + path;
        return false;
    }
    // Drops the spare byte, leaving whole glyphs of 8 bytes. A romFont that is not empty is what
    // makes the caller replace the built-in font.
    settings.romFont.resize(kFontBytes);
    return true;
}

// One line per option.
constexpr Option kOptions[] = {
    {"--keys", "TEXT",
     "keys already typed when the program starts, in order; escapes \\r \\n \\t \\e \\\\ \\xHH, "
     "and \\x00\\xHH for the extended key with scan code HH",
     takeKeys},
    {"--frames", "N",
     "a space is typed right after frame N's pass, so the show runs N frames (default 1)",
     takeFrames},
    {"--png", "DIR",
     "writes the graphics screen as DIR/frame-000000.png before the first frame and "
     "DIR/frame-NNNNNN.png after frame N",
     takePngFolder},
    {"--bin", "DIR",
     "writes the same frames as --png would as DIR/frame-NNNNNN.bin: the 64,000 shown bytes, then "
     "the colour table as 768 bytes of 0..63, as the DOS PC's CAPTURE.COM saves FRAME.BIN",
     takeBinFolder},
    {"--snap", "LIST",
     "which frames --png, --bin and --gif write, e.g. 0,1,100-110,32768 (default all)", takeSnaps},
    {"--video", "FILE",
     "the show with its music as a video, frame-exact at the display's 70.086 Hz: FILE.mkv is "
     "lossless (FFV1 at 320x200 with 5:6 pixels, FLAC), FILE.mp4 is for video sites (H.264 with "
     "square pixels, AAC); without --frames it covers one pass of the music's order",
     takeVideo},
    {"--rate", "N",
     "the display refreshes at N Hz (24 to 240, or vga: 70.086, the default), and the show, "
     "which counts its motion in refreshes, runs at N/70.086 of its speed: each frame of --video "
     "shows for 1/N s, the sound in its own time, so --rate 60 --video FILE.mp4 plays evenly on "
     "video sites (at 86% speed); --png, --wav and --log follow the refresh too",
     takeRate},
    {"--scale", "N",
     "the size of the .mp4 video, of the GIF and of the --png frames: N*320 by N*240 pixels, the "
     "4:3 of a VGA monitor with sharp pixels (default 4 for the video, 2 for the GIF; the PNG "
     "frames are 320x200 unless it is given)",
     takeScale},
    {"--gif", "FILE",
     "the frames --snap chooses as a looping animated GIF at 4:3 with the display's own colours, "
     "each shown for 2 hundredths of a second, as browsers show no shorter delay (the show at "
     "50 Hz, 71% speed); with --rate N below 50 each shows for 1/N s, above 50 the GIF shows the "
     "frame due every 1/50 s",
     takeGif},
    {"--no-aspect", "",
     "the GIF at 320x200 as the display memory holds it, 16:10 where pixels "
     "are square",
     takeNoAspect},
    {"--rom-font", "FILE",
     "the display ROM draws codes 0..127 with these 1024 bytes of 8x8 glyphs (8 rows a code, "
     "bit 7 the left pixel), as a DOS PC's ROM hands them out, in place of our own font",
     takeRomFont},
    {"--data", "DIR",
     "reads the intro's data files (intro6.dat, music, CT-VOICE.DRV) from DIR in place of the "
     "current folder; the outputs' names stay relative to the current folder",
     takeDataFolder},
    {"--screen", "FILE", "the 80x25 text screen when the program ends, trailing spaces removed",
     nullptr, &CaptureSettings::screenPath},
    {"--wav", "FILE", "what the voice driver played, mono 16-bit, sample-exact against the frames",
     nullptr, &CaptureSettings::wavPath},
    {"--log", "FILE", "one line per driver call (frame, function, AX) and one per block end",
     nullptr, &CaptureSettings::logPath},
};

// Two outputs into one file would spoil each other, whatever names they
// give it.
bool oneOutputAFile(const CaptureSettings& settings, std::string& why)
{
    // The order here, not that of the command line, decides which option a message names first:
    // --log and --wav on one file are always reported as "--wav and --log".
    const std::pair<const char*, const std::string*> files[] = {{"--video", &settings.videoPath},
                                                                {"--gif", &settings.gifPath},
                                                                {"--screen", &settings.screenPath},
                                                                {"--wav", &settings.wavPath},
                                                                {"--log", &settings.logPath}};
    std::vector<std::pair<const char*, std::string>> seen;
    for (const auto& [option, path] : files) {
        if (path->empty()) {
            continue;
        }
        // Compared by identity and not by spelling, since one file can have several names. A path
        // with no identity is left out of the comparison.
        const std::string identity = OutputFile::identityOf(*path);
        if (identity.empty()) {
            continue;
        }
        for (const auto& [other, otherIdentity] : seen) {
            if (identity == otherIdentity) {
                why = std::string(other) + " and " + option + " name the same file: " + *path;
                return false;
            }
        }
        seen.emplace_back(option, identity);
    }
    return true;
}

} // namespace

// True when at least one file output goes to standard output, by the name - or by another name for
// it. The caller then sends the intro's own console text to standard error, to keep it out of the
// file. The folders of --png and --bin play no part.
bool CaptureSettings::outputsToStandardOutput() const
{
    for (const std::string* path : {&screenPath, &wavPath, &logPath, &gifPath, &videoPath}) {
        if (*path == "-" || (!path->empty() && OutputFile::namesStandardOutput(*path))) {
            return true;
        }
    }
    return false;
}

// The help texts folded to lines of at most 72 characters.
static std::string folded(std::string_view text, std::string_view indent)
{
    // Fills each line with as many words as fit, the indent counted in. After an indent of 6,
    // "keys" brings the length to 10 and "already" to 10 + 1 + 7 = 18; a line of exactly 72 is
    // still allowed.
    std::string lines;
    size_t lineLength = 0;
    while (!text.empty()) {
        const size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
        // A word is never split: one too long for a line gets a line to itself. The first test
        // keeps such a word from leaving an empty line above it.
        if (lineLength > 0 && lineLength + 1 + word.size() > 72) {
            lines += "\n";
            lineLength = 0;
        }
        lines += lineLength == 0 ? std::string(indent) : std::string(" ");
        lines += word;
        lineLength += (lineLength == 0 ? indent.size() : 1) + word.size();
    }
    return lines + "\n";
}

std::string usageText()
{
    // The first line must stay a complete usage line, because after a bad option the caller prints
    // the text up to the first line break and no more.
    std::string text = "usage: intro-capture [options]\n"
                       "Runs the intro on the headless PC in the current directory and prints\n"
                       "what it writes to the console. Exits with the intro's exit code, or\n"
                       "64 for bad options, 70 when the intro waits for a key nobody typed,\n"
                       "73 when an output cannot be written, 128+n when stopped by signal n.\n"
                       "An existing file is replaced only once every output is whole, and\n"
                       "kept when any fails; a FILE of - is standard output, a device or a\n"
                       "FIFO is written into as the show runs. A capture ends with a line\n"
                       "on standard error for each file it wrote, its path and what it holds.\n\n";
    for (const Option& option : kOptions) {
        text += "  ";
        text += option.name;
        if (!option.argument.empty()) {
            text += ' ';
            text += option.argument;
        }
        text += '\n';
        text += folded(option.help, "      ");
    }
    // Added by hand, since the parser handles --help before it looks in the table.
    text += "  --help\n      this text\n";
    return text;
}

// Goes through the words from left to right and stops at the first bad one. A repeated option
// overwrites its earlier value. On bad, the settings may be partly filled and only the reason is
// of use.
CommandLine parseCommandLine(int argc, char** argv, CaptureSettings& settings, std::string& why)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        // Ends parsing at once, so later words are not checked, but a mistake before it is still
        // reported. As the value of another option, as in --keys --help, it is taken as that value
        // and never gets here.
        if (word == "--help" || word == "-h") {
            return CommandLine::help;
        }
        // Both --name VALUE and --name=VALUE.
        std::string_view value;
        // Tells --keys= with an empty value from --keys alone, which takes the next word.
        bool valueAttached = false;
        // Splits at the first equals sign only, so --keys=a=b gives the value a=b.
        if (const size_t equals = word.find('='); equals != std::string_view::npos) {
            value = word.substr(equals + 1);
            word = word.substr(0, equals);
            valueAttached = true;
        }
        const Option* found = nullptr;
        for (const Option& option : kOptions) {
            if (option.name == word) {
                found = &option;
            }
        }
        if (found == nullptr) {
            why = "unknown option " + std::string(word);
            return CommandLine::bad;
        }
        if (found->argument.empty()) {
            if (valueAttached) {
                why = std::string(word) + " takes no value";
                return CommandLine::bad;
            }
        } else if (!valueAttached) {
            if (i + 1 == argc) {
                why = std::string(word) + " needs " + std::string(found->argument);
                return CommandLine::bad;
            }
            // Steps past the value, so that it is not read as an option. It is taken whole,
            // whatever it looks like, even with dashes or an equals sign in it.
            value = argv[++i];
        }
        // Null for the options that only name a file, which the next step handles.
        if (found->take != nullptr && !found->take(value, settings, why)) {
            return CommandLine::bad;
        }
        if (found->file != nullptr) {
            // Refused here for the same reason as in the take functions: --wav= would otherwise
            // count as no --wav at all.
            if (value.empty()) {
                why = std::string(word) + " needs " + std::string(found->argument);
                return CommandLine::bad;
            }
            settings.*found->file = value;
        }
    }
    // From here on the checks need all the options. A clash of files can show only when both names
    // are known.
    if (!oneOutputAFile(settings, why)) {
        return CommandLine::bad;
    }
    if (settings.gifAsStored) {
        if (settings.gifPath.empty()) {
            why = "--no-aspect is for a GIF only";
            return CommandLine::bad;
        }
        // A scale of 0 stands for the picture as stored. Set after the loop, it wins over --scale
        // on either side of --no-aspect.
        settings.gifScale = 0;
    }
    // The path is tested as well, because videoKind holds a value even when no video was asked
    // for.
    const bool webVideo = !settings.videoPath.empty() && settings.videoKind == VideoKind::web;
    const bool gifAtFourByThree = !settings.gifPath.empty() && !settings.gifAsStored;
    // Refuses a size that no output would use: --scale 4 --video show.mkv is bad, as is --scale
    // with only a --no-aspect GIF, but adding --png to either makes it valid.
    if (settings.videoScaleGiven && !webVideo && !gifAtFourByThree && settings.pngFolder.empty()) {
        why = "--scale is for an .mp4 video, a GIF at 4:3 or PNG frames only";
        return CommandLine::bad;
    }
    return CommandLine::run;
}
