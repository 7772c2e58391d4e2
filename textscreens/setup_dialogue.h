// The sound setup dialogue, held in text mode before the show: whether there
// is a Sound Blaster and, if so, its I/O port and IRQ, one key per answer.
#pragma once

// True when the user has a Sound Blaster. Set by the dialogue and fixed from
// then on; the start-up, the frame loop and the shutdown read it.
extern bool soundEnabled;

// Writes the dialogue at the cursor in the console's colour and reads its
// answers with readKey, unechoed. The port and the IRQ go to the voice
// driver as soon as each is answered; the card itself is initialised later,
// by startMusic.
void runSetupDialogue();

// Program-start value: no sound.
void resetSetupDialogue();
