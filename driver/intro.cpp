// The intro's spine: start-up in its fixed order, the frame loop, and the
// shutdown. introMain itself is declared with the PC (platform/pc.h), which
// runs it.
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

// Mode 13h, then the console draws through the display ROM into the graphics
// screen: the glyph capture relies on that.
static void enterGraphicsMode()
{
    setVideoMode(kModeGraphics320x200);
    consoleUseDisplayRom();
}

// Mode 03h and nothing else; the console keeps drawing through the ROM.
static void enterTextMode()
{
    setVideoMode(kModeText80x25);
}

// Reads and drops every waiting key, both halves of an extended key
// included, so nothing typed during the show is left for the prompt. Called
// only right after keyPressed was true, so it always reads at least one key.
static void drainKeys()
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
