#include "driver/intro.h"

#include "driver/frame_step.h"
#include "palette/palette_buffer.h"
#include "palette/static_ramps.h"
#include "platform/pc.h"
#include "screen/compose_screen.h"
#include "screen/glyph_table.h"
#include "sound/music.h"
#include "sound/voice_driver.h"
#include "textscreens/farewell.h"
#include "textscreens/setup_dialogue.h"
#include "vocabulary/frame_state.h"

void enterGraphicsMode()
{
    setVideoMode(kModeGraphics320x200);
    consoleUseDisplayRom();
}

void enterTextMode()
{
    setVideoMode(kModeText80x25);
}

void drainKeys()
{
    do {
        readKey();
    } while (keyPressed());
}

static void startUp()
{
    consoleInit();

    // The driver file must be there even for a viewer without a card.
    loadVoiceDriver();
    resetSequence();

    runSetupDialogue();
    if (soundEnabled) {
        startMusic();
    }

    // Everything below is drawn while every colour is black, so the viewer
    // sees nothing until the first frame uploads the animated colours.
    enterGraphicsMode();
    blackOutColourTable();
    captureGlyphs();
    clearPaletteBuffer();
    uploadPalette();
    composeScreen();
    writeStaticRamps();

    resetFrameState();
}

// The key test comes after the pass, so at least one frame is always shown;
// the retrace wait inside frameStep is the loop's only pace.
static void runFrameLoop()
{
    do {
        frameStep();
        if (soundEnabled) {
            sequencerTick();
        }
    } while (!keyPressed());
}

// The display is back in text mode before the music stops.
static void shutDown()
{
    drainKeys();
    enterTextMode();
    if (soundEnabled) {
        stopMusic();
    }
    showFarewell();
    stopProgram(0);
}

void introMain()
{
    startUp();
    runFrameLoop();
    shutDown();
}
