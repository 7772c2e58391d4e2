// The mouse pointer over the picture: out of the way unless it is moving.
#include <gtest/gtest.h>

#include "platform/real/display/pointer_visibility.h"

namespace {

using real_pc::PointerVisibility;

constexpr uint64_t kHideAfter = PointerVisibility::kShownAfterMotionMilliseconds;

TEST(PointerVisibility, InAWindowItHidesTwoSecondsAfterTheLastMotion)
{
    PointerVisibility pointer;
    pointer.moved(10'000);
    EXPECT_TRUE(pointer.shown(10'000));
    EXPECT_EQ(pointer.millisecondsUntilChange(10'500), 1500);
    EXPECT_TRUE(pointer.shown(10'000 + kHideAfter - 1));
    EXPECT_FALSE(pointer.shown(10'000 + kHideAfter));
    EXPECT_EQ(pointer.millisecondsUntilChange(10'000 + kHideAfter), -1);

    // Moving again shows it for another two seconds.
    pointer.moved(20'000);
    EXPECT_TRUE(pointer.shown(20'000 + kHideAfter - 1));
}

TEST(PointerVisibility, InFullScreenItNeverShowsAndComesBackInAWindow)
{
    PointerVisibility pointer;
    pointer.setFullScreen(true);
    pointer.moved(5'000);
    EXPECT_FALSE(pointer.shown(5'000));
    EXPECT_EQ(pointer.millisecondsUntilChange(5'000), -1);

    pointer.setFullScreen(false);
    EXPECT_TRUE(pointer.shown(5'100));
    EXPECT_EQ(pointer.millisecondsUntilChange(5'100), static_cast<int>(kHideAfter) - 100);
}

} // namespace
