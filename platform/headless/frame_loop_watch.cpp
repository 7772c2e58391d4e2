// The headless PC's frame events: what the program does, counted by the
// frame-pass rule (platform/frame_pass_rule.h), each finished frame handed
// on with the picture and the colour table it is seen through.
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/frame_pass_rule.h"
#include "platform/headless/frame_loop_watch.h"
#include "platform/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/pc.h"

namespace {

std::function<void(const headless::Frame&)> frameObserver;
FramePassRule rule;

void tellFrame(uint32_t number)
{
    if (frameObserver) {
        frameObserver(headless::Frame{number, machine::videoWindow, machine::colourTable});
    }
}

} // namespace

namespace headless {

void onFrame(std::function<void(const Frame& frame)> observer)
{
    frameObserver = std::move(observer);
}

uint32_t framePassesDone()
{
    return rule.passesDone();
}

} // namespace headless

namespace headless::frame_loop {

void powerOn()
{
    frameObserver = nullptr;
    rule = {};
}

void runStarts()
{
    rule = {};
}

void see(ProgramEvent event)
{
    switch (rule.see(event, machine::videoMode == kModeGraphics320x200)) {
    case FramePassRule::Step::none:
        return;
    case FramePassRule::Step::showStarts:
        tellFrame(0);
        return;
    case FramePassRule::Step::passEnds:
        tellFrame(rule.passesDone());
        return;
    }
}

} // namespace headless::frame_loop
