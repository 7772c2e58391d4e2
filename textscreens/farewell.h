// The farewell screen, printed in text mode after the show and the music
// have ended.
#pragma once

// Sixteen lines in yellow, light magenta and green, then light grey for the
// prompt that follows.
void showFarewell();

// The makers' two postal addresses side by side: each line 65 characters,
// two spaces, the left block from column 3, the right block ending in
// column 65. Fictional people in fictional towns.
constexpr int kContactLineCount = 4;
extern const char* const ContactLines[kContactLineCount];
