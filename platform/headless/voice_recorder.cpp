#include "platform/headless/voice_recorder.h"

#include <cstdio>
#include <vector>

#include "platform/headless/voice_recorder_feed.h"

namespace {

std::vector<headless::DriverCallRecord> calls;
std::vector<headless::BlockEndRecord> blockEndings;
// The log keeps calls and block ends in the order they happened.
enum class LogEntry : uint8_t { call, blockEnd };
std::vector<LogEntry> logOrder;
std::vector<int16_t> heard;
uint32_t heardRate = 0;
headless::SoundCardSettings cardSettings;
uint32_t (*recordStamp)() = nullptr;

uint32_t stampNow()
{
    return recordStamp != nullptr ? recordStamp() : 0;
}

// A WAV file has no rate 0; a recording with nothing heard gets this one.
constexpr uint32_t kRateOfSilence = 11025;

void putLittleEndian(std::FILE* file, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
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
    heardRate = 0;
    cardSettings = headless::SoundCardSettings{};
}

void watchDriverCall(const FarCallRegisters& given, uint16_t& axOut)
{
    constexpr uint16_t kInitialise = 3;
    if (given.bx == kInitialise && cardSettings.initResultAx != 0) {
        axOut = cardSettings.initResultAx;
    }
    calls.push_back(
        DriverCallRecord{stampNow(), given.bx, given.ax, given.cx, given.dx, given.esDi, axOut});
    logOrder.push_back(LogEntry::call);
}

void noteBlockEnd(uint64_t timeNanoseconds)
{
    blockEndings.push_back(BlockEndRecord{stampNow(), timeNanoseconds});
    logOrder.push_back(LogEntry::blockEnd);
}

std::vector<int16_t>& audio()
{
    return heard;
}

uint32_t& audioRate()
{
    return heardRate;
}

const headless::SoundCardSettings& card()
{
    return cardSettings;
}

} // namespace headless::recorder

namespace headless {

void stampRecordsWith(uint32_t (*stamp)())
{
    recordStamp = stamp;
}

const std::vector<DriverCallRecord>& driverCalls()
{
    return calls;
}

const std::vector<BlockEndRecord>& blockEnds()
{
    return blockEndings;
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

bool writePlayedAudioWav(const char* path)
{
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    const uint32_t rate = heardRate != 0 ? heardRate : kRateOfSilence;
    const uint32_t dataBytes = static_cast<uint32_t>(heard.size() * 2);
    std::fputs("RIFF", file);
    putLittleEndian(file, 36 + dataBytes, 4);
    std::fputs("WAVEfmt ", file);
    putLittleEndian(file, 16, 4);
    putLittleEndian(file, 1, 2); // PCM
    putLittleEndian(file, 1, 2); // mono
    putLittleEndian(file, rate, 4);
    putLittleEndian(file, rate * 2, 4);
    putLittleEndian(file, 2, 2);
    putLittleEndian(file, 16, 2);
    std::fputs("data", file);
    putLittleEndian(file, dataBytes, 4);
    for (const int16_t sample : heard) {
        putLittleEndian(file, static_cast<uint16_t>(sample), 2);
    }
    const bool written = std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}

bool writeDriverLog(const char* path)
{
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) {
        return false;
    }
    size_t call = 0;
    size_t end = 0;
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
    const bool written = std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}

} // namespace headless
