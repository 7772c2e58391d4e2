// A picture enlarged with sharp pixels: each pixel of the larger picture
// takes the pixel of the smaller one under its middle, so that each source
// pixel becomes a block of one colour, with no blend at its edges. 320x200
// at 1600x1200 gives blocks of 5 by 6; at other sizes of 4:3 the blocks
// differ by a row or a column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pictures {

// The source row or column under the middle of row or column `at` of
// `size`, for a source of `sourceSize`.
constexpr int sourceUnder(int at, int size, int sourceSize)
{
    return (2 * at + 1) * sourceSize / (2 * size);
}

// width x height colour indices into outWidth x outHeight at `out`;
// `columns` holds outWidth ints of room.
inline void enlargeSharply(const uint8_t* pixels, int width, int height, uint8_t* out, int outWidth,
                           int outHeight, int* columns)
{
    for (int x = 0; x < outWidth; ++x) {
        columns[x] = sourceUnder(x, outWidth, width);
    }
    int previousSource = -1;
    for (int y = 0; y < outHeight; ++y) {
        uint8_t* row = out + static_cast<ptrdiff_t>(y) * outWidth;
        const int source = sourceUnder(y, outHeight, height);
        if (source == previousSource) {
            std::memcpy(row, row - outWidth, static_cast<size_t>(outWidth));
            continue;
        }
        const uint8_t* in = pixels + static_cast<ptrdiff_t>(source) * width;
        for (int x = 0; x < outWidth; ++x) {
            row[x] = in[columns[x]];
        }
        previousSource = source;
    }
}

} // namespace pictures
