// The headless PC: power-on in a chosen state, runs of a program to its stop,
// and the machine hooks, none of which waits for anything real.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/frame_pass_rule.h"
#include "platform/headless/frame_loop_watch.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_state.h"
#include "platform/headless/voice_recorder_feed.h"
#include "platform/machine/machine.h"
#include "platform/machine/presenting_rate.h"
#include "platform/machine/wiring.h"

namespace {

// How a run ends, thrown through the program (whose parts hold nothing that
// needs unwinding) and caught by run().
struct ProgramStopped {
    int exitCode;
};
struct NobodyLeftToType {};

std::function<void(uint32_t)> keyReadObserver;
uint32_t keyReads = 0;
std::string transcript;
std::string terminalTranscript;

void watchProgram(ProgramEvent event)
{
    if (event == ProgramEvent::keyRead && keyReadObserver) {
        keyReadObserver(++keyReads);
    }
    headless::frame_loop::see(event);
}

void recordConsole(uint8_t character)
{
    transcript.push_back(static_cast<char>(character));
}

void startRun()
{
    keyReads = 0;
    transcript.clear();
    terminalTranscript.clear();
}

} // namespace

namespace headless {

void powerOn(const PowerOnSettings& settings)
{
    virtualClockNanoseconds = 0;
    keyReadObserver = nullptr;
    startRun();
    // The display is the one intro-capture records: it has no rate of its
    // own, and the show's is the one asked for.
    presenting_rate::reset();
    presenting_rate::choose({presenting_schedule::RateChoice::number, settings.refreshRate});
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
    frame_loop::powerOn();
}

void setRefreshRate(refresh_timing::Rate rate)
{
    presenting_rate::choose({presenting_schedule::RateChoice::number, rate});
}

void holdRetrace(bool held)
{
    machine::holdRetrace(held);
}

void useRomFont(const uint8_t glyphs[128][8])
{
    machine::romFontReplaceLowHalf(glyphs);
}

void onKeyRead(std::function<void(uint32_t reads)> observer)
{
    keyReadObserver = std::move(observer);
}

RunResult run(void (*program)())
{
    startRun();
    frame_loop::runStarts();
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
    const char* note = machine::fileTroubleNote();
    if (result.exitCode > 0 && note != nullptr) {
        result.fileTroubleNote = note;
    }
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
