// intro-capture: the intro's own start-up, show and shutdown on the headless
// PC, in the current directory, recorded as it runs.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "driver/program_state.h"
#include "platform/headless/headless.h"
#include "platform/headless/voice_recorder.h"
#include "platform/pc.h"
#include "sound/music.h"
#include "textscreens/setup_dialogue.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/data_folder.h"
#include "tools/capture/enlarged_png.h"
#include "tools/capture/gif_file.h"
#include "tools/capture/output_file.h"
#include "tools/capture/progress_bar.h"
#include "tools/capture/recorder_outputs.h"
#include "tools/capture/show_video.h"
#include "tools/capture/standard_streams.h"
#include "tools/capture/unfinished_outputs.h"
#include "tools/capture/written_lines.h"
#include "tools/music/music_rate.h"

namespace {

// The exit codes of sysexits.h: the system's own are 0, 1, 2, 5, 100, 203
// and 255, so these cannot be mistaken for them.
constexpr int kBadUsage = 64;
constexpr int kProgramHung = 70;
constexpr int kCannotWrite = 73;

constexpr uint8_t kSpace = ' ';
constexpr uint8_t kSpaceScanCode = 0x39;

// A video without --frames covers one pass of the music's play order: with
// sound until its last block has been heard, without sound for as many
// frames as that takes: its last block ends in the pass after the order's
// frames, 4,161 (59.37 s).
constexpr uint32_t kOnePassOfTheMusicFrames = music::kOnePassFrames + 1;

// The frames written into a folder, for its line at the end.
struct FramesWritten {
    uint64_t count = 0;
    uint32_t first = 0;
    uint32_t last = 0;

    void add(uint32_t frame)
    {
        first = count == 0 ? frame : first;
        last = frame;
        ++count;
    }
};

struct FrameWriter {
    const CaptureSettings& settings;
    std::string failure;
    GifFile* gif = nullptr;
    FramesWritten png{};
    FramesWritten bin{};

    void frameDone(const headless::Frame& frame)
    {
        if (!settings.snaps.contains(frame.number) || !failure.empty()) {
            return;
        }
        if (gif != nullptr && !gif->addFrame(frame.pixels, frame.colours, failure)) {
            return;
        }
        using IntoStream = bool (*)(std::FILE * file, const headless::Frame& frame);
        if (settings.pngScale == 0) {
            write(settings.pngFolder, frame, "png",
                  static_cast<IntoStream>(headless::writeFramePng), png);
        } else {
            write(
                settings.pngFolder, frame, "png",
                [this](std::FILE* file, const headless::Frame& f) {
                    return writeEnlargedFramePng(file, f, settings.pngScale);
                },
                png);
        }
        write(settings.binFolder, frame, "bin", static_cast<IntoStream>(headless::writeFrameBin),
              bin);
    }

    void write(const std::string& folder, const headless::Frame& frame, const char* extension,
               const std::function<bool(std::FILE* file, const headless::Frame& frame)>& writeFrame,
               FramesWritten& written)
    {
        if (folder.empty() || !failure.empty()) {
            return;
        }
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06u.%s", static_cast<unsigned>(frame.number),
                      extension);
        // Named in a stop's line by its folder.
        OutputFile file;
        if (!file.open((std::filesystem::path(folder) / name).string(), failure, false)) {
            return;
        }
        if (!writeFrame(file.stream(), frame)) {
            failure = file.failure(errno);
            return;
        }
        if (file.finish(failure)) {
            written.add(frame.number);
        }
    }
};

// The outputs written as the show runs, and those written at its end.
struct Outputs {
    OutputFile video;
    GifFile gif;
    WavOutput wav;
    DriverLogOutput log;
    OutputFile screen;

    bool open(const CaptureSettings& settings, std::string& why)
    {
        return (settings.videoPath.empty() || video.open(settings.videoPath, why)) &&
               (settings.gifPath.empty() || gif.open(settings.gifPath, settings.gifScale, why)) &&
               (settings.wavPath.empty() || wav.open(settings.wavPath, why)) &&
               (settings.logPath.empty() || log.open(settings.logPath, why)) &&
               (settings.screenPath.empty() || screen.open(settings.screenPath, why));
    }

    // What the recorder holds, written out and let go of, up to what the
    // video has still to take.
    bool takeRecords(const ShowVideo* showVideo, std::string& why)
    {
        if (wav.isOpen() && !wav.takeHeard(why)) {
            return false;
        }
        uint64_t kept = headless::playedAudioLength();
        if (wav.isOpen()) {
            kept = std::min(kept, wav.samplesWritten());
        }
        if (showVideo != nullptr) {
            kept = std::min(kept, showVideo->soundNeededFrom());
        }
        headless::forgetPlayedAudioBefore(kept);
        if (!log.isOpen()) {
            headless::forgetDriverRecords();
            return true;
        }
        return log.takeRecords(why);
    }

    // The files that describe the run whatever became of the show, each
    // with its line for the end.
    void finishRecords(const CaptureSettings& settings, std::string& failure, std::string& lines)
    {
        std::string why;
        if (wav.isOpen()) {
            if (wav.finish(why)) {
                lines += written_lines::wav(settings.wavPath, wav.samplesWritten(), wav.rateHz());
            } else if (failure.empty()) {
                failure = why;
            }
        }
        if (log.isOpen()) {
            if (log.finish(why)) {
                lines += written_lines::log(settings.logPath, log.callsWritten(),
                                            log.blockEndsWritten());
            } else if (failure.empty()) {
                failure = why;
            }
        }
        if (screen.isOpen()) {
            const std::string dump = headless::textScreenDump();
            if (screen.write(dump.data(), dump.size(), why) && screen.finish(why)) {
                lines += written_lines::screen(settings.screenPath);
            } else if (failure.empty()) {
                failure = why;
            }
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    holdClosedStandardStreams();
    unfinished_outputs::catchStops();
    CaptureSettings settings;
    std::string why;
    switch (parseCommandLine(argc, argv, settings, why)) {
    case CommandLine::help:
        std::fputs(usageText().c_str(), stdout);
        if (!standardOutputWritten(why)) {
            std::fprintf(stderr, "intro-capture: %s\n", why.c_str());
            return kCannotWrite;
        }
        return 0;
    case CommandLine::bad:
        // What is wrong and the usage line; --help has the rest.
        std::fprintf(stderr, "intro-capture: %s\n%s\n", why.c_str(),
                     usageText().substr(0, usageText().find('\n')).c_str());
        return kBadUsage;
    case CommandLine::run:
        break;
    }
    if (!enterDataFolder(settings, why)) {
        std::fprintf(stderr, "intro-capture: %s\n", why.c_str());
        return kBadUsage;
    }
    for (const std::string& folder : {settings.pngFolder, settings.binFolder}) {
        if (folder.empty()) {
            continue;
        }
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            std::fprintf(stderr, "intro-capture: cannot make the folder %s: %s\n", folder.c_str(),
                         error.message().c_str());
            return kCannotWrite;
        }
        unfinished_outputs::begun(folder.ends_with('/') ? folder : folder + "/", true, "", "");
    }

    Outputs outputs;
    if (!outputs.open(settings, why)) {
        std::fprintf(stderr, "intro-capture: %s\n", why.c_str());
        return kCannotWrite;
    }

    resetProgramState();
    headless::PowerOnSettings power;
    power.refreshRate = settings.rate;
    headless::powerOn(power);
    if (!settings.romFont.empty()) {
        headless::useRomFont(reinterpret_cast<const uint8_t(*)[8]>(settings.romFont.data()));
    }
    for (const keyboard_layout::BiosKey& key : settings.keys) {
        headless::typeKey(key.character, key.scanCode);
    }
    std::unique_ptr<ShowVideo> video;
    bool oneMusicPass = false;
    if (!settings.videoPath.empty()) {
        video = std::make_unique<ShowVideo>(VideoSettings{settings.videoPath, &outputs.video,
                                                          settings.videoKind, settings.videoScale,
                                                          0, settings.rate});
        if (!settings.framesGiven) {
            settings.frames = kOnePassOfTheMusicFrames;
            oneMusicPass = true;
        }
    }
    // Files written frame by frame can take a while: their progress shows.
    const bool writesFrames =
        video != nullptr || !settings.gifPath.empty() || !settings.pngFolder.empty();
    ProgressBar progress(settings.frames + 1, settings.rate);
    FrameWriter frames{settings, {}};
    if (!settings.gifPath.empty()) {
        frames.gif = &outputs.gif;
        outputs.gif.showAt(settings.rateGiven ? settings.rate : GifFile::kFastestRate);
    }
    bool showEnding = false;
    const auto endShow = [&showEnding] {
        if (!showEnding) {
            showEnding = true;
            headless::typeKey(kSpace, kSpaceScanCode);
        }
    };
    uint32_t framesShown = 0;
    headless::onFrame([&](const headless::Frame& frame) {
        framesShown = frame.number + 1;
        frames.frameDone(frame);
        if (video != nullptr && frames.failure.empty() &&
            !video->frameDone(frame, soundEnabled, frames.failure)) {
            endShow();
        }
        if (frames.failure.empty() && !outputs.takeRecords(video.get(), frames.failure)) {
            endShow();
        }
        if (writesFrames) {
            progress.frameDone(frame.number + 1);
        }
        if (frame.number == 0) {
            return; // the start-up picture
        }
        const bool lastFrame = oneMusicPass && soundEnabled
                                   ? headless::blockEndCount() >= PlaySequence[0]
                                   : frame.number == settings.frames;
        if (lastFrame) {
            endShow();
        }
    });

    const headless::RunResult result = headless::run(introMain);
    // A program that stopped before its show leaves no video and no GIF;
    // its own exit code says why.
    const bool runFinished = frames.failure.empty() && !result.waitedForKeyForever;
    // What was written, a line each, for the end.
    std::string lines;
    if (frames.png.count > 0) {
        lines += written_lines::frames(settings.pngFolder, frames.png.count, frames.png.first,
                                       frames.png.last, "png",
                                       written_lines::pictureSize(settings.pngScale) + " PNG");
    }
    if (frames.bin.count > 0) {
        lines += written_lines::frames(settings.binFolder, frames.bin.count, frames.bin.first,
                                       frames.bin.last, "bin",
                                       "the 64,000 shown bytes and the colour table");
    }
    if (frames.gif != nullptr && runFinished) {
        if (outputs.gif.framesAdded() == 0 && framesShown > 0) {
            frames.failure = "no GIF: --snap chose none of the frames shown";
        } else if (outputs.gif.framesAdded() > 0 && outputs.gif.finish(frames.failure)) {
            lines += written_lines::gif(settings.gifPath, outputs.gif.framesAdded(),
                                        settings.rateGiven ? settings.rate : GifFile::kFastestRate,
                                        settings.gifScale);
        }
    }
    if (writesFrames) {
        progress.finish();
    }
    if (video != nullptr && runFinished && framesShown > 0 && video->finish(frames.failure)) {
        lines += written_lines::video(settings.videoPath, settings.videoKind, settings.videoScale,
                                      video->framesDone(), settings.rate);
    }
    // Not written and given up, the video and the GIF are as they were.
    video.reset();
    outputs.gif.abandon();
    outputs.video.abandon();
    outputs.finishRecords(settings, frames.failure, lines);
    // Where a file goes to standard output, the intro's own lines go to
    // standard error, so that the file is whole.
    std::FILE* console = settings.outputsToStandardOutput() ? stderr : stdout;
    std::fwrite(result.terminalOutput.data(), 1, result.terminalOutput.size(), console);
    std::string consoleFailure;
    if (!standardOutputWritten(consoleFailure) && frames.failure.empty()) {
        frames.failure = consoleFailure;
    }
    // After the intro's own lines, as the real PC adds it.
    std::fputs(result.fileTroubleNote.c_str(), stderr);

    int exitCode = result.exitCode;
    if (result.waitedForKeyForever) {
        std::fputs("intro-capture: the program waited for a key that no one typed\n", stderr);
        exitCode = kProgramHung;
    }
    // All outputs or none: each old file stays as it was unless every new
    // one is whole.
    if (frames.failure.empty()) {
        unfinished_outputs::inPlace(frames.failure);
    } else {
        unfinished_outputs::removeAll();
    }
    if (!frames.failure.empty()) {
        std::fprintf(stderr, "intro-capture: %s\n", frames.failure.c_str());
        return kCannotWrite;
    }
    std::fputs(lines.c_str(), stderr);
    return exitCode;
}
