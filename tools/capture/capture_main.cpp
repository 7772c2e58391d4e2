// intro-capture: the intro's own start-up, show and shutdown on the headless
// PC, in the current directory, recorded as it runs.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "driver/program_state.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "tools/capture/capture_options.h"
#include "tools/frame_loop/frame_loop_watch.h"

namespace {

// The exit codes of sysexits.h: the system's own are 0, 1, 2, 5, 100, 203
// and 255, so these cannot be mistaken for them.
constexpr int kBadUsage = 64;
constexpr int kProgramHung = 70;
constexpr int kCannotWrite = 73;

constexpr uint8_t kSpace = ' ';
constexpr uint8_t kSpaceScanCode = 0x39;

struct FrameWriter {
    const CaptureSettings& settings;
    std::string failure;

    void frameDone(uint32_t frame)
    {
        if (settings.pngFolder.empty() || !settings.snaps.contains(frame) || !failure.empty()) {
            return;
        }
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06u.png", static_cast<unsigned>(frame));
        const std::string path = (std::filesystem::path(settings.pngFolder) / name).string();
        if (!headless::writeFramePng(path)) {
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
        std::fprintf(stderr, "intro-capture: %s\n\n%s", why.c_str(), usageText().c_str());
        return kBadUsage;
    case CommandLine::run:
        break;
    }
    if (!settings.pngFolder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(settings.pngFolder, error);
        if (error) {
            std::fprintf(stderr, "intro-capture: cannot make the folder %s: %s\n",
                         settings.pngFolder.c_str(), error.message().c_str());
            return kCannotWrite;
        }
    }

    resetProgramState();
    headless::powerOn();
    for (const TypedKey& key : settings.keys) {
        if (key.extended) {
            headless::typeExtendedKey(key.scanCode);
        } else {
            headless::typeText(std::string(1, static_cast<char>(key.character)));
        }
    }
    FrameWriter frames{settings, {}};
    frame_loop::onShowStarts([&frames] { frames.frameDone(0); });
    frame_loop::onFramePass([&frames, &settings](uint32_t passes) {
        frames.frameDone(passes);
        if (passes == settings.frames) {
            headless::typeKey(kSpace, kSpaceScanCode);
        }
    });

    const headless::RunResult result = headless::run(introMain);
    std::fwrite(result.terminalOutput.data(), 1, result.terminalOutput.size(), stdout);
    std::fflush(stdout);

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
