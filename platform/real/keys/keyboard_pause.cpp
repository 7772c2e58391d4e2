/*
 * Holds one flag, set when a pause begins and cleared by the next key, which is swallowed.
 */
#include "platform/real/keys/keyboard_pause.h"

namespace real_pc {
namespace {

bool paused = false;

} // namespace

void keyboardPauseBegins()
{
    paused = true;
}

bool keyboardPaused()
{
    return paused;
}

bool keyboardPauseTakesKey()
{
    if (!paused) {
        return false;
    }
    paused = false;
    return true;
}

} // namespace real_pc
