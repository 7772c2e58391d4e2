// Finished frames from the program's thread to the window's, through three
// buffers: the program fills one while the window shows another, and the
// third holds the latest finished frame. Neither side ever waits for the
// other; a frame the window had no time for is simply replaced by the next.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/pictures/text_screen_picture.h"

namespace real_pc {

// What the display shows at one retrace: the indexed picture and the colour
// table it is seen through (6-bit components). The text screen's picture
// is the largest.
struct ShownFrame {
    static constexpr int kMaxWidth = pictures::kTextPictureWidth;
    static constexpr int kMaxHeight = pictures::kTextPictureHeight;

    uint64_t number = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixels[kMaxWidth * kMaxHeight];
    uint8_t colours[256][3];
};

class FrameExchange {
  public:
    // The program's side: the buffer to fill, then publish() to hand it over.
    ShownFrame& back() { return slots_[back_]; }
    void publish()
    {
        const uint8_t previous =
            middle_.exchange(static_cast<uint8_t>(back_ | kFresh), std::memory_order_acq_rel);
        back_ = previous & kIndexMask;
    }

    // The window's side: the latest frame published since the last call, or
    // nullptr when there is none. The frame stays valid until the next call.
    const ShownFrame* takeLatest()
    {
        if ((middle_.load(std::memory_order_acquire) & kFresh) == 0) {
            return nullptr;
        }
        const uint8_t previous = middle_.exchange(front_, std::memory_order_acq_rel);
        front_ = previous & kIndexMask;
        return &slots_[front_];
    }

  private:
    static constexpr uint8_t kIndexMask = 0x03;
    static constexpr uint8_t kFresh = 0x04;

    ShownFrame slots_[3];
    uint8_t back_ = 0;  // the program's own
    uint8_t front_ = 2; // the window's own
    std::atomic<uint8_t> middle_{1};
};

} // namespace real_pc
