// What of a frame looks different from the frame shown before it: per
// source row, the span of columns whose pixel or whose pixel's colour has
// changed. A show that moves by its colours changes a few colours a frame;
// each row keeps the set of colours it uses, so that the rows none of those
// colours appear in are passed over without looking at their pixels.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/desktop/software_scaler.h"
#include "platform/real/display/frame_exchange.h"

namespace real_pc {

class FrameChanges {
  public:
    // Compares the frame with the one given last time and remembers it for
    // the next; spans gets height entries. After forget() (or the first
    // time, or a new frame size), every row is changed in full.
    void find(const uint8_t* indexed, int width, int height, const uint32_t* colours,
              desktop::ChangedSpan* spans)
    {
        if (!valid_ || width != width_ || height != height_) {
            width_ = width;
            height_ = height;
            for (int y = 0; y < height; ++y) {
                const uint8_t* row = indexed + static_cast<size_t>(y) * width;
                std::memcpy(previousIndexed_ + static_cast<size_t>(y) * width, row, width);
                noteColoursUsed(y, row);
                spans[y] = desktop::ChangedSpan{0, static_cast<uint16_t>(width)};
            }
            std::memcpy(previousColours_, colours, sizeof previousColours_);
            valid_ = true;
            return;
        }
        uint64_t changedColours[4] = {};
        bool colourChanged[256];
        for (int entry = 0; entry < 256; ++entry) {
            colourChanged[entry] = colours[entry] != previousColours_[entry];
            changedColours[entry >> 6] |= uint64_t{colourChanged[entry]} << (entry & 63);
        }
        std::memcpy(previousColours_, colours, sizeof previousColours_);

        for (int y = 0; y < height; ++y) {
            const uint8_t* row = indexed + static_cast<size_t>(y) * width;
            uint8_t* previous = previousIndexed_ + static_cast<size_t>(y) * width;
            const bool pixelsChanged = std::memcmp(row, previous, width) != 0;
            const uint64_t* used = coloursUsed_[y];
            if (!pixelsChanged &&
                ((used[0] & changedColours[0]) | (used[1] & changedColours[1]) |
                 (used[2] & changedColours[2]) | (used[3] & changedColours[3])) == 0) {
                spans[y] = desktop::ChangedSpan{};
                continue;
            }
            auto differs = [&](int x) { return row[x] != previous[x] || colourChanged[row[x]]; };
            int from = 0;
            while (from < width && !differs(from)) {
                ++from;
            }
            int to = width;
            while (to > from && !differs(to - 1)) {
                --to;
            }
            spans[y] = desktop::ChangedSpan{static_cast<uint16_t>(from), static_cast<uint16_t>(to)};
            if (pixelsChanged) {
                std::memcpy(previous, row, width);
                noteColoursUsed(y, row);
            }
        }
    }

    void forget() { valid_ = false; }

  private:
    void noteColoursUsed(int y, const uint8_t* row)
    {
        uint64_t* used = coloursUsed_[y];
        used[0] = used[1] = used[2] = used[3] = 0;
        for (int x = 0; x < width_; ++x) {
            used[row[x] >> 6] |= uint64_t{1} << (row[x] & 63);
        }
    }

    bool valid_ = false;
    int width_ = 0;
    int height_ = 0;
    uint8_t previousIndexed_[ShownFrame::kMaxWidth * ShownFrame::kMaxHeight] = {};
    uint32_t previousColours_[256] = {};
    uint64_t coloursUsed_[ShownFrame::kMaxHeight][4] = {};
};

} // namespace real_pc
