// The folder the intro's data files are read from, when --data names one:
// the installed recorder runs the intro there, as it ran from the DOS
// prompt, and writes its outputs where the user started it.
#pragma once

#include <string>

#include "tools/capture/capture_options.h"

// Makes each output's name whole against the current folder, then moves
// into the data folder. False, with why, when that folder cannot be
// entered.
bool enterDataFolder(CaptureSettings& settings, std::string& why);
