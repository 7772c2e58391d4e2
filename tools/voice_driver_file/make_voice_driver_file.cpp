// make_voice_driver_file OUT: writes our CT-VOICE.DRV.
//
// The intro loads the driver file into memory and far-calls its first byte,
// but never looks inside. On this port the PC serves those calls itself, so
// the file holds no code: only a note, in plain text, of what it stands for.
// It begins with our drivers' mark and the file's own length, which the PC
// reads before the first call (platform/voice_driver_mark.h).
#include <cstdio>
#include <string>

#include "platform/voice_driver_mark.h"

namespace {

// What follows the mark and the length.
constexpr char kNote[] = " bytes, in software, for the intro on today's PCs.\r\n"
                         "\r\n"
                         "This file stands in for the card's driver; the PC serves its calls.\r\n"
                         "The intro loads it and calls into it as it would call the driver of a\r\n"
                         "Sound Blaster; the port's own driver answers: base port, IRQ, init,\r\n"
                         "speaker, status word, play voice data, terminate.\r\n"
                         "\r\n"
                         "Emulated card: base port 220h, IRQ 7.\r\n"
                         "\x1A";

// The mark, its length in its five digits, then the note.
std::string standInText()
{
    constexpr size_t kBytes = voice_driver_mark::kSignatureBytes + sizeof kNote - 1;
    // Its block of 25 paragraphs stays as it was, so every block the intro
    // allocates after it, and the addresses the driver log gives, too.
    static_assert(kBytes <= 384);
    char length[voice_driver_mark::kLengthDigits + 1];
    std::snprintf(length, sizeof length, "%05zu", kBytes);
    return std::string(voice_driver_mark::kMark) + " " + length + kNote;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_voice_driver_file OUT\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const std::string text = standInText();
    const size_t written = std::fwrite(text.data(), 1, text.size(), file);
    if (std::fclose(file) != 0 || written != text.size()) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
