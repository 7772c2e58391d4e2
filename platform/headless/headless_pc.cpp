// The headless PC: power-on in a chosen state, runs of a program to its stop,
// and the machine hooks, none of which waits for anything real.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/headless/headless.h"
#include "platform/headless/headless_state.h"
#include "platform/headless/voice_recorder_feed.h"
#include "platform/machine.h"
#include "platform/shared_hardware.h"

namespace {

// How a run ends, thrown through the program (whose parts hold nothing that
// needs unwinding) and caught by run().
struct ProgramStopped {
    int exitCode;
};
struct NobodyLeftToType {};

std::function<void(uint32_t)> framePassObserver;
std::function<void()> showStartsObserver;
std::function<void(uint32_t)> keyReadObserver;
uint32_t framePasses = 0;
uint32_t keyReads = 0;
bool showStarted = false;
bool keyReadInGraphics = false;
std::string transcript;
std::string terminalTranscript;

bool inGraphicsMode()
{
    return !machine::isTextMode(machine::videoMode);
}

// Start-up ends with the first retrace poll in graphics mode: the frame
// step's wait is the first thing after the start-up steps that polls it.
//
// A frame pass ends with the frame loop's key test: between the switch to
// graphics mode and shutdown's first readKey the program calls keyPressed
// nowhere else. Once a key has been read in graphics mode, shutdown has
// begun and its keyPressed calls are the drain's.
void watchProgram(machine::ProgramEvent event)
{
    if (event == machine::ProgramEvent::keyRead && keyReadObserver) {
        keyReadObserver(++keyReads);
    }
    if (!inGraphicsMode()) {
        return;
    }
    switch (event) {
    case machine::ProgramEvent::retracePoll:
        if (!showStarted) {
            showStarted = true;
            if (showStartsObserver) {
                showStartsObserver();
            }
        }
        break;
    case machine::ProgramEvent::keyTest:
        if (!keyReadInGraphics) {
            ++framePasses;
            if (framePassObserver) {
                framePassObserver(framePasses);
            }
        }
        break;
    case machine::ProgramEvent::keyRead:
        keyReadInGraphics = true;
        break;
    }
}

void recordConsole(uint8_t character)
{
    transcript.push_back(static_cast<char>(character));
}

void startRun()
{
    framePasses = 0;
    keyReads = 0;
    showStarted = false;
    keyReadInGraphics = false;
    transcript.clear();
    terminalTranscript.clear();
}

} // namespace

namespace headless {

void powerOn(const PowerOnSettings& settings)
{
    virtualClockNanoseconds = 0;
    framePassObserver = nullptr;
    showStartsObserver = nullptr;
    keyReadObserver = nullptr;
    startRun();
    machine::powerOn(settings.freeConventionalBytes);
    machine::memoryArenaLayOut(settings.freeConventionalBytes, settings.heapStartOffset);
    machine::dacWriteEntryAfterModeSet = settings.dacWriteEntryAfterModeSet;
    machine::videoMode = settings.startupVideoMode;
    for (auto& row : machine::textScreen.attribute) {
        for (uint8_t& attribute : row) {
            attribute = settings.startupAttribute;
        }
    }
    machine::programEventTap = watchProgram;
    machine::consoleTap = recordConsole;
    machine::driverCallTap = headless::recorder::watchDriverCall;
}

void holdRetrace(bool held)
{
    machine::holdRetrace(held);
}

void onFramePass(std::function<void(uint32_t passes)> observer)
{
    framePassObserver = std::move(observer);
}

void onKeyRead(std::function<void(uint32_t reads)> observer)
{
    keyReadObserver = std::move(observer);
}

uint32_t framePassesDone()
{
    return framePasses;
}

void onShowStarts(std::function<void()> observer)
{
    showStartsObserver = std::move(observer);
}

RunResult run(void (*program)())
{
    startRun();
    RunResult result;
    try {
        program();
        // A program that simply ends leaves DOS with code 0.
        result.exitCode = 0;
    } catch (const ProgramStopped& stopped) {
        result.exitCode = stopped.exitCode;
    } catch (const NobodyLeftToType&) {
        result.waitedForKeyForever = true;
        result.exitCode = -1;
    }
    result.output = transcript;
    result.terminalOutput = terminalTranscript;
    return result;
}

} // namespace headless

namespace machine {

void displayModeChanged(uint8_t) {}

void displayRetraceBegins() {}

// Every key is typed into the BIOS buffer directly.
void keyboardPoll() {}

void keyboardWait()
{
    throw NobodyLeftToType{};
}

// The transcript is kept from every console write, text mode or not; the
// terminal's view only from what the real PC would show there.
void consoleCharacterWritten(uint8_t character, uint8_t)
{
    terminalTranscript.push_back(static_cast<char>(character));
}

void stop(uint8_t exitCode)
{
    throw ProgramStopped{exitCode};
}

} // namespace machine
