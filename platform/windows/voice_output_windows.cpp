// The Windows PC's sound card: the voice driver's blocks on the card's time
// line, by the machine's clock, heard through waveOut. With no device to
// play on, the card plays all the same, unheard, and the PC says so as the
// show starts and again at the end.
#include <windows.h>

#include <mmsystem.h>

#include <cstdio>

#include "platform/machine/machine.h"
#include "platform/machine/voice/card_timeline.h"
#include "platform/machine/voice/voice_output.h"
#include "platform/windows/windows_pc.h"

namespace {

constexpr DWORD kDeviceRateHz = 44100;

struct Output {
    bool open = false;
    voice::CardTimeline card;
    HWAVEOUT device = nullptr;
    char unheardBecause[256] = {};
};

Output output;

void noteUnheard(MMRESULT result)
{
    char reason[MAXERRORLENGTH] = {};
    waveOutGetErrorTextA(result, reason, sizeof reason);
    std::snprintf(output.unheardBecause, sizeof output.unheardBecause, "waveOut error %u%s%s",
                  static_cast<unsigned>(result), reason[0] != '\0' ? ": " : "", reason);
}

void openDevice()
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kDeviceRateHz;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kDeviceRateHz * 2;
    const MMRESULT result = waveOutOpen(&output.device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
    if (result != MMSYSERR_NOERROR) {
        output.device = nullptr;
        noteUnheard(result);
    }
}

void closeDevice()
{
    if (output.device != nullptr) {
        waveOutReset(output.device);
        waveOutClose(output.device);
        output.device = nullptr;
    }
}

void stopCard()
{
    output.card.advanceTo(machine::nowNanoseconds());
    output.card.abandon();
}

} // namespace

namespace windows_pc {

void audioHold(bool held)
{
    if (output.device != nullptr) {
        if (held) {
            waveOutPause(output.device);
        } else {
            waveOutRestart(output.device);
        }
    }
}

const char* unheardMusicNote()
{
    if (output.unheardBecause[0] == '\0') {
        return nullptr;
    }
    static char note[sizeof output.unheardBecause + 64];
    std::snprintf(note, sizeof note, "intro: the music went unheard: no audio output (%s)\n",
                  output.unheardBecause);
    return note;
}

} // namespace windows_pc

namespace voice {

EmulatedCard outputCard()
{
    return EmulatedCard{0x220, 7};
}

void outputOpen()
{
    outputClose();
    output.open = true;
    openDevice();
    if (output.unheardBecause[0] != '\0') {
        char line[sizeof output.unheardBecause + 64];
        std::snprintf(line, sizeof line, "intro: the music will go unheard: no audio output (%s)\n",
                      output.unheardBecause);
        windows_pc::consoleErrorLine(line);
    }
}

void outputClose()
{
    if (!output.open) {
        return;
    }
    stopCard();
    closeDevice();
    output.open = false;
}

void outputSpeaker(bool) {}

void outputPlay(std::span<const uint8_t> bytes, uint16_t* statusWord)
{
    stopCard();
    output.card.begin(bytes, statusWord, machine::nowNanoseconds());
}

void outputService()
{
    if (output.card.playing()) {
        output.card.advanceTo(machine::nowNanoseconds());
    }
}

void outputPowerOn()
{
    outputClose();
    output.unheardBecause[0] = '\0';
}

} // namespace voice
