// Presenting through the graphics hardware: the frame goes into a small
// streaming texture, is enlarged by whole numbers into a second texture
// with nearest-pixel sampling, and that is drawn into the 4:3 rectangle with
// linear filtering. The present waits for the host display's refresh.
#include <SDL.h>

#include <cstring>
#include <dirent.h>
#include <memory>
#include <unistd.h>

#include "platform/desktop/screen_layout.h"
#include "platform/pictures/pixel_packing.h"
#include "platform/real/display/picture_shape.h"
#include "platform/real/display/presenter.h"
#include "platform/real/display/presenter_frame_count.h"
#include "platform/real/display/x_errors_caught.h"

namespace real_pc {
namespace {

constexpr unsigned int kGlRenderer = 0x1F01; // GL_RENDERER

// Whether SDL made a renderer for graphics hardware, not its own one, which
// draws with the processor into the window's pixels.
bool rendererIsAccelerated(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0 &&
           (info.flags & SDL_RENDERER_ACCELERATED) != 0;
}

// An accelerated renderer's GL can itself be Mesa's software rasteriser, as
// on a virtual X server.
bool glIsSoftware(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) {
        return false;
    }
    const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (name == nullptr) {
        return false;
    }
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"}) {
        if (std::strstr(name, software) != nullptr) {
            return true;
        }
    }
    return false;
}

// Graphics hardware a GL or Vulkan stack could drive shows as a node of the
// kernel's rendering manager that this user may open. Without one, any
// accelerated renderer SDL found would be a GL emulated by the processor,
// and only loading it to find that out costs tens of megabytes and most of
// a tenth of a second at the start.
bool renderingNodeReachable()
{
    DIR* nodes = opendir("/dev/dri");
    if (nodes == nullptr) {
        return false;
    }
    bool reachable = false;
    while (const dirent* node = readdir(nodes)) {
        if (std::strncmp(node->d_name, "renderD", 7) != 0 &&
            std::strncmp(node->d_name, "card", 4) != 0) {
            continue;
        }
        char path[300];
        SDL_snprintf(path, sizeof path, "/dev/dri/%s", node->d_name);
        if (access(path, R_OK | W_OK) == 0) {
            reachable = true;
            break;
        }
    }
    closedir(nodes);
    return reachable;
}

class HardwarePresenter final : public Presenter {
  public:
    explicit HardwarePresenter(SDL_Renderer* renderer) : renderer_(renderer) {}

    ~HardwarePresenter() override
    {
        destroyTextures();
        SDL_DestroyRenderer(renderer_);
    }

    void present(const ShownFrame& frame, bool) override
    {
        count_.showing(frame.number);
        if (!prepare(frame.width, frame.height)) {
            return;
        }
        pictures::packColours(frame.colours, pictures::kArgbWords, argb_);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(source_, nullptr, &pixels, &pitch) != 0) {
            return;
        }
        for (int y = 0; y < frame.height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
            const uint8_t* indexed = frame.pixels + y * frame.width;
            for (int x = 0; x < frame.width; ++x) {
                row[x] = argb_[indexed[x]];
            }
        }
        SDL_UnlockTexture(source_);

        SDL_SetRenderTarget(renderer_, prescaled_);
        SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect shown{rect_.x, rect_.y, rect_.width, rect_.height};
        SDL_RenderCopy(renderer_, prescaled_, nullptr, &shown);
        SDL_RenderPresent(renderer_);
    }

    void presentBlack() override
    {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
    }

    void windowResized() override { layoutValid_ = false; }

  private:
    void destroyTextures()
    {
        if (source_ != nullptr) {
            SDL_DestroyTexture(source_);
            source_ = nullptr;
        }
        if (prescaled_ != nullptr) {
            SDL_DestroyTexture(prescaled_);
            prescaled_ = nullptr;
        }
    }

    // The textures for this frame size and window size, made anew only when
    // either has changed.
    bool prepare(int width, int height)
    {
        if (layoutValid_ && width == sourceWidth_ && height == sourceHeight_) {
            return source_ != nullptr && prescaled_ != nullptr;
        }
        destroyTextures();
        layoutValid_ = true;
        sourceWidth_ = width;
        sourceHeight_ = height;
        int outputWidth = 0;
        int outputHeight = 0;
        SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
        rect_ = desktop::fitShape(outputWidth, outputHeight, shownPictureShape());
        if (rect_.width == 0 || width == 0 || height == 0) {
            return false;
        }
        source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, width, height);
        prescaled_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              width * desktop::prescaleFactor(width, rect_.width),
                              height * desktop::prescaleFactor(height, rect_.height));
        if (source_ == nullptr || prescaled_ == nullptr) {
            destroyTextures();
            return false;
        }
        SDL_SetTextureBlendMode(source_, SDL_BLENDMODE_NONE);
        SDL_SetTextureBlendMode(prescaled_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
        SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
        return true;
    }

    SDL_Renderer* renderer_;
    SDL_Texture* source_ = nullptr;
    SDL_Texture* prescaled_ = nullptr;
    bool layoutValid_ = false;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    desktop::ShownRect rect_;
    uint32_t argb_[256] = {};
    PresenterFrameCount count_;
};

} // namespace

std::unique_ptr<Presenter> makeHardwarePresenter(SDL_Window* window, bool evenOnSoftwareGl)
{
    if (!evenOnSoftwareGl && !renderingNodeReachable()) {
        return nullptr;
    }
    SDL_Renderer* renderer = nullptr;
    {
        // A GL the X server refuses is a reason, not the end of the process.
        XErrorsCaught errors(window);
        renderer = SDL_CreateRenderer(window, -1,
                                      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                          SDL_RENDERER_TARGETTEXTURE);
        if (char why[256]; errors.caught(why, sizeof why)) {
            if (renderer != nullptr) {
                SDL_DestroyRenderer(renderer);
            }
            SDL_SetError("%s", why);
            return nullptr;
        }
    }
    if (renderer == nullptr) {
        return nullptr;
    }
    if (!rendererIsAccelerated(renderer)) {
        SDL_DestroyRenderer(renderer);
        SDL_SetError("SDL's renderer draws with the processor");
        return nullptr;
    }
    if (!evenOnSoftwareGl && glIsSoftware(renderer)) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return std::make_unique<HardwarePresenter>(renderer);
}

} // namespace real_pc
