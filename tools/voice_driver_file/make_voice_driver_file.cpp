// make_voice_driver_file OUT: writes our CT-VOICE.DRV.
//
// The intro loads the driver file into memory and far-calls its first byte,
// but never looks inside. On this port the PC serves those calls itself, so
// the file holds no code: only a note, in plain text, of what it stands for.
// It begins with our drivers' mark, which the PC looks for before the first
// call (platform/voice_driver_mark.h).
#include <cstdio>
#include <string>

#include "platform/voice_driver_mark.h"

namespace {

constexpr char kText[] =
    "VORKELUND voice driver, in software, for the port of the intro to today's PCs.\r\n"
    "\r\n"
    "This file stands in for the card's driver; the PC serves its calls.\r\n"
    "The intro loads it and calls into it as it would call the driver of a\r\n"
    "Sound Blaster; the port's own driver answers: base port, IRQ, init,\r\n"
    "speaker, status word, play voice data, terminate.\r\n"
    "\r\n"
    "Emulated card: base port 220h, IRQ 7.\r\n"
    "\x1A";

static_assert(std::char_traits<char>::compare(kText, voice_driver_mark::kMark,
                                              voice_driver_mark::kMarkBytes) == 0);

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
    const size_t written = std::fwrite(kText, 1, sizeof kText - 1, file);
    if (std::fclose(file) != 0 || written != sizeof kText - 1) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
