/*
 * Each module resets its own globals; one left out here would carry its state into the next run.
 */
#include "driver/program_state.h"

#include "palette/palette_buffer.h"
#include "screen/glyph_table.h"
#include "sound/music.h"
#include "sound/voice_driver.h"
#include "textscreens/setup_dialogue.h"
#include "vocabulary/frame_state.h"

void resetProgramState()
{
    resetFrameState();
    resetPaletteBuffer();
    resetGlyphTable();
    resetVoiceDriver();
    resetMusic();
    resetSetupDialogue();
}
