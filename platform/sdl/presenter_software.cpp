// Presenting through the processor: the frame is scaled straight into the
// window's own pixels (shared memory with the X server where it has it),
// and only the picture's rectangle is sent on each frame.
#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/sdl/presenter.h"
#include "platform/sdl/screen_layout.h"
#include "platform/sdl/software_scaler.h"

namespace real_pc {
namespace {

// The scaler blends four 8-bit channels at byte positions.
bool hasEightBitChannels(const SDL_PixelFormat* format)
{
    // A loss of 0 means a channel keeps all its eight bits, and a shift divisible by 8 puts it on
    // a byte boundary. A 16-bit format fails on its size; a 32-bit one with ten bits a channel
    // fails too, as its green starts at bit 10.
    return format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 &&
           format->Bloss == 0 && format->Rshift % 8 == 0 && format->Gshift % 8 == 0 &&
           format->Bshift % 8 == 0;
}

// Drawing goes to shadow_ when there is one, else straight to surface_. prepare() must succeed
// first, since it sets both and the tables; send() then brings the result to the window.
class SoftwarePresenter final : public Presenter {
  public:
    explicit SoftwarePresenter(SDL_Window* window) : window_(window) {}

    ~SoftwarePresenter() override
    {
        // Only the shadow is owned here; surface_ belongs to SDL's window and must not be freed.
        if (shadow_ != nullptr) {
            SDL_FreeSurface(shadow_);
        }
    }

    void present(const ShownFrame& frame) override
    {
        if (!prepare(frame.width, frame.height)) {
            return;
        }
        SDL_Surface* target = shadow_ != nullptr ? shadow_ : surface_;
        // Mapped anew for each frame, so a palette change shows without rebuilding the layout.
        for (int entry = 0; entry < 256; ++entry) {
            mapped_[entry] = SDL_MapRGB(target->format, eightBitsOfSixBits(frame.colours[entry][0]),
                                        eightBitsOfSixBits(frame.colours[entry][1]),
                                        eightBitsOfSixBits(frame.colours[entry][2]));
        }
        // If the lock fails the frame is dropped and the window keeps the previous one.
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
        // SDL's pitch counts bytes and may include padding, so 5120 bytes make a step of 1280
        // pixels.
        job.targetPitchPixels = target->pitch / 4;
        job.target = static_cast<uint32_t*>(target->pixels) +
                     static_cast<size_t>(rect_.y) * job.targetPitchPixels + rect_.x;
        job.scratch = scratch_.data();
        scaleIndexedPicture(job);
        // Unlock before send(), because SDL refuses to blit a locked surface.
        if (SDL_MUSTLOCK(target)) {
            SDL_UnlockSurface(target);
        }
        send();
    }

    void presentBlack() override
    {
        // Keeping the last frame's size spares a rebuild at the next frame; 320 by 200 serves
        // before any frame has come.
        if (!prepare(sourceWidth_ != 0 ? sourceWidth_ : 320,
                     sourceHeight_ != 0 ? sourceHeight_ : 200)) {
            return;
        }
        SDL_Surface* target = shadow_ != nullptr ? shadow_ : surface_;
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        wholeWindowChanged_ = true;
        send();
    }

    // SDL's old window surface is invalid after a resize; the next present fetches the new one
    // through prepare().
    void windowResized() override { layoutValid_ = false; }

  private:
    void send()
    {
        const SDL_Rect shown{rect_.x, rect_.y, rect_.width, rect_.height};
        if (shadow_ != nullptr) {
            const SDL_Rect area =
                wholeWindowChanged_ ? SDL_Rect{0, 0, shadow_->w, shadow_->h} : shown;
            // The blit writes the clipped rectangle back into its destination argument, hence the
            // copy. Both surfaces have the same size, so the position is the same in each.
            SDL_Rect destination = area;
            SDL_BlitSurface(shadow_, &area, surface_, &destination);
        }
        if (wholeWindowChanged_) {
            SDL_UpdateWindowSurface(window_);
            wholeWindowChanged_ = false;
        } else {
            SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
        }
    }

    // The window's pixels and the scale tables for this frame size and
    // window size, made anew only when either has changed.
    bool prepare(int width, int height)
    {
        if (layoutValid_ && width == sourceWidth_ && height == sourceHeight_) {
            return surface_ != nullptr && rect_.width > 0;
        }
        layoutValid_ = true;
        sourceWidth_ = width;
        sourceHeight_ = height;
        surface_ = SDL_GetWindowSurface(window_);
        // The old shadow has the previous window's size. Clearing the pointer also lets drawing go
        // directly to the window when no shadow is needed.
        if (shadow_ != nullptr) {
            SDL_FreeSurface(shadow_);
            shadow_ = nullptr;
        }
        if (surface_ == nullptr) {
            return false;
        }
        if (!hasEightBitChannels(surface_->format)) {
            // This format has its channels at bits 16, 8 and 0, as the scaler needs; the blit in
            // send() converts to the window's format.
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
        // Two rows, because blending a seam needs the upper and lower source rows scaled at once.
        scratch_.resize(2 * static_cast<size_t>(rect_.width));
        sampleAxis(width, rect_.width, columns_.data());
        columnRuns_.resize(columns_.size());
        columnRunCount_ = columnRunsOf(columns_.data(), rect_.width, columnRuns_.data());
        sampleAxis(height, rect_.height, rows_.data());
        // The borders are black once; each frame rewrites only the picture.
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        // Without this the fresh black borders would never reach the window, as send() otherwise
        // passes on the picture's rectangle alone.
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
};

} // namespace

// The window is borrowed and must outlive any presenting.
std::unique_ptr<Presenter> makeSoftwarePresenter(SDL_Window* window)
{
    return std::make_unique<SoftwarePresenter>(window);
}

} // namespace real_pc
