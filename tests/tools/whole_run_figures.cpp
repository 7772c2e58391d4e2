// The figures of the whole-run checks (tests/e2e, tests/dos, bench): what
// they read from the files a run leaves (a WAV's header, a log of retrace
// times, raw pictures, the DOS PC's dumps) and the arithmetic on rates and
// periods, done here once with the display's own timing
// (platform/machine/refresh_timing.h) instead of in each script's awk.
//
// Usage: whole_run_figures COMMAND ARGUMENTS (see kCommands below). A
// figure goes to standard output; a verdict is the exit code, 0 for yes and
// 1 for no, with its reason on standard error; 64 is a wrong use and 66 a
// file that cannot be read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/machine/refresh_timing.h"

namespace {

using refresh_timing::Rate;

constexpr int kUsage = 64;
constexpr int kNoInput = 66;
// The PC's interval timer, whose ticks the DOS PC's pace counts.
constexpr double kTimerHz = 1'193'182;

[[noreturn]] void cannotRead(const char* path)
{
    std::fprintf(stderr, "whole_run_figures: cannot read %s\n", path);
    std::exit(kNoInput);
}

std::vector<unsigned char> bytesOf(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        cannotRead(path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double number(const char* text)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0') {
        std::fprintf(stderr, "whole_run_figures: '%s' is not a number\n", text);
        std::exit(kUsage);
    }
    return value;
}

uint64_t whole(const char* text)
{
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0') {
        std::fprintf(stderr, "whole_run_figures: '%s' is not a whole number\n", text);
        std::exit(kUsage);
    }
    return value;
}

// A rate as the programs take it: vga, or whole Hz.
Rate rateOf(const char* text)
{
    if (std::strcmp(text, "vga") == 0) {
        return refresh_timing::kVgaRate;
    }
    return Rate{whole(text), 1};
}

double periodNanoseconds(Rate rate)
{
    return 1e9 * static_cast<double>(rate.seconds) / static_cast<double>(rate.refreshes);
}

uint32_t little32(const std::vector<unsigned char>& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// A WAV file's format and samples, found by its chunks.
struct Wav {
    uint32_t rate = 0;
    uint16_t channels = 0;
    uint16_t bits = 0;
    size_t dataAt = 0;
    size_t dataBytes = 0;
};

Wav wavOf(const char* path, const std::vector<unsigned char>& bytes)
{
    Wav wav;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        std::fprintf(stderr, "whole_run_figures: %s is not a WAV file\n", path);
        std::exit(1);
    }
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const size_t size = little32(bytes, at + 4);
        const size_t body = at + 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && body + 16 <= bytes.size()) {
            wav.channels = static_cast<uint16_t>(bytes[body + 2] | bytes[body + 3] << 8);
            wav.rate = little32(bytes, body + 4);
            wav.bits = static_cast<uint16_t>(bytes[body + 14] | bytes[body + 15] << 8);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            wav.dataAt = body;
            // Written through a pipe, the lengths are unknown: to the end.
            wav.dataBytes = std::min(size, bytes.size() - body);
            break;
        }
        at = body + size + (size & 1);
    }
    if (wav.rate == 0 || wav.dataAt == 0) {
        std::fprintf(stderr, "whole_run_figures: %s has no format or no samples\n", path);
        std::exit(1);
    }
    return wav;
}

// A log's numbers, one at the start of a line (retrace times in ns); lines
// that start otherwise are notes.
std::vector<double> timesOf(const char* path)
{
    std::ifstream in(path);
    if (!in) {
        cannotRead(path);
    }
    std::vector<double> times;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
            times.push_back(std::strtod(line.c_str(), nullptr));
        }
    }
    return times;
}

// ---- the commands ----------------------------------------------------------

// wav-rate FILE: the samples a second.
int wavRate(char** arguments)
{
    const auto bytes = bytesOf(arguments[0]);
    std::printf("%u\n", wavOf(arguments[0], bytes).rate);
    return 0;
}

// wav-samples FILE [SECONDS]: the samples as they stand in the file, all of
// them or the first seconds' (a failure when there are fewer).
int wavSamples(char** arguments)
{
    const auto bytes = bytesOf(arguments[0]);
    const Wav wav = wavOf(arguments[0], bytes);
    size_t length = wav.dataBytes;
    if (arguments[1] != nullptr) {
        const size_t wanted = whole(arguments[1]) * wav.rate * wav.channels * (wav.bits / 8);
        if (wanted > length) {
            std::fprintf(stderr, "whole_run_figures: %s holds less than %s s\n", arguments[0],
                         arguments[1]);
            return 1;
        }
        length = wanted;
    }
    std::fwrite(bytes.data() + wav.dataAt, 1, length, stdout);
    return 0;
}

// silence-ms FILE RATE: the longest run of silent samples (exactly 0) in raw
// mono 16-bit little-endian samples, in whole milliseconds.
int silenceMs(char** arguments)
{
    const auto bytes = bytesOf(arguments[0]);
    const double rate = number(arguments[1]);
    size_t run = 0;
    size_t most = 0;
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
        run = (bytes[at] | bytes[at + 1]) == 0 ? run + 1 : 0;
        most = std::max(most, run);
    }
    std::printf("%d\n", static_cast<int>(static_cast<double>(most) * 1000 / rate));
    return 0;
}

// channels-off WANT GOT: two 320x200 pictures of raw 8-bit RGB against each
// other, as "MOST BEYOND2": the largest difference of a channel and how many
// differ by more than 2; "256 all" when either is not that size.
int channelsOff(char** arguments)
{
    const auto want = bytesOf(arguments[0]);
    const auto got = bytesOf(arguments[1]);
    constexpr size_t kChannels = 320 * 200 * 3;
    if (want.size() != kChannels || got.size() != kChannels) {
        std::printf("256 all\n");
        return 0;
    }
    int most = 0;
    int beyond = 0;
    for (size_t at = 0; at < kChannels; ++at) {
        const int difference = std::abs(want[at] - got[at]);
        most = std::max(most, difference);
        beyond += difference > 2;
    }
    std::printf("%d %d\n", most, beyond);
    return 0;
}

// retrace-steps LOG: the retraces' count and their mean step in ms from the
// first to the last, "none" for the step when one came less than half a
// refresh of 60 Hz after the one before (a refresh seen twice).
int retraceSteps(char** arguments)
{
    const auto times = timesOf(arguments[0]);
    bool twice = false;
    for (size_t i = 1; i < times.size(); ++i) {
        twice |= times[i] - times[i - 1] < 1e9 / 120;
    }
    if (times.size() < 2 || twice) {
        std::printf("%zu none\n", times.size());
    } else {
        std::printf("%zu %.4f\n", times.size(),
                    (times.back() - times.front()) / static_cast<double>(times.size() - 1) / 1e6);
    }
    return 0;
}

// paused-after LOG: the retraces before the first gap of over a second (a
// pause), or all of them.
int pausedAfter(char** arguments)
{
    const auto times = timesOf(arguments[0]);
    size_t count = times.size();
    for (size_t i = 1; i < times.size(); ++i) {
        if (times[i] - times[i - 1] > 1e9) {
            count = i;
            break;
        }
    }
    std::printf("%zu\n", count);
    return 0;
}

// on-the-grid LOG RATE COUNT: whether the first COUNT retraces keep to the
// grid of RATE: none seen twice, their mean step within 0.1% of the period,
// at most 1% of the refreshes lost to the host and one step in 20 more than
// 3 ms off the grid.
int onTheGrid(char** arguments)
{
    const auto times = timesOf(arguments[0]);
    const double period = periodNanoseconds(rateOf(arguments[1]));
    const size_t until = std::min<size_t>(whole(arguments[2]), times.size());
    long twice = 0;
    long lost = 0;
    long offGrid = 0;
    long count = 0;
    double sum = 0;
    for (size_t i = 1; i < until; ++i) {
        const double step = times[i] - times[i - 1];
        const long steps = std::lround(std::floor(step / period + 0.5));
        if (steps < 1) {
            ++twice;
        } else if (steps > 1) {
            lost += steps - 1;
        } else {
            sum += step;
            ++count;
        }
        if (steps >= 1 && std::abs(step - static_cast<double>(steps) * period) > 3e6) {
            ++offGrid;
        }
    }
    const double mean = count > 0 ? sum / static_cast<double>(count) : 0;
    std::printf("mean retrace step  %.4f ms (%ld steps), %ld refreshes lost to the host, %ld off "
                "the grid\n",
                mean / 1e6, count, lost, offGrid);
    const char* fault = nullptr;
    if (twice > 0) {
        fault = "refreshes seen twice";
    } else if (mean < period * 0.999 || mean > period * 1.001) {
        fault = "the mean step is not the period";
    } else if (lost * 100 > count) {
        fault = "more than 1% of the refreshes lost";
    } else if (offGrid * 20 > count) {
        fault = "more than one in 20 retraces off the grid";
    }
    if (fault != nullptr) {
        std::fprintf(stderr, "%s (period %.4f ms)\n", fault, period / 1e6);
        return 1;
    }
    return 0;
}

// presenter-counts LOG: "SHOWN NEVER" from a presenter's log, its lines
// "frames shown N" and "frames never shown N"; nothing, and a failure, when
// either is missing.
int presenterCounts(char** arguments)
{
    std::ifstream in(arguments[0]);
    std::string line;
    long shown = -1;
    long never = -1;
    while (std::getline(in, line)) {
        std::sscanf(line.c_str(), "frames shown %ld", &shown);
        std::sscanf(line.c_str(), "frames never shown %ld", &never);
    }
    if (shown < 0 || never < 0) {
        return 1;
    }
    std::printf("%ld %ld\n", shown, never);
    return 0;
}

// longest-gap LOG: the longest gap between retraces in whole ms, and how
// many retraces came in the second from the one that ended it.
int longestGap(char** arguments)
{
    const auto times = timesOf(arguments[0]);
    double gap = 0;
    size_t at = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        if (times[i] - times[i - 1] > gap) {
            gap = times[i] - times[i - 1];
            at = i;
        }
    }
    size_t count = 0;
    for (size_t i = at; i < times.size() && times[i] - times[at] < 1e9; ++i) {
        ++count;
    }
    std::printf("%d %zu\n", static_cast<int>(gap / 1e6), count);
    return 0;
}

// lost-refreshes LOG: the refreshes of mode 13h's clock that no retrace in
// the log fell in, between the first and the last (each is seen less than a
// refresh late).
int lostRefreshes(char** arguments)
{
    const auto times = timesOf(arguments[0]);
    long lost = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        lost += static_cast<long>(refresh_timing::refreshAt(static_cast<uint64_t>(times[i]))) -
                static_cast<long>(refresh_timing::refreshAt(static_cast<uint64_t>(times[i - 1]))) -
                1;
    }
    std::printf("%ld\n", lost);
    return 0;
}

// join-verdict N CAPTURED_MS HEARD_MS LOST TOLERANCE_MS: the line of join N,
// a silence between blocks as the capture and the real run heard it; it
// passes when the real one is within the tolerance of the capture's, or of
// it a whole number of refreshes (at most LOST) later; "(K refresh late)".
int joinVerdict(char** arguments)
{
    const double captured = number(arguments[1]);
    const double heard = number(arguments[2]);
    const uint64_t lost = whole(arguments[3]);
    const double tolerance = number(arguments[4]);
    const double difference = heard - captured;
    const double period = refresh_timing::kRefreshSeconds * 1000;
    std::printf("%4s  %10.3f  %7.3f  %+10.3f", arguments[0], captured, heard, difference);
    for (uint64_t late = 0; late <= lost; ++late) {
        const double off = difference - static_cast<double>(late) * period;
        if (off <= tolerance && off >= -tolerance) {
            if (late > 0) {
                std::printf("  (%llu refresh late)", static_cast<unsigned long long>(late));
            }
            std::printf("\n");
            return 0;
        }
    }
    std::printf("  FAIL\n");
    return 1;
}

// pace-lost PACE.BIN FRAMES: how many more refreshes than FRAMES - 1 the DOS
// PC's passes took, from the timer ticks it counted (a 32-bit count).
int paceLost(char** arguments)
{
    const auto bytes = bytesOf(arguments[0]);
    if (bytes.size() < 4) {
        std::fprintf(stderr, "whole_run_figures: %s holds no count\n", arguments[0]);
        return 1;
    }
    const double refreshes =
        little32(bytes, 0) * static_cast<double>(refresh_timing::kRefreshesPerSecondNumerator) /
        static_cast<double>(refresh_timing::kRefreshesPerSecondDenominator) / kTimerHz;
    const double lost = refreshes - static_cast<double>(whole(arguments[1]) - 1);
    std::printf("%ld\n", static_cast<long>(lost + 0.5));
    return 0;
}

// screen-text SCREEN.BIN: the 80x25 text screen a dump holds (a character
// and its attribute for each cell), as 25 lines with their trailing spaces
// removed (intro-capture --screen's form); a control character shows as a
// space.
int screenText(char** arguments)
{
    const auto bytes = bytesOf(arguments[0]);
    for (size_t row = 0; row < 25; ++row) {
        std::string line;
        for (size_t column = 0; column < 80; ++column) {
            const size_t at = 2 * (row * 80 + column);
            const unsigned char c = at < bytes.size() ? bytes[at] : ' ';
            line += c < 32 ? ' ' : static_cast<char>(c);
        }
        line.erase(line.find_last_not_of(' ') + 1);
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

// screen-attribute SCREEN.BIN ROW COLUMN: a cell's attribute.
int screenAttribute(char** arguments)
{
    const auto bytes = bytesOf(arguments[0]);
    const size_t at = 2 * (whole(arguments[1]) * 80 + whole(arguments[2])) + 1;
    if (at >= bytes.size()) {
        std::fprintf(stderr, "whole_run_figures: %s has no such cell\n", arguments[0]);
        return 1;
    }
    std::printf("%d\n", bytes[at]);
    return 0;
}

// rate-fraction: mode 13h's refresh rate in lowest terms, as ffprobe says a
// rate (125875/1796).
int rateFraction(char**)
{
    std::printf("%llu/%llu\n",
                static_cast<unsigned long long>(refresh_timing::kRefreshesPerSecondNumerator),
                static_cast<unsigned long long>(refresh_timing::kRefreshesPerSecondDenominator));
    return 0;
}

// same-rate FRACTION: whether a rate said as a fraction (ffprobe's) is mode
// 13h's within one part in 10 million.
int sameRate(char** arguments)
{
    const char* slash = std::strchr(arguments[0], '/');
    if (slash == nullptr) {
        return kUsage;
    }
    const double said =
        number(std::string(arguments[0], static_cast<size_t>(slash - arguments[0])).c_str()) /
        number(slash + 1);
    const double vga = static_cast<double>(refresh_timing::kRefreshesPerSecondNumerator) /
                       static_cast<double>(refresh_timing::kRefreshesPerSecondDenominator);
    return std::abs(said / vga - 1) < 1e-7 ? 0 : 1;
}

// refresh-hz: mode 13h's refresh rate in Hz.
int refreshHz(char**)
{
    std::printf("%.6f\n", static_cast<double>(refresh_timing::kRefreshesPerSecondNumerator) /
                              static_cast<double>(refresh_timing::kRefreshesPerSecondDenominator));
    return 0;
}

// refresh-ns [RATE]: one refresh in nanoseconds, to a tenth of one.
int refreshNs(char** arguments)
{
    const Rate rate = arguments[0] != nullptr ? rateOf(arguments[0]) : refresh_timing::kVgaRate;
    std::printf("%.1f\n", periodNanoseconds(rate));
    return 0;
}

// refresh-ms [RATE]: one refresh in milliseconds, as the reports give it.
int refreshMs(char** arguments)
{
    const Rate rate = arguments[0] != nullptr ? rateOf(arguments[0]) : refresh_timing::kVgaRate;
    std::printf("%.3f\n", periodNanoseconds(rate) / 1e6);
    return 0;
}

// refresh-seconds N [RATE]: when refresh N begins, in seconds.
int refreshSeconds(char** arguments)
{
    const Rate rate = arguments[1] != nullptr ? rateOf(arguments[1]) : refresh_timing::kVgaRate;
    std::printf("%.6f\n", static_cast<double>(whole(arguments[0])) *
                              static_cast<double>(rate.seconds) /
                              static_cast<double>(rate.refreshes));
    return 0;
}

// refresh-tick N TICKS_PER_SECOND: a clock's tick nearest to refresh N's
// start (a recording's sample).
int refreshTick(char** arguments)
{
    std::printf("%llu\n", static_cast<unsigned long long>(refresh_timing::tickAtRefresh(
                              whole(arguments[0]), whole(arguments[1]))));
    return 0;
}

// refresh-of-tick TICK TICKS_PER_SECOND: the refresh under way at a clock's
// tick.
int refreshOfTick(char** arguments)
{
    const unsigned __int128 top = static_cast<unsigned __int128>(whole(arguments[0])) *
                                  refresh_timing::kRefreshesPerSecondNumerator;
    const unsigned __int128 bottom = static_cast<unsigned __int128>(whole(arguments[1])) *
                                     refresh_timing::kRefreshesPerSecondDenominator;
    std::printf("%llu\n", static_cast<unsigned long long>(top / bottom));
    return 0;
}

// frame-times COUNT RATE: whether the frame times on standard input (in
// seconds, one a line, blank lines aside) are COUNT, each within half a
// millisecond of its refresh at RATE.
int frameTimes(char** arguments)
{
    const uint64_t count = whole(arguments[0]);
    const Rate rate = rateOf(arguments[1]);
    uint64_t frame = 0;
    uint64_t off = 0;
    char line[256];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        if (line[0] == '\n' || line[0] == '\0') {
            continue;
        }
        const double due = static_cast<double>(frame) * static_cast<double>(rate.seconds) /
                           static_cast<double>(rate.refreshes);
        off += std::abs(std::strtod(line, nullptr) - due) > 0.0005;
        ++frame;
    }
    if (off > 0 || frame != count) {
        std::fprintf(stderr, "%llu frames, %llu off their refreshes\n",
                     static_cast<unsigned long long>(frame), static_cast<unsigned long long>(off));
        return 1;
    }
    return 0;
}

// png-size FILE: a PNG's size as WIDTHxHEIGHT, from its header.
int pngSize(char** arguments)
{
    const auto bytes = bytesOf(arguments[0]);
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 1, "PNG", 3) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        std::fprintf(stderr, "whole_run_figures: %s is not a PNG file\n", arguments[0]);
        return 1;
    }
    const auto big32 = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
               bytes[at + 3];
    };
    std::printf("%ux%u\n", big32(16), big32(20));
    return 0;
}

// first-sound FILE: the first sample that is not silent (exactly 0) in raw
// mono 16-bit little-endian samples, counted from 0; a failure if none is.
int firstSound(char** arguments)
{
    const auto bytes = bytesOf(arguments[0]);
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
        if ((bytes[at] | bytes[at + 1]) != 0) {
            std::printf("%zu\n", at / 2);
            return 0;
        }
    }
    std::fprintf(stderr, "whole_run_figures: %s is silent\n", arguments[0]);
    return 1;
}

// A decimal, or nothing for a text that is none.
bool decimal(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text;
}

// above VALUE LIMIT: whether VALUE > LIMIT. A value that is no number is
// not.
int above(char** arguments)
{
    double value = 0;
    return decimal(arguments[0], value) && value > number(arguments[1]) ? 0 : 1;
}

// near VALUE TARGET TOLERANCE: whether VALUE is less than TOLERANCE from
// TARGET.
int near(char** arguments)
{
    double value = 0;
    return decimal(arguments[0], value) &&
                   std::abs(value - number(arguments[1])) < number(arguments[2])
               ? 0
               : 1;
}

// between LOW VALUE HIGH: whether LOW <= VALUE <= HIGH, in decimals (either
// bound may be "-" for none). A value that is no number is outside.
int between(char** arguments)
{
    double value = 0;
    if (!decimal(arguments[1], value)) {
        return 1;
    }
    const bool aboveLow = std::strcmp(arguments[0], "-") == 0 || value >= number(arguments[0]);
    const bool belowHigh = std::strcmp(arguments[2], "-") == 0 || value <= number(arguments[2]);
    return aboveLow && belowHigh ? 0 : 1;
}

struct Command {
    const char* name;
    int fewest;
    int most;
    int (*run)(char**);
};

constexpr Command kCommands[] = {
    {"wav-rate", 1, 1, wavRate},
    {"wav-samples", 1, 2, wavSamples},
    {"silence-ms", 2, 2, silenceMs},
    {"channels-off", 2, 2, channelsOff},
    {"retrace-steps", 1, 1, retraceSteps},
    {"paused-after", 1, 1, pausedAfter},
    {"on-the-grid", 3, 3, onTheGrid},
    {"presenter-counts", 1, 1, presenterCounts},
    {"longest-gap", 1, 1, longestGap},
    {"lost-refreshes", 1, 1, lostRefreshes},
    {"join-verdict", 5, 5, joinVerdict},
    {"pace-lost", 2, 2, paceLost},
    {"screen-text", 1, 1, screenText},
    {"screen-attribute", 3, 3, screenAttribute},
    {"rate-fraction", 0, 0, rateFraction},
    {"same-rate", 1, 1, sameRate},
    {"refresh-hz", 0, 0, refreshHz},
    {"refresh-ns", 0, 1, refreshNs},
    {"refresh-ms", 0, 1, refreshMs},
    {"refresh-seconds", 1, 2, refreshSeconds},
    {"refresh-tick", 2, 2, refreshTick},
    {"refresh-of-tick", 2, 2, refreshOfTick},
    {"frame-times", 2, 2, frameTimes},
    {"png-size", 1, 1, pngSize},
    {"first-sound", 1, 1, firstSound},
    {"above", 2, 2, above},
    {"near", 3, 3, near},
    {"between", 3, 3, between},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2) {
        for (const Command& command : kCommands) {
            const int given = argc - 2;
            if (std::strcmp(argv[1], command.name) == 0 && given >= command.fewest &&
                given <= command.most) {
                return command.run(argv + 2);
            }
        }
    }
    std::fprintf(stderr, "usage: whole_run_figures COMMAND ARGUMENTS; the commands:");
    for (const Command& command : kCommands) {
        std::fprintf(stderr, " %s", command.name);
    }
    std::fprintf(stderr, "\n");
    return kUsage;
}
