// intro-capture: the intro's own start-up, show and shutdown on the headless
// PC, in the current directory, recorded as it runs.
#include <cstdint>
#include <cstdio>
#include <filesystem>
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
#include "tools/capture/gif_file.h"
#include "tools/capture/progress_bar.h"
#include "tools/capture/show_video.h"
#include "tools/frame_loop/frame_loop_watch.h"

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
// frames as that takes: its last block ends in pass 1301 (18.56 s).
constexpr uint32_t kOnePassOfTheMusicFrames = 1301;

struct FrameWriter {
    const CaptureSettings& settings;
    std::string failure;
    GifFile* gif = nullptr;

    void frameDone(uint32_t frame)
    {
        if (!settings.snaps.contains(frame) || !failure.empty()) {
            return;
        }
        if (gif != nullptr &&
            !gif->addFrame(headless::frameBuffer(), headless::colourTable(), failure)) {
            return;
        }
        write(settings.pngFolder, frame, "png", headless::writeFramePng);
        write(settings.binFolder, frame, "bin", headless::writeFrameBin);
    }

    void write(const std::string& folder, uint32_t frame, const char* extension,
               bool (*writeFrame)(const std::string& path))
    {
        if (folder.empty() || !failure.empty()) {
            return;
        }
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06u.%s", static_cast<unsigned>(frame), extension);
        const std::string path = (std::filesystem::path(folder) / name).string();
        if (!writeFrame(path)) {
            failure = "cannot write " + path;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    CaptureSettings settings;
    std::string why;
    switch (parseCommandLine(argc, argv, settings, why)) {
    case CommandLine::help:
        std::fputs(usageText().c_str(), stdout);
        return 0;
    case CommandLine::bad:
        // What is wrong and the usage line; --help has the rest.
        std::fprintf(stderr, "intro-capture: %s\n%s\n", why.c_str(),
                     usageText().substr(0, usageText().find('\n')).c_str());
        return kBadUsage;
    case CommandLine::run:
        break;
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
    }

    resetProgramState();
    headless::powerOn();
    if (!settings.romFont.empty()) {
        headless::useRomFont(reinterpret_cast<const uint8_t(*)[8]>(settings.romFont.data()));
    }
    for (const keyboard_layout::BiosKey& key : settings.keys) {
        headless::typeKey(key.character, key.scanCode);
    }
    std::unique_ptr<ShowVideo> video;
    bool oneMusicPass = false;
    if (!settings.videoPath.empty()) {
        video = std::make_unique<ShowVideo>(
            VideoSettings{settings.videoPath, settings.videoKind, settings.videoScale, 0});
        if (!settings.framesGiven) {
            settings.frames = kOnePassOfTheMusicFrames;
            oneMusicPass = true;
        }
    }
    // Files written frame by frame can take a while: their progress shows.
    const bool writesFrames =
        video != nullptr || !settings.gifPath.empty() || !settings.pngFolder.empty();
    ProgressBar progress(settings.frames + 1);
    FrameWriter frames{settings, {}};
    GifFile gif;
    if (!settings.gifPath.empty()) {
        if (!gif.open(settings.gifPath, why)) {
            std::fprintf(stderr, "intro-capture: %s\n", why.c_str());
            return kCannotWrite;
        }
        frames.gif = &gif;
    }
    bool showEnding = false;
    const auto endShow = [&showEnding] {
        if (!showEnding) {
            showEnding = true;
            headless::typeKey(kSpace, kSpaceScanCode);
        }
    };
    uint32_t framesShown = 0;
    const auto recordFrame = [&](uint32_t frame) {
        framesShown = frame + 1;
        frames.frameDone(frame);
        if (video != nullptr && frames.failure.empty() &&
            !video->frameDone(frame, soundEnabled, frames.failure)) {
            endShow();
        }
        if (writesFrames) {
            progress.frameDone(frame + 1);
        }
    };
    frame_loop::onShowStarts([&] { recordFrame(0); });
    frame_loop::onFramePass([&](uint32_t passes) {
        recordFrame(passes);
        const bool lastFrame = oneMusicPass && soundEnabled
                                   ? headless::blockEnds().size() >= PlaySequence[0]
                                   : passes == settings.frames;
        if (lastFrame) {
            endShow();
        }
    });

    const headless::RunResult result = headless::run(introMain);
    // A program that stopped before its show leaves no video and no GIF;
    // its own exit code says why.
    const bool runFinished = frames.failure.empty() && !result.waitedForKeyForever;
    if (frames.gif != nullptr && runFinished) {
        if (gif.framesAdded() > 0) {
            gif.finish(frames.failure);
        } else if (framesShown > 0) {
            frames.failure = "no GIF: --snap chose none of the frames shown";
        }
    }
    if (writesFrames) {
        progress.finish();
    }
    if (video != nullptr) {
        if (runFinished && framesShown > 0) {
            video->finish(frames.failure);
        }
    }
    std::fwrite(result.terminalOutput.data(), 1, result.terminalOutput.size(), stdout);
    std::fflush(stdout);
    // After the intro's own lines, as the real PC adds it.
    std::fputs(result.fileTroubleNote.c_str(), stderr);

    int exitCode = result.exitCode;
    if (result.waitedForKeyForever) {
        std::fputs("intro-capture: the program waited for a key that no one typed\n", stderr);
        exitCode = kProgramHung;
    }
    for (const auto& write : settings.afterRun) {
        if (!write(why)) {
            frames.failure = why;
        }
    }
    if (!frames.failure.empty()) {
        std::fprintf(stderr, "intro-capture: %s\n", frames.failure.c_str());
        return kCannotWrite;
    }
    return exitCode;
}
