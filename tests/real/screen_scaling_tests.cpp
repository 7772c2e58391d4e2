// The picture in the window: 4:3 like a VGA monitor, pixels sharp, and the
// processor's scaler true to the layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/real/display/screen_layout.h"
#include "platform/real/display/software_scaler.h"

namespace {

using real_pc::AxisSample;
using real_pc::fitFourByThree;
using real_pc::ShownRect;

struct FitCase {
    int windowWidth, windowHeight;
    ShownRect expected;
};

TEST(ScreenLayout, PictureIsTheLargestCentredFourByThree)
{
    const FitCase cases[] = {
        {960, 720, {0, 0, 960, 720}},   {1280, 720, {160, 0, 960, 720}},
        {800, 800, {0, 100, 800, 600}}, {1920, 1080, {240, 0, 1440, 1080}},
        {641, 480, {0, 0, 640, 480}},   {321, 240, {0, 0, 320, 240}},
        {1000, 1, {499, 0, 1, 1}},      {0, 480, {}},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(fitFourByThree(c.windowWidth, c.windowHeight), c.expected)
            << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST(ScreenLayout, PrescaleMakesEachPixelAtLeastAsLargeAsShown)
{
    EXPECT_EQ(real_pc::prescaleFactor(320, 960), 3);
    EXPECT_EQ(real_pc::prescaleFactor(200, 720), 4);
    EXPECT_EQ(real_pc::prescaleFactor(200, 600), 3);
    EXPECT_EQ(real_pc::prescaleFactor(320, 320), 1);
    EXPECT_EQ(real_pc::prescaleFactor(320, 100), 1);
}

std::vector<AxisSample> samples(int source, int shown)
{
    std::vector<AxisSample> out(static_cast<size_t>(shown));
    real_pc::sampleAxis(source, shown, out.data());
    return out;
}

TEST(ScreenLayout, WholeNumberScaleIsPureReplication)
{
    const std::vector<AxisSample> columns = samples(320, 960);
    for (int x = 0; x < 960; ++x) {
        EXPECT_EQ(columns[x],
                  (AxisSample{static_cast<uint16_t>(x / 3), static_cast<uint16_t>(x / 3), 0}))
            << "column " << x;
    }
}

// 200 rows on 720: every source row shows in full on at least three rows,
// in order, and only seams between two neighbours are blended.
TEST(ScreenLayout, FractionalScaleBlendsOnlyTheSeams)
{
    const std::vector<AxisSample> rows = samples(200, 720);
    std::vector<int> pureRows(200, 0);
    int blended = 0;
    for (int y = 0; y < 720; ++y) {
        const AxisSample& row = rows[y];
        ASSERT_LT(row.first, 200);
        if (y > 0) {
            EXPECT_GE(row.first, rows[y - 1].first) << "row " << y;
        }
        if (row.weightOfSecond == 0) {
            EXPECT_EQ(row.second, row.first);
            ++pureRows[row.first];
        } else {
            ++blended;
            EXPECT_EQ(row.second, row.first + 1) << "row " << y;
            EXPECT_LT(row.weightOfSecond, real_pc::kWeightOne);
        }
    }
    for (int source = 0; source < 200; ++source) {
        EXPECT_GE(pureRows[source], 2) << "source row " << source;
    }
    EXPECT_LE(blended, 200);
    EXPECT_EQ(rows.front().first, 0);
    EXPECT_EQ(rows.back().first, 199);
}

TEST(ScreenLayout, SixBitComponentsSpanTheFullRange)
{
    EXPECT_EQ(real_pc::eightBitsOfSixBits(0), 0);
    EXPECT_EQ(real_pc::eightBitsOfSixBits(63), 255);
    for (uint8_t c = 0; c < 64; ++c) {
        EXPECT_EQ(real_pc::eightBitsOfSixBits(c) >> 2, c) << int{c};
        if (c > 0) {
            EXPECT_GT(real_pc::eightBitsOfSixBits(c), real_pc::eightBitsOfSixBits(c - 1));
        }
    }
    // The DAC keeps only the low six bits.
    EXPECT_EQ(real_pc::eightBitsOfSixBits(0x40 | 63), 255);
}

TEST(SoftwareScaler, BlendKeepsChannelsApart)
{
    EXPECT_EQ(real_pc::blendPixels(0x12345678u, 0x9ABCDEF0u, 0), 0x12345678u);
    EXPECT_EQ(real_pc::blendPixels(0x12345678u, 0x9ABCDEF0u, 256), 0x9ABCDEF0u);
    EXPECT_EQ(real_pc::blendPixels(0x00FF0000u, 0x000000FFu, 128), 0x007F007Fu);
    EXPECT_EQ(real_pc::blendPixels(0xFF000000u, 0x00FFFFFFu, 64), 0xBF3F3F3Fu);
}

// The vector form of a seam row must give what the per-pixel blend gives,
// for every width, tail included.
TEST(SoftwareScaler, RowBlendMatchesThePixelBlend)
{
    std::vector<uint32_t> upper(37);
    std::vector<uint32_t> lower(37);
    uint32_t seed = 12345;
    for (size_t i = 0; i < upper.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        upper[i] = seed;
        seed = seed * 1664525u + 1013904223u;
        lower[i] = seed;
    }
    for (uint32_t weight : {1u, 77u, 128u, 255u}) {
        for (int width : {1, 3, 4, 5, 8, 37}) {
            std::vector<uint32_t> out(static_cast<size_t>(width));
            real_pc::blendRows(upper.data(), lower.data(), weight, width, out.data());
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(out[x], real_pc::blendPixels(upper[x], lower[x], weight))
                    << "weight " << weight << " width " << width << " x " << x;
            }
        }
    }
}

// Runs cover every shown column once, in order, with the sample's source.
TEST(SoftwareScaler, ColumnRunsCoverEveryColumnOnce)
{
    for (int shown : {320, 960, 1000, 1440, 200}) {
        std::vector<AxisSample> columns(static_cast<size_t>(shown));
        real_pc::sampleAxis(320, shown, columns.data());
        std::vector<real_pc::ColumnRun> runs(columns.size());
        const int count = real_pc::columnRunsOf(columns.data(), shown, runs.data());
        int x = 0;
        for (int i = 0; i < count; ++i) {
            for (int n = 0; n < runs[i].length; ++n, ++x) {
                ASSERT_LT(x, shown);
                EXPECT_EQ(runs[i].first, columns[x].first) << shown << " column " << x;
                EXPECT_EQ(runs[i].weightOfSecond, columns[x].weightOfSecond)
                    << shown << " column " << x;
            }
        }
        EXPECT_EQ(x, shown);
    }
}

// A small picture with a different colour in every pixel, drawn into a
// target wider than the shown rectangle, whose margin must stay untouched.
struct ScaledPicture {
    static constexpr uint32_t kUntouched = 0xDEADBEEFu;
    int sourceWidth, sourceHeight, shownWidth, shownHeight, pitch;
    std::vector<uint8_t> indexed;
    std::vector<uint32_t> colours;
    std::vector<uint32_t> target;

    ScaledPicture(int sw, int sh, int w, int h)
        : sourceWidth(sw), sourceHeight(sh), shownWidth(w), shownHeight(h), pitch(w + 5),
          indexed(static_cast<size_t>(sw * sh)), colours(256),
          target(static_cast<size_t>(pitch * h), kUntouched)
    {
        for (size_t i = 0; i < indexed.size(); ++i) {
            indexed[i] = static_cast<uint8_t>(i * 7 + 3);
        }
        for (uint32_t i = 0; i < 256; ++i) {
            colours[i] = 0xFF000000u | (i << 16) | ((255 - i) << 8) | ((i * 37) & 0xFF);
        }
        std::vector<AxisSample> columns(static_cast<size_t>(w));
        std::vector<AxisSample> rows(static_cast<size_t>(h));
        real_pc::sampleAxis(sw, w, columns.data());
        real_pc::sampleAxis(sh, h, rows.data());
        std::vector<uint32_t> scratch(static_cast<size_t>(2 * w));
        std::vector<real_pc::ColumnRun> runs(static_cast<size_t>(w));
        real_pc::ScaleJob job;
        job.indexed = indexed.data();
        job.sourceWidth = sw;
        job.colours = colours.data();
        job.columnRuns = runs.data();
        job.columnRunCount = real_pc::columnRunsOf(columns.data(), w, runs.data());
        job.shownWidth = w;
        job.rows = rows.data();
        job.shownHeight = h;
        job.target = target.data();
        job.targetPitchPixels = pitch;
        job.scratch = scratch.data();
        real_pc::scaleIndexedPicture(job);
    }

    uint32_t colourOf(int x, int y) const
    {
        return colours[indexed[static_cast<size_t>(y * sourceWidth + x)]];
    }
    uint32_t at(int x, int y) const { return target[static_cast<size_t>(y * pitch + x)]; }

    void expectMarginUntouched() const
    {
        for (int y = 0; y < shownHeight; ++y) {
            for (int x = shownWidth; x < pitch; ++x) {
                ASSERT_EQ(at(x, y), kUntouched) << x << "," << y;
            }
        }
    }
};

TEST(SoftwareScaler, SameSizeIsAnExactCopy)
{
    const ScaledPicture picture(16, 10, 16, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(picture.at(x, y), picture.colourOf(x, y)) << x << "," << y;
        }
    }
    picture.expectMarginUntouched();
}

TEST(SoftwareScaler, WholeNumberScaleGivesSharpBlocks)
{
    const ScaledPicture picture(16, 10, 48, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 48; ++x) {
            ASSERT_EQ(picture.at(x, y), picture.colourOf(x / 3, y / 4)) << x << "," << y;
        }
    }
    picture.expectMarginUntouched();
}

// 3 across, 3.6 down as in a 960x720 window: rows that show one source row
// are exact, seam rows lie between the two rows they join, channel by
// channel.
TEST(SoftwareScaler, FractionalScaleIsExactAwayFromTheSeams)
{
    const ScaledPicture picture(16, 10, 48, 36);
    std::vector<AxisSample> rows(36);
    real_pc::sampleAxis(10, 36, rows.data());
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 48; ++x) {
            const uint32_t upper = picture.colourOf(x / 3, rows[y].first);
            const uint32_t lower = picture.colourOf(x / 3, rows[y].second);
            const uint32_t shown = picture.at(x, y);
            if (rows[y].weightOfSecond == 0) {
                ASSERT_EQ(shown, upper) << x << "," << y;
                continue;
            }
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t a = (upper >> shift) & 0xFF;
                const uint32_t b = (lower >> shift) & 0xFF;
                const uint32_t c = (shown >> shift) & 0xFF;
                ASSERT_GE(c, std::min(a, b)) << x << "," << y;
                ASSERT_LE(c, std::max(a, b)) << x << "," << y;
            }
        }
    }
    picture.expectMarginUntouched();
}

} // namespace

namespace {

// Rows are redrawn when a pixel changed or the colour of one of their
// pixels did, and only then.
TEST(SoftwareScaler, ChangedRowsAreThoseWithANewPixelOrColour)
{
    constexpr int kWidth = 8;
    constexpr int kHeight = 4;
    uint8_t before[kWidth * kHeight];
    for (int i = 0; i < kWidth * kHeight; ++i) {
        before[i] = static_cast<uint8_t>(10 + i / kWidth); // row r uses colour 10 + r
    }
    uint8_t after[kWidth * kHeight];
    std::copy(before, before + kWidth * kHeight, after);
    after[1 * kWidth + 5] = 200; // row 1: a pixel changed
    uint32_t colours[256] = {};
    uint32_t previousColours[256] = {};
    colours[13] = 0x123456; // row 3: its colour changed
    colours[99] = 0x654321; // a colour nobody uses

    bool changed[kHeight];
    real_pc::findChangedRows(after, before, kWidth, kHeight, colours, previousColours, changed);
    EXPECT_FALSE(changed[0]);
    EXPECT_TRUE(changed[1]);
    EXPECT_FALSE(changed[2]);
    EXPECT_TRUE(changed[3]);
}

TEST(SoftwareScaler, UnchangedRowsAreLeftAsTheyAre)
{
    constexpr int kWidth = 4;
    constexpr int kHeight = 3;
    const uint8_t indexed[kWidth * kHeight] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    uint32_t colours[256] = {};
    colours[1] = 0x111111;
    colours[2] = 0x222222;
    colours[3] = 0x333333;
    std::vector<AxisSample> columns(8);
    std::vector<AxisSample> rows(6);
    real_pc::sampleAxis(kWidth, 8, columns.data());
    real_pc::sampleAxis(kHeight, 6, rows.data());
    std::vector<real_pc::ColumnRun> runs(8);
    std::vector<uint32_t> scratch(16);
    std::vector<uint32_t> target(48, 0xDEADBEEFu);
    const bool changed[kHeight] = {false, true, false};

    real_pc::ScaleJob job;
    job.indexed = indexed;
    job.sourceWidth = kWidth;
    job.colours = colours;
    job.columnRuns = runs.data();
    job.columnRunCount = real_pc::columnRunsOf(columns.data(), 8, runs.data());
    job.shownWidth = 8;
    job.rows = rows.data();
    job.shownHeight = 6;
    job.target = target.data();
    job.targetPitchPixels = 8;
    job.scratch = scratch.data();
    job.sourceRowChanged = changed;
    real_pc::scaleIndexedPicture(job);

    for (int y = 0; y < 6; ++y) {
        const uint32_t expected = y / 2 == 1 ? 0x222222u : 0xDEADBEEFu;
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(target[static_cast<size_t>(y * 8 + x)], expected) << x << "," << y;
        }
    }
}

} // namespace
