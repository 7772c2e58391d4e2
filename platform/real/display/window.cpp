// The window's thread: it waits for events (keys, the window's own, and
// the program's requests, which arrive as SDL user events), and presents
// each new frame as it comes.
#include "platform/real/display/window.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <thread>
#include <unistd.h>

#include "platform/real/display/presenter.h"
#include "platform/real/display/screenshot.h"
#include "platform/real/keys/window_key_queue.h"
#include "platform/real/keys/window_keys.h"

namespace real_pc {
namespace {

constexpr char kTitle[] = "VORKELUND";
// 320x200 at three times across and 3.6 times down: the 4:3 of the monitor.
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 240;
// How long the program's thread gives the window's to close it and end the
// process before it ends the process itself.
constexpr time_t kExitGraceSeconds = 2;

enum class Request : int32_t { frame = 1, show, hide, exit };

SDL_Window* window = nullptr;
std::unique_ptr<Presenter> presenter;
Uint32 requestEventType = static_cast<Uint32>(-1);
std::thread::id windowThread;
FrameExchange* frames = nullptr;
// At most one frame request waits in the event queue at a time.
std::atomic<bool> frameRequestWaiting{false};
const ShownFrame* lastFrame = nullptr;
bool shown = false;

bool post(Request request, int32_t value = 0)
{
    SDL_Event event{};
    event.type = requestEventType;
    event.user.code = static_cast<int32_t>(request);
    event.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(value));
    return SDL_PushEvent(&event) == 1;
}

SDL_Window* createWindow()
{
    return SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth,
                            kDefaultHeight,
                            SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

[[noreturn]] void closeAndExit(int exitCode)
{
    screenshotsReport();
    presenter.reset();
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    _exit(exitCode);
}

void redraw(bool wholeWindow)
{
    if (!shown) {
        return;
    }
    if (lastFrame != nullptr) {
        presenter->present(*lastFrame, wholeWindow);
    } else {
        presenter->presentBlack();
    }
}

void handleRequest(const SDL_UserEvent& event)
{
    switch (static_cast<Request>(event.code)) {
    case Request::frame:
        frameRequestWaiting.store(false);
        if (const ShownFrame* frame = frames->takeLatest()) {
            lastFrame = frame;
            redraw(false);
        }
        break;
    case Request::show:
        if (!shown) {
            shown = true;
            lastFrame = nullptr;
            SDL_ShowWindow(window);
            SDL_RaiseWindow(window);
            presenter->windowResized();
            redraw(true);
        }
        break;
    case Request::hide:
        shown = false;
        lastFrame = nullptr;
        SDL_HideWindow(window);
        break;
    case Request::exit:
        closeAndExit(static_cast<int>(reinterpret_cast<intptr_t>(event.data1)));
    }
}

void toggleFullScreen()
{
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void handle(const SDL_Event& event)
{
    if (event.type == requestEventType) {
        handleRequest(event.user);
        return;
    }
    if (screenshotNoticeHandled(event, window)) {
        return;
    }
    switch (event.type) {
    case SDL_KEYDOWN: {
        const WindowKey key = windowKeyOf(event.key.keysym.scancode, event.key.keysym.mod);
        if (key.action == WindowKeyAction::toggleFullScreen) {
            if (event.key.repeat == 0) {
                toggleFullScreen();
            }
        } else if (key.action == WindowKeyAction::screenshot) {
            if (event.key.repeat == 0 && lastFrame != nullptr) {
                screenshotTake(*lastFrame);
            }
        } else if (key.action != WindowKeyAction::none) {
            windowKeyPressed(key);
        }
        break;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // Closing the window is a key like any other: the show ends
            // normally, with its farewell.
            windowKeyPressed(
                WindowKey{WindowKeyAction::key, BiosKey{0x1B, keyboard_layout::scan::kEscape}});
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            presenter->windowResized();
            redraw(true);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            redraw(true);
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        presenter->windowResized();
        redraw(true);
        break;
    default:
        break;
    }
}

} // namespace

void preferRealDisplays()
{
    if (SDL_getenv("SDL_VIDEODRIVER") != nullptr) {
        return;
    }
    // Without a compositor to talk to, the Wayland probe only prints
    // complaints of its own; the answer is the same.
    const bool waylandThere = SDL_getenv("WAYLAND_DISPLAY") != nullptr;
    char drivers[256] = "";
    size_t length = 0;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (SDL_strcmp(name, "offscreen") == 0 || SDL_strcmp(name, "dummy") == 0 ||
            SDL_strcmp(name, "evdev") == 0 || (SDL_strcmp(name, "wayland") == 0 && !waylandThere)) {
            continue;
        }
        const size_t nameLength = SDL_strlen(name);
        if (length + nameLength + 2 > sizeof drivers) {
            break;
        }
        if (length > 0) {
            drivers[length++] = ',';
        }
        SDL_memcpy(drivers + length, name, nameLength + 1);
        length += nameLength;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
}

bool windowOpen()
{
    windowThread = std::this_thread::get_id();
    requestEventType = SDL_RegisterEvents(1);
    if (requestEventType == static_cast<Uint32>(-1)) {
        return false;
    }
    frames = new FrameExchange();
    window = createWindow();
    if (window == nullptr) {
        return false;
    }
    presenter = makeHardwarePresenter(window);
    if (presenter == nullptr) {
        // GL emulated in software would cost many times what scaling the
        // pixels ourselves does; a fresh window, with no GL attached, takes
        // them from us directly.
        SDL_DestroyWindow(window);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window = createWindow();
        if (window == nullptr) {
            return false;
        }
        presenter = makeSoftwarePresenter(window);
    }
    SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
    // Keys are read as keys; no input method should compose text from them.
    SDL_StopTextInput();
    return true;
}

void windowRun()
{
    for (;;) {
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0) {
            SDL_Delay(10);
            continue;
        }
        handle(event);
        while (SDL_PollEvent(&event) != 0) {
            handle(event);
        }
    }
}

void windowShow(bool show)
{
    post(show ? Request::show : Request::hide);
}

FrameExchange& windowFrames()
{
    return *frames;
}

void windowFramePublished()
{
    if (!frameRequestWaiting.exchange(true)) {
        if (!post(Request::frame)) {
            frameRequestWaiting.store(false);
        }
    }
}

void windowCloseAndExit(uint8_t exitCode)
{
    if (std::this_thread::get_id() == windowThread) {
        closeAndExit(exitCode);
    }
    if (post(Request::exit, exitCode)) {
        timespec grace{kExitGraceSeconds, 0};
        while (nanosleep(&grace, &grace) != 0) {
        }
    }
    _exit(exitCode);
}

} // namespace real_pc
