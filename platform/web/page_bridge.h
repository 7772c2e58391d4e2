// Calls from the web PC into its page's scripts (site/intro_page.js), which
// keep everything they are given in the global IntroPage object. Each is a
// few lines of JavaScript run inside the emscripten module, where the wasm
// memory can be read.
#pragma once

#include <cstdint>
#include <string>

namespace web_pc {

// The page's clock, performance.now(), in milliseconds.
double pageMilliseconds();

// True while the page is hidden (another tab, a minimised window).
bool pageHidden();

// A picture of width by height pixels, 4 bytes each (red, green, blue,
// opaque), for the canvas.
void pageShowPicture(const uint8_t* rgba, int width, int height);

// The text screen as plain text for the mirror that screen readers announce;
// an empty text while the display shows graphics.
void pageMirrorText(const char* text);

// Mono 16-bit samples at kSoundRateHz for the audio worklet; the first of
// them is sample firstIndex of the stream, which stands for the emulated
// time firstIndex / kSoundRateHz.
void pageSoundSamples(const int16_t* samples, int count, double firstIndex);

// The program has stopped with this exit code.
void pageProgramStopped(int exitCode);

// The keys to be typed ahead (the page's ?keys=), into keys as the bytes
// the link spells, as the command line of intro-capture would give them.
// False when the link's keys are not well formed: a % that begins no %HH.
bool pageKeysAhead(std::string& keys);

// The page was opened with something the PC refuses: the line says what,
// and the page shows it below the screen with exit code 64, as the screen
// shows it too. Nothing has started.
void pageProgramRefused(const char* line);

// The Pause key holds the show: the page holds its sound still and says so;
// or the pause has ended and both go on.
void pagePaused(bool paused);

// The show has started: the page's hints give way to it.
void pageShowStarted();

// The page's ?rate=, as bytes, into buffer; gives their number (at most
// size), or -1 when the page has none.
int pageRateParameter(char* buffer, int size);

// What the control below the canvas says, whether the show is smooth, and
// whether the screen's rate has been measured.
void pageRateLine(const char* line, bool smooth, bool measured);

// Waits (yielding to the page) until the next animation frame has been
// painted.
void pageWaitForAnimationFrame();

// True when the page was opened with ?test=1.
bool pageInTestMode();

// Frames and sound for the test hook.
void pageTestFrame(const uint8_t* indices, const uint8_t* colours);

// The rate of the stream of sound the page plays.
constexpr uint32_t kSoundRateHz = 44100;

} // namespace web_pc
