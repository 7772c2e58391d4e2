// Frames handed from the program's thread to the window's: the window sees
// the latest finished frame, never one that is still being written.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/real/display/frame_exchange.h"

namespace {

using real_pc::FrameExchange;
using real_pc::ShownFrame;

// Marks a frame with its number in three places, so that one mixed from two frames shows. Number
// 200 gives pixels of 200 and a last colour component of 8, the low 6 bits.
void fill(ShownFrame& frame, uint64_t number)
{
    frame.number = number;
    std::memset(frame.pixels, static_cast<int>(number & 0xFF), 4096);
    frame.colours[255][2] = static_cast<uint8_t>(number & 0x3F);
}

TEST(FrameExchange, WindowSeesOnlyFramesPublishedSinceItLastLooked)
{
    auto exchange = std::make_unique<FrameExchange>();
    EXPECT_EQ(exchange->takeLatest(), nullptr);

    fill(exchange->back(), 1);
    exchange->publish();
    const ShownFrame* first = exchange->takeLatest();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->number, 1u);
    EXPECT_EQ(exchange->takeLatest(), nullptr);

    // Three frames are published without a look in between. Only 4 may arrive; 2 and 3 are
    // skipped, not queued.
    for (uint64_t number = 2; number <= 4; ++number) {
        fill(exchange->back(), number);
        exchange->publish();
    }
    const ShownFrame* latest = exchange->takeLatest();
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(latest->number, 4u);
    EXPECT_EQ(latest->pixels[0], 4);
}

TEST(FrameExchange, FrameBeingShownIsNeverTheOneBeingFilled)
{
    auto exchange = std::make_unique<FrameExchange>();
    fill(exchange->back(), 1);
    exchange->publish();
    const ShownFrame* shown = exchange->takeLatest();
    ASSERT_NE(shown, nullptr);
    // The window keeps its frame while the program publishes five more, so the buffers must change
    // places without ever handing the shown one back for filling.
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(&exchange->back(), shown);
        fill(exchange->back(), 10 + i);
        exchange->publish();
    }
    EXPECT_EQ(shown->number, 1u);
}

// The two threads at full speed: every frame the window takes is whole and
// newer than the one before.
TEST(FrameExchange, ConcurrentFramesArriveWholeAndInOrder)
{
    auto exchange = std::make_unique<FrameExchange>();
    constexpr uint64_t kFrames = 20000;
    std::atomic<bool> done{false};

    std::thread program([&] {
        for (uint64_t number = 1; number <= kFrames; ++number) {
            fill(exchange->back(), number);
            exchange->publish();
        }
        // Set only after the last publish, which the reading loop relies on.
        done.store(true);
    });

    uint64_t last = 0;
    uint64_t taken = 0;
    bool whole = true;
    for (;;) {
        // Read before the frames are drained, not after. If it is true, the last frame is already
        // published and the loop below must find it. Read afterwards, it could turn true just
        // after an empty look, and the last frame would be missed.
        const bool finished = done.load();
        while (const ShownFrame* frame = exchange->takeLatest()) {
            ++taken;
            // Greater, not one more: the window may skip frames but must not see one twice or go
            // back.
            EXPECT_GT(frame->number, last);
            last = frame->number;
            const uint8_t expected = static_cast<uint8_t>(frame->number & 0xFF);
            for (int i = 0; i < 4096; ++i) {
                // Gathered into one flag, so a torn frame gives a single failure at the end
                // instead of thousands.
                whole = whole && frame->pixels[i] == expected;
            }
            whole = whole && frame->colours[255][2] == (frame->number & 0x3F);
        }
        if (finished) {
            break;
        }
    }
    program.join();
    EXPECT_TRUE(whole);
    EXPECT_GT(taken, 0u);
    // Frames in between may be lost, but the final one must arrive.
    EXPECT_EQ(last, kFrames);
}

} // namespace
