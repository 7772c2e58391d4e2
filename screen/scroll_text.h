// What the scroller says: one continuous text, cut into equal lines.
#pragma once

#include <cstdint>

constexpr int kScrollLineCount = 34;
constexpr int kScrollLineLength = 59;

// 34 lines of 59 characters, shown back to back without a gap and then
// again from line 0; words run on across the cuts. Each line is stored with
// its terminating zero, which the scroller never reaches. Line 27 holds two
// bytes that have no glyph (148 at character 6, 245 at character 9); they
// show as blanks.
extern const char ScrollText[kScrollLineCount][kScrollLineLength + 1];
