// Two recordings of the same music against each other: intro-capture's and
// DOSBox's, both raw mono 16-bit little-endian samples, each at its own rate.
//
//   voice_match SECONDS OURS OUR_RATE THEIRS THEIR_RATE
//
// Each is taken from its first sound on (the first sample of magnitude 256
// or more), so the two start together, and ours is brought to their rate as
// DOSBox's mixer brings the card's samples to its own: by straight lines
// between them. Our recording is silent (exactly 0) only where no block
// plays, so its sound between silences of 2 ms or more is one block each.
// For each block the lag of THEIRS against OURS is measured at its start
// and at its end (the shift within 20 ms of the lag before that best
// correlates 100 ms there, so that lags may add up over many joins):
// the two differ by as much as the block's length does, and between them
// the lag is taken to move evenly (in a block the recording cuts short, at
// the pace it moved in the whole block before). The check passes
// when, over SECONDS, each block's length is within 1 ms of ours, each block
// correlates at 0.9 or more with ours (another block in its place would
// not), and the whole, each block at its own lag, correlates at 0.95 or
// more. The silences between blocks are reported: the sequencer starts the
// next block at the first frame after one ends, so a join that falls close
// to a frame may wait one frame longer on one PC than on the other.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<double> readSamples(const char* path)
{
    std::vector<double> samples;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "voice_match: cannot read %s\n", path);
        std::exit(66);
    }
    unsigned char bytes[2];
    while (std::fread(bytes, 1, 2, file) == 2) {
        samples.push_back(static_cast<int16_t>(bytes[0] | bytes[1] << 8));
    }
    std::fclose(file);
    return samples;
}

// From the first sample of magnitude 256 or more on.
std::vector<double> fromFirstSound(const std::vector<double>& samples)
{
    size_t first = 0;
    while (first < samples.size() && std::fabs(samples[first]) < 256) {
        ++first;
    }
    return {samples.begin() + static_cast<long>(first), samples.end()};
}

struct Sums {
    double x = 0, y = 0, xx = 0, yy = 0, xy = 0, n = 0;

    void add(double a, double b)
    {
        x += a;
        y += b;
        xx += a * a;
        yy += b * b;
        xy += a * b;
        n += 1;
    }

    double correlation() const
    {
        const double cov = xy - x * y / n;
        const double var = (xx - x * x / n) * (yy - y * y / n);
        return var > 0 ? cov / std::sqrt(var) : 0;
    }
};

// ours[from, to) against theirs shifted by lag samples.
Sums correlate(const std::vector<double>& ours, const std::vector<double>& theirs, long from,
               long to, long lag)
{
    Sums sums;
    for (long i = from; i < to; ++i) {
        const long j = i + lag;
        if (i >= 0 && i < static_cast<long>(ours.size()) && j >= 0 &&
            j < static_cast<long>(theirs.size())) {
            sums.add(ours[i], theirs[j]);
        }
    }
    return sums;
}

// The lag within reach of around that best lines up ours[from, from + window).
long bestLag(const std::vector<double>& ours, const std::vector<double>& theirs, long from,
             long window, long around, long reach)
{
    long best = around;
    double bestCorrelation = -2;
    for (long lag = around - reach; lag <= around + reach; ++lag) {
        const double c = correlate(ours, theirs, from, from + window, lag).correlation();
        if (c > bestCorrelation) {
            bestCorrelation = c;
            best = lag;
        }
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: voice_match SECONDS OURS OUR_RATE THEIRS THEIR_RATE\n");
        return 64;
    }
    const double seconds = std::strtod(argv[1], nullptr);
    const std::vector<double> ours = fromFirstSound(readSamples(argv[2]));
    const double ourRate = std::strtod(argv[3], nullptr);
    const std::vector<double> theirs = fromFirstSound(readSamples(argv[4]));
    const double rate = std::strtod(argv[5], nullptr);
    const long span = std::lround(seconds * rate);
    const long ourSpan = std::lround(seconds * ourRate);
    if (static_cast<long>(ours.size()) < ourSpan || static_cast<long>(theirs.size()) < span) {
        std::printf("FAILED: the recordings hold %.2f s and %.2f s of music, not %.0f s\n",
                    static_cast<double>(ours.size()) / ourRate,
                    static_cast<double>(theirs.size()) / rate, seconds);
        return 1;
    }

    // Ours at their rate, by straight lines.
    std::vector<double> oursAtTheirRate(static_cast<size_t>(span));
    for (long j = 0; j < span; ++j) {
        const double at = static_cast<double>(j) * ourRate / rate;
        const auto k = static_cast<size_t>(at);
        const double next = k + 1 < ours.size() ? ours[k + 1] : ours[k];
        oursAtTheirRate[static_cast<size_t>(j)] =
            ours[k] + (next - ours[k]) * (at - static_cast<double>(k));
    }

    // Our blocks: [start, end) at their rate.
    struct Block {
        long start;
        long end;
    };
    std::vector<Block> blocks;
    const long shortestSilence = std::lround(0.002 * ourRate);
    const auto atTheirRate = [&](long i) {
        return std::lround(static_cast<double>(i) * rate / ourRate);
    };
    long silent = 0;
    long blockStart = 0;
    for (long i = 0; i < ourSpan; ++i) {
        if (ours[static_cast<size_t>(i)] == 0) {
            ++silent;
            continue;
        }
        if (silent >= shortestSilence) {
            blocks.push_back(Block{atTheirRate(blockStart), atTheirRate(i - silent)});
            blockStart = i;
        }
        silent = 0;
    }
    blocks.push_back(Block{atTheirRate(blockStart), span});

    const long window = std::lround(0.1 * rate);
    const long reach = std::lround(0.05 * rate);
    const double millisecond = rate / 1000;
    bool passed = true;
    Sums whole;
    long previousEndLag = 0;
    // How far the lag moved per sample over the last whole block: a block
    // cut by the end of the recording has no end to measure, so its lag
    // moves on at that pace, the clocks' own.
    double lagPace = 0;
    for (size_t k = 0; k < blocks.size(); ++k) {
        const Block& block = blocks[k];
        const bool complete = k + 1 < blocks.size();
        const long startLag =
            bestLag(oursAtTheirRate, theirs, block.start, window, previousEndLag, reach);
        const long endLag =
            complete
                ? bestLag(oursAtTheirRate, theirs, block.end - window, window, startLag, reach)
                : startLag + std::lround(lagPace * static_cast<double>(block.end - block.start));
        if (complete) {
            lagPace = static_cast<double>(endLag - startLag) /
                      static_cast<double>(block.end - block.start);
        }
        // The lag moves evenly from the block's start to its end, as a clock
        // that runs a little fast or slow moves it.
        Sums sums;
        for (long i = block.start; i < block.end; ++i) {
            const long j =
                i + startLag + (endLag - startLag) * (i - block.start) / (block.end - block.start);
            if (j >= 0 && j < static_cast<long>(theirs.size())) {
                sums.add(oursAtTheirRate[static_cast<size_t>(i)], theirs[static_cast<size_t>(j)]);
                whole.add(oursAtTheirRate[static_cast<size_t>(i)], theirs[static_cast<size_t>(j)]);
            }
        }
        // A cut block's length is not measured, only its sound.
        const double lengthDifference =
            complete ? static_cast<double>(endLag - startLag) / millisecond : 0.0;
        const double silenceDifference =
            static_cast<double>(startLag - previousEndLag) / millisecond;
        previousEndLag = endLag;
        const bool lengthOk = std::fabs(lengthDifference) <= 1.0;
        const bool sameBlock = sums.correlation() >= 0.9;
        passed = passed && lengthOk && sameBlock;
        std::printf("block %zu at %.3f s: %.3f s%s, length %+.2f ms against ours, silence before "
                    "it %+.2f ms, correlation %.3f%s%s\n",
                    k + 1, static_cast<double>(block.start) / rate,
                    static_cast<double>(block.end - block.start) / rate, complete ? "" : " (cut)",
                    lengthDifference, silenceDifference, sums.correlation(),
                    lengthOk ? "" : "  <- more than 1 ms", sameBlock ? "" : "  <- another sound");
    }
    const double correlation = whole.correlation();
    std::printf("%zu blocks in %.0f s, correlation %.4f over the whole\n", blocks.size(), seconds,
                correlation);
    if (correlation < 0.95) {
        std::printf("FAILED: the correlation is below 0.95\n");
    }
    return passed && correlation >= 0.95 ? 0 : 1;
}
