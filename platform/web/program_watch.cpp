// What the web PC sees of the program's progress, counted by the frame-pass
// rule (platform/frame_pass_rule.h) as the headless PC counts it, so that
// the test hook's frame N is intro-capture's frame N.
#include <cstdint>

#include "platform/frame_pass_rule.h"
#include "platform/machine/machine.h"
#include "platform/machine/wiring.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_pc.h"

namespace {

FramePassRule rule;

uint32_t passesAtLastRefresh = 0;
bool anyRefreshSinceShowStart = false;
uint32_t refreshes = 0;
uint32_t twoPassRefreshes = 0;
uint32_t emptyRefreshes = 0;

void watch(ProgramEvent event)
{
    switch (rule.see(event, machine::videoMode == kModeGraphics320x200)) {
    case FramePassRule::Step::none:
        return;
    case FramePassRule::Step::showStarts:
        web_pc::pageShowStarted();
        web_pc::frameReached(0);
        return;
    case FramePassRule::Step::passEnds:
        web_pc::frameReached(rule.passesDone());
        return;
    }
}

} // namespace

namespace web_pc {

void watchProgram()
{
    machine::programEventTap = watch;
}

uint32_t framePassesDone()
{
    return rule.passesDone();
}

bool showStarted()
{
    return rule.showStarted();
}

// Each refresh of the show carries exactly one pass: the frame step waits
// for its retrace and the key test follows the upload.
void refreshBegan()
{
    if (!rule.showStarted() || rule.shutdownBegun()) {
        return;
    }
    ++refreshes;
    if (anyRefreshSinceShowStart) {
        const uint32_t passes = rule.passesDone() - passesAtLastRefresh;
        if (passes == 0) {
            ++emptyRefreshes;
        } else if (passes > 1) {
            ++twoPassRefreshes;
        }
    }
    anyRefreshSinceShowStart = true;
    passesAtLastRefresh = rule.passesDone();
}

uint32_t refreshesWithTwoPasses()
{
    return twoPassRefreshes;
}

uint32_t refreshesWithoutPass()
{
    return emptyRefreshes;
}

uint32_t refreshesSeen()
{
    return refreshes;
}

} // namespace web_pc
