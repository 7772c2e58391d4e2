// make_picture OUT: writes the intro's picture file, intro6.dat.

#include <cstdio>

#include "tools/picture/logo.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_picture OUT\n");
        return 2;
    }
    const std::vector<uint8_t> picture = drawLogo();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    // The result is kept so that the file is closed even after a short write. Closing can fail
    // too, as it flushes buffered bytes, so success needs both.
    const bool written = std::fwrite(picture.data(), 1, picture.size(), out) == picture.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
