// The web PC's side of the machine hooks, and the page's program: power on,
// type the page's keys ahead, run the intro, and tell the page how it ended.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>

#include "platform/key_script.h"
#include "platform/keyboard_layout.h"
#include "platform/machine/machine.h"
#include "platform/machine/wiring.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_pc.h"

namespace {

// A 640 KB PC with DOS and its drivers loaded leaves about this much to the
// program.
constexpr uint32_t kFreeConventionalBytes = 560 * 1024;
// A link's keys, escapes and all, as far as they fit here; the BIOS buffer
// keeps the first 15 of them and drops the rest, as it drops keys typed
// into a full buffer.
constexpr int kMostKeysAhead = 256;
constexpr int kStoppedNapMilliseconds = 1000000;

void typeKeysAhead()
{
    char bytes[kMostKeysAhead];
    const int count = web_pc::pageKeysAhead(bytes, kMostKeysAhead);
    // All read before any is typed: a link that is not well formed types none.
    keyboard_layout::BiosKey keys[kMostKeysAhead];
    int keyCount = 0;
    key_script::Script script{bytes, static_cast<size_t>(count)};
    while (!key_script::ended(script)) {
        const char* why = "";
        if (!key_script::takeKey(script, keys[keyCount++], why)) {
            emscripten_log(EM_LOG_WARN, "intro: the page's keys are not well formed: %s", why);
            return;
        }
    }
    for (int i = 0; i < keyCount; ++i) {
        machine::biosKeyPush(keys[i].character, keys[i].scanCode);
    }
}

} // namespace

namespace machine {

void displayModeChanged(uint8_t)
{
    web_pc::textScreenChanged();
}

// The picture of the refresh that has just ended, with the colours it was
// seen through: what the program uploads in this retrace shows from the
// next one.
void displayRetraceBegins()
{
    web_pc::refreshBegan();
    if (!isTextMode(videoMode)) {
        web_pc::graphicsFrameFinished();
    }
}

// The page's keys go into the BIOS buffer as they arrive, between the
// program's waits.
void keyboardPoll() {}

void keyboardWait()
{
    web_pc::yieldWhileWaitingForKey();
}

// In graphics mode only the runtime-error line and ^C come here: they go to
// standard output.
void consoleCharacterWritten(uint8_t character, uint8_t)
{
    if (isTextMode(videoMode)) {
        web_pc::textScreenChanged();
    } else {
        web_pc::standardOutputWritten(character);
    }
}

// The program's stack stays where it stopped; the page shows the end and
// offers to start again.
void stop(uint8_t exitCode)
{
    web_pc::sendSoundToPage();
    // The last screen and its mirror stand before the exit code shows; in
    // graphics mode the monitor goes on showing the frame buffer as it was
    // left, a runtime-error line drawn into it and all.
    if (!isTextMode(videoMode)) {
        web_pc::graphicsFrameFinished();
    }
    web_pc::textScreenChanged();
    web_pc::paintMonitor(web_pc::pageMilliseconds());
    web_pc::pageProgramStopped(exitCode);
    for (;;) {
        emscripten_sleep(kStoppedNapMilliseconds);
    }
}

} // namespace machine

int main()
{
    machine::powerOn(kFreeConventionalBytes);
    web_pc::monitorPowerOn();
    web_pc::watchProgram();
    typeKeysAhead();
    if (web_pc::pageInTestMode()) {
        web_pc::holdAtStart();
    }
    introMain();
    // A program that simply ends leaves DOS with code 0.
    machine::stop(0);
}
