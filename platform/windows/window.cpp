// The Windows PC's display: a Win32 window drawn with GDI from an 8-bit DIB
// whose colour table is the VGA's, widened to 8 bits a component. A palette
// animation then costs the window only the 256 entries of the table, and
// StretchDIBits shows the 320x200 screen at 4:3 with sharp pixels, black
// bars round it, at any size and in full screen.
#include <windows.h>

#include <dwmapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/desktop/screen_layout.h"
#include "platform/desktop/software_scaler.h"
#include "platform/machine/display_rate_measure.h"
#include "platform/machine/presenting_rate.h"
#include "platform/pictures/colour_widening.h"
#include "platform/windows/windows_pc.h"

namespace {

constexpr wchar_t kClassName[] = L"VorkelundIntro";
constexpr wchar_t kTitle[] = L"VORKELUND";

constexpr UINT kShowMessage = WM_APP + 1;
constexpr UINT kFrameMessage = WM_APP + 2;
constexpr UINT kExitMessage = WM_APP + 3;
constexpr UINT kFullScreenMessage = WM_APP + 4;
constexpr UINT_PTR kPointerTimer = 1;
// In a window the pointer hides this long after it last moved.
constexpr UINT kPointerHideMilliseconds = 2000;

struct Frame {
    uint8_t pixels[320 * 200];
    uint8_t colours[256][3];
};

// The program's thread writes the newest frame here; the window's takes it.
std::mutex frameLock;
Frame published{};
std::atomic<bool> framePending{false};

HWND window = nullptr;
desktop::PictureShape shape = desktop::kMonitorShape;
bool fullScreen = false;
WINDOWPLACEMENT placementBeforeFullScreen{};
bool pointerShown = true;
bool rateTold = false;

// The DIB as it is drawn: top-down rows, the colour table after the header.
struct Dib {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};
Dib dib{};
uint8_t dibPixels[320 * 200];
uint8_t dibColours[256][3];
bool anyFrameShown = false;
constexpr UINT_PTR kNoticeTimer = 2;
constexpr UINT kNoticeMilliseconds = 2000;

// The other way to draw, kept for the benchmark that chose between them
// (INTRO_WINDOWS_DIB=32): the shared software scaler into a 32-bit DIB of
// the shown size, drawn as it is.
struct WideDrawing {
    bool chosen = false;
    desktop::ScaleLayout layout;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    BITMAPINFOHEADER header{};
};
WideDrawing wide;

void drawWide(HDC dc, const desktop::ShownRect& shown)
{
    if (shown.width <= 0 || shown.height <= 0) {
        return;
    }
    if (shown.width != wide.width || shown.height != wide.height) {
        wide.width = shown.width;
        wide.height = shown.height;
        wide.layout.make(320, 200, shown.width, shown.height);
        wide.pixels.assign(static_cast<size_t>(shown.width) * shown.height, 0);
        wide.header = BITMAPINFOHEADER{};
        wide.header.biSize = sizeof wide.header;
        wide.header.biWidth = shown.width;
        wide.header.biHeight = -shown.height;
        wide.header.biPlanes = 1;
        wide.header.biBitCount = 32;
        wide.header.biCompression = BI_RGB;
    }
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = static_cast<uint32_t>(dib.colours[i].rgbRed) << 16 |
                     static_cast<uint32_t>(dib.colours[i].rgbGreen) << 8 | dib.colours[i].rgbBlue;
    }
    desktop::ScaleJob job = wide.layout.job(wide.pixels.data(), shown.width);
    job.indexed = dibPixels;
    job.colours = colours;
    desktop::scaleIndexedPicture(job);
    SetDIBitsToDevice(dc, shown.x, shown.y, static_cast<DWORD>(shown.width),
                      static_cast<DWORD>(shown.height), 0, 0, 0, static_cast<UINT>(shown.height),
                      wide.pixels.data(), reinterpret_cast<const BITMAPINFO*>(&wide.header),
                      DIB_RGB_COLORS);
}

void takeFrame()
{
    const std::lock_guard<std::mutex> lock(frameLock);
    std::memcpy(dibPixels, published.pixels, sizeof dibPixels);
    std::memcpy(dibColours, published.colours, sizeof dibColours);
    anyFrameShown = true;
    for (int i = 0; i < 256; ++i) {
        dib.colours[i] = RGBQUAD{pictures::eightBitsOfSixBits(published.colours[i][2]),
                                 pictures::eightBitsOfSixBits(published.colours[i][1]),
                                 pictures::eightBitsOfSixBits(published.colours[i][0]), 0};
    }
}

void draw(HDC dc)
{
    RECT client{};
    GetClientRect(window, &client);
    const desktop::ShownRect shown = desktop::fitShape(client.right, client.bottom, shape);
    // The bars round the picture, black, then the picture over the rest.
    const auto bar = [dc](int x, int y, int width, int height) {
        if (width > 0 && height > 0) {
            PatBlt(dc, x, y, width, height, BLACKNESS);
        }
    };
    bar(0, 0, client.right, shown.y);
    bar(0, shown.y + shown.height, client.right, client.bottom - shown.y - shown.height);
    bar(0, shown.y, shown.x, shown.height);
    bar(shown.x + shown.width, shown.y, client.right - shown.x - shown.width, shown.height);
    if (wide.chosen) {
        drawWide(dc, shown);
        return;
    }
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, shown.x, shown.y, shown.width, shown.height, 0, 0, 320, 200, dibPixels,
                  reinterpret_cast<const BITMAPINFO*>(&dib), DIB_RGB_COLORS, SRCCOPY);
}

void toggleFullScreen()
{
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    if (!fullScreen) {
        // Borderless over the whole of the monitor the window is on.
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        placementBeforeFullScreen.length = sizeof placementBeforeFullScreen;
        if (GetWindowPlacement(window, &placementBeforeFullScreen) == 0 ||
            GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor) == 0) {
            return;
        }
        SetWindowLongPtrW(window, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW));
        const RECT& area = monitor.rcMonitor;
        SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        fullScreen = true;
    } else {
        SetWindowLongPtrW(window, GWL_STYLE, style | WS_OVERLAPPEDWINDOW);
        SetWindowPlacement(window, &placementBeforeFullScreen);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        fullScreen = false;
    }
    pointerShown = !fullScreen;
    InvalidateRect(window, nullptr, FALSE);
}

// A line in the title for two seconds, then the title again: the rate as
// the show starts, a screenshot's name.
void titleNotice(const char* line)
{
    SetWindowTextA(window, line);
    SetTimer(window, kNoticeTimer, kNoticeMilliseconds, nullptr);
}

void keyDown(WPARAM virtualKey, LPARAM details)
{
    windows_pc::PressedKey pressed;
    pressed.virtualKey = static_cast<uint8_t>(virtualKey);
    pressed.scanCode = static_cast<uint8_t>((details >> 16) & 0xFF);
    pressed.shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    pressed.ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    pressed.alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    pressed.capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    pressed.numLock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
    const windows_pc::KeyMeaning meaning = windows_pc::keyMeaningOf(pressed);
    switch (meaning.action) {
    case windows_pc::KeyAction::toggleFullScreen:
        toggleFullScreen();
        break;
    case windows_pc::KeyAction::screenshot:
        if (anyFrameShown) {
            const int number = windows_pc::screenshotSave(dibPixels, dibColours);
            if (number != 0) {
                titleNotice(windows_pc::screenshotTitle(number).c_str());
            }
        }
        break;
    default:
        windows_pc::keyPressed(meaning);
        break;
    }
}

LRESULT CALLBACK windowEvent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(hwnd, &paint);
        draw(dc);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case kFrameMessage: {
        framePending.store(false);
        takeFrame();
        HDC dc = GetDC(hwnd);
        draw(dc);
        ReleaseDC(hwnd, dc);
        return 0;
    }
    case kShowMessage:
        if (wParam != 0 && !IsWindowVisible(hwnd) && !rateTold) {
            // The first time the show comes, the title says its rate.
            char line[96];
            presenting_rate::describeChoice(line, sizeof line);
            titleNotice(line);
            rateTold = true;
        }
        ShowWindow(hwnd, wParam != 0 ? SW_SHOW : SW_HIDE);
        if (wParam != 0) {
            SetForegroundWindow(hwnd);
        }
        return 0;
    case kFullScreenMessage:
        toggleFullScreen();
        return 0;
    case kExitMessage:
        windows_pc::screenshotsReport();
        std::fflush(nullptr);
        ExitProcess(static_cast<UINT>(wParam));
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (message == WM_SYSKEYDOWN && wParam == VK_F4) {
            break; // Alt+F4 closes the window, as everywhere
        }
        keyDown(wParam, lParam);
        return 0;
    case WM_KEYUP:
        // Print Screen comes only as it is let go.
        if (wParam == VK_SNAPSHOT) {
            keyDown(wParam, lParam);
        }
        return 0;
    case WM_SYSCHAR:
    case WM_CHAR:
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_KEYMENU) {
            return 0; // Alt is the PC's, not the window menu's
        }
        break;
    case WM_CLOSE:
        // Closing the window is a key like any other: the show ends
        // normally, with its farewell.
        windows_pc::keyPressed(windows_pc::KeyMeaning{windows_pc::KeyAction::key,
                                                      {0x1B, keyboard_layout::scan::kEscape}});
        return 0;
    case WM_MOUSEMOVE:
        if (!fullScreen) {
            pointerShown = true;
            SetTimer(hwnd, kPointerTimer, kPointerHideMilliseconds, nullptr);
        }
        break;
    case WM_TIMER:
        if (wParam == kNoticeTimer) {
            KillTimer(hwnd, kNoticeTimer);
            SetWindowTextW(hwnd, kTitle);
        }
        if (wParam == kPointerTimer) {
            KillTimer(hwnd, kPointerTimer);
            pointerShown = false;
            SetCursor(nullptr);
        }
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(pointerShown ? LoadCursorA(nullptr, IDC_ARROW) : nullptr);
            return TRUE;
        }
        break;
    case WM_DPICHANGED: {
        // Moved to a monitor of another scale: the size Windows suggests
        // keeps the picture as large on it as it was.
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// With --rate display, where DWM composes the desktop: each composition
// waited for with DwmFlush is a refresh of the display seen, from which the
// presenting rate measures the display's true rate, as the real PC does
// from its presents. A DwmFlush that does not wait (no composition after
// all) ends the watch.
void watchCompositions()
{
    uint64_t last = windows_pc::hostNanoseconds();
    int quick = 0;
    while (quick < 20) {
        if (DwmFlush() != S_OK) {
            return;
        }
        const uint64_t now = windows_pc::hostNanoseconds();
        if (now - last < 1'000'000) {
            ++quick;
        } else {
            quick = 0;
            presenting_rate::displayRefreshSeen(now);
        }
        last = now;
    }
}

void startCompositionWatch()
{
    BOOL composing = FALSE;
    if (presenting_rate::choice().choice == presenting_schedule::RateChoice::display &&
        DwmIsCompositionEnabled(&composing) == S_OK && composing) {
        std::thread(watchCompositions).detach();
    }
}

} // namespace

namespace windows_pc {

bool windowOpen(const desktop::PcOptions& options)
{
    shape = options.squarePixels ? desktop::kSquarePixelShape : desktop::kMonitorShape;
    screenshotsOpen(options);
    const char* bits = std::getenv("INTRO_WINDOWS_DIB");
    wide.chosen = bits != nullptr && std::strcmp(bits, "32") == 0;
    dib.header.biSize = sizeof dib.header;
    dib.header.biWidth = 320;
    dib.header.biHeight = -200; // top-down, as the VGA scans
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 8;
    dib.header.biCompression = BI_RGB;
    dib.header.biClrUsed = 256;

    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowEvent;
    windowClass.hInstance = instance;
    // The logo, when the build gave it; Windows' own otherwise.
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass) == 0) {
        return false;
    }
    // The client area N times 320x240 (or 320x200 with square pixels), as
    // large as fits the screen's work area.
    const int height = options.squarePixels ? 200 : 240;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const DWORD style = WS_OVERLAPPEDWINDOW;
    int scale = options.scale;
    RECT frame{};
    for (; scale >= 1; --scale) {
        frame = RECT{0, 0, 320 * scale, height * scale};
        AdjustWindowRectEx(&frame, style, FALSE, 0);
        if (scale == 1 || (frame.right - frame.left <= work.right - work.left &&
                           frame.bottom - frame.top <= work.bottom - work.top)) {
            break;
        }
    }
    if (scale != options.scale) {
        std::fprintf(stderr, "intro: the window opens at --scale %d, the largest that fits\n",
                     scale);
    }
    window = CreateWindowExW(0, kClassName, kTitle, style, CW_USEDEFAULT, CW_USEDEFAULT,
                             frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                             instance, nullptr);
    if (window == nullptr) {
        return false;
    }
    if (options.fullScreen) {
        toggleFullScreen();
    }
    startCompositionWatch();
    return true;
}

void windowRun()
{
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The message loop ends only when the window is gone from outside.
    std::fflush(nullptr);
    ExitProcess(69);
}

void windowToggleFullScreen()
{
    PostMessageW(window, kFullScreenMessage, 0, 0);
}

void windowShow(bool shown)
{
    PostMessageW(window, kShowMessage, shown ? 1 : 0, 0);
}

void windowPublishFrame(const uint8_t* pixels, const uint8_t (*colours)[3])
{
    {
        const std::lock_guard<std::mutex> lock(frameLock);
        std::memcpy(published.pixels, pixels, sizeof published.pixels);
        std::memcpy(published.colours, colours, sizeof published.colours);
    }
    // One message at a time: a window that falls behind draws the newest.
    if (!framePending.exchange(true)) {
        PostMessageW(window, kFrameMessage, 0, 0);
    }
}

void windowCloseAndExit(int exitCode)
{
    if (window == nullptr) {
        std::fflush(nullptr);
        ExitProcess(static_cast<UINT>(exitCode));
    }
    PostMessageW(window, kExitMessage, static_cast<WPARAM>(exitCode), 0);
    for (;;) {
        Sleep(INFINITE);
    }
}

void windowReportDisplayRate()
{
    DWM_TIMING_INFO timing{};
    timing.cbSize = sizeof timing;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (DwmGetCompositionTimingInfo(nullptr, &timing) == S_OK &&
        timing.rateRefresh.uiNumerator != 0 && timing.rateRefresh.uiDenominator != 0) {
        presenting_rate::displayReported(presenting_rate::Rate{timing.rateRefresh.uiNumerator,
                                                               timing.rateRefresh.uiDenominator});
    } else if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) != 0 &&
               mode.dmDisplayFrequency > 1) {
        presenting_rate::displayReported(presenting_rate::Rate{mode.dmDisplayFrequency, 1});
    } else {
        presenting_rate::displayReported(display_rate::kNoRate);
    }
}

} // namespace windows_pc
