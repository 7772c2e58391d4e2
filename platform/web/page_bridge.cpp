// The web PC's calls into its page: short pieces of JavaScript that hand
// what the PC has to the page's IntroPage object, copied out of the wasm
// memory where the page keeps it.
#include "platform/web/page_bridge.h"

#include <emscripten.h>

#include <cstdint>
#include <string>

// clang-format off
EM_JS(double, jsPageMilliseconds, (), { return performance.now(); });

EM_JS(int, jsPageHidden, (), { return document.hidden ? 1 : 0; });

// The page gets a view into wasm memory, not a copy, so it must use or copy the pixels before this
// returns: the caller paints its next picture into the same buffer. A 320 by 200 picture spans
// 256000 bytes.
EM_JS(void, jsShowPicture, (const uint8_t* rgba, int width, int height), {
    IntroPage.showPicture(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

// Finds the closing zero itself, then turns each byte into the character with that code, with no
// UTF-8 decoding.
EM_JS(void, jsMirrorText, (const char* text), {
    let end = text;
    while (HEAPU8[end] !== 0) ++end;
    IntroPage.mirrorText(String.fromCharCode.apply(null, HEAPU8.subarray(text, end)));
});

// The pointer counts bytes but HEAP16 counts 16-bit samples, hence the shift: address 4096 is
// element 2048. slice copies, so the samples outlive the caller's buffer.
EM_JS(void, jsSoundSamples, (const int16_t* samples, int count, double firstIndex), {
    IntroPage.soundSamples(HEAP16.slice(samples >> 1, (samples >> 1) + count), firstIndex);
});

EM_JS(void, jsProgramStopped, (int exitCode), { IntroPage.programStopped(exitCode); });

// -1 stands for null, which keeps it apart from 0, a valid but empty list of keys.
EM_JS(int, jsKeysAheadBytes, (), {
    const keys = IntroPage.keysAhead();
    return keys === null ? -1 : keys.length;
});

// Asks the page for the keys again and has no null check, so it may run only after
// jsKeysAheadBytes gave 0 or more.
EM_JS(void, jsKeysAhead, (char* buffer, int size), {
    HEAPU8.set(IntroPage.keysAhead().subarray(0, size), buffer);
});

EM_JS(void, jsShowStarted, (), { IntroPage.showBegan(); });

EM_JS(void, jsProgramRefused, (const char* line), {
    let end = line;
    while (HEAPU8[end] !== 0) ++end;
    IntroPage.programRefused(String.fromCharCode.apply(null, HEAPU8.subarray(line, end)));
});

EM_JS(void, jsPaused, (int paused), { IntroPage.pauseChanged(paused !== 0); });

// Copies at most size bytes, keeping the low 8 bits of each character code, and writes no closing
// zero.
EM_JS(int, jsRateParameter, (char* buffer, int size), {
    const rate = IntroPage.rateParameter();
    if (rate === null) return -1;
    let count = 0;
    for (; count < rate.length && count < size; ++count) {
        HEAPU8[buffer + count] = rate.charCodeAt(count) & 0xFF;
    }
    return count;
});

EM_JS(void, jsRateLine, (const char* line, int smooth, int measured), {
    IntroPage.rateLine(UTF8ToString(line), smooth !== 0, measured !== 0);
});

// The C++ caller is suspended until the promise resolves, while the browser goes on running
// events, so exported calls such as webKeyDown can change the PC's state meanwhile.
EM_ASYNC_JS(void, jsNextAnimationFrame, (), {
    await new Promise(resolve => IntroPage.afterNextPaint(resolve));
});

EM_JS(int, jsInTestMode, (), { return IntroPage.inTestMode() ? 1 : 0; });

// 64000 is 320 by 200 indices, 768 is 256 colours of 3 bytes. Both are copied, so the page can
// keep them.
EM_JS(void, jsTestFrame, (const uint8_t* indices, const uint8_t* colours), {
    IntroPage.testFrame(HEAPU8.slice(indices, indices + 64000), HEAPU8.slice(colours, colours + 768));
});
// clang-format on

namespace web_pc {

double pageMilliseconds()
{
    return jsPageMilliseconds();
}

bool pageHidden()
{
    return jsPageHidden() != 0;
}

void pageShowPicture(const uint8_t* rgba, int width, int height)
{
    jsShowPicture(rgba, width, height);
}

void pageMirrorText(const char* text)
{
    jsMirrorText(text);
}

void pageSoundSamples(const int16_t* samples, int count, double firstIndex)
{
    jsSoundSamples(samples, count, firstIndex);
}

void pageProgramStopped(int exitCode)
{
    jsProgramStopped(exitCode);
}

bool pageKeysAhead(std::string& keys)
{
    const int bytes = jsKeysAheadBytes();
    // keys stays as the caller had it.
    if (bytes < 0) {
        return false;
    }
    // The string must have its full length before the script writes straight into its storage.
    keys.assign(static_cast<size_t>(bytes), '\0');
    jsKeysAhead(keys.data(), bytes);
    return true;
}

void pageProgramRefused(const char* line)
{
    jsProgramRefused(line);
}

void pagePaused(bool paused)
{
    jsPaused(paused ? 1 : 0);
}

void pageShowStarted()
{
    jsShowStarted();
}

int pageRateParameter(char* buffer, int size)
{
    return jsRateParameter(buffer, size);
}

void pageRateLine(const char* line, bool smooth, bool measured)
{
    jsRateLine(line, smooth ? 1 : 0, measured ? 1 : 0);
}

void pageWaitForAnimationFrame()
{
    jsNextAnimationFrame();
}

bool pageInTestMode()
{
    return jsInTestMode() != 0;
}

void pageTestFrame(const uint8_t* indices, const uint8_t* colours)
{
    jsTestFrame(indices, colours);
}

} // namespace web_pc
