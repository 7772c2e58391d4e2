// The window's thread: it waits for events (keys, the window's own, and
// the program's requests, which arrive as SDL user events), and presents
// each new frame as it comes.
#include "platform/real/display/window.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <unistd.h>

#include "platform/real/display/display_rate.h"
#include "platform/real/display/picture_shape.h"
#include "platform/real/display/pointer_visibility.h"
#include "platform/real/display/presenter.h"
#include "platform/real/display/screenshot.h"
#include "platform/real/display/title_notice.h"
#include "platform/real/display/wayland_seat.h"
#include "platform/real/display/window_icon.h"
#include "platform/real/display/window_manager.h"
#include "platform/real/keys/window_key_queue.h"
#include "platform/real/keys/window_keys.h"

namespace real_pc {
namespace {

constexpr char kTitle[] = "VORKELUND";
// The window at scale 1: 320x200 at the 4:3 of the monitor, or as it is
// with square pixels. The default scale 3 gives 960x720.
constexpr int kUnitWidth = 320;
constexpr int kMonitorUnitHeight = 240;
constexpr int kSquarePixelUnitHeight = 200;
// How long the program's thread gives the window's to close it and end the
// process before it ends the process itself.
constexpr time_t kExitGraceSeconds = 2;

enum class Request : int32_t { frame = 1, show, hide, toggleFullScreen, screenshot, exit };

SDL_Window* window = nullptr;
std::unique_ptr<Presenter> presenter;
Uint32 requestEventType = static_cast<Uint32>(-1);
std::thread::id windowThread;
FrameExchange* frames = nullptr;
// At most one frame request waits in the event queue at a time.
std::atomic<bool> frameRequestWaiting{false};
const ShownFrame* lastFrame = nullptr;
bool shown = false;
bool everShown = false;
int openWidth = 0;
int openHeight = 0;

// Full screen as asked for (from the start, or by the keys), and whether it
// was done by hand, for want of a window manager to do it, with the
// window's place before it.
bool fullScreen = false;
bool fullScreenByHand = false;
SDL_Rect windowedPlace{};

PointerVisibility pointer;
bool pointerShown = true;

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
    return SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, openWidth,
                            openHeight,
                            SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

void showPointerAsDue()
{
    const bool due = pointer.shown(SDL_GetTicks64());
    if (due != pointerShown) {
        pointerShown = due;
        SDL_ShowCursor(due ? SDL_ENABLE : SDL_DISABLE);
    }
}

// Without a manager the window takes the screen's place and size itself,
// borderless, and gives them back on the way out; X does as a client asks
// when nobody manages the screen.
void fillScreenByHand()
{
    SDL_GetWindowPosition(window, &windowedPlace.x, &windowedPlace.y);
    SDL_GetWindowSize(window, &windowedPlace.w, &windowedPlace.h);
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(SDL_max(SDL_GetWindowDisplayIndex(window), 0), &screen) != 0) {
        return;
    }
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
    SDL_RaiseWindow(window);
    fullScreenByHand = true;
}

void leaveScreenByHand()
{
    SDL_SetWindowSize(window, windowedPlace.w, windowedPlace.h);
    SDL_SetWindowPosition(window, windowedPlace.x, windowedPlace.y);
    SDL_SetWindowBordered(window, SDL_TRUE);
    fullScreenByHand = false;
}

void applyFullScreen()
{
    const bool systemsOwn = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_DisplayMode mode{};
    if (fullScreen && !systemsOwn && !fullScreenByHand) {
        if (displayRateFullScreenMode(window, mode) &&
            SDL_SetWindowDisplayMode(window, &mode) == 0 &&
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0) {
            // The show's own rate, which the monitor offers: smooth at full
            // speed.
            displayRateMeasureAgain(window);
        } else if (windowManagerDoesFullScreen(window)) {
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            fillScreenByHand();
        }
    } else if (!fullScreen && systemsOwn) {
        SDL_SetWindowFullscreen(window, 0);
        displayRateMeasureAgain(window);
    } else if (!fullScreen && fullScreenByHand) {
        leaveScreenByHand();
    }
    pointer.setFullScreen(fullScreen);
    showPointerAsDue();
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
        displayRatePresented();
    } else {
        presenter->presentBlack();
    }
}

void toggleFullScreen()
{
    fullScreen = !fullScreen;
    if (shown) {
        applyFullScreen();
    }
}

// Of the picture the window shows; with none yet (the window hidden in the
// dialogue), the press is counted for the line at the end.
void takeScreenshot()
{
    if (lastFrame != nullptr) {
        screenshotTake(*lastFrame);
    } else {
        screenshotMissed();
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
            applyFullScreen();
            pointer.moved(SDL_GetTicks64());
            showPointerAsDue();
            presenter->windowResized();
            redraw(true);
            if (!everShown) {
                everShown = true;
                displayRateNotice(window);
            }
        }
        break;
    case Request::hide:
        shown = false;
        lastFrame = nullptr;
        SDL_HideWindow(window);
        break;
    case Request::toggleFullScreen:
        toggleFullScreen();
        break;
    case Request::screenshot:
        takeScreenshot();
        break;
    case Request::exit:
        closeAndExit(static_cast<int>(reinterpret_cast<intptr_t>(event.data1)));
    }
}

void handle(const SDL_Event& event)
{
    if (event.type == requestEventType) {
        handleRequest(event.user);
        return;
    }
    if (screenshotNoticeHandled(event, window) || titleNoticeHandled(event, window)) {
        return;
    }
    displayRateWindowEvent(window, event);
    switch (event.type) {
    case SDL_KEYDOWN: {
        const WindowKey key = windowKeyOf(event.key.keysym.scancode, event.key.keysym.mod);
        if (key.action == WindowKeyAction::toggleFullScreen) {
            if (event.key.repeat == 0) {
                toggleFullScreen();
            }
        } else if (key.action == WindowKeyAction::screenshot) {
            if (event.key.repeat == 0) {
                takeScreenshot();
            }
        } else if (key.action == WindowKeyAction::pause) {
            // The PC's Pause key does not repeat; a held one is one pause.
            if (event.key.repeat == 0) {
                windowKeyPressed(key);
            }
        } else if (key.action != WindowKeyAction::none) {
            windowKeyPressed(key);
        }
        break;
    }
    case SDL_MOUSEMOTION:
        pointer.moved(SDL_GetTicks64());
        showPointerAsDue();
        break;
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

// False, with what failed as SDL's error, and SDL's own reason after it.
bool failedFor(const char* what)
{
    char reason[256];
    SDL_strlcpy(reason, SDL_GetError(), sizeof reason);
    if (reason[0] == '\0') {
        SDL_SetError("%s", what);
    } else {
        SDL_SetError("%s (%s)", what, reason);
    }
    return false;
}

// The presenter the options ask for, on the window, which it may make anew;
// false, with SDL's error saying why, when it cannot draw there.
bool choosePresenter(desktop::PresenterChoice choice)
{
    if (choice != desktop::PresenterChoice::software) {
        presenter = makeHardwarePresenter(window, choice == desktop::PresenterChoice::hardware);
        if (presenter != nullptr) {
            return true;
        }
        if (choice == desktop::PresenterChoice::hardware) {
            return failedFor("the hardware presenter: no renderer through the graphics hardware");
        }
        // GL emulated in software would cost many times what scaling the
        // pixels ourselves does; a fresh window, with no GL attached, takes
        // them from us directly.
        SDL_DestroyWindow(window);
        window = createWindow();
        if (window == nullptr) {
            return false;
        }
    }
    // A Wayland compositor takes no pixels but a client's own buffers, which
    // SDL fills only through a renderer of its own underneath the window's
    // pixels; refused that, the window would have no pixels at all.
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "wayland") != 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    presenter = makeSoftwarePresenter(window);
    return presenter != nullptr || failedFor("no pixels to draw the window into");
}

} // namespace

void preferRealDisplays()
{
    // SDL's Wayland driver crashes on a compositor without a seat: passed
    // over there, and asked for by name, refused as a driver by no name.
    if (const char* asked = SDL_getenv("SDL_VIDEODRIVER"); asked != nullptr) {
        if (SDL_strstr(asked, "wayland") != nullptr && waylandCompositorWithoutSeat()) {
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "none", SDL_HINT_OVERRIDE);
        }
        return;
    }
    // Without a compositor to talk to, the Wayland probe only prints
    // complaints of its own; the answer is the same.
    const bool waylandThere =
        SDL_getenv("WAYLAND_DISPLAY") != nullptr && !waylandCompositorWithoutSeat();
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

// The scale asked for, or the largest whose window fits the screen, with a
// line that says so: a window larger than the screen would open partly off
// it, its title bar out of reach.
int scaleThatFits(int scale, int unitHeight)
{
    SDL_Rect screen{};
    if (SDL_GetDisplayUsableBounds(0, &screen) != 0 || screen.w <= 0 || screen.h <= 0) {
        return scale;
    }
    const int fits = SDL_max(1, SDL_min(screen.w / kUnitWidth, screen.h / unitHeight));
    if (scale <= fits) {
        return scale;
    }
    std::fprintf(stderr,
                 "intro: --scale %d would open a %dx%d window on a %dx%d screen; it opens at "
                 "--scale %d, %dx%d\n",
                 scale, kUnitWidth * scale, unitHeight * scale, screen.w, screen.h, fits,
                 kUnitWidth * fits, unitHeight * fits);
    return fits;
}

bool windowOpen(const desktop::PcOptions& options)
{
    windowThread = std::this_thread::get_id();
    const int unitHeight = options.squarePixels ? kSquarePixelUnitHeight : kMonitorUnitHeight;
    const int scale = scaleThatFits(options.scale, unitHeight);
    openWidth = kUnitWidth * scale;
    openHeight = unitHeight * scale;
    fullScreen = options.fullScreen;
    screenshotsSaveIn(options.screenshotFolder);
    setShownPictureShape(options.squarePixels ? desktop::kSquarePixelShape
                                              : desktop::kMonitorShape);
    requestEventType = SDL_RegisterEvents(1);
    if (requestEventType == static_cast<Uint32>(-1)) {
        return false;
    }
    frames = new FrameExchange();
    window = createWindow();
    if (window == nullptr) {
        return false;
    }
    if (!choosePresenter(options.presenter)) {
        return false;
    }
    SDL_SetWindowMinimumSize(window, kUnitWidth, unitHeight);
    windowIconSet(window);
    displayRateMeasureAgain(window);
    // Keys are read as keys; no input method should compose text from them.
    SDL_StopTextInput();
    return true;
}

void windowRun()
{
    for (;;) {
        SDL_Event event;
        const int timeout = shown ? pointer.millisecondsUntilChange(SDL_GetTicks64()) : -1;
        if (SDL_WaitEventTimeout(&event, timeout) != 0) {
            handle(event);
            while (SDL_PollEvent(&event) != 0) {
                handle(event);
            }
        } else if (timeout < 0) {
            // The wait failed.
            SDL_Delay(10);
        }
        // Frames come more often than the pointer's time runs out, so the
        // wait may never time out while the show runs.
        showPointerAsDue();
    }
}

void windowShow(bool show)
{
    post(show ? Request::show : Request::hide);
}

void windowToggleFullScreen()
{
    post(Request::toggleFullScreen);
}

void windowScreenshot()
{
    post(Request::screenshot);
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
