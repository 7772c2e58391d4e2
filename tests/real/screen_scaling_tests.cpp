// The picture in the window: 4:3 like a VGA monitor, pixels sharp, and the
// processor's scaler true to the layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/desktop/screen_layout.h"
#include "platform/desktop/software_scaler.h"
#include "platform/real/display/presenter_changes.h"

namespace {

using desktop::AxisSample;
using desktop::fitFourByThree;
using desktop::ShownRect;

struct FitCase {
    int windowWidth, windowHeight;
    desktop::ShownRect expected;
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
        EXPECT_EQ(desktop::fitFourByThree(c.windowWidth, c.windowHeight), c.expected)
            << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST(ScreenLayout, SquarePixelsShowTheScreenAtSixteenByTen)
{
    const FitCase cases[] = {
        {960, 600, {0, 0, 960, 600}},      {960, 720, {0, 60, 960, 600}},
        {1280, 1024, {0, 112, 1280, 800}}, {1920, 1080, {96, 0, 1728, 1080}},
        {321, 200, {0, 0, 320, 200}},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(desktop::fitShape(c.windowWidth, c.windowHeight, desktop::kSquarePixelShape),
                  c.expected)
            << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST(ScreenLayout, PrescaleMakesEachPixelAtLeastAsLargeAsShown)
{
    EXPECT_EQ(desktop::prescaleFactor(320, 960), 3);
    EXPECT_EQ(desktop::prescaleFactor(200, 720), 4);
    EXPECT_EQ(desktop::prescaleFactor(200, 600), 3);
    EXPECT_EQ(desktop::prescaleFactor(320, 320), 1);
    EXPECT_EQ(desktop::prescaleFactor(320, 100), 1);
}

std::vector<desktop::AxisSample> samples(int source, int shown)
{
    std::vector<desktop::AxisSample> out(static_cast<size_t>(shown));
    desktop::sampleAxis(source, shown, out.data());
    return out;
}

TEST(ScreenLayout, WholeNumberScaleIsPureReplication)
{
    const std::vector<desktop::AxisSample> columns = samples(320, 960);
    for (int x = 0; x < 960; ++x) {
        EXPECT_EQ(columns[x], (desktop::AxisSample{static_cast<uint16_t>(x / 3),
                                                   static_cast<uint16_t>(x / 3), 0}))
            << "column " << x;
    }
}

// 200 rows on 720: every source row shows in full on at least three rows,
// in order, and only seams between two neighbours are blended.
TEST(ScreenLayout, FractionalScaleBlendsOnlyTheSeams)
{
    const std::vector<desktop::AxisSample> rows = samples(200, 720);
    std::vector<int> pureRows(200, 0);
    int blended = 0;
    for (int y = 0; y < 720; ++y) {
        const desktop::AxisSample& row = rows[y];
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
            EXPECT_LT(row.weightOfSecond, desktop::kWeightOne);
        }
    }
    for (int source = 0; source < 200; ++source) {
        EXPECT_GE(pureRows[source], 2) << "source row " << source;
    }
    EXPECT_LE(blended, 200);
    EXPECT_EQ(rows.front().first, 0);
    EXPECT_EQ(rows.back().first, 199);
}

TEST(SoftwareScaler, BlendKeepsChannelsApart)
{
    EXPECT_EQ(desktop::blendPixels(0x12345678u, 0x9ABCDEF0u, 0), 0x12345678u);
    EXPECT_EQ(desktop::blendPixels(0x12345678u, 0x9ABCDEF0u, 256), 0x9ABCDEF0u);
    EXPECT_EQ(desktop::blendPixels(0x00FF0000u, 0x000000FFu, 128), 0x007F007Fu);
    EXPECT_EQ(desktop::blendPixels(0xFF000000u, 0x00FFFFFFu, 64), 0xBF3F3F3Fu);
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
            desktop::blendRows(upper.data(), lower.data(), weight, width, out.data());
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(out[x], desktop::blendPixels(upper[x], lower[x], weight))
                    << "weight " << weight << " width " << width << " x " << x;
            }
        }
    }
}

// Runs cover every shown column once, in order, with the sample's source.
TEST(SoftwareScaler, ColumnRunsCoverEveryColumnOnce)
{
    for (int shown : {320, 960, 1000, 1440, 200}) {
        std::vector<desktop::AxisSample> columns(static_cast<size_t>(shown));
        desktop::sampleAxis(320, shown, columns.data());
        std::vector<desktop::ColumnRun> runs(columns.size());
        const int count = desktop::columnRunsOf(columns.data(), shown, runs.data());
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
        desktop::ScaleLayout layout;
        layout.make(sw, sh, w, h);
        desktop::ScaleJob job = layout.job(target.data(), pitch);
        job.indexed = indexed.data();
        job.colours = colours.data();
        desktop::scaleIndexedPicture(job);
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
    std::vector<desktop::AxisSample> rows(36);
    desktop::sampleAxis(10, 36, rows.data());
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

using desktop::ChangedSpan;

// Widening a line by whole blocks, every width the windows give and the
// ones either side, tail included: each colour repeated, nothing beyond.
TEST(SoftwareScaler, WidenedLineRepeatsEachColour)
{
    std::vector<uint32_t> line(13);
    for (size_t i = 0; i < line.size(); ++i) {
        line[i] = 0x10101u * static_cast<uint32_t>(i + 1);
    }
    for (int width : {1, 2, 3, 4, 5, 6, 8, 9}) {
        for (int count : {1, 4, 5, 13}) {
            // Aligned and not, so that both kinds of store are used.
            for (int offset : {0, 1}) {
                std::vector<uint32_t> out(static_cast<size_t>(count * width + 8), 0xDEADBEEFu);
                desktop::widenLine(line.data(), count, width, out.data() + offset);
                desktop::finishStores();
                for (size_t i = 0; i < out.size(); ++i) {
                    const int x = static_cast<int>(i) - offset;
                    const uint32_t expected = x >= 0 && x < count * width
                                                  ? line[static_cast<size_t>(x / width)]
                                                  : 0xDEADBEEFu;
                    ASSERT_EQ(out[i], expected) << "width " << width << " count " << count
                                                << " offset " << offset << " at " << i;
                }
            }
        }
    }
}

// A frame of the size given whose pixels and colours are varied by a seed.
struct Frame {
    int width, height;
    std::vector<uint8_t> pixels;
    uint32_t colours[256];

    Frame(int w, int h, uint32_t seed) : width(w), height(h), pixels(static_cast<size_t>(w * h))
    {
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<uint8_t>((i / 7 + i % 5) & 0x3F);
        }
        for (uint32_t i = 0; i < 256; ++i) {
            colours[i] = 0xFF000000u | (i * 0x010203u + seed * 0x3Fu) % 0x1000000u;
        }
    }
};

// The changes of one frame from the next: row 1 has one new pixel, rows
// using colour 20 see it change, a colour nobody uses changes too.
TEST(FrameChanges, SpansCoverNewPixelsAndNewColoursOnly)
{
    constexpr int kWidth = 12;
    constexpr int kHeight = 4;
    Frame before(kWidth, kHeight, 1);
    std::fill(before.pixels.begin(), before.pixels.end(), 10);
    before.pixels[2 * kWidth + 3] = 20;
    before.pixels[2 * kWidth + 8] = 20;
    Frame after = before;
    after.pixels[1 * kWidth + 5] = 11;
    after.colours[20] ^= 0x00FF00u;
    after.colours[99] ^= 0x00FF00u;

    static real_pc::FrameChanges changes;
    desktop::ChangedSpan spans[kHeight];
    changes.forget();
    changes.find(before.pixels.data(), kWidth, kHeight, before.colours, spans);
    for (const desktop::ChangedSpan& span : spans) {
        EXPECT_EQ(span, (desktop::ChangedSpan{0, kWidth})) << "a first frame changes in full";
    }
    changes.find(after.pixels.data(), kWidth, kHeight, after.colours, spans);
    EXPECT_TRUE(spans[0].empty());
    EXPECT_EQ(spans[1], (desktop::ChangedSpan{5, 6}));
    EXPECT_EQ(spans[2], (desktop::ChangedSpan{3, 9}));
    EXPECT_TRUE(spans[3].empty());
    changes.find(after.pixels.data(), kWidth, kHeight, after.colours, spans);
    for (const desktop::ChangedSpan& span : spans) {
        EXPECT_TRUE(span.empty()) << "the same frame again changes nothing";
    }
    // A row whose pixels changed takes its new colours with it: colour 30
    // is in row 0 now, and its change is seen there next time.
    Frame later = after;
    later.pixels[0] = 30;
    changes.find(later.pixels.data(), kWidth, kHeight, later.colours, spans);
    EXPECT_EQ(spans[0], (desktop::ChangedSpan{0, 1}));
    later.colours[30] ^= 0xFFu;
    changes.find(later.pixels.data(), kWidth, kHeight, later.colours, spans);
    EXPECT_EQ(spans[0], (desktop::ChangedSpan{0, 1}));
    EXPECT_TRUE(spans[1].empty());
}

struct LayoutCase {
    int sourceWidth, sourceHeight, shownWidth, shownHeight;
};

// What the presenter does every frame, against drawing the frame whole:
// the first frame drawn whole, then only what changed of the second. The
// window must come out as the second drawn whole, and every pixel that
// differs from the first must lie in a rectangle sent to the X server.
TEST(SoftwareScaler, DrawingOnlyTheChangesGivesTheWholeNextFrame)
{
    const LayoutCase cases[] = {
        {320, 200, 960, 720}, {320, 200, 640, 480},  {320, 200, 1600, 1200},
        {640, 200, 960, 720}, {320, 200, 1000, 750}, {320, 200, 300, 225},
    };
    static real_pc::FrameChanges changes;
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " on "
                                        << c.shownWidth << "x" << c.shownHeight);
        const int pitch = c.shownWidth + 3;
        const size_t size = static_cast<size_t>(pitch) * c.shownHeight;
        desktop::ScaleLayout layout;
        layout.make(c.sourceWidth, c.sourceHeight, c.shownWidth, c.shownHeight);
        auto drawWhole = [&](const Frame& frame, std::vector<uint32_t>& target) {
            desktop::ScaleJob job = layout.job(target.data(), pitch);
            job.indexed = frame.pixels.data();
            job.colours = frame.colours;
            desktop::scaleIndexedPicture(job);
        };

        // A stripe of colour 200 in rows 100..109, which no other pixel
        // uses; then a few new pixels in a band of rows, the stripe's colour
        // changed, and a narrow change near the right edge.
        Frame first(c.sourceWidth, c.sourceHeight, 1);
        std::fill(first.pixels.begin() + 100 * c.sourceWidth,
                  first.pixels.begin() + 110 * c.sourceWidth, 200);
        Frame second = first;
        for (int y = 40; y < 47; ++y) {
            second.pixels[static_cast<size_t>(y * c.sourceWidth + 100 + y)] ^= 0x80;
        }
        second.colours[200] ^= 0x00FFFFu;
        second.pixels[static_cast<size_t>(150 * c.sourceWidth + c.sourceWidth - 2)] = 201;

        std::vector<uint32_t> wholeFirst(size, 0);
        std::vector<uint32_t> wholeSecond(size, 0);
        drawWhole(first, wholeFirst);
        drawWhole(second, wholeSecond);

        std::vector<uint32_t> window = wholeFirst;
        std::vector<desktop::ChangedSpan> spans(static_cast<size_t>(c.sourceHeight));
        changes.forget();
        changes.find(first.pixels.data(), c.sourceWidth, c.sourceHeight, first.colours,
                     spans.data());
        changes.find(second.pixels.data(), c.sourceWidth, c.sourceHeight, second.colours,
                     spans.data());
        desktop::ScaleJob job = layout.job(window.data(), pitch);
        job.indexed = second.pixels.data();
        job.colours = second.colours;
        job.sourceSpans = spans.data();
        desktop::scaleIndexedPicture(job);
        ASSERT_EQ(window, wholeSecond);

        desktop::ShownRect bands[8];
        const int count = desktop::drawnBands(job, bands, 8);
        ASSERT_GT(count, 0);
        size_t differing = 0;
        for (int y = 0; y < c.shownHeight; ++y) {
            for (int x = 0; x < c.shownWidth; ++x) {
                const size_t at = static_cast<size_t>(y) * pitch + x;
                if (wholeFirst[at] == wholeSecond[at]) {
                    continue;
                }
                ++differing;
                bool sent = false;
                for (int i = 0; i < count; ++i) {
                    const desktop::ShownRect& band = bands[i];
                    sent = sent || (x >= band.x && x < band.x + band.width && y >= band.y &&
                                    y < band.y + band.height);
                }
                ASSERT_TRUE(sent) << "pixel " << x << "," << y << " changed but is not sent";
            }
        }
        // The rectangles are the changes, not the window.
        int64_t sentPixels = 0;
        for (int i = 0; i < count; ++i) {
            sentPixels += int64_t{bands[i].width} * bands[i].height;
        }
        EXPECT_LT(sentPixels, int64_t{c.shownWidth} * c.shownHeight / 2);
        EXPECT_GT(differing, 0u);
    }
}

// Bands: consecutive drawn rows join, gaps part them, and past the most
// allowed the last band grows round the rest.
TEST(SoftwareScaler, BandsJoinConsecutiveRowsUpToTheMostAllowed)
{
    desktop::ScaleLayout layout;
    layout.make(8, 8, 16, 16);
    std::vector<uint32_t> target(256);
    desktop::ChangedSpan spans[8] = {{0, 2}, {1, 3}, {}, {}, {6, 8}, {}, {4, 5}, {}};
    desktop::ScaleJob job = layout.job(target.data(), 16);
    job.sourceSpans = spans;

    desktop::ShownRect bands[3];
    ASSERT_EQ(desktop::drawnBands(job, bands, 3), 3);
    EXPECT_EQ(bands[0], (desktop::ShownRect{0, 0, 6, 4}));
    EXPECT_EQ(bands[1], (desktop::ShownRect{12, 8, 4, 2}));
    EXPECT_EQ(bands[2], (desktop::ShownRect{8, 12, 2, 2}));
    ASSERT_EQ(desktop::drawnBands(job, bands, 2), 2);
    EXPECT_EQ(bands[1], (desktop::ShownRect{8, 8, 8, 6}));
}

} // namespace
