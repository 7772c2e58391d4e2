// Presenting through the processor: the frame is scaled straight into the
// window's own pixels (shared memory with the X server where it has it).
// Only the parts of the window whose source pixels look different from the
// frame before are drawn and sent again, as a few rectangles: in a show
// that moves by its colours, that is about a third of the picture.
#include <SDL.h>

#include <memory>

#include "platform/desktop/screen_layout.h"
#include "platform/desktop/software_scaler.h"
#include "platform/pictures/pixel_packing.h"
#include "platform/real/display/picture_shape.h"
#include "platform/real/display/presenter.h"
#include "platform/real/display/presenter_changes.h"
#include "platform/real/display/presenter_frame_count.h"

namespace real_pc {
namespace {

// Beyond this many separate bands, the last one grows round the rest.
constexpr int kMostBands = 64;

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
        count_.showing(frame.number);
        if (!prepare(frame.width, frame.height)) {
            return;
        }
        SDL_Surface* target = shadow_ != nullptr ? shadow_ : surface_;
        const SDL_PixelFormat* format = target->format;
        pictures::packColours(frame.colours,
                              {format->Amask, format->Rshift, format->Gshift, format->Bshift},
                              mapped_);
        changes_.find(frame.pixels, frame.width, frame.height, mapped_, spans_);

        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
            changes_.forget();
            return;
        }
        desktop::ScaleJob job = jobFor(target);
        job.indexed = frame.pixels;
        job.colours = mapped_;
        desktop::scaleIndexedPicture(job);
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
        changes_.forget();
        wholeWindowChanged_ = true;
        send();
    }

    void windowResized() override { layoutValid_ = false; }

  private:
    desktop::ScaleJob jobFor(SDL_Surface* target)
    {
        const int pitch = target->pitch / 4;
        desktop::ScaleJob job = layout_.job(static_cast<uint32_t*>(target->pixels) +
                                                static_cast<size_t>(rect_.y) * pitch + rect_.x,
                                            pitch);
        job.sourceSpans = spans_;
        return job;
    }

    // The rectangles of the window that were drawn this time.
    int changedBands(SDL_Rect (&bands)[kMostBands])
    {
        desktop::ShownRect drawn[kMostBands];
        const int count =
            desktop::drawnBands(jobFor(shadow_ != nullptr ? shadow_ : surface_), drawn, kMostBands);
        for (int i = 0; i < count; ++i) {
            bands[i] = SDL_Rect{rect_.x + drawn[i].x, rect_.y + drawn[i].y, drawn[i].width,
                                drawn[i].height};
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
        changes_.forget();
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
        rect_ = desktop::fitShape(target->w, target->h, shownPictureShape());
        if (rect_.width == 0) {
            return false;
        }
        layout_.make(width, height, rect_.width, rect_.height);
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
    desktop::ShownRect rect_;
    desktop::ScaleLayout layout_;
    uint32_t mapped_[256] = {};

    PresenterFrameCount count_;

    // What changed since the frame shown last.
    FrameChanges changes_;
    desktop::ChangedSpan spans_[ShownFrame::kMaxHeight] = {};
};

} // namespace

std::unique_ptr<Presenter> makeSoftwarePresenter(SDL_Window* window)
{
    if (SDL_GetWindowSurface(window) == nullptr) {
        return nullptr;
    }
    return std::make_unique<SoftwarePresenter>(window);
}

} // namespace real_pc
