// VORKELUND's logo as a 320x50 picture of colour indices, row after row:
// bevelled grey-blue chrome letters (entries 90..114) with a dark outline
// and drop shadow, a red horizon across their faces that bends with each
// letter, and a running red underline (entries 116..120, which the show
// cycles), finished by hand with glare, bright edges and glints
// (logo_touches.h). Zero bytes are transparent: the colour bands show there.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 50;

std::vector<uint8_t> drawLogo();
