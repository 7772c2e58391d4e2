// The functions the page's scripts call: keys and taps, the animation frame,
// and the test hook of ?test=1. They run between the program's waits, as an
// interrupt would, never inside the program's own code.
#include <emscripten.h>

#include <cstdint>

#include "platform/machine/machine.h"
#include "platform/web/page_bridge.h"
#include "platform/web/page_keys.h"
#include "platform/web/web_pc.h"

extern "C" {

// A key went down: a character (kind 0, its code) or a named key (kind 1,
// its NamedKey). Gives 1 when the PC took it, so the page keeps it from the
// browser.
EMSCRIPTEN_KEEPALIVE int webKeyDown(int kind, int value, int shift, int ctrl, int alt)
{
    const web_pc::PageKey key = web_pc::pageKeyOf(static_cast<web_pc::PageKeyKind>(kind), value,
                                                  shift != 0, ctrl != 0, alt != 0);
    // The key that ends a pause is not typed; a Ctrl-Break still breaks.
    if (key.kind != web_pc::PageKey::Kind::none && machine::keyboardPauseTakesKey()) {
        web_pc::pagePaused(false);
        if (key.kind == web_pc::PageKey::Kind::key) {
            return web_pc::pcTakesKey(key) ? 1 : 0;
        }
    }
    switch (key.kind) {
    case web_pc::PageKey::Kind::none:
        break;
    case web_pc::PageKey::Kind::key:
        // Keys above 84h are dropped here, as the keyboard interrupt drops them.
        machine::biosKeyPush(key.key.character, key.key.scanCode);
        break;
    case web_pc::PageKey::Kind::ctrlBreak:
        machine::biosNoteCtrlBreak();
        break;
    }
    return web_pc::pcTakesKey(key) ? 1 : 0;
}

// The Pause key: the show and its sound hold still until the next key.
EMSCRIPTEN_KEEPALIVE void webPause()
{
    machine::keyboardPauseBegins();
    web_pc::pagePaused(true);
}

// Ctrl-Break itself (the Pause key with Ctrl).
EMSCRIPTEN_KEEPALIVE void webCtrlBreak()
{
    machine::biosNoteCtrlBreak();
}

// True while the program has sound to be heard.
EMSCRIPTEN_KEEPALIVE int webSoundOpen()
{
    return web_pc::soundOutputOpen() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void webPaint(double pageMilliseconds)
{
    web_pc::animationFrame(pageMilliseconds);
    web_pc::paintMonitor(pageMilliseconds);
}

// The control below the canvas: smooth (display) or exact (vga).
EMSCRIPTEN_KEEPALIVE void webChooseSmooth(int smooth)
{
    web_pc::presentingChoose({smooth != 0 ? presenting_schedule::RateChoice::display
                                          : presenting_schedule::RateChoice::vga,
                              {}});
}

// The test hook, window.introTest with ?test=1.

EMSCRIPTEN_KEEPALIVE void webTestRunToFrame(int frame)
{
    web_pc::runByHandToFrame(frame);
}

EMSCRIPTEN_KEEPALIVE void webTestRunFreely()
{
    web_pc::runFreely();
}

EMSCRIPTEN_KEEPALIVE int webTestFrameHeldAt()
{
    return static_cast<int>(web_pc::frameHeldAt());
}

EMSCRIPTEN_KEEPALIVE int webTestFramePasses()
{
    return static_cast<int>(web_pc::framePassesDone());
}

EMSCRIPTEN_KEEPALIVE int webTestShowStarted()
{
    return web_pc::showStarted() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int webTestRefreshes()
{
    return static_cast<int>(web_pc::refreshesSeen());
}

EMSCRIPTEN_KEEPALIVE int webTestRefreshesWithTwoPasses()
{
    return static_cast<int>(web_pc::refreshesWithTwoPasses());
}

EMSCRIPTEN_KEEPALIVE int webTestRefreshesWithoutPass()
{
    return static_cast<int>(web_pc::refreshesWithoutPass());
}

EMSCRIPTEN_KEEPALIVE int webTestPaintsThatStepped(int refreshes)
{
    return static_cast<int>(web_pc::paintsThatStepped(refreshes));
}

// The frame buffer and colour table as they stand, for the page's testFrame.
EMSCRIPTEN_KEEPALIVE void webTestSendFrame()
{
    web_pc::sendFrameToTest();
}

} // extern "C"
