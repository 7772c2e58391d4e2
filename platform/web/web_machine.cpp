// The web PC's side of the machine hooks, and the page's program: power on,
// type the page's keys ahead, run the intro, and tell the page how it ended.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/key_script.h"
#include "platform/keyboard_layout.h"
#include "platform/machine/machine.h"
#include "platform/machine/rate_text.h"
#include "platform/machine/wiring.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_pc.h"

namespace {

// A 640 KB PC with DOS and its drivers loaded leaves about this much to the
// program.
constexpr uint32_t kFreeConventionalBytes = 560 * 1024;
constexpr int kStoppedNapMilliseconds = 1000000;
// The exit code of a refused start, as the real PC gives for a wrong option.
constexpr int kUsageExitCode = 64;
// One more than a rate may be, so that a longer one is seen to be longer.
constexpr int kLongestRate = static_cast<int>(rate_text::kLongestText) + 1;

// A link the PC refuses starts nothing: its line stands on the screen, as
// DOS would have printed it, and below it on the page.
void refuse(const char* line)
{
    consoleWriteLine(line);
    web_pc::pageProgramRefused(line);
}

// The link's keys, read whole before any is typed, by intro-capture's rules:
// a link whose keys are not well formed, or more than the BIOS buffer
// holds, starts nothing and says why.
bool typeKeysAhead()
{
    std::string script;
    key_script::Keys keys;
    const char* why = "a % that begins no %HH escape";
    if (!web_pc::pageKeysAhead(script) ||
        !key_script::readKeys(script.data(), script.size(), keys, why)) {
        const std::string line = std::string("intro: the keys in the link are refused: ") + why;
        refuse(line.c_str());
        return false;
    }
    for (size_t i = 0; i < keys.count; ++i) {
        machine::biosKeyPush(keys.key[i].character, keys.key[i].scanCode);
    }
    return true;
}

// The page's ?rate=: vga unless it says otherwise. A wrong one is refused,
// as keys that are not well formed are.
bool chooseRate()
{
    char text[kLongestRate];
    const int length = web_pc::pageRateParameter(text, kLongestRate);
    presenting_schedule::RateSetting setting{};
    if (length >= 0 &&
        (length == kLongestRate ||
         !rate_text::readRate(std::string_view(text, static_cast<size_t>(length)), setting))) {
        char line[kLongestRate + 80];
        std::snprintf(line, sizeof line, "intro: ?rate= %.*s '%.*s'",
                      static_cast<int>(rate_text::kExpected.size()), rate_text::kExpected.data(),
                      length, text);
        refuse(line);
        return false;
    }
    web_pc::presentingChoose(setting);
    return true;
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
    // The last screen and its mirror stand before the exit code shows. A
    // stop in graphics mode that has something to say (a runtime error, a
    // ^C) says it on the text screen, as the prompt a PC goes back to would:
    // drawn into the show's picture it is often black on black, since the
    // picture is drawn while every colour is. One without a word leaves the
    // last frame standing.
    if (!isTextMode(videoMode)) {
        if (!web_pc::showStandardOutputAsText()) {
            web_pc::graphicsFrameFinished();
        }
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
    // The rate first: the display runs at it from power-on.
    if (!chooseRate()) {
        return kUsageExitCode;
    }
    machine::powerOn(kFreeConventionalBytes);
    web_pc::monitorPowerOn();
    web_pc::watchProgram();
    if (!typeKeysAhead()) {
        return kUsageExitCode;
    }
    if (web_pc::pageInTestMode()) {
        web_pc::holdAtStart();
    }
    introMain();
    // A program that simply ends leaves DOS with code 0.
    machine::stop(0);
}
