/*
 * Turns the figures of a finished capture into one line of text per output. Each public function
 * builds its own description of the contents and passes it to wrote, which adds the path and the
 * line end. The functions keep no state and print nothing: the caller gets the string, newline
 * included, and may call them in any order.
 */
#include "tools/capture/written_lines.h"

#include <cstdio>
#include <string>

#include "platform/machine/rate_text.h"
#include "tools/capture/gif_file.h"

namespace {

// A path of "-" is reported as standard output.
std::string wrote(const std::string& path, const std::string& holds)
{
    return "wrote " + (path == "-" ? std::string("standard output") : path) + ": " + holds + "\n";
}

// To the tenth of a second.
std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", value);
    return text;
}

std::string hertz(refresh_timing::Rate rate)
{
    char text[16];
    rate_text::writeHertz(text, sizeof text, rate);
    return text;
}

std::string counted(uint64_t count, const char* one, const char* many)
{
    // Zero takes the plural: "0 frames", "1 frame", "2 frames".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string frameName(uint32_t number, const char* extension)
{
    // Six digits are a minimum, so names sort in order up to 999999. With a ten-digit number the
    // buffer still has room for an extension of 14 characters; a longer one is cut off.
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06u.%s", static_cast<unsigned>(number), extension);
    return name;
}

} // namespace

namespace written_lines {

std::string video(const std::string& path, VideoKind kind, int scale, uint64_t frames,
                  refresh_timing::Rate rate)
{
    // The rate is a fraction, refreshes per seconds, so 1116 frames at 60/1 last 18.6 s.
    // rate.refreshes must not be zero.
    const double length = static_cast<double>(frames) * static_cast<double>(rate.seconds) /
                          static_cast<double>(rate.refreshes);
    // Only the web kind uses scale; the other is described the same at any scale.
    const std::string size =
        kind == VideoKind::web ? pictureSize(scale) : std::string("320x200 with 5:6 pixels");
    return wrote(path, seconds(length) + ", " + size + ", " + hertz(rate) + " fps, " +
                           (kind == VideoKind::web ? "H.264 + AAC" : "FFV1 + FLAC"));
}

std::string pictureSize(int scale)
{
    // Scale 1 is 320x240, not the stored 320x200; scale 4 is 1280x960.
    return scale == 0 ? std::string("320x200")
                      : std::to_string(320 * scale) + "x" + std::to_string(240 * scale);
}

std::string gif(const std::string& path, uint64_t frames, refresh_timing::Rate rate, int scale)
{
    // Delays are whole hundredths that depend on the frame's index, so the length is their sum,
    // not frames divided by rate.
    uint64_t hundredths = 0;
    for (uint64_t frame = 0; frame < frames; ++frame) {
        hundredths += gifFrameDelay(frame, rate);
    }
    return wrote(path, counted(frames, "frame", "frames") + ", " +
                           seconds(static_cast<double>(hundredths) / 100) + ", " +
                           pictureSize(scale) + ", looping");
}

std::string wav(const std::string& path, uint64_t samples, uint32_t rateHz)
{
    // The cast keeps the fraction: 22050 samples at 44100 Hz are 0.5 s. rateHz must not be zero.
    return wrote(path, seconds(static_cast<double>(samples) / rateHz) + " of sound, " +
                           std::to_string(rateHz) + " Hz, mono 16-bit");
}

std::string log(const std::string& path, uint64_t calls, uint64_t blockEnds)
{
    return wrote(path, counted(calls, "driver call", "driver calls") + " and " +
                           counted(blockEnds, "block end", "block ends"));
}

std::string screen(const std::string& path)
{
    return wrote(path, "the 80x25 text screen at the end");
}

std::string frames(const std::string& folder, uint64_t count, uint32_t first, uint32_t last,
                   const char* extension, const std::string& each)
{
    // "out" and "out/" both read "out/", and the frame names follow in the description.
    const std::string named = folder.ends_with('/') ? folder : folder + "/";
    std::string holds = counted(count, "frame", "frames") + ", " + frameName(first, extension);
    // A single frame is named once, and last is then ignored.
    if (count > 1) {
        holds += " to " + frameName(last, extension);
    }
    return wrote(named, holds + ", " + each);
}

} // namespace written_lines
