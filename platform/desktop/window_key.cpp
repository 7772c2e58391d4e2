/*
 * Goes through a batch of window keys in order and turns each into machine calls, passing over the
 * actions meant for the window.
 */
#include "platform/desktop/window_key.h"

#include "platform/machine/machine.h"

namespace desktop {

void deliverWindowKeys(const WindowKey* keys, int count)
{
    for (int i = 0; i < count; ++i) {
        const WindowKeyAction action = keys[i].action;
        if (action == WindowKeyAction::pause) {
            machine::keyboardPauseBegins();
            continue;
        }
        // The action is tested first, so a lone Shift or a screenshot key cannot end a pause,
        // while Ctrl-Break can.
        const bool endedPause =
            (action == WindowKeyAction::key || action == WindowKeyAction::ctrlBreak) &&
            machine::keyboardPauseTakesKey();
        if (action == WindowKeyAction::ctrlBreak) {
            machine::biosNoteCtrlBreak();
        } else if (action == WindowKeyAction::key && !endedPause) {
            machine::biosKeyPush(keys[i].key.character, keys[i].key.scanCode);
        }
    }
}

} // namespace desktop
