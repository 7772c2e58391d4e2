// The letters that make an output's hidden name its own. They come from one
// generator seeded once a run from the system's random source: drawn from
// that source letter by letter, they cost a --bin run of 34,000 frames four
// fifths of its time. Being hard to guess is not what keeps the outputs
// safe, opening the name only when it is new and not a link is; the letters
// only keep two runs from meeting.
#pragma once

#include <string>

namespace temporary_names {

constexpr size_t kLetters = 10;

// The next kLetters letters, from A-Z, a-z and 0-9.
std::string letters();

// Where the letters come from instead, so that a test can know the name an
// output will try; null for the generator again.
using Source = std::string (*)();
void drawFrom(Source source);

} // namespace temporary_names
