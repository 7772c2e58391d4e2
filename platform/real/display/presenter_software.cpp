// Presenting through the processor: the frame is scaled straight into the
// window's own pixels (shared memory with the X server where it has it).
// Only the window rows whose source rows look different from the frame
// before are drawn and sent again: in a show that moves by its colours,
// that is seldom all of them.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/real/display/presenter.h"
#include "platform/real/display/screen_layout.h"
#include "platform/real/display/software_scaler.h"

namespace real_pc {
namespace {

// More separate bands than this are sent as one rectangle round them all.
constexpr int kMostBands = 16;

// The scaler blends four 8-bit channels at byte positions.
bool hasEightBitChannels(const SDL_PixelFormat* format)
{
    return format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 &&
           format->Bloss == 0 && format->Rshift % 8 == 0 && format->Gshift % 8 == 0 &&
           format->Bshift % 8 == 0;
}

class SoftwarePresenter final : public Presenter {
  public:
    explicit SoftwarePresenter(SDL_Window* window) : window_(window) {}

    ~SoftwarePresenter() override
    {
        if (shadow_ != nullptr) {
            SDL_FreeSurface(shadow_);
        }
    }

    void present(const ShownFrame& frame, bool wholeWindow) override
    {
        if (!prepare(frame.width, frame.height)) {
            return;
        }
        SDL_Surface* target = shadow_ != nullptr ? shadow_ : surface_;
        for (int entry = 0; entry < 256; ++entry) {
            mapped_[entry] = SDL_MapRGB(target->format, eightBitsOfSixBits(frame.colours[entry][0]),
                                        eightBitsOfSixBits(frame.colours[entry][1]),
                                        eightBitsOfSixBits(frame.colours[entry][2]));
        }
        const size_t pixelCount = static_cast<size_t>(frame.width) * frame.height;
        if (previousValid_) {
            findChangedRows(frame.pixels, previousIndexed_.data(), frame.width, frame.height,
                            mapped_, previousMapped_, rowChanged_);
        } else {
            std::fill(rowChanged_, rowChanged_ + frame.height, true);
        }
        std::memcpy(previousIndexed_.data(), frame.pixels, pixelCount);
        std::memcpy(previousMapped_, mapped_, sizeof mapped_);
        previousValid_ = true;

        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
            return;
        }
        ScaleJob job;
        job.indexed = frame.pixels;
        job.sourceWidth = frame.width;
        job.colours = mapped_;
        job.columnRuns = columnRuns_.data();
        job.columnRunCount = columnRunCount_;
        job.shownWidth = rect_.width;
        job.rows = rows_.data();
        job.shownHeight = rect_.height;
        job.targetPitchPixels = target->pitch / 4;
        job.target = static_cast<uint32_t*>(target->pixels) +
                     static_cast<size_t>(rect_.y) * job.targetPitchPixels + rect_.x;
        job.scratch = scratch_.data();
        job.sourceRowChanged = rowChanged_;
        scaleIndexedPicture(job);
        if (SDL_MUSTLOCK(target)) {
            SDL_UnlockSurface(target);
        }
        if (wholeWindow) {
            wholeWindowChanged_ = true;
        }
        send();
    }

    void presentBlack() override
    {
        if (!prepare(sourceWidth_ != 0 ? sourceWidth_ : 320,
                     sourceHeight_ != 0 ? sourceHeight_ : 200)) {
            return;
        }
        SDL_Surface* target = shadow_ != nullptr ? shadow_ : surface_;
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        previousValid_ = false;
        wholeWindowChanged_ = true;
        send();
    }

    void windowResized() override { layoutValid_ = false; }

  private:
    // The bands of window rows that were drawn this time.
    int changedBands(SDL_Rect (&bands)[kMostBands]) const
    {
        int count = 0;
        bool tooMany = false;
        for (int y = 0; y < rect_.height; ++y) {
            const AxisSample& row = rows_[static_cast<size_t>(y)];
            if (!rowChanged_[row.first] && !rowChanged_[row.second]) {
                continue;
            }
            if (count > 0 && bands[count - 1].y + bands[count - 1].h == rect_.y + y) {
                ++bands[count - 1].h;
                continue;
            }
            if (count == kMostBands) {
                tooMany = true;
                break;
            }
            bands[count++] = SDL_Rect{rect_.x, rect_.y + y, rect_.width, 1};
        }
        if (tooMany) {
            bands[0] =
                SDL_Rect{rect_.x, bands[0].y, rect_.width, rect_.y + rect_.height - bands[0].y};
            count = 1;
        }
        return count;
    }

    void send()
    {
        SDL_Rect bands[kMostBands];
        int count = 0;
        if (wholeWindowChanged_) {
            bands[0] = SDL_Rect{0, 0, surface_->w, surface_->h};
            count = 1;
        } else {
            count = changedBands(bands);
        }
        if (shadow_ != nullptr) {
            for (int i = 0; i < count; ++i) {
                SDL_Rect destination = bands[i];
                SDL_BlitSurface(shadow_, &bands[i], surface_, &destination);
            }
        }
        if (count > 0) {
            SDL_UpdateWindowSurfaceRects(window_, bands, count);
        }
        wholeWindowChanged_ = false;
    }

    // The window's pixels and the scale tables for this frame size and
    // window size, made anew only when either has changed.
    bool prepare(int width, int height)
    {
        if (layoutValid_ && width == sourceWidth_ && height == sourceHeight_) {
            return surface_ != nullptr && rect_.width > 0;
        }
        layoutValid_ = true;
        previousValid_ = false;
        sourceWidth_ = width;
        sourceHeight_ = height;
        surface_ = SDL_GetWindowSurface(window_);
        if (shadow_ != nullptr) {
            SDL_FreeSurface(shadow_);
            shadow_ = nullptr;
        }
        if (surface_ == nullptr || width > ShownFrame::kMaxWidth ||
            height > ShownFrame::kMaxHeight) {
            return false;
        }
        if (!hasEightBitChannels(surface_->format)) {
            shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32,
                                                     SDL_PIXELFORMAT_RGB888);
            if (shadow_ == nullptr) {
                return false;
            }
        }
        SDL_Surface* target = shadow_ != nullptr ? shadow_ : surface_;
        rect_ = fitFourByThree(target->w, target->h);
        if (rect_.width == 0) {
            return false;
        }
        columns_.resize(static_cast<size_t>(rect_.width));
        rows_.resize(static_cast<size_t>(rect_.height));
        scratch_.resize(2 * static_cast<size_t>(rect_.width));
        sampleAxis(width, rect_.width, columns_.data());
        sampleAxis(height, rect_.height, rows_.data());
        columnRuns_.resize(columns_.size());
        columnRunCount_ = columnRunsOf(columns_.data(), rect_.width, columnRuns_.data());
        previousIndexed_.resize(static_cast<size_t>(width) * height);
        // The borders are black once; each frame rewrites only the picture.
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        wholeWindowChanged_ = true;
        return true;
    }

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;
    SDL_Surface* shadow_ = nullptr;
    bool layoutValid_ = false;
    bool wholeWindowChanged_ = false;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    ShownRect rect_;
    std::vector<AxisSample> columns_;
    std::vector<ColumnRun> columnRuns_;
    int columnRunCount_ = 0;
    std::vector<AxisSample> rows_;
    std::vector<uint32_t> scratch_;
    uint32_t mapped_[256] = {};

    // The frame shown last, to tell which rows have changed since.
    std::vector<uint8_t> previousIndexed_;
    uint32_t previousMapped_[256] = {};
    bool previousValid_ = false;
    bool rowChanged_[ShownFrame::kMaxHeight] = {};
};

} // namespace

std::unique_ptr<Presenter> makeSoftwarePresenter(SDL_Window* window)
{
    return std::make_unique<SoftwarePresenter>(window);
}

} // namespace real_pc
