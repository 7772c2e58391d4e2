/*
 * Writes the headless PC's sound and driver records out piece by piece while a show runs. Each
 * take call moves only what came since the previous one, and finish() takes the remainder before
 * finishing the file. The WAV header waits until a rate is known, then goes ahead of the first
 * samples.
 */
#include "tools/capture/recorder_outputs.h"

#include <cerrno>
#include <span>

#include "platform/headless/voice_recorder.h"

bool WavOutput::writeHead(uint32_t rateHz, uint64_t samples, std::string& why)
{
    const auto head = headless::wavHeader(rateHz, samples);
    // From the second call on, the header is rewritten at offset 0, over the first one.
    if (headWritten_) {
        return output_.writeAt(head.data(), head.size(), 0, why);
    }
    headWritten_ = true;
    rateHz_ = rateHz;
    return output_.write(head.data(), head.size(), why);
}

bool WavOutput::takeHeard(std::string& why)
{
    const uint32_t rate = headless::playedAudioRate();
    if (rate == 0) {
        return true;
    }
    if (!headWritten_ && !writeHead(rate, headless::kWavLengthUnknown, why)) {
        return false;
    }
    const std::span<const int16_t> heard = headless::playedAudioFrom(written_);
    written_ += heard.size();
    // Little-endian, as the machines that run this are.
    return output_.write(heard.data(), heard.size_bytes(), why);
}

bool WavOutput::finish(std::string& why)
{
    if (!takeHeard(why)) {
        return false;
    }
    // No rate ever came: the file still gets a header, for 0 samples.
    if (!headWritten_ && !writeHead(headless::kWavRateOfSilence, 0, why)) {
        return false;
    }
    if (output_.seekable() && !writeHead(rateHz_, written_, why)) {
        return false;
    }
    return output_.finish(why);
}

bool DriverLogOutput::takeRecords(std::string& why)
{
    // Counted before the records are forgotten below.
    calls_ += headless::driverCalls().size();
    blockEnds_ += headless::blockEnds().size();
    const bool written = headless::writeDriverLogLines(output_.stream());
    headless::forgetDriverRecords();
    if (!written) {
        why = output_.failure(errno);
    }
    return written;
}

bool DriverLogOutput::finish(std::string& why)
{
    return takeRecords(why) && output_.finish(why);
}
