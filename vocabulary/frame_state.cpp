/*
 * Defines the shared frame state with the same start values that resetFrameState() restores.
 */
#include "vocabulary/frame_state.h"

int16_t frameCounter = 0;
float barPosition = 2.0f;
int16_t barRow = 2;
int16_t barSize = 0;
int16_t revealLimit = 0;

void resetFrameState()
{
    barPosition = 2.0f;
    barRow = 2;
    frameCounter = 0;
    barSize = 0;
    revealLimit = 0;
}
