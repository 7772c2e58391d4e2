// The intro's spine: start-up in its fixed order, the frame loop, and the
// shutdown. introMain itself is declared with the PC (platform/pc.h), which
// runs it.
#pragma once

// Mode 13h, then the console draws through the display ROM into the graphics
// screen: the glyph capture relies on that.
void enterGraphicsMode();

// Mode 03h and nothing else; the console keeps drawing through the ROM.
void enterTextMode();

// Reads and drops every waiting key, both halves of an extended key
// included, so nothing typed during the show is left for the prompt. Called
// only right after keyPressed was true, so it always reads at least one key.
void drainKeys();
