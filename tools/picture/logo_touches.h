// The logo's finishing by hand: pixels set one by one over the drawn
// letters, as a graphician finishes a chrome logo in a paint program, in
// picture coordinates.
#pragma once

#include <cstdint>
#include <vector>

// Glare on the lower faces, bright and dark edge pixels, and glints, laid
// over a 320x50 picture.
void addHandTouches(std::vector<uint8_t>& picture);
