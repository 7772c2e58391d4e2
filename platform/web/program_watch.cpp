// What the web PC sees of the program's progress, counted by the rules of
// intro-capture's frame-loop watch (tools/frame_loop), so that the test
// hook's frame N is intro-capture's frame N: the show starts with the first
// retrace poll in mode 13h, and a frame pass ends with each key test in mode
// 13h, until shutdown reads a key there.
#include <cstdint>

#include "platform/machine/machine.h"
#include "platform/machine/wiring.h"
#include "platform/web/web_pc.h"

namespace {

bool showHasStarted = false;
bool keyReadInGraphics = false;
uint32_t framePasses = 0;

uint32_t passesAtLastRefresh = 0;
bool anyRefreshSinceShowStart = false;
uint32_t refreshes = 0;
uint32_t twoPassRefreshes = 0;
uint32_t emptyRefreshes = 0;

void watch(machine::ProgramEvent event)
{
    if (machine::videoMode != kModeGraphics320x200) {
        return;
    }
    switch (event) {
    case machine::ProgramEvent::retracePoll:
        if (!showHasStarted) {
            showHasStarted = true;
            web_pc::frameReached(0);
        }
        break;
    case machine::ProgramEvent::keyTest:
        if (!keyReadInGraphics) {
            ++framePasses;
            web_pc::frameReached(framePasses);
        }
        break;
    case machine::ProgramEvent::keyRead:
        keyReadInGraphics = true;
        break;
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
    return framePasses;
}

bool showStarted()
{
    return showHasStarted;
}

// Each refresh of the show carries exactly one pass: the frame step waits
// for its retrace and the key test follows the upload.
void refreshBegan()
{
    if (!showHasStarted || keyReadInGraphics) {
        return;
    }
    ++refreshes;
    if (anyRefreshSinceShowStart) {
        const uint32_t passes = framePasses - passesAtLastRefresh;
        if (passes == 0) {
            ++emptyRefreshes;
        } else if (passes > 1) {
            ++twoPassRefreshes;
        }
    }
    anyRefreshSinceShowStart = true;
    passesAtLastRefresh = framePasses;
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
