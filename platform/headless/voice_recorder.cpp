/*
 * Holds in memory what the emulated voice driver was asked and what was heard, for code that looks
 * on from outside. The recorder functions append driver calls, block ends and samples, and the
 * functions in headless read them back, write them out as log lines or build a WAV header. Both
 * sides work on the same variables in the unnamed namespace. Samples and log records can be let go
 * during a long run, while running totals keep sample positions and the block end count measured
 * from the last reset.
 */
#include "platform/headless/voice_recorder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/voice_recorder_feed.h"

namespace {

std::vector<headless::DriverCallRecord> calls;
std::vector<headless::BlockEndRecord> blockEndings;
// The log keeps calls and block ends in the order they happened.
enum class LogEntry : uint8_t { call, blockEnd };
// Holds one entry for each record in calls and blockEndings, so a push to or clear of either must
// be matched here, or writeDriverLogLines would index past a vector's end.
std::vector<LogEntry> logOrder;
std::vector<int16_t> heard;
// Samples let go of before heard[0], and block ends before blockEndings[0].
uint64_t heardForgotten = 0;
size_t blockEndsForgotten = 0;
uint32_t heardRate = 0;
headless::SoundCardSettings cardSettings;

// Lowest byte first, whatever the host's own byte order: 0x1234 in 2 bytes is stored as 34 12.
void putLittleEndian(uint8_t* at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        at[i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
    }
}

} // namespace

namespace headless::recorder {

void reset()
{
    calls.clear();
    blockEndings.clear();
    logOrder.clear();
    heard.clear();
    heardForgotten = 0;
    blockEndsForgotten = 0;
    heardRate = 0;
    cardSettings = headless::SoundCardSettings{};
}

void watchDriverCall(const FarCallRegisters& given, uint16_t& axOut)
{
    constexpr uint16_t kInitialise = 3;
    // Comes before the push, so that the record holds the AX the program really gets.
    if (given.bx == kInitialise && cardSettings.initResultAx != 0) {
        axOut = cardSettings.initResultAx;
    }
    calls.push_back(DriverCallRecord{headless::framePassesDone(), given.bx, given.ax, given.cx,
                                     given.dx, given.esDi, axOut});
    logOrder.push_back(LogEntry::call);
}

void noteBlockEnd(uint64_t timeNanoseconds)
{
    blockEndings.push_back(BlockEndRecord{headless::framePassesDone(), timeNanoseconds});
    logOrder.push_back(LogEntry::blockEnd);
}

uint64_t audioLength()
{
    return heardForgotten + heard.size();
}

void recordSilenceTo(uint64_t length)
{
    if (length > audioLength()) {
        // The length counts from power-on but the vector starts at heardForgotten: with 1000
        // samples let go, a length of 1500 resizes it to 500. The test above keeps this from
        // shrinking the recording.
        heard.resize(static_cast<size_t>(length - heardForgotten), 0);
    }
}

void recordSample(int16_t sample)
{
    heard.push_back(sample);
}

uint32_t& audioRate()
{
    // Hands out the variable itself, so the caller sets the rate by assigning to it.
    return heardRate;
}

const headless::SoundCardSettings& card()
{
    return cardSettings;
}

} // namespace headless::recorder

namespace headless {

const std::vector<DriverCallRecord>& driverCalls()
{
    return calls;
}

const std::vector<BlockEndRecord>& blockEnds()
{
    return blockEndings;
}

size_t blockEndCount()
{
    return blockEndsForgotten + blockEndings.size();
}

void installSoundCard(const SoundCardSettings& settings)
{
    cardSettings = settings;
}

const std::vector<int16_t>& playedAudio()
{
    return heard;
}

uint32_t playedAudioRate()
{
    return heardRate;
}

uint64_t playedAudioLength()
{
    return recorder::audioLength();
}

std::span<const int16_t> playedAudioFrom(uint64_t first)
{
    // A position already let go is clamped to the oldest sample held, since the unsigned
    // subtraction would otherwise wrap to a huge number.
    const uint64_t skipped = first > heardForgotten ? first - heardForgotten : 0;
    if (skipped >= heard.size()) {
        return {};
    }
    // The span points into heard, so a later append, erase or reset can invalidate it.
    return std::span<const int16_t>(heard).subspan(static_cast<size_t>(skipped));
}

void forgetPlayedAudioBefore(uint64_t first)
{
    const uint64_t count = first > heardForgotten ? first - heardForgotten : 0;
    // With 100 let go, 50 held and first at 400, count is 300 but only 50 are dropped. The total
    // then grows by 50, not 300, which leaves audioLength() unchanged.
    const size_t dropped = count < heard.size() ? static_cast<size_t>(count) : heard.size();
    heard.erase(heard.begin(), heard.begin() + static_cast<ptrdiff_t>(dropped));
    heardForgotten += dropped;
}

std::array<uint8_t, kWavHeaderBytes> wavHeader(uint32_t rateHz, uint64_t samples)
{
    // The RIFF size counts the 36 header bytes after its own field as well as the data, and the
    // sum must fit 32 bits.
    constexpr uint64_t kLargestData = UINT32_MAX - 36;
    // May wrap for a huge or unknown length; the result is used only when the sample count passes
    // the limit below.
    const uint64_t bytes = samples * 2;
    const uint32_t dataBytes =
        samples <= kLargestData / 2 ? static_cast<uint32_t>(bytes) : UINT32_MAX;
    // Real data sizes are even, so the odd UINT32_MAX can only mean too long or unknown, and
    // adding 36 to it would wrap.
    const uint32_t riffBytes = dataBytes == UINT32_MAX ? UINT32_MAX : 36 + dataBytes;
    std::array<uint8_t, kWavHeaderBytes> header{'R', 'I', 'F', 'F', 0,   0,   0,   0,
                                                'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    putLittleEndian(&header[4], riffBytes, 4);
    putLittleEndian(&header[16], 16, 4);
    putLittleEndian(&header[20], 1, 2); // PCM
    putLittleEndian(&header[22], 1, 2); // mono
    putLittleEndian(&header[24], rateHz, 4);
    // Bytes per second, at two bytes a sample: 11025 Hz gives 22050.
    putLittleEndian(&header[28], rateHz * 2, 4);
    putLittleEndian(&header[32], 2, 2);
    putLittleEndian(&header[34], 16, 2);
    header[36] = 'd';
    header[37] = 'a';
    header[38] = 't';
    header[39] = 'a';
    putLittleEndian(&header[40], dataBytes, 4);
    return header;
}

bool writeDriverLogLines(std::FILE* file)
{
    size_t call = 0;
    size_t end = 0;
    // Each kind of record has its own index, and logOrder says which one advances next, which
    // restores the order of events.
    for (const LogEntry entry : logOrder) {
        if (entry == LogEntry::call) {
            const DriverCallRecord& c = calls[call++];
            std::fprintf(file, "frame %u function %u ax %04X -> %04X es:di %04X:%04X\n", c.frame,
                         c.function, c.axIn, c.axOut, c.esDi.segment, c.esDi.offset);
        } else {
            const BlockEndRecord& e = blockEndings[end++];
            std::fprintf(file, "frame %u block end %llu ns\n", e.frame,
                         static_cast<unsigned long long>(e.timeNanoseconds));
        }
    }
    // The stream's error flag is sticky, so one check after the loop covers all the lines.
    return std::ferror(file) == 0;
}

void forgetDriverRecords()
{
    // Must be added before the clear below, so that blockEndCount() stays the same.
    blockEndsForgotten += blockEndings.size();
    calls.clear();
    blockEndings.clear();
    logOrder.clear();
}

} // namespace headless
