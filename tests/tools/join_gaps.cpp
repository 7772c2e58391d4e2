// The silences in a recording of the music: every run of silent samples
// (exactly 0) of at least 2 ms that sound follows, in milliseconds, one a
// line. The silence before the first sound is not one of them.
//
// Usage: join_gaps RATE FILE   (FILE: raw mono 16-bit little-endian samples)
#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: join_gaps RATE FILE\n");
        return 64;
    }
    const long rate = std::strtol(argv[1], nullptr, 10);
    std::FILE* file = std::fopen(argv[2], "rb");
    if (rate <= 0 || file == nullptr) {
        std::fprintf(stderr, "join_gaps: cannot read %s at %s Hz\n", argv[2], argv[1]);
        return 66;
    }
    const long shortest = rate * 2 / 1000;
    bool soundHeard = false;
    long silent = 0;
    unsigned char bytes[2];
    while (std::fread(bytes, 1, 2, file) == 2) {
        const auto sample = static_cast<int16_t>(bytes[0] | bytes[1] << 8);
        if (sample == 0) {
            ++silent;
            continue;
        }
        if (soundHeard && silent >= shortest) {
            std::printf("%.3f\n", 1000.0 * static_cast<double>(silent) / static_cast<double>(rate));
        }
        soundHeard = true;
        silent = 0;
    }
    std::fclose(file);
    return 0;
}
