/*
 * Turns the headless PC's machine events into a pass count and two observer calls. The watcher
 * signs on during static initialisation, and its state lives in file-wide variables that each run
 * start resets. Observers are registered after power-on, since power-on drops them.
 */
#include "tools/frame_loop/frame_loop_watch.h"

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/headless/headless.h"
#include "platform/headless/voice_recorder.h"
#include "platform/pc.h"

namespace {

std::function<void(uint32_t)> framePassObserver;
std::function<void()> showStartsObserver;
uint32_t framePasses = 0;
bool showStarted = false;
bool shutdownBegun = false;

bool inShowMode()
{
    return headless::videoModeNow() == kModeGraphics320x200;
}

void watch(headless::MachineEvent event)
{
    using headless::MachineEvent;
    switch (event) {
    case MachineEvent::powerOn:
        framePassObserver = nullptr;
        showStartsObserver = nullptr;
        // A run start alone keeps the observers, so those set between power-on and the run still
        // get called.
        [[fallthrough]];
    case MachineEvent::runStarts:
        framePasses = 0;
        showStarted = false;
        shutdownBegun = false;
        return;
    case MachineEvent::modeSet:
        return;
    case MachineEvent::retracePoll:
        if (inShowMode() && !showStarted) {
            // Set even with no observer, so one registered later in the run is not called.
            showStarted = true;
            if (showStartsObserver) {
                showStartsObserver();
            }
        }
        return;
    case MachineEvent::keyTest:
        if (inShowMode() && !shutdownBegun) {
            // Counted before the call, so passesDone() inside the observer equals its argument.
            ++framePasses;
            if (framePassObserver) {
                framePassObserver(framePasses);
            }
        }
        return;
    case MachineEvent::keyRead:
        if (inShowMode()) {
            shutdownBegun = true;
        }
        return;
    }
}

// Exists for its initialiser's side effects; the value itself is never read.
[[maybe_unused]] const bool signedOn = [] {
    headless::addMachineWatcher(watch);
    headless::stampRecordsWith(frame_loop::passesDone);
    return true;
}();

} // namespace

namespace frame_loop {

void onFramePass(std::function<void(uint32_t passes)> observer)
{
    framePassObserver = std::move(observer);
}

void onShowStarts(std::function<void()> observer)
{
    showStartsObserver = std::move(observer);
}

uint32_t passesDone()
{
    return framePasses;
}

} // namespace frame_loop
