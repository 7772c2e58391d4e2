// Puts every module's globals back to their values at program start, so that
// the headless PC can run the program many times in one process.
#pragma once

void resetProgramState();
